/*
 * Builds a graph of a plot with its time axis, a period bar and a legend, and keeps its time
 * window and samples current. Server events append live values to the series and push a window
 * that runs past the present along with the clock, while drags, zooms and the return to now set
 * the window directly. The window is held by TimeAxis, which Area shares, and changes are passed
 * on to the graph in Area->LinkedGraph. Window times are UTC and are turned into local time for
 * display and for period steps. Events are subscribed after everything is built and unsubscribed
 * before the series are freed.
 */
#include "apps/graph/ScadaAppGraph.h"

#include "app/core/EventChannels.h"
#include "app/core/MenuOwnerDraw.h"
#include "app/core/VuskCore.h"
#include "apps/base/AppLookups.h"
#include "apps/base/ScadaAppBase.h"
#include "apps/graph/AppGraphArea.h"
#include "apps/graph/ScadaAxisDateTime.h"
#include "apps/graph/ScadaSerie.h"
#include "client/SessionUsable.h"
#include "client/VuskClient.h"
#include "controls/BrakvelButton.h"
#include "controls/BrakvelCalendar.h"
#include "controls/BrakvelComboBox.h"
#include "controls/BrakvelImage.h"
#include "controls/BrakvelLabel.h"
#include "controls/BrakvelOnOffSlider.h"
#include "controls/BrakvelUpDown.h"
#include "controls/BrakvelWindow.h"
#include "controls/GridVariants.h"
#include "foundation/ParStamp.h"
#include "foundation/TimeUtils.h"
#include "gfx/ResourceImages.h"
#include "gfx/SharedFonts.h"
#include "platform/rtl/DateTimeFormat.h"

#include <QAction>
#include <QMenu>

#include <algorithm>
#include <cmath>
#include <limits>

using bkv::controls::TBrakvelCalendar;
using bkv::controls::TBrakvelImage;
using bkv::controls::TBrakvelImgButton;
using bkv::controls::TBrakvelLabel;
using bkv::controls::TBrakvelWindow;
using bkv::controls::TButton;
using bkv::controls::TBrakvelComboBox;
using BrakvelControls::TBrakvelUpDown;
using bkv::parvalue::TParValue3;
namespace grids = bkv::controls::grids;

namespace {

constexpr std::uint8_t ServerChannel = 2;
// With this code the event's parameter is the id of the terminal whose values changed.
constexpr std::uint8_t TerminalValuesChanged = 1;
// The height the plot row has when there is room for everything; LayoutRows measures the shortage
// against it.
constexpr std::int32_t GraphRowHeight = 500;
constexpr std::int32_t PeriodBarHeight = 24;
constexpr std::int32_t LegendColumns = 5;
constexpr std::int32_t ValueColumnWidth = 88;
constexpr rtl::TColor ToggleColor = 0x1FC092;
constexpr rtl::TColor ToggleHotColor = 0x0A563E;

// Text ids.
constexpr std::int32_t TodayText = 2210;
// The id of the first legend caption; the other columns use the ids that follow, so five columns
// take 2202 to 2206.
constexpr std::int32_t FirstColumnText = 2202;
constexpr std::int32_t PeriodKindsText = 2213;
constexpr std::int32_t OkText = 10110;
constexpr std::int32_t CancelText = 10111;
constexpr std::int32_t SelectRangeText = 3664;
constexpr std::int32_t AutomaticAxisText = 2217;
// The context menu's items, whose tags are their text ids.
constexpr std::int32_t RememberPeriodText = 2232;
constexpr std::int32_t UsePeriodText = 2233;
constexpr std::int32_t CopyImageText = 24;

// alNone leaves the box's own alignment untouched instead of setting it, so a caller can fix one
// direction and leave the other as the box was made.
TBox* MakeBox(TBox* parent, ui::TAlign hAlign, ui::TAlign vAlign)
{
    auto* box = new TBox(parent);
    if (hAlign != ui::alNone)
        box->SetHAlign(hAlign);
    if (vAlign != ui::alNone)
        box->SetVAlign(vAlign);
    return box;
}

TBox* RowBox(TBox* parent, std::int32_t height)
{
    TBox* box = MakeBox(parent, ui::alNone, ui::alTop);
    box->SetHeight(height);
    return box;
}

TBox* ColumnGap(TBox* parent, std::int32_t width)
{
    TBox* box = MakeBox(parent, ui::alRight, ui::alNone);
    box->SetWidth(width);
    return box;
}

// Gives an empty text while VuskCore does not exist, so menus can be built without it.
QString MenuText(std::int32_t id) { return VuskCore ? VuskCore->GetText(id) : QString(); }

// The tag doubles as the text id, which lets ApplyTexts caption the item anew later. The menu is
// the context of the connection, so the handler is dropped when the menu goes.
QAction* AddMenuItem(QMenu& menu, std::int32_t tag, const std::function<void()>& onClick)
{
    QAction* item = menu.addAction(MenuText(tag));
    item->setProperty("Tag", tag);
    QObject::connect(item, &QAction::triggered, &menu, onClick);
    return item;
}

} // namespace

