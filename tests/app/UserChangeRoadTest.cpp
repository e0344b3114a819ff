// The station changes its user: a log-off, a switch to another user, also while the server is
// away, and the pincode on the account page. The windows a user's level or rights guard go with
// the user who could open them, and the dashboard keeps its chambers. A login the server refuses
// or answers unreadably, one typed while the server is away, and one at a server of an older
// protocol are told on the band.
#include "OperatorRoadFixture.h"
#include "app/core/PopupMessages.h"

#include <QMdiArea>
#include <QMdiSubWindow>

#include <mutex>

namespace {

// The MDI view answering the view query with that id; none when there is none.
QWidget* OpenView(TfrmMain& form, std::int32_t viewId)
{
    for (QWidget* child : form.MdiChildren()) {
        TViewQueryInfo query;
        if (SendFormMessage(child, sys::WM_APP + 500, reinterpret_cast<sys::WParam>(&query), 0) != 0 &&
            query.ViewID == viewId)
            return child;
    }
    return nullptr;
}

bool TabShown(TfrmMain& form, std::int32_t viewId)
{
    TVuskMenuBarItems& items = form.mnuBar->Items();
    for (int i = 0; i < items.Count(); ++i)
        if (items.GetItem(i)->Tag == viewId && items.GetItem(i)->Visible() && !items.GetItem(i)->Closing())
            return true;
    return false;
}

enum class TUserChange { LogOff, SwitchToOperator };

struct TGuardedView {
    const char* Name;
    const char* User;
    std::int32_t ViewID;
    void (TNodeServer::*Open)(QAction*);
    TUserChange Change;
};

class GuardedViewRoad : public OperatorRoad, public ::testing::WithParamInterface<TGuardedView> {};

} // namespace

// The guarded window is opened from the explorer and is the tab in front when its user goes.
TEST_P(GuardedViewRoad, TheWindowInFrontGoesWithTheUserWhoMayOpenIt)
{
    const TGuardedView& c = GetParam();
    if (TViewerObjectDef* entry = FindViewerObjectDef(TfrmSystemSetup2::ViewID))
        standIns.emplace_back(TfrmSystemSetup2::ViewID, entry->ViewClass);
    RegisterSystemSetupView();
    const QString user = QString::fromLatin1(c.User);
    TVuskClient* session = LoggedInWindow([user](TLoginPanel&) { LogInOnTheBand(user); });
    ASSERT_TRUE(PumpUntil([&] { return session->Terminals->Valid; }, 8000))
        << "the terminals of the server";
    (TopServer()->*c.Open)(nullptr);
    QWidget* view = nullptr;
    ASSERT_TRUE(PumpUntil([&] {
        view = OpenView(*form, c.ViewID);
        return view && form->ActiveMdiChild() == view && view->isVisible();
    }, 5000)) << "the " << c.Name << " in front";
    ASSERT_TRUE(TabShown(*form, c.ViewID));

    if (c.Change == TUserChange::LogOff) {
        form->mnuLogOff->trigger();
        // Nobody is left: the server goes offline.
        ASSERT_TRUE(PumpUntil([&] { return !session->LinkUp.load() && !session->IsStarting(); }, 5000))
            << "the log-off";
    } else {
        // "Andere gebruiker..." once the first login has handed the window back.
        ASSERT_TRUE(PumpUntil([&] {
            TLoginPanel* band = LoginPanel();
            return session->IsReady() && form->isEnabled() && (!band || !band->HostForm() || !band->HostForm()->isVisible());
        }, 5000))
            << "the first login to end";
        AnswerLogins([](TLoginPanel&) { LogInOnTheBand(QStringLiteral("operator")); });
        form->mnuLoginAsClick();
        ASSERT_TRUE(PumpUntil([&] { return CurrentUserSettings.UserName == QLatin1String("operator"); }, 15000))
            << "the switch to the operator";
        answering.stop();
    }
    EXPECT_TRUE(PumpUntil([&] { return !OpenView(*form, c.ViewID); }, 5000))
        << "the " << c.Name << " stayed open for a user who may not open it";
    EXPECT_FALSE(TabShown(*form, c.ViewID));
}

INSTANTIATE_TEST_SUITE_P(
    Windows, GuardedViewRoad,
    ::testing::Values(
        TGuardedView{"set-up window", "service", TfrmSystemSetup2::ViewID, &TNodeServer::ShowSystemSetup, TUserChange::LogOff},
        TGuardedView{"set-up window", "service", TfrmSystemSetup2::ViewID, &TNodeServer::ShowSystemSetup,
                     TUserChange::SwitchToOperator},
        TGuardedView{"user manager", "admin", TfrmUserMgr::ViewID, &TNodeServer::ShowUserManager, TUserChange::LogOff}),
    [](const ::testing::TestParamInfo<TGuardedView>& info) {
        return std::to_string(info.index) + (info.param.Change == TUserChange::LogOff ? "_LogOff" : "_Switch");
    });

