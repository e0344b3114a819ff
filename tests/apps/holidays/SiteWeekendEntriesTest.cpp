// The weekend days the holiday dialog edits per site, and what its OK gives back to the sites.
#include "apps/holidays/SiteWeekendEntries.h"

#include "client/SitesList.h"

#include <gtest/gtest.h>

namespace {

TSiteRecord* AddSite(TSitesList& sites, std::int32_t id, const char* name)
{
    auto* site = new TSiteRecord;
    site->ID = id;
    site->Name = QString::fromLatin1(name);
    sites.Add(static_cast<rtl::TObject*>(site));
    return site;
}

TEST(SiteWeekendEntries, ChangedMasksReachTheSitesThatAreStillThere)
{
    TSitesList sites(nullptr);
    TSiteRecord* north = AddSite(sites, 3, "Noord");
    TSiteRecord* south = AddSite(sites, 5, "Zuid");
    TSiteRecord* east = AddSite(sites, 8, "Oost");
    north->WeekendDays = 1; // Sunday only, set in an earlier dialog
    TSiteWeekendEntries entries(&sites);
    ASSERT_NE(entries.Find(3), nullptr);
    EXPECT_EQ(entries.Find(3)->WeekendDays, 1u);
    EXPECT_EQ(entries.Find(5)->WeekendDays, 65u) << "Saturday and Sunday until set";
    EXPECT_EQ(entries.Find(0), nullptr) << "all sites has no days of its own";

    EXPECT_TRUE(entries.SetWeekendDays(5, WeekendMaskOf({true, false, false, false, false, true, true})));
    EXPECT_TRUE(entries.SetWeekendDays(3, 1));
    EXPECT_FALSE(entries.Find(3)->Changed) << "the same mask is no change";
    EXPECT_TRUE(entries.SetWeekendDays(8, 64));
    EXPECT_FALSE(entries.SetWeekendDays(0, 2));

    // The east site leaves while the dialog is open and the list frees its record; OK must not
    // write through it.
    sites.Remove(static_cast<rtl::TObject*>(east));
    entries.Apply(&sites);
    EXPECT_EQ(south->WeekendDays, 97u);
    EXPECT_EQ(north->WeekendDays, 1u);
}

TEST(SiteWeekendEntries, MaskBitsFollowTheWeekdaysFromSunday)
{
    EXPECT_EQ(WeekendMaskOf({true, false, false, false, false, false, true}), 65u);
    EXPECT_EQ(WeekendMaskOf({}), 0u);
    for (int day = 0; day < 7; ++day)
        EXPECT_EQ(IsWeekendDay(65, day), day == 0 || day == 6) << day;
    EXPECT_FALSE(IsWeekendDay(0xFF, 7));
}

} // namespace
