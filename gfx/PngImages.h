#pragma once
#include "platform/rtl/Rect.h"

#include <QString>

class QImage;
class QPainter;

// Reads the named picture of the program's resources into `graphic`; true. A missing or
// unreadable resource raises rtl::Exception "Resource NAME not found".
bool LoadGraphicFromResource(QImage& graphic, const QString& name);

// Blends the part of the picture that starts at (srcX, srcY) and has the destination's size
// onto the painter at destRect, unscaled, by its own alpha and the opacity (0 invisible to 255;
// full opacity keeps 1/256 of the background). Columns beyond the picture keep the background;
// `invert` draws the colours inverted. Nothing for a null picture.
void DrawPngImage(const QImage* png, int srcX, int srcY, QPainter& dc, const rtl::TRect& destRect, int opacity);
void DrawPngImageEx(const QImage* png, int srcX, int srcY, QPainter& dc, const rtl::TRect& destRect, int opacity,
                    bool invert);
