/*
 * Shows one site of a server in the tree, with a badge that counts alarms, a system setup command
 * and rights checks that govern visibility and properties. The session is looked up once, at
 * construction, by climbing to the server node. Alarm changes arrive in AlarmsChanged, which
 * counts anew into the node's data word; DrawExtras paints from that word through BadgeCount,
 * which uses the session unchecked and relies on the test DrawExtras makes first. The site's
 * record is not kept but looked up by ID on each call, so a changed list takes effect at once.
 */
#include "app/explorer/NodeSite.h"

#include "app/core/AclPropertiesDialog.h"
#include "app/core/MessageForm.h"
#include "app/core/ModalViews.h"
#include "app/core/ViewRegistry.h"
#include "app/explorer/ExplorerCodes.h"
#include "app/explorer/ExplorerSearches.h"
#include "app/explorer/NodeGlyphs.h"
#include "app/explorer/NodeServer.h"
#include "app/explorer/VuskTreeView.h"
#include "client/BaseDeviceData.h"
#include "client/ClientAlarmsEx.h"
#include "client/ExBaseDevice.h"
#include "client/SessionUnitServices.h"
#include "client/SitesList.h"
#include "client/TerminalsList.h"
#include "client/VuskClient.h"
#include "client/VuskClientTables.h"
#include "gfx/ResourceImages.h"
#include "platform/rtl/QtRect.h"

#include <QAction>
#include <QTreeWidgetItem>

namespace {

constexpr std::int32_t SystemSetupTextID = 2032;
constexpr std::int32_t SiteState = 160;
constexpr std::int32_t HostGroupKind = 20;
constexpr std::uint32_t ReadRight = 1;
constexpr std::uint32_t ManageRight = 4;
constexpr std::int32_t SystemSetupLevel = 30;
constexpr std::int32_t BadgeAlarmLevel = 6;
// From this user level on, BadgeCount adds the second count of each summary to the first.
constexpr std::int32_t SecondCountLevel = 20;
constexpr std::int32_t SystemSetupViewID = 18;
constexpr sys::WParam SelectionParam = 200;
constexpr sys::WParam SiteObjectKind = 3;

// Null when no server node lies above, which the constructor accepts: the node then registers for
// no alarms.
TVuskClient* SessionAbove(TBaseNode* node)
{
    auto* server = dynamic_cast<TNodeServer*>(FindAncestorOfKind(node, TNodeServer::NodeKind));
    return server ? server->Session() : nullptr;
}

bool IsActiveAlarmState(std::uint8_t state)
{
    return state == 2 || state == TAlarmItem::StateOldActive;
}

} // namespace

// The base is built before Session is initialised, so the parent link is in place when
// SessionAbove climbs from this node.
TNodeSite::TNodeSite(TBaseNode* parent) : TBaseNode(parent), Session(SessionAbove(this))
{
    Kind = NodeKind;
    SetCaptionTextID(NewFolderTextID);
    const int size = !Tree || Tree->ItemSize() != 0 ? 20 : 16;
    Image = GetResourceImage(QStringLiteral("TREEVIEW_SITE_20x20"), size, size);
    SetState(SiteState);
    NewMenuCommand(SystemSetupCommand, SystemSetupTextID, TCommandEvent(this, &TNodeSite::ExecuteSystemSetup),
                   TCommandEvent(this, &TNodeSite::UpdateSystemSetup));
    OnProperties = TNodeEvent(this, &TNodeSite::ShowProperties);
    if (Session && Session->AlarmsClient)
        Session->AlarmsClient->RegisterNotify(TListNotifyMethod(this, &TNodeSite::AlarmsChanged));
}

TNodeSite::~TNodeSite()
{
    // Has to name the same object and method as the registration in the constructor; a
    // registration left behind would call into a freed node.
    if (Session && Session->AlarmsClient)
        Session->AlarmsClient->UnregisterNotify(TListNotifyMethod(this, &TNodeSite::AlarmsChanged));
}

TSiteRecord* TNodeSite::SiteRecord() const
{
    // Null means either that the tables are not there or that no site has this ID. CanDo and
    // IsVisible treat both as a missing right.
    if (!Session || !Session->Tables || !Session->Tables->Sites)
        return nullptr;
    return Session->Tables->Sites->FindByID(ID);
}

bool TNodeSite::CanDo(std::int32_t action)
{
    // Just these two actions can be granted, and each needs the base's consent as well as the
    // manage right on the site's object.
    if (action != actProperties && action != actShowAclId)
        return false;
    if (!TBaseNode::CanDo(action))
        return false;
    const TSiteRecord* record = SiteRecord();
    return record && HasAclRight(*Session, record->ObjectID, ManageRight);
}

// The tree's painter puts the number behind the caption.
std::int32_t TNodeSite::ShowAclId()
{
    if (!TBaseNode::IsVisible() || !SessionAbove(this))
        return 0;
    const TSiteRecord* record = SiteRecord();
    return record ? static_cast<std::int32_t>(record->ObjectID) : 0;
}

bool TNodeSite::IsVisible()
{
    if (!TBaseNode::IsVisible() || !SessionAbove(this))
        return false;
    const TSiteRecord* record = SiteRecord();
    return record && HasAclRight(*Session, record->ObjectID, ReadRight);
}

