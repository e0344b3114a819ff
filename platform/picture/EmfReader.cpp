/*
 * Reads enhanced metafiles: it checks the header, works out where the picture lies and how large
 * it is, and plays its records on a painter. ReadEmfLayout first walks the whole record chain
 * without drawing, so that a broken chain is refused before PlayEmf walks it again with the layout
 * found. PlayRecord takes the fields of one record at fixed offsets and turns them into calls on a
 * TGdiPlayer, leaving outlines, mapping, regions, gradients and text to helpers. What must last
 * from one record to the next, such as objects, mapping and clip, is kept by the player, and the
 * helpers here hold no state. Counts and offsets come from the file, so they are checked against
 * the record before memory is reserved for them.
 */
#include "platform/picture/MetafileFormats.h"
#include "platform/picture/MetafilePlayer.h"
#include "platform/rtl/AnsiString.h"

#include <QPainter>

#include <cmath>
#include <iterator>
#include <optional>

namespace picture {

namespace emf {

// The header must reach this far because DeviceOf reads up to the device's height in millimetres,
// the four bytes at 84.
constexpr std::size_t HeaderMinimum = 88;
constexpr std::uint32_t Signature = 0x464D4520; // " EMF"
// A mark in the top bit of an object number: 0x80000005 is stock object 5, while 5 is the object a
// record of this file created under that number. The bit is taken off before the player sees a
// stock number.
constexpr std::uint32_t StockObject = 0x80000000;

// The values are those stored in the file. PlayPoly relies on the records with 16-bit points (85
// to 91) standing in the same order as their 32-bit counterparts (2 to 8).
enum : std::uint32_t {
    EmrHeader = 1,
    EmrPolyBezier = 2,
    EmrPolygon = 3,
    EmrPolyline = 4,
    EmrPolyBezierTo = 5,
    EmrPolylineTo = 6,
    EmrPolyPolyline = 7,
    EmrPolyPolygon = 8,
    EmrSetWindowExtEx = 9,
    EmrSetWindowOrgEx = 10,
    EmrSetViewportExtEx = 11,
    EmrSetViewportOrgEx = 12,
    EmrEof = 14,
    EmrSetMapMode = 17,
    EmrSetBkMode = 18,
    EmrSetPolyFillMode = 19,
    EmrSetTextAlign = 22,
    EmrSetTextColor = 24,
    EmrSetBkColor = 25,
    EmrMoveToEx = 27,
    EmrExcludeClipRect = 29,
    EmrIntersectClipRect = 30,
    EmrSaveDc = 33,
    EmrRestoreDc = 34,
    EmrSetWorldTransform = 35,
    EmrModifyWorldTransform = 36,
    EmrSelectObject = 37,
    EmrCreatePen = 38,
    EmrCreateBrushIndirect = 39,
    EmrDeleteObject = 40,
    EmrEllipse = 42,
    EmrRectangle = 43,
    EmrRoundRect = 44,
    EmrArc = 45,
    EmrChord = 46,
    EmrPie = 47,
    EmrCreatePalette = 49,
    EmrLineTo = 54,
    EmrArcTo = 55,
    EmrBeginPath = 59,
    EmrEndPath = 60,
    EmrCloseFigure = 61,
    EmrFillPath = 62,
    EmrStrokeAndFillPath = 63,
    EmrStrokePath = 64,
    EmrGdiComment = 70,
    EmrFillRgn = 71,
    EmrFrameRgn = 72,
    EmrInvertRgn = 73,
    EmrPaintRgn = 74,
    EmrExtSelectClipRgn = 75,
    EmrBitBlt = 76,
    EmrStretchBlt = 77,
    EmrMaskBlt = 78,
    EmrPlgBlt = 79,
    EmrStretchDiBits = 81,
    EmrExtCreateFontIndirectW = 82,
    EmrExtTextOutA = 83,
    EmrExtTextOutW = 84,
    EmrPolyBezier16 = 85,
    EmrPolygon16 = 86,
    EmrPolyline16 = 87,
    EmrPolyBezierTo16 = 88,
    EmrPolylineTo16 = 89,
    EmrPolyPolyline16 = 90,
    EmrPolyPolygon16 = 91,
    EmrCreateMonoBrush = 93,
    EmrCreateDibPatternBrushPt = 94,
    EmrExtCreatePen = 95,
    EmrAlphaBlend = 114,
    EmrTransparentBlt = 116,
    EmrGradientFill = 118,
};

// The names the format gives its record types, for the log of those passed over.
const char* const RecordNames[] = {
    nullptr, "HEADER", "POLYBEZIER", "POLYGON", "POLYLINE", "POLYBEZIERTO", "POLYLINETO", "POLYPOLYLINE",
    "POLYPOLYGON", "SETWINDOWEXTEX", "SETWINDOWORGEX", "SETVIEWPORTEXTEX", "SETVIEWPORTORGEX", "SETBRUSHORGEX", "EOF",
    "SETPIXELV", "SETMAPPERFLAGS", "SETMAPMODE", "SETBKMODE", "SETPOLYFILLMODE", "SETROP2", "SETSTRETCHBLTMODE",
    "SETTEXTALIGN", "SETCOLORADJUSTMENT", "SETTEXTCOLOR", "SETBKCOLOR", "OFFSETCLIPRGN", "MOVETOEX", "SETMETARGN",
    "EXCLUDECLIPRECT", "INTERSECTCLIPRECT", "SCALEVIEWPORTEXTEX", "SCALEWINDOWEXTEX", "SAVEDC", "RESTOREDC",
    "SETWORLDTRANSFORM", "MODIFYWORLDTRANSFORM", "SELECTOBJECT", "CREATEPEN", "CREATEBRUSHINDIRECT", "DELETEOBJECT",
    "ANGLEARC", "ELLIPSE", "RECTANGLE", "ROUNDRECT", "ARC", "CHORD", "PIE", "SELECTPALETTE", "CREATEPALETTE",
    "SETPALETTEENTRIES", "RESIZEPALETTE", "REALIZEPALETTE", "EXTFLOODFILL", "LINETO", "ARCTO", "POLYDRAW",
    "SETARCDIRECTION", "SETMITERLIMIT", "BEGINPATH", "ENDPATH", "CLOSEFIGURE", "FILLPATH", "STROKEANDFILLPATH",
    "STROKEPATH", "FLATTENPATH", "WIDENPATH", "SELECTCLIPPATH", "ABORTPATH", nullptr, "GDICOMMENT", "FILLRGN",
    "FRAMERGN", "INVERTRGN", "PAINTRGN", "EXTSELECTCLIPRGN", "BITBLT", "STRETCHBLT", "MASKBLT", "PLGBLT",
    "SETDIBITSTODEVICE", "STRETCHDIBITS", "EXTCREATEFONTINDIRECTW", "EXTTEXTOUTA", "EXTTEXTOUTW", "POLYBEZIER16",
    "POLYGON16", "POLYLINE16", "POLYBEZIERTO16", "POLYLINETO16", "POLYPOLYLINE16", "POLYPOLYGON16", "POLYDRAW16",
    "CREATEMONOBRUSH", "CREATEDIBPATTERNBRUSHPT", "EXTCREATEPEN", "POLYTEXTOUTA", "POLYTEXTOUTW", "SETICMMODE",
    "CREATECOLORSPACE", "SETCOLORSPACE", "DELETECOLORSPACE", "GLSRECORD", "GLSBOUNDEDRECORD", "PIXELFORMAT",
    "DRAWESCAPE", "EXTESCAPE", nullptr, "SMALLTEXTOUT", "FORCEUFIMAPPING", "NAMEDESCAPE", "COLORCORRECTPALETTE",
    "SETICMPROFILEA", "SETICMPROFILEW", "ALPHABLEND", "SETLAYOUT", "TRANSPARENTBLT", nullptr, "GRADIENTFILL",
    "SETLINKEDUFIS", "SETTEXTJUSTIFICATION", "COLORMATCHTOTARGETW", "CREATECOLORSPACEW",
};

// The type is the index into RecordNames, so an entry must never be left out there: gaps hold a
// null. Type 15 gives EMR_SETPIXELV, while 69, a gap, and anything past the table are told by
// number.
QString RecordName(std::uint32_t type)
{
    if (type < std::size(RecordNames) && RecordNames[type])
        return QStringLiteral("EMR_") + QLatin1String(RecordNames[type]);
    return QStringLiteral("EMF record type %1").arg(type);
}

// The bytes start at the record's type and size, not after them, so the offsets used below count
// from the record's start and the first field of its own is at 8.
struct TRecord {
    std::uint32_t Type;
    TRecordBytes Bytes;
};

// The reference device: how many of its pixels make a millimetre.
struct TDevice {
    // These 96 pixels to the inch hold when DeviceOf finds no usable figures in the header.
    double PixelsPerMmX = 96 / 25.4;
    double PixelsPerMmY = 96 / 25.4;
};

// Calls `visit` for each record up to the end record or until it answers false; false with the
// reason at a record that does not fit the bytes.
template <typename Visit>
bool WalkRecords(const QByteArray& bytes, QString& error, Visit visit)
{
    const auto total = static_cast<std::size_t>(bytes.size());
    std::size_t offset = 0;
    while (offset < total) {
        const TRecordBytes head(bytes.constData() + offset, total - offset);
        const std::uint32_t size = head.U32(4);
        // A size of at least 8 makes the walk move forward each time, so it ends. The size is
        // compared with what is left rather than added to the offset, which could overflow.
        if (!head.Has(0, 8) || size < 8 || size % 4 != 0 || size > total - offset) {
            error = QStringLiteral("the record at byte %1 has a size of %2 bytes").arg(offset).arg(size);
            return false;
        }
        const std::uint32_t type = head.U32(0);
        // The end record is not visited, and bytes after it are not looked at. A visitor that
        // stops the walk is no error, so the answer is true in both cases.
        if (type == EmrEof || !visit(TRecord{type, TRecordBytes(bytes.constData() + offset, size)}))
            return true;
        offset += size;
    }
    // Bytes that run out exactly at a record's end are accepted without an end record.
    return true;
}

// Gives the transform from the records' coordinates to reference device pixels. The player gets it
// through SetMapper, and `context` must point to a TDevice.
QTransform PageToFrame(const TGdiMapping& mapping, const void* context)
{
    const auto& device = *static_cast<const TDevice*>(context);
    double sx = 1, sy = 1;
    auto metric = [&](double mmPerUnit) {
        sx = device.PixelsPerMmX * mmPerUnit;
        // In the metric modes y grows upwards, on the device downwards, hence the minus.
        sy = -device.PixelsPerMmY * mmPerUnit;
    };
    switch (mapping.Mode) {
    // Each metric mode fixes the millimetres of one unit: a tenth, a hundredth, a hundredth of an
    // inch, a thousandth of an inch and 1/1440 inch. In mode 4 at 96 pixels to the inch, 100 units
    // make 25.4 mm and so 96 pixels.
    case 2: metric(0.1); break;
    case 3: metric(0.01); break;
    case 4: metric(0.254); break;
    case 5: metric(0.0254); break;
    case 6: metric(25.4 / 1440); break;
    case 7:
    case 8:
        // Dividing by such an extent would give no usable scale, so everything falls on one point
        // instead. PlayMapping lets no zero extent in from a record.
        if (mapping.WindowExt.width() == 0 || mapping.WindowExt.height() == 0)
            return QTransform::fromScale(0, 0);
        sx = mapping.ViewportExt.width() / mapping.WindowExt.width();
        sy = mapping.ViewportExt.height() / mapping.WindowExt.height();
        if (mapping.Mode == 7) {
            // Isotropic: one scale both ways, the smaller, each keeping its direction.
            const double s = std::min(std::abs(sx), std::abs(sy));
            // With sx 2 and sy -3, s is 2 and the scales become 2 and -2: the flip stays, the
            // distortion goes.
            sx = std::copysign(s, sx);
            sy = std::copysign(s, sy);
        }
        break;
    // In any other mode one unit is one pixel, and only the origins and the world transform act.
    default: break;
    }
    // Qt applies the left factor first: world, window origin, scale, viewport origin. With no
    // world transform, window origin 10, scale 2 and viewport origin 100, x = 15 becomes 5, then
    // 10, then 110. In another order the origins would be scaled wrongly.
    return mapping.World * QTransform::fromTranslate(-mapping.WindowOrg.x(), -mapping.WindowOrg.y()) *
           QTransform::fromScale(sx, sy) * QTransform::fromTranslate(mapping.ViewportOrg.x(), mapping.ViewportOrg.y());
}

// Left, top, right and bottom are taken as they stand. Corners in reverse order give a negative
// width or height, which ReadEmfLayout's test of the frame depends on seeing.
QRectF RectAt(const TRecordBytes& r, std::size_t offset)
{
    return QRectF(QPointF(r.S32(offset), r.S32(offset + 4)), QPointF(r.S32(offset + 8), r.S32(offset + 12)));
}

QPointF PointAt(const TRecordBytes& r, std::size_t offset)
{
    return QPointF(r.S32(offset), r.S32(offset + 4));
}

// Reads points of two 16-bit or two 32-bit numbers. When the record cannot hold them all the
// answer is empty, so callers compare its size with the count they asked for.
std::vector<QPointF> PointsAt(const TRecordBytes& r, std::size_t offset, std::size_t count, bool small)
{
    const std::size_t each = small ? 4 : 8;
    std::vector<QPointF> points;
    // The division comes first so that the product after it cannot overflow, and so that the
    // reserve below is bounded by the record's size.
    if (count > r.Size() / each || !r.Has(offset, count * each))
        return points;
    points.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        const std::size_t at = offset + i * each;
        points.push_back(small ? QPointF(r.S16(at), r.S16(at + 2)) : PointAt(r, at));
    }
    return points;
}

// A bitmap given by offsets and sizes of its info and bits within the record.
TDib BitmapAt(const TRecordBytes& r, std::size_t infoOffsetAt)
{
    // Four numbers in a row: offset and size of the info, offset and size of the bits. The offsets
    // count from the record's start. A bitmap that is absent (info size 0) or does not fit comes
    // back empty.
    const std::uint32_t infoOffset = r.U32(infoOffsetAt);
    const std::uint32_t infoSize = r.U32(infoOffsetAt + 4);
    const std::uint32_t bitsOffset = r.U32(infoOffsetAt + 8);
    const std::uint32_t bitsSize = r.U32(infoOffsetAt + 12);
    if (infoSize == 0 || !r.Has(infoOffset, infoSize) || !r.Has(bitsOffset, bitsSize))
        return {};
    return TDib{r.Bytes(infoOffset, infoSize), r.Bytes(bitsOffset, bitsSize)};
}

// The rectangles of region data of `dataSize` bytes at `offset`: a 32-byte header with their
// number, then the rectangles; none when the data does not hold them.
std::optional<std::vector<QRectF>> RegionAt(const TRecordBytes& r, std::size_t offset, std::uint32_t dataSize)
{
    constexpr std::uint32_t RegionHeader = 32;
    const std::uint32_t count = r.U32(offset + 8);
    // The header's size must be checked before it is subtracted, or the unsigned difference would
    // wrap to a huge limit. Data of 64 bytes leaves room for (64 - 32) / 16 = 2 rectangles. A
    // count of 0 is valid and gives an empty list, which is not the same as no region.
    if (!r.Has(offset, dataSize) || dataSize < RegionHeader || count > (dataSize - RegionHeader) / 16)
        return std::nullopt;
    std::vector<QRectF> rects;
    rects.reserve(count);
    for (std::size_t i = 0; i < count; ++i)
        rects.push_back(RectAt(r, offset + RegionHeader + 16 * i));
    return rects;
}

// The top bit decides between a stock brush and one created by the file. PlayRegion draws nothing
// when there is no brush to be had.
std::optional<TGdiBrush> BrushAt(const TGdiPlayer& player, std::uint32_t index)
{
    return index & StockObject ? TGdiPlayer::StockBrush(index & ~StockObject) : player.ObjectBrush(index);
}

// The data size is at 24 in all four records, but the region data starts later where other fields
// come first: at 28 with none, at 32 after a brush, at 40 after a brush and the frame's width and
// height.
void PlayRegion(TGdiPlayer& player, const TRecord& record)
{
    const TRecordBytes& r = record.Bytes;
    const std::uint32_t dataSize = r.U32(24);
    switch (record.Type) {
    case EmrFillRgn: {
        const auto region = RegionAt(r, 32, dataSize);
        const auto brush = BrushAt(player, r.U32(28));
        if (region && brush)
            player.FillRegion(*region, *brush);
        break;
    }
    case EmrFrameRgn: {
        const auto region = RegionAt(r, 40, dataSize);
        const auto brush = BrushAt(player, r.U32(28));
        if (region && brush)
            player.FrameRegion(*region, *brush, QSizeF(r.S32(32), r.S32(36)));
        break;
    }
    case EmrInvertRgn:
    case EmrPaintRgn:
        if (const auto region = RegionAt(r, 28, dataSize))
            record.Type == EmrInvertRgn ? player.InvertRegion(*region) : player.PaintRegion(*region);
        break;
    default: break;
    }
}

// The vertices of a gradient and the rectangles or triangles between them.
void PlayGradient(TGdiPlayer& player, const TRecordBytes& r)
{
    constexpr std::size_t VerticesAt = 36, VertexSize = 16;
    // Rectangles shaded across (0) or down (1), or triangles.
    constexpr std::uint32_t RectDown = 1, Triangles = 2;
    const std::uint32_t vertexCount = r.U32(24);
    const std::uint32_t shapeCount = r.U32(28);
    const std::uint32_t mode = r.U32(32);
    // A triangle names three vertices and a rectangle two opposite corners, with four bytes for
    // each index.
    const std::size_t indexSize = mode == Triangles ? 12 : 8;
    // The size is tested before 36 is subtracted from it, and the vertex count is held to what
    // fits. That makes `indicesAt` at most the record's size, so the subtraction in the next test
    // cannot wrap either.
    if (mode > Triangles || r.Size() < VerticesAt || vertexCount > (r.Size() - VerticesAt) / VertexSize)
        return;
    const std::size_t indicesAt = VerticesAt + std::size_t{vertexCount} * VertexSize;
    // Four vertices put the indices at 36 + 64 = 100, so a record of 116 bytes has room for two
    // rectangles. The player is asked about the points before any are stored, and its refusal
    // drops the gradient.
    if (shapeCount > (r.Size() - indicesAt) / indexSize || !player.ReadPoints(vertexCount, r.Size(), VertexSize))
        return;
    std::vector<TGradientVertex> vertices;
    vertices.reserve(vertexCount);
    for (std::size_t i = 0; i < vertexCount; ++i) {
        const std::size_t at = VerticesAt + i * VertexSize;
        // Sixteen bits a channel, of which the colour keeps the upper eight.
        vertices.push_back({PointAt(r, at), QColor(r.U16(at + 8) >> 8, r.U16(at + 10) >> 8, r.U16(at + 12) >> 8)});
    }
    if (mode == Triangles) {
        std::vector<std::array<std::uint32_t, 3>> triangles(shapeCount);
        for (std::size_t i = 0; i < shapeCount; ++i)
            for (std::size_t k = 0; k < 3; ++k)
                triangles[i][k] = r.U32(indicesAt + i * 12 + k * 4);
        player.GradientTriangles(vertices, triangles);
        return;
    }
    std::vector<std::array<std::uint32_t, 2>> rects(shapeCount);
    for (std::size_t i = 0; i < shapeCount; ++i)
        rects[i] = {r.U32(indicesAt + i * 8), r.U32(indicesAt + i * 8 + 4)};
    player.GradientRects(vertices, rects, mode == RectDown);
}

TGdiPen PenAt(const TRecordBytes& r)
{
    // A logical pen with its style entries, a user style among them.
    constexpr std::uint32_t UserStyle = 7, MaxEntries = 16;
    // Only style, width and colour are taken from the record, together with the dashes below. Its
    // brush style, hatch and bitmap are not read.
    TGdiPen pen{r.U32(28), static_cast<double>(r.U32(32)), GdiColor(r.U32(40)), {}};
    const std::uint32_t entries = r.U32(48);
    // The line style is in the low four bits; the bits above them say other things about the pen
    // and must be masked off. Without a user style, with more than 16 entries or with entries past
    // the record's end, the pen is kept but has no dashes.
    if ((pen.Style & 0x0F) == UserStyle && entries <= MaxEntries && r.Has(52, std::size_t{entries} * 4))
        for (std::size_t i = 0; i < entries; ++i)
            pen.Dashes.push_back(r.U32(52 + 4 * i));
    return pen;
}

// The six numbers are stored in the order QTransform takes them, and both multiply a point from
// the left, so nothing needs transposing.
QTransform XformAt(const TRecordBytes& r, std::size_t offset)
{
    return QTransform(r.F32(offset), r.F32(offset + 4), r.F32(offset + 8), r.F32(offset + 12), r.F32(offset + 16),
                      r.F32(offset + 20));
}

// The font's description starts at 12 in the record. Its width (at 16) and orientation (at 24) are
// not taken over.
TGdiFont FontAt(const TRecordBytes& r)
{
    TGdiFont font;
    font.Height = r.S32(12);
    font.Escapement = r.S32(20);
    font.Weight = r.S32(28);
    font.Italic = r.U8(32) != 0;
    font.Underline = r.U8(33) != 0;
    font.StrikeOut = r.U8(34) != 0;
    // The name is at most 32 UTF-16 units long and ends at the first zero. One that fills the
    // whole field has no zero, so the loop's limit ends it.
    for (std::size_t i = 0; i < 32; ++i) {
        const std::uint16_t c = r.U16(40 + 2 * i);
        if (c == 0)
            break;
        font.Face.append(QChar(c));
    }
    return font;
}

// Both text records share one layout and differ in the size of a character. The string and the
// advances lie anywhere in the record, at offsets counted from its start.
void PlayText(TGdiPlayer& player, const TRecordBytes& r, bool wide)
{
    const QPointF at = PointAt(r, 36);
    const std::uint32_t count = r.U32(44);
    const std::uint32_t stringOffset = r.U32(48);
    const std::uint32_t options = r.U32(52);
    const QRectF rect = RectAt(r, 56);
    const std::uint32_t dxOffset = r.U32(72);
    const std::size_t charSize = wide ? 2 : 1;
    // The count is bounded by the record's size before it is multiplied. Text that does not fit is
    // not drawn at all.
    if (count > r.Size() || !r.Has(stringOffset, count * charSize))
        return;
    QString text;
    if (wide) {
        text.reserve(count);
        for (std::size_t i = 0; i < count; ++i)
            text.append(QChar(r.U16(stringOffset + 2 * i)));
    } else {
        text = rtl::AnsiToString(r.Bytes(stringOffset, count));
    }
    std::vector<double> advances;
    // There is one advance for each character counted in the record. If the conversion from ANSI
    // gave another number of characters, the advances would belong to the wrong ones, so none are
    // passed on. An offset of 0 means the record has none.
    if (dxOffset != 0 && r.Has(dxOffset, std::size_t{count} * 4) && text.size() == static_cast<qsizetype>(count)) {
        advances.reserve(count);
        for (std::size_t i = 0; i < count; ++i)
            advances.push_back(r.S32(dxOffset + 4 * i));
    }
    player.TextOut(at, text, advances, options, rect);
}

void PlayPoly(TGdiPlayer& player, const TRecord& record)
{
    const TRecordBytes& r = record.Bytes;
    // This test holds only for the types PlayRecord sends here: there are later types in the
    // format that have nothing to do with 16-bit points.
    const bool small = record.Type >= EmrPolyBezier16;
    // Brings the 16-bit types to their 32-bit twins, so that one switch serves both: 91 - 85 + 2 =
    // 8, a poly-polygon.
    const std::uint32_t type = small ? record.Type - EmrPolyBezier16 + EmrPolyBezier : record.Type;
    if (type == EmrPolyPolyline || type == EmrPolyPolygon) {
        const std::uint32_t polygons = r.U32(24);
        const std::uint32_t total = r.U32(28);
        // The list of counts starts at 32 and the points of all shapes follow it without a gap.
        // Both numbers are checked before anything is reserved for them.
        if (polygons > r.Size() / 4 || !r.Has(32, std::size_t{polygons} * 4) ||
            !player.ReadPoints(total, r.Size(), small ? 4 : 8))
            return;
        std::vector<QPointF> all = PointsAt(r, 32 + std::size_t{polygons} * 4, total, small);
        if (all.size() != total)
            return;
        std::vector<std::vector<QPointF>> shapes;
        std::size_t used = 0;
        for (std::size_t i = 0; i < polygons; ++i) {
            const std::uint32_t count = r.U32(32 + 4 * i);
            // `used` never exceeds the number of points, so the subtraction cannot wrap. With 5
            // points, counts of 3 and 2 pass, while 3 and 3 drop the record. Nothing has been
            // drawn by then, so no half of a figure is left behind.
            if (count > all.size() - used)
                return;
            shapes.emplace_back(all.begin() + static_cast<std::ptrdiff_t>(used),
                                all.begin() + static_cast<std::ptrdiff_t>(used + count));
            used += count;
        }
        // The polygons go to the player in one call because they are filled together: an inner
        // outline can cut a hole in an outer one. Polylines have no inside and are drawn one by
        // one.
        if (type == EmrPolyPolygon) {
            player.PolyPolygon(shapes);
        } else {
            for (const std::vector<QPointF>& line : shapes)
                player.Polyline(line);
        }
        return;
    }
    const std::uint32_t count = r.U32(24);
    if (!player.ReadPoints(count, r.Size(), small ? 4 : 8))
        return;
    const std::vector<QPointF> points = PointsAt(r, 28, count, small);
    // PointsAt answers with an empty list when the points do not fit; a count of 0 passes here and
    // reaches the player as an empty list.
    if (points.size() != count)
        return;
    switch (type) {
    case EmrPolyBezier: player.PolyBezier(points); break;
    case EmrPolygon: player.Polygon(points); break;
    case EmrPolyline: player.Polyline(points); break;
    case EmrPolyBezierTo: player.PolyBezierTo(points); break;
    case EmrPolylineTo: player.PolylineTo(points); break;
    default: break;
    }
}

// Style 1 draws nothing and 2 is hatched; every other style becomes a solid brush of the given
// colour.
TGdiObject BrushOf(std::uint32_t style, QColor color, std::uint32_t hatch)
{
    TGdiBrush brush;
    brush.Kind = style == 1 ? TGdiBrush::Null : style == 2 ? TGdiBrush::Hatched : TGdiBrush::Solid;
    brush.Color = color;
    brush.Hatch = hatch;
    return TGdiObject{TGdiObject::BrushObject, {}, brush, {}, {}};
}

void PlayMapping(TGdiPlayer& player, const TRecord& record)
{
    const TRecordBytes& r = record.Bytes;
    // The mapping is copied, changed in one field and set again as a whole, so the other fields
    // keep what earlier records gave them.
    TGdiMapping mapping = player.Mapping();
    switch (record.Type) {
    case EmrSetMapMode: mapping.Mode = r.U32(8); break;
    // An extent of nothing fails where the picture was made and the one before holds.
    case EmrSetWindowExtEx:
        if (r.S32(8) != 0 && r.S32(12) != 0)
            mapping.WindowExt = QSizeF(r.S32(8), r.S32(12));
        break;
    case EmrSetWindowOrgEx: mapping.WindowOrg = PointAt(r, 8); break;
    case EmrSetViewportExtEx:
        if (r.S32(8) != 0 && r.S32(12) != 0)
            mapping.ViewportExt = QSizeF(r.S32(8), r.S32(12));
        break;
    case EmrSetViewportOrgEx: mapping.ViewportOrg = PointAt(r, 8); break;
    case EmrSetWorldTransform: mapping.World = XformAt(r, 8); break;
    case EmrModifyWorldTransform:
        // Identity, multiply from the left, multiply from the right, replace; another mode changes
        // nothing. The order matters: with a world that doubles and a new shift by 10, x = 1 goes
        // to 22 in mode 2 (shifted, then doubled) and to 12 in mode 3 (doubled, then shifted).
        switch (r.U32(32)) {
        case 1: mapping.World = QTransform(); break;
        case 2: mapping.World = XformAt(r, 8) * mapping.World; break;
        case 3: mapping.World = mapping.World * XformAt(r, 8); break;
        case 4: mapping.World = XformAt(r, 8); break;
        default: break;
        }
        break;
    default: break;
    }
    player.SetMapping(mapping);
}

// Plays one record. Each group of types has its own layout, so an offset that is right in one case
// means something else in another.
void PlayRecord(TGdiPlayer& player, const TRecord& record)
{
    const TRecordBytes& r = record.Bytes;
    switch (record.Type) {
    case EmrPolyBezier:
    case EmrPolygon:
    case EmrPolyline:
    case EmrPolyBezierTo:
    case EmrPolylineTo:
    case EmrPolyPolyline:
    case EmrPolyPolygon:
    case EmrPolyBezier16:
    case EmrPolygon16:
    case EmrPolyline16:
    case EmrPolyBezierTo16:
    case EmrPolylineTo16:
    case EmrPolyPolyline16:
    case EmrPolyPolygon16: PlayPoly(player, record); break;
    case EmrSetMapMode:
    case EmrSetWindowExtEx:
    case EmrSetWindowOrgEx:
    case EmrSetViewportExtEx:
    case EmrSetViewportOrgEx:
    case EmrSetWorldTransform:
    case EmrModifyWorldTransform: PlayMapping(player, record); break;
    case EmrSetBkMode: player.SetBkOpaque(r.U32(8) == 2); break;
    case EmrSetPolyFillMode: player.SetWindingFill(r.U32(8) == 2); break;
    case EmrSetTextAlign: player.SetTextAlign(r.U32(8)); break;
    case EmrSetTextColor: player.SetTextColor(GdiColor(r.U32(8))); break;
    case EmrSetBkColor: player.SetBkColor(GdiColor(r.U32(8))); break;
    case EmrMoveToEx: player.MoveTo(PointAt(r, 8)); break;
    case EmrLineTo: player.LineTo(PointAt(r, 8)); break;
    case EmrIntersectClipRect: player.IntersectClip(RectAt(r, 8)); break;
    case EmrSaveDc: player.SaveDC(); break;
    // Read as signed: a negative number counts back from the latest save, with -1 the latest
    // itself.
    case EmrRestoreDc: player.RestoreDC(r.S32(8)); break;
    case EmrSelectObject: {
        const std::uint32_t index = r.U32(8);
        if (index & StockObject)
            player.SelectStockObject(index & ~StockObject);
        else
            player.SelectObject(index);
        break;
    }
    case EmrDeleteObject: player.DeleteObject(r.U32(8)); break;
    case EmrCreatePen:
        // The width is the x of a point; its y, at 20, has no meaning for a pen, which is why the
        // colour is only at 24.
        player.SetObject(r.U32(8), TGdiObject{TGdiObject::PenObject,
                                              TGdiPen{r.U32(12), static_cast<double>(r.S32(16)), GdiColor(r.U32(24)), {}},
                                              {}, {}, {}});
        break;
    case EmrExtCreatePen: player.SetObject(r.U32(8), TGdiObject{TGdiObject::PenObject, PenAt(r), {}, {}, {}}); break;
    case EmrCreateBrushIndirect: player.SetObject(r.U32(8), BrushOf(r.U32(12), GdiColor(r.U32(16)), r.U32(20))); break;
    case EmrCreateMonoBrush:
    case EmrCreateDibPatternBrushPt: {
        const QImage pattern = player.BrushBitmap(BitmapAt(r, 16));
        player.SetObject(r.U32(8), TGdiObject{TGdiObject::BrushObject, {}, TGdiBrush{TGdiBrush::Pattern, Qt::gray, 0, pattern}, {}, {}});
        break;
    }
    // The palette's colours are not read, but its number is still given an object, since later
    // records may name it.
    case EmrCreatePalette: player.SetObject(r.U32(8), TGdiObject{}); break;
    case EmrExtCreateFontIndirectW: player.SetObject(r.U32(8), TGdiObject{TGdiObject::FontObject, {}, {}, FontAt(r), {}}); break;
    case EmrEllipse: player.Ellipse(RectAt(r, 8)); break;
    case EmrRectangle: player.Rectangle(RectAt(r, 8)); break;
    case EmrRoundRect: player.RoundRect(RectAt(r, 8), QSizeF(r.S32(24), r.S32(28))); break;
    case EmrArc:
    case EmrChord:
    case EmrPie:
    case EmrArcTo:
        // The four share one layout: the box of the ellipse, then two points that tell where the
        // arc starts and ends.
        player.Arc(record.Type == EmrArc     ? TGdiPlayer::TArc::Open
                   : record.Type == EmrChord ? TGdiPlayer::TArc::Chord
                   : record.Type == EmrPie   ? TGdiPlayer::TArc::Pie
                                             : TGdiPlayer::TArc::ArcTo,
                   RectAt(r, 8), PointAt(r, 24), PointAt(r, 32));
        break;
    case EmrBeginPath: player.BeginPath(); break;
    case EmrEndPath: player.EndPath(); break;
    case EmrCloseFigure: player.CloseFigure(); break;
    case EmrFillPath: player.FillPath(); break;
    case EmrStrokePath: player.StrokePath(); break;
    case EmrStrokeAndFillPath: player.StrokeAndFillPath(); break;
    case EmrExtSelectClipRgn: {
        constexpr std::uint32_t RgnAnd = 1, RgnCopy = 5;
        const std::uint32_t dataSize = r.U32(8);
        const std::uint32_t mode = r.U32(12);
        // This must come before RegionAt, which takes data of 0 bytes for no region: the old clip
        // would then stay where the record asks to drop it.
        if (mode == RgnCopy && dataSize == 0) {
            player.ResetClip();
            break;
        }
        // The rectangles of region data are in device units.
        const auto rects = RegionAt(r, 16, dataSize);
        // Copy replaces the clip and And narrows it. With any other mode, or with region data that
        // does not fit, the clip stays as it was.
        if ((mode == RgnCopy || mode == RgnAnd) && rects)
            player.ClipToFrameRects(*rects, mode == RgnCopy);
        break;
    }
    case EmrFillRgn:
    case EmrFrameRgn:
    case EmrInvertRgn:
    case EmrPaintRgn: PlayRegion(player, record); break;
    case EmrExcludeClipRect: player.ExcludeClip(RectAt(r, 8)); break;
    case EmrGradientFill: PlayGradient(player, r); break;
    case EmrBitBlt:
    case EmrStretchBlt: {
        const QRectF destination(PointAt(r, 24), QSizeF(r.S32(32), r.S32(36)));
        // At 88 is the size of the bitmap's info. Zero means the record has no bitmap and its
        // raster operation, at 40, works on the destination alone.
        if (r.U32(88) == 0) {
            player.PatternBlock(r.U32(40), destination);
            break;
        }
        // A plain block transfer does not scale, so its record has no source size: the
        // destination's serves as both.
        const QSizeF sourceSize = record.Type == EmrStretchBlt ? QSizeF(r.S32(100), r.S32(104)) : destination.size();
        player.StretchBitmap(BitmapAt(r, 84), QRectF(PointAt(r, 44), sourceSize), destination);
        break;
    }
    case EmrStretchDiBits:
        // Here the destination's size is not beside its position at 24 but at the end of the fixed
        // fields, at 72.
        player.StretchBitmap(BitmapAt(r, 48), QRectF(PointAt(r, 32), QSizeF(r.S32(40), r.S32(44))),
                             QRectF(PointAt(r, 24), QSizeF(r.S32(72), r.S32(76))));
        break;
    case EmrAlphaBlend:
    case EmrTransparentBlt: {
        const QRectF destination(PointAt(r, 24), QSizeF(r.S32(32), r.S32(36)));
        const QRectF source(PointAt(r, 44), QSizeF(r.S32(100), r.S32(104)));
        const TDib bitmap = BitmapAt(r, 84);
        // Both records have the same layout, except that the four bytes at 40 are the transparent
        // colour in one and the blend's four single bytes in the other.
        if (record.Type == EmrTransparentBlt) {
            player.TransparentBlit(bitmap, source, destination, GdiColor(r.U32(40)));
            break;
        }
        // The blend: its operation (over is the only one), flags, constant alpha, alpha format.
        constexpr std::uint8_t SourceOver = 0, PixelAlpha = 1;
        if (r.U8(40) != SourceOver) {
            player.PassOver(QStringLiteral("EMR_ALPHABLEND with blend operation %1").arg(r.U8(40)));
            break;
        }
        player.AlphaBlend(bitmap, source, destination, r.U8(42), r.U8(43) == PixelAlpha);
        break;
    }
    case EmrMaskBlt:
        // The mask is a second bitmap with an origin of its own. BitmapAt gives an empty one when
        // the record has none.
        player.MaskBlit(BitmapAt(r, 84), PointAt(r, 44), QRectF(PointAt(r, 24), QSizeF(r.S32(32), r.S32(36))),
                        r.U32(40), TBlitMask{BitmapAt(r, 112), PointAt(r, 100).toPoint()});
        break;
    case EmrPlgBlt:
        // The three points are corners of the destination, and the fourth follows from them, since
        // it is a parallelogram.
        player.ParallelogramBlit(BitmapAt(r, 96), QRectF(PointAt(r, 48), QSizeF(r.S32(56), r.S32(60))),
                                 {PointAt(r, 24), PointAt(r, 32), PointAt(r, 40)},
                                 TBlitMask{BitmapAt(r, 124), PointAt(r, 112).toPoint()});
        break;
    case EmrExtTextOutA: PlayText(player, r, false); break;
    case EmrExtTextOutW: PlayText(player, r, true); break;
    // The header is read before playing, and comments carry nothing drawn here (EMF+ among them).
    case EmrHeader:
    case EmrGdiComment: break;
    // Types without a case are not drawn but reported by name, so the log tells what is absent
    // from the picture.
    default: player.PassOver(RecordName(record.Type)); break;
    }
}

// Divides the device's size in pixels by its size in millimetres: 1920 pixels over 508 mm make
// about 3.78, which is 96 to the inch. If any of the four figures is not positive, both directions
// keep the default.
TDevice DeviceOf(const TRecordBytes& header)
{
    TDevice device;
    const double mmX = header.S32(80), mmY = header.S32(84);
    const double pxX = header.S32(72), pxY = header.S32(76);
    if (mmX > 0 && mmY > 0 && pxX > 0 && pxY > 0) {
        device.PixelsPerMmX = pxX / mmX;
        device.PixelsPerMmY = pxY / mmY;
    }
    return device;
}

} // namespace emf

