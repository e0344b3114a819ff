/*
 * Runs the definitions object as a whole against an SQLite file built from the schema and sample
 * scripts: language switches, pictures, change marks, cascaded deletes, lookups with their
 * fallbacks, parameter blobs and teardown. A test opens its file first and calls SetLanguage where
 * it needs the lists filled, because the first language set is what loads them. Numbers such as
 * unit 1, text 54 or device 3 are rows of the sample script, so a change there shows up here.
 * Records built by hand go into the lists with InsertSorted, while Scalar reads the file itself,
 * so a test can tell a change in memory from one in the file.
 */
#include "SysDBFixture.h"

#include "localdb/DefAlarm.h"
#include "localdb/DefAppGroup.h"
#include "localdb/DefApplication.h"
#include "localdb/DefGroup.h"
#include "localdb/DefNamedRef.h"
#include "localdb/DefParCode.h"
#include "localdb/DefParameter.h"
#include "localdb/DefQuantity.h"
#include "localdb/DefUnit.h"
#include "localdb/DeviceRecords.h"
#include "localdb/KPTBlob.h"
#include "localdb/ListParameters.h"
#include "localdb/TableMemos.h"
#include "localdb/TableParameters.h"
#include "localdb/TableQuantities.h"
#include "localdb/TableStrings.h"
#include "localdb/TableUnits.h"
#include "model/KPTObject.h"
#include "platform/db/DbError.h"
#include "platform/db/Table.h"

#include <gmock/gmock.h>

