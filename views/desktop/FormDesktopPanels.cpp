// Opening desktop views and forms, and the panels that show them.
#include "views/desktop/FormDesktop.h"

#include "views/desktop/DesktopIds.h"

#include "app/core/FloatPanel.h"
#include "app/core/MainWindowLink.h"
#include "app/core/UserSettings.h"
#include "app/core/ViewOpenRecord.h"
#include "app/core/ViewRegistry.h"
#include "app/explorer/ExplorerSearches.h"
#include "app/explorer/NodeHost.h"
#include "app/explorer/NodeRecordClasses.h"
#include "app/explorer/NodeServer.h"
#include "app/explorer/VuskTreeView.h"
#include "client/FormsList.h"
#include "client/NodesList.h"
#include "client/ObjectsPerFormList.h"
#include "client/VuskClient.h"
#include "client/VuskClientTables.h"
#include "controls/VuskSimpleMenu.h"

#include <QFrame>
#include <QScopeGuard>
#include <QMenu>
#include <QScrollArea>
#include <QScrollBar>
#include <algorithm>

using namespace desktop;

namespace {

// Opens desktop views and fills them with floating panels that follow each view's list of object
// records. Opening or dropping a form only prepares a record with its bounds, an origin marker and
// a pending form or caption, and hands it to the list. The list's notification then runs
// SyncPanels, which matches records to panels by ID, has CreateViewPanel build the missing ones
// and frees those left over. The pending fields and markers are the only link between the two
// halves, so they must be set before the record is added. In a view's panel list the last entry is
// the front panel, and focusing, closing and tab order rely on that.
constexpr std::int32_t SecondKind = 2;
constexpr int GraphMinimumWidth = 480;

// "FromTreeView" and "FromMenu" count when non-zero; "FromDblClick" and "FromTable" only as 1.
bool MarkerSet(const TObjectPerFormRecord* record, const char* name, bool exactlyOne)
{
    const std::int32_t value = PanelSetting(record, name);
    return exactlyOne ? value == 1 : value != 0;
}

void SetSetting(TObjectPerFormRecord* record, const char* name, const QString& value)
{
    record->Properties.SetValue(QLatin1String(name), value);
}

void SetSetting(TObjectPerFormRecord* record, const char* name, std::int32_t value)
{
    SetSetting(record, name, QString::number(value));
}

} // namespace

// ---- finding things ----

TBaseNode* TfrmDesktop::ServerNodeOf(TVuskClient* session) const
{
    if (!FRootNode || !session)
        return nullptr;
    return FindNodeByKey(FRootNode, session->ServerID(), TNodeServer::NodeKind);
}

// A node without a form record counts as not found, so callers may use FormRecord on the result
// without testing it.
TNodeForm* TfrmDesktop::FormNodeOf(TVuskClient* session, std::int32_t nodeID) const
{
    TBaseNode* server = ServerNodeOf(session);
    auto* node = server ? dynamic_cast<TNodeForm*>(FindNodeByData<TNodeForm>(server, nodeID)) : nullptr;
    return node && node->FormRecord ? node : nullptr;
}

// The name the server reports wins over the caption of its explorer node. Without either the
// result is empty, and a panel caption then begins with "[]".
QString TfrmDesktop::DisplayName(TVuskClient* session) const
{
    if (!session)
        return {};
    if (!session->ServerInfo.ServerName.isEmpty())
        return session->ServerInfo.ServerName;
    TBaseNode* server = ServerNodeOf(session);
    return server ? server->Caption : QString();
}

// ---- desktop views ----

TDTViewInfo* TfrmDesktop::FindOrAdd(TVuskClient* session, std::int32_t formID)
{
    // Views are told apart by session, form and user together, so the same form opened by another
    // user gets a view of its own.
    if (TDTViewInfo* view = FViews->Find(session, formID, CurrentUser()))
        return view;
    auto made = std::make_unique<TDTViewInfo>();
    TDTViewInfo* view = made.get();
    view->Session = session;
    view->FormID = formID;
    view->UserName = CurrentUser();
    TFormsRecord* form = session && formID != 0 ? session->Tables->Forms->FindByID(formID) : nullptr;
    // Only a desktop form gives the view its record and kind; with any other form both keep their
    // defaults.
    if (form && form->FormType == DesktopFormType) {
        view->FormRecord = form;
        view->Kind = form->FormKind;
    }
    view->Objects = std::make_unique<TObjectsPerFormList>(session, static_cast<std::uint32_t>(formID));
    // The view has to be in the list before its objects are opened: SyncPanels finds it through
    // FindByObjects and would otherwise return without building a panel. Moving the pointer does
    // not move the object, so the raw pointer above stays good.
    FViews->Items.push_back(std::move(made));
    view->Objects->RegisterNotify(TListNotifyMethod(this, &TfrmDesktop::SyncPanels));
    // Form ID 0 is a view without a stored form, so there is nothing to load.
    if (formID != 0)
        view->Objects->Open();
    return view;
}

