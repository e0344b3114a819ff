// The strategy control: its children, its menu, the series of its strategies and the day layout.
#include "apps/strategy/StrategyControl.h"

#include "apps/strategy/StrategyCodes.h"
#include "apps/strategy/StrategyTexts.h"

#include "app/core/MenuOwnerDraw.h"
#include "app/core/ValueUtilities.h"
#include "apps/strategy/GraphMinutesSerie.h"
#include "apps/strategy/Strategy.h"
#include "apps/strategy/StrategyValueType.h"
#include "apps/strategy/StrategyClipboard.h"
#include "apps/strategy/StrategyGrid.h"
#include "apps/strategy/StrategyGridEdits.h"
#include "apps/strategy/ZuzudEdirAlternativeClock.h"
#include "apps/strategy/ZuzudEdirStrategy.h"
#include "client/ClientCore.h"
#include "client/ImplScadaGroupItem.h"
#include "client/ImplScadaGroupsList.h"
#include "client/ParChangesList.h"
#include "controls/BrakvelButton.h"
#include "controls/BrakvelComboBox.h"
#include "controls/BrakvelImage.h"
#include "controls/BrakvelLabel.h"
#include "foundation/BrakvelTimers.h"
#include "foundation/DefinitionsServices.h"
#include "foundation/TimeUtils.h"
#include "gfx/BrakvelUIHost.h"
#include "gfx/ResourceImages.h"
#include "gfx/TabSet.h"
#include "localdb/DefParameter.h"
#include "localdb/EnumRecords.h"
#include "model/KPTClipboard.h"
#include "platform/ui/SystemClipboard.h"

#include <QFontMetricsF>
#include <QMenu>

#include <algorithm>
#include <bit>
#include <optional>

using bkv::controls::TBrakvelComboBox;
using bkv::controls::TBrakvelLabel;
using bkv::controls::TBrakvelOptionsButton;
using bkv::controls::TButton;
using bkv::parvalue::TParValue3;
using BrakvelControls::TBrakvelTabSet;

namespace {
constexpr std::int32_t TodayTextID = 12;
constexpr std::int32_t PasteTextID = 27;
constexpr std::int32_t BackTextID = 3102;
constexpr std::int32_t DayOfTextID = 3422;
constexpr std::int32_t TillTextID = 3496;
constexpr std::int32_t CopyTextID = 3492;
constexpr std::int32_t ExportTextID = 3493;
constexpr std::int32_t ImportTextID = 3421;
constexpr std::int32_t SunRelativeTextID = 3498;
// Groups with this segment function are the alternative clocks that ApplyClockSettings searches
// for.
constexpr std::uint16_t ClockSegmentFunction = 285;
// Height in pixels of one legend line; UpdateLegendHeight multiplies it by the number of
// strategies.
constexpr int LegendRow = 14;
constexpr int MaxLegendWidth = 250;


TBox* Box(TBox* parent) { return new TBox(parent); }

int TextWidth(const QFont& font, const QString& text)
{
    return static_cast<int>(QFontMetricsF(font).horizontalAdvance(text));
}
} // namespace

// The order of the build steps matters: the plot bitmaps take their size from boxPlot and the menu
// is attached to the grid, and BuildLayout creates both.
TStrategyControl::TStrategyControl(TBox* owner, bool editable) : TBrakvelControl(owner), Editable(editable)
{
    Today = QDate::currentDate();
    font = QFont(QStringLiteral("Arial"));
    font.setPointSizeF(9.0);
    OnMouseEnter = rtl::TNotifyEvent(this, &TStrategyControl::ControlMouseEnter);
    BuildLayout();
    BuildPanels();
    leafImage = GetResourceImage(QStringLiteral("STRATEGY_LEAF"), 88, 88);
    labelFont = font;
    CreatePlotBitmaps();
    BuildContextMenu();
}

TStrategyControl::~TStrategyControl()
{
    // Timers and change notifications are cut off first, so that neither calls back into a control
    // that is being taken apart.
    TBrakvelTimers::StopTimers(TTimerCallback(this, &TStrategyControl::StepAnimationTimer));
    if (parChanges) {
        parChanges->UnregisterNotify(TListNotifyMethod(this, &TStrategyControl::ParChangesNotify));
        parChanges.reset();
    }
    imgOptions->SetImage(nullptr);
    imgConfirm->SetImage(nullptr);
    // The grid and the two raw pointers below refer to series in SeriesList, so they let go before
    // the list is cleared. The series in turn point to their strategies through Owner, so the
    // strategies are deleted last.
    if (grid)
        grid->SetSeries(nullptr);
    CurrentSeries = nullptr;
    SelectedPoint = nullptr;
    SeriesList.Clear();
    for (auto it = Strategies.rbegin(); it != Strategies.rend(); ++it) {
        // The back pointer is cleared only if it still names this control; a group may by now be
        // tied to another editor.
        if ((*it)->Implementation && (*it)->Implementation->EditorControl == this)
            (*it)->Implementation->EditorControl = nullptr;
        // The control owns the strategies handed to AddStrategy.
        delete *it;
    }
    Strategies.clear();
}

