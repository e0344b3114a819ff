#pragma once
#include "platform/rtl/Rect.h"

class QAction;
class QImage;
class QObject;
namespace ui {
class TCanvas;
}

// Plain menu item painters and the grid cell button.

// A menu item on the menu colour (0x637277 when selected), grey text when disabled, the check
// mark at (Left + 3, Top + 3) when checked, the caption from Left + 19 with its accelerator
// underlined. Nothing for a null item.
void DrawMenuItemPlain(const QAction* item, ui::TCanvas& canvas, const rtl::TRect& rect, bool selected);
// Adds 22 to the width and sets the height to 19.
void MeasureMenuItem(QObject* sender, ui::TCanvas* canvas, int& width, int& height);

// The rounded white button with a green outline in a grid cell. State bit 0: normal, bit 1:
// pressed (the rectangle then comes back moved by one pixel right and down); neither: nothing.
// Below 15 x 14 pixels the small button, without a face fill.
void DrawGridButton(ui::TCanvas& canvas, rtl::TRect& rect, int state);

// The corner picture of the grid button (48 x 24): loaded by the graphics start-up, freed by its
// shut-down; null outside them.
extern QImage* GridButtonCorners;
void LoadGridButtonCorners();
void FreeGridButtonCorners();
