#pragma once
#include "platform/rtl/Rect.h"

#include <QString>

class QImage;
namespace ui {
class TCanvas;
}

// Drawing on a printed page in units of 0.1 mm, measured from the top-left corner of the sheet.
// The print engine sets the scale and the printable area's offset of the canvas it renders on
// (printer or preview bitmap) before it hands the canvas to a view; everything printing runs on
// the user-interface thread, so the state is shared by all conversions without a guard.
namespace print {

// Device pixels per 0.1 mm.
inline double PixelsPerTenthMmX = 1.0;
inline double PixelsPerTenthMmY = 1.0;
// Device pixels per pixel of the printer the job is for, down the page: 1 on the printer, less
// on a preview bitmap of lower resolution. Sizes a page gives in printer pixels pass through it,
// so the preview shows them as they print.
inline double DevicePixelsPerPrinterPixelY = 1.0;
// The printable area's top-left corner in device pixels from the sheet's corner (0 on a bitmap
// that holds the whole sheet).
inline int PhysicalOffsetX = 0;
inline int PhysicalOffsetY = 0;
// The font of every printed page before the page content changes it.
inline QString PrintFontName = QStringLiteral("Arial");

// Each result adds 0.5 and truncates toward zero.
int TenthMmToDeviceWidth(int width);
int TenthMmToDeviceHeight(int height);
int TenthMmToDeviceX(int x);
int TenthMmToDeviceY(int y);
rtl::TRect TenthMmRectToDevice(const rtl::TRect& rect);
int DeviceToTenthMmX(int pixels);
int PrinterPixelsToDeviceHeight(int pixels);
int DeviceToTenthMmY(int pixels);

// DrawText of the whole text in the converted rectangle with the canvas font (format flags).
void DrawTextTenthMm(ui::TCanvas& canvas, const QString& text, const rtl::TRect& rect, unsigned flags);
// With the canvas brush.
void FillRectTenthMm(ui::TCanvas& canvas, const rtl::TRect& rect);
// With the canvas pen and brush.
void RectangleTenthMm(ui::TCanvas& canvas, const rtl::TRect& rect);
void MoveToTenthMm(ui::TCanvas& canvas, int x, int y);
void LineToTenthMm(ui::TCanvas& canvas, int x, int y);
void DrawLineTenthMm(ui::TCanvas& canvas, int x1, int y1, int x2, int y2);

enum TAnchorKind : unsigned { akLeft = 1, akTop = 2, akRight = 4, akBottom = 8 };

// Draws the graphic into the box at (x, y). Width and height 0: one image pixel per device pixel;
// only one of them 0: it follows from the graphic's aspect ratio. A picture with partial
// transparency is laid on white first, so its box covers what lies below.
void DrawGraphicTenthMm(ui::TCanvas& canvas, const QImage& graphic, int x, int y, int width, int height);
// Draws the graphic into a box that starts at (x, y), or ends there with akRight (in x) and
// akBottom (in y). Width and height 0 keep the graphic's pixel size at the current scale. Its
// transparency blends with what the page already shows.
void DrawGraphicAnchoredTenthMm(ui::TCanvas& canvas, unsigned anchors, int x, int y, const QImage& graphic,
                                int width, int height);
void DrawGraphicInRectTenthMm(ui::TCanvas& canvas, const rtl::TRect& rect, const QImage& graphic);
// Copies the whole bitmap, as opaque pixels, stretched into the device rectangle.
void StretchBitmapToCanvas(ui::TCanvas& canvas, const rtl::TRect& deviceRect, const QImage& bitmap);

// True when some pixel of the picture is neither fully opaque nor the picture opaque throughout.
bool HasPartialTransparency(const QImage& graphic);

} // namespace print
