// The user in charge: a change of user, the one-line menu merged from the window's and the
// active view's menus, and the user display (name, level, location edits).
#include "app/mainwindow/MainForm.h"

#include "app/core/CoreGlobals.h"
#include "app/core/EventChannels.h"
#include "app/core/LoginPanel.h"
#include "app/core/MessageDialogs.h"
#include "app/core/SettingsRegistry.h"
#include "app/core/UserSettings.h"
#include "app/core/VuskCore.h"
#include "app/core/XmlSettings.h"
#include "app/explorer/ExplorerSearches.h"
#include "app/explorer/NodeServer.h"
#include "app/explorer/VuskTreeView.h"
#include "app/mainwindow/AccountLockFlags.h"
#include "app/mainwindow/MainFormCodes.h"
#include "app/mainwindow/SimpleMenuEntries.h"
#include "app/mainwindow/UserLevelText.h"
#include "client/VuskClient.h"
#include "controls/VuskMenuBar.h"
#include "controls/VuskStatusBar.h"
#include "foundation/CryptedValue.h"
#include "foundation/TextUtils.h"
#include "localdb/DefQuantity.h"
#include "localdb/DefUnit.h"
#include "localdb/SysDB.h"
#include "platform/rtl/FloatFormat.h"

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>

namespace {

constexpr std::int32_t SiteNodeKind = 8;
constexpr int LevelPanel = 3;
constexpr int ServerLevelsFeature = 1001;
constexpr std::int32_t EditableLocationLevel = 19;

std::uint8_t GroupIndexOf(const QAction* item)
{
    return static_cast<std::uint8_t>(item->property("GroupIndex").toInt());
}

// A view brings its own menu as a direct child QMenu named "MainMenu".
QMenu* ChildMainMenu(QWidget* child)
{
    return child ? child->findChild<QMenu*>(QStringLiteral("MainMenu"), Qt::FindDirectChildrenOnly) : nullptr;
}

bool SameNameIgnoringCase(const QString& a, const QString& b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

void WriteStoredUserData(bool create)
{
    TBrakvelRegistry* registry = GetSettingsRegistry();
    if (!OpenFormSettingsKey(registry, MainFormSettings, create))
        return;
    if (!create) {
        // Opened to learn that it exists; writing needs it opened for writing.
        registry->CloseKey();
        if (!OpenFormSettingsKey(registry, MainFormSettings, true))
            return;
    }
    StoredUserData->Write(*registry, QStringLiteral("UserData"));
    registry->CloseKey();
}

} // namespace

void TfrmMain::UpdateSimpleMenu()
{
    mnuUser->menuAction()->setVisible(FActiveConnection && FActiveConnection->Session);
    mnuDatabase->menuAction()->setVisible(CurrentUserSettings.DefaultMgmtMode);
    QList<QAction*> items;
    for (QAction* item : TntMainMenu1->actions())
        if (item->isVisible())
            items.append(item);
    if (QMenu* childMenu = ChildMainMenu(ActiveMdiChild()))
        for (QAction* item : childMenu->actions()) {
            if (!item->isVisible())
                continue;
            const auto later = std::find_if(items.begin(), items.end(), [item](const QAction* listed) {
                return GroupIndexOf(listed) > GroupIndexOf(item);
            });
            items.insert(later, item);
        }
    SetSimpleMenuEntries(*VuskSimpleMenu1, items);
}

void TfrmMain::RefreshUserDisplay(bool rebuildTree)
{
    if (FDestroying)
        return;
    TVuskClient* session = FActiveConnection;
    QString caption;
    if (const TScadaUserInfo* user = StationUserRecord()) {
        caption = user->FullName;
        WithdrawLoginHint();
    }
    lblUsername->setText(caption.isEmpty() ? QStringLiteral("-") : caption);
    FollowStationUser();
    UpdateAccountSettingsPanel();

    std::int32_t level = 0;
    if (session) {
        level = session->GetEffectiveUserLevel();
        if (level == -1)
            level = 10;
    }
    if (level != EffectiveUserLevel) {
        EffectiveUserLevel = level;
        NotifyEvent(0, 1, 2, 0);
    }
    UpdateMenuBarVisibility();
    UpdateOnlinePanel();

    TVuskStatusBarPanel* levelPanel = VuskStatusBar1->Panels().GetItem(LevelPanel);
    std::int32_t shown = EffectiveUserLevel;
    if (session) {
        std::int32_t cap = 0;
        if (session->IsReady()) {
            if (session->Session)
                cap = session->ServerSupports(ServerLevelsFeature) ? session->GetUserLevel() : StationUserLevel;
            else
                cap = session->GetServerInfo().LoginRequired ? 0 : StationUserLevel;
        }
        const std::int32_t effective = session->GetEffectiveUserLevel();
        ShowSessionLocation();
        editLongitude1->setEnabled(effective > EditableLocationLevel);
        editLatitude1->setEnabled(effective > EditableLocationLevel);
        shown = std::min(cap, effective);
    }
    // Management mode opens the definitions editor and its imports to whoever is logged in: the
    // bar shows the level that does so, not the operator's own.
    if (CurrentUserSettings.DefaultMgmtMode)
        shown = ManagementModeLevel;
    levelPanel->TextID = UserLevelTextID(shown);
    if (levelPanel->TextID == 0)
        levelPanel->SetCaption(QStringLiteral("?>") + QString::number(shown) + QStringLiteral("<?"));
    else
        levelPanel->SetCaption(VuskCore->GetText(levelPanel->TextID));
    VuskStatusBar1->update();

    UpdateSimpleMenu();
    if (session && rebuildTree && explorerTree)
        explorerTree->Rebuild();
    TimerDisplayTimer();
}

void TfrmMain::ShowSessionLocation()
{
    if (!FActiveConnection)
        return;
    editLongitude1->setText(rtl::FloatToStr(FActiveConnection->Longitude));
    editLatitude1->setText(rtl::FloatToStr(FActiveConnection->Latitude));
}

void TfrmMain::SelectMenuBarItemByTag(int tag)
{
    TVuskMenuBarItems& items = mnuBar->Items();
    int index = 0;
    for (int i = 0; i < items.Count(); ++i)
        if (items.GetItem(i)->Visible() && items.GetItem(i)->Tag == tag) {
            index = i;
            break;
        }
    ShowMenuBarView(index);
    mnuBar->update();
}

void TfrmMain::ApplyOnlySite(TBaseNode* serverNode)
{
    const QString site = TrimText(ReadXmlSetting(QStringLiteral("Server"), QStringLiteral("OnlySite"))).toLower();
    if (site.isEmpty() || !serverNode || !FActiveConnection || !FActiveConnection->Session ||
        FActiveConnection->GetServerInfo().LoginRequired)
        return;
    const TVuskTreeNodes& children = *serverNode->Children;
    TBaseNode* found = nullptr;
    for (int i = children.Count() - 1; i >= 0 && !found; --i) {
        TBaseNode* child = children.GetNode(i);
        if (child->Kind == SiteNodeKind && child->Caption.toLower() == site)
            found = child;
    }
    if (!found)
        return;
    // The other sites show for a named user only, never for the nameless entry.
    const bool namedUser = FActiveConnection->Session->UserID != 0;
    for (int i = children.Count() - 1; i >= 0; --i) {
        TBaseNode* child = children.GetNode(i);
        if (child->Kind == SiteNodeKind && child != found)
            child->SetVisible(namedUser);
    }
    NotifyEvent(static_cast<std::uint32_t>(FActiveConnection->ServerID()), 1, 11, 0);
}

void TfrmMain::ApplyUserChange(const QString& userName)
{
    const bool wasNameless =
        FActiveConnection && FActiveConnection->Session && FActiveConnection->Session->UserName.isEmpty();
    TNodeList servers;
    if (explorerTree)
        FindNodesOfKind(explorerTree->Root(), servers, TNodeServer::NodeKind, true);

    bool matched = false;
    for (TBaseNode* node : servers) {
        TVuskClient* session = static_cast<TNodeServer*>(node)->Session();
        if (!session)
            continue;
        if (!matched && session->IsReady() && session->Session)
            matched = SameNameIgnoringCase(session->Session->UserName, StoredUserName);
        session->SelectSessionUser(userName);
        ApplyOnlySite(node);
    }
    // The remembered user was replaced while still logged in: he finds the window locked.
    if (matched && StoredUserData && !SameNameIgnoringCase(userName, StoredUserName)) {
        StoredUserData->SetStored(true);
        WriteStoredUserData(true);
    }
    if (!FActiveConnection || !FActiveConnection->Session || FActiveConnection->Session->UserName != userName)
        for (TBaseNode* node : servers) {
            TVuskClient* session = static_cast<TNodeServer*>(node)->Session();
            if (!session || !session->GetServerInfo().LoginRequired || !session->Session ||
                session->Session->UserName != userName)
                continue;
            if (node->IsVisible())
                node->Select();
            break;
        }

    if (TScadaUserInfo* user = FActiveConnection ? FActiveConnection->Session : nullptr) {
        FUnreadCount = user->UnreadCount;
        if (AutoLockOf(*user) || AutoLogoffOf(*user))
            FUnlockSession = FActiveConnection;
        if (StoredUserData && SameNameIgnoringCase(user->UserName, StoredUserName)) {
            if (LoginPanel()) {
                StoredUserData->SetStored(false);
                WriteStoredUserData(false);
            } else if (StoredUserData->IsStored()) {
                SetLocked(true, true);
            }
        }
    }

    KeepExplorerRoomAcrossUserChange();
    SetCheckStateSilently(ckbDefaultMgmtMode, CurrentUserSettings.DefaultMgmtMode ? Qt::Checked : Qt::Unchecked);
    if (sysDB) {
        if (sysDB->LanguageID != CurrentUserSettings.LanguageID)
            sysDB->SetLanguage(CurrentUserSettings.LanguageID);
        if (sysDB->AbsoluteTemperatureUnit &&
            sysDB->AbsoluteTemperatureUnit->ScaleKind != CurrentUserSettings.TemperatureScale)
            for (TUnitTemperature* unit : {sysDB->AbsoluteTemperatureUnit, sysDB->RelativeTemperatureUnit})
                if (unit)
                    unit->SetTemperatureScale(CurrentUserSettings.TemperatureScale);
        if (CurrentUserSettings.PressureScaleIndex == -1) {
            const TDefUnit* unit = FindUnitByName(CurrentUserSettings.PressureScaleText);
            CurrentUserSettings.PressureScaleIndex = unit ? unit->ID : 0;
        }
        if (sysDB->PressureUnitID != CurrentUserSettings.PressureScaleIndex)
            sysDB->PressureUnitID = CurrentUserSettings.PressureScaleIndex;
    }
    if (explorerTree)
        explorerTree->Root()->SetFilter(static_cast<TBaseNode*>(CurrentUserSettings.TreeFilter));
    CloseConfigPanel(false);
    // The side panel the previous user had open is his: the unlock does not open it for this one.
    FConfigPanelWasOpen = false;

    UpdateSimpleMenu();
    RefreshUserDisplay(true);
    // A link gone leaves the station's views to the user who comes back; a user who comes in
    // finds none of the previous user's that he may not open.
    CloseViewsOnceTheRightsAreKnown();

    if (wasNameless) {
        SaveMenuBarItem();
        return;
    }
    if (FActiveConnection && FActiveConnection->Session && FActiveConnection->Session->UserName.isEmpty())
        return;
    const int active = mnuBar->ActiveItem();
    if (active >= 0 && active < mnuBar->Items().Count() &&
        mnuBar->Items().GetItem(active)->Tag != CurrentUserSettings.StartMenuTag)
        SelectMenuBarItemByTag(CurrentUserSettings.StartMenuTag);
}
