/*
 * Shows the alarms of one server, a site of it or a single terminal, and keeps count of what the
 * user has not yet seen. Tree messages and menu clicks reach SetSelection and mnuAlarmsClickItem,
 * which both store the leaving page as seen, change the selection or menu item, and let ShowPage
 * lay out the matching list. CurrentServer, FilterKind and FilterKey hold the selection that the
 * counting, paging and layout code reads. Page lists belong to the entries in Servers and are
 * deleted when their session ends or the form is destroyed, after the row lists have let go of
 * them.
 */
#include "apps/alarms/FormAlarms.h"

#include "app/core/AlarmConfigMenuHook.h"
#include "app/core/EventChannels.h"
#include "app/core/MainWindowLink.h"
#include "app/core/ViewRegistry.h"
#include "app/core/VuskCore.h"
#include "app/explorer/NodeCanTerm.h"
#include "app/explorer/NodeServer.h"
#include "app/explorer/NodeSite.h"
#include "apps/alarms/AlarmCfgApp.h"
#include "apps/alarms/AlarmCodes.h"
#include "apps/alarms/AlarmInfoList.h"
#include "apps/alarms/AlarmListTexts.h"
#include "apps/alarms/FrameAlarms.h"
#include "client/AlarmsListEx.h"
#include "client/BaseDeviceData.h"
#include "client/ClientAlarmsEx.h"
#include "client/ExBaseDevice.h"
#include "client/TerminalsList.h"
#include "client/VuskClient.h"
#include "controls/VuskColumn.h"
#include "controls/VuskDrawGrid.h"
#include "localdb/DefAlarm.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/DateTimeFormat.h"
#include "platform/rtl/Variant.h"
#include "protocol/ScadaClientUsers.h"

#include <QEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QMenuBar>
#include <QPainter>
#include <QPlainTextEdit>
#include <QResizeEvent>

namespace {

// wParam tells which request this is, one of the two values below; lParam carries the tree node as
// a TBaseNode pointer in both cases.
constexpr unsigned WM_EXPLORER_REQUEST = sys::WM_APP + 402;
constexpr sys::WParam SelectionChangedParam = 200;
constexpr sys::WParam AddCommandsParam = 210;
// wParam carries a TVuskClient pointer. It is taken up only while no server is selected, so it
// cannot replace a choice already made.
constexpr unsigned WM_SET_SESSION = sys::WM_APP + 407;
constexpr unsigned WM_SHOW_TERMINAL_ALARMS = sys::WM_APP + 411;
constexpr unsigned WM_QUERY_535 = sys::WM_APP + 535;
// Tree node kinds are numbered differently from FilterKind: SelectNode turns 1 into filter kind 0
// (whole server), 8 into 1 (site) and 50 into 2 (terminal).
constexpr std::int32_t ServerNodeKind = 1;
constexpr std::int32_t SiteNodeKind = 8;
constexpr std::int32_t TerminalNodeKind = 50;
// Lowest session level at which NodeCommandState enables the commands on a terminal node.
constexpr std::int32_t CommandLevel = 10;
// The terminal record's mode word under which its read alarms can be cleared.
constexpr std::uint16_t ClearReadModeWord = 2;
constexpr std::uint32_t ActiveTextColor = 0x00249C66; // TColor: red 102, green 156, blue 36
// Prefix of the stored value's name; MarkSeen appends the terminal number, so terminal 17 uses
// "LastSeenDT_17".
const QString LastSeenName = QStringLiteral("LastSeenDT_");
// Two stamps of 15 characters with a space between them, 31 in all: characters 0 to 14 belong to
// alarms and 16 to 30 to notifications. MarkSeen cuts the text at these positions and takes its
// length as the test for a valid stored value, so the format must not change on its own.
const QString DefaultLastSeen = QStringLiteral("20190101 000001 20190101 000001");

// The record WM_APP+411 carries.
struct TTerminalAlarmsRequest {
    // Becomes the filter key together with kind 2.
    std::int32_t Terminal = 0;
    // Index into the menu bar, 0 to 3, passed on to mnuAlarmsClickItem.
    std::int32_t MenuItem = 0;
};

// Gives -1 when the node, its terminal entry or the entry's data is absent, so callers need no
// check of their own.
std::int32_t NodeTerminal(const TNodeCanTerm* node)
{
    const TBaseDeviceData* data = node && node->TerminalEntry ? node->TerminalEntry->GetData() : nullptr;
    return data ? data->TerminalID : -1;
}

// Climbs the Parent links, starting with the node itself. The loop ends on a server node or on
// null, which is why the static_cast after it needs no further test.
TNodeServer* ServerOf(TBaseNode* node)
{
    while (node && !dynamic_cast<TNodeServer*>(node))
        node = node->Parent;
    return static_cast<TNodeServer*>(node);
}

// An empty name results when there is no client or it has no session object.
QString UserOf(TVuskClient* session)
{
    return session && session->Session ? session->Session->UserName : QString();
}

} // namespace