namespace {

// Extra scripts run after the schema and the sample, so they can alter or drop what those two
// made.
class SysDBObjectTest : public SysDBFixture {
protected:
    // The reference holds until the next Open, which destroys the current object before it builds
    // the new file.
    TSysDB& OpenSample(const QStringList& extra = {}, bool readOnly = false)
    {
        Open(QStringList{SchemaSql(), SampleSql()} + extra, readOnly);
        return *sysDB;
    }
};

// Record pointers fetched after the first SetLanguage are read again after later ones. That works
// only while a switch replaces the texts inside the records and leaves the records themselves in
// place.
TEST_F(SysDBObjectTest, TheFirstLanguageLoadsEveryListOnceAndLaterOnesOnlyTheTexts)
{
    TSysDB& sys = OpenSample();
    EXPECT_TRUE(sys.Database->Exclusive);
    // Counts how often the quantity list reports a change; a full reload would raise it.
    int quantityLoads = 0;
    struct Counter {
        int* count;
        void Notify(TNotificationList*) { ++*count; }
    } counter{&quantityLoads};
    // The observer is a local of this test while the list lives on in the fixture, so it has to be
    // unregistered before the test returns.
    sys.Quantities->RegisterNotify(TListNotifyMethod(&counter, &Counter::Notify));
    quantityLoads = 0; // registering calls the observer once

    sys.SetLanguage(2);
    EXPECT_EQ(quantityLoads, 1);
    // The file is held exclusively from opening until the first language is set; from then on it
    // is shared.
    EXPECT_FALSE(sys.Database->Exclusive);
    EXPECT_EQ(sys.ParCodes->Count(), 35);
    EXPECT_EQ(sys.NamedRefs->Count(), 2);
    EXPECT_EQ(sys.IncludeGroups->Count(), 1);
    auto* temperature = static_cast<TDefQuantity*>(sys.Quantities->FindByID(43));
    auto* code = static_cast<TDefParCode*>(sys.ParCodes->FindByID(1));
    EXPECT_EQ(temperature->Text, QStringLiteral("Temperature"));

    // Parameter captions: set at once for language 1, looked up again later for other languages.
    auto* parameter = NewParameter(1, 269, 1);
    // Text 101 is what the caption is looked up by after a switch; the English caption is filled
    // in by hand.
    parameter->FK_TextID = 101;
    parameter->Caption = QStringLiteral("Day set temperature");
    sys.Parameters->InsertSorted(parameter);

    // Set twice on purpose: repeating the current language must not load the lists again either.
    sys.SetLanguage(1);
    sys.SetLanguage(1);
    EXPECT_EQ(quantityLoads, 1);
    EXPECT_EQ(temperature->Text, QStringLiteral("Temperatuur"));
    EXPECT_EQ(code->Text, QStringLiteral("Geen sensor"));
    EXPECT_EQ(parameter->Caption, QStringLiteral("Insteltemperatuur dag"));
    EXPECT_TRUE(parameter->CaptionCurrent);
    EXPECT_EQ(sys.GetText(90), QStringLiteral("Vorstbeveiliging"));

    // For language 3 the quantity text changes at once, but the parameter caption does not. It
    // keeps its Dutch wording and is only marked as no longer current.
    sys.SetLanguage(3);
    EXPECT_EQ(temperature->Text, QStringLiteral("Temperatur"));
    EXPECT_EQ(code->Text, QString()); // replaced even when empty
    EXPECT_FALSE(parameter->CaptionCurrent);
    EXPECT_EQ(parameter->Caption, QStringLiteral("Insteltemperatuur dag"));
    sys.Quantities->UnregisterNotify(TListNotifyMethod(&counter, &Counter::Notify));
}

// The groups an embedded application pulls into an application's view are the view's own copies:
// a language switch reaches them too, as it reaches the groups they copy.
TEST_F(SysDBObjectTest, AGroupAnEmbeddedApplicationPullsInFollowsALanguageSwitch)
{
    TSysDB& sys = OpenSample({ReadSql(QStringLiteral(ZUR_SYSDB_SQL_DIR "/appsetup.sql"))});
    sys.SetLanguage(1);
    const auto* application = static_cast<const TDefApplication*>(sys.Applications->FindByID(4));
    ASSERT_NE(application, nullptr);
    std::unique_ptr<IAppGroupList> view = sys.CreateListAppGroups();
    view->SetApplication(application);
    // The version sits in the high word: 0x0064 is 100, which reads as 1.00.
    view->SetVersionEntry(sys.FindVersion(*application, 0x00640000)); // version 1.00
    // The view is filled here, after the application and the version that select its groups are
    // set.
    view->Refresh();
    // Searches the view afresh on each call and keeps no entry pointer, so it stays correct even
    // if a language switch rebuilds the entries. A group that is absent gives a readable text and
    // not a crash.
    const auto captionOf = [&](std::int32_t groupID) {
        for (std::int32_t i = 0; i < view->Count(); ++i)
            if (const auto* entry = dynamic_cast<const TDefAppGroup*>(view->Item(i)); entry && entry->FK_GroupID == groupID)
                return entry->Caption.toStdString();
        return std::string("(not in the view)");
    };
    ASSERT_EQ(captionOf(3001), "Scherm");
    sys.SetLanguage(2);
    EXPECT_EQ(captionOf(3001), "Screen");
    EXPECT_EQ(captionOf(3002), "Module settings");
    sys.SetLanguage(1);
    EXPECT_EQ(captionOf(3002), "Module-instellingen");
}

// Storing over a picture depends on how many owners its row has: a sole owner's row is
// overwritten, a shared one is left to the others and the new picture gets a row of its own.
TEST_F(SysDBObjectTest, ImagesAreSharedByReferenceCount)
{
    TSysDB& sys = OpenSample();
    sys.SetLanguage(1);
    QByteArray png;
    ASSERT_TRUE(sys.LoadImage(1, png));
    EXPECT_TRUE(png.startsWith("\x89PNG"));
    // Id 0 and an id without a row both report false; neither throws.
    EXPECT_FALSE(sys.LoadImage(0, png));
    EXPECT_FALSE(sys.LoadImage(77, png));

    struct Case {
        const char* refCount; // as stored before
        bool sameID;
        const char* oldRowAfter;
    };
    // NULL and 1 both mean a single owner, so the id stays 1 and the count is untouched. With 3
    // owners the caller leaves the shared row, whose count drops to 2, and gets another id.
    const Case cases[] = {{"NULL", true, ""}, {"1", true, "1"}, {"3", false, "2"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.refCount);
        // Puts the count of row 1 back for this case, as the case before may have changed it.
        sys.ExecSQL(QStringLiteral("UPDATE Images SET RefCount = %1 WHERE ImageID = 1").arg(c.refCount));
        std::int32_t id = 1;
        ASSERT_TRUE(sys.StoreImage(id, QByteArrayLiteral("new picture")));
        EXPECT_EQ(id == 1, c.sameID);
        // Scalar gives a null text for a NULL column, which turns into the empty string the first
        // case expects.
        EXPECT_EQ(Scalar(QStringLiteral("SELECT RefCount FROM Images WHERE ImageID = 1")).toStdString(),
                  std::string(c.oldRowAfter));
        ASSERT_TRUE(sys.LoadImage(id, png));
        EXPECT_EQ(png, QByteArrayLiteral("new picture"));
    }
    // Id 0 stands for a picture without a row yet; the call writes the new row's id back into the
    // variable.
    std::int32_t fresh = 0;
    ASSERT_TRUE(sys.StoreImage(fresh, QByteArrayLiteral("another")));
    EXPECT_EQ(fresh, 3);

    // Releasing lowers a count above one, 5 to 4, and keeps the row. Row 3 was stored once above,
    // so a single release removes it.
    sys.ExecSQL(QStringLiteral("UPDATE Images SET RefCount = 5 WHERE ImageID = 1"));
    sys.ReleaseImage(1);
    EXPECT_EQ(Scalar(QStringLiteral("SELECT RefCount FROM Images WHERE ImageID = 1")), QStringLiteral("4"));
    sys.ReleaseImage(3);
    EXPECT_EQ(Scalar(QStringLiteral("SELECT count(*) FROM Images WHERE ImageID = 3")), QStringLiteral("0"));
}

TEST_F(SysDBObjectTest, NewestStampAndChangeMarks)
{
    // With the schema alone there is no stamp to find, and the answer is 0.0, not an error.
    TSysDB& empty = Open({SchemaSql()});
    EXPECT_EQ(empty.GetLastModified(), 0.0);

    // The fixture script drops tables that a file may lack, so finding the newest stamp and
    // clearing the marks both have to cope without them. The stamp 45200.5 is set to be the newest
    // in the file. Opening again ends the object behind the earlier reference.
    TSysDB& sys = OpenSample({FixtureSql("sysdb-without-optional-tables.sql"),
                              QStringLiteral("UPDATE Alarms SET Changed = 1; UPDATE Units SET Changed = 1; "
                                             "UPDATE Texts SET Stamp = 45200.5 WHERE TextID = 50;")});
    EXPECT_EQ(sys.GetLastModified(), 45200.5);
    sys.SetLanguage(1);
    sys.ResetChangedFlags();
    // The sum of an empty table is NULL in SQL and would come back as a null text, so "0" also
    // shows that both tables still have rows.
    EXPECT_EQ(Scalar(QStringLiteral("SELECT (SELECT sum(Changed) FROM Alarms) + (SELECT sum(Changed) FROM Units)")),
              QStringLiteral("0"));
}

// A refusal takes two forms: the list calls return false, while the calls on the object itself
// throw the database layer's error. Callers have to handle both.
TEST_F(SysDBObjectTest, ReadOnlyRefusesWritesWithFalseOrTheLayersMessage)
{
    TSysDB& sys = OpenSample({}, true);
    sys.SetLanguage(2);
    auto* quantity = static_cast<TDefQuantity*>(sys.Quantities->FindByID(43));
    EXPECT_FALSE(sys.Quantities->SaveItem(quantity));
    EXPECT_FALSE(sys.Quantities->DeleteItem(quantity));
    // The same record is still in the list, so a refused delete did not take it out first.
    EXPECT_EQ(sys.Quantities->FindByID(43), quantity);

    std::int32_t id = 0;
    EXPECT_THAT([&] { sys.StoreImage(id, QByteArrayLiteral("x")); },
                ::testing::ThrowsMessage<db::EDatabaseError>(::testing::HasSubstr("is opened read-only")));
    EXPECT_THROW(sys.ReleaseImage(1), db::EDatabaseError);
    EXPECT_THROW(sys.ResetChangedFlags(), db::EDatabaseError);
    EXPECT_THROW(sys.ExecSQL(QStringLiteral("DELETE FROM Texts WHERE TextID = ?"), {50}), db::EDatabaseError);
}

// Deleting a unit also deletes its text, in several rows and two tables. If one of those steps
// fails, the file and the lists must both be as they were before.
TEST_F(SysDBObjectTest, ACascadeThatFailsHalfwayLeavesFileAndLists)
{
    TSysDB& sys = OpenSample();
    sys.SetLanguage(2);
    EmptyDefinitionLists(sys); // no parameter uses unit 1
    // These links are changed in memory only and not saved; they clear the way so that the delete
    // gets as far as the trigger.
    static_cast<TDefQuantity*>(sys.Quantities->FindByID(39))->FK_UnitID = 2; // nor its quantity
    static_cast<TDefQuantity*>(sys.Quantities->FindByID(39))->FK_ViewUnitID = 2;
    // Unit 1 goes with its text 86; the text's deletion is refused in its last language.
    sys.ExecSQL(QStringLiteral("CREATE TRIGGER KeepText BEFORE DELETE ON Texts WHEN old.TextID = 86 AND "
                               "old.FK_LangID = 2 BEGIN SELECT RAISE(ABORT, 'refused'); END"));
    // The trigger's abort comes out as an exception, not as a false result.
    EXPECT_THROW(sys.Units->DeleteByID(1), db::EDatabaseError);
    EXPECT_NE(sys.Units->FindByID(1), nullptr);
    EXPECT_NE(sys.Texts->FindText(86), nullptr);
    EXPECT_EQ(Scalar(QStringLiteral("SELECT count(*) FROM Units WHERE UnitID = 1")), QStringLiteral("1"));
    // Two rows mean that a language row deleted before the refusal has come back with the
    // rollback.
    EXPECT_EQ(Scalar(QStringLiteral("SELECT count(*) FROM Texts WHERE TextID = 86")), QStringLiteral("2"));
}

// A text goes only with its last owner. Here quantity 39 is deleted first and unit 2, which shares
// text 54, second.
TEST_F(SysDBObjectTest, ASharedTextSurvivesItsFirstOwner)
{
    TSysDB& sys = OpenSample();
    sys.SetLanguage(2);
    // Unit 2 now shares text 54 with quantity 39.
    auto* unit = static_cast<TDefUnit*>(sys.Units->FindByID(2));
    unit->FK_TextID = 54;
    // Saved, so that the file knows of the shared text as well as the record in memory.
    ASSERT_TRUE(sys.Units->SaveItem(unit));

    // Nothing names the quantity any more: its units and the variant parameter's setting moved off.
    for (std::int32_t id : {1, 2, 3})
        static_cast<TDefUnit*>(sys.Units->FindByID(id))->FK_QuantityID = 0;
    static_cast<TDefParameter*>(sys.Parameters->FindByID(23))->QuantitySettings.clear();
    ASSERT_TRUE(sys.Quantities->DeleteByID(39));
    // The text has a row in three languages, and the first delete must leave all three.
    EXPECT_EQ(Scalar(QStringLiteral("SELECT count(*) FROM Texts WHERE TextID = 54")), QStringLiteral("3"));
    EXPECT_EQ(sys.GetText(54), QStringLiteral("Pressure"));
    // Unit 2 was the last owner, so this delete takes the text along in all its languages.
    ASSERT_TRUE(sys.Units->DeleteByID(2));
    EXPECT_EQ(Scalar(QStringLiteral("SELECT count(*) FROM Texts WHERE TextID = 54")), QStringLiteral("0"));
}

TEST_F(SysDBObjectTest, AlarmLookupsFallBackToGenericAlarmsAndTheUnknownAlarm)
{
    TSysDB& sys = OpenSample();
    // InsertSorted hands the alarm to the list; the returned pointer is only for comparing.
    auto add = [&](std::int32_t id, std::int32_t app, std::int32_t group, std::uint16_t code, std::uint32_t begin,
                   std::uint32_t end) {
        auto* alarm = new TDefAlarm;
        alarm->ID = id;
        alarm->FK_AppID = app;
        alarm->FK_GroupID = group;
        alarm->AlarmCode = code;
        alarm->VersionBegin = begin;
        alarm->VersionEnd = end;
        sys.Alarms->InsertSorted(alarm);
        return alarm;
    };
    // Covers versions 0x0064 to 0x006E, that is 1.00 to 1.10, for application 5 and group 269.
    TDefAlarm* exact = add(1, 5, 269, 3, 0x00640000, 0x006E0000);
    // Application 0 and group 0 make an alarm generic. The two are alike in code and versions, and
    // the one added last is the one a lookup must return.
    TDefAlarm* firstGeneric = add(2, 0, 0, 3, 0x00780000, 0x00780000);
    TDefAlarm* lastGeneric = add(3, 0, 0, 3, 0x00780000, 0x00780000);
    // Matches application 5 at any version but with code 9, so the lookup of code 8 below must not
    // settle for it.
    add(4, 5, 0, 9, 0, 0xFFFFFFFF);
    (void)firstGeneric;

    struct Case {
        std::int32_t app;
        std::uint32_t code;
        std::uint32_t version;
        bool generic;
        TDefAlarm* expected;
    };
    // The lookup masks the code: 0xC003 with its two top bits removed is 3. Version 0x0071 is
    // 1.13, past the exact alarm's end at 1.10, so the flag decides between the generic alarm and
    // the unknown one.
    const Case cases[] = {
        {5, 3, 0x00640000, false, exact},
        {5, 0xC003, 0x00640000, false, exact}, // the low 14 bits
        {5, 3, 0x00710000, true, lastGeneric},  // whatever the generic ones' versions
        {5, 3, 0x00710000, false, sys.UnknownAlarm},
        {6, 3, 0x00640000, true, lastGeneric},
        {5, 8, 0x00640000, true, sys.UnknownAlarm},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FindAlarmDefForApp(*sys.Alarms, c.app, c.code, c.version, c.generic), c.expected)
            << c.app << " " << c.code << " " << c.generic;
    // 0x0065 lies within 0x0064 to 0x006E and 0x0070 does not. The lookup by group takes no
    // generic flag, and it answers with the unknown alarm although generic alarms with code 3
    // exist.
    EXPECT_EQ(FindAlarmDefForGroup(*sys.Alarms, 269, 3, 0x00650000), exact);
    EXPECT_EQ(FindAlarmDefForGroup(*sys.Alarms, 269, 3, 0x00700000), sys.UnknownAlarm);
    // The unknown alarm has its text although this test sets no language.
    EXPECT_EQ(sys.UnknownAlarm->Text, QStringLiteral("*Onbekend alarm"));

    // The same lookups as the sessions reach them.
    const TDefinitionsServices& services = sys;
    EXPECT_EQ(services.FallbackAlarm(), sys.UnknownAlarm);
    EXPECT_EQ(services.FindAlarmDefForApp(5, 0xC003, 0x00640000, false), exact);
    EXPECT_EQ(services.FindAlarmDefForApp(6, 3, 0x00640000, true), lastGeneric);
    EXPECT_EQ(services.FindAlarmDefForGroup(269, 3, 0x00650000), exact);
    EXPECT_EQ(services.FindAlarmDefForGroup(269, 3, 0x00700000), sys.UnknownAlarm);
}

TEST_F(SysDBObjectTest, ApplicationsAndGroupDefinitionsAsTheSessionsSeeThem)
{
    TSysDB& sys = OpenSample();
    const TDefinitionsServices& services = sys;
    auto* application = new TDefApplication;
    application->ID = 7;
    application->AT = 100;
    sys.Applications->InsertSorted(application);
    const std::uint16_t type = 100;
    EXPECT_EQ(services.FindApplicationByAT(type), sys.Applications->FindByAT(type));
    EXPECT_EQ(services.ApplicationType(*application), type);
    EXPECT_EQ(services.ApplicationID(*application), application->ID);
    // Type 0 gives the object's invalid application, not null, so callers can use the result
    // without a check.
    EXPECT_EQ(services.FindApplicationByAT(0), sys.InvalidApplication);

    // Both records are counted: the application group holds the group while it points at it.
    auto* group = new TDefGroup;
    // This reference is the test's own. The application group adds a second one and drops it at
    // SetGroup(nullptr); without the first, the group would be gone by then.
    group->AddRef();
    group->ID = 269;
    // The group names its application by id 7; the lookup below must turn that into the record in
    // the list.
    group->SetAppID(application->ID);
    auto* appGroup = new TDefAppGroup;
    appGroup->AddRef();
    appGroup->SetGroup(group);
    std::int32_t groupID = 0;
    const TDefApplication* groupApplication = nullptr;
    EXPECT_TRUE(services.AppGroupDefinition(*appGroup, groupID, groupApplication));
    EXPECT_EQ(groupID, 269);
    EXPECT_EQ(groupApplication, application);
    appGroup->SetGroup(nullptr);
    // Without a group there is no definition to report, and the call returns false.
    EXPECT_FALSE(services.AppGroupDefinition(*appGroup, groupID, groupApplication));
    appGroup->Release();
    group->Release();
}

// Device entries reach device types and versions only through the definitions services.
TEST_F(SysDBObjectTest, DeviceLookupsThroughTheServicesFallBackToTheUnknownDeviceAndVersion)
{
    TSysDB& sys = OpenSample();
    sys.SetLanguage(2);
    // The free function hands out the services of the object that is open now, which is how code
    // without a reference to it gets there.
    const TDefinitionsServices* services = DefinitionsServices();
    ASSERT_EQ(services, &sys);
    auto versionRow = [&](std::int32_t id) {
        return static_cast<const TDeviceVersionRecord*>(sys.DeviceVersions->FindByID(id));
    };
    struct Case {
        std::int32_t type;
        std::uint16_t version;
        const char* name;
        std::int32_t versionRow; // 0: the fallback version
    };
    // Sample: devices 1 and 2 with versions 1 and 2, device 3 with versions 1 and 3.
    for (const Case c : {Case{1, 1, "ZR-Klimaat 100", 1}, Case{1, 2, "ZR-Klimaat 100", 2},
                         Case{2, 2, "ZR-Vent 200", 4}, Case{3, 3, "ZR-Warmte 300", 6},
                         Case{3, 2, "ZR-Warmte 300", 0}, Case{9, 1, "*Onbekend apparaat", 0}}) {
        SCOPED_TRACE(testing::Message() << c.type << "/" << c.version);
        const TDeviceRecord* device = services->FindDeviceRecord(c.type);
        ASSERT_NE(device, nullptr);
        EXPECT_EQ(services->DeviceRecordName(*device), QString::fromUtf8(c.name));
        // Only an exact version counts. Device 3 has versions 1 and 3, so asking for 2 gives the
        // fallback and not a neighbour; the unknown device gets the same fallback for version 1.
        const TDeviceVersionRecord* version = services->FindDeviceVersion(*device, c.version);
        EXPECT_EQ(version, c.versionRow ? versionRow(c.versionRow) : sys.FallbackDeviceVersion);
        // The word carries the version in its high half: version 2 gives 0x00020000. The check is
        // limited to rows from the sample.
        if (c.versionRow)
            EXPECT_EQ(services->DeviceVersionWord(*version), std::uint32_t(c.version) << 16);
    }
    EXPECT_EQ(services->FindDeviceRecord(9), sys.UnknownDevice);
    EXPECT_EQ(services->UnknownDeviceRecord(), sys.UnknownDevice);
    EXPECT_EQ(services->FallbackDeviceVersionRecord(), sys.FallbackDeviceVersion);
    EXPECT_EQ(services->DeviceRecordType(*services->FindDeviceRecord(2)), 2);
}

TEST_F(SysDBObjectTest, ParameterViewsFindByParIDAndFollowTheirTable)
{
    TSysDB& sys = OpenSample();
    sys.SetLanguage(2);
    // Removes the sample's parameters, so that the counts below come from the four records made
    // here.
    EmptyDefinitionLists(sys);
    auto* group = new TDefGroup;
    group->ID = 269;
    sys.Groups->InsertSorted(group);
    group->Parameters = std::make_unique<TListParameters>(sys.Parameters.get());
    // Selects the view's records from the table list: 10, 11 and 12 belong to group 269, while 13
    // belongs to 270 and stays out.
    group->Parameters->GroupID = 269;

    // Adds the four records as one update; the view is read only after EndUpdate.
    sys.Parameters->BeginUpdate();
    sys.Parameters->InsertSorted(NewParameter(10, 269, 5, 0x00640000));
    sys.Parameters->InsertSorted(NewParameter(11, 269, 5, 0x00710000));
    sys.Parameters->InsertSorted(NewParameter(12, 269, 6));
    sys.Parameters->InsertSorted(NewParameter(13, 270, 5));
    sys.Parameters->EndUpdate();
    // Records added to the table list rebuilt the view.
    TListParameters& view = *group->Parameters;
    ASSERT_EQ(view.Count(), 3);

    std::int32_t count = -1;
    TDefParameter* found = view.FindByParID(5, &count);
    EXPECT_EQ(found->ID, 11); // newest version first
    EXPECT_EQ(count, 2);
    // A group that exists but lacks the parameter sets the count to 0.
    EXPECT_EQ(view.FindByParID(7, &count), sys.FallbackParameter);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(FindDefParameter(269, 6)->ID, 12);
    count = 5;
    // An unknown group leaves the count untouched, so the 5 set above survives. A caller that
    // reads the count has to give it a value first.
    EXPECT_EQ(FindDefParameter(999, 6, &count), sys.FallbackParameter);
    EXPECT_EQ(count, 5);

    // A record marked modified refreshes the views holding it.
    view.Version = 0x00640000;
    static_cast<TDefParameter*>(sys.Parameters->FindByID(11))->Changed();
    // At version 1.00 record 11, which begins at 1.13, drops out. Record 10 begins exactly at 1.00
    // and record 12 at 0, so both stay.
    EXPECT_EQ(view.Count(), 2);
    EXPECT_EQ(view.FindByParID(5)->ID, 10);
}

TEST_F(SysDBObjectTest, KptBlobsRoundTripAndEmptyOnesLeaveTheTree)
{
    TSysDB& sys = OpenSample();
    db::TTable table(sys.Database.get());
    table.TableName = QStringLiteral("Pars");
    table.Open();
    TKPTObject tree;
    // A marker value: if an empty blob cleared or replaced the tree, child 7 would be gone.
    tree.AddInt32(7, 42);
    struct Case {
        const char* name;
        const char* value; // SQL literal
    };
    for (const Case& c : {Case{"null", "NULL"}, Case{"empty", "X''"}}) {
        sys.ExecSQL(QStringLiteral("UPDATE Pars SET KPT = %1 WHERE ID = 1").arg(QString::fromLatin1(c.value)));
        // The update went past this table object, so it is closed and opened again to see the new
        // value, then placed on the row.
        table.Close();
        table.Open();
        ASSERT_TRUE(table.Locate(QStringLiteral("ID"), {1}));
        EXPECT_FALSE(LoadKPTFromBlob(tree, table, table.FieldByName(QStringLiteral("KPT")))) << c.name;
        EXPECT_TRUE(tree.HasChild(7)) << c.name;
    }
    // The table still stands on row 1 from the last pass. The blob is written between Edit and
    // Post, as any field is.
    table.Edit();
    SaveKPTToBlob(tree, table, table.FieldByName(QStringLiteral("KPT")));
    table.Post();
    // A second, empty tree, so that the 42 can only have come from the stored blob.
    TKPTObject read;
    ASSERT_TRUE(LoadKPTFromBlob(read, table, table.FieldByName(QStringLiteral("KPT"))));
    std::int32_t value = 0;
    EXPECT_TRUE(read.GetChildInt32(7, value) && value == 42);
}

TEST_F(SysDBObjectTest, DestroyingWithRecordsThatLinkEachOther)
{
    // Held in a local pointer and not in the fixture, because the destruction itself is tested
    // here.
    auto sys = std::make_unique<TSysDB>(false, MakeFile({SchemaSql(), SampleSql()}));
    sys->SetLanguage(2);
    EmptyDefinitionLists(*sys);
    auto* application = new TDefApplication;
    application->ID = 1;
    sys->Applications->InsertSorted(application);
    auto* group = new TDefGroup;
    group->ID = 269;
    AssignListItem(group->Application, application);
    sys->Groups->InsertSorted(group);
    auto* entry = new TDefAppGroup;
    entry->ID = 1;
    entry->SetAppID(1);
    entry->SetGroup(group);
    // Application 1 is now held by the group, by id as the entry's own application, and as the
    // embedded one. Whichever list is emptied first, records elsewhere still point into it, and
    // teardown must cope with that.
    entry->SetEmbeddedApplication(application);
    sys->AppGroups->InsertSorted(entry);
    auto* parameter = NewParameter(1, 269, 1);
    parameter->SetGroup(group);
    parameter->SetSystemUnit(static_cast<TDefUnit*>(sys->Units->FindByID(6)));
    parameter->SetViewUnit(sys->AbsoluteTemperatureUnit);
    sys->Parameters->InsertSorted(parameter);
    EXPECT_EQ(entry->Application(), application);
    sys.reset(); // the sanitizers watch this
    // The global pointer to the object must be cleared with it.
    EXPECT_EQ(SysDB, nullptr);
}

} // namespace
