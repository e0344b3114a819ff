/*
 * Decides what the set-up window shows for the node selected in the tree. SelectNode binds the
 * node's session and device through SetDevice, ShowView turns the view's kind into a page, and
 * ShowPage swaps that page into panDevice along with its tasks. Kinds 0 and 1 are the terminals
 * list, 2 a terminal, 3 another device and 4 the tool's own view. The list box lstView serves both
 * the terminals and a tool's list: FViewList says which one fills it, and must be changed through
 * SwitchViewList, DropViewList or ForgetToolViewList so that the registration and the painter stay
 * in step.
 */
#include "devices/FormSystemSetup2.h"

#include "app/core/ViewRegistry.h"
#include "app/explorer/ExplorerSearches.h"
#include "app/explorer/NodeCanTerm.h"
#include "app/explorer/NodeServer.h"
#include "app/explorer/NodeSite.h"
#include "client/BaseDeviceData.h"
#include "client/ExBaseDevice.h"
#include "client/TerminalDeviceData.h"
#include "client/TerminalsList.h"
#include "client/VuskClient.h"
#include "controls/BrakvelTaskBox.h"
#include "controls/TaskItemsList.h"
#include "controls/VuskListBox.h"
#include "devices/DeviceDataView.h"
#include "devices/DevicePageBinding.h"
#include "devices/ExDeviceInfo.h"
#include "devices/PageSight.h"
#include "devices/tools/BaseToolApp.h"

#include <QBoxLayout>
#include <typeinfo>

namespace {

bool IsTerminalEntry(const TExBaseDevice* device)
{
    // Compares the exact class, so an object of a class derived from TExTerminalDevice is not
    // taken for a terminal here, as it would be with dynamic_cast.
    return device && typeid(*device) == typeid(TExTerminalDevice);
}

// The session and device entry of a terminal or device node.
bool BindingOf(TBaseNode* node, TVuskClient*& session, TExBaseDevice*& device)
{
    if (auto* terminal = dynamic_cast<TNodeCanTerm*>(node)) {
        session = terminal->Session;
        device = terminal->TerminalEntry;
        return true;
    }
    if (auto* deviceNode = dynamic_cast<TNodeDevice*>(node)) {
        TNodeCanTerm* parent = deviceNode->TerminalNode();
        // True says that the node is of a fitting type, not that both results are set: a device
        // node without a terminal above it gives a null session.
        session = parent ? parent->Session : nullptr;
        device = deviceNode->DeviceEntry;
        return true;
    }
    return false;
}

} // namespace

void TfrmSystemSetup2::SelectNode(TBaseNode* node)
{
    if (!node)
        return;
    TVuskClient* session = nullptr;
    TExBaseDevice* device = nullptr;
    if (node->Kind == TNodeServer::NodeKind) {
        if (auto* server = dynamic_cast<TNodeServer*>(node)) {
            SetDevice(server->Session(), -1, nullptr);
            ShowView(0);
        }
    } else if (node->Kind == TNodeSite::NodeKind) {
        if (auto* site = dynamic_cast<TNodeSite*>(node)) {
            SetDevice(site->Session, site->GetSiteID(), nullptr);
            ShowView(1);
        }
    } else if (node->Kind == TNodeCanTerm::NodeKind || node->Kind == TNodeDevice::NodeKind) {
        if (BindingOf(node, session, device)) {
            SetDevice(session, -1, device);
            // An entry that is null or not a terminal goes to the device view.
            ShowView(IsTerminalEntry(device) ? 2 : 3);
        }
    } else {
        // For a node further down, the nearest device above it is bound, or else the terminal. If
        // its session or entry is missing, the present selection stays. The page is not changed
        // here.
        TBaseNode* above = FindAncestorOfKind(node, TNodeDevice::NodeKind);
        if (!above)
            above = FindAncestorOfKind(node, TNodeCanTerm::NodeKind);
        if (above && BindingOf(above, session, device) && session && device) {
            SetDevice(session, -1, device);
            panDeviceInfo->update();
        }
    }
    if (FToolApp)
        FToolApp->NodeSelected(node);
    // A node of the tool's own (an interface, its folder) asks for the tool's view, whichever
    // page was shown before; terminal and device nodes leave a flash or transparent page in use.
    if (FToolApp && node->Kind >= 0 && node->Kind < 256 && FToolApp->NodeKinds.test(static_cast<std::size_t>(node->Kind)) &&
        node->Kind != TNodeCanTerm::NodeKind && node->Kind != TNodeDevice::NodeKind)
        ShowView(4);
    // Needed for nodes that got here without a ShowView: their binding may have changed while the
    // page stayed the same.
    HostToolHeader();
}

