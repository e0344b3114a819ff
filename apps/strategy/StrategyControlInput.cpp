// What the strategy control does with keys and the mouse: choosing, dragging, adding and deleting
// points, stepping through the days and fading the legend.
#include "app/core/EnvironmentChecks.h"
#include "apps/strategy/GraphMinutesSerie.h"
#include "apps/strategy/Strategy.h"
#include "apps/strategy/StrategyValueType.h"
#include "apps/strategy/StrategyControl.h"
#include "apps/strategy/StrategyDrag.h"
#include "apps/strategy/StrategyGrid.h"
#include "apps/strategy/StrategyGridEdits.h"
#include "apps/strategy/StrategyPoint.h"
#include "controls/GridInplaceEdit.h"
#include "foundation/BrakvelTimers.h"
#include "foundation/TimeUtils.h"
#include "gfx/BrakvelGraphics.h"
#include "gfx/BrakvelUIHost.h"
#include "gfx/TabSet.h"
#include "localdb/DefParameter.h"

#include <QCursor>
#include <QMenu>
#include <QPainterPathStroker>

#include <algorithm>
#include <cmath>

using bkv::parvalue::TParValue3;

namespace {
// DoMouseUp compares with >=, so a point released 50 pixels outside the plot is deleted and one
// released 49 pixels outside is kept.
constexpr int DeleteDistance = 50;



// Pixels from a point to a rectangle; 0 inside.
int DistanceTo(const QRect& r, QPoint p)
{
    // At most one of the two differences is positive, so the maximum is the overshoot on that
    // axis. With left 10 and right 109, x 150 gives 41 and x 60 gives 0.
    const int dx = std::max({r.left() - p.x(), 0, p.x() - r.right()});
    const int dy = std::max({r.top() - p.y(), 0, p.y() - r.bottom()});
    return static_cast<int>(std::hypot(dx, dy));
}

// Decides whether a value's aux word may be carried into a new value. The callers use 0 when it
// may not.
bool KeepsAuxWord(const TParValue3& value)
{
    return (value.flags & 0x10) && value.content_type != strategy_content::Binary && value.content_type != strategy_content::Enumeration;
}
} // namespace

// With a target parameter, its factor and the strategy's value type apply, and the quantity comes
// from DefaultValue. Without one, DefaultValue supplies the type and the factor is 1.0.
// RemovePoint assigns the result back to DefaultValue, so it is built apart from the model it
// reads.
TParValue3 TStrategyControl::MakeValueFromDouble(const TStrategy& strategy, double number)
{
    TParValue3 value{};
    const TParValue3& model = strategy.DefaultValue;
    if (const TDefParameter* definition = strategy.TargetParameter) {
        const unsigned type = static_cast<unsigned>(StrategyValueType(strategy));
        TParValue3::create_numeric(type, bkv::parvalue::QuantityOf(&model), bkv::parvalue::CurrentParStamp(), &value,
                                   definition->GetFactor(), number);
    } else {
        const std::uint16_t aux = KeepsAuxWord(model) ? model.aux : 0;
        TParValue3::create_numeric(model.content_type, aux, bkv::parvalue::CurrentParStamp(), &value, 1.0, number);
    }
    return value;
}

void TStrategyControl::Realign()
{
    TBrakvelControl::Realign();
    if (!boxPlot)
        return;
    if (plotBitmaps[0].width() != boxPlot->GetWidth())
        CreatePlotBitmaps();
    if (grid)
        grid->Invalidate();
    slideOffset = boxPlot->GetClientWidth();
}

