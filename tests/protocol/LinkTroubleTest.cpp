// A server that misbehaves on purpose: stalls, unreadable server information, drops after every
// hello, a link lost with requests still queued. The session must notice, tell, and recover.
#include "tests/protocol/LoginFixtures.h"

#include "protocol/ResultCodes.h"
#include "demo/server/FakeNames.h"

#include <QElapsedTimer>
#include <algorithm>
#include <atomic>
#include <memory>
#include <mutex>
#include <thread>

namespace {

const QByteArray TroubleBlob("trouble-blob");

class LinkTrouble : public ::testing::Test {
protected:
    ScratchRegistry registry;
    MainFormRecorder mainForm;
    FakeServer server;
    std::unique_ptr<TLoginSession> session;
    ReplyRecorder outcomes;

    void SetUp() override
    {
        session = std::make_unique<TLoginSession>();
        LinkToFakeServer(*session, server);
        session->ServerInfo.ServerNodeID = 9;
        session->RegisterInstance(&outcomes);
    }
    void TearDown() override
    {
        session->UnregisterInstance(&outcomes);
        session->SetOnline(false);
        session.reset();
    }
    // Every link is greeted with good server information; every hello is accepted, and the
    // terminal list is answered (empty).
    void ServeNormally()
    {
        server.OnConnect([](FakeServer& s) {
            s.SendWithStream(Message('?', 2), GreetingTree(141, 0, false, TroubleBlob));
        });
        server.On('U', 50, [](FakeServer& s, const Frame& f) { s.Answer(f, HelloAnswerPayload(true, 0)); });
        AnswerTerminalList();
    }
    // A new session on a normally served link, with nothing heard yet: a table case of its own.
    void StartAfresh()
    {
        TearDown();
        mainForm.Failures.clear();
        outcomes.seen.clear();
        SetUp();
        ServeNormally();
    }
    void AnswerTerminalList() { server.Reply('c', 21, Message('c', 15, QByteArray(4, 0))); }
    bool WaitOnline(int limitMs = 4000)
    {
        return PumpUntil([&] { return session->LoginState.load() == TScadaConnection::StateOnline; }, limitMs);
    }
    std::size_t FailuresWith(std::int32_t code) const
    {
        return std::count_if(mainForm.Failures.begin(), mainForm.Failures.end(),
                             [code](const auto& failure) { return failure.second == code; });
    }
    void Ask(char letter, std::uint8_t code)
    {
        const QByteArray payload = Message(letter, code, QByteArray(6, 0));
        session->PostMessageCB(payload.constData(), static_cast<std::uint32_t>(payload.size()), 0,
                               TScadaRequestCallback(&outcomes, &ReplyRecorder::Answered));
    }
};

// A server's keep-alive every `intervalMs` on its own thread, until `on` is cleared.
struct KeepAliveBeat {
    FakeServer& server;
    int intervalMs;
    std::shared_ptr<std::atomic<bool>> on = std::make_shared<std::atomic<bool>>(true);
    void operator()() const
    {
        if (!on->load())
            return;
        server.Send(Unsolicited(Message('?', 3)));
        server.Later(intervalMs, *this);
    }
};

} // namespace

TEST_F(LinkTrouble, AStalledReplyClosesTheLinkWithinTheBoundIsToldOnceAndTheLinkComesBack)
{
    struct Case {
        const char* name;
        int silenceLimitMs;
        std::uint32_t requestTimeoutMs;
    };
    // Silence while a reply is owed, and a request that times out with a frame begun and never
    // finished: either way the link is dead, not the request.
    for (const Case& c : {Case{"silence", 300, 60000}, Case{"time-out", 60000, 300}}) {
        SCOPED_TRACE(c.name);
        StartAfresh();
        session->SilenceLimitMs = c.silenceLimitMs;
        session->RequestTimeoutMs = c.requestTimeoutMs;
        // Half a reply, then silence with the link open.
        server.On('c', 21, [](FakeServer& s, const Frame& f) {
            Frame reply;
            reply.requestId = f.requestId;
            reply.payload = Message('c', 15, QByteArray(40, 7));
            const QByteArray bytes = fake::Encode(reply);
            s.SendRaw(bytes.left(bytes.size() / 2));
        });
        session->SetOnline(true);
        ASSERT_TRUE(WaitOnline());
        const int connections = server.Connections();

        QElapsedTimer clock;
        clock.start();
        Ask('c', 21);
        ASSERT_TRUE(PumpUntil([&] { return FailuresWith(EC_LINKSTALLED) == 1; }, 3000));
        EXPECT_LT(clock.elapsed(), 2000);
        ASSERT_TRUE(PumpUntil([&] { return outcomes.Count("callback") == 1; }));
        EXPECT_EQ(outcomes.seen[0].second.kind, TScadaReply::KindFailed);

        // The session links up again by itself and the failure clears once it is online.
        AnswerTerminalList();
        ASSERT_TRUE(PumpUntil([&] { return server.Connections() > connections; }, 5000));
        ASSERT_TRUE(PumpUntil([&] { return session->FailureCode.load() == 0 && session->IsStarting() == false &&
                                           session->LoginState.load() == TScadaConnection::StateOnline; },
                              10000))
            << "failure " << session->FailureCode.load() << " starting " << session->IsStarting() << " login "
            << session->LoginState.load() << " connections " << server.Connections();
        EXPECT_EQ(FailuresWith(EC_LINKSTALLED), 1u);
    }
}

