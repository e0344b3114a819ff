// The graph frame's commands: its actions and the menus they sit in, the chart menu, the list of
// its parameters for other views and taking the presentation of another graph frame.
#include "views/graph/FrameGraph.h"

#include "app/core/MainWindowLink.h"
#include "app/core/MenuOwnerDraw.h"
#include "app/core/SettingsRegistry.h"
#include "app/core/VuskCore.h"
#include "client/CommaText.h"
#include "client/FormsList.h"
#include "client/GraphsPerFormList.h"
#include "client/ImplScadaGroupItem.h"
#include "client/ParameterDragObject.h"
#include "client/ParameterInfoList.h"
#include "client/ScadaClientLogging.h"
#include "client/VuskClient.h"
#include "platform/chart/Chart.h"
#include "platform/rtl/Variant.h"
#include "platform/ui/IdleEngine.h"
#include "views/graph/FastLineNullSeries.h"
#include "views/graph/GraphCodes.h"
#include "views/graph/GraphItem.h"
#include "views/graph/GraphViewInfo.h"
#include "views/graph/ResolutionCombo.h"

#include <QAction>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>

namespace {

// Sent to the parent with this frame's pointer as the first argument, so the receiver knows which
// frame asks.
constexpr unsigned WM_COPY_AS_PICTURE = sys::WM_APP + 526;
// Height in pixels that a splitter move has to leave over; see Splitter1CanResize.
constexpr int ChartRoom = 200;

// The title stays empty here. The text ID is kept as the Tag of the menu's own action, because
// that action carries the title a user sees.
QMenu* SubMenu(QMenu* parent, const char* name, std::int32_t textID)
{
    QMenu* menu = parent->addMenu(QString());
    menu->setObjectName(QLatin1String(name));
    menu->menuAction()->setProperty("Tag", textID);
    return menu;
}

} // namespace

// Fills the frame's action pointers from one table. It has to run before CreateMainMenu, which
// puts these pointers into the menus.
void TfrmGraph::CreateActions()
{
    struct Definition {
        // A reference to the frame's own pointer, so that the loop below stores each new action in
        // the frame and not in a copy.
        QAction*& action;
        const char* name;
        std::int32_t tag;
        const char* category;
        std::function<void()> execute;
    };
    const Definition definitions[] = {
        {actManageParameters, "actManageParameters", 10128, "Manage", [this] { actManageParametersExecute(); }},
        {actManageXAxis, "actManageXAxis", 2211, "Manage", [this] { actManageXAxisExecute(); }},
        {actGraphDelete, "actGraphDelete", 2224, "Graph", [this] { actGraphDeleteExecute(); }},
        {actGraphLineSetup, "actGraphLineSetup", 2223, "Graph", [this] { actGraphLineSetupExecute(); }},
        {actGraphToday, "actGraphToday", 2210, "Graph", [this] { actGraphTodayExecute(); }},
        {actGraphRefresh, "actGraphRefresh", 2225, "Graph", [this] { actGraphRefreshExecute(); }},
        {actViewSunrise, "actViewSunrise", 2220, "View", [this] { actViewSunriseExecute(); }},
        {actSaveAsImageToClipboard, "actSaveAsImageToClipboard", 24, "", [this] { actSaveAsImageToClipboardExecute(); }},
    };
    for (const Definition& d : definitions) {
        d.action = new QAction(this);
        d.action->setObjectName(QLatin1String(d.name));
        d.action->setProperty("Tag", d.tag);
        d.action->setProperty("Category", QLatin1String(d.category));
        // The connection keeps its own copy of the function, so it outlives the local table. With
        // the frame as context it ends when the frame is destroyed.
        QObject::connect(d.action, &QAction::triggered, this, d.execute);
    }
    actViewSunrise->setCheckable(true);
    // Nothing else in these methods has to refresh the enabled or checked state after a change of
    // session, legend or sunrise setting: idle time brings it up to date. The three listed actions
    // share one rule.
    ui::AddIdleActionClient(this, [this] {
        for (QAction* action : {actManageParameters, actGraphDelete, actGraphLineSetup})
            actGraphLineSetupUpdate(action);
        actViewSunriseUpdate();
    });
}