// Stacks the top bar, a spacer, the graph and the lower part from top to bottom, then fills them.
// Several parts start hidden and are shown later by AddStrategy or SetCurrentSeries, when the
// strategies call for them.
void TStrategyControl::BuildLayout()
{
    boxTopBar = Box(this);
    boxTopBar->SetHeight(32);
    boxTopBar->SetVAlign(ui::alTop);
    TBox* spacer = Box(this);
    spacer->SetLayout(160, BoxSizeAuto, BoxSizeAuto, BoxSizeAuto, 20, 6, ui::alNone, ui::alTop);
    boxGraph = Box(this);
    boxGraph->SetHeight(240);
    boxGraph->SetVAlign(ui::alTop);
    boxLower = Box(this);
    boxLower->SetLayout(0, BoxSizeAuto, 32, BoxSizeAuto, BoxSizeAuto, 140, ui::alNone, ui::alTop);
    boxLower->SetClip(false);

    btnBack = new TButton(boxTopBar);
    btnBack->SetLayout(20, 0, BoxSizeAuto, BoxSizeAuto, 50, 20, ui::alLeft, ui::alNone);
    btnBack->SetCaption(ClientText(BackTextID));
    labTitle = new TBrakvelLabel(boxTopBar);
    labTitle->SetLayout(85, 3, BoxSizeAuto, BoxSizeAuto, 300, 20, ui::alLeft, ui::alTop);
    btnOptions = new TBrakvelOptionsButton(boxTopBar);
    btnOptions->SetLayout(BoxSizeAuto, 0, BoxSizeAuto, BoxSizeAuto, 60, 20, ui::alRight, ui::alNone);
    btnOptions->OnClick = rtl::TNotifyEvent(this, &TStrategyControl::OptionsClick);
    btnOk = new TButton(boxTopBar);
    btnOk->SetLayout(BoxSizeAuto, 0, BoxSizeAuto, BoxSizeAuto, 50, 20, ui::alRight, ui::alNone);
    btnOk->SetCaption(ClientText(OkTextID));
    btnOk->SetVisible(Editable);
    labStatus = new TBrakvelLabel(boxTopBar);
    labStatus->SetLayout(BoxSizeAuto, 3, BoxSizeAuto, BoxSizeAuto, 150, 20, ui::alRight, ui::alTop);
    labStatus->SetAlignment(2);
    labStatus->SetVisible(false);

    boxValueAxis = Box(boxGraph);
    boxValueAxis->SetLayout(BoxSizeAuto, BoxSizeAuto, BoxSizeAuto, 24, 70, BoxSizeAuto, ui::alLeft, ui::alNone);
    boxPlot = Box(boxGraph);
    boxPlot->SetLayout(BoxSizeAuto, BoxSizeAuto, 32, 32, BoxSizeAuto, BoxSizeAuto, ui::alLeft, ui::alNone);
    boxPlot->OnRealign = rtl::TNotifyEvent(this, &TStrategyControl::PlotResize);
    boxLegend = Box(boxGraph);
    boxLegend->SetLayout(BoxSizeAuto, BoxSizeAuto, 32, BoxSizeAuto, 50, 48, ui::alNone, ui::alTop);
    // An ordinary day, 24 * 60 = 1440 minutes, holds until ApplyClock brings in the figures of
    // another clock.
    MinutesPerDay = 1440;
    DaysShown = 1;
    HoursPerDay = 24;
    MinutesPerHour = 60;
    FirstDay = 0;

    tabStrategies = new TBrakvelTabSet(boxLower);
    tabStrategies->SetLayout(4, BoxSizeAuto, 4, BoxSizeAuto, BoxSizeAuto, 18, ui::alNone, ui::alTop);
    tabStrategies->OnChange = BrakvelControls::TInteractiveNotifyEvent(this, &TStrategyControl::TabSetChange);
    // Tabs appear once a second strategy has been added.
    tabStrategies->SetVisible(false);
    btnNextDays = new TButton(boxLower);
    btnNextDays->SetLayout(BoxSizeAuto, 0, BoxSizeAuto, BoxSizeAuto, 30, 18, ui::alRight, ui::alNone);
    btnNextDays->SetCaption(QStringLiteral(">"));
    btnNextDays->OnClick = rtl::TNotifyEvent(this, &TStrategyControl::NextDaysClick);
    btnPrevDays = new TButton(boxLower);
    btnPrevDays->SetLayout(BoxSizeAuto, 0, BoxSizeAuto, BoxSizeAuto, 30, 18, ui::alRight, ui::alNone);
    btnPrevDays->SetCaption(QStringLiteral("<"));
    btnPrevDays->OnClick = rtl::TNotifyEvent(this, &TStrategyControl::PrevDaysClick);
    btnDaysView = new TButton(boxLower);
    btnDaysView->SetLayout(BoxSizeAuto, 0, BoxSizeAuto, BoxSizeAuto, 18, 18, ui::alRight, ui::alNone);
    // The caption doubles as the state of the view: "-" stands for one day and "+" for up to
    // seven. DaysViewClick reads it back, so changing the text here alone would break the switch.
    btnDaysView->SetCaption(QStringLiteral("-"));
    btnDaysView->SetVisible(false);
    btnDaysView->OnClick = rtl::TNotifyEvent(this, &TStrategyControl::DaysViewClick);
    cboHistory = new TBrakvelComboBox(boxLower);
    cboHistory->SetLayout(BoxSizeAuto, 0, BoxSizeAuto, BoxSizeAuto, 250, 18, ui::alRight, ui::alNone);
    cboHistory->OnChange = rtl::TNotifyEvent(this, &TStrategyControl::HistoryChange);
    cboHistory->SetVisible(false);
    grid = new TGrid(this);
    grid->SetParent(boxLower);
    grid->SetLayout(0, 18, 0, BoxSizeAuto, BoxSizeAuto, 200, ui::alNone, ui::alNone);
    // The grid may not insert columns or rows by itself. The unary plus turns the lambda into a
    // plain function pointer, which the event type takes together with the object.
    grid->OnEditInsert = bkv::controls::grids::TEditInsertEvent2(
        this, +[](TStrategyControl*, rtl::TObject*, bool, bool& canInsert) { canInsert = false; });
    // Editable is looked up at each request, not fixed when the grid is built.
    grid->OnCanEdit = bkv::controls::grids::TCanEditEvent(
        this, +[](TStrategyControl* self, rtl::TObject*, int, int, bool& allow) { allow = self->Editable; });
}

