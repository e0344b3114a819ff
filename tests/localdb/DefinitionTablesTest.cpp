/*
 * Runs the definition lists of a TSysDB against a real database file built from the schema, the
 * sample and extra SQL of the test's own. The checks go two ways: records are read from the lists
 * in memory, and rows are read back with plain SQL, so a list and its table can be seen to agree.
 * Round trips save through one database object and load through a second one on the same path. The
 * expected ids and counts rest on the sample's rows, so a change to the sample shifts them.
 */
#include "SysDBFixture.h"

#include "foundation/ColorWord.h"
#include "foundation/DefinitionsServices.h"
#include "localdb/DefColorValue.h"
#include "localdb/DefUnit.h"
#include "localdb/DefinitionViews.h"
#include "localdb/DeviceListItem.h"
#include "localdb/EnumRecords.h"
#include "localdb/ListParameters.h"
#include "localdb/TableMemos.h"
#include "localdb/TableStrings.h"
#include "model/DefinitionValues.h"
#include "model/KPTObject.h"
#include "platform/db/DbError.h"
#include "platform/db/Table.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/Exceptions.h"
#include "tests/localdb/VersionWords.h"

namespace {

// The references that Load and Reload return point at the object held in sysDB. A further Load or
// Reload replaces it, so records have to be looked up again afterwards.
class DefinitionTablesTest : public SysDBFixture {
protected:
    // The extra scripts run after the schema and the sample, so they can alter or drop what those
    // made. The lists load from the outcome, which is how a test gets an odd row or an older
    // layout.
    TSysDB& Load(const QStringList& extra = {}, bool readOnly = false)
    {
        Open(QStringList{SchemaSql(), SampleSql()} + extra, readOnly);
        sysDB->SetLanguage(2);
        return *sysDB;
    }

    // A new database object over the same file, as the next start of the program.
    TSysDB& Reload()
    {
        // The old object has to go first. With the assignment alone, the new one would be built
        // while the old one still had the file open.
        sysDB.reset();
        sysDB = std::make_unique<TSysDB>(false, path);
        sysDB->SetLanguage(2);
        return *sysDB;
    }

    // The cast is unchecked, so Record must be the type the list holds. An id that is not in the
    // list gives null, which the tests use without a check where the sample is known to hold the
    // row.
    template <typename Record>
    static Record* Find(TBaseTableList& list, std::int32_t id)
    {
        return static_cast<Record*>(list.FindByID(id));
    }