// Needs the actions from CreateActions, and PopupMenu2 with its mnuSavePeriod entry already in
// place. The main menu and the chart menu share action objects, so a text, check mark or enabled
// state set once shows in both.
void TfrmGraph::CreateMainMenu()
{
    MainMenu1 = new QMenu(this);
    MainMenu1->setObjectName(QStringLiteral("MainMenu"));
    mnuView = SubMenu(MainMenu1, "mnuView", 123);
    QObject::connect(mnuView, &QMenu::aboutToShow, this, [this] { mnuViewClick(); });
    mnuMainExport = mnuView->addAction(QString(), this, [this] { ExportGraphData(); });
    mnuMainExport->setObjectName(QStringLiteral("mnuMainExport"));
    mnuMainExport->setProperty("Tag", 2920);
    mnuView->addAction(actViewSunrise);
    mnuDebugVisible = mnuView->addAction(QStringLiteral("Debug visible"), this, [this] { mnuDebugVisibleClick(); });
    mnuDebugVisible->setObjectName(QStringLiteral("mnuDebugVisible"));
    Instellen1 = SubMenu(MainMenu1, "Instellen1", 2209);
    Instellen1->addAction(actGraphToday);
    Instellen1->addAction(actManageXAxis);
    mnu10133 = SubMenu(MainMenu1, "mnu10133", 2212);
    mnu10133->addActions({actManageParameters, actGraphLineSetup, actGraphRefresh, actGraphDelete});

    // The chart menu: today, period set-up, the remembered period, sunrise, close the others,
    // rename and copy.
    QAction* first = PopupMenu2->actions().value(0);
    // The chart menu's first entry only marks the place. Today's action goes in before it and the
    // entry is then taken out; the other way round the position would be lost.
    PopupMenu2->insertAction(first, actGraphToday);
    PopupMenu2->removeAction(first);
    PopupMenu2->insertAction(mnuSavePeriod, actManageXAxis);
    PopupMenu2->addAction(actViewSunrise);
    mnuCloseAllButThis = PopupMenu2->addAction(QString());
    mnuCloseAllButThis->setObjectName(QStringLiteral("mnuCloseAllButThis"));
    mnuCloseAllButThis->setProperty("Tag", 2476);
    // The frame can't close its neighbours itself. It asks the parent and passes its own pointer
    // as the one to keep.
    QObject::connect(mnuCloseAllButThis, &QAction::triggered, this, [this] {
        SendFormMessage(parent(), sys::WM_APP + 507, reinterpret_cast<sys::WParam>(this), 0);
    });
    mnuChangeFormCaption = PopupMenu2->addAction(QString(), this, [this] { mnuChangeFormCaptionClick(); });
    mnuChangeFormCaption->setObjectName(QStringLiteral("mnuChangeFormCaption"));
    mnuChangeFormCaption->setProperty("Tag", 2466);
    // A second name for the same action object, not a separate menu entry: enabling one enables
    // the other.
    mnuSaveAsImageToClipboard = actSaveAsImageToClipboard;
    PopupMenu2->addAction(actSaveAsImageToClipboard);
    QObject::connect(PopupMenu2, &QMenu::aboutToShow, this, [this] { PopupMenu2Popup(); });
    SetMenuOwnerDrawn(PopupMenu2, true);
}

// The loop reaches only actions whose parent is the frame, such as those of CreateActions. Entries
// that a menu created belong to that menu and are not found here. An action without a Tag reads as
// 0 and keeps its text; actGraphToday, with Tag 2210, gets core text 2210.
void TfrmGraph::TranslateFrameTexts()
{
    if (VuskCore)
        VuskCore->TranslateComponents(this);
    for (QAction* action : findChildren<QAction*>(QString(), Qt::FindDirectChildrenOnly))
        if (const int tag = action->property("Tag").toInt(); tag != 0)
            action->setText(CoreText(tag));
    TranslateResolutions();
}

// Shared by the three actions that change lines, hence the sender argument. Without a session,
// below SetupLevel or with the legend not connected, the action is greyed.
void TfrmGraph::actGraphLineSetupUpdate(QAction* sender)
{
    TVuskClient* session = Connection();
    sender->setEnabled(session && session->GetSessionLevel() >= SetupLevel && LegendConnected);
}

void TfrmGraph::actManageParametersExecute()
{
    ShowLineInParSelector();
}

