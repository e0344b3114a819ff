// The users client that the running program gives every session: settings per operator, the
// station's unlock, and the main window's user display.
#include "AppFixtures.h"

#include "app/core/ScadaClientUsersEx.h"
#include "app/mainwindow/MainSessionHost.h"
#include "app/mainwindow/ViewerServices.h"
#include "client/VuskClient.h"
#include "foundation/CryptedValue.h"
#include "platform/sys/MainForm.h"
#include "tests/client/ClientFixtures.h"
#include "demo/server/FakeServer.h"
#include "tests/protocol/LoginFixtures.h"
#include "tests/support/EventPump.h"

namespace {

// Builds the record a login answer would carry. The caller owns it until LogIn moves it into
// AddSession, so each simulated login needs a fresh one.
std::unique_ptr<TScadaUserInfo> Entry(std::uint32_t id, const char* name, const char* fullName)
{
    auto record = std::make_unique<TScadaUserInfo>();
    record->UserID = id;
    record->UserName = QString::fromLatin1(name);
    record->FullName = QString::fromLatin1(fullName);
    return record;
}

// A session made while the program's services are installed, a main form that records the user
// notices it is sent, and the nameless operator in charge with his language.
class UsersClientTest : public CoreFixture {
protected:
    // The order matters: the nameless operator's settings are loaded before his LanguageID is
    // passed to SetLanguage, and the main form target is in place before a session exists that
    // could send it notices.
    void SetUp() override
    {
        CoreFixture::SetUp();
        MakeCore();
        ASSERT_TRUE(AddUserSettings(QString(), QStringLiteral("-")));
        LoadUserSettings(CurrentUserSettings, QString());
        ASSERT_TRUE(VuskCore->SetLanguage(CurrentUserSettings.LanguageID));
        sys::SetMainFormTarget(&mainForm);
        session = std::make_unique<TVuskClient>();
        session->ServerInfo.LoginRequired = true;
    }
    // The session goes first, while the form target and the core still exist. The target points at
    // a member of this fixture and CurrentUserSettings is global, so both are reset here or they
    // would leak into the next test.
    void TearDown() override
    {
        session.reset();
        sys::SetMainFormTarget(nullptr);
        CurrentUserSettings = TUserSettings();
        CoreFixture::TearDown();
    }
    // A login whose answer names the user, the password typed here or remembered.
    void LogIn(std::unique_ptr<TScadaUserInfo> record, bool typedHere)
    {
        // Set before AddSession, which takes the flag into account and leaves it false; set
        // afterwards it would miss this login and count for the next.
        session->LoginPasswordTyped = typedHere;
        session->UsersClient->AddSession(std::move(record));
    }

