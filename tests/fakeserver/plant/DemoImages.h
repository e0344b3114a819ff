#pragma once
#include <QByteArray>

namespace fake {

// The pictures the demo installation serves as blobs, rendered as PNG from the drawings in
// images/: the plant's logo and the background of its synoptic picture.
QByteArray DemoLogo();
QByteArray DemoBackground();

} // namespace fake
