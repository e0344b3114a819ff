#pragma once
#include <QString>

#include <functional>

class TVuskDrawGrid;

// Copies a grid as it is shown into a new workbook: one sheet named after the grid, the header
// row from the column captions, one cell per row and column from the grid's own text handler;
// hidden columns leave their sheet column empty. The workbook is written to a temporary file and
// handed to the workbook opener. False when the grid has no text handler (nothing is written)
// or the workbook could not be made.
bool ExportDrawGridToExcel(TVuskDrawGrid* grid);

// Who opens a written workbook: the desktop's program for the file by default. Tests put their
// own in; an empty opener restores the default. Returns the opener it replaced.
using TWorkbookOpener = std::function<void(const QString& path)>;
TWorkbookOpener SetWorkbookOpener(TWorkbookOpener opener);
