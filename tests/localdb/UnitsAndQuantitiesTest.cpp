/*
 * Checks unit conversion, the texts built from units, and how units and quantities are loaded,
 * saved and deleted. The first three tests work on objects made by hand; the others run on a
 * sample database opened through the fixture. Those change either the loaded items in memory or
 * the rows by SQL, then call the table objects and compare both sides. The order of SQL, Load and
 * save calls is therefore part of what each test states.
 */
#include "SysDBFixture.h"

#include "localdb/DefParameter.h"
#include "localdb/DefQuantity.h"
#include "localdb/DefUnit.h"
#include "localdb/TableParameters.h"
#include "localdb/TableQuantities.h"
#include "localdb/TableStrings.h"
#include "localdb/TableUnits.h"

namespace {

// Factor and Bias lead from a unit to the base of its quantity, here degrees Celsius, and
// conversion goes through that base. 20 C in F is (20 + 160/9) / (5/9) = 68. A relative value
// leaves the bias out, so a difference of 10 becomes 10 / (5/9) = 18. Where no conversion is
// possible, the value comes back unchanged.
TEST(UnitConversion, ConvertsOnlyBetweenUnitsOfOneQuantity)
{
    TDefUnit celsius;
    celsius.FK_QuantityID = 43;
    TUnitTemperature fahrenheit;
    fahrenheit.SetTemperatureScale(2);
    TDefUnit bar;
    bar.FK_QuantityID = 39;
    // Shares the quantity of celsius, so that only the factor of 0, which would be a divisor, can
    // stop the conversion.
    TDefUnit flat;
    flat.FK_QuantityID = 43;
    flat.Factor = 0.0;
    struct Case {
        const char* name;
        const TDefUnit* from;
        const TDefUnit* to;
        bool relative;
        double value;
        double expected;
    };
    const Case cases[] = {
        {"20 C in F", &celsius, &fahrenheit, false, 20.0, 68.0},
        {"a difference of 10", &celsius, &fahrenheit, true, 10.0, 18.0},
        {"32 F in C", &fahrenheit, &celsius, false, 32.0, 0.0},
        {"other quantity", &celsius, &bar, false, 20.0, 20.0},
        {"same unit", &celsius, &celsius, false, 20.0, 20.0},
        {"missing unit", &celsius, nullptr, false, 20.0, 20.0},
        {"factor 0", &celsius, &flat, false, 20.0, 20.0},
    };
    // A tolerance is needed because 5/9 has no exact binary form.
    for (const Case& c : cases)
        EXPECT_NEAR(ConvertUnitValue(c.from, c.to, c.relative, c.value), c.expected, 1e-9) << c.name;
}

TEST(UnitConversion, TemperatureScalesAndNewUnits)
{
    struct Case {
        std::int32_t kind;
        bool relative;
        const char* text;
        double factor;
        double bias;
    };
    // Kinds outside 0 to 2 act as Celsius, yet ScaleKind keeps the number that was given. Each
    // bias belongs to a formula that ends in Celsius: 32 F gives 32 * 5/9 - 160/9 = 0.
    const Case cases[] = {
        {0, false, "\u00B0C", 1.0, 0.0},     {-1, false, "\u00B0C", 1.0, 0.0}, {7, false, "\u00B0C", 1.0, 0.0},
        {1, false, "K", 1.0, -273.15},        {1, true, "K", 1.0, 0.0},
        {2, false, "\u00B0F", 5.0 / 9.0, -160.0 / 9.0}, {2, true, "\u00B0F", 5.0 / 9.0, 0.0},
    };
    for (const Case& c : cases) {
        TUnitTemperature unit;
        // Relative is set before the scale is chosen, as the expected bias depends on both: 1 K as
        // a difference is also 1 degree Celsius, so no bias applies.
        unit.Relative = c.relative;
        unit.SetTemperatureScale(c.kind);
        EXPECT_EQ(unit.GetUnitText(), QString::fromUtf8(c.text)) << c.kind;
        EXPECT_DOUBLE_EQ(unit.Factor, c.factor) << c.kind;
        EXPECT_DOUBLE_EQ(unit.Bias, c.bias) << c.kind;
        EXPECT_EQ(unit.ScaleKind, c.kind);
    }
    TUnitTemperature temperature;
    EXPECT_TRUE(temperature.FK_QuantityID == 43 && temperature.Position == 3 && temperature.Format == "0.0");
    const TDefUnit fresh;
    // A new unit starts with bit 16 alone set in its prefix mask and with a neutral factor of 1.
    EXPECT_EQ(fresh.Prefixes, 0x10000u);
    EXPECT_EQ(fresh.Factor, 1.0);
    EXPECT_EQ(UnitPrefixText.size(), 32);
}

TEST(UnitConversion, ValueToTextPlacesTheUnitByPosition)
{
    TDefUnit euro;
    euro.Unit = QStringLiteral("\u20AC");
    euro.Format = QStringLiteral("0.00");
    struct Case {
        std::int32_t position;
        const char* format;
        const char* expected;
    };
    // Position 2 puts the unit in front, 0 and 3 put it behind, and 1 leaves it out. With an empty
    // format the unit's own "0.00" is used, hence 12.00 in the last row.
    const Case cases[] = {
        {2, "0", "\u20AC 12"}, {0, "0", "12 \u20AC"}, {3, "0", "12 \u20AC"}, {1, "0", "12"}, {3, "", "12.00 \u20AC"},
    };
    for (const Case& c : cases) {
        euro.Position = c.position;
        EXPECT_EQ(TDefUnit::ValueToText(&euro, QString::fromLatin1(c.format), 12.0), QString::fromUtf8(c.expected))
            << c.position;
    }
    // Without a unit the bare number remains.
    EXPECT_EQ(TDefUnit::ValueToText(nullptr, QStringLiteral("0"), 12.0), QStringLiteral("12"));

    // Only a run of zeros after the point counts as fixed decimals. A '#' among them gives 0, as
    // does a point with nothing behind it.
    const std::pair<const char*, int> decimals[] = {{"0.00", 2}, {"#,##0.0", 1}, {"0", 0}, {"", 0}, {"0.0#", 0},
                                                    {"0.", 0}};
    for (const auto& [format, count] : decimals)
        EXPECT_EQ(CountFormatDecimals(QString::fromLatin1(format)), count) << format;
}

// Opens the sample database and looks up loaded items by id. The casts are unchecked and rely on
// each table holding its own item type; an id that is not found stays a null pointer through the
// cast.
class UnitsAndQuantitiesTest : public SysDBFixture {
protected:
    TSysDB& OpenSample(const QStringList& extra = {})
    {
        // The extra scripts come last, so they can drop or rewrite what the schema and sample
        // scripts have created.
        Open(QStringList{SchemaSql(), SampleSql()} + extra);
        sysDB->SetLanguage(2);
        return *sysDB;
    }

