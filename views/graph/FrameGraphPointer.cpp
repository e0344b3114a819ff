/*
 * Turns the chart's mouse, zoom, scroll and timer callbacks into zooming, a cursor read-out and
 * legend updates. ConnectChartPointer hooks the handlers up; a pointer move then runs through
 * GraphMouseMove to UpdateCursorValues, which stores the sample at the cursor time in the line of
 * each active series. CursorX is the cursor's pixel column, -1 for none, and CursorAxisRange the
 * axis range its values were read for, which lets ChartAfterDraw notice stale ones. Press, series
 * click and release share MouseDownX, MouseDownY and SeriesHit and count on that order.
 */
#include "views/graph/FrameGraph.h"

#include "app/core/EventChannels.h"
#include "app/core/MessageForm.h"
#include "client/GraphsPerFormList.h"
#include "client/TerminalDeviceData.h"
#include "client/VuskClient.h"
#include "client/VuskClientCanTerminals.h"
#include "foundation/DecimalWords.h"
#include "foundation/NaNCodes.h"
#include "foundation/ParStamp.h"
#include "foundation/TimeUtils.h"
#include "localdb/DefParameter.h"
#include "platform/chart/Chart.h"
#include "platform/chart/ChartSeries.h"
#include "platform/rtl/DateTimeFormat.h"
#include "platform/sys/TickCount.h"
#include "views/graph/FastLineNullSeries.h"
#include "views/graph/GraphCodes.h"
#include "views/graph/GraphItem.h"
#include "views/graph/GraphViewInfo.h"
#include "views/graph/ResolutionCombo.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QTimer>

#include <cmath>

using bkv::parvalue::TParValue3;

namespace {

// Both messages go to the parent with this frame's pointer as the first parameter.
constexpr unsigned WM_VIEW_CTRL_CLICK = sys::WM_APP + 514;
constexpr unsigned WM_VIEW_ACTIVITY = sys::WM_APP + 511;
// Smallest horizontal travel of a drag that counts as a zoom: pressed at 100, a release at 105
// does nothing, one at 106 zooms.
constexpr int ZoomPixels = 6;
// Times are counted in days, so a millisecond is this fraction of one.
constexpr double Millisecond = 1.0 / 86400000;
// Upper limit of calendar days with sun marks; DrawSunMarks indexes SunMarks from 0 to SunDays -
// 1.
constexpr int SunDays = 10;

} // namespace

void TfrmGraph::ConnectChartPointer()
{
    Graph->OnMouseDown = [this](QMouseEvent* e) { GraphMouseDown(*e); };
    Graph->OnMouseMove = [this](QMouseEvent* e) { GraphMouseMove(e->position().toPoint(), e->buttons()); };
    Graph->OnMouseUp = [this](QMouseEvent* e) { GraphMouseUp(*e); };
    Graph->OnClickSeries = [this](chart::TChartSeries* series, int, QMouseEvent*) { GraphClickSeries(series); };
    Graph->OnZoom = [this] { PeriodChanged(true); };
    Graph->OnUndoZoom = [this] { GraphUndoZoom(); };
    // Scrolled stays set until the next context popup request, which it suppresses once.
    Graph->OnScroll = [this] {
        Scrolled = true;
        PeriodChanged(true);
    };
    Graph->OnContextPopup = [this](const QPoint& pos, bool& handled) { GraphContextPopup(pos, handled); };

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    QObject::connect(Timer1, &QTimer::timeout, this, [this] { Timer1Timer(); });
    Timer1->start(500);

    PopupMenu2 = new QMenu(this);
    PopupMenu2->setObjectName(QStringLiteral("PopupMenu2"));
    QAction* today = PopupMenu2->addAction(QString(), this, [this] { actGraphTodayExecute(); });
    today->setProperty("Tag", 2210);
    mnuSavePeriod = PopupMenu2->addAction(QString(), this, [this] { mnuSavePeriodClick(); });
    mnuSavePeriod->setObjectName(QStringLiteral("mnuSavePeriod"));
    mnuSavePeriod->setProperty("Tag", 2232);
    mnuLoadPeriod = PopupMenu2->addAction(QString(), this, [this] { mnuLoadPeriodClick(); });
    mnuLoadPeriod->setObjectName(QStringLiteral("mnuLoadPeriod"));
    mnuLoadPeriod->setProperty("Tag", 2233);
    // The cursor is taken off before the menu opens: DrawCursorLine runs for its column, then -1
    // records that none is shown. The load entry appears only while a period is remembered.
    QObject::connect(PopupMenu2, &QMenu::aboutToShow, this, [this] {
        if (CursorX != -1) {
            DrawCursorLine(CursorX);
            CursorX = -1;
        }
        mnuLoadPeriod->setVisible(RememberedPeriod().Set);
    });
}

