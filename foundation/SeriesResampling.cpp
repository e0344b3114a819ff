/*
 * Puts irregularly spaced samples on a regular grid. A forward pass gives each point a held value,
 * a value on a line or the counter's base, and marks points without a recent sample when
 * interpolation is wanted. Marked points are then filled from unmarked ones by lines or Akima
 * curves, and points inside long gaps are blanked last. Sample stamps must ascend, since the
 * walking indexes and binary searches rely on it.
 */
#include "foundation/SeriesResampling.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>
#include <optional>
#include <utility>

namespace {

constexpr ParStamp CounterSecondsPerDay = 86400;

// Passes values through unchanged when both limits are equal; otherwise whatever is not at least
// the upper limit becomes the lower one. NaN fails that comparison too, so it becomes the lower
// limit. With limits 0 and 5, 4.9 gives 0 and 5 stays 5. The members must keep their declared
// order, because the base is computed from the range flag and the adjusted upper limit.
class Threshold {
public:
    Threshold(double low, double high)
        : low(low), high(high > low ? high : low), range(!(low == high)),
          base(range && this->high > 0 ? low : 0.0)
    {
    }
    double operator()(double v) const { return v >= high ? v : range ? low : v; }
    double Base() const { return base; }

private:
    double low;
    double high;
    bool range;
    double base;
};

double Line(double x0, double y0, double x1, double y1, double at)
{
    return y0 + (y1 - y0) * (at - x0) / (x1 - x0);
}

// The unmarked points of one stretch, filled in between by a line (two to four points) or
// Akima's curve (five or more); after its last point the last value holds.
struct Stretch {
    std::vector<double> X;
    std::vector<double> Y;
    std::vector<std::size_t> Index;
};

double StretchValue(const Stretch& s, const AkimaCurve* curve, double at)
{
    const std::size_t n = s.X.size();
    if (n == 1 || at >= s.X.back())
        return s.Y.back();
    if (curve)
        return (*curve)(at);
    const auto upper = std::upper_bound(s.X.begin(), s.X.end(), at);
    // The stretch begins with an unmarked point before any marked one, so the upper bound is never
    // the first element; the test against the last point keeps i + 1 in range.
    const auto i = static_cast<std::size_t>(upper - s.X.begin()) - 1;
    return Line(s.X[i], s.Y[i], s.X[i + 1], s.Y[i + 1], at);
}

} // namespace

AkimaCurve::AkimaCurve(std::vector<double> xs, std::vector<double> ys)
    : x(std::move(xs)), y(std::move(ys)), slopes(x.size())
{
    const std::size_t n = x.size();
    // Slopes of the n - 1 pieces with two made up at each end: m[k + 2] is piece k.
    std::vector<double> m(n + 3);
    for (std::size_t k = 0; k + 1 < n; ++k)
        m[k + 2] = (y[k + 1] - y[k]) / (x[k + 1] - x[k]);
    // The made-up slopes continue the change between the two outermost pieces linearly, so end
    // points can use the same formula as inner ones.
    m[1] = 2 * m[2] - m[3];
    m[0] = 3 * m[2] - 2 * m[3];
    m[n + 1] = 2 * m[n] - m[n - 1];
    m[n + 2] = 3 * m[n] - 2 * m[n - 1];
    for (std::size_t i = 0; i < n; ++i) {
        const double w1 = std::fabs(m[i + 3] - m[i + 2]);
        const double w2 = std::fabs(m[i + 1] - m[i]);
        // Each side's slope is weighted by the change on the other side, so the curve leans to the
        // steadier side: neighbouring slopes 0, 0, 1, 3 give 0. When neither side changes, the
        // mean avoids dividing 0 by 0.
        slopes[i] = w1 + w2 == 0 ? (m[i + 1] + m[i + 2]) / 2 : (w1 * m[i + 1] + w2 * m[i + 2]) / (w1 + w2);
    }
}

