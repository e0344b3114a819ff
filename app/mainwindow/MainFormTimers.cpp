/*
 * Runs the main window's timed work. A timer of a given id sends WM_TIMER through the window's own
 * message queue object, and TimerTick turns the id into one piece of work, from the alarm bell and
 * the sliding panel to the lock countdown and the idle limits. Some jobs stop their own timer once
 * done or while the window is off screen, so ResumeAnimations has to start those again when it
 * shows. The slots in windowTimers are the shared record of what runs: zero means stopped.
 */
#include "app/mainwindow/MainForm.h"

#include "app/core/ActiveModalHost.h"
#include "app/core/CoreImages.h"
#include "app/core/EventChannels.h"
#include "app/core/UserSettings.h"
#include "app/core/VuskCore.h"
#include "app/explorer/VuskTreeView.h"
#include "client/VuskClient.h"
#include "controls/VuskStatusBar.h"
#include "platform/rtl/DateTimeFormat.h"
#include "platform/sys/ErrorMessage.h"
#include "platform/sys/TickCount.h"
#include "platform/sys/Timers.h"

#include <QApplication>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QWindow>

#include <cmath>
#include <utility>

namespace {

// The frames lie side by side in the strip, so FBellFrame runs from 0 to 6 and then wraps.
constexpr int BellFrames = 7;
constexpr int ConfigPanelOpenWidth = 205;
constexpr int DataAgePanel = 4;
constexpr std::uint32_t DataAgeInterval = 500;
constexpr std::uint32_t DefaultIdleLimitMs = 900000;
// FormatDateTime takes time as a fraction of a day: 90000 ms becomes about 0.00104 and shows as
// 0:01:30.
constexpr double MsPerDay = 24.0 * 3600 * 1000;

} // namespace

// Starting an id that already runs replaces its timer and begins the interval anew, so an id never
// has two timers. The id must be a valid index into windowTimers.
void TfrmMain::SetWindowTimer(int id, std::uint32_t interval)
{
    KillWindowTimer(id);
    // A view that goes while the window is freed may still ask for one: it would fire into the
    // freed window.
    if (FDestroying)
        return;
    windowTimers[static_cast<std::size_t>(id)] =
        sys::SetTimer(interval, [this, id](std::uint32_t) { messages.SendMessage(WM_TIMER, static_cast<sys::WParam>(id), 0); });
}

void TfrmMain::KillWindowTimer(int id)
{
    // The slot is zeroed as its timer is handed over to be killed, so a second call for the same
    // id does nothing.
    if (std::uint32_t& timer = windowTimers[static_cast<std::size_t>(id)]; timer != 0)
        sys::KillTimer(std::exchange(timer, 0));
}

bool TfrmMain::WindowTimerRunning(int id) const
{
    return id > 0 && id < static_cast<int>(windowTimers.size()) && windowTimers[static_cast<std::size_t>(id)] != 0;
}

void TfrmMain::TimerTick(int id)
{
    if (FDestroying || QCoreApplication::closingDown())
        return;
    switch (id) {
    case 1:
        // The step comes before the check: it can clear FAlarmBellOn and repaint the tab without
        // its bell, after which the timer may stop.
        AnimateAlarmBell();
        if (!AnimationsShown())
            KillWindowTimer(1); // the display timer starts it again once a bell or a wait shows
        break;
    case 2:
        SlideConfigPanel();
        break;
    case 3:
        if (OnScreen())
            UpdateDataAgePanel();
        else
            KillWindowTimer(3); // the age counts on unseen; it ticks again once the window shows
        break;
    case 4:
        PrepareLockTick();
        break;
    case 6:
        DelayedLogOff();
        break;
    case 7:
        KillWindowTimer(7);
        if (QWidget* notice = findChild<QWidget*>(QStringLiteral("panChatMsg")))
            notice->hide();
        break;
    case 8:
        NewServerOnce();
        break;
    case 9:
        CheckDateChange();
        break;
    case 10:
    case 11:
        IdleTimeOut(id);
        break;
    case 12:
        StepWaitAnimation();
        break;
    default:
        break;
    }
}

