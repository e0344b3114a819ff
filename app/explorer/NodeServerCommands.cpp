/*
 * Fills a server node's popup menu, carries out its commands and keeps the subtree below it up to
 * date. Update handlers derive an entry's text, visibility and enabled state from the session or
 * the tree, and click handlers act on the session, on the tree filter or on a view they open.
 * Changes that concern others go out through NotifyEvent, and OnAppEvent sorts incoming events by
 * channel, code and, for most of them, the sending server. The alarm count and the terminals'
 * blink flags are kept separately: a list observer recounts the first, a deferred walk gathers the
 * second.
 */
#include "app/explorer/NodeServer.h"

#include "app/core/EventChannels.h"
#include "app/core/MessageForm.h"
#include "app/core/ModalViews.h"
#include "app/core/UserSettings.h"
#include "app/core/ViewRegistry.h"
#include "app/core/VuskCore.h"
#include "app/explorer/ExplorerCodes.h"
#include "app/explorer/NodeCanTerm.h"
#include "app/explorer/VuskTreeView.h"
#include "client/ClientAlarmsEx.h"
#include "client/ClientLoggingEx.h"
#include "client/ExBaseDevice.h"
#include "client/NodesList.h"
#include "client/SessionUnitServices.h"
#include "client/SitesList.h"
#include "client/TerminalDeviceData.h"
#include "client/TerminalsList.h"
#include "client/VuskClient.h"
#include "client/VuskClientCanTerminals.h"
#include "client/VuskClientTables.h"
#include "foundation/OrderedIDList.h"
#include "protocol/ScadaClientUsers.h"

#include <QAction>
#include <QPointer>
#include <QTimer>
#include <QTreeWidgetItem>

#include <functional>
#include <utility>

namespace {

constexpr unsigned PageMessage = sys::WM_APP + 415;
// Codes count per channel: 5 and 6 go out on channel 2 and this 2 on channel 1, while a 2 arriving
// on channel 2 is a session event handled in OnSessionEvent. 100 is passed down to child nodes.
constexpr std::uint8_t DisconnectedCode = 5;
constexpr std::uint8_t FilteredCode = 6;
constexpr std::uint8_t RightsChangedCode = 2;
constexpr std::int32_t RefreshCode = 100;

// An action without a numeric Tag yields 0, which falls into the default case of UpdateCommand:
// visible, and enabled when the session is ready.
std::int32_t CaptionTextOf(const QAction* item)
{
    return item ? item->property("Tag").toInt() : 0;
}

void BindSession(TVuskClient* session, QObject* view)
{
    if (sys::MessageTarget* target = MessageTargetOf(view))
        SetFormClient(session, target);
}

// The last node, children before their parent, under `node` (itself included) that matches.
TBaseNode* DeepestNodeMatching(TBaseNode* node, const std::function<bool(const TBaseNode*)>& match)
{
    // Children are searched before the node itself is tested, so a form is found before the folder
    // that holds it. PruneFormNodes relies on this to remove from the bottom up.
    for (int i = node->Children->Count() - 1; i >= 0; --i)
        if (TBaseNode* found = DeepestNodeMatching(node->Children->GetNode(i), match))
            return found;
    return match(node) ? node : nullptr;
}

// Compares pointers only: `child` may be gone.
bool HasChildNode(TBaseNode* parent, const TBaseNode* child)
{
    for (int i = 0; i < parent->Children->Count(); ++i)
        if (parent->Children->GetNode(i) == child)
            return true;
    return false;
}

bool IsActiveAlarm(const TAlarmItem* alarm, const TTerminalsList& terminals)
{
    // All three tests must hold: an alarm of level 5 is not counted in any state, nor is one of
    // level 6 whose terminal is not allowed.
    return alarm->Level >= 6 && (alarm->State == 2 || alarm->State == TAlarmItem::StateOldActive) &&
           terminals.IsTerminalAllowed(alarm->TerminalID);
}

} // namespace

