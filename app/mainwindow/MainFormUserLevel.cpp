// The user-level popup, the management-mode command and the user menu: who may pick which level,
// the password step above the granted level, and which user commands apply.
#include "app/mainwindow/MainForm.h"

#include "app/core/EventChannels.h"
#include "app/core/MessageDialogs.h"
#include "app/core/MenuOwnerDraw.h"
#include "app/core/PopupMessages.h"
#include "app/core/UserSettings.h"
#include "app/mainwindow/MainFormCodes.h"
#include "app/mainwindow/StationPasswords.h"
#include "client/VuskClient.h"
#include "gfx/DrawFunctions.h"
#include "platform/ui/Canvas.h"

#include <QAction>
#include <QMenu>

namespace {

constexpr int LevelChangedCode = 2;
constexpr std::uint32_t LevelTimerInterval = 30000;
constexpr std::uint32_t ManagementTimerInterval = 500;
// Where the server does not manage levels, a session user may pick up to this level unasked.
constexpr std::int32_t LocalLevelCeiling = 40;
constexpr std::int32_t WrongManagementPasswordText = 139920;

std::int32_t LevelOf(const QAction* item)
{
    return item->property("GroupIndex").toInt();
}

// The server's level of the session user, or without one 0 where the server demands a log-in
// and the station's own limit otherwise.
std::int32_t SessionLimit(TVuskClient& connection, std::int32_t withoutServerLevels)
{
    if (connection.Session)
        return connection.ServerSupports(ServerManagedLevels) ? connection.GetUserLevel() : withoutServerLevels;
    return connection.ServerInfo.LoginRequired ? 0 : withoutServerLevels;
}

} // namespace

void TfrmMain::BuildUserLevelMenu()
{
    SetMenuOwnerDrawn(mnuUserLevel, true);
    static constexpr std::array<const char*, 6> names{"mnuUserLevel00", "mnuUserLevel10", "mnuUserLevel20",
                                                      "mnuUserLevel30", "mnuUserLevel40", "mnuUserLevel50"};
    for (std::size_t i = 0; i < names.size(); ++i) {
        const int level = static_cast<int>(i) * 10;
        QAction* item = mnuUserLevel->addAction(QString());
        item->setObjectName(QString::fromLatin1(names[i]));
        item->setProperty("Tag", 124 + static_cast<int>(i));
        item->setProperty("GroupIndex", level);
        item->setCheckable(true);
        SetMenuItemDrawHandler(item, [](QAction* a, QPainter& painter, const QRect& rect, bool selected) {
            ui::TCanvas canvas(painter);
            DrawMenuItemPlain(a, canvas, rtl::TRect(rect.left(), rect.top(), rect.right() + 1, rect.bottom() + 1),
                              selected);
        });
        SetMenuItemMeasureHandler(item, [](QAction* a, int& width, int& height) {
            MeasureMenuItem(a, nullptr, width, height);
        });
        connect(item, &QAction::triggered, this, [this, item] { mnuUserLevel00Click(item); });
        mnuUserLevelItems[i] = item;
        if (level == 20 || level == 40)
            mnuUserLevel->addSeparator();
    }
    connect(mnuUserLevel, &QMenu::aboutToShow, this, [this] { mnuUserLevelPopup(); });
    connect(mnuManagementMode, &QAction::triggered, this, [this] { mnuManagementModeClick(); });
}

std::int32_t TfrmMain::CurrentUserLevel()
{
    return FActiveConnection ? FActiveConnection->GetEffectiveUserLevel() : 0;
}

std::int32_t TfrmMain::HighestSelectableLevel()
{
    if (!FActiveConnection || !FActiveConnection->IsReady())
        return 0;
    std::int32_t highest = SessionLimit(*FActiveConnection, LocalLevelCeiling);
    if (CurrentUserSettings.DefaultMgmtMode && !FActiveConnection->ServerSupports(ServerManagedLevels))
        highest = 50;
    return highest;
}

void TfrmMain::mnuUserLevelPopup()
{
    const std::int32_t highest = HighestSelectableLevel();
    const std::int32_t current = CurrentUserLevel();
    for (QAction* item : mnuUserLevelItems) {
        const std::int32_t level = LevelOf(item);
        item->setEnabled(level == 0 || highest >= level);
        item->setChecked(level == current);
    }
}

std::int32_t TfrmMain::LevelLimitWithoutPassword()
{
    if (!FActiveConnection || !FActiveConnection->IsReady())
        return 0;
    return SessionLimit(*FActiveConnection, StationUserLevel);
}

void TfrmMain::mnuUserLevel00Click(QAction* sender)
{
    SelectUserLevel(LevelOf(sender));
}

void TfrmMain::SelectUserLevel(std::int32_t level)
{
    if (FActiveConnection) {
        if (level == CurrentUserLevel())
            return;
    } else if (level == 0) {
        return;
    }
    if (level > LevelLimitWithoutPassword()) {
        if (!AskStationPassword(TStationPassword::UserLevel))
            return;
        if (!FLevelTimerArmed) {
            SetWindowTimer(11, LevelTimerInterval);
            FLevelTimerArmed = true;
        }
        StationUserLevel = level;
    }
    CurrentUserSettings.DefaultUserLevel = level;
    if (level != EffectiveUserLevel) {
        EffectiveUserLevel = level;
        NotifyEvent(0, TVuskClient::ApplicationChannel, LevelChangedCode, 0);
    }
}

void TfrmMain::mnuManagementModeClick()
{
    ToggleManagementMode();
}

void TfrmMain::ToggleManagementMode()
{
    bool refused = false;
    if (!CurrentUserSettings.DefaultMgmtMode && !AskStationPassword(TStationPassword::ManagementMode, &refused)) {
        if (refused)
            ShowPopupMessage(CoreText(WrongManagementPasswordText), PopupError);
        return;
    }
    SetManagementMode(!CurrentUserSettings.DefaultMgmtMode);
}

void TfrmMain::SetManagementMode(bool on)
{
    if (CurrentUserSettings.DefaultMgmtMode == on)
        return;
    CurrentUserSettings.DefaultMgmtMode = on;
    // The configuration page shows the mode in force, whichever command or time-out changed it.
    SetCheckStateSilently(ckbDefaultMgmtMode, on ? Qt::Checked : Qt::Unchecked);
    if (on) {
        CurrentUserSettings.SavedUserLevel = StationUserLevel;
        StationUserLevel = ManagementModeLevel;
        SetWindowTimer(10, ManagementTimerInterval);
        // An earlier wrong password no longer holds once the mode is on.
        DismissPopupMessage(CoreText(WrongManagementPasswordText));
    } else {
        StationUserLevel = CurrentUserSettings.SavedUserLevel;
        KillWindowTimer(10);
    }
    UpdateSimpleMenu();
    RefreshUserDisplay(false);
}

void TfrmMain::mnuUserClick()
{
    const TScadaUserInfo* user = FActiveConnection ? FActiveConnection->Session : nullptr;
    for (QAction* item : {mnuSwitchUser, mnuLogOff, mnuUserLock})
        item->setEnabled(user != nullptr);
    mnuUserChangePassword->setEnabled(user && user->UserID != 0);
}
