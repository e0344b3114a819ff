/*
 * Works out the value range of a chart series that may have samples without a value, and draws it
 * as a stepped or sloped line, as bit rows or as a filled band. DrawAllValues chooses between a
 * pass over every sample and DrawColumns, which thins out dense data; in both, DrawSample joins a
 * sample to the state left by the one before (LastX, LastY, LastColor, LastQuantity), so samples
 * must come in ascending order. DoBeforeDrawValues has to run first, as it fetches the painter and
 * marks that state as not yet set. Band edges draw nothing themselves but collect outlines, which
 * FillBand of the band's owner joins and fills afterwards.
 */
#include "views/graph/FastLineNullSeries.h"

#include "foundation/DecimalWords.h"
#include "localdb/DefParameter.h"
#include "platform/chart/Chart.h"
#include "views/graph/GraphNumbers.h"

#include <QPainter>

#include <algorithm>
#include <cmath>
#include <limits>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

// With this bit in a definition's Options, samples are joined by sloped lines; without it, a value
// is held until the next sample and then steps.
constexpr std::uint32_t ContinuousOption = 0x02;
// The least TimeOffset an interval above zero can lead to, in the units of the X values.
constexpr double MinimumTimeOffset = 0.0002;
// A gap must exceed TimeOffset by this factor before the line holds its old level across it.
constexpr double GapFactor = 1.3;

// A missing definition counts as not continuous, so callers that must tell the two apart test
// Definition as well.
bool IsContinuous(const TDefParameter* def)
{
    return def && (def->Options & ContinuousOption) != 0;
}

// The lowest byte is red and the top byte is dropped: 0x0000FF becomes pure red with full opacity.
QColor Opaque(rtl::TColor c)
{
    return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
}

// Styles other than the four dash patterns, custom ones included, are stroked solid.
Qt::PenStyle DashStyle(Qt::PenStyle style)
{
    switch (style) {
    case Qt::DashLine:
    case Qt::DotLine:
    case Qt::DashDotLine:
    case Qt::DashDotDotLine:
        return style;
    default:
        return Qt::SolidLine;
    }
}

} // namespace

// ---- value range ----

bool TFastLineNullSeries::IsNullSample(int index) const
{
    // The colour clNone marks a sample as null even when its Y value is a valid number.
    if (GetValueColor(index) == rtl::clNone)
        return true;
    const double y = YValues[static_cast<std::size_t>(index)];
    if (std::isnan(y))
        return true;
    // In a variant series the double only carries a 32-bit word, which has its own mark for no
    // value.
    return IsVariant && TVariant32::IsNaNWord(TVariant32::FromBits(y));
}

void TFastLineNullSeries::MinMaxY(double (&range)[2])
{
    MinMaxYBetween(range, -std::numeric_limits<double>::infinity(), std::numeric_limits<double>::infinity());
}

// Scans the samples whose X lies within from..to, both ends included. A continuous series leaves
// out sample 0 once FirstValueIndex is set; any other leaves out its last sample if it has more
// than one, so of five samples 0 to 3 count.
void TFastLineNullSeries::MinMaxYBetween(double (&range)[2], double from, double to)
{
    const int n = static_cast<int>(YValues.size());
    int first = 0;
    int last = n - 1;
    if (IsContinuous(Definition))
        first = FirstValueIndex >= 0 ? 1 : 0;
    else if (n > 1)
        last = n - 2;
    double lo = std::numeric_limits<double>::infinity();
    double hi = -std::numeric_limits<double>::infinity();
    // All ones and zero are the neutral starts for AND and OR, so the first word passes through
    // unchanged.
    std::int32_t bitsAnd = -1;
    std::int32_t bitsOr = 0;
    bool any = false;
    for (int i = first; i <= last; ++i) {
        const double x = XValues[static_cast<std::size_t>(i)];
        if (GetValueColor(i) == rtl::clNone || x < from || x > to)
            continue;
        const double y = YValues[static_cast<std::size_t>(i)];
        if (IsVariant) {
            const std::uint32_t word = TVariant32::FromBits(y);
            if (TVariant32::IsNaNWord(word))
                continue;
            const double v = TVariant32::ValueOf(word);
            lo = std::min(lo, v);
            hi = std::max(hi, v);
            any = true;
        } else if (std::isnan(y)) {
            continue;
        } else if (IsBinary) {
            const std::int32_t bits = SaturatedInt32(y);
            bitsAnd &= bits;
            bitsOr |= bits;
            any = true;
        } else {
            lo = std::min(lo, y);
            hi = std::max(hi, y);
            any = true;
        }
    }
    // Without a usable sample, lo and hi are still infinite, so both ends get the graph's mark for
    // no value instead.
    if (!any) {
        range[0] = range[1] = GraphNoValue();
        return;
    }
    // For bit words the range runs from the bits set in every sample to those set in at least one:
    // 6 and 3 give 6 & 3 = 2 and 6 | 3 = 7. Variant samples never reach the bit masks, so they
    // keep their numeric range.
    if (IsBinary && !IsVariant) {
        lo = bitsAnd;
        hi = bitsOr;
    }
    range[0] = lo;
    range[1] = hi;
}

