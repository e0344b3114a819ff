// Small pieces of the main window that others call: a registered view shown in the
// configuration panel, the online-users panel, the start-up step and the wait animation.
#include "app/mainwindow/MainForm.h"

#include "app/core/CoreImages.h"
#include "app/core/EnvironmentChecks.h"
#include "app/core/MessageForm.h"
#include "app/core/ViewRegistry.h"
#include "app/core/VuskCore.h"
#include "app/mainwindow/MainFormCodes.h"
#include "client/SessionUsable.h"
#include "client/VuskClient.h"
#include "controls/VuskStatusBar.h"
#include "platform/sys/TickCount.h"

#include <QLabel>
#include <QSlider>
#include <QTimer>

#include <array>

namespace {

constexpr int OnlinePanel = 6;
constexpr std::int32_t OfflineText = 191;
constexpr std::int32_t ValuesNotCurrentText = 129005;
constexpr std::int32_t PasswordNotCheckedText = 15440;
constexpr std::int32_t PasswordNotCheckedHint = 15441;

// The wait animation: 26 frames running over the cells 0..12 and back, then a hold.
constexpr int WaitCellSize = 48;
constexpr int WaitFrames = 26;
constexpr int WaitHoldTicks = 9;
constexpr std::array<int, WaitFrames> WaitFrameCells{0, 1, 2,  3,  4,  5,  6,  7,  8, 9, 10, 11, 12,
                                                     12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1,  0};

} // namespace

sys::LResult TfrmMain::ShowConfigView(std::int32_t viewId, bool show)
{
    TViewerObjectDef* def = FindViewerObjectDef(viewId);
    if (!def)
        return 0;
    if (!show)
        return reinterpret_cast<sys::LResult>(def->Instance.data());
    if (FConfigPanelOwnedByView) {
        ForwardToActiveChild(sys::WM_APP + 534, 0, 0);
        FConfigPanelOwnedByView = false;
    }
    QObject* instance = def->Instance.data();
    if (!instance) {
        try {
            instance = CreateViewerForm(viewId, this);
        } catch (const std::exception& error) {
            qWarning("The view %d for the configuration panel could not be made: %s", viewId, error.what());
            instance = nullptr;
        }
    }
    auto* control = qobject_cast<QWidget*>(instance);
    if (!control) {
        CloseConfigPanel(false);
        return 0;
    }
    OpenConfigPage(control, VuskCore->GetText(def->CaptionTextID));
    FConfigPanelOwnedByView = true;
    ForwardToActiveChild(sys::WM_APP + 422, static_cast<sys::WParam>(viewId), 0);
    return reinterpret_cast<sys::LResult>(control);
}

void TfrmMain::UpdateOnlinePanel()
{
    QString text;
    if (FActiveConnection && !FActiveConnection->IsReady())
        text = VuskCore->GetText(OfflineText);
    else if (FActiveConnection && !SessionUsableAtOpen(*FActiveConnection))
        text = VuskCore->GetText(ValuesNotCurrentText); // a frame that may have carried values was lost
    else if (FActiveConnection)
        text = FActiveConnection->GetUsersStatusText();
    // A server too old to take a password accepted the login without one: the operator is told
    // for as long as that login stands.
    const bool unchecked = FActiveConnection && FActiveConnection->Session && FActiveConnection->PasswordUnchecked;
    if (unchecked) {
        const QString notice = VuskCore->GetText(PasswordNotCheckedText);
        text = text.isEmpty() ? notice : text + QStringLiteral(" - ") + notice;
    }
    VuskStatusBar1->Panels().GetItem(OnlinePanel)->SetCaption(text);
    VuskStatusBar1->setToolTip(unchecked ? VuskCore->GetText(PasswordNotCheckedHint) : QString());
    VuskStatusBar1->update();
}

void TfrmMain::TimerAutoConnectTimer()
{
    // The step waits for the window to be the program's main window.
    if (frmMain != this || !shownOnce)
        return;
    TimerAutoConnect->stop();
    if (ConnectAutoConnectServers())
        return;
    if (QObject* dashboard = ShowViewerForm(DashboardViewID))
        SendFormMessage(dashboard, sys::WM_APP + 402, 50, 1);
}

void TfrmMain::TrackBar1Change()
{
    Label4->setText(QString::asprintf("%i", TrackBar1->value()));
    StepWaitAnimation();
}

void TfrmMain::StepWaitAnimation()
{
    // Every animation tick comes here: the label is the window's own, not searched among its children.
    QLabel* image = imgLogoAnim;
    if (!image || image->isHidden())
        return;
    if (FWaitFrame == WaitFrames) {
        if (FWaitPause++ < WaitHoldTicks)
            return;
        FWaitPause = 0;
        FWaitFrame = 0;
    }
    if (const int position = TrackBar1->value(); position >= 0 && position < WaitFrames)
        FWaitFrame = position;
    QImage* strip = VuskCore->GetPngImage(QStringLiteral("WAITANIMATION_48"));
    QImage* frame = VuskCore->GetPngImage(QStringLiteral("WaitAnim48"));
    if (strip && frame) {
        const int cell = WaitFrameCells[static_cast<std::size_t>(FWaitFrame)];
        CopyPngRect(*frame, *strip, 0, 0, QRect(cell * WaitCellSize, 0, WaitCellSize, WaitCellSize));
        image->setPixmap(QPixmap::fromImage(*frame));
    }
    ++FWaitFrame;
}
