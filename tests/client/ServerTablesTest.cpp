/*
 * Runs the client's table lists against a fake server and compares what they send and what they
 * keep, often byte for byte. Most tests open a session, set the server version they need, load a
 * list, then push more messages with Deliver and look at the rows again. In the 't' messages seen
 * here, 4 is a list's request, 6 posts a record and 7 deletes one, while 16 and 20 come from the
 * server. The version fields live in the session, so a test changes them between steps to cross a
 * version boundary.
 */
#include "client/AlarmsList.h"
#include "client/ConnectionsList.h"
#include "client/ExpDefsList.h"
#include "client/HolidaysList.h"
#include "client/NamedRefsList.h"
#include "client/ParChangesList.h"
#include "client/ParDefAppGroupsList.h"
#include "client/ParDefinitionList.h"
#include "foundation/TimeUtils.h"
#include "platform/rtl/DateTime.h"
#include "demo/server/FakeNames.h"
#include "tests/client/TableFixtures.h"

namespace {

using rtl::EncodeDate;

class ServerTables : public TableFixture {
protected:
    // The records go to the server before Open, because Open sends the request they answer. A
    // failed ASSERT in this helper ends the helper only, so the test itself goes on with a list
    // that is not loaded.
    template <typename List>
    void OpenLoaded(List& list, std::uint16_t table, std::vector<fake::TreeNode> records = {})
    {
        tables.SetRecords(table, std::move(records));
        list.Open();
        ASSERT_TRUE(PumpUntil([&] { return list.Loaded; }));
    }
    void TearDown() override
    {
        // The clock is shared by the whole process, so the fixed time of the holiday test would
        // otherwise reach the tests that run after it.
        rtl::SetClock({});
        TableFixture::TearDown();
    }
};

// ---- stored alarm pages ----

QByteArray Alarm50(std::uint32_t id, std::uint16_t state, std::uint16_t groupIndex)
{
    return U32(id) + U32(5) + U32(77) + U16(state) + U16(2) + U16(3) + U16(4) + U16(groupIndex) + U16(6) + U16(7) +
           F64(45000.5) + F64(45000.25) + F64(0);
}

TEST_F(ServerTables, AlarmPagesFilterBySelectionKind)
{
    Open(146);
    TAlarmsList alarms(session.get(), true);
    alarms.PageSize = 25;
    alarms.FirstNumber = 51;
    alarms.SelectionID = 9;
    // Each row gives the flag byte and the selection expected for a kind. Kind 0 sends 0 although
    // SelectionID is 9, so the ID goes out only with a kind that selects.
    const struct {
        std::uint32_t kind;
        std::uint8_t flags;
        std::uint32_t selection;
    } cases[] = {{0, 0, 0}, {1, 4, 9}, {2, 2, 9}};
    for (const auto& c : cases) {
        alarms.SelectionKind = c.kind;
        const std::size_t before = server.ReceivedWith('t', 4).size();
        alarms.Subscribe();
        const auto sent = WaitFor('t', 4, before + 1);
        ASSERT_EQ(sent.size(), before + 1);
        EXPECT_EQ(sent.back().payload.mid(8),
                  U32(25) + U32(51) + QByteArray(1, char(c.flags)) + U32(c.selection) + Zeros(7));
    }
    // Kind 3 sends no request: the three counted below are those of the loop.
    alarms.SelectionKind = 3;
    alarms.Subscribe();
    Sync();
    EXPECT_EQ(server.ReceivedWith('t', 4).size(), 3u);

    // Each list has an owner word of its own.
    TAlarmsList other(session.get(), false);
    EXPECT_NE(other.OwnerWord, alarms.OwnerWord);
    EXPECT_EQ(other.Flags, 1);
}

TEST_F(ServerTables, AlarmPagesReadTheThreeNodeForms)
{
    Open(146, MakeServerVersion(147, 0));
    session->ServerInfo.ServerVersion2 = MakeServerVersion(146, 15);
    TAlarmsList alarms(session.get(), true);
    OpenLoaded(alarms, 8);
    // The 44-byte form: one 16-bit word, 5, stands where the 50-byte form has two 32-bit words, 5
    // and 77.
    const QByteArray alarm44 = U32(1) + U16(5) + U16(9) + U16(2) + U16(3) + U16(4) + U16(0) + U16(6) + U16(7) +
                               F64(45000.5) + F64(0) + F64(0);
    // The length tells the form: 44, 50 or 58 bytes. The record of 51 bytes (ID 5) fits none of
    // them and is left out, as is the one with ID 0.
    Deliver(FakeTables::Content(alarms.OwnerWord, 8, 0, 120,
                                {Node(1, alarm44), Node(1, Alarm50(2, 9, 3)),
                                 Node(1, Alarm50(3, 2, 0) + U32(0xFFFF0012) + U32(44)),
                                 Node(1, Alarm50(4, 2, 0) + U32(0x00010012) + U32(45)),
                                 Node(1, Alarm50(5, 2, 0) + QByteArray(1, 0)), Node(1, Alarm50(0, 2, 0))}));
    ASSERT_EQ(IDs(alarms), (std::vector<std::int32_t>{1, 2, 3, 4}));
    EXPECT_EQ(alarms.Total, 120u);
    // Before 147.1 the states are translated: 9 becomes 1 and, in record 3, 2 becomes 5.
    EXPECT_EQ(alarms.FindByID(1)->State, 1);      // 9 from before 147.1
    EXPECT_EQ(alarms.FindByID(2)->State, 1);
    EXPECT_EQ(alarms.FindByID(3)->State, 5);
    EXPECT_EQ(alarms.FindByID(1)->GroupIndex, 0xFFFF); // 0 from a server before 146.16
    EXPECT_EQ(alarms.FindByID(2)->GroupIndex, 3);
    // Records 3 and 4 differ in the high half of this number: 0xFFFF there makes it 0, 0x0001
    // keeps it whole.
    EXPECT_EQ(alarms.FindByID(3)->PackedNumber, 0u);
    EXPECT_EQ(alarms.FindByID(3)->UserID, 44u);
    EXPECT_EQ(alarms.FindByID(4)->PackedNumber, 0x00010012u);
    EXPECT_EQ(alarms.FindByID(2)->ScadaGroupID, 77u);
    EXPECT_EQ(alarms.FindByID(2)->Time1, UniversalToLocalTime(45000.5));

    // From 147.1 the state stands; from 146.16 a group index of 0 is taken; the page is replaced.
    session->ServerInfo.ServerVersion = MakeServerVersion(147, 1);
    session->ServerInfo.ServerVersion2 = MakeServerVersion(146, 16);
    // The same list object reads this page by the new versions, so they are looked up when a page
    // arrives and not fixed when the list opens.
    Deliver(FakeTables::Content(alarms.OwnerWord, 8, 0, 7, {Node(1, alarm44), Node(1, Alarm50(2, 9, 0))}));
    EXPECT_EQ(IDs(alarms), (std::vector<std::int32_t>{1, 2}));
    EXPECT_EQ(alarms.FindByID(1)->State, 1); // the 44-byte form is always translated
    EXPECT_EQ(alarms.FindByID(2)->State, 9);
    EXPECT_EQ(alarms.FindByID(2)->GroupIndex, 0);
    EXPECT_EQ(alarms.Total, 7u);
    EXPECT_FALSE(alarms.UpdateRecord(alarms.FindByID(1)));
}

TEST_F(ServerTables, LegacyAlarmPagesAndTheirTotals)
{
    // The 36-byte form has no state, only a word for active or not, which the list turns into one:
    // 1 gives state 5 and 0 gives state 6.
    const auto record36 = [](std::uint32_t id, std::uint16_t terminal, std::uint16_t active) {
        return U32(id) + U16(terminal) + U16(active) + U16(3) + U16(4) + F64(1) + F64(2) + F64(3);
    };
    const auto record44 = [](std::uint32_t id, std::uint16_t terminal, std::uint16_t state) {
        return U32(id) + U16(terminal) + U16(state) + Zeros(12) + F64(1) + F64(2) + F64(3);
    };
    // The totals message below carries 11 and 22. Protocol 136 takes the first number, 138 the
    // second and 140 neither, so its total stays 0.
    const struct {
        std::uint16_t protocol;
        std::uint32_t total;
    } cases[] = {{136, 11}, {138, 22}, {140, 0}};
    Open(136);
    for (const auto& c : cases) {
        session->ServerInfo.ProtocolVersion = c.protocol;
        TAlarmsList alarms(session.get(), true);
        alarms.SelectionKind = 1;
        alarms.SelectionID = 5;
        alarms.Open();
        WaitFor('t', 4);
        const std::uint32_t owner = alarms.OwnerWord;
        const QByteArray body = c.protocol < 137 ? record36(1, 5, 1) + record36(2, 5, 0)
                                                 : record44(1, 5, 9) + record44(2, 5, 2);
        Deliver(Unsolicited(Message('t', 2, U32(owner) + U16(8) + Zeros(8))));
        Deliver(Unsolicited(Message('t', 20, U32(owner) + U16(8) + U32(2) + body)));
        // Two records follow where the count says three; the list still ends with rows 1 and 2.
        Deliver(Unsolicited(Message('t', 20, U32(owner) + U16(8) + U32(3) + body))); // count past the payload
        Deliver(Unsolicited(Message('t', 1, U32(owner) + U16(8) + U32(11) + U32(22))));
        ASSERT_EQ(IDs(alarms), (std::vector<std::int32_t>{1, 2})) << c.protocol;
        EXPECT_EQ(alarms.Total, c.total) << c.protocol;
        if (c.protocol < 137) {
            EXPECT_EQ(alarms.FindByID(1)->State, 5);
            EXPECT_EQ(alarms.FindByID(2)->State, 6);
        } else {
            EXPECT_EQ(alarms.FindByID(1)->State, 9); // stored as received
        }
        EXPECT_EQ(alarms.FindByID(1)->Time2, 2.0);
    }
}

// ---- holidays, named references, export definitions ----

TEST(HolidayDates, NextOccurrenceOfYearlyDates)
{
    // A date counts days, with the time of day as its fraction, so the last case shows that noon
    // is kept. A 29 February stays one: asked for in 2023, the answer lies in 2024.
    const struct {
        rtl::TDateTime date, now, next;
    } cases[] = {
        {EncodeDate(2019, 12, 24), EncodeDate(2024, 3, 3), EncodeDate(2025, 12, 24)},
        {EncodeDate(2016, 2, 29), EncodeDate(2023, 1, 10), EncodeDate(2024, 2, 29)},
        {EncodeDate(2016, 2, 29), EncodeDate(2023, 3, 1), EncodeDate(2024, 2, 29)},
        {EncodeDate(2016, 2, 29), EncodeDate(2024, 3, 1), EncodeDate(2024, 2, 29)},
        {EncodeDate(2016, 2, 29) + 0.5, EncodeDate(2020, 2, 10), EncodeDate(2020, 2, 29) + 0.5},
    };
    for (const auto& c : cases)
        EXPECT_EQ(NextYearlyOccurrence(c.date, c.now), c.next) << c.date << " " << c.now;
}

fake::TreeNode HolidayNode(std::uint32_t id, rtl::TDateTime date, bool yearly, const QString& name)
{
    return Node(1, U32(id) + U32(1) + F64(date) + F64(date + 1) + QByteArray(1, yearly ? 1 : 0), {TextNode(1, name)});
}

TEST_F(ServerTables, HolidaysMoveOnAndYearlyOnesAreDeletedTogether)
{
    Open(146);
    // Set before the list loads, because the yearly dates have already been moved on when loading
    // is done.
    rtl::SetClock([] { return EncodeDate(2024, 3, 3) + 0.5; });
    THolidaysList holidays(session.get());
    OpenLoaded(holidays, 24,
               {HolidayNode(1, EncodeDate(2019, 12, 24), true, "Christmas"),
                HolidayNode(2, EncodeDate(2024, 5, 1), false, "Spring"),
                HolidayNode(3, EncodeDate(2021, 12, 24), true, "Eve"),
                HolidayNode(4, EncodeDate(2024, 12, 24), false, "Party"),
                HolidayNode(5, EncodeDate(2024, 6, 1), true, "Summer")});
    EXPECT_EQ(holidays.FindByID(1)->Date, EncodeDate(2025, 12, 24));
    EXPECT_EQ(holidays.FindByID(1)->EndDate, EncodeDate(2025, 12, 25));
    EXPECT_EQ(holidays.FindByID(5)->Date, EncodeDate(2024, 6, 1)); // not passed yet
    // A yearly holiday shows the year of its moved date, a single one just its name.
    EXPECT_EQ(holidays.FindByID(1)->GetCaption(), "Christmas 2025");
    EXPECT_EQ(holidays.FindByID(2)->GetCaption(), "Spring");
    EXPECT_EQ(IDs(holidays).front(), 2); // in date order

    // Deleting Christmas takes Eve with it, as both are yearly and fall on 24 December. Party
    // falls on that day too but is not yearly, so it stays. Each deleted row has a message of its
    // own, hence the two below.
    EXPECT_TRUE(holidays.DeleteHoliday(holidays.FindByID(1)));
    EXPECT_EQ(IDs(holidays), (std::vector<std::int32_t>{2, 5, 4}));
    const auto deletes = WaitFor('t', 7, 2);
    ASSERT_EQ(deletes.size(), 2u);

    // A remote delete (word 7) and a resubscribe request with its filter word.
    Deliver(Unsolicited(Message('t', 16, U32(0) + U16(24) + U32(5) + U32(7))));
    EXPECT_EQ(holidays.FindByID(5), nullptr);
    Deliver(Unsolicited(Message('t', 16, U32(0) + U16(24) + U32(33) + U32(0))));
    // The first request came from Open. The second starts its filter with 33, the word that
    // followed the table number in the server's message.
    EXPECT_EQ(WaitFor('t', 4, 2).back().payload.mid(8, 4), U32(33));
}

TEST_F(ServerTables, NamedReferencesNeedServer147_2)
{
    Open(146, MakeServerVersion(147, 1));
    TNamedRefsList old(session.get());
    old.Open();
    Sync();
    // An older server is not asked, yet the list counts as loaded and valid, so code that waits
    // for it is not held up.
    EXPECT_TRUE(old.Loaded);
    EXPECT_TRUE(old.Valid);
    EXPECT_TRUE(server.ReceivedWith('t', 4).empty());

    session->ServerInfo.ServerVersion = MakeServerVersion(147, 2);
    TNamedRefsList refs(session.get());
    OpenLoaded(refs, 25,
               {Node(1, U32(3) + U32(40) + U16(2), {TextNode(1, "Tank"), TextNode(2, "T1"), TextNode(3, "memo")}),
                Node(1, U32(0) + U32(1) + U16(1))});
    ASSERT_EQ(IDs(refs), std::vector<std::int32_t>{3});
    EXPECT_EQ(refs.FindByID(3)->Memo, "memo");
    EXPECT_EQ(refs.FindByID(3)->Value, 40u);
    Deliver(Unsolicited(Message('t', 16, U32(0) + U16(25) + U32(3) + U32(7))));
    EXPECT_EQ(refs.Count(), 0);
    // The row went on the server's word, yet the client sends a delete of its own for it, with the
    // ID at byte 14.
    EXPECT_EQ(WaitFor('t', 7).back().payload.mid(14), U32(3));
}

TEST_F(ServerTables, ANewExportDefinitionAdoptsTheServersNumber)
{
    Open(146);
    TExpDefsList rows(session.get(), 0);
    OpenLoaded(rows, 22);
    auto* first = new TExpDefRecord();
    first->TerminalID = 5;
    first->ParID = 9;
    EXPECT_EQ(rows.AddRecord(first), 1000);
    // The second number of the server's answer: the first definition number the fake server gives.
    EXPECT_EQ(first->ExpDefID, 100u);
    // The list takes the number over as well, and the next record gets it from there: the second
    // post carries 100 although nothing here set it on that record.
    EXPECT_EQ(rows.ExpDefID, 100u);
    auto* second = new TExpDefRecord();
    EXPECT_EQ(rows.AddRecord(second), 1001);
    const auto posts = WaitFor('t', 6, 2);
    ASSERT_EQ(posts.size(), 2u);
    EXPECT_EQ(posts[1].stream, fake::EncodeTree({Node(1, U32(0) + U32(100) + Zeros(14))}));
    // The list keeps the very object it was given and not a copy, so the test does not delete it.
    EXPECT_EQ(rows.FindRow(5, 0, 9), first);
}

// ---- history and definitions ----

TEST_F(ServerTables, ParameterHistoryIsReplacedByEveryContent)
{
    Open(146);
    TParChangesList changes(session.get());
    // The fake server gives these rows only for a filter that starts with 5, 6 and 7, so the count
    // of 2 below also proves the order in which Open packs its arguments.
    tables.SetRecords(16, {Node(1, U32(1) + U32(0xFFFFFFFF) + U32(2) + F64(45000) + F64(1.5) + F64(2.5)),
                           Node(1, U32(2) + U32(8) + U32(2) + F64(45001) + F64(2.5) + F64(3.5), {TextNode(1, "fix")})},
                      [](const fake::TreeNode&, const QByteArray& filter) { return filter.mid(0, 12) == U32(5) + U32(6) + U32(7); });
    changes.Open(5, 6, 7);
    ASSERT_TRUE(PumpUntil([&] { return changes.Loaded; }));
    ASSERT_EQ(changes.Count(), 2);
    EXPECT_FALSE(changes.ChangeAt(0)->HasUser());
    EXPECT_TRUE(changes.ChangeAt(0)->Comment.isEmpty());
    EXPECT_EQ(changes.ChangeAt(1)->Comment, "fix");
    EXPECT_EQ(changes.ChangeAt(1)->SecondValue, 3.5);
    Deliver(FakeTables::Content(0, 16, 0, 1, {Node(1, U32(9) + Zeros(32))}));
    EXPECT_EQ(IDs(changes), std::vector<std::int32_t>{9});
}

fake::TreeNode AppGroupNode(std::uint32_t id, std::uint32_t end)
{
    return Node(1, U32(id) + U16(3) + U32(400) + F64(1) + F64(2) + U32(0x10000) + U32(end) + U16(0) + U16(20) +
                       U16(0) + U32(5));
}

TEST_F(ServerTables, ApplicationGroupsFromServer146_16)
{
    Open(146, MakeServerVersion(146, 15));
    TParDefAppGroupsList old(session.get());
    old.Open();
    Sync();
    EXPECT_TRUE(server.ReceivedWith('t', 4).empty());
    // Unlike the named references, this list stays unloaded when the server is too old to be
    // asked.
    EXPECT_FALSE(old.Loaded);

    session->ServerInfo.ServerVersion = MakeServerVersion(146, 16);
    TParDefAppGroupsList groups(session.get());
    OpenLoaded(groups, 20, {AppGroupNode(1, 0xFFFFFFFF), AppGroupNode(2, 0x20000)});
    EXPECT_EQ(groups.FindByKey(3, 400, 0x10000, 0xFFFFFFFF, 20, 0), groups.FindByID(1));
    EXPECT_EQ(groups.FindByKey(3, 400, 0x10000, 0x20000, 20, 0), groups.FindByID(2));
    // The end must match exactly: 0x30000 lies between the two stored ends and still finds
    // nothing.
    EXPECT_EQ(groups.FindByKey(3, 400, 0x10000, 0x30000, 20, 0), nullptr);
    Deliver(FakeTables::Content(0, 20, 0, 1, {AppGroupNode(2, 0x20000)}));
    EXPECT_EQ(IDs(groups), std::vector<std::int32_t>{2}); // always complete
}

TEST_F(ServerTables, DefinitionGroupsCarryTheirEntries)
{
    Open(146, MakeServerVersion(146, 16));
    const auto entry = [](std::uint32_t parID, std::uint16_t mask, int size = 34) {
        return Node(1, (U32(0) + U32(1) + U32(2) + U32(parID) + U16(7) + U16(mask) + U32(0x0B00) + F64(0.1) + U16(3))
                           .left(size));
    };
    TParDefinitionList definitions(session.get());
    OpenLoaded(definitions, 21,
               {Node(1, U32(12) + F64(45000), {entry(1, 0xFFFF), entry(2, 1, 30), entry(3, 2)}),
                Node(1, U32(13) + F64(45001), {entry(4, 1)})});
    EXPECT_EQ(server.ReceivedWith('t', 4).back().payload.mid(8), Zeros(20));
    TParDefGroupRecord* group = definitions.FindByID(12);
    ASSERT_NE(group, nullptr);
    // Entry 2 has 30 of its 34 bytes and is dropped without harm to its neighbours: entries 1 and
    // 3 remain.
    ASSERT_EQ(group->Entries.size(), 2u);
    EXPECT_EQ(group->Entries[1].ParID, 3u);

    Deliver(FakeTables::Content(0, 21, 0, 1, {Node(1, U32(12) + F64(45002), {entry(9, 1)})}));
    EXPECT_EQ(IDs(definitions), std::vector<std::int32_t>{12}); // always complete
    // The same pointer still serves: a group that is delivered again is refilled in place and its
    // old entries are replaced, while group 13 has left the list.
    ASSERT_EQ(group->Entries.size(), 1u);
    EXPECT_EQ(group->Entries[0].ParID, 9u);

    // Only the low 16 bits of a mask travel.
    auto* pushed = new TParDefGroupRecord();
    pushed->AddItem(0, {1, 2}, 5, 6, 0x12345, 0, 1.0, 0);
    EXPECT_TRUE(definitions.AddRecord(pushed) != 0);
    const QByteArray entryBytes = U32(0) + U32(1) + U32(2) + U32(5) + U16(6) + U16(0x2345) + U32(0) + F64(1.0) + U16(0);
    EXPECT_EQ(WaitFor('t', 6).back().stream, fake::EncodeTree({Node(1, U32(0) + F64(0), {Node(1, entryBytes)})}));
}

} // namespace