TEST_F(LinkTrouble, AReplyOwedForLongDelaysNeitherAShorterTimeOutNorTheSilenceWatch)
{
    // The worker sleeps until the first thing due; a request that may wait a minute must not
    // carry the sleep past a shorter time-out sent after it, nor past the bound of silence.
    struct Case {
        const char* name;
        int silenceLimitMs;
        std::uint32_t laterTimeoutMs; // of a second request; none when 0
    };
    for (const Case& c : {Case{"shorter time-out", 60000, 300}, Case{"silence", 300, 0}}) {
        SCOPED_TRACE(c.name);
        StartAfresh();
        session->SilenceLimitMs = c.silenceLimitMs;
        session->SetKeepAliveInterval(600000); // its traffic would wake the worker on its own
        session->SetOnline(true);
        ASSERT_TRUE(WaitOnline());

        // Neither is ever answered.
        session->RequestTimeoutMs = 60000;
        Ask('x', 1);
        if (c.laterTimeoutMs != 0) {
            session->RequestTimeoutMs = c.laterTimeoutMs;
            Ask('x', 2);
            ASSERT_TRUE(PumpUntil([&] { return outcomes.Count("callback") == 1; })) << "the shorter time-out";
            EXPECT_EQ(outcomes.seen[0].second.failure, TScadaReply::FailureTimedOut);
            EXPECT_TRUE(session->LinkUp.load());
            EXPECT_TRUE(mainForm.Failures.empty());
        } else {
            ASSERT_TRUE(PumpUntil([&] { return FailuresWith(EC_LINKSTALLED) == 1; })) << "the stalled link";
            ASSERT_TRUE(PumpUntil([&] { return outcomes.Count("callback") == 1; })) << "the owed reply's failure";
            EXPECT_EQ(outcomes.seen[0].second.failure, TScadaReply::FailureLinkDown);
        }
    }
}

TEST_F(LinkTrouble, ALinkAskedAgainAndAgainWithoutAnAnswerStillStalls)
{
    // The silence of a link that owes replies counts from the first unanswered request, not from
    // the latest one: a station that keeps asking must still find its dead link.
    StartAfresh();
    session->SilenceLimitMs = 600;
    session->SetKeepAliveInterval(600000);
    session->SetOnline(true);
    ASSERT_TRUE(WaitOnline());
    session->RequestTimeoutMs = 60000;
    bool stalled = false;
    for (std::uint8_t code = 1; code <= 60 && !stalled; ++code) {
        Ask('x', code); // never answered
        stalled = PumpUntil([&] { return FailuresWith(EC_LINKSTALLED) == 1; }, 100);
    }
    EXPECT_TRUE(stalled) << "the link asked every 100 ms, never answered, did not stall within 60 requests";
}

TEST_F(LinkTrouble, ALinkLostWhileTheWindowIsBusyComesBackOnline)
{
    // A handler that takes its time, as a slow view's would.
    struct SlowHandler {
        void Handle(TScadaConnection*, TScadaReply*) { std::this_thread::sleep_for(std::chrono::milliseconds(300)); }
    } slow;
    const auto links = std::make_shared<std::atomic<int>>(0); // the server's thread holds it too
    server.OnConnect([links](FakeServer& s) {
        s.SendWithStream(Message('?', 2), GreetingTree(141, 0, false, TroubleBlob));
        if (++*links > 1)
            s.Send(Unsolicited(Message('E', 6, {1})));
    });
    server.On('U', 50, [](FakeServer& s, const Frame& f) { s.Answer(f, HelloAnswerPayload(true, 0)); });
    session->RegisterMessageHandler('E', 6, TScadaMessageHandler(&slow, &SlowHandler::Handle), &slow);
    session->SetOnline(true);
    ASSERT_TRUE(WaitOnline());

    // A message and then the link's end while the main thread is busy elsewhere; the server is
    // back at once. The new link's login must survive the old link's notices coming in late.
    server.Send(Unsolicited(Message('E', 5, {1})));
    server.CloseLink(20);
    std::this_thread::sleep_for(std::chrono::milliseconds(600));

    ASSERT_TRUE(PumpUntil([&] { return server.ReceivedWith('U', 50).size() == 2; }, 5000));
    PumpFor(800);
    EXPECT_EQ(session->LoginState.load(), TScadaConnection::StateOnline);
    EXPECT_TRUE(session->Online.load());
    EXPECT_TRUE(session->LinkUp.load());
    session->UnregisterMessageHandlers(&slow);
}

