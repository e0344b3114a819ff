#pragma once
#include <cstdint>
#include <optional>
#include <vector>

struct TFlaggedRow;

// How the conflict pass sees one row: rows conflict only with rows of the same key (none: the
// row conflicts with nothing) whose version range overlaps theirs.
struct TConflictKey {
    std::optional<std::int64_t> Key;
    std::uint32_t Begin = 0;
    std::uint32_t End = 0;
};

// Sets the conflict flag in the computed flags of both rows of every pair with the same key
// whose ranges overlap (each start at most the other's end). `keys` runs parallel to `rows`. Rows
// are grouped by key and swept by start, so the pass costs what sorting costs, not every pair.
void MarkRangeConflicts(const std::vector<TFlaggedRow*>& rows, const std::vector<TConflictKey>& keys);