namespace {

TEST_F(ServerTables, ConnectionsFromServer148)
{
    Open(146, MakeServerVersion(147, 9));
    TConnectionsList old(session.get());
    old.Open();
    Sync();
    EXPECT_TRUE(server.ReceivedWith('t', 4).empty());
    // A server that is too old leaves this list not valid, where the named references become valid
    // without asking.
    EXPECT_FALSE(old.Valid);

    session->ServerInfo.ServerVersion = MakeServerVersion(148, 0);
    TConnectionsList connections(session.get());
    ListWatcher watcher;
    connections.RegisterNotify(watcher.Method());
    const fake::TreeNode entry = Node(1, U32(2) + U16(9) + QByteArray(1, 1), {TextNode(1, "Hall"), Node(2, "raw")});
    OpenLoaded(connections, 1, {entry});
    ASSERT_NE(connections.FindByID(2), nullptr);
    EXPECT_EQ(connections.FindByID(2)->RawText, "raw");
    EXPECT_EQ(connections.FindByID(2)->Number, 9);
    // An entry delivered again is told even when nothing differs.
    const int before = watcher.Calls;
    Deliver(FakeTables::Content(0, 1, 0, 1, {entry}));
    EXPECT_EQ(watcher.Calls, before + 1);

    auto* bare = new TConnectionRecord();
    EXPECT_EQ(connections.AddRecord(bare), 1000);
    // Empty texts are not sent as empty nodes: a bare record posts its fixed bytes and no
    // children.
    EXPECT_EQ(WaitFor('t', 6).back().stream, fake::EncodeTree({Node(1, U32(0) + U16(0) + QByteArray(1, 0))}));
    EXPECT_TRUE(connections.DeleteConnection(connections.FindByID(2)));
    // With level and cap both at 9 the user may not delete: the call returns false, and the one
    // delete message counted is that of connection 2.
    user.Level = user.MaxLevel = 9;
    EXPECT_FALSE(connections.DeleteConnection(connections.FindByID(1000)));
    EXPECT_EQ(server.ReceivedWith('t', 7).size(), 1u);
}

} // namespace