// The order of construction matters. The row lists come first because the grids and TranslateTexts
// use them; AlarmList must exist before ShowPage, which dereferences it; and the event
// subscription waits until the widgets that CoreEvent touches are there. The QWidget base gets no
// parent: the main window link adopts the form at the end, or the owner does if there is no link
// and it is a widget.
TfrmAlarms::TfrmAlarms(QObject* owner)
    : QWidget(nullptr), messages([this](unsigned m, sys::WParam w, sys::LParam l) { return WndProc(m, w, l); })
{
    setObjectName(QStringLiteral("frmAlarms"));
    setProperty("Tag", ViewID);
    // Closing the form deletes it, so the destructor has to release whatever still points at it.
    setAttribute(Qt::WA_DeleteOnClose);
    setMinimumWidth(630);
    resize(1016, 612);
    setAutoFillBackground(true);
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    setPalette(white);

    EventRows = std::make_unique<TAlarmInfoList>();
    HistoryRows = std::make_unique<TAlarmInfoList>();

    MainMenu1 = new QMenuBar(this);
    QMenu* view = MainMenu1->addMenu(CoreText(123));
    view->menuAction()->setProperty("Tag", 123);
    mnuTranslate = view->addAction(CoreText(1156));
    mnuTranslate->setProperty("Tag", 1156);
    connect(mnuTranslate, &QAction::triggered, this, [this] { AlarmList->ShowColumnUntilClick(); });

    panClient = new QWidget(this);
    panClient->setObjectName(QStringLiteral("panClient"));
    panClient->setGeometry(8, 8 + MainMenu1->sizeHint().height(), 1000, 596 - MainMenu1->sizeHint().height());
    boxInfo = new QWidget(panClient);
    boxInfo->setObjectName(QStringLiteral("boxInfo"));
    boxInfo->setGeometry(0, 0, panClient->width(), 424);
    mnuAlarms = new TVuskMenuBar(panClient);
    mnuAlarms->setObjectName(QStringLiteral("mnuAlarms"));
    mnuAlarms->setGeometry(0, 4, 731, 13);
    mnuAlarms->Animate = false;
    mnuAlarms->BarColor = rtl::clWhite;
    mnuAlarms->HotColor = rtl::clWhite;
    mnuAlarms->TextColor = rtl::clBlack;
    mnuAlarms->HotTextColor = ActiveTextColor;
    mnuAlarms->KeepFontStyle = false;
    mnuAlarms->StartOffset = 0;
    mnuAlarms->ItemPadding = 30;
    mnuAlarms->SetFontSize(8);
    // The order of these text numbers fixes the item indexes used elsewhere: 0 is alarms, 1
    // notifications, 2 history and 3 events. mnuAlarmsClickItem, BadgeFor and MarkSeen all depend
    // on it.
    for (int textId : {1126, 1164, 1127, 1128}) {
        TVuskMenuBarItem* item = mnuAlarms->Items().Add();
        item->TextID = textId;
    }
    mnuAlarms->OnAdvancedDrawItem = TVuskMenuBarDrawItemEvent(this, &TfrmAlarms::mnuAlarmsAdvancedDrawItem);
    mnuAlarms->OnClickItem = TVuskPanelClickEvent(this, &TfrmAlarms::MenuBarClick);

    grdHistory = new TVuskDrawGrid(panClient);
    grdHistory->setObjectName(QStringLiteral("grdHistory"));
    grdHistory->hide();
    grdEvents = new TVuskDrawGrid(panClient);
    grdEvents->setObjectName(QStringLiteral("grdEvents"));
    grdEvents->hide();
    BuildHistoryGrids();
    grdEvents->SetDataList(EventRows.get());
    grdHistory->SetDataList(HistoryRows.get());
    grdHistory->SetRowHeights(0, 18);
    grdEvents->SetRowHeights(0, 18);
    // The panel is a plain QWidget, so its painting and mouse handling run through eventFilter.
    // Mouse tracking delivers moves with no button held, which hovering needs.
    boxInfo->installEventFilter(this);
    boxInfo->setMouseTracking(true);
    // The form only borrows these images and never deletes them. Without VuskCore the pointers
    // stay null.
    if (VuskCore) {
        AlarmGlyphs = VuskCore->GetPngImage(QStringLiteral("ALARM_GLYPS"));
        FlameAnimation = VuskCore->GetPngImage(QStringLiteral("FLAME_ANIMATION_48"));
        ButtonFace = VuskCore->GetPngImage(QStringLiteral("BUTTON_BG"));
    }
    AnimationTimer.setInterval(100);
    HoverTimer.setInterval(100);
    connect(&AnimationTimer, &QTimer::timeout, this, [this] { WMTimer(2); });
    connect(&HoverTimer, &QTimer::timeout, this, [this] { WMTimer(3); });

    panShowMemo = new QWidget(this);
    panShowMemo->setObjectName(QStringLiteral("panShowMemo"));
    panShowMemo->setGeometry(600, 200, 187, 98);
    panShowMemo->hide();
    TntMemo1 = new QPlainTextEdit(panShowMemo);
    TntMemo1->setReadOnly(true);
    TntMemo1->setGeometry(0, 0, 187, 98);
    TntMemo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Lets eventFilter close the memo when it loses the focus or Escape is pressed.
    TntMemo1->installEventFilter(this);

    TranslateTexts();

    AlarmList = new TFrameAlarms(panClient);
    AlarmList->setObjectName(QStringLiteral("AlarmList"));
    AlarmList->setGeometry(1, boxInfo->y() + 49, panClient->width() - 2, 321);
    AlarmList->OnRowsChanged = [this](QObject* sender) { AlarmRowsChanged(sender); };
    AlarmList->OnSetupAlarm = [this](TAlarmExItem* alarm) { ShowAlarmSettings(alarm); };
    AlarmList->OnCanSetupAlarm = [this](TAlarmExItem* alarm, bool& allowed) { CanSetupAlarm(alarm, allowed); };
    AlarmList->OnShowAlarmInfo = [this](const TDefAlarm* definition) { ShowMemo(definition); };
    // The raw list pointer is passed as the sender because AlarmRowsChanged tells its callers
    // apart by address.
    EventRows->OnChange = [this](TAlarmInfoList*) { AlarmRowsChanged(EventRows.get()); };
    HistoryRows->OnChange = [this](TAlarmInfoList*) { AlarmRowsChanged(HistoryRows.get()); };

    SubscribeEvent(1, &TfrmAlarms::CoreEvent, this);
    SubscribeEvent(2, &TfrmAlarms::CoreEvent, this);
    ShowPage(PageAlarms);

    if (IMainWindowLink* link = MainWindowLink())
        link->AddMdiChild(this);
    else if (auto* parent = qobject_cast<QWidget*>(owner))
        setParent(parent, Qt::Window);
}

