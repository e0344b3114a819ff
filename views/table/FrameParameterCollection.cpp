// The parameters the table hands on: those of the selected cells (to the value editor) and those
// of every cell (to the desktop that re-creates the table elsewhere).
#include "views/table/FrameViewTable2.h"

#include "client/ImplScadaGroupItem.h"
#include "client/ParameterDragObject.h"
#include "controls/GridVariants.h"
#include "localdb/DefParameter.h"
#include "views/table/Table2ViewInfoItem.h"
#include "views/table/TableDefinitions.h"

using namespace bkv::controls::grids;
using namespace table;

// The result tells whether the cell lies in a group, not whether a parameter was added.
// CreateDragObjectForDesktop counts its order by it, so a cell without a parameter still takes a
// number.
bool TFrameViewTable2::AppendCellParameter(TBrakvelCustomGrid* grid, int col, int row, std::int32_t order,
                                           TParameterInfoList& list)
{
    TCellInfo cell;
    GetCellInfo(grid, col, row, cell);
    if (!cell.InGroup)
        return false;
    TImplScadaGroupItem* group = CellGroup(cell);
    if (cell.DefParameter && group) {
        // Looked up again by ParID, so that the list gets the definition this group uses and not
        // the one the row shows.
        const TDefParameter* def = group->GetDefParameter(cell.DefParameter->ParID);
        if (!IsUnknown(def))
            list.Add(group, def, order);
    }
    return true;
}

void TFrameViewTable2::CollectSelectedParameters(TBrakvelCustomGrid* grid, TParameterInfoList& list,
                                                 bool clickedFirst)
{
    if (!grid)
        return;
    const ui::TGridCoord clicked = grid->PopupCell;
    // With clickedFirst set, a click outside the selection stands for the clicked cell alone; a
    // click inside it takes the whole selection.
    if (!clickedFirst || grid->IsCellSelected(clicked.X, clicked.Y)) {
        const int count = grid->SelectionCellCount();
        for (int i = 0; i < count; ++i) {
            const ui::TGridCoord at = grid->GetSelectionCell(i);
            AppendCellParameter(grid, at.X, at.Y, i, list);
        }
    } else {
        AppendCellParameter(grid, clicked.X, clicked.Y, 0, list);
    }
}

std::unique_ptr<TParameterDragObject> TFrameViewTable2::CreateDragObjectForDesktop()
{
    auto drag = std::make_unique<TParameterDragObject>(FUIHost);
    std::int32_t order = 0;
    // Goes down one column before the next. With 2 group columns of 3 rows, all in a group, the
    // first gets orders 0 to 2 and the second 3 to 5.
    for (int c = FGrid->FixedCols(); c < FGrid->ColCount(); ++c)
        for (int r = FGrid->FixedRows; r < FGrid->RowCount(); ++r)
            if (AppendCellParameter(FGrid, c, r, order, drag->Parameters))
                ++order;
    drag->Client = Session();
    return drag;
}

std::unique_ptr<TParameterDragObject> TFrameViewTable2::ParametersAsDragSource()
{
    std::unique_ptr<TParameterDragObject> drag = CreateDragObjectForDesktop();
    // Null instead of an empty object, so the caller can tell that there is nothing to drag.
    return drag->Parameters.Count() > 0 ? std::move(drag) : nullptr;
}
