/*
 * Checks small definition records: alarm texts, colours, parameter codes, named references and
 * copying between records. The first two tests and the last use bare records; the others open a
 * database through OpenSample and compare the objects in memory with what plain SQL finds in the
 * rows. Tests that look at time stamps set a fixed clock before they open the database.
 */
#include "SysDBFixture.h"

#include "foundation/ColorWord.h"
#include "localdb/DefAlarm.h"
#include "localdb/DefColorValue.h"
#include "localdb/DefNamedRef.h"
#include "localdb/DefParCode.h"
#include "localdb/DefQuantity.h"
#include "localdb/DefUnit.h"
#include "platform/rtl/Exceptions.h"
#include "localdb/TableMemos.h"
#include "localdb/TableStrings.h"

namespace {

TEST(AlarmText, PlaceholdersAreFilledInAnyCase)
{
    struct Case {
        const char* text;
        std::uint16_t info;
        const char* expected;
    };
    // 258 is 0x0102, so %a gives the whole number, %l the low byte 2 and %h the high byte 1. The
    // Info suffix appears only when the text has no placeholder and the number is not 0.
    const Case cases[] = {
        {"a %a, l %l, h %h, again %a", 258, "a 258, l 2, h 1, again 258"},
        {"upper %A %L %H", 0x0304, "upper 772 4 3"},
        {"no placeholder", 7, "no placeholder (Info=7)"},
        {"no placeholder", 0, "no placeholder"},
        {"%a", 0, "0"},
    };
    for (const Case& c : cases) {
        TDefAlarm alarm;
        alarm.Text = QString::fromLatin1(c.text);
        EXPECT_EQ(alarm.FormatAlarmText(c.info), QString::fromLatin1(c.expected)) << c.text;
    }
}

TEST(ColorValue, APaletteWordUsesTheCustomColour)
{
    TDefColorValue colour;
    colour.CustomColor = 0x123456;
    // The top bit of 0x8001 selects CustomColor. In 0x001F it is clear, so the word itself is
    // unpacked although CustomColor is still set.
    colour.ColorValue = 0x8001;
    EXPECT_EQ(colour.GetColor(), 0x123456u);
    colour.ColorValue = 0x001F; // red, packed
    EXPECT_EQ(colour.GetColor(), UnpackColor16(0x001F));
}

class SmallDefinitionsTest : public SysDBFixture {
protected:
    // The extra scripts follow the schema and the sample, so they can change what those created.
    // After a second call, use the reference it returns.
    TSysDB& OpenSample(const QStringList& extra = {})
    {
        Open(QStringList{SchemaSql(), SampleSql()} + extra);
        sysDB->SetLanguage(2);
        return *sysDB;
    }
};

TEST_F(SmallDefinitionsTest, ParameterCodeNames)
{
    struct Case {
        std::uint32_t code;
        const char* name;
        const char* constName;
    };
    // A disabled code (7) loses its display name but keeps its constant name; 35 and 40 get both
    // names from the number.
    const Case withTable[] = {
        {3, "Sensor open circuit", "PC_SENSOR_OPEN"},
        {7, "ParCode: 7", "PC_DISABLED"}, // disabled
        {34, "ParCode: 34", "PC_RESERVED_34"},
        {35, "ParCode: 35", "PARCODE_35"},
        {40, "ParCode: 40", "PARCODE_40"},
    };
    OpenSample();
    for (const Case& c : withTable) {
        EXPECT_EQ(GetParCodeName(c.code), QString::fromLatin1(c.name)) << c.code;
        EXPECT_EQ(GetParCodeConstName(c.code), QString::fromLatin1(c.constName)) << c.code;
    }
    std::vector<std::pair<QString, std::int32_t>> items;
    // The second argument is added to each code, so code 3 is listed as 1003.
    FillParCodeList(items, 1000);
    EXPECT_EQ(items.size(), 24u);
    EXPECT_EQ(items[3], std::make_pair(QStringLiteral("PC_SENSOR_OPEN"), 1003));

    // Without its table the list still has 35 entries with made-up texts, but it refuses saving
    // and deleting. The constant name is empty for 7, inside that range, and built from the number
    // for 35.
    TSysDB& bare = OpenSample({FixtureSql("sysdb-without-optional-tables.sql")});
    ASSERT_EQ(bare.ParCodes->Count(), 35);
    EXPECT_EQ(static_cast<TDefParCode*>(bare.ParCodes->FindByID(7))->Text, QStringLiteral("PARCODE 7"));
    EXPECT_EQ(GetParCodeName(7), QStringLiteral("ParCode: 7"));
    EXPECT_EQ(GetParCodeConstName(7), QString());
    EXPECT_EQ(GetParCodeConstName(35), QStringLiteral("PARCODE_35"));
    EXPECT_FALSE(bare.ParCodes->SaveItem(bare.ParCodes->FindByID(7)));
    EXPECT_FALSE(bare.ParCodes->DeleteByID(7));
    EXPECT_EQ(bare.NamedRefs->Count(), 0);
    // The test keeps ownership because AddItem is expected to fail; where it succeeds, the tests
    // hand over a raw pointer and do not delete it.
    auto reference = std::make_unique<TDefNamedRef>();
    EXPECT_FALSE(bare.NamedRefs->AddItem(reference.get()));
}

TEST_F(SmallDefinitionsTest, ParameterCodesAreSavedAndDeleted)
{
    rtl::SetClock([] { return 46000.0; });
    TSysDB& sys = OpenSample();
    auto zero = std::make_unique<TDefParCode>();
    EXPECT_FALSE(sys.ParCodes->SaveRecord(zero.get()));

    auto* code = new TDefParCode;
    code->ID = 35;
    code->Name = QStringLiteral("PC_EXTRA");
    ASSERT_TRUE(sys.ParCodes->AddItem(code));
    // In SQL, joining with a NULL gives NULL, so this match also proves that none of the three
    // columns is NULL.
    EXPECT_EQ(Scalar(QStringLiteral("SELECT Name || '/' || Created || '/' || Changed FROM DefParCodes WHERE "
                                    "ParCode = 35")),
              QStringLiteral("PC_EXTRA/46000.0/1"));
    auto* existing = static_cast<TDefParCode*>(sys.ParCodes->FindByID(3));
    existing->Enabled = false;
    ASSERT_TRUE(sys.ParCodes->SaveItem(existing));
    EXPECT_EQ(existing->Modified, 46000.0);
    // The saved change shows at once, with no reload of the database.
    EXPECT_EQ(GetParCodeName(3), QStringLiteral("ParCode: 3"));
    rtl::SetClock({});

    ASSERT_TRUE(sys.ParCodes->DeleteByID(3));
    EXPECT_EQ(Scalar(QStringLiteral("SELECT count(*) FROM Texts WHERE TextID = 403")), QStringLiteral("0"));
    EXPECT_EQ(sys.Texts->FindText(403), nullptr);
    // Plain SQL removes the row without telling the list, so DeleteByID has no row left to delete
    // and returns false.
    sys.ExecSQL(QStringLiteral("DELETE FROM DefParCodes WHERE ParCode = 4"));
    EXPECT_FALSE(sys.ParCodes->DeleteByID(4));
}

TEST_F(SmallDefinitionsTest, NamedReferencesKeepTheirLoadedTexts)
{
    rtl::SetClock([] { return 46000.0; });
    TSysDB& sys = OpenSample();
    auto* outside = static_cast<TDefNamedRef*>(sys.NamedRefs->FindByID(1));
    ASSERT_NE(outside, nullptr);
    EXPECT_EQ(outside->Text, QStringLiteral("Outside temperature"));
    EXPECT_EQ(outside->MemoText, QStringLiteral("Temperature of the outside air."));
    // Changing the language does not reload the record: the texts read under language 2 stay.
    sys.SetLanguage(1);
    EXPECT_EQ(outside->Text, QStringLiteral("Outside temperature"));

    auto* reference = new TDefNamedRef;
    reference->SystemName = QStringLiteral("ReturnTemperature");
    ASSERT_TRUE(sys.NamedRefs->AddItem(reference));
    // The test set no ID; AddItem fills in the new key.
    EXPECT_EQ(reference->ID, 3);
    EXPECT_EQ(Scalar(QStringLiteral("SELECT Created || '/' || Modified FROM DefNamedRefs WHERE NamedRefID = 3")),
              QStringLiteral("46000.0/46000.0"));
    rtl::SetClock({});

    // The caption text and the memo go with the reference, in every language.
    ASSERT_TRUE(sys.NamedRefs->DeleteByID(1));
    EXPECT_EQ(Scalar(QStringLiteral("SELECT count(*) FROM Texts WHERE TextID = 87")), QStringLiteral("0"));
    EXPECT_EQ(Scalar(QStringLiteral("SELECT count(*) FROM Memos WHERE MemoID = 4")), QStringLiteral("0"));
}

} // namespace

