#include "tests/protocol/LoginFixtures.h"

#include "foundation/BrakvelRegistry.h"
#include "platform/sys/ErrorMessage.h"
#include "protocol/ResultCodes.h"
#include "demo/server/FakeNames.h"

#include <QElapsedTimer>
#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace {

const QByteArray GreetingBlob("server-blob-17");
const QByteArray SessionKeyBytes = QByteArray("0123456789abcdefghijklmnopqrstuv");

QByteArray Refusal(std::uint32_t code)
{
    QByteArray p = Message('U', 9, QByteArray(9, 0));
    p.replace(3, 4, U32(code));
    return p;
}

class LoginSequence : public ::testing::Test {
protected:
    ScratchRegistry registry; // before the session: it reads its access codes from the settings
    MainFormRecorder mainForm;
    std::unique_ptr<FakeServer> server = std::make_unique<FakeServer>();
    std::unique_ptr<TLoginSession> session;

    void SetUp() override { session = MakeSession(); }
    void TearDown() override { Reset(); }

    std::unique_ptr<TLoginSession> MakeSession()
    {
        auto s = std::make_unique<TLoginSession>();
        LinkToFakeServer(*s, *server);
        s->ServerInfo.ServerNodeID = 7;
        s->BusyRetryMs = 40;
        s->LoginRestartWaitMs = 100;
        return s;
    }
    // A fresh server and session for the next case of a table.
    void Renew()
    {
        Reset();
        server = std::make_unique<FakeServer>();
        session = MakeSession();
    }
    void Reset()
    {
        if (session) {
            session->SetOnline(false);
            session.reset();
        }
    }
    void Greet(std::uint16_t major, std::uint16_t minor, bool loginRequired)
    {
        server->OnConnect([=](FakeServer& s) {
            s.SendWithStream(Message('?', 2), GreetingTree(major, minor, loginRequired, GreetingBlob));
        });
    }
    bool WaitOnline(int limitMs = 3000)
    {
        return PumpUntil([&] { return session->LoginState.load() == TScadaConnection::StateOnline; }, limitMs);
    }
    bool WaitFailure(std::size_t count = 1)
    {
        return PumpUntil([&] { return mainForm.Failures.size() >= count; });
    }
};

} // namespace

TEST_F(LoginSequence, LegacyServerGetsTheKeyTrioAndGoesOnlineWithoutLogin)
{
    for (bool readOnly : {false, true}) {
        SCOPED_TRACE(readOnly);
        server->OnConnect([](FakeServer& s) {
            QByteArray info = Message('?', 1, {0x01, 0x02});
            info += U16(135);
            info += QByteArray("\x03\x05\x00\x00", 4); // minor 5; its high byte is read as a tag
            info += QByteArray("\x85" "Title\0" "\x86" "42\0" "\x87" "Name\0", 17);
            s.Send(Unsolicited(info));
        });
        server->On('U', 12, [](FakeServer& s, const Frame&) { s.Send(Unsolicited(Message('U', 12, {0}))); });
        server->On('U', 10, [](FakeServer& s, const Frame&) { s.Send(Unsolicited(Message('U', 10, {1}))); });
        server->On('U', 11, [](FakeServer& s, const Frame&) { s.Send(Unsolicited(Message('U', 11, {0}))); });
        session->ConnectReadOnly = readOnly;
        session->SetOnline(true);
        ASSERT_TRUE(WaitOnline());
        ASSERT_TRUE(PumpUntil([&] { return session->WriteDenied.load(); }));
        if (!readOnly)
            ASSERT_TRUE(PumpUntil([&] { return !server->ReceivedWith('U', 11).empty(); }));

        const TScadaServerInfo& info = session->GetServerInfo();
        EXPECT_EQ(info.ServerVersion, (135u << 16) | 5);
        EXPECT_EQ(info.ProtocolVersion, 135);
        EXPECT_EQ(info.ProtocolMinor, 5);
        EXPECT_EQ(info.ServerFlag, 1);
        EXPECT_EQ(info.ServerTitle, "Title");
        EXPECT_EQ(info.ServerNumber, 42u);
        EXPECT_EQ(info.ServerName, "Name");
        EXPECT_EQ(info.VersionRecord.Word1, 1);
        EXPECT_EQ(info.VersionRecord.Word2, 135);
        EXPECT_EQ(server->ReceivedWith('U', 12).at(0).payload, Message('U', 12, {'6', '1', '7', '3', '9'}));
        if (readOnly) {
            EXPECT_TRUE(server->ReceivedWith('U', 10).empty());
            EXPECT_TRUE(session->CanWriteDenied.load());
        } else {
            EXPECT_EQ(server->ReceivedWith('U', 10).at(0).payload, Message('U', 10, {'9', '6', '2', '8', '4'}));
            EXPECT_EQ(server->ReceivedWith('U', 11).at(0).payload, Message('U', 11, {'9', '6', '2', '8', '4'}));
        }
        EXPECT_TRUE(session->Online.load());
        EXPECT_EQ(session->Replica->Requests, 1);
        ASSERT_NE(session->Session, nullptr);
        EXPECT_EQ(session->Session->Level, 10);
        EXPECT_EQ(session->Session->MaxLevel, 50);
        EXPECT_TRUE(server->ReceivedWith('U', 51).empty());
        Renew();
    }
}

