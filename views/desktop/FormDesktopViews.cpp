// The views menu, the popup commands, parameters dragged in, and the desktop's answers to
// application and server events.
#include "views/desktop/FormDesktop.h"

#include "views/desktop/DesktopIds.h"

#include "app/core/DesktopViewFrame.h"
#include "app/core/EventChannels.h"
#include "app/core/FloatPanel.h"
#include "app/core/MainWindowLink.h"
#include "app/core/VuskCore.h"
#include "client/FormsList.h"
#include "client/NodesList.h"
#include "client/ObjectsPerFormList.h"
#include "client/ParameterDragObject.h"
#include "client/ScadaGroupDragObject.h"
#include "client/VuskClient.h"
#include "client/VuskClientTables.h"
#include "controls/VuskSimpleMenu.h"
#include "platform/rtl/StringList.h"

#include <QMenu>
#include <QScrollArea>

using namespace desktop;

namespace {

constexpr std::int32_t TemporaryDesktopText = 3007;
constexpr std::int32_t OwnTableText = 2433;
constexpr std::int32_t OwnGraphText = 2419;

// A null view and a view without a FormRecord both count as not stored, so callers can pass
// FViews->Current unchecked.
bool IsStoredDesktop(const TDTViewInfo* view)
{
    return view && view->FormRecord && view->FormRecord->FormType == DesktopFormType;
}

// CopyViewsToUser takes a result of zero or below as a panel that no node stands behind.
std::int32_t NodeIDOf(const TObjectPerFormRecord* record)
{
    return PanelSetting(record, "NodeID");
}

} // namespace

// ---- the views menu ----

void TfrmDesktop::RebuildViewsMenu()
{
    rtl::TStringList items;
    // A view with an empty user name is listed for everybody, but only when it is a stored
    // desktop. A temporary view without a user stays out of the menu unless CurrentUser() is empty
    // too.
    for (const auto& view : FViews->Items)
        if (view->UserName == CurrentUser() || (view->UserName.isEmpty() && IsStoredDesktop(view.get())))
            items.AddObject(view->Caption, view.get());
    mnuViews->SetMenuItems(items);
    if (FViews->Current)
        mnuViews->SelectByObject(FViews->Current);
    // The clamp keeps the width from going negative on a narrow form: a width of 30 gives 0, not
    // -10.
    mnuViews->resize(std::max(0, width() - 40), mnuViews->height());
}

void TfrmDesktop::RecaptionTemporaryViews()
{
    TranslateTexts();
    // Two passes are needed because each caption depends on how many temporary views the user has.
    // A single one gets the plain text; with two, both also carry their session's display name in
    // brackets.
    std::vector<TDTViewInfo*> temporary;
    for (const auto& view : FViews->Items)
        if (view->UserName == CurrentUser() && view->Kind == TDTViewInfo::TemporaryKind)
            temporary.push_back(view.get());
    for (TDTViewInfo* view : temporary) {
        view->Caption = CoreText(TemporaryDesktopText);
        if (temporary.size() > 1)
            view->Caption += QStringLiteral(" (") + DisplayName(view->Session) + QStringLiteral(")");
    }
    RebuildViewsMenu();
}

void TfrmDesktop::mnuViewsClick(QWidget*)
{
    SelectViewsMenuEntry(mnuViews->ShouldCloseOnClick());
}

