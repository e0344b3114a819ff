/*
 * Walks the grid's rows and visible columns, writes each non-empty text to a workbook in the
 * temporary directory, and hands the committed file to the document opener. A failed open, write
 * or commit ends the export with false.
 */
#include "defeditor/DrawGridExcelExport.h"

#include "controls/VuskColumn.h"
#include "controls/VuskDrawGrid.h"
#include "platform/sys/DocumentOpener.h"
#include "platform/xlsx/XlsxWorkbook.h"

#include <QDateTime>
#include <QDir>

namespace {

QString TemporaryWorkbookPath(const QString& sheetName)
{
    // The stamp goes down to milliseconds, so that repeated exports of one grid get different file
    // names.
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-hhmmsszzz"));
    return QDir(QDir::tempPath()).filePath(sheetName + QLatin1Char('-') + stamp + QStringLiteral(".xlsx"));
}

} // namespace

bool ExportDrawGridToExcel(TVuskDrawGrid* grid)
{
    if (!grid || grid->OnGetBoundText.IsEmpty())
        return false;
    const QString sheetName = grid->objectName().isEmpty() ? QStringLiteral("Sheet1") : grid->objectName();
    const QString path = TemporaryWorkbookPath(sheetName);
    xlsx::Workbook book;
    if (!book.Open(path, sheetName))
        return false;
    TVuskGridColumns& columns = grid->Columns();
    for (int r = 0; r < grid->RowCount(); ++r) {
        void* row = grid->GetRowObject(r);
        for (int c = 0; c < columns.Count(); ++c) {
            TVuskColumn* column = columns.GetItem(c);
            if (!column->Visible())
                continue;
            QString text;
            if (row)
                grid->OnGetBoundText(grid, column, row, text);
            else
                text = column->Caption();
            // c also counts hidden columns: with column 1 hidden, columns 0 and 2 go to sheet
            // columns 0 and 2.
            if (!text.isEmpty() && !book.WriteString(static_cast<std::uint32_t>(r), static_cast<std::uint16_t>(c), text))
                return false;
        }
    }
    if (!book.Commit())
        return false;
    // The workbook is already complete here, so a missing opener still counts as success.
    if (sys::IDocumentOpener* opener = sys::DocumentOpener())
        opener->Open(path);
    return true;
}