TEST_F(LinkTrouble, AQuietOnlineLinkIsAskedToAnswerAndStaysWhileTheServerDoes)
{
    ServeNormally();
    session->SilenceLimitMs = 100;
    session->SetOnline(true);
    ASSERT_TRUE(WaitOnline());
    ASSERT_TRUE(PumpUntil([&] { return server.ReceivedWith('c', 21).size() >= 3; }, 10000));
    EXPECT_TRUE(session->LinkUp.load());
    EXPECT_EQ(server.Connections(), 1);
    EXPECT_TRUE(mainForm.Failures.empty());
}

// Keep-alives that pass whole after a lost frame show no server that answers: a link whose
// answer was lost and that then brings only keep-alives is renewed as a silent one, while an
// idle link that answers being asked stays.
TEST_F(LinkTrouble, KeepAlivesAfterALostFrameKeepALinkOnlyWhileTheServerAnswers)
{
    constexpr int silenceLimitMs = 400;
    struct Case {
        const char* name;
        bool answerLost; // else a message the server pushed
    };
    for (const Case& c : {Case{"only keep-alives after a lost answer", true},
                          Case{"an idle link that answers after one lost push", false}}) {
        SCOPED_TRACE(c.name);
        StartAfresh();
        const int firstLink = server.Connections() + 1;
        server.On('T', 7, [firstLink](FakeServer& s, const Frame& f) {
            Frame reply;
            reply.requestId = f.requestId;
            reply.payload = Message('T', 8, QByteArray(4, 0));
            if (s.Connections() == firstLink)
                s.SendDamaged(reply, FakeServer::Damage::Checksum);
            else
                s.Send(reply);
        });
        if (c.answerLost) // nor is the first link's probe answered
            server.On('c', 21, [firstLink](FakeServer& s, const Frame& f) {
                if (s.Connections() > firstLink)
                    s.Answer(f, Message('c', 15, QByteArray(4, 0)));
            });
        const KeepAliveBeat beat{server, silenceLimitMs / 4};
        server.Later(0, beat);
        session->SilenceLimitMs = silenceLimitMs;
        session->SetOnline(true);
        ASSERT_TRUE(WaitOnline());
        if (c.answerLost)
            Ask('T', 7);
        else
            server.SendDamaged(Unsolicited(Message('E', 6, QByteArray(40, 'a'))), FakeServer::Damage::Checksum);
        ASSERT_TRUE(PumpUntil([&] { return session->FramesLost.load() == 1; }, 4000)) << "the lost frame";

        if (c.answerLost) {
            EXPECT_TRUE(PumpUntil([&] { return server.Connections() > firstLink; }, 3 * silenceLimitMs + 4000))
                << "a new link";
            EXPECT_EQ(FailuresWith(EC_LINKNOTHINGWHOLE), 1u);
            EXPECT_TRUE(WaitOnline()) << "online on the new link";
        } else {
            PumpFor(6 * silenceLimitMs);
            EXPECT_GE(server.ReceivedWith('c', 21).size(), 2u) << "the link was not asked to answer";
            EXPECT_EQ(server.Connections(), firstLink);
            EXPECT_TRUE(mainForm.Failures.empty());
        }
        *beat.on = false;
    }
}

