/*
 * Adds the figures of shorter spans into longer ones and lays them out as a flat row of numbers.
 * OdhPeriodFigures sums its own times and volumes and hands each pair and direction to
 * OdhDirectionStats, so day records can roll up into months, quarters and a year.
 */
#include "reports/odh/OdhPeriodFigures.h"

#include <algorithm>

namespace bkv {

void OdhDirectionStats::Accumulate(const OdhDirectionStats& s)
{
    if (s.Seconds != 0) {
        if (s.Volume != 0) { // a NaN volume counts too
            const double v = Volume + s.Volume;
            if (v > 0) {
                // Weighted with the volume held before this span is added, which is why Volume
                // grows only at the end: 100 at mean 4 plus 300 at mean 8 gives 2800 / 400 = 7.
                MeanOfFirst = (Volume * MeanOfFirst + s.Volume * s.MeanOfFirst) / v;
                MeanOfSecond = (Volume * MeanOfSecond + s.Volume * s.MeanOfSecond) / v;
            } else {
                MeanOfFirst = MeanOfSecond = 0;
            }
        }
        // Zero stands for no extreme yet, so it neither enters nor wins a comparison.
        if (s.LowestMovingMean > 0 && (LowestMovingMean == 0 || s.LowestMovingMean < LowestMovingMean))
            LowestMovingMean = s.LowestMovingMean;
        if (s.HighestMovingMean > 0 && (HighestMovingMean == 0 || s.HighestMovingMean > HighestMovingMean))
            HighestMovingMean = s.HighestMovingMean;
    }
    Seconds += s.Seconds;
    Volume += s.Volume;
}

void OdhPeriodFigures::Accumulate(const OdhPeriodFigures& s)
{
    // A span without both times leaves the range alone, but its figures still count.
    if (s.FirstTime != 0 && s.LastTime != 0) {
        if (FirstTime != 0 && LastTime != 0) {
            FirstTime = std::min(FirstTime, s.FirstTime);
            LastTime = std::max(LastTime, s.LastTime);
        } else {
            FirstTime = s.FirstTime;
            LastTime = s.LastTime;
        }
    }
    StillSeconds += s.StillSeconds;
    Direction1Seconds += s.Direction1Seconds;
    Direction2Seconds += s.Direction2Seconds;
    Direction1Volume += s.Direction1Volume;
    Direction2Volume += s.Direction2Volume;
    OdhPairStats* targets[] = {&PairA, &PairB, &PairC};
    const OdhPairStats* sources[] = {&s.PairA, &s.PairB, &s.PairC};
    for (int p = 0; p < 3; ++p)
        for (int d = 0; d < 2; ++d)
            targets[p]->Direction[d].Accumulate(sources[p]->Direction[d]);
}

// Five totals, then 3 pairs x 2 directions x 6 figures, fill exactly the 41 of NumberCount.
std::array<double, OdhPeriodFigures::NumberCount> OdhPeriodFigures::ToNumbers() const
{
    std::array<double, NumberCount> n{};
    std::size_t i = 0;
    n[i++] = StillSeconds;
    n[i++] = Direction1Seconds;
    n[i++] = Direction2Seconds;
    n[i++] = Direction1Volume;
    n[i++] = Direction2Volume;
    for (const OdhPairStats* pair : {&PairA, &PairB, &PairC})
        for (const OdhDirectionStats& d : pair->Direction) {
            n[i++] = d.Seconds;
            n[i++] = d.Volume;
            n[i++] = d.MeanOfFirst;
            n[i++] = d.MeanOfSecond;
            n[i++] = d.LowestMovingMean;
            n[i++] = d.HighestMovingMean;
        }
    return n;
}

} // namespace bkv
