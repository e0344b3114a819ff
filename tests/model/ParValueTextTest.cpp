/*
 * Checks how values become display text: number and unit as separate parts, the joined text, the
 * decimal exponent used for a prefix, and the special texts for invalid, yes/no and enumeration
 * values. Most tests run in a fixture that supplies fake definitions and restores the number and
 * locale settings afterwards. A test must choose Dutch or English before it formats numbers, since
 * the results depend on both global settings. The final test runs without the fixture to check the
 * fallbacks used when no definitions are available.
 */
#include "FakeDefinitions.h"
#include "ParValueTestSupport.h"

#include "foundation/ValueDisplayFormat.h"
#include "model/ParValueText.h"
#include "platform/rtl/FormatSettings.h"

#include <QLocale>
#include <gtest/gtest.h>

using namespace bkv::parvalue;

namespace {

// Runs the checks once with Dutch and once with English conventions: the float formatting reads
// the program's settings, the integer and date texts the thread's locale; both are set here.
class ValueTextTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        rtl::DefaultFormatSettings() = saved;
        // The locale is reset to C and not to an earlier one, so a test cannot rely on a locale
        // set before it ran.
        QLocale::setDefault(QLocale::c());
    }

    static void Dutch()
    {
        rtl::DefaultFormatSettings() = DutchSettings();
        QLocale::setDefault(QLocale("nl_NL"));
    }
    static void English()
    {
        rtl::DefaultFormatSettings() = EnglishSettings();
        QLocale::setDefault(QLocale("en_US"));
    }

    // Watts with every decimal prefix, the unit shown in a column of its own.
    static TValueDisplayFormat Watts(std::uint16_t step = 1, std::uint8_t position = 2)
    {
        // Positions 2 and 3 show the unit in these tests, while position 1 leaves it out and also
        // stops prefixing: 1500 then stays "1.500".
        TValueDisplayFormat f;
        f.UnitText = QStringLiteral("W");
        f.PrefixStep = step;
        f.PrefixMask = 0xFFFFFFFF;
        f.UnitPosition = position;
        return f;
    }

    FakeDefinitions definitions;
    rtl::FormatSettings saved = rtl::DefaultFormatSettings();
};

// One value and format with the expected number text in both conventions; the unit text is the
// same in either.
struct TextCase {
    const char* what;
    TParValue3 value;
    TValueDisplayFormat format;
    const char* dutchValue;
    const char* englishValue;
    const char* unit;
};

TEST_F(ValueTextTest, PartsInBothLocales)
{
    TValueDisplayFormat kelvin = Watts(1, 3); // stored in degrees Celsius, shown in kelvin
    kelvin.UnitText = QStringLiteral("K");
    kelvin.SystemBias = 273.15;
    TValueDisplayFormat perMille = Watts(1, 1);
    // The shown number is the stored one divided by ViewFactor: 100 / 1000 gives 0.1.
    perMille.ViewFactor = 1000;
    TValueDisplayFormat noPrefixes = Watts();
    // With this mask no prefix is used in the cases below, so 1234.5 keeps its size and the unit
    // stays "W".
    noPrefixes.PrefixMask = 0x10000;
    TValueDisplayFormat plainKelvin = kelvin;
    plainKelvin.PrefixMask = 0x10000;

    // Time words hold hours times 100 plus minutes, so 1230 reads 12:30. Date words count days
    // from 2 January 2000, so 31 is 2 February. Durations in minutes are split, 90 becoming 1 h 30
    // m.
    const TextCase cases[] = {
        {"int16 prefixed to kilo", Make(pvst_int16_std, Dbl(1500)), Watts(), "1,5", "1.5", "kW"},
        {"unit position 1 keeps the unit out", Make(pvst_int16_std, Dbl(1500)), Watts(1, 1), "1.500", "1,500", ""},
        {"the letter of the exponent divided by", Make(pvst_uint32_std, Dbl(2.5e6)), Watts(2), "2,5", "2.5", "MW"},
        {"steps of three decades", Make(pvst_uint32_std, Dbl(4.2e6)), Watts(3), "4,2", "4.2", "MW"},
        {"small numbers take milli", Make(pvst_double, Dbl(0.0042)), Watts(3), "4,2", "4.2", "mW"},
        {"without prefixes the unit stays bare", Make(pvst_double, Dbl(1234.5)), noPrefixes, "1.234,5", "1,234.5",
         "W"},
        {"view unit conversion", Make(pvst_uint16_std, Dbl(100)), perMille, "0,1", "0.1", ""},
        {"temperature in the view unit", Make(pvst_temp_val16, Dbl(20)), kelvin, "293,15", "293.15", "K"},
        {"a double in the view unit", Make(pvst_double, Dbl(20)), plainKelvin, "293,15", "293.15", "K"},
        {"48-bit numbers with separators", Make(pvst_uint48_std, Int(1234567)), noPrefixes, "1.234.567", "1,234,567",
         "W"},
        {"64-bit negative numbers", Make(pvst_sint64_std, SInt(-9000000)), Watts(), "-9.000.000", "-9,000,000", "W"},
        {"a time of day never has a unit", Make(pvst_time16, Int(1230)), Watts(), "12:30", "12:30", ""},
        {"a date in the locale's short form", Make(pvst_date16, Int(31)), Watts(), "02-02-2000", "2/2/00", ""},
        {"a duration never has a unit", Make(pvst_dtime_min16, Int(90)), Watts(), "1h. 30m.", "1h. 30m.", ""},
    };
    for (auto setLocale : {&Dutch, &English}) {
        setLocale();
        // Comparing the function pointer tells which column of expected texts applies.
        const bool dutch = setLocale == &Dutch;
        for (const TextCase& c : cases) {
            SCOPED_TRACE(std::string(c.what) + (dutch ? " (Dutch)" : " (English)"));
            const ParValueParts parts = FormatParValueParts(&c.value, c.format);
            // The expected texts are decoded as UTF-8, so the table can hold characters outside
            // ASCII.
            EXPECT_EQ(parts.Value, QString::fromUtf8(dutch ? c.dutchValue : c.englishValue));
            EXPECT_EQ(parts.Unit, QString::fromUtf8(c.unit));
        }
    }
}

