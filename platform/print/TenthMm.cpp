#include "platform/print/TenthMm.h"

#include "platform/ui/Canvas.h"

#include <QImage>
#include <QPainter>
#include <cmath>

namespace print {

namespace {

// The page being drawn; set by the engine on the main thread, where all printing runs.
double scaleX = 1.0;
double scaleY = 1.0;

} // namespace

void SetTenthMmScale(double pixelsPerTenthMmX, double pixelsPerTenthMmY)
{
    scaleX = pixelsPerTenthMmX;
    scaleY = pixelsPerTenthMmY;
}

int TenthMmToDeviceWidth(int value)
{
    return static_cast<int>(std::lround(value * scaleX));
}

int TenthMmToDeviceHeight(int value)
{
    return static_cast<int>(std::lround(value * scaleY));
}

rtl::TRect TenthMmToDevice(const rtl::TRect& r)
{
    return {TenthMmToDeviceWidth(r.Left), TenthMmToDeviceHeight(r.Top), TenthMmToDeviceWidth(r.Right),
            TenthMmToDeviceHeight(r.Bottom)};
}

double DeviceToTenthMmX(double pixels)
{
    return pixels / scaleX;
}

double DeviceToTenthMmY(double pixels)
{
    return pixels / scaleY;
}

void FillRectTenthMm(ui::TCanvas& canvas, const rtl::TRect& rect)
{
    canvas.FillRect(TenthMmToDevice(rect));
}

void MoveToTenthMm(ui::TCanvas& canvas, int x, int y)
{
    canvas.MoveTo(TenthMmToDeviceWidth(x), TenthMmToDeviceHeight(y));
}

void LineToTenthMm(ui::TCanvas& canvas, int x, int y)
{
    canvas.LineTo(TenthMmToDeviceWidth(x), TenthMmToDeviceHeight(y));
}

void PrintTextTenthMm(ui::TCanvas& canvas, const QString& text, const rtl::TRect& rect, unsigned flags)
{
    rtl::TRect device = TenthMmToDevice(rect);
    canvas.DrawText(text, device, flags);
}

void DrawGraphicTenthMm(ui::TCanvas& canvas, const QImage& image, int x, int y, int width, int height)
{
    if (image.isNull())
        return;
    if (width == 0 && height != 0)
        width = height * image.width() / std::max(image.height(), 1);
    else if (height == 0 && width != 0)
        height = width * image.height() / std::max(image.width(), 1);
    const rtl::TRect target = TenthMmToDevice({x, y, x + width, y + height});
    canvas.Painter().drawImage(QRect(target.Left, target.Top, target.Width(), target.Height()), image);
}

} // namespace print
