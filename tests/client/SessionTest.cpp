/*
 * Drives a session against a fake server and fake application core and checks the state it
 * reports: ready, inaccessible, online or closed. The tests get their session from Open or
 * NewSession, fake the finished loads with MarkLoaded, and send application events through
 * core.NotifyEvent. What the session announces is read back with CountEvents, whose count runs on
 * through a test, so a later expectation includes the earlier events.
 */
#include "tests/client/SessionFixtures.h"

#include "client/UserGroupsList.h"

namespace {

using Session = SessionFixture;

// At protocol 141 loaded terminals are enough, while loaded parameters alone are not; at 146 both
// are needed, so terminals alone leave the session loading. The third flag of MarkLoaded stays
// false here, which shows that readiness does not depend on it.
TEST_F(Session, IsReadyWithTerminalsAndParametersOrAtProtocol141)
{
    struct Case {
        std::uint16_t protocol;
        bool terminals, parameters, ready;
    };
    for (const Case c : {Case{141, true, false, true}, Case{141, false, true, false}, Case{146, true, false, false},
                         Case{146, true, true, true}}) {
        SCOPED_TRACE(c.protocol);
        Open(c.protocol);
        MarkLoaded(c.terminals, c.parameters, false);
        EXPECT_EQ(session->IsReady(), c.ready);
        EXPECT_EQ(session->IsConnected(), c.ready);
        EXPECT_EQ(session->IsLoading(), !c.ready);
        session.reset();
    }
}

// Either change ends the state: a user in Session, or a server that no longer requires a login.
// The second half removes the user again to show that the requirement alone decides then.
TEST_F(Session, IsInaccessibleWhileARequiredLoginHasNoUser)
{
    Open(146, true);
    MarkLoaded(true, true, true);
    EXPECT_TRUE(session->IsInaccessible());
    session->Session = AddUser(4, QStringLiteral("ann"));
    EXPECT_FALSE(session->IsInaccessible());
    session->ServerInfo.LoginRequired = false;
    session->Session = nullptr;
    EXPECT_FALSE(session->IsInaccessible());
}

// With one of the three loads missing, CheckOnline raises nothing. Once all three are there, each
// call raises the event again, because a repeated load has to be announced too: two calls, two
// events.
TEST_F(Session, GoesOnlineEachTimeALoadFinishesWhileTheOthersAreLoaded)
{
    Open(146);
    session->CheckOnline();
    MarkLoaded(true, true, false);
    session->CheckOnline();
    EXPECT_EQ(CountEvents(2, 2, 0), 0);
    MarkLoaded(true, true, true);
    session->CheckOnline();
    session->CheckOnline(); // a new load of one of the three
    EXPECT_EQ(CountEvents(2, 2, 0), 2);
}

// The name is built from two texts: text 3000 is the pattern and text 3001 replaces its %s1, which
// gives "Level twenty users".
TEST_F(Session, OnlineFillsBuiltInGroupNamesFromTheTexts)
{
    core.Texts[3000] = QStringLiteral("Level %s1 users");
    core.Texts[3001] = QStringLiteral("twenty");
    Open(146);
    TUserGroupsList& groups = *session->Tables->UserGroups;
    auto* named = new TUserGroupRecord(&groups);
    named->ID = 2000000020;
    named->BuiltIn = true;
    named->CaptionTextID = 3000;
    named->ArgumentTextID = 3001;
    groups.Add(static_cast<rtl::TObject*>(named));
    MarkLoaded(true, true, true);
    session->CheckOnline();
    EXPECT_EQ(named->Name, "Level twenty users");
    named->Name = QStringLiteral("kept");
    // With false, a name that is already filled in stays. The language event below replaces it,
    // since the old name would be in the wrong language.
    session->TranslateBuiltInGroupNames(false);
    EXPECT_EQ(named->Name, "kept");
    core.NotifyEvent(0, 1, 1, 0); // language changed
    EXPECT_EQ(named->Name, "Level twenty users");
}

// While LoggingIn is set, a closed connection keeps the users and the current user, and the event
// carries 1. Without it both go and the event carries 0.
TEST_F(Session, ClosingDropsTheUsersExceptInTheReconnectStep)
{
    Open(146);
    session->Session = AddUser(4, QStringLiteral("ann"));
    session->LoggingIn = true; // the base's reconnect step
    session->ConnectionClosed();
    EXPECT_EQ(session->UsersClient->Sessions.size(), 1u);
    EXPECT_NE(session->Session, nullptr);
    EXPECT_EQ(CountEvents(2, 3, 1), 1);

    session->LoggingIn = false;
    session->ConnectionClosed();
    EXPECT_TRUE(session->UsersClient->Sessions.empty());
    // Session pointed at the user that was just dropped, so it has to be cleared along with the
    // list.
    EXPECT_EQ(session->Session, nullptr);
    EXPECT_EQ(CountEvents(2, 3, 0), 1);
}

// Code 42 has no text of its own and gets the general text 901 with the code in parentheses; 100
// maps to text 155. For 126 the version replaces %a: protocol 146 with minor 5 is written as
// 1.46.5.
TEST_F(Session, FailureTexts)
{
    core.Texts[901] = QStringLiteral("Cannot connect.");
    core.Texts[900] = QStringLiteral("Version %a is not supported!");
    core.Texts[155] = QStringLiteral("Userid or password is wrong.");
    session = NewSession(146);
    session->ServerInfo.ProtocolMinor = 5;
    EXPECT_EQ(session->GetFailureText(42), "Cannot connect. (42)");
    EXPECT_EQ(session->GetFailureText(100), "Userid or password is wrong.");
    EXPECT_EQ(session->GetFailureText(126), "Version 1.46.5 is not supported!");
}

// Features 3 and 1001 depend on the protocol alone, from 146 and 144. Feature 5 also looks at the
// server version at protocol 146, where low word 17 is too old and 18 is enough; at 147 even
// server version 0 passes.
TEST_F(Session, ServerSupportsFeaturesByProtocolAndServerVersion)
{
    struct Case {
        int feature;
        std::uint16_t protocol;
        std::uint32_t serverVersion;
        bool supported;
    };
    session = NewSession(146);
    for (const Case c : {Case{3, 145, 0, false}, Case{3, 146, 0, true}, Case{5, 146, (146u << 16) | 17, false},
                         Case{5, 146, (146u << 16) | 18, true}, Case{5, 147, 0, true}, Case{1001, 144, 0, true},
                         Case{1001, 143, 0, false}}) {
        SCOPED_TRACE(testing::Message() << c.feature << " at " << c.protocol);
        session->ServerInfo.ProtocolVersion = c.protocol;
        session->ServerInfo.ServerVersion = c.serverVersion;
        EXPECT_EQ(session->ServerSupports(c.feature), c.supported);
    }
}

TEST_F(Session, TheLastUserLoggedOffTakesAnOpenServerOffline)
{
    Open(146);
    MarkLoaded(true, true, true);
    session->Online = true;
    session->Session = AddUser(4, QStringLiteral("ann"));
    const QString name = QStringLiteral("ann");
    // The event carries the name as a pointer in an integer argument, so the string must live
    // until the call returns. The expectations right after it need the users to be handled within
    // the call.
    core.NotifyEvent(0, 1, 7, reinterpret_cast<std::intptr_t>(&name));
    EXPECT_TRUE(session->UsersClient->Sessions.empty());
    EXPECT_EQ(session->Session, nullptr);
    EXPECT_FALSE(session->Online);
    EXPECT_TRUE(server.WaitForLinkClosed(3000));
}

// Same event as in the test before, but here the server requires a login, so losing the last user
// does not take the session offline.
TEST_F(Session, AServerThatDemandsALoginStaysOnlineWhenItsLastUserLeaves)
{
    Open(146, true);
    MarkLoaded(true, true, true);
    session->Online = true;
    AddUser(4, QStringLiteral("ann"));
    const QString name = QStringLiteral("ann");
    core.NotifyEvent(0, 1, 7, reinterpret_cast<std::intptr_t>(&name));
    EXPECT_TRUE(session->Online);
}

// Only the latitude is set, so the longitude keeps its default of 4.14. The second ItemChanged
// finds the same values and adds no event, which is why the count stays at 1.
TEST_F(Session, LocationComesFromTheServerSettingsAndIsAnnouncedWhenChanged)
{
    session = NewSession(146);
    session->ServerSettings->Local = true;
    TObjectPerFormRecord* object = session->ServerSettings->GetObject(1, true);
    EXPECT_EQ(session->Latitude, 52.02);
    object->Properties.SetValue(QStringLiteral("Latitude"), QStringLiteral("51.5"));
    session->ServerSettings->ItemChanged();
    EXPECT_EQ(session->Latitude, 51.5);
    EXPECT_EQ(session->Longitude, 4.14);
    EXPECT_EQ(CountEvents(1, 4, 0), 1);
    session->ServerSettings->ItemChanged();
    EXPECT_EQ(CountEvents(1, 4, 0), 1);
}

// Only the second session waits in the shared login panel. Destroying the first must therefore
// leave the panel alone; it is freed when the session waiting in it goes.
TEST_F(Session, DestroyingRaisesItsEventAndLeavesAPanelOthersWaitIn)
{
    session = NewSession(146);
    auto other = NewSession(146);
    FakeLoginPanel* panel = static_cast<FakeLoginPanel*>(host.LoginPanel(true));
    panel->AddNeedsLogin(other.get(), {}, {}, {});
    session.reset();
    EXPECT_EQ(CountEvents(2, 4, 0), 1);
    EXPECT_EQ(host.PanelsFreed, 0);
    other.reset();
    EXPECT_EQ(host.PanelsFreed, 1);
}

TEST_F(Session, SetServerNameChangesNothing)
{
    session = NewSession(146);
    session->ServerInfo.ServerName = QStringLiteral("Plant");
    EXPECT_FALSE(session->SetServerName(QStringLiteral("Other")));
    EXPECT_EQ(session->ServerInfo.ServerName, "Plant");
}

// The current user's root normally gets the key LM7, and plain 7 once RegistryRoot itself is the
// current user. Form 0 adds no Forms part to the path.
TEST_F(Session, RegistryPathsOfTheServersSettings)
{
    session = NewSession(146);
    EXPECT_EQ(session->GetRegistryPath(IVuskSessionHost::RootCurrentUser, 1), "HKCU\\Viewer\\LM7\\Forms\\1");
    EXPECT_EQ(session->GetRegistryPath(IVuskSessionHost::RootLocalMachine, 1), "HKLM\\Viewer\\7\\Forms\\1");
    session->RegistryRoot = IVuskSessionHost::RootCurrentUser;
    EXPECT_EQ(session->GetRegistryPath(IVuskSessionHost::RootCurrentUser, 0), "HKCU\\Viewer\\7");
}

} // namespace
