#include "app/explorer/NodeServer.h"

#include "app/core/ClientVersionWord.h"
#include "app/core/EventChannels.h"
#include "app/core/MessageForm.h"
#include "app/core/ModalViews.h"
#include "app/core/ViewRegistry.h"
#include "app/core/VuskCore.h"
#include "app/explorer/ExplorerCodes.h"
#include "app/explorer/NodeGlyphs.h"
#include "app/explorer/VuskTreeView.h"
#include "client/BaseDeviceData.h"
#include "client/ClientAlarmsEx.h"
#include "client/ExBaseDevice.h"
#include "client/NodesList.h"
#include "client/SessionUnitServices.h"
#include "client/SitesList.h"
#include "client/TerminalsList.h"
#include "client/UserGroupsList.h"
#include "client/VuskClient.h"
#include "client/VuskClientTables.h"
#include "foundation/OrderedIDList.h"
#include "gfx/ResourceImages.h"
#include "platform/sys/MainForm.h"
#include "protocol/LoginKeys.h"

#include <QPainter>
#include <QPointer>
#include <QTreeWidgetItem>

#include <memory>

namespace {

IServerContentBuilder* contentBuilder = nullptr;

constexpr std::int32_t NewConnectionTextID = 2003;
constexpr std::uint32_t ShowAclIdGroup = 2000000021;
// The main window's active connection: wParam the session, lParam 1 when it goes.
constexpr unsigned ActiveConnectionMessage = sys::WM_APP + 410;
constexpr unsigned PropertiesPageMessage = sys::WM_APP + 415;
constexpr std::int32_t PropertiesViewID = 17;
constexpr std::int32_t ServerPanelViewID = 40;
constexpr std::int32_t NewServerPageViewID = 2;

} // namespace

IServerContentBuilder* ServerContentBuilder()
{
    return contentBuilder;
}

void SetServerContentBuilder(IServerContentBuilder* builder)
{
    contentBuilder = builder;
}

TNodeServer::TNodeServer(TBaseNode* parent) : TBaseNode(parent)
{
    Kind = NodeKind;
    // Named by its text until the user or the server names it, so it follows the language.
    SetCaptionTextID(NewConnectionTextID);
    SetGlyph("TREEVIEW_CONNECTGRAY", 0);
    SetAnimated(true);
    OnProperties = TNodeEvent(this, &TNodeServer::ShowProperties);
    CreatableKinds.set(1);
    CreatableKinds.set(2);
    OnDelete = TNodeDeleteEvent(this, &TNodeServer::DeleteSettings);
    OnRename = TNodeRenameEvent(this, &TNodeServer::RenameConnection);
    session = std::make_unique<TVuskClient>();
    session->ClientVersion = ClientVersionWord();
    session->KeyWrite = DefaultKeyWrite();
    NextLocalFormID = FirstLocalFormID;
    AddCommands();
    Applications = std::make_unique<TOrderedIDList>();
    LocalForms = std::make_unique<TNotificationList>();
    RegisterObservers();
}

TNodeServer::~TNodeServer()
{
    UnsubscribeEvents(this);
    if (sys::MessageTarget* mainForm = sys::MainFormTarget())
        mainForm->SendMessage(ActiveConnectionMessage, reinterpret_cast<sys::WParam>(session.get()), 1);
    if (session) {
        UnregisterObservers();
        session->SetOnline(false);
    }
    LocalForms->Clear();
    LocalForms.reset();
    // The nodes below read the session; they go before it.
    Children->ClearNodes();
    session.reset();
    Applications->Clear();
    Applications.reset();
}

void TNodeServer::RegisterObservers()
{
    session->AddConnectionListener(&TNodeServer::OnConnectionEvent, this);
    const TListNotifyMethod content(this, &TNodeServer::OnContentChanged);
    session->Tables->Sites->RegisterNotify(content);
    session->Tables->Nodes->RegisterNotify(content);
    session->Terminals->RegisterNotify(content);
    session->AlarmsClient->RegisterNotify(TListNotifyMethod(this, &TNodeServer::OnAlarmsChanged));
    SubscribeEvent(3, &TNodeServer::OnAppEvent, this);
    SubscribeEvent(2, &TNodeServer::OnAppEvent, this);
    SubscribeEvent(1, &TNodeServer::OnAppEvent, this);
}

void TNodeServer::UnregisterObservers()
{
    session->RemoveConnectionListener(&TNodeServer::OnConnectionEvent, this);
    session->AlarmsClient->UnregisterNotify(TListNotifyMethod(this, &TNodeServer::OnAlarmsChanged));
    const TListNotifyMethod content(this, &TNodeServer::OnContentChanged);
    session->Tables->Nodes->UnregisterNotify(content);
    session->Tables->Sites->UnregisterNotify(content);
    session->Terminals->UnregisterNotify(content);
}

bool TNodeServer::LargeItems() const
{
    return !Tree || Tree->ItemSize() != 0;
}