void TStrategyControl::BuildContextMenu()
{
    menu = std::make_unique<QMenu>();
    itemCopy = menu->addAction(ClientText(CopyTextID), [this] { CopyToClipboard(); });
    itemPaste = menu->addAction(ClientText(PasteTextID), [this] { PasteFromClipboard(); });
    itemSunRelative = menu->addAction(ClientText(SunRelativeTextID), [this] {
        SunRelativeShown = !SunRelativeShown;
        grid->Invalidate();
    });
    itemExport = menu->addAction(ClientText(ExportTextID), [this] { ExportStrategy(); });
    itemImport = menu->addAction(ClientText(ImportTextID), [this] { ImportStrategy(); });
    // Import would change the strategy, so a read-only control does not offer it.
    itemImport->setVisible(Editable);
    // What can be pasted and which strategy is current may change between two openings, so the
    // visible items are worked out anew each time the menu opens.
    QObject::connect(menu.get(), &QMenu::aboutToShow, [this] { PopupMenuPopup(); });
    SetMenuOwnerDrawn(menu.get(), true);
    PopupMenu = menu.get();
    // The control and its grid share one menu object, which the control owns.
    grid->PopupMenu = menu.get();
    PopupMenuPopup();
}

void TStrategyControl::PopupMenuPopup()
{
    // A clipboard set in ClipboardSource takes precedence over the system's; copy and paste choose
    // in the same way.
    sys::Clipboard* clipboard = ClipboardSource;
    ui::SystemClipboard system;
    if (!clipboard)
        clipboard = &system;
    itemPaste->setVisible(clipboard->HasFormat(QString::fromLatin1(KPTClipboardFormat)));
    const TStrategy* strategy = CurrentStrategy();
    // The sun-relative display is offered just for strategies on clock 1, the same condition
    // SetCurrentSeries uses to switch it on.
    itemSunRelative->setVisible(strategy && strategy->ClockIdx == 1);
}

TStrategy* TStrategyControl::CurrentStrategy() const
{
    // The cast relies on AddStrategy having set Owner to the strategy of the series. Without a
    // current series the result is null, which callers have to check.
    return CurrentSeries ? static_cast<TStrategy*>(CurrentSeries->Owner) : nullptr;
}

void TStrategyControl::CreatePlotBitmaps()
{
    // A size of at least 1 keeps QImage from becoming a null image while the plot has no extent
    // yet. The bitmaps are 8 pixels higher than the plot, so a plot of 200 gives 208.
    const int w = std::max(1, boxPlot->GetWidth());
    const int h = std::max(1, boxPlot->GetHeight() + 8);
    plotBitmaps[0] = QImage(w, h, QImage::Format_RGB32);
    plotBitmaps[1] = QImage(w, h, QImage::Format_RGB32);
    plotBitmaps[0].fill(Qt::white);
    plotBitmaps[1].fill(Qt::white);
}

void TStrategyControl::ClickBack()
{
    if (!backClick.IsEmpty())
        backClick(nullptr);
}

void TStrategyControl::SetTitle(const QString& text)
{
    title = text;
    labTitle->SetCaption(text);
}

void TStrategyControl::SetBackClick(const rtl::TNotifyEvent& event)
{
    // The event is kept here as well as in the button, so that ClickBack can raise it without a
    // click.
    backClick = event;
    btnBack->OnClick = event;
}