    TDefUnit* Unit(std::int32_t id) { return static_cast<TDefUnit*>(sysDB->Units->FindByID(id)); }
    TDefQuantity* Quantity(std::int32_t id) { return static_cast<TDefQuantity*>(sysDB->Quantities->FindByID(id)); }
};

TEST_F(UnitsAndQuantitiesTest, LoadsUnitsAndQuantitiesWithTheirTexts)
{
    TSysDB& sys = OpenSample();
    ASSERT_EQ(sys.Units->Count(), 5);
    EXPECT_EQ(Unit(6)->GetUnitText(), QStringLiteral("\u00B0C"));
    EXPECT_EQ(Unit(1)->FK_QuantityID, 39);
    EXPECT_DOUBLE_EQ(Unit(2)->Factor, 0.01);
    EXPECT_EQ(Unit(1)->Prefixes, 0x12000u);
    ASSERT_EQ(sys.Quantities->Count(), 3);
    EXPECT_EQ(Quantity(43)->Text, QStringLiteral("Temperature"));
    EXPECT_EQ(Quantity(39)->MemoText, QStringLiteral("Pressure measured in bar; one measuring point."));
    EXPECT_EQ(sys.Quantities->MaxQuantityID, 43);
    EXPECT_TRUE(sys.Quantities->HasTextColumn);

    // The temperature quantity shows the shared absolute temperature unit, although its system
    // unit is the loaded unit 6.
    EXPECT_EQ(Quantity(43)->GetViewUnit(), sys.AbsoluteTemperatureUnit);
    EXPECT_EQ(Quantity(39)->GetViewUnit(), Unit(1));
    // No unit 77 exists. A dangling view unit resolves to the fallback unit instead of null.
    Quantity(39)->FK_ViewUnitID = 77;
    EXPECT_EQ(Quantity(39)->GetViewUnit(), sys.FallbackUnit);
    EXPECT_EQ(GetQuantitySystemUnit(43), Unit(6));
    // An unknown quantity gives null, whereas an unknown unit id gives the fallback unit. Lookup
    // by name is case-sensitive and gives null on a miss.
    EXPECT_EQ(GetQuantityViewUnit(7), nullptr);
    EXPECT_EQ(FindUnit(999), sys.FallbackUnit);
    EXPECT_EQ(FindUnitByName(QStringLiteral("kPa")), Unit(2));
    EXPECT_EQ(FindUnitByName(QStringLiteral("KPA")), nullptr);

    std::vector<std::pair<QString, TDefUnit*>> lines;
    // The lines follow the order of the list and point to the list's own items, not to copies.
    sys.Units->AssignTo(lines);
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines[2].first, QStringLiteral("psi"));
    EXPECT_EQ(lines[2].second, Unit(3));
}