TEST_F(LoginSequence, TheHelloTakesTheFormOfTheServersProtocol)
{
    struct Case {
        std::uint16_t major, minor;
        bool loginRequired, readOnly;
        int length; // 0: the server is refused with 126
    };
    for (const Case& c : {Case{138, 67, false, false, 21}, {139, 0, false, true, 11}, {145, 0, true, false, 11},
                          {146, 10, true, false, 57}, {146, 11, false, false, 0}, {119, 0, false, false, 0}}) {
        SCOPED_TRACE(std::to_string(c.major) + "." + std::to_string(c.minor));
        mainForm.Failures.clear();
        Greet(c.major, c.minor, c.loginRequired);
        session->ClientVersion = 0x00930005;
        session->ConnectReadOnly = c.readOnly;
        session->SetOnline(true);
        if (c.length == 0) {
            ASSERT_TRUE(WaitFailure());
            EXPECT_EQ(mainForm.Failures[0], (std::pair<sys::WParam, sys::LParam>(7, EC_NOTSUPPORTED)));
            EXPECT_FALSE(session->Online.load());
            EXPECT_TRUE(server->ReceivedWith('U', 50).empty());
        } else {
            ASSERT_TRUE(PumpUntil([&] { return !server->ReceivedWith('U', 50).empty(); }));
            const QByteArray hello = server->ReceivedWith('U', 50).at(0).payload;
            ASSERT_EQ(hello.size(), c.length);
            EXPECT_EQ(WordAt(hello, 2), 0x00930005u);
            EXPECT_EQ(hello.mid(6, 5), "61739");
            if (c.length >= 21) {
                EXPECT_EQ(hello.mid(11, 10), c.loginRequired ? QByteArray(10, 0) : QByteArray("9628496284"));
            }
            if (c.length == 57) {
                EXPECT_EQ(WordAt(hello, 21), 0u); // no session to resume
                EXPECT_EQ(hello.mid(25, 32),
                          QByteArray(reinterpret_cast<const char*>(TScadaConnection::ClientNonce()), 32));
                EXPECT_NE(hello[25], 0);
            }
        }
        Renew();
    }
}

