/*
 * Pins down how TParValue3 records are made, read and changed. A record combines a content type,
 * flags, an aux number for a quantity or definition, a time stamp and a 64-bit payload whose
 * meaning depends on the type. Creation tests run tables of calls through CheckCases; modification
 * tests start from a created record and write either to a second one or back into the same one.
 * Many expected values hang on whether a type can express NaN codes and on whether the input is a
 * number or a raw word.
 */
#include "ParValueTestSupport.h"

#include "foundation/DecimalWords.h"
#include "foundation/RawValueFormat.h"
#include "model/ParValue3.h"
#include "platform/rtl/Exceptions.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstring>
#include <functional>
#include <limits>

using namespace bkv::parvalue;

namespace {

// Passed as the stamp argument, it makes an operation carry over the stamp of the source record
// instead of setting a new one.
constexpr ParStamp Keep = TParValue3::KeepStamp;

// An all-zero record and one whose type lies outside the table must both read as no value through
// each of these accessors.
TEST(ParValueRecord, NoValue)
{
    TParValue3 zero{};
    TParValue3 corrupt{};
    corrupt.content_type = 200; // a byte beyond the table, as a damaged record may carry
    // This is the bit pattern of the double 42.0, so an accessor that read the payload despite the
    // bad type would not return 0.
    corrupt.payload = 0x4045000000000000ull;
    for (const TParValue3* v : {&zero, &corrupt}) {
        EXPECT_FALSE(TParValue3::is_valid(v));
        EXPECT_EQ(TParValue3::as_double(v), 0.0);
        EXPECT_EQ(TParValue3::as_uint64(v), 0u);
        EXPECT_EQ(TParValue3::as_int64(v), 0);
        EXPECT_EQ(TParValue3::nan_code(v), 0u);
        EXPECT_FALSE(TParValue3::is_zero(v));
        EXPECT_EQ(TParValue3::as_variant_word(v), 0u);
        EXPECT_EQ(TParValue3::enum_definition(v), 0);
    }
    // Operations on a corrupt record treat it as empty.
    TParValue3 r;
    // With no usable type in the source, the type argument is taken; a record holding a value
    // would keep its own.
    TParValue3::assign_double_as(&corrupt, pvst_uint8_std, Keep, &r, 1, 7);
    EXPECT_EQ(r.content_type, pvst_uint8_std);
    EXPECT_EQ(TParValue3::as_double(&r), 7.0);
}

TEST(ParValueRecord, RecordQueries)
{
    TParValue3 v;
    TParValue3::create_variant(59, 10, &v, 1);
    EXPECT_TRUE(TParValue3::is_quantity_59(&v));
    TParValue3::create_numeric(pvst_uint8_nan, 59, 10, &v, 1, 1);
    EXPECT_FALSE(TParValue3::is_quantity_59(&v)); // not a variant
    // The number in aux means a quantity or a definition depending on the type. The same 59 is a
    // definition here and a quantity in the numeric record below, for which enum_definition
    // answers 0.
    TParValue3::create_enum(59, 10, &v, 1);
    EXPECT_FALSE(TParValue3::is_quantity_59(&v));
    EXPECT_EQ(TParValue3::enum_definition(&v), 59);
    TParValue3::create_numeric(pvst_uint8_nan, 59, 10, &v, 1, 1);
    EXPECT_EQ(TParValue3::enum_definition(&v), 0);

    // Expected answers for one content type, given by number. Local and remote cut across the
    // other split: 39 and 41 are local, 40 and 42 remote, although 39 and 40 are references and 41
    // and 42 links.
    struct Kind {
        unsigned t;
        bool reference, link, local, remote;
    };
    const Kind kinds[] = {
        {36, true, false, false, false}, {38, true, false, false, false}, {39, true, false, true, false},
        {40, true, false, false, true},  {41, false, true, true, false},  {42, false, true, false, true},
        {45, false, true, false, false}, {34, false, false, false, false},
    };
    for (const Kind& k : kinds) {
        TParValue3 r{};
        r.content_type = static_cast<std::uint8_t>(k.t);
        EXPECT_EQ(TParValue3::is_reference(&r), k.reference) << k.t;
        EXPECT_EQ(TParValue3::is_reference_type(&r), k.reference) << k.t;
        EXPECT_EQ(TParValue3::is_link(&r), k.link) << k.t;
        EXPECT_EQ(TParValue3::is_link_type(&r), k.link) << k.t;
        EXPECT_EQ(TParValue3::is_local_reference(&r), k.local) << k.t;
        EXPECT_EQ(TParValue3::is_remote_reference(&r), k.remote) << k.t;
    }

    // Stamps count seconds, while the date-time counts days. One day after stamp 0 gives 36527.0,
    // so stamp 0 is day 36526, the start of the year 2000.
    v.stamp = 86400;
    EXPECT_EQ(TParValue3::stamp_as_datetime(&v), 36527.0);
    // 36527.5 lies one and a half days after day 36526, which makes 129600 seconds.
    rtl::SetClock([] { return 36527.5; });
    EXPECT_EQ(CurrentParStamp(), 86400u + 43200u);
    // The clock is shared by the whole process, so the fixed time is removed before other tests
    // run.
    rtl::SetClock({});
    v.content_type = pvst_time16;
    EXPECT_TRUE(ContentTypeIs16Bit(&v));
}

// --- creation ------------------------------------------------------------------------------------

struct Expect {
    unsigned type;
    std::uint8_t flags;
    std::uint16_t aux;
    bool valid;
    double value;       // valid values
    std::uint32_t code; // invalid values
};
Expect Valid(unsigned t, std::uint8_t flags, std::uint16_t aux, double value) { return {t, flags, aux, true, value, 0}; }
Expect Invalid(unsigned t, std::uint8_t flags, std::uint16_t aux, std::uint32_t code)
{
    return {t, flags, aux, false, 0, code};
}

// One table row: a call that creates a record, the outcome wanted, and a name that shows up in
// failure messages.
struct Case {
    const char* name;
    std::function<void(TParValue3*)> make;
    Expect want;
};

// Runs each row on a record of its own. Doubles are compared exactly, so the value in a row has to
// be precisely what as_double returns.
void CheckCases(std::initializer_list<Case> cases)
{
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TParValue3 v;
        std::memset(&v, 0xA5, sizeof v); // creation must not depend on the output's old bytes
        v.stamp = 1;
        c.make(&v);
        EXPECT_EQ(v.content_type, c.want.type);
        EXPECT_EQ(v.flags, c.want.flags);
        EXPECT_EQ(v.aux, c.want.aux);
        EXPECT_EQ(TParValue3::is_valid(&v), c.want.valid);
        if (c.want.valid)
            EXPECT_EQ(TParValue3::as_double(&v), c.want.value);
        else
            EXPECT_EQ(TParValue3::nan_code(&v), c.want.code);
    }
}

