#pragma once
#include <QColor>
#include <QFont>
#include <QImage>
#include <QPainterPath>
#include <QPointF>
#include <QRectF>
#include <QString>
#include <QTransform>

#include <chrono>
#include <cstdint>
#include <array>
#include <map>
#include <optional>
#include <set>
#include <span>
#include <vector>

class QPainter;

namespace picture {

// Little-endian fields of one record, every read checked against the record's end (0 beyond).
class TRecordBytes {
public:
    TRecordBytes(const char* data, std::size_t size) : data(reinterpret_cast<const std::uint8_t*>(data)), size(size) {}

    std::size_t Size() const { return size; }
    bool Has(std::size_t offset, std::size_t length) const { return offset <= size && length <= size - offset; }
    std::uint8_t U8(std::size_t offset) const { return Has(offset, 1) ? data[offset] : 0; }
    std::uint16_t U16(std::size_t offset) const;
    std::int16_t S16(std::size_t offset) const { return static_cast<std::int16_t>(U16(offset)); }
    std::uint32_t U32(std::size_t offset) const;
    std::int32_t S32(std::size_t offset) const { return static_cast<std::int32_t>(U32(offset)); }
    float F32(std::size_t offset) const;
    QByteArray Bytes(std::size_t offset, std::size_t length) const;

private:
    const std::uint8_t* data;
    std::size_t size;
};

// The colour of a COLORREF (0x00bbggrr).
QColor GdiColor(std::uint32_t colorRef);

// A device-independent bitmap as it lies in a record: its info header with the palette, and its bits.
struct TDib {
    QByteArray Info;
    QByteArray Bits;
};

// The pixels a bitmap's info header claims, 0 when the header is none the reader knows.
qint64 DibPixels(const QByteArray& info);
// The bitmap as an image; null when it is damaged or larger than its bytes can hold.
QImage DibImage(const TDib& dib);
// The same with the alpha of 32-bit pixels kept (premultiplied, as alpha blends carry them).
QImage DibAlphaImage(const TDib& dib);

struct TGdiPen {
    std::uint32_t Style = 0;
    double Width = 0; // logical units; 0 draws one pixel wide
    QColor Color = Qt::black;
    // A user style: dash, gap, dash, ... in logical units for a geometric pen, else in pixels.
    std::vector<double> Dashes;
};

struct TGdiBrush {
    enum TKind { Solid, Null, Hatched, Pattern } Kind = Solid;
    QColor Color = Qt::white;
    std::uint32_t Hatch = 0;
    QImage Texture;
};

struct TGdiFont {
    double Height = 0; // logical units: negative the character height, positive the cell height
    double Escapement = 0; // tenths of a degree, counter-clockwise
    int Weight = 400;
    bool Italic = false;
    bool Underline = false;
    bool StrikeOut = false;
    QString Face;
};

// The page mapping of a device context: mapping mode, window and viewport, world transform. Each
// format reads it its own way into the logical-to-frame transform.
struct TGdiMapping {
    std::uint32_t Mode = 1;
    QPointF WindowOrg;
    QSizeF WindowExt{1, 1};
    QPointF ViewportOrg;
    QSizeF ViewportExt{1, 1};
    bool WindowSet = false;
    QTransform World;
};

struct TGdiObject {
    enum TKind { PenObject, BrushObject, FontObject, RegionObject, OtherObject } Kind = OtherObject;
    TGdiPen Pen;
    TGdiBrush Brush;
    TGdiFont Font;
    std::vector<QRectF> Region; // logical units
};

// A vertex of a gradient: where it lies in logical units, and its colour.
struct TGradientVertex {
    QPointF At;
    QColor Color;
};

// A monochrome bitmap that picks, pixel by pixel, what a blit draws; `Origin` is the mask pixel
// under the source's first pixel.
struct TBlitMask {
    TDib Bitmap;
    QPoint Origin;
};

// The state and drawing operations both record formats share, played onto a painter. The reader
// of each format decodes its records and sets the logical-to-frame mapping; the player maps the
// frame onto the target, keeps the objects and the device context state, and draws.
//
// One drawing of a picture may take a bounded amount of work, counted from what each record asks
// in target pixels: its records, the points of its shapes and the lengths and areas they cover,
// its glyphs and the bitmap pixels it decodes and draws. What would go beyond it is not drawn,
// nor anything after it, and Overspent() names what ran out. Behind the allowance, the drawing
// stops once it has taken ProcessorTimePerDrawing on its thread's clock.
class TGdiPlayer {
public:
    // `frame` is the picture's extent in the space the reader maps logical units into.
    TGdiPlayer(QPainter& painter, const QRectF& frame, const QRectF& target);
    ~TGdiPlayer();