// The second number of each entry is its text number, and UpdateCommand tells its entries apart by
// such numbers. A new entry using that handler needs a case there unless being visible and enabled
// when ready suits it.
void TNodeServer::AddCommands()
{
    auto add = [this](std::int32_t id, std::int32_t text, void (TNodeServer::*click)(QAction*),
                      void (TNodeServer::*update)(QAction*)) {
        NewMenuCommand(id, text, TCommandEvent(this, click), TCommandEvent(this, update));
    };
    add(10, 2004, &TNodeServer::ToggleConnection, &TNodeServer::UpdateConnectCommand);
    add(14, 2006, &TNodeServer::ShowAlarms, &TNodeServer::UpdateAlarmsCommand);
    add(15, 2032, &TNodeServer::ShowSystemSetup, &TNodeServer::UpdateCommand);
    add(16, 2036, &TNodeServer::ShowUserManager, &TNodeServer::UpdateCommand);
    add(17, 2041, &TNodeServer::ShowHolidays, &TNodeServer::UpdateCommand);
    add(18, 10416, &TNodeServer::ShowExportWizard, &TNodeServer::UpdateCommand);
    add(111, 2020, &TNodeServer::ToggleServerFilter, &TNodeServer::UpdateFilterCommand);
    add(112, 2025, &TNodeServer::SwitchReadOnly, &TNodeServer::UpdateReadOnlyCommand);
    add(400, 2009, &TNodeServer::ShowBackupPage, &TNodeServer::UpdateCommand);
    add(401, 2008, &TNodeServer::ShowRestorePage, &TNodeServer::UpdateCommand);
    add(402, 2024, &TNodeServer::ShowRegistrationPage, &TNodeServer::UpdateCommand);
    add(402, 2027, &TNodeServer::ShowCsvExportPage, &TNodeServer::UpdateCommand);
}

// ---- update handlers ----

void TNodeServer::UpdateConnectCommand(QAction* item)
{
    // A starting session counts as connected, the same test as in ToggleConnection. The two must
    // agree, or the caption would offer one thing and the click do the other.
    const bool connected = session->LinkUp.load() || session->IsStarting();
    item->setText(CoreText(connected ? 2005 : 2004));
    const std::size_t sessions = session->UsersClient->LoggedInUsers.size() + session->UsersClient->Sessions.size();
    // The command is disabled only when the session is ready and both lists together hold two
    // entries or more: one logged-in user plus one session is enough. Before that it stays
    // enabled, so an attempt can be broken off.
    item->setEnabled(!(session->IsReady() && sessions >= 2));
}

void TNodeServer::UpdateAlarmsCommand(QAction* item)
{
    if (!session)
        return;
    item->setEnabled(session->IsReady() && session->HasRight(0) && session->AlarmsClient->Valid);
}

void TNodeServer::UpdateFilterCommand(QAction* item)
{
    // Any filter on the tree counts, also one set by another server's node, because
    // ToggleServerFilter clears whatever filter it finds.
    const bool filtered = Tree && Tree->Root()->Filter();
    item->setText(CoreText(filtered ? 2021 : 2020));
}

void TNodeServer::UpdateReadOnlyCommand(QAction* item)
{
    // Only a checkable action shows a check mark, so this comes before the state is set.
    item->setCheckable(true);
    if (!session) {
        item->setEnabled(false);
        return;
    }
    item->setEnabled(true);
    item->setChecked(session->IsRestricted());
}

void TNodeServer::UpdateCommand(QAction* item)
{
    const bool ready = session->IsReady();
    bool visible = true;
    bool enabled = ready;
    switch (CaptionTextOf(item)) {
    // The limits are exclusive: session level 25 enables 2009 but not 2008, which needs 30.
    case 2008: enabled = ready && session->GetSessionLevel() > 29; break;
    case 2009: enabled = ready && session->GetSessionLevel() > 19; break;
    case 2024:
    case 2027:
        visible = session->GetAccessLevel() > 49;
        enabled = visible && ready;
        break;
    // Readiness plays no part here: access level 30 is enough even while the session is not ready.
    case 2032: enabled = session->GetAccessLevel() > 29; break;
    case 2036:
        visible = session->ServerInfo.ServerVersion > 0x008D0017;
        enabled = ready && session->HasRight(1);
        break;
    case 2041:
        visible = ready && session->ServerSupports(1004);
        enabled = visible && session->GetUserLevel() > 19;
        break;
    case 10416:
        // A ready session that requires a login but has none blocks the entry. In all other cases
        // the logging client decides, and a missing one disables it.
        if (ready && session->ServerInfo.LoginRequired && !session->Session)
            enabled = false;
        else
            enabled = session->GetLoggingClient() && session->GetLoggingClient()->GetSupport(1) == 1;
        break;
    default: break;
    }
    item->setVisible(visible);
    item->setEnabled(enabled);
}