void TfrmSystemSetup2::ShowView(int kind)
{
    FormResize();
    if (!FClient)
        return;
    if (kind == 2 || kind == 3) {
        pbDeviceInfo->update();
        panDeviceInfo->show();
        FormResize();
        if (kind == 2) {
            // Going from one terminal to another keeps the page in use, be it set-up, flash or
            // transparent.
            if (FActivePage && (FActivePage == FPageAppSetup || FActivePage == FPageFlash || FActivePage == FPageTransparent))
                return;
            // The set-up page is made on first use and then kept. If making it fails, the pointer
            // stays null, the page in view remains, and the next call tries again.
            if (!FPageAppSetup) {
                FPageAppSetup = qobject_cast<QWidget*>(CreateViewerForm(AppSetupView, this));
                if (!FPageAppSetup)
                    return;
                FPageAppSetup->hide();
            }
            // The page is told about the selection before it shows, so that it does not appear
            // with the previous one.
            TellPage(FPageAppSetup);
            ShowPage(FPageAppSetup);
            return;
        }
        // Unlike for a terminal, the set-up page is not kept for a device; it gives way to the
        // tool's view.
        if (FActivePage && (FActivePage == FPageFlash || FActivePage == FPageTransparent))
            return;
        // The tool gets its current node once more before its view is chosen below.
        if (FToolApp)
            FToolApp->NodeSelected(FToolApp->Node);
        kind = 4;
    }
    if (kind == 4) {
        panDeviceInfo->show();
        FormResize();
        // Without a tool the page area is left empty.
        if (!FToolApp) {
            ShowPage(nullptr);
            return;
        }
        // An emptied list in view (a tool that is going) is not taken up again; coming from
        // another page, or with the tool's own list in view, the tool's list is shown even while
        // it is still empty (a tool just taken up has not read its fans yet).
        if (FToolApp->ViewKind == TBaseToolApp::ViewKindList && FToolApp->ViewList &&
            (lstView->Items().Count() > 0 || FActivePage != lstView || FViewList == FToolApp->ViewList)) {
            if (FViewList != FToolApp->ViewList) {
                SwitchViewList(FToolApp->ViewList, FToolApp->ViewItemHeight,
                               TDrawViewItem(this, &TfrmSystemSetup2::DrawToolItem));
                // Must follow SwitchViewList, which drops the old list and with it the connection
                // held in FViewListOwnerGone. Made earlier, this connection would be cut at once.
                FViewListOwnerGone = QObject::connect(FToolApp.data(), &QObject::destroyed, this,
                                                      [this] { ForgetToolViewList(); });
            }
            ShowPage(lstView);
            return;
        }
        if (FToolApp->ViewKind == TBaseToolApp::ViewKindControl) {
            ShowPage(FToolApp->ViewControl);
            return;
        }
        ShowPage(nullptr);
        return;
    }
    if (kind == 0 || kind == 1) {
        panDeviceInfo->hide();
        TNotificationList* terminals = FClient->Terminals.get();
        if (FViewList != terminals)
            SwitchViewList(terminals, HeaderHeight, TDrawViewItem(this, &TfrmSystemSetup2::DrawDeviceItem));
        // Refills even when the terminals were already in view, because the site to filter on may
        // differ from the last one.
        RefillViewList(FViewList);
        FormResize();
        ShowPage(lstView);
    }
}

