// The user at the station changes or leaves: whatever he typed into the lock band, the account
// page, the unlock keypad or the explorer's search field is gone for the next one, and the unlock
// brings back the view that was in front when the lock began.
#include "OperatorRoadFixture.h"
#include "platform/rtl/QtRect.h"
#include "platform/sys/TickCount.h"

#include <QMdiArea>
#include <QMdiSubWindow>

namespace {

enum class TRoad {
    LogOff,
    Switch,
    SwitchWhileServerAway,
    Lock,
    Close,
    ReLoginCancelled,
    ReLoginRefusedThenCancelled,
    ReLoginCancelledWhileLocked,
    ServerEndsTheSession
};

struct TLeavingRoad {
    const char* Name;
    TRoad Road;
    bool LeavesNobody;
};

class StationLeftRoad : public OperatorRoad {
protected:
    // The operator's window with his values in.
    TVuskClient* OperatorIn()
    {
        TVuskClient* session = LoggedInWindow();
        EXPECT_TRUE(PumpUntil([&] { return WindowFree() && session->IsReady() && session->Session; }, 8000))
            << "the operator's window";
        return session;
    }
    // "Vergrendel": the countdown band, counting on the test clock.
    void StartCountdown()
    {
        clock = std::make_unique<sys::TestClock>(1000);
        form->mnuLock->trigger();
    }
    // The countdown of the band is let run out.
    void CountdownRunsOut()
    {
        form->PrepLockStart() = sys::GetTickCount() - 5100;
        clock->Advance(200);
    }
    // "Vergrendel" run to its end, then the keypad that a second "Vergrendel" shows.
    void LockedWithTheKeypad()
    {
        StartCountdown();
        CountdownRunsOut();
        ASSERT_TRUE(form->Locked());
        clock.reset();
        form->mnuLock->trigger();
        ASSERT_FALSE(form->panUnlock->isHidden()) << "the keypad";
    }
    // "Vergrendel", a click on the band's button, a new pincode and the current one, no save.
    void TypeIntoTheBand(const QString& pincode)
    {
        StartCountdown();
        ASSERT_FALSE(form->panPrepLock->isHidden()) << "the countdown band";
        form->btnPrepLockOk->click();
        ASSERT_FALSE(form->txtNewPincode->isHidden()) << "the pincode fields";
        Type(form->txtNewPincode, pincode);
        form->txtOldPincode->setText(QStringLiteral("0427"));
        ASSERT_EQ(form->txtNewPincode->text(), pincode);
    }
    // What the next user would see of the previous one's typing; empty when nothing.
    QStringList LeftOver() const
    {
        QStringList left;
        if (form->panPrepLock->isVisible())
            left << QStringLiteral("the lock band shows");
        if (form->panUnlock->isVisible())
            left << QStringLiteral("the keypad shows");
        for (const QLineEdit* edit : {form->txtNewPincode, form->txtOldPincode,
                                      static_cast<QLineEdit*>(form->txtPincode),
                                      static_cast<QLineEdit*>(form->txtSettingsOldPincode), form->txtUnlockPassword})
            if (!edit->text().isEmpty())
                left << QStringLiteral("%1 holds \"%2\"").arg(edit->objectName(), edit->text());
        if (form->edtTreeSearch->text() != VuskCore->GetText(202))
            left << QStringLiteral("the search field holds \"%1\"").arg(form->edtTreeSearch->text());
        if (form->PanelConfig->isEnabled() && form->PanelConfig->width() > 0)
            left << QStringLiteral("the account page is open");
        return left;
    }
    void FocusOn(QWidget* widget)
    {
        QApplication::setActiveWindow(form.get());
        form->activateWindow();
        widget->setFocus();
        ASSERT_TRUE(PumpUntil([&] { return QApplication::focusWidget() == widget; }, 3000))
            << "the focus on " << widget->objectName().toStdString();
    }
    void SwitchTo(const QString& user)
    {
        AnswerLogins([user](TLoginPanel&) { LogInOnTheBand(user); });
        form->mnuLoginAsClick();
        ASSERT_TRUE(PumpUntil([&] { return CurrentUserSettings.UserName == user && WindowFree(); }, 30000))
            << "the switch to " << user.toStdString();
        answering.stop();
    }
    // The server goes and comes back: the station's login of the new link asks on the band.
    void ServerRestarts(TVuskClient* session)
    {
        server.StopListening();
        server.CloseLink();
        ASSERT_TRUE(PumpUntil([&] { return !session->IsReady() && !session->LinkUp.load(); }, 5000))
            << "the server to be away";
        server.Listen();
    }
    // The band that asks the returning operator's password is answered by a cancel, after the
    // given wrong passwords.
    void CancelTheReLogin(TVuskClient* session, int wrongPasswords)
    {
        ASSERT_NO_FATAL_FAILURE(ServerRestarts(session));
        int refused = 0;
        bool cancelled = false;
        QTimer watch;
        QObject::connect(&watch, &QTimer::timeout, [&] {
            TLoginPanel* panel = LoginPanel();
            if (!panel || !panel->HostForm() || !panel->HostForm()->isVisible() ||
                !panel->Controls().LoginButton->isVisible())
                return;
            if (refused < wrongPasswords) {
                ++refused;
                panel->Controls().UserEdit->setText(QStringLiteral("operator"));
                panel->Controls().PasswordEdit->setText(QStringLiteral("wrong"));
                panel->Controls().LoginButton->click();
                return;
            }
            cancelled = true;
            panel->CancelClick();
        });
        watch.start(5);
        ASSERT_TRUE(PumpUntil([&] { return cancelled && WindowFree(); }, 20000)) << "the band asked and cancelled";
    }
    void Take(TRoad road, TVuskClient* session)
    {
        switch (road) {
        case TRoad::LogOff:
            form->mnuLogOff->trigger();
            ASSERT_TRUE(PumpUntil([&] { return !session->LinkUp.load() && !session->IsStarting(); }, 5000))
                << "the log-off";
            return;
        case TRoad::Switch:
            return SwitchTo(QStringLiteral("service"));
        case TRoad::SwitchWhileServerAway:
            server.StopListening();
            server.CloseLink();
            ASSERT_TRUE(PumpUntil([&] { return !session->IsReady() && !session->LinkUp.load(); }, 5000))
                << "the server to be away";
            form->mnuSwitchUser->trigger();
            server.Listen();
            AnswerLogins([](TLoginPanel&) { LogInOnTheBand(QStringLiteral("service")); });
            ASSERT_TRUE(PumpUntil([&] { return CurrentUserSettings.UserName == QLatin1String("service") && WindowFree(); },
                                  30000))
                << "the switch once the server is back";
            answering.stop();
            return;
        case TRoad::Lock:
            CountdownRunsOut();
            ASSERT_TRUE(form->Locked()) << "the countdown to lock";
            return;
        case TRoad::Close:
            form->close();
            return;
        case TRoad::ReLoginCancelled:
            return CancelTheReLogin(session, 0);
        case TRoad::ReLoginRefusedThenCancelled:
            return CancelTheReLogin(session, 1);
        case TRoad::ReLoginCancelledWhileLocked:
            CountdownRunsOut();
            ASSERT_TRUE(form->Locked()) << "the countdown to lock";
            form->mnuLock->trigger();
            ASSERT_FALSE(form->panUnlock->isHidden()) << "the keypad";
            for (int digit : {0, 4})
                Press(form->shapeNo[digit]);
            ASSERT_EQ(form->txtUnlockPassword->text(), QStringLiteral("04"));
            return CancelTheReLogin(session, 0);
        case TRoad::ServerEndsTheSession: {
            ASSERT_NE(session->Session, nullptr);
            clock.reset(); // the station's log-off follows the notice on a timer
            fake::Frame notice;
            notice.payload = fake::Message('U', 58, fake::U32(session->Session->UserID) + QByteArray(2, 0));
            server.Send(notice);
            ASSERT_TRUE(PumpUntil([&] { return !session->Session; }, 8000)) << "the log-off the server asked";
            return;
        }
        }
    }
};

class LeavingRoad : public StationLeftRoad, public ::testing::WithParamInterface<TLeavingRoad> {};

} // namespace

