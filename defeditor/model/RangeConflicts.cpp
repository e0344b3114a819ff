/*
 * Finds overlapping ranges by grouping rows by key, sorting each group by start and comparing a
 * row with later ones until a start lies past its end.
 */
#include "defeditor/model/RangeConflicts.h"

#include "defeditor/model/FlaggedRow.h"

#include <algorithm>
#include <unordered_map>

void MarkRangeConflicts(const std::vector<TFlaggedRow*>& rows, const std::vector<TConflictKey>& keys)
{
    std::unordered_map<std::int64_t, std::vector<std::size_t>> byKey;
    for (std::size_t i = 0; i < rows.size() && i < keys.size(); ++i)
        if (keys[i].Key)
            byKey[*keys[i].Key].push_back(i);
    for (auto& [key, members] : byKey) {
        std::sort(members.begin(), members.end(),
                  [&](std::size_t a, std::size_t b) { return keys[a].Begin < keys[b].Begin; });
        // With starts ascending, a later row overlaps an earlier one exactly when it starts at
        // or before the earlier one's end.
        for (std::size_t i = 0; i < members.size(); ++i) {
            const TConflictKey& first = keys[members[i]];
            for (std::size_t j = i + 1; j < members.size() && keys[members[j]].Begin <= first.End; ++j) {
                // Only a range that ends before it starts gets here: after 10 to 20, a range of 12
                // to 5 starts in time but ends before 10, so the pair is not flagged.
                if (first.Begin > keys[members[j]].End)
                    continue;
                rows[members[i]]->Flags[0] |= TFlaggedRow::ConflictFlag;
                rows[members[j]]->Flags[0] |= TFlaggedRow::ConflictFlag;
            }
        }
    }
}