TEST_F(LoginSequence, LogsInResumesOnTheSameLinkAndLogsInAgainAfterALinkDrop)
{
    Greet(146, 10, true);
    // Held by the server's thread too, which may still read a hello once the test has ended.
    const auto refuseResume = std::make_shared<std::atomic<bool>>(false);
    const auto nextSession = std::make_shared<std::uint32_t>(5); // the server thread's own
    server->On('U', 50, [refuseResume, nextSession](FakeServer& s, const Frame& f) {
        const bool resuming = WordAt(f.payload, 21) != 0;
        if (resuming && *refuseResume)
            s.Answer(f, Refusal(EC_ACCESSDENIED));
        else if (resuming)
            s.Answer(f, HelloAnswerPayload(true, 0xC0FFEE));
        else
            s.Answer(f, HelloAnswerWithSession(0, (*nextSession)++, SessionKeyBytes));
    });
    server->On('U', 51, [](FakeServer& s, const Frame& f) {
        s.AnswerWithStream(f, LoginAccepted(40, 40, 30, 12), NamesTree("op", "Operator One"));
    });
    session->Answers = {TLoginSession::Credentials{"op", QString::fromUtf8("p\xC3\xA4ssword")},
                        TLoginSession::Credentials{"op", "again"}};
    session->SetOnline(true);
    ASSERT_TRUE(WaitOnline());

    const Frame login = server->ReceivedWith('U', 51).at(0);
    EXPECT_EQ(login.payload.size(), 13);
    EXPECT_EQ(WordAt(login.payload, 2), static_cast<std::uint32_t>(login.stream.size()));
    EXPECT_EQ(login.payload.mid(6), QByteArray(7, 0));
    TKPTObject sent;
    sent.LoadFromBytes(login.stream);
    QString user;
    ASSERT_TRUE(sent.GetChildString(10, user));
    EXPECT_EQ(user, "op");
    std::uint8_t type = 0;
    EXPECT_EQ(DecipherNode(login.stream, 14, GreetingBlob, &type), QByteArray("p\xC3\xA4ssword"));
    EXPECT_EQ(type, 1);
    EXPECT_FALSE(login.stream.contains("ssword")); // never in the clear

    ASSERT_NE(session->Session, nullptr);
    const TScadaUserInfo& s = *session->Session;
    EXPECT_EQ(s.UserName, "op");
    EXPECT_EQ(s.FullName, "Operator One");
    EXPECT_EQ(s.UserID, 12u);
    EXPECT_EQ(s.Level, 40);
    EXPECT_EQ(s.MaxLevel, 30);
    EXPECT_EQ(s.Rights, 0x1Fu);
    EXPECT_EQ(s.MinuteSetting, 30u);
    EXPECT_EQ(s.OptionByte1, 4);
    EXPECT_EQ(s.OptionByte2, 5);
    EXPECT_EQ(s.AccountFlags, 1);
    EXPECT_EQ(s.ChatInfoWord, 77u);
    EXPECT_EQ(s.LastReadMessageID, 88u);
    EXPECT_EQ(s.LimitWord, 99u);
    EXPECT_EQ(s.SessionUserKey, 0xC0FFEEu);
    EXPECT_EQ(session->GetEffectiveUserLevel(), 30);
    EXPECT_EQ(session->SessionID, 5u);
    EXPECT_EQ(session->StoredUsers, QStringList{"op"});
    EXPECT_EQ(session->LoginAttempts, 0);
    EXPECT_EQ(session->Replica->Requests, 1);

    // New server information on the same link: the hello resumes the session, no login.
    server->SendWithStream(Message('?', 2), GreetingTree(146, 10, true, GreetingBlob));
    ASSERT_TRUE(PumpUntil([&] { return session->Replica->Requests == 2; }));
    const QByteArray resume = server->ReceivedWith('U', 50).at(1).payload;
    EXPECT_EQ(WordAt(resume, 21), 5u);
    EXPECT_EQ(resume.mid(25), SessionKeyBytes);
    EXPECT_EQ(server->ReceivedWith('U', 51).size(), 1u);

    // The link drops: the new link has no session to resume and logs in again from the stored
    // credentials, without asking.
    server->CloseLink();
    ASSERT_TRUE(PumpUntil([&] { return session->Replica->Requests == 3; }, 4000));
    EXPECT_EQ(WordAt(server->ReceivedWith('U', 50).at(2).payload, 21), 0u);
    EXPECT_EQ(server->ReceivedWith('U', 51).size(), 2u);
    EXPECT_EQ(session->SilentAsked, (std::vector<bool>{true, true}));
    EXPECT_EQ(session->SessionID, 6u);
    EXPECT_TRUE(mainForm.Failures.empty());

    // A refused resumption outside a reconnect ends the run.
    *refuseResume = true;
    server->SendWithStream(Message('?', 2), GreetingTree(146, 10, true, GreetingBlob));
    ASSERT_TRUE(WaitFailure());
    EXPECT_EQ(mainForm.Failures[0].second, EC_CONNECTCODEWRONG);
    EXPECT_FALSE(session->Online.load());
}

