/*
 * Checks the client's copies of the server's tables of users (4), user groups (17) and access
 * entries (18). The fake server's records are set first; Loaded() then opens a session and pumps
 * events until the lists hold them, and Deliver() hands in further contents as the server would. A
 * content is either complete and replaces the list or a change that is merged into it. The tests
 * look at the resulting records, at the built-in entries the client adds itself, at who is
 * notified, and at the messages sent back.
 */
#include "foundation/TimeUtils.h"
#include "tests/client/RightsFixtures.h"

#include <QTimeZone>

using fake::U16;
using fake::U32;

namespace {

// Built-in groups are numbered from here as BuiltIn + k. The highest used, 2000000021, still fits
// a signed 32-bit number, so the casts to std::int32_t below keep the value.
constexpr std::uint32_t BuiltIn = 2000000000u;

class UserTables : public RightsFixture {
protected:
    // A session of `protocol` whose table set has loaded what the server holds.
    TVuskClientTables& Loaded(std::uint16_t protocol = 146, int level = 50)
    {
        Open(protocol, MakeServerVersion(147, 1), level);
        TVuskClientTables& t = MakeTables();
        EXPECT_TRUE(PumpUntil([&] { return t.Users->Loaded && t.Nodes->Loaded; }));
        // Below 146 the client does not subscribe to groups and access entries; waiting for them
        // there would run into the time-out and fail the test.
        if (protocol >= 146) {
            EXPECT_TRUE(PumpUntil([&] { return t.UserGroups->Loaded && t.Acls->Loaded; }));
        }
        return t;
    }
    void TearDown() override
    {
        // One test sets Amsterdam as the local zone. Undoing it here works even when an assertion
        // ends that test early, so the zone cannot leak into the next one.
        UseSystemTimeZone();
        RightsFixture::TearDown();
    }
};

TEST_F(UserTables, MembershipFollowsNestedGroupsToDepthTwentyAndTheBuiltInGroupsByLevel)
{
    // Levels and authorization bits are picked for the built-in groups checked at the end: user 12
    // has level 25, between two steps of ten, user 13 has authorization 4 and user 14 has 2.
    tables.SetRecords(4, {UserNode(7, 10), UserNode(8, 10), UserNode(9, 10), UserNode(11, 50, true, true, 6),
                          UserNode(12, 25), UserNode(13, 10, true, false, 4), UserNode(14, 10, true, false, 2)});
    std::vector<fake::TreeNode> groups;
    // Group 100 + d holds group 101 + d: group 120 lies 20 levels below group 100, group 121 21.
    for (std::uint32_t d = 0; d < 21; ++d)
        groups.push_back(GroupNode(100 + d, QStringLiteral("G%1,").arg(101 + d) + (d == 20 ? "U7," : "")));
    groups.push_back(GroupNode(121, QStringLiteral("U8,")));
    // Two groups that hold each other: looking for user 7 in 300 must come to an end, and the
    // answer is no.
    groups.push_back(GroupNode(300, QStringLiteral("G301,")));
    groups.push_back(GroupNode(301, QStringLiteral("G300,")));
    groups.push_back(GroupNode(7, QStringLiteral("U9,")));
    groups.push_back(GroupNode(5, QStringLiteral("G7,")));
    // Group 5 holds group 7, so naming G7 as well adds nothing and it is dropped; "trailing" is no
    // member entry and is dropped too.
    groups.push_back(GroupNode(9, QStringLiteral("G5,G7,trailing")));
    groups.push_back(GroupNode(400, QStringLiteral("L%1,").arg(BuiltIn + 2)));
    tables.SetRecords(17, groups);
    TUserGroupsList& g = *Loaded().UserGroups;

    ASSERT_NE(g.FindByID(9), nullptr);
    ASSERT_EQ(g.FindByID(9)->Members.size(), 1u) << "G7 is reached through G5 already";
    EXPECT_EQ(g.FindByID(9)->MembersText(), QStringLiteral("G5,"));

    // User 7 sits in group 120, 20 levels below 100, and counts. User 8 sits in 121: 21 levels
    // below 100 is too deep, 20 below 101 is not. User 9 reaches group 9 through 5 and 7, so equal
    // user and group numbers do not clash. Group 400 holds the built-in +2, which level 25 reaches
    // and level 10 does not.
    struct Member {
        std::uint32_t user;
        std::uint32_t group;
        bool member;
    } members[] = {
        {7, 100, true},  {8, 100, false}, {8, 101, true},  {7, 300, false},
        {9, 9, true},    {12, 400, true}, {7, 400, false}, {7, 999, false},
    };
    for (const Member& c : members)
        EXPECT_EQ(g.IsUserInGroup(c.user, c.group, 0), c.member) << c.user << " in " << c.group;

    // Among +1 to +4, k asks for level 10 * k: 25 is enough for +2 but not for +3. User 0 has no
    // record and is judged by the level passed in, so 30 gives +3 and not +4. +20 and +21 go by
    // authorization: 4 opens the first, 2 the second. An unknown user, 999, is still in +0. There
    // is no +6, so nobody is in it.
    struct BuiltInCase {
        std::uint32_t user;
        std::uint32_t k;
        int level;
        bool member;
    } builtIns[] = {
        {11, 0, 0, true},  {11, 1, 0, false},  {11, 20, 0, false}, {999, 0, 0, true},  {999, 1, 0, false},
        {12, 1, 0, true},  {12, 2, 0, true},   {12, 3, 0, false},  {0, 3, 30, true},   {0, 4, 30, false},
        {0, 20, 30, false}, {13, 20, 0, true}, {13, 21, 0, false}, {14, 21, 0, true},  {12, 6, 0, false},
    };
    for (const BuiltInCase& c : builtIns)
        EXPECT_EQ(g.IsUserInBuiltInGroup(c.user, BuiltIn + c.k, c.level), c.member) << c.user << " in +" << c.k;
}

TEST_F(UserTables, BuiltInGroupsFollowTheServersGroupsAfterEveryLoadAndNotDuringDestruction)
{
    tables.SetRecords(17, {GroupNode(5, QStringLiteral("U1,"))});
    TVuskClientTables& t = Loaded();
    TUserGroupsList& g = *t.UserGroups;
    // The server's group comes first, then the eight built-in ones. The order counts, as the whole
    // sequence is compared.
    const std::vector<std::int32_t> expected = {5,
                                                std::int32_t(BuiltIn),
                                                std::int32_t(BuiltIn + 1),
                                                std::int32_t(BuiltIn + 2),
                                                std::int32_t(BuiltIn + 3),
                                                std::int32_t(BuiltIn + 4),
                                                std::int32_t(BuiltIn + 5),
                                                std::int32_t(BuiltIn + 20),
                                                std::int32_t(BuiltIn + 21)};
    EXPECT_EQ(IDs(g), expected);
    // A complete content rebuilds the list; the built-in groups must come back once, neither lost
    // nor doubled.
    Deliver(fake::FakeTables::Content(0, 17, 0, 0, {GroupNode(5, QStringLiteral("U1,"))}));
    EXPECT_EQ(IDs(g), expected);

    // Starts at -1, so that the 0 expected below proves a notification came during destruction and
    // that the list was empty then. Built-in groups added again at that point would give 8.
    int lastCount = -1;
    struct Observer {
        int* count;
        void Notified(TNotificationList* list) { *count = list->Count(); }
    } observer{&lastCount};
    g.RegisterNotify(TListNotifyMethod(&observer, &Observer::Notified));
    t.ChatMessages.reset();
    t.UserGroups.reset();
    EXPECT_EQ(lastCount, 0);
}

// A group's members are the ones the server lists now: a member it dropped goes, so that a post
// of the group never brings him back; a complete content that changes nothing tells no observer.
TEST_F(UserTables, AGroupReloadedHoldsJustTheMembersTheServerListsAndTellsOnlyAChange)
{
    tables.SetRecords(17, {GroupNode(5, QStringLiteral("U1,U2,"))});
    TUserGroupsList& g = *Loaded().UserGroups;
    int told = 0;
    struct Observer {
        int* told;
        void Notified(TNotificationList*) { ++*told; }
    } observer{&told};
    g.RegisterNotify(TListNotifyMethod(&observer, &Observer::Notified));
    // Drops whatever the registration itself may have told.
    told = 0;
    // Each row is compared with what the row before left behind, so their order matters: the
    // second drops U1 from "U1,U2,", the third adds U3 to "U2,".
    const struct {
        const char* what;
        QString members;
        QString held;
        int told;
    } loads[] = {
        {"the same again", QStringLiteral("U1,U2,"), QStringLiteral("U1,U2,"), 0},
        {"one dropped elsewhere", QStringLiteral("U2,"), QStringLiteral("U2,"), 1},
        {"one joined elsewhere", QStringLiteral("U2,U3,"), QStringLiteral("U2,U3,"), 1},
        {"none left", QString(), QString(), 1},
    };
    for (const auto& load : loads) {
        SCOPED_TRACE(load.what);
        told = 0;
        Deliver(fake::FakeTables::Content(0, 17, 0, 0, {GroupNode(5, load.members)}));
        EXPECT_EQ(g.FindByID(5)->MembersText(), load.held);
        EXPECT_EQ(told, load.told);
        EXPECT_NE(g.FindByID(static_cast<std::int32_t>(BuiltIn)), nullptr);
    }
    // The observer is a local object and the list outlives this function; left registered, it
    // would be called after it is gone.
    g.UnregisterNotify(TListNotifyMethod(&observer, &Observer::Notified));
}

TEST_F(UserTables, ChangedGroupsTellTheSessionThatRightsChanged)
{
    TVuskClientTables& t = Loaded();
    // The initial load may already have counted, so only the difference is checked.
    const int before = Rights().AccessChangedCalls;
    Deliver(fake::FakeTables::Content(0, 17, 0, 0, {GroupNode(5, QStringLiteral("U1,"))}));
    EXPECT_EQ(Rights().AccessChangedCalls, before) << "a complete load";
    // The fourth argument makes this a change instead of a complete content, and only a change of
    // groups reports new rights. Access entries differ: there a complete load reports as well.
    Deliver(fake::FakeTables::Content(0, 17, 0, 1, {GroupNode(5, QStringLiteral("U1,U2,"))}));
    EXPECT_EQ(Rights().AccessChangedCalls, before + 1);
    EXPECT_TRUE(t.UserGroups->IsUserInGroup(2, 5, 0));
}

TEST_F(UserTables, DeletingAGroupChangesNothingUnlessTheServerDeletedIt)
{
    // Accepted by the server, refused by the server, and not even asked for because level 9 is too
    // low for it.
    struct Case {
        int level;
        bool refuse;
        bool deleted;
        std::size_t sent;
    } cases[] = {{50, false, true, 1}, {50, true, false, 1}, {9, false, false, 0}};
    for (const Case& c : cases) {
        // Loaded() opens a session of its own, so the previous case's must be closed first. After
        // the last case the test runner does it.
        if (&c != &cases[0])
            TearDown();
        server.ClearReceived();
        tables.SetRecords(17, {GroupNode(5, QStringLiteral("U1,G6,"))});
        TUserGroupsList& g = *Loaded(146, c.level).UserGroups;
        // Set after the load, so that what gets refused is the deletion.
        if (c.refuse)
            tables.Refuse(100);
        TUserGroupRecord* group = g.FindByID(5);
        ASSERT_NE(group, nullptr);
        // A successful deletion takes the record out of the list. This reference keeps it alive
        // for the checks of Deleted and Members below and is given back at the end of the round.
        group->AddRef();
        EXPECT_EQ(g.DeleteGroup(group), c.deleted);
        EXPECT_EQ(server.ReceivedWith('t', 7).size(), c.sent);
        EXPECT_EQ(g.FindByID(5) != nullptr, !c.deleted);
        EXPECT_EQ(group->Deleted, c.deleted);
        EXPECT_EQ(group->Members.empty(), c.deleted) << "level " << c.level << " refused " << c.refuse;
        group->Release();
    }
}

TEST_F(UserTables, UsersLoadBothRecordFormsAndWriteTheFormOfTheProtocol)
{
    // A fixed zone makes the expected hours independent of the machine. In July Amsterdam is two
    // hours ahead of UTC, so 10:00 UTC is held as 12:00 local time.
    SetLocalTimeZone(QTimeZone(QByteArray("Europe/Amsterdam")));
    const rtl::TDateTime summerUtc = rtl::EncodeDate(2026, 7, 1) + 10.0 / 24;
    tables.SetRecords(4, {UserNode(7, 30, false), UserNode(8, 40, true, false, 6, summerUtc)});
    TUsersList& users = *Loaded().Users;

    // The short record carries neither a last valid date nor an authorization; the client fills in
    // 13 December 2999 and 0.
    const TUserRecord* short16 = users.FindByID(7);
    ASSERT_NE(short16, nullptr);
    EXPECT_EQ(short16->MaxLevel, 30);
    EXPECT_EQ(short16->ServerValue, 99u);
    EXPECT_EQ(short16->LastValidDate, rtl::EncodeDate(2999, 12, 13));
    EXPECT_EQ(short16->Authorization, 0u);
    EXPECT_FALSE(short16->Locked || short16->Deleted);
    EXPECT_EQ(short16->UserName, QStringLiteral("login7"));
    const TUserRecord* full = users.FindByID(8);
    ASSERT_NE(full, nullptr);
    EXPECT_DOUBLE_EQ(full->LastValidDate, summerUtc + 2.0 / 24) << "summer time in Amsterdam";
    EXPECT_EQ(full->Authorization, 6u);
    EXPECT_EQ(users.GetUserName(8), QStringLiteral("User 8"));
    EXPECT_EQ(users.GetUserName(17), QStringLiteral("<UserID: 17>"));

    // The protocol is switched on the loaded session, so one and the same record is written in
    // both forms.
    for (std::uint16_t protocol : {145, 146}) {
        session->ServerInfo.ProtocolVersion = protocol;
        TKPTObject tree;
        ASSERT_TRUE(users.WriteRecordToKPT(tree, users.FindByID(8)));
        TKPTNode* data = tree.FindChild(1);
        ASSERT_NE(data, nullptr);
        EXPECT_EQ(data->Size(), protocol == 145 ? 16u : 30u);
        EXPECT_EQ(GetU32(data->Data() + 4), 0u) << "the server's value is not sent back";
        if (protocol == 146) {
            // Bytes 18-25 hold the date in UTC again: the 12:00 held locally goes out as the 10:00
            // that came in.
            EXPECT_DOUBLE_EQ(GetF64(data->Data() + 18), summerUtc);
        }
    }
}

TEST_F(UserTables, AnEmptyReloadOfAProtocol145ServerKeepsTheUsersAndAsksAgain)
{
    tables.SetRecords(4, {UserNode(7, 10, false)});
    TVuskClientTables& t = Loaded(145);
    // Shortens the pause before the list asks again, so that the test need not sit it out.
    t.Users->Resubscribe.DelayMs = 50;
    // Removes the first subscription to the table, so the single one found below is the repeat.
    server.ClearReceived();
    Deliver(fake::FakeTables::Content(0, 4, 0, 0, {}));
    EXPECT_EQ(IDs(*t.Users), std::vector<std::int32_t>{7});
    const auto again = WaitFor('t', 4);
    ASSERT_EQ(again.size(), 1u);
    EXPECT_EQ(again[0].payload.mid(6, 2), U16(4));
}

TEST_F(UserTables, AccessEntriesEndWithTheSeventeenBuiltInsAndTellTheSessionOncePerLoad)
{
    tables.SetRecords(18, {AclNode(1, 500, 'U', 7, 3), AclNode(2, 500, 'G', 5, 0, 1)});
    TVuskClientTables& t = Loaded();
    TAclsList& acls = *t.Acls;
    // The server's two entries take places 0 and 1, the 17 built-in ones places 2 to 18.
    ASSERT_EQ(acls.Count(), 2 + TAclsList::BuiltInCount);
    EXPECT_EQ(acls.EntryAt(1)->DenyMask, 1u);
    const TAclRecord* first = acls.EntryAt(2);
    EXPECT_TRUE(first->BuiltIn && first->Object == BuiltIn && first->Subject == BuiltIn && first->SubjectKind == 'L');
    const TAclRecord* last = acls.EntryAt(acls.Count() - 1);
    EXPECT_TRUE(last->Object == BuiltIn + 4 && last->Subject == BuiltIn + 21 && last->AllowMask == 5u);
    EXPECT_TRUE(acls.HasEntry(BuiltIn + 3, 'L', BuiltIn + 21));
    EXPECT_FALSE(acls.HasEntry(BuiltIn + 3, 'L', BuiltIn + 20));

    // One complete load and one change follow. The change carries two entries and still counts
    // once, which makes two calls in all.
    const int before = Rights().AccessChangedCalls;
    Deliver(fake::FakeTables::Content(0, 18, 0, 0, {}));
    EXPECT_EQ(acls.Count(), TAclsList::BuiltInCount);
    Deliver(fake::FakeTables::Content(0, 18, 0, 1, {AclNode(3, 600, 'U', 8, 1), AclNode(4, 601, 'U', 8, 1)}));
    EXPECT_EQ(acls.Count(), 2 + TAclsList::BuiltInCount);
    EXPECT_EQ(Rights().AccessChangedCalls, before + 2);

    server.ClearReceived();
    EXPECT_FALSE(acls.UpdateRecord(acls.EntryAt(2))) << "a built-in entry";
    // Object is left open on purpose: AddRecord() fills it in from the server's answer. The test
    // does not release the record, since the list holds it from then on.
    auto* fresh = new TAclRecord();
    fresh->SubjectKind = 'U';
    fresh->Subject = 7;
    EXPECT_NE(acls.AddRecord(fresh), 0);
    EXPECT_EQ(fresh->Object, 500u) << "the answer's second number: the fake server's first fresh ACL number";
    // One message for two calls: the refused update of the built-in entry sent nothing.
    EXPECT_EQ(server.ReceivedWith('t', 6).size(), 1u);

    int lastCount = -1;
    struct Observer {
        int* count;
        void Notified(TNotificationList* list) { *count = list->Count(); }
    } observer{&lastCount};
    acls.RegisterNotify(TListNotifyMethod(&observer, &Observer::Notified));
    t.Acls.reset();
    EXPECT_EQ(lastCount, 0) << "no built-in entries come back while the list goes";
}

TEST_F(UserTables, ServersBelow146GetNoRightsSubscriptions)
{
    Loaded(145);
    const std::vector<std::uint16_t> subscribed = SubscribedTables();
    EXPECT_EQ(std::count(subscribed.begin(), subscribed.end(), 18), 0);
    EXPECT_EQ(std::count(subscribed.begin(), subscribed.end(), 17), 0);
    // Users are subscribed to exactly once, which shows that the two zeros above do not come from
    // an empty list.
    EXPECT_EQ(std::count(subscribed.begin(), subscribed.end(), 4), 1);
}

} // namespace
