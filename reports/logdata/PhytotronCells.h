#pragma once
#include "foundation/ParStamp.h"
#include "platform/rtl/FormatSettings.h"
#include "reports/logdata/ReportDeviceKinds.h"

#include <QString>

#include <cstdint>

// The cells of the phytotron export table.
namespace phytotron {

// 0 "yyyy-mm-dd hh:nn", 1 "yyyy-mm-dd", 2 "hh:nn" with the settings' time separator; any other
// kind the empty text. Seconds are not written.
QString FormatStampText(std::int32_t kind, ParStamp stamp, const rtl::FormatSettings& fs = rtl::DefaultFormatSettings());
// The value in the column's number format with the settings' decimal separator; NaN is empty.
QString FormatColumnValue(const ExportNumberFormat& format, double value,
                          const rtl::FormatSettings& fs = rtl::DefaultFormatSettings());
// A server's caption or unit as one cell: TAB, CR and LF would break the table's lines and
// columns, so each becomes a blank.
QString CellText(QString text);

} // namespace phytotron