void TfrmDesktop::RemoveView(TDTViewInfo* view)
{
    const int index = FViews->IndexOf(view);
    if (index < 0)
        return;
    // Cleared before anything is torn down, so that no later step treats the dying view as the
    // current one.
    if (FViews->Current == view)
        FViews->Current = nullptr;
    // Has to run while the panels still exist, since the order is read from them.
    if (view->FormID != 0)
        SaveDrawOrder(view);
    for (TVuskFloatPanel* panel : *view->Panels) {
        // A panel still marked Temporary does not outlast the view, so its stored record is
        // deleted. Saving the panel or the desktop clears the mark beforehand.
        if (panel->Temporary && panel->ObjectRecord && panel->ObjectRecord->FormID != 0)
            view->Objects->DeleteRecord(panel->ObjectRecord);
        if (FFocusFrame && panel->HostedView() == FFocusFrame)
            FFocusFrame = nullptr;
    }
    // From here on changes to the list no longer reach SyncPanels, which must not build or free
    // panels during the teardown.
    view->Objects->UnregisterNotify(TListNotifyMethod(this, &TfrmDesktop::SyncPanels));
    // The view is taken out of the list first, so it can no longer be found while its parts are
    // destroyed.
    std::unique_ptr<TDTViewInfo> gone = std::move(FViews->Items[static_cast<std::size_t>(index)]);
    FViews->Items.erase(FViews->Items.begin() + index);
    // Panels go before the object list because they hold records that come from it.
    gone->Panels.reset();
    if (gone->FormID != 0)
        gone->Objects->Unsubscribe();
    gone->Objects.reset();
}

// Caption and menu are touched only for a view made here; opening an existing one just brings it
// forward.
void TfrmDesktop::OpenDesktopView(const TViewOpenRecord& record, std::int32_t nodeID)
{
    TDTViewInfo* view = FViews->Find(record.Session, record.FormID, CurrentUser());
    if (!view) {
        view = FindOrAdd(record.Session, record.FormID);
        view->Caption = record.Caption;
        // The menu needs its entry before ActivateView selects the view in it.
        RebuildViewsMenu();
    }
    ActivateView(view);
    TDTViewInfo* current = FViews->Current;
    if (!current)
        return;
    current->NodeID = nodeID;
    if (current->Kind == TDTViewInfo::TemporaryKind || current->Kind == TDTViewInfo::HiddenPanelsKind)
        current->Objects->SetLocal(true);
    if (current->Kind == TDTViewInfo::TemporaryKind)
        RecaptionTemporaryViews();
    // A form node's caption names the panel about to be built; a desktop's caption names the
    // view only, never its first panel.
    const bool desktopForm = record.FormRecord && record.FormRecord->ViewerID == DesktopViewID;
    if (!record.Caption.isEmpty() && !desktopForm)
        FPendingCaption = record.Caption;
    if (record.FormRecord && record.FormRecord->ViewerID == DesktopViewID &&
        current->Kind == TDTViewInfo::HiddenPanelsKind) {
        TObjectPerFormRecord* alarms = NewObjectRecord(current, AlarmsView, current->FormID);
        SetSetting(alarms, "FormIDFrame", QStringLiteral("0"));
        SetSetting(alarms, "FormType", QStringLiteral("2"));
        // Placed from the bottom of the visible area: with a height of 800 the top is 400 and the
        // bottom edge 700, which leaves 100 free below.
        WritePanelBounds(alarms, 50, ScrollBox->maximumViewportSize().height() - 400, 900, 300);
        AddObjectRecord(current, alarms);
    }
}

