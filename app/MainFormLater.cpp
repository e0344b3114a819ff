// The main window's handlers whose behaviour grows with its later parts (status bar and simple
// menu, user label, lock and unlock panels, configuration panel content, language menu, explorer
// search, log-off and password commands, wait animation). Each does here the least the window's
// start, messages, timers and tabs rely on.
#include "app/MainForm.h"

#include "app/EnvironmentChecks.h"
#include "app/ExplorerSearches.h"
#include "app/NodeServer.h"
#include "app/UserSettings.h"
#include "app/ViewRegistry.h"
#include "app/VuskCore.h"
#include "app/VuskTreeView.h"
#include "client/VuskClient.h"
#include "controls/VuskMenuBar.h"
#include "platform/sys/TickCount.h"

#include <QLabel>

namespace {

constexpr int ConfigPanelSlideStep = 20;
constexpr int ConfigPanelOpenWidth = 205;

} // namespace

sys::LResult TfrmMain::CloseConfigPanel()
{
    if (PanelConfig->width() == 0)
        return 0;
    FPanelStep = NoRemoteDesktopSession() ? -ConfigPanelSlideStep : -ConfigPanelOpenWidth;
    FPanelTick = sys::GetTickCount();
    SetWindowTimer(2, 10);
    return 1;
}

// Left to the later parts that own them.
void TfrmMain::imgSearchDownClick() {}
void TfrmMain::ActiveViewChanged() {}
sys::LResult TfrmMain::ShowConfigView(std::int32_t, bool) { return 0; }
void TfrmMain::ShowConfigControl(QWidget*) {}
void TfrmMain::UpdateOnlinePanel() {}
void TfrmMain::UpdateAccountSettingsPanel() {}
void TfrmMain::StepWaitAnimation() {}
void TfrmMain::mnuUserSettingsClick() {}