void TStrategyControl::SetOkClick(const rtl::TNotifyEvent& event) { btnOk->OnClick = event; }

QString TStrategyControl::ValueText(const TStrategy& strategy, const bkv::parvalue::TParValue3& value, bool joined) const
{
    // A formatter set from outside wins; otherwise the common strategy format is used.
    return valueText ? valueText(strategy, value, joined) : FormatStrategyValue(strategy, value, joined);
}

QString TStrategyControl::NumberText(double number) const
{
    return numberText ? numberText(number) : QString::number(number);
}

// ---- series ----

void TStrategyControl::AddStrategy(TStrategy* strategy)
{
    // Strategy and series point at each other through Owner and Series. Both links must be set
    // before RebuildSeries, which finds the series through the strategy and does nothing without
    // it.
    auto* series = new TGraphMinutesSerie;
    series->Colour = strategy->Colour;
    series->Owner = strategy;
    SeriesList.Add(series);
    strategy->Series = series;
    RebuildSeries(strategy);
    UpdateValueAxis(strategy);
    // One change list serves all strategies of the control; it is made with the session of the
    // first one added.
    if (!parChanges) {
        parChanges = std::make_unique<TParChangesList>(strategy->GetSession());
        parChanges->RegisterNotify(TListNotifyMethod(this, &TStrategyControl::ParChangesNotify));
    }
    historyStep = 0;
    if (const TImplScadaGroupItem* group = strategy->Implementation ? strategy->Implementation->GetGroup() : nullptr)
        parChanges->Open(group->Terminal, group->ScadaGroupID(), 2);
    Strategies.push_back(strategy);
    // The axis area only grows here, so that it fits the widest labels among the strategies added
    // so far.
    if (strategy->LabelAreaWidth > boxValueAxis->GetWidth())
        boxValueAxis->SetWidth(strategy->LabelAreaWidth);
    UpdateLegendHeight();
    // The legend also shows a day line for this type. Its room is measured on a sample with zeros
    // in place of the numbers: a sample 100 wide needs 128, and a narrower legend is set to 129.
    if (strategy->Type == TStrategy::DaysFromStart) {
        const QString sample = ClientText(TodayTextID) + QStringLiteral(", ") +
                               ClientText(DayOfTextID).replace(QStringLiteral("%s1"), QStringLiteral("0"))
                                   .replace(QStringLiteral("%s2"), QStringLiteral("0"));
        const int w = TextWidth(font, sample);
        if (w + 28 > boxLegend->GetWidth())
            boxLegend->SetWidth(w + 29);
    }
    // A caption 90 wide asks for 140 pixels; one 230 wide would ask for 280 and gets 250.
    const int captionWidth = TextWidth(font, strategy->Caption);
    if (captionWidth + 50 > boxLegend->GetWidth())
        boxLegend->SetWidth(std::min(captionWidth + 50, MaxLegendWidth));
    // Tabs and series are appended in the same order, and TabSetChange relies on that when it uses
    // the tab index as series index.
    tabStrategies->Tabs.AddObject(strategy->Caption, nullptr);
    tabStrategies->SetVisible(tabStrategies->Tabs.Count() > 1);
    // The first strategy added becomes the current one; later ones wait for their tab to be
    // chosen.
    if (!CurrentSeries)
        SetCurrentSeries(series);
}

void TStrategyControl::UpdateLegendHeight()
{
    const TStrategy* current = CurrentStrategy();
    const bool dayCaption = current && current->Type >= TStrategy::Week && current->Type <= TStrategy::DaysFromStart;
    // Two strategies give 14 * 2 + 6 = 34 pixels. If the current one spans several days, a further
    // row for the day caption makes it 48.
    boxLegend->SetHeight(LegendRow * static_cast<int>(Strategies.size()) + 6 + (dayCaption ? LegendRow : 0));
}