// FAlarmBellOn counts even when no node signals any more, which keeps the timer going until a tick
// has wiped the bell from its tab.
bool TfrmMain::AnimationsShown() const
{
    return OnScreen() && ((explorerTree && (explorerTree->AnimationRunning() || explorerTree->AnyNodeSignalling())) ||
                          FAlarmBellOn || FAlarmState == 4 || (imgLogoAnim && imgLogoAnim->isVisible()));
}

bool TfrmMain::OnScreen() const
{
    if (!isVisible() || isMinimized())
        return false;
    // Before the native window exists there is no handle to ask, and visibility alone decides.
    const QWindow* handle = windowHandle();
    return !handle || handle->isExposed();
}

void TfrmMain::ResumeAnimations()
{
    if (FDestroying || closing || !OnScreen())
        return;
    // The exchange lets a paused display timer start only once, with a first tick run at once
    // instead of after its interval.
    if (std::exchange(FDisplayPaused, false)) {
        TimerDisplay->start();
        TimerDisplayTimer();
    }
    FollowDataAge();
    if (explorerTree)
        explorerTree->WakeAnimation();
    StartAnimationsWhenShown();
}

void TfrmMain::changeEvent(QEvent* event)
{
    QMainWindow::changeEvent(event);
    if (event->type() == QEvent::WindowStateChange)
        ResumeAnimations();
    // The login band takes the window while it asks who logs in, and gives it back.
    if (event->type() == QEvent::EnabledChange)
        FollowStationUser();
    // A disabled window's views refuse the activation: one brought to the front while the login
    // band held the window lies on top of the active one, whose tab stays highlighted.
    if (event->type() == QEvent::EnabledChange && isEnabled() && MdiArea) {
        // Stacking order lists the lowest window first, so the walk runs backwards and stops at
        // the topmost visible one.
        const QList<QMdiSubWindow*> stack = MdiArea->subWindowList(QMdiArea::StackingOrder);
        for (auto top = stack.rbegin(); top != stack.rend(); ++top)
            if ((*top)->isVisible()) {
                if (*top != MdiArea->activeSubWindow())
                    MdiArea->setActiveSubWindow(*top);
                break;
            }
    }
}

void TfrmMain::StartAnimationsWhenShown()
{
    // A running timer is left alone, since setting it again would restart its 100 ms and frequent
    // calls could keep putting the tick off.
    if (!WindowTimerRunning(1) && AnimationsShown())
        SetWindowTimer(1, 100);
}

void TfrmMain::AnimateAlarmBell()
{
    if (!FActiveConnection || !FActiveConnection->HasRight(0))
        return;
    FBellFrame = (FBellFrame + 1) % BellFrames;
    QImage* big = VuskCore->GetPngImage(QStringLiteral("AlarmAnimBig"));
    QImage* small = VuskCore->GetPngImage(QStringLiteral("AlarmAnimSmall"));
    // Frame 3 is cut from x = 60 in the big strip and from x = 48 in the small one.
    if (const QImage* strip = VuskCore->GetPngImage(QStringLiteral("BELL_ANIMATION_BIG")); strip && big)
        CopyPngRect(*big, *strip, 0, 0, QRect(20 * FBellFrame, 0, 20, 20));
    if (const QImage* strip = VuskCore->GetPngImage(QStringLiteral("BELL_ANIMATION_SMALL")); strip && small)
        CopyPngRect(*small, *strip, 0, 0, QRect(16 * FBellFrame, 0, 16, 16));
    StepWaitAnimation();
    UpdateAlarmTab();
    if (FAlarmState == 4)
        RepaintAlarmPanel();
}

void TfrmMain::SlideConfigPanel()
{
    int x = PanelConfig->width() + FPanelStep;
    const std::uint32_t now = sys::GetTickCount();
    // A step that came late doubles the stride for the following ones, so a slow display still
    // finishes the slide. The sign of FPanelStep gives the direction.
    if (now - FPanelTick >= 101)
        FPanelStep *= 2;
    FPanelTick = now;
    // The end test below compares for equality, so an overshoot must land exactly on a limit: 190
    // plus a step of 20 gives 210, cut to 205.
    x = std::clamp(x, 0, ConfigPanelOpenWidth);
    PanelConfig->setFixedWidth(x);
    if (x != 0 && x != ConfigPanelOpenWidth) {
        PanelConfig->repaint();
        return;
    }
    KillWindowTimer(2);
    // The panel takes input only when fully open; once fully closed, its title is cleared and the
    // active child is told.
    PanelConfig->setEnabled(x == ConfigPanelOpenWidth);
    if (!PanelConfig->isEnabled()) {
        labConfigTitle->setText(QString());
        ForwardToActiveChild(sys::WM_APP + 513, 0, 0);
    }
}

