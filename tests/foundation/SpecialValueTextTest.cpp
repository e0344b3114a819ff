/*
 * Turns packed words into display text and converts between 15-bit and 24-bit colours. Most
 * expectations sit in tables of finished text beside the wanted string, so the conversions run
 * while a table is built and the loop merely compares. Dates use format settings made in the test
 * itself, and custom colours come from a registered lookup table.
 */
#include "foundation/ColorWord.h"
#include "foundation/PackedWords.h"
#include "foundation/SpecialValueText.h"
#include "tests/platform/FormatTestSettings.h"

#include <gtest/gtest.h>

namespace {

TEST(SpecialValueText, AddressesReferencesAndLinks)
{
    struct Case {
        QString got;
        const char* want;
    };
    // The parts are packed per byte or word. In 0x020C0007 the low byte of the upper word is 12,
    // its high byte 2 and the lower word 7, giving "12.2.7". A high byte of 0xFF leaves that part
    // out, so 0xFF0C0000 gives "12.0". In the link with 34 as its second part a single number
    // appears: 5 * 256 + 7 = 1287.
    const Case cases[] = {
        {IO16Text(0x0305), "3.5"},
        {IO16Text(0x83E5), "3.5"}, // bits 15 and 5..7 ignored
        {IO16Text(0), "NC"},
        {IO16Text(0xFFFF), "NC"},
        {IO32Text(0xFFFF00FF), "NC"},
        {IO32Text(0xFFFF0000), "NC"},
        {IO32Text(0xFFFF0007), "NC.7"},
        {IO32Text(0x020C0007), "12.2.7"},
        {IO32Text(0xFF0C0000), "12.0"},
        {CanAddressText(0xFF0C), "12"},
        {CanAddressText(0x020C), "12.2"},
        {CanAddressText(0xFFFF), "NC"},
        {SegmentFunctionText(0), "-"},
        {SegmentFunctionText(0x0102), "1.2"},
        {RefLocalText(0x01020005, false), "5"},
        {RefLocalText(0x01020000, false), "-"},
        {RefLocalText(0x01020005, true), "1.2.5"},
        {RefLocalText(0x01020000, true), "1.2.0"},
        {RefLocalText(0, true), "-"},
        {RefRemoteText(0x01020005, 0x0003), "[3.0] 1.2.5"},
        {RefRemoteText(0x01020005, 0xFFFF), "1.2.5"},
        {RefRemoteText(0, 0x0003), "-"},
        {LinkLocalText(7, TRefLocal32::Make(1, 34, 5)), "1287"},
        {LinkLocalText(7, 0x01020005), "1.2.5->7"},
        {LinkLocalText(7, 0), "-"},
        {LinkRemoteText(TLinkLocal48::Make(7, 0x01020005), 0xFF04), "[4] 1.2.5->7"},
        {LinkRemoteText(TLinkLocal48::Make(7, 0x01020005), 0xFFFF), "1.2.5->7"},
        {LinkRemoteText(TLinkLocal48::Make(7, 0), 0xFF04), "-"},
        {LinkParNumText(0), "-"},
        {LinkParNumText(700), "700"},
        {Color16Text(0x8005), "32773"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.got, QString::fromLatin1(c.want));
}

TEST(SpecialValueText, TimesDatesAndDurations)
{
    rtl::FormatSettings fs;
    fs.ShortDateFormat = QStringLiteral("yyyy-mm-dd");
    fs.DateSeparator = QLatin1Char('-');
    struct Case {
        QString got;
        const char* want;
    };
    // Times are hours times 100 plus minutes, with the hours cut to two digits: 65500 gives 655,
    // shown as 55. From 65501 on a word is a NaN code. Day 0 is 2 January 2000. Durations show two
    // units and round to the smaller one, carrying upwards: 5399 seconds is 89.98 minutes, so 1h.
    // 30m., and 47.5 hours becomes 48, so 2d. 0h.
    const Case cases[] = {
        {Time16Text(905), "09:05"},
        {Time16Text(2359), "23:59"},
        {Time16Text(0), "00:00"},
        {Time16Text(65500), "55:00"},
        {Time16Text(65501), "[nan]"},
        {Date16Text(0, fs), "2000-01-02"},
        {Date16Text(49673, fs), "2136-01-02"},
        {Date16Text(65535, fs), "[nan]"},
        {DurationText(90061, DurationUnit::Seconds), "1d. 1h."},
        {DurationText(3599, DurationUnit::Seconds), "59m. 59s."},
        {DurationText(3570, DurationUnit::Seconds), "59m. 30s."},
        {DurationText(5399, DurationUnit::Seconds), "1h. 30m."},
        {DurationText(3630, DurationUnit::Seconds), "1h. 1m."},
        {DurationText(86399, DurationUnit::Seconds), "1d. 0h."},
        {DurationText(86400 + 23 * 3600 + 30 * 60, DurationUnit::Seconds), "2d. 0h."},
        {DurationText(0, DurationUnit::Minutes), "0 Min."},
        {DurationText(0, DurationUnit::Seconds), "0 Sec."},
        {DurationText(45, DurationUnit::Minutes), "45 Min."},
        {DurationText(45, DurationUnit::Seconds), "45 Sec."},
        {DurationText(90, DurationUnit::Minutes), "1h. 30m."},
        {DurationText(4294967295u, DurationUnit::Minutes), "2982616d. 4h."},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.got, QString::fromLatin1(c.want));
}

// Knows one colour, id 5, so that both a hit and a miss can be tested.
class OneCustomColourTable : public IColorValueTable {
public:
    std::optional<rtl::TColor> CustomColorOfID(std::uint32_t id) const override
    {
        return id == 5 ? std::optional<rtl::TColor>(0x123456) : std::nullopt;
    }
    std::optional<QString> NameOfColorValue(std::uint16_t) const override { return std::nullopt; }
};

TEST(SpecialValueText, ColourWords)
{
    // Each five-bit part moves up three bits, so 31 becomes 248 or 0xF8, not 0xFF. The way back
    // drops those three bits again.
    EXPECT_EQ(Color16ToTColor(0x7FFF), 0xF8F8F8u);
    EXPECT_EQ(Color16ToTColor(0x001F), 0x0000F8u);
    EXPECT_EQ(TColorToColor16(0xFFFFFF), 0x7FFF);
    EXPECT_EQ(TColorToColor16(0xFF0000), 0x7C00);

    OneCustomColourTable table;
    // The table is a local object registered by address, so it must be unregistered before the
    // test ends.
    RegisterColorValueTable(&table);
    // Bit 15 marks a custom colour; the remaining bits hold the id, here 5.
    EXPECT_EQ(Color16ToTColor(0x8005), 0x123456u);
    // No palette entry: a colour made of the id bits.
    const std::uint16_t missing = 0x8000 | 0x07F8;
    EXPECT_EQ(Color16ToTColor(missing), Color16ToTColor(((missing >> 3) & 0x1F) | ((missing >> 6) & 0x1E0)));
    // For 0x87F8 the first term is 0x1F and the second 0, which leaves the lowest five-bit part
    // full: 0xF8.
    EXPECT_EQ(Color16ToTColor(missing), 0x0000F8u);
    UnregisterColorValueTable(&table);
    // With the table gone the colour comes from the id bits, and those of 5 are shifted out,
    // leaving 0.
    EXPECT_EQ(Color16ToTColor(0x8005), 0u);
}

} // namespace
