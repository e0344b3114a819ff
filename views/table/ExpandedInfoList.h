#pragma once
#include <cstdint>
#include <vector>

// The rows of a table the user left open: kind, group definition id and a sub-key (ParID, 0 for
// a group row). An entry opens every row with that identity.
class TExpandedInfoList {
public:
    struct TEntry {
        std::int32_t Kind = 0;
        std::uint32_t GroupDefID = 0;
        std::uint32_t SubKey = 0;
        friend bool operator==(const TEntry&, const TEntry&) = default;
    };

    bool Find(std::int32_t kind, std::uint32_t groupDefId, std::uint32_t subKey) const
    {
        for (const TEntry& e : entries)
            if (e == TEntry{kind, groupDefId, subKey})
                return true;
        return false;
    }
    // Appends the entry unless an equal one is there.
    void Add(std::int32_t kind, std::uint32_t groupDefId, std::uint32_t subKey)
    {
        if (!Find(kind, groupDefId, subKey))
            entries.push_back({kind, groupDefId, subKey});
    }
    // Removes the first equal entry.
    void Remove(std::int32_t kind, std::uint32_t groupDefId, std::uint32_t subKey)
    {
        for (auto at = entries.begin(); at != entries.end(); ++at)
            if (*at == TEntry{kind, groupDefId, subKey}) {
                entries.erase(at);
                return;
            }
    }
    void Clear() { entries.clear(); }
    const std::vector<TEntry>& Entries() const { return entries; }

private:
    std::vector<TEntry> entries;
};
