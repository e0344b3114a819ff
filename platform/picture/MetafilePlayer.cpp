#include "platform/picture/MetafilePlayer.h"

#include "platform/picture/Metafile.h"

#include "platform/ui/HatchBrush.h"

#include <QBuffer>
#include <QFontMetricsF>
#include <QImageReader>
#include <QPainter>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <ctime>

namespace picture {

namespace {

// Saved states and objects beyond these are ignored: no picture needs more, and a hostile one
// gets no unbounded memory.
constexpr std::size_t MaxSavedStates = 256;
constexpr std::size_t MaxObjects = 65536;
// The largest bitmap a record may carry, in pixels.
constexpr qint64 MaxBitmapPixels = 32LL * 1024 * 1024;
// Text larger than this many target pixels is drawn at this size.
constexpr double MaxTextPixels = 4096;

// The work one drawing of a picture may take, and what each thing drawn costs of it. A unit is
// about a nanosecond of drawing: the weights were measured on files made of nothing but that
// thing (tests/platform_picture/make_costly_metafiles.py), and the whole is about half a second.
// The demo installation's pictures take a fraction of a percent of it.
constexpr double WorkPerPicture = 5e8;
constexpr double WorkPerRecord = 20;
constexpr double WorkPerShape = 1000;
constexpr double WorkPerPoint = 20;
// A pixel of edge crossed by a fill, of length stroked (dashes cost more), of area covered (a
// patterned brush, and a clip that is no rectangle of the target, cost more).
constexpr double WorkPerEdgePixel = 16;
// The antialiased fill of an outline takes time by the area of each slanting edge's bounding box:
// a polygon of a few hundred edges all across a large picture took many seconds.
constexpr double WorkPerEdgeBoxPixel = 30;
constexpr double WorkPerStrokePixel = 24;
constexpr double DashedStrokeFactor = 2;
constexpr double WorkPerAreaPixel = 0.5;
constexpr double PatternAreaFactor = 4;
constexpr double WorkPerClipPixel = 2;
// Each rectangle of a clip that is no single rectangle, for every thing drawn through it: a fill
// of a few pixels through twenty thousand of them took about a hundred microseconds.
constexpr double WorkPerClipRect = 8;
// Making a clip of many rectangles takes time by the square of their number: twenty thousand of
// them took more than a second.
constexpr double WorkPerClipRectPair = 4;
// A device pixel of a bitmap drawn at another scale or turned: about ten nanoseconds a pixel,
// spread over the painter's helper threads.
constexpr double WorkPerScaledBlitPixel = 12;
// A device pixel of the extent a run of glyphs spans along its advances.
constexpr double WorkPerGlyphSpanPixel = 4;
// A join of a pen wider than a pixel: its outline edges and the area it covers, whatever the
// segments' lengths.
constexpr double WorkPerJoinEdgePixel = 32;
constexpr double WorkPerGlyph = 2000;
constexpr double WorkPerGlyphPixel = 100; // of its height: a glyph beyond the target still costs its outline
constexpr double WorkPerBitmapPixel = 4; // decoded

// The processor clock is read once per this many records: a reading costs about as much as a
// few records, and the costliest record stays within the allowance.
constexpr unsigned RecordsPerClockReading = 32;

std::chrono::nanoseconds ThreadProcessorTime()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return std::chrono::seconds(now.tv_sec) + std::chrono::nanoseconds(now.tv_nsec);
}

std::atomic<TProcessorClock> processorClock{nullptr};

std::chrono::nanoseconds ProcessorTime()
{
    const TProcessorClock clock = processorClock.load();
    return clock ? clock() : ThreadProcessorTime();
}

// A measure at most `limit`; what is not a number counts as the limit.
double AtMost(double value, double limit)
{
    return value < limit ? std::max(value, 0.0) : limit;
}

enum : std::uint32_t { PsSolid, PsDash, PsDot, PsDashDot, PsDashDotDot, PsNull, PsInsideFrame };
constexpr std::uint32_t PsStyleMask = 0x0F, PsEndCapMask = 0x0F00, PsJoinMask = 0xF000;
constexpr std::uint32_t PsEndCapSquare = 0x0100, PsEndCapFlat = 0x0200, PsJoinBevel = 0x1000,
                        PsJoinMiter = 0x2000, PsGeometric = 0x00010000;

double AngleOnEllipse(const QRectF& rect, QPointF point)
{
    const QPointF c = rect.center();
    const double rx = rect.width() / 2;
    const double ry = rect.height() / 2;
    if (rx == 0 || ry == 0)
        return 0;
    return std::atan2(-(point.y() - c.y()) / ry, (point.x() - c.x()) / rx) * 180 / M_PI;
}

} // namespace

