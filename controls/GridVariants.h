#pragma once
#include "controls/BrakvelCustomGrid.h"

// The grids applications use: each changes one thing of the owner-drawn grid.
namespace bkv::controls::grids {

using TDrawCellEvent2 = rtl::TMethod<void(rtl::TObject* ASender, QPainter& g, int ACol, int ARow, rtl::TRect& ARect,
                                          QColor& ABrushText, TGridDrawState2 AState, bool& ADefaultDraw)>;

// Draws cells through an event keyed by column and row index.
class TBrakvelDrawGrid : public TBrakvelCustomGrid {
public:
    using TBrakvelCustomGrid::TBrakvelCustomGrid;

    TDrawCellEvent2 OnDrawCell; // set by owners directly

    // OnDrawCell instead of the bound drawing; the cell's text is drawn unless it says otherwise.
    bool DrawBoundCell(QPainter& g, int col, int row, const QRectF& rect, QColor& textBrush,
                       TGridDrawState2 state) override;
};

// Shows background, lines, focus and marks only: no cell content at all.
class TBrakvelsGrid : public TBrakvelCustomGrid {
public:
    using TBrakvelCustomGrid::TBrakvelCustomGrid;

    void DrawCell(QPainter& g, int col, TGridDrawState2 state, const QRectF& rect, int row) override;
};

// The grid whose rows are the objects of a bound list; the bound-text events are its own.
class TBrakvelListGrid : public TBrakvelCustomGrid {
public:
    using TBrakvelCustomGrid::TBrakvelCustomGrid;

    bool Modified = false;
    TBrakvelCustomGrid* OwnerGrid = nullptr;

    // The bound hint text first, when both the column and the row object exist.
    void GetHintText(int col, int row, QString& value) override;
    // Binds the row objects; a bound list sets the rows to the fixed rows and one per object.
    void SetRowList(std::vector<void*>* list);

    // What this grid would do as another grid's row source; nothing by default.
    virtual void CancelItem(void* rowObject);
    virtual bool DeleteItem(void* rowObject);
    virtual bool NewItem(bool append, int index);
    virtual bool PostItem(void* rowObject);
    virtual void SortItems();
};

} // namespace bkv::controls::grids
