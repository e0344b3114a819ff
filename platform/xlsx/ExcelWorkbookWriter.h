#pragma once
#include <QString>

namespace xlsx {

class ExcelWorkbook;

// Writes the workbook to `path` through a temporary file beside it, renamed on success, so a
// failure leaves an existing file as it was. Texts are written as texts, never as formulas.
// Raises AutomationError on failure.
void WriteExcelWorkbook(const ExcelWorkbook& book, const QString& path);

} // namespace xlsx
