/*
 * Builds the graph frame's widgets and ties them to one bound `TGraphViewInfo`, whose lines appear
 * in both the chart and the legend. A view record received in `WndProc` leads to `TakeViewRecord`,
 * which creates the info and hands it to `BindViewInfo`, the place where list notifications,
 * following and the chart's series change hands. From then on core events, four timers and
 * filtered widget events act on `Sync.ViewInfo`, which is null while nothing is bound.
 * `OwnedViewInfo` holds the ownership, so an info must be unbound before it is destroyed. The
 * `Closing` flag decides whether unbinding also unsubscribes the line records.
 */
#include "views/graph/FrameGraph.h"

#include "app/core/EventChannels.h"
#include "app/core/MainWindowLink.h"
#include "app/core/SettingsRegistry.h"
#include "app/core/ViewOpenRecord.h"
#include "app/core/ViewRegistry.h"
#include "app/core/VuskCore.h"
#include "client/FormsList.h"
#include "client/GraphsPerFormList.h"
#include "client/LogExportDataExTask.h"
#include "client/ParameterDragObject.h"
#include "client/ParameterInfoList.h"
#include "client/SessionUsable.h"
#include "client/VuskClient.h"
#include "foundation/AxisSteps.h"
#include "localdb/DefParameter.h"
#include "localdb/DefUnit.h"
#include "localdb/SysDB.h"
#include "localdb/TableQuantities.h"
#include "platform/chart/Chart.h"
#include "platform/rtl/Variant.h"
#include "platform/ui/IdleEngine.h"
#include "views/editor/ShowParsValueEditor.h"
#include "views/graph/AmountUpDown.h"
#include "views/graph/FastLineNullSeries.h"
#include "views/graph/GraphCodes.h"
#include "views/graph/GraphItem.h"
#include "views/graph/GraphViewInfo.h"
#include "views/graph/PanelGraphSetup.h"
#include "views/graph/ResolutionCombo.h"

#include <QLineEdit>
#include <QAction>
#include <QDateTime>
#include <QFile>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QListWidget>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include <utility>

namespace {

constexpr unsigned WM_STORE_AS_NEW = sys::WM_APP + 421;
constexpr unsigned WM_VIEW_RECORD = sys::WM_APP + 505;
constexpr unsigned WM_VIEW_CLOSING = sys::WM_APP + 510;
constexpr unsigned WM_VIEW_MENU = sys::WM_APP + 515;
constexpr unsigned WM_CONTENT_RECT = sys::WM_APP + 520;
constexpr unsigned WM_VIEW_CONTENT_QUERY = sys::WM_APP + 533;
constexpr unsigned WM_TOOL_WINDOW = sys::WM_APP + 535;
constexpr unsigned WM_ADD_PARAMETERS = sys::WM_APP + 537;

constexpr std::int32_t GraphsTextID = 2200;
constexpr std::int32_t NewFormTextID = 14100;
constexpr std::int32_t DescriptionTextID = 14101;
constexpr std::int32_t SetupTextID = 2228;
constexpr std::int32_t GraphTreeImage = 220;
constexpr rtl::TColor PaletteEntry10 = 0xFF0080;
constexpr std::int32_t DebugLevel = 50;
constexpr std::int32_t LowestGraphLevel = 9;
constexpr int DefaultPoints = 800;

// `display` must not be null, which the caller checks first. A parameter without a view unit is no
// temperature, because `dynamic_cast` of a null pointer gives null.
bool IsTemperatureUnit(const TDefParameter* display)
{
    return dynamic_cast<const TUnitTemperature*>(display->GetViewUnit()) != nullptr;
}

// Gives null when there is no `VuskCore`, so users of these images test the pointer first. The
// frame keeps the pointers without ever deleting them.
const QImage* Png(const char* name)
{
    return VuskCore ? VuskCore->GetPngImage(QLatin1String(name)) : nullptr;
}

} // namespace

// Answers false when procfs can't be read, so the debug entry then starts hidden.
bool IsDebuggerPresent()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return false;
    // The prefix is ten characters long, so `mid(10)` leaves the number after it:
    // "TracerPid:\t4711" gives 4711 and true, while "TracerPid:\t0" gives false. Text that is no
    // number also counts as 0.
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("TracerPid:"))
            return line.mid(10).trimmed().toInt() != 0;
    return false;
}

