/*
 * Tests parameter definitions, the enumerations, units and devices they refer to, and the
 * conversions between typed values and raw words. The fixture opens a database from the schema and
 * sample scripts, and the tests add their own records through Make and MakeEnum. Much of a
 * parameter's behaviour follows from its Typedef word, so many tables here start from such a word
 * and state the content type, display format or raw value that comes out. The last test uses free
 * functions such as BinaryBitsText, which reach the same database through registered services.
 */
#include "SysDBFixture.h"

#include "foundation/NaNCodes.h"
#include "foundation/RawValueFormat.h"
#include "foundation/ValueDisplayFormat.h"
#include "localdb/ContentTypes.h"
#include "localdb/DefParameter.h"
#include "localdb/DefQuantity.h"
#include "localdb/DefUnit.h"
#include "localdb/DeviceRecords.h"
#include "localdb/EnumRecords.h"
#include "localdb/TableQuantities.h"
#include "localdb/TableStrings.h"
#include "localdb/TableUnits.h"
#include "model/DefinitionValues.h"
#include "model/ParValue3.h"
#include "platform/rtl/Exceptions.h"

#include <cmath>

using bkv::parvalue::TParValue3;

namespace {

TEST(ContentTypes, TypedefWordsMapToContentTypesAndBack)
{
    // The high byte of the word selects a type class. For class 0, bit 0 of the low byte stands
    // for a signed number, bits 1 to 3 for a size and bit 4 for reserved invalid codes, as the raw
    // value tests below show. 0x0011 is thus a signed 16-bit number with such codes.
    const std::pair<std::uint16_t, int> cases[] = {
        {0x0011, 6},  {0x0010, 8},  {0x0005, 1},  {0x0000, 7},  {0x0013, 10}, {0x0006, 21}, {0x0008, 15},
        {0x000A, 19}, {0x000C, 22}, {0x0100, 34}, {0x0102, 35}, {0x0200, 44}, {0x0310, 28}, {0x0410, 29},
        {0x0501, 26}, {0x0600, 43}, {0x0700, 22}, {0x0800, 44}, {0x0900, 37}, {0x0A01, 27}, {0x0B00, 45},
        {0x0B08, 41}, {0x0B0A, 42}, {0x0C0A, 42}, {0x0D00, 38}, {0x0D02, 39}, {0x0E00, 40}, {0x0F10, 30},
        {0x0F02, 31}, {0x1010, 32}, {0x1002, 33}, {0x1100, 23}, {0x1200, 46}, {0x1300, 47}, {0x1400, 36},
        {0x1500, 48}, {0x1600, 22}, {0xFF00, 22},
    };
    for (const auto& [typedefWord, contentType] : cases)
        EXPECT_EQ(TypedefToContentType(typedefWord), contentType) << std::hex << typedefWord;
    try {
        TypedefToContentType(0x0B02);
        FAIL();
    } catch (const rtl::Exception& error) {
        EXPECT_STREQ(error.what(), "Unexpected ptdLinkOut.TypeSpecifier: 1");
    }
    // The way back is a mapping of its own, not an inverse: 0x0B00 gives content type 45, yet 45
    // gives class 12, and 47 comes from class 0x13 but goes back to 0.
    const std::pair<int, int> reverse[] = {{23, 17}, {24, 0}, {27, 10}, {31, 15}, {39, 13}, {45, 12},
                                           {46, 18}, {47, 0}, {5, 0}};
    for (const auto& [contentType, typeClass] : reverse)
        EXPECT_EQ(ContentTypeToTypedefClass(static_cast<std::uint8_t>(contentType)), typeClass) << contentType;
    const std::pair<int, int> kinds[] = {{28, 3}, {33, 4}, {35, 5}, {42, 6}, {45, 6}, {43, 7}, {44, 8}, {46, 9},
                                         {22, 1}};
    for (const auto& [contentType, kind] : kinds)
        EXPECT_EQ(ContentTypeToValueKind(static_cast<std::uint8_t>(contentType)), kind) << contentType;
}

class DefParameterTest : public SysDBFixture {
protected:
    void SetUp() override
    {
        Open({SchemaSql(), SampleSql()});
        sysDB->SetLanguage(2);
    }

