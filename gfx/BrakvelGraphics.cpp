/*
 * Starts and stops process-wide drawing state by a use count, and works out pixels per millimetre
 * once from the primary screen. Other code must use the shared pen only between the first start
 * and the last stop, since the stop deletes it.
 */
#include "gfx/BrakvelGraphics.h"

#include "gfx/Canvas.h"
#include "gfx/DrawFunctions.h"
#include "gfx/GdiUtils.h"
#include "gfx/ResourceImages.h"

#include <QFont>
#include <QGuiApplication>
#include <QPen>
#include <QScreen>

bool GdiplusReady = false;
QPen* SharedLinePen = nullptr;
double PixelsPerMmX = -1.0;
double PixelsPerMmY = -1.0;

namespace {

int startCount = 0;

void SubstituteWindowsFonts()
{
    for (const char* family : {"Arial", "Helvetica", "MS Sans Serif", "Tahoma"})
        QFont::insertSubstitution(QString::fromLatin1(family), QStringLiteral("Liberation Sans"));
    QFont::insertSubstitution(QStringLiteral("Courier New"), QStringLiteral("Liberation Mono"));
}

} // namespace

void StartBrakvelGraphics()
{
    if (startCount++ > 0)
        return;
    SubstituteWindowsFonts();
    // The colour value keeps red in its low byte: D8, D6, C7 give 216, 214, 199.
    SharedLinePen = new QPen(QColor::fromRgba(GdipColorFromTColor(0xC7D6D8, 255)), 1.0);
    GdiplusReady = true;
    LoadGridButtonCorners();
}

void StopBrakvelGraphics()
{
    // A stop without a matching start returns here, so the count can't fall below zero.
    if (startCount == 0 || --startCount > 0)
        return;
    FreeGridButtonCorners();
    bkv::gfx::ImageCache::Clear();
    ReleaseResourceCaches();
    delete SharedLinePen;
    SharedLinePen = nullptr;
    GdiplusReady = false;
}

void InitPixelsPerMm()
{
    if (PixelsPerMmX != -1.0 && PixelsPerMmY != -1.0)
        return;
    const QScreen* screen = QGuiApplication::primaryScreen();
    // Without a screen, 96 dots per inch give 96 / 25.4, about 3.78 pixels per millimetre.
    const double dpiX = screen ? screen->logicalDotsPerInchX() : 96.0;
    const double dpiY = screen ? screen->logicalDotsPerInchY() : 96.0;
    if (PixelsPerMmX == -1.0)
        PixelsPerMmX = dpiX / 25.4;
    if (PixelsPerMmY == -1.0)
        PixelsPerMmY = dpiY / 25.4;
}

QRect TRectToGdipRect(const rtl::TRect& r)
{
    return QRect(r.Left, r.Top, r.Right - r.Left, r.Bottom - r.Top);
}