    // The number comes back as text, hence the comparisons with strings such as "2". The default
    // condition 1 is true for all rows, so Count("Groups") counts the whole table.
    QString Count(const QString& table, const QString& where = QStringLiteral("1"))
    {
        return Scalar(QStringLiteral("SELECT count(*) FROM %1 WHERE %2").arg(table, where));
    }
};

TEST_F(DefinitionTablesTest, TheSampleLoadsEveryTableAtStartUp)
{
    {
        // The inner block ends the scope of sys and of the record pointers before the reset below
        // destroys what they point to.
        TSysDB& sys = Load();
        // The database object serves as the program-wide definitions services while it lives;
        // after the reset below the pointer is null again.
        EXPECT_EQ(DefinitionsServices(), &sys);
        const std::pair<TBaseTableList*, int> counts[] = {
            {sys.Alarms.get(), 8},         {sys.Applications.get(), 4}, {sys.AppGroups.get(), 5},
            {sys.Groups.get(), 2},         {sys.Parameters.get(), 38},  {sys.Devices.get(), 3},
            {sys.DeviceVersions.get(), 6}, {sys.Enums.get(), 3},        {sys.ColorValues.get(), 3},
            {sys.IncludeGroups.get(), 1},
        };
        for (const auto& [list, count] : counts)
            EXPECT_EQ(list->Count(), count);

        // Links and texts are resolved as the rows come in.
        auto* alarm = Find<TDefAlarm>(*sys.Alarms, 1);
        EXPECT_EQ(alarm->FK_AppID, 1); // alarms load before applications: no link yet
        EXPECT_EQ(alarm->Level, 2);
        EXPECT_FALSE(alarm->Text.isEmpty());
        EXPECT_EQ(alarm->MemoText, QStringLiteral("The temperature is above the set limit."));
        auto* application = Find<TDefApplication>(*sys.Applications, 1);
        EXPECT_EQ(application->SecondText, QStringLiteral("Control of temperature and pressure in a room."));
        EXPECT_GT(application->Versions.Count(), 0);
        EXPECT_GE(application->GetLastUpdate(), 45100.25);
        auto* group = Find<TDefGroup>(*sys.Groups, 269);
        EXPECT_EQ(group->Parameters->Count(), 34);
        EXPECT_EQ(group->LastParID, 34);
        auto* parameter = Find<TDefParameter>(*sys.Parameters, 9);
        EXPECT_EQ(parameter->Group, group);
        EXPECT_EQ(parameter->SystemUnit, static_cast<TDefUnit*>(sys.SystemTemperatureUnit));
        EXPECT_TRUE(parameter->Typed);
        EXPECT_EQ(Find<TDeviceRecord>(*sys.Devices, 1)->Versions.Count(), 2);
        // The typed access to the device list raises the list's error past its end.
        EXPECT_EQ(GetDeviceListItem(*sys.Devices, 2)->Name, QStringLiteral("ZR-Warmte 300"));
        EXPECT_THROW(GetDeviceListItem(*sys.Devices, sys.Devices->Count()), rtl::EListError);
        // The arguments are a group and a parameter's number in it, not a record id: number 3 of
        // group 270 is the record with ID 35.
        EXPECT_EQ(FindDefParameter(270, 3)->ID, 35);
        EXPECT_EQ(static_cast<TEnumRecord*>(sys.Enums->FindByID(1))->Items.Count(), 2);

        // Application groups: codes, segment functions, source and embedded-application links.
        auto entry = [&](std::int32_t id) { return Find<TDefAppGroup>(*sys.AppGroups, id); };
        EXPECT_EQ(entry(1)->OriginalID, 1);
        EXPECT_EQ(entry(1)->Group, group);
        // One column, "Offset", serves two fields. For this entry its value goes to SegmentOffset
        // and Offset stays 0; the saving test below writes a SegmentOffset of 7 back into the same
        // column.
        EXPECT_EQ(entry(3)->SegmentOffset, 3);
        EXPECT_EQ(entry(3)->Offset, 0);
        EXPECT_EQ(entry(3)->Source, entry(2));
        EXPECT_EQ(entry(3)->DefaultLabel, entry(2)->DefaultLabel);
        EXPECT_EQ(entry(3)->Selection.Words, std::vector<std::int32_t>({1, 2, 4}));
        // Two different answers: InvalidApplication stands for a link to an application type that
        // no record has, nullptr for no embedded application. A test for null alone would take the
        // first for a real application.
        EXPECT_EQ(entry(2)->EmbeddedApplication, sys.InvalidApplication); // no application of type 270
        EXPECT_EQ(entry(3)->EmbeddedApplication, nullptr);
        EXPECT_EQ(entry(5)->OriginalID, 2);
        EXPECT_FALSE(entry(4)->Selected);
    }
    sysDB.reset();
    EXPECT_EQ(DefinitionsServices(), nullptr);
    EXPECT_EQ(DefinitionValueServices(), nullptr);

    // Older files: parameters with FK_UnitID only, applications with VersionsT.
    TSysDB& older = Load({FixtureSql("sysdb-older-layout.sql")});
    EXPECT_EQ(older.Parameters->Count(), 38);
    EXPECT_GT(Find<TDefApplication>(*older.Applications, 1)->Versions.Count(), 0);
    auto* application = Find<TDefApplication>(*older.Applications, 2);
    // The flag makes the save write the versions, and this layout has no "Versions" column to take
    // them, so the save fails.
    application->VersionsChanged = true;
    EXPECT_FALSE(older.Applications->SaveItem(application)); // saving always writes "Versions"
}

TEST_F(DefinitionTablesTest, MissingOptionalColumnsLoadAsDefaultsAndSaveWithoutThem)
{
    TSysDB& sys = Load({QStringLiteral(
        "ALTER TABLE Alarms DROP COLUMN FK_GroupID; ALTER TABLE Alarms DROP COLUMN Level;"
        "ALTER TABLE AppGroups DROP COLUMN Selected; ALTER TABLE Devices DROP COLUMN ExportedDate;"
        "ALTER TABLE Groups DROP COLUMN InternalName; ALTER TABLE Groups DROP COLUMN FK_MemoID;"
        "ALTER TABLE Groups DROP COLUMN LastParID; ALTER TABLE Groups DROP COLUMN Versions;"
        "ALTER TABLE Applications DROP COLUMN AlarmIdent;"
        "UPDATE Alarms SET Modified = 0.75 WHERE ID = 2; UPDATE AppGroups SET Modified = 0 WHERE ID = 1;")});
    // The loader notes that the column is absent, and the save further down goes by that: it
    // succeeds although Level has been set to 7.
    EXPECT_FALSE(sys.Alarms->HasLevel);
    auto* alarm = Find<TDefAlarm>(*sys.Alarms, 1);
    EXPECT_EQ(alarm->FK_GroupID, 0);
    EXPECT_EQ(alarm->Level, 0);
    // A Modified below 1 counts as not set. The 0.75 here, the 0 in the next check and the 0.5 in
    // the colour test all load as 45000.5, the stamp the sample has for Created.
    EXPECT_EQ(Find<TDefAlarm>(*sys.Alarms, 2)->Modified, 45000.5);
    EXPECT_EQ(Find<TDefAppGroup>(*sys.AppGroups, 1)->Modified, 45000.5);
    // In the sample entry 4 is not selected, so true here can come only from the default for the
    // missing column.
    EXPECT_TRUE(Find<TDefAppGroup>(*sys.AppGroups, 4)->Selected);
    auto* group = Find<TDefGroup>(*sys.Groups, 269);
    EXPECT_TRUE(group->InternalName.isEmpty());
    // Versions derived from the parameters once their load ended (the save is refused: no LastParID).
    EXPECT_GT(group->Versions.Count(), 0);

    // The lists differ in what they put up with. Alarms and devices leave a missing column out of
    // the save, while groups and applications name it and fail.
    alarm->Level = 7;
    EXPECT_TRUE(sys.Alarms->SaveItem(alarm));
    EXPECT_TRUE(sys.Devices->SaveItem(Find<TDeviceRecord>(*sys.Devices, 1)));
    EXPECT_FALSE(sys.Groups->SaveItem(group));
    EXPECT_FALSE(sys.Applications->SaveItem(Find<TDefApplication>(*sys.Applications, 1)));

    // A table the loader needs a column of fails the load.
    TTableAppGroups entries(sys.Database.get());
    // The column is dropped after sys has loaded, so the failure belongs to the second list, which
    // reads the same connection on its own.
    sys.ExecSQL(QStringLiteral("ALTER TABLE AppGroups DROP COLUMN ParCount"));
    EXPECT_THROW(entries.Load(), db::EDatabaseError);
}

TEST_F(DefinitionTablesTest, ApplicationGroupsSaveTheirCodedColumns)
{
    TSysDB& sys = Load();
    // The fixed clock is later than the sample's stamps of 45100.25, so a last update of 46000 or
    // more can come only from this save.
    rtl::SetClock([] { return 46000.0; });
    auto* entry = new TDefAppGroup;
    entry->Type = 5;
    entry->SegmentOffset = 7;
    entry->SetAppID(1);
    entry->FK_GroupID = 270;
    entry->Selection.Words = {9, 8};
    ASSERT_TRUE(sys.AppGroups->AddItem(entry));
    EXPECT_EQ(entry->ID, 6);
    // A new entry becomes its own original: the five sample entries take ids 1 to 5, this one gets
    // 6, and OriginalID follows it.
    EXPECT_EQ(entry->OriginalID, 6);
    EXPECT_EQ(Scalar(QStringLiteral("SELECT OriginalID || '/' || \"Offset\" || '/' || Changed FROM AppGroups WHERE ID = 6")),
              QStringLiteral("6/7/1"));
    // Saving an entry also moves the last update of the application it belongs to.
    EXPECT_GE(Find<TDefApplication>(*sys.Applications, 1)->GetLastUpdate(), 46000.0);

    // A record whose row is gone gets a new one and keeps its id; a type 2 row names no group.
    auto* lost = Find<TDefAppGroup>(*sys.AppGroups, 4);
    // The row is removed behind the list's back. The save then finds nothing to update and inserts
    // under the next free id, 7, with OriginalID 4, while the record in memory stays 4 and keeps
    // its links until the next load.
    sys.ExecSQL(QStringLiteral("DELETE FROM AppGroups WHERE ID = 4"));
    // This changes the file alone; the loaded entry 1 keeps its old type. The effect shows after
    // Reload, where the group id in the row is ignored for type 2.
    sys.ExecSQL(QStringLiteral("UPDATE AppGroups SET Type = 2 WHERE ID = 1"));
    ASSERT_TRUE(sys.AppGroups->SaveItem(lost));
    EXPECT_EQ(lost->ID, 4);
    EXPECT_EQ(Count(QStringLiteral("AppGroups"), QStringLiteral("ID = 7 AND OriginalID = 4")), QStringLiteral("1"));
    rtl::SetClock({});

    TSysDB& again = Reload();
    auto* saved = Find<TDefAppGroup>(*again.AppGroups, 6);
    EXPECT_EQ(saved->SegmentOffset, 7);
    EXPECT_EQ(saved->Offset, 0);
    EXPECT_EQ(saved->Selection.Words, std::vector<std::int32_t>({9, 8}));
    auto* typeTwo = Find<TDefAppGroup>(*again.AppGroups, 1);
    EXPECT_EQ(typeTwo->FK_GroupID, 0);
    EXPECT_EQ(typeTwo->Group, nullptr);

    // With KeepStamps a save writes the stamps the record holds.
    again.KeepStamps = true;
    // Halves are exact in binary, so SQLite prints them back just as written and the text
    // comparison holds.
    saved->Created = 44000.5;
    saved->Modified = 44001.5;
    ASSERT_TRUE(again.AppGroups->SaveItem(saved));
    EXPECT_EQ(Scalar(QStringLiteral("SELECT Created || '/' || Modified FROM AppGroups WHERE ID = 6")),
              QStringLiteral("44000.5/44001.5"));
}

TEST_F(DefinitionTablesTest, EmbeddedApplicationLinksFollowTheParentChain)
{
    // 10: embeds application type 200; 11 -> 10; 12 -> 11; 13 <-> 14 loop; 15 -> a missing id.
    TSysDB& sys = Load({QStringLiteral(
        "INSERT INTO AppGroups (ID, Created, Modified, OriginalID, ParentID, Type, FK_AppID, AppVersionStart,"
        " AppVersionEnd, FK_GroupID, GroupVersion, Selected, FK_TextID, \"Offset\", ParCount, MaxCount,"
        " DefaultLabelTextID) VALUES"
        " (10, 45000.5, 45100.25, 0, 0, 4, 1, 0, -1, 200, 0, 1, 0, 0, 0, 0, 0),"
        " (11, 45000.5, 45100.25, 0, 10, 0, 1, 0, -1, 269, 0, 1, 0, 0, 0, 0, 0),"
        " (12, 45000.5, 45100.25, 0, 11, 0, 1, 0, -1, 269, 0, 1, 0, 0, 0, 0, 0),"
        " (13, 45000.5, 45100.25, 0, 14, 0, 1, 0, -1, 269, 0, 1, 0, 0, 0, 0, 0),"
        " (14, 45000.5, 45100.25, 0, 13, 0, 1, 0, -1, 269, 0, 1, 0, 0, 0, 0, 0),"
        " (15, 45000.5, 45100.25, 0, 99, 0, 1, 0, -1, 269, 0, 1, 0, 0, 0, 0, 0);")});
    // Entry 10 is of type 4, and for that type FK_GroupID holds an application type instead of a
    // group: 200 is the type of application 2.
    auto* ventilation = Find<TDefApplication>(*sys.Applications, 2);
    // An entry without an embedded application of its own takes its parent's: 12 goes to 11, then
    // to 10, and finds application 2. The walk must also end for 13 and 14, which name each other,
    // and for 15, whose parent 99 does not exist; these get null.
    const std::pair<std::int32_t, TDefApplication*> cases[] = {
        {10, ventilation}, {11, ventilation}, {12, ventilation}, {13, nullptr}, {14, nullptr}, {15, nullptr},
    };
    for (const auto& [id, application] : cases)
        EXPECT_EQ(Find<TDefAppGroup>(*sys.AppGroups, id)->EmbeddedApplication, application) << id;
    // Entry 10 has FK_TextID 0, so with no text of its own it shows the caption of the application
    // it embeds.
    EXPECT_EQ(Find<TDefAppGroup>(*sys.AppGroups, 10)->Caption, ventilation->Caption);
    EXPECT_EQ(sys.Applications->FindByAT(100), Find<TDefApplication>(*sys.Applications, 1));
    // An unknown type yields the InvalidApplication record, unlike FindByID, which yields null for
    // an unknown id.
    EXPECT_EQ(sys.Applications->FindByAT(0), sys.InvalidApplication);
}

TEST_F(DefinitionTablesTest, DeletingAnApplicationTakesItsAlarmsGroupsTextsAndMemos)
{
    // While other applications' entries and alarms name its groups, it stays.
    Load();
    // Cleared first, so that the 10 checked below must come from this delete. It is the code for a
    // record that others still name.
    sysDB->LastError = 0;
    EXPECT_FALSE(sysDB->Applications->DeleteItem(Find<TDefApplication>(*sysDB->Applications, 1)));
    EXPECT_EQ(sysDB->LastError, 10);
    // A refused delete must leave the rows alone, and both groups are still there.
    EXPECT_EQ(Count(QStringLiteral("Groups")), QStringLiteral("2"));
    // Once they name none of them, it goes with all that is its own.
    TSysDB& sys = Load({QStringLiteral("UPDATE AppGroups SET FK_GroupID = 0 WHERE FK_AppID <> 1 AND Type IN (0, 5);"
                                       "UPDATE Alarms SET FK_GroupID = 0 WHERE FK_AppID <> 1;")});
    auto* application = Find<TDefApplication>(*sys.Applications, 1);
    // Versions are keyed with their number in the high word: 100 * 65536 = 0x00640000. The check
    // makes sure this version has a memo, or its absence after the delete would prove nothing.
    ASSERT_NE(application->Versions.Find(0x00640000)->MemoID, 0);
    // A view still showing one of its versions reads that entry while it lets go.
    TListAppGroups shown(sys.AppGroups.get());
    shown.SetApplication(application);
    shown.Version = application->Versions.Find(0x00640000);
    ASSERT_TRUE(sys.Applications->DeleteItem(application));

    EXPECT_EQ(sys.Applications->FindByID(1), nullptr);
    EXPECT_EQ(Count(QStringLiteral("Applications"), QStringLiteral("AppID = 1")), QStringLiteral("0"));
    EXPECT_EQ(Count(QStringLiteral("Alarms"), QStringLiteral("FK_AppID = 1")), QStringLiteral("0"));
    EXPECT_EQ(Count(QStringLiteral("AppGroups"), QStringLiteral("FK_AppID = 1")), QStringLiteral("0"));
    EXPECT_EQ(Count(QStringLiteral("Groups")), QStringLiteral("0"));
    EXPECT_EQ(Count(QStringLiteral("Pars")), QStringLiteral("0"));
    // The lists in memory must shrink along with the tables: of 8 alarms, the 3 of application 1
    // are gone, and of 5 entries 4 are.
    EXPECT_EQ(sys.Alarms->Count(), 5);
    EXPECT_EQ(sys.AppGroups->Count(), 1);
    EXPECT_EQ(sys.Groups->Count(), 0);
    EXPECT_EQ(sys.Parameters->Count(), 0);
    EXPECT_EQ(Count(QStringLiteral("Texts"), QStringLiteral("TextID IN (50, 56, 57, 83, 101)")), QStringLiteral("0"));
    EXPECT_EQ(Count(QStringLiteral("Memos"), QStringLiteral("MemoID = 2")), QStringLiteral("0")); // version 1.00's
    // Alarm 5 of application 2 shares text 80 and memo 6 with the deleted alarm 1, and alarms 7
    // and 8 share text 81 with the deleted alarm 2: they stay.
    EXPECT_NE(Count(QStringLiteral("Texts"), QStringLiteral("TextID = 80")), QStringLiteral("0"));
    EXPECT_NE(Count(QStringLiteral("Texts"), QStringLiteral("TextID = 81")), QStringLiteral("0"));
    EXPECT_NE(Count(QStringLiteral("Memos"), QStringLiteral("MemoID = 6")), QStringLiteral("0"));
}

TEST_F(DefinitionTablesTest, ApplicationsWriteVersionsOnlyWhenChangedAndCreatedOnlyOnInsert)
{
    TSysDB& sys = Load();
    const QString versions = Scalar(QStringLiteral("SELECT hex(Versions) FROM Applications WHERE AppID = 2"));
    auto* application = Find<TDefApplication>(*sys.Applications, 2);
    // Both changes are bait. Created is written on insert and Versions when VersionsChanged is
    // set, so this save must leave the two columns as they were.
    application->Created = 1.0;
    application->Versions.Clear();
    ASSERT_TRUE(sys.Applications->SaveItem(application));
    EXPECT_EQ(Scalar(QStringLiteral("SELECT hex(Versions) || '/' || Created FROM Applications WHERE AppID = 2")),
              versions + QStringLiteral("/45000.5"));
    // With the flag set the emptied list is written, and a save that succeeds lowers the flag
    // again.
    application->VersionsChanged = true;
    ASSERT_TRUE(sys.Applications->SaveItem(application));
    EXPECT_FALSE(application->VersionsChanged);
    // A blob of no bytes is a second form of "no versions", besides the empty list just saved for
    // application 2; both must load as none.
    sys.ExecSQL(QStringLiteral("UPDATE Applications SET Versions = X'' WHERE AppID = 3"));
    EXPECT_EQ(Find<TDefApplication>(*Reload().Applications, 2)->Versions.Count(), 0);
    EXPECT_EQ(Find<TDefApplication>(*sysDB->Applications, 3)->Versions.Count(), 0);
}

TEST_F(DefinitionTablesTest, GroupsSaveWithNewIdsAndDeleteTheirParametersButNotTheirMemo)
{
    // The group gets a memo here, so that the last check can show that deleting the group leaves
    // the memo's two rows.
    TSysDB& sys = Load({QStringLiteral("UPDATE Groups SET FK_MemoID = 3 WHERE GroupID = 270")});
    auto* group = new TDefGroup;
    group->SetAppID(1);
    group->InternalName = QStringLiteral("NIEUW");
    ASSERT_TRUE(sys.Groups->AddItem(group));
    EXPECT_EQ(group->ID, 271);
    // The id is given out during the add, so the group's own parameter list has to take it over,
    // or it would go on looking for group 0.
    EXPECT_EQ(group->Parameters->GroupID, 271u);
    EXPECT_EQ(Scalar(QStringLiteral("SELECT length(Versions) > 0 FROM Groups WHERE GroupID = 271")), QStringLiteral("1"));
    auto* parameter = NewParameter(0, 271, 5);
    parameter->SetGroup(group);
    ASSERT_TRUE(sys.Parameters->AddItem(parameter));
    EXPECT_EQ(group->Parameters->Count(), 1);
    // Adding a parameter raises the group's LastParID to its number, which the numbering below
    // builds on.
    EXPECT_EQ(group->LastParID, 5);

    // The parameter number a new parameter takes.
    struct Case {
        std::int32_t group;
        std::uint16_t pn;
        std::uint32_t expected;
    };
    // Group 270 has reached 4, so a taken or missing number gives 4 + 1 = 5, while the free 9 is
    // used as it is. The result 0 means that there is no number to give.
    const Case cases[] = {
        {270, 9, 9},  // unused ParID: the PN
        {270, 2, 5},  // used: LastParID + 1
        {270, 0, 5},  // no PN: LastParID + 1
        {271, 5, 6},  // used by the new group's parameter
        {999, 1, 0},  // no such group
    };
    for (const Case& c : cases) {
        TDefParameter probe;
        probe.FK = c.group;
        probe.PN = c.pn;
        EXPECT_EQ(sys.Groups->GetNewParID(probe), c.expected) << c.group << " " << c.pn;
    }
    auto* empty = new TDefGroup;
    empty->LastParID = 3;
    ASSERT_TRUE(sys.Groups->AddItem(empty));
    TDefParameter probe;
    probe.FK = empty->ID;
    probe.PN = 9;
    // The PN 9 is free here as well, yet the answer is 3 + 1 = 4: in a group without parameters
    // the count goes on from LastParID and the PN is not used.
    EXPECT_EQ(sys.Groups->GetNewParID(probe), 4u);

    ASSERT_TRUE(sys.Groups->DeleteByID(270));
    EXPECT_EQ(Count(QStringLiteral("Pars"), QStringLiteral("FK = 270")), QStringLiteral("0"));
    // The 38 of the sample and the one added make 39, less the 4 of group 270.
    EXPECT_EQ(sys.Parameters->Count(), 35);
    EXPECT_EQ(Count(QStringLiteral("Texts"), QStringLiteral("TextID = 57")), QStringLiteral("2")); // entry 5's caption too
    EXPECT_EQ(Count(QStringLiteral("Memos"), QStringLiteral("MemoID = 3")), QStringLiteral("2"));
}

TEST_F(DefinitionTablesTest, WithoutColourTableTheStandardColoursServe)
{
    TSysDB& sys = Load({QStringLiteral("DROP TABLE ColorValues")});
    ASSERT_EQ(sys.ColorValues->Count(), 16);
    const char* names[] = {"clBlack", "clGray",  "clSilver", "clWhite",  "clMaroon", "clRed",
                           "clGreen", "clLime",  "clNavy",   "clBlue",   "clOlive",  "clYellow",
                           "clPurple", "clFuchsia", "clTeal", "clAqua"};
    // Five bits for each colour, with red lowest, then green, then blue: clRed is 0x001F, clLime
    // 0x03E0, clBlue 0x7C00. The darker colours have 16 in place of 31, so clMaroon is 0x0010.
    const std::uint16_t words[] = {0x0000, 0x4210, 0x6318, 0x7FFF, 0x0010, 0x001F, 0x0200, 0x03E0,
                                   0x4000, 0x7C00, 0x0210, 0x03FF, 0x4010, 0x7C1F, 0x4200, 0x7FE0};
    for (int id = 1; id <= 16; ++id) {
        auto* colour = Find<TDefColorValue>(*sys.ColorValues, id);
        EXPECT_EQ(colour->Text, QLatin1String(names[id - 1]));
        EXPECT_EQ(colour->ColorValue, words[id - 1]) << id;
        EXPECT_EQ(colour->SortIndex, id);
    }
    EXPECT_EQ(sys.ColorValues->FindByColorValue(0x7FFF)->Text, QStringLiteral("clWhite"));
    EXPECT_EQ(sys.ColorValues->FindByColorValue(0x1234), nullptr);
    // With no table to write to, the standard colours can be neither saved nor deleted.
    EXPECT_FALSE(sys.ColorValues->SaveItem(Find<TDefColorValue>(*sys.ColorValues, 1)));
    EXPECT_FALSE(sys.ColorValues->DeleteByID(1));
}

TEST_F(DefinitionTablesTest, ColourValuesKeepTheirWordsAndResolveThePalette)
{
    // 32773 is 0x8005, above the range of a signed 16-bit number. It must load as a positive word
    // and be saved as 32773, not as a negative value.
    TSysDB& sys = Load({QStringLiteral("UPDATE ColorValues SET ColorValue = 32773, Modified = 0.5 WHERE ColorValueID = 3")});
    auto* colour = Find<TDefColorValue>(*sys.ColorValues, 3);
    EXPECT_EQ(colour->ColorValue, 0x8005);
    EXPECT_EQ(colour->Modified, 45000.5);
    // With the top bit set the word is not read as three colour parts: 0x8005 would then be a dark
    // red, but the result, 0xFF0000, has nothing in its low byte.
    EXPECT_EQ(colour->GetColor(), static_cast<rtl::TColor>(16711680));
    EXPECT_EQ(UnpackColor16(0x8003), static_cast<rtl::TColor>(16711680));
    EXPECT_EQ(UnpackColor16(0x8009), static_cast<rtl::TColor>(0));
    ASSERT_TRUE(sys.ColorValues->SaveItem(colour));
    EXPECT_EQ(Scalar(QStringLiteral("SELECT ColorValue FROM ColorValues WHERE ColorValueID = 3")), QStringLiteral("32773"));

    sys.KeepStamps = true;
    auto* added = new TDefColorValue;
    added->Created = 44000.5;
    added->ColorValue = 0x001F;
    ASSERT_TRUE(sys.ColorValues->AddItem(added));
    EXPECT_EQ(added->ID, 4);
    EXPECT_EQ(Scalar(QStringLiteral("SELECT Created FROM ColorValues WHERE ColorValueID = 4")), QStringLiteral("44000.5"));
    // The lookup returns the very object that was added, so the list holds that pointer and finds
    // it by its colour without a new load.
    EXPECT_EQ(sys.ColorValues->FindByColorValue(0x001F), added);
}

TEST_F(DefinitionTablesTest, ADeviceIsRenumberedByItsPendingType)
{
    TSysDB& sys = Load();
    auto* device = Find<TDeviceRecord>(*sys.Devices, 2);
    // The type is the device's key, and a new one is asked for through this field. 0 is refused;
    // with 12 the save moves the row, so none is left under 2, and the record's ID follows.
    device->PendingDeviceType = 0;
    EXPECT_FALSE(sys.Devices->SaveItem(device));
    device->PendingDeviceType = 12;
    ASSERT_TRUE(sys.Devices->SaveItem(device));
    EXPECT_EQ(device->ID, 12);
    EXPECT_EQ(Count(QStringLiteral("Devices"), QStringLiteral("DeviceType = 2")), QStringLiteral("0"));
    EXPECT_EQ(Scalar(QStringLiteral("SELECT Name FROM Devices WHERE DeviceType = 12")), QStringLiteral("ZR-Vent 200"));
    ASSERT_TRUE(sys.Devices->DeleteItem(Find<TDeviceRecord>(*sys.Devices, 1)));
    // Its versions go with it, and with the last of them the memo it shared with version 2.
    EXPECT_EQ(Count(QStringLiteral("DeviceVersions"), QStringLiteral("DeviceType = 1")), QStringLiteral("0"));
    EXPECT_EQ(Count(QStringLiteral("Memos"), QStringLiteral("MemoID = 5")), QStringLiteral("0"));
}

TEST_F(DefinitionTablesTest, DeviceVersionConfigurationsRoundTripWithTheirSelections)
{
    TSysDB& sys = Load();
    auto* version = new TDeviceVersionRecord;
    version->DeviceType = 3;
    // In memory the version number sits in the high word, 500 * 65536 = 0x01F40000, while the
    // column holds the plain 500. Load and save shift it.
    version->Version = 500u << 16;
    version->Capabilities.set(0).set(1).set(3).set(8);
    version->MemoryAreaCount = 2;
    // Addresses from 0x8000 up do not fit a signed 16-bit number; the checks after the reload
    // catch one that comes back negative.
    version->AreaStart = {0x1000, 0x8000};
    version->AreaEnd = {0x1FFF, 0xFFFF};
    // The order is image 4, page 7, label text 75 and the label itself. The label is left empty
    // because loading fills it in from the text id.
    version->Pages.push_back({4, 7, 75, {}});
    for (std::int32_t identifier : {21, 22}) {
        auto selection = std::make_unique<TParSelection>();
        selection->Identifier = identifier;
        selection->Words = {identifier * 10, 3};
        version->Selections.push_back(std::move(selection));
    }
    ASSERT_TRUE(sys.DeviceVersions->AddItem(version));
    EXPECT_EQ(version->ID, 7);
    EXPECT_EQ(Scalar(QStringLiteral("SELECT Version FROM DeviceVersions WHERE ID = 7")), QStringLiteral("500"));

    // The stored bytes are parsed without the record class, to pin down the order of the nodes.
    // Ids repeat, 3 for each of the two areas and 1 at the start and the end, so a reader cannot
    // go by the id alone.
    TKPTObject tree;
    tree.LoadFromBytes(QByteArray::fromHex(Scalar(QStringLiteral("SELECT hex(Config) FROM DeviceVersions WHERE ID = 7")).toLatin1()));
    std::vector<std::uint16_t> order;
    for (const TKPTNode* node : tree.Children())
        order.push_back(node->ID);
    EXPECT_EQ(order, std::vector<std::uint16_t>({1, 2, 3, 3, 4, 5, 11, 20, 1, 1}));

    // Read back: capability 1 is not stored, the selections are, and the page label is looked up.
    auto* loaded = Find<TDeviceVersionRecord>(*Reload().DeviceVersions, 7);
    EXPECT_EQ(loaded->Version, 0x01F40000u);
    EXPECT_EQ(loaded->Capabilities.to_ulong(), (1u << 0) | (1u << 3) | (1u << 8));
    EXPECT_EQ(loaded->MemoryAreaCount, 2);
    EXPECT_EQ(loaded->AreaStart[1], 0x8000);
    EXPECT_EQ(loaded->AreaEnd[1], 0xFFFF);
    ASSERT_EQ(loaded->Pages.size(), 1u);
    EXPECT_EQ(loaded->Pages[0].PageID, 7);
    EXPECT_EQ(loaded->Pages[0].ImageID, 4);
    EXPECT_EQ(loaded->Pages[0].LabelText, sysDB->GetText(75));
    ASSERT_EQ(loaded->Selections.size(), 2u);
    EXPECT_EQ(loaded->Selections[1]->Identifier, 22);
    EXPECT_EQ(loaded->Selections[1]->Words, std::vector<std::int32_t>({220, 3}));
    // So the next save keeps them.
    ASSERT_TRUE(sysDB->DeviceVersions->SaveItem(loaded));
    // A save after a load must write the selections again; had the load dropped them, this second
    // round would lose them from the file.
    EXPECT_EQ(Find<TDeviceVersionRecord>(*Reload().DeviceVersions, 7)->Selections.size(), 2u);
}

TEST_F(DefinitionTablesTest, MalformedConfigurationsLoadWhatTheyValidlyHold)
{
    // Area nodes with indexes 9 and -1, a count of 12 areas and 1000 pages over one page node.
    TKPTObject config;
    config.AddByte(1, 1);
    config.AddInt16(2, 12);
    // There are eight area slots, 0 to 7, so 9, -1 and 8 have no place and are passed over. Index
    // 0 is valid and brings the start 100 + 0 = 100, the one value in the array checked below.
    for (std::int32_t index : {9, -1, 8, 0}) {
        TKPTNode* area = config.AddChild(3);
        area->AddInt32(1, index);
        area->AddInt32(2, 100 + index);
    }
    // The node claims 1000 pages but holds one. The load must go by the nodes that are there, not
    // by the count.
    config.AddInt32(5, 1000)->AddInt32(1, 5);
    TSysDB& sys = Load({QStringLiteral("UPDATE DeviceVersions SET Config = X'%1' WHERE ID = 3;"
                                       "UPDATE DeviceVersions SET Config = X'' WHERE ID = 4")
                            .arg(QString::fromLatin1(config.SaveToBytes().toHex()))});
    auto* version = Find<TDeviceVersionRecord>(*sys.DeviceVersions, 3);
    // The stored count of 12 is cut to the 8 slots, so code that loops up to MemoryAreaCount stays
    // inside the arrays.
    EXPECT_EQ(version->MemoryAreaCount, 8);
    EXPECT_EQ(version->AreaStart, (std::array<std::int32_t, 8>{100, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(version->Pages.size(), 1u);
    auto* empty = Find<TDeviceVersionRecord>(*sys.DeviceVersions, 4);
    EXPECT_TRUE(empty->Capabilities.none());
    EXPECT_TRUE(empty->Pages.empty());
}

TEST_F(DefinitionTablesTest, EnumerationsComeFromBothTablesAndStayDeleted)
{
    TSysDB& sys = Load({QStringLiteral(
        "DELETE FROM DefEnums WHERE EnumID = 2; UPDATE DefEnums SET EnumID = 7 WHERE EnumID = 3;"
        "UPDATE EnumItems SET EnumID = 12, Created = 44201.0, Modified = 44258.0 WHERE EnumID = 2 AND ItemID = 0;"
        "UPDATE EnumItems SET EnumID = 12, Created = 44198.0, Modified = 44256.0 WHERE EnumID = 2 AND ItemID = 1;"
        "DELETE FROM EnumItems WHERE EnumID IN (2, 3);")});
    std::vector<std::int32_t> ids;
    for (int i = 0; i < sys.Enums->Count(); ++i)
        ids.push_back(static_cast<TEnumRecord*>(sys.Enums->Get(i))->ID);
    // Enumeration 1 is in both tables, 7 has a name but no items, and 12 has items but no name;
    // the list joins the two sources in order of id.
    EXPECT_EQ(ids, std::vector<std::int32_t>({1, 7, 12}));
    auto* unnamed = static_cast<TEnumRecord*>(sys.Enums->FindByID(12));
    EXPECT_TRUE(unnamed->Name.isEmpty());
    // With no row of its own, the enumeration takes its stamps from its items: the earliest
    // Created, from item 1, and the latest Modified, from item 0.
    EXPECT_EQ(unnamed->Created, 44198.0);
    EXPECT_EQ(unnamed->Modified, 44258.0);
    EXPECT_EQ(sys.Enums->FindByName(QStringLiteral("pe_bool_t")), sys.Enums->FindByID(1));
    EXPECT_EQ(sys.Enums->FindByItemsText(unnamed->ItemsText), unnamed);
    // The items text must match exactly; one more space at the end finds nothing.
    EXPECT_EQ(sys.Enums->FindByItemsText(unnamed->ItemsText + QStringLiteral(" ")), nullptr);
    TEnumRecord* created = sys.Enums->CreateEnum();
    // The next id follows the highest in either table, 12 + 1, and does not fill the gap at 2.
    EXPECT_EQ(created->ID, 13);
    EXPECT_EQ(created->Kind, 1);

    // Saving names the enumeration and leaves the table ready for its items.
    created->Name = QStringLiteral("PE_NEW_T");
    ASSERT_TRUE(sys.Enums->SaveItem(created));
    EXPECT_EQ(sys.Enums->Table->TableName, QStringLiteral("EnumItems"));
    auto* item = new TEnumItemRecord;
    item->ID = item->PendingItemID = 1;
    ASSERT_TRUE(created->Items.AddItem(item));

    // Deleted with its items and their texts, it does not come back.
    auto* bools = static_cast<TEnumRecord*>(sys.Enums->FindByID(1));
    ASSERT_TRUE(sys.Enums->DeleteItem(bools));
    EXPECT_EQ(Count(QStringLiteral("EnumItems"), QStringLiteral("EnumID = 1")), QStringLiteral("0"));
    EXPECT_EQ(Count(QStringLiteral("Texts"), QStringLiteral("TextID = 76")), QStringLiteral("0"));
    TSysDB& again = Reload();
    // Since a row in either table is enough to bring an enumeration back, the delete has to clear
    // both.
    EXPECT_EQ(again.Enums->FindByID(1), nullptr);
    EXPECT_EQ(static_cast<TEnumRecord*>(again.Enums->FindByID(13))->Items.Count(), 1);
    EXPECT_EQ(again.Enums->CreateEnum()->ID, 14);

    // Without "DefEnums" and without items there is nothing, and numbering starts at 1.
    TSysDB& bare = Load({QStringLiteral("DROP TABLE DefEnums; DELETE FROM EnumItems;")});
    EXPECT_EQ(bare.Enums->Count(), 0);
    EXPECT_EQ(bare.Enums->CreateEnum()->ID, 1);
}

TEST_F(DefinitionTablesTest, ForeignEnumerationsTakeNoCaptions)
{
    TSysDB& sys = Load();
    TTableEnums foreign(sys.Database.get());
    // This has to be set before Load, because the captions are resolved while the rows come in.
    foreign.ForeignSource = true;
    foreign.Load();
    auto* enumeration = static_cast<TEnumRecord*>(foreign.FindByID(2));
    ASSERT_EQ(enumeration->Items.Count(), 3);
    EXPECT_TRUE(enumeration->Item(0)->Text.isEmpty());
    EXPECT_TRUE(enumeration->ItemsText.isEmpty());
    // The program's own list has the captions of the same enumeration, so the empty ones above are
    // due to the flag and not to the sample.
    EXPECT_FALSE(static_cast<TEnumRecord*>(sys.Enums->FindByID(2))->ItemsText.isEmpty());
}

} // namespace