// Scans the whole series on every call; a caller that needs both ends gets them from one MinMaxY
// call.
double TFastLineNullSeries::MinYValue()
{
    double range[2];
    MinMaxY(range);
    return range[0];
}

double TFastLineNullSeries::MaxYValue()
{
    double range[2];
    MinMaxY(range);
    return range[1];
}

// ---- the drawing series ----

TFastLineNullSeriesGDIPlus::TFastLineNullSeriesGDIPlus()
{
    GdipPen = QPen(QColor(Qt::black), Pen.width());
}

TFastLineNullSeriesGDIPlus::~TFastLineNullSeriesGDIPlus()
{
    if (BandKind == KindBandOwner)
        for (std::unique_ptr<TFastLineNullSeriesGDIPlus>* edge : {&BandEdge2, &BandEdge1}) {
            if (!*edge)
                continue;
            // Chart and axis are read before the edge is detached, since detaching clears both
            // links. The edge lets go of its axis before the chart removes it, so it never points
            // at a removed axis.
            chart::TChart* owner = (*edge)->ParentChart();
            chart::TChartAxis* axis = (*edge)->CustomVertAxis;
            (*edge)->SetParentChart(nullptr);
            (*edge)->CustomVertAxis = nullptr;
            if (owner && axis)
                owner->RemoveCustomAxis(axis);
            edge->reset();
        }
}

void TFastLineNullSeriesGDIPlus::Clear()
{
    TFastLineNullSeries::Clear();
    if (BandKind == KindBandOwner) {
        if (BandEdge2)
            BandEdge2->Clear();
        if (BandEdge1)
            BandEdge1->Clear();
    }
}

// Keeps the smallest offset seen so far, with 0 meaning not set. Interval 0.001 gives 0.005 and a
// gap offset of 0.0065; a later 0.00001 gives 0.00005, raised to 0.0002; a later 0.01 changes
// nothing. A negative interval is ignored.
void TFastLineNullSeriesGDIPlus::SetTimeOffset(double interval)
{
    if (interval < 0)
        return;
    double m = 5 * interval;
    if (m > 0 && m < MinimumTimeOffset)
        m = MinimumTimeOffset;
    if (TimeOffset == 0 || TimeOffset > m)
        TimeOffset = m;
    GapOffset = GapFactor * TimeOffset;
    if (BandKind == KindBandOwner) {
        if (BandEdge2)
            BandEdge2->SetTimeOffset(TimeOffset);
        if (BandEdge1)
            BandEdge1->SetTimeOffset(TimeOffset);
    }
}

void TFastLineNullSeriesGDIPlus::ResetTimeOffset(double interval)
{
    // Zero counts as not set, so the new interval takes effect here even when it is larger than
    // the earlier ones.
    TimeOffset = 0;
    SetTimeOffset(interval);
}

