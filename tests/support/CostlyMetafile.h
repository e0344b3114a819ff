#pragma once
#include "demo/plant/MetafileWriter.h"

#include <QList>
#include <QPoint>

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
