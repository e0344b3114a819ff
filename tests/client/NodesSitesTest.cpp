/*
 * Runs the node list (table 14) and the site list (table 23) against a fake server over a live
 * session. Most tests fill the fake tables, let Make open a session and a list on it, and pump
 * until Loaded is true. Later changes are pushed with Deliver and checked through lookups, watcher
 * calls and the frames the server received. Records have to be set before Make, because opening
 * the list is what fetches them. Loops that build a list per case call TearDown first, so no case
 * sees the session of the one before.
 */
#include "demo/server/FakeNames.h"
#include "tests/client/RightsFixtures.h"

namespace {

// One legacy node record: head, properties length, text and NUL.
QByteArray LegacyNode(std::uint32_t id, const QByteArray& name, const QByteArray& properties,
                      std::uint16_t declaredLength)
{
    // Offsets: ID 0, parent 4, kind 8, name 10 to 60, reference 61, properties length 65,
    // properties from 67. Without properties a record has 67 + 0 + 1 = 68 bytes. The declared
    // length is a separate argument so that a test can claim 200 bytes and send 3.
    QByteArray r = U32(id) + U32(1) + U16(12) + name.left(51).leftJustified(51, '\0') + U32(id + 1000) +
                   U16(declaredLength) + properties + QByteArray(1, 0);
    return r;
}

class NodesAndSites : public RightsFixture {
protected:
    // The fixture keeps ownership, so the returned reference is valid until the next Make or
    // TearDown. The watcher is registered before Open, so it also hears what opening and loading
    // announce.
    template <typename List>
    List& Make(std::uint16_t protocol, std::uint32_t fullVersion, int level = 50)
    {
        Open(protocol, fullVersion, level);
        auto list = std::make_unique<List>(session.get());
        List& l = *list;
        owned = std::move(list);
        l.RegisterNotify(watcher.Method());
        l.Open();
        return l;
    }
    void TearDown() override
    {
        // The list was built on a pointer to the session, so it goes before the base class ends
        // the session. Both steps accept a null pointer, which lets a loop call TearDown before
        // its first Make.
        owned.reset();
        RightsFixture::TearDown();
    }

