#include "client/ScadaClientLogging.h"
#include "platform/rtl/DateTime.h"
#include "reports/report/ReportAggregation.h"
#include "reports/report/ReportRows.h"
#include "reports/report/WkoCells.h"
#include "tests/fuzz/FuzzReply.h"

#include <cstdlib>

// The report data the report wizard builds from logged data: the server's period table of days
// ('L'17 with its tree of columns) for the report's rows, gathered into the WKO report's months,
// and every month value of every row computed as the sheets show it, checked against the other
// rows and the permit. The first byte picks the report (bit 0: the WKO report, else another that
// takes the days as they come), the next three the period; then the row count and three bytes a
// row (parameter number, place in its group's table, owning group); the rest is the tree. Whatever
// the input, nothing crashes, and a WKO grid of days becomes one bucket per calendar month.
namespace {

class Logging : public TScadaClientLogging {
public:
    using TScadaClientLogging::ParsePeriodTable;
    using TScadaClientLogging::TScadaClientLogging;
};

constexpr std::size_t Header = 5;

report::TReportSelection Selection(const std::uint8_t* rows, std::size_t count)
{
    report::TReportSelection selection;
    for (std::size_t i = 0; i < count; ++i) {
        report::TLogDataRow row;
        row.Item.ParOffset = rows[3 * i];
        row.Item.ValueCode = rows[3 * i] % 4 + 1;
        row.Place = rows[3 * i + 1] % 16;
        row.Owner = rows[3 * i + 2] % 4;
        row.Decimals = rows[3 * i + 1] >> 4;
        selection.Rows.push_back(row);
    }
    return selection;
}

std::int64_t MonthsOf(rtl::TDateTime start, rtl::TDateTime end)
{
    int y0 = 0, m0 = 0, d0 = 0, y1 = 0, m1 = 0, d1 = 0;
    rtl::DecodeDate(start, y0, m0, d0);
    rtl::DecodeDate(end, y1, m1, d1);
    return (y1 - y0) * 12 + m1 - m0 + 1;
}

} // namespace

int FuzzReportData(const std::uint8_t* data, std::size_t size)
{
    if (size < Header)
        return 0;
    const std::size_t rowCount = data[4] % 25;
    if (size < Header + 3 * rowCount)
        return 0;
    static TScadaConnection connection;
    static Logging logging(&connection);
    const bool wko = data[0] & 1;
    const rtl::TDateTime start = rtl::EncodeDate(2024, 1, 1) + (data[1] | (data[2] << 8)) % 4000;
    const rtl::TDateTime end = start + data[3];
    const report::TReportSelection selection = Selection(data + Header, rowCount);
    const std::size_t tree = Header + 3 * rowCount;
    report::TLogDataGrid days;
    if (logging.ParsePeriodTable(FuzzReply(FuzzPayload('L', 17, 6), data + tree, size - tree).get(), report::LogDay, days,
                                 start, end) != 0)
        return 0;
    const report::TLogDataGrid grid = wko ? report::AggregateWkoMonths(days, selection, start, end) : days;
    if (wko && !days.empty() && static_cast<std::int64_t>(grid.size()) != MonthsOf(start, end))
        std::abort();
    const report::TWkoCellContext context{&selection, &grid, nullptr, wko ? report::WkoReport : report::EnergyReport, true};
    for (std::int32_t month = 0; month < static_cast<std::int32_t>(grid.size()); ++month)
        for (std::int32_t row = 0; row < static_cast<std::int32_t>(rowCount); ++row)
            report::ComputeWkoCell(context, month, row, selection.Rows[row].Decimals);
    return 0;
}