// Settles the old view completely before Current changes. Null is allowed and leaves the window
// without a view.
void TfrmDesktop::ActivateView(TDTViewInfo* view)
{
    TDTViewInfo* old = FViews->Current;
    if (view == old)
        return;
    // A counter rather than a flag, because SyncPanels raises it too and may run inside this call.
    // The guard lowers it again on every way out.
    ++arranging;
    const auto done = qScopeGuard([this] { --arranging; });
    if (old) {
        FViews->KeepPanels = true;
        // A copy, because ClosePanel can take panels out of the list being walked.
        const std::vector<TVuskFloatPanel*> panels(old->Panels->begin(), old->Panels->end());
        for (TVuskFloatPanel* panel : panels) {
            // A panel still growing is stopped, so that no animation runs in a hidden view.
            if (panel->Busy()) {
                panel->AnimateResize = false;
                panel->StopBusy();
            }
            if (panel->Closing())
                ClosePanel(panel);
            else
                panel->SetFrozen(false);
            panel->hide();
        }
        // Sent only when the server session differs; switching between two views of one session
        // does not concern the main window here.
        if (view && view->Session != old->Session)
            NotifyMain(App(410), reinterpret_cast<sys::WParam>(view->Session), 0);
        FSelectorMode = false;
        for (TVuskFloatPanel* panel : *old->Panels)
            SendFormMessage(panel->HostedView(), App(524), 0, 0);
    }
    // Not earlier: ClosePanel above works on the current view, which must still be the old one.
    FViews->Current = view;
    mnuViews->SelectByObject(view);
    if (view) {
        for (TVuskFloatPanel* panel : *view->Panels) {
            // Views of the hidden-panels kind keep their panels out of sight, yet the hosted views
            // are still told of the activation.
            if (view->Kind != TDTViewInfo::HiddenPanelsKind)
                panel->show();
            SendFormMessage(panel->HostedView(), App(533), 0, 0);
        }
        if (!view->Panels->empty())
            FocusPanel(view->Panels->back(), nullptr, true);
        // Copied after FocusPanel, which may reorder the panels. The index points at the focused
        // one: three panels give 2, an empty view gives -1.
        FTabList.assign(view->Panels->begin(), view->Panels->end());
        FTabIndex = static_cast<int>(FTabList.size()) - 1;
        FTabCycling = false;
    }
    mnuViews->resize(std::max(0, width() - 40), mnuViews->height());
    UpdateClientSize();
    update();
}

// ---- object records ----

TObjectPerFormRecord* TfrmDesktop::NewObjectRecord(TDTViewInfo*, std::uint16_t viewID, std::int32_t formID)
{
    auto* record = new TObjectPerFormRecord();
    record->ID = 0;
    record->FormID = static_cast<std::uint32_t>(formID);
    record->ObjectNo = viewID;
    return record;
}

// Settings and pending fields must be complete before this call, since adding can build the panel
// at once. The caller must not use the record afterwards, because a refused one is deleted here.
void TfrmDesktop::AddObjectRecord(TDTViewInfo* view, TObjectPerFormRecord* record)
{
    // A record the list did not take (the server refused it) belongs to nobody else.
    if (view->Objects->AddRecord(record) == 0)
        delete record;
}

// Each step moves right, so the search ends once it has passed every panel of the view.
QPoint TfrmDesktop::CascadePosition() const
{
    QPoint at(10, 40);
    const TDTViewInfo* current = FViews->Current;
    if (!current)
        return at;
    const int windowHeight = ScrollBox->maximumViewportSize().height();
    bool moved = true;
    while (moved) {
        moved = false;
        for (const TVuskFloatPanel* panel : *current->Panels)
            if (panel->x() == at.x() && panel->y() == at.y()) {
                // In a window 600 high, a panel of height 400 at (10, 40) gives 460, so the next
                // try is (30, 60). With a height of 540 the sum is 600, which no longer fits, and
                // a new column starts at (130, 40).
                if (panel->height() + at.y() + 20 < windowHeight)
                    at += QPoint(20, 20);
                else
                    at = QPoint(at.x() + 120, 40);
                // The scan starts over, since a panel already passed may stand at the new place.
                moved = true;
                break;
            }
    }
    return at;
}