// Clearing MovedSinceDown arms the next move to start a zoom; GraphMouseMove sets it again on that
// first move.
void TfrmGraph::GraphMouseDown(const QMouseEvent& event)
{
    MovedSinceDown = false;
    GeneralMouseDown(event);
}

void TfrmGraph::GeneralMouseDown(const QMouseEvent& event)
{
    const QPoint pos = event.position().toPoint();
    MouseDownX = pos.x();
    MouseDownY = pos.y();
    // Cleared on each press and set again by GraphClickSeries, so the click callback has to come
    // after this one for GraphMouseUp to see a hit.
    SeriesHit = false;
    setFocus();
    if (event.button() == Qt::LeftButton && (event.modifiers() & Qt::ControlModifier))
        SendFormMessage(parent(), WM_VIEW_CTRL_CLICK, reinterpret_cast<sys::WParam>(this), 0);
    Graph->update();
}

// The series' Tag holds the record ID of its line, which is how a chart series is traced back to
// the view's line. The hit is noted even without a view.
void TfrmGraph::GraphClickSeries(chart::TChartSeries* series)
{
    if (TGraphViewInfo* info = Sync.ViewInfo)
        SelectLine(TGraphViewInfo::FindLineByRecordID(info->Lines.get(), static_cast<std::int32_t>(series->Tag)));
    SeriesHit = true;
}

void TfrmGraph::GraphMouseMove(const QPoint& pos, Qt::MouseButtons buttons)
{
    const QRect plot = Graph->ChartRect();
    const bool inside = plot.contains(pos);
    // Only the first move after a press can start the chart's zoom. If that move is already
    // outside the plot, the rest of the drag starts none.
    if ((buttons & Qt::LeftButton) && !MovedSinceDown && !Graph->ZoomActive() && inside)
        Graph->StartZoom(pos);
    MovedSinceDown = true;
    // A changed column ends the old cursor before a new one is drawn. A pointer leaving the plot
    // straight up or down keeps its column, so CursorX stays set then.
    if (CursorX != -1 && CursorX != pos.x()) {
        DrawCursorLine(CursorX);
        CursorX = -1;
    }
    TGraphViewInfo* info = Sync.ViewInfo;
    const std::uint32_t source = info && info->Connection ? static_cast<std::uint32_t>(info->Connection->ServerID()) : 0;
    if (inside) {
        if (CursorX != pos.x()) {
            DrawCursorLine(pos.x());
            CursorX = pos.x();
        }
        CursorFollowsPointer = true;
        UpdateCursorValues(pos.x());
    } else {
        // A time of 0 tells receivers that the pointer is off the plot. The event source is the
        // server's ID, or 0 without a view or connection.
        Sync.CursorTime = 0;
        NotifyEvent(source, 1, CursorCode, reinterpret_cast<std::intptr_t>(&Sync));
    }
    GeneralMouseMove();
}

