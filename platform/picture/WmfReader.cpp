/*
 * Reads placeable Windows metafiles in two passes over the same bytes. ReadWmfLayout checks both
 * headers and walks the whole record chain to obtain the frame and pixel size; PlayWmf walks it
 * again, and PlayRecord turns each record into a call on a TGdiPlayer, which holds the drawing
 * state and the object table. WalkRecords bounds each record before either pass sees it, while the
 * small helpers decode points, rectangles, bitmaps, regions and fonts from a record's bytes.
 * Playing expects the layout that reading produced, since it drops the walk's error text.
 */
#include "platform/picture/MetafileFormats.h"
#include "platform/picture/MetafilePlayer.h"
#include "platform/rtl/AnsiString.h"

#include <QPainter>

#include <map>
#include <optional>

namespace picture {

namespace wmf {

// The file opens with the placeable header, then the standard metafile header, so the first record
// starts at byte 40.
constexpr std::size_t PlaceableSize = 22;
constexpr std::size_t HeaderSize = 18;
constexpr std::size_t RecordsStart = PlaceableSize + HeaderSize;
// A record's size word and function: its parameters follow.
constexpr std::size_t P = 6;

// The functions handled here: MetaEof ends the walk in WalkRecords and the others have a case in
// PlayRecord. Adding one without a case leaves it passed over by name.
enum : std::uint16_t {
    MetaEof = 0x0000,
    MetaSaveDc = 0x001E,
    MetaCreatePalette = 0x00F7,
    MetaSetBkMode = 0x0102,
    MetaSetPolyFillMode = 0x0106,
    MetaInvertRegion = 0x012A,
    MetaPaintRegion = 0x012B,
    MetaSelectObject = 0x012D,
    MetaSetTextAlign = 0x012E,
    MetaRestoreDc = 0x0127,
    MetaDibCreatePatternBrush = 0x0142,
    MetaDeleteObject = 0x01F0,
    MetaCreatePatternBrush = 0x01F9,
    MetaSetBkColor = 0x0201,
    MetaSetTextColor = 0x0209,
    MetaSetWindowOrg = 0x020B,
    MetaSetWindowExt = 0x020C,
    MetaFillRegion = 0x0228,
    MetaLineTo = 0x0213,
    MetaMoveTo = 0x0214,
    MetaCreatePenIndirect = 0x02FA,
    MetaCreateFontIndirect = 0x02FB,
    MetaCreateBrushIndirect = 0x02FC,
    MetaPolygon = 0x0324,
    MetaPolyline = 0x0325,
    MetaExcludeClipRect = 0x0415,
    MetaIntersectClipRect = 0x0416,
    MetaFrameRegion = 0x0429,
    MetaEllipse = 0x0418,
    MetaRectangle = 0x041B,
    MetaPatBlt = 0x061D,
    MetaTextOut = 0x0521,
    MetaPolyPolygon = 0x0538,
    MetaRoundRect = 0x061C,
    MetaCreateRegion = 0x06FF,
    MetaArc = 0x0817,
    MetaPie = 0x081A,
    MetaChord = 0x0830,
    MetaDibBitBlt = 0x0940,
    MetaExtTextOut = 0x0A32,
    MetaDibStretchBlt = 0x0B41,
    MetaStretchDib = 0x0F43,
};

// The names the format gives the records it has, for the log of those passed over.
QString RecordName(std::uint16_t function)
{
    // Covers more functions than the enum does, because its names matter for the records that have
    // no case. It is built once, at the first call.
    static const std::map<std::uint16_t, const char*> names = {
        {0x0201, "SETBKCOLOR"}, {0x0102, "SETBKMODE"}, {0x0103, "SETMAPMODE"}, {0x0104, "SETROP2"},
        {0x0105, "SETRELABS"}, {0x0106, "SETPOLYFILLMODE"}, {0x0107, "SETSTRETCHBLTMODE"},
        {0x0108, "SETTEXTCHAREXTRA"}, {0x0209, "SETTEXTCOLOR"}, {0x020A, "SETTEXTJUSTIFICATION"},
        {0x020B, "SETWINDOWORG"}, {0x020C, "SETWINDOWEXT"}, {0x020D, "SETVIEWPORTORG"}, {0x020E, "SETVIEWPORTEXT"},
        {0x020F, "OFFSETWINDOWORG"}, {0x0410, "SCALEWINDOWEXT"}, {0x0211, "OFFSETVIEWPORTORG"},
        {0x0412, "SCALEVIEWPORTEXT"}, {0x0213, "LINETO"}, {0x0214, "MOVETO"}, {0x0415, "EXCLUDECLIPRECT"},
        {0x0416, "INTERSECTCLIPRECT"}, {0x0817, "ARC"}, {0x0418, "ELLIPSE"}, {0x0419, "FLOODFILL"}, {0x081A, "PIE"},
        {0x041B, "RECTANGLE"}, {0x061C, "ROUNDRECT"}, {0x061D, "PATBLT"}, {0x001E, "SAVEDC"}, {0x041F, "SETPIXEL"},
        {0x0220, "OFFSETCLIPRGN"}, {0x0521, "TEXTOUT"}, {0x0922, "BITBLT"}, {0x0B23, "STRETCHBLT"},
        {0x0324, "POLYGON"}, {0x0325, "POLYLINE"}, {0x0626, "ESCAPE"}, {0x0127, "RESTOREDC"},
        {0x0228, "FILLREGION"}, {0x0429, "FRAMEREGION"}, {0x012A, "INVERTREGION"}, {0x012B, "PAINTREGION"},
        {0x012C, "SELECTCLIPREGION"}, {0x012D, "SELECTOBJECT"}, {0x012E, "SETTEXTALIGN"}, {0x0830, "CHORD"},
        {0x0231, "SETMAPPERFLAGS"}, {0x0A32, "EXTTEXTOUT"}, {0x0D33, "SETDIBTODEV"}, {0x0234, "SELECTPALETTE"},
        {0x0035, "REALIZEPALETTE"}, {0x0436, "ANIMATEPALETTE"}, {0x0037, "SETPALENTRIES"}, {0x0538, "POLYPOLYGON"},
        {0x0139, "RESIZEPALETTE"}, {0x0940, "DIBBITBLT"}, {0x0B41, "DIBSTRETCHBLT"},
        {0x0142, "DIBCREATEPATTERNBRUSH"}, {0x0F43, "STRETCHDIB"}, {0x0548, "EXTFLOODFILL"}, {0x0149, "SETLAYOUT"},
        {0x01F0, "DELETEOBJECT"}, {0x00F7, "CREATEPALETTE"}, {0x01F9, "CREATEPATTERNBRUSH"},
        {0x02FA, "CREATEPENINDIRECT"}, {0x02FB, "CREATEFONTINDIRECT"}, {0x02FC, "CREATEBRUSHINDIRECT"},
        {0x06FF, "CREATEREGION"},
    };
    const auto found = names.find(function);
    if (found != names.end())
        return QStringLiteral("META_") + QLatin1String(found->second);
    // Padded to four hex digits, so function 0x0abc reads as "WMF record 0x0abc".
    return QStringLiteral("WMF record 0x%1").arg(function, 4, 16, QLatin1Char('0'));
}

// Bytes begins at the record's size word, not at its parameters, which is why parameter offsets
// below are counted from P.
struct TRecord {
    std::uint16_t Function;
    TRecordBytes Bytes;
};

// Calls `visit` for each record up to the end record or until it answers false; false with the
// reason at a record that does not fit the bytes.
template <typename Visit>
bool WalkRecords(const QByteArray& bytes, QString& error, Visit visit)
{
    const auto total = static_cast<std::size_t>(bytes.size());
    std::size_t offset = RecordsStart;
    // Bytes that run out exactly at a record's end count as success, even when no end record was
    // met.
    while (offset < total) {
        const TRecordBytes head(bytes.constData() + offset, total - offset);
        if (!head.Has(0, P)) {
            error = QStringLiteral("a record is cut off at byte %1").arg(offset);
            return false;
        }
        // The size is counted in 16-bit words. It is widened before doubling because 0x80000000
        // words would wrap to zero in 32 bits.
        const std::uint64_t size = static_cast<std::uint64_t>(head.U32(0)) * 2;
        // A size below six bytes could not hold its own header, and zero would keep the loop at
        // one offset for good. Comparing with total - offset cannot overflow, as the loop holds
        // offset below total.
        if (size < P || size > total - offset) {
            error = QStringLiteral("the record at byte %1 has a size of %2 bytes").arg(offset).arg(size);
            return false;
        }
        const std::uint16_t function = head.U16(4);
        // Both the end record and a visitor answering false stop the walk as a success, so a
        // caller that stops early must keep its own reason. The end record has passed the size
        // check by now too.
        if (function == MetaEof ||
            !visit(TRecord{function, TRecordBytes(bytes.constData() + offset, static_cast<std::size_t>(size))}))
            return true;
        offset += static_cast<std::size_t>(size);
    }
    return true;
}

// Builds the map from the picture's logical units to its frame; `context` must point to the
// frame's QRectF, as PlayWmf arranges.
QTransform WindowToFrame(const TGdiMapping& mapping, const void* context)
{
    const auto& frame = *static_cast<const QRectF*>(context);
    // Without a window of its own the picture's units are those of its bounds.
    const QPointF origin = mapping.WindowSet ? mapping.WindowOrg : frame.topLeft();
    const QSizeF extent = mapping.WindowSet ? mapping.WindowExt : frame.size();
    // A zero extent would divide by zero below, so everything collapses to a point instead.
    if (extent.width() == 0 || extent.height() == 0)
        return QTransform::fromScale(0, 0);
    // Qt applies these from left to right: origin to zero, scale, then move to the frame. With a
    // window at (10, 20) of 100 by 50 and a frame of 200 by 100 at (0, 0), the point (60, 45)
    // becomes (50, 25) and then (100, 50). A negative extent mirrors its axis.
    return QTransform::fromTranslate(-origin.x(), -origin.y()) *
           QTransform::fromScale(frame.width() / extent.width(), frame.height() / extent.height()) *
           QTransform::fromTranslate(frame.x(), frame.y());
}

// Single points in a record store y before x, both signed words; the arrays read by PointsAt store
// x first.
QPointF PointAt(const TRecordBytes& r, std::size_t yOffset)
{
    return QPointF(r.S16(yOffset + 2), r.S16(yOffset));
}

// The rectangle of four words in the order bottom, right, top, left.
QRectF RectAt(const TRecordBytes& r, std::size_t offset)
{
    return QRectF(QPointF(r.S16(offset + 6), r.S16(offset + 4)), QPointF(r.S16(offset + 2), r.S16(offset)));
}

std::vector<QPointF> PointsAt(const TRecordBytes& r, std::size_t offset, std::size_t count)
{
    std::vector<QPointF> points;
    // The count comes from the file, so it is checked against the record before it sizes the
    // vector. A record too short gives an empty result, which PlayRecord tells apart by comparing
    // sizes.
    if (!r.Has(offset, count * 4))
        return points;
    points.reserve(count);
    for (std::size_t i = 0; i < count; ++i)
        points.emplace_back(r.S16(offset + 4 * i), r.S16(offset + 4 * i + 2));
    return points;
}

// A packed DIB: the info header and palette, then the bits.
TDib PackedDib(const TRecordBytes& r, std::size_t offset)
{
    if (!r.Has(offset, 4))
        return {};
    // The DIB is taken to run to the record's end, so a caller passes only where it starts.
    const QByteArray dib = r.Bytes(offset, r.Size() - offset);
    const TRecordBytes header(dib.constData(), static_cast<std::size_t>(dib.size()));
    const std::uint32_t headerSize = header.U32(0);
    std::size_t infoSize;
    if (headerSize == 12) {
        const std::uint16_t bits = header.U16(10);
        // The old 12-byte header has three-byte palette entries and no count of its own, so the
        // depth decides: 4 bits give 3 << 4 = 48 bytes and an infoSize of 60. Above 8 bits there
        // is no palette.
        infoSize = 12 + (bits <= 8 ? 3u << bits : 0u);
    } else if (headerSize >= 40 && headerSize <= 124) {
        const std::uint16_t bits = header.U16(14);
        const std::uint32_t used = header.U32(32);
        if (used > 256)
            return {};
        // A zero count means the full palette for the depth. A 40-byte header at 8 bits thus takes
        // 40 + 256 * 4 = 1064 bytes before the pixels, and one at 24 bits just 40.
        std::size_t colours = used != 0 ? used : bits <= 8 ? 1u << bits : 0u;
        // Compression 3 means bit fields. Their three masks follow a 40-byte header, but lie
        // inside the longer ones and must not be counted twice.
        std::size_t masks = header.U32(16) == 3 && headerSize == 40 ? 12 : 0;
        infoSize = headerSize + masks + colours * 4;
    } else {
        return {};
    }
    // The computed palette may claim more than the record holds; splitting there would hand on a
    // truncated header.
    if (infoSize > static_cast<std::size_t>(dib.size()))
        return {};
    return TDib{dib.left(static_cast<qsizetype>(infoSize)), dib.mid(static_cast<qsizetype>(infoSize))};
}

// A region object: its header, then scans of rows, each a top, a bottom and pairs of left and
// right edges between two counts of those edges.
std::vector<QRectF> RegionAt(const TRecordBytes& r)
{
    constexpr std::size_t ScansAt = P + 22;
    const std::uint16_t scans = r.U16(P + 10);
    std::vector<QRectF> rects;
    std::size_t at = ScansAt;
    // The scan count is not trusted alone: each turn also needs the six bytes holding the edge
    // count, top and bottom.
    for (std::size_t i = 0; i < scans && r.Has(at, 6); ++i) {
        const std::uint16_t edges = r.U16(at);
        const double top = r.S16(at + 2), bottom = r.S16(at + 4);
        // The edge count, top, bottom and closing count take eight bytes and each edge two. Four
        // edges make a scan of 16 bytes holding two rectangles, with edges at 6, 8, 10 and 12 from
        // its start.
        const std::size_t scanSize = 8 + 2 * std::size_t{edges};
        // Edges come in pairs, so an odd count or a scan past the record ends the reading. The
        // rectangles found so far are kept.
        if (edges % 2 != 0 || !r.Has(at, scanSize))
            break;
        for (std::size_t k = 0; k < edges / 2u; ++k)
            rects.emplace_back(QPointF(r.S16(at + 6 + 4 * k), top), QPointF(r.S16(at + 8 + 4 * k), bottom));
        at += scanSize;
    }
    return rects;
}

QString AnsiText(const TRecordBytes& r, std::size_t offset, std::size_t length)
{
    return rtl::AnsiToString(r.Bytes(offset, length));
}

// Offsets skip the fields that are not used: the width at P + 2, the orientation at P + 6 and the
// bytes between the strike-out flag and the face name.
TGdiFont FontAt(const TRecordBytes& r)
{
    TGdiFont font;
    font.Height = r.S16(P);
    font.Escapement = r.S16(P + 4);
    font.Weight = r.S16(P + 8);
    font.Italic = r.U8(P + 10) != 0;
    font.Underline = r.U8(P + 11) != 0;
    font.StrikeOut = r.U8(P + 12) != 0;
    // The name may be shorter than its 32 bytes when the record ends early: a record of 34 bytes
    // leaves 10. The size test keeps the unsigned subtraction from wrapping in a still shorter
    // record.
    QByteArray face = r.Bytes(P + 18, std::min<std::size_t>(32, r.Size() > P + 18 ? r.Size() - P - 18 : 0));
    // A name that fills its field has no terminating zero, so all of it is kept.
    face.truncate(face.indexOf('\0') < 0 ? face.size() : face.indexOf('\0'));
    font.Face = rtl::AnsiToString(face);
    return font;
}

void PlayText(TGdiPlayer& player, const TRecordBytes& r, bool extended)
{
    if (!extended) {
        const std::uint16_t count = r.U16(P);
        // The string is padded to a whole word and its position follows: 5 bytes occupy 6, putting
        // the point at P + 8.
        const std::size_t stringEnd = P + 2 + (count + 1u) / 2 * 2;
        if (!r.Has(P + 2, count) || !r.Has(stringEnd, 4))
            return;
        player.TextOut(PointAt(r, stringEnd), AnsiText(r, P + 2, count), {}, 0, {});
        return;
    }
    const QPointF at = PointAt(r, P);
    const std::uint16_t count = r.U16(P + 4);
    const std::uint16_t options = r.U16(P + 6);
    std::size_t offset = P + 8;
    QRectF rect;
    // The rectangle is present only when one of these options is set; otherwise the string starts
    // right here. Its order is left, top, right, bottom, the reverse of what RectAt reads.
    if (options & (TGdiPlayer::EtoOpaque | TGdiPlayer::EtoClipped)) {
        rect = QRectF(QPointF(r.S16(offset), r.S16(offset + 2)), QPointF(r.S16(offset + 4), r.S16(offset + 6)));
        offset += 8;
    }
    if (!r.Has(offset, count))
        return;
    const QString text = AnsiText(r, offset, count);
    offset += (count + 1u) / 2 * 2;
    std::vector<double> advances;
    // The record has one advance for each byte of the string. When bytes and characters differ in
    // number, as in a multibyte code page, they can't be matched up, so the text goes out without
    // advances.
    if (r.Has(offset, count * 2u) && text.size() == count) {
        for (std::size_t i = 0; i < count; ++i)
            advances.push_back(r.S16(offset + 2 * i));
    }
    player.TextOut(at, text, advances, options, rect);
}

// Plays the three bitmap records. The first two also have a form without a bitmap, recognised by
// length alone, which fills with the current pattern and is the one that uses `rop`.
void PlayBlock(TGdiPlayer& player, const TRecordBytes& r, std::uint16_t function)
{
    const std::uint32_t rop = r.U32(P);
    const std::size_t words = r.Size() / 2;
    if (function == MetaDibBitBlt) {
        // Without a bitmap a spare word precedes the height, so the sizes and the destination sit
        // two bytes later than below. A bitmap form of 12 words would have only two bytes left for
        // its DIB, so the lengths cannot be confused.
        if (words == 12) {
            player.PatternBlock(rop, QRectF(PointAt(r, P + 14), QSizeF(r.S16(P + 12), r.S16(P + 10))));
            return;
        }
        const TDib bitmap = PackedDib(r, P + 16);
        const QSizeF size(r.S16(P + 10), r.S16(P + 8));
        // This record has one size for both rectangles, as it copies without stretching.
        player.StretchBitmap(bitmap, QRectF(PointAt(r, P + 4), size), QRectF(PointAt(r, P + 12), size));
        return;
    }
    if (function == MetaDibStretchBlt) {
        // The same spare word as above, at P + 12, shifts the destination fields by two bytes.
        if (words == 14) {
            player.PatternBlock(rop, QRectF(PointAt(r, P + 18), QSizeF(r.S16(P + 16), r.S16(P + 14))));
            return;
        }
        const TDib bitmap = PackedDib(r, P + 20);
        player.StretchBitmap(bitmap, QRectF(PointAt(r, P + 8), QSizeF(r.S16(P + 6), r.S16(P + 4))),
                             QRectF(PointAt(r, P + 16), QSizeF(r.S16(P + 14), r.S16(P + 12))));
        return;
    }
    // A device-independent bitmap stretched, with its colour use before the sizes.
    const TDib bitmap = PackedDib(r, P + 22);
    player.StretchBitmap(bitmap, QRectF(PointAt(r, P + 10), QSizeF(r.S16(P + 8), r.S16(P + 6))),
                         QRectF(PointAt(r, P + 18), QSizeF(r.S16(P + 16), r.S16(P + 14))));
}

// `objectLimit` is the header's object count, passed along with every object added. Parameters are
// read at fixed offsets from P, and many are stored in the reverse of the order GDI's calls take
// them.
void PlayRecord(TGdiPlayer& player, const TRecord& record, std::uint16_t objectLimit)
{
    const TRecordBytes& r = record.Bytes;
    switch (record.Function) {
    case MetaSetBkColor: player.SetBkColor(GdiColor(r.U32(P))); break;
    case MetaSetBkMode: player.SetBkOpaque(r.U16(P) == 2); break;
    case MetaSetPolyFillMode: player.SetWindingFill(r.U16(P) == 2); break;
    case MetaSetTextColor: player.SetTextColor(GdiColor(r.U32(P))); break;
    case MetaSetTextAlign: player.SetTextAlign(r.U16(P)); break;
    case MetaSetWindowOrg:
    case MetaSetWindowExt: {
        TGdiMapping mapping = player.Mapping();
        // The first window record switches WindowToFrame from the picture's bounds to an explicit
        // window. It starts at origin zero with an extent of 1 by 1, so an origin set alone maps
        // one unit to the whole frame until an extent follows.
        if (!mapping.WindowSet) {
            mapping.WindowSet = true;
            mapping.WindowOrg = QPointF();
            mapping.WindowExt = QSizeF(1, 1);
        }
        if (record.Function == MetaSetWindowOrg) {
            mapping.WindowOrg = PointAt(r, P);
        } else {
            // An extent of nothing fails where the picture was made and the one before holds.
            const QSizeF extent(r.S16(P + 2), r.S16(P));
            // Leaving before SetMapping discards the local copy, including a WindowSet just made
            // true.
            if (extent.width() == 0 || extent.height() == 0)
                break;
            mapping.WindowExt = extent;
        }
        player.SetMapping(mapping);
        break;
    }
    case MetaSaveDc: player.SaveDC(); break;
    // Signed, because GDI takes a negative number as counting back from the latest save.
    case MetaRestoreDc: player.RestoreDC(r.S16(P)); break;
    case MetaMoveTo: player.MoveTo(PointAt(r, P)); break;
    case MetaLineTo: player.LineTo(PointAt(r, P)); break;
    case MetaRectangle: player.Rectangle(RectAt(r, P)); break;
    case MetaEllipse: player.Ellipse(RectAt(r, P)); break;
    // The corner ellipse comes first, height before width, and the rectangle after it.
    case MetaRoundRect: player.RoundRect(RectAt(r, P + 4), QSizeF(r.S16(P + 2), r.S16(P))); break;
    case MetaArc:
    case MetaPie:
    case MetaChord:
        // Stored as end point, start point, then rectangle, so the offsets run backwards here.
        player.Arc(record.Function == MetaArc   ? TGdiPlayer::TArc::Open
                   : record.Function == MetaPie ? TGdiPlayer::TArc::Pie
                                                : TGdiPlayer::TArc::Chord,
                   RectAt(r, P + 8), PointAt(r, P + 4), PointAt(r, P));
        break;
    case MetaPolygon:
    case MetaPolyline: {
        // Asked before PointsAt builds its vector, so a count the player refuses costs no memory.
        // The 4 is the bytes each point takes.
        if (!player.ReadPoints(r.U16(P), r.Size(), 4))
            break;
        const std::vector<QPointF> points = PointsAt(r, P + 2, r.U16(P));
        if (record.Function == MetaPolygon)
            player.Polygon(points);
        else
            player.Polyline(points);
        break;
    }
    case MetaPolyPolygon: {
        const std::uint16_t polygons = r.U16(P);
        // The counts of all polygons come first, then their points in one run. Two polygons of 3
        // and 4 points have their points at bytes 12 and 24 of the record.
        std::size_t offset = P + 2 + 2u * polygons;
        if (!r.Has(P + 2, 2u * polygons))
            break;
        std::vector<std::vector<QPointF>> shapes;
        for (std::size_t i = 0; i < polygons; ++i) {
            const std::uint16_t count = r.U16(P + 2 + 2 * i);
            // Returning drops the whole record: shapes already collected are not drawn without the
            // rest.
            if (!player.ReadPoints(count, r.Size(), 4))
                return;
            shapes.push_back(PointsAt(r, offset, count));
            // Catches points running past the record, while a polygon of zero points still passes.
            if (shapes.back().size() != count)
                return;
            offset += 4u * count;
        }
        player.PolyPolygon(shapes);
        break;
    }
    case MetaTextOut: PlayText(player, r, false); break;
    case MetaExtTextOut: PlayText(player, r, true); break;
    case MetaCreatePenIndirect: {
        // The pen's width is a point of which only x is used; the word at P + 4 is skipped and the
        // colour follows it.
        TGdiObject pen{TGdiObject::PenObject, TGdiPen{r.U16(P), static_cast<double>(r.S16(P + 2)), GdiColor(r.U32(P + 6)), {}},
                       {}, {}, {}};
        player.AddObject(pen, objectLimit);
        break;
    }
    case MetaCreateBrushIndirect: {
        const std::uint16_t style = r.U16(P);
        TGdiBrush brush;
        // Styles other than 1 and 2 are drawn as solid.
        brush.Kind = style == 1 ? TGdiBrush::Null : style == 2 ? TGdiBrush::Hatched : TGdiBrush::Solid;
        brush.Color = GdiColor(r.U32(P + 2));
        brush.Hatch = r.U16(P + 6);
        player.AddObject(TGdiObject{TGdiObject::BrushObject, {}, brush, {}, {}}, objectLimit);
        break;
    }
    case MetaDibCreatePatternBrush: {
        // Added even when PackedDib finds no usable bitmap, because later records name objects by
        // their place in the table.
        TGdiBrush brush{TGdiBrush::Pattern, Qt::gray, 0, player.BrushBitmap(PackedDib(r, P + 4))};
        player.AddObject(TGdiObject{TGdiObject::BrushObject, {}, brush, {}, {}}, objectLimit);
        break;
    }
    case MetaCreateFontIndirect: player.AddObject(TGdiObject{TGdiObject::FontObject, {}, {}, FontAt(r), {}}, objectLimit); break;
    case MetaCreateRegion:
        player.AddObject(TGdiObject{TGdiObject::RegionObject, {}, {}, {}, RegionAt(r)}, objectLimit);
        break;
    case MetaFillRegion:
    case MetaFrameRegion: {
        const std::vector<QRectF>* region = player.ObjectRegion(r.U16(P));
        const std::optional<TGdiBrush> brush = player.ObjectBrush(r.U16(P + 2));
        // The indexes come from the file and may name no region or no brush, so nothing is drawn
        // unless both are found.
        if (region && brush && record.Function == MetaFillRegion)
            player.FillRegion(*region, *brush);
        else if (region && brush)
            player.FrameRegion(*region, *brush, QSizeF(r.S16(P + 6), r.S16(P + 4)));
        break;
    }
    case MetaInvertRegion:
    case MetaPaintRegion:
        if (const std::vector<QRectF>* region = player.ObjectRegion(r.U16(P)))
            record.Function == MetaInvertRegion ? player.InvertRegion(*region) : player.PaintRegion(*region);
        break;
    case MetaExcludeClipRect: player.ExcludeClip(RectAt(r, P)); break;
    case MetaCreatePalette:
    case MetaCreatePatternBrush:
        // Never drawn with here, but each takes its slot in the object table.
        player.AddObject(TGdiObject{}, objectLimit);
        break;
    case MetaSelectObject: player.SelectObject(r.U16(P)); break;
    case MetaDeleteObject: player.DeleteObject(r.U16(P)); break;
    case MetaIntersectClipRect: player.IntersectClip(RectAt(r, P)); break;
    case MetaPatBlt:
        // Height precedes width and y precedes x, after the four bytes of the raster operation.
        player.PatternBlock(r.U32(P), QRectF(PointAt(r, P + 8), QSizeF(r.S16(P + 6), r.S16(P + 4))));
        break;
    case MetaDibBitBlt:
    case MetaDibStretchBlt:
    case MetaStretchDib: PlayBlock(player, r, record.Function); break;
    default: player.PassOver(RecordName(record.Function)); break;
    }
}

} // namespace wmf

// Looks at the leading key alone, so a true answer says nothing of the length or the headers;
// ReadWmfLayout checks those.
bool IsPlaceableWmf(const QByteArray& bytes)
{
    using namespace wmf;
    return bytes.startsWith(QByteArrayLiteral("\xD7\xCD\xC6\x9A"));
}

bool ReadWmfLayout(const QByteArray& bytes, TMetafileLayout& layout, QString& error)
{
    using namespace wmf;
    const TRecordBytes head(bytes.constData(), static_cast<std::size_t>(bytes.size()));
    if (!IsPlaceableWmf(bytes) || !head.Has(0, RecordsStart)) {
        error = QStringLiteral("no placeable metafile header");
        return false;
    }
    // The bounds are stored left, top, right, bottom, unlike the rectangles in most records.
    const QRectF bounds(QPointF(head.S16(6), head.S16(8)), QPointF(head.S16(10), head.S16(12)));
    const std::uint16_t inch = head.U16(14);
    const std::uint16_t type = head.U16(PlaceableSize);
    // The header gives its own size in words, hence 9 rather than 18.
    if ((type != 1 && type != 2) || head.U16(PlaceableSize + 2) != HeaderSize / 2) {
        error = QStringLiteral("no metafile header after the placeable header");
        return false;
    }
    // A dry run: a broken record chain is refused here, before `layout` is touched and before
    // anything is painted.
    if (!WalkRecords(bytes, error, [](const TRecord&) { return true; }))
        return false;
    // Without units a picture has no size; whether it has one to draw at is judged by the loader.
    layout.Frame = bounds;
    // `inch` is the units per inch and the size is at 96 pixels per inch: 2880 units at 1440 an
    // inch make 192 pixels. Zero gives an invalid size rather than a division by zero.
    layout.Size = inch == 0 ? QSizeF() : QSizeF(bounds.width() * 96 / inch, bounds.height() * 96 / inch);
    return true;
}

QString PlayWmf(const QByteArray& bytes, const TMetafileLayout& layout, QPainter& painter, const QRectF& target,
                TPassedOver& passedOver)
{
    using namespace wmf;
    TGdiPlayer player(painter, layout.Frame, target);
    // The player is given a pointer to the frame, not a copy, so `layout` has to outlive it; the
    // player is local, so it does.
    player.SetMapper(&WindowToFrame, &layout.Frame);
    const std::uint16_t objectLimit = TRecordBytes(bytes.constData(), static_cast<std::size_t>(bytes.size()))
                                          .U16(PlaceableSize + 10);
    QString ignored;
    // The error is dropped because ReadWmfLayout reports the same walk's failures. A refusal by
    // NextRecord ends playing early, leaving what was painted in place, and the reason is asked of
    // the player afterwards.
    WalkRecords(bytes, ignored, [&](const TRecord& record) {
        if (!player.NextRecord())
            return false;
        PlayRecord(player, record, objectLimit);
        return true;
    });
    passedOver = player.PassedOver();
    return player.Overspent();
}

} // namespace picture