void TfrmDesktop::OpenFormNode(std::int32_t nodeID)
{
    TDTViewInfo* current = FViews->Current;
    if (!current)
        return;
    TNodeForm* node = FormNodeOf(current->Session, nodeID);
    // The node must belong to the session of the current view, because one view shows the forms of
    // one server only.
    if (!node || node->GetHostSession() != current->Session || current->Kind == TDTViewInfo::HiddenPanelsKind)
        return;
    // A form is shown once per view: opening it again focuses its panel and adds no record.
    for (TVuskFloatPanel* panel : *current->Panels)
        if (panel->FormIDFrame == node->FormRecord->ID) {
            FocusPanel(panel, nullptr, true);
            return;
        }
    TObjectPerFormRecord* record =
        NewObjectRecord(current, static_cast<std::uint16_t>(node->FormRecord->ViewerID), current->FormID);
    QPoint at;
    if (!ReadDesktopLoc(node->FormRecord->ID, at))
        at = CascadePosition();
    WritePanelBounds(record, at.x(), at.y(), 400, 400);
    // Tells CreateViewPanel how the panel came about; it lets the panel grow to its size and then
    // clears the marker.
    SetSetting(record, "FromDblClick", 1);
    SetSetting(record, "NodeID", node->ID);
    // The value 2 makes CreateViewPanel ask the hosted view to act first and then take over the ID
    // the form record holds.
    SetSetting(record, "FormType", node->Host() && node->Host()->ID == TNodeHost::SystemForms ? 2 : 0);
    SetSetting(record, "FormIDFrame", node->FormRecord->ID);
    // Must be set before the record is added, as CreateViewPanel takes the form from here and
    // resets the field.
    FPendingFormRecord = node->FormRecord;
    AddObjectRecord(current, record);
}

// ---- building the panels ----

bool TfrmDesktop::EditableRule(const TDTViewInfo* view) const
{
    if (!view || !view->FormRecord || view->FormRecord->FormType != DesktopFormType || view->NodeID == 0)
        return true;
    const TNodeRecord* node = view->Session ? view->Session->Tables->Nodes->FindByID(view->NodeID) : nullptr;
    return node && view->Session->HasNodeRight(node, TVuskClient::NodeWriteRight);
}

// Runs whenever a view's object list reports a change, possibly for a view that is not shown.
// Running it again on an unchanged list keeps the existing panels.
void TfrmDesktop::SyncPanels(TNotificationList* list)
{
    ++arranging;
    const auto done = qScopeGuard([this] { --arranging; });
    const bool editable = EditableRule(FViews->Current);
    TDTViewInfo* view = FViews->FindByObjects(list);
    if (!view)
        return;
    // Starts with all panels and loses each one whose record is still in the list; what remains
    // has no record any more.
    std::vector<TVuskFloatPanel*> leftOver(view->Panels->begin(), view->Panels->end());
    // Taken before any panel is built, because the stored order is replayed only when the view is
    // filled for the first time.
    const bool hadPanels = !view->Panels->empty();
    const std::optional<std::vector<std::int32_t>> drawOrder = LoadDrawOrder(view);
    TObjectsPerFormList& objects = *view->Objects;
    for (int i = objects.Count() - 1; i >= 0; --i) {
        TObjectPerFormRecord* record = objects.ObjectAt(i);
        if (!record)
            continue;
        if (TVuskFloatPanel* panel = view->PanelOfRecord(record->ID)) {
            leftOver.erase(std::remove(leftOver.begin(), leftOver.end(), panel), leftOver.end());
            // A record the server delivered anew takes the place of the one the panel held.
            if (panel->ObjectRecord != record) {
                // The new record is referenced before the old one is released, so the panel holds
                // a counted record throughout.
                record->AddRef();
                std::exchange(panel->ObjectRecord, record)->Release();
            }
            continue;
        }
        auto* panel = new TVuskFloatPanel(Client);
        // Kept out of sight until CreateViewPanel has given it a place and a view.
        panel->hide();
        const std::int32_t formIDFrame = PanelSetting(record, "FormIDFrame");
        const bool isNew = !drawOrder ||
                           std::find(drawOrder->begin(), drawOrder->end(), record->ID) == drawOrder->end();
        // A panel that shows no form stays editable whatever the rule for the desktop says.
        if (!CreateViewPanel(view, panel, record, formIDFrame, formIDFrame == 0 || editable, isNew)) {
            if (FFocusFrame && panel->HostedView() == FFocusFrame)
                FFocusFrame = nullptr;
            // CreateViewPanel can fail before it has listed the panel; the erase then finds
            // nothing and only the free remains.
            view->Panels->erase(std::remove(view->Panels->begin(), view->Panels->end(), panel), view->Panels->end());
            FreeDesktopPanel(panel);
        }
    }
    if (!hadPanels && drawOrder) {
        TVuskFloatPanel* first = nullptr;
        // The order is stored front first, so it is walked from the end, raising each panel in
        // turn: "9;5;3;" raises 3, 5 and then 9, which ends on top and gets the focus. IDs without
        // a panel are passed over.
        for (auto id = drawOrder->rbegin(); id != drawOrder->rend(); ++id)
            if (TVuskFloatPanel* panel = view->PanelOfRecord(*id)) {
                BringPanelToFront(view, panel);
                first = panel;
            }
        if (first && view == FViews->Current)
            FocusPanel(first, nullptr, true);
    } else if (!drawOrder && !view->Panels->empty() && view == FViews->Current) {
        FocusPanel(view->Panels->back(), nullptr, true);
    }
    // The flag holds for one run only; the next change of the list frees panels without a record
    // again.
    if (FViews->KeepPanels) {
        FViews->KeepPanels = false;
        leftOver.clear();
    }
    for (TVuskFloatPanel* panel : leftOver)
        FreePanel(view, panel);
    UpdateClientSize();
}