TEST_F(ValueTextTest, WholeTextsAndExponent)
{
    Dutch();
    const TParValue3 power = Make(pvst_int16_std, Dbl(1500));
    EXPECT_EQ(FormatParValueWithUnit(&power, Watts()), QStringLiteral("1,5 kW"));
    EXPECT_EQ(FormatParValueWithUnit(&power, Watts(1, 1)), QStringLiteral("1.500"));
    // The plain text is never prefixed and carries no unit.
    EXPECT_EQ(FormatParValue(&power, Watts()), QStringLiteral("1.500"));

    // The start value 99 can be none of the expected exponents, so the check shows that the call
    // writes its output.
    std::int32_t e = 99;
    EXPECT_EQ(FormatParValueText(&power, Watts(), &e), QStringLiteral("1,5"));
    // The exponent is the power of ten the number was divided by: 1500 / 10^3 gives 1.5.
    EXPECT_EQ(e, 3);
    const TParValue3 time = Make(pvst_time16, Int(905));
    EXPECT_EQ(FormatParValueText(&time, Watts(), &e), QStringLiteral("09:05"));
    // The previous call left 3 here, so the 0 proves that an unprefixed text resets the exponent.
    EXPECT_EQ(e, 0);
    // Integer types without a factor are never prefixed.
    const TParValue3 big = Make(pvst_uint64_std, Int(5000000));
    EXPECT_EQ(FormatParValueText(&big, Watts(), &e), QStringLiteral("5.000.000"));
    EXPECT_EQ(e, 0);
    // A prefix needs the unit text for integer types, not for floating ones.
    TValueDisplayFormat bare = Watts();
    bare.UnitText.clear();
    EXPECT_EQ(FormatParValueText(&power, bare, &e), QStringLiteral("1.500"));
    const TParValue3 real = Make(pvst_double, Dbl(1500));
    EXPECT_EQ(FormatParValueText(&real, bare, &e), QStringLiteral("1,5"));
    EXPECT_EQ(e, 3);
}