// Works out the display points again from the strategy's own points. The first is the switch
// already in force when the cycle starts, the following ones are found by stepping from switch to
// switch until one lies at or past the end of the cycle. Call it after any change to the points,
// as the series keeps pointers to them.
void TStrategyControl::RebuildSeries(TStrategy* strategy)
{
    TGraphMinutesSerie* series = strategy ? strategy->Series : nullptr;
    if (!series)
        return;
    // The selection is remembered by day and minute, because Clear below removes the point objects
    // that SelectedPoint refers to.
    const bool remember = series == CurrentSeries && SelectedPoint;
    const int keptDay = remember ? SelectedPoint->Day : 0;
    const int keptMinute = remember ? SelectedPoint->Minute : 0;
    if (series == CurrentSeries)
        SelectedPoint = nullptr;
    // A drag in this series ends for the same reason: its point is about to disappear.
    if (DraggedPoint && draggedSeries == series)
        DraggedPoint = nullptr;
    strategy->SortPoints();
    series->BeginUpdate();
    TMinutesPoint* noted = nullptr;
    try {
        series->Clear();
        // Day -1 at minute 1439 is the last minute before the cycle, so a switch at day 0, minute
        // 0 still counts as a following one.
        int day = -1;
        int minute = 1439;
        if (TStrategyPoint* before = strategy->FindPreviousSwitch(day, minute, DayCount))
            series->AddPoint(day, minute, before);
        else
            day = -1, minute = 1439;
        const int cycle = StrategyCycleDays(strategy);
        // A cycle of n days holds at most one switch per point and day, and one more.
        const int limit = (strategy->GetPointCount() + 1) * std::max(cycle + 2, 2) + 2;
        // Both searches move day and minute on to the switch they find, which is how the loop
        // advances. The limit ends it even if switches keep coming: 4 points in a cycle of 7 days
        // allow 5 * 9 + 2 = 47 rounds.
        for (int n = 0; n < limit; ++n) {
            TStrategyPoint* next = strategy->FindNextSwitch(day, minute, cycle);
            if (!next)
                break;
            const int index = series->AddPoint(day, minute, next);
            // A negative index means no point to note, so it must not be used for the lookup.
            if (remember && day == keptDay && minute == keptMinute && index >= 0)
                noted = series->GetPoint(index);
            // The switch at or past the end is still added before leaving, so the curve runs on to
            // the right edge. With a cycle of 0 this test never applies, and the loop ends at a
            // null result or the limit.
            if (cycle >= 1 && day >= cycle)
                break;
        }
    } catch (...) {
        // BeginUpdate needs its EndUpdate on the failing path too, or the series would stay in its
        // update state.
        series->EndUpdate();
        throw;
    }
    series->EndUpdate();
    // If no switch lies at the remembered time any more, nothing is selected.
    if (series == CurrentSeries && noted)
        SelectedPoint = noted;
}

void TStrategyControl::SetCurrentSeries(TGraphMinutesSerie* series)
{
    if (series == CurrentSeries)
        return;
    CurrentSeries = series;
    // The selected point belongs to the series being left, so it cannot be kept.
    SelectedPoint = nullptr;
    btnDaysView->SetVisible(false);
    if (series) {
        EnumItems.clear();
        HasSunRelativePoints = false;
        if (TStrategy* strategy = CurrentStrategy()) {
            ApplyStrategyType(strategy->Type, strategy);
            // The sun-relative display starts switched on only if the strategy uses clock 1 and
            // really has such points; the menu item can flip it afterwards.
            SunRelativeShown = strategy->ClockIdx == 1 && strategy->HasSunBoundPoints();
            btnDaysView->SetVisible(strategy->Type >= TStrategy::Week && strategy->Type <= TStrategy::DaysFromStart);
            const int type = StrategyValueType(*strategy);
            if (type == 31 || type == 33)
                boxValueAxis->SetWidth(100);
            else if (type == strategy_content::Binary)
                FitBitRowHeight();
            else if (type == strategy_content::Enumeration)
                CollectEnumItems(strategy);
            for (int i = 0; i < strategy->GetPointCount(); ++i)
                HasSunRelativePoints = HasSunRelativePoints || IsSunBound(strategy->GetPoint(i)->Minutes);
            // Display point 0 is the switch in force before the cycle starts, so selection
            // normally begins at 1. Type Days begins at 0. A series with too few points selects
            // none.
            const int first = strategy->Type == TStrategy::Days ? 0 : 1;
            if (series->Count() > first)
                SelectedPoint = series->GetPoint(first);
        }
        FillHistoryCombo(CurrentStrategy());
    }
    // The grid is told about a null series too, so that it does not go on showing the old one.
    grid->SetSeries(series);
    UpdateLegendHeight();
    InvalidateGraph();
}

void TStrategyControl::UpdateValueAxis(TStrategy* strategy)
{
    if (!strategy)
        return;
    // The enumeration values are collected here only while the list is empty; SetCurrentSeries
    // empties it when the series changes.
    if (StrategyValueType(*strategy) == strategy_content::Enumeration && EnumItems.empty())
        CollectEnumItems(strategy);
    const double span = strategy->AxisUpper - strategy->AxisLower;
    // A plot 202 high with an axis from 0 to 50 gives 200 / 50 = 4 pixels per unit. An axis
    // without extent gets 0 in place of a division by zero.
    strategy->PixelsPerUnit = span != 0 ? (boxPlot->GetHeight() - 2) / span : 0;
    int widest = 0;
    for (const TStrategyAxisLabel& label : strategy->AxisLabels)
        widest = std::max(widest, TextWidth(font, label.Text));
    strategy->WidestLabel = widest;
    strategy->LabelAreaWidth = widest + 16;
    const int unitWidth = TextWidth(font, strategy->UnitText);
    // The unit text adds at most 40 pixels: labels 30 wide with a unit 55 wide need 30 + 16 + 40 =
    // 86.
    strategy->LabelAreaWidth += unitWidth < 40 ? unitWidth : 40;
    InvalidateRect(this, boxValueAxis->GetRectInControl());
}

