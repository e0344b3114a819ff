/*
 * Checks the small lookups behind the definition editor: the order and ranges of packed versions,
 * the entry that covers a version, the map from old ids to new ones, and capability bits. The
 * version case runs on the fixture because its fallback entry lives in sysDB; the other two work
 * on plain values.
 */
#include "DefEditorFixture.h"

#include "defeditor/model/EditorLookups.h"
#include "defeditor/model/ImportIDList.h"
#include "foundation/SmallValueHelpers.h"
#include "localdb/VersionsList.h"

namespace {

// Packs the version into the high 16 bits and the build into the low 16, so V(100, 1) is 0x640001.
constexpr std::uint32_t V(std::uint32_t version, std::uint32_t build = 0) { return version << 16 | build; }

class EditorLookupsTest : public DefEditorFixture {};

TEST_F(EditorLookupsTest, VersionComparisonsAndRanges)
{
    EXPECT_TRUE(VersionGreater(V(100, 1), V(100, 0)));
    EXPECT_FALSE(VersionGreater(V(100, 0), V(100, 65535)));
    EXPECT_TRUE(VersionAtMost(V(100, 65535), V(101, 0)));
    EXPECT_FALSE(VersionRangeEquals({V(100), 0xFFFFFFFFu}, {V(100), 0xFFFFFFFEu}));
    EXPECT_TRUE(VersionRangeEquals({V(100), V(200)}, {V(100), V(200)}));

    Open();
    TVersionsList versions;
    // Added unsorted, yet a range must end just below the next higher version: 150 ends at 199.
    for (std::uint32_t version : {300u, 100u, 200u})
        versions.AddVersion(version);
    struct Case {
        std::uint32_t version;
        std::uint32_t rangeEnd;
        std::uint32_t entry; // 0: the fallback entry
    };
    for (const Case& c : {Case{150, 199, 100}, Case{200, 299, 200}, Case{300, 0xFFFFFFFFu, 300},
                          Case{400, 0xFFFFFFFFu, 300}, Case{50, 99, 0}}) {
        SCOPED_TRACE(c.version);
        EXPECT_EQ(NextVersionEnd(versions, c.version), c.rangeEnd);
        TVersionEntry* entry = FindVersionEntry(versions, c.version);
        if (c.entry == 0)
            EXPECT_EQ(entry, sysDB->FallbackVersionEntry.get());
        else
            EXPECT_EQ(entry->Version, c.entry);
    }
}

TEST(ImportIDListTest, MapsOldIdsToNewOnes)
{
    TImportIDList ids;
    EXPECT_EQ(ids.MapID(17), 0);
    ids.AddMapping(17, 230);
    ids.AddMapping(3, 40);
    EXPECT_EQ(ids.MapID(17), 230);
    EXPECT_EQ(ids.MapID(3), 40);
    EXPECT_EQ(ids.MapID(4), 0);
}

TEST(CapabilityBitTest, ReadsOnlyTheBitsADeviceVersionHas)
{
    std::bitset<9> bits;
    bits.set(3);
    bits.set(8);
    EXPECT_TRUE(TestCapabilityBit(bits, 3));
    EXPECT_TRUE(TestCapabilityBit(bits, 8));
    EXPECT_FALSE(TestCapabilityBit(bits, 2));
    // set() fills all nine bits, so index 9 is refused for its range and not for a clear bit.
    EXPECT_FALSE(TestCapabilityBit(bits.set(), 9));
    EXPECT_FALSE(TestCapabilityBit(bits, -1));
}

} // namespace
