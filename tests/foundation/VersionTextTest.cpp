/*
 * Checks the text made from a 32-bit version word, whose upper 16 bits are hundredths and whose
 * lower 16 bits are a build number, left out when it is 0.
 */
#include "foundation/VersionText.h"
#include "platform/rtl/FormatSettings.h"

#include <gtest/gtest.h>

TEST(VersionText, HundredthsWithTwoDecimalsAndTheBuildWhenThereIsOne)
{
    // 0x0071 is 113, shown as 1.13, and a 5 in the lower half adds .5. 0x0005 is padded to 0.05.
    const std::pair<std::uint32_t, const char*> cases[] = {
        {0x00640000, "1.00"}, {0x00710000, "1.13"}, {0x00710005, "1.13.5"}, {0x01AB0000, "4.27"},
        {0x00050000, "0.05"}, {0x00000000, "0.00"}, {0xFFFFFFFF, "655.35.65535"},
    };
    for (const auto& [word, text] : cases)
        EXPECT_EQ(FormatVersionText(word).toStdString(), text) << std::hex << word;
}

// The decimals follow the user's separator; a comma is shown as a point, any other separator stays.
TEST(VersionText, ADecimalCommaIsShownAsAPointAndAnyOtherSeparatorStays)
{
    rtl::FormatSettings& settings = rtl::DefaultFormatSettings();
    // The settings are shared, so this copy is put back at the end.
    const rtl::FormatSettings kept = settings;
    const std::pair<QChar, const char*> cases[] = {{',', "2.00.100"}, {'.', "2.00.100"}, {'#', "2#00.100"}};
    for (const auto& [separator, text] : cases) {
        settings.DecimalSeparator = separator;
        settings.ThousandSeparator = separator == ',' ? QChar('.') : QChar(',');
        EXPECT_EQ(FormatVersionText(0x00C80064).toStdString(), text) << separator.toLatin1();
        // 0x03E8 is 1000 hundredths, hence 10.00.
        EXPECT_EQ(FormatVersionText(0x03E80000).toStdString(), separator == '#' ? "10#00" : "10.00");
    }
    settings = kept;
}