// Text typed first on the account page, the lock band and the search field, then the road: the
// next user sees none of it, no band and no page.
TEST_P(LeavingRoad, TheNextUserSeesNothingThePreviousOneTyped)
{
    TVuskClient* session = OperatorIn();
    form->mnuUserSettingsClick();
    ASSERT_TRUE(PumpUntil([&] { return form->PanelConfig->isEnabled(); }, 3000)) << "the account page to open";
    Type(form->txtPincode, QStringLiteral("2468"));
    Type(form->txtSettingsOldPincode, QStringLiteral("0427"));
    ASSERT_NO_FATAL_FAILURE(FocusOn(form->edtTreeSearch));
    Type(form->edtTreeSearch, QStringLiteral("kas"));
    // The band's pincode change stops the countdown: the lock road locks by the countdown alone.
    if (GetParam().Road == TRoad::Lock || GetParam().Road == TRoad::ReLoginCancelledWhileLocked)
        StartCountdown();
    else
        ASSERT_NO_FATAL_FAILURE(TypeIntoTheBand(QStringLiteral("1357")));

    ASSERT_NO_FATAL_FAILURE(Take(GetParam().Road, session));
    EXPECT_TRUE(PumpUntil([&] { return LeftOver().isEmpty(); }, 3000))
        << LeftOver().join(QStringLiteral("; ")).toStdString();
    if (GetParam().Road != TRoad::Close) {
        const QImage shown = Grab(GetParam().Name);
        EXPECT_FALSE(Shows(shown, form->panPrepLock)) << "a pixel of the band";
    }
    if (GetParam().LeavesNobody)
        EXPECT_EQ(form->lblUsername->text(), QStringLiteral("-")) << "the user label names nobody";
}