// The factor is the step a number is rounded to: 23.46 in steps of 0.1 becomes 23.5, and 9 in
// steps of 2 becomes 10. A factor of 0 acts like 1, so 12.6 becomes 13 either way.
TEST(ParValueCreate, NumbersAndIntegers)
{
    // A NaN double that carries code 2. Types with NaN codes keep such a code, while the int16
    // type used below has none and stores 0.
    const double nan2 = MakeNaNDouble(2);
    // In the flags, 0x01 marks a value set from a double, 0x02 one set from an integer, 0x04 a
    // variant, 0x08 a NaN and 0x10 that aux is in use. Range handling differs by type: 300 does
    // not fit type 4 and turns into NaN code 0, whereas 70000 in type 47 is limited to 65535. The
    // integer calls do not accept type 47 and leave a record of type 0. Through create_from_uint64
    // the number is a raw word, so 32767 in type 6 reads as a NaN.
    CheckCases({
        {"factor applies", [](TParValue3* v) { TParValue3::create_numeric(pvst_int16_nan, 0, 5, v, 0.1, 23.46); },
         Valid(6, 0x01, 0, 23.5)},
        {"factor 1", [](TParValue3* v) { TParValue3::create_numeric(pvst_uint16_std, 0, 5, v, 1, 12.6); },
         Valid(7, 0x01, 0, 13)},
        {"factor 0", [](TParValue3* v) { TParValue3::create_numeric(pvst_uint16_std, 0, 5, v, 0, 12.6); },
         Valid(7, 0x01, 0, 13)},
        {"zero skips the factor", [](TParValue3* v) { TParValue3::create_numeric(pvst_int16_std, 0, 5, v, 0.3, 0); },
         Valid(5, 0x01, 0, 0)},
        {"quantity", [](TParValue3* v) { TParValue3::create_numeric(pvst_uint8_nan, 59, 5, v, 1, 5); },
         Valid(4, 0x11, 59, 5)},
        {"quantity, invalid", [](TParValue3* v) { TParValue3::create_numeric(pvst_uint8_nan, 59, 5, v, 1, 300); },
         Invalid(4, 0x19, 59, 0)},
        {"kind 47 from a double", [](TParValue3* v) { TParValue3::create_numeric(47, 0, 5, v, 1, 70000); },
         Valid(47, 0x01, 0, 65535)},
        {"kind 48 with a factor", [](TParValue3* v) { TParValue3::create_numeric(48, 0, 5, v, 0.5, 3); },
         Valid(48, 0x01, 0, 3)},
        {"type beyond the table", [](TParValue3* v) { TParValue3::create_numeric(49, 3, 5, v, 1, 3); },
         Invalid(0, 0x11, 3, 0)}, // no value
        {"no NaN codes: a NaN stores 0", [nan2](TParValue3* v) { TParValue3::create_numeric(5, 0, 5, v, 0.1, nan2); },
         Valid(5, 0x01, 0, 0)},
        {"integer with quantity", [](TParValue3* v) { TParValue3::create_integer(pvst_int16_std, 9, 5, v, 5); },
         Valid(5, 0x12, 9, 5)},
        {"integer, no quantity on enum", [](TParValue3* v) { TParValue3::create_integer(pvst_enum, 9, 5, v, 3); },
         Valid(44, 0x02, 0, 3)},
        {"integer kind 47", [](TParValue3* v) { TParValue3::create_integer(47, 0, 5, v, 3); },
         Invalid(0, 0x02, 0, 0)},
        {"integer variant word", [](TParValue3* v) { TParValue3::create_integer(pvst_variant, 3, 5, v, 0x0A100007); },
         Valid(23, 0x14, 5, 70)},
        {"uint64 kind 47", [](TParValue3* v) { TParValue3::create_uint64(47, 5, v, 3); }, Invalid(0, 0x02, 0, 0)},
        {"uint64 NaN word", [](TParValue3* v) { TParValue3::create_uint64(pvst_float, 5, v, ~0ull); },
         Invalid(21, 0x0A, 0, 0)},
        {"int64 signed", [](TParValue3* v) { TParValue3::create_int64(pvst_float, 5, v, -5); },
         Valid(21, 0x02, 0, -5)},
        {"int64 sint64", [](TParValue3* v) { TParValue3::create_int64(pvst_sint64_std, 5, v, -5); },
         Valid(17, 0x02, 0, -5)},
        {"from double: numeric", [](TParValue3* v) { TParValue3::create_from_double(6, 4, 7, v, 5, 0.5, 3); },
         Valid(6, 0x11, 4, 3)},
        {"from uint64: numeric", [](TParValue3* v) { TParValue3::create_from_uint64(6, 4, 7, v, 5, 32767); },
         Invalid(6, 0x1A, 4, 0)},
        {"by type: numeric", [](TParValue3* v) { TParValue3::create_by_type(8, 4, 7, v, 5, 2, 9); },
         Valid(8, 0x11, 4, 10)},
    });
}

