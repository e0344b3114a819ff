#include "client/FormsList.h"
#include "client/GraphsPerFormList.h"
#include "client/GroupsPerFormList.h"
#include "client/LegacyFieldStream.h"
#include "client/ObjectsPerFormList.h"
#include "client/ParsPerFormList.h"
#include "tests/client/FixtureIDs.h"
#include "tests/client/TableFixtures.h"
#include "demo/server/FakeNames.h"

#include <atomic>
#include <memory>

namespace {

// A field item of the legacy stream: 1-byte length, or a 4-byte one with bit 7 set.
QByteArray Item(std::uint8_t field, const QByteArray& text, bool wide = false)
{
    if (wide)
        return QByteArray(1, char(field | 0x80)) + U32(static_cast<std::uint32_t>(text.size())) + text;
    return QByteArray(1, char(field)) + QByteArray(1, char(text.size())) + text;
}

Frame Fields(std::uint16_t table, const QByteArray& items)
{
    return Frame{0, 0, Message('T', 3, U16(table) + items), false, {}};
}

// Stands in for the session's legacy answer handlers: an answer accepts the pending request.
struct LegacyAnswerStandIn {
    TScadaConnection* connection;
    void Answer(TScadaConnection*, TScadaReply*) { connection->AnswerFlag = 1; }
};

TEST(LegacyFieldStream, ItemsAreReadWithinThePayloadAndTheBuffer)
{
    struct Case {
        const char* name;
        QByteArray bytes;
        std::vector<std::pair<int, QByteArray>> items;
    } cases[] = {
        {"short and wide", Item(1, "ab") + Item(5, "xyz", true), {{1, "ab"}, {0x85, "xyz"}}},
        {"length 0 takes the next byte", QByteArray("\x03\x00\x07\x04\x01q", 6), {{3, "\x07"}, {4, "q"}}},
        {"length 0 at the end", QByteArray("\x03\x00", 2), {{3, ""}}},
        {"running past the end stops", Item(1, "ab") + QByteArray("\x02\x09xy", 4), {{1, "ab"}}},
        {"wide length cut short", Item(1, "a") + QByteArray("\x85\x01\x00", 3), {{1, "a"}}},
        {"too long for the buffer is skipped",
         Item(6, QByteArray(65531, 'x'), true) + Item(6, QByteArray(65530, 'y'), true) + Item(0, "\x02"),
         {{0x86, QByteArray(65530, 'y')}, {0, "\x02"}}},
    };
    for (const Case& c : cases) {
        std::vector<std::pair<int, QByteArray>> seen;
        legacy_fields::ReadFields(reinterpret_cast<const std::uint8_t*>(c.bytes.constData()),
                                  static_cast<std::size_t>(c.bytes.size()),
                                  [&](std::uint8_t field, const QByteArray& text) { seen.emplace_back(field, text); });
        EXPECT_EQ(seen, c.items) << c.name;
    }
}

class LegacyTables : public TableFixture {
protected:
    // Answers every legacy write of `table` with 'T'10 and the next new record ID. The handlers
    // run on the server's thread, which can still answer a late write while this fixture ends:
    // they own their counter instead of reaching into the fixture.
    void AcceptLegacyWrites(std::uint16_t table)
    {
        AwaitAnswers();
        auto nextID = std::make_shared<std::atomic<std::uint32_t>>(500);
        for (std::uint8_t code : {1, 6, 8, 9})
            server.On('T', code, [nextID, table](FakeServer& s, const Frame&) {
                s.Send(Unsolicited(Message('T', 10, U16(table) + Zeros(4) + U32((*nextID)++) + Zeros(1))));
            });
    }
    // A write waits for its answer as long as the session lets it: the fixture's half second is
    // for waits that must run out, and a loaded machine can take longer to answer. A longer limit
    // costs nothing when the answer comes at once.
    void AwaitAnswers() { session->AnswerWaitMs = LeastWaitMs; }
};

// Parameter rows whose load timer the test may arm itself.
struct TimedParsPerFormList : TParsPerFormList {
    using TParsPerFormList::TParsPerFormList;
    using TParsPerFormList::StartLegacyLoadTimer;
};

TEST_F(LegacyTables, FormsLoadFromTheFieldStreamOncePerRegistration)
{
    Open(140);
    TFormsList forms(session.get());
    ListWatcher watcher;
    forms.RegisterNotify(watcher.Method());
    forms.Open();
    EXPECT_EQ(WaitFor('T', 4).back().payload, Message('T', 4, U16(3)));
    EXPECT_TRUE(forms.AwaitingContent);

    Deliver(Fields(3, Item(5, "ignored") + Item(1, U16(1)) + Item(3, U16(6)) +
                          Item(5, QByteArray("Caption=Caf\xE9", 12), true) + Item(0, "\x02") +
                          Item(1, U16(40000)) + Item(3, U16(1)) + Item(0, "\x02")));
    Deliver(Fields(4, Item(1, U16(9)) + Item(0, "\x02"))); // another table
    const int before = watcher.Calls;
    Deliver(Unsolicited(Message('T', 1, U16(3) + U32(2))));
    EXPECT_TRUE(forms.Loaded);
    EXPECT_FALSE(forms.AwaitingContent);
    EXPECT_EQ(IDs(forms), (std::vector<std::int32_t>{1, 40000 - 65536}));
    EXPECT_EQ(forms.FindByID(1)->ViewerID, 103);
    EXPECT_EQ(forms.FindByID(1)->Properties.Values("Caption"), QString::fromUtf8("Caf\xC3\xA9"));
    EXPECT_TRUE(forms.FindByID(1)->Caption.isEmpty()); // not copied on this path
    EXPECT_EQ(watcher.Calls, before + 1);

    // A second end of content before the handlers are registered again is not handled.
    Deliver(Unsolicited(Message('T', 1, U16(3) + U32(2))));
    EXPECT_EQ(watcher.Calls, before + 1);

    // Deleted and refused records.
    Deliver(Unsolicited(Message('T', 8, U16(3) + U32(1))));
    EXPECT_EQ(forms.FindByID(1), nullptr);
}

// The content comes a frame per record, and the session has not logged in yet: a frame lost on
// the way (a record's, or the end's) makes the list ask again on the same link, and it fills whole.
TEST_F(LegacyTables, AContentWithAFrameLostIsAskedForAgainOnTheSameLink)
{
    Open(140);
    session->ContentRetryMs = 200;
    ASSERT_TRUE(server.WaitForConnections(1)) << "the server's side of the link";
    enum class Lost { Record, End };
    for (const Lost lost : {Lost::Record, Lost::End}) {
        SCOPED_TRACE(lost == Lost::Record ? "a record's frame" : "the end's frame");
        auto asked = std::make_shared<std::atomic<int>>(0);
        server.On('T', 4, [asked, lost](FakeServer& s, const Frame&) {
            const bool damaged = (*asked)++ == 0;
            const Frame first = Fields(3, Item(1, U16(1)) + Item(3, U16(6)) + Item(0, "\x02"));
            const Frame end = Unsolicited(Message('T', 1, U16(3) + U32(2)));
            if (damaged && lost == Lost::Record)
                s.SendDamaged(first, FakeServer::Damage::Checksum);
            else
                s.Send(first);
            s.Send(Fields(3, Item(1, U16(2)) + Item(3, U16(6)) + Item(0, "\x02")));
            if (damaged && lost == Lost::End)
                s.SendDamaged(end, FakeServer::Damage::Cut);
            else
                s.Send(end);
        });
        TFormsList forms(session.get());
        forms.Open();
        ASSERT_TRUE(PumpUntil([&] { return forms.Loaded && forms.Count() == 2; }, 8000))
            << "asked " << asked->load() << ", rows " << forms.Count();
        EXPECT_GE(asked->load(), 2);
        EXPECT_EQ(server.Connections(), 1);
        EXPECT_NE(session->LoginState.load(), TScadaConnection::StateOnline);
    }
}

TEST_F(LegacyTables, FormPostsCarryTheirUtf8TextAndTakeTheNewID)
{
    Open(140);
    AcceptLegacyWrites(3);
    TFormsList forms(session.get());
    auto* form = new TFormsRecord();
    form->ViewerID = 101;
    form->FormType = 4;
    form->Properties.SetCommaText(QString::fromUtf8("Caption=\xC3\xA9t\xC3\xA9"));
    EXPECT_EQ(forms.AddRecord(form), 500);
    const QByteArray text = QString::fromUtf8("Caption=\xC3\xA9t\xC3\xA9").toUtf8();
    const QByteArray expected = Message('T', 6, Zeros(2) + U16(3) + Zeros(4) + QByteArray("\x01\x02", 2) + U16(0) +
                                                    QByteArray("\x03\x02", 2) + U16(0) + QByteArray("\x04\x04", 2) +
                                                    Zeros(4) + QByteArray("\x85", 1) + U32(text.size() + 1) + text +
                                                    Zeros(1) + QByteArray("\x00\x01\x02", 3));
    const auto posts = WaitFor('T', 6);
    ASSERT_EQ(posts.size(), 1u);
    EXPECT_EQ(posts[0].payload, expected);
    EXPECT_EQ(posts[0].payload.size(), 33 + text.size());
}

TEST_F(LegacyTables, BatchesCountTheirRecordsAndMovesRenumber)
{
    Open(140);
    AcceptLegacyWrites(11);
    TParsPerFormList rows(session.get(), false, Form);
    rows.Open();
    WaitFor('T', 4);
    QByteArray stream;
    for (std::uint16_t i = 2; i <= 5; ++i)
        stream += Item(1, U16(i)) + Item(2, U16(Form)) + Item(3, U32(0)) + Item(7, U32(30 + i)) + Item(6, U16(i)) +
                  Item(0, "\x02");
    Deliver(Fields(11, stream));
    Deliver(Unsolicited(Message('T', 1, U16(11) + U32(4))));
    ASSERT_EQ(rows.Count(), 4);
    EXPECT_EQ(rows.FindByID(2)->ScadaGroupID, 10u);

    // The server moves row 5 to position 2: rows 2, 3, 4 shift down.
    Deliver(Unsolicited(Message('T', 9, U16(11) + U32(5) + U32(2) + Zeros(1))));
    EXPECT_EQ(rows.FindByID(5)->SortIndex, 2);
    EXPECT_EQ(rows.FindByID(2)->SortIndex, 3);
    EXPECT_EQ(rows.FindByID(4)->SortIndex, 5);
    EXPECT_TRUE(rows.MoveRecord(rows.FindByID(5), 5));
    EXPECT_EQ(WaitFor('T', 9).back().payload, Message('T', 9, U16(11) + U32(5) + U32(5) + U32(1)));
    EXPECT_EQ(rows.FindByID(2)->SortIndex, 2);
    EXPECT_EQ(rows.FindByID(5)->SortIndex, 5);

    rows.BeginBatch();
    EXPECT_EQ(WaitFor('T', 7).back().payload, Message('T', 7, U16(11)));
    rows.PostAllRecords();
    EXPECT_EQ(rows.LegacyBatchCount, 4u);
    EXPECT_TRUE(rows.CommitBatch());
    EXPECT_EQ(WaitFor('T', 1).back().payload, Message('T', 1, U16(11) + U32(4) + U32(1)));
    EXPECT_EQ(WaitFor('T', 6, 4).size(), 4u);
    EXPECT_FALSE(rows.IsUpdating());
}

TEST_F(LegacyTables, TheLoadTimerEndsAWaitOrClearsTheRows)
{
    Open(140);
    TimedParsPerFormList rows(session.get(), false, Form);
    // Deliveries come under a timer that cannot run out first, however slow the machine.
    constexpr std::uint32_t NeverFirst = 3600 * 1000;
    rows.LegacyLoadTimeoutMs = NeverFirst;
    rows.Open();
    WaitFor('T', 4);
    ASSERT_NE(rows.LegacyLoadTimer, 0);
    Deliver(Fields(11, Item(1, U16(2)) + Item(2, U16(Form)) + Item(0, "\x02")));
    EXPECT_EQ(rows.LegacyLoadTimer, 0) << "the record stops the timer";
    Deliver(Unsolicited(Message('T', 1, U16(11) + U32(1))));
    EXPECT_EQ(rows.Count(), 1);

    // Still awaiting when it fires: the wait ends and the rows not delivered go.
    rows.LegacyLoadTimeoutMs = 30;
    session->NotifyConnectionListeners(TScadaConnection::EventTerminalsLoaded, 0);
    ASSERT_TRUE(rows.AwaitingContent);
    EXPECT_TRUE(PumpUntil([&] { return !rows.AwaitingContent; }));
    EXPECT_EQ(rows.Count(), 0);

    // Not awaiting when it fires: the list is cleared. The end and the record come first; then
    // the timer is armed to run out.
    rows.LegacyLoadTimeoutMs = NeverFirst;
    session->NotifyConnectionListeners(TScadaConnection::EventTerminalsLoaded, 0);
    Deliver(Unsolicited(Message('T', 1, U16(11) + U32(0))));
    ASSERT_FALSE(rows.AwaitingContent);
    rows.SetLocal(true);
    rows.AddRecord(rows.CreateRecord());
    rows.SetLocal(false);
    ASSERT_EQ(rows.Count(), 1);
    rows.LegacyLoadTimeoutMs = 30;
    rows.StartLegacyLoadTimer();
    EXPECT_TRUE(PumpUntil([&] { return rows.Count() == 0; }));
}

TEST_F(LegacyTables, ObjectAndGraphContentIsReadWithinThePayload)
{
    Open(140);
    TObjectsPerFormList objects(session.get(), Form);
    const auto object = [](std::uint32_t id, std::uint16_t no, const QByteArray& name, const QByteArray& props,
                           int declared = -1) {
        QByteArray nameField = name.left(51);
        nameField.resize(51, 0);
        return U32(id) + U16(Form) + U16(no) + nameField + U16(declared < 0 ? props.size() : declared) + props +
               Zeros(1);
    };
    const QByteArray longName(60, 'n');
    Deliver(Unsolicited(Message('t', 2, U32(Form) + U16(12) + Zeros(8))));
    Deliver(Unsolicited(Message('t', 20, U32(Form) + U16(12) + U32(3) + object(1, 1, "Lamp", "On=1") +
                                             object(2, 2, longName, "") + object(3, 3, "Cut", "x", 200))));
    Deliver(Unsolicited(Message('t', 1, U32(Form) + U16(12) + Zeros(8))));
    EXPECT_EQ(IDs(objects), (std::vector<std::int32_t>{1, 2})); // the third runs past the payload
    EXPECT_EQ(objects.FindByID(1)->Properties.Values("On"), "1");
    EXPECT_EQ(objects.FindByID(2)->Name, QString(51, 'n'));
    EXPECT_TRUE(objects.Loaded);

    TGraphsPerFormList graphs(session.get(), Form);
    const auto line = [](std::uint32_t id, std::uint16_t form) {
        return U32(id) + U16(form) + U16(11) + U16(100) + QByteArray(1, 1) + F64(0) + F64(50) + U32(0xFF00) + U16(1) +
               U16(3);
    };
    Deliver(Unsolicited(Message('t', 20, U32(Form) + U16(13) + U32(2) + line(5, Form + 1) + line(6, Form))));
    EXPECT_EQ(graphs.Count(), 0); // the first line is another form's
    Deliver(Unsolicited(Message('t', 20, U32(Form) + U16(13) + U32(3) + line(5, Form) + line(6, Form))));
    EXPECT_EQ(graphs.Count(), 0); // the count claims more than the payload holds
    Deliver(Unsolicited(Message('t', 20, U32(Form) + U16(13) + U32(2) + line(5, Form) + line(6, Form))));
    ASSERT_EQ(IDs(graphs), (std::vector<std::int32_t>{5, 6}));
    EXPECT_EQ(graphs.FindByID(6)->Position, 1);
    EXPECT_EQ(graphs.FindByID(6)->AxisMaximum, 50.0);
    EXPECT_EQ(graphs.FindByID(6)->TerminalID, -1); // no session to find the group in
}

TEST_F(LegacyTables, OlderServersConfirmWritesThroughTheSessionsAnswerFlag)
{
    Open(130);
    TObjectsPerFormList objects(session.get(), Form);
    server.On('t', 7, [](FakeServer& srv, const Frame&) { srv.Send(Unsolicited(Message('Y', 1))); });
    EXPECT_FALSE(objects.DeleteOnServer(3, true)); // nobody accepts: the wait times out
    EXPECT_EQ(session->AnswerFlag.load(), 3);
    EXPECT_EQ(TScadaConnection::PendingLegacyTable.load(), 12);
    EXPECT_EQ(WaitFor('t', 7).back().payload,
              Message('t', 7, Zeros(4) + U16(12) + QByteArray("\x01\x00", 2) + U32(1) + U32(3)));

    LegacyAnswerStandIn standIn{session.get()};
    AwaitAnswers();
    session->RegisterMessageHandler('Y', 1, TScadaMessageHandler(&standIn, &LegacyAnswerStandIn::Answer), &standIn);
    EXPECT_TRUE(objects.DeleteOnServer(3, true));
    session->UnregisterMessageHandlers(&standIn);
}

} // namespace

