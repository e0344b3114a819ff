#pragma once
#include <QSize>
#include <QString>

class QImage;

// The pictures carried as resources below ":/images" (any depth), found by base name without
// regard to case: "GRIDBTN_CORNERS" is ":/images/GRIDBTN_CORNERS.svg" or a PNG of that name.

// The resource path of the name, empty when there is none.
QString FindResourcePath(const QString& name);
// Decodes the resource (an SVG rendered at its own size, or a PNG); a null image when the path is
// empty or the data cannot be read.
QImage DecodeResourceImage(const QString& path);
// The same, scaled to `size` when that differs from the picture's own size (an SVG is rendered
// at that size).
QImage DecodeResourceImage(const QString& path, const QSize& size);