    TViewerServices services;
    std::vector<sys::WParam> notices;
    // Records the wParam of WM_APP + 402 only; other messages are answered 0 and leave no trace in
    // notices.
    sys::MessageTarget mainForm{[this](unsigned message, sys::WParam wParam, sys::LParam) {
        if (message == sys::WM_APP + 402)
            notices.push_back(wParam);
        return sys::LResult(0);
    }};
    std::unique_ptr<TVuskClient> session;
};

TEST_F(UsersClientTest, TheProgramsSessionsGetTheUsersClientThatWorksTheHooks)
{
    EXPECT_NE(dynamic_cast<TScadaClientUsersEx*>(session->UsersClient.get()), nullptr);
}

TEST_F(UsersClientTest, AnotherOperatorGetsHisOwnSettingsAndLanguageWithoutAnUnlock)
{
    WriteUserSetting(QStringLiteral("bob"), QStringLiteral("LanguageID"), 2);
    // Taken while the nameless operator's language is still active, to show later that the text
    // itself changed and not just the LanguageID.
    const QString dutch = VuskCore->GetText(11);
    LogIn(Entry(7, "bob", "Bob Operator"), true);
    ASSERT_NE(FindUserSettings(QStringLiteral("bob")), nullptr);
    EXPECT_EQ(FindUserSettings(QStringLiteral("bob"))->FullName, "Bob Operator");
    EXPECT_EQ(CurrentUserSettings.UserName, "bob");
    EXPECT_EQ(CurrentUserSettings.LanguageID, 2);
    EXPECT_NE(VuskCore->GetText(11), dutch);
    EXPECT_TRUE(notices.empty()); // no unlock for a user who is not in charge
}

TEST_F(UsersClientTest, OnlyAPasswordTypedHereUnlocksForTheOperatorInCharge)
{
    // Puts bob in charge, so that the logins in the loop are by the operator already in charge.
    // Its own notices are cleared before the first case.
    LogIn(Entry(7, "bob", "Bob"), true);
    // Changed in memory only: if a repeated login loaded his settings afresh, the 260 would be
    // lost.
    CurrentUserSettings.TreeWidth = 260;
    struct Case {
        const char* name;
        bool typedHere;
        std::vector<sys::WParam> notices;
    };
    const Case cases[] = {
        {"the automatic login with a remembered password", false, {}},
        {"a login typed at the station", true, {57}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        notices.clear();
        LogIn(Entry(7, "bob", "Bob"), c.typedHere);
        EXPECT_EQ(notices, c.notices);
        EXPECT_EQ(CurrentUserSettings.UserName, "bob");
        EXPECT_EQ(CurrentUserSettings.TreeWidth, 260); // his settings are kept as they are
        EXPECT_FALSE(session->LoginPasswordTyped);     // a typed login speaks once
    }
}

TEST_F(UsersClientTest, ASecondEntryOfAKnownUserLeavesHisRecordAndSessionChangesReachTheWindow)
{
    ASSERT_TRUE(AddUserSettings(QStringLiteral("anna"), QStringLiteral("Anna")));
    TUserSettings* record = FindUserSettings(QStringLiteral("anna"));
    record->TreeWidth = 300;
    LogIn(Entry(9, "anna", "Anna Renamed"), false);
    // Compares the pointer, so a replaced record fails even with equal contents. Unlike bob, who
    // had no full name on record before his login, anna keeps "Anna" and not the "Anna Renamed" of
    // the login.
    EXPECT_EQ(FindUserSettings(QStringLiteral("anna")), record);
    EXPECT_EQ(record->FullName, "Anna");
    // The login put anna in charge in place of the nameless operator, and the 300 set on her
    // record above came along.
    EXPECT_EQ(CurrentUserSettings.TreeWidth, 300);

    notices.clear();
    session->UsersClient->UpdateLoggedInSession(1, 2, 9, QStringLiteral("anna"), true);
    EXPECT_FALSE(notices.empty());
    // all_of is true for an empty list, hence the check before it. The number of notices is left
    // open; each must be 55.
    EXPECT_TRUE(std::all_of(notices.begin(), notices.end(), [](sys::WParam code) { return code == 55; }));
}

// A plant server that demands a login and accepts "piet", and the station's operator in charge is
// piet, whose password the station remembers.
class UsersClientLoginTest : public UsersClientTest {
protected:
    // Prepares the server's answers and the session but does not connect; each test calls
    // SetOnline itself once everything is in place.
    void SetUp() override
    {
        UsersClientTest::SetUp();
        server.OnConnect([](fake::FakeServer& s) {
            TKPTObject info;
            info.LoadFromBytes(GreetingTree(147, 1, true, Blob));
            // A block of 12 zero bytes with 10 written at offset 0 and 146 at offset 6; the length
            // given to AddData must match it.
            QByteArray protocol = Zeros(12);
            Poke(protocol, 0, fake::U16(10));
            Poke(protocol, 6, fake::U16(146));
            info.AddData(1, protocol.constData(), 12);
            s.SendWithStream(fake::Message('?', 2), info.SaveToBytes());
        });
        server.On('U', 50, [](fake::FakeServer& s, const fake::Frame& f) {
            s.Answer(f, HelloAnswerWithSession(0, 5, QByteArray(32, 'k')));
        });
        server.On('U', 51, [](fake::FakeServer& s, const fake::Frame& f) {
            s.AnswerWithStream(f, LoginAccepted(40, 50, 50, 12), NamesTree("piet", "Piet Operator"));
        });
        session->Port = server.Port();
        session->Hosts = QStringList{QStringLiteral("127.0.0.1")};
        session->ShutdownWaitMs = 1000;
        ASSERT_TRUE(AddUserSettings(QStringLiteral("piet"), QStringLiteral("Piet Operator")));
        // Piet is in charge before the first login, so that login is by the operator in charge,
        // the case in which a typed password would send notice 57.
        SwitchUserSettings(QStringLiteral("piet"), true);
        ASSERT_TRUE(session->StoredCredential->Encrypt(QStringLiteral("piet"), QStringLiteral("geheim")));
    }
    // The session is taken offline and destroyed before the host and the server it talks to. The
    // base TearDown then resets an already empty session pointer, which does nothing.
    void TearDown() override
    {
        session->SetOnline(false);
        session.reset();
        host.reset();
        UsersClientTest::TearDown();
    }
    // The count runs from the server's start, so a reconnect is awaited with 2, not 1. Both
    // conditions are needed: just after a lost link the state may still read online from the login
    // before. One login too many also fails, as the count must match exactly.
    bool OnlineAfterLogins(std::size_t logins)
    {
        return PumpUntil([&] {
            return server.ReceivedWith('U', 51).size() == logins &&
                   session->LoginState.load() == TScadaConnection::StateOnline;
        }, 5000);
    }

    // Sent in the greeting and used again by the test to decipher the password, so both must use
    // the same bytes. Being static, it is usable in the server's lambdas without a capture.
    inline static const QByteArray Blob{"users-blob"};
    // Made with the fixture, so it exists before SetUp creates the session.
    std::unique_ptr<TMainSessionHost> host = std::make_unique<TMainSessionHost>();
    fake::FakeServer server;
};

TEST_F(UsersClientLoginTest, TheAutomaticLoginWithTheRememberedPasswordKeepsTheStationLocked)
{
    session->SetOnline(true);
    ASSERT_TRUE(OnlineAfterLogins(1)) << session->FailureCode.load();
    // Shows that the remembered password is what was sent; the assertion before it guarantees that
    // frame 0 exists.
    EXPECT_EQ(DecipherNode(server.ReceivedWith('U', 51)[0].stream, 14, Blob), "geheim");
    // The link is lost and the session logs in again by itself, with nobody at the station.
    server.CloseLink();
    ASSERT_TRUE(OnlineAfterLogins(2)) << session->FailureCode.load();
    // Covers both logins, as notices is not cleared between them. Only code 57 is ruled out; other
    // notices may arrive.
    EXPECT_EQ(std::count(notices.begin(), notices.end(), 57), 0);
    EXPECT_EQ(CurrentUserSettings.UserName, "piet");
}

} // namespace