namespace {

// The chamber tiles the dashboard shows with their first value.
int ChambersShowing()
{
    TScadaAppDidevoru* app = TScadaAppDidevoru::Instance();
    int showing = 0;
    for (int i = 0; app && i < app->Components->Count(); ++i)
        if (auto* tile = dynamic_cast<TFytoZuzudEdir*>(app->Components->GetItem(i)->Control);
            tile && tile->FirstValue && app->Components->GetItem(i)->IsShowing() && !tile->FirstValue->Caption.isEmpty())
            ++showing;
    return showing;
}

// The user changes as the station's users make them: "Andere gebruiker..." on the band, and the
// switched-in user's "Afmelden", after which the one before unlocks with his code.
class UserChangeRoad : public OperatorRoad {
protected:
    // "Andere gebruiker..." on the band, once the window is the operator's.
    void SwitchTo(const QString& user)
    {
        ASSERT_TRUE(PumpUntil([&] { return WindowFree() && TopServer()->Session()->IsReady(); }, 8000))
            << "the window to be free for the switch";
        AnswerLogins([user](TLoginPanel&) { LogInOnTheBand(user); });
        form->mnuLoginAsClick();
        ASSERT_TRUE(PumpUntil([&] { return CurrentUserSettings.UserName == user; }, 15000)) << "the switch to " << user.toStdString();
        answering.stop();
    }
    // The switched-in user logs off; the station goes back to the user before, who unlocks it.
    void LogOffBackTo(const QString& user, const QString& code)
    {
        // The switch's user is set before its band has let go of the window, which stays disabled
        // until then: "Afmelden" cannot be chosen, nor a key pressed, before that.
        ASSERT_TRUE(PumpUntil([&] { return WindowFree(); }, 5000)) << "the window to be free after the switch";
        form->mnuLogOff->trigger();
        ASSERT_TRUE(PumpUntil([&] {
            return form->Locked() && !form->panUnlock->isHidden() && form->panKeyBoard->isVisible() &&
                   form->UnlockUserName() == user;
        }, 5000)) << "the keypad to ask the code of " << user.toStdString();
        for (const QChar digit : code)
            Press(form->shapeNo[digit.digitValue()]);
        ASSERT_TRUE(PumpUntil([&] { return !form->Locked(); }, 5000))
            << "the code to unlock the station; the keypad says \""
            << form->labByPassword->text().toStdString() << '"';
    }
};

class DashboardUserRoad : public UserChangeRoad {
protected:
    void TearDown() override
    {
        // The application and its tiles go while the program's fonts are there.
        FreeViewerSingleton(TScadaAppDidevoru::ApplicationType);
        SetClimateChamberHooks({});
        UserChangeRoad::TearDown();
    }
    void LogOffBackToTheOperator() { LogOffBackTo(QStringLiteral("operator"), QStringLiteral("0427")); }
};

} // namespace

TEST_F(DashboardUserRoad, TheChambersStayAfterASwitchedInUserLogsOff)
{
    TfrmDashBoard* dashboard = LoggedInDashboard();
    ASSERT_NE(dashboard, nullptr);
    ASSERT_TRUE(PumpUntil([] { return ChambersShowing() == 3; }, 8000)) << "the three chambers, " << ChambersShowing();
    SwitchTo(QStringLiteral("service"));
    LogOffBackToTheOperator();
    EXPECT_TRUE(PumpUntil([] { return ChambersShowing() == 3; }, 8000))
        << "the three chambers after the log-off, " << ChambersShowing() << " shown";
}

// A link's close told after the session is back, as the previous user's link ends, leaves the
// live session's tiles; tiles that went for whatever reason come back with the next user.
TEST_F(DashboardUserRoad, ALateCloseKeepsTheTilesAndAUserChangeBuildsThemAnew)
{
    TfrmDashBoard* dashboard = LoggedInDashboard();
    ASSERT_NE(dashboard, nullptr);
    ASSERT_TRUE(PumpUntil([] { return ChambersShowing() == 3; }, 8000)) << "the three chambers, " << ChambersShowing();
    TScadaAppDidevoru* app = TScadaAppDidevoru::Instance();
    app->LostLinkHideMs = 5;
    app->OfflineHideMs = 5;
    TVuskClient* session = TopServer()->Session();
    NotifyEvent(static_cast<std::uint32_t>(session->ServerID()), TVuskClient::SessionChannel,
                TVuskClient::SessionClosedCode, 0);
    EXPECT_TRUE(app->PendingSessions.empty()) << "the live session's tiles were marked to go";

    // Tiles hidden as a closed session hides them (the late answer's road).
    dashboard->AttachSession(session, false);
    ASSERT_TRUE(PumpUntil([] { return ChambersShowing() == 0; }, 5000)) << "the tiles to go";
    SwitchTo(QStringLiteral("service"));
    EXPECT_TRUE(PumpUntil([] { return ChambersShowing() == 3; }, 8000))
        << "the three chambers for the new user, " << ChambersShowing() << " shown";
}