    // Text alignment flags.
    static constexpr std::uint32_t TaUpdateCp = 1, TaRight = 2, TaCenter = 6, TaBottom = 8, TaBaseline = 24;
    // Text-out options.
    static constexpr std::uint32_t EtoOpaque = 2, EtoClipped = 4;

    // The mapping, and how the reader turns it into the logical-to-frame transform.
    const TGdiMapping& Mapping() const { return dc.Mapping; }
    void SetMapping(const TGdiMapping& mapping);
    void SetMapper(QTransform (*mapper)(const TGdiMapping&, const void*), const void* context);

    // Objects: a slot is free, or holds a pen, brush, font or something that is never drawn.
    void SetObject(std::uint32_t index, const TGdiObject& object);
    // The lowest free slot below `limit` takes the object; false when all are taken.
    bool AddObject(const TGdiObject& object, std::uint32_t limit);
    void SelectObject(std::uint32_t index);
    void SelectStockObject(std::uint32_t stock);
    void DeleteObject(std::uint32_t index);

    void SetTextColor(QColor color) { dc.TextColor = color; }
    void SetBkColor(QColor color) { dc.BkColor = color; }
    void SetBkOpaque(bool opaque) { dc.BkOpaque = opaque; }
    void SetTextAlign(std::uint32_t align) { dc.TextAlign = align; }
    void SetWindingFill(bool winding) { dc.Winding = winding; }
    void SaveDC();
    // Back to a saved state: -n the n-th most recent, a positive n the n-th from the first.
    void RestoreDC(std::int32_t which);
    void IntersectClip(const QRectF& rect);
    // Takes the rectangle (logical units) out of the clip.
    void ExcludeClip(const QRectF& rect);
    void ResetClip();
    // Clips to rectangles in frame units: replacing the clip, or within it.
    void ClipToFrameRects(const std::vector<QRectF>& rects, bool replace);

    QPointF CurrentPosition() const { return dc.Position; }
    void MoveTo(QPointF point);
    void LineTo(QPointF point);
    void Polyline(std::span<const QPointF> points);
    void PolylineTo(std::span<const QPointF> points);
    void PolyBezier(std::span<const QPointF> points);
    void PolyBezierTo(std::span<const QPointF> points);
    void Polygon(std::span<const QPointF> points);
    void PolyPolygon(const std::vector<std::vector<QPointF>>& polygons);
    void Rectangle(const QRectF& rect);
    void RoundRect(const QRectF& rect, QSizeF corner);
    void Ellipse(const QRectF& rect);
    enum class TArc { Open, Pie, Chord, ArcTo };
    void Arc(TArc kind, const QRectF& rect, QPointF start, QPointF end);
    void TextOut(QPointF reference, const QString& text, const std::vector<double>& advances, std::uint32_t options,
                 const QRectF& rect);
    // A bitmap stretched into `destination` (logical units) from `source` (bitmap pixels); it is
    // decoded only when it shows within the target.
    void StretchBitmap(const TDib& bitmap, const QRectF& source, const QRectF& destination);
    // A bitmap decoded for a brush, its pixels counted as work.
    QImage BrushBitmap(const TDib& bitmap);
    // A block filled by raster operation alone (with the brush, black or white).
    void PatternBlock(std::uint32_t rop, const QRectF& destination);
    // A bitmap blended over what is drawn: `constantAlpha` 0-255 over all of it, and when
    // `pixelAlpha` the premultiplied alpha of each of its pixels too.
    void AlphaBlend(const TDib& bitmap, const QRectF& source, const QRectF& destination, int constantAlpha,
                    bool pixelAlpha);
    // A bitmap stretched with the pixels of one colour left out.
    void TransparentBlit(const TDib& bitmap, const QRectF& source, const QRectF& destination, QColor transparent);
    // A bitmap copied with a mask choosing, pixel by pixel, the foreground or the background
    // raster operation of `rop4`; without a mask the foreground one holds throughout.
    void MaskBlit(const TDib& bitmap, QPointF sourceOrigin, const QRectF& destination, std::uint32_t rop4,
                  const TBlitMask& mask);
    // A bitmap's `source` rectangle drawn into the parallelogram of its upper-left, upper-right
    // and lower-left corners; where a mask is given, only its set pixels are drawn.
    void ParallelogramBlit(const TDib& bitmap, const QRectF& source, const std::array<QPointF, 3>& corners,
                           const TBlitMask& mask);
    // Rectangles shaded between the colours of two vertices, across or down; triangles shaded
    // between the colours of their three.
    void GradientRects(const std::vector<TGradientVertex>& vertices,
                       const std::vector<std::array<std::uint32_t, 2>>& rects, bool vertical);
    void GradientTriangles(const std::vector<TGradientVertex>& vertices,
                           const std::vector<std::array<std::uint32_t, 3>>& triangles);

