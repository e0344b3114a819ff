/*
 * Answers report requests with series computed from the time of day and the season, so no history
 * has to be stored. Answer reads a 14-byte header and 15-byte rows, cuts the asked days into
 * intervals and reduces hourly values from Sample to one figure per interval. Each row becomes one
 * column of the encoded tree.
 */
#include "tests/fakeserver/plant/DemoReportSeries.h"

#include "foundation/DateHelpers.h"
#include "platform/rtl/DateTime.h"
#include "protocol/PayloadBytes.h"
#include "tests/fakeserver/FakeFrames.h"
#include "tests/fakeserver/FakeTables.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace fake {

namespace {

constexpr double Hour = 1.0 / 24;

// Hours of the day the installation pumps one way (heat to the cold well) or the other.
bool WarmHours(double hour)
{
    return hour >= 6 && hour < 14;
}

bool ColdHours(double hour)
{
    return hour >= 14 && hour < 20;
}

// NextStart must know the same codes, since Answer steps from one start to the next with it; any
// other code means days in both.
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

double DemoReportSeries::Sample(const DemoPlant::Group& group, std::uint32_t number, double time) const
{
    // Numbers that the definition knows as parameters take the plant's own value; the formulas
    // below serve the rest.
    if (DemoPlant::FindParameter(group.definition, number))
        return plant.Value(group, number, time);
    const double hour = (time - std::floor(time)) * 24;
    // Warmer summers: the season moves the temperatures and the flows.
    const double season = std::sin((time - rtl::EncodeDate(2000, 4, 1)) / 365.25 * 2 * M_PI);
    // The season runs from -1 to 1, is zero around 1 April and peaks about 1 July, so this flow
    // lies between 14 and 26 while it runs.
    const double warmFlow = WarmHours(hour) ? 20 + 6 * season : 0;
    const double coldFlow = ColdHours(hour) ? 18 - 6 * season : 0;
    switch (group.definition) {
    case DemoPlant::InstallationGroup:
        switch (number) {
        case 0: return warmFlow;
        case 28: return coldFlow;
        case 14: return warmFlow * 4.186 * 8 / 1000;
        case 42: return coldFlow * 4.186 * 8 / 1000;
        case 130: case 56: return 16 + season;
        case 137: case 63: return 8 + season;
        case 144: case 70: return 8.5 - season;
        case 151: case 77: return 16.5 - season;
        case 158: case 84: return 7 + season + (hour < 12 ? -0.5 : 0.5);
        case 165: case 91: return 17 + season + (hour < 12 ? -0.5 : 0.5);
        // The two pumping periods never overlap, so the larger flow is the one running, or 0
        // outside both.
        case 98: return std::max(warmFlow, coldFlow) * 1.2;
        default: return 0;
        }
    case DemoPlant::FlowDirectionGroup: return number == 240 ? 0.15 : 0;
    case DemoPlant::EnergyMeterGroup: return number == 20 ? 12 + 4 * season + (WarmHours(hour) ? 8 : 0) : 0;
    default: return 0;
    }
}

QByteArray DemoReportSeries::Answer(const QByteArray& payload, double nowLocal) const
{
    if (payload.size() < 14)
        return {};
    const auto* p = reinterpret_cast<const std::uint8_t*>(payload.constData());
    const double first = GetU32(p + 2);
    const double last = GetU32(p + 6);
    const std::uint16_t rows = GetU16(p + 10);
    const std::uint16_t interval = GetU16(p + 12);
    if (payload.size() < 14 + 15 * rows || last < first || last - first > 3700)
        return {};
    std::vector<TreeNode> columns;
    for (std::uint16_t r = 0; r < rows; ++r) {
        const std::uint8_t* at = p + 14 + 15 * r;
        TreeNode column{2, {}, {}};
        const DemoPlant::Group* group = plant.FindGroup(static_cast<std::uint16_t>(GetU32(at)), GetU32(at + 4));
        const std::uint32_t number = GetU32(at + 8);
        const std::uint8_t code = at[14];
        // A row whose group is unknown skips the loop but still gets its empty column, so columns
        // stay in step with rows.
        for (double start = IntervalStart(interval, first); group && start <= last && start < nowLocal;
             start = NextStart(interval, start)) {
            // `last` is a whole day that counts in full, hence the + 1; nothing after the present
            // is sampled.
            const double end = std::min({NextStart(interval, start), last + 1, nowLocal});
            double sum = 0, low = std::numeric_limits<double>::max(), high = -low;
            int count = 0;
            // A first interval may begin before the asked range: by month from 10 March, it is
            // dated 1 March but sampled from the 10th.
            for (double t = std::max(start, first); t < end; t += Hour, ++count) {
                const double v = Sample(*group, number, t);
                sum += v;
                low = std::min(low, v);
                high = std::max(high, v);
            }
            if (count == 0)
                continue;
            // Codes 2, 3 and 4 give sum, lowest and highest; any other gives the mean, where the
            // skip above prevents a division by zero.
            const double value = code == 2 ? sum : code == 3 ? low : code == 4 ? high : sum / count;
            column.children.push_back(TreeNode{1, U32(static_cast<std::uint32_t>(start)) + F64(value), {}});
        }
        columns.push_back(column);
    }
    return EncodeTree(columns);
}

} // namespace fake
