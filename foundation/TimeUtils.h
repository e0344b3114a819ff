#pragma once
#include "foundation/ParStamp.h"
#include "platform/rtl/DateTime.h"

#include <QString>
#include <QTimeZone>
#include <cstdint>
#include <memory>

// Local and universal time, durations as text, rounding, month lengths, an easing curve for
// animations and the version of the running program.

// A daylight or standard time transition rule: with wYear 0 it means the wDay-th (5: the last)
// weekday wDayOfWeek (0 = Sunday) of month wMonth; otherwise an absolute date.
struct TSystemTime {
    std::uint16_t wYear = 0;
    std::uint16_t wMonth = 0;
    std::uint16_t wDayOfWeek = 0;
    std::uint16_t wDay = 0;
    std::uint16_t wHour = 0;
    std::uint16_t wMinute = 0;
    std::uint16_t wSecond = 0;
    std::uint16_t wMilliseconds = 0;
};

// The zone the program calls local; the system's unless set. Setting it empties the cache of
// LocalToUniversalTime. An invalid zone means: no zone information.
void SetLocalTimeZone(const QTimeZone& zone);
void UseSystemTimeZone();
QTimeZone LocalTimeZone();

// Universal time = local time + the zone's bias, daylight time between the year's daylight and
// standard transitions (in the southern hemisphere: outside them). The transitions are cached per
// year. Without zone information the time comes back unchanged.
rtl::TDateTime LocalToUniversalTime(rtl::TDateTime local);
rtl::TDateTime UniversalToLocalTime(rtl::TDateTime universal);
rtl::TDateTime NowUniversal();
// Stamps of the local clock, which reads an hour twice when summer time ends, told in universal
// seconds since 2000, which run on: the reading of `local` not before `previous` (the universal
// stamp of the sample before it), its first reading when none is.
ParStamp UniversalStampAfter(ParStamp local, ParStamp previous);
ParStamp LocalStampOf(ParStamp universal);
// The local date-time of a transition in `year`; raises EConvertError for dates that do not exist.
rtl::TDateTime TransitionDate(const TSystemTime& rule, int year);

// "n:ss" under a minute, "nn:ss" under an hour, "hh:nn:ss" under a day, else "<days>d hh:nn:ss".
QString FormatDuration(double days);
// Nearest whole number, halves away from zero; not a number gives 0, and the result is clamped
// to the 64-bit range.
std::int64_t RoundHalfAway(double x);
// 28..31; raises EConvertError for a month outside 1..12.
std::int32_t DaysInMonthOf(int year, int month);

// The logistic curve 1 / (1 + A e^(-k n)) stepped by EaseStep.
struct EaseCurve {
    double Offset = 0;    // A
    double Steepness = 0; // k
    std::int32_t Step = 0;
    double Value = 0;
};

std::unique_ptr<EaseCurve> NewEaseCurve(double steepness, double offset);
// Advances the curve; true once it has reached 1 (and at once for no curve).
bool EaseStep(EaseCurve* curve);

struct ExeVersionInfo {
    std::uint16_t Build = 0;
    std::uint16_t Major = 0;
    std::uint16_t Minor = 0;
    std::uint16_t Release = 0;
    std::uint32_t Flags = 0;
};

// The program's version as the build gives it.
const ExeVersionInfo& GetExeVersionInfo();