// A series without a chart counts as on screen too.
bool TFastLineNullSeriesGDIPlus::OnScreen() const
{
    return !(ParentChart() && ParentChart()->Printing());
}

void TFastLineNullSeriesGDIPlus::DoBeforeDrawValues()
{
    // Makes the first DrawSample of this pass take its starting point from the sample before it,
    // not from the end of the previous pass.
    StartPending = true;
    GdipGraphics = Canvas();
    TFastLineNullSeries::DoBeforeDrawValues();
    GdipPen.setWidth(Pen.width());
    GdipPen.setStyle(DashStyle(Pen.style()));
    GdipPen.setColor(Opaque(SeriesColor));
    // Flat caps end a stroke exactly at its end point; Qt's default square cap would run on by
    // half the pen width.
    GdipPen.setCapStyle(Qt::FlatCap);
    if (GdipGraphics) {
        GdipGraphics->setPen(GdipPen);
        GdipGraphics->setBrush(Qt::NoBrush);
        if (OnScreen())
            GdipGraphics->setRenderHint(QPainter::Antialiasing, ParentChart()->Antialiased);
    }
    // A new path for each pass keeps the outline of the last repaint out of this one.
    if (OnScreen() && (BandKind == KindLowerEdge || BandKind == KindUpperEdge))
        BandPath = std::make_unique<QPainterPath>();
}

void TFastLineNullSeriesGDIPlus::DoAfterDrawValues()
{
    TFastLineNullSeries::DoAfterDrawValues();
    // The band owner keeps its painter, because FillBand still paints with it and lets go of it
    // afterwards.
    if (OnScreen() && BandKind != KindBandOwner)
        GdipGraphics = nullptr;
}

// Lines are either drawn at once or gathered for DrawCollectedSegments. Gathered ones take the pen
// that is set when they are handed over, so they must be flushed before a pen change.
void TFastLineNullSeriesGDIPlus::Segment(int x1, int y1, int x2, int y2)
{
    if (!GdipGraphics)
        return;
    if (CollectSegments)
        Segments.emplace_back(x1, y1, x2, y2);
    else
        GdipGraphics->drawLine(x1, y1, x2, y2);
}

bool TFastLineNullSeriesGDIPlus::SegmentsDrawAlikeTogether() const
{
    // A thin solid antialiased pen without scaling strokes every line on its own, however many
    // are passed at once. Without antialiasing a line passed with others leaves out the end pixel
    // it shares with the one before, and any other pen strokes lines passed together as one
    // path, which blends their overlaps once instead of twice.
    return GdipGraphics && GdipGraphics->testRenderHint(QPainter::Antialiasing) &&
           GdipPen.style() == Qt::SolidLine && GdipPen.widthF() <= 1 &&
           GdipGraphics->deviceTransform().type() <= QTransform::TxTranslate;
}

void TFastLineNullSeriesGDIPlus::DrawCollectedSegments()
{
    if (GdipGraphics && !Segments.empty())
        GdipGraphics->drawLines(Segments.data(), static_cast<int>(Segments.size()));
    Segments.clear();
}

void TFastLineNullSeriesGDIPlus::Dot(int x, int y)
{
    if (!GdipGraphics)
        return;
    // The lines gathered so far go out first, so that the dot still lands on top of them.
    DrawCollectedSegments();
    GdipGraphics->drawEllipse(QRectF(x - 1, y - 1, 2, 2));
}

TFastLineNullSeriesGDIPlus::Sample TFastLineNullSeriesGDIPlus::ReadSample(int index) const
{
    const chart::TChartAxis* axis = VertAxis();
    return ReadSample(index, axis ? axis->Scale() : chart::TAxisScale(0, 0, 0, 0, false));
}