TEST_F(ValueTextTest, SpecialTexts)
{
    English();
    TValueDisplayFormat yesNo = Watts();
    yesNo.UnitID = 59;
    yesNo.UnitType = 1;
    TValueDisplayFormat items = Watts();
    items.EnumID = 7;

    // A value without content gives empty texts, not a "-" or an error text.
    TParValue3 v{};
    EXPECT_EQ(FormatParValue(&v, Watts()), QString());
    ParValueParts parts = FormatParValueParts(&v, Watts());
    EXPECT_TRUE(parts.Value.isEmpty() && parts.Unit.isEmpty());

    // Invalid values show the name of their NaN code, code 0 being the table's entry 34.
    v = Make(pvst_int16_nan, Int(32767));
    EXPECT_EQ(FormatParValueWithUnit(&v, Watts()), QStringLiteral("Code34"));
    // Input and output are the same object, so the value is turned invalid in place.
    TParValue3::set_nan(&v, 4, TParValue3::KeepStamp, &v);
    EXPECT_EQ(FormatParValueWithUnit(&v, Watts()), QStringLiteral("Code30"));
    // In the 16-bit unsigned types the codes count down from 65535, so 65534 is code 1 and 65525
    // is code 10.
    v = Make(pvst_time16, Int(65534)); // code 1
    EXPECT_EQ(FormatParValue(&v, Watts()), QStringLiteral("Code33"));
    v = Make(pvst_uint16_nan, Int(65525)); // code 10: no name in the table
    EXPECT_EQ(FormatParValue(&v, Watts()), QStringLiteral("ParCode: 24"));
    v = Make(pvst_double, Dbl(MakeNaNDouble(100))); // a received code past the table
    EXPECT_EQ(FormatParValue(&v, Watts()), QStringLiteral("ParCode: 0"));

    // A yes/no variant reads the PE_BOOL_T names; a variant without text shows "-".
    TParValue3::create_variant(59, 10, &v, 1);
    EXPECT_EQ(FormatParValueWithUnit(&v, yesNo), QStringLiteral("Yes W"));
    // 7 has no yes/no name. The parts then hold "-" without a unit, while the plain text stays
    // empty, so the two functions are not interchangeable here.
    TParValue3::create_variant(59, 10, &v, 7);
    parts = FormatParValueParts(&v, yesNo);
    EXPECT_EQ(parts.Value, QStringLiteral("-"));
    EXPECT_EQ(parts.Unit, QString());
    EXPECT_EQ(FormatParValue(&v, yesNo), QString());
    // With the ordinary format a variant is treated as a number, so 2500 takes the kilo prefix.
    TParValue3::create_variant(3, 10, &v, 2500);
    EXPECT_EQ(FormatParValueWithUnit(&v, Watts()), QStringLiteral("2.5 kW"));

    TParValue3::create_enum(7, 10, &v, 2);
    EXPECT_EQ(FormatParValueWithUnit(&v, items), QStringLiteral("Pump"));
    // 5 has bits 0 and 2 set; the names of the set bits are joined with a line break.
    TParValue3::create_binary(7, 10, &v, 5);
    EXPECT_EQ(FormatParValueWithUnit(&v, items), QStringLiteral("Fan\r\nValve"));
    // The names are looked up with the EnumID of the format, not with the 7 given when the value
    // was created. Without that id a bit set gives an error text, but a single item gives an empty
    // one.
    EXPECT_EQ(FormatParValueWithUnit(&v, Watts()), QStringLiteral("Enum not found!"));
    TParValue3::create_enum(7, 10, &v, 2);
    EXPECT_EQ(FormatParValueWithUnit(&v, Watts()), QString()); // unknown enumeration
}

TEST(ValueTextParts, PrefixedUnitAndJoin)
{
    // Exponents with no letter here, such as 1, 15, -16 and 40, return the bare unit; the caller
    // gets no sign that the prefix is missing.
    const std::pair<int, const char*> prefixes[] = {
        {-6, "µW"}, {-3, "mW"}, {-2, "cW"}, {-1, "dW"}, {0, "W"},  {1, "W"},   {2, "hW"},
        {3, "kW"},  {6, "MW"},  {9, "GW"},  {12, "TW"}, {15, "W"}, {-16, "W"}, {40, "W"},
    };
    for (const auto& [k, text] : prefixes)
        EXPECT_EQ(PrefixedUnitText(k, QStringLiteral("W")), QString::fromUtf8(text)) << k;
    // The separating space appears only when there is a unit, so no trailing blank is left.
    EXPECT_EQ(JoinValueAndUnit({QStringLiteral("1"), {}}), QStringLiteral("1"));
    EXPECT_EQ(JoinValueAndUnit({QStringLiteral("1"), QStringLiteral("W")}), QStringLiteral("1 W"));
}

} // namespace

TEST(ValueTextWithoutDatabase, FallbackTexts)
{
    // The fallbacks can only be observed while no definitions service is registered, so the test
    // stops here if one is left over.
    ASSERT_EQ(DefinitionsServices(), nullptr);
    const TParValue3 invalid = Make(pvst_int16_nan, Int(32767));
    // The table entry is still worked out, 34 for code 0, but with no names to read its number is
    // shown.
    EXPECT_EQ(FormatParValue(&invalid, {}), QStringLiteral("ParCode: 34"));
    TParValue3 bits;
    TParValue3::create_binary(7, 10, &bits, 5);
    TValueDisplayFormat items;
    items.EnumID = 7;
    // Setting the EnumID is not enough: without a service the lookup fails as it does for an
    // unknown enumeration.
    EXPECT_EQ(FormatParValue(&bits, items), QStringLiteral("Enum not found!"));
}