TEST_F(UnitsAndQuantitiesTest, OlderLayoutsReadTheSameAndRefuseSaving)
{
    // Rebuilds Quantities with five columns only. CREATE TABLE AS carries over no index, so the
    // primary key index is created again by hand.
    TSysDB& sys = OpenSample({FixtureSql("sysdb-older-layout.sql"),
                              QStringLiteral("CREATE TABLE Q2 AS SELECT QuantityID, Name, FK_MemoID, Created, Modified "
                                             "FROM Quantities; DROP TABLE Quantities; ALTER TABLE Q2 RENAME TO "
                                             "Quantities; CREATE UNIQUE INDEX Quantities_idxPrimaryKey ON "
                                             "Quantities (QuantityID);")});
    sys.Units->Load();
    sys.Quantities->Load();
    EXPECT_EQ(Unit(1)->FK_QuantityID, 39); // from "QuantityID"
    auto* unit = new TDefUnit;
    unit->Unit = QStringLiteral("mbar");
    EXPECT_FALSE(sys.Units->AddItem(unit));
    // A refused item was not taken over by the list, so the test still has to delete it.
    delete unit;

    // Fetched after Load, so it holds what the reduced table gave. Columns that are absent read as
    // empty text, 0 and false.
    TDefQuantity* pressure = Quantity(39);
    EXPECT_EQ(pressure->Text, QString());
    EXPECT_EQ(pressure->FK_UnitID, 0);
    EXPECT_FALSE(pressure->Visible);
    EXPECT_FALSE(sys.Quantities->HasTextColumn);
    EXPECT_FALSE(sys.Quantities->SaveItem(pressure));
}

TEST_F(UnitsAndQuantitiesTest, SavingUnitsAssignsIdsAndKeepsTranslatedTextsOutOfTheRow)
{
    TSysDB& sys = OpenSample();
    auto* unit = new TDefUnit;
    unit->Unit = QStringLiteral("mbar");
    unit->FK_QuantityID = 39;
    unit->Factor = 0.001;
    ASSERT_TRUE(sys.Units->AddItem(unit));
    // The sample units are 1, 2, 3, 6 and 8. The new id follows the highest one; the gap at 4 is
    // not filled.
    EXPECT_EQ(unit->ID, 9);
    unit->Factor = 0.0011;
    ASSERT_TRUE(sys.Units->SaveItem(unit));
    // A count of 1 shows that the second save updated the row instead of inserting another.
    EXPECT_EQ(Scalar(QStringLiteral("SELECT count(*) || '/' || max(Factor) FROM Units WHERE Unit = 'mbar'")),
              QStringLiteral("1/0.0011"));

    // A unit with a text id stores no text of its own.
    Unit(1)->Unit = QStringLiteral("changed");
    ASSERT_TRUE(sys.Units->SaveItem(Unit(1)));
    EXPECT_EQ(Scalar(QStringLiteral("SELECT Unit FROM Units WHERE UnitID = 1")), QString());
    EXPECT_EQ(Scalar(QStringLiteral("SELECT Changed FROM Units WHERE UnitID = 1")), QStringLiteral("1"));

    TTableUnits keeping(sys.Database.get());
    // Set before Load, because it decides which text the items get: the one in the row, empty for
    // unit 1, and not the translated one.
    keeping.KeepUnitTexts = true;
    keeping.Load();
    EXPECT_EQ(static_cast<TDefUnit*>(keeping.FindByID(1))->Unit, QString());
    EXPECT_EQ(static_cast<TDefUnit*>(keeping.FindByID(2))->Unit, QStringLiteral("kPa"));
}

