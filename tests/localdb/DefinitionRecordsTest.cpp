/*
 * Tests the definition records and the views that select among them: applications, groups,
 * parameters, alarms, devices and enumerations. DefinitionRecordsTest empties the definition lists
 * in memory but leaves the sample rows in the database, so a test inserts the records it needs and
 * can still read stored rows. Views made by CreateListAppGroups and CreateGroupParameterList then
 * pick records by owner, version range and selection, and Ids turns the outcome into a list of IDs
 * to compare. RecordCopiesTest checks what Assign copies, shares or leaves out.
 */
#include "SysDBFixture.h"

#include "localdb/DefAlarm.h"
#include "localdb/DefAppGroup.h"
#include "localdb/DefApplication.h"
#include "localdb/DefGroup.h"
#include "localdb/DefParameter.h"
#include "localdb/DefUnit.h"
#include "localdb/DefinitionViews.h"
#include "localdb/DeviceRecords.h"
#include "localdb/EnumRecords.h"
#include "localdb/ListParameters.h"
#include "localdb/TableMemos.h"
#include "localdb/TableParameters.h"
#include "localdb/VersionsList.h"
#include "model/KPTObject.h"
#include "platform/db/Table.h"
#include "platform/rtl/Exceptions.h"
#include "tests/localdb/VersionWords.h"

#include <optional>
#include <string>

namespace {

// The high word is the version times 100: 0x69 is 105, thus 1.05, just as 0x01AB0000 prints as
// 4.27 below. No row begins or ends at this version, so it tests ranges away from their edges.
constexpr std::uint32_t V105 = 0x00690000;

class DefinitionRecordsTest : public SysDBFixture {
protected:
    void SetUp() override
    {
        Open({SchemaSql(), SampleSql()});
        sysDB->SetLanguage(2);
        EmptyDefinitionLists(*sysDB);
    }

    TDefApplication* AddApplication(std::int32_t id, std::int32_t at)
    {
        auto* application = new TDefApplication;
        application->ID = id;
        application->AT = at;
        sysDB->Applications->InsertSorted(application);
        return application;
    }

    // OriginalID starts equal to ID, so the rows count as different groups; a test that wants a
    // repeated group overwrites it afterwards.
    TDefAppGroup* AddAppGroup(std::int32_t id, std::int32_t app, std::uint16_t type, std::uint32_t begin,
                              std::uint32_t end, bool selected = true)
    {
        auto* group = new TDefAppGroup;
        group->ID = id;
        group->OriginalID = id;
        group->FK_AppID = app;
        group->Type = type;
        group->VersionBegin = begin;
        group->VersionEnd = end;
        group->Selected = selected;
        sysDB->AppGroups->InsertSorted(group);
        return group;
    }

    TDefParameter* AddParameter(std::int32_t id, std::int32_t group, std::uint32_t parID, std::uint32_t begin,
                                std::uint32_t end = 0xFFFFFFFF)
    {
        TDefParameter* parameter = NewParameter(id, group, parID, begin);
        parameter->VersionEnd = end;
        sysDB->Parameters->InsertSorted(parameter);
        return parameter;
    }

    // The cast is unchecked, so the list must hold nothing but TBaseListItem records.
    static QList<std::int32_t> Ids(const rtl::TList& list)
    {
        QList<std::int32_t> ids;
        for (int i = 0; i < list.Count(); ++i)
            ids << static_cast<TBaseListItem*>(list.Get(i))->ID;
        return ids;
    }
};

TEST_F(DefinitionRecordsTest, VersionsListsKeepOrderCopyAndRoundTripTheirTree)
{
    // Added out of order, the versions end up ascending, with 0x00CD0000 in the middle. A version
    // already present is refused with a null result, so callers that may add duplicates have to
    // test what they get.
    TVersionsList versions;
    for (std::uint32_t version : {0x01AB0000u, V100, 0x00CD0000u})
        versions.AddVersion(version);
    EXPECT_EQ(versions.AddVersion(V100), nullptr);
    ASSERT_EQ(versions.Count(), 3);
    EXPECT_EQ(versions.Entry(1)->Version, 0x00CD0000u);
    EXPECT_EQ(versions.GetLast()->Version, 0x01AB0000u);

    // The copy starts with five entries of its own to show that AssignTo replaces the contents and
    // does not append: three remain.
    TVersionsList copy;
    for (std::uint32_t version : {1u, 2u, 3u, 4u, 5u})
        copy.AddVersion(version);
    versions.AssignTo(&copy);
    ASSERT_EQ(copy.Count(), 3);
    copy.Entry(0)->MemoID = 42;
    EXPECT_EQ(versions.Entry(0)->MemoID, 0); // independent copies
    std::vector<std::pair<QString, std::uint32_t>> lines;
    versions.AssignTo(lines);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[2], std::make_pair(QStringLiteral("4.27"), 0x01AB0000u));