// These types use aux in their own ways: a variant for the quantity of its value, an enumeration
// or bit set for its definition.
TEST(ParValueCreate, VariantsEnumerationsAndBitSets)
{
    const double word70 = static_cast<double>(0x0A100007u); // quantity 5, 7 x 10^1
    // A raw variant word can bring its own quantity, found by shifting it right by 25 bits.
    // 0x0A100007 gives 5, which wins over the 9 passed in, while 0x00100007 gives 0, so the 9 is
    // used. Calls that receive both a quantity and a definition store the one the type needs: with
    // 3 and 7, types 43 and 44 keep 7. The value 65535 is a NaN for an enumeration but a full set
    // of bits for type 43, which also limits 0x12345 to it.
    CheckCases({
        {"variant", [](TParValue3* v) { TParValue3::create_variant(5, 5, v, 1.5); }, Valid(23, 0x14, 5, 1.5)},
        {"variant NaN", [](TParValue3* v) { TParValue3::create_variant(5, 5, v, MakeNaNDouble(2)); },
         Invalid(23, 0x1C, 5, 2)},
        {"variant by type", [](TParValue3* v) { TParValue3::create_by_type(23, 5, 7, v, 5, 0.1, 1.5); },
         Valid(23, 0x14, 5, 1.5)},
        {"variant raw: quantity of the word", [word70](TParValue3* v) { TParValue3::create_variant_raw(9, 5, v, word70); },
         Valid(23, 0x14, 5, 70)},
        {"variant raw: quantity given", [](TParValue3* v) { TParValue3::create_variant_raw(9, 5, v, 0x00100007); },
         Valid(23, 0x14, 9, 70)},
        {"variant from double", [word70](TParValue3* v) { TParValue3::create_from_double(23, 9, 7, v, 5, 0.1, word70); },
         Valid(23, 0x14, 5, 70)},
        {"variant word to a number", [](TParValue3* v) { TParValue3::create_from_variant_word(6, 9, 5, v, 1, 0x0A100007); },
         Valid(6, 0x11, 5, 70)},
        {"variant word, NaN", [](TParValue3* v) { TParValue3::create_from_variant_word(6, 9, 5, v, 1, 0x0707FFFA); },
         Invalid(6, 0x19, 3, 5)},
        {"variant word to a variant", [](TParValue3* v) { TParValue3::create_from_variant_word(23, 9, 5, v, 1, 0x0A100007); },
         Valid(23, 0x14, 5, 70)},
        {"enum without definition", [](TParValue3* v) { TParValue3::create_enum(0, 5, v, 3); }, Valid(44, 0x11, 0, 3)},
        {"enum NaN", [](TParValue3* v) { TParValue3::create_enum(7, 5, v, MakeNaNDouble(3)); }, Invalid(44, 0x19, 7, 3)},
        {"enum raw", [](TParValue3* v) { TParValue3::create_enum_raw(7, 5, v, 65535); }, Invalid(44, 0x1A, 7, 0)},
        {"enum from uint64", [](TParValue3* v) { TParValue3::create_from_uint64(44, 3, 7, v, 5, 2); },
         Valid(44, 0x12, 7, 2)},
        {"enum by type", [](TParValue3* v) { TParValue3::create_by_type(44, 3, 7, v, 5, 0.1, 2); },
         Valid(44, 0x11, 7, 2)},
        {"binary", [](TParValue3* v) { TParValue3::create_binary(7, 5, v, 5); }, Valid(43, 0x11, 7, 5)},
        {"binary raw", [](TParValue3* v) { TParValue3::create_binary_raw(7, 5, v, 0x12345); }, Valid(43, 0x12, 7, 65535)},
        {"binary from double", [](TParValue3* v) { TParValue3::create_from_double(43, 3, 7, v, 5, 0.1, 6); },
         Valid(43, 0x11, 7, 6)},
        {"binary from uint64", [](TParValue3* v) { TParValue3::create_from_uint64(43, 3, 7, v, 5, 6); },
         Valid(43, 0x12, 7, 6)},
    });

    TParValue3 v;
    TParValue3::create_variant(5, 5, &v, 1.5);
    // The word has to carry quantity and value together, since decoding gets nothing else from the
    // record.
    const TVariantValue back = TVariant32::DecodeWord(TParValue3::as_variant_word(&v));
    EXPECT_EQ(back.quantity, 5);
    EXPECT_EQ(back.value, 1.5);
}