// A quick test of the kind only: 44 bytes reach just past the signature at 40. ReadEmfLayout asks
// for the longer header and for whole records.
bool IsEmf(const QByteArray& bytes)
{
    using namespace emf;
    const TRecordBytes head(bytes.constData(), static_cast<std::size_t>(bytes.size()));
    return head.Has(0, 44) && head.U32(0) == EmrHeader && head.U32(40) == Signature;
}

// Fills `layout` only when the header and every record up to the end record fit; otherwise it
// answers false with the reason in `error` and leaves `layout` untouched.
bool ReadEmfLayout(const QByteArray& bytes, TMetafileLayout& layout, QString& error)
{
    using namespace emf;
    const TRecordBytes head(bytes.constData(), static_cast<std::size_t>(bytes.size()));
    if (!IsEmf(bytes) || head.U32(4) < HeaderMinimum || !head.Has(0, HeaderMinimum)) {
        error = QStringLiteral("no enhanced metafile header");
        return false;
    }
    const TDevice device = DeviceOf(head);
    // The frame is in hundredths of a millimetre; the records draw in reference device pixels.
    const QRectF frame = RectAt(head, 24);
    QRectF inDevice(frame.x() * device.PixelsPerMmX / 100, frame.y() * device.PixelsPerMmY / 100,
                    frame.width() * device.PixelsPerMmX / 100, frame.height() * device.PixelsPerMmY / 100);
    // The size is in pixels at 96 to the inch, whatever the reference device: a frame 2540 wide is
    // 25.4 mm and gives 96, while on a device of 192 to the inch the same frame spans 192 device
    // pixels.
    QSizeF size(frame.width() * 96 / 2540, frame.height() * 96 / 2540);
    if (frame.width() <= 0 || frame.height() <= 0) {
        // Without a frame the bounds (inclusive, in device pixels) tell where the picture is.
        const QRectF bounds = RectAt(head, 8);
        // Bounds from 0 to 99 cover 100 pixels, hence the one added to the right and the bottom.
        inDevice = bounds.adjusted(0, 0, 1, 1);
        // Device pixels become millimetres and then pixels at 96 to the inch: 100 pixels of a
        // device with 192 to the inch give 50.
        size = QSizeF(inDevice.width() * 96 / 25.4 / device.PixelsPerMmX,
                      inDevice.height() * 96 / 25.4 / device.PixelsPerMmY);
    }
    // Whether that is a size to draw at is judged by the loader.
    if (!WalkRecords(bytes, error, [](const TRecord&) { return true; }))
        return false;
    layout.Frame = inDevice;
    layout.Size = size;
    return true;
}

// Expects the layout ReadEmfLayout made from the same bytes. The answer is what the player gives
// as Overspent, and `passedOver` is set once the walk is over.
QString PlayEmf(const QByteArray& bytes, const TMetafileLayout& layout, QPainter& painter, const QRectF& target,
                TPassedOver& passedOver)
{
    using namespace emf;
    const TDevice device = DeviceOf(TRecordBytes(bytes.constData(), static_cast<std::size_t>(bytes.size())));
    TGdiPlayer player(painter, layout.Frame, target);
    // The player is given the device's address, so `device` has to stay alive and in place for as
    // long as the player maps points.
    player.SetMapper(&PageToFrame, &device);
    // ReadEmfLayout has already reported a record that does not fit, so the walk's reason is not
    // passed on a second time.
    QString ignored;
    WalkRecords(bytes, ignored, [&](const TRecord& record) {
        // The player is asked before each record and can end the playing here; what has been drawn
        // so far stays.
        if (!player.NextRecord())
            return false;
        PlayRecord(player, record);
        return true;
    });
    passedOver = player.PassedOver();
    return player.Overspent();
}

} // namespace picture