namespace {

// The engineer's set-up window across a server that stops and starts again under it.
class SetupWindowRoad : public UserChangeRoad {
protected:
    void SetUp() override
    {
        UserChangeRoad::SetUp();
        if (TViewerObjectDef* entry = FindViewerObjectDef(TfrmSystemSetup2::ViewID))
            standIns.emplace_back(TfrmSystemSetup2::ViewID, entry->ViewClass);
        RegisterSystemSetupView();
    }
    // "Systeem setup..." of the server: the window once it is in front with its tab.
    QWidget* SetupInFront()
    {
        TopServer()->ShowSystemSetup(nullptr);
        QWidget* view = nullptr;
        PumpUntil([&] {
            view = OpenView(*form, TfrmSystemSetup2::ViewID);
            return view && InFront(view);
        }, 5000);
        return view && InFront(view) ? view : nullptr;
    }
    bool InFront(QWidget* view) const
    {
        const int active = form->mnuBar->ActiveItem();
        TVuskMenuBarItems& items = form->mnuBar->Items();
        return form->ActiveMdiChild() == view && view->isVisible() && active >= 0 && active < items.Count() &&
               items.GetItem(active)->Tag == TfrmSystemSetup2::ViewID && items.GetItem(active)->Visible();
    }
    // The server stops and starts again; the engineer types his password on the band.
    void ServerRestarts(TVuskClient* session, const QString& user)
    {
        server.StopListening();
        server.CloseLink();
        server.Listen();
        ASSERT_TRUE(PumpUntil([&] { return !session->IsReady(); }, 5000)) << "the session to see the link gone";
        AnswerLogins([user](TLoginPanel&) { LogInOnTheBand(user); });
        ASSERT_TRUE(PumpUntil([&] { return session->IsReady() && WindowFree(); }, 30000))
            << "the engineer to be logged in again";
        answering.stop();
        PumpFor(200);
    }
    // The window list's entry of the view, as "Venster" shows it.
    QAction* WindowEntry(QWidget* view)
    {
        form->mnuWindowClick();
        for (QAction* entry : form->mnuWindow->actions())
            if (entry->property("Tag").value<qintptr>() == reinterpret_cast<qintptr>(view))
                return entry;
        return nullptr;
    }
};

} // namespace

// The engineer's road: in, a switch to the operator and back by his log-off, the set-up window,
// and the server gone and back under it. The window keeps its tab, and "Systeem setup..." and
// the window list bring it to the front.
TEST_F(SetupWindowRoad, TheSetupWindowComesBackAfterTheServerRestarts)
{
    TVuskClient* session = LoggedInWindow([](TLoginPanel&) { LogInOnTheBand(QStringLiteral("service")); });
    ASSERT_TRUE(PumpUntil([&] { return session->Terminals->Valid; }, 8000)) << "the terminals of the server";
    ASSERT_NO_FATAL_FAILURE(SwitchTo(QStringLiteral("operator")));
    ASSERT_NO_FATAL_FAILURE(LogOffBackTo(QStringLiteral("service"), QStringLiteral("0000")));
    QWidget* view = SetupInFront();
    ASSERT_NE(view, nullptr) << "the set-up window in front";

    ASSERT_NO_FATAL_FAILURE(ServerRestarts(session, QStringLiteral("service")));
    ASSERT_EQ(OpenView(*form, TfrmSystemSetup2::ViewID), view) << "the set-up window went with the lost link";
    EXPECT_TRUE(TabShown(*form, TfrmSystemSetup2::ViewID)) << "the open set-up window lost its tab";
    // Another view in front, "Systeem setup..." and the window list each bring the window back.
    const auto alarmsInFront = [&] {
        TopServer()->ShowAlarms(nullptr);
        return PumpUntil([&] { return !InFront(view); }, 5000);
    };
    ASSERT_TRUE(alarmsInFront()) << "the alarm screen in front";
    ASSERT_EQ(SetupInFront(), view) << "\"Systeem setup...\" did not bring the window to the front";
    ASSERT_TRUE(alarmsInFront()) << "the alarm screen in front";
    QAction* entry = WindowEntry(view);
    ASSERT_NE(entry, nullptr) << "the window list lost the set-up window";
    entry->trigger();
    EXPECT_TRUE(PumpUntil([&] { return InFront(view); }, 5000)) << "the window list did not bring the window to the front";
}

// Another user logs in when the server is back: the engineer's set-up window goes with him once
// the server has said what the new user may open.
TEST_F(SetupWindowRoad, AnotherUserInAfterTheRestartFindsTheSetupWindowGone)
{
    TVuskClient* session = LoggedInWindow([](TLoginPanel&) { LogInOnTheBand(QStringLiteral("service")); });
    ASSERT_TRUE(PumpUntil([&] { return session->Terminals->Valid; }, 8000)) << "the terminals of the server";
    ASSERT_NE(SetupInFront(), nullptr) << "the set-up window in front";

    ASSERT_NO_FATAL_FAILURE(ServerRestarts(session, QStringLiteral("operator")));
    ASSERT_EQ(CurrentUserSettings.UserName, QStringLiteral("operator"));
    EXPECT_TRUE(PumpUntil([&] { return !OpenView(*form, TfrmSystemSetup2::ViewID); }, 5000))
        << "the set-up window stayed open for the operator";
    EXPECT_FALSE(TabShown(*form, TfrmSystemSetup2::ViewID));
}

namespace {

struct TSwitchRoad {
    const char* Name;
    bool ServerStopped;
};

class SwitchUserRoad : public UserChangeRoad, public ::testing::WithParamInterface<TSwitchRoad> {};

} // namespace

