#pragma once
#include "platform/rtl/FormatSettings.h"

#include <QString>

class TLogExportDataExTask;

// Writes the export as a semicolon-separated text file in Windows-1252, lines ending in CR LF:
// four header lines, then one line per row. The file appears only when it was written whole;
// otherwise an existing file stays as it was. False with `reason` set on failure.
bool ExportToCsv(const TLogExportDataExTask& task, const QString& fileName, QString* reason,
                 const rtl::FormatSettings& formats = rtl::DefaultFormatSettings());

// A caption as the text file writes it: a leading "'" keeps a spreadsheet from reading it as a
// formula; one holding ";", CR or LF is enclosed in double quotes, its own doubled.
QString QuoteCsvField(const QString& text);
