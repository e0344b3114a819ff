/*
 * Checks how rows of the Pars table become parameter records, how those records are corrected,
 * saved and deleted, and how type words and enumerations turn into text. The tests load the sample
 * set, often with rows made for the case, work on the records in memory and then read the columns
 * by SQL, so that memory and file are compared separately. Some close the database and open the
 * same file again to see what was kept. Where stamps matter, the clock is fixed for the write and
 * released afterwards, as it is shared by the whole process.
 */
#include "SysDBFixture.h"

#include "localdb/DefQuantity.h"
#include "localdb/DefUnit.h"
#include "localdb/TableUnits.h"
#include "localdb/EnumRecords.h"
#include "localdb/TypeNames.h"
#include "model/KPTObject.h"
#include "platform/db/Table.h"
#include "platform/rtl/DateTime.h"

#include <cmath>
#include <limits>

namespace {

// One row of "Pars" with every required column; `set` overrides columns.
QString ParsRow(std::int32_t id, const QString& set)
{
    // Two statements: an insert with harmless values, then an update with the overrides, so `set`
    // must name at least one column. The id is filled in at both places before `set` is inserted.
    return QStringLiteral(
               "INSERT INTO Pars (ID, Created, Modified, DefStamp, FK, PN, ParID, SortOrder, Mask, Typedef, Options,"
               " SystemUnitID, ViewUnitID, FK_UnitID, VersionBegin, VersionEnd, FK_TextID, InternalName,"
               " UserPrivilege, Factor, Min, Max, Increment, FK_MemoID, FK_EnumID, Format, DefUserMin, DefUserMax,"
               " Class, EnumSelection, KPT, Changed) VALUES (%1, 45000.5, 45100.25, 45100.25, 270, 50, 50, 0, 0, 0,"
               " 0, NULL, NULL, 0, 0, -1, 0, 'X', 10, 1.0, 0.0, 100.0, 1.0, 0, 0, '', 0.0, 100.0, 0, NULL, NULL, 0);"
               "UPDATE Pars SET %2 WHERE ID = %1;")
        .arg(id)
        .arg(set);
}

class ParametersTableTest : public SysDBFixture {
protected:
    TSysDB& Load(const QStringList& extra = {}, bool readOnly = false)
    {
        // The extra scripts come last because they insert into tables that the schema script
        // creates.
        Open(QStringList{SchemaSql(), SampleSql()} + extra, readOnly);
        sysDB->SetLanguage(2);
        return *sysDB;
    }

    // Gives the record in memory, which can differ from its row until it is saved. After the
    // database is reopened it has to be looked up again.
    TDefParameter* Parameter(std::int32_t id)
    {
        return static_cast<TDefParameter*>(sysDB->Parameters->FindByID(id));
    }