// Every place that refers to the panel or its frame is cleared before the panel is freed, or focus
// handling and tab cycling would meet a dead pointer.
void TfrmDesktop::FreePanel(TDTViewInfo* view, TVuskFloatPanel* panel)
{
    if (FFocusFrame && panel->HostedView() == FFocusFrame)
        FFocusFrame = nullptr;
    view->Panels->erase(std::remove(view->Panels->begin(), view->Panels->end(), panel), view->Panels->end());
    FTabList.erase(std::remove(FTabList.begin(), FTabList.end(), panel), FTabList.end());
    FreeDesktopPanel(panel);
}

// Returns false only when no form record can be found, and the caller then frees the panel. A
// hosted view that cannot be created is no failure, as a placeholder takes its place.
bool TfrmDesktop::CreateViewPanel(TDTViewInfo* view, TVuskFloatPanel* panel, TObjectPerFormRecord* record,
                                  std::int32_t formIDFrame, bool editable, bool isNew)
{
    TViewOpenRecord open;
    open.FormID = formIDFrame;
    open.SyncGroup = view->SyncTimeAxes ? view->FormID : 0;
    open.Session = view->Session;
    TBaseNode* serverNode = ServerNodeOf(view->Session);
    open.Caption = serverNode ? serverNode->Caption : QString();
    open.Editable = editable;
    open.OnStoredDesktop = FViews->Current && FViews->Current->FormRecord && FViews->Current->FormRecord->FormKind != 1;
    open.DesktopMember = open.OnStoredDesktop;
    panel->SequenceNo = FPanelCounter++;
    panel->FormIDFrame = formIDFrame;
    panel->ObjectRecord = record;
    // The panel counts as a holder of the record from here on; the failure path below gives the
    // reference back.
    record->AddRef();
    panel->Built = true;

    const bool fromTreeView = MarkerSet(record, "FromTreeView", false);
    const bool fromMenu = MarkerSet(record, "FromMenu", false);
    const bool fromDblClick = MarkerSet(record, "FromDblClick", true);
    const bool fromTable = MarkerSet(record, "FromTable", true);
    TFormsRecord* form = nullptr;
    bool layoutMode = false;
    // Such a record is in no form list, so the window keeps it for as long as the frame may use
    // it.
    auto ownRecord = [this](std::int32_t id) {
        auto* made = new TFormsRecord();
        made->ID = id;
        ownFormRecords.emplace_back(made);
        return made;
    };
    const std::int32_t viewID = record->ObjectNo;
    // Dropped panels and those added from the menu start in edit mode, and without a pending form
    // they get a record made here.
    if (fromTreeView || fromMenu) {
        form = FPendingFormRecord ? FPendingFormRecord : ownRecord(formIDFrame);
        layoutMode = true;
    } else if (FPendingFormRecord) {
        form = FPendingFormRecord;
    } else if (formIDFrame == 0 && (viewID == GraphView || viewID == TableView || viewID == ClockView)) {
        // A clock shows no form: stored on a desktop, it comes back with a record of its own.
        form = ownRecord(0);
    } else if (view->Session) {
        form = view->Session->Tables->Forms->FindByID(formIDFrame);
    }
    // Used up here even when the build fails, so the next panel cannot pick up a form meant for
    // this one.
    FPendingFormRecord = nullptr;
    if (!form) {
        panel->ObjectRecord = nullptr;
        record->Release();
        return false;
    }
    form->FormKind = PanelSetting(record, "FormType");
    view->Panels->push_back(panel);

    QWidget* frame = nullptr;
    // An exception, or a result that is no widget, ends the same way: with a null frame and the
    // grey placeholder below.
    try {
        frame = qobject_cast<QWidget*>(CreateViewerForm(viewID, this));
    } catch (const std::exception&) {
        frame = nullptr;
    }
    if (!frame) {
        auto* placeholder = new QFrame(this);
        placeholder->setAutoFillBackground(true);
        QPalette silver = placeholder->palette();
        silver.setColor(QPalette::Window, QColor(192, 192, 192));
        placeholder->setPalette(silver);
        frame = placeholder;
    }
    if (form->FormKind == SecondKind) {
        SendFormMessage(frame, App(523), 0, 0);
        // Read after the message, because the view may have put another ID into the form record.
        // Setting FormType to 0 makes the next load take the ordinary path.
        panel->FormIDFrame = form->ID;
        SetSetting(record, "FormIDFrame", form->ID);
        SetSetting(record, "FormType", QStringLiteral("0"));
    }
    // A missing or unreadable setting falls back on the frame's own geometry; a stored "0" is a
    // valid number and is used as it is.
    auto bound = [&](const char* name, int own) {
        bool ok = false;
        const int value = record->Properties.Values(QLatin1String(name)).trimmed().toInt(&ok);
        return ok ? value : own;
    };
    const int left = bound("Left", frame->x());
    const int top = bound("Top", frame->y());
    const int w = bound("Width", frame->width());
    const int h = bound("Height", frame->height());
    if (fromTreeView || fromMenu) {
        panel->setGeometry(left, top, w, h);
    } else {
        // Other panels open at 100 by 125 and grow to the stored size, which is kept as the target
        // meanwhile.
        panel->TargetWidth = w;
        panel->TargetHeight = h;
        panel->setGeometry(left, top, 100, 125);
        panel->AnimateResize = true;
        panel->StartBusy();
    }
    panel->SetHostedView(frame);
    panel->Session = view->Session;
    panel->Temporary = view->Kind == TDTViewInfo::TemporaryKind;
    panel->Editable = editable;
    panel->CloseAllowed = true;
    if (form->ViewerID == GraphView)
        panel->MinimumWidth = GraphMinimumWidth;
    // Stays hidden while the panel is growing; it is shown below only when the panel is not busy.
    frame->hide();
    frame->setObjectName(QString());
    open.FormRecord = form;
    // The frame gets the address of a local record, which is gone when this method returns, so it
    // has to copy whatever it wants to keep. All fields must be set by now.
    SendFormMessage(frame, App(505), reinterpret_cast<sys::WParam>(&open), 0);
    if (!panel->Busy())
        frame->show();

    const QString server = DisplayName(view->Session);
    // A pending caption comes first, then the caption of the explorer node, then the form's own.
    // It is cleared after use so that the next panel does not inherit it.
    if (!FPendingCaption.isEmpty()) {
        panel->SetCaption(QStringLiteral("[") + server + QStringLiteral("] ") + FPendingCaption);
        form->Caption = FPendingCaption;
        FPendingCaption.clear();
    } else if (FRootNode && record->Properties.IndexOfName(QStringLiteral("NodeID")) >= 0 && serverNode) {
        TNodeForm* node = dynamic_cast<TNodeForm*>(FindNodeByData<TNodeForm>(serverNode, PanelSetting(record, "NodeID")));
        if (node && !node->Caption.isEmpty()) {
            panel->SetCaption(QStringLiteral("[") + server + QStringLiteral("] ") + node->Caption);
            form->Caption = node->Caption;
        } else {
            panel->SetCaption(form->Caption);
        }
    }
    if (view->Kind == TDTViewInfo::HiddenPanelsKind) {
        panel->hide();
        view->Objects->UpdateRecord(record);
    } else if (view == FViews->Current) {
        panel->show();
    }
    if (layoutMode)
        panel->SetEditMode(true);

    if (fromTreeView) {
        // The origin marker is emptied before the record is stored, so that loading the desktop
        // later does not handle the panel as a new drop.
        SetSetting(record, "FromTreeView", QString());
        for (TVuskFloatPanel* other : *view->Panels)
            other->SetViewActive(other == panel);
        SendFormMessage(frame, App(520), 0, 0);
        StorePanelLayout(frame);
    } else if (fromMenu) {
        SetSetting(record, "FromMenu", QString());
        view->Objects->UpdateRecord(record);
    } else if (fromDblClick) {
        SetSetting(record, "FromDblClick", QString());
        SendFormMessage(frame, App(520), 0, 0);
        // While the panel grows, its size is not the wanted one, and storing now would replace the
        // target in the record.
        if (!panel->Busy())
            StorePanelLayout(frame);
    } else if (fromTable && FDraggedSource) {
        SetSetting(record, "FromTable", QString());
        SendFormMessage(frame, App(537), reinterpret_cast<sys::WParam>(FDraggedSource), 1);
        FDraggedSource = nullptr;
    }
    // Panels known to the stored order are left alone, since SyncPanels arranges them itself.
    if (isNew)
        BringPanelToFront(view, panel);
    return true;
}

