#pragma once
#include "client/LogDataRequest.h"

#include <utility>
#include <vector>

// How long a test waits for the demo installation's year of logged samples to be fetched and
// decoded: a few seconds on a quiet machine, three minutes under ThreadSanitizer with four test
// programs at once on a loaded one.
inline constexpr int YearOfSamplesWaitMs = 360000;

// Rows of logged samples for the tests: (stamp, value) pairs, a NaN for an invalid sample.
inline bkv::parvalue::TParValue3 Sample(ParStamp stamp, double value)
{
    bkv::parvalue::TParValue3 v{};
    bkv::parvalue::TParValue3::create_numeric(bkv::parvalue::pvst_double, 0, stamp, &v, 1.0, value);
    return v;
}

inline TLogBlockResult Row(const std::vector<std::pair<ParStamp, double>>& samples)
{
    TLogBlockResult row;
    row.Mark = TLogBlockResult::MarkReceived;
    for (const auto& [stamp, value] : samples)
        row.Values.push_back(Sample(stamp, value));
    row.RebuildValidIndex();
    return row;
}

inline std::vector<std::pair<ParStamp, double>> Contents(const TLogBlockResult& row)
{
    std::vector<std::pair<ParStamp, double>> out;
    for (const auto& v : row.Values)
        out.emplace_back(v.stamp, bkv::parvalue::TParValue3::as_double(&v));
    return out;
}
