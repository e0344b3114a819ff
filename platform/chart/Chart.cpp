/*
 * Lays out and paints a chart widget and turns mouse input into zooming, panning and series
 * picking. Layout settles the plot rectangle, which drawing and hit tests then share. The content
 * is drawn into a cached picture; marker columns and the zoom frame are laid over it on the widget
 * only, so moving them does not redraw the series. Invalidate marks the picture as stale, while
 * overlay changes merely record the area they touched. Callbacks let the owner step in after
 * drawing and on mouse, zoom and menu events.
 */
#include "platform/chart/Chart.h"

#include "platform/chart/ChartSeries.h"

#include <QFontMetrics>
#include <QPainter>
#include <QContextMenuEvent>
#include <QMouseEvent>
#include <QPaintEvent>

#include <algorithm>
#include <utility>

namespace chart {

namespace {

// Pixels between a tick and its label; Layout also asks for four times this between neighbouring
// labels of the bottom axis.
constexpr int LabelGap = 4;
constexpr int TickLength = 4;

} // namespace

TChart::TChart(QWidget* parent)
    : QWidget(parent), bottomAxis(this, true), leftAxis(this, false)
{
    // The series colour sequence: distinct, readable on white.
    ColorPalette = {0x0000FF, 0x008000, 0xFF0000, 0x00A0C0, 0x800080, 0x808000, 0x0080FF, 0x404040,
                    0x008080, 0xC08000, 0xFF0080, 0x4080FF, 0x00C000, 0x800000, 0x000080};
    // Qt no longer clears the background before a paint, so paintEvent has to cover the whole
    // exposed area, which copying the picture does.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Move events arrive without a pressed button too, so OnMouseMove can follow a hovering
    // pointer.
    setMouseTracking(true);
}

TChart::~TChart()
{
    // Series outlive the chart only detached.
    for (TChartSeries* s : std::vector<TChartSeries*>(series))
        s->SetParentChart(nullptr);
}

// The chart owns the axis. The returned pointer survives later additions, because the vector moves
// only the owning pointers, and ends with RemoveCustomAxis or the chart.
TChartAxis* TChart::AddCustomAxis()
{
    customAxes.push_back(std::make_unique<TChartAxis>(this, false));
    return customAxes.back().get();
}

void TChart::RemoveCustomAxis(TChartAxis* axis)
{
    // Series must let go of the axis before it is destroyed below, or they would keep a dangling
    // pointer.
    for (TChartSeries* s : series)
        if (s->CustomVertAxis == axis)
            s->CustomVertAxis = nullptr;
    std::erase_if(customAxes, [axis](const std::unique_ptr<TChartAxis>& a) { return a.get() == axis; });
}

// Unknown and repeated entries of order are skipped, and series it does not name follow in their
// old sequence: A, B, C with the order C, C, X becomes C, A, B. The sequence matters on screen,
// since later series are painted over earlier ones.
void TChart::ReorderSeries(const std::vector<TChartSeries*>& order)
{
    std::vector<TChartSeries*> kept;
    for (TChartSeries* s : order)
        if (std::find(series.begin(), series.end(), s) != series.end() &&
            std::find(kept.begin(), kept.end(), s) == kept.end())
            kept.push_back(s);
    for (TChartSeries* s : series)
        if (std::find(kept.begin(), kept.end(), s) == kept.end())
            kept.push_back(s);
    series = std::move(kept);
    Invalidate();
}

rtl::TColor TChart::GetFreeSeriesColor(bool checkBackground) const
{
    // Colours here carry red in the lowest byte, so the palette's 0x0000FF is red and the
    // background has to be packed the same way to be comparable.
    const rtl::TColor back = static_cast<rtl::TColor>(BackColor.red() | BackColor.green() << 8 | BackColor.blue() << 16);
    for (rtl::TColor c : ColorPalette) {
        if (checkBackground && c == back)
            continue;
        if (std::none_of(series.begin(), series.end(), [c](const TChartSeries* s) { return s->SeriesColor == c; }))
            return c;
    }
    // With every colour taken, the series count picks one: 17 series and the constructor's 15
    // colours give index 2.
    return ColorPalette.empty() ? rtl::clBlack : ColorPalette[series.size() % ColorPalette.size()];
}

void TChart::Attach(TChartSeries* s)
{
    series.push_back(s);
    Invalidate();
}

void TChart::Detach(TChartSeries* s)
{
    std::erase(series, s);
    Invalidate();
}

std::vector<TChartAxis*> TChart::VisibleVerticalAxes(bool right) const
{
    std::vector<TChartAxis*> axes;
    auto consider = [&](TChartAxis* a) {
        if (a->Visible && a->OtherSide == right)
            axes.push_back(a);
    };
    // Callers get changeable axes even from this const method, hence the cast.
    consider(const_cast<TChartAxis*>(&leftAxis));
    for (const auto& a : customAxes)
        consider(a.get());
    return axes;
}

int TChart::AxisLabelWidth(const TChartAxis& axis) const
{
    if (!axis.LabelsVisible)
        return TickLength;
    const QFontMetrics metrics(font());
    int widest = 0;
    for (double v : axis.TickValues())
        for (const QString& line : axis.LabelText(v).split(QLatin1Char('\n')))
            widest = std::max(widest, metrics.horizontalAdvance(line));
    return widest + TickLength + LabelGap;
}

// Must run before anything is drawn, as grids, axes and overlays take their positions from
// chartRect.
void TChart::Layout(const QRect& target)
{
    outerRect = target;
    // All four margins are percentages of the width, the top and bottom ones included: at a width
    // of 800, a margin of 3 is 24 pixels.
    const int w = target.width();
    const QFontMetrics metrics(font());
    // A first guess lets the automatic ticks see the height they will have.
    chartRect = target.adjusted(w * MarginLeft / 100, w * MarginTop / 100, -w * MarginRight / 100,
                                -(w * MarginBottom / 100 + 2 * metrics.height() + TickLength));
    // Axes on one side share the space, so the largest need counts and not the sum. An axis
    // shifted by 10 percent of 800 pixels with 40 pixels of labels needs 120.
    int axesLeft = 0;
    for (TChartAxis* a : VisibleVerticalAxes(false))
        axesLeft = std::max(axesLeft, AxisLabelWidth(*a) + static_cast<int>(a->PositionPercent * w / 100));
    int axesRight = 0;
    for (TChartAxis* a : VisibleVerticalAxes(true))
        axesRight = std::max(axesRight, AxisLabelWidth(*a) + static_cast<int>(a->PositionPercent * w / 100));
    // The bottom axis' ticks depend on the width they get, and the labels at its ends must fit
    // beside it: lay out again until the end labels fit the room they were given.
    // The room only grows from pass to pass, so the passes settle.
    int left = axesLeft;
    int right = axesRight;
    for (int pass = 0; pass < 8; ++pass) {
        int bottom = bottomAxis.Visible ? TickLength + LabelGap : 0;
        if (bottomAxis.Visible && bottomAxis.LabelsVisible) {
            int lines = 1;
            for (double v : bottomAxis.TickValues()) {
                const QStringList text = bottomAxis.LabelText(v).split(QLatin1Char('\n'));
                lines = std::max(lines, static_cast<int>(text.size()));
                const int x = bottomAxis.CalcPosValue(v);
                // LabelRoom is only ever raised here, so it keeps the widest need met so far, also
                // from earlier layouts.
                for (const QString& line : text) {
                    // Labels side by side keep a gap: fewer ticks when they would touch.
                    bottomAxis.LabelRoom =
                        std::max(bottomAxis.LabelRoom, metrics.horizontalAdvance(line) + 4 * LabelGap);
                    const int half = metrics.horizontalAdvance(line) / 2 + 1;
                    left = std::max(left, half - (x - chartRect.left()) + LabelGap);
                    right = std::max(right, half - (chartRect.right() - x) + LabelGap);
                }
            }
            bottom += lines * metrics.height();
        }
        const QRect next(QPoint(target.left() + w * MarginLeft / 100 + left, target.top() + w * MarginTop / 100),
                         QPoint(target.right() - w * MarginRight / 100 - right,
                                target.bottom() - w * MarginBottom / 100 - bottom));
        // Compared before chartRect is overwritten: only if the rectangle the ticks were computed
        // for comes out again do ticks and layout agree.
        const bool stable = next == chartRect;
        chartRect = next;
        // A target too small for its labels would leave an empty or inverted rectangle, so each
        // side is held at 2 pixels or more and the passes end.
        if (chartRect.width() < 2 || chartRect.height() < 2) {
            chartRect =
                QRect(target.topLeft(), QSize(std::max(2, chartRect.width()), std::max(2, chartRect.height())));
            break;
        }
        if (stable)
            break;
    }
}

void TChart::DrawGrids(QPainter& painter)
{
    // Smoothing would smear one-pixel lines over two rows or columns.
    painter.setRenderHint(QPainter::Antialiasing, false);
    auto grid = [&](const TChartAxis& axis) {
        if (!axis.Visible || !axis.GridVisible)
            return;
        painter.setPen(axis.GridPen);
        for (double v : axis.TickValues()) {
            const int p = axis.CalcPosValue(v);
            if (axis.Horizontal())
                painter.drawLine(p, chartRect.top(), p, chartRect.bottom());
            else
                painter.drawLine(chartRect.left(), p, chartRect.right(), p);
        }
    };
    grid(bottomAxis);
    grid(leftAxis);
    for (const auto& a : customAxes)
        grid(*a);
}

void TChart::DrawAxes(QPainter& painter)
{
    painter.setRenderHint(QPainter::Antialiasing, false);
    const QFontMetrics metrics(painter.font());
    const int w = outerRect.width();
    if (bottomAxis.Visible) {
        painter.setPen(bottomAxis.AxisPen);
        painter.drawLine(chartRect.bottomLeft(), chartRect.bottomRight());
        for (double v : bottomAxis.TickValues()) {
            const int x = bottomAxis.CalcPosValue(v);
            painter.drawLine(x, chartRect.bottom(), x, chartRect.bottom() + TickLength);
            if (!bottomAxis.LabelsVisible)
                continue;
            int y = chartRect.bottom() + TickLength + LabelGap;
            for (const QString& line : bottomAxis.LabelText(v).split(QLatin1Char('\n'))) {
                // The inner max keeps the upper bound from falling below the lower one, which
                // std::clamp requires; a label wider than the chart then starts at its left edge.
                const int width = metrics.horizontalAdvance(line);
                // A label at an end of the axis stays whole inside the chart.
                const int left = std::clamp(x - width / 2, outerRect.left(), std::max(outerRect.left(), outerRect.right() + 1 - width));
                painter.drawText(QRect(left, y, width, metrics.height()), Qt::AlignCenter, line);
                y += metrics.height();
            }
        }
    }
    for (bool right : {false, true})
        for (TChartAxis* a : VisibleVerticalAxes(right)) {
            // The same shift that Layout reserved room for; the two formulas have to change
            // together, or labels leave the space kept for them.
            const int offset = static_cast<int>(a->PositionPercent * w / 100);
            const int x = right ? chartRect.right() + offset : chartRect.left() - offset;
            painter.setPen(a->AxisPen);
            painter.drawLine(x, chartRect.top(), x, chartRect.bottom());
            for (double v : a->TickValues()) {
                const int y = a->CalcPosValue(v);
                painter.drawLine(right ? x : x - TickLength, y, right ? x + TickLength : x, y);
                if (!a->LabelsVisible)
                    continue;
                const QStringList lines = a->LabelText(v).split(QLatin1Char('\n'));
                // Centres the whole block of lines on the tick: two lines of 16 pixels at y = 100
                // start at 84.
                int top = y - static_cast<int>(lines.size()) * metrics.height() / 2;
                for (const QString& line : lines) {
                    const int width = metrics.horizontalAdvance(line);
                    const int left = right ? x + TickLength + LabelGap : x - TickLength - LabelGap - width;
                    painter.drawText(QRect(left, top, width, metrics.height()), Qt::AlignVCenter, line);
                    top += metrics.height();
                }
            }
        }
    painter.setPen(QPen(Qt::gray));
    painter.setBrush(Qt::NoBrush);
    // An outline drawn with a one-pixel pen reaches one pixel beyond the rectangle's width and
    // height, so it is shrunk to stay on the plot's edge.
    painter.drawRect(chartRect.adjusted(0, 0, -1, -1));
}

// The order sets what covers what: grid lines lie under the series, and the axes come last so that
// curves do not paint over them.
void TChart::Draw(QPainter& painter, const QRect& target)
{
    Layout(target);
    painter.save();
    painter.fillRect(target, BackColor);
    DrawGrids(painter);
    // The painter is reachable through canvas only while the series and OnAfterDraw run; it is
    // null again before the axes are drawn.
    canvas = &painter;
    painter.save();
    painter.setClipRect(chartRect);
    painter.setRenderHint(QPainter::Antialiasing, Antialiased && !printing);
    // Iterates over a copy so that a series attached or detached during drawing does not
    // invalidate the loop.
    for (TChartSeries* s : std::vector<TChartSeries*>(series))
        if (s->Active)
            s->DrawAllValues();
    // Lifts the clipping to the plot, so OnAfterDraw may also paint in the margins.
    painter.restore();
    if (OnAfterDraw)
        OnAfterDraw(this, painter);
    canvas = nullptr;
    DrawAxes(painter);
    painter.restore();
}

void TChart::Print(QPainter& painter, const QRect& target)
{
    printing = true;
    // Draw lays the chart out for the paper. Mouse handling and overlays go on using chartRect in
    // widget pixels, so the screen's rectangle is put back afterwards.
    const QRect screenRect = chartRect;
    Draw(painter, target);
    printing = false;
    chartRect = screenRect;
}

void TChart::paintEvent(QPaintEvent* event)
{
    // The cached picture is reused only if the content is unchanged, its size in device pixels
    // still fits the widget, and the exposed area overlaps what overlay changes have marked. An
    // expose for another reason redraws everything.
    const bool overlayOnly = !contentDirty && !picture.isNull() && picture.size() == size() * devicePixelRatio() &&
                             !overlayDirty.isEmpty() && overlayDirty.contains(event->region().boundingRect());
    // Cleared before drawing, so an Invalidate issued from within Draw still counts for the next
    // paint.
    overlayDirty = QRegion();
    contentDirty = false;
    if (!overlayOnly) {
        picture = QImage(size() * devicePixelRatio(), QImage::Format_RGB32);
        picture.setDevicePixelRatio(devicePixelRatio());
        QPainter offscreen(&picture);
        Draw(offscreen, rect());
        ++fullDraws;
    }
    // The source rectangle is given in the picture's own pixels: at a ratio of 2, widget position
    // (10, 20) is read from (20, 40).
    QPainter painter(this);
    painter.drawImage(event->rect(), picture, QRectF(QPointF(event->rect().topLeft()) * devicePixelRatio(),
                                                     QSizeF(event->rect().size()) * devicePixelRatio()));
    DrawOverlay(painter);
}

void TChart::DrawOverlay(QPainter& painter)
{
    if (overlayColumns.empty() && !zoomActive)
        return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    // Inverting against the picture keeps the lines visible on different backgrounds. Where two of
    // them cross, the second inversion brings back the original pixel.
    painter.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
    painter.setPen(QPen(OverlayColor, 1, Qt::SolidLine));
    for (int x : overlayColumns)
        painter.drawLine(x, chartRect.top(), x, chartRect.bottom());
    if (zoomActive)
        painter.drawRect(QRect(zoomOrigin, zoomCorner).normalized());
    painter.restore();
}

void TChart::Invalidate()
{
    contentDirty = true;
    update();
}

// A second call with the same x removes the line again, so moving a marker takes one call for the
// old column and one for the new.
void TChart::ToggleOverlayColumn(int x)
{
    const auto found = std::find(overlayColumns.begin(), overlayColumns.end(), x);
    if (found != overlayColumns.end())
        overlayColumns.erase(found);
    else
        overlayColumns.push_back(x);
    const QRect column(x, chartRect.top(), 1, chartRect.height());
    overlayDirty += column;
    update(column);
}

// The press handler does not start a zoom by itself; OnMouseDown or another caller does. Move and
// release events then carry it on.
void TChart::StartZoom(const QPoint& origin)
{
    zoomActive = true;
    zoomOrigin = zoomCorner = origin;
    overlayDirty += rect();
    update();
}

void TChart::KeepUnzoomedRange()
{
    // Only the first zoom stores the range. Going from 0..100 to 20..60 and on to 30..40, one undo
    // leads straight back to 0..100.
    if (zoomed)
        return;
    zoomed = true;
    unzoomedMin = bottomAxis.Minimum();
    unzoomedMax = bottomAxis.Maximum();
}

void TChart::ZoomRect(const QRect& r)
{
    zoomActive = false;
    const QRect z = r.normalized();
    // Only the horizontal extent counts, cut to the plot. The vertical axes keep their range.
    const double from = bottomAxis.CalcPosPoint(std::max(z.left(), chartRect.left()));
    const double to = bottomAxis.CalcPosPoint(std::min(z.right(), chartRect.right()));
    // Written as a negation so that NaN is turned away along with empty and reversed ranges.
    if (!(to > from))
        return;
    KeepUnzoomedRange();
    bottomAxis.SetMinMax(from, to);
    if (OnZoom)
        OnZoom();
}

void TChart::UndoZoom()
{
    zoomActive = false;
    if (zoomed) {
        zoomed = false;
        bottomAxis.SetMinMax(unzoomedMin, unzoomedMax);
    }
    Invalidate();
    // Reported even if no zoom was in force, so the owner can restore ranges of its own.
    if (OnUndoZoom)
        OnUndoZoom();
}

TChartSeries* TChart::SeriesAt(const QPoint& pos, int* valueIndex) const
{
    constexpr int Reach = 3;
    if (!chartRect.contains(pos))
        return nullptr;
    // Runs from the last series to the first, so the one painted on top wins.
    for (auto it = series.rbegin(); it != series.rend(); ++it) {
        TChartSeries* s = *it;
        if (!s->Active || s->Count() == 0)
            continue;
        const double time = bottomAxis.CalcPosPoint(pos.x());
        const auto& x = s->XValues;
        // Needs XValues in ascending order. For times 10, 20, 30 and a pointer at 25 the search
        // stops at 30, and i becomes 1, the point at 20.
        const auto after = std::lower_bound(x.begin(), x.end(), time);
        // The segment under the pointer: the point before it holds until the next.
        const int i = after == x.begin() ? 0 : static_cast<int>(after - x.begin()) - 1;
        // A pointer exactly on a point's time yields the point before it, so the following one is
        // tried as well.
        for (int k : {i, std::min(i + 1, s->Count() - 1)}) {
            if (s->GetValueColor(k) == rtl::clNone)
                continue;
            const int y = s->CalcYPos(k);
            const int next = s->CalcYPos(std::min(k + 1, s->Count() - 1));
            // The whole height between a point and its successor counts, so a steep step can be
            // hit anywhere: 50 and 80 accept 47 to 83.
            if (pos.y() >= std::min(y, next) - Reach && pos.y() <= std::max(y, next) + Reach) {
                if (valueIndex)
                    *valueIndex = k;
                return s;
            }
        }
    }
    return nullptr;
}

void TChart::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::RightButton && AllowPanning && chartRect.contains(event->position().toPoint())) {
        panning = true;
        panLastX = event->position().toPoint().x();
    }
    if (OnMouseDown)
        OnMouseDown(event);
    // Comes after OnMouseDown, so series the owner changed there are already taken into account.
    if (OnClickSeries && event->button() == Qt::LeftButton) {
        int index = -1;
        if (TChartSeries* hit = SeriesAt(event->position().toPoint(), &index))
            OnClickSeries(hit, index, event);
    }
}