// Works on whatever entry the menu has selected, so a caller that means a certain view must select
// it first, as FormCloseQuery does. With close set the view is removed and a neighbour takes its
// place; otherwise the view is activated and its last panel gets the focus.
void TfrmDesktop::SelectViewsMenuEntry(bool close)
{
    const int index = mnuViews->SelectedIndex();
    auto* view = dynamic_cast<TDTViewInfo*>(mnuViews->SelectedObject());
    // No selection, an entry without a view, or a view that FViews does not hold ends the call
    // with nothing changed.
    if (index < 0 || !view || FViews->IndexOf(view) < 0)
        return;
    if (close) {
        // The selection is overwritten here, which is why index was read beforehand; it is needed
        // below to choose the neighbour.
        mnuViews->SetSelectedIndex(-99);
        // The view in front is deactivated while it still exists, before RemoveView takes it out
        // of the list.
        if (FViews->Current == view)
            ActivateView(nullptr);
        RemoveView(view);
        if (FViews->Count() == 0) {
            NotifyMain(App(522), DesktopViewID, 0);
            return;
        }
        RebuildViewsMenu();
        const int entries = mnuViews->MenuItems().Count();
        if (entries > 0) {
            // The entry that moved up into the closed place is chosen, or the new last one.
            // Closing index 0 of 3 selects 0 again; closing index 2 of 3 leaves two entries, so
            // min(2, 1) selects 1.
            const int next = std::min(index, entries - 1);
            mnuViews->SetSelectedIndex(next);
            ActivateView(dynamic_cast<TDTViewInfo*>(mnuViews->SelectedObject()));
        }
    } else {
        ActivateView(view);
        if (!view->Panels->empty())
            FocusPanel(view->Panels->back(), nullptr, true);
    }
    mnuViews->update();
}

// ---- popup and commands ----

void TfrmDesktop::TntPopupMenu1Popup()
{
    // Everything is hidden first, so an action shows only if a line below turns it on. Without a
    // current view the menu has no visible action.
    for (QAction* item : TntPopupMenu1->actions())
        item->setVisible(false);
    const TDTViewInfo* current = FViews->Current;
    // These two conditions exclude each other: a view with FormID 0 can be saved as a desktop, one
    // with another FormID can have its time axes synchronised.
    mnuSaveAsDesktop->setVisible(current && current->FormID == 0);
    mnuSyncXAxisGraph1->setVisible(current && current->FormID != 0);
    mnuSyncXAxisGraph1->setChecked(current && current->SyncTimeAxes);
}

void TfrmDesktop::mnuSyncXAxisGraph1Click()
{
    TDTViewInfo* current = FViews->Current;
    // Same condition under which the popup shows the command, so it has no effect on a view with
    // FormID 0.
    if (!current || current->FormID == 0)
        return;
    current->SyncTimeAxes = !current->SyncTimeAxes;
    // Graph records are matched to their panels by record ID and FormID together. Each hosted
    // graph is sent the view's FormID when synchronising is switched on, and 0 when it is switched
    // off.
    const TObjectsPerFormList& objects = *current->Objects;
    for (int i = 0; i < objects.Count(); ++i) {
        const TObjectPerFormRecord* record = objects.ObjectAt(i);
        if (!record || record->ObjectNo != GraphView)
            continue;
        for (TVuskFloatPanel* panel : *current->Panels)
            if (panel->ObjectRecord && panel->ObjectRecord->ID == record->ID &&
                panel->ObjectRecord->FormID == static_cast<std::uint32_t>(current->FormID))
                SendFormMessage(panel->HostedView(), App(505),
                                static_cast<sys::WParam>(current->SyncTimeAxes ? current->FormID : 0), 1);
    }
}

void TfrmDesktop::actAddClockExecute()
{
    TDTViewInfo* current = FViews->Current;
    if (!current)
        return;
    TObjectPerFormRecord* record = NewObjectRecord(current, ClockView, current->FormID);
    WritePanelBounds(record, 100, 100, 150, 170);
    record->Properties.SetValue(QStringLiteral("FromMenu"), QStringLiteral("1"));
    AddObjectRecord(current, record);
}

void TfrmDesktop::actAddTableExecute()
{
    AddFormFromMenu(TableView, 0, 400, 400);
}

void TfrmDesktop::actAddGraphExecute()
{
    AddFormFromMenu(GraphView, 1, 400, 400);
}

void TfrmDesktop::actAddAlarmsExecute()
{
    AddFormFromMenu(AlarmsView, 1, 600, 230);
}

void TfrmDesktop::actAddVisualExecute()
{
    AddFormFromMenu(VisualView, 4, 400, 400);
}