// Takes the links apart before the objects at their ends disappear. C++ destroys the members,
// among them both row lists, before the QWidget base deletes its remaining children, so a grid
// still bound to a row list would outlive it.
TfrmAlarms::~TfrmAlarms()
{
    // Set first so that a resize arriving during the teardown leaves resizeEvent early.
    destroying = true;
    AnimationTimer.stop();
    HoverTimer.stop();
    UnsubscribeEvents(this);
    // The row lists let go of their page lists here, before the loop below deletes those.
    EventRows->SetSourceList(nullptr);
    HistoryRows->SetSourceList(nullptr);
    grdEvents->SetDataList(nullptr);
    grdHistory->SetDataList(nullptr);
    for (int i = 0; i < Servers.Count(); ++i) {
        TServerEntry* entry = Servers.Get(i);
        for (TAlarmsListEx* list : {entry->EventsList, entry->HistoryList})
            if (list) {
                // The notification is withdrawn before the delete, so the list holds no method of
                // this form while it is being destroyed.
                list->UnregisterNotify(TListNotifyMethod(this, &TfrmAlarms::PageListChanged));
                delete list;
            }
        entry->EventsList = entry->HistoryList = nullptr;
    }
    // Deleted here rather than by the QWidget base, because its callbacks capture this form and
    // must not run once the form's members are gone.
    delete AlarmList;
    AlarmList = nullptr;
}

// Runs from the constructor and again whenever CoreEvent receives channel 1, code 1. The
// constructor calls it before AlarmList exists, so nothing here may use that pointer unchecked.
void TfrmAlarms::TranslateTexts()
{
    if (VuskCore)
        VuskCore->TranslateComponents(this);
    setWindowTitle(CoreText(1154));
    for (int i = 0; i < mnuAlarms->Items().Count(); ++i) {
        TVuskMenuBarItem* item = mnuAlarms->Items().GetItem(i);
        item->SetCaption(CoreText(item->TextID));
    }
    // The captions were just replaced, so the item rectangles are worked out again only after the
    // loop.
    mnuAlarms->UpdateItemRects();
    for (QAction* action : MainMenu1->actions())
        action->setText(CoreText(action->property("Tag").toInt()));
    // The loop above reaches only the top-level menus; this action sits inside one of them and is
    // set separately.
    mnuTranslate->setText(CoreText(1156));
    for (TVuskDrawGrid* grid : {grdHistory, grdEvents})
        for (int i = 0; i < grid->Columns().Count(); ++i)
            if (TVuskColumn* column = grid->Columns().GetItem(i); column->TextID > 0)
                column->SetCaption(CoreText(column->TextID));
    SinceText = CoreText(1112) + QStringLiteral(": ");
    TillText = CoreText(1113) + QStringLiteral(": ");
    AlarmListTexts().RebuildWhenLanguageChanged();
    HistoryRangeText = CoreText(1140);
    EventsRangeText = CoreText(1147);
    boxInfo->update();
    HistoryRows->RetranslateTexts();
    EventRows->RetranslateTexts();
}

int TfrmAlarms::ActiveMenuItem() const
{
    return mnuAlarms->ActiveItem();
}

// Entry point for messages sent to the form through its message target. Pointers travel in wParam
// and lParam, so sender and receiver must agree on the type behind each message. A result of 1
// means the request was answered or commands were added; 0 covers the rest.
sys::LResult TfrmAlarms::WndProc(unsigned message, sys::WParam wParam, sys::LParam lParam)
{
    switch (message) {
    case WM_EXPLORER_REQUEST:
        if (wParam == SelectionChangedParam)
            SelectNode(reinterpret_cast<TBaseNode*>(lParam));
        else if (wParam == AddCommandsParam)
            return HandleNodeMessage(reinterpret_cast<TBaseNode*>(lParam));
        return 0;
    case WM_SET_SESSION:
        if (!CurrentServer && wParam)
            SetSelection(reinterpret_cast<TVuskClient*>(wParam), 0, 0);
        return 0;
    case WM_SHOW_TERMINAL_ALARMS:
        if (wParam) {
            const auto* request = reinterpret_cast<const TTerminalAlarmsRequest*>(lParam);
            // The selection is set before the page is opened, so that a history or events request
            // made by the click is for the new terminal. A null request selects terminal 0 and
            // menu item 0.
            SetSelection(reinterpret_cast<TVuskClient*>(wParam), 2, request ? request->Terminal : 0);
            mnuAlarmsClickItem(request ? request->MenuItem : 0);
        }
        return 0;
    // Fills in the caller's record to describe this view. A null record yields 0, and the print
    // hooks are handed over only if the caller supplied a place for them.
    case WM_VIEW_QUERY: {
        auto* query = reinterpret_cast<TViewQueryInfo*>(wParam);
        if (!query)
            return 0;
        query->ViewID = ViewID;
        query->Session = AlarmList->Client();
        // The tree sums the alarms on its rows and shows the terminals they come from.
        query->ExplorerFlag = 1;
        for (int kind : {1, 2, 8, 50})
            query->ExplorerKinds.set(static_cast<std::size_t>(kind));
        query->ShowMenuBarItem = AlarmList->Client() && AlarmList->Client()->HasRight(AlarmRight);
        if (query->PrintSource)
            *query->PrintSource = PrintHooks();
        return 1;
    }
    case WM_QUERY_535: return 0;
    case WM_FRAME_CLICK: HideMemo(); return 0;
    default: return 0;
    }
}