    // Assign passes over a source of a foreign class and keeps the contents, while AssignTo throws
    // for a null or foreign target.
    TDefUnit stranger;
    copy.Assign(&stranger);
    EXPECT_EQ(copy.Count(), 3);
    try {
        versions.AssignTo(nullptr);
        FAIL();
    } catch (const rtl::Exception& error) {
        EXPECT_STREQ(error.what(), "Cannot assign to NULL!");
    }
    try {
        versions.AssignTo(&stranger);
        FAIL();
    } catch (const rtl::EConvertError& error) {
        EXPECT_STREQ(error.what(), "Cannot assign TVersionsList to TDefUnit");
    }

    // The sample's application 1 reads and writes back byte for byte.
    db::TTable table(sysDB->Database.get());
    table.TableName = QStringLiteral("Applications");
    table.Open();
    ASSERT_TRUE(table.Locate(QStringLiteral("AppID"), {1}));
    const QByteArray stored = *table.FieldByName(QStringLiteral("Versions")).AsBlob();
    TKPTObject tree;
    tree.LoadFromBytes(stored);
    TVersionsList read;
    // The tree also carries a list of IDs, {1, 2, 3} here, which the caller takes out through this
    // vector and hands back to SaveToKPT so that the written bytes match the stored ones.
    std::vector<std::int32_t> order;
    read.LoadFromKPT(tree, &order);
    ASSERT_EQ(read.Count(), 3);
    EXPECT_EQ(read.Entry(2)->MappedVersion, V113);
    EXPECT_EQ(order, std::vector<std::int32_t>({1, 2, 3}));
    TKPTObject written;
    read.SaveToKPT(written, order);
    EXPECT_EQ(written.SaveToBytes(), stored);

    // Deleting a version deletes its memo with it.
    TVersionEntry* withMemo = read.Find(V100);
    ASSERT_EQ(withMemo->MemoID, 2);
    read.DeleteVersion(withMemo);
    EXPECT_EQ(Scalar(QStringLiteral("SELECT count(*) FROM Memos WHERE MemoID = 2")), QStringLiteral("0"));
    read.Find(V113)->MemoID = 4242;
    read.DeleteVersion(read.Find(V113));
    EXPECT_EQ(read.Count(), 1);
}

TEST_F(DefinitionRecordsTest, ApplicationsAndVersionsAreFoundWithFallbacks)
{
    AddApplication(1, 100);
    TDefApplication* later = AddApplication(4, 100);
    AddApplication(2, 200);
    // Applications 1 and 4 share type 100, and the lookup settles on 4. Type 0 and the unknown
    // type give InvalidApplication instead of null.
    EXPECT_EQ(FindApplicationByType(100), later);
    EXPECT_EQ(FindApplicationByType(0), sysDB->InvalidApplication);
    EXPECT_EQ(FindApplicationByType(999), sysDB->InvalidApplication);

    later->Versions.AddVersion(V100);
    later->Versions.AddVersion(V110);
    // FindVersion takes the highest version that is not above the wanted one, so 1.05 falls back
    // to 1.00. 0x00630000 is 0.99, below the first entry, and gets the shared fallback entry, as
    // does a null application.
    EXPECT_EQ(TDefApplication::FindVersion(later, V105)->Version, V100);
    EXPECT_EQ(TDefApplication::FindVersion(later, V110 + 5)->Version, V110);
    EXPECT_EQ(TDefApplication::FindVersion(later, 0x00630000), sysDB->FallbackVersionEntry.get());
    EXPECT_EQ(TDefApplication::FindVersion(nullptr, V110), sysDB->FallbackVersionEntry.get());

    TDefGroup group;
    group.Versions.AddVersion(V100)->MappedVersion = V110;
    EXPECT_EQ(group.GetMappedVersion(V100), V110);
    // Unlike FindVersion, the mapping does not use the nearest lower entry: that would give V110
    // here, but the unlisted V113 yields V100.
    EXPECT_EQ(group.GetMappedVersion(V113), V100);
}

