#pragma once
#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QList>
#include <QPoint>
#include <QRect>
#include <QString>

#include <cstdint>

namespace fake {

// Writes small Windows metafiles record by record, for the demo installation's pictures and for
// tests. Each drawing call appends the record the format has for it.
class MetafileWriter {
public:
    enum Format { Wmf, Emf };

    // A placeable WMF whose records draw in `bounds` at `unitsPerInch`, or an EMF whose records
    // draw in pixels of a 96 dpi device inside `bounds`.
    MetafileWriter(Format format, QRect bounds, int unitsPerInch = 96);

    void Pen(int style, int width, QColor color);
    void Brush(int style, QColor color, int hatch = 0);
    void NullBrush();
    void Font(int height, int weight, const QString& face, int escapement = 0);
    // Selects the object made as the `index`-th (0 first) and returns nothing else.
    void Select(int index);
    void Delete(int index);
    void TextColor(QColor color);
    void TextAlign(int align);
    void BkMode(bool opaque);
    void MoveTo(QPoint point);
    void LineTo(QPoint point);
    void Rectangle(QRect rect);
    void Ellipse(QRect rect);
    void RoundRect(QRect rect, QSize corner);
    void Pie(QRect rect, QPoint start, QPoint end);
    void Polygon(const QList<QPoint>& points);
    void Polyline(const QList<QPoint>& points);
    void Text(QPoint at, const QString& text);
    // The image as a 24-bit bitmap stretched into `destination`.
    void Bitmap(const QImage& image, QRect destination);
    // Any record, its parameters given as they lie after the record's type and size.
    void Raw(std::uint32_t type, const QByteArray& parameters);

    QByteArray Finish();

private:
    void Record(std::uint32_t wmfFunction, std::uint32_t emfType, const QByteArray& wmf, const QByteArray& emf);
    int NewObject();

    Format format;
    QRect bounds;
    int unitsPerInch;
    QByteArray records;
    int recordCount = 0;
    std::uint32_t largestRecord = 0;
    int objects = 0;
};

} // namespace fake
