/*
 * Maintains a filtered view of the holiday table as borrowed pointers, rebuilt in full whenever
 * the key is set or the `BeforeNotify` hook runs.
 */
#include "client/HolidaysListEx.h"

void THolidaysListEx::SetFilter(std::uint32_t key)
{
    FilterKey = key;
    RebuildFiltered();
}

THolidayRecord* THolidaysListEx::GetFilteredItem(int index) const
{
    return index >= 0 && index < GetFilteredCount() ? Filtered[static_cast<std::size_t>(index)] : nullptr;
}

void THolidaysListEx::BeforeNotify()
{
    // The base step goes first, so the view is built from the list as that step leaves it.
    THolidaysList::BeforeNotify();
    RebuildFiltered();
}

void THolidaysListEx::RebuildFiltered()
{
    Filtered.clear();
    for (int i = 0; i < Count(); ++i) {
        THolidayRecord* holiday = HolidayAt(i);
        if (holiday && (FilterKey == 0 || holiday->SelectorID == FilterKey))
            Filtered.push_back(holiday);
    }
}