void TStrategyControl::FitBitRowHeight()
{
    int n = 0;
    if (const TStrategy* strategy = CurrentStrategy())
        for (int i = 0; i < strategy->GetPointCount(); ++i)
            n = std::max(n, std::popcount(static_cast<std::uint16_t>(
                                TParValue3::as_int64(&strategy->GetPoint(i)->Value) & 0xFFFF)));
    // Values without a set bit still get one line.
    n = std::max(n, 1);
    if (grid->RowCount() > 2)
        grid->SetRowHeight(2, n * (grid->DefaultRowHeight - 1));
    grid->Invalidate();
}

// Keeps the two outer display points in step with the cycle while a point is dragged. The first
// repeats the last but one, the last repeats the second. With four points, 0 copies from 2 and 3
// copies from 1; their Day stays as it is. With two points each one copies itself, so nothing
// changes.
void TStrategyControl::LinkWrapPoints()
{
    TGraphMinutesSerie* series = draggedSeries;
    if (!series || series->Count() < 2)
        return;
    const int n = series->Count();
    TMinutesPoint* first = series->GetPoint(0);
    TMinutesPoint* last = series->GetPoint(n - 1);
    const TMinutesPoint* beforeLast = series->GetPoint(std::max(0, n - 2));
    const TMinutesPoint* second = series->GetPoint(std::min(1, n - 1));
    first->Minute = beforeLast->Minute;
    first->Value = beforeLast->Value;
    first->Point = beforeLast->Point;
    last->Minute = second->Minute;
    last->Value = second->Value;
    last->Point = second->Point;
    // The outer points are repeats, so neither is marked as hot.
    first->Hot = false;
    last->Hot = false;
}

void TStrategyControl::DaysViewClick(rtl::TObject*)
{
    // One day is the aim unless the caption shows that the single-day view is on now; then it is
    // seven.
    int wanted = 1;
    if (btnDaysView->Caption == QStringLiteral("-")) {
        btnDaysView->SetCaption(QStringLiteral("+"));
        wanted = 7;
    } else {
        btnDaysView->SetCaption(QStringLiteral("-"));
    }
    int n = DayCount;
    // A day count of 0 gives no length, so it is taken from the points: a highest DayTo of 9 means
    // 10 days.
    if (n == 0) {
        int last = 0;
        if (const TStrategy* strategy = CurrentStrategy())
            for (int i = 0; i < strategy->GetPointCount(); ++i)
                last = std::max(last, static_cast<int>(strategy->GetPoint(i)->DayTo));
        n = 1 + last;
    }
    // A cycle shorter than a week shows all its days and no more: 3 days with 7 wanted gives 3.
    DaysShown = std::max(1, std::min(n, wanted));
    if (DaysShown >= 2) {
        SavedFirstDay = FirstDay;
        // The view starts at a multiple of the days shown: with FirstDay 9 and 7 days, 9 % 7 = 2
        // is taken off and it starts at 7. The old day is saved first for the way back.
        FirstDay -= FirstDay % DaysShown;
        const TStrategy* strategy = CurrentStrategy();
        if (strategy && strategy->Type == TStrategy::Week) {
            const QString text = ClientText(TillTextID).replace(QStringLiteral("%s1"), GetDayName(0))
                                     .replace(QStringLiteral("%s2"), GetDayName(6));
            const int w = std::min(TextWidth(labelFont, text) + 30, MaxLegendWidth);
            if (boxLegend->GetWidth() < w) {
                boxLegend->SetWidth(w);
                // The bitmap still has the old width, so it is dropped.
                legendBitmap = QImage();
            }
        }
    } else if (FirstDay < SavedFirstDay) {
        // Back in the single-day view, the saved day returns if the view now starts before it. If
        // the user has stepped further ahead meanwhile, that position stays.
        FirstDay = SavedFirstDay;
    }
    if (CurrentSeries)
        UpdateValueAxis(CurrentStrategy());
    Invalidate();
}

void TStrategyControl::StepAnimationTimer(std::int32_t timerID, std::int32_t value, std::int32_t)
{
    const TTimerCallback callback(this, &TStrategyControl::StepAnimationTimer);
    // The value tells which animation a tick belongs to. A tick with another value comes from a
    // timer that is no longer wanted, so that timer is stopped by its ID.
    if (value != StepTimerValue) {
        TBrakvelTimers::StopTimerByID(timerID);
        return;
    }
    const bool done = EaseStep(FStepEasing.get());
    const int width = boxPlot->GetClientWidth();
    // The offset follows the eased value: 0.5 on a plot 400 wide gives 200. Without an easing
    // object the slide counts as complete.
    slideOffset = FStepEasing ? static_cast<int>(width * FStepEasing->Value) : width;
    if (done) {
        // The end position is set outright, so that rounding in the last step leaves no gap.
        slideOffset = width;
        TBrakvelTimers::StopTimer(StepTimerValue, callback);
        stepTimer = 0;
        FStepEasing.reset();
        stepDirection = 0;
    }
    InvalidateGraph();
}