    // Regions of rectangles in logical units: filled with a brush, framed with a brush in strokes
    // of `stroke` logical units, inverted, or painted with the selected brush.
    void FillRegion(const std::vector<QRectF>& region, const TGdiBrush& brush);
    void FrameRegion(const std::vector<QRectF>& region, const TGdiBrush& brush, QSizeF stroke);
    void InvertRegion(const std::vector<QRectF>& region);
    void PaintRegion(const std::vector<QRectF>& region);
    // The brush or region an object slot holds; none when it holds something else.
    std::optional<TGdiBrush> ObjectBrush(std::uint32_t index) const;
    const std::vector<QRectF>* ObjectRegion(std::uint32_t index) const;
    static std::optional<TGdiBrush> StockBrush(std::uint32_t stock);

    // Path brackets.
    void BeginPath();
    void EndPath() { inPath = false; }
    void CloseFigure();
    void FillPath();
    void StrokePath();
    void StrokeAndFillPath();

    // Counts a record; false once the picture's work or processor time is spent, when nothing
    // more is drawn.
    bool NextRecord();
    // Counts the points a record claims (at most as many as its `bytes` can hold, `each` bytes a
    // point) before they are read; false when they are more than is left.
    bool ReadPoints(std::size_t count, std::size_t bytes, std::size_t each);
    // What ran out when the drawing was cut short; empty when it was drawn whole.
    const QString& Overspent() const { return overspent; }
    // A record, or what a record asks, that is not drawn: counted by name for the log.
    void PassOver(const QString& what) { ++passedOver[what]; }
    const std::map<QString, unsigned>& PassedOver() const { return passedOver; }

private:
    struct TDcState {
        TGdiPen Pen;
        TGdiBrush Brush;
        TGdiFont Font;
        QColor TextColor = Qt::black;
        QColor BkColor = Qt::white;
        bool BkOpaque = true;
        std::uint32_t TextAlign = 0;
        bool Winding = false;
        QPointF Position;
        TGdiMapping Mapping;
        // The rectangles of a clip that is no single rectangle, 0 while it is ClipBox (device pixels).
        double ClipRects = 0;
        QRectF ClipBox;
    };

    void Emit(const QPainterPath& shape, bool fill, bool stroke);
    // Takes `units` of work for `what`; false, and nothing is drawn from then on, when they are
    // more than is left.
    bool Spend(double units, const char* what);
    // The work of filling and stroking a shape in the current mapping.
    double ShapeWork(const QPainterPath& shape, bool fill, bool stroke) const;
    // The work the clip adds to each thing drawn through it.
    double ClipWork() const;
    // The target pixels a rectangle in the current mapping covers.
    double CoveredPixels(const QRectF& rect) const;
    bool SpendOnBitmap(const TDib& bitmap);
    // Spends on a bitmap drawn into `destination` and decodes it (with its alpha when asked);
    // null when it does not show or the work is spent.
    QImage BlitImage(const TDib& bitmap, const QRectF& source, const QRectF& destination, bool turned, bool alpha);
    // Fills a shape with a brush, whatever brush is selected and whether a path is open.
    void FillWith(const QPainterPath& shape, const TGdiBrush& brush);
    void ApplyTransform();
    QPen MakePen() const;
    QBrush MakeBrush() const;

    QPainter& painter;
    QTransform frameToTarget;
    QTransform base;
    QRectF target;
    QRectF shown; // the target in device pixels
    QTransform (*mapper)(const TGdiMapping&, const void*) = nullptr;
    const void* mapperContext = nullptr;
    TDcState dc;
    std::vector<TDcState> saved;
    std::map<std::uint32_t, TGdiObject> objects;
    // Slots below `neverAdded` that AddObject gave and a delete freed; the lowest is taken first.
    std::set<std::uint32_t> freed;
    std::uint32_t neverAdded = 0;
    QPainterPath path;
    bool inPath = false;
    double workLeft;
    std::chrono::nanoseconds deadline;
    unsigned recordsSinceClock = 0;
    QString overspent;
    std::map<QString, unsigned> passedOver;
};

} // namespace picture