// ---- commands ----

void TNodeServer::ToggleConnection(QAction*)
{
    if (session->LinkUp.load() || session->IsStarting()) {
        if (Item)
            Item->setExpanded(false);
        session->SetOnline(false);
        // The event follows the switch to offline, so receivers find the session already told to
        // go down. The return below keeps the same click from connecting again.
        NotifyEvent(static_cast<std::uint32_t>(ID), 2, DisconnectedCode, 0);
        return;
    }
    StartConnection();
}

void TNodeServer::ShowAlarms(QAction*)
{
    QObject* view = ShowViewerForm(21);
    if (!view)
        return;
    BindSession(session.get(), view);
    BringViewToFront(view);
}

void TNodeServer::ShowSystemSetup(QAction*)
{
    Select();
    QObject* view = ShowViewerForm(18);
    if (!view)
        return;
    if (Item)
        Item->setExpanded(true);
    // The cast to TBaseNode* comes first because the receiver gets a bare number: it must turn it
    // back into exactly the pointer type that was put in.
    SendFormMessage(view, WM_EXPLORER_REQUEST, 200, reinterpret_cast<sys::LParam>(static_cast<TBaseNode*>(this)));
    BringViewToFront(view);
}

void TNodeServer::ShowUserManager(QAction*)
{
    Select();
    QObject* view = ShowViewerForm(24);
    if (!view)
        return;
    BindSession(session.get(), view);
    BringViewToFront(view);
}

void TNodeServer::ShowHolidays(QAction*)
{
    if (IViewerSingleton* holidays = GetViewerSingleton(2))
        holidays->Execute(session.get());
}

void TNodeServer::ShowExportWizard(QAction*)
{
    TViewOwner host(ShowViewerForm(3));
    if (!host.get())
        return;
    // The page is declared after its host, so its owner is destroyed first, on the early return
    // too.
    TViewOwner page(CreateViewerForm(12, host.get()));
    if (!page.get())
        return;
    BindSession(session.get(), page.get());
    // The page has to be handed over before the modal call, which comes back only when the dialog
    // is done.
    SendFormMessage(host.get(), WizardPageMessage, reinterpret_cast<sys::WParam>(page.get()), ID);
    ShowViewModal(host.get());
}

void TNodeServer::ToggleServerFilter(QAction*)
{
    if (!Tree)
        return;
    TRootNode* root = Tree->Root();
    // An existing filter is only cleared, even if it belongs to another server; filtering on this
    // one then takes a second click.
    if (root->Filter()) {
        root->SetFilter(nullptr);
        CurrentUserSettings.TreeFilter = nullptr;
        return;
    }
    root->SetFilter(this);
    NotifyEvent(static_cast<std::uint32_t>(ID), 2, FilteredCode, 0);
    // Reads the filter back from the root instead of storing this node, so the setting matches
    // what the root holds after the event was sent.
    CurrentUserSettings.TreeFilter = root->Filter();
}

void TNodeServer::SwitchReadOnly(QAction*)
{
    // Source 0 names no single server; the ID travels as the argument. OnAppEvent does not compare
    // the source for this code, so a receiving server node refreshes its children whichever server
    // was switched.
    if (session->ToggleReadOnly())
        NotifyEvent(0, 1, RightsChangedCode, ID);
}

void TNodeServer::ShowParameterPage(std::int32_t page)
{
    static constexpr std::int32_t captions[] = {2009, 2008, 2026, 2027};
    // Guards the index into the captions: page 1 reads entry 0 (2009) and page 4 the last, entry 3
    // (2027).
    if (page < 1 || page > 4)
        return;
    TViewOwner dialog(ShowViewerForm(17));
    if (!dialog.get())
        return;
    TViewOwner panel(CreateViewerForm(40, dialog.get()));
    if (auto* window = qobject_cast<QWidget*>(dialog.get()))
        window->setWindowTitle(CoreText(captions[page - 1]));
    BindSession(session.get(), panel.get());
    SendFormMessage(dialog.get(), PageMessage, reinterpret_cast<sys::WParam>(panel.get()), page);
    ShowViewModal(dialog.get());
}

