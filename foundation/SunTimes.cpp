#include "foundation/SunTimes.h"

#include "foundation/NaNCodes.h"
#include "platform/rtl/DateTime.h"

#include <cmath>
#include <numbers>

namespace {

constexpr double Pi = std::numbers::pi;
// 49.9 arcminutes: the sun's radius and the refraction at the horizon.
constexpr double HorizonDip = 0.014515321612419507;

double Reduce(double x)
{
    const double turns = x * 0.5 / Pi;
    return 2 * Pi * (turns - std::floor(turns));
}

// A number of hours as a clock reading, minutes truncated: 100 x whole hours + whole minutes.
double ClockReading(double hours)
{
    const auto q = static_cast<long long>(std::floor(40 * std::floor(hours) + 60 * hours));
    return (static_cast<double>(q / 100) * 60 + static_cast<double>(q % 100)) / rtl::MinsPerDay;
}

double WrapHours(double h)
{
    if (h < 0)
        h += 24;
    if (h > 24)
        h -= 24;
    return h;
}

} // namespace

void CalcSunHalfDay(int year, int day, int month, double longitude, double latitude, double& half,
                    double& correction)
{
    const double n1 = std::floor(275.0 * month / 9);
    const double n2 = std::floor((month + 9) / 12.0);
    const double n3 = 1 + std::floor((year - 4 * std::floor(year * 0.25) + 2) / 3);
    const double n = n1 - n2 * n3 + day - 30 + 0.5;

    const double meanLongitude = Reduce(4.894967873435816 + 0.017202792393721557 * n);
    const double anomaly = Reduce(6.240040768070287 + 0.017201970343643867 * n);
    const double lambda =
        Reduce(meanLongitude + 0.03342305517569141 * std::sin(anomaly) + 0.00034906585039886593 * std::sin(2 * anomaly));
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
    if (t < -0.99999)
        t = -1;
    half = (std::asin(t) + Pi / 2) * 12 / Pi;
}

void CalcSunTimes(TSunTimes& times)
{
    int year = 0, month = 0, day = 0;
    rtl::DecodeDate(times.Date, year, month, day);
    double half = 0, correction = 0;
    CalcSunHalfDay(year, day, month, times.Longitude, times.Latitude, half, correction);
    if (!std::isnan(half)) {
        times.Sunrise = ClockReading(WrapHours(12 - half + correction - times.Offset / 60));
        times.Sunset = ClockReading(WrapHours(half + 12 + correction - times.Offset / 60));
        if (half > 0 && half < 12)
            return;
    }
    times.Sunrise = MakeNaNDouble(1);
    times.Sunset = MakeNaNDouble(1);
}
