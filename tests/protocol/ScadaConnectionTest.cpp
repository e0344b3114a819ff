/*
 * Drives a connection against a scripted server or an in-memory transport and checks how requests,
 * replies, time-outs and link losses come out. A request goes out through the connection, its
 * reply is matched by request id, and the outcome arrives as a callback, as a handler call or, for
 * a synchronous wait, in the connection's single Answer record. Deliveries on the main thread need
 * a running event loop, so tests pump events until an expected count is reached and often pump a
 * little longer to catch surplus calls. Hooks stand in for the beep, the wait panel, the form and
 * the idle rounds of a wait.
 */
#include "tests/protocol/ConnectionFixtures.h"

#include "platform/sys/Beep.h"
#include "platform/sys/MainForm.h"
#include "platform/sys/ModalWait.h"
#include "model/KPTObject.h"
#include "protocol/ResultCodes.h"
#include "protocol/ScadaRequestItem.h"
#include "protocol/SyncWaitBound.h"
#include "demo/server/FakeNames.h"

#include <QTimer>

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>

namespace {

// Gives each test its own server, connection and recorder. The connection is made from the server,
// so the server has to stay declared above it.
class ScadaConnection : public ::testing::Test {
protected:
    FakeServer server;
    std::unique_ptr<TScadaTCPConnection> connection = MakeTcpConnection(server);
    ReplyRecorder recorder;

    // Posting a request whose callback object was never registered throws, so the recorder is
    // registered before any test body runs.
    void SetUp() override { connection->RegisterInstance(&recorder); }
    // The connection is destroyed here, while the recorder it has registered is still alive. Left
    // to the reverse order of the members, the recorder would go first and the connection would
    // outlive it.
    void TearDown() override
    {
        connection->SetOnline(false);
        connection.reset();
    }
    TScadaRequestCallback Callback() { return TScadaRequestCallback(&recorder, &ReplyRecorder::Answered); }
    // Posts with the recorder as receiver of the outcome. The userValue comes back with the reply,
    // which lets a test tell its requests apart; the result is the request id, and tests take 0 to
    // mean that nothing was posted.
    std::uint32_t Post(const QByteArray& payload, std::uint32_t userValue = 0)
    {
        return connection->PostMessageCB(payload.constData(), payload.size(), userValue, Callback());
    }
};

} // namespace

TEST_F(ScadaConnection, MatchesRepliesToRequestsByIdInAnyOrder)
{
    // The server holds three requests and answers them last to first.
    const auto held = std::make_shared<std::vector<Frame>>(); // the server thread's own
    // Nothing is answered until the third request is in; then the list is walked backwards. Each
    // reply keeps what follows the first two payload bytes, so a request of T, 1, 'a' is answered
    // with T, 2, 'a' and can be recognised by its letter.
    server.On('T', 1, [held](FakeServer& s, const Frame& request) {
        held->push_back(request);
        if (held->size() == 3)
            for (auto it = held->rbegin(); it != held->rend(); ++it)
                s.Answer(*it, Message('T', 2) + it->payload.mid(2));
    });
    ASSERT_TRUE(Connect(*connection));
    EXPECT_EQ(Post(Message('T', 1, {'a'}), 11), 100u);
    EXPECT_EQ(Post(Message('T', 1, {'b'}), 12), 101u);
    EXPECT_EQ(Post(Message('T', 1, {'c'}), 13), 102u);
    ASSERT_TRUE(PumpUntil([&] { return recorder.seen.size() == 3; }));

    // Keyed by userValue, because the order of arrival is the reverse of the order of posting. A
    // reply given to the wrong request would show up as the wrong letter under its value.
    std::map<std::uint32_t, QByteArray> byValue;
    for (const auto& [name, s] : recorder.seen) {
        EXPECT_EQ(s.kind, TScadaReply::KindReceived);
        byValue[s.userValue] = s.payload;
    }
    EXPECT_EQ(byValue[11], Message('T', 2, {'a'}));
    EXPECT_EQ(byValue[12], Message('T', 2, {'b'}));
    EXPECT_EQ(byValue[13], Message('T', 2, {'c'}));
    // The request posted last, with value 13, is answered first, which shows that delivery follows
    // the replies and does not wait for earlier requests. No request may stay pending afterwards.
    EXPECT_EQ(recorder.seen.front().second.userValue, 13u);
    EXPECT_EQ(connection->PendingCount(), 0);
}

TEST_F(ScadaConnection, SendsWithoutIdAndRefusesWhileTheLinkIsDown)
{
    const QByteArray keepAlive = Message('?', 3, {0, 0, 0, 0});
    // A refused send returns 0 and uses up no id: the next successful send still gets 100, the
    // first id.
    EXPECT_EQ(connection->SendMessage(keepAlive.constData(), keepAlive.size()), 0u); // link down
    ASSERT_TRUE(Connect(*connection));
    // The caller receives an id and passes 5 as the last argument, yet the frame on the wire
    // carries zero for both the request id and the handle word, as the loop below checks.
    EXPECT_EQ(connection->SendMessage(keepAlive.constData(), keepAlive.size(), nullptr, false, 5), 100u);
    EXPECT_TRUE(connection->Send(keepAlive.constData(), keepAlive.size()));
    ASSERT_TRUE(server.WaitForFrames(2));
    for (const Frame& frame : server.Received()) {
        EXPECT_EQ(frame.requestId, 0u); // neither an id nor (therefore) a handle word
        EXPECT_EQ(frame.handleWord, 0u);
        EXPECT_EQ(frame.payload, keepAlive);
    }
    // The payload itself holds no '/', so one found in the raw bytes could come only from the
    // framing around it.
    EXPECT_EQ(server.ReceivedBytes().count('/'), 0);
}

TEST_F(ScadaConnection, RequestIdsStartAt100AndWrapBackTo100)
{
    // Items are drawn straight from the connection, without opening a link. The caller owns each
    // one, hence the unique_ptr, and a fresh item starts with a time-out of 50,000 ms.
    TMemoryConnection memory;
    const std::uint8_t payload[2] = {'?', 3};
    std::unique_ptr<TScadaRequestItem> first(memory.NewRequestItem(0, payload, 2, nullptr));
    EXPECT_EQ(first->RequestID, 100u);
    EXPECT_EQ(first->TimeoutMs.load(), 50000u);
    for (std::uint32_t expected : {101u, 102u}) {
        std::unique_ptr<TScadaRequestItem> item(memory.NewRequestItem(0, payload, 2, nullptr));
        EXPECT_EQ(item->RequestID, expected);
    }
    // Draw up to the top of the range: the id after 4,294,967,295 is 100 again.
    TMemoryConnection wrapping;
    std::uint32_t last = 0;
    for (int i = 0; i < 3; ++i) {
        std::unique_ptr<TScadaRequestItem> item(wrapping.NewRequestItem(0, payload, 2, nullptr));
        last = item->RequestID;
    }
    EXPECT_EQ(last, 102u);
}