// ---- day layout ----

void TStrategyControl::ApplyStrategyType(int type, TStrategy* strategy)
{
    TStrategyDayLayout layout;
    // The layout carries the present first day in, and the call below may move it; the result is
    // copied back to the members.
    layout.FirstDay = FirstDay;
    TStrategyClockSettings clock;
    clock.MinutesPerDay = MinutesPerDay;
    clock.Count = ClockCount;
    // An invalid Today falls back to the system's date, so the day table has a real day to start
    // from.
    ApplyStrategyTypeDays(layout, type, strategy, Today.isValid() ? Today : QDate::currentDate(), clock);
    DayTable = layout.DayTable;
    // For a type outside this range only the day table and the days button are taken over; day
    // count, first day, step buttons and grid rows stay.
    if (type >= TStrategy::OneDay && type <= TStrategy::DaysFromStart) {
        DayCount = layout.DayCount;
        FirstDay = layout.FirstDay;
        btnPrevDays->SetEnabled(layout.StepButtonsEnabled);
        grid->SetRowCount(layout.GridRows);
    }
    // Both step buttons share one state, so the second copies it from the first.
    btnNextDays->SetEnabled(btnPrevDays->Enabled);
    btnDaysView->SetVisible(layout.DaysViewShown);
}

void TStrategyControl::ApplyClockSettings(int clockIndex)
{
    // The defaults are applied before the search, so an unknown clock number or a strategy without
    // a group ends up with the ordinary day, not with the previous clock's.
    ApplyClock(TStrategyClockSettings{});
    const TStrategy* strategy = CurrentStrategy();
    const TImplScadaGroupItem* group =
        strategy && strategy->Implementation ? strategy->Implementation->GetGroup() : nullptr;
    TImplScadaGroupsList* list = group ? group->GetOwnerList() : nullptr;
    if (!list)
        return;
    for (int i = 0; i < list->Count(); ++i) {
        const TImplScadaGroupItem* candidate = list->GetGroup(i);
        // A strategy names its clock by number, the group's index + 1.
        if (candidate->SegmentFunction() == ClockSegmentFunction && candidate->Index() + 1 == clockIndex) {
            const auto* clock = dynamic_cast<const TScadaAlternativeClock*>(candidate->Implementation);
            if (clock)
                ApplyClock(ClockSettingsOf(clock));
            // Clock 3 is the group with index 2. Once that is found the search ends, even if its
            // implementation is no alternative clock; the defaults then stay in force.
            return;
        }
    }
}

void TStrategyControl::ApplyClock(const TStrategyClockSettings& clock)
{
    SetMinutesPerDay(clock.MinutesPerDay);
    SetHoursPerDay(clock.HoursPerDay);
    SetMinutesPerHour(clock.MinutesPerHour);
    ClockCount = clock.Count;
}

void TStrategyControl::SetMinutesPerDay(int n)
{
    // 0 means not set and selects the ordinary value; the two setters below do the same with 24
    // and 60. The graph is redrawn only on a real change.
    n = n == 0 ? 1440 : n;
    if (n != MinutesPerDay) {
        MinutesPerDay = n;
        InvalidateGraph();
    }
}

void TStrategyControl::SetHoursPerDay(int n)
{
    n = n == 0 ? 24 : n;
    if (n != HoursPerDay) {
        HoursPerDay = n;
        InvalidateGraph();
    }
}

void TStrategyControl::SetMinutesPerHour(int n)
{
    n = n == 0 ? 60 : n;
    if (n != MinutesPerHour) {
        MinutesPerHour = n;
        InvalidateGraph();
    }
}

void TStrategyControl::CollectEnumItems(TStrategy* strategy)
{
    EnumItems.clear();
    const TDefParameter* definition = strategy ? strategy->TargetParameter : nullptr;
    const TEnumRecord* enumeration = definition ? definition->FindEnum() : nullptr;
    if (!enumeration)
        return;
    const std::vector<std::uint16_t>& selection = definition->EnumSelection;
    for (int i = 0; i < enumeration->Items.Count(); ++i) {
        const std::int32_t id = static_cast<std::int32_t>(enumeration->Item(i)->ID);
        // An empty selection allows all items. The result keeps the enumeration's order, not the
        // selection's: items 1, 2, 3 with selection 3, 1 give 1, 3.
        if (selection.empty() || std::find(selection.begin(), selection.end(), id) != selection.end())
            EnumItems.push_back(id);
    }
}

// ---- small handlers ----

void TStrategyControl::ControlMouseEnter(rtl::TObject*)
{
    // Only the first entry takes the focus, so later mouse moves do not pull it away from where
    // the user has put it.
    if (!firstEntry)
        return;
    firstEntry = false;
    // The host window takes the keys from now on. The grid is not made the hover control here:
    // this runs inside the host's own hover change, and the mouse is over the graph, not the grid.
    if (BrakvelControls::TBrakvelUIHost* host = GetUIHost(); host && !host->hasFocus())
        host->setFocus();
}