// "Andere gebruiker..." after a login whose password the station remembers, with the link up and
// while the server is away: the band asks at once, or words say that it asks once the server is
// back; the band that asks names nobody and lets the other user in, not the remembered one.
TEST_P(SwitchUserRoad, TheOtherUserIsAskedForAndLogsIn)
{
    const TSwitchRoad& c = GetParam();
    TVuskClient* session = LoggedInWindow([](TLoginPanel& panel) {
        TypeOperator(panel);
        panel.Controls().RememberBox->setChecked(true);
        panel.Controls().LoginButton->click();
    });
    ASSERT_TRUE(PumpUntil([&] { return WindowFree() && session->IsReady(); }, 8000)) << "the operator's window";
    if (c.ServerStopped) {
        server.StopListening();
        server.CloseLink();
        // A connect has failed: the station retries the server meanwhile.
        ASSERT_TRUE(PumpUntil([&] {
            return !session->IsReady() && !session->LinkUp.load() && session->FailureCode.load() != 0;
        }, 5000)) << "the session to try the stopped server";
    }
    bool asked = false;
    QString named;
    AnswerLogins([&](TLoginPanel& panel) {
        if (!asked)
            named = panel.Controls().UserEdit->text();
        asked = true;
        LogInOnTheBand(QStringLiteral("service"));
    });
    ASSERT_TRUE(form->mnuSwitchUser->isEnabled());
    form->mnuSwitchUser->trigger();
    const QString words = VuskCore->GetText(214);
    const bool told = PopupStrip() && PopupStrip()->FindMessage(words);
    EXPECT_EQ(told, c.ServerStopped) << "the words that the band asks once the server is back";
    if (c.ServerStopped) {
        PumpFor(300);
        EXPECT_FALSE(asked) << "a band while the server is away";
        server.Listen();
    }
    ASSERT_TRUE(PumpUntil([&] { return CurrentUserSettings.UserName == QLatin1String("service"); }, 30000))
        << "the switch; the band " << (asked ? "asked" : "never asked") << ", the station's user is "
        << CurrentUserSettings.UserName.toStdString();
    answering.stop();
    EXPECT_TRUE(named.isEmpty()) << "the band named " << named.toStdString();
    ASSERT_NE(session->Session, nullptr);
    EXPECT_EQ(session->Session->UserName, QStringLiteral("service"));
}

INSTANTIATE_TEST_SUITE_P(Links, SwitchUserRoad,
                         ::testing::Values(TSwitchRoad{"LinkUp", false}, TSwitchRoad{"ServerStopped", true}),
                         [](const ::testing::TestParamInfo<TSwitchRoad>& info) { return info.param.Name; });

// A login typed while the server is away waits on the band, which says that the server cannot be
// reached and that the station goes on trying; once the server is back the login goes out by
// itself and the band lets go.
TEST_F(UserChangeRoad, ALoginTypedWhileTheServerIsAwayIsToldAndGoesOutOnceItIsBack)
{
    TVuskClient* session = nullptr;
    // The band waits in a loop of its own: what the user does happens there. Once it asks, the
    // server goes; once the station tries it again, the user logs in; asked again, he would log
    // in once more (the test fails on it).
    enum class TStep { BandUp, ServerStopped, LoginTyped } step = TStep::BandUp;
    QStringList askedAgain;
    AnswerLogins([&](TLoginPanel& panel) {
        switch (step) {
        case TStep::BandUp:
            server.StopListening();
            server.CloseLink();
            step = TStep::ServerStopped;
            return;
        case TStep::ServerStopped:
            if (session->LinkUp.load() || session->LoginState.load() != TScadaConnection::StateWaitingForServer)
                return;
            TypeOperatorAndLogIn(panel);
            step = TStep::LoginTyped;
            return;
        case TStep::LoginTyped:
            askedAgain << panel.Controls().Status->text();
            TypeOperatorAndLogIn(panel);
            return;
        }
    });
    session = StartWindow();
    ASSERT_TRUE(PumpUntil([&] { return step == TStep::LoginTyped; }, 10000)) << "the login typed while the server is away";
    const TLoginPanel::TControls& band = LoginPanel()->Controls();
    EXPECT_TRUE(PumpUntil([&] { return band.Status->text() == VuskCore->GetText(8711); }, 3000))
        << "the band says " << band.Status->text().toStdString();
    PumpFor(300);
    EXPECT_TRUE(band.Status->isVisible() && band.WaitImage->isVisible()) << "the band waits for the server";
    EXPECT_EQ(session->LoginState.load(), TScadaConnection::StateWaitingForServer);

    server.Listen();
    ASSERT_TRUE(PumpUntil([&] { return Online(session) && WindowFree(); }, 15000))
        << "the login once the server is back";
    EXPECT_EQ(askedAgain, QStringList()) << "the band asked again";
    EXPECT_EQ(CurrentUserSettings.UserName, QStringLiteral("operator"));
    ASSERT_NE(session->Session, nullptr);
    EXPECT_EQ(session->Session->UserName, QStringLiteral("operator"));
}

namespace {

// The demo installation as a server of an older protocol serves it, with every request it logs as
// not served.
class OlderServerRoad : public UserChangeRoad, public ::testing::WithParamInterface<std::uint16_t> {
protected:
    void SetUp() override
    {
        UserChangeRoad::SetUp();
        stationPort = olderServer.Port();
        olderPlant.SetLog([this](const QString& line) {
            if (line.contains(QLatin1String("not served"))) {
                std::lock_guard lock(logGuard);
                notServed << line;
            }
        });
    }
    QStringList NotServed()
    {
        std::lock_guard lock(logGuard);
        return notServed;
    }

