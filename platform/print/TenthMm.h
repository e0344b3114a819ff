#pragma once
#include "platform/rtl/Rect.h"

#include <QString>

class QImage;
namespace ui {
class TCanvas;
}

// Drawing on a printed page in units of 0.1 mm. The print engine sets the scale of the page it
// is drawing (device pixels per 0.1 mm) before it hands the canvas to a view.
namespace print {

void SetTenthMmScale(double pixelsPerTenthMmX, double pixelsPerTenthMmY);
int TenthMmToDeviceWidth(int value);
int TenthMmToDeviceHeight(int value);
rtl::TRect TenthMmToDevice(const rtl::TRect& rect);
// Device pixels in X to 0.1 mm, at the scale of the page being drawn.
double DeviceToTenthMmX(double pixels);
double DeviceToTenthMmY(double pixels);

// Fills the rectangle with the canvas brush.
void FillRectTenthMm(ui::TCanvas& canvas, const rtl::TRect& rect);
void MoveToTenthMm(ui::TCanvas& canvas, int x, int y);
void LineToTenthMm(ui::TCanvas& canvas, int x, int y);
// Draws the text with the canvas font in the converted rectangle (DrawText format flags).
void PrintTextTenthMm(ui::TCanvas& canvas, const QString& text, const rtl::TRect& rect, unsigned flags);
// Draws a picture with its transparency at the position, scaled to the size; a size of 0 keeps
// the picture's aspect from the other one.
void DrawGraphicTenthMm(ui::TCanvas& canvas, const QImage& image, int x, int y, int width, int height);

} // namespace print