// Relies on the flags and Hot marks that HotSeriesAt left at the last mouse move. A hot point goes
// before a hot series, and repeated clicks on one spot walk through what overlaps there.
void TStrategyControl::Click()
{
    TStrategy* strategy = CurrentStrategy();
    if (!strategy)
        return;
    UpdateValueAxis(strategy);
    if (hoverFlags & 2) {
        SelectNextPoint();
        const int start = SeriesList.IndexOf(CurrentSeries);
        int index = start;
        // SelectedPoint is still null when the current series has no further hot point, and the
        // search moves to the other series. With three series and start 1 it visits 2, then 0, and
        // stops on returning to 1.
        while (!SelectedPoint && SeriesList.Count() > 1) {
            index = (index + 1) % SeriesList.Count();
            if (index == start)
                break;
            auto* series = static_cast<TGraphMinutesSerie*>(SeriesList.GetSerie(index));
            if (!series->Hot)
                continue;
            tabStrategies->TabIndex = index;
            SetCurrentSeries(series);
            SelectedPoint = nullptr;
            SelectNextPoint();
        }
        InvalidateGraph();
    } else if (hoverFlags & 1) {
        const int start = SeriesList.IndexOf(CurrentSeries);
        // Begins one past the current series and ends before reaching it again: with three series
        // and start 2 the order is 0, 1.
        for (int n = 1; n < SeriesList.Count(); ++n) {
            const int index = (start + n) % SeriesList.Count();
            auto* series = static_cast<TGraphMinutesSerie*>(SeriesList.GetSerie(index));
            if (series->Hot) {
                tabStrategies->TabIndex = index;
                tabStrategies->Invalidate();
                SetCurrentSeries(series);
                break;
            }
        }
    }
}

// Takes the first hot point after the selected one, or leaves SelectedPoint null if none follows.
// Click uses that null to go on to another series, and the next search starts from the first point
// again.
void TStrategyControl::SelectNextPoint()
{
    TStrategy* strategy = CurrentStrategy();
    if (!strategy)
        return;
    int start = SelectedPoint ? CurrentSeries->IndexOf(SelectedPoint) : -1;
    // A Days strategy may pick the selected point again, while other types start one later: index
    // 3 searches from 3 or from 4. With nothing selected, -1 + 0 is raised to 0.
    start = std::max(0, start + (strategy->Type == TStrategy::Days ? 0 : 1));
    SelectedPoint = nullptr;
    for (int i = start; i < CurrentSeries->Count(); ++i) {
        TMinutesPoint* p = CurrentSeries->GetPoint(i);
        if (!p->Hot)
            continue;
        SelectedPoint = p;
        const int index = strategy->FindPointIndex(p->Day, p->Minute);
        if (index >= 0 && index + grid->FixedCols() < grid->ColCount() && grid->RowCount() > 2)
            grid->FocusCell(index + grid->FixedCols(), 2, true, true);
        break;
    }
    grid->Invalidate();
}

void TStrategyControl::SelectDisplayPoint(TMinutesPoint* point)
{
    TStrategy* strategy = CurrentStrategy();
    if (!strategy || !point)
        return;
    if (point != SelectedPoint) {
        SelectedPoint = point;
        if (point->Point)
            strategy->SelectQuantity(static_cast<std::uint8_t>(bkv::parvalue::QuantityOf(&point->Point->Value)));
        InvalidateGraph();
        grid->Invalidate();
    }
    if (point->Day < FirstDay || point->Day > FirstDay + DaysShown - 1) {
        // Views begin at multiples of DaysShown: with 3 days shown, day 7 gives 7 - 1 = 6 and the
        // view covers days 6 to 8. The max prevents a remainder by zero.
        FirstDay = point->Day - point->Day % std::max(1, DaysShown);
        InvalidateGraph();
        grid->Invalidate();
    }
}

void TStrategyControl::SetNowMarker(int day, int minute)
{
    if (day == nowDay && minute == nowMinute)
        return;
    nowDay = day;
    nowMinute = minute;
    InvalidateGraph();
}

void TStrategyControl::EndGridEdit()
{
    if (grid->InplaceEditor && grid->EditorMode)
        grid->HideEditor(true);
}