    std::unique_ptr<TDBNotificationList> owned;
    ListWatcher watcher;
};

TEST_F(NodesAndSites, NodesLoadBothFormsAndOlderServersHangHostsUnderTheRoot)
{
    // The same record, parent 8, kind 20, reference 33, is sent in both cases. At 147.1 it is
    // stored as sent; at 146.0 it becomes kind 9 under parent 1 with its own ID, 500, as the
    // reference.
    struct Case {
        std::uint32_t fullVersion;
        std::uint16_t kind;
        std::uint32_t ref;
        std::uint32_t parent;
    } cases[] = {{MakeServerVersion(146, 0), 9, 500, 1}, {MakeServerVersion(147, 1), 20, 33, 8}};
    for (const Case& c : cases) {
        TearDown();
        tables.SetRecords(14, {NodeNode(500, 8, 20, 33), NodeNode(501, 1, 10, 44, 77)});
        TNodesList& nodes = Make<TNodesList>(146, c.fullVersion);
        ASSERT_TRUE(PumpUntil([&] { return nodes.Loaded; }));
        const TNodeRecord* host = nodes.FindByID(500);
        ASSERT_NE(host, nullptr);
        EXPECT_EQ(host->Kind, c.kind);
        EXPECT_EQ(host->RefID, c.ref);
        EXPECT_EQ(host->ParentID, c.parent);
        EXPECT_EQ(host->AclID, 0u);
        EXPECT_EQ(host->Name, QStringLiteral("Node 500"));
        EXPECT_EQ(nodes.FindByID(501)->AclID, 77u);
    }
}

TEST_F(NodesAndSites, NodeContentReevaluatesRightsOncePerContentAndCompleteContentChecksTheStart)
{
    tables.SetRecords(14, {NodeNode(501, 1, 10, 44, 77)});
    TNodesList& nodes = Make<TNodesList>(146, MakeServerVersion(147, 1));
    ASSERT_TRUE(PumpUntil([&] { return nodes.Loaded; }));
    EXPECT_EQ(Rights().CheckOnlineCalls, 1);
    EXPECT_EQ(Rights().AccessChangedCalls, 1);

    // Counts are running totals. Two new AclIDs in one content add a single access change, 1 to 2.
    // The 14-byte records of the second step carry no AclID and leave the stored ones alone, so
    // repeating 78 and 79 in the third step changes nothing. Only that step, with header word 0,
    // raises CheckOnlineCalls.
    struct Step {
        std::uint32_t headerB;
        std::vector<fake::TreeNode> records;
        int checks;
        int accessChanges;
    } steps[] = {
        {1, {NodeNode(501, 1, 10, 44, 78), NodeNode(502, 1, 10, 45, 79)}, 1, 2},
        {1, {NodeNode(501, 1, 10, 44), NodeNode(502, 1, 10, 46)}, 1, 2},
        {0, {NodeNode(501, 1, 10, 44, 78), NodeNode(502, 1, 10, 46, 79)}, 2, 2},
    };
    for (const Step& s : steps) {
        Deliver(FakeTables::Content(0, 14, 0, s.headerB, s.records));
        EXPECT_EQ(Rights().CheckOnlineCalls, s.checks);
        EXPECT_EQ(Rights().AccessChangedCalls, s.accessChanges);
    }
    EXPECT_EQ(nodes.FindByID(502)->RefID, 46u);
}

TEST_F(NodesAndSites, TheServersDeleteRequestDeletesWithLevelTenAndOtherRequestsResubscribeWithTheirWord)
{
    struct Case {
        std::uint16_t table;
        int level;
        bool deleted;
    } cases[] = {{14, 50, true}, {14, 9, false}, {23, 50, true}, {23, 9, false}};
    for (const Case& c : cases) {
        TearDown();
        server.ClearReceived();
        tables.SetRecords(14, {NodeNode(501, 1, 10, 44)});
        tables.SetRecords(23, {SiteNode(501, 9, QStringLiteral("North"))});
        // The cast gives both branches a common type; the two list classes do not convert to each
        // other.
        TDBNotificationList& list = c.table == 14
                                        ? static_cast<TDBNotificationList&>(
                                              Make<TNodesList>(146, MakeServerVersion(147, 1), c.level))
                                        : Make<TSitesList>(146, MakeServerVersion(147, 1), c.level);
        ASSERT_TRUE(PumpUntil([&] { return list.Loaded; }));
        // Drops the subscription sent while loading, so that the single 't'4 expected below can
        // only be the new one.
        server.ClearReceived();
        Deliver(ResubscribeRequest(c.table, 501, 7));
        EXPECT_EQ(list.FindByID(501) == nullptr, c.deleted) << c.table << " at level " << c.level;
        EXPECT_EQ(server.ReceivedWith('t', 7).size(), c.deleted ? 1u : 0u);
        // Four different bytes, so a swapped or shortened word would show in the payload compared
        // below.
        Deliver(ResubscribeRequest(c.table, 0x0A0B0C0D, 6));
        const auto again = WaitFor('t', 4);
        ASSERT_EQ(again.size(), 1u);
        EXPECT_EQ(again[0].payload, Message('t', 4, U32(0) + U16(c.table) + U32(0x0A0B0C0D) + Zeros(16)));
    }
}

TEST_F(NodesAndSites, AddNodeStoresWhatItMayAndHandsBackWhatItCouldNot)
{
    for (int level : {50, 9}) {
        TearDown();
        server.ClearReceived();
        TNodesList& nodes = Make<TNodesList>(146, MakeServerVersion(147, 1), level);
        ASSERT_TRUE(PumpUntil([&] { return nodes.Loaded; }));
        TListItemRef<TNodeRecord> node = nodes.AddNode(1, 12, QStringLiteral("Folder"), 5);
        ASSERT_TRUE(node);
        const bool stored = level >= 10;
        EXPECT_EQ(nodes.IndexOf(static_cast<rtl::TObject*>(node.get())) >= 0, stored);
        // At level 9 the caller still gets a node to work with, but it keeps ID 0, is in no list
        // and was not posted.
        EXPECT_EQ(node->ID != 0, stored);
        EXPECT_EQ(node->RefCount, stored ? 2 : 1) << "the caller's reference, and the list's when stored";
        EXPECT_EQ(server.ReceivedWith('t', 6).size(), stored ? 1u : 0u);
    }
}

TEST_F(NodesAndSites, LegacyNodeContentStopsAtARecordThatRunsPastThePayload)
{
    TNodesList& nodes = Make<TNodesList>(140, MakeServerVersion(140, 0));
    const QByteArray longName(60, 'n');
    // The contents add up on one list. In the first, record 2 claims 200 property bytes, more than
    // remain, so only record 1 is taken. The second adds 3, 4 and 5 and keeps 1. The third
    // announces far more records than it holds and adds nothing, not even record 6.
    struct Case {
        std::uint32_t count;
        QByteArray records;
        std::vector<std::int32_t> ids;
    } cases[] = {
        {2, LegacyNode(1, longName, "a=b", 3) + LegacyNode(2, "Two", "x=y", 200), {1}},
        {3, LegacyNode(3, "Three", "", 0) + LegacyNode(4, "Four", "p=q", 3) + LegacyNode(5, "Five", "", 0), {1, 3, 4, 5}},
        // The count times the head size wraps to 1 in 32 bits.
        {128207979u, LegacyNode(6, "Six", "", 0), {1, 3, 4, 5}},
    };
    for (const Case& c : cases) {
        Deliver(Unsolicited(Message('t', 20, U32(0) + U16(14) + U32(c.count) + c.records)));
        EXPECT_EQ(IDs(nodes), c.ids) << c.count;
    }
    // Reading accepts a name that fills all 51 bytes without a NUL.
    EXPECT_EQ(nodes.FindByID(1)->Name, QString(longName.left(51)));
    EXPECT_EQ(nodes.FindByID(1)->Properties.Values(QStringLiteral("a")), QStringLiteral("b"));
    EXPECT_EQ(nodes.FindByID(4)->RefID, 1004u);
}

TEST_F(NodesAndSites, LegacyPostsCarryTheRecordAndTakeTheIDOfTheLegacyAnswer)
{
    Open(140, MakeServerVersion(140, 0));
    TVuskClientTables& t = MakeTables();
    session->NotifyConnectionListeners(TScadaConnection::EventTerminalsLoaded, 0);
    TListItemRef<TNodeRecord> node = t.Nodes->AddNode(1, 12, QString(60, QLatin1Char('n')), 5);
    ASSERT_TRUE(node);
    EXPECT_NE(node->ID, 0);
    const auto posts = server.ReceivedWith('t', 6);
    ASSERT_EQ(posts.size(), 1u);
    const QByteArray record = posts[0].payload.mid(12);
    EXPECT_EQ(record.size(), 68) << "no properties: length 0 and the NUL";
    // Writing cuts the name to 50 characters, which leaves the last byte of the field for the NUL.
    EXPECT_EQ(record.mid(10, 51), QByteArray(50, 'n') + QByteArray(1, 0));
    EXPECT_EQ(record.mid(61, 4), U32(5));
}

TEST_F(NodesAndSites, ServersBefore147Point1HaveTheDefaultSiteAloneLoadedAndValid)
{
    TSitesList& sites = Make<TSitesList>(146, MakeServerVersion(147, 0));
    // Checked without pumping: both flags are set as soon as Open returns, and no subscription
    // goes out.
    EXPECT_TRUE(sites.Valid && sites.Loaded);
    EXPECT_EQ(IDs(sites), std::vector<std::int32_t>{1});
    EXPECT_TRUE(server.ReceivedWith('t', 4).empty());
}

TEST_F(NodesAndSites, SiteContentReplacesTheDefaultSiteAndUnchangedSitesNotifyNobody)
{
    tables.SetRecords(23, {SiteNode(2, 9, QStringLiteral("North"))});
    TSitesList& sites = Make<TSitesList>(146, MakeServerVersion(147, 1));
    ASSERT_TRUE(PumpUntil([&] { return sites.Loaded; }));
    EXPECT_EQ(IDs(sites), std::vector<std::int32_t>{2});
    // Loading has already notified the watcher, so the checks compare with this count and not with
    // zero.
    const int calls = watcher.Calls;
    Deliver(FakeTables::Content(0, 23, 0, 0, {SiteNode(2, 9, QStringLiteral("North"))}));
    EXPECT_EQ(watcher.Calls, calls);
    Deliver(FakeTables::Content(0, 23, 0, 1, {SiteNode(2, 9, QStringLiteral("South"))}));
    EXPECT_EQ(watcher.Calls, calls + 1);
    EXPECT_EQ(sites.FindByID(2)->Name, QStringLiteral("South"));
}

} // namespace
