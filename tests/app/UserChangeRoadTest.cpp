// The station changes its user: a log-off, a switch to another user. The windows a user's level
// or rights guard go with the user who could open them, and the dashboard keeps its chambers.
#include "OperatorRoadFixture.h"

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
        if (items.GetItem(i)->Tag == viewId && items.GetItem(i)->Visible())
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
        ASSERT_TRUE(PumpUntil([&] { return !session->Session || session->Session->UserID == 0; }, 5000))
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

class DashboardUserRoad : public OperatorRoad {
protected:
    void TearDown() override
    {
        // The application and its tiles go while the program's fonts are there.
        FreeViewerSingleton(TScadaAppDidevoru::ApplicationType);
        SetClimateChamberHooks({});
        OperatorRoad::TearDown();
    }
    // The window takes clicks again: no login band over it, and it is enabled after the band.
    bool WindowFree() const
    {
        TLoginPanel* band = LoginPanel();
        return form->isEnabled() && (!band || !band->HostForm() || !band->HostForm()->isVisible());
    }
    // "Andere gebruiker..." on the band, once the window is the operator's.
    void SwitchTo(const QString& user)
    {
        ASSERT_TRUE(PumpUntil([&] { return WindowFree(); }, 5000)) << "the window to be free for the switch";
        AnswerLogins([user](TLoginPanel&) { LogInOnTheBand(user); });
        form->mnuLoginAsClick();
        ASSERT_TRUE(PumpUntil([&] { return CurrentUserSettings.UserName == user; }, 15000)) << "the switch to " << user.toStdString();
        answering.stop();
    }
    // The switched-in user logs off; the station goes back to the operator, who unlocks it.
    void LogOffBackToTheOperator()
    {
        // The switch's user is set before its band has let go of the window, which stays disabled
        // until then: "Afmelden" cannot be chosen, nor a key pressed, before that.
        ASSERT_TRUE(PumpUntil([&] { return WindowFree(); }, 5000)) << "the window to be free after the switch";
        form->mnuLogOff->trigger();
        ASSERT_TRUE(PumpUntil([&] {
            return form->Locked() && !form->panUnlock->isHidden() && form->panKeyBoard->isVisible() &&
                   form->UnlockUserName() == QLatin1String("operator");
        }, 5000)) << "the keypad to ask the operator's code";
        for (int digit : {0, 4, 2, 7})
            Press(form->shapeNo[digit]);
        ASSERT_TRUE(PumpUntil([&] { return !form->Locked(); }, 5000))
            << "the operator's code to unlock the station; the keypad says \""
            << form->labByPassword->text().toStdString() << '"';
    }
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