void SetProcessorClock(TProcessorClock clock)
{
    processorClock.store(clock);
}

std::uint16_t TRecordBytes::U16(std::size_t offset) const
{
    if (!Has(offset, 2))
        return 0;
    return static_cast<std::uint16_t>(data[offset] | data[offset + 1] << 8);
}

std::uint32_t TRecordBytes::U32(std::size_t offset) const
{
    if (!Has(offset, 4))
        return 0;
    return static_cast<std::uint32_t>(data[offset]) | static_cast<std::uint32_t>(data[offset + 1]) << 8 |
           static_cast<std::uint32_t>(data[offset + 2]) << 16 | static_cast<std::uint32_t>(data[offset + 3]) << 24;
}

float TRecordBytes::F32(std::size_t offset) const
{
    const std::uint32_t bits = U32(offset);
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return std::isfinite(value) ? value : 0.0f;
}

QByteArray TRecordBytes::Bytes(std::size_t offset, std::size_t length) const
{
    if (!Has(offset, length))
        return {};
    return QByteArray(reinterpret_cast<const char*>(data + offset), static_cast<qsizetype>(length));
}

QColor GdiColor(std::uint32_t colorRef)
{
    return QColor(colorRef & 0xFF, colorRef >> 8 & 0xFF, colorRef >> 16 & 0xFF);
}

namespace {

struct TDibHeader {
    qint64 Width = 0;
    qint64 Height = 0;
    std::uint32_t BitCount = 0;
    std::uint32_t Compression = 0;
    std::uint32_t Colours = 0;
};

// The header of a bitmap's info, false when it is none the reader knows.
bool ReadDibHeader(const QByteArray& info, TDibHeader& dib)
{
    const TRecordBytes header(info.constData(), static_cast<std::size_t>(info.size()));
    const std::uint32_t headerSize = header.U32(0);
    if (headerSize == 12) {
        dib.Width = header.U16(4);
        dib.Height = header.U16(6);
        dib.BitCount = header.U16(10);
    } else if (headerSize >= 40 && header.Has(0, 40)) {
        dib.Width = header.S32(4);
        dib.Height = header.S32(8);
        dib.BitCount = header.U16(14);
        dib.Compression = header.U32(16);
        dib.Colours = header.U32(32);
    } else {
        return false;
    }
    dib.Height = std::abs(dib.Height);
    return dib.Width > 0 && dib.Height > 0;
}

} // namespace

qint64 DibPixels(const QByteArray& info)
{
    TDibHeader dib;
    return ReadDibHeader(info, dib) ? dib.Width * dib.Height : 0;
}

QImage DibImage(const TDib& bitmap)
{
    TDibHeader dib;
    if (!ReadDibHeader(bitmap.Info, dib) || dib.Width * dib.Height > MaxBitmapPixels)
        return {};
    // Uncompressed rows must all be there; compressed ones are checked by the decoder as it reads.
    constexpr std::uint32_t BiRgb = 0, BiBitfields = 3;
    if ((dib.Compression == BiRgb || dib.Compression == BiBitfields) && dib.BitCount != 0) {
        const qint64 stride = (dib.Width * dib.BitCount + 31) / 32 * 4;
        if (stride * dib.Height > bitmap.Bits.size())
            return {};
    }
    if (dib.Colours > 256)
        return {};
    // A file header in front makes it a BMP file, which the image reader decodes.
    QByteArray file("BM");
    const auto append32 = [&file](std::uint32_t value) {
        for (int i = 0; i < 4; ++i)
            file.append(static_cast<char>(value >> (8 * i) & 0xFF));
    };
    append32(static_cast<std::uint32_t>(14 + bitmap.Info.size() + bitmap.Bits.size()));
    append32(0);
    append32(static_cast<std::uint32_t>(14 + bitmap.Info.size()));
    file.append(bitmap.Info).append(bitmap.Bits);
    QBuffer buffer(&file);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "BMP");
    QImage image;
    reader.read(&image);
    return image;
}