TEST_F(DefinitionRecordsTest, OrderAppGroupsPutsEmbeddedApplicationsFirstWithTheirGroups)
{
    TDefApplication* embedded = AddApplication(2, 200);
    // The embedded application brings its own order, which is why 22 ends up before 21; the
    // argument {5} likewise puts 5 before 1 below.
    embedded->GroupOrder = {22, 21};
    auto* group = new TDefGroup;
    group->ID = 269;
    sysDB->Groups->InsertSorted(group);
    std::vector<std::unique_ptr<TDefAppGroup>> entries;
    // The vector owns the rows and the TList is filled with plain pointers to them. Growing the
    // vector moves the unique_ptrs, not the records, so pointers returned earlier stay valid.
    auto make = [&](std::int32_t id, std::int32_t app, std::uint16_t type, bool withGroup, bool selected = true) {
        auto entry = std::make_unique<TDefAppGroup>();
        entry->ID = entry->OriginalID = id;
        entry->FK_AppID = app;
        entry->Type = type;
        entry->Selected = selected;
        if (withGroup)
            entry->SetGroup(group);
        if (type == 4)
            entry->SetEmbeddedApplication(embedded);
        entries.push_back(std::move(entry));
        return entries.back().get();
    };
    rtl::TList list;
    for (TDefAppGroup* entry : {make(1, 1, 0, true), make(2, 1, 0, false), make(3, 1, 0, true, false),
                                make(21, 2, 0, true), make(4, 1, 4, false), make(22, 2, 5, true),
                                make(5, 1, 0, true)})
        list.Add(entry);
    // Row 2 has no group and row 3 is not selected, so both are dropped from the list itself. The
    // embedding row 4 needs no group and comes first, followed by the rows of the application it
    // embeds. The returned 4 is not the length of the list, which is 5.
    const int next = OrderAppGroups(list, {5}, 0);
    EXPECT_EQ(Ids(list), QList<std::int32_t>({4, 22, 21, 5, 1}));
    EXPECT_EQ(next, 4);
}

