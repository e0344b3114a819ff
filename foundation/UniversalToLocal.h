#pragma once
#include "platform/rtl/DateTime.h"

#include <QTimeZone>
#include <cstdint>
#include <limits>

// `UniversalToLocalTime` for long runs of times, to the same result: the zone's offset is looked
// up again only when a time leaves the span between the two transitions around the last one
// looked up. The zone is the local zone when the converter is made.
class TUniversalToLocal {
public:
    TUniversalToLocal();
    rtl::TDateTime Convert(rtl::TDateTime universal);

private:
    void LookUpOffset(std::int64_t epochMs);

    QTimeZone zone;
    // The offset holds from spanStart up to (not including) spanEnd, in ms since 1970 UTC.
    std::int64_t spanStart = std::numeric_limits<std::int64_t>::max();
    std::int64_t spanEnd = std::numeric_limits<std::int64_t>::min();
    std::int64_t offsetMs = 0;
};