std::int32_t TNodeServer::GlyphSize() const
{
    return LargeItems() ? 20 : 16;
}

void TNodeServer::SetGlyph(const char* name, std::int32_t state)
{
    const int size = GlyphSize();
    Image = GetResourceImage(QLatin1String(name), size, size);
    SetState(state);
}

std::pair<const char*, std::int32_t> TNodeServer::WantedGlyph() const
{
    if (session->IsReady())
        return session->IsRestricted() ? std::pair{"TREEVIEW_CONNECTLOCKED", 460} : std::pair{"TREEVIEW_CONNECTGREEN", 60};
    if (session->IsStarting())
        return StateNumber == 540 ? std::pair{"TREEVIEW_CONNECTORANGE_R", 520} : std::pair{"TREEVIEW_CONNECTORANGE_L", 540};
    if (session->IsLoading())
        return StateNumber == 40 ? std::pair{"TREEVIEW_CONNECT_L", 20} : std::pair{"TREEVIEW_CONNECT_R", 40};
    if (const std::int32_t failure = session->FailureCode.load(); failure != 0 && failure != 100)
        return {"TREEVIEW_CONNECTRED", 500};
    return {"TREEVIEW_CONNECTGRAY", 0};
}

void TNodeServer::UpdateImage()
{
    if (!session)
        return;
    const auto [glyph, state] = WantedGlyph();
    SetGlyph(glyph, state);
}

bool TNodeServer::IsAnimating()
{
    if (!session)
        return false;
    // The connecting and loading glyphs change at every tick and the blink repaints the row, which
    // only shows where the row is in view; a glyph still to settle changes even out of view.
    const bool shown = Tree && Tree->RowOnScreen(Item);
    const bool glyphTurns = session->IsStarting() || session->IsLoading();
    if (WantedGlyph().second != StateNumber && (shown || !glyphTurns))
        return true;
    const bool blinking = IsAlarmBlinking();
    // Out of view only a change of the indicator matters: the bell follows it.
    return shown ? blinking || BlinkShown : blinking != BlinkShown;
}

bool TNodeServer::HasChangeOutOfView()
{
    // Its glyph follows the connection, which tells no one when it turns, and its indicator rings
    // the bell: a server (one a connection) ticks in view or not, and says by IsAnimating when
    // nothing is due.
    return true;
}

void TNodeServer::SetBlinkShown(bool shown)
{
    BlinkShown = shown;
    if (Tree)
        Tree->SetSignalling(this, shown);
}

bool TNodeServer::CanDo(std::int32_t action)
{
    const bool base = TBaseNode::CanDo(action);
    if (action == actAcceptDrop)
        return false;
    if (action != actShowAclId || !session || !session->Session)
        return base;
    const TUserGroupsList* groups = session->Tables ? session->Tables->UserGroups.get() : nullptr;
    if (groups && groups->IsUserInGroup(session->Session->UserID, ShowAclIdGroup, 0))
        return true;
    return session->GetEffectiveUserLevel() >= 30;
}

void TNodeServer::Open()
{
    if (!session || session->LinkUp.load() || session->IsStarting())
        return;
    StartConnection();
}

void TNodeServer::StartConnection()
{
    session->LoginPause = false;
    // A run begun while offline takes the session online, so that a disconnect can cancel it.
    if (session->Online.load())
        session->RestartLogin();
    else
        session->SetOnline(true);
}

void TNodeServer::AdjustAccept(TBaseNode*, bool& accept)
{
    accept = false;
}

void TNodeServer::SetID(std::int32_t id)
{
    TBaseNode::SetID(id);
    session->SetServerID(id);
    session->RegistryRoot = (id & UserListBit) ? IVuskSessionHost::RootCurrentUser : IVuskSessionHost::RootLocalMachine;
    if (Tree && (Tree->BusyFlags() & TVuskTreeView::BusyCreating))
        return;
    LoadSettings();
}

void TNodeServer::AnimationTick(std::int32_t)
{
    if (!session)
        return;
    ++TickCount;
    if (TickCount % 2 == 0) {
        // The indicator itself is painted with the row (DrawExtras); the tick only repaints.
        if (IsAlarmBlinking()) {
            SetBlinkShown(true);
            Repaint();
        } else if (BlinkShown) {
            Repaint();
            SetBlinkShown(false);
        }
    }
    if (TickCount >= 4) {
        UpdateImage();
        TickCount = 0;
    }
}

bool TNodeServer::IsAlarmBlinking()
{
    if (!session || !session->IsReady() || !session->HasRight(0) || !Item || Item->isHidden())
        return false;
    // Open with its terminals in view, the server leaves the signal to their rows.
    if (Item->isExpanded() && Tree && Tree->VisibleKinds().test(TerminalKind))
        return false;
    return TerminalFlags != 0;
}

