#pragma once
#include <QPainterPath>
#include <QRectF>

// The outlines most synoptic controls draw: a rectangle with corners rounded in 8-pixel squares,
// on whole pixels; all four corners, or the two upper ones only.
QPainterPath CreateRoundedPath(const QRectF& r);
QPainterPath CreateTopRoundedPath(const QRectF& r);
