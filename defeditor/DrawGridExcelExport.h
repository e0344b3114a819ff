#pragma once

class TVuskDrawGrid;

// Copies a grid as it is shown into a new workbook: one sheet named after the grid, the header
// row from the column captions, one cell per row and column from the grid's own text handler;
// hidden columns leave their sheet column empty. The workbook is written to a temporary file that
// the installed document opener opens. False when the grid has no text handler (nothing is
// written) or the workbook could not be made.
bool ExportDrawGridToExcel(TVuskDrawGrid* grid);