// A static callback: data is the form that was passed to SubscribeEvent. Channel 1 carries
// program-wide events, while on channel 2 the source is the number of the server whose session
// changed.
void TfrmAlarms::CoreEvent(void* data, std::uint32_t source, std::uint8_t channel, std::uint8_t code, std::intptr_t)
{
    auto* self = static_cast<TfrmAlarms*>(data);
    if (channel == 1) {
        if (code == 1) {
            self->TranslateTexts();
        } else if (code == 2) {
            self->grdHistory->viewport()->update();
            self->grdEvents->viewport()->update();
        } else if (code == 8) {
            // The page is stored as seen while the old menu item is still active; only then does
            // the form return to the alarms page.
            self->HideMemo();
            if (self->CurrentServer)
                self->MarkSelectionSeen(self->SelectedSession(), self->FilterKind, self->ActiveMenuItem(),
                                        self->FilterKey);
            self->mnuAlarms->SetActiveItem(0);
            self->ShowPage(PageAlarms);
        }
        return;
    }
    // Done for whichever server ended, selected or not, because each entry may hold page lists. If
    // it was the selected one, ForgetSession clears CurrentServer, so SelectedSession gives null
    // and the code below does not touch the ended session.
    if (channel == 2 && code == TVuskClient::SessionDestroyedCode)
        self->ForgetSession(source);
    TVuskClient* session = self->SelectedSession();
    if (channel != 2 || !session || source != static_cast<std::uint32_t>(session->ServerID()))
        return;
    if (code == TVuskClient::SessionOnlineCode || code == TVuskClient::SessionClosedCode) {
        // AlarmList takes its state from the session, and both grids then copy it from AlarmList
        // so the three agree.
        self->AlarmList->SetConnected(session->IsReady());
        self->grdEvents->SetConnected(self->AlarmList->Connected());
        self->grdHistory->SetConnected(self->AlarmList->Connected());
    } else if (code == TVuskClient::SessionDestroyedCode) {
        self->CurrentServer = nullptr;
    }
}

// Kind 0 selects the whole server, 1 the site numbered key and 2 the terminal numbered key. The
// previous selection is stored as seen even when the same one is chosen again; only a real change
// goes on to reload lists and lay out the page.
void TfrmAlarms::SetSelection(TVuskClient* session, std::int32_t kind, std::int32_t key)
{
    TServerEntry* entry = Servers.FindOrAdd(session);
    TTerminalsList* terminals = session ? session->Terminals.get() : nullptr;
    // A site with exactly one terminal is shown as that terminal. If site 4 holds only terminal
    // 17, a call with kind 1 and key 4 continues as kind 2 and key 17. The branch below does the
    // same for a server with a single terminal.
    if (terminals && kind == 1 && terminals->CountTerminalsOfSite(static_cast<std::uint32_t>(key)) == 1) {
        for (int i = 0; i < terminals->Count(); ++i)
            if (const TExTerminalDevice* terminal = terminals->EntryAt(i); terminal && terminal->GetData())
                if (terminals->GetTerminalSiteID(terminal->GetData()->TerminalID) == static_cast<std::uint32_t>(key)) {
                    kind = 2;
                    key = terminal->GetData()->TerminalID;
                    break;
                }
    } else if (terminals && kind == 0 && terminals->Count() == 1) {
        if (const TExTerminalDevice* terminal = terminals->EntryAt(0); terminal && terminal->GetData()) {
            kind = 2;
            key = terminal->GetData()->TerminalID;
        }
    }
    // The old values are kept because the fields are overwritten before the leaving selection is
    // marked and compared.
    const std::int32_t oldKind = FilterKind;
    const std::int32_t oldKey = FilterKey;
    FilterKind = kind;
    FilterKey = key;
    // CurrentServer still points at the entry being left, so the old kind and key are paired with
    // the session they belong to. Moving this below the assignment would stamp terminals of the
    // wrong server.
    if (CurrentServer)
        MarkSelectionSeen(SelectedSession(), oldKind, ActiveMenuItem(), oldKey);
    if (entry != CurrentServer)
        CurrentServer = entry;
    else if (kind == oldKind && key == oldKey)
        return;
    AlarmList->SetSource(session, FilterKind, FilterKey);
    // isVisibleTo asks whether the grid would show if the form did, so the right page is refreshed
    // even while the form itself is hidden.
    if (grdHistory->isVisibleTo(this)) {
        RequestHistoryPage();
        // After the request the list may still be awaiting its content; the waiting page then
        // stands in for the grid.
        ShowPage(CurrentServer->HistoryList->AwaitingContent ? PageWaiting : PageHistory);
    } else if (grdEvents->isVisibleTo(this)) {
        RequestEventsPage();
        ShowPage(CurrentServer->EventsList->AwaitingContent ? PageWaiting : PageEvents);
    } else {
        ShowPage(0);
    }
    boxInfo->update();
    mnuAlarms->update();
}

// Deletes both page lists of the session that ended and leaves the entry in Servers with null
// pointers. Entries whose session is already gone are skipped, so a repeated call does nothing.
void TfrmAlarms::ForgetSession(std::uint32_t serverNumber)
{
    for (int i = 0; i < Servers.Count(); ++i) {
        TServerEntry* entry = Servers.Get(i);
        if (!entry->Session || static_cast<std::uint32_t>(entry->Session->ServerID()) != serverNumber)
            continue;
        // The page lists talk to the session's connection: they go with it, not with the form.
        for (TAlarmsListEx* list : {entry->EventsList, entry->HistoryList}) {
            if (!list)
                continue;
            // Either row list may be bound to this page list, so both are checked and detached
            // before it is deleted.
            for (TAlarmInfoList* rows : {EventRows.get(), HistoryRows.get()})
                if (rows->SourceList() == list)
                    rows->SetSourceList(nullptr);
            list->UnregisterNotify(TListNotifyMethod(this, &TfrmAlarms::PageListChanged));
            delete list;
        }
        entry->EventsList = entry->HistoryList = nullptr;
        entry->Session = nullptr;
        if (entry == CurrentServer)
            CurrentServer = nullptr;
    }
}

