#pragma once
#include "foundation/ParStamp.h"

#include <cstdint>
#include <vector>

// Samples of one quantity in ascending stamp order, read back by linear interpolation between
// neighbours and, when asked, extrapolation beyond the ends.
class TValueSeries {
public:
    void Reserve(std::size_t count);
    // Adds a sample or replaces the value at an existing stamp; a NaN value is ignored.
    void Insert(ParStamp stamp, double value);
    double ValueAt(ParStamp stamp, bool extrapolate) const;

    std::vector<ParStamp> Stamps;
    std::vector<double> Values;

private:
    double Line(std::size_t i, std::size_t j, ParStamp stamp) const;
};