TScadaAppGraph::TScadaAppGraph(TBox* parent, std::int32_t graphNumber, TScadaAppBaseTR* app)
    : TBrakvelControl(parent), GraphNumber(graphNumber), App(app)
{
    SetScrollBars(ui::ssVertical);
    // From here on a realign can call BoxRealigned while the rest is still being built; that is
    // why it and LayoutRows return as long as Legend is null.
    OnRealign = rtl::TNotifyEvent(this, &TScadaAppGraph::BoxRealigned);
    Content = new TBox(this);
    TopGap = RowBox(Content, GapHeight);
    GraphRow = RowBox(Content, GraphRowHeight);
    PeriodBar = RowBox(Content, PeriodBarHeight);
    RowBox(Content, 4);
    LegendRow = RowBox(Content, 300);
    BuildPlot();
    BuildContextMenu();
    BuildPeriodBar();
    BuildLegend();
    BuildRangeWindow();
    ApplyTexts();
    const double now = TimeAxis->Present();
    // The first window is 34 hours long: from a day and 6 hours before the present to 4 hours
    // after it.
    TimeAxis->SetRange(now - 1 - 6 * Hour, now + 4 * Hour);
    // Set only now that the controls and the window have their starting values.
    PeriodEventsEnabled = 1;
    // Comes last because the handler uses TimeAxis, Area and Series without checking them for
    // null.
    SubscribeEvent(ServerChannel, &TScadaAppGraph::OnServerEvent, this);
}

void TScadaAppGraph::BuildPlot()
{
    LeftAxisStrip = MakeBox(GraphRow, ui::alLeft, ui::alNone);
    LeftAxisStrip->SetWidth(AxisStripWidth);
    // The strips stop above the time axis, so their height matches the plot and not the whole row.
    LeftAxisStrip->SetBottom(TimeAxisHeight);
    RightAxisStrip = MakeBox(GraphRow, ui::alRight, ui::alNone);
    RightAxisStrip->SetWidth(AxisStripWidth);
    RightAxisStrip->SetBottom(TimeAxisHeight);
    RightAxisStrip->SetVisible(false);
    PlotTopGap = RowBox(GraphRow, GapHeight);
    PlotColumn = MakeBox(GraphRow, ui::alLeft, ui::alNone);
    TimeAxis = new TScadaAxisDateTime(PlotColumn);
    TimeAxis->SetVAlign(ui::alBottom);
    TimeAxis->SetHeight(TimeAxisHeight);
    // Area keeps a pointer to the Series list itself, so series added or removed later need no
    // notice to it. TimeAxis must exist before this line.
    Area = new TAppGraphArea(PlotColumn, TimeAxis, &Series);
    Area->SetVAlign(ui::alTop);
    // Moves over the plot arrive at Area; AreaMouseMove brings them to the graph in the graph's
    // own coordinates.
    Area->OnMouseMove = BrakvelControls::TMouseMoveEvent(this, &TScadaAppGraph::AreaMouseMove);
}