// Translates a tree node into a selection. Node kinds other than the three handled leave the
// current selection as it is.
void TfrmAlarms::SelectNode(TBaseNode* node)
{
    if (!node)
        return;
    switch (node->Kind) {
    case ServerNodeKind:
        if (auto* server = dynamic_cast<TNodeServer*>(node))
            SetSelection(server->Session(), 0, 0);
        break;
    case SiteNodeKind:
        // A site node does not supply the session itself; it comes from the nearest server node
        // above. Without one nothing is selected.
        if (TNodeServer* server = ServerOf(node->Parent))
            SetSelection(server->Session(), 1, node->ID);
        break;
    case TerminalNodeKind:
        if (auto* terminal = dynamic_cast<TNodeCanTerm*>(node))
            SetSelection(terminal->Session, 2, NodeTerminal(terminal));
        break;
    default:
        break;
    }
}

// Called when the tree collects popup commands. The node is remembered first, since the command
// handlers run later and receive only the QAction; for other node kinds no command is added and
// the result is 0.
sys::LResult TfrmAlarms::HandleNodeMessage(TBaseNode* node)
{
    MenuNode = node;
    if (!node || node->Kind != TerminalNodeKind)
        return 0;
    const TCommandEvent state(this, &TfrmAlarms::NodeCommandState);
    if (CurrentServer && SelectedSession() && SelectedSession()->GetSessionLevel() >= SetupLevel)
        node->AddMenuCommand(450, 1152, TCommandEvent(this, &TfrmAlarms::SetupCommandClick), state);
    node->AddMenuCommand(451, 1149, TCommandEvent(this, &TfrmAlarms::ClearReadCommandClick), state);
    return 1;
}

// Enables a command only while the node's session is ready and has at least level 10, and the
// terminal has data and is online. If any link in that chain is null, the command is disabled.
void TfrmAlarms::NodeCommandState(QAction* sender)
{
    auto* node = dynamic_cast<TNodeCanTerm*>(MenuNode);
    bool enabled = false;
    if (node && node->Session && node->Session->IsReady() && node->Session->GetSessionLevel() >= CommandLevel &&
        node->TerminalEntry && node->TerminalEntry->GetData() && node->TerminalEntry->GetData()->Online) {
        enabled = true;
        // 1149 is the number given to the clear-read command in HandleNodeMessage. That command
        // also needs the terminal's mode word to be 2, so it can be grey while its neighbour is
        // enabled.
        if (sender->property("Tag").toInt() == 1149)
            enabled = node->TerminalEntry->GetData()->Word1 == ClearReadModeWord;
    }
    sender->setEnabled(enabled);
}

void TfrmAlarms::SetupCommandClick(QAction*)
{
    ShowAlarmSettings(nullptr);
}

void TfrmAlarms::ClearReadCommandClick(QAction*)
{
    ClearReadAlarmsClick();
}

// Works on the node remembered by HandleNodeMessage, not on the form's current selection. Nothing
// is sent if that node is no terminal or its session has no alarms client.
void TfrmAlarms::ClearReadAlarmsClick()
{
    auto* node = dynamic_cast<TNodeCanTerm*>(MenuNode);
    if (node && node->Session && node->Session->AlarmsClient)
        node->Session->AlarmsClient->SendTerminalAlarmCommand(NodeTerminal(node));
}

void TfrmAlarms::MenuBarClick(QObject*, int index)
{
    mnuAlarmsClickItem(index);
}

void TfrmAlarms::mnuAlarmsClickItem(int index)
{
    HideMemo();
    // Must come before SetActiveItem: ActiveMenuItem still names the page being left, and that
    // decides which of the two stamps is renewed.
    if (CurrentServer)
        MarkSelectionSeen(SelectedSession(), FilterKind, ActiveMenuItem(), FilterKey);
    mnuAlarms->SetActiveItem(index);
    if (index == 0)
        ShowPage(PageAlarms);
    else if (index == 1)
        ShowPage(PageNotifications);
    else if ((index == 2 || index == 3) && CurrentServer) {
        const bool history = index == 2;
        TAlarmsListEx* list = history ? CurrentServer->HistoryList : CurrentServer->EventsList;
        // A list fetched for another selection is not reused. With a list loaded for kind 2, key
        // 17 and a filter now at kind 2, key 18, a new page is requested.
        if (!list || list->SelectionKind != static_cast<std::uint32_t>(FilterKind) ||
            list->SelectionID != static_cast<std::uint32_t>(FilterKey))
            RequestPage(history);
        // Read again because RequestPage may have supplied a list where there was none; the next
        // line dereferences it.
        list = history ? CurrentServer->HistoryList : CurrentServer->EventsList;
        ShowPage(list->AwaitingContent ? PageWaiting : history ? PageHistory : PageEvents);
    }
    mnuAlarms->update();
}

