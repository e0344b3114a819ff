#include "platform/picture/MetafilePlayer.h"

#include "platform/picture/Metafile.h"

#include "platform/ui/HatchBrush.h"

#include <QBuffer>
#include <QFontMetricsF>
#include <QImageReader>
#include <QLinearGradient>
#include <QPainter>
#include <QRegion>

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
// The antialiased fill of an outline, and the clip made of one, keeps a cell for each pixel of a
// target row that edges cross, in a list it searches for every edge it adds to that row: a row
// crossed by n edges takes time by n times the cells, at most the row's pixels. Fifteen hundred
// columns of a clip region, 3,000 edges on each of 4,096 rows, took more than a minute.
constexpr double WorkPerRowEdgePair = 2;
// A device pixel of the extent a run of glyphs spans along its advances.
constexpr double WorkPerGlyphSpanPixel = 4;
// A join of a pen wider than a pixel: its outline edges and the area it covers, whatever the
// segments' lengths.
constexpr double WorkPerJoinEdgePixel = 32;
constexpr double WorkPerGlyph = 2000;
constexpr double WorkPerGlyphPixel = 100; // of its height: a glyph beyond the target still costs its outline
constexpr double WorkPerBitmapPixel = 4; // decoded, and again for each pass over its pixels
// A device pixel of a triangle shaded vertex to vertex, worked out one by one.
constexpr double WorkPerShadedPixel = 12;
// A piece of a user-styled line: the dash pen breaks the line into as many shapes as it has dashes.
constexpr double WorkPerDash = 200;
// The most entries a user style has.
constexpr std::size_t MaxStyleEntries = 16;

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

enum : std::uint32_t { PsSolid, PsDash, PsDot, PsDashDot, PsDashDotDot, PsNull, PsInsideFrame, PsUserStyle };
constexpr std::uint32_t PsStyleMask = 0x0F, PsEndCapMask = 0x0F00, PsJoinMask = 0xF000;
constexpr std::uint32_t PsEndCapSquare = 0x0100, PsEndCapFlat = 0x0200, PsJoinBevel = 0x1000,
                        PsJoinMiter = 0x2000, PsGeometric = 0x00010000;

// A user style as the painter's dash pattern, in pen widths; empty when it has no dash or no gap
// and so draws solid. An odd count runs through twice, so that every dash has its gap.
QList<qreal> UserDashPattern(const TGdiPen& pen)
{
    const std::size_t entries = std::min(pen.Dashes.size(), MaxStyleEntries);
    if (entries == 0)
        return {};
    const bool geometric = (pen.Style & PsGeometric) != 0 && pen.Width > 0;
    const double unit = geometric ? pen.Width : 1;
    QList<qreal> pattern;
    double dashes = 0, gaps = 0;
    for (std::size_t i = 0; i < (entries % 2 ? 2 * entries : entries); ++i) {
        const double length = AtMost(pen.Dashes[i % entries] / unit, 1e6);
        (i % 2 ? gaps : dashes) += length;
        pattern.push_back(std::max(length, 1.0 / 64));
    }
    if (dashes <= 0 || gaps <= 0)
        return {};
    return pattern;
}

// The sum over the rows of the number of edges crossing each times the cells they make there (as
// many, at most `rowCells`), for edges that span the rows [first, last) given, each `count` times.
struct TEdgeRows {
    double First;
    double Last;
    int Count;
};

double RowEdgePairs(const std::vector<TEdgeRows>& edges, double rowCells)
{
    std::vector<std::pair<double, int>> changes;
    changes.reserve(2 * edges.size());
    for (const TEdgeRows& edge : edges) {
        changes.emplace_back(edge.First, edge.Count);
        changes.emplace_back(edge.Last, -edge.Count);
    }
    std::sort(changes.begin(), changes.end());
    double pairs = 0;
    double crossing = 0;
    for (std::size_t i = 0; i < changes.size(); ++i) {
        if (i > 0)
            pairs += crossing * std::min(crossing, rowCells) * (changes[i].first - changes[i - 1].first);
        crossing += changes[i].second;
    }
    return pairs;
}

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