TGdiPlayer::TGdiPlayer(QPainter& painter, const QRectF& frame, const QRectF& target)
    : painter(painter), target(target), workLeft(WorkPerPicture), deadline(ProcessorTime() + ProcessorTimePerDrawing)
{
    if (frame.width() != 0 && frame.height() != 0) {
        frameToTarget.translate(target.x(), target.y());
        frameToTarget.scale(target.width() / frame.width(), target.height() / frame.height());
        frameToTarget.translate(-frame.x(), -frame.y());
    }
    painter.save();
    base = painter.transform();
    shown = base.mapRect(target);
    painter.setClipRect(target, Qt::IntersectClip);
    dc.ClipBox = shown;
    painter.setRenderHint(QPainter::Antialiasing);
    // Bitmaps stretch pixel by pixel, as the default stretch mode of the records' origin does.
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    dc.Brush.Color = Qt::white;
    ApplyTransform();
}

TGdiPlayer::~TGdiPlayer()
{
    for (std::size_t i = 0; i < saved.size(); ++i)
        painter.restore();
    painter.restore();
}

void TGdiPlayer::SetMapping(const TGdiMapping& mapping)
{
    dc.Mapping = mapping;
    ApplyTransform();
}

void TGdiPlayer::SetMapper(QTransform (*function)(const TGdiMapping&, const void*), const void* context)
{
    mapper = function;
    mapperContext = context;
    ApplyTransform();
}

void TGdiPlayer::ApplyTransform()
{
    const QTransform logical = mapper ? mapper(dc.Mapping, mapperContext) : QTransform();
    painter.setTransform(logical * frameToTarget * base);
}

void TGdiPlayer::SetObject(std::uint32_t index, const TGdiObject& object)
{
    if (objects.size() < MaxObjects || objects.contains(index)) {
        objects[index] = object;
        freed.erase(index);
    }
}

bool TGdiPlayer::AddObject(const TGdiObject& object, std::uint32_t limit)
{
    if (objects.size() >= MaxObjects)
        return false;
    // Every slot below neverAdded is taken or freed; one above may have been set by index.
    while (objects.contains(neverAdded))
        ++neverAdded;
    const bool reuse = !freed.empty();
    const std::uint32_t index = reuse ? *freed.begin() : neverAdded;
    if (index >= limit)
        return false;
    if (reuse)
        freed.erase(freed.begin());
    else
        ++neverAdded;
    objects[index] = object;
    return true;
}

void TGdiPlayer::SelectObject(std::uint32_t index)
{
    const auto found = objects.find(index);
    if (found == objects.end())
        return;
    const TGdiObject& object = found->second;
    switch (object.Kind) {
    case TGdiObject::PenObject: dc.Pen = object.Pen; break;
    case TGdiObject::BrushObject: dc.Brush = object.Brush; break;
    case TGdiObject::FontObject: dc.Font = object.Font; break;
    case TGdiObject::OtherObject: break;
    }
}

void TGdiPlayer::SelectStockObject(std::uint32_t stock)
{
    static const int greys[] = {255, 192, 128, 64, 0};
    if (stock <= 4) {
        dc.Brush = TGdiBrush{TGdiBrush::Solid, QColor(greys[stock], greys[stock], greys[stock]), 0, {}};
    } else if (stock == 5) {
        dc.Brush.Kind = TGdiBrush::Null;
    } else if (stock == 6 || stock == 7) {
        dc.Pen = TGdiPen{PsSolid, 0, stock == 6 ? Qt::white : Qt::black};
    } else if (stock == 8) {
        dc.Pen.Style = PsNull;
    } else if (stock >= 10 && stock <= 17 && stock != 15) {
        dc.Font = TGdiFont{};
    }
}

void TGdiPlayer::DeleteObject(std::uint32_t index)
{
    if (objects.erase(index) != 0 && index < neverAdded)
        freed.insert(index);
}

void TGdiPlayer::SaveDC()
{
    if (saved.size() >= MaxSavedStates)
        return;
    saved.push_back(dc);
    painter.save();
}

