#include "foundation/VersionText.h"

#include <gtest/gtest.h>

TEST(VersionText, HundredthsWithTwoDecimalsAndTheBuildWhenThereIsOne)
{
    const std::pair<std::uint32_t, const char*> cases[] = {
        {0x00640000, "1.00"}, {0x00710000, "1.13"}, {0x00710005, "1.13.5"}, {0x01AB0000, "4.27"},
        {0x00050000, "0.05"}, {0x00000000, "0.00"}, {0xFFFFFFFF, "655.35.65535"},
    };
    for (const auto& [word, text] : cases)
        EXPECT_EQ(FormatVersionText(word).toStdString(), text) << std::hex << word;
}
