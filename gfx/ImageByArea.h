#pragma once

class QImage;
class QPainter;
class QRectF;

// Draws the source part of the image stretched into the target. Where it lands on fewer pixels
// of the painter's device than it holds, it is scaled by area first: a painter samples one pixel
// of many, and fine detail (lines a pixel wide) would show as whichever pixel it hit. Only the
// part within the device and its clip is scaled.
void DrawImageByArea(QPainter& g, const QRectF& target, const QImage& image, const QRectF& source);