void TScadaAppGraph::BuildPeriodBar()
{
    ColumnGap(PeriodBar, 60);
    FastForwardButton = CreateNavButton(PeriodBar, QStringLiteral(">>"));
    ForwardButton = CreateNavButton(PeriodBar, QStringLiteral(">"));
    BackButton = CreateNavButton(PeriodBar, QStringLiteral("<"));
    FastBackButton = CreateNavButton(PeriodBar, QStringLiteral("<<"));
    ColumnGap(PeriodBar, 10);
    PeriodCombo = new TBrakvelComboBox(PeriodBar);
    PeriodCombo->SetHeight(PeriodBarHeight);
    PeriodCombo->SetWidth(100);
    PeriodCombo->SetHAlign(ui::alRight);
    // These names stand until ApplyTexts finds a text to replace them. Their order is fixed:
    // ReturnToNow compares the item index with Hours, Days, Weeks and Months, so a replacement
    // list must keep the same order.
    PeriodCombo->GetItems().SetCommaText(QStringLiteral("*Aangepast,*Uren, *Dagen,*Weken,*Maanden"));
    PeriodCombo->SetItemIndex(Days);
    PeriodCombo->OnChange = rtl::TNotifyEvent(this, &TScadaAppGraph::PeriodKindChanged);
    PeriodCombo->OnDrawText = bkv::controls::TComboDrawTextEvent(this, &TScadaAppGraph::PaintPeriodText);
    PeriodCount = new TBrakvelUpDown(PeriodBar);
    PeriodCount->SetHAlign(ui::alRight);
    PeriodCount->SetMin(1);
    PeriodCount->SetMax(14);
    PeriodCount->SetPosition(1);
    PeriodCount->OnChange = rtl::TNotifyEvent(this, &TScadaAppGraph::PeriodCountChanged);
    ColumnGap(PeriodBar, 10);
    TodayButton = new TButton(PeriodBar);
    TodayButton->SetWidth(80);
    TodayButton->SetHAlign(ui::alRight);
    TodayButton->OnClick = rtl::TNotifyEvent(this, &TScadaAppGraph::TodayClick);
    ColumnGap(PeriodBar, 10);
    CalendarButton = new TBrakvelImgButton(PeriodBar);
    CalendarButton->SetWidth(PeriodBarHeight);
    CalendarButton->SetHAlign(ui::alRight);
    CalendarButton->Image = GetResourceImage(QStringLiteral("APP_CALENDER_GREEN"), 20, 20);
    CalendarButton->HotImage = GetResourceImage(QStringLiteral("APP_CALENDER_GREEN_HOT"), 20, 20);
    CalendarButton->OnClick = rtl::TNotifyEvent(this, &TScadaAppGraph::OpenDateRangeWindow);
    PointerTimeLabel = new TBrakvelLabel(PeriodBar);
    PointerTimeLabel->SetWidth(120);
    PointerTimeLabel->SetHAlign(ui::alLeft);
    PointerTimeLabel->SetTop(4);
    PointerTimeLabel->SetLeft(60);
}

void TScadaAppGraph::BuildLegend()
{
    LegendSide = MakeBox(LegendRow, ui::alRight, ui::alNone);
    LegendSide->SetWidth(36);
    LegendToggle = new TBrakvelImgButton(LegendSide);
    LegendToggle->SetLayout(BoxSizeAuto, 0, BoxSizeAuto, BoxSizeAuto, 32, 32, ui::alLeft, ui::alNone);
    LegendToggle->SetColor(ToggleColor);
    LegendToggle->SetColor2(ToggleHotColor);
    SetLegendToggleGlyph(QStringLiteral("APPGRAPH_ARROW_WHITE_UP"));
    LegendToggle->OnClick = rtl::TNotifyEvent(this, &TScadaAppGraph::ToggleLegend);

    LegendMenu = std::make_unique<QMenu>();
    SetMenuOwnerDrawn(LegendMenu.get(), true);
    AddMenuItem(*LegendMenu, SelectRangeText, [this] { SelectRangeClick(); });
    AddMenuItem(*LegendMenu, AutomaticAxisText, [this] { AutomaticAxisClick(); });
    QObject::connect(LegendMenu.get(), &QMenu::aboutToShow, LegendMenu.get(), [this] { LegendMenuPopup(); });

    Legend = new grids::TBrakvelListGrid(LegendRow);
    Legend->SetHAlign(ui::alLeft);
    Legend->SetColCount(LegendColumns);
    Legend->SetFixedCols(0);
    // The id equals the position at creation, so a cell handler can tell columns apart by
    // ColumnID.
    for (int i = 0; i < LegendColumns; ++i)
        Legend->Columns().GetItem(i)->ColumnID = i;
    // The first column takes up the width that the value columns, 88 pixels each, leave over.
    Legend->Columns().GetItem(0)->SetAutoStretch(true);
    for (int i = 1; i < LegendColumns; ++i)
        Legend->SetColWidth(i, ValueColumnWidth);
    Legend->DefaultRowHeight = LegendRowHeight;
    // The grid works on LegendRows itself, so the list has to stay at this address as long as the
    // grid uses it.
    Legend->SetRowList(&LegendRows);
    Legend->PopupMenu = LegendMenu.get();
    Legend->OnCanBoundEdit = grids::TCanBoundEditEvent(this, &TScadaAppGraph::LegendCanEdit);
    // The lambda captures nothing, so the unary plus turns it into a plain function pointer; it
    // only drops the sender and the draw state, which LegendDrawCell does not take.
    Legend->OnBoundDrawCell = grids::TBoundDrawCellEvent2(
        this, +[](TScadaAppGraph* graph, rtl::TObject*, QPainter& g, grids::TBrakvelColumn* column, void* row,
                  rtl::TRect& rect, QColor& brush, grids::TGridDrawState2, bool& defaultDraw) {
            graph->LegendDrawCell(g, column, row, rect, brush, defaultDraw);
        });
    Legend->OnGetBoundText = grids::TGetBoundTextEvent2(this, &TScadaAppGraph::LegendGetText);
    Legend->OnSelectCell = grids::TCheckboxToggleEvent(this, &TScadaAppGraph::LegendSelectCell);
    Legend->OnMouseDown = BrakvelControls::TMouseEvent(this, &TScadaAppGraph::LegendMouseDown);
    Legend->OnKeyPress = BrakvelControls::TKeyPressEvent(this, &TScadaAppGraph::LegendKeyPress);
    Legend->OnTopLeftChanged = rtl::TNotifyEvent(this, &TScadaAppGraph::LegendScrolled);
    // Earlier calls did nothing for want of a legend, so the first real division of the height
    // happens here.
    LayoutRows();
}