// Converts the pixel column to a time on the bottom axis and refreshes the values of all lines
// with an active series. Also called without pointer movement, by the timer and after a zoom, so
// it must not assume that the pointer is at x.
void TfrmGraph::UpdateCursorValues(int x)
{
    TGraphViewInfo* info = Sync.ViewInfo;
    if (!info)
        return;
    const std::uint32_t source = info->Connection ? static_cast<std::uint32_t>(info->Connection->ServerID()) : 0;
    const double time = Graph->BottomAxis().CalcPosPoint(x);
    bool first = true;
    for (int s = 0; s < Graph->SeriesCount(); ++s) {
        chart::TChartSeries* series = Graph->Series(s);
        if (!series->Active)
            continue;
        TGraphItem* line = TGraphViewInfo::FindLineByRecordID(info->Lines.get(), static_cast<std::int32_t>(series->Tag));
        if (!line)
            continue;
        UpdateLineCursorValue(line, s, series, time);
        // The shared cursor time is set and announced once per pass, at the first line found. The
        // event therefore goes out before the remaining lines have their new values.
        if (first) {
            first = false;
            Sync.CursorTime = time;
            if (CursorFollowsPointer)
                NotifyEvent(source, 1, CursorCode, reinterpret_cast<std::intptr_t>(&Sync));
        }
    }
    // Records the range these values belong to. Without it, ChartAfterDraw would find the range
    // changed at every redraw and do this work again.
    KeepCursorAxis();
    // The legend's value, minimum, maximum and average columns.
    for (int id : {3, 4, 5, 6})
        if (const int col = grdLegend->IndexOfVisibleColumnId(id); col >= 0)
            grdLegend->InvalidateColumn(col);
}

void TfrmGraph::KeepCursorAxis()
{
    CursorAxisRange = {Graph->BottomAxis().Minimum(), Graph->BottomAxis().Maximum()};
}

// Exact comparison is enough here, because the stored limits are unmodified copies of the axis
// limits.
bool TfrmGraph::CursorAxisHolds() const
{
    return CursorAxisRange == std::pair{Graph->BottomAxis().Minimum(), Graph->BottomAxis().Maximum()};
}

void TfrmGraph::GeneralMouseMove()
{
    SendFormMessage(parent(), WM_VIEW_ACTIVITY, reinterpret_cast<sys::WParam>(this), 0);
}

// Handles a drag that began on a series: rightwards zooms into the dragged rectangle, leftwards
// undoes the zoom. The minimum and maximum of the two heights let the drag run up or down.
void TfrmGraph::GraphMouseUp(const QMouseEvent& event)
{
    const QPoint pos = event.position().toPoint();
    if (event.button() == Qt::LeftButton && SeriesHit && std::abs(MouseDownX - pos.x()) >= ZoomPixels) {
        if (MouseDownX < pos.x()) {
            Graph->ZoomRect(QRect(QPoint(MouseDownX, std::min(MouseDownY, pos.y())),
                                  QPoint(pos.x(), std::max(MouseDownY, pos.y()))));
            btnMoveBigNext->setEnabled(false);
            // When the current time lies right of the zoomed range, following stops and the
            // big-step button becomes usable; otherwise the graph follows the time again.
            if (FollowedNow() > Graph->BottomAxis().Maximum()) {
                KillTimer(FollowTimer);
                btnMoveBigNext->setEnabled(true);
            } else {
                StartFollowNow();
            }
        } else {
            Graph->UndoZoom();
        }
    }
    btnMoveNext->setEnabled(true);
}