TEST(ParValueCreate, ReferencesLinksAndRawWords)
{
    // These doubles are containers for 64 bits, not numbers. A numeric conversion would destroy
    // the reference inside.
    const double refBits = std::bit_cast<double>(0x01020005ull);
    // Read as a double this pattern is a NaN, so it must reach the payload bit for bit, without
    // any NaN handling.
    const double linkBits = std::bit_cast<double>(0xFFFF010200050007ull);
    // The floating argument of create_reference changes only the flag, 0x01 instead of 0x02. A raw
    // reference of this type keeps the low 32 bits. Link parts are packed from the top down: 1, 2,
    // 5 and 7 become 0x010200050007, and the remote form puts 0xFFFF above them. The expected
    // links are cast to double because as_double rounds a payload this wide in the same way.
    CheckCases({
        {"reference, floating", [](TParValue3* v) { TParValue3::create_reference(5, 5, v, true); }, Valid(38, 0x01, 0, 5)},
        {"reference", [](TParValue3* v) { TParValue3::create_reference(5, 5, v, false); }, Valid(38, 0x02, 0, 5)},
        {"reference raw", [](TParValue3* v) { TParValue3::create_reference_raw(5, v, 0x1234567801020005ull); },
         Valid(38, 0x02, 0, 0x01020005)},
        {"reference from double bits", [refBits](TParValue3* v) { TParValue3::create_from_double(38, 3, 7, v, 5, 1, refBits); },
         Valid(38, 0x02, 0, 0x01020005)},
        {"remote link from double bits", [linkBits](TParValue3* v) { TParValue3::create_from_double(42, 3, 7, v, 5, 1, linkBits); },
         Valid(42, 0x02, 0, static_cast<double>(0xFFFF010200050007ull))},
        {"local link", [](TParValue3* v) { TParValue3::create_local_link(41, 1, 2, 5, 7, 5, v); },
         Valid(41, 0x00, 0, static_cast<double>(0x010200050007ull))},
        {"local link in the remote form", [](TParValue3* v) { TParValue3::create_local_link(42, 1, 2, 5, 7, 5, v); },
         Valid(42, 0x00, 0, static_cast<double>(0xFFFF010200050007ull))},
    });

    TParValue3 v;
    try {
        // References are refused by this call. FAIL is needed because the test would otherwise
        // pass when nothing is thrown.
        TParValue3::create_from_uint64(pvst_reference, 0, 0, &v, 5, 1);
        FAIL() << "no exception";
    } catch (const rtl::Exception& e) {
        EXPECT_STREQ(e.what(), "Do not use <TParValue3::create_from_uint64> for <pvst_reference>");
    }
}

