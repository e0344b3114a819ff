#pragma once
#include <cstdint>
#include <utility>
#include <vector>

// A few (stamp, value) points read back as a straight line between neighbours, extrapolated past
// the ends; one point gives its value everywhere, none gives 0.
class TInterpolationTable {
public:
    explicit TInterpolationTable(std::size_t capacity) { points.reserve(capacity); }

    // Points are kept in stamp order; an equal stamp goes after those already there.
    void Add(double stamp, double value);
    double ValueAt(double stamp) const;

private:
    std::vector<std::pair<double, double>> points;
};