void TfrmSystemSetup2::SwitchViewList(TNotificationList* list, int itemHeight, const TDrawViewItem& painter)
{
    // The old list is let go before the new one is registered, so that a change in a list no
    // longer shown cannot refill the box.
    DropViewList();
    FViewList = list;
    if (!FViewList)
        return;
    lstView->SetItemHeight(itemHeight);
    FOnDrawViewItem = painter;
    FViewList->RegisterNotify(TListNotifyMethod(this, &TfrmSystemSetup2::RefillViewList));
}

void TfrmSystemSetup2::DropViewList()
{
    QObject::disconnect(FViewListOwnerGone);
    // Unregistering needs the list, so FViewList is cleared last.
    if (FViewList)
        FViewList->UnregisterNotify(TListNotifyMethod(this, &TfrmSystemSetup2::RefillViewList));
    FOnDrawViewItem = {};
    lstView->Clear();
    FViewList = nullptr;
}

// Runs when the tool that owns the list is destroyed. It does what DropViewList does except
// unregister, since the list can no longer be touched by then.
void TfrmSystemSetup2::ForgetToolViewList()
{
    QObject::disconnect(FViewListOwnerGone);
    FOnDrawViewItem = {};
    lstView->Clear();
    FViewList = nullptr;
}

std::vector<TTaskGroup*> TfrmSystemSetup2::PageTaskGroups(QWidget* page)
{
    std::vector<TTaskGroup*> groups;
    TTaskItems tasks;
    TViewQueryInfo query;
    // The page writes its tasks into this local list during the message, so it must not keep the
    // pointer. No page, or an answer of 0, gives no groups.
    query.TaskItems = &tasks;
    if (page && SendFormMessage(page, WM_VIEW_QUERY, reinterpret_cast<sys::WParam>(&query), 0) != 0)
        for (TBaseTaskItem* item : tasks.Items)
            if (auto* group = dynamic_cast<TTaskGroup*>(item))
                groups.push_back(group);
    return groups;
}

// A tool's header belongs to its view: above another page it would pass for that page's.
void TfrmSystemSetup2::HostToolHeader()
{
    if (!FToolApp)
        return;
    const bool toolView = FActivePage && (FActivePage == FToolApp->ViewControl ||
                                          (FActivePage == lstView && FViewList && FViewList == FToolApp->ViewList));
    QWidget* host = toolView ? panDevice : nullptr;
    // Show is called on a change of host alone, so this method can be run after each step that
    // might matter.
    if (FToolApp->HostContainer != host)
        FToolApp->Show(host);
}

void TfrmSystemSetup2::FollowSight()
{
    const bool seen = FActivePage && IsInSight(FActivePage);
    // The flag is set on the tools of all records, not just the current one, so a tool that is no
    // longer selected loses it.
    for (int i = 0; FDeviceInfos && i < FDeviceInfos->Count(); ++i)
        if (TBaseToolApp* tool = FDeviceInfos->GetItem(i)->Tool())
            tool->InSight = seen && tool == FToolApp && tool->HostContainer;
    // Pages are told of changes only; the tools' flags above have been brought up to date by then.
    if (FActivePage == FSightPage && seen == FSightSeen)
        return;
    // The page left behind hears 0 before the new one hears its own state, and only if it was last
    // told that it was seen. Going from page A to page B, both in sight, sends 0 to A and then 1
    // to B.
    if (FSightPage && FSightPage != FActivePage && FSightSeen)
        SendFormMessage(FSightPage, WM_PAGE_IN_SIGHT, 0, 0);
    // Stored before the message goes out, so a call that comes back here from the page finds
    // nothing changed and stops.
    FSightPage = FActivePage;
    FSightSeen = seen;
    if (FActivePage)
        SendFormMessage(FActivePage, WM_PAGE_IN_SIGHT, seen ? 1 : 0, 0);
}