void TScadaAppGraph::BuildContextMenu()
{
    ContextMenu = std::make_unique<QMenu>();
    SetMenuOwnerDrawn(ContextMenu.get(), true);
    AddMenuItem(*ContextMenu, RememberPeriodText, [this] { RememberPeriod(); });
    AddMenuItem(*ContextMenu, UsePeriodText, [this] { UseRememberedPeriod(); });
    AddMenuItem(*ContextMenu, CopyImageText, [this] { CopyAsImage(); });
}

void TScadaAppGraph::BuildRangeWindow()
{
    Overlay = new TBrakvelImage(this);
    Overlay->SetVisible(false);
    Overlay->ImageNotOwned = true;
    // The window is a child of Overlay, which starts hidden, so showing the window also takes
    // showing Overlay.
    RangeWindow = new TBrakvelWindow(Overlay);
    RangeWindow->SetLayout(BoxSizeAuto, 300, BoxSizeAuto, BoxSizeAuto, 200, 220, ui::alNone, ui::alNone);
    RangeWindow->OnClose = rtl::TNotifyEvent(this, &TScadaAppGraph::CloseRangeWindow);
    const auto caption = [this] {
        auto* label = new TBrakvelLabel(RangeWindow);
        label->SetVAlign(ui::alTop);
        label->SetAlignment(1);
        return label;
    };
    const auto calendar = [this](std::int32_t tabOrder) {
        auto* c = new TBrakvelCalendar(RangeWindow);
        c->SetVAlign(ui::alTop);
        c->TabOrder = tabOrder;
        c->OnChange = rtl::TNotifyEvent(this, &TScadaAppGraph::RangeCalendarChanged);
        if (G_Font8)
            c->SetFont(*G_Font8);
        return c;
    };
    // The value fields start hidden and sit beside the calendars in the same window, so the window
    // can ask for either dates or numbers.
    const auto valueInput = [this] {
        auto* label = new TBrakvelLabel(RangeWindow);
        label->SetVAlign(ui::alTop);
        label->SetLeft(30);
        label->SetRight(30);
        label->SetVisible(false);
        label->Editable = true;
        label->OnChange = rtl::TNotifyEvent(this, &TScadaAppGraph::RangeValueEdited);
        return label;
    };
    RowBox(RangeWindow, 15);
    StartCaption = caption();
    StartCalendar = calendar(1);
    StartValue = valueInput();
    RowBox(RangeWindow, 15);
    EndCaption = caption();
    EndCalendar = calendar(2);
    EndValue = valueInput();
    // Two buttons of 85 with 15 between them take 185 of the window's 200 pixels. Integer division
    // gives 7, so the second button starts at 107 and ends at 192.
    const std::int32_t buttonLeft = (200 - 185) / 2;
    OkButton = new TButton(RangeWindow);
    OkButton->SetLayout(buttonLeft, BoxSizeAuto, BoxSizeAuto, 10, 85, 35, ui::alNone, ui::alNone);
    OkButton->OnClick = rtl::TNotifyEvent(this, &TScadaAppGraph::RangeOkClick);
    CancelButton = new TButton(RangeWindow);
    CancelButton->SetLayout(buttonLeft + 100, BoxSizeAuto, BoxSizeAuto, 10, 85, 35, ui::alNone, ui::alNone);
    CancelButton->OnClick = rtl::TNotifyEvent(this, &TScadaAppGraph::CloseRangeWindow);
}