    // Reads the stored row, not the record. The expression goes into the SQL as it is, so several
    // columns can be joined and checked in one comparison.
    QString Column(std::int32_t id, const QString& expression)
    {
        return Scalar(QStringLiteral("SELECT %1 FROM Pars WHERE ID = %2").arg(expression).arg(id));
    }
};

TEST_F(ParametersTableTest, RowsLoadByTheirColumnRules)
{
    // The count node promises two group ids, which need 8 bytes, but its data has 7. The load is
    // expected to drop the references altogether instead of keeping the one id that fits.
    TKPTObject malformed;
    malformed.AddInt32(10, 2)->AddData(11, "1234567", 7);
    malformed.AddData(12, QByteArray(50, 'x').constData(), 50);
    TSysDB& sys = Load({
        ParsRow(100, QStringLiteral("PN = 70000, EnumSelection = X'0100020003'")),
        ParsRow(101, QStringLiteral("Typedef = 3328, FK_EnumID = 1234")),
        ParsRow(102, QStringLiteral("KPT = X'%1'").arg(QString::fromLatin1(malformed.SaveToBytes().toHex()))),
        ParsRow(103, QStringLiteral("SystemUnitID = 6, ViewUnitID = 2, FK_UnitID = 1")),
        ParsRow(104, QStringLiteral("SystemUnitID = NULL, FK_UnitID = 2, ViewUnitID = 3")),
    });
    // PN keeps 16 bits: 70000 - 65536 = 4464.
    EXPECT_EQ(Parameter(100)->PN, 4464);
    // The five bytes are read as 16-bit words, low byte first: 01 00 is 1, 02 00 is 2, and the odd
    // last byte is dropped.
    EXPECT_EQ(Parameter(100)->EnumSelection, std::vector<std::uint16_t>({1, 2}));
    // 3328 is 0x0D00, type class 13, a segment function reference. For this class the enumeration
    // column holds a group definition id, so both fields receive it.
    EXPECT_EQ(Parameter(101)->FK_EnumID, 1234);
    EXPECT_EQ(Parameter(101)->RefGroupDefID, 1234);
    EXPECT_TRUE(Parameter(102)->RefGroupIDs.empty());
    EXPECT_TRUE(Parameter(102)->QuantitySettings.empty());
    // "SystemUnitID" when present and not null, else "FK_UnitID" without view unit.
    EXPECT_EQ(Parameter(103)->SystemUnitID, 6);
    EXPECT_EQ(Parameter(103)->ViewUnitID, 2);
    ASSERT_NE(Parameter(103)->Quantity, nullptr);
    // The quantity follows from the system unit: unit 6 leads to quantity 43, whatever FK_UnitID
    // says.
    EXPECT_EQ(Parameter(103)->Quantity->ID, 43);
    EXPECT_EQ(Parameter(104)->SystemUnitID, 2);
    // When the unit comes from FK_UnitID, the view unit of the row is ignored: 3 is stored, 0 is
    // loaded.
    EXPECT_EQ(Parameter(104)->ViewUnitID, 0);
    EXPECT_EQ(Parameter(104)->SystemUnit, sys.Units->FindByID(2));

    // The same row through a data set of its own.
    db::TTable table(sys.Database.get());
    table.TableName = QStringLiteral("Pars");
    table.IndexName = QStringLiteral("idxPrimaryKey");
    table.Open();
    // The loader reads the row on which the data set stands, so the row has to be found first.
    ASSERT_TRUE(table.Locate(QStringLiteral("ID"), {103}));
    TDefParameter read;
    LoadParameterFromDataSet(read, table);
    EXPECT_EQ(read.SystemUnitID, 6);
    EXPECT_EQ(read.ViewUnitID, 2);
    EXPECT_EQ(read.Caption, QString());
    table.Close();

    // Saving writes the words back as stored, both unit columns from one field.
    ASSERT_TRUE(sys.Parameters->SaveItem(Parameter(100)));
    ASSERT_TRUE(sys.Parameters->SaveItem(Parameter(103)));
    // The save makes the losses of the load permanent: 4464 replaces 70000, and the selection is
    // four bytes long without the odd fifth.
    EXPECT_EQ(Column(100, QStringLiteral("PN || '/' || hex(EnumSelection)")), QStringLiteral("4464/01000200"));
    // FK_UnitID was 1 in this row; it now follows the system unit.
    EXPECT_EQ(Column(103, QStringLiteral("SystemUnitID || '/' || FK_UnitID")), QStringLiteral("6/6"));
}

TEST_F(ParametersTableTest, SavingWritesTheTreeColumnAndTheLocalReferenceRule)
{
    TSysDB& sys = Load({ParsRow(100, QStringLiteral("KPT = X'10020D00110100000011'"))});
    TDefParameter* parameter = Parameter(100);
    EXPECT_EQ(parameter->AuxByte, 0); // a tree without the nodes: nothing
    ASSERT_TRUE(sys.Parameters->SaveItem(parameter));
    // With no references, settings or auxiliary byte to keep, the column becomes NULL, and the
    // tree that was there is not preserved.
    EXPECT_EQ(Column(100, QStringLiteral("KPT IS NULL")), QStringLiteral("1"));

    parameter->RefGroupIDs = {807, 781};
    parameter->QuantitySettings = {{43, 7, -10.0, 90.0}};
    // Wider than a byte on purpose: 0x1A5 comes back as 0xA5 after reopening.
    parameter->AuxByte = 0x1A5;
    // Type class 13 again, which makes the save drop the enumeration selection and write
    // RefGroupDefID to FK_EnumID.
    parameter->Typedef = 0x0D02;
    parameter->EnumSelection = {1, 2};
    parameter->RefGroupDefID = 555;
    ASSERT_TRUE(sys.Parameters->SaveItem(parameter));
    TKPTObject tree;
    tree.LoadFromBytes(QByteArray::fromHex(Column(100, QStringLiteral("hex(KPT)")).toLatin1()));
    const TKPTNode* count = tree.FindChild(10);
    ASSERT_NE(count, nullptr);
    // Numbers in the tree are stored low byte first, so the count 2 is 02000000.
    EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(count->Data()), 4).toHex(), QByteArray("02000000"));
    // The ids lie under the count node in their given order: 807 is 0x327, stored as 27030000, and
    // 781 is 0x30D, stored as 0d030000.
    EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(count->FindChild(11)->Data()), 8).toHex(),
              QByteArray("270300000d030000"));
    EXPECT_EQ(Column(100, QStringLiteral("length(EnumSelection) || '/' || FK_EnumID")), QStringLiteral("0/555"));

    // Closed before the new object is made; a plain assignment would open the file a second time
    // while the old database still had it open.
    sysDB.reset();
    sysDB = std::make_unique<TSysDB>(false, path);
    sysDB->SetLanguage(2);
    TDefParameter* loaded = Parameter(100);
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->RefGroupIDs, std::vector<std::uint32_t>({807, 781}));
    ASSERT_EQ(loaded->QuantitySettings.size(), 1u);
    EXPECT_EQ(loaded->QuantitySettings[0].ViewUnitID, 7);
    EXPECT_EQ(loaded->QuantitySettings[0].UpperLimit, 90.0);
    EXPECT_EQ(loaded->AuxByte, 0xA5);
    EXPECT_TRUE(loaded->EnumSelection.empty());
}

