#include "foundation/OrderedIDList.h"
#include "platform/rtl/Exceptions.h"
#include "tests/foundation/ListFixtures.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

TestItem* At(rtl::TList* list, int i)
{
    return static_cast<TestItem*>(static_cast<rtl::TObject*>(list->Get(i)));
}

std::int32_t ByKey2(TOrderedIDList*, void* a, void* b)
{
    const int x = static_cast<TestItem*>(static_cast<rtl::TObject*>(a))->Key2;
    const int y = static_cast<TestItem*>(static_cast<rtl::TObject*>(b))->Key2;
    return x < y ? -1 : (x > y ? 1 : 0);
}

// An ID list with a second view ordered by Key2.
class TwoViewList : public TOrderedIDList {
public:
    TwoViewList() { AddIndex(TListCompareMethod(static_cast<TOrderedIDList*>(this), &ByKey2)); }
};

// An ordered list that is not an ID list.
class ByKey2List : public TOrderedNotifList {
public:
    std::int32_t Compare(void* a, void* b) override { return ByKey2(nullptr, a, b); }
};

bool SortedIn(rtl::TList* view, std::int32_t (*key)(TestItem*))
{
    for (int i = 1; i < view->Count(); ++i) {
        const auto previous = key(At(view, i - 1));
        const auto current = key(At(view, i));
        if (previous > current || (previous == current && view->Get(i - 1) > view->Get(i)))
            return false;
    }
    return true;
}

std::int32_t IdOf(TestItem* item) { return item->ID; }
std::int32_t Key2Of(TestItem* item) { return item->Key2; }

} // namespace

TEST(OrderedList, EqualKeysStandByAddressAndFindNextVisitsThemAll)
{
    TwoViewList list;
    std::vector<TestItem*> equal;
    for (int i = 0; i < 4; ++i)
        equal.push_back(new TestItem(5, 7));
    list.InsertSorted(new TestItem(9, 1));
    for (TestItem* item : {equal[2], equal[0], equal[3], equal[1]})
        list.InsertSorted(item);
    list.InsertSorted(new TestItem(1, 9));
    std::sort(equal.begin(), equal.end());

    for (int n = 0; n < 2; ++n) {
        rtl::TList* view = list.GetIndexList(n);
        EXPECT_TRUE(SortedIn(view, n == 0 ? &IdOf : &Key2Of)) << n;
        const int first = view->IndexOf(equal[0]);
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(view->Get(first + i), equal[i]) << n;
    }

    EXPECT_EQ(list.FindByID(5), equal[0]);
    EXPECT_EQ(list.FoundIndex, 1);
    TestItem key(5);
    std::vector<void*> visited;
    std::int32_t cursor = -1;
    while (void* found = list.FindNext(static_cast<rtl::TObject*>(&key), 0, &cursor))
        visited.push_back(found);
    EXPECT_EQ(visited, std::vector<void*>(equal.begin(), equal.end()));

    TestItem key2(0, 7);
    EXPECT_EQ(list.Find(static_cast<rtl::TObject*>(&key2), 1), equal[0]);
    EXPECT_EQ(list.FoundIndex, 1);
}

TEST(OrderedList, RepositionRestoresEveryViewWithoutTelling)
{
    TwoViewList list;
    auto* single = new TestItem(3, 3);
    list.InsertSorted(single);
    EXPECT_EQ(list.FindInsertPos(single, 0), 0);
    list.Reposition(single);
    EXPECT_EQ(list.Get(0), single);

    for (int id : {1, 5, 7, 9})
        list.InsertSorted(new TestItem(id, 10 - id));
    Watcher watcher;
    list.RegisterNotify(watcher.Method());
    watcher.counts.clear();

    // Every key moves; each of the positions before, within and after must be reached.
    struct Case {
        std::int32_t id;
        int key2;
    };
    for (const auto& [id, key2] : {Case{10, 0}, Case{0, 20}, Case{6, 4}, Case{6, 4}}) {
        single->ID = id;
        single->Key2 = key2;
        list.Reposition(single);
        EXPECT_TRUE(SortedIn(list.GetIndexList(0), &IdOf)) << id;
        EXPECT_TRUE(SortedIn(list.GetIndexList(1), &Key2Of)) << id;
    }
    EXPECT_TRUE(watcher.counts.empty());
    list.UnregisterOwner(&watcher);
}