// The order of the steps counts: the components come first because the later steps use `Graph`,
// `imgAshtray` and the menu entries through plain pointers that are null until created.
TfrmGraph::TfrmGraph(QObject* owner)
    : QWidget(qobject_cast<QWidget*>(owner)),
      messages([this](unsigned m, sys::WParam w, sys::LParam l) { return WndProc(m, w, l); })
{
    // An owner that is no widget can't be the Qt parent and would not delete the frame, so its
    // destruction is followed by hand. With `this` as the context the connection ends by itself
    // when the frame goes first.
    if (owner && !parent())
        QObject::connect(owner, &QObject::destroyed, this, [this] { delete this; });
    ShowValueEditor = ShowParsValueEditor;
    CreateComponents();
    CreateActions();
    CreateMainMenu();
    CreateLegendMenu();
    CreateSavePanel();
    // The palette is changed only when it has an entry 10, that is at least eleven colours.
    if (Graph->ColorPalette.size() > 10)
        Graph->ColorPalette[10] = PaletteEntry10;
    SunriseImage = Png("GRAPHS_SUNUP");
    SunsetImage = Png("GRAPHS_SUNDOWN");
    AshtrayImage = Png("GRAPHS_ASHTRAY_BLACK");
    AnalogImage = Png("GRAPHS_ANALOG");
    if (AshtrayImage)
        imgAshtray->setPixmap(QPixmap::fromImage(*AshtrayImage));
    rtl::Variant sunrise;
    // Sun marks need a stored integer other than 0; a setting that is absent or of another type
    // leaves them off.
    ShowSunrise = ReadFormSetting(ViewID, QStringLiteral("ShowSunrise"), sunrise) &&
                  sunrise.VarType() == rtl::Variant::Type::Integer && sunrise.ToInt32() != 0;
    SubscribeEvent(1, &TfrmGraph::HandleCoreEvent, this);
    SubscribeEvent(2, &TfrmGraph::HandleCoreEvent, this);
    resize(DesignedWidth, 400);
    mnuDebugVisible->setVisible(IsDebuggerPresent());
    // Falls back to 0 without the system database or its quantities. `TakeViewRecord` hands the
    // value to every info it creates.
    MaxQuantityCode = SysDB && SysDB->Quantities ? SysDB->Quantities->MaxQuantityID : 0;
    ParameterList = std::make_unique<TParameterInfoList>();
    Graph->BottomAxis().GridPen.setStyle(Qt::DotLine);
    TranslateFrameTexts();
    for (QMenu* menu : {PopupMenu1, PopupMenu2})
        for (QAction* item : menu->actions())
            if (VuskCore)
                VuskCore->SetMenuOwnerDraw(item);
}

// Timers, idle calls and core events are cut off first, so that none of them reaches a frame that
// is half taken down. Unbinding comes before the reset because `BindViewInfo` still reads the old
// info's lines and series.
TfrmGraph::~TfrmGraph()
{
    KillTimer(PostTimer);
    KillTimer(FollowTimer);
    ui::RemoveIdleActionClient(this);
    UnsubscribeEvents(this);
    Graph->hide();
    BindViewInfo(nullptr);
    OwnedViewInfo.reset();
}

