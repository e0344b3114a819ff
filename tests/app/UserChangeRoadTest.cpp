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