// A hello that refuses the session a reconnect offers ends the run with the refusal's code; a
// refusal whose code is 0 is a failure all the same.
TEST_F(LoginSequence, ARefusedResumptionFailsWithItsCodeAndNeverWithSuccess)
{
    for (const std::uint32_t refusal : {static_cast<std::uint32_t>(EC_ACCESSDENIED), static_cast<std::uint32_t>(EC_OK)}) {
        SCOPED_TRACE(refusal);
        Greet(145, 0, true);
        std::atomic<int> hellos{0};
        server->On('U', 50, [&hellos, refusal](FakeServer& s, const Frame& f) {
            s.Answer(f, ++hellos == 1 ? HelloAnswerWithSession(0, 5, SessionKeyBytes) : Refusal(refusal));
        });
        server->On('U', 51, [](FakeServer& s, const Frame& f) {
            s.AnswerWithStream(f, LoginAccepted(40, 40, 30, 12), NamesTree("op", "Operator One"));
        });
        session->Answers = {TLoginSession::Credentials{"op", "pw"}};
        session->SetOnline(true);
        ASSERT_TRUE(WaitOnline());
        server->CloseLink();
        ASSERT_TRUE(PumpUntil([&] { return hellos.load() == 2 && session->LoginState.load() == 0; }, 4000))
            << "the resumption refused";
        EXPECT_EQ(session->FailureCode.load(), FailureAnswerCode(refusal));
        EXPECT_EQ(server->ReceivedWith('U', 51).size(), 1u);
        Renew();
    }
}

TEST_F(LoginSequence, ABusyServerIsGreetedAgainAfterTheRetryDelay)
{
    Greet(140, 0, false);
    const auto hellos = std::make_shared<std::atomic<int>>(0); // the server's thread holds it too
    server->On('U', 50, [hellos](FakeServer& s, const Frame& f) {
        s.Answer(f, ++*hellos == 1 ? Refusal(EC_BUSY) : HelloAnswerPayload(true, 0x55, 0x01));
    });
    session->SetOnline(true);
    ASSERT_TRUE(WaitOnline());
    EXPECT_EQ(hellos->load(), 2);
    // No credentials stored and none demanded: online with the default record.
    ASSERT_NE(session->Session, nullptr);
    EXPECT_EQ(session->Session->MaxLevel, 20);
    EXPECT_EQ(session->Session->LimitWord, 0x7FFFFFFFu);
    EXPECT_EQ(session->Session->SessionUserKey, 0x55u);
    EXPECT_FALSE(session->WriteDenied.load());
    EXPECT_TRUE(session->CanWriteDenied.load()); // bit 1 of byte 7 clear
    EXPECT_TRUE(mainForm.Failures.empty());
}