TScadaAppGraph::~TScadaAppGraph()
{
    // Goes first, so that no event can reach the graph while its series are being taken down.
    UnsubscribeEvents(this);
    // A graph linked both ways must not pass its pointer or window to a graph that is gone.
    if (TScadaAppGraph* other = Area ? Area->LinkedGraph : nullptr; other && other->Area && other->Area->LinkedGraph == this)
        other->Area->LinkedGraph = nullptr;
    // Answers still under way must not reach a graph that is gone.
    for (TScadaSerie* s : Series)
        if (App)
            App->CancelSeriesRequest(TagOf(*s));
    // LegendMenu is a member and is destroyed before the base class part, while Legend is not
    // deleted here; without this the grid could be left pointing at a menu that is gone.
    if (Legend)
        Legend->PopupMenu = nullptr;
    OwnedAxes.clear();
    LegendRows.clear();
    for (TScadaSerie* s : Series)
        delete s;
    // Area reads this same list through its pointer, so it must not be left holding deleted
    // series.
    Series.clear();
}

void TScadaAppGraph::SetServerContext(TVuskClient* s, TScadaGroupImpl* shown)
{
    session = s;
    shownGroup = shown;
    // Without a session the graph counts as usable. With one, this is the starting state that
    // OnServerEvent updates from later events.
    sessionUsable = !s || SessionUsableAtOpen(*s);
}

void TScadaAppGraph::TakeHover()
{
    if (Legend)
        Legend->TakeHover();
}

QString TScadaAppGraph::Text(std::int32_t textID) const
{
    QString text;
    GetAppText(App, textID, text);
    return text;
}

// Divides the height between plot and legend. With room to spare the plot takes the surplus, or
// stays at 500 when the height is automatic. Otherwise the shortage e is shared: the legend gives
// up m, the plot the rest, and both plus the period bar add up to height again. Height 600 with 10
// rows of 19: r = 200, e = 124, m = 62, so the plot gets 438 and the legend 138.
std::pair<std::int32_t, std::int32_t> TScadaAppGraph::LayoutRows(std::int32_t height, bool autoHeight,
                                                                 std::int32_t rowHeight, std::int32_t rows)
{
    const std::int32_t r = (rowHeight + 1) * rows;
    const std::int32_t e = GraphRowHeight + PeriodBarHeight - height + r;
    if (e < 0)
        return {autoHeight ? GraphRowHeight : height - PeriodBarHeight - r, r};
    // The plot's share of the shortage grows from half to four fifths as the shortage grows, so
    // the legend gives up relatively less.
    const double f = e < 400 ? 0.5 : e < 500 ? 0.6 : e < 600 ? 0.7 : 0.8;
    // The cap at r - 20 leaves the legend at least 20 pixels, however large the shortage.
    const auto m = static_cast<std::int32_t>(std::min<double>(r - 20, e * (1 - f)));
    return {GraphRowHeight - (e - m), r - m};
}

void TScadaAppGraph::LayoutRows()
{
    if (!Legend)
        return;
    const auto [graphRow, legendRow] =
        LayoutRows(GetHeight(), Height.IsAuto(), Legend->DefaultRowHeight, Legend->RowCount());
    // Realigning sets off this share again: only a change is applied.
    if (LegendRow->GetHeight() != legendRow || LegendRow->Height.IsAuto())
        LegendRow->SetHeight(legendRow);
    if (GraphRow->GetHeight() != graphRow)
        GraphRow->SetHeight(graphRow);
}

void TScadaAppGraph::BoxRealigned(rtl::TObject*)
{
    if (!Legend)
        return;
    LayoutRows();
    if (TimeAxis) {
        // The ticks depend on the width, which a realign may have changed.
        TimeAxis->ComputeTicks(TimeAxis->GetWidth());
        TimeAxis->Invalidate();
    }
    // Series asked for while the plot had no width are asked for again once it has at least one
    // pixel. The flag is cleared before the request, so a realign during it does not repeat it.
    if (askedWithoutWidth && Area && Area->GetWidth() >= 1) {
        askedWithoutWidth = false;
        RequestAllSeries();
    }
}