// Takes the vertical scale from the caller and turns the value into a pixel row. Null is assigned
// only at the end, so the early returns for a bad index or a missing value leave it as the Sample
// was constructed.
TFastLineNullSeriesGDIPlus::Sample TFastLineNullSeriesGDIPlus::ReadSample(int index, const chart::TAxisScale& rows) const
{
    Sample s;
    if (index < 0 || index >= Count())
        return s;
    const double value = YValues[static_cast<std::size_t>(index)];
    if (IsVariant) {
        const std::uint32_t word = TVariant32::FromBits(value);
        // Read before the test for a missing value, so a variant sample without a value still
        // reports its quantity.
        s.Quantity = static_cast<std::int16_t>(TVariant32::QuantityOf(word));
        if (TVariant32::IsNaNWord(word))
            return s;
        s.Y = rows.Pixel(TVariant32::ValueOf(word));
    } else {
        if (std::isnan(value))
            return s;
        s.Y = rows.Pixel(value);
    }
    s.Null = GetValueColor(index) == rtl::clNone;
    return s;
}

void TFastLineNullSeriesGDIPlus::DrawValue(int index)
{
    if (!Active || index < 0 || index >= Count())
        return;
    // The sample before the first visible one is drawn as well, so the line enters from the left
    // border instead of starting inside the plot.
    if (index > 0 && index == FirstValueIndex)
        DrawSample(index - 1);
    DrawSample(index);
}

void TFastLineNullSeriesGDIPlus::DrawEdgeSample(int index, int x, int xa, const Sample& s)
{
    // A band edge only collects its outline; it skips samples without a value.
    if (x == LastX || s.Null)
        return;
    const int xb = TimeOffset > 0 ? CalcXPosValue(XValues[static_cast<std::size_t>(index)] - GapOffset) : 0;
    if (!BandPath)
        BandPath = std::make_unique<QPainterPath>();
    // The outline starts at the remembered point, and later goes back to it only if the path does
    // not already end there.
    if (BandPath->elementCount() == 0)
        BandPath->moveTo(LastX, LastY);
    else if (BandPath->currentPosition() != QPointF(LastX, LastY))
        BandPath->lineTo(LastX, LastY);
    // Across a long gap the edge changes level within one TimeOffset after the earlier sample and
    // then runs flat. From (100, 40) to a sample at (200, 60), with an offset of 5 pixels, the
    // points are (105, 60) and (200, 60).
    if (TimeOffset > 0 && LastX < xb && LastY != s.Y) {
        const int xs = index == 0 ? xa : CalcXPosValue(XValues[static_cast<std::size_t>(index) - 1] + TimeOffset);
        BandPath->lineTo(xs, s.Y);
        BandPath->lineTo(x, s.Y);
    } else {
        BandPath->lineTo(x, s.Y);
    }
    LastX = x;
    LastY = s.Y;
}