TEST(ParValueCreate, FromRawControllerWords)
{
    // A raw word together with the definition word and factor from which its format is built.
    struct RawCase {
        const char* name;
        std::uint16_t typedefWord;
        double factor;
        unsigned t;
        std::uint64_t raw;
        Expect want;
    };
    // The raw word is read by its format first and scaled afterwards: 0xFFFE as a signed word is
    // -2, and times 0.5 gives -1. Code words are recognised before scaling, so 65534 becomes code
    // 1 and not 6553.4. At double width, factor 1 leaves the value on the integer path with flag
    // 0x02, while 0.5 sends it through a double with flag 0x01.
    const RawCase cases[] = {
        {"u16 with factor", 0x0010, 0.1, pvst_uint16_nan, 1234, Valid(8, 0x01, 0, 123.4)},
        {"u16 NaN code", 0x0010, 0.1, pvst_uint16_nan, 65534, Invalid(8, 0x09, 0, 1)},
        {"s16", 0x0011, 0.5, pvst_int16_nan, 0xFFFE, Valid(6, 0x01, 0, -1)},
        {"variant class", 0x1104, 1, pvst_variant, 0x0A100007, Valid(23, 0x14, 5, 70)},
        {"double width, factor 1", 0x000C, 1, pvst_sint64_std, 123, Valid(17, 0x02, 0, 123)},
        {"double width, factor", 0x000C, 0.5, pvst_double, 123, Valid(22, 0x01, 0, 61.5)},
    };
    for (const RawCase& c : cases) {
        SCOPED_TRACE(c.name);
        TParValue3 v;
        TParValue3::create_from_raw(c.t, TRawValueFormat::FromDefinition(c.typedefWord, 0, c.factor), 42, &v, c.raw);
        EXPECT_EQ(v.stamp, 42u);
        EXPECT_EQ(v.content_type, c.want.type);
        EXPECT_EQ(v.flags, c.want.flags);
        EXPECT_EQ(v.aux, c.want.aux);
        // Scaling by a factor such as 0.1 may differ in the last bits, so this comparison allows
        // for rounding.
        if (c.want.valid)
            EXPECT_DOUBLE_EQ(TParValue3::as_double(&v), c.want.value);
        else
            EXPECT_EQ(TParValue3::nan_code(&v), c.want.code);
    }
}

