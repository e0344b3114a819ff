#pragma once
#include "platform/rtl/Color.h"
#include "platform/rtl/Rect.h"

#include <QFont>
#include <QPoint>
#include <QString>

#include <vector>

class QImage;
class QPainter;

namespace ui {

enum TBrushStyle { bsSolid, bsClear };
enum TPenStyle { psSolid, psDash, psDot, psDashDot, psDashDotDot, psClear };
enum TFontStyle { fsBold = 1, fsItalic = 2, fsUnderline = 4, fsStrikeOut = 8 };

struct TBrush {
    rtl::TColor Color = rtl::clWhite;
    TBrushStyle Style = bsSolid;
};

struct TPen {
    rtl::TColor Color = rtl::clBlack;
    int Width = 1;
    TPenStyle Style = psSolid;
};

// Size is in points; the back buffers the canvas draws on are 96 dots per inch.
struct TFont {
    QString Name = QStringLiteral("Tahoma");
    double Size = 8;
    rtl::TColor Color = rtl::clWindowText;
    unsigned Style = 0; // TFontStyle bits
    QFont ToQFont() const;
    // A widget's font on the canvas: family, size in points, styles; the colour stays the default.
    static TFont FromQFont(const QFont& font);
};

// DrawText layout flags, in the platform's values.
enum : unsigned {
    DT_LEFT = 0x0, DT_CENTER = 0x1, DT_RIGHT = 0x2, DT_VCENTER = 0x4, DT_BOTTOM = 0x8,
    DT_WORDBREAK = 0x10, DT_SINGLELINE = 0x20, DT_EXPANDTABS = 0x40, DT_NOCLIP = 0x100, DT_CALCRECT = 0x400,
    DT_NOPREFIX = 0x800, DT_END_ELLIPSIS = 0x8000,
};

// The platform's drawing surface with a brush, a pen, a font and a pen position, drawing on a
// painter it does not own, without anti-aliasing. Rectangles leave out their right and bottom
// edges and lines their end point, as the platform's drawing does.
class TCanvas {
public:
    explicit TCanvas(QPainter& painter);
    ~TCanvas();
    TCanvas(const TCanvas&) = delete;
    TCanvas& operator=(const TCanvas&) = delete;

    QPainter& Painter() const { return painter; }

    TBrush Brush;
    TPen Pen;
    TFont Font;
    QPoint PenPos;

    void FillRect(const rtl::TRect& rect);
    void Rectangle(int left, int top, int right, int bottom);
    void Rectangle(const rtl::TRect& rect) { Rectangle(rect.Left, rect.Top, rect.Right, rect.Bottom); }
    void RoundRect(int left, int top, int right, int bottom, int cornerWidth, int cornerHeight);
    void MoveTo(int x, int y) { PenPos = QPoint(x, y); }
    void LineTo(int x, int y);
    void Polygon(const std::vector<QPoint>& points);
    // The text's cell starts at (x, y); a solid brush fills behind it.
    void TextOut(int x, int y, const QString& text);
    int TextWidth(const QString& text) const;
    int TextHeight(const QString& text) const;
    // Lays the text out in the rectangle as the flags say and returns its height; with
    // DT_CALCRECT it only measures, widening or narrowing the rectangle to the text.
    int DrawText(const QString& text, rtl::TRect& rect, unsigned flags);
    void Draw(int x, int y, const QImage& image);
    // Copies the source part of the bitmap into the destination, the colour `color` replaced by
    // the brush colour.
    void BrushCopy(const rtl::TRect& dest, const QImage& bitmap, const rtl::TRect& source, rtl::TColor color);

private:
    void ApplyPen() const;
    void ApplyBrush() const;

    QPainter& painter;
    bool hadAntialiasing;
};

// A platform colour as a Qt colour, system colours resolved.
QColor ToQColor(rtl::TColor color);
// A Qt colour as a platform colour; alpha is dropped.
rtl::TColor FromQColor(const QColor& color);

} // namespace ui
