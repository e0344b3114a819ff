#include "tests/client/SessionFixtures.h"
#include "tests/protocol/LoginFixtures.h"

#include "protocol/ResultCodes.h"

#include <QElapsedTimer>
#include <QTimer>
#include <atomic>
#include <memory>

using fake::FakeServer;
using fake::Frame;

namespace {

const QByteArray Blob("server-blob-22");

class SessionLogin : public SessionFixture {
protected:
    ScratchRegistry registry;
    MainFormRecorder mainForm;

    void SetUp() override { host.AppUser = QStringLiteral("ann"); }
    void TearDown() override
    {
        if (session)
            session->SetOnline(false);
    }
    // A server of that protocol that accepts every login as user 12 ("ann", level 40, cap 30).
    void Serve(std::uint16_t protocol, bool loginRequired)
    {
        server.OnConnect([=](FakeServer& s) {
            s.SendWithStream(fake::Message('?', 2), GreetingTree(protocol, 10, loginRequired, Blob));
        });
        server.On('U', 50, [](FakeServer& s, const Frame& f) { s.Answer(f, HelloAnswerPayload(true, 0)); });
        server.On('U', 51, [](FakeServer& s, const Frame& f) {
            s.AnswerWithStream(f, LoginAccepted(40, 40, 30, 12), NamesTree("ann", "Ann Operator"));
        });
    }
    bool WaitLoggedIn()
    {
        return PumpUntil([&] { return session->LoginState.load() == TScadaConnection::StateOnline; }, 15000);
    }
    QString SentUser(int index = 0)
    {
        TKPTObject sent;
        sent.LoadFromBytes(server.ReceivedWith('U', 51).at(index).stream);
        QString user;
        sent.GetChildString(10, user);
        return user;
    }
};

TEST_F(SessionLogin, AStoredPasswordLogsInWithoutThePanel)
{
    ASSERT_TRUE(host.Shared.Encrypt(QStringLiteral("ann"), QStringLiteral("secret")));
    Serve(146, true);
    session = NewSession(146, true);
    session->SetOnline(true);
    ASSERT_TRUE(WaitLoggedIn());
    EXPECT_EQ(host.PanelsMade, 0);
    EXPECT_EQ(SentUser(), "ann");
    EXPECT_EQ(DecipherNode(server.ReceivedWith('U', 51).at(0).stream, 14, Blob), QByteArray("secret"));
    ASSERT_NE(session->Session, nullptr);
    EXPECT_EQ(session->Session->UserID, 12u);
}

TEST_F(SessionLogin, WithoutAStoredPasswordAnOpenServerGetsNoLoginAndAClosedOneThePanel)
{
    Serve(146, false);
    session = NewSession(146, false);
    session->SetOnline(true);
    ASSERT_TRUE(WaitLoggedIn());
    EXPECT_TRUE(server.ReceivedWith('U', 51).empty());
    EXPECT_EQ(host.PanelsMade, 0);
    session->SetOnline(false);
    session.reset();

    fake::FakeServer closed;
    closed.OnConnect([](FakeServer& s) {
        s.SendWithStream(fake::Message('?', 2), GreetingTree(146, 10, true, Blob));
    });
    closed.On('U', 50, [](FakeServer& s, const Frame& f) { s.Answer(f, HelloAnswerPayload(true, 0)); });
    closed.On('U', 51, [](FakeServer& s, const Frame& f) {
        s.AnswerWithStream(f, LoginAccepted(40, 40, 30, 12), NamesTree("bob", "Bob"));
    });
    session = NewSession(146, true);
    session->Port = closed.Port();
    // The user answers the panel once it shows, however late that is on a loaded machine; a
    // panel that never shows is given up on, so the login's wait for it ends.
    QElapsedTimer waited;
    waited.start();
    QTimer answer;
    QObject::connect(&answer, &QTimer::timeout, [&] {
        if (host.Panel && host.Panel->Showing()) {
            answer.stop();
            host.Panel->Confirm(QStringLiteral("bob"), QStringLiteral("pw"));
        } else if (waited.elapsed() > 15000) {
            answer.stop();
            if (host.Panel)
                host.Panel->ResultValue = 2;
        }
    });
    answer.start(20);
    session->SetOnline(true);
    ASSERT_TRUE(WaitLoggedIn());
    EXPECT_EQ(host.Panel->Shows, 1);
    EXPECT_EQ(host.Panel->Queue.size(), 0u); // the ended attempt left the queue
    ASSERT_TRUE(closed.WaitForFrames(1));
    TKPTObject sent;
    sent.LoadFromBytes(closed.ReceivedWith('U', 51).at(0).stream);
    QString user;
    sent.GetChildString(10, user);
    EXPECT_EQ(user, "bob");
    session->SetOnline(false);
}

TEST_F(SessionLogin, APasswordTypedWhileTheServerRestartedGoesOutAfterTheNewLinksHello)
{
    // The server refuses a login that comes before the hello of its link, and accepts "right".
    // The server thread's own, which it may still use once the test has ended.
    const auto helloSeen = std::make_shared<std::atomic<bool>>(false);
    server.OnConnect([helloSeen](FakeServer& s) {
        *helloSeen = false;
        s.SendWithStream(fake::Message('?', 2), GreetingTree(146, 10, true, Blob));
    });
    server.On('U', 50, [helloSeen](FakeServer& s, const Frame& f) {
        *helloSeen = true;
        s.Answer(f, HelloAnswerPayload(true, 0));
    });
    server.On('U', 51, [helloSeen](FakeServer& s, const Frame& f) {
        if (!*helloSeen || DecipherNode(f.stream, 14, Blob) != "right")
            s.Answer(f, HelloAnswerPayload(false, EC_ACCESSDENIED));
        else
            s.AnswerWithStream(f, LoginAccepted(40, 40, 30, 12), NamesTree("ann", "Ann Operator"));
    });
    session = NewSession(146, true);

    // The band waits; the server restarts; once the new link is up the user types the password.
    enum { Asked, Restarting, Back, Typed } step = Asked;
    QTimer driver;
    QObject::connect(&driver, &QTimer::timeout, [&] {
        if (step == Asked && host.Panel && !host.Panel->Queue.empty()) {
            server.StopListening();
            server.CloseLink();
            step = Restarting;
        } else if (step == Restarting && !session->LinkUp.load()) {
            server.Listen();
            step = Back;
        } else if (step == Back && server.Connections() == 2 && session->LinkUp.load()) {
            // Typed key by key, the password is in storage of its own, which sending wipes.
            QString typed;
            for (const QChar c : QStringLiteral("right"))
                typed += c;
            host.Panel->Confirm(QStringLiteral("ann"), typed);
            step = Typed;
        }
    });
    driver.start(10);
    session->SetOnline(true);

    ASSERT_TRUE(PumpUntil([&] { return session->LoginState.load() == TScadaConnection::StateOnline; }, 5000))
        << "step " << step << " logins " << server.ReceivedWith('U', 51).size();
    driver.stop();
    EXPECT_EQ(server.ReceivedWith('U', 51).size(), 1u); // once, after the hello
    EXPECT_EQ(server.ReceivedWith('U', 50).size(), 2u);
    EXPECT_TRUE(host.Panel->Queue.empty()); // the band let go
    ASSERT_NE(session->Session, nullptr);
    EXPECT_EQ(session->Session->UserID, 12u);
}

TEST_F(SessionLogin, ABlankApplicationUserTakesTheLastRememberedLogin)
{
    host.AppUser = QStringLiteral(" ");
    host.LastUser = QStringLiteral("carl");
    ASSERT_TRUE(host.Shared.Encrypt(QStringLiteral("carl"), QStringLiteral("pw")));
    session = NewSession(146, true);
    QString user, full, password;
    EXPECT_TRUE(session->GetLoginCredentials(user, full, true, password));
    EXPECT_EQ(user, "carl");
    EXPECT_EQ(password, "pw");
}

TEST_F(SessionLogin, Protocol145WithoutAMatchingUserGoesOffline)
{
    Open(145, true);
    session->Online = true;
    AddUser(3, QStringLiteral("bob"));
    EXPECT_FALSE(session->SelectSessionUser(QStringLiteral("ann")));
    EXPECT_FALSE(session->Online);
    EXPECT_TRUE(server.WaitForLinkClosed(3000));
}

TEST_F(SessionLogin, SelectingPicksTheNamedUserOrTheAnonymousEntry)
{
    Open(146);
    MarkLoaded(true, true, true);
    TScadaUserInfo* anonymous = AddUser(0, QString());
    TScadaUserInfo* bob = AddUser(3, QStringLiteral("bob"));
    EXPECT_FALSE(session->SelectSessionUser(QStringLiteral("ann")));
    EXPECT_EQ(session->Session, anonymous);
    EXPECT_TRUE(session->SelectSessionUser(QStringLiteral("bob")));
    EXPECT_EQ(session->Session, bob);
    EXPECT_FALSE(session->SelectSessionUser(QString())); // an empty name keeps the user
    EXPECT_EQ(session->Session, bob);
}

TEST_F(SessionLogin, EffectiveUserLevel)
{
    struct Case {
        std::uint16_t protocol;
        int selection, level, cap, expected;
    };
    session = NewSession(146);
    host.LocalLevel = 20;
    for (const Case c : {Case{144, 20, 50, 50, 20}, Case{144, -1, 50, 30, 30}, Case{146, -1, 25, 30, 25},
                         Case{143, -1, 50, 30, 20}}) {
        SCOPED_TRACE(c.protocol);
        session->ServerInfo.ProtocolVersion = c.protocol;
        host.Selection = c.selection;
        TScadaUserInfo user;
        user.Level = c.level;
        user.MaxLevel = c.cap;
        session->Session = &user;
        EXPECT_EQ(session->GetEffectiveUserLevel(), c.expected);
        session->Session = nullptr;
        EXPECT_EQ(session->GetEffectiveUserLevel(), 20);
    }
}

TEST_F(SessionLogin, UsersStatusTexts)
{
    core.Texts[184] = QStringLiteral("Users online: %s1");
    core.Texts[185] = QStringLiteral("Only this PC online");
    core.Texts[191] = QStringLiteral("Offline");
    session = NewSession(145);
    EXPECT_EQ(session->GetUsersStatusText(), "");
    session->ServerInfo.ProtocolVersion = 146;
    EXPECT_EQ(session->GetUsersStatusText(), "Offline");
    session->UsersClient->LoggedInUsers.push_back(std::make_unique<TLoggedInSession>());
    session->UsersClient->LoggedInUsers.push_back(std::make_unique<TLoggedInSession>());
    AddUser(3, QStringLiteral("bob"));
    EXPECT_EQ(session->GetUsersStatusText(), "Users online: 3");
}

TEST_F(SessionLogin, AHiddenAnonymousEntryIsNotCountedUntilOnlyOneEntryIsLeft)
{
    core.Texts[184] = QStringLiteral("Users online: %s1");
    session = NewSession(146);
    auto record = [](std::uint32_t id, const char* name) {
        auto info = std::make_unique<TScadaUserInfo>();
        info->UserID = id;
        info->UserName = QString::fromUtf8(name);
        return info;
    };
    session->HandleUserInfo(record(0, ""));
    session->HandleUserInfo(record(3, "bob"));
    session->UsersClient->LoggedInUsers.push_back(std::make_unique<TLoggedInSession>());
    ASSERT_EQ(session->UsersClient->FirstSessionHidden, -1);
    EXPECT_EQ(session->GetUsersStatusText(), "Users online: 2");

    session->RemoveSessionUser(QStringLiteral("bob"));
    EXPECT_EQ(session->UsersClient->FirstSessionHidden, 0);
    EXPECT_EQ(session->GetUsersStatusText(), "Users online: 2");

    // A server that demands a login keeps the correction.
    session->ServerInfo.LoginRequired = true;
    session->UsersClient->FirstSessionHidden = -1;
    AddUser(4, QStringLiteral("cid"));
    session->RemoveSessionUser(QStringLiteral("cid"));
    EXPECT_EQ(session->UsersClient->FirstSessionHidden, -1);
}

TEST_F(SessionLogin, UserRecordsCarryTheAutoConnectedMarkOfTheirConnection)
{
    session = NewSession(146);
    for (const bool autoConnected : {true, false}) {
        session->AutoConnected = autoConnected;
        auto info = std::make_unique<TScadaUserInfo>();
        info->UserID = autoConnected ? 5 : 6;
        info->UserName = autoConnected ? QStringLiteral("auto") : QStringLiteral("manual");
        ASSERT_TRUE(session->HandleUserInfo(std::move(info)));
        EXPECT_EQ(session->UsersClient->Sessions.back()->AutoConnected, autoConnected ? 1 : 0);
    }
}

TEST_F(SessionLogin, RememberedLoginsOfAUserWithRight4LastAlmostForever)
{
    session = NewSession(146, true);
    FakeLoginPanel* panel = static_cast<FakeLoginPanel*>(host.LoginPanel(true));
    panel->ShowingNow = true;
    panel->Remember = true;
    // The band's answer goes out first, which empties its password edit.
    panel->Confirm(QStringLiteral("ann"), QStringLiteral("pw"));
    QString name, fullName, typed;
    ASSERT_TRUE(session->GetLoginCredentials(name, fullName, false, typed));
    EXPECT_EQ(typed, "pw");
    TScadaUserInfo user;
    user.Rights = 0x10;
    session->Session = &user;
    session->StoreLoginUser(QStringLiteral("Ann Operator"));
    session->Session = nullptr;
    EXPECT_EQ(session->StoredCredential->ValidDays, TVuskClient::LongValidityDays);
    EXPECT_EQ(host.Shared.ValidDays, TVuskClient::LongValidityDays);
    QString password;
    EXPECT_TRUE(host.Shared.Decrypt(QStringLiteral("ann"), password));
    EXPECT_EQ(password, "pw");
    EXPECT_EQ(host.Settings[QStringLiteral("Username")], "ann");
    EXPECT_EQ(host.Settings.count(QStringLiteral("Fullname")), 0u); // the second store drops it again
    EXPECT_EQ(host.LastUser, "ann");
    EXPECT_EQ(host.ServerValues.count(QStringLiteral("2/7/UserData")), 1u);
    EXPECT_FALSE(host.ServerValues[QStringLiteral("2/7/UserData")].isEmpty());
}

TEST_F(SessionLogin, WithoutRememberingOnlyTheNamesAreKept)
{
    session = NewSession(146, true);
    FakeLoginPanel* panel = static_cast<FakeLoginPanel*>(host.LoginPanel(true));
    panel->ShowingNow = true;
    panel->TypedUser = QStringLiteral("ann");
    panel->TypedPassword = QStringLiteral("pw");
    session->StoreLoginUser(QStringLiteral("Ann Operator"));
    EXPECT_EQ(host.Settings[QStringLiteral("Username")], "ann");
    EXPECT_TRUE(host.BinarySettings.empty());
    EXPECT_TRUE(host.ServerValues.empty());
}

TEST_F(SessionLogin, TwoSessionsWaitInThePanelAndTheOtherLogsInAfterOneIsDestroyed)
{
    session = NewSession(146, true);
    auto other = NewSession(146, true);
    session->LoginPanelWaitMs = 0;
    QString user, full, password;
    EXPECT_FALSE(session->GetLoginCredentials(user, full, false, password)); // queued, gave up at once
    QTimer::singleShot(20, [&] {
        session.reset(); // the panel stays: the other session waits in it
        EXPECT_EQ(host.PanelsFreed, 0);
        host.Panel->Confirm(QStringLiteral("bob"), QStringLiteral("pw"));
    });
    EXPECT_TRUE(other->GetLoginCredentials(user, full, false, password));
    EXPECT_EQ(user, "bob");
    EXPECT_EQ(password, "pw");
    EXPECT_EQ(host.PanelsMade, 1);
}

TEST_F(SessionLogin, UserNoticesReachTheMainWindow)
{
    session = NewSession(146);
    AddUser(3, QStringLiteral("bob"));
    session->OnUserEvent(3, 1);
    session->OnUserEvent(3, 0);
    session->OnUserEvent(9, 1);
    EXPECT_EQ(host.Notices, (std::vector<std::pair<int, QString>>{{54, "bob"}, {53, "bob"}}));
}

TEST_F(SessionLogin, RemovingAUserLogsOffOnlyTheFirstOfThatName)
{
    Open(146);
    MarkLoaded(true, true, true);
    session->Online = true;
    TScadaUserInfo* first = AddUser(3, QStringLiteral("bob"));
    first->SessionUserKey = 0x55;
    AddUser(4, QStringLiteral("bob"));
    session->Session = first;
    session->RemoveSessionUser(QStringLiteral("bob"));
    EXPECT_EQ(session->Session, nullptr);
    ASSERT_EQ(session->UsersClient->Sessions.size(), 1u);
    EXPECT_EQ(session->UsersClient->Sessions[0]->UserID, 4u);
    EXPECT_TRUE(PumpUntil([&] { return !server.ReceivedWith('U', 59).empty(); }));
}

} // namespace

