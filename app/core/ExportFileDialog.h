#pragma once
#include "platform/rtl/DateTime.h"
#include "platform/sys/SaveFileDialog.h"

#include <QString>
#include <QStringList>

// Asks for the file an export is written to: a proposed name of a prefix and a date, a folder
// remembered in the settings, and for an export that may be a workbook or a text file the kind
// decided by the chosen name. Writes the finished text in the system code page (Windows-1252).
class ExportFileDialog {
public:
    enum Kinds : std::int32_t { TextOnly = 0, ExcelOnly = 1, ExcelOrText = 2 };

    explicit ExportFileDialog(std::int32_t kind);

    // The folder the dialog opens in, from the program's setting `key`; `fallback` when the
    // setting cannot be read as text; unchanged when there is none.
    void SetInitialDirFromSetting(const QString& key, const QString& fallback);
    // Opens in the folder kept under the program's setting `key` while it exists, else in the
    // user's documents; the folder of a chosen file is kept there for the next time.
    void StartInRememberedFolder(const QString& key);
    // prefix-yyyymmdd
    void SetDefaultFileName(const QString& prefix, rtl::TDateTime date);
    // prefix-yyyymmdd_yyyymmdd
    void SetDefaultFileNameForPeriod(const QString& prefix, rtl::TDateTime from, rtl::TDateTime to);
    // True when the user chose a file; for kind 2 its extension decides `IsExcel`.
    bool Execute();
    QString GetFileName() const { return fileName; }
    // Create or replace the chosen file with the text, each character one byte of the code page.
    // Raise rtl::EOSError when the file cannot be written.
    void SaveText(const QString& text);
    // The entries one after the other, nothing between them; nothing at all for no list.
    void SaveLines(const QStringList* lines);

    sys::SaveFileRequest Dialog;
    const std::int32_t Kind;
    bool IsExcel;

private:
    QString fileName;
    QString folderKey;
};