// Joins sample i to the remembered point in up to two parts: first the stretch from LastX to x at
// the old level, then the change of level at x. Each way out updates the remembered point, as the
// next call starts from it.
void TFastLineNullSeriesGDIPlus::DrawSample(int i)
{
    const double xi = XValues[static_cast<std::size_t>(i)];
    const int x = CalcXPos(i);
    int xa = x;
    int xb = x;
    if (TimeOffset > 0) {
        xa = CalcXPosValue(xi - TimeOffset);
        xb = CalcXPosValue(xi - GapOffset);
    }
    Sample s = ReadSample(i);
    const rtl::TColor color = s.Null ? rtl::clNone : GetValueColor(i);
    // A null sample takes over the old level, so LastY stays usable after it.
    if (s.Null)
        s.Y = LastY;

    // For i = 0 the sample is its own predecessor, so LastX equals x and no line is drawn. If the
    // predecessor is null, StartPending stays set and the next sample tries again.
    if (StartPending) {
        const int p = i > 0 ? i - 1 : 0;
        const Sample previous = ReadSample(p);
        LastX = CalcXPos(p);
        if (IsVariant)
            LastQuantity = previous.Quantity;
        if (!previous.Null) {
            LastColor = GetValueColor(p);
            LastY = previous.Y;
            StartPending = false;
        } else {
            LastColor = rtl::clNone;
        }
    }

    if (BandKind == KindLowerEdge || BandKind == KindUpperEdge) {
        DrawEdgeSample(i, x, xa, s);
        return;
    }

    const bool continuous = IsContinuous(Definition);
    const bool screen = OnScreen();
    if (x != LastX && Definition) {
        if (!continuous && LastColor != rtl::clNone) {
            if (screen && IsBinary && i > 0) {
                // Each of the 16 low bits has its own row, drawn while the bit is set after the
                // mask has inverted it. A held 5 with mask 1 becomes 4, so only row 2 gets a line.
                const std::uint32_t held = static_cast<std::uint32_t>(SaturatedInt32(YValues[i - 1]) ^ BitXorMask);
                for (int k = 0; k < 16; ++k)
                    if (held & (1u << k)) {
                        const int yk = CalcYPosValue(k);
                        Segment(LastX, yk, x, yk);
                    }
            } else {
                Segment(LastX, LastY, x, LastY);
            }
            // A stepped line ends in a dot where the value stops. LastColor = clNone then tells
            // the next sample to start afresh without joining across the gap.
            if (s.Null) {
                Dot(x, LastY);
                LastX = x;
                LastY = s.Y;
                LastColor = rtl::clNone;
                return;
            }
        } else if (continuous && s.Null && LastColor != rtl::clNone) {
            if (screen && GdipGraphics) {
                // The stretch up to the null sample keeps the colour of the last valid one. The
                // lines gathered before it and the stretch itself are flushed separately, so that
                // each gets its own pen.
                QPen held = GdipPen;
                held.setColor(Opaque(LastColor));
                DrawCollectedSegments();
                GdipGraphics->setPen(held);
                Segment(LastX, LastY, x, LastY);
                DrawCollectedSegments();
                GdipGraphics->setPen(GdipPen);
            } else {
                Segment(LastX, LastY, x, LastY);
            }
            LastX = x;
            LastY = s.Y;
            LastColor = rtl::clNone;
            return;
        }
    }

    // There is nothing to join at a null sample or at the first one after a gap, so only the
    // position is remembered.
    if (s.Null || LastColor == rtl::clNone) {
        LastX = x;
        LastY = s.Y;
        LastColor = color;
        return;
    }
    if (x != LastX || s.Y != LastY) {
        if (!continuous && Definition) {
            if (s.Quantity == LastQuantity) {
                if (screen && IsBinary && i > 0) {
                    // The mask cancels out between the two words, leaving the bits that differ:
                    // from 5 to 6 that is 3, so rows 0 and 1 get a dot.
                    const std::int32_t changed = (SaturatedInt32(YValues[i - 1]) ^ BitXorMask) ^
                                                 (SaturatedInt32(YValues[i]) ^ BitXorMask);
                    for (int k = 0; k < 16; ++k)
                        if (changed & (1 << k))
                            Dot(x, CalcYPosValue(k));
                } else {
                    // The flat part up to x is already drawn above, so only the vertical step is
                    // left.
                    Segment(x, LastY, x, s.Y);
                }
            } else {
                // Levels of different quantities are not joined; two dots mark where one ends and
                // the other begins.
                Dot(x, LastY);
                Dot(x, s.Y);
            }
        } else {
            // Over a long gap the old level is held up to xa and the slope fills only the last
            // TimeOffset. With x = 200, xa = 195 and xb = 193, a line from 100 runs flat to 195,
            // while one from 194 slopes all the way.
            if (TimeOffset > 0 && xa <= x && LastX < xa && LastX < xb) {
                Segment(LastX, LastY, xa, LastY);
                Segment(xa, LastY, x, s.Y);
            } else {
                Segment(LastX, LastY, x, s.Y);
            }
            if (screen && s.Quantity != LastQuantity) {
                Dot(x, LastY);
                Dot(x, s.Y);
            }
        }
    }
    LastX = x;
    LastY = s.Y;
    LastQuantity = s.Quantity;
    LastColor = color;
    // One sample past the visible range lets the line leave through the right border. The call
    // nests only once, as i + 1 is no longer LastValueIndex.
    if (i == LastValueIndex && i + 1 < Count())
        DrawSample(i + 1);
}

