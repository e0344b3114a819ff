#pragma once
#include "model/ParValue3.h"

#include <QString>

class TDefParameter;
namespace rtl {
struct TRect;
}
namespace ui {
class TCanvas;
}

// Value cells of a graph: a number and its unit laid out so that the numbers of one column end
// at two thirds of the cell's width and the units follow them.

// The value in its display format for the unit it carries (binary and enumerated values carry
// none); nothing without a rectangle.
void DrawParValueCell(ui::TCanvas& canvas, const TDefParameter& definition, const rtl::TRect* rect,
                      const bkv::parvalue::TParValue3& value);
void DrawValueAndUnit(ui::TCanvas& canvas, const QString& unit, const QString& value, const rtl::TRect& rect);
