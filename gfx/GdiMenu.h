#pragma once
#include "platform/rtl/Rect.h"

class QAction;
namespace ui {
class TCanvas;
}

// Draws a menu item on a white-to-green gradient with its text in G_Font8 (its first "&"
// removed). A null item raises "MenuItem is not a TTntMenuItem"; missing shared fonts raise
// "G_Font8 is not created". The selected flag does not change the picture.
void DrawMenuItem(const QAction* item, ui::TCanvas& canvas, const rtl::TRect& rect, bool selected);