// Page 0 means "keep the current page and lay it out again", as resizeEvent and SetSelection use
// it; other values are stored in Page first. Callers set the active menu item beforehand, because
// AlarmRowsChanged picks the page from that item and would otherwise switch back.
void TfrmAlarms::ShowPage(int page)
{
    if (page != 0)
        Page = page;
    const bool terminalHeader = FilterKind == 2;
    // A terminal selection moves everything down by 48 pixels to make room for its header: the
    // menu from 4 to 52, the alarm list from 23 to 71 and the grids from 55 to 103.
    mnuAlarms->move(0, terminalHeader ? 52 : 4);
    // Each grid's height is its page's, set by FitGridHeight alone: a passing height of its own
    // (also for a page too low for a row) would lay the grid out twice for every change.
    const auto place = [this](QWidget* grid, int top) {
        const QRect bounds(1, top, panClient->width() - 2, grid->height());
        if (grid->geometry() != bounds)
            grid->setGeometry(bounds);
    };
    place(AlarmList, boxInfo->y() + (terminalHeader ? 71 : 23));
    for (TVuskDrawGrid* grid : {grdHistory, grdEvents})
        place(grid, boxInfo->y() + (terminalHeader ? 103 : 55));
    const bool listShown = Page == PageAlarms || Page == PageNotifications;
    AlarmList->setVisible(listShown);
    if (listShown) {
        const std::int32_t mode = Page == PageAlarms ? 1 : 2;
        // One frame serves both pages and differs only in its mode. The rows are rebuilt only when
        // the mode changes, and the mode is stored first so that a nested ShowPage, reached
        // through OnRowsChanged, does not refresh again.
        if (AlarmList->DisplayMode != mode) {
            AlarmList->DisplayMode = mode;
            AlarmList->RefreshRows();
        }
        FitGridHeight(AlarmList);
    }
    for (TVuskDrawGrid* grid : {grdHistory, grdEvents}) {
        const bool history = grid == grdHistory;
        const bool shown = Page == (history ? PageHistory : PageEvents);
        grid->setVisible(shown);
        if (!shown || !CurrentServer)
            continue;
        TAlarmInfoList* rows = history ? HistoryRows.get() : EventRows.get();
        TAlarmsListEx* list = GridPageList(grid);
        // Each server entry has lists of its own, so after a change of server the shared row list
        // is bound to the new entry's list here.
        if (rows->SourceList() != list)
            rows->SetSourceList(list);
        TVuskClient* session = SelectedSession();
        grid->SetConnected(session && session->IsReady());
        // Column 6 names the terminal, which helps only if rows can come from more than one: it is
        // hidden for a terminal selection and for a server with a single terminal.
        if (TVuskColumn* terminal = grid->FindColumnById(6))
            terminal->SetVisible(FilterKind != 2 && session && session->Terminals && session->Terminals->Count() > 1);
        FitGridHeight(grid);
        UpdatePagingState(list);
        boxInfo->update();
        grid->viewport()->update();
    }
    // The animation timer runs only while the waiting page is up, so any other page stops it.
    if (Page == PageWaiting)
        AnimationTimer.start();
    else
        AnimationTimer.stop();
}

// More or fewer rows change the height a list needs. Only the list behind the visible page is
// fitted; the others are fitted when ShowPage brings them up.
void TfrmAlarms::AlarmRowsChanged(const void* sender)
{
    if (sender == AlarmList) {
        if (ActiveMenuItem() == 0)
            ShowPage(PageAlarms);
        if (ActiveMenuItem() == 1)
            ShowPage(PageNotifications);
        mnuAlarms->update();
    } else if (sender == HistoryRows.get() && Page == PageHistory) {
        FitGridHeight(grdHistory);
        UpdatePagingState(GridPageList(grdHistory));
        boxInfo->update();
    } else if (sender == EventRows.get() && Page == PageEvents) {
        FitGridHeight(grdEvents);
        UpdatePagingState(GridPageList(grdEvents));
        boxInfo->update();
    }
}

// Reads the counters held by the session's alarms client. A terminal selection uses that
// terminal's counter alone; a site or server adds up its allowed terminals, so two terminals with
// 2 and 3 new alarms give 5. urgent is reset first and becomes true if one counted terminal has
// its flag set. Without a session or alarms client the result is 0.
int TfrmAlarms::CountNewAlarms(bool notifications, bool& urgent) const
{
    urgent = false;
    TVuskClient* session = SelectedSession();
    if (!session || !session->AlarmsClient)
        return 0;
    TScadaClientAlarmsEx& replica = *session->AlarmsClient;
    const int member = notifications ? TScadaClientAlarmsEx::NewEventsCount : TScadaClientAlarmsEx::NewAlarmsCount;
    if (FilterKind == 2) {
        const TTerminalAlarmDataItem* item = replica.FindTerminalAlarms(static_cast<std::uint32_t>(FilterKey));
        if (!item)
            return 0;
        urgent = item->SubclassCounts.Flag;
        return static_cast<int>(item->SubclassCounts.Counts[member]);
    }
    TTerminalsList* terminals = session->Terminals.get();
    int count = 0;
    for (int i = terminals ? terminals->Count() - 1 : -1; i >= 0; --i) {
        const TExTerminalDevice* entry = terminals->EntryAt(i);
        if (!entry || !entry->GetData())
            continue;
        const std::uint32_t terminal = entry->GetData()->TerminalID;
        if (!terminals->IsTerminalAllowed(terminal))
            continue;
        if (FilterKind == 1 && terminals->GetTerminalSiteID(terminal) != static_cast<std::uint32_t>(FilterKey))
            continue;
        if (const TTerminalAlarmDataItem* item = replica.FindTerminalAlarms(terminal)) {
            count += static_cast<int>(item->SubclassCounts.Counts[member]);
            urgent = urgent || item->SubclassCounts.Flag;
        }
    }
    return count;
}

// An empty Text means no badge. The active item gets none, since the user is already looking at
// that page, and neither do the history and events items.
TfrmAlarms::TBadge TfrmAlarms::BadgeFor(int index, const rtl::TRect& rect) const
{
    TBadge badge;
    if ((index != 0 && index != 1) || index == ActiveMenuItem())
        return badge;
    bool urgent = false;
    const int count = CountNewAlarms(index == 1, urgent);
    if (count <= 0)
        return badge;
    const int h = rect.Height();
    // The badge is two pixels lower than the item, so a width of h - 2 gives a circle. In an item
    // 20 high, 7 new alarms give 18 by 18, while 120 become "99+" in an ellipse 28 wide.
    const int width = count > 99 ? h + 8 : h - 2;
    badge.Text = count > 99 ? QStringLiteral("99+") : QString::number(count);
    badge.Rect = {rect.Right - width, rect.Top + 1, rect.Right, rect.Bottom - 1};
    // The urgent flag colours only the alarms item; notifications stay yellow.
    badge.Red = index == 0 && urgent;
    return badge;
}

