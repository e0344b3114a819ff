#include "foundation/NotificationList.h"
#include "platform/rtl/Exceptions.h"
#include "tests/foundation/ListFixtures.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Logs the order of the hooks around the observers.
class HookedList : public TNotificationList {
public:
    std::vector<std::string>* log;
    explicit HookedList(std::vector<std::string>* log) : log(log) {}

protected:
    void BeforeNotify() override { log->push_back("before"); }
    void AfterNotify() override { log->push_back("after"); }
};

class LoggingObserver : public rtl::TObject {
public:
    std::vector<std::string>* log;
    std::string name;
    LoggingObserver(std::vector<std::string>* log, std::string name) : log(log), name(std::move(name)) {}
    void Changed(TNotificationList*) { log->push_back(name); }
};

class ThrowingObserver : public rtl::TObject {
public:
    void Changed(TNotificationList*) { throw std::runtime_error("not shown"); }
};

// Lets the tests ask what the list's subclasses ask.
struct ItemProbe : TNotificationList {
    using TNotificationList::AsListItem;
};

} // namespace

// The answer is kept for the class last asked about: alternating classes and an empty entry must
// still be told apart.
TEST(NotificationList, EntriesAreToldAsListItemsByTheirOwnClass)
{
    int destroyed = 0;
    TestItem item(1);
    CountedObject plain(&destroyed);
    EXPECT_EQ(ItemProbe::AsListItem(nullptr), nullptr);
    for (int round = 0; round < 2; ++round) {
        EXPECT_EQ(ItemProbe::AsListItem(&item), &item);
        EXPECT_EQ(ItemProbe::AsListItem(&item), &item);
        EXPECT_EQ(ItemProbe::AsListItem(&plain), nullptr);
        EXPECT_EQ(ItemProbe::AsListItem(nullptr), nullptr);
    }
}

TEST(NotificationList, RegisteringCallsOnceAndTwiceIsOneEntry)
{
    TNotificationList list;
    Watcher watcher;
    list.RegisterNotify(watcher.Method());
    list.RegisterNotify(watcher.Method());
    EXPECT_EQ(list.ObserverCount(), 1);
    EXPECT_EQ(watcher.counts, std::vector<int>{0});
    EXPECT_FALSE(list.Changed);

    list.Add(new TestItem(1));
    EXPECT_EQ(watcher.counts, (std::vector<int>{0, 1}));
    list.UnregisterNotify(watcher.Method());
}

TEST(NotificationList, BracketsTellOnceAtTheOutermostEnd)
{
    TNotificationList list;
    Watcher watcher;
    list.RegisterNotify(watcher.Method());
    watcher.counts.clear();

    list.BeginUpdate();
    list.BeginUpdate();
    list.Add(new TestItem(1));
    list.Add(new TestItem(2));
    list.EndUpdate();
    list.Add(new TestItem(3));
    EXPECT_TRUE(watcher.counts.empty());
    EXPECT_TRUE(list.IsUpdating());
    list.EndUpdate();
    EXPECT_EQ(watcher.counts, std::vector<int>{3});

    // An extra EndUpdate keeps the count at 0 and still runs the step, which tells a pending flag.
    list.EndUpdate();
    EXPECT_EQ(list.UpdateCount, 0);
    EXPECT_EQ(watcher.counts.size(), 1u);
    list.Changed = true;
    list.EndUpdate();
    EXPECT_EQ(list.UpdateCount, 0);
    EXPECT_EQ(watcher.counts.size(), 2u);

    // Nothing pending: clearing an empty list or sorting tells nobody.
    TNotificationList empty;
    Watcher other;
    empty.RegisterNotify(other.Method());
    other.counts.clear();
    empty.Clear();
    list.Sort(TListCompareMethod(&list, +[](TNotificationList*, void* a, void* b) {
        return static_cast<std::int32_t>(static_cast<TestItem*>(static_cast<rtl::TObject*>(b))->ID -
                                         static_cast<TestItem*>(static_cast<rtl::TObject*>(a))->ID);
    }));
    EXPECT_TRUE(other.counts.empty());
    EXPECT_EQ(watcher.counts.size(), 2u);
    EXPECT_EQ(static_cast<TestItem*>(static_cast<rtl::TObject*>(list.Get(0)))->ID, 3);
    list.UnregisterOwner(&watcher);
    empty.UnregisterOwner(&other);
}

