/*
 * Asks for the file of an export and writes text into it. The kind fixes the filter and the
 * default extension; folder and name are preset before `Execute`, which stores the chosen name
 * and, when both formats are offered, settles the format from its extension. `SaveText` and
 * `SaveLines` write to that name, so they need an `Execute` that returned true.
 */
#include "app/core/ExportFileDialog.h"

#include "app/core/FileDialogSettings.h"
#include "platform/rtl/AnsiString.h"
#include "platform/rtl/DateTimeFormat.h"
#include "platform/rtl/OSError.h"
#include "platform/ui/DesktopFileServices.h"

#include <QFile>

namespace {

const QString Excel = QStringLiteral(".xlsx");
const QString Text = QStringLiteral(".txt");

QString DayText(rtl::TDateTime date)
{
    return rtl::FormatDateTime(QStringLiteral("yyyymmdd"), date);
}

} // namespace

// For `ExcelOrText` the workbook is the starting choice, which `Execute` may change.
ExportFileDialog::ExportFileDialog(std::int32_t kind) : Kind(kind), IsExcel(kind != TextOnly)
{
    switch (kind) {
    case ExcelOnly:
        Dialog.Filter = QStringLiteral("Excel |*.xlsx");
        Dialog.DefaultExtension = Excel;
        break;
    case ExcelOrText:
        Dialog.Filter = QStringLiteral("Excel |*.xlsx | Text |*.txt");
        Dialog.DefaultExtension = Excel;
        break;
    default:
        Dialog.Filter = QStringLiteral("Text |*.txt");
        Dialog.DefaultExtension = Text;
        break;
    }
    Dialog.PromptOverwrite = true;
}

void ExportFileDialog::SetInitialDirFromSetting(const QString& key, const QString& fallback)
{
    Dialog.InitialFolder = InitialFolderFromSetting(key, fallback, Dialog.InitialFolder);
}

void ExportFileDialog::StartInRememberedFolder(const QString& key)
{
    // Keeping the key makes `Execute` remember the chosen folder under it;
    // `SetInitialDirFromSetting` does not.
    folderKey = key;
    Dialog.InitialFolder = ui::FileDialogStartFolder(InitialFolderFromSetting(key, QString(), QString()));
}

void ExportFileDialog::SetDefaultFileName(const QString& prefix, rtl::TDateTime date)
{
    // The day text puts the year first, so names with the same prefix sort by date.
    Dialog.FileName = prefix + QLatin1Char('-') + DayText(date);
}

void ExportFileDialog::SetDefaultFileNameForPeriod(const QString& prefix, rtl::TDateTime from, rtl::TDateTime to)
{
    Dialog.FileName = prefix + QLatin1Char('-') + DayText(from) + QLatin1Char('_') + DayText(to);
}

bool ExportFileDialog::Execute()
{
    sys::ISaveFileDialog* dialog = sys::SaveFileDialog();
    QString chosen;
    // On cancel the earlier file name and the remembered folder stay as they were.
    if (!dialog || !dialog->Execute(Dialog, chosen))
        return false;
    fileName = chosen;
    if (!folderKey.isEmpty())
        RememberFolderOf(folderKey, chosen);
    if (Kind != ExcelOrText)
        return true;
    // Everything after the last dot, the whole name when there is none; an extension of at most
    // two characters leaves the workbook.
    const qsizetype dot = chosen.lastIndexOf(QLatin1Char('.'));
    const QString extension = dot < 0 ? chosen : chosen.mid(dot + 1);
    if (extension.length() <= 2)
        return true;
    const QString lower = extension.toLower();
    // The extension of the chosen name decides, not the filter picked: "plan.XLS" is a workbook,
    // "plan.csv" is text.
    IsExcel = lower == QLatin1String("xlsx") || lower == QLatin1String("xls");
    Dialog.DefaultExtension = IsExcel ? Excel : Text;
    return true;
}

void ExportFileDialog::SaveText(const QString& text)
{
    QFile file(fileName);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw rtl::EOSError("Cannot create file \"" + fileName.toStdString() + "\". " + file.errorString().toStdString(),
                            static_cast<std::uint64_t>(file.error()));
    const QByteArray bytes = rtl::StringToAnsi(text);
    // Counted in encoded bytes, not characters, since the two can differ; a short write raises as
    // well.
    if (file.write(bytes) != bytes.size())
        throw rtl::EOSError("Cannot write file \"" + fileName.toStdString() + "\". " + file.errorString().toStdString(),
                            static_cast<std::uint64_t>(file.error()));
}

void ExportFileDialog::SaveLines(const QStringList* lines)
{
    // No separator is put in, so each entry has to bring its own line end. A null list leaves the
    // file untouched.
    if (lines)
        SaveText(lines->join(QString()));
}