void TScadaAppGraph::ApplyTexts()
{
    TodayButton->SetCaption(Text(TodayText));
    for (int i = 0; i < LegendColumns; ++i)
        Legend->Columns().GetItem(i)->SetCaption(Text(FirstColumnText + i));
    Legend->Invalidate();
    // Kept because the item list is replaced below; the chosen period must survive a change of
    // texts. An empty text leaves the present names in place.
    const int kind = PeriodCombo->GetItemIndex();
    const QString kinds = Text(PeriodKindsText);
    if (!kinds.isEmpty()) {
        PeriodCombo->GetItems().SetCommaText(kinds);
        PeriodCombo->SetItemIndex(kind);
    }
    FitPeriodCombo();
    PeriodCombo->Invalidate();
    StartCalendar->SetTodayCaption(Text(TodayText));
    EndCalendar->SetTodayCaption(Text(TodayText));
    OkButton->SetCaption(Text(OkText));
    CancelButton->SetCaption(Text(CancelText));
    // An action without the Tag property reads as 0 and is left alone.
    if (ContextMenu)
        for (QAction* item : ContextMenu->actions())
            if (const int tag = item->property("Tag").toInt(); tag > 0)
                item->setText(MenuText(tag));
}

// A static callback: data is the graph that was handed over at subscription. Value changes are
// taken by terminal id, other codes only when they come from the session's own server, and the
// legend is repainted only when usability really changes.
void TScadaAppGraph::OnServerEvent(void* data, std::uint32_t source, std::uint8_t channel, std::uint8_t code,
                                   std::intptr_t parameter)
{
    auto* graph = static_cast<TScadaAppGraph*>(data);
    if (channel != ServerChannel)
        return;
    if (code == TerminalValuesChanged) {
        graph->AppendLiveValues(static_cast<std::uint32_t>(parameter));
    } else if (graph->session && source == static_cast<std::uint32_t>(graph->session->ServerID())) {
        if (const bool usable = SessionUsableAfter(*graph->session, code, graph->sessionUsable); usable != graph->sessionUsable) {
            graph->sessionUsable = usable;
            if (graph->Legend)
                graph->Legend->Invalidate();
        }
    }
}

// Adds the terminal's newest values to the series that show it, then lets the window follow the
// clock. Nothing happens without a session or when the window ends at or before the present, since
// a new sample would lie outside it.
void TScadaAppGraph::AppendLiveValues(std::uint32_t terminalID)
{
    const double now = TimeAxis->Present();
    if (!session || !(now < TimeAxis->WindowEnd))
        return;
    bool appended = false;
    for (TScadaSerie* s : Series) {
        if (static_cast<std::uint32_t>(s->TerminalID) != terminalID)
            continue;
        double time = 0;
        TParValue3 value{};
        if (!GetTerminalGroupParValue(App, session, terminalID, time, value, static_cast<std::uint32_t>(s->ParID),
                                      s->Instance, static_cast<std::uint32_t>(s->GroupDefID)))
            continue;
        // Only a value that came in a message of its own is a new sample; it goes at the graph's
        // present, which the station's clock being set back or ahead does not move, and opens a
        // second of its own: samples go by whole seconds.
        if (time == s->LastReceivedTime)
            continue;
        // Minus infinity stands for "no earlier sample", so an empty series puts no lower bound on
        // the placing.
        const double last = s->Samples.empty() ? -std::numeric_limits<double>::infinity() : s->LastSampleTime;
        const double placed = TLivePlacement::PlaceAgainst(time, last, now);
        const ParStamp stamp = DateTimeToSeconds2000(placed);
        // Appended stamps must rise strictly. A value that falls in a second already taken is
        // skipped before LastReceivedTime is updated, so the next notification for this terminal
        // tries it again.
        if (!s->Samples.empty() && stamp <= s->Samples.back().stamp)
            continue;
        s->LastReceivedTime = time;
        s->LastSampleTime = placed;
        TParValue3::with_stamp(&value, stamp, &value);
        s->Samples.push_back(value);
        appended = true;
    }
    // The value axes are worked out once for all the series that grew, not per sample.
    if (appended)
        UpdateValueAxes();
    // Every notification moves the window and the lines' ends on to the present, also when none
    // of the graph's values changed: a line is drawn up to the present it is painted at.
    if (TimeAxis->EndOffset > 0) {
        // The shift waits until more than a minute has passed and then covers all of it: after 61
        // seconds both ends move by 61 seconds, so the window keeps its length.
        const double d = TimeAxis->SinceRangeSet();
        if (d > Minute)
            SetTimeWindow(TimeAxis->WindowEnd + d, TimeAxis->WindowStart + d);
    }
    Area->Invalidate();
}

