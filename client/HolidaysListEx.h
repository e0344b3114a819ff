#pragma once
#include "client/HolidaysList.h"

#include <vector>

// The holidays table with a view of one selection's holidays.
class THolidaysListEx : public THolidaysList {
public:
    using THolidaysList::THolidaysList;

    // Key 0 shows every holiday; any other only those whose `SelectorID` equals it.
    void SetFilter(std::uint32_t key);
    std::uint32_t GetFilter() const { return FilterKey; }
    int GetFilteredCount() const { return static_cast<int>(Filtered.size()); }
    // Null for an index outside the view.
    THolidayRecord* GetFilteredItem(int index) const;

protected:
    void BeforeNotify() override;

private:
    void RebuildFiltered();

    std::uint32_t FilterKey = 0;
    std::vector<THolidayRecord*> Filtered; // in list order, not owned
};
