/*
 * Builds a WMF or an EMF in memory from one set of drawing calls. Each call encodes its parameters
 * for both formats, and Record keeps the encoding for the chosen one, updating the totals that the
 * headers need. Finish adds the end record and puts the headers in front, so it is called once,
 * after the last drawing call. Select and Delete name objects by the order in which they were
 * made.
 */
#include "demo/plant/MetafileWriter.h"

#include <algorithm>

namespace fake {

namespace {

// Little-endian, the low 16 bits only: -12 becomes F4 FF.
QByteArray W16(int value)
{
    QByteArray bytes(2, 0);
    bytes[0] = static_cast<char>(value & 0xFF);
    bytes[1] = static_cast<char>(value >> 8 & 0xFF);
    return bytes;
}

// Takes 64 bits so that sizes and constants above the int range, such as 0x9AC6CDD7, arrive
// unchanged; the low 32 are written.
QByteArray W32(std::int64_t value)
{
    QByteArray bytes(4, 0);
    for (int i = 0; i < 4; ++i)
        bytes[i] = static_cast<char>(value >> (8 * i) & 0xFF);
    return bytes;
}

// Red lies in the lowest byte: red 255, green 128, blue 0 give FF 80 00 00.
QByteArray ColorRef(QColor color)
{
    return W32(color.red() | color.green() << 8 | color.blue() << 16);
}

// WMF rectangles go bottom, right, top, left; EMF ones left, top, right, bottom.
QByteArray WmfRect(QRect r)
{
    // Adds the size because QRect::bottom() and right() are one less: y 20 with height 40 gives
    // 60, not 59.
    return W16(r.y() + r.height()) + W16(r.x() + r.width()) + W16(r.y()) + W16(r.x());
}

QByteArray EmfRect(QRect r)
{
    return W32(r.x()) + W32(r.y()) + W32(r.x() + r.width()) + W32(r.y() + r.height());
}

QByteArray WmfPoint(QPoint p)
{
    return W16(p.y()) + W16(p.x());
}

QByteArray EmfPoint(QPoint p)
{
    return W32(p.x()) + W32(p.y());
}

QByteArray Padded(QByteArray bytes, int multiple)
{
    while (bytes.size() % multiple != 0)
        bytes.append('\0');
    return bytes;
}

// A packed 24-bit DIB: the info header, then the rows from the bottom up.
QByteArray Dib(const QImage& source)
{
    const QImage image = source.convertToFormat(QImage::Format_RGB888);
    // Each row is filled up to a multiple of four bytes: 3 pixels take 9 bytes, stored as 12.
    const int stride = (image.width() * 3 + 3) / 4 * 4;
    QByteArray bits;
    for (int y = image.height() - 1; y >= 0; --y) {
        QByteArray row(stride, 0);
        const uchar* line = image.constScanLine(y);
        for (int x = 0; x < image.width(); ++x) {
            // A DIB stores blue first and RGB888 red first, so the outer two bytes swap.
            row[3 * x] = static_cast<char>(line[3 * x + 2]);
            row[3 * x + 1] = static_cast<char>(line[3 * x + 1]);
            row[3 * x + 2] = static_cast<char>(line[3 * x]);
        }
        bits.append(row);
    }
    // The positive height marks the rows as bottom-up; 3780 pixels per metre is about 96 dpi.
    return W32(40) + W32(image.width()) + W32(image.height()) + W16(1) + W16(24) + W32(0) + W32(bits.size()) +
           W32(3780) + W32(3780) + W32(0) + W32(0) + bits;
}

} // namespace

MetafileWriter::MetafileWriter(Format format, QRect bounds, int unitsPerInch)
    : format(format), bounds(bounds), unitsPerInch(unitsPerInch)
{
    if (format == Wmf) {
        // Window origin and extent, vertical value first; the EMF carries its bounds in the header
        // instead.
        Record(0x020B, 0, WmfPoint(bounds.topLeft()), {});
        Record(0x020C, 0, W16(bounds.height()) + W16(bounds.width()), {});
    }
}

void MetafileWriter::Record(std::uint32_t wmfFunction, std::uint32_t emfType, const QByteArray& wmf,
                            const QByteArray& emf)
{
    // WMF sizes count 16-bit words, including three for the size and the function; EMF sizes count
    // bytes, including eight for type and size. A LineTo is 5 words in WMF and 16 bytes in EMF.
    if (format == Wmf) {
        const QByteArray parameters = Padded(wmf, 2);
        const auto words = static_cast<std::uint32_t>(3 + parameters.size() / 2);
        records += W32(words) + W16(static_cast<int>(wmfFunction)) + parameters;
        largestRecord = std::max(largestRecord, words);
    } else {
        const QByteArray parameters = Padded(emf, 4);
        records += W32(emfType) + W32(8 + parameters.size()) + parameters;
    }
    ++recordCount;
}

int MetafileWriter::NewObject()
{
    return objects++;
}

void MetafileWriter::Pen(int style, int width, QColor color)
{
    const int index = NewObject();
    // EMF names the object's handle, from 1 because handle 0 is the metafile itself; WMF leaves
    // the number to the order of creation.
    Record(0x02FA, 38, W16(style) + W16(width) + W16(0) + ColorRef(color),
           W32(index + 1) + W32(style) + W32(width) + W32(0) + ColorRef(color));
}

void MetafileWriter::Brush(int style, QColor color, int hatch)
{
    const int index = NewObject();
    Record(0x02FC, 39, W16(style) + ColorRef(color) + W16(hatch), W32(index + 1) + W32(style) + ColorRef(color) + W32(hatch));
}

void MetafileWriter::NullBrush()
{
    // Style 1 draws no fill, so the colour has no effect. The brush still takes an object number
    // and has to be selected.
    Brush(1, Qt::black);
}

void MetafileWriter::Font(int height, int weight, const QString& face, int escapement)
{
    const int index = NewObject();
    // At most 31 characters, so a field of 32 keeps a closing zero: Arial is 5 bytes and 27 zeros,
    // or 10 and 54 in the wide form.
    QByteArray ansi = face.toLatin1().left(31);
    ansi.append(QByteArray(32 - ansi.size(), 0));
    QByteArray wide;
    for (QChar c : face.left(31))
        wide += W16(c.unicode());
    wide.append(QByteArray(64 - wide.size(), 0));
    const QByteArray common = QByteArray(1, 0) + QByteArray(1, 0) + QByteArray(1, 0) + QByteArray(1, 0) +
                              QByteArray(4, 0); // italic, underline, strike-out, charset, precision..pitch
    Record(0x02FB, 82, W16(height) + W16(0) + W16(escapement) + W16(escapement) + W16(weight) + common + ansi,
           W32(index + 1) + W32(height) + W32(0) + W32(escapement) + W32(escapement) + W32(weight) + common + wide);
}

void MetafileWriter::Select(int index)
{
    // EMF objects are numbered from 1, in the order made.
    Record(0x012D, 37, W16(index), W32(index + 1));
}

void MetafileWriter::Delete(int index)
{
    Record(0x01F0, 40, W16(index), W32(index + 1));
}

void MetafileWriter::TextColor(QColor color)
{
    Record(0x0209, 24, ColorRef(color), ColorRef(color));
}

void MetafileWriter::TextAlign(int align)
{
    Record(0x012E, 22, W16(align), W32(align));
}

void MetafileWriter::BkMode(bool opaque)
{
    Record(0x0102, 18, W16(opaque ? 2 : 1), W32(opaque ? 2 : 1));
}

void MetafileWriter::MoveTo(QPoint point)
{
    Record(0x0214, 27, WmfPoint(point), EmfPoint(point));
}

void MetafileWriter::LineTo(QPoint point)
{
    Record(0x0213, 54, WmfPoint(point), EmfPoint(point));
}

void MetafileWriter::Rectangle(QRect rect)
{
    Record(0x041B, 43, WmfRect(rect), EmfRect(rect));
}

void MetafileWriter::Ellipse(QRect rect)
{
    Record(0x0418, 42, WmfRect(rect), EmfRect(rect));
}

void MetafileWriter::RoundRect(QRect rect, QSize corner)
{
    // WMF lists the parameters from last to first, so the corner comes before the rectangle and
    // its height before its width.
    Record(0x061C, 44, W16(corner.height()) + W16(corner.width()) + WmfRect(rect),
           EmfRect(rect) + W32(corner.width()) + W32(corner.height()));
}

void MetafileWriter::Pie(QRect rect, QPoint start, QPoint end)
{
    Record(0x081A, 47, WmfPoint(end) + WmfPoint(start) + WmfRect(rect), EmfRect(rect) + EmfPoint(start) + EmfPoint(end));
}

void MetafileWriter::Polygon(const QList<QPoint>& points)
{
    QByteArray wmf = W16(static_cast<int>(points.size()));
    QByteArray emf = EmfRect(bounds) + W32(points.size());
    for (const QPoint& p : points) {
        // Polygon points go x first even in WMF, so WmfPoint does not fit here.
        wmf += W16(p.x()) + W16(p.y());
        emf += EmfPoint(p);
    }
    Record(0x0324, 3, wmf, emf);
}

void MetafileWriter::Polyline(const QList<QPoint>& points)
{
    QByteArray wmf = W16(static_cast<int>(points.size()));
    QByteArray emf = EmfRect(bounds) + W32(points.size());
    for (const QPoint& p : points) {
        wmf += W16(p.x()) + W16(p.y());
        emf += EmfPoint(p);
    }
    Record(0x0325, 4, wmf, emf);
}

void MetafileWriter::Text(QPoint at, const QString& text)
{
    const QByteArray ansi = text.toLatin1();
    QByteArray wide;
    for (QChar c : text)
        wide += W16(c.unicode());
    // EXTTEXTOUTW: bounds, graphics mode, scales, then the text's reference, count, string
    // offset, options, rectangle and advances offset; the string follows at offset 76.
    const QByteArray emf = EmfRect(bounds) + W32(1) + W32(0) + W32(0) + EmfPoint(at) + W32(text.size()) + W32(76) +
                           W32(0) + EmfRect(QRect()) + W32(0) + wide;
    // The count leaves out the filler byte: abc writes 3, then four bytes, then the point.
    Record(0x0521, 84, W16(static_cast<int>(ansi.size())) + Padded(ansi, 2) + WmfPoint(at), emf);
}

void MetafileWriter::Bitmap(const QImage& image, QRect destination)
{
    const QByteArray dib = Dib(image);
    constexpr std::int64_t SrcCopy = 0x00CC0020;
    // A 24-bit DIB needs no colour table, so its bits start right after the 40-byte header. EMF
    // points to the two parts separately, here at 80 and 120.
    const QByteArray info = dib.left(40);
    const QByteArray bits = dib.mid(40);
    // STRETCHDIB: operation, colour use, source height and width and corner, destination
    // height and width and corner, then the bitmap.
    const QByteArray wmf = W32(SrcCopy) + W16(0) + W16(image.height()) + W16(image.width()) + W16(0) + W16(0) +
                           W16(destination.height()) + W16(destination.width()) + WmfPoint(destination.topLeft()) + dib;
    // STRETCHDIBITS: bounds, destination corner, source corner and size, the bitmap's offsets
    // and sizes, colour use, operation, destination size; the info and bits follow at 80.
    const QByteArray emf = EmfRect(destination) + EmfPoint(destination.topLeft()) + W32(0) + W32(0) +
                           W32(image.width()) + W32(image.height()) + W32(80) + W32(info.size()) +
                           W32(80 + info.size()) + W32(bits.size()) + W32(0) + W32(SrcCopy) +
                           W32(destination.width()) + W32(destination.height()) + info + bits;
    Record(0x0F43, 81, wmf, emf);
}

void MetafileWriter::Raw(std::uint32_t type, const QByteArray& parameters)
{
    // The type is used for either format, so it must be the number of the one being written.
    // Objects made this way are not counted in objects.
    Record(type, type, parameters, parameters);
}

QByteArray MetafileWriter::Finish()
{
    if (format == Wmf) {
        // Appended without Record, which is why the header gives at least 3 as the largest record.
        records += W32(3) + W16(0);
        QByteArray placeable = W32(0x9AC6CDD7) + W16(0) + W16(bounds.x()) + W16(bounds.y()) +
                               W16(bounds.x() + bounds.width()) + W16(bounds.y() + bounds.height()) +
                               W16(unitsPerInch) + W32(0);
        int checksum = 0;
        // XOR of the ten 16-bit words written so far, low byte first.
        for (int i = 0; i < placeable.size(); i += 2)
            checksum ^= static_cast<uchar>(placeable[i]) | static_cast<uchar>(placeable[i + 1]) << 8;
        placeable += W16(checksum);
        // Counts the 9-word header and the records, but not the placeable header before them.
        const auto words = static_cast<std::uint32_t>(9 + records.size() / 2);
        const QByteArray header = W16(1) + W16(9) + W16(0x0300) + W32(words) + W16(objects) +
                                  W32(std::max<std::uint32_t>(largestRecord, 3)) + W16(0);
        return placeable + header + records;
    }
    records += W32(14) + W32(20) + W32(0) + W32(0) + W32(20);
    // The frame is in hundredths of a millimetre: 96 pixels at 96 dpi give 2540.
    const QRect frame(bounds.x() * 2540 / 96, bounds.y() * 2540 / 96, bounds.width() * 2540 / 96,
                      bounds.height() * 2540 / 96);
    // The header: bounds, frame, signature, version, size, records, handles, reserved,
    // description, palette, reference device in pixels and in millimetres.
    QByteArray header = EmfRect(bounds.adjusted(0, 0, -1, -1)) + EmfRect(frame) + W32(0x464D4520) + W32(0x10000);
    const int headerSize = 8 + 80;
    const auto total = static_cast<std::int64_t>(headerSize + records.size());
    // Two more records than Record counted, for the header and the end, and one more handle for
    // the reserved 0. The reference device of 960 pixels over 254 mm gives 96 dpi.
    header += W32(total) + W32(recordCount + 2) + W16(objects + 1) + W16(0) + W32(0) + W32(0) + W32(0) +
              W32(960) + W32(960) + W32(254) + W32(254);
    return W32(1) + W32(headerSize) + header + records;
}

} // namespace fake