// Moves the view forward for 0 and back for 1; larger values are refused. FStepEasing being set
// marks a slide in progress, so a step requested meanwhile is dropped, not queued.
void TStrategyControl::StepDay(unsigned backward)
{
    TStrategy* strategy = CurrentStrategy();
    if (FStepEasing || !strategy || backward > 1)
        return;
    if (strategy->Type == TStrategy::Week && DaysShown != 1)
        return;
    FirstDay = SteppedFirstDay(strategy->Type, FirstDay, DaysShown, DayCount, backward == 1);
    grid->Invalidate();
    stepDirection = static_cast<int>(backward);
    FStepEasing = NoRemoteDesktopSession() ? NewEaseCurve(1.3, 1000) : NewEaseCurve(20, 2e-6);
    plotIndex = 1 - plotIndex;
    slideOffset = 0;
    stepTimer = TBrakvelTimers::StartTimer(25, StepTimerValue, 0,
                                           TTimerCallback(this, &TStrategyControl::StepAnimationTimer));
    InvalidateGraph();
}

void TStrategyControl::HostExit()
{
    // DoMouseMove reaches 0.8 at 75 pixels from the legend, so leaving the window counts as being
    // far away from it.
    if (LegendFactor != 0.8) {
        LegendFactor = 0.8;
        InvalidateRect(this, boxLegend->GetRectInControl());
    }
    // Focus went to a pick list dropped above the window: the editor goes with it.
    BrakvelControls::TBrakvelUIHost* host = GetUIHost();
    if (host && host->mapFromGlobal(QCursor::pos()).y() < 0 && grid->InplaceEditor && grid->InplaceEditor->ListVisible)
        grid->HideEditor(true);
}

void TStrategyControl::ContextPopup(int X, int Y)
{
    const QRect graph = TRectToGdipRect(boxGraph->GetRectInControl());
    if (Y >= graph.top() && Y < graph.bottom() + 1 && menu) {
        if (BrakvelControls::TBrakvelUIHost* host = GetUIHost())
            host->ContextPopupRouted = true;
        menu->popup(QCursor::pos());
    }
    (void)X;
}

void TStrategyControl::DoKeyDown(std::uint16_t& Key, ui::TShiftState Shift, bool passedUp)
{
    TBrakvelControl::DoKeyDown(Key, Shift, passedUp);
    switch (Key) {
    case 27:
        // Cancels a drag by putting back the place and value saved at mouse down, both in the
        // display point and in the strategy point behind it. Without a drag the key goes to
        // ClickBack.
        if (DraggedPoint && draggedSeries) {
            auto* strategy = static_cast<TStrategy*>(draggedSeries->Owner);
            DraggedPoint->Day = dragOriginDay;
            DraggedPoint->Minute = dragOriginMinute;
            DraggedPoint->Value = dragOriginValue;
            if (TStrategyPoint* point = DraggedPoint->Point) {
                point->Minutes = DraggedMinutesWord(point->Minutes, dragOriginMinute);
                // The drag changes the days under this same condition, so the undo does too. The
                // max keeps a negative day from wrapping to a large unsigned number.
                if (point->DayFrom == point->DayTo && strategy->Type != TStrategy::OneDay)
                    point->DayFrom = point->DayTo = static_cast<std::uint16_t>(std::max(0, dragOriginDay));
                point->Value = MakeValueFromDouble(*strategy, dragOriginValue);
            }
            draggedSeries->Reposition(DraggedPoint);
            if (strategy->Type != TStrategy::Days)
                LinkWrapPoints();
            InvalidateGraph();
            grid->Invalidate();
            // With the drag ended here, the coming button release finds no dragged point and
            // neither deletes it nor marks the strategy as modified.
            EndDrag();
            Key = 0;
        } else {
            ClickBack();
        }
        break;
    case 33:
    case 38:
    case 39:
        StepDay(0);
        break;
    case 34:
    case 37:
    case 40:
        StepDay(1);
        break;
    case 46:
        DeleteSelectedPoint();
        break;
    case 67:
        if (Shift.Contains(ui::ssCtrl))
            CopyToClipboard();
        break;
    case 86:
        PasteFromClipboard();
        break;
    default:
        break;
    }
}

