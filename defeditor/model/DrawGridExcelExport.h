#pragma once

class TVuskDrawGrid;

// Copies a grid as it is shown into a new workbook: sheet 1 named after the grid, the header row
// from the column captions, one cell per row and visible column with the text the grid's own
// text handler gives (empty texts write nothing; hidden columns leave their sheet column empty).
// The workbook is saved as a temporary file that the installed document opener shows. False when
// the grid has no text handler (nothing is started) or no sheet could be selected or named; a
// workbook that cannot be written raises xlsx::AutomationError.
bool ExportDrawGridToExcel(TVuskDrawGrid* grid);
