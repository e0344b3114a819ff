#pragma once
#include "model/ParValue3.h"
#include "platform/rtl/DateTime.h"

#include <cstdint>
#include <utility>
#include <vector>

// One time range of a logged-data request, in local time.
struct TLogTimeRange {
    rtl::TDateTime Start = 0;
    rtl::TDateTime End = 0;
};

// One parameter of a logged-data request.
struct TLogParItem {
    std::uint32_t Terminal = 0;
    std::uint32_t Words[2] = {};
    std::uint32_t ScadaGroupID = 0;
    std::uint32_t ParID = 0;
    std::uint32_t MoreWords[5] = {};
    std::uint8_t Flag = 0; // sends the limit word with the block
    std::uint8_t Bytes[2] = {};
    double Numbers[3] = {};
    // The time range this item stands for; the client takes each block's range from the request.
    rtl::TDateTime Start = 0;
    rtl::TDateTime End = 0;
};

// What the client sends for one block: one parameter over one time range.
struct TLogBlock {
    std::uint32_t RequestWord = 0;
    std::uint32_t Terminal = 0;
    std::uint32_t Words[2] = {};
    std::uint32_t ScadaGroupID = 0;
    std::uint32_t ParID = 0;
    std::uint8_t Flag = 0;
    std::uint8_t Bytes[2] = {};
    double Numbers[3] = {};
    rtl::TDateTime Start = 0;
    rtl::TDateTime End = 0;
    std::uint32_t LimitWord = 0;
};

// The outcome of one block: its record, then the values received or the failure mark.
struct TLogBlockResult {
    static constexpr std::int32_t MarkReceived = 0;
    static constexpr std::int32_t MarkFailed = 1;
    static constexpr std::int32_t MarkOutstanding = -1;

    TLogBlock Block;
    std::uint32_t Word = 0;
    std::int32_t Mark = MarkOutstanding;
    std::vector<bkv::parvalue::TParValue3> Values;
    // Ascending positions of the valid values.
    std::vector<std::int32_t> ValidIndex;

    void RebuildValidIndex();
};

// A position in the block results: parameter, then time range.
using TLogBlockPosition = std::pair<std::int32_t, std::int32_t>;

// A request for logged values: several parameters, each over the same time ranges, fetched
// block by block (parameter-major). The caller fills the members up to `DefaultItem`; the
// client keeps the results in `Results`, one element per parameter in range order.
struct TLogDataRequest {
    std::uint32_t RequestWord = 0;
    std::uint32_t LimitWord = 0;
    std::vector<TLogTimeRange> TimeRanges;
    rtl::TDateTime OverallStart = 0;
    rtl::TDateTime OverallEnd = 0;
    std::vector<std::vector<TLogParItem>> Parameters;
    TLogParItem DefaultItem;

    std::vector<std::vector<TLogBlockResult>> Results;
    std::vector<TLogBlockResult> FlatResults;
    TLogBlockResult DefaultBlock;
    std::uint32_t BookWords[4] = {};
    std::vector<TLogBlockResult> SpareResults[2];

    // A copy of the caller's part with the bookkeeping reset.
    TLogDataRequest FreshCopy() const;

    std::int32_t RangeCount() const { return static_cast<std::int32_t>(TimeRanges.size()); }
    std::int32_t ParameterCount() const { return static_cast<std::int32_t>(Parameters.size()); }

    // ---- block-result bookkeeping ----
    std::int32_t LastBlockIndex() const;
    TLogBlockPosition LastBlockPosition() const;
    TLogBlockPosition NextBlockPosition() const;
    bool AppendBlock(const TLogBlock& block);
    // Sets the mark and adds the values to those the block holds; its valid index follows.
    bool StoreBlockResult(TLogBlockPosition position, std::int32_t mark,
                          std::vector<bkv::parvalue::TParValue3> values);
    // Every block has a result element: the last parameter holds one per time range.
    bool AllBlocksSent() const;
    // The block result at `position`, or `DefaultBlock` when the position is not valid.
    const TLogBlockResult& BlockAt(TLogBlockPosition position) const;
    // The block record of parameter p over range r.
    TLogBlock BuildBlock(std::int32_t p, std::int32_t r) const;
};