void TStrategyControl::DeleteSelectedPoint()
{
    TStrategy* strategy = CurrentStrategy();
    if (!Editable || !strategy || !SelectedPoint || !SelectedPoint->Point)
        return;
    const double value = SelectedPoint->Value;
    TStrategyPoint* point = SelectedPoint->Point;
    SelectedPoint = nullptr;
    // Clears the point bit and keeps the series bit, so a click before the next mouse move does
    // not look for the point just deleted.
    hoverFlags &= static_cast<std::uint8_t>(~2);
    RemovePoint(*strategy, point, value);
}

// Shared by DeleteSelectedPoint and by dragging a point out of the plot. Both clear a selection of
// this point beforehand, while DraggedPoint is dropped here. If the strategy does not remove the
// point, nothing else changes.
void TStrategyControl::RemovePoint(TStrategy& strategy, TStrategyPoint* point, double originValue)
{
    if (!strategy.RemovePoint(point))
        return;
    if (DraggedPoint && DraggedPoint->Point == point)
        DraggedPoint = nullptr;
    RebuildSeries(&strategy);
    // The last point leaves its value behind as the default. When a lone point at 21.5 is dragged
    // out of the plot, the default is made from 21.5, not from the value reached on the way.
    if (strategy.GetPointCount() == 0)
        strategy.DefaultValue = MakeValueFromDouble(strategy, originValue);
    InvalidateGraph();
    RefreshGridIfCurrent(&strategy);
}

void TStrategyControl::EndDrag()
{
    DraggedPoint = nullptr;
    draggedSeries = nullptr;
    dragState = 0;
    // DoMouseDown does not reset this distance. Left at 50 or more, it would make a later plain
    // click on a point delete that point on release.
    DragDistance = 0;
}