TEST(NotificationList, HooksRunAroundTheObserversAndClearModified)
{
    std::vector<std::string> log;
    HookedList list(&log);
    LoggingObserver first(&log, "first"), second(&log, "second");
    auto* item = new TestItem(1);
    list.Add(item);
    list.RegisterNotify({&first, &LoggingObserver::Changed});
    list.RegisterNotify({&second, &LoggingObserver::Changed});
    log.clear();

    list.BeginUpdate();
    item->Changed();
    EXPECT_TRUE(item->Modified);
    EXPECT_TRUE(list.ItemsChanged);
    list.EndUpdate();
    EXPECT_EQ(log, (std::vector<std::string>{"before", "first", "second", "after"}));
    EXPECT_FALSE(item->Modified);
    EXPECT_FALSE(list.ItemsChanged);
    EXPECT_FALSE(list.Changed);

    // A change made by an observer during the step is not told again.
    log.clear();
    list.UnregisterOwner(&second);
    Watcher adder;
    list.RegisterNotify({&adder, &Watcher::ListChanged});
    list.RegisterNotify(TListNotifyMethod(static_cast<TNotificationList*>(&list), +[](TNotificationList* self, TNotificationList*) {
        if (self->Count() == 2)
            self->Add(new TestItem(3));
    }));
    adder.counts.clear();
    log.clear();
    list.Add(new TestItem(2));
    EXPECT_EQ(list.Count(), 3);
    EXPECT_EQ(adder.counts, std::vector<int>{2});
    EXPECT_EQ(log, (std::vector<std::string>{"before", "first", "after"}));
    list.UnregisterOwner(&list);
    list.UnregisterOwner(&first);
    list.UnregisterOwner(&adder);
}

TEST(NotificationList, ObserversRemovedDuringTheWalkAreSkipped)
{
    std::vector<std::string> log;
    TNotificationList list;
    LoggingObserver second(&log, "second");
    struct Remover : rtl::TObject {
        LoggingObserver* victim;
        void Changed(TNotificationList* l) { l->UnregisterOwner(victim); }
    } remover;
    remover.victim = &second;
    list.RegisterNotify({&remover, &Remover::Changed});
    list.RegisterNotify({&second, &LoggingObserver::Changed});
    list.RegisterNotify({&second, &LoggingObserver::Changed});
    log.clear();
    list.SetChanged(true);
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(list.ObserverCount(), 1);
    list.UnregisterOwner(&remover);
}

TEST(NotificationList, ObserverExceptionsAreShownAndTheRestStillRun)
{
    CapturedErrors errors;
    TNotificationList list;
    ThrowingObserver thrower;
    Watcher watcher;
    // The first call at registration reaches the caller, and the entry stays.
    EXPECT_THROW(list.RegisterNotify({&thrower, &ThrowingObserver::Changed}), std::runtime_error);
    EXPECT_FALSE(list.Changed);
    list.RegisterNotify(watcher.Method());
    watcher.counts.clear();

    list.Add(new TestItem(1));
    EXPECT_EQ(watcher.counts, std::vector<int>{1});
    EXPECT_EQ(errors.texts,
              QStringList{"DoUpdate(); :: Exception in ThrowingObserver on object TNotificationList"});
    EXPECT_FALSE(list.Changed);
    EXPECT_EQ(list.UpdateCount, 0);
    list.UnregisterOwner(&thrower);
    list.UnregisterOwner(&watcher);
}

TEST(NotificationList, ReferenceCountsFollowMembership)
{
    int destroyed = 0;
    TNotificationList first, second;
    Watcher watcher;
    first.RegisterNotify(watcher.Method());

    auto* item = new TestItem(1, 0, &destroyed);
    first.Add(item);
    second.Add(item);
    EXPECT_EQ(item->RefCount, 2);
    EXPECT_EQ(static_cast<TNotificationList*>(item->Owner), &first);
    watcher.counts.clear();

    // Extracting tells the observers but hands the list's reference to the caller.
    EXPECT_EQ(first.Extract(item), item);
    EXPECT_EQ(watcher.counts, std::vector<int>{0});
    EXPECT_EQ(item->RefCount, 2);
    item->Release();
    second.Remove(item);
    EXPECT_EQ(destroyed, 1);

    // Not a list item, but an object: the list destroys it.
    int objects = 0;
    first.Add(new CountedObject(&objects));
    first.Delete(0);
    EXPECT_EQ(objects, 1);

    auto* loose = new TestItem(2, 0, &destroyed);
    loose->Release();
    EXPECT_EQ(destroyed, 2);
    first.UnregisterOwner(&watcher);
}