TEST_F(DefinitionRecordsTest, ApplicationGroupViewsFollowVersionsAndEmbeddedApplications)
{
    TDefApplication* application = AddApplication(1, 100);
    TDefApplication* embedded = AddApplication(2, 200);
    AddAppGroup(1, 1, 0, V100, 0xFFFFFFFF);
    AddAppGroup(2, 1, 0, V113, 0xFFFFFFFF);
    AddAppGroup(3, 1, 0, V100, 0xFFFFFFFF, false);
    TDefAppGroup* embedding = AddAppGroup(4, 1, 4, V100, 0xFFFFFFFF);
    embedding->SetEmbeddedApplication(embedded);
    AddAppGroup(10, 2, 0, V100, V110);
    AddAppGroup(11, 2, 5, V113, 0xFFFFFFFF);
    AddAppGroup(12, 2, 1, V100, 0xFFFFFFFF);
    TDefAppGroup* duplicate = AddAppGroup(13, 2, 0, V100, 0xFFFFFFFF);
    duplicate->OriginalID = 1;

    // The view is given a pointer to this entry, so the entry is declared before the view and
    // outlives it.
    TVersionEntry v105{V105, 0, 0, 0, V105};
    auto view = CreateListAppGroups(sysDB->AppGroups.get());
    view->SetApplication(application);
    view->Version = nullptr;
    view->Refresh();
    EXPECT_EQ(view->Count(), 0); // no version: nothing

    struct Case {
        const char* name;
        // Goes into GroupVersion of the embedding row: 1 and 2 select a rule, while the other
        // values used here are a version that the pulled rows must contain.
        std::int32_t rule;
        bool allVersions;
        bool includeUnselected;
        QList<std::int32_t> ids;
    };
    // Group 13 repeats the application's own group 1 (same OriginalID, covering range): never pulled.
    const auto v = static_cast<std::int32_t>(V100);
    // Take the first case, at version 1.05. Rows 1 and 4 span it, 2 starts later and 3 is not
    // selected; from application 2, rows 10 and 12 contain V100, while 11 starts at V113. Rule 1
    // looks at the type and not at the range, so 11 enters and 10 leaves. AllVersions lifts the
    // version test for the application's own rows and brings in 2, yet 11 stays out, because the
    // embedded rows still follow GroupVersion.
    const Case cases[] = {
        {"a version: only groups containing it", v, false, false, {1, 4, 10, 12}},
        {"version 0 counts as a version", 0, false, false, {1, 4}},
        {"rule 1: types 1 and 5 only", 1, false, false, {1, 4, 11, 12}},
        {"rule 2: own ranges", 2, false, false, {1, 4, 10, 11, 12}},
        {"all versions", v, true, false, {1, 2, 4, 10, 12}},
        {"unselected included", v, false, true, {1, 3, 4, 10, 12}},
    };
    // The same through the table's index of rows by application.
    for (const bool indexed : {false, true}) {
        // The optional lets the index scope exist in the second pass alone and end with it. An
        // index may change how rows are found, but not which ones, so both passes share one table
        // of results.
        std::optional<TTableAppGroups::TIndexScope> scope;
        if (indexed)
            scope.emplace(*sysDB->AppGroups);
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (indexed ? ", indexed" : ""));
            embedding->GroupVersion = c.rule;
            view->Version = &v105;
            view->AllVersions = c.allVersions;
            view->IncludeUnselected = c.includeUnselected;
            view->Refresh();
            EXPECT_EQ(Ids(*view), c.ids);
        }
    }
    // A pulled-in copy belongs to the view and carries its embedding and the entry's range.
    embedding->GroupVersion = v;
    view->AllVersions = view->IncludeUnselected = false;
    view->Refresh();
    // Index 3 is row 12 of {1, 4, 10, 12}. It is a separate object from the table's row 12, and
    // its ParentID leads back to the embedding row 4.
    TDefAppGroup* pulled = view->GetItem(3);
    ASSERT_EQ(pulled->ID, 12);
    EXPECT_NE(pulled, sysDB->AppGroups->FindByID(12));
    EXPECT_EQ(pulled->EmbeddedApplication, embedded);
    EXPECT_EQ(pulled->ParentID, 4);
    EXPECT_EQ(pulled->VersionBegin, V100);
}

// An index made for a batch never hides a row that came, or shows one that went, meanwhile.
TEST_F(DefinitionRecordsTest, IndexedApplicationGroupViewsFollowRowsThatComeAndGo)
{
    TDefApplication* application = AddApplication(1, 100);
    AddAppGroup(1, 1, 0, V100, 0xFFFFFFFF);
    AddAppGroup(2, 2, 0, V100, 0xFFFFFFFF);
    auto view = CreateListAppGroups(sysDB->AppGroups.get());
    view->SetApplication(application);
    view->SetAllVersions(true);
    const TTableAppGroups::TIndexScope scope(*sysDB->AppGroups);
    view->Refresh();
    EXPECT_EQ(Ids(*view), QList<std::int32_t>({1}));

    AddAppGroup(3, 1, 0, V110, 0xFFFFFFFF);
    view->Refresh();
    EXPECT_EQ(Ids(*view), QList<std::int32_t>({1, 3}));
    sysDB->AppGroups->Remove(sysDB->AppGroups->FindByID(1));
    view->Refresh();
    EXPECT_EQ(Ids(*view), QList<std::int32_t>({3}));
    // A row given to the application and told to the list.
    auto* moved = static_cast<TDefAppGroup*>(sysDB->AppGroups->FindByID(2));
    moved->FK_AppID = 1;
    // Changing FK_AppID in place gives the list no notice; this flag and ItemChanged supply it.
    // The qualified name picks the base class's flag rather than the record's own Modified, which
    // takes numbers such as 20.0 elsewhere.
    moved->TBaseListItem::Modified = true;
    sysDB->AppGroups->ItemChanged();
    view->Refresh();
    EXPECT_EQ(Ids(*view), QList<std::int32_t>({2, 3}));
}