    std::mutex logGuard;
    QStringList notServed;
    fake::FakeServer olderServer;
    DemoInstallation olderPlant{olderServer, GetParam()};
};

} // namespace

// A refused login asks again with the fields back, as at current servers; the next login reaches
// the explorer, and the table form opens with its rows, all of it served by the older protocol.
TEST_P(OlderServerRoad, ARefusedLoginAsksAgainAndTheTableFormOpens)
{
    std::deque<QString> users{QStringLiteral("nobody"), QStringLiteral("operator")};
    QStringList statuses;
    TVuskClient* session = LoggedInWindow([&](TLoginPanel& panel) {
        if (users.empty() || panel.LoginState != TLoginPanel::StateWaiting || panel.Controls().WaitImage->isVisible())
            return;
        statuses << panel.Controls().Status->text();
        panel.Controls().UserEdit->setText(users.front());
        panel.Controls().PasswordEdit->setText(users.front());
        users.pop_front();
        panel.Controls().LoginButton->click();
    });
    const auto loaded = [&] {
        return std::vector<bool>{session->Tables->Forms->Loaded, session->Tables->Nodes->Loaded,
                                 session->Terminals->Valid, session->ParametersClient->ValuesReceived};
    };
    ASSERT_TRUE(PumpUntil([&] { return loaded() == std::vector<bool>(4, true); }, 8000))
        << "forms, nodes, terminals, values: " << ::testing::PrintToString(loaded()) << "; the band asked "
        << statuses.size() << " times; not served: " << NotServed().join(QLatin1String("; ")).toStdString();
    TNodeServer* node = TopServer();
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(statuses, (QStringList{QString(), VuskCore->GetText(155)}));
    EXPECT_EQ(node->Session()->Session->UserName, QStringLiteral("operator"));
    TNodeForm* formNode = TableFormNode(node);
    ASSERT_NE(formNode, nullptr) << "the table form in the explorer";
    formNode->Open();
    EXPECT_NE(ShownTable(), nullptr) << "the table form's nine rows";
    EXPECT_EQ(NotServed(), QStringList());
}

INSTANTIATE_TEST_SUITE_P(Protocols, OlderServerRoad, ::testing::Values(std::uint16_t{141}),
                         [](const ::testing::TestParamInfo<std::uint16_t>& info) {
                             return "Protocol" + std::to_string(info.param);
                         });

// The account page's save on the demo installation, proved by the current pincode or the
// password: the new pincode is the one the server checks from then on; a wrong proof (told as
// such) or a pincode the keypad cannot type is refused with the page's words and changes nothing.
TEST_F(UserChangeRoad, TheAccountPageChangesThePincodeOnTheServer)
{
    TVuskClient* session = LoggedInWindow();
    ASSERT_TRUE(PumpUntil([&] { return WindowFree() && session->IsReady() && session->Session; }, 8000))
        << "the operator's window";
    const std::uint32_t id = session->Session->UserID;
    form->mnuUserSettingsClick();
    ASSERT_TRUE(PumpUntil([&] { return form->PanelConfig->isEnabled(); }, 3000)) << "the account page";
    const struct {
        const char* proof;
        const char* pincode;
        int words;
        const char* opens; // the pincode the server takes afterwards
    } cases[] = {
        {"1111", "5678", 216, "0427"},
        {"operator", "12a4", 2421, "0427"},
        {"0427", "5678", 165, "5678"},
        {"operator", "2468", 165, "2468"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.proof) + " " + c.pincode);
        form->txtValueMinutes->setText(QStringLiteral("20"));
        form->cboAutoLock->setChecked(true);
        form->txtPincode->setText(QString::fromLatin1(c.pincode));
        form->txtSettingsOldPincode->setText(QString::fromLatin1(c.proof));
        form->btnSaveUserSettings->click();
        EXPECT_EQ(form->labSavedMsg->text(), VuskCore->GetText(c.words));
        EXPECT_TRUE(plant.Plant().Verify(id, QString::fromLatin1(c.opens)));
        EXPECT_EQ(plant.Plant().AccountOf(id).autoLock, c.words == 165 ? 1 : 0);
    }
    EXPECT_FALSE(plant.Plant().Verify(id, QStringLiteral("0427"))) << "the old pincode still opens";
    EXPECT_EQ(plant.Plant().AccountOf(id).minutes, 20u);
}