INSTANTIATE_TEST_SUITE_P(Roads, LeavingRoad,
                         ::testing::Values(TLeavingRoad{"LogOff", TRoad::LogOff, true},
                                           TLeavingRoad{"Switch", TRoad::Switch, false},
                                           TLeavingRoad{"SwitchWhileServerAway", TRoad::SwitchWhileServerAway, false},
                                           TLeavingRoad{"Lock", TRoad::Lock, false},
                                           TLeavingRoad{"Close", TRoad::Close, false},
                                           TLeavingRoad{"ReLoginCancelled", TRoad::ReLoginCancelled, true},
                                           TLeavingRoad{"ReLoginRefusedThenCancelled",
                                                        TRoad::ReLoginRefusedThenCancelled, true},
                                           TLeavingRoad{"ReLoginCancelledWhileLocked",
                                                        TRoad::ReLoginCancelledWhileLocked, true},
                                           TLeavingRoad{"ServerEndsTheSession", TRoad::ServerEndsTheSession, true}),
                         [](const ::testing::TestParamInfo<TLeavingRoad>& info) { return info.param.Name; });

// A code typed at once after "Vergrendel", while the countdown runs, lands in no field behind the
// band; once locked, the keypad asks for it.
TEST_F(StationLeftRoad, KeysTypedDuringTheCountdownLandNowhere)
{
    OperatorIn();
    ASSERT_NO_FATAL_FAILURE(FocusOn(form->edtTreeSearch));
    StartCountdown();
    ASSERT_FALSE(form->panPrepLock->isHidden());
    Type(QApplication::focusWidget(), QStringLiteral("0000"));
    EXPECT_TRUE(form->edtTreeSearch->text().isEmpty()) << form->edtTreeSearch->text().toStdString();
    CountdownRunsOut();
    ASSERT_TRUE(form->Locked());
    EXPECT_EQ(form->edtTreeSearch->text(), VuskCore->GetText(202));
}

namespace {

enum class TFocus { Tree, SearchField, View };

struct TFocusCase {
    const char* Name;
    TFocus Focus;
};

class UnlockFocusRoad : public StationLeftRoad, public ::testing::WithParamInterface<TFocusCase> {};

std::int32_t ViewIdOf(QWidget* view)
{
    TViewQueryInfo query;
    return view && SendFormMessage(view, sys::WM_APP + 500, reinterpret_cast<sys::WParam>(&query), 0) != 0
               ? query.ViewID
               : 0;
}

} // namespace

// The desktop in front, the focus in the explorer, its search field or the view, the lock and the
// operator's code: the desktop is in front again, and its tab is the highlighted one.
TEST_P(UnlockFocusRoad, TheUnlockBringsBackTheViewInFront)
{
    TVuskClient* session = OperatorIn();
    QApplication::setActiveWindow(form.get());
    ASSERT_TRUE(PumpUntil([&] { return session->Tables->Forms->Loaded && session->Terminals->Valid; }, 8000))
        << "the forms of the server";
    TNodeForm* table = TableFormNode(TopServer());
    ASSERT_NE(table, nullptr);
    table->Open();
    QWidget* desktop = nullptr;
    ASSERT_TRUE(PumpUntil([&] {
        desktop = form->ActiveMdiChild();
        return ViewIdOf(desktop) == DesktopViewID && desktop->isVisible();
    }, 8000)) << "the desktop in front";
    switch (GetParam().Focus) {
    case TFocus::Tree: {
        TVuskTreeView* tree = form->ExplorerTree();
        const QRect at = tree->visualItemRect(TopServer()->GetTreeNode());
        ClickMiddleOf(tree->viewport(), rtl::ToTRect(at));
        // A click sent by hand is not the window system's: the focus it gives goes with it.
        ASSERT_NO_FATAL_FAILURE(FocusOn(tree));
        break;
    }
    case TFocus::SearchField:
        ClickMiddleOf(form->edtTreeSearch, rtl::ToTRect(form->edtTreeSearch->rect()));
        ASSERT_NO_FATAL_FAILURE(FocusOn(form->edtTreeSearch));
        break;
    case TFocus::View: ASSERT_NO_FATAL_FAILURE(FocusOn(desktop)); break;
    }
    PumpFor(50);
    QWidget* focused = QApplication::focusWidget();
    ASSERT_NE(focused, nullptr) << "the focus where the click left it";
    if (GetParam().Focus != TFocus::View)
        ASSERT_TRUE(form->PanelExplorer->isAncestorOf(focused)) << "the focus in the explorer";
    ASSERT_NO_FATAL_FAILURE(LockedWithTheKeypad());
    for (int digit : {0, 4, 2, 7})
        Press(form->shapeNo[digit]);
    ASSERT_TRUE(PumpUntil([&] { return !form->Locked(); }, 5000)) << form->labByPassword->text().toStdString();
    PumpFor(100);
    EXPECT_EQ(ViewIdOf(form->ActiveMdiChild()), DesktopViewID);
    const int active = form->mnuBar->ActiveItem();
    ASSERT_GE(active, 0);
    EXPECT_EQ(form->mnuBar->Items().GetItem(active)->Tag, DesktopViewID);
}

