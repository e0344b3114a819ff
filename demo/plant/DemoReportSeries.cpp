/*
 * Turns a binary period request into a tree with one column per requested row, in request order,
 * and one leaf per day, week, month, quarter or year that has samples. Answer checks the payload,
 * then walks the intervals with IntervalStart and NextStart while sampling the plant every hour.
 * Times are in days, so an hour is 1/24.
 */
#include "demo/plant/DemoReportSeries.h"

#include "foundation/DateHelpers.h"
#include "platform/rtl/DateTime.h"
#include "protocol/PayloadBytes.h"
#include "demo/server/FakeFrames.h"
#include "demo/server/FakeTables.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace fake {

namespace {

constexpr double Hour = 1.0 / 24;

double IntervalStart(std::uint32_t interval, double day)
{
    switch (interval) {
    case 2: return StartOfWeek(day);
    case 3: return StartOfMonth(day);
    case 4: return StartOfQuarter(day);
    case 5: return StartOfYear(day);
    default: return std::floor(day);
    }
}

double NextStart(std::uint32_t interval, double start)
{
    switch (interval) {
    case 2: return start + 7;
    case 3: return rtl::IncMonth(start, 1);
    case 4: return rtl::IncMonth(start, 3);
    case 5: return rtl::IncMonth(start, 12);
    default: return start + 1;
    }
}

} // namespace

QByteArray DemoReportSeries::Answer(const QByteArray& payload, double nowLocal) const
{
    if (payload.size() < 14)
        return {};
    const auto* p = reinterpret_cast<const std::uint8_t*>(payload.constData());
    const double first = GetU32(p + 2);
    const double last = GetU32(p + 6);
    const std::uint16_t rows = GetU16(p + 10);
    const std::uint16_t interval = GetU16(p + 12);
    // The limit of 3700 days bounds the work to about 88,800 samples a row.
    if (payload.size() < 14 + 15 * rows || last < first || last - first > 3700)
        return {};
    std::vector<TreeNode> columns;
    for (std::uint16_t r = 0; r < rows; ++r) {
        const std::uint8_t* at = p + 14 + 15 * r;
        TreeNode column{2, {}, {}};
        const DemoPlant::Group* group = plant.FindGroup(static_cast<std::uint16_t>(GetU32(at)), GetU32(at + 4));
        const std::uint32_t number = GetU32(at + 8);
        const std::uint8_t code = at[14];
        // An unknown group skips the loop, and its empty column still holds the row's place.
        for (double start = IntervalStart(interval, first); group && start <= last && start < nowLocal;
             start = NextStart(interval, start)) {
            // The last day counts in full: sampling for days 100 to 102 stops at 103, or at
            // nowLocal if that is earlier.
            const double end = std::min({NextStart(interval, start), last + 1, nowLocal});
            double sum = 0, low = std::numeric_limits<double>::max(), high = -low;
            int count = 0;
            for (double t = std::max(start, first); t < end; t += Hour, ++count) {
                const double v = plant.Value(*group, number, t);
                sum += v;
                low = std::min(low, v);
                high = std::max(high, v);
            }
            // Happens when the interval began before now but first lies after it; sum / count
            // would divide by zero.
            if (count == 0)
                continue;
            const double value = code == 2 ? sum : code == 3 ? low : code == 4 ? high : sum / count;
            // The leaf bears the interval's start, which can be before first.
            column.children.push_back(TreeNode{1, U32(static_cast<std::uint32_t>(start)) + F64(value), {}});
        }
        columns.push_back(column);
    }
    return EncodeTree(columns);
}

} // namespace fake
