// A frame that arrives damaged or cut off is dropped and the session goes on: nothing of it is
// applied, the user hears of it once, and what the session still waited for is asked again on
// the same link.
#include "tests/client/DemoGenerationFixture.h"
#include "tests/client/RightsFixtures.h"
#include "tests/client/SessionFixtures.h"
#include "tests/protocol/LoginFixtures.h"

#include "client/ClientCore.h"
#include "client/ScadaClientAlarms.h"
#include "client/ScadaClientParameters.h"
#include "client/SessionUsable.h"
#include "client/VuskClientCanTerminals.h"
#include "demo/plant/DemoInstallation.h"
#include "protocol/ResultCodes.h"

#include <QElapsedTimer>
#include <algorithm>

namespace {

using fake::DemoInstallation;
using fake::FakeServer;
using fake::FakeTables;
using fake::Frame;

bool Online(const TVuskClient& session)
{
    return session.LoginState.load() == TScadaConnection::StateOnline;
}

// The demo installation that, once a station has subscribed to its alarms, chops its frames
// into pieces with garbage between them and sends an alarm change clearing the first alarm
// twice damaged: with a wrong checksum, and cut off by the next frame.
class DamagedAfterLogin : public DemoGenerationFixture {
protected:
    void LogIn(bool damaged = true, int silenceLimitMs = 0)
    {
        plant.DamageAfterLogin = damaged;
        host.AppUser = QStringLiteral("service");
        ASSERT_TRUE(host.Shared.Encrypt(QStringLiteral("service"), QStringLiteral("service")));
        session = NewSession(GetParam(), true);
        if (silenceLimitMs > 0)
            session->SilenceLimitMs = silenceLimitMs;
        session->SetOnline(true);
        ASSERT_TRUE(PumpUntil([&] { return Online(*session); }, 8000)) << "the login";
    }
    // Both damaged frames were dropped on this link, and the intact list after them was read.
    bool DamageSeen(std::uint32_t before = 0)
    {
        return session->FramesLost.load() >= before + 2 && !mainForm.Notices.empty() &&
               session->AlarmsClient->AlarmsReceived &&
               session->AlarmsClient->Count() == static_cast<int>(plant.Alarms().Current().size());
    }
    std::size_t DamageNotices() const
    {
        return std::count_if(mainForm.Notices.begin(), mainForm.Notices.end(),
                             [](const auto& notice) { return notice.second == EC_LINKDAMAGED; });
    }
};

TEST_P(DamagedAfterLogin, IsDroppedAndTheSessionStaysOnlineWithAllItsData)
{
    ASSERT_NO_FATAL_FAILURE(LogIn());
    TScadaClientAlarms& alarms = *session->AlarmsClient;
    const std::vector<fake::DemoAlarms::Alarm> current = plant.Alarms().Current();
    ASSERT_FALSE(current.empty());
    ASSERT_TRUE(PumpUntil([&] { return DamageSeen(); }, 8000))
        << "frames lost " << session->FramesLost.load() << ", alarms " << alarms.Count();

    EXPECT_TRUE(Online(*session));
    EXPECT_TRUE(mainForm.Failures.empty()) << "a failure reached the main form: " << mainForm.Failures.front().second;
    EXPECT_EQ(DamageNotices(), 1u) << "the user hears of the damage once";
    EXPECT_NE(alarms.FindAlarm(current.front().id), nullptr) << "the damaged change was applied";
    // The notice says how many since when, and goes once frames have come whole for a while. The
    // worker counts a drop before the main thread hears of it, so the notice may lag a moment.
    ASSERT_TRUE(PumpUntil([&] {
        const auto notice = session->DamageNotice();
        return notice && notice->Frames >= 2u;
    }, 4000)) << "the notice counting both damaged frames";
    const auto notice = session->DamageNotice();
    ASSERT_TRUE(notice.has_value());
    EXPECT_LE(notice->Since, CurrentDateTime());
    session->DamageNoticeClearMs = 300;
    EXPECT_TRUE(PumpUntil([&] { return !session->DamageNotice(); }, 4000)) << "the notice stayed";

    // Terminals, alarms and the bus work after it, on the same link. Their answers come over the
    // chopped link, which a loaded machine may take longer to pass than the fixture's half second
    // a request is given: nothing here waits for a request to time out.
    session->RequestTimeoutMs = LeastWaitMs;
    TVuskClientCanTerminals* terminals = TVuskClientCanTerminals::Of(session.get());
    ASSERT_NE(terminals, nullptr);
    EXPECT_TRUE(PumpUntil([&] {
        return session->Terminals->Valid && terminals->Count() == static_cast<int>(plant.Plant().Terminals().size());
    }, 4000)) << "the terminal list";
    EXPECT_TRUE(terminals->SendBusWrite(0, 1, 0x2A5, 0, 0x1234, 0x12, 6, 4)) << "the bus write";
    std::uint16_t read = 0;
    EXPECT_TRUE(terminals->ReadBusWord(0, 1, read, 0, 0x1234, 0x12, 6, 4)) << "the bus read";
    EXPECT_EQ(read, 0x2A5);
    // The same change, intact this time, is applied.
    server.SendWithStream(fake::Message('E', 13), plant.Alarms().ListTree(1));
    EXPECT_TRUE(PumpUntil([&] { return !alarms.FindAlarm(current.front().id); }, 4000)) << "the intact change";

    EXPECT_EQ(server.Connections(), 1);
    EXPECT_TRUE(mainForm.Failures.empty());
}

// The damage comes again on every link: a link the server ends is renewed as any other, and the
// station stays online on each, told of the damage only once.
TEST_P(DamagedAfterLogin, OnEveryLinkStillLeavesTheStationOnline)
{
    ASSERT_NO_FATAL_FAILURE(LogIn());
    ASSERT_TRUE(PumpUntil([&] { return DamageSeen(); }, 8000)) << "the first link's damage";
    // Some ten times what a damaged link used to last before it was renewed.
    const auto stayOnline = [&](int ms) {
        bool always = true;
        PumpFor([&] { always = always && Online(*session); return false; }, ms);
        return always;
    };
    EXPECT_TRUE(stayOnline(2000));
    EXPECT_EQ(server.Connections(), 1);

    const std::uint32_t lostBefore = session->FramesLost.load();
    server.CloseLink();
    ASSERT_TRUE(PumpUntil([&] { return server.Connections() == 2 && Online(*session) && DamageSeen(lostBefore); },
                          8000))
        << "the second link's damage";
    EXPECT_TRUE(stayOnline(2000));
    EXPECT_EQ(server.Connections(), 2) << "a damaged link was renewed";
    EXPECT_TRUE(mainForm.Failures.empty());
    EXPECT_EQ(DamageNotices(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Protocols, DamagedAfterLogin, ::testing::Values(140, 146));

// The demo installation damages frames for a while after the login: one in `oneIn` goes out
// with a wrong checksum.
class DamageSpell : public DamagedAfterLogin {
protected:
    static constexpr int SilenceLimitMs = 2000;

    void LogInWithSpell(int oneIn, int delayMs, int lengthMs,
                        FakeServer::DamageTarget target = FakeServer::DamageTarget::AllFrames, int wholeKeepAliveMs = 0)
    {
        auto spell = std::make_shared<DemoInstallation::FrameDamageSpell>();
        spell->OneIn = oneIn;
        spell->DelayMs = delayMs;
        spell->LengthMs = lengthMs;
        spell->Target = target;
        spell->WholeKeepAliveMs = wholeKeepAliveMs;
        plant.DamageSpell = spell;
        ASSERT_NO_FATAL_FAILURE(LogIn(false, SilenceLimitMs));
        ASSERT_TRUE(PumpUntil([&] { return session->IsReady(); }, 8000)) << "the session's start";
        valuesCurrent = SessionUsableAtOpen(*session);
        core.SubscribeEvent(IClientCore::ServerChannel, &DamageSpell::FollowSession, this);
    }
    std::size_t FailuresWith(std::int32_t code) const
    {
        return std::count_if(mainForm.Failures.begin(), mainForm.Failures.end(),
                             [code](const auto& failure) { return failure.second == code; });
    }
    // Value packets keep coming.
    bool ValuesLive(int withinMs)
    {
        const std::uint32_t before = session->ParametersClient->LastPacketNumber;
        return PumpUntil([&] { return session->ParametersClient->LastPacketNumber != before; }, withinMs);
    }
    // Whether an open view draws the session's values as current: it follows the session's
    // server events as every view does.
    bool valuesCurrent = false;
    static void FollowSession(void* data, std::uint32_t source, std::uint8_t, std::uint8_t code, std::intptr_t)
    {
        auto* self = static_cast<DamageSpell*>(data);
        if (self->session && source == static_cast<std::uint32_t>(self->session->ServerID()))
            self->valuesCurrent = SessionUsableAfter(*self->session, code, self->valuesCurrent);
    }
    bool ValuesLook() const { return valuesCurrent; }
    void TearDown() override
    {
        DamagedAfterLogin::TearDown();
        core.UnsubscribeEvents(this);
    }
    int EventsOf(std::uint8_t code) const { return CountEvents(IClientCore::ServerChannel, code, 0); }

    // From a moment after the session is up with live values, the link keeps dropping what the
    // session needs in `target`, with a whole keep-alive every `wholeKeepAliveMs` if above 0. The
    // values are told unsure from the first drop; the link is ended for bringing nothing of use
    // with the reason told and made again; after the damage the values are live again.
    void ExpectValuesUnsureAndTheLinkRenewed(FakeServer::DamageTarget target, int wholeKeepAliveMs)
    {
        constexpr int delayMs = 1500;
        constexpr int lengthMs = 3 * SilenceLimitMs;
        ASSERT_NO_FATAL_FAILURE(LogInWithSpell(1, delayMs, lengthMs, target, wholeKeepAliveMs));
        ASSERT_TRUE(ValuesLive(4000)) << "the values before the damage";
        EXPECT_TRUE(ValuesLook());
        const int links = server.Connections();
        ASSERT_TRUE(PumpUntil([&] { return session->FramesLost.load() > 0; }, delayMs + 4000)) << "the first drop";

        EXPECT_TRUE(PumpUntil([&] { return !ValuesLook(); }, SilenceLimitMs)) << "the values' unsure look";
        EXPECT_EQ(EventsOf(IClientCore::ValuesUnsureCode), 1);
        EXPECT_TRUE(session->IsReady()) << "the link was ended at once";
        ASSERT_TRUE(PumpUntil([&] { return FailuresWith(EC_LINKNOTHINGWHOLE) == 1; }, 2 * SilenceLimitMs + 2000))
            << "the reason; frames lost " << session->FramesLost.load() << ", failures " << mainForm.Failures.size();
        EXPECT_FALSE(ValuesLook());
        EXPECT_EQ(FailuresWith(EC_LINKSTALLED), 0u);
        EXPECT_TRUE(PumpUntil([&] { return server.Connections() > links; }, 4000)) << "a new link";

        ASSERT_TRUE(PumpUntil([&] { return session->IsReady(); }, lengthMs + 20000))
            << "online again; links " << server.Connections() << ", login " << session->LoginState.load();
        EXPECT_TRUE(ValuesLive(lengthMs + 6000)) << "the values";
        EXPECT_TRUE(PumpUntil([&] { return ValuesLook(); }, 4000)) << "the values' current look";
    }
};

// Bytes keep coming, but nothing whole: handled as a silent server, and said so.
TEST_P(DamageSpell, NothingWholeForTheSilenceLimitEndsTheLinkAndTheStationComesBackAfter)
{
    constexpr int lengthMs = 4 * SilenceLimitMs + 2000;
    ASSERT_NO_FATAL_FAILURE(LogInWithSpell(1, 500, lengthMs));
    const int links = server.Connections();
    QElapsedTimer clock;
    clock.start();
    // The probe after one silence limit, its answer owed for another: then the link goes.
    ASSERT_TRUE(PumpUntil([&] { return FailuresWith(EC_LINKNOTHINGWHOLE) == 1; }, 500 + 2 * SilenceLimitMs + 4000))
        << "the reason; frames lost " << session->FramesLost.load() << ", failures " << mainForm.Failures.size();
    EXPECT_FALSE(session->IsReady()) << "the values are not shown as current";
    EXPECT_EQ(FailuresWith(EC_LINKSTALLED), 0u);
    ASSERT_TRUE(PumpUntil([&] { return server.Connections() > links; }, 8000)) << "a new link";

    // Whole frames again: back online with live values.
    ASSERT_TRUE(PumpUntil([&] { return session->IsReady(); }, lengthMs + 20000))
        << "online again; links " << server.Connections() << ", login " << session->LoginState.load();
    EXPECT_GE(clock.elapsed(), lengthMs - 1000) << "online again while nothing came whole";
    EXPECT_TRUE(ValuesLive(6000)) << "the values";
}

// A line that spoils long frames but not short ones: only the pushed values are lost, and the
// station's probe is answered whole.
TEST_P(DamageSpell, EveryPushDamagedWithAnswersWholeShowsTheValuesUnsureAndRenewsTheLink)
{
    ExpectValuesUnsureAndTheLinkRenewed(FakeServer::DamageTarget::PushedFrames, 0);
}

// A gateway whose own keep-alive passes whole while everything the server sends is lost.
TEST_P(DamageSpell, EveryFrameDamagedButAWholeKeepAliveShowsTheValuesUnsureAndRenewsTheLink)
{
    ExpectValuesUnsureAndTheLinkRenewed(FakeServer::DamageTarget::AllFrames, SilenceLimitMs * 2 / 3);
}

TEST_P(DamageSpell, EveryFrameDamagedShowsTheValuesUnsureAndRenewsTheLink)
{
    ExpectValuesUnsureAndTheLinkRenewed(FakeServer::DamageTarget::AllFrames, 0);
}

// A damaged frame now and then costs that frame, never the session; the values look unsure only
// until the next packet proves them.
TEST_P(DamageSpell, OneFrameInTenDamagedKeepsTheStationOnlineOnOneLinkWithLiveValues)
{
    constexpr int lengthMs = 6 * SilenceLimitMs;
    ASSERT_NO_FATAL_FAILURE(LogInWithSpell(10, 0, lengthMs));
    bool always = true;
    bool unsureSeen = false;
    bool liveAfterUnsure = false;
    PumpFor([&] {
        always = always && session->IsReady();
        unsureSeen = unsureSeen || !ValuesLook();
        liveAfterUnsure = liveAfterUnsure || (unsureSeen && ValuesLook());
        return false;
    }, lengthMs);
    EXPECT_TRUE(always);
    EXPECT_TRUE(unsureSeen) << "a lost frame left the values looking current";
    EXPECT_TRUE(liveAfterUnsure) << "the values were not proved again";
    EXPECT_TRUE(PumpUntil([&] { return ValuesLook(); }, 4000)) << "the values' current look";
    EXPECT_EQ(EventsOf(IClientCore::ValuesUnsureCode), EventsOf(IClientCore::ValuesProvenCode))
        << "an unsure spell ended untold";
    EXPECT_GT(session->FramesLost.load(), 0u) << "no frame was damaged";
    EXPECT_EQ(server.Connections(), 1);
    EXPECT_TRUE(mainForm.Failures.empty()) << "a failure reached the main form: " << mainForm.Failures.front().second;
    EXPECT_TRUE(ValuesLive(4000)) << "the values";
}

// A spell lasts seconds: one suite for each protocol, so that each stays well within the bound of
// one run on a loaded machine.
INSTANTIATE_TEST_SUITE_P(Protocol140, DamageSpell, ::testing::Values(140));
INSTANTIATE_TEST_SUITE_P(Protocol146, DamageSpell, ::testing::Values(146));

class DamagedTableContent : public SessionFixture {
protected:
    ScratchRegistry registry;
    MainFormRecorder mainForm;
    FakeTables tables{server};

    void TearDown() override
    {
        if (session)
            session->SetOnline(false);
    }
    // An open server of protocol 146 with one terminal and two nodes.
    void Serve()
    {
        server.OnConnect([](FakeServer& s) {
            s.SendWithStream(fake::Message('?', 2), GreetingTree(146, 10, false, QByteArray("damage-blob")));
        });
        server.On('U', 50, [](FakeServer& s, const Frame& f) { s.Answer(f, HelloAnswerPayload(true, 0)); });
        server.On('c', 21, [](FakeServer& s, const Frame& f) {
            TKPTObject tree;
            tree.AddInt32(2, 4)->AddString(1, "Four");
            s.AnswerWithStream(f, fake::Message('c', 15, QByteArray(4, 0)), tree.SaveToBytes());
        });
        tables.SetRecords(TNodesList::NodesTableID, {NodeNode(500, 8, 20, 33), NodeNode(501, 1, 10, 44)});
    }
    void Start()
    {
        Serve();
        session = NewSession(146);
        session->AutoLogin = true; // as the program starts a server it connects to by itself
        session->ContentRetryMs = 200;
        session->SetOnline(true);
    }
    std::size_t NodesSubscriptions() const
    {
        const auto sent = server.ReceivedWith('t', 4);
        return std::count_if(sent.begin(), sent.end(), [](const Frame& f) {
            return f.payload.size() >= 8 && f.payload.mid(6, 2) == fake::U16(TNodesList::NodesTableID);
        });
    }
};

// The content a subscription brought was lost on the way (nothing follows a cut one): the table
// asks again on the same link and fills.
TEST_F(DamagedTableContent, ALostContentIsAskedForAgainOnTheSameLink)
{
    struct Case {
        const char* name;
        FakeTables::Damage damage;
    };
    for (const Case& c : {Case{"wrong checksum", FakeTables::Damage::Checksum}, Case{"cut", FakeTables::Damage::Cut}}) {
        SCOPED_TRACE(c.name);
        TearDown();
        session.reset();
        mainForm.Failures.clear();
        mainForm.Notices.clear();
        server.ClearReceived();
        const int linksBefore = server.Connections();
        tables.DamageNextContent(TNodesList::NodesTableID, c.damage);
        Start();
        TNodesList& nodes = *session->Tables->Nodes;

        ASSERT_TRUE(PumpUntil([&] { return nodes.Loaded && nodes.Count() == 2; }, 8000))
            << "the nodes table's content; subscriptions " << NodesSubscriptions() << ", connections "
            << server.Connections();
        EXPECT_EQ(NodesSubscriptions(), 2u);
        EXPECT_EQ(server.Connections(), linksBefore + 1);
        EXPECT_TRUE(mainForm.Failures.empty());
        EXPECT_EQ(mainForm.Notices.size(), 1u);
        EXPECT_TRUE(Online(*session));
    }
}

// Content that is only late is not asked for again: nothing was lost.
TEST_F(DamagedTableContent, ALateContentIsNotAskedForAgain)
{
    tables.SetHoldContent(true);
    Start();
    ASSERT_TRUE(PumpUntil([&] { return NodesSubscriptions() == 1; }, 8000)) << "the subscription";
    PumpFor(1000);
    EXPECT_EQ(NodesSubscriptions(), 1u);
    EXPECT_TRUE(session->Tables->Nodes->AwaitingContent);
}

} // namespace
