#pragma once
#include "client/LogDataRequest.h"

#include <utility>
#include <vector>

// The samples of one series over a time window, its ends replaced by the values in effect at
// `From` and at `Till`.
struct TLogSampleCursor {
    // (row, sample) of a sample collected for the window.
    using Position = std::pair<std::int32_t, std::int32_t>;

    explicit TLogSampleCursor(const std::vector<TLogBlockResult>& rows) : Rows(rows) {}
    // The cursor reads the rows where they are: a temporary would be gone before the first read.
    explicit TLogSampleCursor(std::vector<TLogBlockResult>&&) = delete;

    std::int32_t Iteration = 0;
    rtl::TDateTime From = 0;
    rtl::TDateTime Till = 0;
    bool ThroughIndex = true;
    std::vector<Position> Positions;
    bkv::parvalue::TParValue3 ValueAtFrom{};
    bkv::parvalue::TParValue3 ValueAtTill{};
    bkv::parvalue::TParValue3 EmptySample{};
    const std::vector<TLogBlockResult>& Rows;

    // Collects the window's positions and the values at both ends; the iteration starts again.
    void Reset();
    // The value at From, the samples inside, the value at Till; then the empty sample.
    bkv::parvalue::TParValue3 Next();

private:
    const bkv::parvalue::TParValue3& SampleAt(const Position& position) const;
    std::int32_t SampleCount(const TLogBlockResult& row) const;
};
