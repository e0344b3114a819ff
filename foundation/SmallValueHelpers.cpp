/*
 * Converts time-of-day words, resolves three-state flags and tests version ranges, without raising
 * errors for undecodable times.
 */
#include "foundation/SmallValueHelpers.h"

#include "platform/rtl/Exceptions.h"

rtl::TDateTime HhmmToTime(std::uint16_t word)
{
    rtl::TDateTime result = 0.0;
    // 1345 splits into 13 and 45. A refused word such as 1360 gives the same 0.0 as midnight.
    if (!rtl::TryEncodeTime(word / 100, word % 100, 0, 0, result))
        return 0.0;
    return result;
}

std::uint16_t TimeToHhmm(rtl::TDateTime time)
{
    try {
        int hour = 0, minute = 0, second = 0, ms = 0;
        rtl::DecodeTime(time, hour, minute, second, ms);
        return static_cast<std::uint16_t>(hour * 100 + minute);
    } catch (const rtl::Exception&) {
        return 0;
    }
}

void SetTriState(TriState& flag, bool value)
{
    flag = value ? 1 : -1;
}

bool TriStateValue(TriState flag, bool defaultValue)
{
    // Only exactly 1 and -1 decide; a flag of 2 gives the default.
    if (flag == 1)
        return true;
    if (flag == -1)
        return false;
    return defaultValue;
}

void AssignTriState(TriState& flag, TriState value)
{
    flag = value;
}

bool VersionInRange(const TVersionRange& range, std::uint32_t version)
{
    // Both ends belong to the range.
    return range.First <= version && version <= range.Last;
}
