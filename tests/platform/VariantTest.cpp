/*
 * Checks a value that remembers its type: how it converts to a 32-bit integer, when that raises,
 * and how two values compare. Conversion accepts other types, while TryGet and equality do not
 * cross them.
 */
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Variant.h"

#include <gtest/gtest.h>

TEST(Variant, ToInt32ByType)
{
    struct Case {
        rtl::Variant value;
        std::int32_t expected;
    };
    // Halves go to the even neighbour: 2.5 gives 2, 3.5 gives 4 and "-1.5" gives -2. True counts
    // as -1, and blanks around a number in text are ignored.
    const Case cases[] = {
        {rtl::Variant(), 0},
        {rtl::Variant(std::int32_t{-7}), -7},
        {rtl::Variant(true), -1},
        {rtl::Variant(false), 0},
        {rtl::Variant(2.5), 2},
        {rtl::Variant(3.5), 4},
        {rtl::Variant(-2.6), -3},
        {rtl::Variant(rtl::Variant::DateTime{45000.75}), 45001},
        {rtl::Variant(" 42 "), 42},
        {rtl::Variant("-1.5"), -2},
        {rtl::Variant("0"), 0},
    };
    for (const auto& [value, expected] : cases)
        EXPECT_EQ(value.ToInt32(), expected) << static_cast<int>(value.VarType());
}

TEST(Variant, ToInt32RaisesForTextsThatAreNoNumberAndValuesOutOfRange)
{
    // 3e9 lies above 2,147,483,647, the largest 32-bit integer, and raises instead of wrapping.
    for (const rtl::Variant& value : {rtl::Variant("yes"), rtl::Variant(""), rtl::Variant("nan"),
                                      rtl::Variant(3e9), rtl::Variant("99999999999")})
        EXPECT_THROW(value.ToInt32(), rtl::EVariantError);
}

TEST(Variant, KeepsTypeAndComparesByTypeAndValue)
{
    EXPECT_EQ(rtl::Variant("abc").VarType(), rtl::Variant::Type::Text);
    EXPECT_EQ(*rtl::Variant("abc").TryGet<QString>(), "abc");
    // TryGet answers null rather than converting, even though 1.0 would fit an integer.
    EXPECT_EQ(rtl::Variant(1.0).TryGet<std::int32_t>(), nullptr);
    EXPECT_NE(rtl::Variant(1.0), rtl::Variant(rtl::Variant::DateTime{1.0}));
    EXPECT_NE(rtl::Variant(std::int32_t{1}), rtl::Variant(true));
    EXPECT_EQ(rtl::Variant(std::int32_t{1}), rtl::Variant(std::int32_t{1}));
}