INSTANTIATE_TEST_SUITE_P(Focus, UnlockFocusRoad,
                         ::testing::Values(TFocusCase{"Tree", TFocus::Tree},
                                           TFocusCase{"SearchField", TFocus::SearchField},
                                           TFocusCase{"View", TFocus::View}),
                         [](const ::testing::TestParamInfo<TFocusCase>& info) { return info.param.Name; });

// A refused password on the keypad goes with its refusal: the pincode typed next unlocks.
TEST_F(StationLeftRoad, AfterARefusedPasswordTheKeypadTakesThePincode)
{
    OperatorIn();
    ASSERT_NO_FATAL_FAILURE(LockedWithTheKeypad());
    ASSERT_NO_FATAL_FAILURE(FocusOn(form->txtUnlockPassword));
    Type(form->txtUnlockPassword, QStringLiteral("a"));
    for (QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease}) {
        QKeyEvent enter(type, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
        QApplication::sendEvent(form->txtUnlockPassword, &enter);
    }
    ASSERT_TRUE(PumpUntil([&] { return !form->labByPassword->text().isEmpty(); }, 5000)) << "the refusal";
    EXPECT_TRUE(form->Locked());
    EXPECT_TRUE(form->txtUnlockPassword->text().isEmpty()) << form->txtUnlockPassword->text().toStdString();
    for (int digit : {0, 4, 2, 7})
        Press(form->shapeNo[digit]);
    EXPECT_TRUE(PumpUntil([&] { return !form->Locked(); }, 5000)) << form->labByPassword->text().toStdString();
}

namespace {

struct TIdleAction {
    const char* Name;
    bool AutoLock; // else the automatic log-off
};

class FirstRunIdleRoad : public StationLeftRoad, public ::testing::WithParamInterface<TIdleAction> {};

} // namespace

// On a station's first run, with no settings kept from an earlier one, the automatic action the
// operator saves on his account page acts once he has left the station alone for its minute.
TEST_P(FirstRunIdleRoad, TheSavedActionComesAfterTheMinute)
{
    TVuskClient* session = OperatorIn();
    ASSERT_TRUE(form->AutoLockAllowed());
    form->mnuUserSettingsClick();
    ASSERT_TRUE(PumpUntil([&] { return form->PanelConfig->isEnabled(); }, 3000)) << "the account page to open";
    (GetParam().AutoLock ? form->cboAutoLock : form->cboAutoLogoff)->click();
    form->txtValueMinutes->setText(QStringLiteral("1"));
    form->txtSettingsOldPincode->setText(QStringLiteral("0427"));
    form->btnSaveUserSettings->click();
    ASSERT_EQ(form->labSavedMsg->text(), VuskCore->GetText(165));

    std::uint32_t idle = 60000;
    form->IdleMilliseconds = [&idle] { return idle; };
    // The check of every minute, as its timer runs it.
    form->IdleLockCheck(0, 0, 0);
    EXPECT_FALSE(form->Locked()) << "a minute is not yet past";
    idle = 60001;
    form->IdleLockCheck(0, 0, 0);
    if (GetParam().AutoLock) {
        EXPECT_TRUE(form->Locked());
    } else {
        EXPECT_TRUE(PumpUntil([&] { return !session->Session; }, 5000)) << "the log-off";
        EXPECT_EQ(form->lblUsername->text(), QStringLiteral("-"));
    }
}

INSTANTIATE_TEST_SUITE_P(Action, FirstRunIdleRoad,
                         ::testing::Values(TIdleAction{"Lock", true}, TIdleAction{"LogOff", false}),
                         [](const ::testing::TestParamInfo<TIdleAction>& info) { return info.param.Name; });