void TChart::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint pos = event->position().toPoint();
    if (panning && (event->buttons() & Qt::RightButton) && pos.x() != panLastX) {
        // The data follow the pointer: at 2 units per pixel, a move from 100 to 110 gives a shift
        // of -20, and 0..1000 becomes -20..980.
        const double shift = bottomAxis.CalcPosPoint(panLastX) - bottomAxis.CalcPosPoint(pos.x());
        panLastX = pos.x();
        bottomAxis.SetMinMax(bottomAxis.Minimum() + shift, bottomAxis.Maximum() + shift);
        if (OnScroll)
            OnScroll();
    }
    if (zoomActive) {
        // The extra pixel on each side covers the frame's pen. Old and new frame are both marked,
        // or remains of the old one would stay visible.
        const QRect old = QRect(zoomOrigin, zoomCorner).normalized().adjusted(-1, -1, 1, 1);
        zoomCorner = pos;
        const QRect now = QRect(zoomOrigin, zoomCorner).normalized().adjusted(-1, -1, 1, 1);
        overlayDirty += old;
        overlayDirty += now;
        update(old.united(now));
    }
    if (OnMouseMove)
        OnMouseMove(event);
}

void TChart::mouseReleaseEvent(QMouseEvent* event)
{
    const QPoint pos = event->position().toPoint();
    if (event->button() == Qt::RightButton)
        panning = false;
    // The owner may finish the zoom its own way first.
    if (OnMouseUp)
        OnMouseUp(event);
    // If OnMouseUp called ZoomRect or UndoZoom, zoomActive is already false and this is skipped.
    if (zoomActive && event->button() == Qt::LeftButton) {
        zoomActive = false;
        overlayDirty += rect();
        update();
        // Dragging right zooms in and dragging left undoes the zoom; a shorter movement either way
        // only removes the frame.
        if (pos.x() - zoomOrigin.x() >= ZoomMinimumPixels)
            ZoomRect(QRect(zoomOrigin, pos));
        else if (zoomOrigin.x() - pos.x() >= ZoomMinimumPixels)
            UndoZoom();
    }
    // Delivers the menu request that contextMenuEvent held back during the pan. The position is
    // cleared before the callback runs, so it is not delivered twice.
    if (event->button() == Qt::RightButton && heldContextPos) {
        bool handled = false;
        if (OnContextPopup)
            OnContextPopup(*std::exchange(heldContextPos, std::nullopt), handled);
    }
}

void TChart::contextMenuEvent(QContextMenuEvent* event)
{
    // Some platforms send this event on the press and others on the release. While the right
    // button may still be panning, a menu would interrupt the drag, so only the position is kept;
    // requests from the keyboard go through at once.
    if (event->reason() == QContextMenuEvent::Mouse && panning) {
        heldContextPos = event->pos();
        event->accept();
        return;
    }
    bool handled = false;
    if (OnContextPopup)
        OnContextPopup(event->pos(), handled);
    if (handled)
        event->accept();
}

} // namespace chart
