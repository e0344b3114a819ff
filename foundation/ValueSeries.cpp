/*
 * Stores samples in two parallel vectors, where one index names a stamp and its value. Insert
 * keeps the stamps ascending and distinct, which the binary searches and the division in Line
 * depend on.
 */
#include "foundation/ValueSeries.h"

#include <algorithm>
#include <cmath>

void TValueSeries::Reserve(std::size_t count)
{
    Stamps.reserve(count);
    Values.reserve(count);
}

void TValueSeries::Insert(ParStamp stamp, double value)
{
    if (std::isnan(value))
        return;
    const auto it = std::lower_bound(Stamps.begin(), Stamps.end(), stamp);
    const auto index = it - Stamps.begin();
    if (it != Stamps.end() && *it == stamp) {
        Values[static_cast<std::size_t>(index)] = value;
        return;
    }
    Stamps.insert(it, stamp);
    Values.insert(Values.begin() + index, value);
}

// The straight line through samples i and j, at `stamp`.
double TValueSeries::Line(std::size_t i, std::size_t j, ParStamp stamp) const
{
    // Subtracted as signed numbers, so a stamp before sample i gives a negative distance when
    // extrapolating.
    const double dx = static_cast<double>(static_cast<std::int64_t>(stamp) - static_cast<std::int64_t>(Stamps[i]));
    const double span = static_cast<double>(static_cast<std::int64_t>(Stamps[j]) - static_cast<std::int64_t>(Stamps[i]));
    return Values[i] + (Values[j] - Values[i]) * dx / span;
}

// An empty series reads 0, and so does a single sample away from its stamp unless extrapolating.
// With 1 at stamp 10 and 3 at 20, stamp 15 reads 2 and stamp 25 reads 3, or 4 extrapolated.
double TValueSeries::ValueAt(ParStamp stamp, bool extrapolate) const
{
    const std::size_t n = Stamps.size();
    if (n == 0)
        return 0.0;
    if (n == 1)
        return extrapolate || stamp == Stamps[0] ? Values[0] : 0.0;
    if (stamp <= Stamps[0])
        return !extrapolate || stamp == Stamps[0] ? Values[0] : Line(0, 1, stamp);
    if (stamp >= Stamps[n - 1])
        return !extrapolate || stamp == Stamps[n - 1] ? Values[n - 1] : Line(n - 2, n - 1, stamp);
    const auto index = static_cast<std::size_t>(std::lower_bound(Stamps.begin(), Stamps.end(), stamp) - Stamps.begin());
    if (Stamps[index] == stamp)
        return Values[index];
    return Line(index - 1, index, stamp);
}