TEST_F(ParametersTableTest, ANewParameterRaisesItsGroupAndKeepsItsFirstRow)
{
    TSysDB& sys = Load();
    auto* group = static_cast<TDefGroup*>(sys.Groups->FindByID(270));
    rtl::SetClock([] { return 47000.25; });
    auto* parameter = NewParameter(0, 270, 12);
    // The group is linked before the add, which raises the last ParID and the update stamp of that
    // group.
    parameter->SetGroup(group);
    ASSERT_TRUE(sys.Parameters->AddItem(parameter));
    const std::int32_t id = parameter->ID;
    EXPECT_EQ(id, 39);
    // ParID 12 becomes the group's last one, in memory here and in the stored row below.
    EXPECT_EQ(group->LastParID, 12);
    EXPECT_EQ(Scalar(QStringLiteral("SELECT LastParID FROM Groups WHERE GroupID = 270")), QStringLiteral("12"));
    EXPECT_EQ(group->LastUpdate, 47000.25);
    // Saving does not move a parameter to another group: the row keeps FK 270 and its creation
    // stamp, while Modified takes the later clock.
    parameter->FK = 269;
    rtl::SetClock([] { return 47001.25; });
    ASSERT_TRUE(sys.Parameters->SaveItem(parameter));
    rtl::SetClock({});
    EXPECT_EQ(Column(id, QStringLiteral("FK || '/' || Created || '/' || Modified || '/' || Changed")),
              QStringLiteral("270/47000.25/47001.25/1"));

    // Deleting takes the caption and the memo unless another record names them.
    sys.ExecSQL(QStringLiteral("UPDATE Pars SET FK_TextID = 92, FK_MemoID = 7 WHERE ID = ?"), {id});
    // The SQL above changed the row only, so the record is given the same references by hand.
    parameter->FK_TextID = 92;
    parameter->FK_MemoID = 7; // named reference 2 describes itself with memo 7 too
    ASSERT_TRUE(sys.Parameters->DeleteItem(parameter));
    EXPECT_EQ(Scalar(QStringLiteral("SELECT count(*) FROM Texts WHERE TextID = 92")), QStringLiteral("0"));
    // Memo 7 keeps its two rows because the named reference still uses it, while text 92, named by
    // nothing else, is gone.
    EXPECT_EQ(Scalar(QStringLiteral("SELECT count(*) FROM Memos WHERE MemoID = 7")), QStringLiteral("2"));
    TDefParameter gone;
    gone.ID = 9999;
    gone.FK_TextID = 101;
    // A record without a row cannot be deleted, and its caption must then stay: both rows of text
    // 101 are still there.
    EXPECT_FALSE(sys.Parameters->DeleteRecord(&gone));
    EXPECT_EQ(Scalar(QStringLiteral("SELECT count(*) FROM Texts WHERE TextID = 101")), QStringLiteral("2"));
}

