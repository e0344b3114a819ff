#pragma once
#include "platform/rtl/Rect.h"

#include <QRect>

class QPen;

// The process-wide drawing services: start-up and shut-down, the shared thin-line pen and the
// screen's density for millimetre values.

// Counted: only the first start-up and the last shut-down do the work. The start-up serves the
// Windows font families from the installed metric-compatible ones and loads the grid button's
// corners (raising when that picture is missing); the shut-down releases the image caches.
void StartBrakvelGraphics();
void StopBrakvelGraphics();

// True from the start-up to the shut-down.
extern bool GdiplusReady;
// Thin light-grey lines (216, 214, 199), width 1; exists while the graphics are started.
extern QPen* SharedLinePen;

// -1 until `InitPixelsPerMm` has run.
extern double PixelsPerMmX;
extern double PixelsPerMmY;
// Fills each density still unknown from the primary screen's logical dots per inch; later calls
// keep the first values.
void InitPixelsPerMm();

QRect TRectToGdipRect(const rtl::TRect& r);
