/*
 * Runs a minimal table list against the fake server and checks how the client's copy of a table is
 * subscribed, filled, changed and written back. The list sends a subscription, the server answers
 * with a content tree, and LoadFromKPT turns its nodes into records; writes take the opposite way
 * through WriteRecordToKPT and count only after the server's answer. Deliver and Sync of the base
 * fixture make sure a message has been handled before the list is examined. The last test compares
 * the quick comma-text functions with the string list's own.
 */
#include "client/CommaText.h"
#include "client/DBNotificationList.h"
#include "platform/rtl/StringList.h"
#include "protocol/ResultCodes.h"
#include "demo/server/FakeNames.h"
#include "tests/client/TableFixtures.h"

#include <QBuffer>

namespace {

constexpr std::uint16_t TestTable = 77;

// Value travels to and from the server. Lines stays on the client and keeps a log of the property
// notifications, so that a test can compare them as text.
class TValueRecord : public TDBRecord {
public:
    std::uint32_t Value = 0;
    QStringList Lines;
};

// A table of 8-byte records (ID, value) that records the property lines it is given.
class TValueTable : public TDBNotificationList {
public:
    // Table, owner word and filter are set before the list is attached, so the connection gets to
    // know it with its identity complete.
    TValueTable(TScadaConnection* connection, std::uint32_t owner, QByteArray filter) : TDBNotificationList(connection)
    {
        TableID = TestTable;
        OwnerWord = owner;
        Filter = std::move(filter);
        AttachToConnection();
    }
    TValueRecord* Find(std::int32_t id) const { return static_cast<TValueRecord*>(FindByID(id)); }
    // Writes the same eight bytes that LoadFromKPT reads, the ID first and then the value, in a
    // node with number 1. A record the server has not numbered yet goes out with ID 0.
    bool WriteRecordToKPT(TKPTNode& node, TDBRecord* record) override
    {
        std::uint8_t bytes[8];
        PutU32(bytes, record->RecordID());
        PutU32(bytes + 4, static_cast<TValueRecord*>(record)->Value);
        return node.AddData(1, bytes, 8) != nullptr;
    }
    // The 8 is the record size in bytes and has to match WriteRecordToKPT. The first header word
    // is not used here; the second is passed on to LoadRecords.
    void LoadFromKPT(TKPTObject& tree, std::uint32_t, std::uint32_t headerB) override
    {
        LoadRecords<TValueRecord>(tree, headerB, 8, false, [] { return new TValueRecord(); },
                                  [](TValueRecord& r, TKPTNode& node, bool) {
                                      // The ID fills bytes 0 to 3, so the value starts at byte 4.
                                      const std::uint32_t value = GetU32(node.Data() + 4);
                                      // A flag that is already set is kept, even if the value is
                                      // equal. With an old value of 20, a delivered 21 sets it;
                                      // the comparison must come before the assignment below.
                                      r.Changed = r.Changed || value != r.Value;
                                      r.Value = value;
                                  });
    }
    // Logs the lines as one entry with their source, for example "server:a=1|b c=2". The | keeps
    // apart lines that contain blanks or commas. An ID that is not in the list is ignored.
    void PropertiesChanged(std::int32_t id, const QStringList& lines, bool fromServer) override
    {
        if (TValueRecord* r = Find(id))
            r->Lines << QStringLiteral("%1:").arg(fromServer ? "server" : "local") + lines.join('|');
    }
    // Uses a minus sign where PropertiesChanged uses a colon, so "server-a" reads as the removal
    // of a.
    void PropertiesRemoved(std::int32_t id, const QStringList& names, bool fromServer) override
    {
        if (TValueRecord* r = Find(id))
            r->Lines << QStringLiteral("%1-").arg(fromServer ? "server" : "local") + names.join('|');
    }
    // Stands in for the removal on older servers: it notes the names, ignores the ID and reports
    // success, so a test can tell which path RemoveProperties took.
    bool RemovePropertiesLegacy(std::int32_t, const QStringList& names) override
    {
        LegacyRemovals << names;
        return true;
    }
    QStringList LegacyRemovals;
};

// The node in which the server delivers a record, and the one expected in posts; its layout must
// stay equal to that of WriteRecordToKPT.
fake::TreeNode ValueNode(std::uint32_t id, std::uint32_t value)
{
    return Node(1, U32(id) + U32(value));
}

// Holds one list at a time on the base fixture's session, with a watcher that counts its
// notifications.
class TableReplica : public TableFixture {
protected:
    TValueTable& Make(std::uint32_t owner = 0, QByteArray filter = {})
    {
        // The new list is built and attached before the assignment frees the previous one, so for
        // a moment both are on the session.
        list = std::make_unique<TValueTable>(session.get(), owner, std::move(filter));
        list->RegisterNotify(watcher.Method());
        return *list;
    }
    // An open list loaded with records 1 (value 10) and 2 (value 20).
    TValueTable& Loaded()
    {
        // The server must have the records before Open subscribes, as its answer is made from
        // them.
        tables.SetRecords(TestTable, {ValueNode(1, 10), ValueNode(2, 20)});
        TValueTable& l = Make();
        l.Open();
        EXPECT_TRUE(PumpUntil([&] { return l.Loaded; }));
        return l;
    }
    void TearDown() override
    {
        // The list goes first, while the session it is attached to still has its user and is
        // online; the base's TearDown takes both away.
        list.reset();
        TableFixture::TearDown();
    }

