#pragma once
#include "platform/chart/ChartAxis.h"
#include "platform/rtl/Color.h"

#include <QImage>
#include <QRegion>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QContextMenuEvent;
class QMouseEvent;
class QPainter;

namespace chart {

class TChartSeries;

// A time chart on QPainter: a date-time bottom axis, the chart's left axis and any number of
// custom vertical axes, series drawn in list order inside the chart rectangle (clipped to it),
// margins in percent of the width. It paints itself on screen and prints into a given painter
// and rectangle. It does not own its series; it owns its custom axes.
class TChart : public QWidget {
public:
    explicit TChart(QWidget* parent = nullptr);
    ~TChart() override;

    TChartAxis& BottomAxis() { return bottomAxis; }
    TChartAxis& LeftAxis() { return leftAxis; }
    TChartAxis* AddCustomAxis();
    // Frees the axis; series that used it fall back to the left axis.
    void RemoveCustomAxis(TChartAxis* axis);
    const std::vector<std::unique_ptr<TChartAxis>>& CustomAxes() const { return customAxes; }

    // The series in drawing order; `ReorderSeries` rewrites it (the series stay attached).
    const std::vector<TChartSeries*>& SeriesList() const { return series; }
    int SeriesCount() const { return static_cast<int>(series.size()); }
    TChartSeries* Series(int index) const { return series[static_cast<std::size_t>(index)]; }
    void ReorderSeries(const std::vector<TChartSeries*>& order);

    // The colour sequence of new series, and the first of its colours no series uses yet.
    std::vector<rtl::TColor> ColorPalette;
    rtl::TColor GetFreeSeriesColor(bool checkBackground) const;

    // Margins (left, top, right, bottom) in percent of the chart's width.
    int MarginLeft = 1;
    int MarginTop = 2;
    int MarginRight = 1;
    int MarginBottom = 1;
    QColor BackColor{Qt::white};
    bool Antialiased = true;
    // Auto ticks of axes whose `Increment` is 0.
    TAutoTicks AutoTicks;
    // Rewrites the chart's own text of an axis label: a date-time as DateTimeToStr gives it, a
    // number with thousands separators, both in the program's format settings.
    std::function<void(TChartAxis* sender, QString& text)> OnGetAxisLabel;
    // Runs after the series are drawn, inside the same painting.
    std::function<void(TChart* chart, QPainter& painter)> OnAfterDraw;

    // The rectangle the series are drawn in, as laid out by the last painting (or by `Layout`).
    QRect ChartRect() const { return chartRect; }
    bool Printing() const { return printing; }
    QPainter* Canvas() const { return canvas; }
    // Lays the chart out for a target rectangle without painting.
    void Layout(const QRect& target);
    // Draws the whole chart into a painter's rectangle as on paper.
    void Print(QPainter& painter, const QRect& target);
    // Draws the whole chart into a painter's rectangle as on screen.
    void Draw(QPainter& painter, const QRect& target);

    // Draws everything again at the next painting (a plain update() may only refresh the overlay).
    void Invalidate();
    // XOR columns over the last picture: toggling a column twice takes it away again, and
    // repainting them redraws no series.
    void ToggleOverlayColumn(int x);
    QColor OverlayColor{0x77, 0x72, 0x63};
    // How often the series were drawn (the overlay does not count).
    int FullDraws() const { return fullDraws; }

    // ---- pointer ----
    std::function<void(QMouseEvent* event)> OnMouseDown;
    std::function<void(QMouseEvent* event)> OnMouseMove;
    std::function<void(QMouseEvent* event)> OnMouseUp;
    std::function<void(const QPoint& pos, bool& handled)> OnContextPopup;
    // The zoom rectangle of a left-button drag: started by `StartZoom`, finished on release. A
    // drag to the right of at least `ZoomMinimumPixels` zooms the bottom axis, one to the left
    // undoes every zoom.
    bool ZoomActive() const { return zoomActive; }
    QPoint ZoomOrigin() const { return zoomOrigin; }
    int ZoomMinimumPixels = 16;
    void StartZoom(const QPoint& origin);
    void ZoomRect(const QRect& rect);
    void UndoZoom();
    std::function<void()> OnZoom;
    std::function<void()> OnUndoZoom;
    // The right button drags the bottom axis (OnScroll after each step).
    bool AllowPanning = true;
    std::function<void()> OnScroll;
    // The series with a drawn point within a few pixels of `pos`, topmost first; null when none.
    TChartSeries* SeriesAt(const QPoint& pos, int* valueIndex = nullptr) const;
    std::function<void(TChartSeries* series, int valueIndex, QMouseEvent* event)> OnClickSeries;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    friend class TChartSeries;
    void Attach(TChartSeries* s);
    void Detach(TChartSeries* s);
    std::vector<TChartAxis*> VisibleVerticalAxes(bool right) const;
    int AxisLabelWidth(const TChartAxis& axis) const;
    void DrawAxes(QPainter& painter);
    void DrawGrids(QPainter& painter);

    TChartAxis bottomAxis;
    TChartAxis leftAxis;
    std::vector<std::unique_ptr<TChartAxis>> customAxes;
    std::vector<TChartSeries*> series;
    QRect chartRect;
    QRect outerRect;
    bool printing = false;
    QPainter* canvas = nullptr;
    QImage picture;
    QRegion overlayDirty;
    bool contentDirty = true;
    std::vector<int> overlayColumns;
    int fullDraws = 0;
    bool zoomActive = false;
    QPoint zoomOrigin;
    QPoint zoomCorner;
    bool zoomed = false;
    double unzoomedMin = 0;
    double unzoomedMax = 0;
    bool panning = false;
    int panLastX = 0;
    // A context request that came with the right press: it is answered at the release, as on
    // the platform the chart stands in for, so a pan can swallow it first.
    std::optional<QPoint> heldContextPos;
    void DrawOverlay(QPainter& painter);
    void KeepUnzoomedRange();
};

} // namespace chart