void TfrmMain::UpdateDataAgePanel()
{
    if (!FShowDataAge)
        return;
    const QString text = FDataStamp == -1.0 ? QStringLiteral("-")
                                            : rtl::FormatDateTime(QStringLiteral("h:mm:ss"),
                                                                  (sys::GetTickCount() - FDataStampTick) / MsPerDay);
    VuskStatusBar1->Panels().GetItem(DataAgePanel)->SetCaption(text);
}

// The timer runs only while there is an age to count. The caption is set here at once, so "-" or a
// blank needs no tick.
void TfrmMain::FollowDataAge()
{
    const bool counting = FShowDataAge && FDataStamp != -1.0;
    if (!counting)
        KillWindowTimer(3);
    else if (!WindowTimerRunning(3))
        SetWindowTimer(3, DataAgeInterval);
    if (FShowDataAge)
        UpdateDataAgePanel();
    else
        VuskStatusBar1->Panels().GetItem(DataAgePanel)->SetCaption(QString());
}

void TfrmMain::PrepareLockTick()
{
    const double elapsed = sys::GetTickCount() - FPrepLockStart;
    if (QWidget* bar = findChild<QWidget*>(QStringLiteral("ProgressPrepLock"))) {
        // The bar starts at 10 and reaches 100 after 4410 ms, ahead of the lock, which comes once
        // more than 5000 ms have passed.
        bar->setProperty("value", static_cast<int>(std::trunc(elapsed / 49 + 10)));
        bar->repaint();
    }
    if (elapsed <= 5000)
        return;
    KillWindowTimer(4);
    if (QWidget* panel = findChild<QWidget*>(QStringLiteral("panPrepLock")))
        panel->hide();
    SetLocked(true, true);
}

void TfrmMain::DelayedLogOff()
{
    // While there was a modal host to cancel, timer 6 keeps running and the next tick tries again;
    // the log-off happens only once none is left.
    if (CancelActiveModalHost())
        return;
    KillWindowTimer(6);
    LogOffUser(FMessageUser);
    UpdateMenuBarVisibility();
}

void TfrmMain::NewServerOnce()
{
    KillWindowTimer(8);
    if (!explorerTree)
        return;
    // The action stands in for a clicked menu item. The menu owns it, so both go when the function
    // ends.
    QMenu holder;
    auto* item = new QAction(&holder);
    item->setProperty("GroupIndex", 1);
    // An exception must not travel out through Qt's event loop, so it ends here as a message.
    try {
        explorerTree->NewNodeClick(item);
    } catch (const std::exception& error) {
        sys::ShowErrorMessage(QString::fromUtf8(error.what()));
    }
}

void TfrmMain::CheckDateChange()
{
    const std::int32_t today = CurrentDay();
    if (today == FToday)
        return;
    // FToday still holds the previous day while the event goes out.
    NotifyEvent(0, 1, 10, 0);
    FToday = today;
}

void TfrmMain::IdleTimeOut(int id)
{
    const std::uint32_t idle = IdleMilliseconds();
    std::uint32_t limit = DefaultIdleLimitMs;
    // A MinuteSetting of 5 gives 300000 ms; zero or no session keeps the default of 15 minutes.
    if (FUnlockSession && FUnlockSession->Session && FUnlockSession->Session->MinuteSetting != 0)
        limit = FUnlockSession->Session->MinuteSetting * 60000;
    if (idle <= limit)
        return;
    // Both idle timers share the limit: id 10 ends management mode, while id 11 sets the user
    // level and then stops itself.
    if (id == 10) {
        SetManagementMode(false);
        return;
    }
    StationUserLevel = 20;
    KillWindowTimer(11);
    FLevelTimerArmed = false;
    RefreshUserDisplay(true);
}