// Makes a form record in the session's Forms table, then a panel record that refers to it. The
// order matters, because form->ID is written into FormIDFrame after the form has been added.
void TfrmDesktop::AddFormFromMenu(std::int32_t viewID, std::uint16_t formType, int width, int height)
{
    TDTViewInfo* current = FViews->Current;
    if (!current || !current->Session)
        return;
    auto* form = new TFormsRecord();
    form->SetFormType(formType);
    form->ViewerID = viewID;
    // A result of 0 means the table did not take the record, so it is still ours to delete. After
    // a successful add it must not be deleted here.
    if (current->Session->Tables->Forms->AddRecord(form) == 0) {
        delete form;
        return;
    }
    // Set only while AddObjectRecord runs and reset to null afterwards, so that a panel added
    // later does not meet this form.
    FPendingFormRecord = form;
    TObjectPerFormRecord* record = NewObjectRecord(current, static_cast<std::uint16_t>(viewID), current->FormID);
    WritePanelBounds(record, 100, 100, width, height);
    record->Properties.SetValue(QStringLiteral("FormIDFrame"), QString::number(form->ID));
    record->Properties.SetValue(QStringLiteral("FromMenu"), QStringLiteral("1"));
    AddObjectRecord(current, record);
    FPendingFormRecord = nullptr;
}

// ---- parameters and groups dragged in ----

TDTViewInfo* TfrmDesktop::TemporaryViewOf(TVuskClient* session)
{
    // The key is session, FormID 0 and the current user, so each user has a temporary view of his
    // own per session. An existing one is returned as it is; only a new one is made local and put
    // into the menu.
    if (TDTViewInfo* view = FViews->Find(session, 0, CurrentUser()))
        return view;
    TDTViewInfo* view = FindOrAdd(session, 0);
    view->Objects->SetLocal(true);
    RebuildViewsMenu();
    return view;
}

// Finds the session the dragged object belongs to, brings a view of that session to the front if
// needed, and then adds the panel. Only graphs and tables get a panel; for another viewID the view
// may still be switched.
void TfrmDesktop::AddViewFromDrag(void* source, std::int32_t viewID, bool toTemporaryView)
{
    auto* dragObject = static_cast<sys::TDragObject*>(source);
    TVuskClient* session = nullptr;
    if (TParameterDragObject* parameters = AsParameterDragObject(dragObject))
        session = parameters->Client;
    else if (TScadaGroupDragObject* groups = AsScadaGroupDragObject(dragObject))
        session = groups->Session;
    else if (IsStoredDesktop(FViews->Current) && toTemporaryView)
        session = FViews->Current->Session;
    // Keeps the view that was in front before any switch. The recaption test below is about that
    // one, while the last test reads FViews->Current again because ActivateView may have changed
    // it.
    TDTViewInfo* current = FViews->Current;
    // With a view of session A in front, parameters of session B switch to B's temporary view. A
    // source without a session leaves the current view in front; if there is none, no panel is
    // added.
    const bool switchView = !current || (session && session != current->Session);
    if (switchView && session)
        ActivateView(TemporaryViewOf(session));
    if (switchView || (IsStoredDesktop(current) && toTemporaryView))
        RecaptionTemporaryViews();
    if ((viewID == GraphView || viewID == TableView) && FViews->Current)
        AddDraggedPanel(source, viewID, toTemporaryView);
}

