/*
 * Pins the pointer list's behaviour: which operations report a change, in what order, and what bad
 * indexes do. RecordingList overrides Notify and stores a snapshot per report, which the tests
 * compare with an expected sequence. Null entries are left out of the reports, as are operations
 * that just reorder the list. The list stores bare addresses, so the tests compare pointers and
 * don't need the values behind them.
 */
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/List.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

// Used for their distinct addresses alone; the values don't matter.
int a, b, c;

// Logs every report with the list's count and the item's index at that moment, so a test can see
// that the change was already in place when it was reported.
class RecordingList : public rtl::TList {
public:
    // An index of -1 means the item had already left the list when the report came.
    struct Report {
        void* item;
        rtl::TListNotification action;
        int count;
        int index;
        bool operator==(const Report&) const = default;
    };
    std::vector<Report> reports;

protected:
    void Notify(void* item, rtl::TListNotification action) override
    {
        // Queries the list from inside the callback, so the list must already be consistent when
        // it calls Notify.
        reports.push_back({item, action, Count(), IndexOf(item)});
    }
};

} // namespace

TEST(RtlList, ReportsEachMembershipChangeAfterItIsInPlace)
{
    RecordingList list;
    list.Add(&a);
    list.Insert(0, &b);
    list.Add(nullptr);
    EXPECT_EQ(list.reports, (std::vector<RecordingList::Report>{
                                {&a, rtl::lnAdded, 1, 0}, {&b, rtl::lnAdded, 2, 0}}));

    list.reports.clear();
    // Extract hands back the pointer, or null if it isn't in the list, and reports lnExtracted
    // where Remove reports lnDeleted. The count in its report is 2 because &b and the null entry
    // remain.
    EXPECT_EQ(list.Extract(&a), &a);
    EXPECT_EQ(list.Extract(&c), nullptr);
    // Remove returns the index the item had, or -1 when it was not found.
    EXPECT_EQ(list.Remove(&b), 0);
    EXPECT_EQ(list.Remove(&c), -1);
    list.Delete(0); // the null entry
    EXPECT_EQ(list.reports, (std::vector<RecordingList::Report>{
                                {&a, rtl::lnExtracted, 2, -1}, {&b, rtl::lnDeleted, 1, -1}}));
    EXPECT_EQ(list.Count(), 0);
}

TEST(RtlList, PutReportsOldThenNewAndNothingForTheSamePointer)
{
    RecordingList list;
    list.Add(&a);
    list.reports.clear();
    // Storing the pointer already in the slot is no change. Replacing one reports the old as
    // deleted, with index -1 but the count still 1, and then the new as added. A null on either
    // side drops its half of the pair, so the last two calls give one report apiece.
    list.Put(0, &a);
    EXPECT_TRUE(list.reports.empty());
    list.Put(0, &b);
    list.Put(0, nullptr);
    list.Put(0, &c);
    EXPECT_EQ(list.reports, (std::vector<RecordingList::Report>{{&a, rtl::lnDeleted, 1, -1},
                                                                {&b, rtl::lnAdded, 1, 0},
                                                                {&b, rtl::lnDeleted, 1, -1},
                                                                {&c, rtl::lnAdded, 1, 0}}));
}

TEST(RtlList, SetCountDeletesFromTheLastDownAndGrowsWithNulls)
{
    RecordingList list;
    list.Add(&a);
    list.Add(&b);
    list.Add(&c);
    list.reports.clear();
    // Shrinking from 3 to 1 removes &c first and then &b; the recorded counts 2 and 1 show that
    // the entries go one at a time.
    list.SetCount(1);
    EXPECT_EQ(list.reports, (std::vector<RecordingList::Report>{{&c, rtl::lnDeleted, 2, -1},
                                                                {&b, rtl::lnDeleted, 1, -1}}));
    list.reports.clear();
    list.SetCount(3);
    EXPECT_TRUE(list.reports.empty());
    EXPECT_EQ(list.Get(1), nullptr);
    EXPECT_EQ(list.Get(2), nullptr);

    list.Clear();
    EXPECT_EQ(list.Count(), 0);
    // Clear also gives up the storage, not just the entries.
    EXPECT_EQ(list.Capacity(), 0);
    EXPECT_EQ(list.reports.size(), 1u); // only &a; the nulls are not reported
}

TEST(RtlList, MoveExchangePackAndSortReportNothing)
{
    RecordingList list;
    int items[5];
    for (int& item : items)
        list.Add(&item);
    list.Add(nullptr);
    list.reports.clear();

    // Move takes the item out and puts it at the target index, shifting those between: 0 1 2 3 4
    // becomes 1 2 3 0 4. Moving 3 to 1 then gives 1 0 2 3 4, and the exchange restores the
    // starting order.
    list.Move(0, 3);
    EXPECT_EQ(list.Get(3), &items[0]);
    EXPECT_EQ(list.Get(0), &items[1]);
    list.Move(3, 1);
    EXPECT_EQ(list.Get(1), &items[0]);
    list.Exchange(0, 1);
    EXPECT_EQ(list.Get(0), &items[0]);
    // Drops the null entry added at the end, so the count goes from 6 to 5 without a report.
    list.Pack();
    EXPECT_EQ(list.Count(), 5);
    // Orders higher addresses first. Array elements lie at rising addresses, so the result is the
    // array reversed.
    list.Sort([](void* x, void* y) { return x < y ? 1 : (x > y ? -1 : 0); });
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(list.Get(i), &items[4 - i]);
    EXPECT_TRUE(list.reports.empty());
}

TEST(RtlList, BadIndexesRaiseListErrors)
{
    // The list holds two items, so 2 is the first index past the end and a capacity of 1 is too
    // small for the contents.
    const std::vector<std::pair<const char*, std::function<void(rtl::TList&)>>> cases = {
        {"Get past end", [](rtl::TList& l) { l.Get(2); }},
        {"Get negative", [](rtl::TList& l) { l.Get(-1); }},
        {"Put past end", [](rtl::TList& l) { l.Put(2, &a); }},
        {"Delete past end", [](rtl::TList& l) { l.Delete(2); }},
        {"Insert past end", [](rtl::TList& l) { l.Insert(3, &a); }},
        {"Move to past end", [](rtl::TList& l) { l.Move(0, 2); }},
        {"Exchange negative", [](rtl::TList& l) { l.Exchange(-1, 0); }},
        {"SetCount negative", [](rtl::TList& l) { l.SetCount(-1); }},
        {"Capacity below count", [](rtl::TList& l) { l.SetCapacity(1); }},
    };
    for (const auto& [name, operation] : cases) {
        // A fresh list per case keeps one operation from affecting the next.
        RecordingList list;
        list.Add(&a);
        list.Add(&b);
        try {
            operation(list);
            ADD_FAILURE() << name << " did not raise";
        } catch (const rtl::EListError& error) {
            EXPECT_STREQ(error.what(), "Invalid Listindex") << name;
        }
        // A refused operation must leave the number of entries as it was.
        EXPECT_EQ(list.Count(), 2) << name;
    }
}

TEST(RtlList, SortWithContradictoryCompareStaysInBounds)
{
    // The compare claims that whichever item comes first is smaller, which no real order
    // satisfies. A sort that trusts it could run past the ends of the array, so the test asks just
    // that it finishes with all 40 entries counted; the resulting order is left open.
    rtl::TList list;
    int items[40];
    for (int& item : items)
        list.Add(&item);
    list.Sort([](void*, void*) { return -1; });
    EXPECT_EQ(list.Count(), 40);
}