void TStrategyControl::DoMouseDown(ui::TMouseButton Button, ui::TShiftState Shift, int X, int Y)
{
    EndGridEdit();
    TBrakvelControl::DoMouseDown(Button, Shift, X, Y);
    if (BrakvelControls::TBrakvelUIHost* host = GetUIHost(); host && !host->CaptureControl)
        host->SetCaptureControl(this);
    dragState = 0;
    mouseDownPoint = QPoint(X, Y);
    mouseDown = Button == ui::mbLeft;
    if (Button != ui::mbLeft || !Editable)
        return;
    if (hoverFlags & 2) {
        // Where hot points overlap, the selected one is taken first, so the point picked by a
        // click is the one that the next drag moves.
        TMinutesPoint* found = SelectedPoint && SelectedPoint->Hot ? SelectedPoint : nullptr;
        TGraphMinutesSerie* foundSeries = found ? CurrentSeries : nullptr;
        // A hot point of the current series wins at once; otherwise the last one found.
        for (int s = 0; !(found && foundSeries == CurrentSeries) && s < SeriesList.Count(); ++s) {
            auto* series = static_cast<TGraphMinutesSerie*>(SeriesList.GetSerie(s));
            if (!series->Hot)
                continue;
            for (int i = series->Count() - 1; i >= 0; --i)
                if (series->GetPoint(i)->Hot) {
                    found = series->GetPoint(i);
                    foundSeries = series;
                    if (series == CurrentSeries)
                        break;
                }
        }
        if (!found)
            return;
        draggedSeries = foundSeries;
        DraggedPoint = found;
        // The whole drag is computed from these three values. Cancelling restores them, and
        // DoMouseUp compares with them to see whether anything changed.
        dragOriginDay = found->Day;
        dragOriginMinute = found->Minute;
        dragOriginValue = found->Value;
        return;
    }
    DraggedPoint = nullptr;
    const QRect graph = TRectToGdipRect(boxGraph->GetRectInControl());
    const QRect plot = TRectToGdipRect(boxPlot->GetRectInControl());
    // From here on a double click adds a point. It must lie below the top bar and clear of the
    // side margins: with a right edge of 799, X may run from 71 to 767.
    if (!Shift.Contains(ui::ssDouble) || Y <= boxTopBar->GetHeight() || Y >= graph.bottom() + 1 || X <= 70 ||
        X >= graph.right() + 1 - 32)
        return;
    TGraphMinutesSerie* target = nullptr;
    if (CurrentSeries && CurrentSeries->Hot)
        target = CurrentSeries;
    for (int s = 0; !target && s < SeriesList.Count(); ++s)
        if (auto* series = static_cast<TGraphMinutesSerie*>(SeriesList.GetSerie(s)); series->Hot)
            target = series;
    if (!target && CurrentSeries && CurrentStrategy()->ValueMode == 2)
        target = CurrentSeries;
    if (!target || PixelsPerMinute <= 0)
        return;
    auto* strategy = static_cast<TStrategy*>(target->Owner);
    // At 0.5 pixels per minute, 900 pixels right of the plot's left edge are 1800 minutes, which
    // is day FirstDay + 1, minute 360.
    const int minutes = static_cast<int>((X - plot.left()) / PixelsPerMinute);
    const int wrapped = ((minutes % 32768) + 32768) % 32768;
    const int day = FirstDay + wrapped / 1440;
    const int minute = wrapped % 1440;
    int searchDay = day;
    int searchMinute = minute;
    std::uint16_t aux = strategy->SelectedQuantity == TStrategy::NoQuantity ? 0 : strategy->SelectedQuantity;
    if (const TStrategyPoint* before = strategy->FindPreviousSwitch(searchDay, searchMinute, DayCount))
        aux = KeepsAuxWord(before->Value) ? before->Value.aux : 0;
    const double number = SnapToStrategyStep(*strategy, AxisValueAt(*strategy, Y - plot.top()));
    TParValue3 value{};
    const double factor = strategy->TargetParameter ? strategy->TargetParameter->GetFactor() : 1.0;
    TParValue3::create_numeric(static_cast<unsigned>(StrategyValueType(*strategy)), aux, bkv::parvalue::CurrentParStamp(), &value,
                               factor, number);
    if (strategy->Type == TStrategy::OneDay)
        strategy->AddPoint(static_cast<std::uint16_t>(minute), value);
    else
        strategy->AddPointWithDays(static_cast<std::uint16_t>(day), static_cast<std::uint16_t>(day), false, value,
                                   static_cast<std::uint16_t>(minute));
    strategy->Modified = true;
    UpdateValueAxis(strategy);
    // The loop below looks for the new point among the rebuilt display points, so the rebuild has
    // to come first.
    RebuildSeries(strategy);
    for (int i = 0; i + 1 < target->Count(); ++i) {
        TMinutesPoint* p = target->GetPoint(i);
        if (p->Day == day && p->Minute == minute) {
            // Marked by hand, because no mouse move has tested this point yet. The same press can
            // then go straight on as a drag, with the origin saved as for an existing point.
            p->Hot = true;
            hoverFlags |= 2;
            draggedSeries = target;
            DraggedPoint = p;
            dragOriginDay = p->Day;
            dragOriginMinute = p->Minute;
            dragOriginValue = p->Value;
            if (target == CurrentSeries)
                SelectedPoint = p;
            break;
        }
    }
    RefreshGridIfCurrent(strategy);
    InvalidateGraph();
}