void TfrmDesktop::AddDraggedPanel(void* source, std::int32_t viewID, bool toTemporaryView)
{
    const QPoint at = CascadePosition();
    // The source belongs to the caller and is kept only until the record has been added.
    // CopyViewsToUser destroys its drag object soon after the call, so the pointer must be cleared
    // before returning.
    FDraggedSource = source;
    if (toTemporaryView && IsStoredDesktop(FViews->Current) && FViews->Current->Session)
        ActivateView(TemporaryViewOf(FViews->Current->Session));
    // Read after the possible switch above, so that the records go to the temporary view and not
    // to the stored desktop left behind.
    TDTViewInfo* view = FViews->Current;
    TObjectPerFormRecord* record = NewObjectRecord(view, static_cast<std::uint16_t>(viewID), view->FormID);
    WritePanelBounds(record, at.x(), at.y(), 400, 400);
    record->Properties.SetValue(QStringLiteral("FromTable"), QStringLiteral("1"));
    record->Properties.SetValue(QStringLiteral("FormIDFrame"), QStringLiteral("0"));
    auto* form = new TFormsRecord();
    form->SetFormType(viewID == GraphView ? 1 : 0);
    form->ViewerID = viewID;
    form->FormKind = 1;
    // Unlike a form made from the menu, this one is not added to the session's Forms table, so
    // ownFormRecords holds it instead.
    ownFormRecords.emplace_back(form);
    FPendingFormRecord = form;
    FPendingCaption = CoreText(viewID == TableView ? OwnTableText : OwnGraphText);
    TObjectsPerFormList& objects = *view->Objects;
    // The list is made local just for this one AddRecord and then gets its former setting back,
    // since on a stored desktop it need not have been local.
    const bool wasLocal = objects.Local;
    objects.SetLocal(true);
    record->Properties.SetValue(QStringLiteral("FromTable"), QStringLiteral("1"));
    const std::int32_t id = objects.AddRecord(record);
    objects.SetLocal(wasLocal);
    FDraggedSource = nullptr;
    if (TVuskFloatPanel* panel = view->PanelOfRecord(id)) {
        // The mark lets FormCloseQuery close this panel by itself. On a stored desktop the panel
        // also goes into edit mode, which the rights event sets again for temporary panels.
        panel->Temporary = true;
        if (IsStoredDesktop(view))
            panel->SetEditMode(true);
    }
}

// ---- closing ----

bool TfrmDesktop::FormCloseQuery()
{
    // A close request is answered in steps: first a stored desktop that has a node, then a focused
    // temporary panel. Each step closes one thing and returns false, so the form itself may close
    // only when neither is left. FClosingAll skips the steps.
    if (FClosingAll)
        return true;
    TDTViewInfo* current = FViews->Current;
    if (!current)
        return true;
    if (IsStoredDesktop(current) && current->NodeID != 0) {
        // SelectViewsMenuEntry acts on the menu's selection, so the current view has to be
        // selected before it is called.
        mnuViews->SelectByObject(current);
        SelectViewsMenuEntry(true);
        return false;
    }
    if (TVuskFloatPanel* panel = PanelOfFrame(FFocusFrame); panel && panel->Temporary) {
        ClosePanel(panel);
        return false;
    }
    return true;
}

void TfrmDesktop::CloseUserViews(const QString& userName)
{
    TDTViewInfo* current = FViews->Current;
    bool currentGone = false;
    // Runs backwards because RemoveView shortens the list; the indexes still to be visited stay
    // valid.
    for (int i = FViews->Count() - 1; i >= 0; --i)
        if (TDTViewInfo* view = FViews->At(i); view->UserName == userName) {
            // The comparison comes before the removal, and afterwards current is not used again.
            currentGone = currentGone || view == current;
            RemoveView(view);
        }
    if (currentGone) {
        if (FViews->Count() == 0) {
            NotifyMain(App(534), 0, 0);
            NotifyMain(App(522), DesktopViewID, 0);
            return;
        }
        ActivateView(FViews->At(0));
    }
    RebuildViewsMenu();
}

// With sameServer set, the views of the given server are closed; without it, all the others are.
// For server 3 and sameServer false, a view on server 3 stays, while one on server 5 and one
// without a session both go.
void TfrmDesktop::CloseServerViews(std::int32_t serverNumber, bool sameServer)
{
    TDTViewInfo* current = FViews->Current;
    bool currentGone = false;
    for (int i = FViews->Count() - 1; i >= 0; --i) {
        TDTViewInfo* view = FViews->At(i);
        const bool ofServer = view->Session && view->Session->ServerID() == serverNumber;
        if (ofServer == sameServer) {
            currentGone = currentGone || view == current;
            RemoveView(view);
        }
    }
    if (currentGone) {
        if (sameServer)
            NotifyMain(App(534), 0, 0);
        // The view that was in front has been removed, so Current must not point to it when
        // ActivateView runs.
        FViews->Current = nullptr;
        if (FViews->Count() == 0) {
            NotifyMain(App(534), 0, 0);
            NotifyMain(App(522), DesktopViewID, 0);
            return;
        }
        ActivateView(FViews->At(0));
    }
    RebuildViewsMenu();
}

