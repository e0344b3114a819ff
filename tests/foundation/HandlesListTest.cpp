#include "foundation/HandlesList.h"
#include "platform/rtl/Exceptions.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

struct Entry : THandleEntry {
    int payload = 0;
};

// Frees its records in its own Notify, as the owners of handle lists do.
class OwningHandles : public THandlesList {
public:
    int* freed;
    explicit OwningHandles(int* freed) : freed(freed) {}
    ~OwningHandles() override { Clear(); }

protected:
    void Notify(void* entry, rtl::TListNotification action) override
    {
        THandlesList::Notify(entry, action);
        if (action == rtl::lnDeleted) {
            delete static_cast<Entry*>(static_cast<THandleEntry*>(entry));
            ++*freed;
        }
    }
};

} // namespace

TEST(HandlesList, GivesOutFreshHandles)
{
    int freed = 0;
    OwningHandles list(&freed);
    for (int expected : {1, 2, 3})
        EXPECT_EQ(list.AddWithNewHandle(new Entry), expected);

    auto* manual = new Entry;
    manual->Handle = 5;
    list.InsertSorted(manual);
    list.HandleCounter = 4;
    EXPECT_EQ(list.AddWithNewHandle(new Entry), 6);

    EXPECT_EQ(list.FindByHandle(5), manual);
    EXPECT_EQ(list.GetByHandle(5), manual);
    EXPECT_EQ(list.FindByHandle(0), nullptr);
    EXPECT_EQ(list.FindByHandle(4), nullptr);

    // Past the top of the range the count starts again below, skipping handles in use.
    list.HandleCounter = std::numeric_limits<std::int32_t>::max();
    EXPECT_EQ(list.AddWithNewHandle(new Entry), 4);
    EXPECT_EQ(list.AddWithNewHandle(new Entry), 7);
}

TEST(HandlesList, ClearingAndDestructionReachTheSubclassForEveryEntry)
{
    int freed = 0;
    {
        OwningHandles list(&freed);
        for (int i = 0; i < 3; ++i)
            list.AddWithNewHandle(new Entry);
        list.Delete(0);
        EXPECT_EQ(freed, 1);
        list.AddWithNewHandle(new Entry);
    }
    EXPECT_EQ(freed, 4);

    // The plain sorted list frees nothing itself.
    Entry stack[2];
    {
        THandlesList plain;
        plain.AddWithNewHandle(&stack[0]);
        plain.AddWithNewHandle(&stack[1]);
        plain.Clear();
        EXPECT_EQ(plain.Count(), 0);
    }
    EXPECT_EQ(stack[1].Handle, 2);
}

TEST(SortedList, FindGivesTheFirstEqualAndAssignSorts)
{
    Entry entries[5];
    const int handles[] = {4, 2, 4, 1, 4};
    rtl::TList source;
    for (int i = 0; i < 5; ++i) {
        entries[i].Handle = handles[i];
        source.Add(static_cast<THandleEntry*>(&entries[i]));
    }
    THandlesList list;
    list.Assign(&source);
    ASSERT_EQ(list.Count(), 5);
    for (int i = 1; i < 5; ++i)
        EXPECT_LE(static_cast<THandleEntry*>(list.Get(i - 1))->Handle,
                  static_cast<THandleEntry*>(list.Get(i))->Handle);

    EXPECT_EQ(list.FindByHandle(4), list.Get(2));
    EXPECT_EQ(list.FoundIndex, 2);

    rtl::TObject notAList;
    try {
        list.Assign(&notAList);
        ADD_FAILURE();
    } catch (const rtl::EConvertError& error) {
        EXPECT_STREQ(error.what(), "Cannot assign TObject to THandlesList");
    }
    EXPECT_EQ(list.Count(), 5);
}
