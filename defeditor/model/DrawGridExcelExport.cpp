#include "defeditor/model/DrawGridExcelExport.h"

#include "controls/VuskColumn.h"
#include "controls/VuskDrawGrid.h"
#include "platform/xlsx/ExcelAutomation.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>

namespace {

// The workbook's file in the folder for temporary files; a folder that is not there raises, so
// that no workbook lands in the current folder instead.
QString TemporaryWorkbookPath(const QString& sheetName)
{
    const QString folder = QDir::tempPath();
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        throw xlsx::AutomationError("There is no folder for temporary files (" + folder.toStdString() +
                                    ") to write the workbook in.");
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-hhmmsszzz"));
    return QDir(folder).filePath(sheetName + QLatin1Char('-') + stamp + QStringLiteral(".xlsx"));
}

} // namespace

bool ExportDrawGridToExcel(TVuskDrawGrid* grid)
{
    if (!grid || grid->OnGetBoundText.IsEmpty())
        return false;
    ExcelAutomation excel;
    excel.NewWorkbook();
    const QString name = grid->objectName();
    if (!excel.SelectSheet(1) || (!name.isEmpty() && !excel.SetSheetName(name)))
        return false;
    // Every column counts, so a hidden one leaves its sheet column empty.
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
            excel.SetCellText(r + 1, c + 1, text);
        }
    }
    excel.SaveAs(TemporaryWorkbookPath(name.isEmpty() ? QStringLiteral("Sheet1") : name));
    return true;
}