void TGdiPlayer::RestoreDC(std::int32_t which)
{
    const auto depth = static_cast<std::int64_t>(saved.size());
    const std::int64_t keep = which < 0 ? depth + which : static_cast<std::int64_t>(which) - 1;
    if (keep < 0 || keep >= depth)
        return;
    dc = saved[static_cast<std::size_t>(keep)];
    for (std::int64_t i = keep; i < depth; ++i)
        painter.restore();
    saved.resize(static_cast<std::size_t>(keep));
    ApplyTransform();
}

void TGdiPlayer::IntersectClip(const QRectF& rect)
{
    if (!Spend(WorkPerShape + CoveredPixels(rect) * WorkPerClipPixel + ClipWork(), "clip regions"))
        return;
    const QTransform logical = painter.transform();
    if (dc.ClipRects > 0 || logical.type() > QTransform::TxScale) {
        dc.ClipRects += 1;
        painter.setClipRect(rect.normalized(), Qt::IntersectClip);
        return;
    }
    // A rectangle within a rectangle is set as the one rectangle they share: the painter keeps
    // every clip intersected since the last one set, and copies them on each save.
    dc.ClipBox = dc.ClipBox.intersected(logical.mapRect(rect.normalized()));
    painter.setTransform(QTransform());
    painter.setClipRect(dc.ClipBox, Qt::ReplaceClip);
    painter.setTransform(logical);
}

double TGdiPlayer::ClipWork() const
{
    return dc.ClipRects * WorkPerClipRect;
}

void TGdiPlayer::ResetClip()
{
    // Back to the target: a picture never draws beyond it.
    const QTransform logical = painter.transform();
    painter.setTransform(base);
    painter.setClipRect(target, Qt::ReplaceClip);
    painter.setTransform(logical);
    dc.ClipBox = shown;
    dc.ClipRects = 0;
}

void TGdiPlayer::ClipToFrameRects(const std::vector<QRectF>& rects, bool replace)
{
    QPainterPath area;
    for (const QRectF& rect : rects)
        area.addRect(rect.normalized());
    const QTransform logical = painter.transform();
    painter.setTransform(frameToTarget * base);
    const double count = static_cast<double>(rects.size());
    if (Spend(WorkPerShape + ShapeWork(area, true, false) + CoveredPixels(area.controlPointRect()) * WorkPerClipPixel +
                  count * count * WorkPerClipRectPair + ClipWork(),
              "clip regions")) {
        if (replace)
            ResetClip();
        painter.setTransform(frameToTarget * base);
        painter.setClipPath(area, Qt::IntersectClip);
        dc.ClipRects += count;
    }
    painter.setTransform(logical);
}

QPen TGdiPlayer::MakePen() const
{
    const std::uint32_t style = dc.Pen.Style & PsStyleMask;
    if (style == PsNull)
        return Qt::NoPen;
    QPen pen(dc.Pen.Color);
    // Width 0 is one device pixel whatever the mapping.
    if (dc.Pen.Width <= 0) {
        pen.setWidth(0);
        pen.setCosmetic(true);
    } else {
        pen.setWidthF(dc.Pen.Width);
    }
    switch (style) {
    case PsDash: pen.setStyle(Qt::DashLine); break;
    case PsDot: pen.setStyle(Qt::DotLine); break;
    case PsDashDot: pen.setStyle(Qt::DashDotLine); break;
    case PsDashDotDot: pen.setStyle(Qt::DashDotDotLine); break;
    default: pen.setStyle(Qt::SolidLine); break;
    }
    const bool geometric = (dc.Pen.Style & PsGeometric) != 0 || dc.Pen.Width > 1;
    const std::uint32_t cap = dc.Pen.Style & PsEndCapMask;
    const std::uint32_t join = dc.Pen.Style & PsJoinMask;
    pen.setCapStyle(!geometric                ? Qt::FlatCap
                    : cap == PsEndCapSquare ? Qt::SquareCap
                    : cap == PsEndCapFlat   ? Qt::FlatCap
                                            : Qt::RoundCap);
    pen.setJoinStyle(join == PsJoinBevel ? Qt::BevelJoin : join == PsJoinMiter ? Qt::MiterJoin : Qt::RoundJoin);
    return pen;
}