// --- modification --------------------------------------------------------------------------------

TEST(ParValueModify, AssignKeepsTypeAndQuantity)
{
    TParValue3 src;
    // This type cannot hold 32767 as a number, so the source starts out as a NaN and the next
    // assignment has a flag to clear.
    TParValue3::create_numeric(pvst_int16_nan, 4, 100, &src, 1, 32767);
    ASSERT_TRUE(src.flags & pvf_nan);

    TParValue3 out;
    TParValue3::assign_double(&src, Keep, &out, 1, 3);
    EXPECT_EQ(out.content_type, pvst_int16_nan);
    EXPECT_EQ(out.stamp, 100u);
    EXPECT_EQ(out.aux, 4);
    EXPECT_EQ(out.flags, pvf_set_double | pvf_aux); // pvf_nan cleared
    EXPECT_EQ(TParValue3::as_double(&out), 3);
    // A stamp other than Keep replaces the old one, and 2.34 is rounded to the step 0.1.
    TParValue3::assign_double(&src, 200, &out, 0.1, 2.34);
    EXPECT_EQ(out.stamp, 200u);
    EXPECT_DOUBLE_EQ(TParValue3::as_double(&out), 2.3);

    // In place, and an integer-made value gains the double flag.
    TParValue3 v;
    TParValue3::create_integer(pvst_uint8_std, 0, 100, &v, 5);
    TParValue3::assign_double(&v, Keep, &v, 1, 6);
    EXPECT_EQ(v.flags, pvf_set_integer | pvf_set_double);
    EXPECT_EQ(TParValue3::as_double(&v), 6);

    // A variant keeps its quantity; the enumeration types keep their definition.
    TParValue3::create_variant(5, 100, &v, 1.5);
    // For a variant the double is taken as a raw word: 0x00100007 is 7 x 10^1. It names no
    // quantity, so the record's 5 remains.
    TParValue3::assign_double(&v, Keep, &v, 1, 0x00100007);
    EXPECT_EQ(v.aux, 5);
    EXPECT_EQ(TParValue3::as_double(&v), 70);
    TParValue3::create_enum(7, 100, &v, 1);
    TParValue3::assign_double(&v, Keep, &v, 1, 2);
    EXPECT_EQ(TParValue3::enum_definition(&v), 7);
    EXPECT_EQ(TParValue3::as_double(&v), 2);

    const TParValue3 empty{};
    // The type argument counts only for a record without one. Here the empty record becomes
    // pvst_temp_val16; further down src stays pvst_int16_nan despite the same argument.
    TParValue3::assign_double_as(&empty, pvst_temp_val16, 9, &out, 0.1, 21.04);
    EXPECT_EQ(out.content_type, pvst_temp_val16);
    EXPECT_DOUBLE_EQ(TParValue3::as_double(&out), 21.0);
    TParValue3::assign_double_as(&src, pvst_temp_val16, 9, &out, 1, 5);
    EXPECT_EQ(out.content_type, pvst_int16_nan);

    // White keeps five bits for each of its three channels, 15 in all, hence 0x7FFF.
    TParValue3::assign_color(&empty, 0xFFFFFF, 9, &out);
    EXPECT_EQ(out.content_type, pvst_color16);
    EXPECT_EQ(TParValue3::as_uint64(&out), 0x7FFFu);
}