// Goes through the button so that menu and button take one path. A disabled button ignores the
// click, and then the menu entry does nothing either.
void TfrmGraph::actManageXAxisExecute()
{
    btnDateRange->click();
}

void TfrmGraph::actGraphDeleteExecute()
{
    if (Sync.ViewInfo)
        RemoveLine(Sync.ViewInfo->CurrentLineID);
}

void TfrmGraph::actGraphLineSetupExecute()
{
    // The panel is filled between two messages with the same code and panel ID: first to the main
    // form with 1, then to the parent with 0.
    SendFormMessage(MainFormWidget(), WM_CONFIG_PANEL, SetupPanelID, 1);
    FillLineSetupPanel(-1);
    SendFormMessage(parent(), WM_CONFIG_PANEL, SetupPanelID, 0);
}

void TfrmGraph::actGraphRefreshExecute()
{
    PeriodChanged(true);
}

// Flips the flag, stores it under this view's ID as 1 or 0, and updates the marks before the
// repaint so that the chart draws the new state.
void TfrmGraph::actViewSunriseExecute()
{
    ShowSunrise = !ShowSunrise;
    WriteFormSetting(ViewID, QStringLiteral("ShowSunrise"), rtl::Variant(ShowSunrise ? 1 : 0));
    UpdateSunMarks();
    Graph->Invalidate();
}

void TfrmGraph::actViewSunriseUpdate()
{
    // Setting the check mark from code does not emit triggered, so this can't run the action and
    // flip ShowSunrise again.
    actViewSunrise->setChecked(ShowSunrise);
}

void TfrmGraph::actSaveAsImageToClipboardExecute()
{
    SendFormMessage(parent(), WM_COPY_AS_PICTURE, reinterpret_cast<sys::WParam>(this), 0);
}

void TfrmGraph::PopupMenu2Popup()
{
    // -1 means that no cursor line is standing. DrawCursorLine needs the old position, so the
    // reset comes after it; opening the menu again then skips this step.
    if (CursorX != -1) {
        DrawCursorLine(CursorX);
        CursorX = -1;
    }
    mnuSaveAsImageToClipboard->setEnabled(true);
    mnuLoadPeriod->setVisible(RememberedPeriod().Set);
    // Hidden first, so that the early return and an empty caption both leave renaming out of the
    // menu. It shows only for a form with a caption and a session of at least SetupLevel.
    mnuChangeFormCaption->setVisible(false);
    TGraphViewInfo* info = Sync.ViewInfo;
    TFormsRecord* form = info ? info->Form() : nullptr;
    TVuskClient* session = Connection();
    if (!form || !session || session->GetSessionLevel() < SetupLevel)
        return;
    CaptionList = SplitCommaText(form->Properties.Values(QStringLiteral("Caption")));
    if (!CaptionList.isEmpty()) {
        txtName->setText(JoinCommaText(CaptionList));
        mnuChangeFormCaption->setVisible(true);
    }
}

// Runs each time the View menu is about to open, so export follows the present session. It is
// enabled only with a view and a logging client that answers 1 for support item 1.
void TfrmGraph::mnuViewClick()
{
    TVuskClient* session = Connection();
    TScadaClientLogging* logging = session ? session->GetLoggingClient() : nullptr;
    mnuMainExport->setEnabled(Sync.ViewInfo && logging && logging->GetSupport(1) == 1);
}

// The remainder must be more than ChartRoom. In a frame 600 high a new size of 399 leaves 201 and
// is allowed, while 400 leaves exactly 200 and is refused.
bool TfrmGraph::Splitter1CanResize(int newSize) const
{
    return height() - newSize > ChartRoom;
}

// Builds the list anew on each call and keeps ownership. The next call destroys the previous list,
// so a caller must not hold on to the pointer. Lines without a group or display parameter are left
// out.
TParameterInfoList* TfrmGraph::GetParameterList()
{
    ParameterList = std::make_unique<TParameterInfoList>();
    if (TGraphViewInfo* info = Sync.ViewInfo)
        for (int i = 0; i < info->LineCount(); ++i) {
            const TGraphItem* line = info->LineAt(i);
            if (line->Group && line->DisplayParameter)
                ParameterList->Add(line->Group, line->DisplayParameter, 0);
        }
    return ParameterList.get();
}