// Must run after both edges have been drawn in this pass, since it needs their finished outlines.
// The painter is let go at the end whether or not a band was filled.
void TFastLineNullSeriesGDIPlus::FillBand()
{
    if (BandKind == KindBandOwner && GdipGraphics && BandEdge1 && BandEdge2 && BandEdge1->BandPath &&
        BandEdge2->BandPath && BandEdge1->Active && BandEdge2->Active) {
        QPainterPath band;
        band.setFillRule(Qt::OddEvenFill);
        band.addPath(*BandEdge1->BandPath);
        // The second edge is walked backwards, so the outline goes out along one edge and returns
        // along the other; walked forwards, the connecting line would cut across the band.
        band.connectPath(BandEdge2->BandPath->toReversed());
        band.closeSubpath();
        QColor fill = Opaque(SeriesColor);
        fill.setAlpha(BandAlpha);
        GdipGraphics->save();
        // The outlines reach to samples outside the visible period, so the fill is clipped to the
        // plot area.
        if (chart::TChart* owner = BandEdge2->ParentChart())
            GdipGraphics->setClipRect(owner->ChartRect());
        GdipGraphics->fillPath(band, fill);
        GdipGraphics->restore();
    }
    GdipGraphics = nullptr;
}

void TFastLineNullSeriesGDIPlus::DrawAllValues()
{
    CalcFirstLastVisibleIndex();
    if (FirstValueIndex < 0 && DrawAcrossPeriod())
        return;
    const chart::TChart* owner = ParentChart();
    const int columns = owner ? std::max(1, owner->ChartRect().width()) : 1;
    // Counts the visible samples against DecimateAbove for each pixel column, in 64 bits so that
    // the product cannot overflow.
    const bool dense = FirstValueIndex >= 0 &&
                       std::int64_t(LastValueIndex) - FirstValueIndex + 1 > std::int64_t(DecimateAbove) * columns;
    // Bit series need every sample, since the lowest and highest word of a column do not show
    // which bits changed. Printing and bands also keep to the pass over every sample.
    if (!dense || !OnScreen() || BandKind != KindLine || IsBinary) {
        TFastLineNullSeries::DrawAllValues();
        return;
    }
    DoBeforeDrawValues();
    if (Active)
        DrawColumns();
    DoAfterDrawValues();
}

bool TFastLineNullSeriesGDIPlus::DrawAcrossPeriod()
{
    // A period that lies between two samples shows the earlier one's value all the way: the
    // later one is drawn as the first visible, which brings in the one before it.
    chart::TChart* owner = ParentChart();
    if (!owner)
        return false;
    const double end = owner->BottomAxis().Maximum();
    // Finds the first sample after the end of the period, which needs ascending X values. With
    // samples at 10 and 20 and a period of 12 to 15 this is index 1, and DrawValue(1) draws sample
    // 0 first. With no sample on one of the sides there is nothing to span.
    const auto after = static_cast<int>(std::upper_bound(XValues.begin(), XValues.end(), end) - XValues.begin());
    if (after == 0 || after == Count())
        return false;
    FirstValueIndex = LastValueIndex = after;
    DoBeforeDrawValues();
    DrawValue(after);
    DoAfterDrawValues();
    return true;
}

inline void TFastLineNullSeriesGDIPlus::OpenRun(RunExtent& run, int index, double value, const chart::TAxisScale& rows)
{
    run.Low = run.High = index;
    run.LowY = run.HighY = rows.Pixel(value);
    // An infinite value leaves an empty range, low above high, so the next sample is sure to go
    // through WidenRun.
    run.ValueLow = std::isfinite(value) ? value : std::numeric_limits<double>::infinity();
    run.ValueHigh = std::isfinite(value) ? value : -std::numeric_limits<double>::infinity();
}

