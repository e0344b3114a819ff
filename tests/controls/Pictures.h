#pragma once
#include <QColor>
#include <QDir>
#include <QImage>
#include <QRect>
#include <QString>

// Where a picture shows a control's look: the bounds of its dark pixels, and a copy kept for
// people to look at when ZUR_PICTURES names a folder.

inline QRect InkRect(const QImage& image, const QRect& area, int threshold = 100)
{
    QRect ink;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (qGray(image.pixel(x, y)) < threshold)
                ink |= QRect(x, y, 1, 1);
    return ink.translated(-area.topLeft());
}

inline void KeepPicture(const QImage& image, const QString& name)
{
    const QString folder = qEnvironmentVariable("ZUR_PICTURES");
    if (!folder.isEmpty())
        image.save(QDir(folder).filePath(name + QStringLiteral(".png")));
}

inline QImage SolidImage(int w, int h, QColor color)
{
    QImage image(w, h, QImage::Format_ARGB32_Premultiplied);
    image.fill(color);
    return image;
}