void TfrmDesktop::CopyViewsToUser()
{
    // Collected first because FindOrAdd can add to FViews->Items, which would invalidate a loop
    // running over it.
    std::vector<TDTViewInfo*> nobodys;
    for (const auto& view : FViews->Items)
        if (view->Kind == TDTViewInfo::TemporaryKind && view->UserName.isEmpty())
            nobodys.push_back(view.get());
    for (TDTViewInfo* old : nobodys) {
        TDTViewInfo* mine = FindOrAdd(old->Session, old->FormID);
        mine->Caption = old->Caption;
        // The copy must be in front before panels are made, since AddViewFromDrag adds to the
        // current view when the session is the same.
        ActivateView(mine);
        // For a view with a FormID, caption and activation are enough; only temporary views have
        // their panels rebuilt one by one.
        if (mine->FormID != 0)
            continue;
        mine->Objects->SetLocal(true);
        const TObjectsPerFormList& objects = *old->Objects;
        for (int i = 0; i < objects.Count(); ++i) {
            const TObjectPerFormRecord* record = objects.ObjectAt(i);
            TVuskFloatPanel* oldPanel = record ? old->PanelOfRecord(record->ID) : nullptr;
            if (!record || !oldPanel)
                continue;
            const std::int32_t nodeID = NodeIDOf(record);
            auto* frame = dynamic_cast<IDesktopViewFrame*>(oldPanel->HostedView());
            // Without a node, a panel can be rebuilt only from its parameters, by the same path as
            // a drag. That works for tables and graphs; a clock without a node, for instance, is
            // left out.
            if (nodeID <= 0) {
                if (!frame || (record->ObjectNo != TableView && record->ObjectNo != GraphView))
                    continue;
                std::unique_ptr<TParameterDragObject> parameters = frame->ParametersAsDragSource();
                if (!parameters)
                    continue;
                AddViewFromDrag(parameters.get(), record->ObjectNo, true);
            } else {
                OpenFormNode(nodeID);
            }
            // Neither call above returns the new panel, so it is looked up through the last record
            // in the list.
            const TObjectsPerFormList& made = *mine->Objects;
            TVuskFloatPanel* panel = made.Count() > 0 ? mine->PanelOfRecord(made.ObjectAt(made.Count() - 1)->ID) : nullptr;
            if (!panel)
                continue;
            panel->Built = oldPanel->Built;
            panel->TargetWidth = oldPanel->TargetWidth;
            panel->TargetHeight = oldPanel->TargetHeight;
            panel->MinimumWidth = oldPanel->MinimumWidth;
            panel->MinimumHeight = oldPanel->MinimumHeight;
            // The old geometry is applied last, after the target sizes are copied and FinishResize
            // has run without animation, so that the old rectangle is the one that stands.
            panel->AnimateResize = false;
            panel->FinishResize();
            panel->setGeometry(oldPanel->geometry());
            if (record->ObjectNo == GraphView)
                if (auto* graph = dynamic_cast<IDesktopViewFrame*>(panel->HostedView()))
                    graph->Assign(oldPanel->HostedView());
        }
    }
}

// ---- events ----