// ---- observers ----

void TNodeServer::OnConnectionEvent(void* object, TScadaConnection* connection, std::int32_t code, std::intptr_t)
{
    auto* node = static_cast<TNodeServer*>(object);
    if (code != TScadaConnection::EventLinkClosed || connection != node->session.get())
        return;
    node->SetGlyph("TREEVIEW_CONNECTGRAY", 0);
}

void TNodeServer::OnContentChanged(TNotificationList*)
{
    if (Tree && Tree->BusyFlags() != 0)
        return;
    // Sites and nodes are both needed, so a notification that comes when only one table is loaded
    // ends here.
    if (!session || !session->Tables || !session->Tables->Sites->Loaded || !session->Tables->Nodes->Loaded)
        return;
    if (IServerContentBuilder* builder = ServerContentBuilder()) {
        // Content comes first and terminals second, as terminal nodes can hang below site nodes.
        builder->RebuildContent(*this);
        builder->SyncTerminalNodes(*this);
    }
}

void TNodeServer::OnAlarmsChanged(TNotificationList*)
{
    const TScadaClientAlarmsEx& alarms = *session->AlarmsClient;
    std::int32_t active = 0;
    for (int i = 0; i < alarms.Count(); ++i)
        if (IsActiveAlarm(alarms.AlarmAt(i), *session->Terminals))
            ++active;
    // Only the number matters: when one alarm ends as another begins, 3 stays 3 and nothing is
    // repainted.
    if (active == ActiveAlarms())
        return;
    Data = active;
    Repaint();
}

void TNodeServer::OnAppEvent(void* data, std::uint32_t source, std::uint8_t channel, std::uint8_t code,
                             std::intptr_t argument)
{
    auto* node = static_cast<TNodeServer*>(data);
    const bool ownServer = source == static_cast<std::uint32_t>(node->ID);
    // With several sites the host groups hang below the site nodes; they follow the language too.
    auto retranslateHostGroups = [node] {
        // A named std::function lets the lambda call itself. Capturing it by reference is sound
        // because it is only called while this variable lives. Host groups are not searched
        // further; only sites are entered.
        const std::function<void(TBaseNode*)> refresh = [&refresh](TBaseNode* parent) {
            for (int i = 0; i < parent->Children->Count(); ++i) {
                TBaseNode* child = parent->Children->GetNode(i);
                if (child->Kind == 20 || child->Kind == 21)
                    child->RefreshCaption();
                else if (child->Kind == SiteKind)
                    refresh(child);
            }
        };
        refresh(node);
    };
    switch (channel) {
    case 1:
        if (code == 1) {
            if (node->CaptionTextID != 0)
                node->RefreshCaption();
            retranslateHostGroups();
        } else if (code == RightsChangedCode) {
            // No check of the source here, unlike code 11 below: a change of rights on one server
            // refreshes the children of this node as well.
            node->NotifyChildren(RefreshCode, node, 0);
        } else if (code == 11 && ownServer) {
            if (node->Tree && node->Item)
                node->Tree->SyncItems(node->Children.get(), node->Item);
            retranslateHostGroups();
        }
        break;
    case 2:
        if (ownServer && node->session)
            node->OnSessionEvent(code, argument);
        break;
    case 3:
        if (code == 1 && ownServer && node->session)
            node->GatherTerminalAlarmFlagsSoon();
        break;
    default: break;
    }
}

void TNodeServer::OnSessionEvent(std::uint8_t code, std::intptr_t argument)
{
    // Only code 1 reads the argument, as a terminal number. Codes other than 1 to 3, such as the 5
    // and 6 sent by the commands above, have no effect here.
    if (code == 1) {
        AddApplicationOfTerminal(static_cast<std::uint32_t>(argument));
    } else if (code == 2 || code == 3) {
        NotifyChildren(RefreshCode, this, 0);
        UpdateTerminalAlarmFlags();
    }
}