void TNodeSite::AlarmsChanged(TNotificationList*)
{
    // Read before Data is cleared, because ActiveAlarms returns Data.
    const std::int32_t before = ActiveAlarms();
    // Cleared ahead of the checks, so a site without a session or one the user may not see keeps
    // no old count.
    Data = 0;
    if (!Session || !IsVisible())
        return;
    const TScadaClientAlarmsEx& alarms = *Session->AlarmsClient;
    const TTerminalsList& terminals = *Session->Terminals;
    std::int32_t count = 0;
    // An alarm of level 6 in state 2, on an allowed terminal of this site, adds one; the same
    // alarm at level 5 adds nothing.
    for (int i = 0; i < alarms.Count(); ++i) {
        const TAlarmItem* alarm = alarms.AlarmAt(i);
        // An alarm belongs to the site of its terminal.
        if (alarm->Level >= BadgeAlarmLevel && IsActiveAlarmState(alarm->State) &&
            terminals.GetTerminalSiteID(alarm->TerminalID) == static_cast<std::uint32_t>(ID) &&
            terminals.IsTerminalAllowed(alarm->TerminalID))
            ++count;
    }
    Data = count;
    // The count is stored even while the tree is updating; only the repaint is left out then.
    if (count != before && !(Tree && Tree->IsUpdating()))
        Repaint();
}

std::int32_t TNodeSite::BadgeCount(bool& red) const
{
    red = true;
    if (ActiveAlarms() != 0)
        return ActiveAlarms();
    // With no active alarm the terminals' summaries are added up. Counts of 3 and 2 add 3 for a
    // user below level 20 and 5 from that level on.
    red = false;
    std::int32_t count = 0;
    const TTerminalsList& terminals = *Session->Terminals;
    for (int i = 0; i < terminals.Count(); ++i) {
        const TBaseDeviceData* data = terminals.EntryAt(i)->GetData();
        // Tag8Value holds the terminal's site number, which is why it is compared with this node's
        // ID.
        if (!data || data->Tag8Value != static_cast<std::uint32_t>(ID) || !terminals.IsTerminalAllowed(data->TerminalID))
            continue;
        const TTerminalAlarmDataItem* summary = Session->AlarmsClient->FindTerminalAlarms(data->TerminalID);
        if (!summary)
            continue;
        // One flagged summary turns the whole badge red, and later ones cannot turn it back.
        red = red || summary->SubclassCounts.Flag;
        count += static_cast<std::int32_t>(summary->SubclassCounts.Counts[0]);
        if (Session->GetEffectiveUserLevel() >= SecondCountLevel)
            count += static_cast<std::int32_t>(summary->SubclassCounts.Counts[1]);
    }
    return count;
}

void TNodeSite::DrawExtras(QPainter& canvas, QRect&, QRect& row)
{
    if (!Item || Item->isHidden() || !Tree || Tree->IsUpdating() || !Session)
        return;
    // While the tree's summary flag is set, an expanded site goes without its badge.
    if (Tree->AlarmSummaryFlag() && Item->isExpanded())
        return;
    bool red = false;
    const std::int32_t count = BadgeCount(red);
    const bool large = Tree->ItemSize() != 0;
    // QRect::right() is the last pixel inside the rectangle, so one is added to get the edge: a
    // row from 0 with width 100 gives 99 + 1 = 100.
    DrawCountBadge(canvas, row.right() + 1, count, large ? 16 : 14, red ? rtl::clRed : rtl::clYellow,
                   rtl::ToTRect(CaptionTextRect(this)));
}

std::int32_t TNodeSite::Notify(std::int32_t code, TBaseNode* subject, std::int32_t param, std::int32_t direction)
{
    // Opens the site's first host group that has a tree item, once in the node's life. The flag is
    // cleared before the group is expanded, so a notice raised by that expansion does not start
    // the search again. When no such group exists yet the flag stays set, and the next expansion
    // tries once more.
    if (code == ncExpanded && ExpandPending) {
        for (int i = 0; i < Children->Count(); ++i) {
            TBaseNode* child = Children->GetNode(i);
            if (child->Kind == HostGroupKind && child->Item) {
                ExpandPending = false;
                child->Item->setExpanded(true);
                break;
            }
        }
    }
    return TBaseNode::Notify(code, subject, param, direction);
}

void TNodeSite::UpdateSystemSetup(QAction* item)
{
    if (!item || item->property("Tag").toInt() != SystemSetupTextID)
        return;
    // Without a session the command is disabled, just as it is below the required access level.
    item->setEnabled(Session && Session->GetAccessLevel() >= SystemSetupLevel);
}

void TNodeSite::ExecuteSystemSetup(QAction*)
{
    Select();
    QObject* view = ShowViewerForm(SystemSetupViewID);
    if (!view)
        return;
    if (Item)
        Item->setExpanded(true);
    // The node travels as a number, and the receiver can only turn it back into the pointer type
    // that was put in. The cast to TBaseNode* therefore comes first.
    SendFormMessage(view, WM_EXPLORER_REQUEST, SelectionParam, reinterpret_cast<sys::LParam>(static_cast<TBaseNode*>(this)));
    BringViewToFront(view);
}

void TNodeSite::ShowProperties()
{
    ShowAclPropertiesDialog(SessionAbove(this), SiteObjectKind, static_cast<sys::LParam>(ID));
}
