#include "foundation/InterpolationTable.h"

#include <algorithm>

void TInterpolationTable::Add(double stamp, double value)
{
    const auto at = std::upper_bound(points.begin(), points.end(), stamp,
                                     [](double s, const std::pair<double, double>& p) { return s < p.first; });
    points.insert(at, {stamp, value});
}

double TInterpolationTable::ValueAt(double stamp) const
{
    if (points.empty())
        return 0;
    if (points.size() == 1)
        return points.front().second;
    // The segment holding the stamp, or the first or last one beyond the ends.
    std::size_t i = 1;
    while (i + 1 < points.size() && points[i].first < stamp)
        ++i;
    const auto& [x0, y0] = points[i - 1];
    const auto& [x1, y1] = points[i];
    if (x1 == x0)
        return y1;
    return y0 + (y1 - y0) * (stamp - x0) / (x1 - x0);
}