// ---- the time window ----

void TScadaAppGraph::SetTimeWindow(double a, double b)
{
    // Takes the end first, then the start, as do the two functions below. It does not ask for this
    // graph's samples, so a caller that moves to times not yet loaded must do that itself. A
    // leftover drag offset would shift the plot against the new window.
    Area->DragOffset = 0;
    TimeAxis->SetRange(a, b);
    Area->Invalidate();
    // The function called here does not pass the window on, so two graphs linked to each other do
    // not call back and forth.
    if (Area->LinkedGraph)
        Area->LinkedGraph->SetTimeWindowAndRequest(a, b);
}

// Links one way only; for a mutual link the other graph needs the same call. Null ends the link.
// This graph takes over the other's window, not the reverse.
void TScadaAppGraph::LinkTimeAxis(TScadaAppGraph* other)
{
    Area->LinkedGraph = other;
    // Series already asked for the other's window are not asked again.
    if (other && (other->TimeAxis->WindowEnd != TimeAxis->WindowEnd || other->TimeAxis->WindowStart != TimeAxis->WindowStart))
        SetTimeWindowAndRequest(other->TimeAxis->WindowEnd, other->TimeAxis->WindowStart);
}

void TScadaAppGraph::SetTimeWindowAndRequest(double a, double b)
{
    Area->DragOffset = 0;
    TimeAxis->SetRange(a, b);
    Area->Invalidate();
    RequestAllSeries();
}

void TScadaAppGraph::ZoomTimeWindow(double a, double b)
{
    Area->DragOffset = 0;
    TimeAxis->SetRange(a, b);
    // Walks a copy, so a change to Series during a request cannot upset the loop. Only
    // interpolated series are asked again; the others keep the samples they have.
    for (TScadaSerie* s : std::vector<TScadaSerie*>(Series)) {
        // The reference's definition decides only when group, parameter and definition are all
        // set; otherwise the series' own does.
        const bool reference = s->RefGroupDefID >= 1 && s->RefParID >= 1 && s->RefDefinition;
        if (IsInterpolated(App, reference ? s->RefDefinition : s->Definition))
            RequestSerieValues(s, TimeAxis->WindowEnd, TimeAxis->WindowStart);
    }
    Area->Invalidate();
}

void TScadaAppGraph::ZoomToPixels(const rtl::TRect& rectangle)
{
    const double t1 = Area->PixelToTime(rectangle.Left);
    const double t2 = Area->PixelToTime(rectangle.Right);
    // The right edge is the later time and goes first, as the end. ZoomTimeWindow leaves the
    // linked graph alone, so that graph is zoomed separately, with the bounds this axis ended up
    // with.
    ZoomTimeWindow(t2, t1);
    if (Area->LinkedGraph)
        Area->LinkedGraph->ZoomTimeWindow(TimeAxis->WindowEnd, TimeAxis->WindowStart);
}

void TScadaAppGraph::ReturnToNow(bool alsoLinked)
{
    const double now = TimeAxis->Present();
    // The period steps below are added in local time and converted back, so they follow the local
    // clock also across a change of daylight saving.
    const double localEnd = UniversalToLocalTime(TimeAxis->WindowEnd);
    double end = TimeAxis->WindowEnd;
    double slack = 2 * Hour;
    switch (PeriodCombo->GetItemIndex()) {
    case Hours:
        end = LocalToUniversalTime(localEnd + 30 * Minute - Millisecond);
        slack = 15 * Minute;
        break;
    case Days: end = LocalToUniversalTime(localEnd + Hour - Millisecond); break;
    case Weeks: end = LocalToUniversalTime(localEnd + 4 * Hour - Millisecond); break;
    case Months: end = LocalToUniversalTime(localEnd + 15 * Hour - Millisecond); break;
    default: break;
    }
    // A window that ends too far past the present is pulled back to end at the slack or a fifth of
    // its span after now, whichever is less. With days the slack is 2 hours: a span of 24 hours
    // ends 2 hours ahead, one of 6 hours 72 minutes ahead.
    if (TimeAxis->WindowEnd > now + slack) {
        const double span = TimeAxis->WindowEnd - TimeAxis->WindowStart;
        end = now + (5 * slack > span ? span / 5 : slack);
    }
    ApplyPeriod(end);
    // Passing false stops the call at the linked graph, which may be linked back to this one.
    if (alsoLinked && Area->LinkedGraph)
        Area->LinkedGraph->ReturnToNow(false);
}

