/*
 * Tests 16-bit colour words and small conversions for clock times, three-way flags and version
 * ranges. A word holds either a direct colour with five bits per channel or, with bit 15 set, an
 * id that the registered IColorValueTable resolves. All lookups share that registration; with no
 * table, or no answer from it, they give 0, the caller's default or an empty name.
 */
#include "foundation/ColorWord.h"
#include "foundation/SmallValueHelpers.h"

#include <gtest/gtest.h>
#include <map>

namespace {

class FakeColorTable : public IColorValueTable {
public:
    std::map<std::uint32_t, rtl::TColor> colours{{5, 0x123456}};
    std::map<std::uint16_t, QString> names{{0x001F, "Rood"}};
    // Mutable because the lookup is const. It shows that the word 0x8005 reaches the table as 5,
    // without bit 15.
    mutable std::uint32_t lastID = 0xFFFFFFFF;

    std::optional<rtl::TColor> CustomColorOfID(std::uint32_t id) const override
    {
        lastID = id;
        auto it = colours.find(id);
        return it == colours.end() ? std::nullopt : std::optional(it->second);
    }
    std::optional<QString> NameOfColorValue(std::uint16_t word) const override
    {
        auto it = names.find(word);
        return it == names.end() ? std::nullopt : std::optional(it->second);
    }
};

} // namespace

TEST(ColorWord, PackAndUnpackDirectColours)
{
    EXPECT_EQ(PackColor16(0xFFFFFF), 0x7FFF);
    EXPECT_EQ(PackColor16(0x0000FF), 0x001F);
    EXPECT_EQ(PackColor16(0xFF0000), 0x7C00);
    EXPECT_EQ(PackColor16(0x00FF00), 0x03E0);
    EXPECT_EQ(UnpackColor16(0x7FFF), 0xF8F8F8u);
    EXPECT_EQ(UnpackColor16(0x001F), 0x0000F8u);
    // Blue 24, green 68 and red AC lose their low three bits and come back as 20, 68 and A8.
    EXPECT_EQ(UnpackColor16(PackColor16(0x2468AC)), 0x2068A8u);
}

TEST(ColorWord, PaletteWordsAndLookupsGoThroughTheRegisteredTable)
{
    EXPECT_EQ(UnpackColor16(0x8005), 0u);
    EXPECT_EQ(GetColorValueColor(5, 0xABCDEF), 0xABCDEFu);
    EXPECT_EQ(GetColorValueName(0x001F), QString());

    FakeColorTable table;
    RegisterColorValueTable(&table);
    EXPECT_EQ(UnpackColor16(0x8005), 0x123456u);
    EXPECT_EQ(table.lastID, 5u);
    EXPECT_EQ(UnpackColor16(0x8006), 0u);
    EXPECT_EQ(GetColorValueColor(5, 0xABCDEF), 0x123456u);
    EXPECT_EQ(GetColorValueColor(6, 0xABCDEF), 0xABCDEFu);
    EXPECT_EQ(GetColorValueName(0x001F), "Rood");
    EXPECT_EQ(GetColorValueName(0x0020), QString());

    FakeColorTable other;
    UnregisterColorValueTable(&other); // not the registered one: stays
    EXPECT_EQ(UnpackColor16(0x8005), 0x123456u);
    // The table is a local, so it has to be unregistered before it goes out of scope.
    UnregisterColorValueTable(&table);
    EXPECT_EQ(UnpackColor16(0x8005), 0u);
}

TEST(SmallValueHelpers, HhmmWords)
{
    EXPECT_EQ(HhmmToTime(1200), 0.5);
    EXPECT_EQ(HhmmToTime(2400), 0.0);
    // Minute 60 is not valid, so the whole word gives 0.
    EXPECT_EQ(HhmmToTime(1260), 0.0);
    EXPECT_DOUBLE_EQ(HhmmToTime(2359), (23 * 60 + 59) / 1440.0);
    EXPECT_EQ(TimeToHhmm(0.75), 1800);
    // 0.999 of a day is 1438.56 minutes, cut to 1438, which is 23:58.
    EXPECT_EQ(TimeToHhmm(0.999), 2358);
    EXPECT_EQ(TimeToHhmm(45000.0 + 0.25), 600);
    EXPECT_EQ(TimeToHhmm(NAN), 0);
}

TEST(SmallValueHelpers, TriStateAndVersionRange)
{
    // 0 means not set, so the caller's default comes back; a stored false is -1.
    TriState flag = 0;
    EXPECT_TRUE(TriStateValue(flag, true));
    EXPECT_FALSE(TriStateValue(flag, false));
    SetTriState(flag, false);
    EXPECT_EQ(flag, -1);
    EXPECT_FALSE(TriStateValue(flag, true));
    SetTriState(flag, true);
    EXPECT_TRUE(TriStateValue(flag, false));
    AssignTriState(flag, 7);
    EXPECT_TRUE(TriStateValue(flag, true));

    // Two numbers share a version, in the high and low 16 bits: First - 1 is 141 with 4, Last + 1
    // is 146 with 17. Both ends belong to the range.
    const TVersionRange range{(141u << 16) | 5, (146u << 16) | 16};
    EXPECT_TRUE(VersionInRange(range, range.First));
    EXPECT_TRUE(VersionInRange(range, range.Last));
    EXPECT_FALSE(VersionInRange(range, range.First - 1));
    EXPECT_FALSE(VersionInRange(range, range.Last + 1));
    EXPECT_FALSE(VersionInRange(range, 0x80000000u));
}