TEST_F(DefinitionRecordsTest, ParameterViewsShowVersionsAndIncludedGroups)
{
    sysDB->IncludeGroups->Load();
    auto* general = new TDefGroup;
    general->SetGroupID(269);
    sysDB->Groups->InsertSorted(general);
    auto* settings = new TDefGroup;
    settings->SetGroupID(270);
    sysDB->Groups->InsertSorted(settings);
    sysDB->Parameters->BeginUpdate(); // as a load does
    AddParameter(1, 269, 1, V100);
    AddParameter(2, 269, 2, V100);
    AddParameter(3, 269, 3, V100);
    AddParameter(4, 270, 1, V100, V110);
    AddParameter(5, 270, 1, V113);
    AddParameter(6, 270, 4, V100);
    sysDB->Parameters->EndUpdate();

    // Version 0 asks for the whole history of group 270 itself: rows 4, 5 and 6, with nothing from
    // the included group 269.
    auto all = CreateGroupParameterList(sysDB->Parameters.get(), 270, 0);
    EXPECT_EQ(all->Count(), 3);
    EXPECT_EQ(all->FindByParID(1)->ID, 5); // newest version first
    EXPECT_EQ(all->FindByParIDAndVersion(1, V100, V110)->ID, 4);
    EXPECT_EQ(all->FindByPN(77), sysDB->FallbackParameter);

    auto current = CreateGroupParameterList(sysDB->Parameters.get(), 270, V113);
    // Its own 1 (version 1.13) and 4, and the ParIDs 2 and 3 of group 269 that it lacks.
    EXPECT_EQ(Ids(*current), QList<std::int32_t>({2, 3, 5, 6}));
    // Row 4 ends at V110 and is still shown there, so the end of a range is inclusive. Rows 2 and
    // 3 are absent although their own ranges begin at V100, so the inclusion of group 269 depends
    // on more than those ranges.
    auto older = CreateGroupParameterList(sysDB->Parameters.get(), 270, V110);
    EXPECT_EQ(Ids(*older), QList<std::int32_t>({4, 6}));

    // A group with no versions took one per version begin when its view reported the parameters.
    ASSERT_EQ(settings->Versions.Count(), 2);
    EXPECT_EQ(settings->Versions.Entry(1)->Version, V113);
    EXPECT_EQ(general->Parameters->Count(), 3);
}

// A view takes its orders from the group's own list, which may still stand in the order of keys
// changed since: every order comes out right all the same.
TEST_F(DefinitionRecordsTest, ParameterViewsOrderByTheCurrentKeysWhateverTheGroupsListHolds)
{
    auto* group = new TDefGroup;
    group->SetGroupID(270);
    sysDB->Groups->InsertSorted(group);
    sysDB->Parameters->BeginUpdate();
    // These are the ParIDs of the IDs 1 to 6 in turn. IDs 2 and 4 share ParID 1, and 4 gets the
    // later begin V113, which has to settle the tie.
    const std::uint32_t parIDs[] = {5, 1, 4, 1, 2, 3};
    for (int id = 1; id <= 6; ++id)
        AddParameter(id, 270, parIDs[id - 1], id == 4 ? V113 : V100)->PN = static_cast<std::uint16_t>(10 * id);
    sysDB->Parameters->EndUpdate();
    ASSERT_EQ(group->Parameters->Count(), 6);

    // New numbers the group's list has not seen: 6 goes first, 1 last.
    const auto* six = static_cast<TDefParameter*>(sysDB->Parameters->FindByID(6));
    const auto* one = static_cast<TDefParameter*>(sysDB->Parameters->FindByID(1));
    // The numbers were 10 to 60. A direct write to the field tells no list about the change, so a
    // sorted list may still hold the old places.
    const_cast<TDefParameter*>(six)->PN = 1;
    const_cast<TDefParameter*>(one)->PN = 99;
    auto view = CreateGroupParameterList(sysDB->Parameters.get(), 270, 0);
    EXPECT_EQ(Ids(*view), QList<std::int32_t>({1, 2, 3, 4, 5, 6}));
    // Index 1 goes by ParID: 4 before 2 for the shared ParID 1, then 5, 6, 3 and 1 for the ParIDs
    // 2 to 5. Index 2 goes by PN: 6 with number 1, then 2 to 5 with 20 to 50, and 1 with 99.
    EXPECT_EQ(Ids(*view->GetIndexList(1)), QList<std::int32_t>({4, 2, 5, 6, 3, 1}));
    EXPECT_EQ(Ids(*view->GetIndexList(2)), QList<std::int32_t>({6, 2, 3, 4, 5, 1}));
    EXPECT_EQ(view->FindByParID(1)->ID, 4); // newest version first
}