QBrush TGdiPlayer::MakeBrush() const
{
    switch (dc.Brush.Kind) {
    case TGdiBrush::Null: return Qt::NoBrush;
    case TGdiBrush::Solid: return QBrush(dc.Brush.Color);
    case TGdiBrush::Pattern:
        return dc.Brush.Texture.isNull() ? QBrush(Qt::gray) : QBrush(dc.Brush.Texture);
    case TGdiBrush::Hatched: break;
    }
    // The six hatches of the records are the first six of the platform's; between the lines the
    // background colour shows when the background mode is opaque.
    if (dc.Brush.Hatch > 5)
        return QBrush(dc.Brush.Color);
    return ui::HatchBrush(static_cast<int>(dc.Brush.Hatch), dc.Brush.Color, dc.BkOpaque ? dc.BkColor : Qt::transparent);
}

bool TGdiPlayer::NextRecord()
{
    if (++recordsSinceClock == RecordsPerClockReading) {
        recordsSinceClock = 0;
        if (overspent.isEmpty() && ProcessorTime() > deadline)
            overspent = QStringLiteral("processor time");
    }
    return Spend(WorkPerRecord, "records");
}

bool TGdiPlayer::ReadPoints(std::size_t count, std::size_t bytes, std::size_t each)
{
    return Spend(static_cast<double>(std::min(count, bytes / each)) * WorkPerPoint, "shapes");
}

bool TGdiPlayer::Spend(double units, const char* what)
{
    if (!overspent.isEmpty())
        return false;
    if (!(units <= workLeft)) {
        overspent = QString::fromLatin1(what);
        return false;
    }
    workLeft -= units;
    return true;
}

double TGdiPlayer::CoveredPixels(const QRectF& rect) const
{
    const QRectF covered = painter.transform().mapRect(rect.normalized()).intersected(shown);
    return AtMost(covered.width() * covered.height(), shown.width() * shown.height());
}

double TGdiPlayer::ShapeWork(const QPainterPath& shape, bool fill, bool stroke) const
{
    // A fill crosses each target row an edge spans; a stroke runs along each edge as wide as its
    // pen, dashes broken into pieces. Lengths beyond the target are clipped before they are drawn.
    const QTransform& toDevice = painter.transform();
    const double reach = shown.width() + shown.height();
    const double shownArea = shown.width() * shown.height();
    const double scale = std::sqrt(std::abs(toDevice.determinant()));
    const double penWidth = dc.Pen.Width <= 0 ? 1 : std::max(1.0, AtMost(dc.Pen.Width * scale, reach));
    const std::uint32_t style = dc.Pen.Style & PsStyleMask;
    const double perStrokePixel =
        WorkPerStrokePixel * (style >= PsDash && style <= PsDashDotDot ? DashedStrokeFactor : 1);
    double work = shape.elementCount() * WorkPerPoint + ClipWork();
    double strokedArea = 0;
    QPointF previous;
    for (int i = 0; i < shape.elementCount(); ++i) {
        const QPainterPath::Element& element = shape.elementAt(i);
        const QPointF at = toDevice.map(QPointF(element.x, element.y));
        if (i > 0 && !element.isMoveTo()) {
            const double dx = AtMost(std::abs(at.x() - previous.x()), shown.width());
            const double dy = AtMost(std::abs(at.y() - previous.y()), shown.height());
            // A pen wider than a pixel is drawn as the fill of its outline, two edges along each.
            const int outlineEdges = (fill ? 1 : 0) + (stroke && penWidth > 1 ? 2 : 0);
            work += (dy * WorkPerEdgePixel + dx * dy * WorkPerEdgeBoxPixel) * outlineEdges;
            if (stroke) {
                const double length = AtMost(QLineF(previous, at).length(), reach);
                work += (length + penWidth) * perStrokePixel;
                strokedArea += length * penWidth;
                if (penWidth > 1)
                    work += penWidth * WorkPerJoinEdgePixel + AtMost(penWidth * penWidth, shownArea) * WorkPerAreaPixel;
            }
        }
        previous = at;
    }
    const double covered = CoveredPixels(shape.controlPointRect());
    if (fill)
        work += covered * WorkPerAreaPixel * (dc.Brush.Kind == TGdiBrush::Solid ? 1 : PatternAreaFactor);
    if (stroke)
        work += AtMost(strokedArea, covered + reach * penWidth) * WorkPerAreaPixel;
    return work;
}