bool TNodeServer::BadgeCount(std::int32_t& count, bool& red)
{
    red = true;
    const bool summaryFlag = Tree->AlarmSummaryFlag();
    count = ActiveAlarms();
    if (Item->isExpanded()) {
        const int sites = session->Tables && session->Tables->Sites ? session->Tables->Sites->Count() : 0;
        return !(summaryFlag || sites > 1);
    }
    if (count != 0)
        return true;
    if (!summaryFlag)
        return false;
    const bool withSecond = session->GetEffectiveUserLevel() >= 20;
    red = false;
    TTerminalsList* terminals = session->Terminals.get();
    for (int i = 0; i < terminals->Count(); ++i) {
        const TBaseDeviceData* data = terminals->EntryAt(i)->GetData();
        if (!data || !terminals->IsTerminalAllowed(data->TerminalID))
            continue;
        const TTerminalAlarmDataItem* summary = session->AlarmsClient->FindTerminalAlarms(data->TerminalID);
        if (!summary)
            continue;
        count += static_cast<std::int32_t>(summary->SubclassCounts.Counts[0]);
        if (withSecond)
            count += static_cast<std::int32_t>(summary->SubclassCounts.Counts[1]);
        red = red || summary->SubclassCounts.Flag;
    }
    return true;
}

void TNodeServer::DrawExtras(QPainter& canvas, QRect&, QRect& row)
{
    if (!Item || Item->isHidden() || !Tree || row.width() < 23 || Tree->IsUpdating() || !session ||
        !session->IsReady())
        return;
    const bool large = LargeItems();
    if (IsAlarmBlinking()) {
        DrawAlarmAnimFrame(canvas, this, {row.left(), row.top(), row.right() + 1, row.bottom() + 1});
        row.setRight(row.right() - (large ? 26 : 22));
    }
    std::int32_t count = 0;
    bool red = true;
    if (!BadgeCount(count, red))
        return;
    const QRect text = CaptionTextRect(this);
    DrawCountBadge(canvas, row.right() + 1, count, large ? 16 : 14, red ? rtl::clRed : rtl::clYellow,
                   {text.left(), text.top(), text.right() + 1, text.bottom() + 1});
}

std::int32_t TNodeServer::Notify(std::int32_t code, TBaseNode* subject, std::int32_t param, std::int32_t direction)
{
    // A record, group or site below this server opened or closed: remembered here, of no concern
    // further up.
    if ((code == ncCollapsed || code == ncExpanded) && direction != ndDown && subject && subject != this &&
        subject->HasAncestor(this)) {
        if (IServerContentBuilder* builder = ServerContentBuilder())
            builder->RecordExpansionChanged(*this, code, subject);
        return 1;
    }
    // A node of this server (or the server itself) was selected: its connection becomes active.
    if (code == ncSelected)
        if (sys::MessageTarget* mainForm = sys::MainFormTarget())
            mainForm->SendMessage(ActiveConnectionMessage, reinterpret_cast<sys::WParam>(session.get()), 0);
    return TBaseNode::Notify(code, subject, param, direction);
}

bool TNodeServer::CreateNew()
{
    TBaseNode* root = Tree ? Tree->Root() : nullptr;
    if (root && Parent && Parent->Kind == NodeKind)
        MoveNode(root, TVuskTreeView::amAddChild);
    TViewOwner host(ShowViewerForm(WizardHostViewID));
    if (!host.get())
        return false;
    TViewOwner page(CreateViewerForm(NewServerPageViewID, host.get()));
    if (page.get()) {
        if (sys::MessageTarget* target = MessageTargetOf(page.get()))
            SetFormClient(session.get(), target);
        SendFormMessage(host.get(), WizardPageMessage, reinterpret_cast<sys::WParam>(page.get()), 0);
    }
    const int result = ShowViewModal(host.get());
    if (result != WizardFinished && result != WizardStored)
        return false;
    const bool userList = session->RegistryRoot == IVuskSessionHost::RootCurrentUser;
    const std::int32_t number = root ? root->NumberChildren(userList) : (userList ? UserListBit | 1 : 1);
    SetID(number);
    // The connection is named after the server that answered the wizard's test.
    session->ServerInfo.ConnectionName = session->ServerInfo.ServerName;
    SetCaption(session->ServerInfo.ServerName);
    SaveSettings();
    if (result == WizardFinished)
        StartConnection();
    return true;
}

void TNodeServer::ShowProperties()
{
    TViewOwner dialog(ShowViewerForm(PropertiesViewID));
    if (!dialog.get())
        return;
    TViewOwner panel(CreateViewerForm(ServerPanelViewID, dialog.get()));
    if (panel.get())
        if (sys::MessageTarget* target = MessageTargetOf(panel.get()))
            SetFormClient(session.get(), target);
    const bool autoConnectBefore = session->AutoConnect;
    SendFormMessage(dialog.get(), PropertiesPageMessage, reinterpret_cast<sys::WParam>(panel.get()), 0);
    ShowViewModal(dialog.get());
    if (!autoConnectBefore && session->AutoConnect)
        session->SetOnline(true);
}