TEST(ParValueModify, EnumerationsReferencesAndLinks)
{
    TParValue3 v;
    TParValue3::create_numeric(pvst_uint8_std, 0, 100, &v, 1, 5);
    TParValue3 out;
    // Unlike assign_double, this changes the content type: the uint8 record becomes an enumeration
    // and keeps its stamp of 100.
    TParValue3::assign_enum(&v, 7, Keep, &out, MakeNaNDouble(4));
    EXPECT_EQ(out.content_type, pvst_enum);
    EXPECT_EQ(out.flags, pvf_set_double | pvf_nan | pvf_aux);
    EXPECT_EQ(TParValue3::nan_code(&out), 4u);
    EXPECT_EQ(out.stamp, 100u);
    // Source and output are the same record. A plain number removes the NaN flag, and the new
    // definition replaces the old one.
    TParValue3::assign_enum(&out, 8, 300, &out, 2);
    EXPECT_EQ(out.flags, pvf_set_double | pvf_aux);
    EXPECT_EQ(out.aux, 8);
    EXPECT_EQ(out.stamp, 300u);
    // Too large a value is limited to 0xFFFF; cutting off the upper bits would have left 0x2345.
    TParValue3::assign_binary(&out, 9, Keep, &out, 0x12345);
    EXPECT_EQ(out.content_type, pvst_binary);
    EXPECT_EQ(TParValue3::as_uint64(&out), 0xFFFFu);
    EXPECT_EQ(out.aux, 9);

    const TParValue3 empty{};
    TParValue3::assign_reference(&empty, 0x0102, 5, &out, 50);
    EXPECT_EQ(out.content_type, pvst_reference);
    EXPECT_EQ(out.payload, 5u); // a bare reference keeps the number only
    EXPECT_EQ(out.stamp, 50u);
    v = {};
    v.content_type = pvst_ref_local;
    // A local reference also stores 0x0102 above the number: 0x0102 << 16 | 5 is 0x01020005.
    TParValue3::assign_reference(&v, 0x0102, 5, &out, Keep);
    EXPECT_EQ(out.payload, 0x01020005u);

    v = {};
    // The parts are packed from the top down as 03, 04, 01, 02 and 0005, so the last of the two
    // network bytes given ends up highest.
    TParValue3::set_reference_parts(&v, pvst_ref_remote, 1, 2, 5, 0x04, 0x03, 60);
    EXPECT_EQ(v.content_type, pvst_ref_remote);
    EXPECT_EQ(v.payload, 0x030401020005u);
    EXPECT_EQ(v.stamp, 60u);
    TParValue3::set_reference_parts(&v, pvst_reference, 1, 2, 6, 0xFF, 0xFF, Keep);
    EXPECT_EQ(v.content_type, pvst_ref_remote); // a typed record keeps its type
    EXPECT_EQ(v.payload, 0xFFFF01020006u);
    EXPECT_EQ(v.stamp, 60u);

    v = {};
    // This link type stores only the 7; the other address parts are dropped.
    TParValue3::set_link_parts(&v, pvst_link_parnum, 1, 2, 5, 7, 0, 0, 70);
    EXPECT_EQ(v.payload, 7u);
}