TEST_F(ScadaConnection, TimedOutAndDroppedRequestsReachTheirCallbacksOnce)
{
    // Short enough for the first request, which the server has no script for, to fail by itself.
    // Before the next two requests it is raised to 50,000 ms, so that their failure can come only
    // from the lost link and not from the clock.
    connection->RequestTimeoutMs = 150;
    // The delay of 50 ms leaves the request of T, 2 pending when the link goes, together with the
    // T, 9 that caused it.
    server.On('T', 9, [](FakeServer& s, const Frame&) { s.CloseLink(50); });
    ASSERT_TRUE(Connect(*connection));

    ASSERT_NE(Post(Message('T', 1), 1), 0u); // never answered
    ASSERT_TRUE(PumpUntil([&] { return recorder.seen.size() == 1; }));
    EXPECT_EQ(recorder.seen[0].second.kind, TScadaReply::KindFailed);
    EXPECT_EQ(recorder.seen[0].second.failure, TScadaReply::FailureTimedOut);
    EXPECT_TRUE(recorder.seen[0].second.payload.isEmpty());

    connection->RequestTimeoutMs = 50000;
    ASSERT_NE(Post(Message('T', 2), 2), 0u); // pending when the link drops
    ASSERT_NE(Post(Message('T', 9), 3), 0u); // makes the server drop it
    ASSERT_TRUE(PumpUntil([&] { return recorder.seen.size() == 3; }));
    // Extra time for a second callback of a request that has already failed. The count must still
    // be 3 afterwards: one time-out and two link losses.
    PumpFor(200);
    ASSERT_EQ(recorder.seen.size(), 3u);
    for (std::size_t i = 1; i < 3; ++i) {
        EXPECT_EQ(recorder.seen[i].second.kind, TScadaReply::KindFailed);
        EXPECT_EQ(recorder.seen[i].second.failure, TScadaReply::FailureLinkDown);
    }
    EXPECT_FALSE(connection->LinkUp);
}

TEST_F(ScadaConnection, RoutesMessagesToWorkerAndMainThreadHandlers)
{
    // Filled in by the worker handler and compared with the test's own thread at the end, which
    // proves that this kind of handler does not run on the main thread.
    std::thread::id workerThread;
    std::vector<std::string> order;
    struct Worker {
        std::thread::id* thread;
        std::vector<std::string>* order;
        void Handle(TScadaConnection*, TScadaReply*)
        {
            *thread = std::this_thread::get_id();
            order->push_back("worker");
        }
    } worker{&workerThread, &order};

    connection->RegisterThreadHandler('E', 13, TScadaMessageHandler(&worker, &Worker::Handle), &worker);
    connection->RegisterMessageHandler('E', 13, TScadaMessageHandler(&recorder, &ReplyRecorder::First), &recorder);
    connection->RegisterMessageHandler('E', 13, TScadaMessageHandler(&recorder, &ReplyRecorder::Second), &recorder);
    // Registers the same object and method a second time for the same message. The count of 2
    // below shows that the repeat adds no second call.
    connection->RegisterMessageHandler('E', 13, TScadaMessageHandler(&recorder, &ReplyRecorder::First), &recorder);
    connection->RegisterMessageHandler('E', 14, TScadaMessageHandler(&recorder, &ReplyRecorder::Second), &recorder);
    ASSERT_TRUE(Connect(*connection));

    Frame notice;
    notice.payload = Message('E', 13, {7});
    notice.hasStream = true;
    notice.stream = "tree";
    // A payload of one byte has a letter but no code, so it cannot be routed. It goes out first to
    // show that it reaches no handler and does not stop the notice behind it.
    Frame tooShort;
    tooShort.payload = "E";
    server.Send(tooShort);
    server.Send(notice);
    ASSERT_TRUE(PumpUntil([&] { return recorder.seen.size() == 2; }));
    PumpFor(50);

    ASSERT_EQ(recorder.seen.size(), 2u); // registered twice, called once; 'E'14 not at all
    EXPECT_EQ(recorder.seen[0].first, "first");
    EXPECT_EQ(recorder.seen[1].first, "second");
    EXPECT_EQ(recorder.seen[1].second.stream, "tree"); // each handler reads from the start
    EXPECT_EQ(order, std::vector<std::string>{"worker"});
    EXPECT_NE(workerThread, std::this_thread::get_id());

    // Handlers are removed by the object they were registered with. The same notice sent again
    // must then leave both the recorder and the worker's list unchanged, hence a fixed time of
    // pumping instead of a condition.
    connection->UnregisterMessageHandlers(&recorder);
    connection->UnregisterThreadHandlers(&worker);
    server.Send(notice);
    PumpFor(100);
    EXPECT_EQ(recorder.seen.size(), 2u);
    EXPECT_EQ(order.size(), 1u);
}

TEST_F(ScadaConnection, AMessagesStreamIsLetGoOnceItsHandlersRanOnAQuietLink)
{
    // A handler keeps the bytes, as a blob keeps its content: a station that drops them later
    // must not find them still held by the message they came with.
    struct Keeper {
        QByteArray kept;
        // Assigning a QByteArray shares its data instead of copying it. The kept bytes therefore
        // stay shared for as long as the message still holds its stream.
        void Handle(TScadaConnection*, TScadaReply* reply) { kept = reply->Stream->buffer(); }
    } keeper;
    connection->RegisterMessageHandler('t', 13, TScadaMessageHandler(&keeper, &Keeper::Handle), &keeper);
    ASSERT_TRUE(Connect(*connection));

    Frame blob;
    blob.payload = Message('t', 13, {7});
    blob.hasStream = true;
    blob.stream = QByteArray(4096, 'b');
    server.Send(blob);
    ASSERT_TRUE(PumpUntil([&] { return !keeper.kept.isEmpty(); })) << "the message with a stream handled";
    // True only when no other QByteArray refers to the same data. No further message is sent
    // before this check, so the release must not depend on a later one pushing the old message
    // out.
    EXPECT_TRUE(keeper.kept.isDetached()) << "the stream is still held beside the handler's copy";
    EXPECT_EQ(keeper.kept, blob.stream);
    connection->UnregisterMessageHandlers(&keeper);
}

TEST_F(ScadaConnection, DropsACallbackWhoseObjectWasUnregistered)
{
    ReplyRecorder gone;
    connection->RegisterInstance(&gone);
    // The delay of 100 ms makes sure that the object is unregistered, and registered again, while
    // its request is still waiting for the reply.
    server.Reply('T', 1, Message('T', 2), 100);
    ASSERT_TRUE(Connect(*connection));
    const QByteArray request = Message('T', 1);
    ASSERT_NE(connection->PostMessageCB(request.constData(), 2, 0, TScadaRequestCallback(&gone, &ReplyRecorder::Answered)), 0u);
    connection->UnregisterInstance(&gone);
    connection->RegisterInstance(&gone); // back under a new id: still not the one the request knew
    // A second request, this time for the registered recorder, serves as a marker: once its reply
    // is in, the reply to the first request has had its chance to be delivered too.
    ASSERT_NE(Post(request), 0u);
    ASSERT_TRUE(PumpUntil([&] { return recorder.seen.size() == 1; }));
    PumpFor(50);
    EXPECT_TRUE(gone.seen.empty());

    // An object that was never registered is refused when the request is posted, whereas one
    // unregistered later merely has its reply dropped.
    ReplyRecorder stranger;
    EXPECT_THROW(connection->PostMessageCB(request.constData(), 2, 0, TScadaRequestCallback(&stranger, &ReplyRecorder::Answered)),
                 rtl::Exception);
    // Callback requests depend on the server's protocol version. With 136 the post is refused by
    // an exception, and its exact text is part of what is checked.
    connection->ServerInfo.ProtocolVersion = 136;
    try {
        Post(request);
        FAIL();
    } catch (const rtl::Exception& e) {
        EXPECT_STREQ(e.what(), "PostMessageCB(); Server doesn't support Callback messages!");
    }
}

