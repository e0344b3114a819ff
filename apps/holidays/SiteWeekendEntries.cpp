/*
 * Buffers weekend masks per site: the constructor copies them from the site list, SetWeekendDays
 * edits the copies, and Apply writes back the changed ones by looking each site up again by ID.
 */
#include "apps/holidays/SiteWeekendEntries.h"

#include "client/SitesList.h"

TSiteWeekendEntries::TSiteWeekendEntries(const TSitesList* sites)
{
    if (!sites)
        return;
    for (int i = 0; i < sites->Count(); ++i) {
        const auto* site = static_cast<const TSiteRecord*>(sites->RecordAt(i));
        entries.push_back(TEntry{site->ID, site->WeekendDays, false});
    }
}

const TSiteWeekendEntries::TEntry* TSiteWeekendEntries::Find(std::int32_t siteID) const
{
    for (const TEntry& entry : entries)
        if (entry.SiteID == siteID)
            return &entry;
    return nullptr;
}

bool TSiteWeekendEntries::SetWeekendDays(std::int32_t siteID, std::uint32_t mask)
{
    auto* entry = const_cast<TEntry*>(Find(siteID));
    if (!entry)
        return false;
    // Storing an equal mask does not mark the entry, but one changed and then set back stays
    // marked.
    if (entry->WeekendDays != mask) {
        entry->WeekendDays = mask;
        entry->Changed = true;
    }
    return true;
}

void TSiteWeekendEntries::Apply(TSitesList* sites) const
{
    if (!sites)
        return;
    for (const TEntry& entry : entries)
        if (entry.Changed)
            if (TSiteRecord* site = sites->FindByID(entry.SiteID))
                site->WeekendDays = entry.WeekendDays;
}

std::uint32_t WeekendMaskOf(const std::vector<bool>& ticked)
{
    std::uint32_t mask = 0;
    // Entries past the seventh are ignored. Ticks at 0 and 6 give 1 + 64 = 65.
    for (std::size_t i = 0; i < ticked.size() && i < 7; ++i)
        if (ticked[i])
            mask |= 1u << i;
    return mask;
}

bool IsWeekendDay(std::uint32_t mask, int weekday)
{
    // The range test comes first because shifting by a negative or too large count is undefined.
    return weekday >= 0 && weekday < 7 && (mask & (1u << weekday)) != 0;
}