// Returns null when there is nothing to drag; otherwise the caller owns the object. The entries
// are added to the object's own list, since the frame's list is replaced at the next
// GetParameterList.
std::unique_ptr<TParameterDragObject> TfrmGraph::ParametersAsDragSource()
{
    const TParameterInfoList& entries = *GetParameterList();
    if (entries.Count() == 0)
        return nullptr;
    auto drag = std::make_unique<TParameterDragObject>(this);
    drag->Client = Connection();
    for (int i = 0; i < entries.Count(); ++i) {
        const TParameterInfo& entry = entries.GetItem(i);
        drag->Parameters.Add(entry.Group.get(), entry.Parameter, entry.Order);
    }
    return drag;
}

namespace {

// A line's identity across two views is these three IDs together; visibility and look play no
// part.
bool SameLine(const TGraphPerFormRecord& a, const TGraphPerFormRecord& b)
{
    return a.TerminalID == b.TerminalID && a.ScadaGroupID == b.ScadaGroupID && a.ParID == b.ParID;
}

} // namespace

// Works in two passes: first over the stored records, which also carry visibility, then over the
// lines themselves, where AssignLineLook brings the look to the series and axis. A source that is
// not a graph frame, or a missing view on either side, copies nothing, but the period is still
// reloaded.
void TfrmGraph::Assign(QObject* source)
{
    auto* other = dynamic_cast<TfrmGraph*>(source);
    TGraphViewInfo* from = other ? other->Sync.ViewInfo : nullptr;
    TGraphViewInfo* info = Sync.ViewInfo;
    if (from && info) {
        info->Amount = from->Amount;
        info->Resolution = from->Resolution;
        info->CurrentLineID = from->CurrentLineID;
        info->PeriodEnd = from->PeriodEnd;
        info->PeriodStart = from->PeriodStart;
        Graph->BottomAxis().SetMinMax(info->PeriodStart, info->PeriodEnd);
        for (int i = 0; i < from->LineRecords->Count(); ++i) {
            const TGraphPerFormRecord* theirs = from->LineRecords->LineAt(i);
            for (int k = 0; k < info->LineRecords->Count(); ++k) {
                TGraphPerFormRecord* mine = info->LineRecords->LineAt(k);
                if (!SameLine(*theirs, *mine))
                    continue;
                mine->Visible = theirs->Visible;
                mine->Color = theirs->Color;
                mine->LineStyle = theirs->LineStyle;
                mine->LineWidth = theirs->LineWidth;
                mine->AxisRight = theirs->AxisRight;
                // Each source record changes at most one record here: the first that matches.
                break;
            }
        }
        for (int i = 0; i < from->LineCount(); ++i)
            AssignLineLook(*from->LineAt(i));
    }
    PeriodChanged(true);
}

// Expects a view to be present; Assign calls it only then. A line matches on terminal, scada group
// and group ID, and only the first match is changed.
void TfrmGraph::AssignLineLook(const TGraphItem& theirs)
{
    const TGraphPerFormRecord* record = theirs.Record;
    if (!record || !theirs.Group)
        return;
    TGraphViewInfo* info = Sync.ViewInfo;
    for (int k = 0; k < info->LineCount(); ++k) {
        TGraphItem* mine = info->LineAt(k);
        TGraphPerFormRecord* own = mine->Record;
        if (!own || !mine->Group || own->TerminalID != record->TerminalID ||
            own->ScadaGroupID != record->ScadaGroupID || mine->Group->GroupID() != theirs.Group->GroupID())
            continue;
        own->Color = record->Color;
        own->LineStyle = record->LineStyle;
        own->LineWidth = record->LineWidth;
        own->AxisMinimum = record->AxisMinimum;
        own->AxisMaximum = record->AxisMaximum;
        // Comes after the record is filled, because the look is taken from that record.
        ApplyRecordLook(mine);
        const TFastLineNullSeriesGDIPlus* model = theirs.Series.get();
        // Increment and side are not among the record fields copied above, so they pass directly
        // from axis to axis. Either line may lack a series or an axis of its own, and then this
        // step is skipped.
        chart::TChartAxis* axis = mine->Series ? mine->Series->CustomVertAxis : nullptr;
        if (axis && model && model->CustomVertAxis) {
            axis->Increment = model->CustomVertAxis->Increment;
            axis->OtherSide = model->CustomVertAxis->OtherSide;
        }
        return;
    }
}