void TfrmGraph::GraphUndoZoom()
{
    TGraphViewInfo* info = Sync.ViewInfo;
    if (!info)
        return;
    // Read before PeriodChanged runs, and in local time, so that the day limits below fall on
    // local midnight.
    const double e = UniversalToLocalTime(info->PeriodEnd);
    PeriodChanged(true);
    double margin = 2 * Hour;
    switch (cboResolution->currentIndex()) {
    case 1:
        info->PeriodEnd = LocalToUniversalTime(e + 0.5 * Hour - Millisecond);
        margin = 0.25 * Hour;
        break;
    case 2:
        // Last millisecond of the local day: an end of 14:20 on the 10th becomes 23:59:59.999 on
        // the 10th. The next two cases work alike and reach the end of the 13th and of the 24th.
        info->PeriodEnd = LocalToUniversalTime(std::trunc(e) + 1 - Millisecond);
        break;
    case 3:
        info->PeriodEnd = LocalToUniversalTime(std::trunc(e) + 4 - Millisecond);
        break;
    case 4:
        info->PeriodEnd = LocalToUniversalTime(std::trunc(e) + 15 - Millisecond);
        break;
    default:
        break;
    }
    const double now = PlaceAtNow();
    // Limits the empty stretch after the current time to the margin, or to a fifth of the span if
    // that is less. With a margin of 2 hours, a 6 hour span gets 1.2 hours and a 24 hour span the
    // full 2. The span is measured before the end is moved.
    if (info->PeriodEnd > now + margin) {
        const double span = info->PeriodEnd - info->PeriodStart;
        info->PeriodEnd = now + (margin * 5 > span ? span / 5 : margin);
    }
    if (info->PeriodEnd > now)
        StartFollowNow();
    ApplyResolution(false);
}

void TfrmGraph::GraphContextPopup(const QPoint& pos, bool& handled)
{
    // A request that follows a scroll opens no menu but uses up the flag. Otherwise, a position
    // with x of 0 or less opens the menu at the chart's top left corner.
    if (!Scrolled) {
        PopupMenu2->popup(Graph->mapToGlobal(pos.x() > 0 ? pos : QPoint()));
        Graph->update();
    }
    Scrolled = false;
    handled = true;
}

void TfrmGraph::UpdateLineCursorValue(TGraphItem* line, int seriesIndex, chart::TChartSeries* series, double time)
{
    const int i = FindSampleIndex(seriesIndex, time);
    // Set before the early return, so a line without a sample at this time is marked invalid
    // although LastValue keeps its old content.
    line->LastValueValid = i != -1;
    if (i == -1 || !line->Record || !line->Record->Visible || !line->DisplayParameter)
        return;
    const double x = series->XValues[static_cast<std::size_t>(i)];
    const double y = series->YValues[static_cast<std::size_t>(i)];
    const TDefParameter* display = line->DisplayParameter;
    if (line->Variant) {
        line->LastValue = MakeVariantValue(display, x, y);
    } else {
        // A sample coloured clNone carries a code instead of a measurement: its whole part is
        // turned into the NaN that stands for that code.
        const double number = series->GetValueColor(i) == rtl::clNone
                                  ? MakeNaNDouble(static_cast<std::uint32_t>(std::trunc(y)))
                                  : y;
        TParValue3::create_from_double(display->GetContentType(), 0, static_cast<std::uint16_t>(display->FK_EnumID),
                                       &line->LastValue, DateTimeToSeconds2000(x), display->Factor, number);
    }
    // Each line with a sample overwrites this label, so it ends up with the sample time of the
    // last one handled.
    labSampleDateTime->setText(rtl::DateTimeToStr(UniversalToLocalTime(x)));
}

// Builds a value from a plotted number. For the variant class the bits of y hold a packed word,
// split here into quantity and value; any other class takes y as a plain number with the
// definition's factor. Printing uses it for the statistics too.
TParValue3 TfrmGraph::MakeVariantValue(const TDefParameter* definition, double x, double y)
{
    TParValue3 value{};
    const ParStamp stamp = DateTimeToSeconds2000(x);
    if (definition->TypeClass() == VariantClass) {
        const std::uint32_t word = TVariant32::FromBits(y);
        TParValue3::create_variant(TVariant32::QuantityOf(word), stamp, &value, TVariant32::ValueOf(word));
    } else {
        TParValue3::create_from_double(definition->GetContentType(), 0, static_cast<std::uint16_t>(definition->FK_EnumID),
                                       &value, stamp, definition->Factor, y);
    }
    return value;
}

