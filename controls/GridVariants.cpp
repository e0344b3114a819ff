/*
 * Varies the custom grid by drawing cells through an event, by leaving cell content out, or by
 * taking rows and hints from a bound object list.
 */
#include "controls/GridVariants.h"

namespace bkv::controls::grids {

bool TBrakvelDrawGrid::DrawBoundCell(QPainter& g, int col, int row, const QRectF& rect, QColor& textBrush,
                                     TGridDrawState2 state)
{
    bool defaultDraw = true;
    if (!OnDrawCell.IsEmpty()) {
        // The handler gets a whole-pixel copy, so changes it makes to the rectangle go no further.
        rtl::TRect r{int(rect.left()), int(rect.top()), int(rect.right()), int(rect.bottom())};
        OnDrawCell(this, g, col, row, r, textBrush, state, defaultDraw);
    }
    return defaultDraw;
}

void TBrakvelsGrid::DrawCell(QPainter&, int, TGridDrawState2, const QRectF&, int) {}

void TBrakvelListGrid::GetHintText(int col, int row, QString& value)
{
    TBrakvelColumn* column = GetColumn(col);
    void* rowObject = GetRowObject(row);
    // Without a bound handler, column or row object, the index-based event is asked instead.
    if (!OnGetBoundHintText.IsEmpty() && column && rowObject) {
        rtl::TColor gradient = 0;
        OnGetBoundHintText(this, column, rowObject, value, gradient);
    } else if (!OnGetHintText.IsEmpty()) {
        OnGetHintText(this, col, row, value);
    }
}

void TBrakvelListGrid::SetRowList(std::vector<void*>* list)
{
    if (list != RowList)
        RowList = list;
    // Passing the same list again refreshes the count: 1 fixed row and 20 objects give 21. The
    // list is not copied and must outlive its binding.
    if (RowList)
        SetRowCount(FixedRows + static_cast<int>(RowList->size()));
}

void TBrakvelListGrid::CancelItem(void*) {}

bool TBrakvelListGrid::DeleteItem(void*)
{
    return false;
}

bool TBrakvelListGrid::NewItem(bool, int)
{
    return false;
}

bool TBrakvelListGrid::PostItem(void*)
{
    return false;
}

void TBrakvelListGrid::SortItems() {}

} // namespace bkv::controls::grids
