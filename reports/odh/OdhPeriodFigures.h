#pragma once
#include <array>
#include <cstdint>

namespace bkv {

// Running time, volume and volume-weighted figures of one flow direction.
struct OdhDirectionStats {
    std::int32_t Seconds = 0;
    double Volume = 0;
    double MeanOfFirst = 0;
    double MeanOfSecond = 0;
    double LowestMovingMean = 0;
    double HighestMovingMean = 0;

    // Adds a shorter span's figures: means weighted by volume, extremes over positive values.
    void Accumulate(const OdhDirectionStats& source);
};

// A pair of measured values, per flow direction 1 and 2.
struct OdhPairStats {
    OdhDirectionStats Direction[2];
};

// The flow figures of one day, month, quarter or year.
struct OdhPeriodFigures {
    static constexpr std::size_t NumberCount = 41;

    std::uint32_t FirstTime = 0; // seconds since 2000, local time
    std::uint32_t LastTime = 0;
    std::uint32_t StillSeconds = 0;
    std::uint32_t Direction1Seconds = 0;
    std::uint32_t Direction2Seconds = 0;
    double Direction1Volume = 0;
    double Direction2Volume = 0;
    OdhPairStats PairA;
    OdhPairStats PairB;
    OdhPairStats PairC;

    void Accumulate(const OdhPeriodFigures& source);
    // The fields after the two times, in order: what a report row of the workbook shows.
    std::array<double, NumberCount> ToNumbers() const;
};

} // namespace bkv