TEST_F(DefinitionRecordsTest, AlarmAndDeviceVersionViews)
{
    auto* alarm = new TDefAlarm;
    alarm->ID = 1;
    alarm->FK_AppID = 1;
    alarm->FK_GroupID = 269;
    alarm->AlarmCode = 3;
    sysDB->Alarms->InsertSorted(alarm);
    TListAlarms alarms(sysDB->Alarms.get(), 1, 269);
    EXPECT_EQ(alarms.FindByAlarmCode(3), alarm);
    EXPECT_EQ(alarms.FindByAlarmCode(4), sysDB->UnknownAlarm);

    auto* device = new TDeviceRecord;
    device->ID = 7;
    // The preset 99.0 lies above the dates of the versions added below, so ending at 20.5 shows
    // that the field is recomputed and not merely raised. The 50.0 of version 2 must not count, as
    // that version has device type 8.
    device->LatestVersionChange = 99.0;
    sysDB->Devices->InsertSorted(device);
    for (auto [id, type, modified] : {std::tuple{1, 7, 10.5}, std::tuple{2, 8, 50.0}, std::tuple{3, 7, 20.5}}) {
        auto* version = new TDeviceVersionRecord;
        version->ID = id;
        version->DeviceType = static_cast<std::uint16_t>(type);
        version->Modified = modified;
        sysDB->DeviceVersions->InsertSorted(version);
    }
    // The device's own view followed its table list.
    EXPECT_EQ(Ids(device->Versions), QList<std::int32_t>({1, 3}));
    EXPECT_EQ(device->FindVersion(0), device->Versions.Get(0));
    EXPECT_EQ(sysDB->UnknownDevice->Versions.Count(), 1);
    EXPECT_EQ(device->LatestVersionChange, 20.5);
    EXPECT_EQ(device->GetLastChange(), 20.5);
}

TEST_F(DefinitionRecordsTest, EnumerationItemsAreRenumberedAndDeletedRowByRow)
{
    // Item changes are written through the table of Enums, so it has to point at EnumItems and its
    // primary key before AddItem, UpdateItem or DeleteItem runs.
    sysDB->Enums->Table->TableName = QStringLiteral("EnumItems");
    sysDB->Enums->Table->IndexName = QStringLiteral("idxPrimaryKey");
    auto* enumeration = new TEnumRecord;
    enumeration->ID = 2;
    sysDB->Enums->InsertSorted(enumeration);
    auto* item = new TEnumItemRecord;
    item->ID = item->PendingItemID = 4;
    item->Text = QStringLiteral("Four");
    ASSERT_TRUE(enumeration->Items.AddItem(item));
    EXPECT_EQ(Scalar(QStringLiteral("SELECT count(*) FROM EnumItems WHERE EnumID = 2 AND ItemID = 4")),
              QStringLiteral("1"));

    // The new number waits in PendingItemID while ID still names the stored row 4. UpdateItem then
    // changes the row and ID together, so neither the table nor the list keeps a 4.
    item->PendingItemID = 9;
    ASSERT_TRUE(enumeration->Items.UpdateItem(item));
    EXPECT_EQ(item->ID, 9);
    EXPECT_EQ(enumeration->FindItem(9), item);
    EXPECT_EQ(Scalar(QStringLiteral("SELECT group_concat(ItemID) FROM EnumItems WHERE EnumID = 2")),
              QStringLiteral("0,1,2,9"));
    EXPECT_TRUE(enumeration->ItemsText.contains(QStringLiteral("\"9=Four\"")));

    // An item without a row still goes, with its text; a text that an item of another list shows
    // (78, "Hand" of PE_MODE_T) stays.
    for (const auto& [text, left] : {std::pair{91, "0"}, std::pair{78, "2"}}) {
        auto* loose = new TEnumItemRecord;
        loose->ID = 12;
        loose->FK_TextID = text;
        // InsertSorted puts the item in the list without writing a row, unlike AddItem above.
        enumeration->Items.InsertSorted(loose);
        ASSERT_TRUE(enumeration->Items.DeleteItem(loose));
        EXPECT_EQ(enumeration->FindItem(12), nullptr);
        EXPECT_EQ(Scalar(QStringLiteral("SELECT count(*) FROM Texts WHERE TextID = %1").arg(text)), QLatin1String(left));
    }
}

} // namespace