void TGdiPlayer::Emit(const QPainterPath& shape, bool fill, bool stroke)
{
    if (inPath) {
        if (Spend(shape.elementCount() * WorkPerPoint, "shapes"))
            path.addPath(shape);
        return;
    }
    fill = fill && MakeBrush().style() != Qt::NoBrush;
    stroke = stroke && (dc.Pen.Style & PsStyleMask) != PsNull;
    if ((!fill && !stroke) || !Spend(WorkPerShape + ShapeWork(shape, fill, stroke), "shapes"))
        return;
    QPainterPath filled = shape;
    filled.setFillRule(dc.Winding ? Qt::WindingFill : Qt::OddEvenFill);
    if (fill) {
        const QBrush brush = MakeBrush();
        if (dc.Brush.Kind == TGdiBrush::Hatched) {
            // A hatch is a pattern of device pixels, whatever the mapping.
            const QTransform logical = painter.transform();
            painter.setTransform(base);
            painter.fillPath((logical * base.inverted()).map(filled), brush);
            painter.setTransform(logical);
        } else if (brush.style() != Qt::NoBrush) {
            painter.fillPath(filled, brush);
        }
    }
    if (stroke) {
        const QPen pen = MakePen();
        if (pen.style() != Qt::NoPen)
            painter.strokePath(shape, pen);
    }
}

void TGdiPlayer::MoveTo(QPointF point)
{
    dc.Position = point;
    if (inPath)
        path.moveTo(point);
}

void TGdiPlayer::LineTo(QPointF point)
{
    if (inPath) {
        if (path.elementCount() == 0)
            path.moveTo(dc.Position);
        path.lineTo(point);
    } else {
        QPainterPath line(dc.Position);
        line.lineTo(point);
        Emit(line, false, true);
    }
    dc.Position = point;
}

void TGdiPlayer::Polyline(std::span<const QPointF> points)
{
    if (points.size() < 2)
        return;
    QPainterPath line(points[0]);
    for (std::size_t i = 1; i < points.size(); ++i)
        line.lineTo(points[i]);
    Emit(line, false, true);
}

void TGdiPlayer::PolylineTo(std::span<const QPointF> points)
{
    for (const QPointF& point : points)
        LineTo(point);
}

void TGdiPlayer::PolyBezier(std::span<const QPointF> points)
{
    if (points.empty())
        return;
    dc.Position = points[0];
    if (inPath)
        path.moveTo(points[0]);
    PolyBezierTo(points.subspan(1));
}

void TGdiPlayer::PolyBezierTo(std::span<const QPointF> points)
{
    QPainterPath curve(dc.Position);
    std::size_t i = 0;
    for (; i + 3 <= points.size(); i += 3)
        curve.cubicTo(points[i], points[i + 1], points[i + 2]);
    if (i == 0)
        return;
    dc.Position = points[i - 1];
    if (inPath) {
        if (path.elementCount() == 0)
            path.moveTo(curve.elementAt(0));
        path.connectPath(curve);
    } else {
        Emit(curve, false, true);
    }
}

void TGdiPlayer::Polygon(std::span<const QPointF> points)
{
    if (points.size() < 2)
        return;
    QPainterPath shape;
    shape.addPolygon(QPolygonF(QList<QPointF>(points.begin(), points.end())));
    shape.closeSubpath();
    Emit(shape, true, true);
}

void TGdiPlayer::PolyPolygon(const std::vector<std::vector<QPointF>>& polygons)
{
    QPainterPath shape;
    for (const std::vector<QPointF>& points : polygons) {
        if (points.size() < 2)
            continue;
        shape.addPolygon(QPolygonF(QList<QPointF>(points.begin(), points.end())));
        shape.closeSubpath();
    }
    Emit(shape, true, true);
}

void TGdiPlayer::Rectangle(const QRectF& rect)
{
    QPainterPath shape;
    shape.addRect(rect.normalized());
    Emit(shape, true, true);
}

