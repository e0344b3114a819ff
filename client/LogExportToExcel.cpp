/*
 * Lays an export out on one worksheet. ExportToExcel picks the target, then opens the workbook,
 * has WriteSheet fill it and commits it; the first step to fail skips the rest and leads to one
 * shared clean-up. Header texts come from BuildExportHeader and cells from TExportValueBuilder;
 * both give a variant column two places, which keeps values under their captions.
 */
#include "client/LogExportToExcel.h"

#include "client/ClientCore.h"
#include "client/LogExportDataExTask.h"
#include "client/LogExportValues.h"
#include "foundation/TimeUtils.h"
#include "platform/rtl/DateTimeFormat.h"
#include "platform/sys/DocumentOpener.h"
#include "platform/xlsx/XlsxWorkbook.h"

#include <QDir>
#include <QTemporaryFile>

#include <algorithm>

namespace {
const QString SheetName = QStringLiteral("Exported data");
constexpr std::int32_t TooManyRowsText = 139970;
constexpr std::int32_t NoTemporaryWorkbookText = 139971;
constexpr std::int32_t WorkbookNotOpenedText = 139972;

bool WriteTexts(xlsx::Workbook& book, std::uint32_t row, const QStringList& texts)
{
    for (int column = 0; column < texts.size(); ++column)
        if (!book.WriteString(row, static_cast<std::uint16_t>(column), texts[column]))
            return false;
    return true;
}

// A new, empty file name in the temporary folder that stays after this call.
QString TemporaryWorkbookName()
{
    // Opening is what creates the file and fills in the XXXXXX; without switching auto-remove off,
    // the file would vanish when `file` goes out of scope.
    QTemporaryFile file(QDir::temp().filePath(QStringLiteral("Export_XXXXXX.xlsx")));
    file.setAutoRemove(false);
    return file.open() ? file.fileName() : QString();
}

bool WriteSheet(const TLogExportDataExTask& task, xlsx::Workbook& book, QString* reason)
{
    const TExportHeader header = BuildExportHeader(task);
    // Without a kind row the data moves up one: it starts at sheet row 3 instead of 4, counted
    // from 0.
    const bool kindRow = !task.AllItemsKind2 && !task.Items.empty();
    const std::uint32_t headerRows = kindRow ? 4 : 3;
    // Checked before anything is written, with the header rows taken off the sheet's limit, since
    // they use up rows too.
    if (task.Rows.size() > xlsx::Workbook::MaxRows - headerRows) {
        if (reason)
            *reason = ClientText(TooManyRowsText)
                          .arg(task.Rows.size())
                          .arg(xlsx::Workbook::MaxRows - headerRows);
        return false;
    }
    if (!WriteTexts(book, 0, header.GroupCaptions) || !WriteTexts(book, 1, header.ParameterCaptions) ||
        !WriteTexts(book, 2, header.Units) || (kindRow && !WriteTexts(book, 3, header.Kinds)))
        return false;

    const TExportValueBuilder values(task, {});
    TExportValue value;
    int widestTime = 0;
    std::uint32_t sheetRow = headerRows;
    for (const auto& row : task.Rows) {
        const double local = UniversalToLocalTime(row->Time);
        if (!book.WriteDateTime(sheetRow, 0, local))
            return false;
        widestTime = std::max(widestTime, static_cast<int>(rtl::DateTimeToStr(local).size()));
        std::uint16_t place = 1;
        for (std::size_t i = 0; i < task.Items.size(); ++i) {
            const bool variant = values.IsVariant(i);
            // A false result leaves the cell blank; the text "NaN" is for a cell that is present
            // but whose built value is invalid.
            if (values.Build(*row, i, value)) {
                const bool written = value.Valid ? book.WriteNumber(sheetRow, place, value.Number)
                                                 : book.WriteString(sheetRow, place, QStringLiteral("NaN"));
                if (!written)
                    return false;
                if (variant && !(value.QuantityKnown ? book.WriteString(sheetRow, place + 1, value.QuantityText)
                                                     : book.WriteNumber(sheetRow, place + 1, value.Quantity)))
                    return false;
            }
            // Advances even when nothing was written, so a gap doesn't shift later columns. Plain,
            // variant, plain take places 1, 2-3 and 4.
            place = static_cast<std::uint16_t>(place + (variant ? 2 : 1));
        }
        ++sheetRow;
    }
    if (widestTime > 0)
        book.SetColumnWidth(0, widestTime + 1);
    return true;
}
} // namespace

bool ExportToExcel(const TLogExportDataExTask& task, const QString& fileName, bool save, QString* reason)
{
    const QString target = save ? fileName : TemporaryWorkbookName();
    if (target.isEmpty()) {
        if (reason)
            *reason = ClientText(NoTemporaryWorkbookText);
        return false;
    }
    xlsx::Workbook book;
    if (!book.Open(target, SheetName) || !WriteSheet(task, book, reason) || !book.Commit()) {
        // WriteSheet's own text about too many rows wins over the workbook's error. A text already
        // in `reason` on entry is kept as well, so pass it in empty.
        if (reason && reason->isEmpty())
            *reason = book.Error();
        book.Discard();
        // The temporary name already exists as an empty file, so a failed export has to remove it.
        if (!save)
            QFile::remove(target);
        return false;
    }
    if (!save) {
        sys::IDocumentOpener* opener = sys::DocumentOpener();
        // The finished workbook stays in the temporary folder when it can't be opened, and the
        // message gives its path.
        if (!opener || !opener->Open(target)) {
            if (reason)
                *reason = ClientText(WorkbookNotOpenedText).arg(QDir::toNativeSeparators(target));
            return false;
        }
    }
    return true;
}
