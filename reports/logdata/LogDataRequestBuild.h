#pragma once
#include "client/LogDataRequest.h"

#include <vector>

// Building a logged-data request: its time ranges and its series.
namespace logdata {

// The identity of a series: terminal, group definition and the builder's group number.
struct SeriesKey {
    std::uint32_t Terminal = 0;
    std::uint32_t GroupDefID = 0;
    std::uint32_t GroupNumber = 0;
};

// The span cut into ranges of at most about `rangeLimit` - 1 whole days, or the span itself when
// it is short enough (or the limit is below 3). None when `till` is not after `from`.
std::vector<TLogTimeRange> SliceTimeRange(rtl::TDateTime from, rtl::TDateTime till, std::int32_t rangeLimit);

// Number, values wanted, ranges and span set; no series; the empty item has scale 1.
void Init(TLogDataRequest& request, std::uint32_t number, rtl::TDateTime from, rtl::TDateTime till,
          std::int32_t rangeLimit, std::uint32_t valuesWanted);
// As `Init`, with a copy of the other request's series (which may be the request itself).
void InitFrom(TLogDataRequest& request, std::uint32_t number, rtl::TDateTime from, rtl::TDateTime till,
              std::int32_t rangeLimit, std::uint32_t valuesWanted, const TLogDataRequest& other);

// Adds a series with one item per time range; a series already there only takes the flag.
// False for ParID -1 or a request without time ranges.
bool AddSeries(TLogDataRequest& request, const SeriesKey& key, std::uint32_t scadaGroupID, std::uint32_t parID,
               std::uint8_t flag, std::uint8_t option1, std::uint8_t option2, double scale, double low,
               double high);

} // namespace logdata