void TGdiPlayer::RoundRect(const QRectF& rect, QSizeF corner)
{
    QPainterPath shape;
    shape.addRoundedRect(rect.normalized(), std::abs(corner.width()) / 2, std::abs(corner.height()) / 2);
    Emit(shape, true, true);
}

void TGdiPlayer::Ellipse(const QRectF& rect)
{
    QPainterPath shape;
    shape.addEllipse(rect.normalized());
    Emit(shape, true, true);
}

void TGdiPlayer::Arc(TArc kind, const QRectF& bounds, QPointF start, QPointF end)
{
    const QRectF rect = bounds.normalized();
    const double from = AngleOnEllipse(rect, start);
    double sweep = AngleOnEllipse(rect, end) - from;
    // Counter-clockwise from the start to the end radial; equal radials give the whole ellipse.
    while (sweep <= 0)
        sweep += 360;
    QPainterPath shape;
    if (kind == TArc::Pie) {
        shape.moveTo(rect.center());
        shape.arcTo(rect, from, sweep);
        shape.closeSubpath();
    } else if (kind == TArc::ArcTo) {
        shape.moveTo(dc.Position);
        shape.arcTo(rect, from, sweep);
        dc.Position = shape.currentPosition();
    } else {
        shape.arcMoveTo(rect, from);
        shape.arcTo(rect, from, sweep);
        if (kind == TArc::Chord)
            shape.closeSubpath();
    }
    const bool closed = kind == TArc::Pie || kind == TArc::Chord;
    Emit(shape, closed, true);
}

void TGdiPlayer::TextOut(QPointF reference, const QString& text, const std::vector<double>& advances,
                         std::uint32_t options, const QRectF& rect)
{
    const QTransform logical = painter.transform();
    if ((options & EtoOpaque) && !rect.isEmpty())
        painter.fillRect(rect.normalized(), dc.BkColor);
    if (dc.TextAlign & TaUpdateCp)
        reference = dc.Position;
    painter.save();
    if (options & EtoClipped)
        painter.setClipRect(rect.normalized(), Qt::IntersectClip);
    // Text stays upright and unmirrored whatever the mapping: it is drawn in target pixels at
    // the reference point, its height scaled as the mapping scales lengths down the page.
    const QPointF at = logical.map(reference);
    const double scaleY = std::hypot(logical.m12(), logical.m22()) / std::hypot(base.m12(), base.m22());
    const double scaleX = std::hypot(logical.m11(), logical.m21()) / std::hypot(base.m11(), base.m21());
    QFont font(dc.Font.Face.isEmpty() ? QStringLiteral("Liberation Sans") : dc.Font.Face);
    const double height = std::clamp(std::abs(dc.Font.Height) * scaleY, 1.0, MaxTextPixels);
    font.setPixelSize(std::max(1, static_cast<int>(std::lround(height))));
    font.setWeight(static_cast<QFont::Weight>(std::clamp(dc.Font.Weight == 0 ? 400 : dc.Font.Weight, 100, 900)));
    font.setItalic(dc.Font.Italic);
    font.setUnderline(dc.Font.Underline);
    font.setStrikeOut(dc.Font.StrikeOut);
    if (dc.Font.Height > 0) {
        // A positive height is the cell: ascent and descent together.
        const QFontMetricsF cell(font);
        if (cell.height() > 0)
            font.setPixelSize(std::max(1, static_cast<int>(std::lround(height * height / cell.height()))));
    }
    const double glyphWork = WorkPerGlyph + font.pixelSize() * WorkPerGlyphPixel;
    double spanned = 0;
    for (double advance : advances)
        spanned += AtMost(std::abs(advance * scaleX), shown.width() + shown.height());
    if (!Spend(WorkPerShape + text.size() * glyphWork + shown.width() * shown.height() * WorkPerAreaPixel +
                   spanned * WorkPerGlyphSpanPixel + ClipWork(),
               "text")) {
        painter.restore();
        return;
    }
    painter.setTransform(base);
    painter.translate(at);
    painter.rotate(-dc.Font.Escapement / 10);
    painter.setFont(font);
    painter.setPen(dc.TextColor);
    const QFontMetricsF metrics(font);
    double width = 0;
    if (advances.empty()) {
        width = metrics.horizontalAdvance(text);
    } else {
        for (double advance : advances)
            width += advance * scaleX;
    }
    double x = 0;
    if ((dc.TextAlign & TaCenter) == TaCenter)
        x = -width / 2;
    else if (dc.TextAlign & TaRight)
        x = -width;
    double y = metrics.ascent();
    if ((dc.TextAlign & TaBaseline) == TaBaseline)
        y = 0;
    else if (dc.TextAlign & TaBottom)
        y = -metrics.descent();
    if (dc.BkOpaque && !(options & EtoOpaque))
        painter.fillRect(QRectF(x, y - metrics.ascent(), width, metrics.height()), dc.BkColor);
    if (advances.empty()) {
        painter.drawText(QPointF(x, y), text);
    } else {
        double pen = x;
        for (qsizetype i = 0; i < text.size(); ++i) {
            painter.drawText(QPointF(pen, y), QString(text[i]));
            pen += static_cast<std::size_t>(i) < advances.size() ? advances[static_cast<std::size_t>(i)] * scaleX : 0;
        }
    }
    painter.restore();
    if (dc.TextAlign & TaUpdateCp) {
        const double advance = (dc.TextAlign & (TaRight | TaCenter)) ? 0 : width;
        dc.Position = logical.inverted().map(at + QPointF(advance, 0));
    }
}

