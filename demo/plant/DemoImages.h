#pragma once
#include <QByteArray>

namespace fake {

// The pictures the demo installation serves as blobs, rendered as PNG from the drawings in
// images/: the plant's logo and the background of its synoptic picture.
QByteArray DemoLogo();
QByteArray DemoBackground();
// The northern greenhouses as pictures older stations stored: a placeable Windows metafile and
// an enhanced metafile of the same drawing.
QByteArray DemoMetafile();
QByteArray DemoEnhancedMetafile();

} // namespace fake