double AkimaCurve::operator()(double at) const
{
    const std::size_t n = x.size();
    const auto upper = std::upper_bound(x.begin(), x.end(), at);
    std::size_t i = upper == x.begin() ? 0 : static_cast<std::size_t>(upper - x.begin()) - 1;
    // At or beyond the last point the last piece is used, so i + 1 stays valid.
    i = std::min(i, n - 2);
    const double h = x[i + 1] - x[i];
    const double s = (at - x[i]) / h;
    const double s2 = s * s;
    const double s3 = s2 * s;
    // Cubic Hermite form: s runs from 0 to 1 over the piece, and both values and slopes are met at
    // its ends, so adjoining pieces join smoothly.
    return (2 * s3 - 3 * s2 + 1) * y[i] + (s3 - 2 * s2 + s) * h * slopes[i] + (-2 * s3 + 3 * s2) * y[i + 1] +
           (s3 - s2) * h * slopes[i + 1];
}

double AkimaInterpolate(const std::vector<double>& x, const std::vector<double>& y, double at)
{
    return AkimaCurve(x, y)(at);
}

TimeSeries ResampleSeries(const TimeSeries& series, ParStamp start, ParStamp end, std::uint32_t interval,
                          const ResampleOptions& options)
{
    TimeSeries out;
    // Added in 64 bits, since a 32-bit sum could wrap and pass the test. Passing it also means end
    // lies after start, which the subtraction below needs.
    if (interval == 0 || std::uint64_t{start} + interval > end)
        return out;
    // Rounds up, so the last point reaches the end: 0 to 25 by 10 gives q = 3 and the four points
    // 0, 10, 20, 30.
    const std::uint64_t q = (std::uint64_t{end} - start - 1 + interval) / interval;
    const std::size_t n = static_cast<std::size_t>(q) + 1;
    out.Stamps.resize(n);
    out.Values.assign(n, 0.0);
    for (std::size_t k = 0; k < n; ++k)
        out.Stamps[k] = static_cast<ParStamp>(start + k * interval);
    const Threshold threshold(options.Low, options.High);
    const std::vector<ParStamp>& stamps = series.Stamps;
    const std::vector<double>& values = series.Values;
    if (stamps.empty())
        return out;
    const double lastGrid = static_cast<double>(start) + static_cast<double>(q) * interval;
    // With one sample, or all of them on one side of the grid, there is nothing to join, so the
    // nearest value fills every point. A counter keeps the zeros.
    if (stamps.size() == 1 || stamps.front() >= lastGrid || stamps.back() <= start) {
        if (!options.Counter)
            std::fill(out.Values.begin(), out.Values.end(),
                      threshold(stamps.back() > start ? values.front() : values.back()));
        return out;
    }
    // The samples used: from the last one before the grid to the first one after it.
    std::size_t first = 0;
    while (first + 1 < stamps.size() && stamps[first + 1] < start)
        ++first;
    // Leaving the early return behind guarantees a further sample here, so last ends up greater
    // than first.
    std::size_t last = first;
    while (last + 1 < stamps.size() && stamps[last] <= lastGrid)
        ++last;

    const double base = threshold.Base();
    std::vector<bool> startsDay(n, false);
    if (options.Counter) {
        const std::vector<ParStamp>& days =
            options.DayStamps && options.DayStamps->size() == n ? *options.DayStamps : out.Stamps;
        // Stamps count from a midnight, so the division gives a day number. Point 0 counts as a
        // day start whatever its time.
        for (std::size_t k = 0; k < n; ++k)
            startsDay[k] = k == 0 || days[k] / CounterSecondsPerDay != days[k - 1] / CounterSecondsPerDay;
    }
    std::vector<bool> marked(n, false);
    std::size_t markedCount = 0;
    // Points inside a gap longer than the longest span: nothing was logged there, so nothing is
    // made up (an on/off signal reads it as off).
    std::vector<bool> unlogged(n, false);
    // For each point, a is the latest sample at or before it and b the latest before the next
    // point. Both only move forward, so the samples are walked once.
    std::size_t a = first;
    std::size_t b = first;
    for (std::size_t k = 0; k < n; ++k) {
        const double t = static_cast<double>(out.Stamps[k]);
        while (a + 1 <= last && stamps[a + 1] <= t)
            ++a;
        b = std::max(b, a);
        while (b + 1 <= last && stamps[b + 1] < t + interval)
            ++b;
        const double ta = stamps[a];
        // A point exactly on a sample, or at a day start, is not inside a gap.
        unlogged[k] = !startsDay[k] && a < last && t > ta &&
                      stamps[a + 1] - ta > options.LongestSpan;
        double& v = out.Values[k];
        if (startsDay[k])
            v = base;
        else if (t < ta)
            v = base;
        else if (t >= ta + interval) {
            if (options.Interpolate) {
                marked[k] = true;
                ++markedCount;
            } else {
                v = threshold(values[a]);
            }
        } else if (b >= a + 2 && t != ta && values[a] != values[b] && stamps[b] - ta <= options.LongestSpan) {
            // Several samples around the point are smoothed by one line. With interval 10, point
            // 20 and samples 15, 22 and 27, where the outer values are 1 and 5, the result is 1 +
            // 4 * 5 / 12, about 2.67.
            v = stamps[b] > t ? threshold(Line(ta, values[a], stamps[b], values[b], t)) : threshold(values[b]);
        } else {
            v = threshold(values[a]);
        }
    }
    // Must run after any filling, which also writes to marked points inside gaps.
    const auto blankGaps = [&] {
        for (std::size_t k = 0; k < n; ++k)
            if (unlogged[k])
                out.Values[k] = threshold(std::numeric_limits<double>::quiet_NaN());
        return out;
    };
    if (markedCount == 0)
        return blankGaps();

    // At most one unmarked point is too little to interpolate from, so the outermost samples used
    // are joined directly, or the first is held if they lie too far apart.
    if (markedCount + 1 >= n) {
        const double t0 = stamps[first];
        const double t1 = stamps[last];
        if (t1 - t0 <= options.LongestSpan) {
            for (std::size_t k = 0; k < n; ++k)
                out.Values[k] = threshold(Line(t0, values[first], t1, values[last], out.Stamps[k]));
        } else {
            // The last grid point not after the first sample: start 100, interval 10 and a sample
            // at 125 give 2, so holding begins at 130.
            const std::size_t i0 = stamps[first] <= start ? 0 : (stamps[first] - start) / interval;
            for (std::size_t k = i0 + 1; k < n; ++k)
                out.Values[k] = threshold(values[first]);
        }
        return blankGaps();
    }

    // The unmarked points in stretches that no gap longer than the longest span divides; a
    // missing value (NaN) stands alone, so nothing is drawn towards or away from it.
    std::vector<Stretch> stretches;
    for (std::size_t k = 0; k < n; ++k) {
        if (marked[k])
            continue;
        const double t = out.Stamps[k];
        // A day start enters the curve as 0 even where its output is a nonzero base.
        const double y = startsDay[k] ? 0.0 : out.Values[k];
        const bool alone = std::isnan(y);
        if (stretches.empty() || alone || std::isnan(stretches.back().Y.back()) ||
            t - stretches.back().X.back() > options.LongestSpan)
            stretches.emplace_back();
        stretches.back().X.push_back(t);
        stretches.back().Y.push_back(y);
        stretches.back().Index.push_back(k);
    }
    for (std::size_t s = 0; s < stretches.size(); ++s) {
        const Stretch& stretch = stretches[s];
        const std::size_t from = stretch.Index.front();
        const std::size_t to = s + 1 < stretches.size() ? stretches[s + 1].Index.front() : n;
        std::optional<AkimaCurve> curve;
        for (std::size_t k = from; k < to; ++k) {
            if (!marked[k])
                continue;
            // Built at the first marked point that needs it and reused for the rest of the
            // stretch.
            if (!curve && stretch.X.size() >= 5)
                curve.emplace(stretch.X, stretch.Y);
            out.Values[k] = threshold(StretchValue(stretch, curve ? &*curve : nullptr, out.Stamps[k]));
        }
    }
    return blankGaps();
}
