#pragma once
#include <QByteArray>

namespace fake {

// The pictures the demo installation serves as blobs, rendered as PNG from the drawings in
// images/: the plant's logo and the background of its synoptic picture.
QByteArray DemoLogo();
QByteArray DemoBackground();
// A small placeable Windows metafile: a header and the end record, nothing drawn.
QByteArray DemoMetafile();

} // namespace fake
