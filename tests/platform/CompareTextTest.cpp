#include "platform/rtl/CompareText.h"

#include <gtest/gtest.h>

TEST(CompareText, FoldsOnlyAsciiLetters)
{
    EXPECT_EQ(rtl::CompareText("ShowOEMUsers", "showoemusers"), 0);
    EXPECT_LT(rtl::CompareText("abc", "ABD"), 0);
    EXPECT_GT(rtl::CompareText("abc_", "ABC"), 0);
    EXPECT_LT(rtl::CompareText("ab", "abc"), 0);
    // '_' (0x5F) lies between the capitals and the small letters: folding decides the order.
    EXPECT_LT(rtl::CompareText("a", "_"), 0);
    EXPECT_NE(rtl::CompareText(QString::fromUtf8("ä"), QString::fromUtf8("Ä")), 0);
}