QImage DibAlphaImage(const TDib& bitmap)
{
    TDibHeader dib;
    constexpr std::uint32_t BiRgb = 0;
    if (!ReadDibHeader(bitmap.Info, dib) || dib.BitCount != 32 || dib.Compression != BiRgb ||
        dib.Width * dib.Height > MaxBitmapPixels || dib.Width * dib.Height * 4 > bitmap.Bits.size())
        return DibImage(bitmap);
    // Rows from the bottom up unless the height is negative; each pixel blue, green, red, alpha,
    // the colours already multiplied by the alpha.
    const bool topDown = TRecordBytes(bitmap.Info.constData(), static_cast<std::size_t>(bitmap.Info.size())).S32(8) < 0;
    QImage image(static_cast<int>(dib.Width), static_cast<int>(dib.Height), QImage::Format_ARGB32_Premultiplied);
    if (image.isNull())
        return image;
    const auto* bits = reinterpret_cast<const std::uint8_t*>(bitmap.Bits.constData());
    for (int y = 0; y < image.height(); ++y) {
        const std::uint8_t* row = bits + static_cast<std::size_t>(topDown ? y : image.height() - 1 - y) * 4 * image.width();
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const std::uint8_t* p = row + 4 * x;
            // A colour above its alpha is no premultiplied pixel: it is held at the alpha.
            const int a = p[3];
            line[x] = qRgba(std::min<int>(p[2], a), std::min<int>(p[1], a), std::min<int>(p[0], a), a);
        }
    }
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
    case TGdiObject::RegionObject:
    case TGdiObject::OtherObject: break;
    }
}

std::optional<TGdiBrush> TGdiPlayer::StockBrush(std::uint32_t stock)
{
    static const int greys[] = {255, 192, 128, 64, 0};
    if (stock <= 4)
        return TGdiBrush{TGdiBrush::Solid, QColor(greys[stock], greys[stock], greys[stock]), 0, {}};
    if (stock == 5)
        return TGdiBrush{TGdiBrush::Null, Qt::white, 0, {}};
    return std::nullopt;
}

std::optional<TGdiBrush> TGdiPlayer::ObjectBrush(std::uint32_t index) const
{
    const auto found = objects.find(index);
    if (found == objects.end() || found->second.Kind != TGdiObject::BrushObject)
        return std::nullopt;
    return found->second.Brush;
}

const std::vector<QRectF>* TGdiPlayer::ObjectRegion(std::uint32_t index) const
{
    const auto found = objects.find(index);
    return found == objects.end() || found->second.Kind != TGdiObject::RegionObject ? nullptr : &found->second.Region;
}