namespace {

// A user's road through the station, one step at a time.
enum class TStep { Open, Close, Switch, LogOffBack, LogOff, LogIn, Restart };

const char* StepName(TStep step)
{
    switch (step) {
    case TStep::Open: return "open";
    case TStep::Close: return "close";
    case TStep::Switch: return "switch to the operator";
    case TStep::LogOffBack: return "the operator's log-off back";
    case TStep::LogOff: return "log-off";
    case TStep::LogIn: return "log-in";
    case TStep::Restart: return "server restart";
    }
    return "?";
}

struct TTabRoad {
    const char* Name;
    const char* User;
    std::int32_t ViewID;
    std::vector<TStep> Steps;
};

// The view's window and the view in it are shown, or the window is minimized: closed windows
// wait for their deletion in the window list, and a closed view in its window.
bool IsOpen(QWidget* view)
{
    const auto* window = qobject_cast<const QMdiSubWindow*>(view->parentWidget());
    return window && !window->isHidden() && (!view->isHidden() || window->isMinimized());
}

std::int32_t ViewIdOf(QWidget* view)
{
    TViewQueryInfo query;
    return view && SendFormMessage(view, sys::WM_APP + 500, reinterpret_cast<sys::WParam>(&query), 0) != 0
               ? query.ViewID
               : 0;
}

// What the tabs say wrongly of the open views: an open view that may show its tab without it, a
// highlight away from the tab of the view in front, a tab of a view that is not open.
QStringList TabFaults(TfrmMain& form)
{
    QStringList faults;
    TVuskMenuBarItems& items = form.mnuBar->Items();
    std::set<std::int32_t> open;
    for (QWidget* child : form.MdiChildren()) {
        TViewQueryInfo query;
        if (!IsOpen(child) ||
            SendFormMessage(child, sys::WM_APP + 500, reinterpret_cast<sys::WParam>(&query), 0) == 0)
            continue;
        open.insert(query.ViewID);
        if (query.ShowMenuBarItem && !TabShown(form, query.ViewID))
            faults << QStringLiteral("open view %1 without its tab").arg(query.ViewID);
    }
    const int active = form.mnuBar->ActiveItem();
    // The view in front is the one the user sees on top, which is also the active one.
    const QList<QMdiSubWindow*> stack = form.MdiArea->subWindowList(QMdiArea::StackingOrder);
    QWidget* top = nullptr;
    for (auto window = stack.rbegin(); window != stack.rend() && !top; ++window)
        if ((*window)->isVisible())
            top = (*window)->widget();
    const std::int32_t front = ViewIdOf(top);
    if (top != form.ActiveMdiChild())
        faults << QStringLiteral("view %1 on top of the active view %2").arg(front).arg(ViewIdOf(form.ActiveMdiChild()));
    if (active < 0 || active >= items.Count())
        faults << QStringLiteral("no tab highlighted over view %1").arg(front);
    else if (const TVuskMenuBarItem* tab = items.GetItem(active);
             tab->Tag != front || !tab->Visible() || tab->Closing())
        faults << QStringLiteral("tab %1 highlighted over view %2").arg(tab->Tag).arg(front);
    // The home, alarms and messages tabs stay whatever is open.
    constexpr int FixedTabs = 3;
    for (int i = FixedTabs; i < items.Count(); ++i)
        if (!open.count(items.GetItem(i)->Tag))
            faults << QStringLiteral("tab %1 of a view not open").arg(items.GetItem(i)->Tag);
    return faults;
}

class ViewTabRoad : public SetupWindowRoad, public ::testing::WithParamInterface<TTabRoad> {
protected:
    void SetUp() override
    {
        SetupWindowRoad::SetUp();
        if (TViewerObjectDef* entry = FindViewerObjectDef(TfrmAppSetup::ViewID))
            standIns.emplace_back(TfrmAppSetup::ViewID, entry->ViewClass);
        RegisterAppSetupKinds();
    }
    void OpenTheView()
    {
        switch (GetParam().ViewID) {
        case TfrmSystemSetup2::ViewID: TopServer()->ShowSystemSetup(nullptr); break;
        case TfrmUserMgr::ViewID: TopServer()->ShowUserManager(nullptr); break;
        default:
            ASSERT_TRUE(PumpUntil([&] { return WindowFree(); }, 5000)) << "the window to be free for its menus";
            if (!CurrentUserSettings.DefaultMgmtMode) {
                ASSERT_NO_FATAL_FAILURE(EnterManagementMode());
            }
            ASSERT_NE(EditorFromTheDatabaseMenu(), nullptr);
        }
        ASSERT_TRUE(PumpUntil([&] {
            QWidget* view = OpenView(*form, GetParam().ViewID);
            return view && form->ActiveMdiChild() == view && view->isVisible();
        }, 5000)) << "the view in front";
    }
    // A click on the close button of the view's tab.
    void CloseTheView()
    {
        QWidget* view = OpenView(*form, GetParam().ViewID);
        ASSERT_NE(view, nullptr);
        // Where the button is once the tab has grown.
        ASSERT_TRUE(PumpUntil([&] { return !form->mnuBar->AnimationRunning(); }, 5000)) << "the tabs to settle";
        TVuskMenuBarItems& items = form->mnuBar->Items();
        for (int i = 0; i < items.Count(); ++i)
            if (items.GetItem(i)->Tag == GetParam().ViewID && !items.GetItem(i)->Closing()) {
                ClickMiddleOf(form->mnuBar, TVuskMenuBar::CloseButtonRect(items.GetItem(i)->ItemRect()));
                break;
            }
        // The program's own event loop takes the view's word of its close before its deletion.
        PumpFor(100);
        ASSERT_TRUE(PumpUntil([&] {
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            return !OpenView(*form, GetParam().ViewID);
        }, 5000)) << "the view to close";
    }
    void LogOffAll(TVuskClient* session)
    {
        ASSERT_TRUE(PumpUntil([&] { return WindowFree(); }, 5000)) << "the window to be free for the log-off";
        form->mnuLogOff->trigger();
        // Nobody is left: the server goes offline.
        ASSERT_TRUE(PumpUntil([&] { return !session->LinkUp.load() && !session->IsStarting(); }, 5000))
            << "the log-off";
    }
    void LogInAgain(TVuskClient* session, const QString& user)
    {
        const std::string expected = user.toStdString();
        AnswerLogins([user](TLoginPanel&) { LogInOnTheBand(user); });
        // As the hint says: a double click on the server, which connects it and asks the login.
        TopServer()->Open();
        const bool in = PumpUntil([&] {
            return session->IsReady() && CurrentUserSettings.UserName.toStdString() == expected && WindowFree();
        }, 15000);
        ASSERT_TRUE(in) << "the log-in of " << expected << "; ready " << session->IsReady() << " user '"
                        << CurrentUserSettings.UserName.toStdString() << "' free " << WindowFree();
        answering.stop();
    }
    void Take(TStep step, TVuskClient* session)
    {
        const QString user = QString::fromLatin1(GetParam().User);
        switch (step) {
        case TStep::Open: return OpenTheView();
        case TStep::Close: return CloseTheView();
        case TStep::Switch: return SwitchTo(QStringLiteral("operator"));
        case TStep::LogOffBack: return LogOffBackTo(user, QStringLiteral("0000"));
        case TStep::LogOff: return LogOffAll(session);
        case TStep::LogIn: return LogInAgain(session, user);
        case TStep::Restart: return ServerRestarts(session, CurrentUserSettings.UserName);
        }
    }
};

} // namespace