    std::unique_ptr<TValueTable> list;
    ListWatcher watcher;
};

// A shorter filter is filled up with zeros to 20 bytes: 4 bytes are followed by 16 zeros. One of
// 21 bytes is not cut but left out, so the server sees 20 zeros, as with no filter.
TEST_F(TableReplica, SubscriptionCarriesOwnerWordAndFilterOfAtMostTwentyBytes)
{
    Open(146);
    struct Case {
        QByteArray filter;
        QByteArray sent;
    } cases[] = {
        {{}, Zeros(20)},
        {QByteArray(20, 'f'), QByteArray(20, 'f')},
        {QByteArray(21, 'f'), Zeros(20)},
        {QByteArray("\x05\x00\x00\x00", 4), QByteArray("\x05\x00\x00\x00", 4) + Zeros(16)},
    };
    std::uint32_t owner = 40;
    for (const Case& c : cases) {
        server.ClearReceived();
        // A new owner word for each case keeps the subscriptions apart from one another.
        TValueTable& l = Make(++owner, c.filter);
        l.Open();
        const auto sent = WaitFor('t', 4);
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(sent[0].payload, Message('t', 4, U32(owner) + U16(TestTable) + c.sent));
        EXPECT_TRUE(PumpUntil([&] { return l.Loaded; }));
    }
}

// Below 128 Open returns without sending, and it must not leave the list waiting for content it
// has not asked for.
TEST_F(TableReplica, NothingIsSubscribedBelowProtocol128)
{
    Open(127);
    TValueTable& l = Make();
    l.Open();
    Sync();
    EXPECT_TRUE(server.ReceivedWith('t', 4).empty());
    EXPECT_FALSE(l.AwaitingContent);
}

TEST_F(TableReplica, ConnectionEventsResubscribeOrKeepTheRowsInvalid)
{
    Open(146);
    TValueTable& l = Loaded();
    ASSERT_TRUE(l.Valid);

    // A closed link makes the rows invalid but does not remove them, so they can still be shown
    // until new content comes.
    session->NotifyConnectionListeners(TScadaConnection::EventLinkClosed, 0);
    EXPECT_FALSE(l.Valid);
    EXPECT_EQ(l.Count(), 2);
    Deliver(FakeTables::Content(0, TestTable, 0, 0, {})); // no handlers: nothing happens
    EXPECT_EQ(l.Count(), 2);

    session->NotifyConnectionListeners(TScadaConnection::EventTerminalsLoaded, 0);
    // The first subscription came from Loaded, the second is due to the event. The request below
    // for this list's own table makes the third; the one for table 78 adds none.
    EXPECT_EQ(WaitFor('t', 4, 2).size(), 2u);
    EXPECT_TRUE(PumpUntil([&] { return l.Valid; }));

    // A resubscribe request for another table is not ours.
    Deliver(Frame{0, 0, Message('t', 16, U32(0) + U16(TestTable + 1) + Zeros(8)), false, {}});
    Deliver(Frame{0, 0, Message('t', 16, U32(0) + U16(TestTable) + Zeros(8)), false, {}});
    EXPECT_EQ(WaitFor('t', 4, 3).size(), 3u);
}

TEST_F(TableReplica, ContentReplacesUpdatesOrIsIgnored)
{
    Open(146);
    TValueTable& l = Loaded();
    ASSERT_EQ(IDs(l), (std::vector<std::int32_t>{1, 2}));

    // Changed-only content adds and updates but removes nothing, with one notification.
    int before = watcher.Calls;
    // The fourth argument tells the kinds of content apart: 1 means changed records only, 0 the
    // complete table. Here 2 changes from 20 to 21, 3 is new, and 1 stays although it is not
    // delivered.
    Deliver(FakeTables::Content(0, TestTable, 0, 1, {ValueNode(2, 21), ValueNode(3, 30)}));
    EXPECT_EQ(IDs(l), (std::vector<std::int32_t>{1, 2, 3}));
    EXPECT_EQ(l.Find(2)->Value, 21u);
    EXPECT_EQ(watcher.Calls, before + 1);

    // Messages that are not this list's content change nothing.
    before = watcher.Calls;
    Deliver(FakeTables::Content(9, TestTable, 0, 0, {})); // foreign owner word
    Deliver(FakeTables::Content(0, TestTable + 1, 0, 0, {}));
    EXPECT_EQ(IDs(l), (std::vector<std::int32_t>{1, 2, 3}));
    EXPECT_EQ(watcher.Calls, before);
    EXPECT_TRUE(l.IsUpdating() == false);

    // Complete content removes what it does not deliver.
    Deliver(FakeTables::Content(0, TestTable, 0, 0, {ValueNode(3, 30), ValueNode(4, 40)}));
    // 1 and 2 were not delivered and go, 3 stays and 4 is added.
    EXPECT_EQ(IDs(l), (std::vector<std::int32_t>{3, 4}));

    // Empty complete content empties the list and is told.
    before = watcher.Calls;
    Deliver(FakeTables::Content(0, TestTable, 0, 0, {}));
    EXPECT_EQ(l.Count(), 0);
    EXPECT_EQ(watcher.Calls, before + 1);
}

TEST_F(TableReplica, UnreadableContentIsToldOnceAndAskedForAgainAFewTimes)
{
    Open(146);
    TValueTable& l = Loaded();
    server.Ignore('t', 4); // what is asked again goes unanswered: only the test delivers
    // Counted before the bad content arrives, so the expectations below measure only what it
    // causes.
    const std::size_t subscriptions = server.ReceivedWith('t', 4).size();
    Frame unreadable = FakeTables::Content(0, TestTable, 0, 0, {ValueNode(5, 50)});
    // One missing byte at the end is enough to make the tree unreadable.
    unreadable.stream.chop(1);
    Deliver(Frame{0, 0, Message('t', 20, U32(0) + U16(TestTable) + Zeros(8)), false, {}}); // no stream
    for (int i = 0; i < 2; ++i)
        Deliver(unreadable);
    EXPECT_TRUE(PumpUntil([&] { return server.ReceivedWith('t', 4).size() == subscriptions + 2; }));
    // Leaves time for a further request to arrive, since the wait above would end before it. Three
    // bad deliveries must give just two new subscriptions.
    PumpFor(50);
    EXPECT_EQ(server.ReceivedWith('t', 4).size(), subscriptions + 2);
    EXPECT_EQ(session->FailureCode.load(), EC_TABLECONTENTUNREADABLE);
    EXPECT_EQ(IDs(l), (std::vector<std::int32_t>{1, 2})); // what was loaded stays

    // Content that reads again counts afresh.
    Deliver(FakeTables::Content(0, TestTable, 0, 0, {ValueNode(5, 50)}));
    EXPECT_EQ(IDs(l), (std::vector<std::int32_t>{5}));
    Deliver(unreadable);
    // The good content in between has reset the count, so another bad one leads to a request
    // again, the third in all.
    EXPECT_TRUE(PumpUntil([&] { return server.ReceivedWith('t', 4).size() == subscriptions + 3; }));
}

TEST_F(TableReplica, ContentOfAnotherOwnerIsTakenOnlyWhileAwaiting)
{
    Open(146);
    // The server keeps its own answer back, so the list goes on waiting and the test decides what
    // arrives first.
    tables.SetHoldContent(true);
    TValueTable& l = Make(5);
    l.Open();
    WaitFor('t', 4);
    ASSERT_TRUE(PumpUntil([&] { return l.AwaitingContent; }));
    Deliver(FakeTables::Content(6, TestTable, 0, 0, {ValueNode(1, 1)}));
    EXPECT_EQ(l.Count(), 1);
    EXPECT_FALSE(l.AwaitingContent);
    // Complete and empty content would clear the list if it were taken. As nothing is awaited any
    // more, owner word 6 no longer passes for a list with owner word 5.
    Deliver(FakeTables::Content(6, TestTable, 0, 0, {}));
    EXPECT_EQ(l.Count(), 1);
}

TEST_F(TableReplica, PropertyNotificationsReachKnownRecordsOnly)
{
    Open(146);
    TValueTable& l = Loaded();
    // Builds a property message: owner word, table, record ID, one zero byte, the length of the
    // text and the text. The length is a separate argument so that it can disagree with the text.
    const auto change = [](std::uint8_t code, std::uint32_t id, const QByteArray& text, int lengthWord) {
        return Frame{0, 0,
                     Message('t', code, U32(0) + U16(TestTable) + U32(id) + Zeros(1) + U16(lengthWord) + text), false,
                     {}};
    };
    const int before = watcher.Calls;
    // The 13 bytes are 11 characters and two NULs, which must not show up in the result. The
    // quotes keep "b c=2" together as one line in spite of the blank.
    Deliver(change(41, 1, QByteArray("a=1,\"b c=2\"\0", 13), 13));
    Deliver(change(44, 1, QByteArray("a", 1), 1)); // no NUL: the declared length ends it
    Deliver(change(41, 9, QByteArray("x=1\0", 4), 4));  // unknown record
    Deliver(change(41, 2, QByteArray("x=1\0", 4), 5));  // length word does not fit
    EXPECT_EQ(l.Find(1)->Lines, (QStringList{"server:a=1|b c=2", "server-a"}));
    EXPECT_TRUE(l.Find(2)->Lines.isEmpty());
    // Two of the four messages were applied, and each gave one notification; the rejected ones
    // gave none.
    EXPECT_EQ(watcher.Calls, before + 2);
}

TEST_F(TableReplica, PostsDeletesAndPropertyWritesFollowTheServersAnswer)
{
    Open(146);
    TValueTable& l = Loaded();

    auto* record = new TValueRecord();
    record->Value = 55;
    // The server assigns the ID. The record is sent with ID 0, as the stream below shows, and gets
    // 1000 from the answer.
    EXPECT_EQ(l.AddRecord(record), 1000);
    EXPECT_EQ(session->LastNewRecordID, 1000u);
    const auto posts = WaitFor('t', 6);
    ASSERT_EQ(posts.size(), 1u);
    EXPECT_EQ(posts[0].payload, Message('t', 6, Zeros(4) + U16(TestTable) + U32(1)));
    EXPECT_EQ(posts[0].stream, fake::EncodeTree({ValueNode(0, 55)}));

    EXPECT_TRUE(l.SetRecordProperty(1, "Name", ""));
    const auto texts = WaitFor('t', 41);
    // An empty value is sent as "Name=" and is not a removal. The length 6 counts the five
    // characters and the closing NUL.
    EXPECT_EQ(texts[0].payload, Message('t', 41, Zeros(4) + U16(TestTable) + U32(1) + Zeros(1) + U16(6) +
                                                      QByteArray("Name=\0", 6)));
    EXPECT_EQ(l.Find(1)->Lines, QStringList{"local:Name="});

    // The refusal applies to the next request only: the first delete fails and leaves the row in
    // place, the second one is accepted.
    tables.Refuse(102);
    EXPECT_FALSE(l.DeleteRecord(l.Find(2)));
    EXPECT_EQ(errors, QStringList{"*Action failed, Record not found!"});
    EXPECT_NE(l.Find(2), nullptr);
    EXPECT_TRUE(l.DeleteRecord(l.Find(2)));
    // The refused delete was sent too, so the accepted one is the second frame.
    EXPECT_EQ(WaitFor('t', 7, 2).back().payload,
              Message('t', 7, Zeros(4) + U16(TestTable) + QByteArray("\x01\x00", 2) + U32(1) + U32(2)));
    EXPECT_EQ(l.Find(2), nullptr);

    // Without an answer the write fails after the wait, which the fixture shortens to 500 ms, and
    // the record is not told of it: its single line is still the one from before.
    tables.SetSilent(true);
    EXPECT_FALSE(l.SetRecordProperty(1, "Late", "1"));
    EXPECT_EQ(l.Find(1)->Lines.size(), 1);
}

// Only code 105 shows the second number. A code without a text of its own, such as 7, is shown as
// a number.
TEST_F(TableReplica, RefusalTextsByErrorCode)
{
    const struct {
        std::uint32_t code, sub;
        const char* text;
    } cases[] = {
        {11, 0, "*Action failed, Busy"},
        {100, 0, "*Action failed, Access Denied!"},
        {102, 0, "*Action failed, Record not found!"},
        {103, 0, "*Action failed, Exception!"},
        {104, 0, "*Action failed, Invalid TableID!"},
        {105, 42, "*Action failed, Database exception: 42!"},
        {124, 0, "*Action failed, Invalid packet size!"},
        {7, 0, "*Action failed! (Errorcode=7)"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TableActionErrorText(c.code, c.sub), QString::fromLatin1(c.text)) << c.code;
}

// Level 9 is one below what a write needs. Each kind of write has to be refused on the client,
// before a message is sent, and the rows must stay as they are.
TEST_F(TableReplica, WritesBelowLevelTenSendNothing)
{
    Open(146, MakeServerVersion(146, 41), 9);
    TValueTable& l = Loaded();
    // Removes the list's own subscription from the record, as it is a 't' message as well and
    // would fail the check below.
    server.ClearReceived();
    const auto refused = std::make_unique<TValueRecord>(); // a refused record stays the caller's
    EXPECT_EQ(l.AddRecord(refused.get()), 0);
    EXPECT_FALSE(l.DeleteRecord(l.Find(1)));
    EXPECT_FALSE(l.DeleteOnServer(1, true));
    EXPECT_FALSE(l.SendPropertiesChanged(1, {}));
    EXPECT_FALSE(l.RemoveProperties(1, {}));
    Sync();
    for (const Frame& frame : server.Received())
        EXPECT_NE(frame.letter(), 't');
    EXPECT_EQ(l.Count(), 2);
}

// The server version decides, not the protocol: 146.40 takes the old path and 146.41 sends message
// 44. An empty list of names succeeds on both and removes nothing.
TEST_F(TableReplica, PropertyRemovalUsesTheLegacyPathBefore146_41)
{
    Open(146);
    TValueTable& l = Loaded();
    for (const auto& [version, legacy] : {std::pair{MakeServerVersion(146, 40), true},
                                          std::pair{MakeServerVersion(146, 41), false}}) {
        session->ServerInfo.ServerVersion = version;
        l.LegacyRemovals.clear();
        EXPECT_TRUE(l.RemoveProperties(1, {}));
        EXPECT_TRUE(l.RemoveProperties(1, {"a", "b"}));
        EXPECT_EQ(l.LegacyRemovals, (legacy ? QStringList{"a", "b"} : QStringList{}));
        if (!legacy) {
            // The text starts at byte 15: 2 bytes of message header, 4 of owner word, 2 of table,
            // 4 of record ID, 1 zero byte and 2 of length.
            EXPECT_EQ(WaitFor('t', 44).back().payload.mid(15), QByteArray("a,b\0", 4));
        }
    }
}

TEST_F(TableReplica, BatchesSendOneTreeAndKeepTheRowsWhenRefused)
{
    Open(146);
    TValueTable& l = Loaded();

    // An empty batch succeeds without a message; the caller relies on the server's new content.
    l.BeginBatch();
    EXPECT_TRUE(l.CommitBatch());
    EXPECT_EQ(l.Count(), 0);
    // The empty batch has left the list without rows, so the event is used to subscribe again and
    // bring them back.
    session->NotifyConnectionListeners(TScadaConnection::EventTerminalsLoaded, 0);
    ASSERT_TRUE(PumpUntil([&] { return l.Count() == 2; }));

    // A refused batch keeps what was set aside and asks for the table again.
    l.BeginBatch();
    auto* added = new TValueRecord();
    added->Value = 5;
    EXPECT_TRUE(l.PostRecord(added));
    // The batch has taken over the record's bytes, not the record, so the caller frees it; its
    // value 5 still appears in the batch sent below.
    delete added;
    EXPECT_TRUE(l.DeleteRecord(l.Find(1)));
    EXPECT_EQ(IDs(l), std::vector<std::int32_t>{2});
    tables.Refuse(11);
    const std::size_t subscriptions = server.ReceivedWith('t', 4).size();
    EXPECT_FALSE(l.CommitBatch());
    // Record 1 left the list when it was deleted and the refusal does not put it back. That is
    // what the new subscription is for.
    EXPECT_EQ(IDs(l), std::vector<std::int32_t>{2});
    EXPECT_EQ(WaitFor('t', 4, subscriptions + 1).size(), subscriptions + 1);
    const auto batches = server.ReceivedWith('t', 6);
    ASSERT_EQ(batches.size(), 1u);
    // Posts and deletes share one tree: node 1 holds a record to write, node 2 the ID of one to
    // delete.
    EXPECT_EQ(batches[0].stream, fake::EncodeTree({ValueNode(0, 5), Node(2, U32(1))}));

    // An accepted batch ends with the server's content: the rows not delivered again go.
    PumpUntil([&] { return !l.AwaitingContent; });
    l.BeginBatch();
    EXPECT_TRUE(l.DeleteRecord(l.Find(2)));
    EXPECT_TRUE(l.CommitBatch());
    EXPECT_EQ(l.Count(), 0); // nothing was delivered again before the commit returned
    EXPECT_FALSE(l.IsUpdating());
}

// A local list counts its IDs from 1 and sends nothing. Switching it off and on while it holds
// records must not restart the counter, as 1 and 2 are already taken.
TEST_F(TableReplica, LocalListsNumberTheirOwnRecords)
{
    Open(146);
    TValueTable& l = Make();
    l.SetLocal(true);
    EXPECT_EQ(l.AddRecord(new TValueRecord()), 1);
    EXPECT_EQ(l.AddRecord(new TValueRecord()), 2);
    l.SetLocal(false);
    l.SetLocal(true); // not empty: the counter stays
    EXPECT_EQ(l.AddRecord(new TValueRecord()), 3);
    Sync();
    EXPECT_TRUE(server.ReceivedWith('t', 6).empty());
}

} // namespace

namespace {

// The string list is the reference for both directions. The join is compared with its CommaText
// and not with the input, because different texts can give the same items.
TEST(CommaText, QuickFormsSplitAndJoinAsTheStringList)
{
    // Covers empty items at the start, middle and end, blanks as separators, doubled quotes,
    // quotes within an item and a quote that is never closed.
    const QString texts[] = {"", "a", "a,b", "a,,b", "a,", ",a", "x=1,y=2", "\"a b\",c", "a b", "\"q\"\"x\",y",
                             " a , b ", "\"\"", "a,\"\"", "\"a,b\"x y", "\"open", "a\"b", "\"Caption=Form 1\",W=2"};
    for (const QString& text : texts) {
        rtl::TStringList list;
        list.SetCommaText(text);
        EXPECT_EQ(SplitCommaText(text), list.Items()) << text.toStdString();
        EXPECT_EQ(JoinCommaText(list.Items()), list.CommaText()) << text.toStdString();
    }
}

} // namespace