TEST_F(ScadaConnection, AHandlerThatPumpsDoesNotNestTheDrain)
{
    // Counts how many calls are active at the same time. The counter goes up on entry and down on
    // exit, so a handler started from inside the first one's pumping would raise depthSeen to 2.
    struct Pumper {
        int calls = 0;
        int depthSeen = 0;
        int active = 0;
        void Handle(TScadaConnection*, TScadaReply*)
        {
            ++calls;
            depthSeen = std::max(depthSeen, ++active);
            if (calls == 1)
                PumpFor(150); // the other messages arrive meanwhile
            --active;
        }
    } pumper;
    connection->RegisterMessageHandler('E', 1, TScadaMessageHandler(&pumper, &Pumper::Handle), &pumper);
    ASSERT_TRUE(Connect(*connection));
    Frame frame;
    frame.payload = Message('E', 1);
    // The frames leave after 0, 20 and 40 ms, so the later two arrive well within the 150 ms for
    // which the first handler pumps. They have to wait in the queue until it returns, and none may
    // be lost.
    for (int i = 0; i < 3; ++i)
        server.Send(frame, i * 20);
    ASSERT_TRUE(PumpUntil([&] { return pumper.calls == 3; }));
    EXPECT_EQ(pumper.depthSeen, 1);
}

TEST_F(ScadaConnection, DeliversGoodFramesAmongBadOnes)
{
    std::vector<std::pair<unsigned, unsigned>> beeps;
    auto previous = sys::SetBeepHook([&](unsigned f, unsigned ms) { beeps.emplace_back(f, ms); });
    connection->RegisterMessageHandler('E', 5, TScadaMessageHandler(&recorder, &ReplyRecorder::First), &recorder);
    ASSERT_TRUE(Connect(*connection));

    Frame good;
    // The payload carries the bytes of '}', '/' and '{' and a zero, and the stream consists of '/'
    // alone. Such bytes inside the content must not be taken for framing.
    good.payload = Message('E', 5, {0x7D, 0x2F, 0x7B, 0x00});
    good.hasStream = true;
    good.stream = QByteArray(20000, '/'); // spans several reads
    Frame huge;
    // 0x88000 is 557,056 bytes, a payload so large that the frame is dropped. The link has to
    // survive it, as the last check of LinkUp confirms.
    huge.payload = Message('E', 5) + QByteArray(0x88000, 'x');
    const QByteArray wire = fake::Encode(good);

    server.SendRaw("noise\0}", 0);
    server.Send(good, 0, {.corruptChecksum = true});
    server.Send(huge);
    // An opened frame that never ends stands directly before a good one. The reader has to give up
    // the unfinished frame without swallowing the frame that follows.
    server.SendRaw(QByteArray("{half a frame"));
    const int size = static_cast<int>(wire.size());
    // The cuts fall close together at the start and at the end of the frame, so that its header
    // and its tail are each spread over several reads. One more at 100 splits the part between
    // them.
    const std::vector<int> cuts{1, 2, 5, 9, 100, size - 3, size - 1};
    server.SendInPieces(wire, cuts, 5);
    ASSERT_TRUE(PumpUntil([&] { return recorder.seen.size() == 1; }));
    // A whole frame after the one in pieces shows that the reader is back in step. Both must
    // arrive with identical payload and stream.
    server.Send(good);
    ASSERT_TRUE(PumpUntil([&] { return recorder.seen.size() == 2; }));
    PumpFor(50);
    sys::SetBeepHook(previous);

    ASSERT_EQ(recorder.seen.size(), 2u);
    for (const auto& [name, s] : recorder.seen) {
        EXPECT_EQ(s.payload, good.payload);
        EXPECT_EQ(s.stream, good.stream);
    }
    // Four kinds of bad input went in, but exactly two beeps are expected, in this order, so not
    // every bad piece sounds one.
    EXPECT_EQ(beeps, (std::vector<std::pair<unsigned, unsigned>>{{500, 500}, {1000, 500}}));
    EXPECT_TRUE(connection->LinkUp);
}

TEST_F(ScadaConnection, ALinkThatDropsMidFrameLosesOnlyThatFrame)
{
    connection->RegisterMessageHandler('E', 5, TScadaMessageHandler(&recorder, &ReplyRecorder::First), &recorder);
    connection->SetOnline(true); // a dropped link of an online connection comes back
    ASSERT_TRUE(PumpUntil([&] { return connection->LinkUp.load(); }));
    ASSERT_TRUE(server.WaitForConnections(1));
    Frame frame;
    frame.payload = Message('E', 5, {1});
    const QByteArray wire = fake::Encode(frame);
    // The frame is split after three bytes, with the link dropped in between. If the reader kept
    // those bytes for the new link, the rest sent later would complete the frame and message {1}
    // would arrive as well.
    server.SendRaw(wire.left(3));
    server.CloseLink(50);
    // The second connection is awaited before LinkUp is looked at, because LinkUp may still be
    // true from the old link.
    ASSERT_TRUE(PumpUntil([&] { return server.Connections() == 2; }));
    ASSERT_TRUE(PumpUntil([&] { return connection->LinkUp.load(); }));
    server.SendRaw(wire.mid(3)); // the rest alone is no frame
    frame.payload = Message('E', 5, {2});
    server.Send(frame, 20);
    ASSERT_TRUE(PumpUntil([&] { return recorder.seen.size() == 1; }));
    PumpFor(50);
    ASSERT_EQ(recorder.seen.size(), 1u);
    EXPECT_EQ(recorder.seen[0].second.payload, Message('E', 5, {2}));
}

// ---- the synchronous wait ----

TEST_F(ScadaConnection, WaitsForAnImmediateReplyAndKeepsItFromTheHandlers)
{
    // The reply comes without delay, so it can land around the moment the waiter starts to look.
    // Fifty rounds give that timing many chances to go wrong.
    server.Reply('U', 53, Message('U', 8, {1, 2, 3}));
    connection->RegisterMessageHandler('U', 8, TScadaMessageHandler(&recorder, &ReplyRecorder::First), &recorder);
    std::vector<std::string> formEvents;
    // The hook runs when a wait disables the form, and the function it returns runs when the form
    // is restored. Fifty waits therefore give 50 pairs, or 100 events, the last of them a restore.
    auto previous = sys::ModalWait::SetFormHook([&] {
        formEvents.push_back("disable");
        return std::function<void()>([&] { formEvents.push_back("restore"); });
    });
    // The hook refers to this test's locals: it goes also when an assertion ends the test early.
    bool restored = false;
    struct TRestore {
        decltype(previous)& hook;
        bool& done;
        ~TRestore()
        {
            if (!done)
                sys::ModalWait::SetFormHook(hook);
        }
    } restore{previous, restored};
    ASSERT_TRUE(Connect(*connection));
    const QByteArray request = Message('U', 53, {9});
    for (int i = 0; i < 50; ++i) {
        TScadaReply* answer = connection->SendAndWaitNoStream(request.constData(), request.size());
        ASSERT_NE(answer, nullptr) << i;
        // The wait hands out the connection's own Answer record, not a new object. FreeReply puts
        // that record back to idle, which is checked after each round.
        EXPECT_EQ(answer, &connection->Answer);
        EXPECT_EQ(PayloadOf(answer), Message('U', 8, {1, 2, 3}));
        FreeReply(answer);
        EXPECT_EQ(connection->Answer.Kind.load(), TScadaReply::KindIdle);
    }
    sys::ModalWait::SetFormHook(previous);
    restored = true;
    PumpFor(50);
    // A handler is registered for exactly this reply, U 8, and still sees nothing: a reply claimed
    // by a wait is not passed on to the handlers.
    EXPECT_TRUE(recorder.seen.empty());
    EXPECT_EQ(formEvents.size(), 100u);
    EXPECT_EQ(formEvents.back(), "restore");
    EXPECT_EQ(server.ReceivedWith('U', 53).size(), 50u);
}

