#pragma once
#include "gfx/TabSet.h"

namespace BrakvelControls {

// A tab set of filled square cells with centred text in a column, with small arrow buttons at
// both ends when the cells do not fit. In a row it lays out and scrolls but shows no cells.
class TBrakvelTabSetSquare : public TBrakvelTabSet {
public:
    explicit TBrakvelTabSetSquare(TBox* owner = nullptr);

    void DrawTab(QPainter& g, int Index, QRectF Rect) override;
    void CalculateTabs(QPainter& g) override;
    bool GetTabRect(int Index, QRectF& Rect) override;
};

} // namespace BrakvelControls