// Tracks the value range and the pixel range side by side, as a value can widen the first without
// moving the second. LowY is the smallest row, so the topmost on screen; at equal rows the earlier
// sample stays.
inline void TFastLineNullSeriesGDIPlus::WidenRun(RunExtent& run, int index, double value, const chart::TAxisScale& rows)
{
    const int y = rows.Pixel(value);
    if (std::isfinite(value)) {
        run.ValueLow = std::min(run.ValueLow, value);
        run.ValueHigh = std::max(run.ValueHigh, value);
    }
    if (y < run.LowY) {
        run.LowY = y;
        run.Low = index;
    }
    if (y > run.HighY) {
        run.HighY = y;
        run.High = index;
    }
}

// Returns the index of the first sample that does not belong to the run, or LastValueIndex + 1,
// and writes the widened extent back. It needs an open run and plain Y values, as it does not
// unpack variant words.
int TFastLineNullSeriesGDIPlus::SkipWithinRun(int first, std::pair<double, double> column,
                                              const chart::TAxisScale& rows, RunExtent& run, bool noneByDefault) const
{
    // Kept apart from the column pass, whose state the compiler keeps in memory: here it all
    // stays in registers, and most samples of a dense line end here, the few that widen the run
    // too.
    const double* xs = XValues.data();
    const double* ys = YValues.data();
    const rtl::TColor* colors = ValueColors.data();
    RunExtent extent = run;
    int i = first;
    bool left = false;
    while (!left && i <= LastValueIndex) {
#if defined(__SSE2__)
        // Four samples at a time while all four keep to the run as it stands; the block where one
        // does not is gone through one by one below.
        const __m128d columnFirst = _mm_set1_pd(column.first);
        const __m128d columnLast = _mm_set1_pd(column.second);
        const __m128d valueLow = _mm_set1_pd(extent.ValueLow);
        const __m128d valueHigh = _mm_set1_pd(extent.ValueHigh);
        const __m128i none = _mm_set1_epi32(static_cast<int>(rtl::clNone));
        // When the default colour does not mean null, this repeats clNone and the second
        // comparison adds nothing.
        const __m128i noneToo = _mm_set1_epi32(static_cast<int>(noneByDefault ? rtl::clDefault : rtl::clNone));
        const auto within = [](__m128d v, __m128d from, __m128d to) {
            return _mm_and_pd(_mm_cmpge_pd(v, from), _mm_cmple_pd(v, to));
        };
        for (; i + 3 <= LastValueIndex; i += 4) {
            const __m128d x = _mm_and_pd(within(_mm_loadu_pd(xs + i), columnFirst, columnLast),
                                         within(_mm_loadu_pd(xs + i + 2), columnFirst, columnLast));
            const __m128d y = _mm_and_pd(within(_mm_loadu_pd(ys + i), valueLow, valueHigh),
                                         within(_mm_loadu_pd(ys + i + 2), valueLow, valueHigh));
            const __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i*>(colors + i));
            const __m128i noValue = _mm_or_si128(_mm_cmpeq_epi32(c, none), _mm_cmpeq_epi32(c, noneToo));
            // The four tests are folded into two lanes, so mask 3 means that all four samples lie
            // within both ranges. A NaN fails the ordered comparisons and so ends the fast loop
            // too.
            if (_mm_movemask_pd(_mm_and_pd(x, y)) != 3 || _mm_movemask_epi8(noValue) != 0)
                break;
        }
#endif
        for (; i <= LastValueIndex; ++i) {
            const double x = xs[i];
            const rtl::TColor color = colors[i];
            const double y = ys[i];
            // Written as a negated range test so that an X that is no number also leaves the run.
            left = !(x >= column.first && x <= column.second) || color == rtl::clNone ||
                   (color == rtl::clDefault && noneByDefault) || std::isnan(y);
            if (left)
                break;
            if (!(y >= extent.ValueLow && y <= extent.ValueHigh)) {
                // The sample is taken into the run and passed over; the outer loop then goes back
                // to the blocks of four with the wider limits.
                WidenRun(extent, i++, y, rows);
                break;
            }
        }
    }
    run = extent;
    return i;
}

