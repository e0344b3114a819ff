#pragma once
#include <cstdint>
#include <vector>

// The rows of a table the user left open: kind, group definition id and a sub-key (ParID).
class TExpandedInfoList {
public:
    struct TEntry {
        std::int32_t Kind = 0;
        std::uint32_t GroupDefID = 0;
        std::uint32_t SubKey = 0;
    };

    bool Find(std::int32_t kind, std::uint32_t groupDefId, std::uint32_t subKey) const
    {
        for (const TEntry& e : entries)
            if (e.Kind == kind && e.GroupDefID == groupDefId && e.SubKey == subKey)
                return true;
        return false;
    }
    void Add(std::int32_t kind, std::uint32_t groupDefId, std::uint32_t subKey)
    {
        if (!Find(kind, groupDefId, subKey))
            entries.push_back({kind, groupDefId, subKey});
    }

private:
    std::vector<TEntry> entries;
};