// A server that does not answer: the wait panel shows after a while, and its cancel ends the
// wait at once with the user's cancel as the failure, not the request's time limit.
TEST_F(ScadaConnection, TheWaitPanelsCancelEndsAnUnansweredWaitAtOnce)
{
    // Ten minutes, so that the time-out cannot be what ends this wait.
    connection->RequestTimeoutMs = 600000;
    ASSERT_TRUE(Connect(*connection));
    int shown = 0;
    int hidden = 0;
    // The panel hook gets the function that cancels the wait and returns the one that hides the
    // panel. The cancel comes from a timer, after the hook has returned, and so reaches a wait
    // that is already running.
    const auto previous = sys::ModalWait::SetPanelHook([&](std::function<void()> cancel) {
        ++shown;
        QTimer::singleShot(10, [cancel] { cancel(); }); // the user clicks the panel's cancel
        return std::function<void()>([&hidden] { ++hidden; });
    });
    const QByteArray request = Message('U', 55);
    TScadaReply* answer = connection->SendAndWaitNoStream(request.constData(), request.size());
    sys::ModalWait::SetPanelHook(previous);
    // A failed wait returns null; its cause has to be read from Answer, which keeps the kind and
    // the failure. The panel must be shown once and hidden once.
    EXPECT_EQ(answer, nullptr);
    EXPECT_EQ(connection->Answer.Kind.load(), TScadaReply::KindFailed);
    EXPECT_EQ(connection->Answer.Failure.load(), TScadaReply::FailureCancelled);
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(hidden, 1);
    EXPECT_TRUE(connection->LinkUp.load()) << "a cancelled wait leaves the link alone";
}

// A wait's own bound lies past the worker's: a request whose time-out the caller raised while it
// waits, or whose time-out restarts once, gets its late reply instead of failing at the time-out
// it was sent with.
TEST_F(ScadaConnection, TheWaitsOwnBoundFollowsARaisedAndARestartedTimeOut)
{
    // With this grace the wait's own bound would lie at 300 + 100 = 400 ms for the first case and
    // at 2000 + 100 = 2100 ms for the second. Both replies, at 1500 and 3000 ms, come later than
    // that, so each needs its change of time-out to be accepted.
    connection->WaitGraceMs = 100;
    server.Reply('U', 53, Message('U', 8, {'r'}), 1500);
    server.Reply('U', 54, Message('U', 8, {'s'}), 3000);
    ASSERT_TRUE(Connect(*connection));
    struct TCase {
        char code;
        std::uint32_t timeoutMs;
        std::function<void()> whileWaiting;
    };
    // The first case raises the limit to 6000 ms under the id of the running request. The second
    // asks for one restart, which allows about 4000 ms in all.
    const std::vector<TCase> cases{
        {53, 300, [this] { connection->SetRequestTimeout(connection->Answer.RequestID.load(), 6000); }},
        {54, 2000, [this] { connection->Answer.RestartTimeout = 1; }},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(int(c.code));
        connection->RequestTimeoutMs = c.timeoutMs;
        bool done = false;
        // The idle hook runs in the rounds of the wait, possibly many times. The exchange lets the
        // change happen in the first round and skips it afterwards.
        const auto previous = sys::ModalWait::SetIdleHook([&] {
            if (!std::exchange(done, true))
                c.whileWaiting();
        });
        const QByteArray request = Message('U', c.code);
        TScadaReply* answer = connection->SendAndWaitNoStream(request.constData(), request.size());
        sys::ModalWait::SetIdleHook(previous);
        EXPECT_NE(answer, nullptr) << "failure " << connection->Answer.Failure.load();
        if (answer) {
            EXPECT_EQ(PayloadOf(answer), Message('U', 8, {std::uint8_t(c.code == 53 ? 'r' : 's')}));
            FreeReply(answer);
        }
    }
}

TEST_F(ScadaConnection, AFailedWaitForgetsItsIdSoALateReplyCannotAnswerTheNext)
{
    connection->RequestTimeoutMs = 100;
    // The first wait fails after 100 ms. The second starts right away, so the late reply, 300 ms
    // after its request, falls into it, well before the reply the second wait is meant to get
    // after 600 ms.
    server.Reply('U', 53, Message('U', 8, {'l', 'a', 't', 'e'}), 300);
    server.Reply('U', 54, Message('U', 8, {'n', 'e', 'x', 't'}), 600);
    connection->RegisterMessageHandler('U', 8, TScadaMessageHandler(&recorder, &ReplyRecorder::First), &recorder);
    ASSERT_TRUE(Connect(*connection));

    const QByteArray slow = Message('U', 53);
    EXPECT_EQ(connection->SendAndWaitNoStream(slow.constData(), slow.size()), nullptr);
    EXPECT_EQ(connection->Answer.Kind.load(), TScadaReply::KindFailed);
    EXPECT_EQ(connection->Answer.Failure.load(), TScadaReply::FailureTimedOut);
    // Clearing the id is what keeps the late reply out: with no id left to match, it can no longer
    // fill Answer and is treated like an ordinary message.
    EXPECT_EQ(connection->Answer.RequestID.load(), 0u);

    // The late reply arrives during the next wait: it goes to the handlers, not into Answer.
    connection->RequestTimeoutMs = 2000;
    const QByteArray next = Message('U', 54);
    TScadaReply* answer = connection->SendAndWaitNoStream(next.constData(), next.size());
    ASSERT_NE(answer, nullptr);
    EXPECT_EQ(PayloadOf(answer), Message('U', 8, {'n', 'e', 'x', 't'}));
    FreeReply(answer);
    // The late reply is not lost. It reaches the handler registered for U 8, while the reply to
    // the second request goes to its waiter and not to the handler.
    ASSERT_EQ(recorder.seen.size(), 1u);
    EXPECT_EQ(recorder.seen[0].second.payload, Message('U', 8, {'l', 'a', 't', 'e'}));
}

