#pragma once
#include <cstdint>
#include <vector>

class TSitesList;

// The weekend days of every site while the holiday dialog edits them. Entries hold the site's ID,
// not its record, so a site that leaves the session meanwhile is simply not written.
class TSiteWeekendEntries {
public:
    struct TEntry {
        std::int32_t SiteID = 0;
        std::uint32_t WeekendDays = 0;
        bool Changed = false;
    };

    // One entry per site of the list, in its order, with the site's current days.
    explicit TSiteWeekendEntries(const TSitesList* sites);

    const TEntry* Find(std::int32_t siteID) const;
    // Stores a mask that differs from the entry's and marks it changed; false without an entry.
    bool SetWeekendDays(std::int32_t siteID, std::uint32_t mask);
    // Gives the changed masks to the sites still in the list.
    void Apply(TSitesList* sites) const;

private:
    std::vector<TEntry> entries;
};

// The mask of ticked weekdays (index 0 Sunday) and back.
std::uint32_t WeekendMaskOf(const std::vector<bool>& ticked);
bool IsWeekendDay(std::uint32_t mask, int weekday);