TEST_F(ParametersTableTest, NormalisedRowsAreWrittenBackOnceAndKeptInMemoryWhenReadOnly)
{
    // Three values to correct: type 768 is 0x0300, which becomes 0x0310, and both stamps lie
    // before the creation stamp 45000.5.
    const QString breaking = ParsRow(100, QStringLiteral("Typedef = 768, Modified = 0.5, DefStamp = 0"));
    {
        TSysDB& readOnly = Load({breaking}, true);
        EXPECT_EQ(Parameter(100)->Typedef, 0x0310);
        // Here Modified is raised to the creation stamp. It does not get the current time, as
        // nothing is written in read-only mode.
        EXPECT_EQ(Parameter(100)->Modified, 45000.5);
        (void)readOnly;
    }
    EXPECT_EQ(Column(100, QStringLiteral("Typedef")), QStringLiteral("768"));

    // The clock is fixed before reopening, because it is the load that writes the corrected row
    // back and stamps it.
    rtl::SetClock([] { return 47000.25; });
    sysDB.reset();
    sysDB = std::make_unique<TSysDB>(false, path);
    sysDB->SetLanguage(2);
    rtl::SetClock({});
    // 784 is 0x0310. Modified is the time of the write, while DefStamp takes the creation stamp.
    EXPECT_EQ(Column(100, QStringLiteral("Typedef || '/' || Modified || '/' || DefStamp")),
              QStringLiteral("784/47000.25/45000.5"));
    const QString afterFirst = Scalar(QStringLiteral("SELECT group_concat(Modified) FROM Pars"));
    sysDB.reset();
    sysDB = std::make_unique<TSysDB>(false, path);
    sysDB->SetLanguage(2);
    // Opening again must not stamp any row: a corrected row needs no second correction, or each
    // start would change the file.
    EXPECT_EQ(Scalar(QStringLiteral("SELECT group_concat(Modified) FROM Pars")), afterFirst);

    // A load that fails leaves the file as it was: no correction of it is kept.
    sysDB.reset();
    sysDB = std::make_unique<TSysDB>(false, path);
    sysDB->ExecSQL(QStringLiteral("UPDATE Pars SET Typedef = 768 WHERE ID = 100"));
    sysDB->ExecSQL(QStringLiteral("UPDATE Pars SET DefStamp = NULL, Typedef = 768 WHERE ID = 1"));
    // Takes away a column that the load needs, after two rows have been given something to
    // correct. This comes last, as the table cannot be loaded afterwards.
    sysDB->ExecSQL(QStringLiteral("ALTER TABLE Pars RENAME COLUMN Class TO Klasse"));
    EXPECT_THROW(sysDB->Parameters->Load(), std::exception);
    // Row 100 still has the type set above, so no correction from the failed load reached the
    // file.
    EXPECT_EQ(Column(100, QStringLiteral("Typedef")), QStringLiteral("768"));
}