namespace {

TEST(RecordCopies, CopyIntoTheSameClassOnlyAndLeaveWhatThePartsLeave)
{
    TDefUnit unit;
    unit.ID = 4;
    unit.Unit = QStringLiteral("bar");
    unit.FK_QuantityID = 39;
    unit.Created = 2.0;
    TDefUnit unitCopy;
    // Differs from the source's 39, so a copied reference would show up below.
    unitCopy.FK_QuantityID = 43;
    unitCopy.Assign(unit);
    EXPECT_TRUE(unitCopy.ID == 4 && unitCopy.Unit == "bar" && unitCopy.Created == 2.0);
    EXPECT_EQ(unitCopy.FK_QuantityID, 43);

    TDefAlarm alarm;
    alarm.ID = 9;
    alarm.Text = QStringLiteral("x");
    alarm.FK_GroupID = 269;
    alarm.Level = 2;
    TDefAlarm alarmCopy;
    alarmCopy.Assign(alarm);
    EXPECT_TRUE(alarmCopy.ID == 9 && alarmCopy.Text == "x");
    EXPECT_TRUE(alarmCopy.FK_GroupID == 0 && alarmCopy.Level == 0);

    TDefQuantity quantity;
    // The message is checked too, source class first and target second; FAIL catches an Assign
    // that does not throw.
    try {
        quantity.Assign(unit);
        FAIL();
    } catch (const rtl::EConvertError& error) {
        EXPECT_STREQ(error.what(), "Cannot assign TDefUnit to TDefQuantity");
    }
    TStringRecord text;
    EXPECT_THROW(text.AssignTo(&quantity), rtl::EConvertError);
}

} // namespace
