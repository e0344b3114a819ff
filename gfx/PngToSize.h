#pragma once
#include <QByteArray>
#include <QImage>
#include <QSize>

// A PNG picture read straight to `size` (stretched, each pixel the average of the pixels it
// covers): rows are decoded one at a time and folded into the small picture, so a large picture
// is never held whole. Null when the data is no readable PNG or the size is empty.
QImage ReadPngToSize(const QByteArray& png, QSize size);