TEST_F(LinkTrouble, ASilentServerOrAFrameNeverFinishedIsALostLinkSaidAndLinkedAgain)
{
    // Only this much of a message, and the rest never comes.
    const QByteArray frame = fake::Encode(Unsolicited(Message('E', 6, QByteArray(40, 'a'))));
    const QByteArray unfinished = frame.left(frame.size() - 3);
    std::vector<int> everyByte;
    for (int i = 2; i < unfinished.size(); ++i)
        everyByte.push_back(i);
    struct Case {
        const char* name;
        std::function<void()> fault;
    };
    const Case cases[] = {
        {"silent server", [&] { server.Ignore('c', 21); }},
        {"half a frame, then silence", [&] { server.SendRaw(unfinished.left(unfinished.size() / 2)); }},
        // Bytes keep coming, so the link is never quiet, but the frame never ends.
        {"a frame that trickles on", [&] { server.SendInPieces(unfinished, everyByte, 50); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StartAfresh();
        session->SilenceLimitMs = 300;
        session->SetOnline(true);
        ASSERT_TRUE(WaitOnline());
        c.fault();
        ASSERT_TRUE(PumpUntil([&] { return FailuresWith(EC_LINKSTALLED) == 1; }, 10000));
        AnswerTerminalList();
        ASSERT_TRUE(PumpUntil([&] { return server.Connections() > 1 &&
                                           session->LoginState.load() == TScadaConnection::StateOnline; },
                              10000));
    }
}

TEST_F(LinkTrouble, UnreadableServerInformationClosesTheLinkSaysSoAndTriesAgain)
{
    const auto links = std::make_shared<std::atomic<int>>(0); // the server's thread holds it too
    server.OnConnect([links](FakeServer& s) {
        if (++*links == 1) {
            // The stream is not the size the payload gives.
            Frame frame;
            frame.payload = Message('?', 2, {5, 0, 0, 0});
            frame.hasStream = true;
            frame.stream = GreetingTree(141, 0, false, TroubleBlob);
            s.Send(frame);
        } else {
            s.SendWithStream(Message('?', 2), GreetingTree(141, 0, false, TroubleBlob));
        }
    });
    server.On('U', 50, [](FakeServer& s, const Frame& f) { s.Answer(f, HelloAnswerPayload(true, 0)); });
    session->SetOnline(true);

    ASSERT_TRUE(PumpUntil([&] { return FailuresWith(EC_SERVERINFOUNREADABLE) == 1; }));
    EXPECT_EQ(mainForm.Failures[0].first, 9u); // the server's node
    ASSERT_TRUE(server.WaitForLinkClosed());
    ASSERT_TRUE(WaitOnline());
    EXPECT_EQ(server.Connections(), 2);
    EXPECT_EQ(server.ReceivedWith('U', 50).size(), 1u); // no hello went out on the unreadable link
    EXPECT_EQ(session->FailureCode.load(), 0);
    EXPECT_EQ(mainForm.Failures.size(), 1u);
}

TEST_F(LinkTrouble, AfterALinkLossTheFirstFrameOnTheNewLinkIsTheHelloAndQueuedRequestsAreDropped)
{
    // Frame ids as the server took them, "+" for each new link; shared with the server thread,
    // which may still run a handler after the test's body has ended.
    struct Order {
        std::mutex guard;
        std::vector<QByteArray> ids;
        void Add(const QByteArray& id)
        {
            std::lock_guard lock(guard);
            ids.push_back(id);
        }
    };
    auto order = std::make_shared<Order>();
    server.OnConnect([order](FakeServer& s) {
        order->Add("+");
        s.SendWithStream(Message('?', 2), GreetingTree(146, 10, false, TroubleBlob));
    });
    server.OnOther([order](FakeServer&, const Frame& f) { order->Add(f.payload.left(2)); });
    server.On('U', 50, [order](FakeServer& s, const Frame& f) {
        order->Add(f.payload.left(2));
        s.Answer(f, HelloAnswerPayload(true, 0));
    });
    session->SetOnline(true);
    ASSERT_TRUE(WaitOnline());

    // The server goes away; while it is away the session queues what an open view would ask.
    server.StopListening();
    server.CloseLink();
    ASSERT_TRUE(PumpUntil([&] { return !session->LinkUp.load(); }));
    for (const auto& [letter, code] : {std::pair{'c', 21}, {'B', 14}, {'t', 4}}) {
        const QByteArray payload = Message(letter, static_cast<std::uint8_t>(code), QByteArray(6, 0));
        session->SendMessage(payload.constData(), static_cast<std::uint32_t>(payload.size()));
    }
    server.Listen();
    ASSERT_TRUE(PumpUntil([&] { return server.ReceivedWith('U', 50).size() == 2; }, 5000));
    ASSERT_TRUE(WaitOnline());
    PumpFor(100);

    std::vector<QByteArray> taken;
    {
        std::lock_guard lock(order->guard);
        taken = order->ids;
    }
    const auto second = std::find(std::next(std::find(taken.begin(), taken.end(), "+")), taken.end(), "+");
    ASSERT_NE(second, taken.end());
    ASSERT_NE(std::next(second), taken.end());
    EXPECT_EQ(*std::next(second), Message('U', 50)) << "first frame on the new link";
    EXPECT_TRUE(server.ReceivedWith('c', 21).empty());
    EXPECT_TRUE(server.ReceivedWith('B', 14).empty());
    EXPECT_TRUE(server.ReceivedWith('t', 4).empty());
    EXPECT_EQ(session->PendingCount(), 0);
}
