#include "platform/picture/MetafilePlayer.h"

#include "platform/ui/HatchBrush.h"

#include <QBuffer>
#include <QFontMetricsF>
#include <QImageReader>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <cstring>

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

QImage DibImage(const QByteArray& info, const QByteArray& bits)
{
    const TRecordBytes header(info.constData(), static_cast<std::size_t>(info.size()));
    const std::uint32_t headerSize = header.U32(0);
    qint64 width, height;
    std::uint32_t bitCount, compression = 0, colours = 0;
    if (headerSize == 12) {
        width = header.U16(4);
        height = header.U16(6);
        bitCount = header.U16(10);
    } else if (headerSize >= 40 && header.Has(0, 40)) {
        width = header.S32(4);
        height = header.S32(8);
        bitCount = header.U16(14);
        compression = header.U32(16);
        colours = header.U32(32);
    } else {
        return {};
    }
    height = std::abs(height);
    if (width <= 0 || height == 0 || width * height > MaxBitmapPixels)
        return {};
    // Uncompressed rows must all be there; compressed ones are checked by the decoder as it reads.
    constexpr std::uint32_t BiRgb = 0, BiBitfields = 3;
    if ((compression == BiRgb || compression == BiBitfields) && bitCount != 0) {
        const qint64 stride = (width * bitCount + 31) / 32 * 4;
        if (stride * height > bits.size())
            return {};
    }
    if (colours > 256)
        return {};
    // A file header in front makes it a BMP file, which the image reader decodes.
    QByteArray file("BM");
    const auto append32 = [&file](std::uint32_t value) {
        for (int i = 0; i < 4; ++i)
            file.append(static_cast<char>(value >> (8 * i) & 0xFF));
    };
    append32(static_cast<std::uint32_t>(14 + info.size() + bits.size()));
    append32(0);
    append32(static_cast<std::uint32_t>(14 + info.size()));
    file.append(info).append(bits);
    QBuffer buffer(&file);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "BMP");
    QImage image;
    reader.read(&image);
    return image;
}

TGdiPlayer::TGdiPlayer(QPainter& painter, const QRectF& frame, const QRectF& target) : painter(painter), target(target)
{
    if (frame.width() != 0 && frame.height() != 0) {
        frameToTarget.translate(target.x(), target.y());
        frameToTarget.scale(target.width() / frame.width(), target.height() / frame.height());
        frameToTarget.translate(-frame.x(), -frame.y());
    }
    painter.save();
    base = painter.transform();
    painter.setClipRect(target, Qt::IntersectClip);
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
    if (objects.size() < MaxObjects || objects.contains(index))
        objects[index] = object;
}

bool TGdiPlayer::AddObject(const TGdiObject& object, std::uint32_t limit)
{
    std::uint32_t free = 0;
    for (const auto& [index, taken] : objects) {
        if (index != free)
            break;
        ++free;
    }
    if (free >= limit || objects.size() >= MaxObjects)
        return false;
    objects[free] = object;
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
    objects.erase(index);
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
    painter.setClipRect(rect.normalized(), Qt::IntersectClip);
}

void TGdiPlayer::ResetClip()
{
    // Back to the target: a picture never draws beyond it.
    const QTransform logical = painter.transform();
    painter.setTransform(base);
    painter.setClipRect(target, Qt::ReplaceClip);
    painter.setTransform(logical);
}

void TGdiPlayer::ClipToFrameRects(const std::vector<QRectF>& rects, bool replace)
{
    QPainterPath area;
    for (const QRectF& rect : rects)
        area.addRect(rect.normalized());
    const QTransform logical = painter.transform();
    if (replace)
        ResetClip();
    painter.setTransform(frameToTarget * base);
    painter.setClipPath(area, Qt::IntersectClip);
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

void TGdiPlayer::Emit(const QPainterPath& shape, bool fill, bool stroke)
{
    if (inPath) {
        path.addPath(shape);
        return;
    }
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

void TGdiPlayer::StretchBitmap(const QImage& bitmap, const QRectF& source, const QRectF& destination)
{
    if (bitmap.isNull())
        return;
    QRectF from = source.normalized();
    if (from.isEmpty())
        from = bitmap.rect();
    painter.drawImage(destination, bitmap, from);
}

void TGdiPlayer::PatternBlock(std::uint32_t rop, const QRectF& destination)
{
    constexpr std::uint32_t PatCopy = 0x00F00021, Blackness = 0x00000042, Whiteness = 0x00FF0062;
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
