/*
 * Checks a registry that counts the uses of objects by address: the first AddRef makes an entry,
 * and the Release that ends the last use deletes the object and drops the entry. The free
 * functions share one registry, while the tests on ordering and keys build their own.
 */
#include "foundation/GarbageCollector.h"
#include "tests/foundation/ListFixtures.h"

#include <gtest/gtest.h>

namespace {

using Shared = CountedObject;

TGarbageItem* EntryAt(TGarbageCollector& registry, int i)
{
    // Entries go in as rtl::TObject pointers, so the cast back passes through that type.
    return static_cast<TGarbageItem*>(static_cast<rtl::TObject*>(registry.Entries->Get(i)));
}

} // namespace

TEST(GarbageCollector, LastReleaseDestroysTheObjectAndItsEntry)
{
    int destroyed = 0;
    auto* object = new Shared(&destroyed);
    GarbageAddRef(object);
    GarbageAddRef(object);
    GarbageRelease(object);
    EXPECT_EQ(destroyed, 0);
    // Taken while the object lives; after its deletion the number still serves as a key.
    const auto address = reinterpret_cast<std::uintptr_t>(object);
    TGarbageItem* entry = GarbageCollector().Entries->FindByAddress(address);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->UseCount, 1);
    EXPECT_TRUE(entry->IsObject);

    GarbageRelease(object);
    EXPECT_EQ(destroyed, 1);
    EXPECT_EQ(GarbageCollector().Entries->FindByAddress(address), nullptr);

    // Neither a released nor a never registered object is touched.
    GarbageRelease(object);
    // A stack object that was never registered: Release must not delete it, and the count is read
    // before its own destructor runs.
    Shared stranger(&destroyed);
    GarbageRelease(&stranger);
    EXPECT_EQ(destroyed, 1);
}

TEST(GarbageCollector, EntriesAreOrderedByFullAddressAndOutliveNoObject)
{
    int destroyed = 0;
    auto* first = new Shared(&destroyed);
    auto* second = new Shared(&destroyed);
    {
        TGarbageCollector registry;
        registry.AddRef(second);
        registry.AddRef(first);
        ASSERT_EQ(registry.Entries->Count(), 2);
        EXPECT_LT(EntryAt(registry, 0)->Address, EntryAt(registry, 1)->Address);
        // `new` promises no order of addresses, so the lower one is worked out here.
        EXPECT_EQ(EntryAt(registry, 0)->Address,
                  reinterpret_cast<std::uintptr_t>(std::min<rtl::TObject*>(first, second)));
    }
    // Destroying the registry leaves the registered objects alone.
    EXPECT_EQ(destroyed, 0);
    // The registry did not delete them, so the test still has to.
    delete first;
    delete second;
}

TEST(GarbageCollector, AddressesThatShareTheirLow32BitsStayApart)
{
    int destroyed = 0;
    TGarbageCollector registry;
    // Two keys that a 32-bit key would merge; the entries are looked up by address only.
    const std::uintptr_t low = 0x1000;
    const std::uintptr_t high = (std::uintptr_t{1} << 32) | low;
    auto* object = new Shared(&destroyed);
    registry.AddRef(object);
    auto* item = new TGarbageItem;
    // On a 64-bit platform this is 0x100001000, whose low half equals 0x1000. The address is made
    // up and serves as a key only.
    item->Address = sizeof(std::uintptr_t) > 4 ? high : low + 8;
    registry.Entries->InsertSorted(static_cast<rtl::TObject*>(item));
    EXPECT_EQ(registry.Entries->FindByAddress(low), nullptr);
    EXPECT_EQ(registry.Entries->FindByAddress(item->Address), item);
    registry.Release(object);
    EXPECT_EQ(destroyed, 1);
}
