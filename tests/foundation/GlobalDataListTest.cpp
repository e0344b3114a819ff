/*
 * Tests named values kept as variants, first through the global functions and then on a list of
 * the test's own. Global values belong to the process rather than to one test, so the tests use
 * different names.
 */
#include "foundation/GlobalDataList.h"
#include "platform/rtl/Exceptions.h"

#include <gtest/gtest.h>

TEST(GlobalData, NamesAreFoundWithoutRegardToCase)
{
    bool flag = false;
    EXPECT_FALSE(GetGlobalBool("NeverSetAnywhere", flag));

    SetGlobalValue("ShowOEMUsers", true);
    EXPECT_TRUE(GetGlobalBool("showoemusers", flag));
    EXPECT_TRUE(flag);

    SetGlobalValue("SHOWOEMUSERS", std::int32_t{0});
    EXPECT_TRUE(GetGlobalBool("ShowOemUsers", flag));
    EXPECT_FALSE(flag);
}

TEST(GlobalData, BoolReadingByValueType)
{
    struct Case {
        const char* name;
        rtl::Variant value;
        bool expected;
    };
    const Case cases[] = {
        {"BoolTrue", true, true},       {"BoolFalse", false, false},
        {"IntZero", std::int32_t{0}, false}, {"IntTwo", std::int32_t{2}, true},
        {"TextOne", "1", true},         {"Empty", rtl::Variant(), false},
        {"Double", 0.4, false},
    };
    for (const auto& [name, value, expected] : cases) {
        SetGlobalValue(name, value);
        // Starts as the opposite, so a pass proves that the flag was written.
        bool flag = !expected;
        EXPECT_TRUE(GetGlobalBool(name, flag)) << name;
        EXPECT_EQ(flag, expected) << name;
    }

    SetGlobalValue("NotANumber", "yes");
    bool flag = true;
    // Text that is no number throws, leaving the flag as it was and the stored value still
    // readable as a variant.
    EXPECT_THROW(GetGlobalBool("notanumber", flag), rtl::EVariantError);
    EXPECT_TRUE(flag);
    rtl::Variant value;
    EXPECT_TRUE(GetGlobalValue("NOTANUMBER", value));
    EXPECT_EQ(value, rtl::Variant("yes"));
}

TEST(GlobalData, ListKeepsOneSortedRecordPerNameInItsFirstCase)
{
    TGlobalDataList list;
    list.Set("beta", std::int32_t{1});
    list.Set("Alpha", std::int32_t{2});
    list.Set("BETA", std::int32_t{3});
    list.Set("_under", std::int32_t{4});
    ASSERT_EQ(list.Count(), 3);
    const auto nameAt = [&](int i) { return static_cast<TGlobalDataItem*>(list.Get(i))->Name; };
    EXPECT_EQ(nameAt(0), "Alpha");
    EXPECT_EQ(nameAt(1), "beta");
    // `_` (0x5F) comes after `B` (0x42), as in an upper-case comparison; in lower case it would
    // come before `a` (0x61).
    EXPECT_EQ(nameAt(2), "_under");

    rtl::Variant value = "unchanged";
    EXPECT_TRUE(list.Get("Beta", value));
    EXPECT_EQ(value, rtl::Variant(std::int32_t{3}));
    value = "unchanged";
    // A miss returns false and leaves the caller's value alone.
    EXPECT_FALSE(list.Get("gamma", value));
    EXPECT_EQ(value, rtl::Variant("unchanged"));
}