void TfrmAlarms::mnuAlarmsAdvancedDrawItem(TVuskMenuBar* sender, int index, rtl::TRect& rect, TCustomDrawStage stage,
                                           bool& defaultDrawing)
{
    // The item is drawn completely in the pre-paint stage, with default drawing switched off;
    // other stages are left alone.
    if (stage != cdPrePaint)
        return;
    defaultDrawing = false;
    ui::TCanvas* canvas = sender->Canvas();
    if (!canvas)
        return;
    QPainter& painter = canvas->Painter();
    painter.save();
    QFont font = painter.font();
    font.setPointSize(8);
    font.setBold(index == ActiveMenuItem());
    painter.setFont(font);
    const bool hot = index == ActiveMenuItem() || index == sender->HotItem();
    QRect r(rect.Left, rect.Top, rect.Width(), rect.Height());
    // Items after the first begin with a separator bar, and the caption is centred in what remains
    // to the right of it.
    if (index >= 1) {
        painter.setPen(ui::ToQColor(rtl::clBlack));
        painter.drawText(r, Qt::AlignLeft | Qt::AlignTop, QStringLiteral("|"));
        r.setLeft(r.left() + 5);
    }
    painter.setPen(ui::ToQColor(hot ? ActiveTextColor : rtl::clBlack));
    const TVuskMenuBarItem* item = sender->Items().GetItem(index);
    painter.drawText(r, Qt::AlignCenter | Qt::TextSingleLine, item->Caption());
    // Drawn after the caption, so the badge lies on top where the two overlap.
    const TBadge badge = BadgeFor(index, rect);
    if (!badge.Text.isEmpty()) {
        painter.setPen(QColor(Qt::yellow));
        painter.setBrush(badge.Red ? QColor(Qt::red) : QColor(Qt::yellow));
        const QRect ellipse(badge.Rect.Left, badge.Rect.Top, badge.Rect.Width(), badge.Rect.Height());
        painter.drawEllipse(ellipse);
        painter.setPen(badge.Red ? QColor(Qt::white) : QColor(Qt::black));
        QFont small = font;
        small.setBold(false);
        small.setPointSize(7);
        painter.setFont(small);
        painter.drawText(ellipse, Qt::AlignCenter | Qt::TextSingleLine, badge.Text);
    }
    painter.restore();
}

// Spreads the "seen" mark over the terminals a selection covers, since stamps are stored per
// terminal. Kind 2 marks just the key, kind 1 the terminals of that site and kind 0 those of the
// whole server. The arguments are explicit because callers may pass a selection that is no longer
// current.
void TfrmAlarms::MarkSelectionSeen(TVuskClient* session, std::int32_t kind, int menuItem, std::int32_t key)
{
    TTerminalsList* terminals = session ? session->Terminals.get() : nullptr;
    if (!terminals)
        return;
    if (kind == 2) {
        MarkSeen(session, key, menuItem);
        return;
    }
    for (int i = 0; i < terminals->Count(); ++i) {
        const TExTerminalDevice* entry = terminals->EntryAt(i);
        if (!entry || !entry->GetData())
            continue;
        const std::uint32_t terminal = entry->GetData()->TerminalID;
        if (kind == 0 || (kind == 1 && terminals->GetTerminalSiteID(terminal) == static_cast<std::uint32_t>(key)))
            MarkSeen(session, static_cast<std::int32_t>(terminal), menuItem);
    }
}

// Renews one half of the terminal's stored pair of stamps and sets the matching counter to zero.
// Leaving the history or events page stores nothing, as only menu items 0 and 1 have a stamp.
void TfrmAlarms::MarkSeen(TVuskClient* session, std::int32_t terminal, int menuItem)
{
    if (!session || (menuItem != 0 && menuItem != 1))
        return;
    const QString name = LastSeenName + QString::number(terminal);
    const QString user = UserOf(session);
    rtl::Variant value;
    QString old;
    if (session->ReadRegistrySubValue(ViewID, user, IVuskSessionHost::RootCurrentUser, value, name))
        if (const QString* text = value.TryGet<QString>())
            old = *text;
    // A missing value, or one of another length, is replaced by the default, so the cuts below
    // always work on 31 characters.
    if (old.size() != DefaultLastSeen.size())
        old = DefaultLastSeen;
    const QString now = rtl::FormatDateTime(QStringLiteral("yyyymmdd hhnnss"), rtl::Now());
    // For alarms the new 15 characters are followed by old.mid(15), which starts with the
    // separating space. For notifications old.left(16) keeps the alarm stamp and that space, and
    // the new stamp follows. Both results are 31 characters long again.
    const QString stamped = menuItem == 0 ? now + old.mid(15) : old.left(16) + now;
    session->WriteRegistrySubValue(ViewID, user, IVuskSessionHost::RootCurrentUser, rtl::Variant(stamped), name);
    ResetNewCounts(session, terminal, menuItem == 0);
}

// Clears the counters that CountNewAlarms reads, so the badge is gone at the next painting of the
// menu. Terminal -1 stands for every allowed terminal that has data. Terminals without a counter
// entry are skipped.
void TfrmAlarms::ResetNewCounts(TVuskClient* session, std::int32_t terminal, bool alarms)
{
    if (!session || !session->AlarmsClient)
        return;
    TScadaClientAlarmsEx& replica = *session->AlarmsClient;
    const auto reset = [&](std::uint32_t number) {
        TTerminalAlarmDataItem* item = replica.FindTerminalAlarms(number);
        if (!item)
            return;
        if (alarms) {
            item->SubclassCounts.Counts[TScadaClientAlarmsEx::NewAlarmsCount] = 0;
            // The flag goes with the alarms only; marking notifications as seen leaves it
            // standing, so a red alarm badge survives.
            item->SubclassCounts.Flag = false;
        } else {
            item->SubclassCounts.Counts[TScadaClientAlarmsEx::NewEventsCount] = 0;
        }
    };
    if (terminal != -1) {
        reset(static_cast<std::uint32_t>(terminal));
        return;
    }
    TTerminalsList* terminals = session->Terminals.get();
    for (int i = terminals ? terminals->Count() - 1 : -1; i >= 0; --i)
        if (const TExTerminalDevice* entry = terminals->EntryAt(i); entry && entry->GetData())
            if (terminals->IsTerminalAllowed(entry->GetData()->TerminalID))
                reset(entry->GetData()->TerminalID);
}

