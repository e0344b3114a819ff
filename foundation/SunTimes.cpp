#include "foundation/SunTimes.h"

#include "foundation/NaNCodes.h"

#include <cmath>
#include <numbers>

namespace {

constexpr double Pi = std::numbers::pi;
// The sun's radius and the refraction at the horizon, 49.9 arcminutes.
constexpr double HorizonDip = 0.014515321612419507;
// 1 January of year 1 and the day after 31 December 9999.
constexpr double FirstCalendarDay = -693593;
constexpr double AfterLastCalendarDay = 2958466;

double ReduceAngle(double x)
{
    const double turns = x * 0.5 / Pi;
    return 2 * Pi * (turns - std::floor(turns));
}

} // namespace

rtl::TDateTime SunHoursToTime(double hours)
{
    // One wrap would do for the model's own values; offsets of more than a day need more.
    const double wrapped = hours - 24.0 * std::floor(hours / 24.0);
    // 100 x whole hours + whole minutes.
    const auto q = static_cast<int>(std::floor(40 * std::floor(wrapped) + 60 * wrapped));
    return rtl::EncodeTime(q / 100, q % 100, 0, 0);
}

void CalcSunHalfDay(int year, int day, int month, double longitude, double latitude, double& half,
                    double& correction)
{
    const double n1 = std::floor(275.0 * month / 9);
    const double n2 = std::floor((month + 9) / 12.0);
    const double n3 = 1 + std::floor((year - 4 * std::floor(year * 0.25) + 2) / 3);
    const double n = n1 - n2 * n3 + day - 30 + 0.5;

    const double meanLongitude = ReduceAngle(4.894967873435816 + 0.017202792393721557 * n);
    const double anomaly = ReduceAngle(6.240040768070287 + 0.017201970343643867 * n);
    const double lambda = ReduceAngle(meanLongitude + 0.03342305517569141 * std::sin(anomaly) +
                                      0.00034906585039886593 * std::sin(2 * anomaly));
    const double obliquity = 0.4090877233749509 - 6.981317007977318e-09 * n;
    const double alpha = std::atan2(std::cos(obliquity) * std::sin(lambda), std::cos(lambda));
    const double delta = std::asin(std::sin(obliquity) * std::sin(lambda));

    const double e = meanLongitude < Pi ? meanLongitude - alpha + 2 * Pi : meanLongitude - alpha;
    const double x = (1 - 0.5 * e / Pi) * 1440;
    correction = x / 60 + longitude / -15;

    const double dip = latitude >= 0 ? HorizonDip : -HorizonDip;
    double t = std::tan(latitude * 0.017453292519943295) * std::tan(delta + dip);
    if (t > 0.99999)
        t = 1;
    else if (t < -0.99999)
        t = -1;
    half = (std::asin(t) + Pi / 2) * 12 / Pi;
}

void CalcSunTimes(TSunTimes& times)
{
    int year = 0;
    int month = 0;
    int day = 0;
    double half = std::nan("");
    double correction = 0;
    // A date outside the calendar (years 1 to 9999, or not a number) has no sun times rather than
    // an error.
    if (times.date >= FirstCalendarDay && times.date < AfterLastCalendarDay) {
        rtl::DecodeDate(times.date, year, month, day);
        CalcSunHalfDay(year, day, month, times.longitude, times.latitude, half, correction);
    }
    if (!(half > 0 && half < 12)) {
        times.sunrise = MakeTaggedNaN(1, true);
        times.sunset = MakeTaggedNaN(1, true);
        return;
    }
    const double shift = correction - times.offset / 60;
    times.sunrise = SunHoursToTime(12 - half + shift);
    times.sunset = SunHoursToTime(half + 12 + shift);
}