void TfrmGraph::CreateComponents()
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    Graph = new chart::TChart(this);
    Graph->setObjectName(QStringLiteral("Graph"));
    // The chart passes the maximum before the minimum, and `NiceScale` takes them in that same
    // order.
    Graph->AutoTicks = [](int ticks, double max, double min) {
        const TAxisScale s = NiceScale(ticks, max, min);
        return chart::TAxisTicks{s.Count, s.First, s.Last};
    };
    Graph->OnGetAxisLabel = [this](chart::TChartAxis* sender, QString& text) { GraphGetAxisLabel(sender, text); };
    Graph->LeftAxis().Visible = false;
    Graph->OnAfterDraw = [this](chart::TChart*, QPainter& painter) { ChartAfterDraw(painter); };
    layout->addWidget(Graph, 1);
    ConnectChartPointer();
    ListBox1 = new QListWidget(this);
    ListBox1->setObjectName(QStringLiteral("ListBox1"));
    ListBox1->setFixedHeight(140);
    ListBox1->hide();
    ListBox1->installEventFilter(this);
    layout->addWidget(ListBox1);

    pnlGraph = new QWidget(this);
    pnlGraph->setObjectName(QStringLiteral("pnlGraph"));
    auto* bar = new QHBoxLayout(pnlGraph);
    bar->setContentsMargins(2, 2, 2, 2);
    // The bar must fit a narrow desktop panel.
    bar->setSpacing(2);
    imgAshtray = new QLabel(pnlGraph);
    imgAshtray->setObjectName(QStringLiteral("imgAshtray"));
    bar->addWidget(imgAshtray);
    CreatePeriodBar(bar);
    bar->addStretch();
    btnSave = new QPushButton(pnlGraph);
    btnSave->setObjectName(QStringLiteral("btnSave"));
    btnSave->setProperty("Tag", 23);
    btnSave->hide();
    bar->addWidget(btnSave);
    layout->addWidget(pnlGraph);
    CreateLegend(layout);
    // Without mouse tracking Qt reports moves only while a button is held, and `GeneralMouseMove`
    // has to hear of plain hovering too.
    for (QWidget* part : pnlGraph->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        part->setMouseTracking(true);
    pnlGraph->setMouseTracking(true);
    pnlGraph->installEventFilter(this);
    udAmount->installEventFilter(this);

    // The four IDs run from 10 to 13 without a gap and map to the slots 0 to 3 of `timers`:
    // `FollowTimer`, 13, lands in slot 3. A new timer needs the next ID and a larger array, since
    // the index is not checked.
    for (int id : {LegendTimer, RequestTimer, PostTimer, FollowTimer}) {
        auto* timer = new QTimer(this);
        QObject::connect(timer, &QTimer::timeout, this, [this, id] { HandleTimer(id); });
        timers[static_cast<std::size_t>(id - LegendTimer)] = timer;
    }
}

// Only the keys that end the name dialog are swallowed. Everything else is observed here and then
// passed on, so the watched widgets still handle their own events.
bool TfrmGraph::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == txtName && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Escape) {
            // The handler takes character codes, 27 for Escape and 13 for both Enter keys.
            txtNameKeyPress(key == Qt::Key_Escape ? 27 : 13);
            return true;
        }
    } else if (watched == Splitter1) {
        const QEvent::Type type = event->type();
        if (type == QEvent::MouseButtonPress || type == QEvent::MouseMove || type == QEvent::MouseButtonRelease)
            SplitterMouse(event);
    } else if (watched == ListBox1 && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        ListBox1KeyDown(key->key(), key->modifiers());
    } else if (watched == pnlGraph || watched == udAmount) {
        // The bar, its labels (whose pointer events reach the bar) and the arrows report the
        // pointer as the chart does; the arrows keep only their presses from the bar.
        if (event->type() == QEvent::MouseButtonPress)
            GeneralMouseDown(*static_cast<QMouseEvent*>(event));
        else if (event->type() == QEvent::MouseMove && watched == pnlGraph)
            GeneralMouseMove();
    }
    return QWidget::eventFilter(watched, event);
}

void TfrmGraph::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    FrameResize();
}

// The frame's flag and the legend's own must agree, so changes go through here instead of setting
// `LegendConnected` directly.
void TfrmGraph::SetLegendConnected(bool connected)
{
    LegendConnected = connected;
    grdLegend->SetConnected(connected);
}

// Starting a timer that already runs begins its interval anew, so repeated calls push the timeout
// back instead of adding further ones.
void TfrmGraph::StartTimer(int id, int intervalMs, bool singleShot)
{
    QTimer* timer = timers[static_cast<std::size_t>(id - LegendTimer)];
    timer->setSingleShot(singleShot);
    timer->start(intervalMs);
}

void TfrmGraph::KillTimer(int id)
{
    timers[static_cast<std::size_t>(id - LegendTimer)]->stop();
}

bool TfrmGraph::TimerRunning(int id) const
{
    return timers[static_cast<std::size_t>(id - LegendTimer)]->isActive();
}

TVuskClient* TfrmGraph::Connection() const
{
    return Sync.ViewInfo ? Sync.ViewInfo->Connection : nullptr;
}

// A hidden frame, or a chart not laid out yet with a width of 1 or less, asks for 800 points, so
// that a request never goes out for a useless width.
std::int32_t TfrmGraph::RequestPoints() const
{
    return isVisible() && Graph->ChartRect().width() > 1 ? Graph->ChartRect().width() : DefaultPoints;
}