// Opens the text panel to the left of the alarm list's hot rectangle. A missing definition or an
// empty text leaves the panel as it is.
void TfrmAlarms::ShowMemo(const TDefAlarm* definition)
{
    if (!definition || definition->MemoText.isEmpty())
        return;
    const int n = static_cast<int>(definition->MemoText.size());
    const int height = n <= 74 ? 50 : 98;
    // Integer division widens the panel by 185 for each full 150 characters: 149 characters give
    // 185, 150 give 370 and 300 give 555.
    const int width = (n / 150) * 185 + 185;
    const rtl::TRect hint = AlarmList->HotRect();
    // The hot rectangle is in the list's viewport coordinates, but the panel is a child of the
    // form, so the point is mapped first.
    const QPoint anchor = AlarmList->viewport()->mapTo(this, QPoint(hint.Right, hint.Top));
    const int bottom = panClient->geometry().bottom();
    panShowMemo->setGeometry(anchor.x() - width, std::min(anchor.y() + grdHistory->y(), bottom - height), width, height);
    TntMemo1->setGeometry(0, 0, width, height);
    panShowMemo->show();
    panShowMemo->raise();
    TntMemo1->setPlainText(definition->MemoText);
}

void TfrmAlarms::HideMemo()
{
    // isHidden reports the panel's own state and not that of its parents, so the memo is also
    // closed while the form is not on screen. When it is already closed, the list is spared a
    // repaint.
    if (!panShowMemo->isHidden()) {
        panShowMemo->hide();
        AlarmList->viewport()->update();
    }
}

// Only lists that would show with the form are fitted again.
void TfrmAlarms::panClientResize()
{
    for (QWidget* grid : {static_cast<QWidget*>(AlarmList), static_cast<QWidget*>(grdHistory),
                          static_cast<QWidget*>(grdEvents)})
        if (grid && grid->isVisibleTo(this))
            FitGridHeight(grid);
}

void TfrmAlarms::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // A resize can arrive before panClient is created or while the form is being destroyed.
    if (destroying || !panClient)
        return;
    const int top = MainMenu1->sizeHint().height();
    const int w = width();
    const int h = height() - top;
    // Larger windows get a wider margin. A free area of 1000 by 600 is 600000 and keeps 8; 1001 by
    // 600 is 600600 and gets 16. The product is formed in long long so that it cannot overflow an
    // int.
    const int margin = static_cast<long long>(w) * h >= 600001 ? 16 : 8;
    panClient->setGeometry(margin, top + margin, w - 2 * margin, h - 2 * margin);
    boxInfo->resize(panClient->width(), boxInfo->height());
    MainMenu1->setGeometry(0, 0, w, top);
    // Runs after panClient has its new size, because ShowPage takes the width of the lists from
    // it. Page 0 keeps the page that is open.
    ShowPage(0);
    panClientResize();
}

// Handles the info panel's painting and mouse events, and the events that close the memo. Mouse
// events and loss of focus still go on to the widget; only painting and the Escape key are
// consumed here.
bool TfrmAlarms::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == boxInfo) {
        switch (event->type()) {
        case QEvent::Paint: {
            QPainter painter(boxInfo);
            boxInfoPaint(painter);
            // Stops the widget's own paint handling, since boxInfoPaint has drawn the panel.
            return true;
        }
        case QEvent::MouseMove: boxInfoMouseMove(static_cast<QMouseEvent*>(event)->position().toPoint()); break;
        case QEvent::MouseButtonPress: {
            auto* mouse = static_cast<QMouseEvent*>(event);
            boxInfoMouseDown(mouse->button(), mouse->buttons(), mouse->position().toPoint());
            break;
        }
        case QEvent::MouseButtonRelease: boxInfoMouseUp(static_cast<QMouseEvent*>(event)->position().toPoint()); break;
        default: break;
        }
    } else if (watched == TntMemo1) {
        if (event->type() == QEvent::FocusOut) {
            HideMemo();
        } else if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
            HideMemo();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void TfrmAlarms::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // Activation refits the visible list; deactivation closes the memo and may store the page as
    // seen.
    if (event->type() == QEvent::ActivationChange) {
        if (isActiveWindow())
            panClientResize();
        else
            FormDeactivate();
    }
}

void TfrmAlarms::FormDeactivate()
{
    HideMemo();
    // While the program ends the sessions may already be gone, and no event says so.
    if (ApplicationTerminating())
        return;
    // Leaving the window counts as having seen the page only for a single terminal. For a site or
    // server the counters stay until the page or the selection changes.
    if (CurrentServer && FilterKind == 2)
        MarkSelectionSeen(SelectedSession(), 2, ActiveMenuItem(), FilterKey);
}

// Tells the main window by view number rather than by pointer, because the form deletes itself
// once the close is accepted.
void TfrmAlarms::closeEvent(QCloseEvent* event)
{
    if (QWidget* main = MainFormWidget())
        PostFormMessage(main, WM_CLOSE_VIEW, ViewID, 0);
    QWidget::closeEvent(event);
}

void RegisterAlarmViews()
{
    // The factories hand out plain pointers and keep none. The numbers registered here are the
    // ones a view is later asked for by, so they must stay unique.
    RegisterViewerObject(TfrmAlarms::ViewID, {[](QObject* owner) -> QObject* { return new TfrmAlarms(owner); }, true});
    RegisterViewerObject(TFrameAlarms::FrameViewID,
                         {[](QObject* owner) -> QObject* { return new TFrameAlarms(owner); }, false});
    SetAlarmConfigMenuHook(&TAlarmCfgApp::AddMenuItems);
}