    // Typed is what makes the Typedef word count; a record without it falls back to content type
    // 22. The returned reference stays valid when held grows, because the vector moves its
    // pointers, not the records.
    TDefParameter& Make(std::uint16_t typedefWord, std::int32_t systemUnit = 0)
    {
        auto* parameter = new TDefParameter;
        parameter->ID = ++lastID;
        parameter->Typedef = typedefWord;
        parameter->Typed = true;
        parameter->Factor = 1.0;
        parameter->SystemUnitID = systemUnit;
        parameter->SetSystemUnit(static_cast<TDefUnit*>(sysDB->Units->FindByID(systemUnit)));
        held.emplace_back(parameter);
        return *parameter;
    }

    TEnumRecord& MakeEnum(std::int32_t id, std::initializer_list<std::pair<std::int32_t, const char*>> items)
    {
        auto* enumeration = new TEnumRecord;
        enumeration->ID = id;
        for (const auto& [itemID, text] : items) {
            auto* item = new TEnumItemRecord;
            item->ID = itemID;
            item->Text = QString::fromUtf8(text);
            enumeration->Items.InsertSorted(item);
        }
        sysDB->Enums->InsertSorted(enumeration);
        return *enumeration;
    }

    struct Releaser {
        void operator()(TDefParameter* p) const { p->Release(); }
    };
    std::vector<std::unique_ptr<TDefParameter, Releaser>> held;
    std::int32_t lastID = 0;
};

TEST_F(DefParameterTest, ARecordNotReadFromATableHasNoType)
{
    TDefParameter plain;
    EXPECT_EQ(plain.GetContentType(), 22);
    TValueDisplayFormat display;
    plain.GetDisplayFormatForUnit(0, display);
    EXPECT_EQ(display.Kind, 1u);
    // The preset Factor and Mask show that the call writes plain defaults over old contents
    // instead of leaving them standing.
    TRawValueFormat raw;
    raw.Factor = 3.0;
    raw.Mask = 7;
    plain.GetDefaultDisplayFormat(raw);
    EXPECT_TRUE(raw.ValueClass == 0 && raw.Mask == 0 && raw.Factor == 1.0 && raw.NaNLimit == 0.0);
}

TEST_F(DefParameterTest, LimitsOfEnumsAndOfQuantities)
{
    // Without items the minimum lies above the maximum, 65535 against 0 or less, so the range
    // holds no item number at all.
    MakeEnum(50, {});
    TDefParameter& empty = Make(0x0200);
    empty.FK_EnumID = 50;
    EXPECT_EQ(empty.GetMinimum(), 65535.0);
    EXPECT_LE(empty.GetMaximum(), 0.0);

    MakeEnum(51, {{2, "two"}, {7, "seven"}});
    TDefParameter& ranged = Make(0x0800);
    ranged.FK_EnumID = 51;
    ranged.Max = 100.0;
    EXPECT_EQ(ranged.GetMinimum(), 2.0);
    EXPECT_EQ(ranged.GetMaximum(), 7.0);

    double lower = 0;
    double upper = 0;
    // Min and Max both at 0 count as no limits given. Without a unit, the range of the signed
    // 16-bit raw number is used, scaled by Factor: -32768 * 0.5 is -16384.
    TDefParameter& bare = Make(0x0001);
    bare.Min = bare.Max = 0.0;
    bare.Factor = 0.5;
    bare.GetMinMax(lower, upper);
    EXPECT_EQ(lower, -32768.0 * 0.5);
    EXPECT_EQ(upper, 32767.0 * 0.5);

    // Unit 1 is the system unit of pressure (0 .. 25 bar); unit 2 is kPa.
    TDefParameter& pressure = Make(0x0001, 1);
    pressure.Min = pressure.Max = 0.0;
    pressure.GetMinMax(lower, upper);
    EXPECT_EQ(lower, 0.0);
    EXPECT_EQ(upper, 25.0);
    // The quantity's upper limit of 25 bar is converted to the parameter's unit: kPa has the
    // factor 0.01, so 25 / 0.01 is 2500. The tolerance absorbs floating-point rounding.
    TDefParameter& kilopascal = Make(0x0001, 2);
    kilopascal.Min = kilopascal.Max = 0.0;
    kilopascal.GetMinMax(lower, upper);
    EXPECT_NEAR(upper, 2500.0, 1e-9);

    // The parameter's own setting for quantity 39 supplies its limits. Quantity 43 has no setting
    // here, so its limits do not come from the parameter's list.
    TDefParameter& variant = Make(0x1100);
    variant.QuantitySettings.push_back({39, 2, 1.0, 5.0});
    variant.GetLimitsForQuantity(39, lower, upper);
    EXPECT_TRUE(lower == 1.0 && upper == 5.0);
    variant.GetLimitsForQuantity(43, lower, upper);
    EXPECT_TRUE(lower == -50.0 && upper == 150.0);
}

TEST_F(DefParameterTest, CaptionsComeFromTheFallbackLanguageOnce)
{
    sysDB->SetLanguage(3);
    TDefParameter& parameter = Make(0x0001);
    parameter.FK_TextID = 57; // no German text
    EXPECT_EQ(parameter.GetCaption(), QStringLiteral("Settings"));
    sysDB->Texts->FindText(57)->Text = QByteArrayLiteral("changed");
    EXPECT_EQ(parameter.GetCaption(), QStringLiteral("Settings")); // cached
    // An empty caption is remembered as well, so FK_TextID has to be set before the first
    // GetCaption.
    TDefParameter& missing = Make(0x0001);
    missing.FK_TextID = 9999;
    EXPECT_EQ(missing.GetCaption(), QString());
    missing.FK_TextID = 50;
    EXPECT_EQ(missing.GetCaption(), QString()); // no second lookup, even after an empty one
}

TEST_F(DefParameterTest, ViewUnitsFollowTheExplicitUnitThePressureSettingAndTheTemperatureClass)
{
    TDefParameter& explicitUnit = Make(0x0001, 1);
    explicitUnit.SetViewUnit(static_cast<TDefUnit*>(sysDB->Units->FindByID(3)));
    EXPECT_EQ(explicitUnit.GetViewUnit()->GetUnitText(), QStringLiteral("psi"));

    TDefParameter& pressure = Make(0x0001, 1);
    EXPECT_EQ(pressure.GetViewUnit()->GetUnitText(), QStringLiteral("bar")); // the quantity's view unit
    // The same parameter moves from bar to kPa, so its view unit is worked out again on the next
    // call and a change of the setting reaches existing parameters.
    sysDB->PressureUnitID = 2;
    EXPECT_EQ(pressure.GetViewUnit()->GetUnitText(), QStringLiteral("kPa"));

    // Both parameters are given unit 6, and the type class decides between them: 0x05 takes the
    // shared unit for absolute temperatures, 0x0A the one for differences. The comparison is by
    // pointer, so an equal copy of the unit would fail.
    EXPECT_EQ(Make(0x0501, 6).GetViewUnit(), sysDB->AbsoluteTemperatureUnit);
    EXPECT_EQ(Make(0x0A01, 6).GetViewUnit(), sysDB->RelativeTemperatureUnit);
    EXPECT_EQ(Make(0x0001).GetViewUnit(), nullptr);
}

TEST_F(DefParameterTest, DisplayKindsByClass)
{
    // Absolute and relative temperatures convert through separate units, so the scale has to be
    // set on both. Scale 2 shows Fahrenheit: 20 becomes 20 * 1.8 + 32 = 68, while a difference of
    // 10 becomes 18, without the offset.
    sysDB->AbsoluteTemperatureUnit->SetTemperatureScale(2);
    sysDB->RelativeTemperatureUnit->SetTemperatureScale(2);
    struct Case {
        const char* name;
        std::uint16_t typedefWord;
        std::int32_t unit;
        const char* format;
        std::uint32_t kind;
        const char* mask;
    };
    // A parameter's own Format does not win everywhere. For a plain number, 0.000 replaces the
    // 0.00 that the same unit gives by itself, but the 64-bit row keeps its grouped mask, the
    // temperature row turns 0.00 into 0.0 and the variant ends up with no mask.
    const Case cases[] = {
        {"48-bit", 0x0008, 0, "", 2, "#,##0"},
        {"64-bit", 0x000A, 1, "0.0", 2, "#,##0"},
        {"plain, no unit", 0x0001, 0, "", 1, ""},
        {"with unit and prefixes", 0x0001, 1, "", 3, "0.00"},
        {"own format", 0x0001, 1, "0.000", 3, "0.000"},
        {"temperature", 0x0501, 6, "0.00", 3, "0.0"},
        {"temperature difference", 0x0A01, 6, "", 4, "0.0"},
        {"variant ignores its format", 0x1100, 1, "0.0000", 3, ""},
        {"class 7", 0x0700, 1, "0.0", 0, "0.0"},
        {"class 18", 0x1200, 1, "", 0, ""},
        {"enumeration", 0x0200, 0, "", 1, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TDefParameter& parameter = Make(c.typedefWord, c.unit);
        parameter.Format = QString::fromLatin1(c.format);
        TValueDisplayFormat display;
        parameter.GetViewDisplayFormat(display);
        EXPECT_EQ(display.Kind, c.kind);
        // For kind 0 the mask column is not compared.
        if (c.kind != 0) {
            EXPECT_EQ(display.FormatString, QString::fromLatin1(c.mask));
        }
    }
    TDefParameter& temperature = Make(0x0501, 6);
    TValueDisplayFormat display;
    temperature.GetViewDisplayFormat(display);
    EXPECT_EQ(display.UnitText, QStringLiteral("\u00B0F"));
    EXPECT_NEAR(display.ToView(20.0), 68.0, 1e-9);
    TDefParameter& difference = Make(0x0A01, 6);
    difference.GetViewDisplayFormat(display);
    EXPECT_NEAR(display.ToView(10.0), 18.0, 1e-9);
}

TEST_F(DefParameterTest, RawWordsAndValues)
{
    TParValue3 value{};
    struct ToRaw {
        const char* name;
        std::uint16_t typedefWord;
        std::uint16_t mask;
        double factor;
        unsigned contentType;
        double x;
        std::uint64_t raw;
    };
    // Invalid codes count down from the top of the type's range: code 3 in an unsigned 16-bit word
    // is 65535 - 3 = 0xFFFC. A mask shifts the number up to its lowest set bit, so 5 under 0x00F0
    // becomes 0x50. Scaling divides by Factor: 2.25 / 0.1 is 22.5, and the half rounds up to 23.
    const ToRaw toRaw[] = {
        {"invalid unsigned 16-bit, code 3", 0x0010, 0, 1.0, 8, MakeNaNDouble(3), 0xFFFC},
        {"invalid signed 32-bit, code 0", 0x0013, 0, 1.0, 10, MakeNaNDouble(0), 0x7FFFFFFF},
        {"masked 16-bit field", 0x0000, 0x00F0, 1.0, 7, 5.0, 0x0050},
        {"scaled and rounded", 0x0001, 0, 0.1, 22, 2.25, 23},
        {"a factor of 0 counts as 1", 0x0001, 0, 0.0, 5, 7.0, 7},
        {"negative signed 16-bit", 0x0001, 0, 1.0, 5, -2.0, 0xFFFE},
    };
    for (const ToRaw& c : toRaw) {
        SCOPED_TRACE(c.name);
        TDefParameter& parameter = Make(c.typedefWord);
        parameter.Mask = c.mask;
        parameter.Factor = c.factor;
        TParValue3::create_numeric(c.contentType, 0, 0, &value, 1.0, c.x);
        EXPECT_EQ(parameter.ValueToRaw(value), c.raw);
    }
    // A size that ValueToRaw cannot write makes it throw rather than return some default word.
    TDefParameter& wide = Make(0x000E); // size 7
    TParValue3::create_numeric(22, 0, 0, &value, 1.0, 1.0);
    EXPECT_THROW(wide.ValueToRaw(value), rtl::Exception);

    struct FromRaw {
        std::uint16_t typedefWord;
        std::uint64_t raw;
        std::int32_t kind;
        double value; // NaN codes as -(code + 1)
    };
    // Kind -1 is a number, -2 an invalid code and -3 the answer for the 48-bit and 64-bit words,
    // which yield no number here. In the unsigned 16-bit rows, 65501 is still code 34, while 65500
    // is already a number, 32750 after the factor 0.5.
    const FromRaw fromRaw[] = {
        {0x0010, 65535, -2, -1},      {0x0010, 65501, -2, -35},   {0x0010, 65500, -1, 65500 * 0.5},
        {0x0011, 32767, -2, -1},      {0x0001, 0xFFFE, -1, -1.0}, {0x0008, 1, -3, 0},
        {0x000A, 1, -3, 0},           {0x0012, 4294967295u, -2, -1}, {0x0004, 0x80, -1, 64.0},
    };
    for (const FromRaw& c : fromRaw) {
        SCOPED_TRACE(c.typedefWord);
        TDefParameter& parameter = Make(c.typedefWord);
        parameter.Factor = 0.5;
        TDefParameter::TRawResult result;
        parameter.RawToValue(c.raw, result);
        EXPECT_EQ(result.Kind, c.kind);
        if (c.kind == -2) {
            EXPECT_EQ(NaNCodeOfDouble(result.Value), static_cast<std::uint32_t>(-c.value - 1));
        } else {
            EXPECT_EQ(result.Value, c.value);
        }
    }
}

TEST_F(DefParameterTest, InvertedBitsStrategyClassesAndCopies)
{
    // Bit 15 of 0x8001 marks a text for a cleared bit; the rest, 0x0001, is the bit itself and
    // goes into the mask. Item 2 lacks the mark and adds nothing.
    MakeEnum(60, {{0x8001, "heater off"}, {2, "fan"}});
    TDefParameter& bits = Make(0x0600);
    bits.FK_EnumID = 60;
    EXPECT_EQ(bits.GetInvertedBitsMask(), 0x0001);
    // A selection without the inverted item removes its bit. The entry 0x8000 brings it back
    // although 0x8001 is not listed, so it does not act as an ordinary item number.
    bits.EnumSelection = {2};
    EXPECT_EQ(bits.GetInvertedBitsMask(), 0);
    bits.EnumSelection = {0x8000};
    EXPECT_EQ(bits.GetInvertedBitsMask(), 0x0001);

    // Among these classes both 0x80 and 0x02 must be set; 0x20 makes no difference, as 0x82 and
    // 0xA2 show.
    const std::pair<std::uint16_t, bool> classes[] = {{0x82, true}, {0xA2, true}, {0x80, false}, {0xA0, false},
                                                      {0x02, false}};
    for (const auto& [parameterClass, strategy] : classes) {
        TDefParameter& parameter = Make(0x0001);
        parameter.Class = parameterClass;
        EXPECT_EQ(parameter.IsStrategyParameter(), strategy) << parameterClass;
    }

    MakeEnum(61, {{3, "three"}});
    TDefParameter& source = Make(0x0200, 1);
    source.FK_EnumID = 61;
    source.Max = 9.0;
    source.FK_TextID = 53;
    // Assign stores resolved values: the copy's Max is the enumeration's 3, not the source's field
    // of 9, and its Caption is the text looked up for ID 53. The system unit is shared by pointer.
    TDefParameter copy;
    copy.Assign(source);
    EXPECT_EQ(copy.Max, 3.0);
    EXPECT_EQ(copy.Caption, QStringLiteral("Temperature"));
    EXPECT_EQ(copy.SystemUnit, source.SystemUnit);
    EXPECT_EQ(copy.Quantity, nullptr);
}

TEST_F(DefParameterTest, EnumerationNamesAndDevices)
{
    TEnumRecord& modes = MakeEnum(70, {{1, "Off"}, {2, "On"}, {7, "Seven"}});
    EXPECT_EQ(modes.GetItemName(65503), QStringLiteral("Sensor short-circuited")); // parameter code 2
    EXPECT_EQ(modes.GetItemName(7), QStringLiteral("Seven"));
    EXPECT_EQ(modes.GetItemName(8), QString());
    EXPECT_EQ(modes.GetMinItemID(), 1);
    EXPECT_EQ(modes.GetMaxItemID(), 7);
    EXPECT_EQ(MakeEnum(71, {}).GetMinItemID(), 65535);
    modes.SetKind(1);
    EXPECT_EQ(modes.ItemsText, QStringLiteral("\"1=Off\",\"2=On\",\"7=Seven\""));
    // Clearing the text first would make a rebuild visible. Code that changes items therefore
    // cannot count on SetKind with the same kind to refresh ItemsText.
    modes.ItemsText.clear();
    modes.SetKind(1);
    EXPECT_EQ(modes.ItemsText, QString()); // same kind: no rebuild
    TEnumRecord& bitSet = MakeEnum(72, {{1, "Pump"}, {0x8001, "Heater off"}});
    // Kind 2 strips bit 15 and writes an exclamation mark in its place, so 0x8001 becomes !1.
    bitSet.SetKind(2);
    EXPECT_EQ(bitSet.ItemsText, QStringLiteral("\"1=Pump\",\"!1=Heater off\""));

    auto* device = new TDeviceRecord;
    device->ID = 9;
    auto* version = new TDeviceVersionRecord;
    version->ID = 1;
    // The number that FindVersion looks for sits in the high word, so 0x30000 answers to 3. Failed
    // lookups return shared fallback records, not null.
    version->Version = 0x30000;
    device->Versions.InsertSorted(version);
    sysDB->Devices->InsertSorted(device);
    EXPECT_EQ(FindDevice(9)->FindVersion(3), version);
    EXPECT_EQ(FindDevice(9)->FindVersion(4), sysDB->FallbackDeviceVersion);
    EXPECT_EQ(FindDevice(10), sysDB->UnknownDevice);
    EXPECT_EQ(GetDeviceName(10), QString());
}

TEST_F(DefParameterTest, TheValueModelReadsDefinitionsThroughTheRegisteredServices)
{
    ASSERT_EQ(DefinitionsServices(), sysDB.get());
    MakeEnum(80, {{1, "Pump"}, {2, "Fan"}, {32769, "Heater off"}});
    MakeEnum(81, {{0, "None"}});
    auto* boolean = &MakeEnum(82, {{0, "Off"}, {1, "On"}});
    boolean->Name = QStringLiteral("PE_BOOL_T");
    struct Case {
        std::uint16_t enumID;
        std::uint16_t bits;
        std::vector<std::uint16_t> filter;
        const char* text;
        std::int32_t lines;
    };
    // 32769 is 0x8001, the inverted text for bit 1: the bits 0x0002 leave bit 1 clear, so Heater
    // off joins Fan, while 0x0003 shows Pump instead. A filter names the items that may appear. An
    // empty text still counts as one line, as enumeration 81 with 0x0004 shows.
    const Case cases[] = {
        {80, 0x0003, {}, "Pump\r\nFan", 2},  {80, 0x0002, {}, "Fan\r\nHeater off", 2}, {80, 0, {}, "Heater off", 1},
        {80, 0x0003, {2}, "Fan", 1},         {81, 0, {}, "None", 1},                    {81, 0x0004, {}, "", 1},
        {99, 1, {}, "Enum not found!", 1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(BinaryBitsText(c.enumID, c.bits, c.filter), QString::fromLatin1(c.text)) << c.enumID << c.bits;
        EXPECT_EQ(BinaryBitsCount(c.enumID, c.bits, c.filter), c.lines) << c.enumID << c.bits;
    }
    EXPECT_EQ(EnumItemText(80, 2), QStringLiteral("Fan"));
    EXPECT_EQ(EnumItemText(80, 65502), QStringLiteral("No sensor"));
    // An unknown item of a known enumeration shows its number here, whereas EnumTextByName below
    // answers that case with an empty string.
    EXPECT_EQ(EnumItemText(80, 5), QStringLiteral("5"));
    EXPECT_EQ(EnumItemText(99, 1), QString());
    EXPECT_EQ(EnumTextByName(QStringLiteral("pe_bool_t"), 1), QStringLiteral("On"));
    EXPECT_EQ(EnumTextByName(QStringLiteral("PE_BOOL_T"), 2), QString());
    EXPECT_EQ(EnumTextByName(QStringLiteral("PE_BOOL_T"), -1), QString());
    EXPECT_EQ(UnitFactor(2), 0.01);
    EXPECT_EQ(UnitFactor(77), std::nullopt);
    TDefParameter& parameter = Make(0x0013, 1);
    EXPECT_EQ(DefParameterContentType(parameter), 10);
    EXPECT_EQ(DefParameterFields(parameter).Typedef, 0x0013);

    // The group model's raw values take the definition's Typedef, scale and mask.
    ASSERT_EQ(DefinitionValueServices(), sysDB.get());
    TDefParameter& scaled = Make(0x0001);
    scaled.Factor = 0.1;
    TParValue3 value{};
    TParValue3::create_numeric(22, 0, 0, &value, 1.0, 2.25);
    // These are the numbers of the scaled row in RawWordsAndValues; the free function has to
    // arrive at the same 23.
    EXPECT_EQ(ValueToRaw(scaled, value), 23);
}

} // namespace
