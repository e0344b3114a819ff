#pragma once
#include "gfx/BrakvelControl.h"

#include <QPoint>
#include <QRect>

#include <cstdint>
#include <memory>
#include <vector>

class QPainter;
class QPainterPath;
class QPen;
class TScadaAppGraph;
class TScadaAxisDateTime;
class TScadaSerie;
struct TScadaAxis;

namespace bkv::parvalue {
struct TParValue3;
}

// The plot of a graph: the time grid, the value grid of the selected series and, per visible
// series, its band, its line of logged samples and its planned values after now.
class TAppGraphArea : public BrakvelControls::TBrakvelControl {
public:
    TAppGraphArea(TBox* owner, TScadaAxisDateTime* timeAxis, const std::vector<TScadaSerie*>* series);
    ~TAppGraphArea() override;

    const std::vector<TScadaSerie*>* SeriesList = nullptr;
    TScadaAxisDateTime* TimeAxis = nullptr;
    TScadaSerie* SelectedSerie = nullptr;
    TScadaSerie* LeftAxisSerie = nullptr;
    TScadaSerie* RightAxisSerie = nullptr;
    std::int32_t LastPointerX = 0;
    std::int32_t DragOffset = 0;
    // The graph that follows this graph's time window.
    TScadaAppGraph* LinkedGraph = nullptr;
    // x of the pointer line drawn over the plot; -1: none. Composed over the painted plot, so a
    // pointer move repaints no series.
    std::int32_t PointerX = -1;
    // The frame of a left-button drag (zoom), composed like the pointer line; empty: none.
    QRect ZoomFrame;

    void PaintContent(QPainter& g, const rtl::TRect& update) override;
    void PaintTo(QPainter& target, const ui::Region& clip) override;
    // The pointer line at x and each visible series' value under it (for the legend).
    // Keeps the press point in the area's own coordinates for the drags.
    void DoMouseDown(ui::TMouseButton button, ui::TShiftState shift, int x, int y) override;
    void DoMouseMove(ui::TShiftState shift, int x, int y) override;
    // A left-button drag to the right zooms into its span, one to the left moves towards now; a
    // right-button release goes to the graph.
    void DoMouseUp(ui::TMouseButton button, ui::TShiftState shift, int x, int y) override;
    void MouseLeave() override;
    void DrawPointerLine(std::int32_t x);
    void DrawZoomFrame(std::int32_t x, std::int32_t y);
    // y of a value on the series' axis: 20 pixels beyond the edge outside the shown range, -20 when
    // not valid.
    static std::int32_t ValueToPixel(const bkv::parvalue::TParValue3& v, const TScadaAxis& axis);
    static std::int32_t GridValueToPixel(double v, const TScadaAxis& axis);
    // y of a number on the axis, as ValueToPixel for a valid value.
    static std::int32_t NumberToPixel(double x, const TScadaAxis& axis);
    // The time under x (0 left of the area or on an axis under 2 pixels wide).
    double PixelToTime(std::int32_t x) const;
    // The series' value at the time t (UTC): logged before `now` (the graph's), planned after it.
    static void UpdatePointerValue(TScadaSerie& series, double t, double now);

    // The walk of a series' line into `path`, with the last point taken from a sample; false when
    // the series has no valid sample before now (no line).
    bool SerieLinePath(const TScadaSerie& series, double now, QPainterPath& path, QPoint& last) const;
    static void StrokeSerieLine(QPainter& g, const TScadaSerie& series, const QPainterPath& path);
    void PaintBand(QPainter& g, const TScadaSerie& series, double now);
    void PaintPlannedValues(QPainter& g, const TScadaSerie& series, double now, QPoint lineEnd, bool lineDrawn);
    // Fills the band between two edges whose points pair up column by column (`low` left to
    // right, `high` alike), as the one polygon low forward then high backward. Qt hands a fill
    // of this many spans (a span: one run of pixels on one row) or more to its drawing threads,
    // whose hand-over costs more than a band's few pixels per row, so a band is filled in pieces
    // of fewer spans, cut at its points: side by side, they fill every pixel the whole would fill,
    // once.
    static constexpr int ThreadedFillSpans = 96;
    static void FillBand(QPainter& g, const std::vector<QPointF>& low, const std::vector<QPointF>& high);

private:
    // Whether a band may be cut into pieces: edges going left to right on whole pixels, drawn
    // without scaling.
    static bool CanCutBand(const QPainter& g, const std::vector<QPointF>& low, const std::vector<QPointF>& high,
                           std::size_t n);
    std::int32_t XOf(double t) const;
    void RepaintOverlay();
};