TEST_F(SessionLogin, AServerThatDropsAfterEveryHelloIsAskedAgainOnlyWithTheBackOffAndTheUserIsTold)
{
    server.OnConnect([](FakeServer& s) {
        s.SendWithStream(fake::Message('?', 2), GreetingTree(141, 0, false, Blob));
    });
    server.On('U', 50, [](FakeServer& s, const Frame&) { s.CloseLink(); });
    session = NewSession(141);
    session->FailedRoundsBeforeReport = 3;
    session->SetOnline(true);

    // The pause starts at half a second: in three seconds at most seven links.
    PumpFor(3000);
    EXPECT_GE(server.Connections(), 3);
    EXPECT_LE(server.Connections(), 7);
    const auto told = std::count_if(mainForm.Failures.begin(), mainForm.Failures.end(),
                                    [](const auto& failure) { return failure.second == EC_LINKKEEPSDROPPING; });
    EXPECT_EQ(told, 1);
    EXPECT_EQ(mainForm.Failures.size(), 1u);
    EXPECT_EQ(session->FailureCode.load(), EC_LINKKEEPSDROPPING); // the server's node shows it
    EXPECT_TRUE(session->Online.load());                          // and it keeps trying

    // Offline and online again starts a fresh count: the third link of the new run is told
    // again, after the short pauses of a first try.
    session->SetOnline(false);
    mainForm.Failures.clear();
    session->SetOnline(true);
    EXPECT_TRUE(PumpUntil([&] { return !mainForm.Failures.empty(); }, 10000)) << "the report of the new run";
}

