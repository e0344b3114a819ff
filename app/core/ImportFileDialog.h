#pragma once
#include "platform/sys/OpenFileDialog.h"

#include <QString>
#include <QStringList>

// Asks for an existing text file to import, starting in a folder remembered in the settings, and
// reads its lines.
class ImportFileDialog {
public:
    ImportFileDialog();

    // As for the export chooser: the setting's folder, `fallback` when it cannot be read as text.
    void SetInitialDirFromSetting(const QString& key, const QString& fallback);
    bool Execute();
    QString GetFileName() const { return fileName; }
    // Reads the chosen file into `Lines`: a byte-order mark decides the encoding (UTF-8,
    // UTF-16), else Windows-1252. Raises rtl::EOSError, with `Lines` empty, when the file cannot
    // be read.
    std::int32_t LoadLines();

    sys::OpenFileRequest Dialog;
    QStringList Lines;

private:
    QString fileName;
};