// Only ever turns the entry on: one shown because of a debugger stays visible whatever the
// session's level is.
void TfrmGraph::UpdateDebugMenu()
{
    TVuskClient* session = Connection();
    if (session && session->Session && session->GetEffectiveUserLevel() >= DebugLevel)
        mnuDebugVisible->setVisible(true);
}

// The meaning of `wParam` and `lParam` depends on the message, and several messages carry an
// address in `wParam` that is used during the call. Messages not handled here give 0.
sys::LResult TfrmGraph::WndProc(unsigned message, sys::WParam wParam, sys::LParam lParam)
{
    switch (message) {
    case WM_VIEW_QUERY: {
        auto* query = reinterpret_cast<TViewQueryInfo*>(wParam);
        if (!query)
            return 0;
        query->ViewID = ViewID;
        // The caller gets the bound info itself, not a copy, and null while nothing is bound. The
        // print source is filled in only when the caller supplied a place for it.
        query->InfoItem = Sync.ViewInfo;
        if (query->PrintSource)
            *query->PrintSource = PrintSource();
        return 1;
    }
    case WM_VIEW_RECORD:
        // This message has two forms: with `lParam` 1, `wParam` is just a new form ID, taken only
        // while an info is bound; otherwise it is the address of a whole open record, and null is
        // ignored.
        if (lParam == 1) {
            if (Sync.ViewInfo)
                Sync.FormID = static_cast<std::int32_t>(wParam);
        } else if (const auto* record = reinterpret_cast<const TViewOpenRecord*>(wParam)) {
            TakeViewRecord(*record);
        }
        return 0;
    case WM_VIEW_CLOSING:
        // Set before the frame goes, so that the unbinding in the destructor leaves out
        // `Unsubscribe`.
        Closing = true;
        return 0;
    case WM_VIEW_MENU:
        SendFormMessage(parent(), WM_VIEW_MENU, reinterpret_cast<sys::WParam>(MainMenu1), 0);
        return 0;
    case WM_VIEW_CONTENT_QUERY:
        // The answer is a message back to the parent, not the return value; during the first load
        // the frame stays silent.
        if (!FirstLoadPending)
            SendFormMessage(parent(), WM_VIEW_HAS_CONTENT, reinterpret_cast<sys::WParam>(this), 0);
        return 0;
    case WM_TOOL_WINDOW:
        if (wParam == SetupPanelID) {
            SetupPanel(true);
            FillLineSetupPanel(-1);
            return 1;
        }
        if (wParam == SelectorID) {
            ShowLineInParSelector();
            return 1;
        }
        return 0;
    case WM_PANEL_APPLIED:
        if (wParam == PanelAppliedCode && Sync.ViewInfo)
            ApplyLineSetupPanel();
        return 0;
    case WM_ADD_PARAMETERS:
        // The desktop hands on what the new view was opened with: a list or a parameter drag.
        if (const TParameterInfoList* entries = CarriedParameters(reinterpret_cast<const sys::TDragObject*>(wParam)))
            AddParameterList(*entries, lParam == 1);
        return 0;
    case WM_STORE_AS_NEW:
        // Passes on the new form's record ID, or 0 when nothing was stored.
        return wParam == 3 ? SaveGraphDialog(false) : 0;
    case WM_CONTENT_RECT:
        FitLegendHeight();
        return 0;
    default:
        return 0;
    }
}

// Caption, form ID and host flag are taken from every record, but the lines are rebuilt only for a
// different form record. A record without a session or form record leaves the bound info in place.
void TfrmGraph::TakeViewRecord(const TViewOpenRecord& record)
{
    ViewText = record.Caption;
    Sync.FormID = record.FormID;
    HostFlag = record.DesktopMember ? 1 : 0;
    mnuCloseAllButThis->setVisible(HostFlag == 0);
    if (Sync.ViewInfo && Sync.ViewInfo->Form() == record.FormRecord)
        return;
    if (!record.Session || !record.FormRecord)
        return;
    // The old info has to be unbound and gone before the assignment below; otherwise that
    // assignment would destroy it while `Sync.ViewInfo` still pointed to it.
    if (Sync.ViewInfo) {
        BindViewInfo(nullptr);
        OwnedViewInfo.reset();
    }
    FirstLoadPending = true;
    OwnedViewInfo = std::make_unique<TGraphViewInfo>(this, record.Session, record.FormRecord);
    OwnedViewInfo->HighestQuantity = MaxQuantityCode;
    OwnedViewInfo->Chart = Graph;
    BindViewInfo(OwnedViewInfo.get());
    if (SessionUsableAtOpen(*record.Session)) {
        SetLegendConnected(true);
        UpdateDebugMenu();
    }
}