// Takes the graph's coordinates. The left and top edges belong to the plot, the right and bottom
// ones do not.
bool TScadaAppGraph::InPlot(int x, int y) const
{
    rtl::TRect r;
    GetChildRect(this, Area, r);
    return x >= r.Left && x < r.Right && y >= r.Top && y < r.Bottom;
}

void TScadaAppGraph::AreaMouseMove(rtl::TObject*, ui::TShiftState shift, int x, int y)
{
    rtl::TRect r;
    GetChildRect(this, Area, r);
    DoMouseMove(shift, x + r.Left, y + r.Top);
}

void TScadaAppGraph::DoMouseMove(ui::TShiftState shift, int x, int y)
{
    if (InPlot(x, y) && shift.Contains(ui::ssRight)) {
        rtl::TRect r;
        GetChildRect(this, Area, r);
        // The press point is in Area's coordinates and x in the graph's, hence the added r.Left.
        const int d = x - (Area->MouseDownPoint.x() + r.Left);
        // Both graphs get the same pixel offset, but each turns it into time with its own width
        // and span. The windows themselves stay as they are until the button is released.
        for (TScadaAppGraph* graph : {this, Area->LinkedGraph}) {
            if (!graph)
                continue;
            TScadaAxisDateTime& axis = *graph->TimeAxis;
            graph->Area->DragOffset = d;
            graph->Area->Invalidate();
            axis.PixelOffset = d;
            const std::int32_t w = axis.AxisWidth > 0 ? axis.AxisWidth : axis.GetWidth();
            axis.ScrollOffset = w > 0 ? d * (axis.WindowEnd - axis.WindowStart) / w : 0;
            // Moves the ticks by whole steps so that they stay on round times. Dragging 90 of 600
            // pixels over 10 hours gives 1.5 hours; with a step of 1 hour k is 2 and the ticks
            // start 2 hours earlier. Starting from the Rounded values each time keeps successive
            // moves from adding up.
            const double k = std::ceil(axis.ScrollOffset / axis.TickStep);
            axis.FirstTick = axis.RoundedFirst - k * axis.TickStep;
            axis.LastTick = axis.RoundedLast - k * axis.TickStep;
            axis.Invalidate();
        }
    } else if (InPlot(x, y)) {
        const int px = x - LeftAxisStrip->GetWidth();
        const std::int32_t w = TimeAxis->AxisWidth > 0 ? TimeAxis->AxisWidth : TimeAxis->GetWidth();
        // The width must be at least 2 because the next line divides by w - 1. That makes the last
        // pixel fall exactly on WindowEnd: with w = 601, px 300 is the middle and px 600 the end.
        if (px >= 0 && w >= 2) {
            const double t = TimeAxis->WindowStart + (TimeAxis->WindowEnd - TimeAxis->WindowStart) * px / (w - 1);
            // The time label stands still during a left-button drag, and a move that only changes
            // y costs no repaint of the legend column.
            if (t > 0 && !shift.Contains(ui::ssLeft) && x != LastPointerX) {
                PointerTimeLabel->SetCaption(rtl::DateTimeToStr(UniversalToLocalTime(t)));
                Legend->InvalidateCol(1);
                LastPointerX = x;
            }
        }
    }
    TBrakvelControl::DoMouseMove(shift, x, y);
}

void TScadaAppGraph::DoMouseUp(ui::TMouseButton button, ui::TShiftState, int x, int y)
{
    if (button != ui::mbRight)
        return;
    // A scroll offset left by DoMouseMove means the button ended a drag, wherever it was released;
    // without one, the release opens the menu.
    if (const double s = TimeAxis->ScrollOffset; s != 0) {
        // Subtracted because dragging to the right brings earlier times into view: an offset of
        // 1.5 hours moves both ends 1.5 hours back.
        SetTimeWindow(TimeAxis->WindowEnd - s, TimeAxis->WindowStart - s);
        // Asks for this graph's samples only; SetTimeWindow has already made the linked graph ask
        // for its own.
        RequestAllSeries();
    } else if (InPlot(x, y) && ContextMenu) {
        // Opens at the point of the press, which is in Area's coordinates, hence Area's origin on
        // the screen.
        ContextMenu->popup(ClientOriginOnScreen(Area) + Area->MouseDownPoint);
    }
}