// List order and widget stacking change together, which keeps the last entry the one on top. A
// panel that is not in this view is left untouched.
void TfrmDesktop::BringPanelToFront(TDTViewInfo* view, TVuskFloatPanel* panel)
{
    auto at = std::find(view->Panels->begin(), view->Panels->end(), panel);
    if (at == view->Panels->end())
        return;
    view->Panels->erase(at);
    view->Panels->push_back(panel);
    panel->raise();
    panel->update();
}

// ---- focus ----

void TfrmDesktop::FocusPanel(TVuskFloatPanel* panel, QMenu* menu, bool focusControl)
{
    TDTViewInfo* current = FViews->Current;
    if (!panel || !current)
        return;
    QWidget* frame = panel->HostedView();
    // Nothing to do for the frame that has the focus. This also ends nested calls for the same
    // panel that arise from the messages sent below.
    if (frame && frame == FFocusFrame)
        return;
    // Only the answer 1 starts a fade between the panels; with any other the main window is
    // informed and nothing is frozen.
    const sys::LResult takesPart = SendFormMessage(frame, App(535), FSelectorValue, 0);
    if (takesPart != 1) {
        NotifyMain(App(534), 0, 0);
    } else {
        StopFade();
        FFadeLevel = FFadeStep < 0 ? 0 : 100;
        panel->SetFrozen(false);
    }
    FFocusFrame = frame;
    BringPanelToFront(current, panel);
    SetWindowMenu(menu);
    if (!menu)
        SendFormMessage(frame, App(515), 0, 0);
    NotifyMain(App(402), 51, 0);
    NotifyMain(App(518), 0, 0);
    for (TVuskFloatPanel* other : *current->Panels)
        other->SetViewActive(other == panel);
    // A panel that is not visible is marked active but does not take the keyboard focus.
    if (focusControl && panel->isVisible())
        panel->FocusPanel();
    if (takesPart == 1) {
        FFadeLevel = 0;
        FFadeStep = 25;
        // All panels but the focused one are frozen before the fade starts.
        for (TVuskFloatPanel* other : *current->Panels)
            if (other != panel)
                other->SetFrozen(true);
        StartFade(0, 25);
    }
}

