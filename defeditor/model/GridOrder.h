#pragma once
#include <QString>

#include <cstdint>

class TVuskDrawGrid;

// The shared rules of the editor grids' compare events: texts case-insensitively, dates newest
// first, numbers by size; -1, 0 or 1 (or any sign).

// The sort column's id; 0 when the grid sorts by none.
int SortColumnID(const TVuskDrawGrid* grid);
int CompareTextNoCase(const QString& a, const QString& b);
int CompareNewestFirst(double a, double b);
template <typename Number>
int CompareNumbers(Number a, Number b)
{
    return a < b ? -1 : (b < a ? 1 : 0);
}
// A result that stays ascending when the grid sorts descending (the grid list reverses it).
int AscendingWhateverDirection(const TVuskDrawGrid* grid, int result);
// The language slot of a text column id (2000..2099): id mod 100, else -1.
int TextColumnSlot(int columnID);
