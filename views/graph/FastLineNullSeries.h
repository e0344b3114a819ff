#pragma once
#include "platform/chart/ChartAxis.h"
#include "platform/chart/ChartSeries.h"

#include <QLine>
#include <QPainterPath>
#include <QPen>

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

class QPainter;
class TDefParameter;

// A graph line's series: missing samples break the line, and the value range skips them.
// Samples of a variant line are packed variant words; those of a binary line are bit fields.
class TFastLineNullSeries : public chart::TChartSeries {
public:
    const TDefParameter* Definition = nullptr;
    bool IsVariant = false;
    bool IsBinary = false;

    // {min, max} over the samples that count for the axis; both NaN when none does.
    virtual void MinMaxY(double (&range)[2]);
    // The same over those of them whose time lies in [from, to].
    void MinMaxYBetween(double (&range)[2], double from, double to);
    double MinYValue() override;
    double MaxYValue() override;
    void DrawValue(int) override {}

protected:
    // True when the sample carries no value.
    bool IsNullSample(int index) const;
};

// The series the graph draws: step lines (a value holds until the next sample), continuous
// lines with a ramp after a long silence, one horizontal line per set bit of a binary line,
// dots where a variant line changes quantity, and a shaded band between two edge series.
class TFastLineNullSeriesGDIPlus : public TFastLineNullSeries {
public:
    static constexpr int KindLine = 0;
    static constexpr int KindBandOwner = 1;
    static constexpr int KindUpperEdge = 3;
    static constexpr int KindLowerEdge = 2;

    TFastLineNullSeriesGDIPlus();
    ~TFastLineNullSeriesGDIPlus() override;

    int BandKind = KindLine;
    std::unique_ptr<TFastLineNullSeriesGDIPlus> BandEdge1;
    std::unique_ptr<TFastLineNullSeriesGDIPlus> BandEdge2;
    std::unique_ptr<QPainterPath> BandPath;
    std::uint8_t BandAlpha = 60;
    std::int32_t BitXorMask = 0;
    double TimeOffset = 0;
    double GapOffset = 0;
    QPen GdipPen;
    // The painter of the running pass; a band owner keeps it until `FillBand`.
    QPainter* GdipGraphics = nullptr;
    int LastX = 0;
    int LastY = 0;
    rtl::TColor LastColor = rtl::clNone;
    std::int16_t LastQuantity = -1;
    bool StartPending = false;

    void DrawValue(int index) override;
    void Clear() override;
    void SetTimeOffset(double interval);
    void ResetTimeOffset(double interval);
    void FillBand();
    // Draws the visible samples by pixel column: what the per-sample rule draws, in fewer strokes.
    void DrawAllValues() override;
    // More visible samples than this many per pixel column switch to the column pass.
    int DecimateAbove = 4;

protected:
    void DoBeforeDrawValues() override;
    void DoAfterDrawValues() override;

private:
    struct Sample {
        bool Null = true;
        int Y = 0;
        std::int16_t Quantity = -1;
    };
    Sample ReadSample(int index) const;
    // The same, against the vertical axis' mapping taken once for many samples.
    Sample ReadSample(int index, const chart::TAxisScale& rows) const;
    bool OnScreen() const;
    void Segment(int x1, int y1, int x2, int y2);
    // Whether lines drawn in one call come out as the same lines drawn one by one.
    bool SegmentsDrawAlikeTogether() const;
    void DrawCollectedSegments();
    void Dot(int x, int y);
    void DrawSample(int index);
    void DrawEdgeSample(int index, int x, int xa, const Sample& s);
    void DrawColumns();
    // Draws a period without samples of its own from the samples around it; false when it has
    // none on one side.
    bool DrawAcrossPeriod();
    // The values and levels an open run of a pixel column spans, with the first samples at its
    // lowest and highest level.
    struct RunExtent {
        double ValueLow = 0;
        double ValueHigh = 0;
        int LowY = 0;
        int HighY = 0;
        int Low = -1;
        int High = -1;
    };
    // From sample `first` on, takes into a plain line's open run the samples that keep to the
    // pixel column whose x values are `column` and have a value, widening `run` by those beyond
    // it: the index of the first sample that does not.
    int SkipWithinRun(int first, std::pair<double, double> column, const chart::TAxisScale& rows, RunExtent& run,
                      bool noneByDefault) const;
    // Opens `run` at sample `index` of `value`, or widens it by that sample.
    static void OpenRun(RunExtent& run, int index, double value, const chart::TAxisScale& rows);
    static void WidenRun(RunExtent& run, int index, double value, const chart::TAxisScale& rows);

    // While set, segments wait in `Segments` to be drawn together, in their order.
    bool CollectSegments = false;
    std::vector<QLine> Segments;
};