// False is returned only for a panel that is not built yet. With no view, no panel or another MDI
// child active, the answer is true and nothing is resized.
bool TfrmDesktop::FitPanel(QObject* frame, const QRect& rect)
{
    TVuskFloatPanel* panel = PanelOfFrame(frame);
    const bool activeChild = !MainWindowLink() || MainWindowLink()->ActiveMdiChild() == this ||
                             !MainWindowLink()->ActiveMdiChild();
    if (!FViews->Current || !frame || !panel || !activeChild)
        return true;
    if (!panel->Built)
        return false;
    const QSize client = ScrollBox->maximumViewportSize();
    // The frame's height plus 30 is cut at the lower edge of the visible area but never falls
    // below 120. For a frame 300 high in an area of 800, a panel at y 40 gets 330; at y 700 only
    // 99 would be left, so it gets 120 and reaches past the edge.
    const int h = std::max(std::min(rect.height() + 30, client.height() - 1 - panel->y()), 120);
    const int w = std::max(std::min(rect.width() + 4, client.width() - 1 - panel->x()), 150);
    // A growing panel only gets new target sizes, because the animation would override a direct
    // resize; in edit mode the size applies at once.
    if (panel->EditMode() || !panel->Busy()) {
        panel->resize(w, h);
    } else {
        panel->TargetWidth = w;
        panel->TargetHeight = h;
    }
    return true;
}

