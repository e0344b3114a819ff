// The main window's handlers whose behaviour grows with its later parts (status bar and simple
// menu, user label, lock and unlock panels, configuration panel content, language menu, explorer
// search, log-off and password commands, wait animation). Each does here the least the window's
// start, messages, timers and tabs rely on.
#include "app/MainForm.h"

#include "app/ExplorerSearches.h"
#include "app/NodeServer.h"
#include "app/UserSettings.h"
#include "app/ViewRegistry.h"
#include "app/VuskCore.h"
#include "app/VuskTreeView.h"
#include "client/VuskClient.h"
#include "controls/VuskMenuBar.h"

#include <QLabel>

// Left to the later parts that own them.
void TfrmMain::imgSearchDownClick() {}
void TfrmMain::ActiveViewChanged() {}
sys::LResult TfrmMain::ShowConfigView(std::int32_t, bool) { return 0; }
void TfrmMain::UpdateOnlinePanel() {}
void TfrmMain::StepWaitAnimation() {}