// Every refusal asks the user again, whatever its code and protocol, and the fifth ends the run with
// it: a wrong password or a locked user as access denied, a refusal of code 0 as one that names no
// cause; an answer of a login's length that is neither form is told as unreadable, not as refused.
TEST_F(LoginSequence, RefusedLoginsEndWithTheirCodeReportedOnce)
{
    struct Case {
        std::uint16_t major;
        QByteArray answer;
        std::int32_t reported;
        const char* shown;
    };
    QByteArray garbage(13, '\x5a');
    garbage[0] = 'U';
    // Protocol 145 starts a new run on a new link after each refusal (the server ends the link);
    // the others ask again on the link they have.
    for (const Case& c : {Case{146, Refusal(EC_ACCESSDENIED), EC_ACCESSDENIED, "100 - EC_ACCESSDENIED"},
                          {146, Refusal(EC_ACCOUNTISLOCKED), EC_ACCESSDENIED, "100 - EC_ACCESSDENIED"},
                          {145, Refusal(EC_ACCESSDENIED), EC_ACCESSDENIED, "100 - EC_ACCESSDENIED"},
                          {146, Refusal(EC_BADPARAMETER), EC_BADPARAMETER, "107 - EC_BADPARAMETER"},
                          {145, Refusal(EC_BADPARAMETER), EC_BADPARAMETER, "107 - EC_BADPARAMETER"},
                          {141, Refusal(EC_ACCESSDENIED), EC_ACCESSDENIED, "100 - EC_ACCESSDENIED"},
                          {140, Refusal(EC_ACCESSDENIED), EC_ACCESSDENIED, "100 - EC_ACCESSDENIED"},
                          {146, Refusal(EC_OK), EC_FAILEDWITHOUTCAUSE, "608 - EC_FAILEDWITHOUTCAUSE"},
                          {146, garbage, EC_LOGINANSWERUNREADABLE, "609 - EC_LOGINANSWERUNREADABLE"},
                          {140, garbage, EC_LOGINANSWERUNREADABLE, "609 - EC_LOGINANSWERUNREADABLE"}}) {
        SCOPED_TRACE(std::to_string(c.major) + " " + c.answer.toHex().toStdString());
        mainForm.Failures.clear();
        Greet(c.major, 0, true);
        server->On('U', 50, [](FakeServer& s, const Frame& f) { s.Answer(f, HelloAnswerPayload(true, 0)); });
        server->On('U', 51, [c](FakeServer& s, const Frame& f) {
            s.Answer(f, c.answer);
            if (c.major == 145)
                s.CloseLink(20);
        });
        for (int i = 0; i < 6; ++i)
            session->Answers.push_back(TLoginSession::Credentials{"op", "wrong"});
        session->SetOnline(true);
        ASSERT_TRUE(PumpUntil([&] { return !mainForm.Failures.empty(); }, 5000))
            << "the run to end; logins sent: " << server->ReceivedWith('U', 51).size();
        PumpFor(100);
        EXPECT_EQ(server->ReceivedWith('U', 51).size(), 5u);
        EXPECT_EQ(server->Connections(), c.major == 145 ? 5 : 1);
        ASSERT_EQ(mainForm.Failures.size(), 1u);
        EXPECT_EQ(mainForm.Failures[0].second, c.reported);
        EXPECT_EQ(FormatResultCode(static_cast<std::int32_t>(mainForm.Failures[0].second)), c.shown);
        EXPECT_FALSE(session->Online.load());
        EXPECT_EQ(session->Replica->Requests, 0);
        Renew();
    }
}

TEST_F(LoginSequence, WaitsForTheUserAndLogsInWhenAskedAgain)
{
    Greet(146, 10, false);
    server->On('U', 50, [](FakeServer& s, const Frame& f) { s.Answer(f, HelloAnswerPayload(true, 0)); });
    server->On('U', 51, [](FakeServer& s, const Frame& f) {
        s.AnswerWithStream(f, LoginAccepted(13, 30, 50, 3), NamesTree("chief", "The Chief"));
    });
    session->SetOnline(true); // nothing stored: online without a login
    ASSERT_TRUE(WaitOnline());
    ASSERT_EQ(session->Replica->Requests, 1);

    session->Answers.push_back(std::nullopt);
    session->RetryLoginAsking(); // the user gives nothing: the login waits
    PumpFor(100);
    EXPECT_EQ(session->LoginState.load(), TScadaConnection::StateLoggingIn);
    EXPECT_TRUE(mainForm.Failures.empty());
    EXPECT_TRUE(server->ReceivedWith('U', 51).empty());

    session->Answers.push_back(TLoginSession::Credentials{"chief", "secret"});
    session->RetryLoginAsking();
    ASSERT_TRUE(WaitOnline());
    EXPECT_EQ(session->SilentAsked, (std::vector<bool>{true, false, false}));
    ASSERT_NE(session->Session, nullptr);
    const TScadaUserInfo& s = *session->Session;
    EXPECT_EQ(s.UserName, "chief");
    EXPECT_EQ(s.UserID, 3u);
    EXPECT_EQ(s.Level, 30);
    // The short answer leaves the fields of the long one zero.
    EXPECT_EQ(s.Rights, 0u);
    EXPECT_EQ(s.OptionByte1, 0);
    EXPECT_EQ(s.OptionByte2, 0);
    EXPECT_EQ(s.ChatInfoWord, 0u);
    EXPECT_EQ(s.LastReadMessageID, 0u);
    EXPECT_EQ(session->StoredUsers, QStringList{"chief"});
}