bool TGdiPlayer::SpendOnBitmap(const TDib& bitmap)
{
    // A bitmap beyond the largest one is refused before it is decoded.
    const qint64 pixels = DibPixels(bitmap.Info);
    return Spend(pixels <= MaxBitmapPixels ? static_cast<double>(pixels) * WorkPerBitmapPixel : 0, "bitmaps");
}

QImage TGdiPlayer::BrushBitmap(const TDib& bitmap)
{
    return SpendOnBitmap(bitmap) ? DibImage(bitmap) : QImage();
}

void TGdiPlayer::StretchBitmap(const TDib& dib, const QRectF& source, const QRectF& destination)
{
    const double covered = CoveredPixels(destination);
    if (covered <= 0 || !SpendOnBitmap(dib))
        return;
    // Pixel for pixel a bitmap is copied; at any other scale each device pixel is looked up.
    const QRectF onDevice = painter.transform().mapRect(destination.normalized());
    const QSizeF from = source.normalized().size();
    const bool copied = painter.transform().type() <= QTransform::TxScale &&
                        std::abs(onDevice.width() - from.width()) < 0.5 && std::abs(onDevice.height() - from.height()) < 0.5;
    if (!Spend(WorkPerShape + covered * (copied ? WorkPerAreaPixel : WorkPerScaledBlitPixel) + ClipWork(), "bitmaps"))
        return;
    const QImage bitmap = DibImage(dib);
    if (bitmap.isNull())
        return;
    QRectF fromRect = source.normalized();
    if (fromRect.isEmpty())
        fromRect = bitmap.rect();
    painter.drawImage(destination, bitmap, fromRect);
}

void TGdiPlayer::PatternBlock(std::uint32_t rop, const QRectF& destination)
{
    constexpr std::uint32_t PatCopy = 0x00F00021, Blackness = 0x00000042, Whiteness = 0x00FF0062;
    if (!Spend(WorkPerShape + CoveredPixels(destination) * WorkPerAreaPixel * PatternAreaFactor + ClipWork(), "shapes"))
        return;
    if (rop == Blackness)
        painter.fillRect(destination.normalized(), Qt::black);
    else if (rop == Whiteness)
        painter.fillRect(destination.normalized(), Qt::white);
    else if (rop == PatCopy && MakeBrush().style() != Qt::NoBrush)
        painter.fillRect(destination.normalized(), MakeBrush());
}

void TGdiPlayer::BeginPath()
{
    path = QPainterPath();
    inPath = true;
}

void TGdiPlayer::CloseFigure()
{
    if (inPath)
        path.closeSubpath();
}

void TGdiPlayer::FillPath()
{
    inPath = false;
    Emit(path, true, false);
    path = QPainterPath();
}

void TGdiPlayer::StrokePath()
{
    inPath = false;
    Emit(path, false, true);
    path = QPainterPath();
}

void TGdiPlayer::StrokeAndFillPath()
{
    inPath = false;
    Emit(path, true, true);
    path = QPainterPath();
}

} // namespace picture