TEST(OrderedList, RepositionKeepsOrderUnderManyKeyChanges)
{
    TwoViewList list;
    std::vector<TestItem*> items;
    std::uint32_t seed = 12345;
    const auto next = [&seed](int range) {
        seed = seed * 1103515245u + 12345u;
        return static_cast<int>((seed >> 16) % range);
    };
    for (int i = 0; i < 40; ++i) {
        items.push_back(new TestItem(next(10), next(10)));
        list.InsertSorted(items.back());
    }
    for (int round = 0; round < 300; ++round) {
        TestItem* item = items[next(40)];
        item->ID = next(10);
        item->Key2 = next(10);
        list.Reposition(item);
        ASSERT_TRUE(SortedIn(list.GetIndexList(0), &IdOf)) << round;
        ASSERT_TRUE(SortedIn(list.GetIndexList(1), &Key2Of)) << round;
    }
}

TEST(OrderedList, DeletionAndExtractionLeaveEveryView)
{
    int destroyed = 0;
    TwoViewList list;
    auto* kept = new TestItem(1, 2, &destroyed);
    auto* extracted = new TestItem(2, 1, &destroyed);
    auto* deleted = new TestItem(3, 0, &destroyed);
    for (TestItem* item : {kept, extracted, deleted})
        list.InsertSorted(item);

    EXPECT_EQ(list.Extract(extracted), extracted);
    EXPECT_EQ(list.GetIndexList(1)->IndexOf(extracted), -1);
    EXPECT_EQ(extracted->RefCount, 1);
    extracted->Release();

    list.Remove(deleted);
    EXPECT_EQ(list.GetIndexList(1)->IndexOf(deleted), -1);
    EXPECT_EQ(destroyed, 2);
    EXPECT_EQ(list.GetIndexList(1)->Count(), 1);

    list.Clear();
    EXPECT_EQ(list.GetIndexList(1)->Count(), 0);
    EXPECT_EQ(destroyed, 3);
}

TEST(OrderedList, AddIndexFillsASortedViewAndBadViewsRaise)
{
    TOrderedIDList list;
    for (int id : {4, 2, 8, 6})
        list.InsertSorted(new TestItem(id, id % 3));
    EXPECT_EQ(list.AddIndex(TListCompareMethod(&list, &ByKey2)), 2);
    EXPECT_EQ(list.GetIndexList(1)->Count(), 4);
    EXPECT_TRUE(SortedIn(list.GetIndexList(1), &Key2Of));

    for (int n : {-1, 2}) {
        try {
            list.GetIndexList(n);
            ADD_FAILURE() << n;
        } catch (const rtl::EListError& error) {
            EXPECT_STREQ(error.what(), "Invalid Listindex");
        }
        EXPECT_THROW(list.Find(nullptr, n), rtl::EListError);
    }

    EXPECT_NE(list.FindByID(6), nullptr);
    const int found = list.FoundIndex;
    EXPECT_EQ(list.FindByID(5), nullptr);
    EXPECT_EQ(list.FoundIndex, found);
}

TEST(OrderedList, AssignTakesOnlyIdListsAndSortsThem)
{
    TOrderedIDList source;
    for (int id : {3, 1, 2})
        source.InsertSorted(new TestItem(id, -id));
    source.SetCapacity(32);

    ByKey2List byKey2;
    byKey2.AssignFromList(&source);
    EXPECT_EQ(At(&byKey2, 0)->ID, 3);
    EXPECT_EQ(At(&source, 0)->RefCount, 2);

    // A list of the source's own order takes the items as they stand and finds them.
    TOrderedIDList copy;
    copy.AssignFromList(&source);
    ASSERT_EQ(copy.Count(), 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(At(&copy, i)->ID, i + 1);
    EXPECT_EQ(copy.FindByID(2), At(&source, 1));

    TwoViewList target;
    target.InsertSorted(new TestItem(99));
    target.AssignFromList(&source);
    ASSERT_EQ(target.Count(), 3);
    EXPECT_EQ(At(&target, 0)->ID, 1);
    EXPECT_EQ(At(target.GetIndexList(1), 0)->ID, 3);
    EXPECT_EQ(target.Capacity(), 32);

    for (TOrderedNotifList* list : {static_cast<TOrderedNotifList*>(&target),
                                     static_cast<TOrderedNotifList*>(&byKey2)}) {
        try {
            list->AssignFromList(&byKey2);
            ADD_FAILURE();
        } catch (const rtl::EConvertError& error) {
            EXPECT_EQ(error.Message(), "Cannot assign ByKey2List to " + list->ClassName());
        }
        EXPECT_EQ(list->Count(), 3);
    }
}
