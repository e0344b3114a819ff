#pragma once
#include "platform/rtl/DateTime.h"
#include "reports/report/ReportRows.h"

namespace report {

// The WKO month grid from a grid of days: per group and calendar month, the sums of the daily
// totals, the averages of the daily average temperatures weighted by the day's flow (days of more
// than 10 m3 only), the lowest minimum and the highest maxima. Each cell is taken by its own
// row's group and place, so a group without companion keeps its figures. Months without a day
// value leave the cell empty. An empty grid or a reversed period gives the days back unchanged.
TLogDataGrid AggregateWkoMonths(const TLogDataGrid& days, const TReportSelection& selection, rtl::TDateTime start,
                                rtl::TDateTime end);

// Whether the cell holds a value.
bool IsValid(const TLogPeriodRow& bucket, std::int32_t cell);
double CellValue(const TLogPeriodRow& bucket, std::int32_t cell);

} // namespace report