TEST(ParValueModify, NaNQuantityStampAndCopies)
{
    TParValue3 io;
    TParValue3::create_numeric(pvst_io16, 0, 100, &io, 1, 0x305);
    TParValue3 out;
    TParValue3::set_nan(&io, 3, 200, &out);
    EXPECT_EQ(std::memcmp(&out, &io, sizeof io), 0); // no NaN codes: unchanged, old stamp

    TParValue3 num;
    TParValue3::create_numeric(pvst_int16_std, 0, 100, &num, 1, 12);
    // The type is changed before the code is stored. The old type, pvst_int16_std, could not have
    // held code 3.
    TParValue3::set_type_and_nan(&num, pvst_int16_nan, 3, 200, &out);
    EXPECT_EQ(out.content_type, pvst_int16_nan);
    EXPECT_EQ(TParValue3::nan_code(&out), 3u);
    EXPECT_TRUE(out.flags & pvf_nan);
    EXPECT_EQ(out.stamp, 200u);
    // Code 0 is stored like other codes and replaces 3, while Keep leaves the stamp at 200.
    TParValue3::set_nan(&out, 0, Keep, &out);
    EXPECT_EQ(TParValue3::nan_code(&out), 0u);
    EXPECT_EQ(out.stamp, 200u);
    // The new type has no NaN codes, so only the type changes: payload and stamp remain those of
    // num, and the 200 is not used.
    TParValue3::set_type_and_nan(&num, pvst_io16, 3, 200, &out);
    EXPECT_EQ(out.content_type, pvst_io16); // the new type stays
    EXPECT_EQ(out.stamp, 100u);
    EXPECT_EQ(out.payload, num.payload);

    TParValue3 variant;
    TParValue3::create_variant(5, 100, &variant, 1);
    // Only a record that carries a quantity takes a new one. The variant goes from 5 to 9, while
    // num is copied byte for byte.
    TParValue3::set_quantity(&variant, 9, &out);
    EXPECT_EQ(out.aux, 9);
    TParValue3::set_quantity(&num, 9, &out);
    EXPECT_EQ(std::memcmp(&out, &num, sizeof num), 0);

    TParValue3::with_stamp(&num, 12345, &out);
    EXPECT_EQ(out.stamp, 12345u);
    EXPECT_EQ(out.payload, num.payload);

    // Each element gets its own value and stamp, so a copy that landed in the wrong place would
    // show.
    TParValue3 from[3], to[3];
    for (int i = 0; i < 3; ++i)
        TParValue3::create_numeric(pvst_uint8_std, 0, i, &from[i], 1, i);
    TParValue3* d = to;
    // copy_next takes the source first and returns the next place to write, which is why it ends
    // at to + 3.
    for (const TParValue3& s : from)
        d = TParValue3::copy_next(&s, d);
    EXPECT_EQ(d, to + 3);
    const TParValue3* s = from;
    // copy_from_next takes the destination first and returns the next place to read, so here the
    // source pointer advances.
    for (TParValue3& t : to)
        s = TParValue3::copy_from_next(&t, s);
    EXPECT_EQ(s, from + 3);
    EXPECT_EQ(std::memcmp(from, to, sizeof from), 0);
}

} // namespace