void TfrmDesktop::OnCoreEvent(void* data, std::uint32_t source, std::uint8_t channel, std::uint8_t code,
                              std::intptr_t argument)
{
    // data must be the form itself, as the cast is unchecked. Channel and code together choose the
    // branch, and a pair not listed does nothing. Where source is read it is a server number;
    // argument is read only as a node id.
    auto* desktop = static_cast<TfrmDesktop*>(data);
    TDTViewsInfoList& views = *desktop->FViews;
    if (channel == 1 && code == 1) {
        desktop->RecaptionTemporaryViews();
    } else if (channel == 1 && code == 2) {
        for (const auto& view : views.Items) {
            if (!IsStoredDesktop(view.get()) || view->NodeID == 0 || !view->Session)
                continue;
            // A node that is not found counts as no write right. Panels with FormIDFrame 0 stay
            // editable even then.
            const TNodeRecord* node = view->Session->Tables->Nodes->FindByID(view->NodeID);
            const bool right = node && view->Session->HasNodeRight(node, TVuskClient::NodeWriteRight);
            for (TVuskFloatPanel* panel : *view->Panels) {
                panel->Editable = right || panel->FormIDFrame == 0;
                if (panel->Temporary)
                    panel->SetEditMode(true);
            }
        }
    } else if (channel == 1 && code == 6) {
        const auto nodeID = static_cast<std::int32_t>(argument);
        for (int i = views.Count() - 1; i >= 0; --i) {
            TDTViewInfo* view = views.At(i);
            if (!view->Session || view->Session->ServerID() != static_cast<std::int32_t>(source))
                continue;
            // If the node is the view's own, the whole view goes. Otherwise the view stays and
            // only panels showing that node are closed.
            if (view->NodeID == nodeID && view->FormRecord) {
                const bool wasCurrent = view == views.Current;
                desktop->RemoveView(view);
                desktop->RebuildViewsMenu();
                if (wasCurrent) {
                    if (views.Count() == 0) {
                        desktop->NotifyMain(App(534), 0, 0);
                        desktop->NotifyMain(App(522), DesktopViewID, 0);
                        return;
                    }
                    desktop->ActivateView(views.At(0));
                }
                continue;
            }
            TDTViewInfo* current = views.Current;
            if (!current)
                continue;
            // Gathered first and closed afterwards, so that closing a panel cannot disturb the
            // loop over Panels.
            std::vector<TVuskFloatPanel*> closing;
            for (int r = 0; r < view->Objects->Count(); ++r)
                if (const TObjectPerFormRecord* record = view->Objects->ObjectAt(r); record && NodeIDOf(record) == nodeID)
                    for (TVuskFloatPanel* panel : *current->Panels)
                        if (panel->ObjectRecord &&
                            panel->FormIDFrame == PanelSetting(record, "FormIDFrame")) {
                            closing.push_back(panel);
                            break;
                        }
            for (TVuskFloatPanel* panel : closing)
                desktop->ClosePanel(panel);
        }
    } else if (channel == 1 && code == 8) {
        // The user before had a view in front: it is the one his views come back with. A user
        // before who had none (another user's views were kept meanwhile) leaves nothing to mark,
        // and the views of the user now in charge come back all the same.
        if (views.Current) {
            // A copy of the name is taken while the previous user's view is still in front. Of his
            // views only that one stays marked Active, which is how it is found again when he
            // returns.
            const QString previousUser = views.Current->UserName;
            for (const auto& view : views.Items)
                if (view->UserName == previousUser)
                    view->Active = view.get() == views.Current;
            if (previousUser.isEmpty() && !desktop->CurrentUser().isEmpty())
                desktop->CopyViewsToUser();
        }
        // Rebuilt for the user now in charge; the entry count and the search below rely on this
        // list.
        desktop->RebuildViewsMenu();
        if (desktop->mnuViews->MenuItems().Count() == 0) {
            desktop->ActivateView(nullptr);
            return;
        }
        // The first listed view marked Active comes to the front. If none is marked, no view is
        // activated here.
        TDTViewInfo* next = nullptr;
        for (int i = 0; i < desktop->mnuViews->MenuItems().Count() && !next; ++i)
            if (auto* view = dynamic_cast<TDTViewInfo*>(desktop->mnuViews->MenuItems().Objects(i)); view && view->Active)
                next = view;
        if (next) {
            desktop->ActivateView(next);
            desktop->NotifyMain(App(503), DesktopViewID, 0);
        }
    } else if (channel == 2 && code == 5) {
        // Losing views this way is skipped while the application is terminating or the main window
        // is missing or disabled.
        if (!ApplicationTerminating() && MainFormWidget() && MainFormWidget()->isEnabled())
            desktop->CloseServerViews(static_cast<std::int32_t>(source), true);
    } else if (channel == 2 && code == 6) {
        desktop->CloseServerViews(static_cast<std::int32_t>(source), false);
    }
}