void TNodeServer::AddApplicationOfTerminal(std::uint32_t terminal)
{
    IServerContentBuilder* builder = ServerContentBuilder();
    auto* replica = static_cast<TVuskClientCanTerminals*>(session->CanTerminals.get());
    if (!builder || !replica)
        return;
    // The terminal number fills the high 16 bits and the low 16 are all ones: terminal 3 gives 3 *
    // 65536 + 65535 = 262143. The product is unsigned, so from terminal 32768 on the key turns
    // negative instead of overflowing.
    const auto key = static_cast<std::int32_t>(terminal * 65536 + 65535);
    auto* record = static_cast<TBaseDeviceData*>(replica->FindByID(key));
    // The entry in Applications marks the tree as built, so a second terminal with the same
    // application adds nothing.
    if (!record || record->DeviceType != LampApplicationType || Applications->FindByID(LampApplicationType))
        return;
    auto item = std::make_unique<AppListItem>();
    item->ID = LampApplicationType;
    // The entry goes in before the build, so an event handled during the build finds it and does
    // not start another.
    Applications->InsertSorted(static_cast<rtl::TObject*>(item.release()));
    builder->BuildLampApplication(*this, record->TerminalID);
}

// ---- upkeep ----

void TNodeServer::UpdateTerminalAlarmFlags()
{
    // Bit 0 is cleared and gathered anew, so it ends up set when at least one terminal's summary
    // shows an indicator.
    TerminalFlags = 0;
    auto handle = [this](TBaseNode* child) {
        auto* terminal = dynamic_cast<TNodeCanTerm*>(child);
        // Terminal nodes without an entry, its data or an alarm summary are passed over and keep
        // the blink flag they have.
        if (!terminal || !terminal->TerminalEntry || !terminal->TerminalEntry->GetData())
            return;
        const TTerminalAlarmDataItem* summary =
            session->AlarmsClient->FindTerminalAlarms(terminal->TerminalEntry->GetData()->GetTerminalID());
        if (!summary)
            return;
        terminal->SetBlinkFlag(summary->AlarmIndicator);
        TerminalFlags |= summary->AlarmIndicator ? 1 : 0;
    };
    for (int i = 0; i < Children->Count(); ++i) {
        TBaseNode* child = Children->GetNode(i);
        if (child->Kind == TerminalKind) {
            handle(child);
        } else if (child->Kind == SiteKind) {
            for (int j = 0; j < child->Children->Count(); ++j)
                if (child->Children->GetNode(j)->Kind == TerminalKind)
                    handle(child->Children->GetNode(j));
        }
    }
    // An indicator out of view still rings the bell: its terminal ticks until it is shown.
    if (Tree)
        Tree->WakeAnimation();
}

void TNodeServer::GatherTerminalAlarmFlagsSoon()
{
    // The first call finds false and sets the timer; further calls find true and leave. A hundred
    // events in one burst thus cost one walk.
    if (std::exchange(gatheringDue, true))
        return;
    if (!gatheringContext)
        gatheringContext = std::make_unique<QObject>();
    // A zero timer fires once control is back in the event loop. With the context object
    // destroyed, Qt drops the call, so the captured node is still there when it runs.
    QTimer::singleShot(0, gatheringContext.get(), [this] {
        // Cleared before the walk, so an event raised during it can schedule the next one.
        gatheringDue = false;
        if (session)
            UpdateTerminalAlarmFlags();
    });
}

void TNodeServer::PruneFormNodes(TBaseNode* node)
{
    if (!node)
        return;
    const auto recordGone = [this](const TBaseNode* n) {
        // Only nodes of these three kinds are looked up by ID in the Nodes table; a node of
        // another kind is never picked here.
        return (n->Kind == 10 || n->Kind == 12 || n->Kind == 13) && !session->Tables->Nodes->FindByID(n->ID);
    };
    // Removing a group's last member removes the group as well, which may be `node` itself: so
    // each removal searches again, and the pruning ends once `node` has left its parent.
    TBaseNode* parent = node->Parent;
    // A node without a parent cannot be checked this way, so for it the loop ends only through the
    // return below. Otherwise the saved parent is asked, because `node` itself may no longer be
    // read after a removal.
    while (!parent || HasChildNode(parent, node)) {
        TBaseNode* doomed = DeepestNodeMatching(node, recordGone);
        if (!doomed || !doomed->Parent)
            return;
        // The event is sent while the node still exists, since its ID is read here; after
        // RemoveNode the pointer must not be used.
        NotifyEvent(static_cast<std::uint32_t>(ID), 1, FormRemovedCode, doomed->ID);
        doomed->Parent->Children->RemoveNode(doomed, true);
    }
}
