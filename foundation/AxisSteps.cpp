/*
 * Chooses round tick steps for value and time axes and moves the ends of the axis onto multiples
 * of the step. Spans that are empty, reversed or not a number give the zero scale, so callers must
 * expect a count and bounds of 0.
 */
#include "foundation/AxisSteps.h"

#include "foundation/TimeUtils.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double TimeSteps[21] = {1,    2,    5,    10,   20,    30,    60,    120,   180,   300,  600,
                                  900,  1200, 1800, 3600, 7200,  14400, 21600, 28800, 43200, 86400};

// Splits x into a fraction and a power of ten and replaces the fraction by 1, 2, 5 or 10. 23
// becomes 20 when rounding and 50 otherwise, as that mode never goes below x for positive x.
double NiceNumber(double x, bool round)
{
    if (x == 0)
        return 0;
    const double sign = x < 0 ? -1 : 1;
    const double e = std::floor(std::log10(sign * x));
    const double p = sign * std::pow(10.0, e);
    const double f = x / p;
    if (round)
        return (f < 1.5 ? 1 : f < 3 ? 2 : f < 7 ? 5 : 10) * p;
    return (f <= 1 ? 1 : f <= 2 ? 2 : f <= 5 ? 5 : 10) * p;
}

} // namespace

// The count may differ from n: for n = 5 and 3 to 97 the range becomes 100 and the step 20, which
// gives six ticks from 0 to 100.
TAxisScale NiceScale(std::int32_t n, double max, double min)
{
    if (n < 2 || !(min < max))
        return {};
    const double range = NiceNumber(max - min, false);
    const double step = NiceNumber(range / (n - 1), true);
    if (step == 0 || !std::isfinite(step))
        return {};
    const double lo = std::floor(min / step);
    const double hi = std::ceil(max / step);
    return {static_cast<std::int32_t>(hi - lo + 1), lo * step, hi * step};
}

TAxisScale NiceScaleExact(std::int32_t n, double max, double min)
{
    if (n <= 1 || !(min < max))
        return {};
    TAxisScale scale = NiceScale(n, max, min);
    if (scale.Count > n && n > 2) {
        // Asks for fewer ticks until the result fits, and stops at a request for 2, the least
        // `NiceScale` takes. In the example above, asking for 4 gives step 50 and three ticks.
        for (std::int32_t k = n;; --k) {
            scale = NiceScale(k - 1, max, min);
            if (scale.Count <= n || k < 4)
                break;
        }
    }
    const std::int32_t c = scale.Count;
    // Missing ticks are added at both ends, an odd one at the last: 0, 50, 100 for n = 5 becomes
    // -50 to 150.
    if (c < n) {
        const double gaps = c >= 2 ? c - 1 : 1;
        const double step = (scale.Last - scale.First) / gaps;
        scale.First -= step * ((n - c) / 2);
        scale.Last += step * ((n - c + 1) / 2);
    }
    return {0, scale.First, scale.Last};
}

TAxisScale TimeAxisScale(std::int32_t n, bool isTime, double max, double min)
{
    // An infinite bound (or a span too wide for a double) has no tick step to count with.
    if (!(max > min) || !std::isfinite(max - min))
        return {};
    const double rawStep = (max - min) / std::max(n, 3);
    // Date-times count in days, so the step is turned into seconds; other values are taken as
    // seconds already.
    double r = isTime ? std::max(1.0, std::trunc(rawStep * 86400)) : std::ceil(rawStep);
    int i = 0;
    while (i < 21 && TimeSteps[i] < r)
        ++i;
    if (i >= 21)
        i = 20;
    else if (i <= 0)
        i = 1;
    // Takes the nearer table step, the smaller on a tie: 400 and 450 both give 300, not 600.
    if (!(r - TimeSteps[i - 1] > TimeSteps[i] - r))
        --i;
    const double D = r >= 172800 ? std::ceil(r / 86400) * 86400 : TimeSteps[i];
    double first, last;
    TAxisScale scale;
    if (isTime) {
        // Counts seconds from midnight of the first day. Both ends round down to the step here,
        // while the other branch rounds the last tick up: with step 300, 1000 gives 900 here and
        // 1200 there.
        const double base = std::floor(min);
        const double a = std::floor((min - base) * 86400);
        const double b = std::ceil((max - base) * 86400);
        first = a - std::fmod(a, D);
        last = b - std::fmod(b, D);
        scale.First = base + first / 86400;
        scale.Last = base + last / 86400;
    } else {
        first = std::floor(std::floor(min) / D) * D;
        last = std::ceil(std::ceil(max) / D) * D;
        scale.First = first;
        scale.Last = last;
    }
    scale.Count = static_cast<std::int32_t>((last - first) / D + 1);
    return scale;
}

std::int32_t DecimalsOfStep(double step)
{
    constexpr double Slack = 1e-9;
    constexpr std::int32_t MostDecimals = 15;
    if (!(step > 0) || std::isinf(step))
        return 0;
    return static_cast<std::int32_t>(std::min(-std::floor(std::min(std::log10(step) + Slack, 0.0)), double(MostDecimals)));
}

bool IsNear(double a, double b, double tolerance)
{
    if (std::isnan(a) || std::isnan(b))
        return false;
    return std::fabs(a - b) <= tolerance;
}

// Note the parameter order: x stands before y2. Differences are taken in 64 bits so that they
// cannot overflow. A vertical line gives the middle of its two y values.
std::int32_t InterpolateY(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t x, std::int32_t y2)
{
    if (y1 == y2)
        return y2;
    if (x1 == x2)
        return static_cast<std::int32_t>((static_cast<std::int64_t>(y1) + y2) / 2);
    const double slope = static_cast<double>(static_cast<std::int64_t>(y2) - y1) /
                         static_cast<double>(static_cast<std::int64_t>(x2) - x1);
    return static_cast<std::int32_t>(y1 + RoundHalfAway(slope * (static_cast<double>(x) - x1)));
}