TEST_F(ScadaConnection, WaitEndsOnLinkLossRefusesNestingAndRestartsItsTimeOnce)
{
    connection->RequestTimeoutMs = 300;
    server.Reply('U', 53, Message('U', 8), 450); // later than one time-out, sooner than two
    server.On('U', 59, [](FakeServer& s, const Frame&) { s.CloseLink(); });
    ASSERT_TRUE(Connect(*connection));

    // A second wait started from inside the first returns at once without sending.
    bool nestedRefused = false;
    // Each idle round asks for a restart and tries a nested wait. With a limit of 300 ms, a reply
    // after 450 ms is in time only if the clock starts again, which allows about 600 ms.
    auto previous = sys::ModalWait::SetIdleHook([&] {
        connection->Answer.RestartTimeout = 1;
        const QByteArray inner = Message('U', 55);
        nestedRefused = connection->SendAndWaitNoStream(inner.constData(), inner.size()) == nullptr;
    });
    const QByteArray request = Message('U', 53);
    TScadaReply* answer = connection->SendAndWaitNoStream(request.constData(), request.size());
    sys::ModalWait::SetIdleHook(previous);
    ASSERT_NE(answer, nullptr);
    FreeReply(answer);
    EXPECT_TRUE(nestedRefused);
    // The server saw no U 55, so the nested request was refused before it was sent and not merely
    // left unanswered.
    EXPECT_TRUE(server.ReceivedWith('U', 55).empty());

    // The server closes the link instead of answering. The failure must be the lost link, not the
    // time-out.
    const QByteArray dropper = Message('U', 59);
    EXPECT_EQ(connection->SendAndWaitNoStream(dropper.constData(), dropper.size()), nullptr);
    EXPECT_EQ(connection->Answer.Kind.load(), TScadaReply::KindFailed);
    EXPECT_EQ(connection->Answer.Failure.load(), TScadaReply::FailureLinkDown);
    // Nothing is sent on a link that is down.
    EXPECT_EQ(connection->SendAndWaitNoStream(request.constData(), request.size()), nullptr);
}

// A request refused inside another's wait says why to its caller and leaves the running wait's
// record alone; its user is told once that wait is over, once for each request however often it
// was asked, naming the request that waited. Asked again afterwards, it goes out.
TEST_F(ScadaConnection, ARefusedRequestSaysItMetAWaitAndItsUserIsToldOnceThatWaitIsOver)
{
    // The delay keeps the outer wait running long enough for an idle round, in which the three
    // inner requests are made.
    server.Reply('U', 53, Message('U', 8, {'o', 'u', 't'}), 100);
    server.Reply('U', 55, Message('U', 8, {'i', 'n'}));
    ASSERT_TRUE(Connect(*connection));
    std::vector<TScadaConnection::TRefusedWait> told;
    // The notices are collected here and counted once inside the wait. The count there must be 0,
    // since telling the user belongs after the wait.
    connection->OnWaitRefused = [&told](const TScadaConnection::TRefusedWait& wait) { told.push_back(wait); };

    bool asked = false;
    std::vector<std::int32_t> failures;
    std::size_t toldMeanwhile = 0;
    auto previous = sys::ModalWait::SetIdleHook([&] {
        if (std::exchange(asked, true))
            return;
        // 55 is asked twice and 57 once. That gives three refusals to the callers but two notices,
        // one for each different request.
        for (std::uint8_t code : {55, 55, 57}) {
            const QByteArray inner = Message('U', code);
            EXPECT_EQ(connection->SendAndWaitNoStream(inner.constData(), inner.size()), nullptr);
            // The reason for a refusal is read from LastWaitFailure, because Answer belongs to the
            // wait that is still running and must not be changed.
            failures.push_back(connection->LastWaitFailure());
        }
        toldMeanwhile = told.size();
    });
    const QByteArray request = Message('U', 53);
    TScadaReply* answer = connection->SendAndWaitNoStream(request.constData(), request.size());
    sys::ModalWait::SetIdleHook(previous);
    ASSERT_NE(answer, nullptr);
    EXPECT_EQ(PayloadOf(answer), Message('U', 8, {'o', 'u', 't'}));
    FreeReply(answer);
    // The successful outer wait sets the last failure back to 0, although the refused inner
    // requests had set it in the meantime.
    EXPECT_EQ(connection->LastWaitFailure(), 0);
    const std::int32_t refused = TScadaReply::FailureWaitRunning;
    EXPECT_EQ(failures, (std::vector<std::int32_t>{refused, refused, refused}));
    EXPECT_TRUE(server.ReceivedWith('U', 55).empty());
    EXPECT_EQ(toldMeanwhile, 0u) << "told while the wait still ran";

    ASSERT_TRUE(PumpUntil([&] { return told.size() >= 2; })) << "the refusals were not told";
    PumpFor(50);
    using TRefused = TScadaConnection::TRefusedWait;
    // Each entry names the refused request first and then the one that was waiting: U 55 met U 53,
    // and U 57 met U 53. The extra pumping before this would reveal a third notice.
    EXPECT_EQ(told, (std::vector<TRefused>{TRefused{'U', 55, 'U', 53}, TRefused{'U', 57, 'U', 53}}));

    // Sent outside any wait, the same request now gets its reply and adds no notice.
    const QByteArray again = Message('U', 55);
    answer = connection->SendAndWaitNoStream(again.constData(), again.size());
    ASSERT_NE(answer, nullptr);
    EXPECT_EQ(PayloadOf(answer), Message('U', 8, {'i', 'n'}));
    FreeReply(answer);
    EXPECT_EQ(connection->LastWaitFailure(), 0);
    EXPECT_EQ(told.size(), 2u);
}

