#pragma once
#include <QString>

class QImage;
class QLabel;
class QPainter;
class QRect;

// Loads the picture resource `name` into the image control; a missing or unreadable resource
// raises rtl::Exception.
void LoadPngIntoImage(QLabel* image, const QString& name);

// Copies the pixels of `srcRect` of `src` into `dst` with their top-left at (dstX, dstY): with
// alpha when both pictures have it, else the colours only (the destination keeps its alpha). The
// caller keeps both rectangles inside both pictures; nothing happens for an empty height.
void CopyPngRect(QImage& dst, const QImage& src, int dstX, int dstY, const QRect& srcRect);

// Whether themed drawing is possible: true on the first call when the application has a style;
// false on later calls until `ReleaseThemeFunctions`.
bool InitThemeFunctions();
void ReleaseThemeFunctions();

// A check box filling `rect`: the style's themed indicator when themes are available, else the
// classic one.
void DrawThemedCheckBox(QPainter& canvas, const QRect& rect, bool checked, bool hot);