TEST_F(LoginSequence, ALinkThatDropsDuringTheLoginEndsTheRunReportedOnce)
{
    struct Case {
        std::uint8_t dropOn;
        std::int32_t reported;
    };
    for (const Case& c : {Case{50, EC_CONNECTCODEWRONG}, {51, EC_ACCESSDENIED}}) {
        SCOPED_TRACE(int(c.dropOn));
        mainForm.Failures.clear();
        Greet(146, 10, true);
        server->On('U', 50, [](FakeServer& s, const Frame& f) { s.Answer(f, HelloAnswerPayload(true, 0)); });
        server->On('U', c.dropOn, [](FakeServer& s, const Frame&) { s.CloseLink(); });
        session->Answers = {TLoginSession::Credentials{"op", "pw"}, TLoginSession::Credentials{"op", "pw"}};
        session->SetOnline(true);
        ASSERT_TRUE(WaitFailure());
        ASSERT_TRUE(PumpUntil([&] { return session->Suspended() && !session->LinkUp.load(); }));
        PumpFor(100);
        ASSERT_EQ(mainForm.Failures.size(), 1u);
        EXPECT_EQ(mainForm.Failures[0].second, c.reported);
        EXPECT_FALSE(session->Online.load());
        EXPECT_EQ(session->LoginState.load(), TScadaConnection::StateIdle);
        Renew();
    }
}

TEST_F(LoginSequence, NewServerInformationStartsANewHelloAndKeepAliveRuns)
{
    Greet(141, 0, false);
    server->On('U', 50, [](FakeServer& s, const Frame& f) { s.Answer(f, HelloAnswerPayload(true, 0)); });
    session->SetOnline(true);
    ASSERT_TRUE(WaitOnline());

    server->SendWithStream(Message('?', 2), GreetingTree(141, 0, false, GreetingBlob));
    ASSERT_TRUE(PumpUntil([&] { return server->ReceivedWith('U', 50).size() == 2; }));
    ASSERT_TRUE(WaitOnline());

    session->SetKeepAliveInterval(20);
    ASSERT_TRUE(PumpUntil([&] { return server->ReceivedWith('?', 3).size() >= 2; }));
    EXPECT_EQ(server->ReceivedWith('?', 3).at(0).payload, Message('?', 3, {0, 0, 0, 0}));

    // Server information whose stream is not the size it gives ends the run.
    QByteArray bad = Message('?', 2, {5, 0, 0, 0});
    Frame frame = Unsolicited(bad);
    frame.hasStream = true;
    frame.stream = GreetingTree(141, 0, false, GreetingBlob);
    server->Send(frame);
    ASSERT_TRUE(PumpUntil([&] { return session->LoginState.load() == TScadaConnection::StateIdle; }));
    EXPECT_EQ(server->ReceivedWith('U', 50).size(), 2u);
}

// The program ends right after its window showed, while the link to its server is still opening:
// the server's information is handled in the stop's own wait, after the connection left its
// instance list. It must start no hello there, whose send raised and put an error box in the
// way of the exit.
TEST_F(LoginSequence, ServerInformationHandledWhileTheConnectionStopsStartsNoHello)
{
    Greet(146, 10, true);
    // Seen on the worker just before the information is queued for the main thread.
    struct TArrival {
        std::atomic<bool> Seen{false};
        void Handle(TScadaConnection*, TScadaReply*) { Seen = true; }
    } arrival;
    session->RegisterThreadHandler('?', 2, TScadaMessageHandler(&arrival, &TArrival::Handle), &arrival);
    QStringList shown;
    const sys::ErrorMessageHandler previous = sys::SetErrorMessageHandler([&shown](const QString& text) { shown << text; });
    session->SetOnline(true);
    // No event is handled before the stop: the information waits in the main thread's queue.
    QElapsedTimer clock;
    clock.start();
    while (!arrival.Seen && clock.elapsed() < 10000)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    const bool arrived = arrival.Seen;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    session.reset();
    sys::SetErrorMessageHandler(previous);
    ASSERT_TRUE(arrived) << "the server's information never reached the worker";
    EXPECT_TRUE(shown.isEmpty()) << shown.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(server->ReceivedWith('U', 50).empty());
}

TEST_F(LoginSequence, AccessCodesComeFromTheSettingsWithTheBuiltInDefaults)
{
    {
        TBrakvelRegistry settings;
        ASSERT_TRUE(settings.OpenKey(ViewerSettingsKey, true));
        settings.WriteString("KeyConnect", "11111");
        settings.WriteString("KeyWrite", "22222");
    }
    TLoginSession configured;
    EXPECT_EQ(configured.KeyConnect, "11111");
    EXPECT_EQ(configured.KeyWrite, "22222");
    EXPECT_EQ(configured.KeyCanWrite, "96284");
    EXPECT_EQ(session->KeyConnect, "61739");
}

