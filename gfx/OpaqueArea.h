#pragma once
#include <QRect>

class QImage;

// A rectangle of the picture whose pixels are all fully opaque, grown from its middle: the row
// through the middle as far as it stays opaque, then up and down while every pixel above that
// run does. Empty where the middle pixel lets anything through. Not the largest such rectangle,
// only one found in time proportional to its area; a picture without alpha is opaque all over.
QRect OpaqueAreaOf(const QImage& picture);