// Lets go of the old info completely before taking the new one; null only lets go. It never
// deletes an info, so the caller resets `OwnedViewInfo` afterwards. Binding the same info again
// does nothing.
void TfrmGraph::BindViewInfo(TGraphViewInfo* info)
{
    if (info == Sync.ViewInfo)
        return;
    if (TGraphViewInfo* old = Sync.ViewInfo) {
        old->Lines->UnregisterNotify(TListNotifyMethod(this, &TfrmGraph::OnLinesChanged));
        KillTimer(FollowTimer);
        // Skipped while closing, and for local forms.
        if (!Closing && old->LineRecords && !old->IsLocalForm())
            old->LineRecords->Unsubscribe();
        // The lines' series leave the chart, and with them the axes the chart made for them.
        for (int i = 0; i < old->LineCount(); ++i) {
            TFastLineNullSeriesGDIPlus* series = old->LineAt(i)->Series.get();
            if (!series)
                continue;
            // A band owner has two edge series that must leave the chart as well; for other lines
            // the edges are null and are passed over.
            for (TFastLineNullSeriesGDIPlus* s : {series, series->BandEdge1.get(), series->BandEdge2.get()}) {
                if (!s)
                    continue;
                s->SetParentChart(nullptr);
                // The series' pointer is cleared as the axis is handed over for removal, so no
                // series is left pointing to an axis the chart has dropped.
                if (chart::TChartAxis* axis = std::exchange(s->CustomVertAxis, nullptr))
                    Graph->RemoveCustomAxis(axis);
            }
        }
        old->Chart = nullptr;
        Graph->Invalidate();
    }
    // Set before the steps below, because helpers such as `Connection` and `UpdateDebugMenu` find
    // the info through `Sync`.
    Sync.ViewInfo = info;
    if (!info) {
        grdLegend->SetDataList(nullptr);
        return;
    }
    info->Lines->RegisterNotify(TListNotifyMethod(this, &TfrmGraph::OnLinesChanged));
    grdLegend->SetDataList(info->Lines.get());
    // A newly bound graph is placed at now, so there is nothing later to move on to.
    btnMoveNext->setEnabled(false);
    btnMoveBigNext->setEnabled(false);
    SetLegendConnected(info->Connection && SessionUsableAtOpen(*info->Connection));
    KillTimer(FollowTimer);
    StartTimer(FollowTimer, FollowInterval(), false);
    PlaceAtNow();
    SetPeriodRange(info->PeriodStart, info->PeriodEnd);
    TFormsRecord* form = info->Form();
    // The save button belongs to a form with ID 0 only; the session's right then decides whether
    // it can be pressed.
    btnSave->setVisible(form && form->ID == 0);
    btnSave->setEnabled(info->Connection && info->Connection->HasRight(2));
    UpdateDebugMenu();
    grdLegend->InvalidateGrid();
}

