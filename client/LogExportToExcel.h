#pragma once
#include <QString>

class TLogExportDataExTask;

// Writes the export as a workbook of one sheet, "Exported data": the header rows, then one row
// per data row with its local time in column A. With `save` the workbook becomes `fileName`
// (it appears only when written whole); without, it goes to a new file in the temporary folder
// and opens in the desktop's application for workbooks. False with `reason` set on failure.
bool ExportToExcel(const TLogExportDataExTask& task, const QString& fileName, bool save, QString* reason);