// A server that takes every login and ends the link a moment later: each such link counts as a
// failed one, so the station asks again only with the growing pause, and it is told once, by a
// word that stays on show until a link stays up and brings values. The links that end bring
// nothing after the login, so however late the station sees them end, none of them settles.
TEST_F(SessionLogin, AServerThatEndsEveryLinkAfterItsLoginIsAskedAgainOnlyWithTheBackOffAndTheUserIsToldOnce)
{
    ASSERT_TRUE(host.Shared.Encrypt(QStringLiteral("ann"), QStringLiteral("secret")));
    Serve(146, true);
    const auto dropping = std::make_shared<std::atomic<bool>>(true); // the server's thread holds it too
    server.On('U', 51, [dropping](FakeServer& s, const Frame& f) {
        s.AnswerWithStream(f, LoginAccepted(40, 40, 30, 12), NamesTree("ann", "Ann Operator"));
        if (*dropping)
            s.CloseLink(100);
        else
            s.SendWithStream(fake::Message('P', 16, QByteArray(4, 0) + fake::U32(1)), QByteArray());
    });
    session = NewSession(146, true);
    session->SettledLinkMs = 1000;
    QElapsedTimer window;
    window.start();
    session->SetOnline(true);
    const auto told = [&] {
        return std::count_if(mainForm.Failures.begin(), mainForm.Failures.end(),
                             [](const auto& failure) { return failure.second == EC_LINKDROPSAFTERLOGIN; });
    };
    ASSERT_TRUE(PumpUntil([&] { return told() == 1; }, 10000)) << "the report of links ended after each login";
    EXPECT_TRUE(session->DropsAfterEachLogin());
    EXPECT_EQ(mainForm.Notices.size(), 1u); // the word the status bar keeps on show

    // Pauses of 0.5, 0.5, 1, 2 and 4 s after links of 0.1 s: five logins in six seconds, where
    // logging in again at once made one every 0.1 s.
    PumpFor(static_cast<int>(std::max<qint64>(0, 6000 - window.elapsed())));
    const std::size_t logins = server.ReceivedWith('U', 51).size();
    EXPECT_GE(logins, 3u);
    EXPECT_LE(logins, 6u);
    EXPECT_EQ(told(), 1);
    EXPECT_EQ(mainForm.Failures.size(), 1u);
    EXPECT_TRUE(session->Online.load()); // it keeps trying

    // A link that stays up takes the word back.
    *dropping = false;
    ASSERT_TRUE(PumpUntil([&] { return !session->DropsAfterEachLogin(); }, 15000))
        << "a link that stays up; logins " << server.ReceivedWith('U', 51).size();
    EXPECT_TRUE(server.LinkOpen());
}

