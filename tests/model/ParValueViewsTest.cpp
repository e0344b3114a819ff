/*
 * Checks the ways a stored value can be read: ordering, interpolation between two samples, typed
 * and display numbers, dates, durations, references, I/O words and colours. Most tests run a table
 * of cases through one static function of TParValue3, with a text or number naming the failing
 * row. Together they fix what each view gives for values that are empty, invalid or of an
 * unsuitable type, where callers get a defined result such as 0, NaN or a fallback. Only the line
 * count test needs fake definitions, for its enumeration.
 */
#include "FakeDefinitions.h"
#include "ParValueTestSupport.h"

#include "foundation/DecimalWords.h"
#include "foundation/PackedWords.h"
#include "foundation/ValueDisplayFormat.h"
#include "model/ContentHandler.h"
#include "model/ParValue3.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace bkv::parvalue;

namespace {

TParValue3 Variant(std::uint16_t q, double x)
{
    TParValue3 v;
    TParValue3::create_variant(q, 1000, &v, x);
    return v;
}

// The value is first made valid and then marked in place, so set_nan picks the invalid form that
// belongs to the content type.
TParValue3 Invalid(unsigned t, std::uint32_t code)
{
    TParValue3 v = Make(t, Dbl(0));
    TParValue3::set_nan(&v, code, TParValue3::KeepStamp, &v);
    return v;
}

TEST(ParValueOrder, Compare)
{
    TParValue3 unset{};
    unset.content_type = pvst_int16_std; // typed but never set
    struct Case {
        const char* what;
        TParValue3 a, b;
        int want;
    };
    // The rows follow the order of the criteria: content type, whether the value was set, validity
    // or quantity, then the number. An earlier criterion wins even when the numbers say otherwise:
    // quantity 5 with value 1 sorts after quantity 3 with value 9.
    const Case cases[] = {
        {"the content type first", Make(pvst_int16_std, Dbl(50)), Make(pvst_int16_nan, Dbl(-5)), -1},
        {"unset before set", unset, Make(pvst_int16_std, Dbl(-100)), -1},
        {"set after unset", Make(pvst_int16_std, Dbl(-100)), unset, 1},
        {"quantity before value", Variant(5, 1), Variant(3, 9), 1},
        {"same number, smaller quantity", Variant(3, 2), Variant(5, 2), -1},
        {"invalid before valid", Invalid(pvst_int16_nan, 0), Make(pvst_int16_nan, Dbl(-30000)), -1},
        {"invalid values by code", Invalid(pvst_int16_nan, 5), Invalid(pvst_int16_nan, 2), 1},
        {"by value", Make(pvst_int16_std, Dbl(10)), Make(pvst_int16_std, Dbl(20)), -1},
        {"equal", Make(pvst_int16_std, Dbl(7)), Make(pvst_int16_std, Dbl(7)), 0},
        {"64-bit values beyond double precision", Make(pvst_uint64_std, Int(0x8000000000000001ull)),
         Make(pvst_uint64_std, Int(0x8000000000000000ull)), 1},
        {"no value equals no value", TParValue3{}, TParValue3{}, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TParValue3::compare(&c.a, &c.b), c.want) << c.what;
}

TEST(ParValueInterpolation, BetweenTwoSamples)
{
    // Stamp 7 differs from the stamps in the table, so the rows expecting 99 show that the
    // fallback's value is used but its stamp is replaced by the requested time.
    const TParValue3 fallback = At(7, Make(pvst_uint8_std, Dbl(99)));
    struct Case {
        const char* what;
        ParStamp t;
        TParValue3 a, b;
        double want;
        ParStamp wantStamp;
    };
    // The result lies on the line through both samples: at 150 between (100, 10) and (200, 20) it
    // is 10 + 10 * 50 / 100 = 15. The time is not limited to the pair, so 300 gives 30. Integer
    // storage cuts towards zero, making -12.5 into -12 and 12.5 into 12. Equal stamps return a, as
    // the slope would divide by zero.
    const Case cases[] = {
        {"midway", 150, At(100, Make(pvst_int16_std, Dbl(10))), At(200, Make(pvst_int16_std, Dbl(20))), 15, 150},
        {"a double keeps the fraction", 125, At(100, Make(pvst_int16_std, Dbl(10))),
         At(200, Make(pvst_int16_std, Dbl(20))), 12.5, 125},
        {"samples in reverse order", 150, At(200, Make(pvst_int16_std, Dbl(20))),
         At(100, Make(pvst_int16_std, Dbl(10))), 15, 150},
        {"outside the pair", 300, At(100, Make(pvst_double, Dbl(10))), At(200, Make(pvst_double, Dbl(20))), 30, 300},
        {"signed 64-bit storage truncates", 150, At(100, Make(pvst_sint48_std, SInt(-10))),
         At(200, Make(pvst_sint48_std, SInt(-15))), -12, 150},
        {"unsigned 64-bit storage truncates", 150, At(100, Make(pvst_uint48_std, Int(10))),
         At(200, Make(pvst_uint48_std, Int(15))), 12, 150},
        {"durations interpolate", 150, At(100, Make(pvst_dtime_sec32, Int(10))),
         At(200, Make(pvst_dtime_sec32, Int(15))), 12, 150},
        {"at a's stamp", 100, At(100, Make(pvst_int16_std, Dbl(10))), At(200, Make(pvst_int16_std, Dbl(20))), 10, 100},
        {"at b's stamp", 200, At(100, Make(pvst_int16_std, Dbl(10))), At(200, Make(pvst_int16_std, Dbl(20))), 20, 200},
        {"equal stamps give a", 150, At(100, Make(pvst_int16_std, Dbl(10))), At(100, Make(pvst_int16_std, Dbl(20))),
         10, 100},
        {"b invalid gives b unchanged", 150, At(100, Make(pvst_int16_nan, Dbl(10))),
         At(200, Invalid(pvst_int16_nan, 3)), NAN, 200},
        {"a invalid gives a unchanged", 150, At(100, Invalid(pvst_int16_nan, 3)),
         At(200, Invalid(pvst_int16_nan, 4)), NAN, 100},
        {"a time of day does not interpolate", 150, At(100, Make(pvst_time16, Int(1000))),
         At(200, Make(pvst_time16, Int(1100))), 99, 150},
        {"different types do not interpolate", 150, At(100, Make(pvst_int16_std, Dbl(10))),
         At(200, Make(pvst_int32_std, Dbl(20))), 99, 150},
        {"no value does not interpolate", 150, TParValue3{}, TParValue3{}, 99, 150},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TParValue3 out;
        // The function returns the address of its output, which lets callers chain the call.
        EXPECT_EQ(TParValue3::interpolate(c.t, &c.a, &c.b, &out, &fallback), &out);
        EXPECT_EQ(out.stamp, c.wantStamp);
        // NAN in the table stands for an invalid result and cannot be compared with ==, so
        // validity is checked instead.
        if (std::isnan(c.want))
            EXPECT_FALSE(TParValue3::is_valid(&out));
        else
            EXPECT_DOUBLE_EQ(TParValue3::as_double(&out), c.want);
    }
    // The result keeps a's kind, and the output may be one of the inputs.
    TParValue3 a = At(100, Make(pvst_int16_std, Dbl(10), 59));
    const TParValue3 b = At(200, Make(pvst_int16_std, Dbl(20), 59));
    // Output and first sample are the same object, so a's number and stamp must be read before the
    // result is written.
    TParValue3::interpolate(150, &a, &b, &a, &fallback);
    EXPECT_EQ(a.content_type, pvst_int16_std);
    EXPECT_EQ(a.aux, 59);
    EXPECT_EQ(a.stamp, 150u);
    EXPECT_DOUBLE_EQ(TParValue3::as_double(&a), 15);
}

TEST(ParValueViews, TypedValue)
{
    TParValue3 scaled;
    // The value is 12.5 stored with a factor of 0.1. Asking for the same factor gives the count
    // 12.5 / 0.1 = 125, and factor 1 gives 12.5 itself.
    TParValue3::create_numeric(pvst_int16_std, 0, 1, &scaled, 0.1, 12.5);
    const TParValue3 u16 = Make(pvst_uint16_std, Scaled(0.1, 12.5));
    const TParValue3 variant = Variant(5, 1.5);
    const TParValue3 big = Make(pvst_sint48_std, SInt(-5));
    ParTypedValue out;

    TParValue3::typed_value(&scaled, out, 0.1);
    EXPECT_EQ(out.kind, ParTypedValue::Double);
    // 0.1 has no exact binary form, so the quotient is compared with a tolerance.
    EXPECT_NEAR(out.as_double(), 125.0, 1e-9);
    TParValue3::typed_value(&scaled, out, 1);
    EXPECT_DOUBLE_EQ(out.as_double(), 12.5);
    TParValue3::typed_value(&u16, out, 0.1); // not a signed type: the value itself
    EXPECT_DOUBLE_EQ(out.as_double(), TParValue3::as_double(&u16));
    // A variant comes back as its packed word of quantity and number, and the factor is not
    // applied.
    EXPECT_EQ(TParValue3::typed_value(&variant, out, 0.1).kind, ParTypedValue::VariantWord);
    EXPECT_EQ(out.value, TVariant32::Make(5, 1.5));
    // A 64-bit integer is passed on as its bits, so the factor 0 does no harm; the reader must
    // cast to a signed type to get -5.
    TParValue3::typed_value(&big, out, 0);
    EXPECT_EQ(out.kind, ParTypedValue::Int64);
    EXPECT_EQ(static_cast<std::int64_t>(out.value), -5);
    const TParValue3 none{};
    // `out` still holds the previous result, so the check on the value shows that an empty input
    // clears it.
    TParValue3::typed_value(&none, out, 1);
    EXPECT_EQ(out.kind, ParTypedValue::None);
    EXPECT_EQ(out.value, 0u);
}

TEST(ParValueViews, DisplayValue)
{
    TValueDisplayFormat kelvin;
    kelvin.SystemBias = 273.15;
    const TParValue3 temperature = Make(pvst_temp_val16, Dbl(20));
    const TParValue3 level = Make(pvst_int16_std, Dbl(20));
    const TParValue3 flag = Make(pvst_uint8_nan, Dbl(1), 59);
    const TParValue3 time = Make(pvst_time16, Int(1230));
    const TParValue3 invalid = Invalid(pvst_int16_nan, 2);
    const TParValue3 none{};

    // The bias is added to a temperature: 20 + 273.15 = 293.15. The third argument multiplies the
    // number, so 20 with a factor of 2 gives 40 for the plain level below.
    EXPECT_DOUBLE_EQ(TParValue3::display_value(&temperature, kelvin, 1, false), 293.15);
    EXPECT_DOUBLE_EQ(TParValue3::display_value(&level, kelvin, 2, false), 40); // only temperatures convert
    EXPECT_DOUBLE_EQ(TParValue3::display_value(&time, kelvin, 1, false), 1230);
    EXPECT_DOUBLE_EQ(TParValue3::display_value(&time, kelvin, 1, true), 1230); // not numeric: no word
    // The last argument asks for the packed variant word, returned as a double. It holds both the
    // quantity 59 and the number 1, so it must not be used as a measured value.
    EXPECT_EQ(TParValue3::display_value(&flag, kelvin, 1, true), static_cast<double>(TVariant32::Make(59, 1)));
    EXPECT_TRUE(std::isnan(TParValue3::display_value(&invalid, kelvin, 1, false)));
    // No value gives 0, whereas an invalid value gives NaN; a caller cannot tell the former from a
    // real zero.
    EXPECT_EQ(TParValue3::display_value(&none, kelvin, 1, true), 0.0);
}

TEST(ParValueViews, TextLineCount)
{
    FakeDefinitions definitions;
    TValueDisplayFormat items;
    items.EnumID = 7;
    TParValue3 bits;
    // 7 sets three bits, each of which takes a line of its own in the text.
    TParValue3::create_binary(7, 1, &bits, 7);
    const TParValue3 invalid = Invalid(pvst_int16_nan, 0);
    const TParValue3 none{};
    EXPECT_EQ(TParValue3::text_line_count(&bits, items), 3);
    // Invalid and empty values still count as one line, so a row height computed from the result
    // never becomes zero.
    EXPECT_EQ(TParValue3::text_line_count(&invalid, items), 1);
    EXPECT_EQ(TParValue3::text_line_count(&none, items), 1);
}

TEST(ParValueViews, CalendarForms)
{
    struct Case {
        const char* what;
        TParValue3 v;
        double want;
    };
    // Results are TDateTime day numbers, where 36526 is 1 January 2000. A date word or plain
    // number is added to 36527, so 10 gives 36537, and is first limited to 0 to 49673. A time of
    // day gives only the fraction of a day. Missing or invalid input gives 36526, one day before
    // the smallest date word.
    const Case cases[] = {
        {"time of day 12:30", Make(pvst_time16, Int(1230)), 12.5 / 24},
        {"date word 0 is 2000-01-02", Make(pvst_date16, Int(0)), 36527},
        {"a number of days", Make(pvst_uint16_std, Dbl(10)), 36537},
        {"clamped to the stamp span", Make(pvst_date16, Int(65000)), 36527 + 49673},
        {"negative numbers count as 0", Make(pvst_int16_std, Dbl(-5)), 36527},
        {"invalid date", Invalid(pvst_date16, 1), 36526},
        {"invalid time of day", Invalid(pvst_time16, 1), 36526},
        {"no value", TParValue3{}, 36526},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(TParValue3::as_tdatetime(&c.v), c.want, 1e-9) << c.what;
}

TEST(ParValueViews, Durations)
{
    struct Case {
        TParValue3 v;
        ParDurationParts want;
    };
    // Rounding moves upwards in two steps. From one hour on, 30 seconds or more raise the minutes;
    // from one day on, 30 minutes or more raise the hours. The lower field keeps its number: 88170
    // s is 1 d 0 h 29 min 30 s, the minutes become 30, the hours then become 1, and the result is
    // 1, 1, 30, 30. A full 60 minutes or 24 hours carries over, so 86370 s gives 1 day, 0 hours, 0
    // minutes and still 30 seconds.
    const Case cases[] = {
        {Make(pvst_dtime_sec32, Int(90061)), {1, 1, 1, 1}},   // days and hours: minutes below 30 drop
        {Make(pvst_dtime_sec32, Int(171000)), {2, 0, 30, 0}}, // 1 d 23 h 30 min rounds into the next day
        {Make(pvst_dtime_sec32, Int(88170)), {1, 1, 30, 30}}, // 29 min 30 s round up to the next hour
        {Make(pvst_dtime_sec32, Int(3599)), {0, 0, 59, 59}},  // below an hour: not rounded
        {Make(pvst_dtime_sec32, Int(3630)), {0, 1, 1, 30}},
        {Make(pvst_dtime_sec32, Int(7170)), {0, 2, 0, 30}},   // 1 h 59 min 30 s
        {Make(pvst_dtime_sec32, Int(86370)), {1, 0, 0, 30}},  // 23 h 59 min 30 s
        {Make(pvst_dtime_min16, Int(90)), {0, 1, 30, 0}},
        {Make(pvst_dtime_min32, Int(1500)), {1, 1, 0, 0}},
        {Invalid(pvst_dtime_sec32, 0), {0, 0, 0, 0}},
        {Make(pvst_uint16_std, Dbl(5000)), {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        // Filled with 9 so that the rows expecting zeros show that the fields are written even for
        // invalid values and types that are not durations.
        ParDurationParts out{9, 9, 9, 9};
        TParValue3::duration_parts(&c.v, out);
        EXPECT_EQ(out.days, c.want.days) << TParValue3::as_double(&c.v);
        EXPECT_EQ(out.hours, c.want.hours) << TParValue3::as_double(&c.v);
        EXPECT_EQ(out.minutes, c.want.minutes) << TParValue3::as_double(&c.v);
        EXPECT_EQ(out.seconds, c.want.seconds) << TParValue3::as_double(&c.v);
    }
    const TParValue3 minutes = Make(pvst_dtime_min16, Int(2));
    EXPECT_EQ(TParValue3::duration_seconds(&minutes), 120);
}

TEST(ParValueViews, ReferencesIOWordsAndColours)
{
    const TParValue3 none{};
    // Without a reference the address reads 0xFFFF and not 0, so code testing for "no address"
    // must compare with that value.
    EXPECT_EQ(TParValue3::reference_descriptor(&none), (TRefDescriptor{0, 0, 0, 0, 0xFFFF}));
    EXPECT_EQ(TParValue3::ref_address(&none), 0xFFFF);
    EXPECT_FALSE(TParValue3::has_reference(&none));
    EXPECT_EQ(TParValue3::io_word(&none), 0u);
    EXPECT_EQ(TParValue3::enum_item(&none), 0);
    EXPECT_EQ(TParValue3::color_word(&none), 0);

    // The number sits in the low 16 bits and two bytes above it: 0x01020005 splits into number 5,
    // low byte 2 and high byte 1. This type carries no address, hence 0xFFFF.
    const TParValue3 local = Make(pvst_ref_local, Int(0x01020005));
    EXPECT_EQ(TParValue3::ref_number(&local), 5);
    EXPECT_EQ(TParValue3::ref_low_byte(&local), 2);
    EXPECT_EQ(TParValue3::ref_high_byte(&local), 1);
    EXPECT_EQ(TParValue3::ref_word4(&local), 0x0102);
    EXPECT_EQ(TParValue3::ref_number_and_bytes(&local), 0x01020005u);
    EXPECT_EQ(TParValue3::ref_address(&local), 0xFFFF);
    EXPECT_TRUE(TParValue3::has_reference(&local));
    // The remote form adds the address above bit 32: 0x0003 followed by 0x01020005 gives address
    // 3.
    const TParValue3 remote = Make(pvst_ref_remote, Int(0x000301020005ull));
    EXPECT_EQ(TParValue3::ref_address(&remote), 3);
    // This type holds a plain id, so the number and bytes read as 0 although a reference is
    // present.
    const TParValue3 link = Make(pvst_link_parnum, Int(700));
    EXPECT_EQ(TParValue3::ref_id(&link), 700);
    EXPECT_EQ(TParValue3::ref_number_and_bytes(&link), 0u);
    EXPECT_TRUE(TParValue3::has_reference(&link));
    // A reference type alone is not enough: a stored 0 counts as pointing nowhere.
    const TParValue3 nowhere = Make(pvst_reference, Int(0));
    EXPECT_FALSE(TParValue3::has_reference(&nowhere));

    const TParValue3 io = Make(pvst_io16, Int(0x0305)); // node 3, point 5
    // The 16-bit form has no room for an address, so 255 is filled in. In the widened word the
    // address takes the top byte and the node the one below, which gives 0xFF03 as the high half.
    EXPECT_EQ(TParValue3::io_word(&io), MakeIOWord(5, 3, 255));
    EXPECT_EQ(TParValue3::io_high16(&io), 0xFF03u);
    EXPECT_EQ(TParValue3::io_high8(&io), 0xFFu);

    TParValue3 item;
    TParValue3::create_enum(7, 1, &item, 2);
    EXPECT_EQ(TParValue3::enum_item(&item), 2);
    // The top bit marks a palette entry and the low bits hold its index, 5 here. Without the bit
    // the index is 0, which by itself does not tell a plain colour from palette entry 0.
    const TParValue3 palette = Make(pvst_color16, Int(0x8005));
    const TParValue3 plain = Make(pvst_color16, Int(0x0005));
    EXPECT_EQ(TParValue3::color_palette_index(&palette), 5);
    EXPECT_EQ(TParValue3::color_palette_index(&plain), 0);

    EXPECT_TRUE(ContentTypeHasNode(pvst_io16));
    EXPECT_FALSE(ContentTypeHasAddress(pvst_io16));
    EXPECT_TRUE(ContentTypeHasNode(pvst_io32) && ContentTypeHasAddress(pvst_io32));
    EXPECT_FALSE(ContentTypeHasNode(pvst_binary) || ContentTypeHasAddress(pvst_binary));
    EXPECT_FALSE(ContentTypeHasNode(200) || ContentTypeHasAddress(200));
}

} // namespace