TEST(NotificationList, ItemOutlivingItsOwnerNeverReachesIt)
{
    int destroyed = 0;
    auto second = std::make_unique<TNotificationList>();
    Watcher watcher;
    second->RegisterNotify(watcher.Method());
    auto* item = new TestItem(1, 0, &destroyed);
    {
        TNotificationList first;
        first.Add(item);
        second->Add(item);
    }
    EXPECT_EQ(destroyed, 0);
    EXPECT_EQ(item->RefCount, 1);
    EXPECT_EQ(static_cast<TNotificationList*>(item->Owner), nullptr);
    watcher.counts.clear();
    item->Changed();
    EXPECT_TRUE(item->Modified);
    EXPECT_TRUE(watcher.counts.empty());
    second->UnregisterOwner(&watcher);
    second.reset();
    EXPECT_EQ(destroyed, 1);
}

TEST(NotificationList, RefreshRemovesWhatWasNotConfirmed)
{
    struct Case {
        const char* name;
        std::vector<int> delivered;
        std::vector<int> remaining;
        int destroyed;
    };
    const Case cases[] = {
        {"all confirmed", {1, 2, 3}, {1, 2, 3}, 0},
        {"empty delivery", {}, {}, 3},
        {"one gone, one new", {1, 3, 4}, {1, 3, 4}, 1},
    };
    const auto idAt = [](TNotificationList& list, int i) {
        return static_cast<TestItem*>(static_cast<rtl::TObject*>(list.Get(i)))->ID;
    };
    for (const auto& [name, delivered, remaining, destroyedCount] : cases) {
        int destroyed = 0;
        TNotificationList list;
        for (int id : {1, 2, 3})
            list.Add(new TestItem(id, 0, &destroyed));
        Watcher watcher;
        list.RegisterNotify(watcher.Method());
        watcher.counts.clear();

        list.BeginRefresh();
        EXPECT_EQ(list.RefreshList.Count(), 3) << name;
        for (int id : delivered) {
            int found = -1;
            for (int i = 0; i < list.Count(); ++i)
                if (idAt(list, i) == id)
                    found = i;
            if (found >= 0) {
                list.RefreshList.Remove(list.Get(found));
                list.ItemChanged();
            } else {
                list.Add(new TestItem(id, 0, &destroyed));
            }
        }
        list.EndRefresh();

        std::vector<int> ids;
        for (int i = 0; i < list.Count(); ++i)
            ids.push_back(idAt(list, i));
        EXPECT_EQ(ids, remaining) << name;
        EXPECT_EQ(destroyed, destroyedCount) << name;
        EXPECT_EQ(watcher.counts, std::vector<int>{static_cast<int>(remaining.size())}) << name;
        EXPECT_EQ(list.RefreshList.Count(), 0) << name;
        list.UnregisterOwner(&watcher);
    }
}

TEST(NotificationList, AssignmentCopiesEntriesOrRaises)
{
    TNotificationList source, target;
    auto* one = new TestItem(1);
    auto* two = new TestItem(2);
    source.Add(one);
    source.Add(two);
    target.Add(new TestItem(9));
    target.AssignFromList(&source);
    EXPECT_EQ(target.Count(), 2);
    EXPECT_EQ(target.Get(1), two);
    EXPECT_EQ(one->RefCount, 2);

    try {
        source.AssignTo(nullptr);
        ADD_FAILURE();
    } catch (const rtl::Exception& error) {
        EXPECT_STREQ(error.what(), "Cannot assign to NULL");
    }
    TestItem notAList;
    try {
        source.AssignTo(&notAList);
        ADD_FAILURE();
    } catch (const rtl::Exception& error) {
        EXPECT_STREQ(error.what(), "Cannot assign to TestItem");
    }
}

TEST(NotificationList, MoveTellsAndDestructionTellsOnceMore)
{
    Watcher watcher;
    int destroyed = 0;
    {
        TNotificationList list;
        list.Add(new TestItem(1, 0, &destroyed));
        list.Add(new TestItem(2, 0, &destroyed));
        list.RegisterNotify(watcher.Method());
        watcher.counts.clear();
        list.Move(0, 1);
        EXPECT_EQ(watcher.counts, std::vector<int>{2});
    }
    EXPECT_EQ(watcher.counts, (std::vector<int>{2, 0}));
    EXPECT_EQ(destroyed, 2);
}