// A server that takes the login and then answers nothing: the station ends each such link as
// silent, and however long it stayed up that is a failed one, paced and told like a link the
// server ends.
TEST_F(SessionLogin, ALinkThatBringsNothingAfterItsLoginIsNotSettledHoweverLongItStaysUp)
{
    ASSERT_TRUE(host.Shared.Encrypt(QStringLiteral("ann"), QStringLiteral("secret")));
    Serve(146, true);
    session = NewSession(146, true);
    session->SettledLinkMs = 100;
    session->SilenceLimitMs = 600;
    session->SetOnline(true);
    // The strip tells each silent link as such; the word that stays is the status bar's.
    ASSERT_TRUE(PumpUntil([&] {
        return std::any_of(mainForm.Notices.begin(), mainForm.Notices.end(),
                           [](const auto& notice) { return notice.second == EC_LINKDROPSAFTERLOGIN; });
    }, 20000)) << "the word; logins " << server.ReceivedWith('U', 51).size();
    EXPECT_TRUE(session->DropsAfterEachLogin());
}

// A link may wait long before its login (the band waits for the user, a slow server greets
// late): the time it stayed up before the login does not settle it.
TEST_F(SessionLogin, ALinkThatWaitedLongForItsLoginIsNotSettledByThat)
{
    ASSERT_TRUE(host.Shared.Encrypt(QStringLiteral("ann"), QStringLiteral("secret")));
    Serve(146, true);
    server.OnConnect([](FakeServer& s) {
        s.SendWithStream(fake::Message('?', 2), GreetingTree(146, 10, true, Blob), 800);
    });
    server.On('U', 51, [](FakeServer& s, const Frame& f) {
        s.AnswerWithStream(f, LoginAccepted(40, 40, 30, 12), NamesTree("ann", "Ann Operator"));
        s.CloseLink(100);
    });
    session = NewSession(146, true);
    session->SettledLinkMs = 500;
    session->SetOnline(true);
    ASSERT_TRUE(PumpUntil([&] {
        return std::any_of(mainForm.Failures.begin(), mainForm.Failures.end(),
                           [](const auto& failure) { return failure.second == EC_LINKDROPSAFTERLOGIN; });
    }, 20000)) << "the report; logins " << server.ReceivedWith('U', 51).size();
    EXPECT_EQ(mainForm.Failures.size(), 1u);
}