// After each step of the road: the tab of every open view is shown, the highlighted tab is that
// of the view in front, and no tab is left of a view that closed.
TEST_P(ViewTabRoad, TheTabsFollowTheOpenViewsOnEveryRoad)
{
    const QString user = QString::fromLatin1(GetParam().User);
    TVuskClient* session = LoggedInWindow([user](TLoginPanel&) { LogInOnTheBand(user); });
    ASSERT_TRUE(PumpUntil([&] { return session->Terminals->Valid; }, 8000)) << "the terminals of the server";
    for (const TStep step : GetParam().Steps) {
        SCOPED_TRACE(StepName(step));
        ASSERT_NO_FATAL_FAILURE(Take(step, session));
        QStringList faults;
        const bool followed = PumpUntil([&] { return (faults = TabFaults(*form)).isEmpty(); }, 3000);
        ASSERT_TRUE(followed) << faults.join(QStringLiteral("; ")).toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Roads, ViewTabRoad,
    ::testing::Values(
        TTabRoad{"SetupSwitchLogOffReopen", "service", TfrmSystemSetup2::ViewID,
                 {TStep::Open, TStep::Switch, TStep::LogOffBack, TStep::Open}},
        TTabRoad{"SetupLogOffLogInReopen", "service", TfrmSystemSetup2::ViewID,
                 {TStep::Open, TStep::LogOff, TStep::LogIn, TStep::Open}},
        TTabRoad{"SetupRestartThenSwitch", "service", TfrmSystemSetup2::ViewID,
                 {TStep::Open, TStep::Restart, TStep::Open, TStep::Switch}},
        TTabRoad{"SetupSwitchThenRestart", "service", TfrmSystemSetup2::ViewID,
                 {TStep::Open, TStep::Switch, TStep::Restart, TStep::LogOffBack, TStep::Open}},
        TTabRoad{"SetupCloseReopen", "service", TfrmSystemSetup2::ViewID,
                 {TStep::Open, TStep::Close, TStep::Open, TStep::Close, TStep::Open}},
        TTabRoad{"UserManagerSwitchLogOffReopen", "admin", TfrmUserMgr::ViewID,
                 {TStep::Open, TStep::Switch, TStep::LogOffBack, TStep::Open}},
        TTabRoad{"UserManagerLogOffLogInReopen", "admin", TfrmUserMgr::ViewID,
                 {TStep::Open, TStep::LogOff, TStep::LogIn, TStep::Open}},
        TTabRoad{"UserManagerRestartThenSwitch", "admin", TfrmUserMgr::ViewID,
                 {TStep::Open, TStep::Restart, TStep::Open, TStep::Switch}},
        TTabRoad{"UserManagerCloseReopen", "admin", TfrmUserMgr::ViewID,
                 {TStep::Open, TStep::Close, TStep::Open}},
        TTabRoad{"EditorSwitchLogOffReopen", "service", TfrmAppSetup::ViewID,
                 {TStep::Open, TStep::Switch, TStep::LogOffBack, TStep::Open}},
        TTabRoad{"EditorCloseReopen", "service", TfrmAppSetup::ViewID, {TStep::Open, TStep::Close, TStep::Open}}),
    [](const ::testing::TestParamInfo<TTabRoad>& info) { return std::string(info.param.Name); });

namespace {

// The station's desktop window, when one is open.
TfrmDesktop* DesktopOf(TfrmMain& form)
{
    for (QWidget* child : form.MdiChildren())
        if (auto* desktop = dynamic_cast<TfrmDesktop*>(child))
            return desktop;
    return nullptr;
}

// Whose view the desktop shows, its caption and how many panels it holds.
std::string DesktopShows(TfrmMain& form)
{
    TfrmDesktop* desktop = DesktopOf(form);
    if (!desktop || !desktop->Current())
        return "no view";
    const TDTViewInfo& view = *desktop->Current();
    return (view.UserName + QLatin1String(": \"") + view.Caption + QLatin1String("\" with ") +
            QString::number(view.Panels ? view.Panels->size() : 0) + QLatin1String(" panels"))
        .toStdString();
}

} // namespace

// The operator's temporary desktop is his: another user in between does not take it, and it is
// there again, with its panel and its caption, when the operator is back.
TEST_F(UserChangeRoad, AUserBackFromASwitchFindsHisTemporaryDesktop)
{
    TVuskClient* session = LoggedInWindow();
    ASSERT_TRUE(PumpUntil([&] { return session->Tables->Forms->Loaded && session->Terminals->Valid; }, 8000))
        << "the forms of the server";
    // The forms come in before the explorer has made their nodes.
    TNodeForm* table = nullptr;
    ASSERT_TRUE(PumpUntil([&] { return (table = TableFormNode(TopServer())) != nullptr; }, 8000)) << "the table's node";
    table->Open();
    ASSERT_TRUE(PumpUntil([&] {
        TfrmDesktop* desktop = DesktopOf(*form);
        return desktop && desktop->Current() && desktop->Current()->Panels && !desktop->Current()->Panels->empty();
    }, 8000)) << "the table on the temporary desktop";
    const std::string before = DesktopShows(*form);
    ASSERT_EQ(before, "operator: \"" + VuskCore->GetText(3007).toStdString() + "\" with 1 panels");

    ASSERT_NO_FATAL_FAILURE(SwitchTo(QStringLiteral("admin")));
    ASSERT_NO_FATAL_FAILURE(SwitchTo(QStringLiteral("operator")));
    EXPECT_TRUE(PumpUntil([&] { return DesktopShows(*form) == before; }, 5000)) << DesktopShows(*form);
}

// A server that refuses the login for another cause than the password (a code of its own, or 0),
// or answers it unreadably, is told on the band at once in the session's words, with the fields
// back for another try and the link kept; on the first login and on a switch to another user alike.
TEST_F(UserChangeRoad, ALoginRefusedWithAnotherCodeIsToldOnTheBandWithItsFieldsBack)
{
    // How the server deals with a login: a refusal's word, the password checked, or bytes that
    // read as no answer at all.
    constexpr std::int64_t Checked = -1;
    constexpr std::int64_t Unreadable = -2;
    TVuskClient* session = nullptr;
    struct TAsked {
        QString status;
        bool linkUp;
    };
    std::vector<TAsked> asked;
    // Each time the band asks: what it says, then the user logs in, and the server deals with
    // that login by the next of `answers`.
    const auto answerWith = [&](std::deque<std::int64_t> answers, const QString& user) {
        asked.clear();
        AnswerLogins([&, answers, user](TLoginPanel& panel) mutable {
            if (answers.empty() || panel.LoginState != TLoginPanel::StateWaiting ||
                !panel.Controls().PasswordEdit->isVisible() || panel.Controls().WaitImage->isVisible())
                return;
            asked.push_back({panel.Controls().Status->text(), session && session->LinkUp.load()});
            const QString picture = qEnvironmentVariable("ZUR_TEST_PICTURES");
            if (!picture.isEmpty() && !asked.back().status.isEmpty())
                panel.HostForm()->grab().toImage().save(
                    QStringLiteral("%1/login-refused-%2.png").arg(picture).arg(asked.size()));
            const std::int64_t answer = answers.front();
            answers.pop_front();
            plant.UnreadableLoginAnswers = answer == Unreadable ? 1 : 0;
            plant.RefuseLoginsWith = answer == Unreadable ? Checked : answer;
            panel.Controls().UserEdit->setText(user);
            panel.Controls().PasswordEdit->setText(user);
            panel.Controls().LoginButton->click();
        });
    };
    const auto statuses = [&] {
        std::vector<QString> shown;
        for (const TAsked& a : asked) {
            EXPECT_TRUE(a.linkUp) << "the link kept for another try";
            shown.push_back(a.status);
        }
        return shown;
    };

    answerWith({EC_BADPARAMETER, EC_OK, Unreadable, Checked}, QStringLiteral("operator"));
    session = StartWindow();
    ASSERT_TRUE(PumpUntil([&] { return Online(session) && WindowFree() && session->IsReady(); }, 10000))
        << "the good login after the refusals; the band asked " << asked.size() << " times";
    answering.stop();
    EXPECT_EQ(statuses(),
              (std::vector<QString>{QString(), QStringLiteral("De server weigerde de aanmelding (code 107)."),
                                    QStringLiteral("De server weigerde de aanmelding, maar noemde geen oorzaak."),
                                    QStringLiteral("Kan geen verbinding maken: het antwoord van de server op de "
                                                   "aanmelding is onleesbaar.")}));
    EXPECT_EQ(CurrentUserSettings.UserName, QStringLiteral("operator"));

    // "Andere gebruiker...": the server refuses the other user so, then lets him in.
    answerWith({EC_BADPARAMETER, Checked}, QStringLiteral("service"));
    form->mnuLoginAsClick();
    ASSERT_TRUE(PumpUntil([&] { return CurrentUserSettings.UserName == QStringLiteral("service") && WindowFree(); },
                          10000))
        << "the switch after the refusal; the band asked " << asked.size() << " times";
    answering.stop();
    EXPECT_EQ(statuses(), (std::vector<QString>{QString(), QStringLiteral("De server weigerde de aanmelding (code 107).")}));
}