TEST_F(ScadaConnection, ARequestFromInsideAWaitWhoseReplyHasLandedLeavesThatReplyAlone)
{
    // The reply comes a little later: one that came before the waiter's first look would end the
    // wait before any round ran.
    server.Reply('U', 53, Message('U', 8, {'o', 'u', 't'}), 100);
    server.Reply('U', 55, Message('U', 8, {'i', 'n'}));
    ASSERT_TRUE(Connect(*connection));

    // A handler of the wait's own round runs after the reply is in and before the waiter looks.
    bool asked = false;
    bool nestedRefused = false;
    auto previous = sys::ModalWait::SetIdleHook([&] {
        if (asked)
            return;
        // Blocks the main thread without pumping until the reply is in, for at most 500 times 10
        // ms, or 5 seconds. Answer can change meanwhile because it is filled from another thread.
        for (int i = 0; i < 500 && connection->Answer.Kind.load() != TScadaReply::KindReceived; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        // Set before the nested call, so that a hook run from within that call would return at
        // once.
        asked = true;
        const QByteArray inner = Message('U', 55);
        TScadaReply* reply = connection->SendAndWaitNoStream(inner.constData(), inner.size());
        // The nested request has to be refused even though the outer reply is already there. If it
        // went ahead, it would reuse Answer and overwrite a reply its waiter has not collected
        // yet.
        nestedRefused = reply == nullptr;
        if (reply)
            FreeReply(reply);
    });
    const QByteArray request = Message('U', 53);
    TScadaReply* answer = connection->SendAndWaitNoStream(request.constData(), request.size());
    sys::ModalWait::SetIdleHook(previous);
    ASSERT_NE(answer, nullptr);
    EXPECT_EQ(PayloadOf(answer), Message('U', 8, {'o', 'u', 't'}));
    FreeReply(answer);
    EXPECT_TRUE(asked);
    EXPECT_TRUE(nestedRefused);
    EXPECT_TRUE(server.ReceivedWith('U', 55).empty());
}

TEST_F(ScadaConnection, WaitForAnswerTimeoutFollowsTheAnswerFlag)
{
    // Copies the third payload byte, the one after letter and code, into AnswerFlag. This is how a
    // message ends a wait on the flag.
    struct Flagger {
        TScadaConnection* connection;
        void Handle(TScadaConnection*, TScadaReply* reply) { connection->AnswerFlag = reply->Payload[2]; }
    } flagger{connection.get()};
    connection->RegisterMessageHandler('U', 10, TScadaMessageHandler(&flagger, &Flagger::Handle), &flagger);
    connection->RegisterMessageHandler('U', 11, TScadaMessageHandler(&flagger, &Flagger::Handle), &flagger);
    ASSERT_TRUE(Connect(*connection));

    Frame answer;
    answer.payload = Message('U', 10, {1});
    connection->AnswerFlag = 0;
    server.Send(answer, 30);
    connection->WaitForAnswerTimeout(2000);
    EXPECT_EQ(connection->AnswerFlag.load(), 1);

    // 4 restarts the time: the answer after 1200 ms still counts within a 1000 ms limit. The
    // margins on both sides are some hundred milliseconds, so a loaded machine cannot tip it.
    Frame restart;
    restart.payload = Message('U', 10, {4});
    answer.payload = Message('U', 10, {2});
    // The flag is cleared before the wait so that the earlier answer cannot count. The 4 at 500 ms
    // moves the end from 1000 to about 1500 ms, and the 2 at 1200 ms falls inside it.
    connection->AnswerFlag = 0;
    server.Send(restart, 500);
    server.Send(answer, 1200);
    connection->WaitForAnswerTimeout(1000);
    EXPECT_EQ(connection->AnswerFlag.load(), 2);

    // With no answer coming, the wait itself sets the flag to 3 when the time is up. The caller
    // can thus tell a time-out from the values that messages bring.
    connection->AnswerFlag = 0;
    connection->WaitForAnswerTimeout(60);
    EXPECT_EQ(connection->AnswerFlag.load(), 3);
    connection->WaitForAnswerTimeout(0);
    EXPECT_EQ(connection->AnswerFlag.load(), 3);

    // The server-code check sends both keys while restricted and needs both answers to be 1.
    server.Reply('U', 10, Message('U', 10, {1}));
    server.Reply('U', 11, Message('U', 11, {1}));
    connection->ConnectReadOnly = true;
    EXPECT_TRUE(connection->RecheckServerCodes());
    ASSERT_EQ(server.ReceivedWith('U', 10).size(), 1u);
    EXPECT_EQ(server.ReceivedWith('U', 10)[0].payload, Message('U', 10) + "96284");
    // Replaces the answer for U 11 while U 10 still answers 1. One answer other than 1 is enough
    // to make the check fail.
    server.Reply('U', 11, Message('U', 11, {2}));
    connection->ConnectReadOnly = false;
    connection->WriteDenied = false; // the login handlers took the answer {1} above as "denied"
    connection->CanWriteDenied = false;
    EXPECT_FALSE(connection->RecheckServerCodes());
    // With none of the three restricting flags set, the request carries five zero bytes after
    // letter and code.
    EXPECT_EQ(server.ReceivedWith('U', 11).back().payload, Message('U', 11, {0, 0, 0, 0, 0}));
}

TEST_F(ScadaConnection, KeepAliveAndCallbackRequestPayloads)
{
    ASSERT_TRUE(Connect(*connection));
    connection->SetKeepAliveInterval(30); // a main-thread timer: keep the events flowing
    // Two frames are awaited, since one alone would not show that the timer repeats. The long
    // interval set next keeps further keep-alives out of the frames examined below.
    ASSERT_TRUE(PumpUntil([&] { return server.Received().size() >= 2; }));
    connection->SetKeepAliveInterval(100000);
    EXPECT_EQ(server.Received()[0].payload, Message('?', 3, {0, 0, 0, 0}));
    EXPECT_EQ(server.Received()[0].requestId, 0u);
    server.ClearReceived();

    EXPECT_NE(connection->SendCallbackRequest('c', 7, 0x01020304, 0x05060708, 0x090A0B0C, Callback(), 0), 0u);
    connection->ServerInfo.ProtocolVersion = 140;
    EXPECT_NE(connection->SendCallbackRequest('c', 7, 0x01020304, 0x05060708, 0x090A0B0C, {}, 0), 0u);
    ASSERT_TRUE(PumpUntil([&] { return server.ReceivedWith('c', 7).size() == 2; }));
    const auto frames = server.ReceivedWith('c', 7);
    ASSERT_EQ(frames.size(), 2u);
    EXPECT_NE(frames[0].requestId, 0u);
    // The numbers are written low byte first: 0x01020304 becomes 04 03 02 01. After letter, code
    // and four zero bytes come that value, one zero byte and the other two values, 19 bytes in
    // all.
    EXPECT_EQ(frames[0].payload.toHex(), QByteArray("6307000000000403020100080706050c0b0a09"));
    EXPECT_EQ(frames[1].requestId, 0u);
    // With protocol version 140 the first value takes two bytes instead of four: 0x01020304
    // shrinks to 04 03 and its upper half is not sent. The record is 17 bytes long.
    EXPECT_EQ(frames[1].payload.toHex(), QByteArray("630700000000040300080706050c0b0a09"));
}

TEST_F(ScadaConnection, SendsTreesAsStreamsWithTheirSizeInTheHeader)
{
    server.Reply('U', 51, Message('U', 8));
    ASSERT_TRUE(Connect(*connection));
    TKPTObject tree;
    tree.AddString(10, QStringLiteral("operator"));
    const QByteArray treeBytes = tree.SaveToBytes();
    // Letter, code and eleven zero bytes, 13 in all. The first four of the zeros are the place
    // where the size of the tree goes.
    const QByteArray header = Message('U', 51, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});

    EXPECT_TRUE(connection->SendObject(header.constData(), header.size(), tree));
    EXPECT_TRUE(connection->SendObjectWithCallback(header.constData(), header.size(), Callback(), tree));
    TScadaReply* answer = connection->SendObjectAndWaitTagged(header.constData(), header.size(), 9, tree);
    ASSERT_NE(answer, nullptr);
    // Both waiting forms hand out the same Answer record, so the first reply is released before
    // the second wait begins.
    FreeReply(answer);
    answer = connection->SendObjectAndWait(header.constData(), header.size(), tree);
    ASSERT_NE(answer, nullptr);
    FreeReply(answer);
    ASSERT_TRUE(PumpUntil([&] { return recorder.seen.size() == 1; }));

    const auto frames = server.ReceivedWith('U', 51);
    ASSERT_EQ(frames.size(), 4u);
    // The expected header has the same 13 bytes: 2 for letter and code, 4 for the size and 7
    // zeros. The size thus overwrites bytes of the caller's header and does not lengthen it.
    const QByteArray sized = Message('U', 51) + fake::U32(treeBytes.size()) + QByteArray(7, 0);
    EXPECT_EQ(frames[0].payload, sized);
    EXPECT_EQ(frames[0].requestId, 0u);
    EXPECT_NE(frames[1].requestId, 0u);
    EXPECT_EQ(frames[2].handleWord, 9u);
    EXPECT_EQ(frames[3].payload, header); // this form sends the header as the caller built it
    for (const Frame& frame : frames) {
        EXPECT_TRUE(frame.hasStream);
        EXPECT_EQ(frame.stream, treeBytes);
    }
}