void TStrategyControl::TabSetChange(BrakvelControls::TBrakvelControl* sender, bool)
{
    if (sender != tabStrategies)
        return;
    // The cell editor is closed while the old series is still current, since its cell belongs to
    // that series.
    grid->HideEditor(true);
    // The column is noted before the switch, because SetCurrentSeries gives the grid a new series
    // and selects a point of its own.
    const int column = grid->Col;
    const int index = tabStrategies->TabIndex;
    if (index < 0 || index >= SeriesList.Count())
        return;
    SetCurrentSeries(static_cast<TGraphMinutesSerie*>(SeriesList.GetSerie(index)));
    // Grid column c shows the point of display point c (display point 0 is the one in force at
    // the start of the cycle).
    if (CurrentSeries && column >= 0 && column < CurrentSeries->Count())
        SelectedPoint = CurrentSeries->GetPoint(column);
}

// StepDay takes 0 for forward and 1 for back.
void TStrategyControl::NextDaysClick(rtl::TObject*) { StepDay(0); }

void TStrategyControl::PrevDaysClick(rtl::TObject*) { StepDay(1); }

void TStrategyControl::PlotResize(rtl::TObject* sender)
{
    if (sender == boxPlot)
        for (int i = 0; i < SeriesList.Count(); ++i) {
            auto* series = static_cast<TGraphMinutesSerie*>(SeriesList.GetSerie(i));
            // Outlines were worked out for the old plot size, so they are cleared for all series,
            // not just the current one.
            series->OutlinePath.clear();
        }
    Invalidate();
}

void TStrategyControl::InvalidateGraph()
{
    InvalidateRect(this, boxGraph->GetRectInControl());
}

void TStrategyControl::RefreshGridIfCurrent(const TStrategy* strategy)
{
    if (strategy == CurrentStrategy())
        grid->Rebuild();
}

// ---- clipboard ----

void TStrategyControl::CopyToClipboard()
{
    ui::SystemClipboard system;
    sys::Clipboard& clipboard = ClipboardSource ? *ClipboardSource : system;
    const QString format = QString::fromLatin1(KPTClipboardFormat);
    // An earlier copy never outlives a copy that had nothing to take.
    if (clipboard.HasFormat(format))
        clipboard.Clear();
    const TStrategy* strategy = CurrentStrategy();
    if (!strategy)
        return;
    // The record lives in this variable because WriteStrategyTree gets only a pointer to it.
    std::optional<TDefParameterFields> fields;
    if (strategy->TargetParameter)
        fields = DefParameterFields(*strategy->TargetParameter);
    // Without its parameter the strategy goes as a tree without children, which pastes nothing.
    TKPTObject tree;
    WriteStrategyTree(*strategy, fields ? &*fields : nullptr, tree);
    CopyTreeToClipboard(tree, clipboard, format, QByteArray(StrategyClipboardName));
}

void TStrategyControl::PasteFromClipboard()
{
    // The menu may still show the paste item in a read-only control, so the refusal has to happen
    // here.
    if (!Editable)
        return;
    TKPTObject tree;
    ui::SystemClipboard system;
    try {
        if (!PasteTreeFromClipboard(ClipboardSource ? *ClipboardSource : system,
                                    QString::fromLatin1(KPTClipboardFormat), QByteArray(StrategyClipboardName), tree))
            return;
    } catch (const std::exception&) {
        // A block whose length does not fit pastes nothing.
        return;
    }
    // One record per strategy, made before the search so that none moves while it is read.
    std::vector<std::optional<TDefParameterFields>> fields;
    // Entry i belongs to Strategies[i], also where there is no parameter; the lookup below depends
    // on equal positions.
    for (const TStrategy* s : Strategies)
        fields.push_back(s->TargetParameter ? std::optional(DefParameterFields(*s->TargetParameter)) : std::nullopt);
    const TStrategyPaste pasted = PasteStrategyTree(tree, Strategies, [this, &fields](const TStrategy& s) -> const TDefParameterFields* {
        // PasteStrategyTree passes on only strategies from this same list, so the search by
        // address finds one and the index stays in range.
        const auto at = std::find(Strategies.begin(), Strategies.end(), &s) - Strategies.begin();
        return fields[static_cast<std::size_t>(at)] ? &*fields[static_cast<std::size_t>(at)] : nullptr;
    });
    if (!pasted.Target)
        return;
    // Taken settings may change the type and with it the day layout. Another strategy than the
    // current one gets its layout when SetCurrentSeries makes it current.
    if (pasted.SettingsTaken && pasted.Target == CurrentStrategy())
        ApplyStrategyType(pasted.Target->Type, pasted.Target);
    // The paste has replaced the strategy's points, so the series must be rebuilt before the grid
    // and the graph are drawn from it.
    RebuildSeries(pasted.Target);
    UpdateValueAxis(pasted.Target);
    RefreshGridIfCurrent(pasted.Target);
    Invalidate();
}