namespace {

class RecordCopiesTest : public SysDBFixture {
protected:
    void SetUp() override
    {
        Open({SchemaSql(), SampleSql()});
        sysDB->SetLanguage(2);
    }
};

TEST_F(RecordCopiesTest, ApplicationsGroupsAndDevicesCopyWhatTheyOwnAndLeaveTheRest)
{
    TDefApplication application;
    application.ID = 3;
    application.AT = 300;
    application.Caption = QStringLiteral("Heating");
    application.GroupOrder = {4, 5};
    application.Versions.AddVersion(V100);
    TDefApplication applicationCopy;
    // The preset 7 shows that Assign leaves AT alone, while ID, Caption, GroupOrder and the
    // versions are taken over.
    applicationCopy.AT = 7;
    applicationCopy.Assign(application);
    EXPECT_TRUE(applicationCopy.ID == 3 && applicationCopy.Caption == "Heating" && applicationCopy.AT == 7);
    EXPECT_EQ(applicationCopy.GroupOrder, application.GroupOrder);
    ASSERT_EQ(applicationCopy.Versions.Count(), 1);
    EXPECT_NE(applicationCopy.Versions.Entry(0), application.Versions.Entry(0));

    auto* group = new TDefGroup;
    group->ID = 269;
    group->Modified = 10.0;
    group->LastUpdate = 30.0;
    sysDB->Groups->InsertSorted(group);
    TDefAppGroup entry;
    entry.ID = 8;
    entry.Modified = 20.0;
    entry.Selection.SetCount(3);
    entry.SetGroup(group);
    // The latest time of the entry and its group wins: 30.0 from the group's LastUpdate against
    // 20.0 and 10.0.
    EXPECT_EQ(entry.GetLastChange(), 30.0);
    TDefAppGroup entryCopy;
    // The group is shared and counted, not duplicated, and the selection stays behind.
    entryCopy.Assign(entry);
    EXPECT_TRUE(entryCopy.ID == 8 && entryCopy.Group == group && entryCopy.Selection.Count() == 0);
    EXPECT_EQ(group->RefCount, 3); // the list and both entries

    TDeviceVersionRecord version;
    version.ID = 5;
    version.Version = 0x20000;
    version.Capabilities.set(3);
    version.Pages.push_back({1, 2, 85, QStringLiteral("Sensor")});
    version.Selections.push_back(std::make_unique<TParSelection>());
    version.Selections[0]->Words = {1, 2};
    TDeviceVersionRecord versionCopy;
    versionCopy.Assign(version);
    EXPECT_EQ(versionCopy.ID, 0); // not copied
    EXPECT_TRUE(versionCopy.Version == 0x20000 && versionCopy.Capabilities.test(3));
    ASSERT_EQ(versionCopy.Selections.size(), 1u);
    // Selections are held by unique_ptr, so the copy has to build its own objects; one object
    // under two owners would be deleted twice.
    EXPECT_NE(versionCopy.Selections[0].get(), version.Selections[0].get());
    EXPECT_EQ(versionCopy.Selections[0]->Words, version.Selections[0]->Words);
    EXPECT_EQ(versionCopy.Pages[0].LabelText, QStringLiteral("Sensor"));

    TEnumRecord enumeration;
    TEnumRecord other;
    EXPECT_THROW(other.Assign(enumeration), rtl::EConvertError);
}

} // namespace
