#pragma once
#include "gfx/TabSet.h"

namespace BrakvelControls {

// A tab set whose tabs are glyphs of the program's resources in a row or a column of equal cells;
// a click on the selected glyph clears the selection.
class TBrakvelTabSetImage : public TBrakvelTabSet {
public:
    explicit TBrakvelTabSetImage(TBox* owner = nullptr);

    // Glyph names: prefix, "_SEL_" (selected) or "_HOT_" (hot) or nothing, then the index.
    QString GlyphPrefix = "GLYPH_TABSET_";
    std::int32_t ImageSize = 44;

    void SetImageSize(std::int32_t Value);

    void DrawTab(QPainter& g, int Index, QRectF Rect) override;
    bool GetTabRect(int Index, QRectF& Rect) override;
    void ChangeTab(int Index, bool Interactive) override;
};

} // namespace BrakvelControls
