#pragma once
#include "platform/rtl/Color.h"
#include "platform/rtl/Rect.h"

#include <QByteArray>
#include <QString>

class QImage;
class QPainter;
class QRectF;
class QWidget;
namespace sys {
class Clipboard;
}

// Images drawn with alpha or a colour key, the themed check box, the clipboard and encoders.

// Draws the source part stretched into the destination with colours and opacity scaled by
// alpha / 255 (a dimmed copy is kept per image and alpha). Leaves smooth scaling on.
void DrawImageWithAlpha(QPainter& g, const QImage* image, const rtl::TRect& dst, int srcX, int srcY, int srcWidth,
                        int srcHeight, int alpha);
// Draws the source part into the destination with the pixels of exactly the key colour left out
// (a keyed copy is kept per image and colour).
void DrawImageTransparent(QPainter& g, const QImage* image, const QRectF& dst, int srcX, int srcY, int srcWidth,
                          int srcHeight, rtl::TColor transparentColor);
// The style's check-box indicator filling the rectangle.
void DrawGdipCheckBox(QPainter& g, const rtl::TRect& rect, bool checked, bool hot);
// Puts the picture on the clipboard; a failure leaves the clipboard as it was.
void CopyImageToClipboard(const QImage& bitmap, QWidget* window);
// The same on a clipboard of the caller's, as a PNG block under "image/png".
void CopyImageToClipboard(const QImage& bitmap, sys::Clipboard& clipboard);
// The index of the image writer whose MIME type equals the text exactly, with its format name in
// `format`; -1 when there is none.
int GetEncoderClsid(const QString& mimeType, QByteArray& format);
