/*
 * Checks the context that binds a value to its parameter definition and turns it into text, then a
 * set of free helpers for values, stamps, ranges and I/O type names. The context tests share a
 * fixture that swaps the process-wide format settings for English ones and prepares two
 * definitions. Each context test calls Init first, because Text, FormatParts and SetAndFormat work
 * on what Init bound. The helper tests build their values themselves and need no fixture.
 */
#include "FakeGroups.h"
#include "ParValueTestSupport.h"

#include "model/ParValueHelpers.h"
#include "model/ParValueTextContext.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/FormatSettings.h"

#include <gtest/gtest.h>

using namespace bkv::parvalue;

namespace {

class ValueTextContextTest : public ::testing::Test {
protected:
    // The settings are replaced in the body, after the member initialisers have run, so `saved`
    // already holds the earlier settings.
    ValueTextContextTest()
    {
        rtl::DefaultFormatSettings() = EnglishSettings();
        power.ContentType = pvst_int16_std;
        power.Fields.Factor = 0.1;
        power.Fields.EnumID = 7;
        power.Format.UnitText = QStringLiteral("W");
        power.Format.PrefixStep = 1;
        power.Format.PrefixMask = 0xFFFFFFFF;
        power.Format.UnitPosition = 2;
        state.ContentType = pvst_variant;
        state.Format.UnitType = 1; // a yes/no unit: only the unit id 59 tells
    }
    // Format settings and clock are global to the process, so both are put back here; otherwise
    // the fixed clock of SetAndFormat would leak into later tests.
    ~ValueTextContextTest() override
    {
        rtl::DefaultFormatSettings() = saved;
        rtl::SetClock({});
    }