TEST_F(LoginSequence, GoingOfflineDuringTheLoginLeavesNoAnswerToEndALaterRun)
{
    Greet(146, 10, true);
    session->RequestTimeoutMs = 300;
    const auto answerLogin = std::make_shared<std::atomic<bool>>(false); // the server's thread holds it too
    server->On('U', 50, [](FakeServer& s, const Frame& f) { s.Answer(f, HelloAnswerPayload(true, 0)); });
    server->On('U', 51, [answerLogin](FakeServer& s, const Frame& f) {
        if (*answerLogin)
            s.AnswerWithStream(f, LoginAccepted(13, 30, 50, 3), NamesTree("op", "Operator"));
    });
    session->Answers = {TLoginSession::Credentials{"op", "pw"}, TLoginSession::Credentials{"op", "pw"}};
    session->SetOnline(true);
    ASSERT_TRUE(PumpUntil([&] { return !server->ReceivedWith('U', 51).empty(); }));

    // The user goes offline while the login is unanswered: nothing is reported.
    session->SetOnline(false);
    ASSERT_TRUE(PumpUntil([&] { return session->Suspended() && !session->LinkUp.load(); }));
    PumpFor(100);
    EXPECT_TRUE(mainForm.Failures.empty());
    EXPECT_EQ(session->PendingCount(), 0);

    // The next run logs in and stays online past the old request's time-out.
    *answerLogin = true;
    session->SetOnline(true);
    ASSERT_TRUE(WaitOnline());
    PumpFor(600);
    EXPECT_TRUE(session->Online.load());
    EXPECT_EQ(session->LoginState.load(), TScadaConnection::StateOnline);
    EXPECT_TRUE(mainForm.Failures.empty());
}

TEST_F(LoginSequence, GoingOnlineRightAfterGoingOfflineConnectsAgain)
{
    Greet(141, 0, false);
    server->On('U', 50, [](FakeServer& s, const Frame& f) { s.Answer(f, HelloAnswerPayload(true, 0)); });
    session->SetOnline(true);
    ASSERT_TRUE(WaitOnline());
    // The worker is still busy with the disconnect when the new run wakes it.
    session->SetOnline(false);
    session->SetOnline(true);
    ASSERT_TRUE(PumpUntil([&] { return server->ReceivedWith('U', 50).size() == 2; }, 3000));
    ASSERT_TRUE(WaitOnline());
    EXPECT_TRUE(mainForm.Failures.empty());
}

TEST_F(LoginSequence, RefusedLoginsAtProtocol145AreRetriedOnlyAfterThePause)
{
    session->LoginRestartWaitMs = 250;
    Greet(145, 0, true);
    server->On('U', 50, [](FakeServer& s, const Frame& f) { s.Answer(f, HelloAnswerPayload(true, 0)); });
    // When each login came, kept where the server's thread, which may outlive the test, writes it.
    struct Attempts {
        std::mutex guard;
        std::vector<qint64> at;
        QElapsedTimer clock;
    };
    const auto attempts = std::make_shared<Attempts>();
    attempts->clock.start();
    server->On('U', 51, [attempts](FakeServer& s, const Frame& f) {
        {
            std::lock_guard lock(attempts->guard);
            attempts->at.push_back(attempts->clock.elapsed());
        }
        s.Answer(f, Refusal(EC_ACCESSDENIED));
        s.CloseLink(); // at once: the worker rests before the refusal is even handled
    });
    for (int i = 0; i < 6; ++i)
        session->Answers.push_back(TLoginSession::Credentials{"op", "wrong"});
    session->SetOnline(true);
    ASSERT_TRUE(PumpUntil([&] { return !mainForm.Failures.empty(); }, 5000));
    std::lock_guard lock(attempts->guard);
    const std::vector<qint64>& at = attempts->at;
    ASSERT_EQ(at.size(), 5u);
    for (std::size_t i = 1; i < at.size(); ++i)
        EXPECT_GE(at[i] - at[i - 1], 250) << "attempt " << i + 1;
}