void TfrmDesktop::ClosePanel(TVuskFloatPanel* panel)
{
    TDTViewInfo* current = FViews->Current;
    if (!current || !panel)
        return;
    if (FFocusFrame && panel->HostedView() == FFocusFrame)
        FFocusFrame = nullptr;
    // The SyncPanels run that follows the deletion must be free to remove the panel, so a leftover
    // request to keep panels is dropped.
    FViews->KeepPanels = false;
    SetWindowMenu(nullptr);
    NotifyMain(App(402), 51, 0);
    if (current->Panels->size() == 1) {
        NotifyMain(App(518), 0, 0);
    } else if (panel->ViewActive() && current->Panels->size() >= 2) {
        // The focus passes to the second panel from the top. If that is the one being closed, the
        // top panel gets it: closing C of A, B, C focuses B, closing B focuses C.
        TVuskFloatPanel* behind = (*current->Panels)[current->Panels->size() - 2];
        if (behind == panel)
            behind = current->Panels->back();
        FocusPanel(behind, nullptr, true);
        SendFormMessage(behind->HostedView(), App(515), 0, 0);
    }
    TObjectsPerFormList& objects = *current->Objects;
    const bool wasLocal = objects.Local;
    // A record without a form exists only in this window, so it is deleted in local mode; the
    // list's earlier mode is put back below.
    if (panel->ObjectRecord && panel->ObjectRecord->FormID == 0)
        objects.SetLocal(true);
    // After a successful deletion the list's notification frees the panel through SyncPanels.
    // Otherwise it is freed here, so the pointer must not be used any further.
    if (!panel->ObjectRecord || !objects.DeleteRecord(panel->ObjectRecord))
        FreePanel(current, panel);
    objects.SetLocal(wasLocal);
    // A temporary view closes together with its last panel; a stored desktop stays open while
    // empty.
    if (current->Kind == TDTViewInfo::TemporaryKind && current->Panels->empty()) {
        mnuViews->SelectByObject(current);
        SelectViewsMenuEntry(true);
    }
}

// ---- forms dragged from the explorer ----

bool TfrmDesktop::AcceptsTreeDrag(QObject* source) const
{
    auto* tree = dynamic_cast<TVuskTreeView*>(source);
    TDTViewInfo* current = FViews->Current;
    if (!tree || !current || current->Kind == TDTViewInfo::HiddenPanelsKind)
        return false;
    auto* node = dynamic_cast<TNodeForm*>(GetSelectedNode(tree));
    if (!node || !node->FormRecord || node->GetHostSession() != current->Session || !current->Session)
        return false;
    // A form already shown in this view is refused, so a drop cannot create a second panel for it.
    for (const TVuskFloatPanel* panel : *current->Panels)
        if (panel->FormIDFrame == node->FormRecord->ID)
            return false;
    if (current->Session->GetUserLevel() < 10)
        return false;
    // A stored desktop additionally needs the write right; other views take the form from any user
    // who passed the level test above.
    return !current->FormRecord || current->FormRecord->FormType != DesktopFormType || EditableRule(current);
}

// Checks only that a form node is selected. Rights, session and duplicates are left to
// AcceptsTreeDrag.
void TfrmDesktop::DropTreeForm(QObject* source, const QPoint& at)
{
    TDTViewInfo* current = FViews->Current;
    auto* tree = current ? dynamic_cast<TVuskTreeView*>(source) : nullptr;
    auto* node = tree ? dynamic_cast<TNodeForm*>(GetSelectedNode(tree)) : nullptr;
    if (!node || !node->FormRecord)
        return;
    FPendingFormRecord = node->FormRecord;
    FPendingCaption = node->Caption;
    // A desktop is not placed inside a desktop, and the pending fields are emptied so that the
    // next panel does not take them over.
    if (node->FormRecord->ViewerID == DesktopViewID) {
        FPendingFormRecord = nullptr;
        FPendingCaption.clear();
        return;
    }
    TObjectPerFormRecord* record =
        NewObjectRecord(current, static_cast<std::uint16_t>(node->FormRecord->ViewerID), current->FormID);
    // Half the width of 400 is taken off, which centres the panel under the pointer: a drop at x
    // 350 gives left 150, one at x 150 gives 0. The top edge is at the pointer.
    WritePanelBounds(record, std::max(at.x() - 200, 0), std::max(at.y(), 0), 400, 400);
    // Makes CreateViewPanel set the full size at once, start edit mode and store the layout.
    SetSetting(record, "FromTreeView", 1);
    SetSetting(record, "NodeID", node->ID);
    SetSetting(record, "FormType", node->Host() && node->Host()->ID == TNodeHost::SystemForms ? 2 : 0);
    SetSetting(record, "FormIDFrame", node->FormRecord->ID);
    AddObjectRecord(current, record);
}