    rtl::FormatSettings saved = rtl::DefaultFormatSettings();
    FakeDefinitions definitions;
    TDefParameter power, state;
    ParValueTextContext context;
};

TEST_F(ValueTextContextTest, BindsValueAndDefinition)
{
    // Init returns the definition's EnumID, here 7, while the unit id 3 comes from the quantity
    // stored in the value.
    EXPECT_EQ(context.Init(Make(pvst_int16_std, Dbl(1500), 3), &power, -1), 7);
    EXPECT_EQ(context.ContentType, pvst_int16_std);
    EXPECT_EQ(context.Factor, 0.1);
    EXPECT_EQ(context.UnitID, 3);
    EXPECT_EQ(context.Index, -1);
    // 1500 is shown divided by 10^3; passing true leaves the unit out but keeps the scaled number,
    // so "1.5" alone does not reveal the kilo.
    EXPECT_EQ(context.Text(true), QStringLiteral("1.5"));
    EXPECT_EQ(context.Text(false), QStringLiteral("1.5 kW"));

    // The display format is asked for the value's quantity.
    TParValue3 yes;
    TParValue3::create_variant(59, 10, &yes, 1);
    context.Init(yes, &state, 0);
    EXPECT_EQ(context.Factor, 1.0); // a factor of 0 means 1
    EXPECT_EQ(context.Text(false), QStringLiteral("Yes"));

    // The enumeration definition of an enumeration value is not a unit.
    TParValue3 item;
    TParValue3::create_enum(7, 10, &item, 2);
    context.Init(item, &power, 0);
    EXPECT_EQ(context.UnitID, 0);

    // Without a definition there is nothing to show.
    EXPECT_EQ(context.Init(Make(pvst_int16_std, Dbl(5), 3), nullptr, 2), 0);
    // A null definition resets type and factor instead of keeping those of the previous Init, yet
    // the unit id is still read from the value.
    EXPECT_EQ(context.ContentType, 0);
    EXPECT_EQ(context.Factor, 1.0);
    EXPECT_EQ(context.UnitID, 3);
    const ParValueParts parts = context.FormatParts();
    EXPECT_TRUE(parts.Value.isEmpty() && parts.Unit.isEmpty());
    EXPECT_EQ(context.Text(false), QString());
}

TEST_F(ValueTextContextTest, SetAndFormat)
{
    context.Init(At(1234, Make(pvst_int16_std, Dbl(10), 3)), &power, -1);
    const ParValueParts parts = context.SetAndFormat(23.46); // raw 235 x 0.1
    EXPECT_EQ(parts.Value, QStringLiteral("23.5"));
    EXPECT_EQ(parts.Unit, QStringLiteral("W"));
    // Setting a new number keeps the stamp, type and quantity of the value that was bound.
    EXPECT_EQ(context.Value.stamp, 1234u);
    EXPECT_EQ(context.Value.content_type, pvst_int16_std);
    EXPECT_EQ(context.Value.aux, 3);

    // A value that had no content yet is stamped now.
    rtl::SetClock([] { return rtl::EncodeDate(2024, 6, 1) + 0.5; });
    context.Init(TParValue3{}, &power, -1);
    EXPECT_EQ(context.SetAndFormat(1500).Unit, QStringLiteral("kW"));
    EXPECT_EQ(context.Value.stamp, DateTimeToSeconds2000(rtl::EncodeDate(2024, 6, 1) + 0.5));
}

TEST(ParValueHelpers, MinAndMax)
{
    const TParValue3 none{};
    const TParValue3 invalid = Make(pvst_int16_nan, Int(32767));
    const TParValue3 one = Make(pvst_int16_nan, Dbl(1)), two = Make(pvst_int16_nan, Dbl(2));
    const TParValue3 twoAgain = Make(pvst_int16_nan, Dbl(2));
    const TParValue3 fromInteger = Make(pvst_int16_nan, Int(5)); // origin flags differ from `two`
    const TParValue3 q3 = Make(pvst_int16_nan, Int(9), 3);
    const TParValue3 q3double = Make(pvst_int16_nan, Dbl(9), 3);
    TParValue3 variant3;
    TParValue3::create_variant(3, 1, &variant3, 1);
    TParValue3 odd = fromInteger; // differs from `two` in all three origin flags
    odd.flags |= pvf_variant;
    // Only the double origin differs: the integer forms compare, unsigned.
    TParValue3 minusOne = Make(pvst_int32_std, Dbl(-1));
    minusOne.flags |= pvf_set_integer;
    const TParValue3 five = Make(pvst_int32_std, Int(5));
    // The expected results are references because the helpers return one of their arguments, and
    // the test compares addresses. That is how a tie between `two` and `twoAgain`, equal in value,
    // can be told apart.
    struct Case {
        const char* what;
        const TParValue3 &a, &b, &min, &max;
    };
    // Rows expecting the same object for min and max are those where the two values are not
    // ordered, so a comes back from both calls. In the last row -1 read as an unsigned integer is
    // larger than 5, which makes `five` the minimum.
    const Case cases[] = {
        {"a value before no value", none, one, one, one},
        {"a valid value before an invalid one", invalid, two, two, two},
        {"both invalid give a", invalid, invalid, invalid, invalid},
        {"by value", two, one, one, two},
        {"ties give a", two, twoAgain, two, two},
        {"double and integer origins compare as numbers", fromInteger, two, two, fromInteger},
        {"different quantities give a", q3, one, q3, q3},
        {"the quantity is not read when both come from doubles", q3double, one, one, q3double},
        {"a variant against a number compares as numbers", variant3, fromInteger, variant3, fromInteger},
        {"a differing variant flag gives a", odd, two, odd, odd},
        {"integer forms compare unsigned", minusOne, five, five, minusOne},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(&ParValueMin(c.a, c.b), &c.min) << c.what;
        EXPECT_EQ(&ParValueMax(c.a, c.b), &c.max) << c.what;
    }
}

TEST(ParValueHelpers, SmallOperations)
{
    FakeDefinitions definitions;
    FakeGroup group(1, 2, 0);
    // The unsigned word 0xFFFFFFFE is reinterpreted as a signed 32-bit integer, which gives -2.
    group.Values[4] = Make(pvst_uint32_std, Int(0xFFFFFFFEu));
    group.Values[5] = Make(pvst_int16_nan, Int(32767));
    EXPECT_EQ(GroupParValueAsInt(4, &group, 9), -2);
    EXPECT_EQ(GroupParValueAsInt(5, &group, 9), 9); // invalid
    EXPECT_EQ(GroupParValueAsInt(6, &group, 9), 9); // not held
    EXPECT_EQ(GroupParValueAsInt(4, nullptr, 9), 9);

    TParValue3 variant;
    TParValue3::create_variant(3, 1, &variant, 1);
    // The same content type gives 2 when made from an integer and 1 when made from a double, so
    // the code follows the value's origin and not its type.
    EXPECT_EQ(ParValueClassCode(Make(pvst_int16_std, Int(1))), 2);
    EXPECT_EQ(ParValueClassCode(variant), 3);
    EXPECT_EQ(ParValueClassCode(Make(pvst_int16_std, Dbl(1))), 1);
    EXPECT_EQ(ParValueClassCode(TParValue3{}), 1);

    // Columns are upper bound, lower bound, value and expected deviation. 12 against 0 to 10 gives
    // 2, and -3 gives -3, so the sign tells the side. When the upper bound is not above the lower
    // one, as in the last two rows, the result is 0.
    const double deviations[][4] = {{10, 0, 12, 2}, {10, 0, -3, -3}, {10, 0, 5, 0}, {0, 10, 12, 0}, {5, 5, 9, 0}};
    for (const auto& d : deviations)
        EXPECT_EQ(RangeDeviation(d[0], d[1], d[2]), d[3]) << d[0] << " " << d[1] << " " << d[2];

    // The stamp has its top bit set, so a signed comparison would place it before 5; the checks
    // pin the unsigned order. An equal stamp is not less.
    const TParValue3 late = At(0x90000000u, Make(pvst_int16_std, Dbl(1)));
    EXPECT_TRUE(StampLess(5, late));
    EXPECT_FALSE(StampLess(0x90000000u, late));
    EXPECT_FALSE(StampLess(0xA0000000u, late));

    EXPECT_EQ(IOTypeName(37), QStringLiteral("PWM-out"));
    EXPECT_EQ(IOTypeName(24), QStringLiteral("mV input"));
    // A number without a name gives an empty text.
    EXPECT_EQ(IOTypeName(6), QString());
}

} // namespace