TEST_F(LoginSequence, ALoginThatCarriesNoPasswordIsRecordedAsUnchecked)
{
    struct Case {
        std::uint16_t minor;
        bool unchecked;
    };
    for (const Case& c : {Case{25, true}, {26, false}}) {
        SCOPED_TRACE(c.minor);
        Greet(141, c.minor, true);
        server->On('U', 50, [](FakeServer& s, const Frame& f) { s.Answer(f, HelloAnswerPayload(true, 0)); });
        server->On('U', 51, [](FakeServer& s, const Frame& f) {
            s.AnswerWithStream(f, LoginAccepted(13, 30, 50, 3), NamesTree("op", "Operator"));
        });
        session->Answers = {TLoginSession::Credentials{"op", "pw"}};
        session->SetOnline(true);
        ASSERT_TRUE(WaitOnline());
        EXPECT_EQ(session->PasswordUnchecked, c.unchecked);
        TKPTObject sent;
        sent.LoadFromBytes(server->ReceivedWith('U', 51).at(0).stream);
        EXPECT_EQ(sent.HasChild(14), !c.unchecked);
        Renew();
    }
}

// A connection test proves a server by a login it takes, and then says goodbye; what ends it
// otherwise is its own answer, never a failure of some node in the main form.
TEST_F(LoginSequence, AConnectionTestAnswersByTheLoginItProvedAndLogsOutAgain)
{
    enum class Server { Accepts, Refuses, AsksNobody, DropsOnLogin, Silent };
    struct Case {
        const char* name;
        Server server;
        std::optional<TLoginSession::Credentials> typed;
        std::int32_t answer;
    };
    const std::vector<Case> cases{
        {"right password", Server::Accepts, TLoginSession::Credentials{"op", "right"}, EC_OK},
        {"wrong password", Server::Refuses, TLoginSession::Credentials{"op", "wrong"}, EC_ACCESSDENIED},
        {"nothing typed", Server::Accepts, std::nullopt, EC_ACCESSDENIED},
        {"no login wanted", Server::AsksNobody, std::nullopt, EC_OK},
        {"link dropped at the login", Server::DropsOnLogin, TLoginSession::Credentials{"op", "pw"}, EC_NOTCONNECTED},
        {"silent server", Server::Silent, std::nullopt, EC_TIMEOUT},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        mainForm.Failures.clear();
        if (c.server != Server::Silent)
            Greet(146, 10, c.server != Server::AsksNobody);
        server->On('U', 50, [](FakeServer& s, const Frame& f) { s.Answer(f, HelloAnswerPayload(true, 0)); });
        server->On('U', 51, [c](FakeServer& s, const Frame& f) {
            if (c.server == Server::Refuses)
                s.Answer(f, Refusal(EC_ACCESSDENIED));
            else if (c.server == Server::DropsOnLogin)
                s.CloseLink();
            else
                s.AnswerWithStream(f, LoginAccepted(40, 40, 30, 12), NamesTree("op", "Operator"));
        });
        session->Answers = {c.typed, c.typed};
        session->ConnectTestLimitMs = 400;
        ASSERT_EQ(session->TestStep(), TScadaConnection::TestBusy);
        std::int32_t answer = TScadaConnection::TestBusy;
        ASSERT_TRUE(PumpUntil([&] { return (answer = session->TestStep()) != TScadaConnection::TestBusy; }, 10000));
        EXPECT_EQ(answer, c.answer);
        EXPECT_LE(server->ReceivedWith('U', 51).size(), 1u) << "a refusal is not asked about again";
        if (c.answer == EC_OK) {
            EXPECT_TRUE(PumpUntil([&] { return !server->ReceivedWith('U', 60).empty(); })) << "logged out again";
            EXPECT_EQ(session->ServerInfo.ServerName, "Plant server");
        }
        ASSERT_TRUE(PumpUntil([&] { return session->Suspended() && !session->LinkUp.load(); }));
        PumpFor(100);
        EXPECT_FALSE(session->Online.load());
        EXPECT_EQ(session->Session, nullptr);
        EXPECT_EQ(session->LoginState.load(), TScadaConnection::StateIdle);
        EXPECT_TRUE(mainForm.Failures.empty());
        // The next poll starts a new test.
        EXPECT_EQ(session->TestStep(), TScadaConnection::TestBusy);
        Renew();
    }
}