TEST_F(ParametersTableTest, NormalisationFollowsTheTypeClass)
{
    // Normalising looks up units and enumerations in the open database, so one is loaded although
    // the parameters below are not part of it.
    TSysDB& sys = Load();
    auto* enumeration = static_cast<TEnumRecord*>(sys.Enums->FindByID(2));
    // Checked beforehand because the bit set case must be seen to turn this kind from 1 into 2.
    ASSERT_EQ(enumeration->Kind, 1);
    // `changed` is what Normalize returns, which is not the same as whether a field was altered:
    // the temperature ceiling lowers Max from 400 to 327.32 and still returns false.
    struct Case {
        const char* name;
        std::function<void(TDefParameter&)> before;
        std::function<void(const TDefParameter&)> after;
        bool changed;
    };
    // Address limits follow the size in the type word: 0x0100 gives 65535, 0x0902 gives
    // 4294967295, even when Max was not a number. A temperature factor going from 0.1 to 0.01
    // scales the limits along, 10 to 1 and 100 to 10. Fixed references fill an empty list and
    // leave a filled one alone. Option bit 1 is cleared on an enumeration, 3 to 1, but kept on a
    // default type.
    const Case cases[] = {
        {"stamps", [](TDefParameter& p) { p.Created = 45000.5; p.Modified = 0.75; p.DefStamp = 0; },
         [](const TDefParameter& p) { EXPECT_EQ(p.Modified, 45000.5); EXPECT_EQ(p.DefStamp, 45000.5); }, true},
        {"io address, short", [](TDefParameter& p) { p.Typedef = 0x0100; p.Min = -5; p.Max = 100; p.Factor = 2; },
         [](const TDefParameter& p) {
             EXPECT_EQ(p.Min, 0.0); EXPECT_EQ(p.Max, 65535.0); EXPECT_EQ(p.DefUserMin, 0.0);
             EXPECT_EQ(p.DefUserMax, 65535.0); EXPECT_EQ(p.Factor, 1.0); }, true},
        {"address, long", [](TDefParameter& p) { p.Typedef = 0x0902; p.Max = std::numeric_limits<double>::quiet_NaN(); },
         [](const TDefParameter& p) { EXPECT_EQ(p.Max, 4294967295.0); }, true},
        {"time", [](TDefParameter& p) { p.Typedef = 0x0300; p.Factor = 1.0; },
         [](const TDefParameter& p) { EXPECT_EQ(p.Typedef, 0x0310); }, true},
        {"temperature", [](TDefParameter& p) { p.Typedef = 0x0500; p.Factor = 0.1; p.Min = 10; p.Max = 100; },
         [&](const TDefParameter& p) {
             EXPECT_DOUBLE_EQ(p.Min, 1.0); EXPECT_DOUBLE_EQ(p.Max, 10.0); EXPECT_EQ(p.Factor, 0.01);
             EXPECT_EQ(p.SystemUnitID, 6); EXPECT_EQ(p.ViewUnit, static_cast<TDefUnit*>(sys.AbsoluteTemperatureUnit)); }, true},
        {"temperature ceiling", [](TDefParameter& p) { p.Typedef = 0x0A00; p.Factor = 0.01; p.Max = 400; },
         [&](const TDefParameter& p) {
             EXPECT_EQ(p.Max, 327.32); EXPECT_EQ(p.ViewUnit, static_cast<TDefUnit*>(sys.RelativeTemperatureUnit)); }, false},
        {"bit set takes its enumeration's kind", [](TDefParameter& p) { p.Typedef = 0x0600; p.FK_EnumID = 2; },
         [&](const TDefParameter&) { EXPECT_EQ(enumeration->Kind, 2); }, false},
        {"strategy", [](TDefParameter& p) { p.Class = 0x82; }, [](const TDefParameter& p) { EXPECT_EQ(p.RefGroupDefID, 258); }, false},
        {"strategy user", [](TDefParameter& p) { p.Class = 0xA2; }, [](const TDefParameter& p) { EXPECT_EQ(p.RefGroupDefID, 762); }, false},
        {"fixed references", [](TDefParameter& p) { p.ID = 24443; },
         [](const TDefParameter& p) { EXPECT_EQ(p.RefGroupIDs, std::vector<std::uint32_t>({807, 781})); }, true},
        {"fixed references kept", [](TDefParameter& p) { p.ID = 24425; p.RefGroupIDs = {1}; },
         [](const TDefParameter& p) { EXPECT_EQ(p.RefGroupIDs, std::vector<std::uint32_t>({1})); }, false},
        {"option bit 1 on an enum", [](TDefParameter& p) { p.Typedef = 0x0200; p.Options = 3; },
         [](const TDefParameter& p) { EXPECT_EQ(p.Options, 1u); }, true},
        {"option bit 1 on a default", [](TDefParameter& p) { p.Options = 3; },
         [](const TDefParameter& p) { EXPECT_EQ(p.Options, 3u); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TDefParameter parameter;
        // Equal stamps and a factor of 1 give the rules nothing to correct, so a result of true
        // stems from what the case sets.
        parameter.Created = parameter.Modified = parameter.DefStamp = 45000.5;
        parameter.Factor = 1.0;
        c.before(parameter);
        EXPECT_EQ(parameter.Normalize(), c.changed);
        c.after(parameter);
        // A second call must find nothing left to do, which is what keeps corrected rows from
        // being written again at each load.
        EXPECT_FALSE(parameter.Normalize());
    }
}

TEST_F(ParametersTableTest, TypeAndContentNames)
{
    const std::pair<unsigned, const char*> specs[] = {{0, "short"}, {3, "float"}, {6, "double"}, {7, "unknown"}, {8, "unknown"}};
    for (const auto& [code, name] : specs)
        EXPECT_EQ(TypeSpecName(code), QLatin1String(name)) << code;
    const std::pair<unsigned, const char*> classes[] = {{0, "default"}, {7, "unknown"}, {10, "temp.rel"}, {13, "segfun_ref"},
                                                        {20, "sf"}, {21, "namedref_dst"}, {22, "unknown"}, {255, "unknown"}};
    for (const auto& [code, name] : classes)
        EXPECT_EQ(TypeDefName(code), QLatin1String(name)) << code;
    // Bits 1 to 3 hold the specification and the high byte the class: 0x06 >> 1 is 3, "float", and
    // 0x0A is 10, "temp.rel".
    const std::uint16_t typedefWord = 0x0A06;
    EXPECT_EQ(TypeSpecName((typedefWord >> 1) & 7) + TypeDefName(typedefWord >> 8), QStringLiteral("floattemp.rel"));
    // Only the low byte decides, so 0x100 counts as no, and any other value than 1 can still be
    // true, as 2 shows.
    EXPECT_EQ(BoolToYesNo(1) + BoolToYesNo(0x100) + BoolToOnOff(2) + BoolToOnOff(0), QStringLiteral("yesnoonoff"));

    TSysDB& sys = Load();
    auto* bits = sys.Enums->FindOrCreate(40);
    auto* none = sys.Enums->FindOrCreate(41);
    auto addItem = [](TEnumRecord* enumeration, std::int32_t id, const char* text) {
        auto* item = new TEnumItemRecord;
        item->ID = id;
        item->Text = QLatin1String(text);
        enumeration->Items.InsertSorted(item);
    };
    addItem(bits, 1, "Pump");
    addItem(bits, 2, "Fan");
    // 32769 is 0x8000 + 1: the text for item 1 when its bit is clear. Item n stands for bit n - 1,
    // so items 1 and 2 are bits 0 and 1.
    addItem(bits, 32769, "Heater off");
    // Item 0 is the text for a word without any bit set.
    addItem(none, 0, "None");
    addItem(none, 1, "Pump");
    // A list of ids limits the output to those items; a count of 0 with a null list means no
    // limit.
    const std::uint16_t onlyFan[] = {2};
    struct Case {
        int enumeration;
        std::uint16_t bits;
        unsigned count;
        const std::uint16_t* ids;
        const char* text;
        int lines;
    };
    // With 0x0002, bit 1 gives "Fan" and the clear bit 0 gives "Heater off". With 0x0004,
    // enumeration 41 has no item for bit 2, and "None" does not apply since a bit is set, so the
    // text is empty.
    const Case cases[] = {
        {40, 0x0003, 0, nullptr, "Pump\r\nFan", 2},
        {40, 0x0002, 0, nullptr, "Fan\r\nHeater off", 2},
        {40, 0x0000, 0, nullptr, "Heater off", 1},
        {40, 0x0003, 1, onlyFan, "Fan", 1},
        {41, 0x0000, 0, nullptr, "None", 1},
        {41, 0x0004, 0, nullptr, "", 1},
        {99, 0x0001, 0, nullptr, "Enum not found!", 1},
        {70000, 0x0001, 0, nullptr, "Enum not found!", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(BitSetText(c.enumeration, c.bits, c.count, c.ids), QString::fromLatin1(c.text));
        // The line count is at least 1, even for an empty text.
        EXPECT_EQ(BitSetLineCount(c.enumeration, c.bits, c.count, c.ids), c.lines);
    }
    // A single item of an unknown enumeration gives an empty string, not the message that the bit
    // set text gives.
    EXPECT_EQ(EnumItemText(99, 1), QString());
    EXPECT_EQ(EnumItemText(40, 2), QStringLiteral("Fan"));
    EXPECT_EQ(EnumItemTextByName(QStringLiteral("pe_bool_t"), 1), sys.GetText(76));
    // Item ids outside the enumeration, here below 0 and above 1, give an empty string.
    EXPECT_EQ(EnumItemTextByName(QStringLiteral("PE_BOOL_T"), -1), QString());
    EXPECT_EQ(EnumItemTextByName(QStringLiteral("PE_BOOL_T"), 2), QString());
}

} // namespace
