/*
 * Condenses a grid of days into one row per calendar month. The days are found by position,
 * element d being the day start + d, and cell r belongs to row r of the selection. The row's place
 * decides through MergeOf how its values combine. Weighted cells hold the sum of value times flow
 * during the pass over the days and become averages only in the final loop, so they must not be
 * read before it.
 */
#include "reports/report/ReportAggregation.h"

#include <cmath>

namespace report {

namespace {

// The bound is exclusive: a day with a flow of exactly 10.0 does not count.
constexpr double LeastWeight = 10.0;
constexpr std::int32_t FlowWarm = 0;
constexpr std::int32_t FlowCold = 2;
constexpr std::int32_t LowestPlace = 8;

enum class TMerge { Sum, Weighted, Minimum, Maximum };

// Places outside 4 to 10, unknown ones included, are summed.
TMerge MergeOf(std::int32_t place)
{
    if (place >= 4 && place <= 7)
        return TMerge::Weighted;
    if (place == LowestPlace)
        return TMerge::Minimum;
    if (place == 9 || place == 10)
        return TMerge::Maximum;
    return TMerge::Sum;
}

void SetValue(TLogPeriodRow& bucket, std::int32_t cell, double value)
{
    SetCellValue(bucket, cell, value);
}

} // namespace

// Any index may be asked, negative or past the end, since the range is tested before the cell is
// read. A stored NaN counts as empty.
bool IsValid(const TLogPeriodRow& bucket, std::int32_t cell)
{
    return cell >= 0 && static_cast<std::size_t>(cell) < bucket.Cells.size() && bucket.Cells[cell].IsSet != 0 &&
           !std::isnan(bucket.Cells[cell].AsDouble());
}

// An empty cell reads as 0.0, so callers that must tell it from a real zero ask IsValid first.
double CellValue(const TLogPeriodRow& bucket, std::int32_t cell)
{
    return IsValid(bucket, cell) ? bucket.Cells[cell].AsDouble() : 0.0;
}

TLogDataGrid AggregateWkoMonths(const TLogDataGrid& days, const TReportSelection& selection, rtl::TDateTime start,
                                rtl::TDateTime end)
{
    const auto first = static_cast<std::int64_t>(std::trunc(start));
    const auto last = static_cast<std::int64_t>(std::trunc(end));
    if (last < first || days.empty())
        return days;
    int y0 = 0, m0 = 0, d0 = 0, y1 = 0, m1 = 0, d1 = 0;
    rtl::DecodeDate(static_cast<double>(first), y0, m0, d0);
    rtl::DecodeDate(static_cast<double>(last), y1, m1, d1);
    // Both end months count: November 2026 to February 2027 gives 12 + 2 - 11 + 1 = 4.
    const int months = (y1 - y0) * 12 + m1 - m0 + 1;
    const std::size_t cells = days.front().Cells.size();
    TLogDataGrid result(static_cast<std::size_t>(months));
    for (int i = 0; i < months; ++i) {
        result[i].Time = rtl::EncodeDate(y0 + (m0 - 1 + i) / 12, (m0 - 1 + i) % 12 + 1, 1);
        ResizeCells(result[i].Cells, cells);
    }
    // The weight of a weighted cell, by month and row.
    std::vector<double> weights(static_cast<std::size_t>(months) * selection.Rows.size(), 0.0);
    const auto rowCount = static_cast<std::int32_t>(std::min(selection.Rows.size(), cells));
    // The end day is included. A grid shorter than the period leaves its remaining days out, and
    // surplus days are ignored.
    for (std::int64_t d = 0; d <= last - first && d < static_cast<std::int64_t>(days.size()); ++d) {
        int y = 0, m = 0, dd = 0;
        rtl::DecodeDate(static_cast<double>(first + d), y, m, dd);
        const int i = (y - y0) * 12 + m - m0;
        const TLogPeriodRow& day = days[static_cast<std::size_t>(d)];
        TLogPeriodRow& month = result[static_cast<std::size_t>(i)];
        for (std::int32_t r = 0; r < rowCount; ++r) {
            if (!IsValid(day, r))
                continue;
            const TLogDataRow& row = selection.Rows[r];
            const double x = CellValue(day, r);
            const bool had = IsValid(month, r);
            switch (MergeOf(row.Place)) {
            case TMerge::Sum:
                SetValue(month, r, CellValue(month, r) + x);
                break;
            case TMerge::Minimum:
                // Without had, an empty month would read as 0.0 and a first minimum of 5 would
                // never be stored; a first maximum of -3 would be lost likewise.
                if (!had || CellValue(month, r) > x)
                    SetValue(month, r, x);
                break;
            case TMerge::Maximum:
                if (!had || x > CellValue(month, r))
                    SetValue(month, r, x);
                break;
            case TMerge::Weighted: {
                // Places 4 and 5 are weighted by the group's row at place 0, places 6 and 7 by the
                // one at place 2.
                const std::int32_t flow = selection.RowAt(row.Owner, row.Place <= 5 ? FlowWarm : FlowCold);
                if (!IsValid(day, flow) || !(CellValue(day, flow) > LeastWeight))
                    break;
                const double w = CellValue(day, flow);
                weights[static_cast<std::size_t>(i) * selection.Rows.size() + r] += w;
                // 20 at 60 degrees and 30 at 50 degrees accumulate 1200 + 1500 = 2700, which the
                // last loop divides by 50 to give 54.
                SetValue(month, r, CellValue(month, r) + w * x);
                break;
            }
            }
        }
    }
    for (int i = 0; i < months; ++i)
        for (std::int32_t r = 0; r < rowCount; ++r) {
            if (MergeOf(selection.Rows[r].Place) != TMerge::Weighted || !IsValid(result[i], r))
                continue;
            // Cannot be zero here: a weighted cell becomes valid only together with a weight above
            // 10.
            const double w = weights[static_cast<std::size_t>(i) * selection.Rows.size() + r];
            SetValue(result[i], r, CellValue(result[i], r) / w);
        }
    return result;
}

} // namespace report