void TStrategyControl::ApplyDragValue(TStrategy& strategy, TMinutesPoint& point, double upwardPixels)
{
    const int type = StrategyValueType(strategy);
    // These points do not follow the mouse up and down, but they still move in time, since
    // DoMouseMove sets day and minute itself.
    if (type == strategy_content::Binary || type == strategy_content::Colour || std::isnan(dragOriginValue) || !point.Point)
        return;
    // Computed from the value at mouse down and the full distance, not from the previous move, so
    // rounding to the strategy's step does not add up during a drag.
    const double number = SnapToStrategyStep(strategy, DraggedAxisValue(strategy, dragOriginValue, upwardPixels));
    TParValue3& value = point.Point->Value;
    const TParValue3 old = value;
    if (old.content_type == strategy_content::Variant) {
        TParValue3::create_numeric(strategy_content::Variant, old.aux, bkv::parvalue::CurrentParStamp(), &value, 1.0, number);
    } else if (strategy.TargetParameter) {
        TParValue3::create_numeric(static_cast<unsigned>(type), bkv::parvalue::QuantityOf(&old),
                                   bkv::parvalue::CurrentParStamp(), &value, strategy.TargetParameter->GetFactor(), number);
    } else {
        TParValue3::create_numeric(22, bkv::parvalue::QuantityOf(&old), bkv::parvalue::CurrentParStamp(), &value, 1.0,
                                   number);
    }
    point.Value = number;
}

void TStrategyControl::DoMouseMove(ui::TShiftState Shift, int X, int Y)
{
    TBrakvelControl::DoMouseMove(Shift, X, Y);
    const QPoint mouse(X, Y);
    const QRect plot = TRectToGdipRect(boxPlot->GetRectInControl());
    const QRect legend = TRectToGdipRect(boxLegend->GetRectInControl());
    if (mouseDown && DraggedPoint && draggedSeries && Shift.Contains(ui::ssLeft)) {
        // Measured from the mouse back to the press, so left and up are positive: pressed at y 200
        // and now at 170 gives 30 upward pixels.
        const int dx = mouseDownPoint.x() - X;
        const int dy = mouseDownPoint.y() - Y;
        // Shorter moves remain a click: 3 across and 2 down is about 3.6 and changes nothing. Once
        // started, the drag goes on even if the mouse returns to the press point.
        if (dragState == 0 && std::hypot(dx, dy) >= 4)
            dragState = 1;
        if (dragState == 1) {
            auto* strategy = static_cast<TStrategy*>(draggedSeries->Owner);
            TStrategyPoint* point = DraggedPoint->Point;
            const bool severalDays = point && point->DayFrom != point->DayTo;
            const TDraggedPlace place = DraggedPlace(dragOriginDay, dragOriginMinute, dx, PixelsPerMinute, MinutesPerDay,
                                                     FirstDay, DaysShown, severalDays);
            if (point) {
                point->Minutes = DraggedMinutesWord(point->Minutes, place.Minute);
                if (!severalDays && strategy->Type != TStrategy::OneDay)
                    point->DayFrom = point->DayTo = static_cast<std::uint16_t>(std::max(0, place.Day));
            }
            DraggedPoint->Day = place.Day;
            DraggedPoint->Minute = place.Minute;
            ApplyDragValue(*strategy, *DraggedPoint, dy);
            draggedSeries->Reposition(DraggedPoint);
            if (strategy->Type != TStrategy::Days)
                LinkWrapPoints();
            // Back inside the plot the distance is 0 again, so returning before the release saves
            // the point from deletion.
            DragDistance = plot.contains(mouse) ? 0 : DistanceTo(plot, mouse);
            InvalidateGraph();
            grid->Invalidate();
        }
    } else if (plot.contains(mouse) || legend.contains(mouse)) {
        if (HotSeriesAt(X - plot.left(), Y - plot.top()))
            InvalidateGraph();
        const TTimerCallback callback(this, &TStrategyControl::StepAnimationTimer);
        if (hoverFlags & 2)
            TBrakvelTimers::StartTimer(250, HoverTimerValue, 0, callback);
        else
            TBrakvelTimers::StopTimer(HoverTimerValue, callback);
    }
    double factor = 0.2;
    // Inside the legend the factor is 0.2, and it grows by 0.008 per pixel: 25 pixels away gives
    // 0.4, and from 75 pixels on it stays at about 0.8.
    if (!legend.contains(mouse))
        factor = std::min(DistanceTo(legend, mouse), 75) * 0.008 + 0.2;
    if (factor != LegendFactor) {
        LegendFactor = factor;
        InvalidateRect(this, boxLegend->GetRectInControl());
    }
}

