#include "client/AlarmsListEx.h"
#include "client/FormsList.h"
#include "client/GroupsPerFormExList.h"
#include "client/HolidaysListEx.h"
#include "client/ObjectsPerFormExList.h"
#include "client/ParsPerFormExList.h"
#include "client/UsersList.h"
#include "client/VuskClientTables.h"
#include "tests/client/ExtensionFixtures.h"
#include "tests/client/FixtureIDs.h"
#include "tests/client/RightsFixtures.h"
#include "demo/server/FakeNames.h"

#include <gtest/gtest.h>

namespace {

constexpr std::uint32_t GroupDef = 7;

class ExtendedLists : public ExtensionFixture {
protected:
    std::unique_ptr<TFormsList> forms;

    void TearDown() override
    {
        forms.reset();
        ExtensionFixture::TearDown();
    }
    // The form `Form` with these properties, stored in a forms list.
    TFormsRecord* OpenForm(const QString& properties)
    {
        tables.SetRecords(TFormsList::FormsTableID, {FormNode(Form, 0, properties)});
        forms = std::make_unique<TFormsList>(session.get());
        forms->Open();
        EXPECT_TRUE(PumpUntil([&] { return forms->Loaded; }));
        return forms->FindByID(Form);
    }
    template <typename List>
    void OpenRows(List& list, std::uint16_t table, std::vector<fake::TreeNode> rows)
    {
        tables.SetRecords(table, std::move(rows));
        list.Open();
        ASSERT_TRUE(PumpUntil([&] { return list.Loaded; }));
    }
    std::size_t Writes() { return server.ReceivedWith('t', 6).size() + server.ReceivedWith('t', 7).size(); }
};

TEST_F(ExtendedLists, GroupColumnsBindTheirGroupsAndDropUnknownOnes)
{
    OpenSession(146);
    TScadaGroupItem* first = Group(5, 100, 0, QStringLiteral("Hall"));
    Group(5, 101, 0, QStringLiteral("Office"));
    TFormsRecord* form = OpenForm(QStringLiteral("\"SortOrderGroups=9,7,\""));
    auto* columns = new TGroupsPerFormExList(session.get(), form); // the form owns it
    const std::size_t writes = Writes();
    OpenRows(*columns, 10,
             {GroupRowNode(7, Form, 5, 100, 1), GroupRowNode(9, Form, 5, 101, 2), GroupRowNode(12, Form, 6, 102, 3)});
    EXPECT_EQ(IDs(*columns), (std::vector<std::int32_t>{9, 7})) << "terminal 6 has no group 102";
    EXPECT_EQ(Writes(), writes);
    EXPECT_EQ(columns->GetItem(1)->GetGroup(), first);
    EXPECT_EQ(columns->GetItem(1)->GroupCaption, QStringLiteral("Hall"));
    EXPECT_EQ(columns->GetItem(1)->HeaderHeight, 24u);

    // A refused store of the new order moves the column back and says so once.
    tables.Refuse(100);
    columns->MoveRow(0, 1);
    EXPECT_EQ(IDs(*columns), (std::vector<std::int32_t>{9, 7}));
    ASSERT_EQ(extCore.Popups.size(), 1u);
    EXPECT_EQ(extCore.Popups[0].Kind, IClientCore::PopupError);
    columns->MoveRow(0, 1);
    EXPECT_EQ(IDs(*columns), (std::vector<std::int32_t>{7, 9}));
    EXPECT_EQ(extCore.Popups.size(), 1u);
}

TEST_F(ExtendedLists, ObjectsFollowTheStoredOrderUpToItsLastComma)
{
    OpenSession(146);
    const struct {
        const char* order;
        std::vector<std::int32_t> ids;
    } cases[] = {
        {"\"SortOrderObjects=7,3,\"", {7, 3, 1, 5}},
        {"\"SortOrderObjects=7,3\"", {7, 1, 3, 5}},
        {"\"SortOrderObjects=x,5,\"", {5, 1, 3, 7}},
    };
    for (const auto& c : cases) {
        TFormsRecord* form = OpenForm(QString::fromLatin1(c.order));
        TObjectsPerFormExList objects(session.get(), form);
        std::vector<fake::TreeNode> rows;
        for (std::uint32_t id : {1u, 3u, 5u, 7u})
            rows.push_back(Node(1, U32(id) + U32(Form) + U16(static_cast<std::uint16_t>(id))));
        OpenRows(objects, 12, rows);
        EXPECT_EQ(IDs(objects), c.ids) << c.order;
    }
}

class ParameterRows : public ExtendedLists {
protected:
    TScadaGroupItem* hall = nullptr;
    TScadaGroupItem* office = nullptr;