void TfrmSystemSetup2::ShowPage(QWidget* page)
{
    // The page can be the same while the list in it is another, so the header is still checked.
    if (page == FActivePage) {
        HostToolHeader();
        return;
    }
    if (FActivePage) {
        // A page's tasks leave the box with it. The box tells groups apart by their ids, which a
        // page and a tool may share, so the tool's groups are shown again afterwards.
        for (TTaskGroup* group : PageTaskGroups(FActivePage))
            group->SetTaskBox(nullptr);
        if (FToolApp)
            OnToolAppTasksChanged(&FToolApp->TaskGroups);
        FActivePage->hide();
    }
    // HostToolHeader judges by FActivePage, so this has to be set before it is called.
    FActivePage = page;
    if (!page) {
        HostToolHeader();
        LeastWidthChanged();
        return;
    }
    // In Qt, changing the parent hides a widget, which is why show comes later.
    if (page->parentWidget() != panDevice)
        page->setParent(panDevice);
    // The cast relies on panDevice having a box layout. A page already in the layout is not added
    // again.
    if (auto* layout = panDevice->layout(); layout && layout->indexOf(page) < 0)
        static_cast<QBoxLayout*>(layout)->addWidget(page, 1);
    for (TTaskGroup* group : PageTaskGroups(page))
        group->SetTaskBox(boxTasks);
    page->show();
    HostToolHeader();
    LeastWidthChanged();
}

// Drops the selection when its device is gone. It still counts as present if it is one of the
// session's terminals, or if its data is in the device list of one of them.
void TfrmSystemSetup2::CheckSelectedDevice(TNotificationList*)
{
    if (!FClient || !FDevice || !FClient->Terminals)
        return;
    TTerminalsList& terminals = *FClient->Terminals;
    for (int i = 0; i < terminals.Count(); ++i) {
        TExTerminalDevice* entry = terminals.EntryAt(i);
        if (entry == FDevice)
            return;
        const auto* terminalData = dynamic_cast<const TTerminalDeviceData*>(entry->GetData());
        if (terminalData && terminalData->Devices && FDevice->GetData() &&
            terminalData->Devices->IndexOf(FDevice->GetData()) >= 0)
            return;
    }
    SetDevice(FClient, -1, nullptr);
}

void TfrmSystemSetup2::OnDeviceListChanged(TNotificationList* list)
{
    // Other lists, and the terminals list while its Changed is set, cause no repaint.
    if (FClient && list == FClient->Terminals.get() && !list->Changed)
        pbDeviceInfo->repaint();
}

void TfrmSystemSetup2::RefillViewList(TNotificationList* list)
{
    rtl::TStringList& items = lstView->Items();
    items.BeginUpdate();
    items.Clear();
    // The argument decides whether the filters below apply; the rows themselves come from
    // FViewList. A tool's list is therefore shown whole.
    const auto* terminals = dynamic_cast<const TTerminalsList*>(list);
    for (int i = 0; FViewList && i < FViewList->Count(); ++i) {
        auto* object = static_cast<rtl::TObject*>(FViewList->Get(i));
        if (terminals) {
            const auto* entry = dynamic_cast<const TExBaseDevice*>(object);
            const TBaseDeviceData* data = entry ? entry->GetData() : nullptr;
            if (!FClient || !data)
                continue;
            const TDeviceDataView view(*data);
            if (!terminals->IsTerminalAllowed(view.TerminalNumber()))
                continue;
            // A site of -1 stands for no site filter. With site 3, terminals whose record has
            // another site number are left out.
            if (FSiteID != -1 && static_cast<std::uint32_t>(FSiteID) != view.SiteNumber())
                continue;
        }
        // The row has no text of its own; it carries the object.
        items.AddObject(QString(), object);
    }
    items.EndUpdate();
}