namespace {

TEST_F(LegacyTables, GroupColumnsFromTheFieldStreamFindTheirTerminal)
{
    asServerSession = true;
    Open(140);
    AcceptLegacyWrites(10);
    TGroupsPerFormList groups(session.get(), false, Form);
    groups.Open();
    EXPECT_EQ(WaitFor('T', 4).back().payload, Message('T', 4, U16(10) + U32(Form)));
    const QByteArray caption = QString::fromUtf8("K\xC3\xBChl").toUtf8();
    Deliver(Fields(10, Item(1, U32(7)) + Item(2, U16(Form)) + Item(3, U32(100)) + Item(4, U16(2)) + Item(5, U16(90)) +
                           Item(6, caption, true) + Item(7, "A=1", true) + Item(0, "\x02") +
                           Item(1, U32(8)) + Item(2, U16(Form + 1)) + Item(0, "\x02") + // another form's
                           Item(1, U32(9)) + Item(2, U16(Form)) + Item(3, U32(555)) + Item(0, "\x02") +
                           Item(1, U32(10)) + Item(2, U16(Form)) + QByteArray("\x86\xFF\xFF\x00\x00", 5)));
    Deliver(Unsolicited(Message('T', 1, U16(10) + U32(2))));
    ASSERT_EQ(IDs(groups), (std::vector<std::int32_t>{7, 9}));
    EXPECT_EQ(groups.FindByID(7)->TerminalID, 5);  // found through the session's groups
    EXPECT_EQ(groups.FindByID(9)->TerminalID, -1); // unknown group
    EXPECT_EQ(groups.FindByID(7)->Caption, QString::fromUtf8("K\xC3\xBChl"));
    EXPECT_EQ(groups.FindByID(7)->Properties.Values("A"), "1");

    // A group column's post: 51 bytes and both UTF-8 lengths.
    auto* column = groups.CreateRecord();
    column->Caption = QString::fromUtf8("K\xC3\xBChl");
    column->Properties.SetCommaText("A=1");
    EXPECT_EQ(groups.AddRecord(column), 500);
    EXPECT_EQ(WaitFor('T', 6).back().payload.size(), 51 + caption.size() + 3);
}

} // namespace