void TGdiPlayer::SelectStockObject(std::uint32_t stock)
{
    if (const std::optional<TGdiBrush> brush = StockBrush(stock)) {
        if (brush->Kind == TGdiBrush::Null)
            dc.Brush.Kind = TGdiBrush::Null;
        else
            dc.Brush = *brush;
    } else if (stock == 6 || stock == 7) {
        dc.Pen = TGdiPen{PsSolid, 0, stock == 6 ? Qt::white : Qt::black, {}};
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

void TGdiPlayer::ExcludeClip(const QRectF& rect)
{
    if (!Spend(WorkPerShape + shown.width() * shown.height() * WorkPerClipPixel + ClipWork(), "clip regions"))
        return;
    // What is left of the target around the rectangle takes up to four rectangles.
    dc.ClipRects += 4;
    const QTransform logical = painter.transform();
    if (logical.type() <= QTransform::TxScale) {
        const QRectF cut = logical.mapRect(rect.normalized()).intersected(shown);
        if (cut.isEmpty())
            return;
        // Whole device pixels, as the rectangle's edges fall on them.
        const QRect excluded(QPoint(static_cast<int>(std::lround(cut.left())), static_cast<int>(std::lround(cut.top()))),
                             QPoint(static_cast<int>(std::lround(cut.right())) - 1,
                                    static_cast<int>(std::lround(cut.bottom())) - 1));
        painter.setTransform(QTransform());
        painter.setClipRegion(QRegion(shown.toAlignedRect()).subtracted(QRegion(excluded)), Qt::IntersectClip);
        painter.setTransform(logical);
        return;
    }
    bool invertible = false;
    const QTransform toLogical = logical.inverted(&invertible);
    if (!invertible)
        return;
    // The target with the rectangle as a hole in it.
    QPainterPath kept;
    kept.addPolygon(toLogical.map(QPolygonF(shown)));
    kept.addRect(rect.normalized());
    kept.setFillRule(Qt::OddEvenFill);
    painter.setClipPath(kept, Qt::IntersectClip);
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
    case PsUserStyle:
        if (const QList<qreal> pattern = UserDashPattern(dc.Pen); !pattern.empty()) {
            // A cosmetic pen's style counts device pixels, one pixel wide.
            if ((dc.Pen.Style & PsGeometric) == 0) {
                pen.setWidth(0);
                pen.setCosmetic(true);
            }
            pen.setDashPattern(pattern);
        }
        break;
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
    const bool dashed = (style >= PsDash && style <= PsDashDotDot) || style == PsUserStyle;
    const double perStrokePixel = WorkPerStrokePixel * (dashed ? DashedStrokeFactor : 1);
    double strokedLength = 0;
    double work = shape.elementCount() * WorkPerPoint + ClipWork();
    double strokedArea = 0;
    std::vector<TEdgeRows> edgeRows;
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
            const double first = std::max(std::min(at.y(), previous.y()), shown.top());
            const double last = std::min(std::max(at.y(), previous.y()), shown.bottom());
            if (outlineEdges > 0 && first < last)
                edgeRows.push_back({first, last, outlineEdges});
            if (stroke) {
                const double length = AtMost(QLineF(previous, at).length(), reach);
                strokedLength += length;
                work += (length + penWidth) * perStrokePixel;
                strokedArea += length * penWidth;
                if (penWidth > 1)
                    work += penWidth * WorkPerJoinEdgePixel + AtMost(penWidth * penWidth, shownArea) * WorkPerAreaPixel;
            }
        }
        previous = at;
    }
    work += RowEdgePairs(edgeRows, shown.width() + 1) * WorkPerRowEdgePair;
    const double covered = CoveredPixels(shape.controlPointRect());
    if (fill)
        work += covered * WorkPerAreaPixel * (dc.Brush.Kind == TGdiBrush::Solid ? 1 : PatternAreaFactor);
    if (stroke)
        work += AtMost(strokedArea, covered + reach * penWidth) * WorkPerAreaPixel;
    if (stroke && style == PsUserStyle) {
        // Each dash is a shape of its own: short dashes along a long line are many shapes.
        const QList<qreal> pattern = UserDashPattern(dc.Pen);
        double period = 0;
        for (qreal entry : pattern)
            period += entry;
        if ((dc.Pen.Style & PsGeometric) != 0 && dc.Pen.Width > 0)
            period *= std::max(dc.Pen.Width * scale, 1e-3);
        if (period > 0)
            work += strokedLength / period * static_cast<double>(pattern.size() / 2) * WorkPerDash;
    }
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
        // Each character at its own advance; a character beyond the basic plane is two units of
        // the text with an advance each, drawn as the one character.
        double pen = x;
        const auto advance = [&](qsizetype i) {
            return static_cast<std::size_t>(i) < advances.size() ? advances[static_cast<std::size_t>(i)] * scaleX : 0;
        };
        for (qsizetype i = 0; i < text.size(); ++i) {
            const bool pair = text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate();
            painter.drawText(QPointF(pen, y), text.mid(i, pair ? 2 : 1));
            pen += advance(i);
            if (pair)
                pen += advance(++i);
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

QImage TGdiPlayer::BlitImage(const TDib& dib, const QRectF& source, const QRectF& destination, bool turned, bool alpha)
{
    const double covered = CoveredPixels(destination);
    if (covered <= 0 || !SpendOnBitmap(dib))
        return {};
    // Pixel for pixel a bitmap is copied; at any other scale each device pixel is looked up.
    const QRectF onDevice = painter.transform().mapRect(destination.normalized());
    const QSizeF from = source.normalized().size();
    const bool copied = !turned && painter.transform().type() <= QTransform::TxScale &&
                        std::abs(onDevice.width() - from.width()) < 0.5 && std::abs(onDevice.height() - from.height()) < 0.5;
    if (!Spend(WorkPerShape + covered * (copied ? WorkPerAreaPixel : WorkPerScaledBlitPixel) + ClipWork(), "bitmaps"))
        return {};
    return alpha ? DibAlphaImage(dib) : DibImage(dib);
}

namespace {

// The part of a bitmap a blit takes: all of it when the record gives no size.
QRectF SourceRect(const QRectF& source, const QImage& bitmap)
{
    const QRectF from = source.normalized();
    return from.isEmpty() ? QRectF(bitmap.rect()) : from;
}

// The ternary raster operations a masked blit draws without reading what lies beneath it:
// the operation's index, and the pixel it draws (transparent where it leaves the destination).
enum : std::uint8_t { RopBlack = 0x00, RopNotSource = 0x33, RopDestination = 0xAA, RopSource = 0xCC, RopPattern = 0xF0,
                      RopWhite = 0xFF };

bool DrawsWithoutDestination(std::uint8_t rop, const TGdiBrush& brush)
{
    return rop == RopBlack || rop == RopNotSource || rop == RopDestination || rop == RopSource || rop == RopWhite ||
           (rop == RopPattern && brush.Kind == TGdiBrush::Solid);
}

// The bits of a monochrome bitmap as they lie, whatever colours its palette gives them (an image
// decoder may swap the two); none of it is set when it is no uncompressed one-bit bitmap.
class TMaskBits {
public:
    explicit TMaskBits(const TDib& dib) : bits(dib.Bits)
    {
        TDibHeader header;
        if (!ReadDibHeader(dib.Info, header) || header.BitCount != 1 || header.Compression != 0)
            return;
        const qint64 stride = (header.Width + 31) / 32 * 4;
        if (stride * header.Height > bits.size())
            return;
        width = header.Width;
        height = header.Height;
        this->stride = stride;
        topDown = TRecordBytes(dib.Info.constData(), static_cast<std::size_t>(dib.Info.size())).S32(8) < 0;
    }
    bool Set(qint64 x, qint64 y) const
    {
        if (x < 0 || y < 0 || x >= width || y >= height)
            return false;
        const qint64 row = topDown ? y : height - 1 - y;
        return (static_cast<std::uint8_t>(bits[row * stride + x / 8]) >> (7 - x % 8) & 1) != 0;
    }

private:
    QByteArray bits;
    qint64 width = 0, height = 0, stride = 0;
    bool topDown = false;
};

// The bitmap with each pixel drawn by the operation its mask bit picks: `foreground` where the
// bit is set (everywhere without a mask), `background` where it is clear.
QImage Masked(const QImage& bitmap, QPoint sourceOrigin, const TDib& mask, QPoint maskOrigin, std::uint8_t foreground,
              std::uint8_t background, QColor brush)
{
    QImage out = bitmap.convertToFormat(QImage::Format_ARGB32);
    const bool masked = !mask.Info.isEmpty();
    const TMaskBits bits(mask);
    const qint64 shiftX = static_cast<qint64>(maskOrigin.x()) - sourceOrigin.x();
    const qint64 shiftY = static_cast<qint64>(maskOrigin.y()) - sourceOrigin.y();
    for (int y = 0; y < out.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = 0; x < out.width(); ++x) {
            const bool set = !masked || bits.Set(x + shiftX, y + shiftY);
            switch (set ? foreground : background) {
            case RopBlack: line[x] = qRgb(0, 0, 0); break;
            case RopWhite: line[x] = qRgb(255, 255, 255); break;
            case RopNotSource: line[x] = ~line[x] | 0xFF000000; break;
            case RopDestination: line[x] = 0; break;
            case RopPattern: line[x] = brush.rgb(); break;
            default: line[x] |= 0xFF000000; break;
            }
        }
    }
    return out;
}

} // namespace

void TGdiPlayer::StretchBitmap(const TDib& dib, const QRectF& source, const QRectF& destination)
{
    const QImage bitmap = BlitImage(dib, source, destination, false, false);
    if (!bitmap.isNull())
        painter.drawImage(destination, bitmap, SourceRect(source, bitmap));
}

void TGdiPlayer::AlphaBlend(const TDib& dib, const QRectF& source, const QRectF& destination, int constantAlpha,
                            bool pixelAlpha)
{
    const QImage bitmap = BlitImage(dib, source, destination, false, pixelAlpha);
    if (bitmap.isNull())
        return;
    painter.save();
    painter.setOpacity(std::clamp(constantAlpha, 0, 255) / 255.0);
    painter.drawImage(destination, bitmap, SourceRect(source, bitmap));
    painter.restore();
}

void TGdiPlayer::TransparentBlit(const TDib& dib, const QRectF& source, const QRectF& destination, QColor transparent)
{
    QImage bitmap = BlitImage(dib, source, destination, false, false);
    if (bitmap.isNull() || !Spend(static_cast<double>(bitmap.width()) * bitmap.height() * WorkPerBitmapPixel, "bitmaps"))
        return;
    bitmap = bitmap.convertToFormat(QImage::Format_ARGB32);
    const QRgb key = transparent.rgb() & RGB_MASK;
    for (int y = 0; y < bitmap.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(bitmap.scanLine(y));
        for (int x = 0; x < bitmap.width(); ++x)
            if ((line[x] & RGB_MASK) == key)
                line[x] = 0;
    }
    painter.drawImage(destination, bitmap, SourceRect(source, bitmap));
}

void TGdiPlayer::MaskBlit(const TDib& dib, QPointF sourceOrigin, const QRectF& destination, std::uint32_t rop4,
                          const TBlitMask& mask)
{
    const bool masked = !mask.Bitmap.Info.isEmpty();
    const auto foreground = static_cast<std::uint8_t>(rop4 >> 16 & 0xFF);
    const auto background = static_cast<std::uint8_t>(rop4 >> 24 & 0xFF);
    if (dib.Info.isEmpty() || !DrawsWithoutDestination(foreground, dc.Brush) ||
        (masked && !DrawsWithoutDestination(background, dc.Brush))) {
        PassOver(QStringLiteral("EMR_MASKBLT with raster operation %1").arg(rop4, 8, 16, QLatin1Char('0')));
        return;
    }
    const QRectF source(sourceOrigin, destination.normalized().size());
    const QImage bitmap = BlitImage(dib, source, destination, false, false);
    if (bitmap.isNull() ||
        !Spend(static_cast<double>(bitmap.width()) * bitmap.height() * WorkPerBitmapPixel, "bitmaps"))
        return;
    painter.drawImage(destination,
                      Masked(bitmap, source.topLeft().toPoint(), mask.Bitmap, mask.Origin, foreground, background,
                             dc.Brush.Color),
                      source);
}

void TGdiPlayer::ParallelogramBlit(const TDib& dib, const QRectF& source, const std::array<QPointF, 3>& corners,
                                   const TBlitMask& mask)
{
    const QRectF from = source.normalized();
    if (from.isEmpty())
        return;
    const QPointF across = corners[1] - corners[0];
    const QPointF down = corners[2] - corners[0];
    const QRectF bounds = QPolygonF({corners[0], corners[1], corners[2], corners[1] + down}).boundingRect();
    QImage bitmap = BlitImage(dib, from, bounds, true, false);
    if (bitmap.isNull())
        return;
    if (!mask.Bitmap.Info.isEmpty()) {
        if (!Spend(static_cast<double>(bitmap.width()) * bitmap.height() * WorkPerBitmapPixel, "bitmaps"))
            return;
        bitmap = Masked(bitmap, from.topLeft().toPoint(), mask.Bitmap, mask.Origin, RopSource, RopDestination, {});
    }
    // The source rectangle's own corner onto the first corner, its sides along the other two.
    const QTransform placement(across.x() / from.width(), across.y() / from.width(), down.x() / from.height(),
                               down.y() / from.height(), corners[0].x(), corners[0].y());
    const QTransform logical = painter.transform();
    painter.setTransform(placement * logical);
    painter.drawImage(QRectF(QPointF(0, 0), from.size()), bitmap, from);
    painter.setTransform(logical);
}

void TGdiPlayer::GradientRects(const std::vector<TGradientVertex>& vertices,
                               const std::vector<std::array<std::uint32_t, 2>>& rects, bool vertical)
{
    for (const std::array<std::uint32_t, 2>& corners : rects) {
        if (corners[0] >= vertices.size() || corners[1] >= vertices.size())
            continue;
        const TGradientVertex& from = vertices[corners[0]];
        const TGradientVertex& to = vertices[corners[1]];
        const QRectF area = QRectF(from.At, to.At).normalized();
        QPainterPath shape;
        shape.addRect(area);
        if (!Spend(WorkPerShape + ShapeWork(shape, true, false) +
                       CoveredPixels(area) * WorkPerAreaPixel * PatternAreaFactor,
                   "shapes"))
            return;
        QLinearGradient gradient(from.At, vertical ? QPointF(from.At.x(), to.At.y()) : QPointF(to.At.x(), from.At.y()));
        gradient.setColorAt(0, from.Color);
        gradient.setColorAt(1, to.Color);
        painter.fillRect(area, gradient);
    }
}

namespace {

double Cross(QPointF a, QPointF b)
{
    return a.x() * b.y() - a.y() * b.x();
}

} // namespace

void TGdiPlayer::GradientTriangles(const std::vector<TGradientVertex>& vertices,
                                   const std::vector<std::array<std::uint32_t, 3>>& triangles)
{
    const QTransform toDevice = painter.transform();
    for (const std::array<std::uint32_t, 3>& corners : triangles) {
        if (corners[0] >= vertices.size() || corners[1] >= vertices.size() || corners[2] >= vertices.size())
            continue;
        const TGradientVertex* v[3] = {&vertices[corners[0]], &vertices[corners[1]], &vertices[corners[2]]};
        QPainterPath shape;
        shape.addPolygon(QPolygonF({v[0]->At, v[1]->At, v[2]->At}));
        const QPointF p[3] = {toDevice.map(v[0]->At), toDevice.map(v[1]->At), toDevice.map(v[2]->At)};
        const QRect box =
            QPolygonF({p[0], p[1], p[2]}).boundingRect().intersected(shown).toAlignedRect().intersected(shown.toAlignedRect());
        if (!Spend(WorkPerShape + ShapeWork(shape, true, false) +
                       static_cast<double>(box.width()) * box.height() * WorkPerShadedPixel,
                   "shapes"))
            return;
        const double area = Cross(p[1] - p[0], p[2] - p[0]);
        if (box.isEmpty() || area == 0)
            continue;
        // Each pixel whose centre lies in the triangle takes the vertices' colours by its
        // barycentric weights.
        QImage shaded(box.size(), QImage::Format_ARGB32_Premultiplied);
        if (shaded.isNull())
            continue;
        shaded.fill(Qt::transparent);
        for (int y = 0; y < box.height(); ++y) {
            auto* line = reinterpret_cast<QRgb*>(shaded.scanLine(y));
            for (int x = 0; x < box.width(); ++x) {
                const QPointF c(box.x() + x + 0.5, box.y() + y + 0.5);
                const double w0 = Cross(p[1] - c, p[2] - c) / area;
                const double w1 = Cross(p[2] - c, p[0] - c) / area;
                const double w2 = 1 - w0 - w1;
                if (w0 < 0 || w1 < 0 || w2 < 0)
                    continue;
                const auto mix = [&](int (QColor::*channel)() const) {
                    return std::clamp(static_cast<int>(std::lround(w0 * (v[0]->Color.*channel)() +
                                                                   w1 * (v[1]->Color.*channel)() +
                                                                   w2 * (v[2]->Color.*channel)())),
                                      0, 255);
                };
                line[x] = qRgb(mix(&QColor::red), mix(&QColor::green), mix(&QColor::blue));
            }
        }
        painter.setTransform(QTransform());
        painter.drawImage(box.topLeft(), shaded);
        painter.setTransform(toDevice);
    }
}

namespace {

QPainterPath RegionPath(const std::vector<QRectF>& region)
{
    QPainterPath shape;
    for (const QRectF& rect : region)
        shape.addRect(rect.normalized());
    shape.setFillRule(Qt::WindingFill);
    return shape;
}

// A coordinate a region of whole units may take, far beyond any target, and small enough that
// moving it by a stroke of the same bound stays within an int.
int RegionCoordinate(double value)
{
    return static_cast<int>(std::clamp(value, -5e8, 5e8));
}

} // namespace

void TGdiPlayer::FillWith(const QPainterPath& shape, const TGdiBrush& brush)
{
    // A region is drawn at once, with its own brush, also inside a path bracket.
    const TGdiBrush selected = dc.Brush;
    const bool winding = dc.Winding;
    const bool path = inPath;
    dc.Brush = brush;
    dc.Winding = true;
    inPath = false;
    Emit(shape, true, false);
    dc.Brush = selected;
    dc.Winding = winding;
    inPath = path;
}

void TGdiPlayer::FillRegion(const std::vector<QRectF>& region, const TGdiBrush& brush)
{
    FillWith(RegionPath(region), brush);
}

void TGdiPlayer::PaintRegion(const std::vector<QRectF>& region)
{
    FillWith(RegionPath(region), dc.Brush);
}

void TGdiPlayer::InvertRegion(const std::vector<QRectF>& region)
{
    const QPainterPath shape = RegionPath(region);
    if (!Spend(WorkPerShape + ShapeWork(shape, true, false), "shapes"))
        return;
    painter.save();
    painter.setCompositionMode(QPainter::CompositionMode_Difference);
    painter.fillPath(shape, Qt::white);
    painter.restore();
}

void TGdiPlayer::FrameRegion(const std::vector<QRectF>& region, const TGdiBrush& brush, QSizeF stroke)
{
    // The frame is what of the region lies within the stroke of its edge: the region less what
    // is left of it when moved by the stroke each way. Making it takes time by the square of the
    // rectangles, as making a clip of them does.
    const double count = static_cast<double>(region.size());
    if (!Spend(WorkPerShape + count * count * WorkPerClipRectPair * 5, "shapes"))
        return;
    QRegion whole;
    for (const QRectF& rect : region) {
        const QRectF r = rect.normalized();
        whole += QRect(QPoint(RegionCoordinate(r.left()), RegionCoordinate(r.top())),
                       QPoint(RegionCoordinate(r.right()) - 1, RegionCoordinate(r.bottom()) - 1));
    }
    const int w = RegionCoordinate(std::abs(stroke.width()));
    const int h = RegionCoordinate(std::abs(stroke.height()));
    const QRegion inner = whole & whole.translated(w, 0) & whole.translated(-w, 0) & whole.translated(0, h) &
                          whole.translated(0, -h);
    std::vector<QRectF> frame;
    for (const QRect& rect : whole - inner)
        frame.emplace_back(rect);
    FillWith(RegionPath(frame), brush);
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
