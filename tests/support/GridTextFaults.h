// Column heads and cell texts of an owner-drawn grid that the grid draws shortened ("A...",
// "Servicemon..."): the geometry check of LayoutFaults.h sees the grid as one widget.
#pragma once

#include "controls/VuskColumn.h"
#include "controls/VuskDrawGrid.h"

#include <QFontMetrics>
#include <QStringList>

#include <string>

namespace grid_text_faults {

// Reads a cell's text the way the grid's own painting asks for it.
struct BoundTextReader : TVuskDrawGrid {
    static QString Read(TVuskDrawGrid& grid, TVuskColumn* column, void* row)
    {
        QString text;
        (grid.*(&BoundTextReader::DoGetBoundText))(column, row, text);
        return text;
    }
};

// The room the painting leaves: 3 pixels each side of a head and of a cell's text, and a cell
// with a pick button loses the button's square.
inline QStringList GridTextFaults(TVuskDrawGrid& grid)
{
    QStringList faults;
    const QFontMetrics head(grid.HeaderFont().ToQFont());
    const QFontMetrics cell(grid.CellFont().ToQFont());
    for (int col = 0; col < grid.ColCount(); ++col) {
        TVuskColumn* column = grid.GetGridColumn(col);
        const int room = grid.ColWidths(col) - 6;
        if (const int needed = head.horizontalAdvance(column->Caption()); needed > room)
            faults << QStringLiteral("%1: head \"%2\" needs %3 of %4 pixels")
                          .arg(grid.objectName(), column->Caption())
                          .arg(needed)
                          .arg(room);
        for (int row = grid.FixedRows(); row < grid.RowCount(); ++row) {
            void* object = grid.GetRowObject(row);
            if (!object)
                continue;
            const QString text = BoundTextReader::Read(grid, column, object);
            const bool button = grid.Options().Contains(ui::goEditing) && column->EditControl != cecText &&
                                grid.DoCanEdit(column, object);
            const int textRoom = button ? room - (grid.RowHeights(row) - 3) : room;
            if (const int needed = cell.horizontalAdvance(text); needed > textRoom)
                faults << QStringLiteral("%1: cell \"%2\" needs %3 of %4 pixels")
                              .arg(grid.objectName(), text)
                              .arg(needed)
                              .arg(textRoom);
        }
    }
    return faults;
}

} // namespace grid_text_faults

inline std::string GridTextFaultText(TVuskDrawGrid& grid)
{
    return grid_text_faults::GridTextFaults(grid).join(QLatin1Char('\n')).toStdString();
}
