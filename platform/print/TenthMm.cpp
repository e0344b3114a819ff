/*
 * Converts page coordinates in tenths of a millimetre into device pixels and draws text, shapes
 * and pictures with the results. Each conversion reads the shared scale, and for positions the
 * offset, at the moment of the call, so a change of either affects only later calls. Text and
 * shapes go through the canvas, while pictures go to its painter with smooth scaling switched on
 * just for that drawing.
 */
#include "platform/print/TenthMm.h"

#include "platform/ui/Canvas.h"

#include <QImage>
#include <QPainter>

#include <vector>

namespace print {

namespace {

// A positive value goes to the nearest pixel, so 2.5 gives 3. Positions before the printable area
// are negative and move toward zero: -2.7 gives -2.
int Device(double value)
{
    return static_cast<int>(value + 0.5);
}

// Passes a size because a QRect built from two corner points counts the second corner as inside
// and would be one pixel larger each way.
QRect ToQRect(const rtl::TRect& r)
{
    return QRect(r.Left, r.Top, r.Width(), r.Height());
}

// Width and height in 0.1 mm with a missing one taken from the graphic's aspect ratio; false when
// the ratio is undefined.
bool CompleteSize(const QImage& graphic, int& width, int& height)
{
    if (width != 0 && height != 0)
        return true;
    if (graphic.width() <= 0 || graphic.height() <= 0)
        return false;
    // Both callers handle two zeros themselves, so exactly one side is missing here. A 300 x 200
    // graphic with width 100 gets height 66, the fraction of 66.67 being cut off.
    if (height == 0)
        height = static_cast<int>(static_cast<double>(graphic.height()) / graphic.width() * width);
    else
        width = static_cast<int>(static_cast<double>(graphic.width()) / graphic.height() * height);
    return true;
}

// Scaled pictures on paper are resampled smoothly; the canvas's own drawing stays sharp.
class SmoothScaling {
public:
    // Remembers the hint's earlier state so that leaving the scope restores it, also when it was
    // already on. The painter is held by reference and must outlive this object.
    explicit SmoothScaling(QPainter& painter)
        : painter(painter), was(painter.testRenderHint(QPainter::SmoothPixmapTransform))
    {
        painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    }
    ~SmoothScaling() { painter.setRenderHint(QPainter::SmoothPixmapTransform, was); }

private:
    QPainter& painter;
    bool was;
};

// The picture laid on white, kept for the pictures drawn again and again (the stationery of every
// page): the same copy lets a PDF printer store it once.
const QImage& OnWhite(const QImage& graphic)
{
    struct TEntry {
        qint64 Key;
        QImage Composed;
    };
    // Oldest entry first. The returned reference points into this list, so it holds only until a
    // later call adds an entry, which can move or drop the others.
    static std::vector<TEntry> recent;
    for (const TEntry& entry : recent)
        if (entry.Key == graphic.cacheKey())
            return entry.Composed;
    QImage composed(graphic.size(), QImage::Format_RGB32);
    composed.fill(Qt::white);
    // The temporary painter ends with this statement, so nothing is still painting on the image
    // when it is moved into the list.
    QPainter(&composed).drawImage(0, 0, graphic);
    constexpr std::size_t Kept = 8;
    if (recent.size() == Kept)
        recent.erase(recent.begin());
    recent.push_back({graphic.cacheKey(), std::move(composed)});
    return recent.back().Composed;
}

} // namespace

// A length takes no offset, unlike a position: with scale 2 and offset 50, a width of 100 gives
// 200 but an x of 100 gives 150.
int TenthMmToDeviceWidth(int width)
{
    return Device(width * PixelsPerTenthMmX);
}

int TenthMmToDeviceHeight(int height)
{
    return Device(height * PixelsPerTenthMmY);
}

int PrinterPixelsToDeviceHeight(int pixels)
{
    return Device(pixels * DevicePixelsPerPrinterPixelY);
}

int TenthMmToDeviceX(int x)
{
    return Device(x * PixelsPerTenthMmX - PhysicalOffsetX);
}

int TenthMmToDeviceY(int y)
{
    return Device(y * PixelsPerTenthMmY - PhysicalOffsetY);
}

// Converts edges rather than sizes, so rectangles that touch on the page also touch in pixels. At
// scale 1.5 without offset, the spans 0 to 1 and 1 to 2 become 0 to 2 and 2 to 3.
rtl::TRect TenthMmRectToDevice(const rtl::TRect& r)
{
    return {TenthMmToDeviceX(r.Left), TenthMmToDeviceY(r.Top), TenthMmToDeviceX(r.Right), TenthMmToDeviceY(r.Bottom)};
}

// Treats the pixels as a length and adds no offset back. The scale must not be 0.
int DeviceToTenthMmX(int pixels)
{
    return Device(pixels / PixelsPerTenthMmX);
}

int DeviceToTenthMmY(int pixels)
{
    return Device(pixels / PixelsPerTenthMmY);
}

void DrawTextTenthMm(ui::TCanvas& canvas, const QString& text, const rtl::TRect& rect, unsigned flags)
{
    rtl::TRect device = TenthMmRectToDevice(rect);
    canvas.DrawText(text, device, flags);
}

void FillRectTenthMm(ui::TCanvas& canvas, const rtl::TRect& rect)
{
    canvas.FillRect(TenthMmRectToDevice(rect));
}

void RectangleTenthMm(ui::TCanvas& canvas, const rtl::TRect& rect)
{
    canvas.Rectangle(TenthMmRectToDevice(rect));
}

void MoveToTenthMm(ui::TCanvas& canvas, int x, int y)
{
    canvas.MoveTo(TenthMmToDeviceX(x), TenthMmToDeviceY(y));
}

void LineToTenthMm(ui::TCanvas& canvas, int x, int y)
{
    canvas.LineTo(TenthMmToDeviceX(x), TenthMmToDeviceY(y));
}

void DrawLineTenthMm(ui::TCanvas& canvas, int x1, int y1, int x2, int y2)
{
    // LineTo takes only the end point, so the start has to be set first.
    MoveToTenthMm(canvas, x1, y1);
    LineToTenthMm(canvas, x2, y2);
}

bool HasPartialTransparency(const QImage& graphic)
{
    // Pictures without an alpha channel skip the conversion and the pixel scan. In the others a
    // single pixel with alpha below 255 is enough, a fully transparent one included.
    if (!graphic.hasAlphaChannel())
        return false;
    const QImage argb = graphic.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < argb.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(argb.constScanLine(y));
        for (int x = 0; x < argb.width(); ++x)
            if (qAlpha(line[x]) != 255)
                return true;
    }
    return false;
}