// Renews the Hot marks and hoverFlags and returns whether a mark changed, so the caller can skip
// needless repaints. X and Y count from the plot's corner. A point can be hot only while its
// series is.
bool TStrategyControl::HotSeriesAt(int X, int Y)
{
    const QPointF p(X, Y);
    bool changed = false;
    hoverFlags = 0;
    QPainterPathStroker stroker;
    // A stroke of 4 reaches 2 pixels to either side of the outline, so a thin line can be hit
    // without pointing at it exactly.
    stroker.setWidth(4);
    for (int s = 0; s < SeriesList.Count(); ++s) {
        auto* series = static_cast<TGraphMinutesSerie*>(SeriesList.GetSerie(s));
        const bool hot = stroker.createStroke(series->OutlinePath).contains(p) || series->OutlinePath.contains(p);
        changed = changed || hot != series->Hot;
        series->Hot = hot;
        if (hot)
            hoverFlags |= 1;
        for (int i = 0; i < series->Count(); ++i) {
            TMinutesPoint* point = series->GetPoint(i);
            const bool pointHot = hot && X >= point->HitRect.Left && X < point->HitRect.Right &&
                                  Y >= point->HitRect.Top && Y < point->HitRect.Bottom;
            changed = changed || pointHot != point->Hot;
            point->Hot = pointHot;
            if (pointHot)
                hoverFlags |= 2;
        }
    }
    return changed;
}

void TStrategyControl::DoMouseUp(ui::TMouseButton Button, ui::TShiftState Shift, int X, int Y)
{
    TBrakvelControl::DoMouseUp(Button, Shift, X, Y);
    if (BrakvelControls::TBrakvelUIHost* host = GetUIHost(); host && host->CaptureControl == this)
        host->SetCaptureControl(nullptr);
    mouseDown = false;
    if (DraggedPoint && draggedSeries && Button == ui::mbLeft) {
        auto* strategy = static_cast<TStrategy*>(draggedSeries->Owner);
        if (DragDistance >= DeleteDistance) {
            TStrategyPoint* point = DraggedPoint->Point;
            if (SelectedPoint && SelectedPoint->Point == point)
                SelectedPoint = nullptr;
            RemovePoint(*strategy, point, dragOriginValue);
        } else {
            // A release without a change leaves Modified as it was, and an earlier change stays
            // recorded because the flag is combined, not overwritten.
            const bool changed = DraggedPoint->Minute != dragOriginMinute || DraggedPoint->Day != dragOriginDay ||
                                 DraggedPoint->Value != dragOriginValue;
            strategy->Modified = strategy->Modified || changed;
            strategy->SortPoints();
            if (changed && DaysShown > 1 && grid->RowCount() == 5)
                RebuildSeries(strategy);
            RefreshGridIfCurrent(strategy);
        }
    } else if (grid->BoxState.Contains(bsMouseInside) && tabStrategies->TabIndex >= 0 && grid->Row >= 0 &&
               tabStrategies->TabIndex < SeriesList.Count()) {
        auto* series = static_cast<TGraphMinutesSerie*>(SeriesList.GetSerie(tabStrategies->TabIndex));
        TMinutesPoint* point = series && grid->Row < series->Count() ? series->GetPoint(grid->Row) : nullptr;
        if (point && point != SelectedPoint) {
            SelectedPoint = point;
            InvalidateGraph();
        }
    }
    // Comes last, because the branches above still read the dragged point, its origin and the
    // distance.
    EndDrag();
}
