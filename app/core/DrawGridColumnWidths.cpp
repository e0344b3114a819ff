/*
 * Lets code that stores column widths read a grid by position and write it by column identifier,
 * so a width reaches its column wherever that now stands.
 */
#include "app/core/DrawGridColumnWidths.h"

#include "controls/VuskColumn.h"
#include "controls/VuskDrawGrid.h"

int TDrawGridColumnWidths::ColumnCount() const
{
    return grid.Columns().Count();
}

std::int32_t TDrawGridColumnWidths::ColumnIdentifier(int index) const
{
    return grid.Columns().GetItem(index)->ColumnID;
}

std::int32_t TDrawGridColumnWidths::ColumnWidth(int index) const
{
    return grid.Columns().GetItem(index)->Width();
}

bool TDrawGridColumnWidths::SetColumnWidthByIdentifier(std::int32_t identifier, std::int32_t width)
{
    TVuskColumn* column = grid.FindColumnById(identifier);
    // An identifier the grid does not have changes nothing and is reported with false.
    if (!column)
        return false;
    column->SetWidth(width);
    return true;
}