void DrawGraphicTenthMm(ui::TCanvas& canvas, const QImage& graphic, int x, int y, int width, int height)
{
    if (graphic.isNull())
        return;
    rtl::TRect box{TenthMmToDeviceX(x), TenthMmToDeviceY(y), 0, 0};
    if (width == 0 && height == 0) {
        box.Right = box.Left + graphic.width();
        box.Bottom = box.Top + graphic.height();
    } else {
        if (!CompleteSize(graphic, width, height))
            return;
        box.Right = TenthMmToDeviceX(x + width);
        box.Bottom = TenthMmToDeviceY(y + height);
    }
    if (HasPartialTransparency(graphic)) {
        // The composed copy has no alpha channel, so StretchBitmapToCanvas passes it on without
        // converting it, and repeated drawings use the same cached image.
        StretchBitmapToCanvas(canvas, box, OnWhite(graphic));
        return;
    }
    SmoothScaling smooth(canvas.Painter());
    canvas.Painter().drawImage(ToQRect(box), graphic);
}

void DrawGraphicAnchoredTenthMm(ui::TCanvas& canvas, unsigned anchors, int x, int y, const QImage& graphic,
                                int width, int height)
{
    if (graphic.isNull())
        return;
    if (width == 0 && height == 0) {
        // The anchors work in tenths of a millimetre, so the pixel size is converted first: 100
        // pixels at scale 2 give 50.
        width = Device(graphic.width() / PixelsPerTenthMmX);
        height = Device(graphic.height() / PixelsPerTenthMmY);
    } else if (!CompleteSize(graphic, width, height)) {
        return;
    }
    // Only akRight and akBottom are tested; without them x and y are the left and top edges. With
    // akRight, x 1000 and width 300 the box runs from 700 to 1000.
    const int left = (anchors & akRight) ? x - width : x;
    const int top = (anchors & akBottom) ? y - height : y;
    const rtl::TRect box = TenthMmRectToDevice({left, top, left + width, top + height});
    // The painter blends the picture's alpha with the page below, also on a printer whose page
    // cannot be read back.
    SmoothScaling smooth(canvas.Painter());
    canvas.Painter().drawImage(ToQRect(box), graphic);
}

void DrawGraphicInRectTenthMm(ui::TCanvas& canvas, const rtl::TRect& rect, const QImage& graphic)
{
    // A side of 0 in the rectangle counts as missing, so it follows from the aspect ratio, or from
    // the pixel size when both are 0.
    DrawGraphicAnchoredTenthMm(canvas, 0, rect.Left, rect.Top, graphic, rect.Width(), rect.Height());
}

void StretchBitmapToCanvas(ui::TCanvas& canvas, const rtl::TRect& deviceRect, const QImage& bitmap)
{
    if (bitmap.isNull())
        return;
    SmoothScaling smooth(canvas.Painter());
    const QImage opaque = bitmap.hasAlphaChannel() ? bitmap.convertToFormat(QImage::Format_RGB32) : bitmap;
    canvas.Painter().drawImage(ToQRect(deviceRect), opaque);
}

} // namespace print