void TFastLineNullSeriesGDIPlus::DrawColumns()
{
    // Within one pixel column the per-sample rule draws only vertical strokes between the levels
    // of a run of samples (a run ends at a sample without value and at a change of quantity):
    // their union is the run's span. The first, lowest, highest and last sample of each run, and
    // every sample without value, draw exactly that; the samples between them add nothing.
    // A sample's pixels are worked out only where they can matter: an x between two of the same
    // column lies in that column, and a value between two of the run lies between their levels,
    // as pixels follow values in order. Each kept sample is drawn as soon as it is known, while
    // its values are still at hand in the processor's cache.
    // The many short strokes go to the painter together, which spares its setup for each.
    CollectSegments = SegmentsDrawAlikeTogether();
    if (FirstValueIndex > 0)
        DrawSample(FirstValueIndex - 1);
    int lastKept = -1;
    // Picks arrive in ascending order, so comparing with the last one is enough to draw no sample
    // twice.
    auto keep = [&](int i) {
        if (i != lastKept)
            DrawSample(i);
        lastKept = i;
    };
    int runFirst = -1;
    int runLast = -1;
    RunExtent extent;
    std::int16_t runQuantity = -1;
    auto flush = [&] {
        if (runFirst < 0)
            return;
        // A run from 10 to 50 with its lowest level at 30 and highest at 12 draws 10, 12, 30 and
        // 50. Index order matters, because DrawSample joins each sample to the one before.
        int picks[4] = {runFirst, std::min(extent.Low, extent.High), std::max(extent.Low, extent.High), runLast};
        for (int pick : picks)
            keep(pick);
        runFirst = -1;
    };
    const chart::TAxisScale columns = ParentChart()->BottomAxis().Scale();
    const chart::TAxisScale rows = VertAxis()->Scale();
    const bool noneByDefault = SeriesColor == rtl::clNone;
    int column = std::numeric_limits<int>::min();
    // First above second makes an empty range, so the first sample always has its column worked
    // out.
    std::pair<double, double> columnValues{1, 0};
    for (int i = FirstValueIndex; i <= LastValueIndex; ++i) {
        if (runFirst >= 0 && !IsVariant) {
            const int stop = SkipWithinRun(i, columnValues, rows, extent, noneByDefault);
            if (stop != i) {
                runLast = stop - 1;
                // The loop's own increment then lands on stop, the first sample not yet handled.
                i = stop - 1;
                continue;
            }
        }
        const auto at = static_cast<std::size_t>(i);
        const double xValue = XValues[at];
        if (!(xValue >= columnValues.first && xValue <= columnValues.second)) {
            const int x = columns.Pixel(xValue);
            // A new column closes the run before its first sample is looked at, so a run never
            // spans two columns.
            if (x != column) {
                flush();
                column = x;
            }
            columnValues = columns.SamePixel(xValue);
        }
        double value = YValues[at];
        std::int16_t quantity = -1;
        bool null = std::isnan(value);
        if (IsVariant) {
            const std::uint32_t word = TVariant32::FromBits(value);
            quantity = static_cast<std::int16_t>(TVariant32::QuantityOf(word));
            null = TVariant32::IsNaNWord(word);
            value = null ? 0 : TVariant32::ValueOf(word);
        }
        const rtl::TColor color = ValueColors[at];
        // A sample with the default colour takes that of the series, so it is null when the series
        // colour is clNone. The run is drawn first and the null sample after it, which ends the
        // line at the right place.
        if (null || color == rtl::clNone || (color == rtl::clDefault && noneByDefault)) {
            flush();
            keep(i);
            continue;
        }
        if (runFirst >= 0 && quantity != runQuantity)
            flush();
        if (runFirst < 0) {
            runFirst = runLast = i;
            runQuantity = quantity;
            OpenRun(extent, i, value, rows);
            continue;
        }
        runLast = i;
        if (!(value >= extent.ValueLow && value <= extent.ValueHigh))
            WidenRun(extent, i, value, rows);
    }
    // No later sample closes the last run, so it is closed here. The gathered strokes must go out
    // now, before DoAfterDrawValues lets go of the painter.
    flush();
    DrawCollectedSegments();
    CollectSegments = false;
}