void TfrmGraph::ChartAfterDraw(QPainter& painter)
{
    // A zoom or a pan moves the place under a cursor that stays where it was drawn.
    if (CursorX != -1 && !CursorAxisHolds())
        UpdateCursorValues(CursorX);
    if (TGraphViewInfo* info = Sync.ViewInfo)
        for (int i = 0; i < info->LineCount(); ++i)
            if (TFastLineNullSeriesGDIPlus* series = info->LineAt(i)->Series.get())
                series->FillBand();
    const QRect r = Graph->ChartRect();
    painter.setPen(QPen(Qt::black));
    painter.drawLine(r.bottomLeft(), r.topLeft());
    painter.drawLine(r.topLeft(), r.topRight());
    painter.drawLine(r.topRight(), r.bottomRight());
    DrawSunMarks(painter);
}

void TfrmGraph::DrawSunMarks(QPainter& painter)
{
    if (!ShowSunrise)
        return;
    const chart::TChartAxis& axis = Graph->BottomAxis();
    const double d0 = std::trunc(axis.Minimum());
    const double d1 = std::trunc(axis.Maximum());
    // Ten calendar days at most: an axis from 3.6 to 12.2 gives days 3 to 12, a difference of 9,
    // and is still marked.
    if (d1 - d0 > SunDays - 1)
        return;
    const int top = Graph->ChartRect().top();
    QFont font = painter.font();
    font.setPixelSize(14);
    painter.save();
    painter.setFont(font);
    painter.setBrush(Qt::NoBrush);
    const TGraphViewInfo* info = Sync.ViewInfo;
    const double start = info ? info->PeriodStart : axis.Minimum();
    const double end = info ? info->PeriodEnd : axis.Maximum();
    for (double d = d0; d <= d1; d += 1) {
        // Entry 0 belongs to the axis' first day, so SunMarks must be filled for the same starting
        // day. A NaN sunrise skips the whole day, sunset included.
        const TSunMark& mark = SunMarks[static_cast<std::size_t>(d - d0)];
        if (IsNaN(mark.SunriseFraction))
            continue;
        // Places the mark by the day fraction on the axis, but prints the separate local time.
        // Marks outside the view's period are dropped even if the axis reaches further.
        auto draw = [&](double fraction, double local, const QImage* image) {
            const double t = d + fraction;
            if (t < start || t > end)
                return;
            const int x = axis.CalcPosValue(t);
            if (image)
                painter.drawImage(QRect(x - 9, top, 35, 20), *image);
            painter.drawText(QRect(x - 20, top + 20, 40, 18), Qt::AlignCenter | Qt::TextSingleLine,
                             rtl::FormatDateTime(QStringLiteral("hh:nn"), local));
        };
        draw(mark.SunriseFraction, mark.SunriseTime, SunriseImage);
        draw(mark.SunsetFraction, mark.SunsetTime, SunsetImage);
    }
    painter.restore();
}

// Runs every 500 ms and shows the age of the last update and the device time of the current line's
// terminal, or a dash if line, record, connection or terminal is lacking.
void TfrmGraph::Timer1Timer()
{
    TGraphViewInfo* info = Sync.ViewInfo;
    if (!info) {
        labAge->clear();
        return;
    }
    labAge->setText(rtl::TimeToStr((sys::GetTickCount() - info->LastUpdate) * Millisecond));
    // Figures that changed since (a reply's statistics, new captions) are shown now, also while
    // the pointer is away from the plot; a cursor left on the plot takes its values anew from the
    // samples that came, not from those of the period before.
    if (info->LegendChanged) {
        info->LegendChanged = false;
        if (CursorX != -1)
            UpdateCursorValues(CursorX);
        if (grdLegend)
            grdLegend->InvalidateGrid();
    }
    QString clock = QStringLiteral("-");
    const TGraphItem* line = TGraphViewInfo::FindLineByRecordID(info->Lines.get(), info->CurrentLineID);
    TVuskClientCanTerminals* terminals = info->Connection ? TVuskClientCanTerminals::Of(info->Connection) : nullptr;
    if (line && line->Record && terminals)
        if (TTerminalDeviceData* device = terminals->FindTerminal(static_cast<std::uint32_t>(line->Record->TerminalID)))
            clock = rtl::DateTimeToStr(device->GetDeviceTime());
    Label2->setText(clock);
}
