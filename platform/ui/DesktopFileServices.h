#pragma once
#include "platform/sys/DocumentOpener.h"
#include "platform/sys/OpenFileDialog.h"
#include "platform/sys/SaveFileDialog.h"

namespace ui {

// The folder a file dialog opens in: the one asked for while it exists, else the user's documents.
QString FileDialogStartFolder(const QString& requested);

// The save-file dialog on QFileDialog: a name typed without an extension takes the one of the
// type picked, the request's default where that type names none.
class QtSaveFileDialog : public sys::ISaveFileDialog {
public:
    bool Execute(const sys::SaveFileRequest& request, QString& chosen) override;
    // "xlsx |*.xlsx | csv |*.csv" as Qt writes filters: "xlsx (*.xlsx);;csv (*.csv)"; a description
    // that names its patterns already ("Text (*.csv)|*.csv") stays as it is.
    static QString QtFilter(const QString& filter);
    // The extension a type of the dialog gives a name typed without one: "csv" for "csv (*.csv)",
    // the first of several; empty where that one fits any name ("*.*").
    static QString FilterExtension(const QString& nameFilter);
};

// The open-file dialog on QFileDialog.
class QtOpenFileDialog : public sys::IOpenFileDialog {
public:
    bool Execute(const sys::OpenFileRequest& request, QString& chosen) override;
    bool ExecuteMany(const sys::OpenFileRequest& request, QStringList& chosen) override;
};

// Opens documents through QDesktopServices.
class QtDocumentOpener : public sys::IDocumentOpener {
public:
    bool Open(const QString& path) override;
};

// Installs the dialogs and the opener for the life of the program.
void InstallDesktopFileServices();

} // namespace ui