TEST_F(UnitsAndQuantitiesTest, UnitsInUseOrWithoutRowAreNotDeleted)
{
    TSysDB& sys = OpenSample();
    EmptyDefinitionLists(sys); // only the parameter below and the temperature use units
    auto* parameter = new TDefParameter;
    parameter->ID = 1;
    parameter->SystemUnitID = 2;
    parameter->ViewUnitID = 3;
    // The setting names quantity 39 with view unit 1, which makes unit 1 count as used.
    parameter->QuantitySettings = {{39, 1, 0.0, 10.0}};
    sys.Parameters->InsertSorted(parameter);
    // Clears the units of every quantity so that each refusal below has one known cause. Only
    // quantity 43 keeps a reference, to unit 6.
    for (std::int32_t id : {1, 39, 43})
        Quantity(id)->FK_UnitID = Quantity(id)->FK_ViewUnitID = 0;
    Quantity(43)->FK_ViewUnitID = 6;

    struct Case {
        std::int32_t unit;
        bool deleted;
        std::int32_t lastError;
    };
    // The rows go while the items stay loaded. Use is checked before the row: unit 3 has no row
    // either, but reports 10, while unused unit 8 reports 9.
    sys.ExecSQL(QStringLiteral("DELETE FROM Units WHERE UnitID IN (3, 8)"));
    const Case cases[] = {
        {2, false, 10}, // system unit of a parameter
        {3, false, 10}, // view unit of a parameter, even without a row
        {6, false, 10}, // view unit of a quantity
        {1, false, 10}, // a variant parameter's own view unit for a quantity
        {8, false, 9},  // no row
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.unit);
        EXPECT_EQ(sys.Units->DeleteByID(c.unit), c.deleted);
        EXPECT_EQ(sys.LastError, c.lastError);
        EXPECT_EQ(Unit(c.unit) == nullptr, c.deleted);
    }
    EXPECT_EQ(Scalar(QStringLiteral("SELECT count(*) FROM Units WHERE UnitID IN (1, 2, 6)")), QStringLiteral("3"));
    // Named no more, it goes with its text; a success leaves the code as it was.
    parameter->QuantitySettings.clear();
    EXPECT_TRUE(sys.Units->DeleteByID(1));
    EXPECT_EQ(sys.LastError, 9);
    EXPECT_EQ(Scalar(QStringLiteral("SELECT count(*) FROM Texts WHERE TextID = 86")), QStringLiteral("0"));
}

