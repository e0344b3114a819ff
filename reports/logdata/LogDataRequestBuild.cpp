/*
 * Builds a logged-data request in two steps: Init cuts the period into time ranges and empties the
 * request, then AddSeries gives each new series one item per range. The order matters, because
 * AddSeries refuses a request without ranges and Init drops the series added before it. Series
 * keep the order in which they were added.
 */
#include "reports/logdata/LogDataRequestBuild.h"

#include <algorithm>
#include <cmath>

namespace logdata {

namespace {

std::int64_t WholeDays(rtl::TDateTime t)
{
    return static_cast<std::int64_t>(std::trunc(t));
}

bool SameSeries(const TLogParItem& item, const SeriesKey& key, std::uint32_t scadaGroupID, std::uint32_t parID)
{
    return item.Terminal == key.Terminal && item.Words[0] == key.GroupDefID && item.Words[1] == key.GroupNumber &&
           item.ScadaGroupID == scadaGroupID && item.ParID == parID;
}

} // namespace

std::vector<TLogTimeRange> SliceTimeRange(rtl::TDateTime from, rtl::TDateTime till, std::int32_t rangeLimit)
{
    if (!(till > from))
        return {};
    // Counting starts a day before the day of `from`. From 100.5 till 110.25 gives f = 99 and d =
    // 11, so d + 1 = 12 whole days are to be covered, the day of `till` included.
    const std::int64_t f = WholeDays(from - 1);
    const std::int64_t d = WholeDays(till) - f;
    if (rangeLimit < 3 || d + 2 <= rangeLimit)
        return {{from, till}};
    if (d < 0)
        return {};
    std::vector<TLogTimeRange> ranges;
    // The number of ranges, rounded up so that none exceeds `rangeLimit` - 1 days. With a limit of
    // 6 and d = 11 it is 16 / 5 = 3, and the 12 days become 99 to 103, 103 to 107 and 107 to 111.
    std::int64_t q = (rangeLimit + d - 1) / (rangeLimit - 1);
    std::int64_t remaining = d + 1;
    std::int64_t start = f;
    while (remaining > 0) {
        const std::int64_t length = q > 0 ? std::max<std::int64_t>(1, (q + remaining - 1) / q) : remaining;
        ranges.push_back({static_cast<rtl::TDateTime>(start), static_cast<rtl::TDateTime>(start + length)});
        start += length;
        remaining -= length;
        --q;
    }
    return ranges;
}

void Init(TLogDataRequest& request, std::uint32_t number, rtl::TDateTime from, rtl::TDateTime till,
          std::int32_t rangeLimit, std::uint32_t valuesWanted)
{
    request.RequestWord = number;
    request.LimitWord = valuesWanted;
    request.TimeRanges = SliceTimeRange(from, till, rangeLimit);
    request.OverallStart = from;
    request.OverallEnd = till;
    request.Parameters.clear();
    request.DefaultItem = TLogParItem{};
    request.DefaultItem.Numbers[0] = 1.0;
    request.Results.clear();
}

void InitFrom(TLogDataRequest& request, std::uint32_t number, rtl::TDateTime from, rtl::TDateTime till,
              std::int32_t rangeLimit, std::uint32_t valuesWanted, const TLogDataRequest& other)
{
    // Copied before Init runs, since Init clears the series and `other` may be `request` itself.
    std::vector<std::vector<TLogParItem>> series = other.Parameters;
    Init(request, number, from, till, rangeLimit, valuesWanted);
    request.Parameters = std::move(series);
}

bool AddSeries(TLogDataRequest& request, const SeriesKey& key, std::uint32_t scadaGroupID, std::uint32_t parID,
               std::uint8_t flag, std::uint8_t option1, std::uint8_t option2, double scale, double low, double high)
{
    if (parID == 0xFFFFFFFFu || request.TimeRanges.empty())
        return false;
    // Written as a negation so that NaN, like zero or a negative scale, becomes 1.
    if (!(scale > 0))
        scale = 1.0;
    if (!(high > low))
        low = high = 0;
    // The options, scale and limits are not part of a series' identity: adding it again with other
    // ones leaves the stored ones unchanged.
    bool present = false;
    for (auto& series : request.Parameters)
        for (TLogParItem& item : series)
            if (SameSeries(item, key, scadaGroupID, parID)) {
                item.Flag = flag;
                present = true;
            }
    if (present)
        return true;
    std::vector<TLogParItem> series;
    for (const TLogTimeRange& range : request.TimeRanges) {
        TLogParItem item;
        item.Terminal = key.Terminal;
        item.Words[0] = key.GroupDefID;
        item.Words[1] = key.GroupNumber;
        item.ScadaGroupID = scadaGroupID;
        item.ParID = parID;
        item.Start = range.Start;
        item.End = range.End;
        item.Flag = flag;
        // RowOption1, RowOption2, RowScale, RowLow and RowHigh read these same positions from the
        // block of a result row.
        item.Bytes[0] = option1;
        item.Bytes[1] = option2;
        item.Numbers[0] = scale;
        item.Numbers[1] = low;
        item.Numbers[2] = high;
        series.push_back(item);
    }
    request.Parameters.push_back(std::move(series));
    return true;
}

} // namespace logdata