    void Start()
    {
        OpenSession(146);
        hall = Group(5, 100);
        office = Group(5, 101);
        for (std::uint32_t par : {31u, 32u, 33u})
            defs.AddParameter(GroupDef, par, static_cast<std::uint16_t>(par), 22).Fields.GroupKey = GroupDef;
        defs.AddParameter(10, 31, 31, 22);
    }
};

TEST_F(ParameterRows, UnknownParametersGoAndRightsFilterTheView)
{
    Start();
    TFormsRecord* form = OpenForm(QString());
    auto* rows = new TParsPerFormExList(session.get(), form);
    OpenRows(*rows, 11,
             {ParRowNode(3, Form, GroupDef, 31, 1), ParRowNode(4, Form, GroupDef, 99, 2),
              ParRowNode(5, Form, GroupDef, 32, 3), ParRowNode(6, Form, GroupDef, 33, 4)});
    EXPECT_EQ(IDs(*rows), (std::vector<std::int32_t>{3, 5, 6})) << "parameter 99 is unknown";
    EXPECT_EQ(rows->GetFilteredCount(), 3) << "no group columns: every row";
    EXPECT_TRUE(rows->GetItem(0)->SingleDefinition);
    EXPECT_EQ(rows->FindByDefParameter(GroupDef, 32), rows->GetItem(1));

    // Hall may read 31, office 33; 32 neither.
    auto* hallColumn = new TGroupPerFormRecordEx;
    hallColumn->SetGroup(hall);
    auto* officeColumn = new TGroupPerFormRecordEx;
    officeColumn->SetGroup(office);
    Ext().Readable = [&](TImplScadaGroupItem* group, const TDefParameter* def) {
        const std::uint32_t par = DefParameterFields(*def).ParID;
        return (group == hall && par == 31) || (group == office && par == 33);
    };
    std::vector<TGroupPerFormRecordEx*> columns;
    rows->SetGroupRows(&columns);
    EXPECT_EQ(rows->GetFilteredCount(), 0) << "group columns set but empty: nothing shown";
    columns = {hallColumn, officeColumn};
    rows->RebuildFiltered();
    ASSERT_EQ(rows->GetFilteredCount(), 2);
    EXPECT_EQ(rows->GetFilteredItem(0)->ID, 3);
    EXPECT_EQ(rows->GetFilteredItem(1)->ID, 6);
    EXPECT_EQ(rows->GetFilteredItem(2), nullptr);
    EXPECT_EQ(rows->GetFilteredItem(-1), nullptr);

    // A change of rights rebuilds the view.
    Ext().Readable = [](TImplScadaGroupItem*, const TDefParameter*) { return true; };
    extCore.NotifyEvent(0, 1, 20, 0);
    EXPECT_EQ(rows->GetFilteredCount(), 3);

    // The shown row 6 leaves the list without a server message.
    const std::size_t writes = Writes();
    rows->RemoveFilteredRow(2);
    EXPECT_EQ(IDs(*rows), (std::vector<std::int32_t>{3, 5}));
    EXPECT_EQ(Writes(), writes);
    rows->SetGroupRows(nullptr);
    hallColumn->Release();
    officeColumn->Release();
}

TEST_F(ParameterRows, AFailedMoveIsUndoneWithOnePopup)
{
    Start();
    TFormsRecord* form = OpenForm(QString());
    auto* rows = new TParsPerFormExList(session.get(), form);
    OpenRows(*rows, 11, {ParRowNode(3, Form, GroupDef, 31, 1), ParRowNode(5, Form, GroupDef, 32, 2)});
    extCore.Texts[2401] = QStringLiteral("Unable to move the parameter to the new position");
    tables.Refuse(100);
    rows->MoveItem(0, 1);
    EXPECT_EQ(IDs(*rows), (std::vector<std::int32_t>{3, 5}));
    ASSERT_EQ(extCore.Popups.size(), 1u);
    EXPECT_EQ(extCore.Popups[0].Text, QStringLiteral("Unable to move the parameter to the new position"));
    rows->MoveItem(0, 1);
    EXPECT_EQ(IDs(*rows), (std::vector<std::int32_t>{5, 3}));
    EXPECT_EQ(rows->GetFilteredItem(0)->ID, 5);
    EXPECT_EQ(extCore.Popups.size(), 1u);
}

TEST_F(ParameterRows, DetachedListsNumberTheirOwnRows)
{
    Start();
    TParsPerFormExList rows(session.get(), false, Form);
    rows.Detached = true;
    rows.NextLocalID = 40;
    const std::size_t writes = Writes();
    rows.AddParameter(0, 31);
    rows.AddParameter(GroupDef, 32);
    EXPECT_EQ(IDs(rows), (std::vector<std::int32_t>{1, 2}));
    EXPECT_EQ(rows.GetItem(0)->ScadaGroupID, 10u) << "group 0 is stored as 10";
    EXPECT_EQ(rows.GetItem(1)->SortIndex, 2);
    EXPECT_EQ(rows.GetItem(1)->FormID, Form);
    EXPECT_EQ(Writes(), writes);
}

// ---- alarms and holidays ----

QByteArray StoredAlarm(std::uint32_t id, std::uint16_t groupIndex, std::uint32_t user)
{
    return U32(id) + U32(5) + U32(77) + U16(2) + U16(2) + U16(3) + U16(4) + U16(groupIndex) + U16(0) + U16(7) +
           F64(45000.5) + F64(45000.25) + F64(0) + U32(0x00010012) + U32(user);
}

TEST_F(ExtendedLists, AlarmsNameTheirUserAndGroup)
{
    tables.SetRecords(4, {UserNode(7, 10)});
    OpenSession(146);
    session->ServerInfo.ServerVersion2 = MakeServerVersion(146, 15); // stored group index 0 means none
    Ext().Tables = std::make_unique<TVuskClientTables>(session.get());
    ASSERT_TRUE(PumpUntil([&] { return Ext().Tables->Users->Loaded; }));
    TAlarmsListEx alarms(session.get(), true);
    OpenRows(alarms, 8, {});
    Deliver(FakeTables::Content(alarms.OwnerWord, 8, 0, 3,
                                {Node(1, StoredAlarm(1, 0, 7)), Node(1, StoredAlarm(2, 0, 8)),
                                 Node(1, StoredAlarm(3, 4, 0))}));
    ASSERT_EQ(IDs(alarms), (std::vector<std::int32_t>{1, 2, 3}));
    EXPECT_EQ(alarms.AlarmExAt(0)->GetUser(), Ext().Tables->Users->FindByID(7));
    EXPECT_EQ(alarms.AlarmExAt(1)->GetUser(), nullptr) << "user 8 is not listed";
    EXPECT_EQ(alarms.AlarmExAt(2)->GetUser(), nullptr) << "no user";

    EXPECT_EQ(alarms.AlarmExAt(0)->GetGroup(), nullptr) << "the group is not there yet";
    TScadaGroupItem* group = Group(5, 77);
    EXPECT_EQ(alarms.AlarmExAt(0)->GetGroup(), group) << "looked up again";
    EXPECT_EQ(alarms.AlarmExAt(2)->GetGroup(), nullptr) << "a stored group index: never looked up";

    // The users table may drop the record the alarm names.
    TUserRecord* named = alarms.AlarmExAt(0)->GetUser();
    Ext().Tables->Users->Clear();
    EXPECT_EQ(alarms.AlarmExAt(0)->GetUser(), named);
    EXPECT_EQ(named->ID, 7);
}

fake::TreeNode Holiday(std::uint32_t id, std::uint32_t selector, double date)
{
    return Node(1, U32(id) + U32(selector) + F64(date) + F64(date + 1) + QByteArray(1, 0), {TextNode(1, "Day")});
}

TEST_F(ExtendedLists, HolidaysShowOneSelection)
{
    OpenSession(146);
    THolidaysListEx holidays(session.get());
    const double day = rtl::EncodeDate(2030, 1, 1);
    OpenRows(holidays, 24, {Holiday(1, 4, day), Holiday(2, 5, day + 1), Holiday(3, 4, day + 2)});
    const struct {
        std::uint32_t key;
        std::vector<std::int32_t> ids;
    } cases[] = {{0, {1, 2, 3}}, {4, {1, 3}}, {6, {}}};
    for (const auto& c : cases) {
        holidays.SetFilter(c.key);
        std::vector<std::int32_t> shown;
        for (int i = 0; i < holidays.GetFilteredCount(); ++i)
            shown.push_back(holidays.GetFilteredItem(i)->ID);
        EXPECT_EQ(shown, c.ids) << c.key;
        EXPECT_EQ(holidays.GetFilteredItem(-1), nullptr);
        EXPECT_EQ(holidays.GetFilteredItem(holidays.GetFilteredCount()), nullptr);
    }
    holidays.SetFilter(4);
    Deliver(FakeTables::Content(0, 24, 0, 1, {Holiday(1, 4, day), Holiday(3, 4, day + 2), Holiday(7, 4, day + 3)}));
    EXPECT_EQ(holidays.GetFilteredCount(), 3) << "each notification rebuilds the view";
}

} // namespace