TEST_F(UnitsAndQuantitiesTest, QuantitiesKeepTheirHighestIdIn8Bits)
{
    TSysDB& sys = OpenSample({QStringLiteral("DELETE FROM Quantities; INSERT INTO Quantities (QuantityID, Name, "
                                             "Created, Modified, FK_MemoID) VALUES (3, 'a', 1, 1, 0), "
                                             "(200, 'b', 1, 1, 0), (255, 'c', 1, 1, 0);")});
    // Loading passes over id 255 when it looks for the highest id, so the figure is 200.
    EXPECT_EQ(sys.Quantities->MaxQuantityID, 200);

    struct Case {
        std::int32_t id;
        bool saved;
        std::uint8_t max;
    };
    sys.ExecSQL(QStringLiteral("DELETE FROM Quantities WHERE QuantityID = 255"));
    // Saving 255 does raise the figure. 300 does not fit in 8 bits and is refused, and the lower
    // id 12 changes nothing.
    const Case cases[] = {{255, true, 255}, {300, false, 255}, {12, true, 255}};
    for (const Case& c : cases) {
        auto quantity = std::make_unique<TDefQuantity>();
        quantity->ID = c.id;
        quantity->Name = QStringLiteral("new");
        quantity->FK_ViewUnitID = 7;
        EXPECT_EQ(sys.Quantities->AddItem(quantity.get()), c.saved) << c.id;
        // The list owns the item only after a successful add; otherwise the unique_ptr frees it.
        if (c.saved)
            quantity.release();
        EXPECT_EQ(sys.Quantities->MaxQuantityID, c.max) << c.id;
    }
    // The view unit written under the older spelling reads back.
    sys.Quantities->Load();
    EXPECT_EQ(Quantity(12)->FK_ViewUnitID, 7);
    // A lower highest id later does not lower the figure.
    sys.ExecSQL(QStringLiteral("DELETE FROM Quantities WHERE QuantityID > 3"));
    sys.Quantities->Load();
    EXPECT_EQ(sys.Quantities->MaxQuantityID, 255);
}

TEST_F(UnitsAndQuantitiesTest, SavingAndDeletingAQuantity)
{
    // A fixed clock makes the Modified stamp predictable. Saving sets Modified from it and leaves
    // Created alone; with KeepStamps on, the item's own Modified is written, here 1.5.
    rtl::SetClock([] { return 46000.0; });
    TSysDB& sys = OpenSample();
    TDefQuantity* pressure = Quantity(39);
    const double created = pressure->Created;
    ASSERT_TRUE(sys.Quantities->SaveItem(pressure));
    EXPECT_EQ(pressure->Modified, 46000.0);
    EXPECT_EQ(Scalar(QStringLiteral("SELECT Created FROM Quantities WHERE QuantityID = 39")).toDouble(), created);
    sys.KeepStamps = true;
    pressure->Modified = 1.5;
    ASSERT_TRUE(sys.Quantities->SaveItem(pressure));
    EXPECT_EQ(Scalar(QStringLiteral("SELECT Modified FROM Quantities WHERE QuantityID = 39")), QStringLiteral("1.5"));
    rtl::SetClock({});

    // Its units (and a variant parameter's setting for it) hold on to it; moved off, it goes.
    EXPECT_FALSE(sys.Quantities->DeleteByID(39));
    EXPECT_EQ(sys.LastError, 10);
    EXPECT_EQ(Scalar(QStringLiteral("SELECT count(*) FROM Quantities WHERE QuantityID = 39")), QStringLiteral("1"));
    // Moving the units off is not enough: parameter 23 still has a setting for quantity 39, so the
    // next delete fails too.
    for (std::int32_t id : {1, 2, 3})
        Unit(id)->FK_QuantityID = 0;
    EXPECT_FALSE(sys.Quantities->DeleteByID(39));
    auto* variant = static_cast<TDefParameter*>(sys.Parameters->FindByID(23));
    // These two checks make sure that pop_back removes the setting for quantity 39 and no other.
    ASSERT_EQ(variant->QuantitySettings.size(), 2u);
    ASSERT_EQ(variant->QuantitySettings[1].QuantityID, 39);
    variant->QuantitySettings.pop_back();
    ASSERT_TRUE(sys.Quantities->DeleteByID(39));
    EXPECT_EQ(Quantity(39), nullptr);
    EXPECT_EQ(Scalar(QStringLiteral("SELECT count(*) FROM Texts WHERE TextID = 54")), QStringLiteral("0"));
    // Memo 7 is also the named reference's: it stays.
    EXPECT_EQ(Scalar(QStringLiteral("SELECT count(*) FROM Memos WHERE MemoID = 7")), QStringLiteral("2"));
    // With the row already gone the delete reports failure, and the loaded item stays in the list.
    sys.ExecSQL(QStringLiteral("DELETE FROM Quantities WHERE QuantityID = 43"));
    EXPECT_FALSE(sys.Quantities->DeleteByID(43));
    EXPECT_NE(Quantity(43), nullptr);
}

} // namespace