// Static because the subscription passes the frame back as `data`. Text changes are handled even
// with nothing bound; all other events need an info.
void TfrmGraph::HandleCoreEvent(void* data, std::uint32_t source, std::uint8_t channel, std::uint8_t code,
                                std::intptr_t parameter)
{
    auto* frame = static_cast<TfrmGraph*>(data);
    TGraphViewInfo* info = frame->Sync.ViewInfo;
    if (channel == 1 && code == 1) {
        frame->TranslateFrameTexts();
        return;
    }
    if (!info)
        return;
    TVuskClient* session = info->Connection;
    // True only for events from this frame's own server. Cursor, period and session events depend
    // on it, while the codes 2 to 4 of channel 1 are taken from any source.
    const bool ours = session && source == static_cast<std::uint32_t>(session->ServerID());
    if (channel == 1 && code == 2) {
        info->OnGraphsChanged();
        if (session && session->GetSessionLevel() <= LowestGraphLevel)
            SendFormMessage(MainFormWidget(), WM_CONFIG_PANEL, 0, 0);
        frame->btnSave->setEnabled(session && session->HasRight(2));
        frame->UpdateDebugMenu();
    } else if (channel == 1 && code == 3) {
        for (int i = 0; i < info->LineCount(); ++i) {
            TGraphItem* line = info->LineAt(i);
            const TDefParameter* display = line->DisplayParameter;
            // Only lines shown in a temperature unit are emptied and requested again; the samples
            // of the others stay as they are.
            if (!line->Series || !display || !IsTemperatureUnit(display))
                continue;
            line->Series->Clear();
            info->RequestLineData(line, frame->RequestPoints(), info->PeriodStart, info->PeriodEnd);
        }
    } else if (channel == 1 && code == 4) {
        frame->UpdateSunMarks();
        frame->Graph->Invalidate();
    } else if (channel == 1 && (code == 12 || code == 13) && ours && parameter) {
        // `parameter` is the address of the sending graph's record, which is why a zero is turned
        // away above.
        const auto& other = *reinterpret_cast<const TGraphSyncRecord*>(parameter);
        if (code == 12)
            frame->OtherGraphCursor(other);
        else
            frame->OtherGraphPeriod(other);
    } else if (channel == 2 && ChangesSessionUsable(code) && ours) {
        frame->SetLegendConnected(SessionUsableAfter(*session, code, frame->LegendConnected));
        frame->Graph->Invalidate();
    } else if (channel == 2 && code == 4 && ours) {
        frame->ReleaseSession();
    }
}

// Used when the session ends before the frame does; afterwards the frame lives on with nothing
// bound.
void TfrmGraph::ReleaseSession()
{
    // The session goes before its views when the program shuts down: the lines and their
    // records let go of it while it still exists, without releasing anything at the server.
    const bool closing = Closing;
    Closing = true;
    BindViewInfo(nullptr);
    OwnedViewInfo.reset();
    // Restored rather than cleared, so a frame already closing stays so, while one that lives on
    // unsubscribes normally at its next unbinding.
    Closing = closing;
    Graph->Invalidate();
}

void TfrmGraph::HandleTimer(int id)
{
    switch (id) {
    case LegendTimer:
        LegendAnimationStep();
        break;
    case RequestTimer:
        // Stopped before the work, so the request runs once per start and anything in it may start
        // the timer again. The post timer follows the same rule, whereas the legend and follow
        // timers keep ticking until they are stopped elsewhere.
        KillTimer(id);
        RequestVisibleLines();
        break;
    case FollowTimer:
        FollowNowStep();
        break;
    case PostTimer:
        KillTimer(PostTimer);
        PostChangedLines();
        break;
    default:
        break;
    }
}

// Gathers the changes made since the last post: a line changed five times in between is written
// once, with its latest state.
void TfrmGraph::PostChangedLines()
{
    TGraphViewInfo* info = Sync.ViewInfo;
    if (!info)
        return;
    bool posted = false;
    for (int i = 0; i < info->LineCount(); ++i) {
        TGraphItem* line = info->LineAt(i);
        // A changed line without a record can't be written; it keeps its mark and is looked at
        // again at the next post.
        if (!line->LineChanged || !line->Record)
            continue;
        info->LineRecords->UpdateRecord(line->Record);
        line->LineChanged = false;
        posted = true;
    }
    // The axis side is saved once after all lines, and not at all when no line was written.
    if (posted)
        info->SaveAxisRight();
}

// Registers two views, the graph and its setup panel. The registry gets functions that create
// them, so no frame exists until one is called, and the panel needs only a caption because it sets
// no wizard or tree entries.
void RegisterGraphView()
{
    TViewerObjectDef& entry = RegisterViewerObject(
        TfrmGraph::ViewID, TViewClass{[](QObject* owner) -> QObject* { return new TfrmGraph(owner); }, false});
    entry.CaptionTextID = GraphsTextID;
    entry.WizardNameTextID = NewFormTextID;
    entry.WizardHintTextID = DescriptionTextID;
    entry.WizardGlyph = QStringLiteral("FORM_GRAPH");
    entry.TreeImageIndex = GraphTreeImage;
    TViewerObjectDef& setup = RegisterViewerObject(
        TPanelGraphSetup::ViewID,
        TViewClass{[](QObject* owner) -> QObject* { return new TPanelGraphSetup(owner); }, false});
    setup.CaptionTextID = SetupTextID;
}
