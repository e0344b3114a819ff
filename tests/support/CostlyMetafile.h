#pragma once
#include "demo/plant/MetafileWriter.h"

#include <QList>
#include <QPoint>
#include <QString>

#include <array>
#include <cstdint>
#include <iterator>

// A WMF polygon of 400 edges all across a picture of 4,096 pixels: it loads, but asks far more
// drawing than a picture may take, so every road refuses it as costly.
inline QByteArray CostlyMetafile()
{
    fake::MetafileWriter costly(fake::MetafileWriter::Wmf, QRect(0, 0, 4096, 4096));
    QList<QPoint> points;
    for (int i = 0; i < 400; ++i)
        points.append(QPoint(i * 1637 % 4096, i * 2731 % 4096));
    costly.Polygon(points);
    return costly.Finish();
}

// One EMF text record of `characters` UTF-16 units of a dozen scripts, every letter with its
// combining marks, in one run on the program's own font: the shaping of the run is its cost.
inline QByteArray MixedScriptTextMetafile(int characters)
{
    static const char16_t* const clusters[] = {u"a\u0301\u0323", u"\u0431\u0306", u"\u05d1\u05bc\u05b8",
                                               u"\u0628\u064e\u0651", u"\u0915\u093f\u0902", u"\u0e01\u0e34\u0e48",
                                               u"\u10d0", u"\u4e2d", u"\u3042\u3099",
                                               u"\u0f40\u0f7a\u0f7e", u"\u1100\u1161\u11a8", u"e\u0300\u0308\u0342"};
    QString text;
    text.reserve(characters + 4);
    for (int i = 0; text.size() < characters; ++i)
        text += QString::fromUtf16(clusters[i % std::size(clusters)]);
    text.truncate(characters);
    fake::MetafileWriter writer(fake::MetafileWriter::Emf, QRect(0, 0, 1024, 1024));
    writer.Font(-16, 400, QStringLiteral("Arial"));
    writer.Select(0);
    writer.Text(QPoint(8, 512), text);
    return writer.Finish();
}

// An EMF of one rectangle whose header claims these bounds (inclusive, in device pixels) and
// frame (in hundredths of a millimetre), each as left, top, right, bottom.
inline QByteArray EmfWithHeaderRects(const std::array<std::int32_t, 4>& bounds, const std::array<std::int32_t, 4>& frame)
{
    fake::MetafileWriter writer(fake::MetafileWriter::Emf, QRect(0, 0, 100, 100));
    writer.Brush(0, Qt::black);
    writer.Select(0);
    writer.Rectangle(QRect(0, 0, 100, 100));
    QByteArray bytes = writer.Finish();
    qsizetype at = 8;
    for (const auto* rect : {&bounds, &frame})
        for (const std::int32_t value : *rect) {
            const auto word = static_cast<std::uint32_t>(value);
            for (int i = 0; i < 4; ++i)
                bytes[at++] = char(word >> (8 * i));
        }
    return bytes;
}