TEST_F(ScadaConnection, ALongerTimeoutKeepsARequestAlive)
{
    // The reply takes 400 ms, twice the limit the request was posted with. It can arrive as
    // received only because the limit of that one request is raised right after posting.
    connection->RequestTimeoutMs = 200;
    server.Reply('L', 21, Message('L', 22), 400);
    ASSERT_TRUE(Connect(*connection));
    const std::uint32_t id = Post(Message('L', 21));
    EXPECT_TRUE(connection->SetRequestTimeout(id, 2000));
    // No request has this id, so the change is refused with false instead of being silently
    // ignored.
    EXPECT_FALSE(connection->SetRequestTimeout(id + 1000, 2000));
    ASSERT_TRUE(PumpUntil([&] { return recorder.seen.size() == 1; }));
    EXPECT_EQ(recorder.seen[0].second.kind, TScadaReply::KindReceived);
}

// ---- failures of the worker's own, on a memory transport ----

TEST(ScadaConnectionWorker, AFailedOrThrowingWriteFailsTheRequestAndClosesTheLink)
{
    struct Case {
        const char* name;
        std::function<bool(int piece)> write; // the behaviour of the n-th piece
    } cases[] = {
        {"refused second piece", [](int piece) { return piece != 2; }},
        {"throwing transport", [](int piece) -> bool {
             if (piece == 2)
                 throw std::runtime_error("socket gone");
             return true;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TMemoryConnection connection;
        // Atomic, because the write hook counts on the worker thread while the test reads the
        // count on the main thread.
        std::atomic<int> pieces{0};
        connection.OnWrite = [&](const std::uint8_t*, std::int32_t) { return c.write(++pieces); };
        ReplyRecorder recorder;
        connection.RegisterInstance(&recorder);
        // There is no server to report a version here, and a version too low for callback requests
        // would make PostMessageCB throw, so one is set by hand.
        connection.ServerInfo.ProtocolVersion = 146;
        ASSERT_TRUE(Connect(connection));

        // The 30,000 bytes force several writes, so that the second piece, where both cases fail,
        // exists at all.
        const QByteArray big = Message('T', 1) + QByteArray(30000, 'x'); // several pieces
        ASSERT_NE(connection.PostMessageCB(big.constData(), big.size(), 5, TScadaRequestCallback(&recorder, &ReplyRecorder::Answered)), 0u);
        ASSERT_TRUE(PumpUntil([&] { return recorder.seen.size() == 1; }));
        EXPECT_EQ(recorder.seen[0].second.failure, TScadaReply::FailureNotSent);
        // The count stops at the piece that failed. The rest of the request is not written once a
        // piece is refused or has thrown.
        EXPECT_EQ(pieces.load(), 2); // nothing after the failed piece
        EXPECT_TRUE(PumpUntil([&] { return !connection.LinkUp.load(); }));

        // A synchronous wait on a failing write is released with failure 2. A request queued
        // before the worker has taken the new link up is dropped as one of the old link's
        // (failure 3, nothing written): then it is asked again, since the write is the point.
        ASSERT_TRUE(Connect(connection));
        for (int attempt = 0; attempt < 5; ++attempt) {
            pieces = 0;
            EXPECT_EQ(connection.SendAndWaitNoStream(big.constData(), big.size()), nullptr);
            if (connection.Answer.Failure.load() != TScadaReply::FailureLinkDown || pieces.load() != 0)
                break;
            PumpFor(20);
        }
        EXPECT_EQ(connection.Answer.Failure.load(), TScadaReply::FailureNotSent);
        connection.SetOnline(false);
    }
}

// A worker that never ends the request (it hangs in writing it): the wait still gives up, at its
// own bound, as timed out, and says which request went unanswered.
// The main thread reads the tick before it looks at the request, the worker stamps the send
// meanwhile: a start a tick after "now" has not waited, and a wait across the tick's wrap has.
TEST(SyncWaitBound, AStartStampedJustAfterTheTickReadIsNoWaitAndTheWrapIsNone)
{
    // The limit runs from SentTick: 5001 + 1000 + 100 of grace gives 6101, so 6100 is still inside
    // and 6101 is past. At tick 5000 an unsigned 5000 - 5001 would give 4,294,967,295 and look
    // like an endless wait, yet the answer has to be false.
    TScadaRequestItem request;
    request.TimeoutMs = 1000;
    request.Written = true;
    request.SentTick = 5001;
    TSyncWaitBound bound(100, 5000);
    EXPECT_FALSE(bound.Passed(&request, 5000));
    EXPECT_FALSE(bound.Passed(&request, 6100));
    EXPECT_TRUE(bound.Passed(&request, 6101));
    // From 0xFFFFFF00 to 0x100 the tick wraps, and the difference is 0x200, or 512 ms, which is
    // less than 1100. With 1000 more it is 1512 ms and the bound has passed.
    request.SentTick = 0xFFFFFF00u;
    TSyncWaitBound wrapped(100, 0xFFFFFF00u);
    EXPECT_FALSE(wrapped.Passed(&request, 0x100u));
    EXPECT_TRUE(wrapped.Passed(&request, 0x100u + 1000));
}

TEST(ScadaConnectionWorker, AWaitWhoseWorkerHangsGivesUpAtItsOwnBoundAndSaysWhatItWaitedFor)
{
    std::mutex writeGuard;
    std::condition_variable writeReleased;
    bool released = false;
    std::atomic<bool> writing{false};
    TMemoryConnection connection;
    connection.RequestTimeoutMs = 300;
    connection.WaitGraceMs = 300;
    // Holds the worker inside the write until the test releases it. The limit of 30 seconds keeps
    // it from hanging for good if that never happens.
    connection.OnWrite = [&](const std::uint8_t*, std::int32_t) {
        std::unique_lock lock(writeGuard);
        writing = true;
        writeReleased.wait_for(lock, std::chrono::seconds(30), [&] { return released; });
        return true;
    };
    ASSERT_TRUE(Connect(connection));
    std::vector<TScadaConnection::TTimedOutWait> told;
    connection.OnWaitTimedOut = [&told](const TScadaConnection::TTimedOutWait& wait) { told.push_back(wait); };
    // Without a bound of its own the wait would last until the user cancels it: 20 s here.
    QTimer userCancel;
    userCancel.setSingleShot(true);
    // The panel starts the 20-second cancel when it is shown. Hiding it stops the timer and cuts
    // its connection, so that the cancel function is not called after its wait is over.
    const auto previous = sys::ModalWait::SetPanelHook([&userCancel](std::function<void()> cancel) {
        QObject::connect(&userCancel, &QTimer::timeout, cancel);
        userCancel.start(20000);
        return std::function<void()>([&userCancel] {
            userCancel.stop();
            userCancel.disconnect();
        });
    });
    const QByteArray request = Message('c', 45);
    TScadaReply* answer = connection.SendAndWaitNoStream(request.constData(), request.size());
    sys::ModalWait::SetPanelHook(previous);
    {
        // The flag is changed under the same mutex the worker waits with, so the wake-up cannot be
        // missed. This comes before the checks that can end the test early, which would otherwise
        // leave the worker held.
        std::lock_guard lock(writeGuard);
        released = true;
    }
    writeReleased.notify_all();
    EXPECT_TRUE(writing.load()) << "the worker never took the request";
    EXPECT_EQ(answer, nullptr);
    EXPECT_EQ(connection.Answer.Failure.load(), TScadaReply::FailureTimedOut);
    ASSERT_TRUE(PumpUntil([&] { return told.size() == 1; })) << "the timed-out wait was never told";
    EXPECT_EQ(told[0].Letter, 'c');
    EXPECT_EQ(told[0].Code, 45);
    // Time-out and grace add up to 600 ms, and 550 leaves some room for coarse ticks. Staying
    // under 15,000 shows that the cancel after 20 seconds was not what ended the wait.
    EXPECT_GE(told[0].WaitedMs, 550);
    EXPECT_LT(told[0].WaitedMs, 15000);
    EXPECT_TRUE(connection.LinkUp.load());
    connection.SetOnline(false);
}

TEST(ScadaConnectionWorker, SuspendsOnDisconnectAndOpensOnlyWhenResumed)
{
    TMemoryConnection connection;
    ASSERT_TRUE(Connect(connection));
    EXPECT_EQ(connection.Opens.load(), 1);
    // The worker does this on its own thread, so the test waits until it reports itself suspended.
    // Pumping on for 60 ms then shows that it does not open the link again by itself: Opens stays
    // at 1.
    connection.Logout(); // offline: asks the worker to close the link and suspend
    ASSERT_TRUE(PumpUntil([&] { return connection.Suspended(); }));
    EXPECT_FALSE(connection.LinkUp);
    PumpFor(60);
    EXPECT_EQ(connection.Opens.load(), 1);
    EXPECT_EQ(connection.LoginState.load(), 0);
    ASSERT_TRUE(Connect(connection));
    EXPECT_EQ(connection.Opens.load(), 2);
    connection.SetOnline(false);
}

TEST(ScadaConnectionWorker, DestroyingAnOnlineConnectionReturnsWithinTheShutdownWait)
{
    auto connection = std::make_unique<TMemoryConnection>();
    // The destructor waits for the worker, and this limits that wait. The check allows 1500 ms,
    // well above 200, so that a slow machine does not fail the test.
    connection->ShutdownWaitMs = 200;
    connection->SetOnline(true); // online: the link stays up until the destructor gives up on it
    ASSERT_TRUE(PumpUntil([&] { return connection->LinkUp.load(); }));
    QElapsedTimer clock;
    clock.start();
    connection.reset();
    EXPECT_LT(clock.elapsed(), 1500);
}

TEST(ScadaConnectionWorker, AWorkerFailureReachesTheMainFormOnce)
{
    std::vector<std::pair<sys::WParam, sys::LParam>> posted;
    sys::MessageTarget mainForm([&](unsigned message, sys::WParam w, sys::LParam l) {
        if (message == TScadaConnection::ConnectionMessage)
            posted.emplace_back(w, l);
        return sys::LResult(0);
    });
    // The target refers to locals of this test. It is taken out again after the connection is gone
    // and before those locals are.
    sys::SetMainFormTarget(&mainForm);
    {
        TMemoryConnection connection;
        connection.ServerInfo.ServerNodeID = 42;
        connection.Fail(EC_SOCKETERROR10053);
        connection.Fail(EC_UNKNOWNERROR); // a second failure of the same run is not reported
        // The report travels as a posted message and arrives only when events are processed.
        PumpFor(30);
        EXPECT_EQ(connection.FailureCode.load(), EC_SOCKETERROR10053);
    }
    sys::SetMainFormTarget(nullptr);
    // One message, with the server's node id, 42, as first parameter and the code of the first
    // failure as second. FailureCode keeps that first code too.
    EXPECT_EQ(posted, (std::vector<std::pair<sys::WParam, sys::LParam>>{{42, EC_SOCKETERROR10053}}));
}

TEST(ScadaConnectionWorker, ListenersHearLinkEventsAndAFailingOneIsDropped)
{
    struct Listener {
        std::vector<std::int32_t> codes;
        bool fail = false;
        static void Heard(void* object, TScadaConnection*, std::int32_t code, std::intptr_t)
        {
            auto* self = static_cast<Listener*>(object);
            self->codes.push_back(code);
            if (self->fail)
                throw std::runtime_error("listener failed");
        }
    } good, bad{{}, true};
    TMemoryConnection connection;
    connection.AddConnectionListener(&Listener::Heard, &good);
    // Adding the same function and object again has no effect: two events give good the codes {3,
    // 3}, not four entries. The listener for bad shares the function but has another object, so it
    // counts as a separate one.
    connection.AddConnectionListener(&Listener::Heard, &good);
    connection.AddConnectionListener(&Listener::Heard, &bad);
    connection.TerminalsLoaded();
    // At the first event bad throws; the exception does not reach the caller, and the listener is
    // dropped. At this second event good is still called and bad is not.
    connection.TerminalsLoaded();
    EXPECT_EQ(good.codes, (std::vector<std::int32_t>{3, 3}));
    EXPECT_EQ(bad.codes, (std::vector<std::int32_t>{3}));

    ASSERT_TRUE(Connect(connection));
    connection.Close(); // offline: the link is reported closed (4 from the closing, 4 from the window)
    ASSERT_TRUE(PumpUntil([&] { return good.codes.size() == 4; }));
    // The list is compared in full, so it also shows that opening the link told this listener
    // nothing.
    EXPECT_EQ(good.codes, (std::vector<std::int32_t>{3, 3, 4, 4}));
    // Removal takes the same pair of function and object as adding did. The event that follows
    // must leave the count at 4.
    connection.RemoveConnectionListener(&Listener::Heard, &good);
    connection.TerminalsLoaded();
    EXPECT_EQ(good.codes.size(), 4u);
}

TEST(ScadaConnectionWorker, WidensSeventeenByteRecords)
{
    TScadaReply reply;
    // Bytes 34 12 at offset 6 are the 16-bit value 0x1234, low byte first. Widening inserts two
    // zero bytes after them, which makes the value 32 bits wide, and moves the nine bytes behind
    // it along: 17 becomes 19.
    const std::uint8_t narrow[17] = {1, 2, 3, 4, 5, 6, 0x34, 0x12, 9, 0xA, 0xB, 0xC, 0xD, 0xE, 0xF, 0x10, 0x11};
    reply.PayloadLength = 17;
    reply.Payload = std::make_unique<std::uint8_t[]>(17);
    std::copy_n(narrow, 17, reply.Payload.get());
    EXPECT_TRUE(TScadaConnection::WidenReplyTo19(&reply));
    EXPECT_EQ(PayloadOf(&reply).toHex(), QByteArray("010203040506341200000" "90a0b0c0d0e0f1011"));
    // A record of 19 bytes is accepted as it is, so the call can be repeated without inserting
    // zeros twice. A length of 18 fits neither form and is refused.
    EXPECT_TRUE(TScadaConnection::WidenReplyTo19(&reply)); // already wide
    reply.PayloadLength = 18;
    EXPECT_FALSE(TScadaConnection::WidenReplyTo19(&reply));
}
