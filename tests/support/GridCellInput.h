#pragma once
#include "controls/VuskDrawGrid.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QString>

// A left click in the middle of the grid's cell of this column id and row, as the mouse gives it.
inline void ClickGridCell(TVuskDrawGrid* grid, int columnID, int row)
{
    const rtl::TRect cell = grid->CellRect(grid->IndexOfVisibleColumnId(columnID), row);
    const QPoint at((cell.Left + cell.Right) / 2, (cell.Top + cell.Bottom) / 2);
    QMouseEvent press(QEvent::MouseButtonPress, at, grid->viewport()->mapToGlobal(at), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(grid->viewport(), &press);
    QMouseEvent release(QEvent::MouseButtonRelease, at, grid->viewport()->mapToGlobal(at), Qt::LeftButton,
                        Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(grid->viewport(), &release);
}

// A key pressed on the grid itself (space: text " ").
inline void PressGridKey(TVuskDrawGrid* grid, Qt::Key key, const QString& text = {})
{
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QApplication::sendEvent(grid, &press);
}
