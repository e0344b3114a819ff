// The data grid's cells, cell buttons, move line and hints.
#include "controls/VuskDrawGrid.h"

#include "gfx/DrawFunctions.h"
#include "gfx/ResourceImages.h"
#include "platform/rtl/QtRect.h"
#include "platform/ui/ScreenSources.h"

#include <QApplication>
#include <QPainter>
#include <QStyle>

#include <algorithm>
#include <array>

using bkv::controls::grids::csmAscending;
using bkv::controls::grids::csmDescending;

namespace {

constexpr rtl::TColor clPurple = 0x800080;
constexpr rtl::TColor ButtonOutline = 0x1FC092;
constexpr rtl::TColor SelectedFocused = 0x637277;
// Each table is indexed by hover level, from 0 at rest to 4 at full highlight, so the order of its
// entries is the fade.
constexpr std::array<rtl::TColor, 5> FixedLevels{0xBBCDBC, 0xA6BAA8, 0x9AAC9C, 0x879A88, 0x637277};
constexpr std::array<rtl::TColor, 5> EditableLevels{0xFFFFFF, 0xDAEDDC, 0xCFE3D1, 0xC5D9C7, 0xBBCDBC};
constexpr std::array<rtl::TColor, 5> ReadOnlyLevels{0xE5E5E5, 0xD0D0D0, 0xCFCFCF, 0xC1C1C1, 0xB8B8B8};
// No-prefix keeps an ampersand in the data visible instead of turning it into an underline.
constexpr unsigned CellFormat = ui::DT_SINGLELINE | ui::DT_VCENTER | ui::DT_END_ELLIPSIS | ui::DT_NOPREFIX;
constexpr unsigned NewLineFormat = ui::DT_SINGLELINE | ui::DT_VCENTER | ui::DT_NOPREFIX;

unsigned AlignmentFormat(ui::TAlignment alignment)
{
    switch (alignment) {
    case ui::taRightJustify: return CellFormat | ui::DT_RIGHT;
    case ui::taCenter: return CellFormat | ui::DT_CENTER;
    default: return CellFormat;
    }
}

rtl::TColor Level(const std::array<rtl::TColor, 5>& line, int level)
{
    // A level outside the table takes the nearest end: 7 reads entry 4, -1 reads entry 0.
    return line[std::clamp(level, 0, 4)];
}

// The edit glyphs, shared by every grid for the life of the program.
const QImage* EditGlyphs()
{
    return GetResourceImage(QStringLiteral("GRIDEDIT_GLYPHS"), 0, 0);
}

} // namespace

// Paints in layers: background by kind of cell, then the bound text and button, then `OnDrawCell`
// on top. The early returns skip the later layers, the event included.
void TVuskDrawGrid::DrawCell(int col, int row, const rtl::TRect& rect, ui::TGridDrawState state)
{
    const auto inSaved = [this](int c, int r) {
        return c >= savedSelection.Left && c <= savedSelection.Right && r >= savedSelection.Top &&
               r <= savedSelection.Bottom;
    };
    // `savedSelection` decides what looks selected; the flag the base grid passed in is
    // overwritten either way.
    if (inSaved(col, row))
        state.Include(ui::gdSelected);
    else
        state.Exclude(ui::gdSelected);
    // With row selection the column does not matter, so cells left or right of the saved range are
    // marked too.
    if (Options().Contains(ui::goRowSelect) && row >= savedSelection.Top && row <= savedSelection.Bottom)
        state.Include(ui::gdSelected);
    // Tested before the row object and column are fetched, so cells outside the paint region cost
    // no event calls.
    if (!updateRegion.intersects(ToQRect(rect)))
        return;
    void* ptr = GetRowObject(row);
    TVuskColumn* column = GetGridColumn(col);
    if (!column)
        return;
    ui::TCanvas& canvas = *Canvas();
    // The canvas is shared by all cells, and the branches below change its font, so each cell
    // starts from the grid's own.
    canvas.Font = Font;
    rtl::TRect r = rect;
    if (RowHeights(row) == -1)
        return;
    // The click-new-line row is the last one the base grid counts: row 5 when that count is 6.
    const bool newLineRow = showClickNewLineValue && row + 1 == BaseRowCount();
    TVuskGridDrawState drawState;
    if (state.Contains(ui::gdSelected))
        drawState.Include(vgdSelected);
    if (state.Contains(ui::gdFocused))
        drawState.Include(vgdFocused);
    if (state.Contains(ui::gdFixed))
        drawState.Include(vgdFixed);
    if (hotCell == ui::TGridCoord{col, row})
        drawState.Include(vgdHot);
    const QImage* editGlyphs = EditGlyphs();
    canvas.Brush.Style = ui::bsSolid;

    if (state.Contains(ui::gdFixed) && row == 0) {
        canvas.Brush.Color = FixedColor;
        canvas.FillRect(rect);
        canvas.Font = headerFont;
        if (!sortGlyphs.isNull() && column == sortColumn && sortedValue != bkv::controls::grids::csmNo) {
            // Target and source are both 9 by 5, so the arrow is not scaled. In a header ending at
            // 100 it covers 87 to 96, and the caption of a sortable column stops at 86.
            const rtl::TRect arrow{rect.Right - 13, rect.Top + 6, rect.Right - 4, rect.Top + 11};
            const rtl::TRect source = sortedValue == csmAscending ? rtl::TRect{9, 0, 18, 5} : rtl::TRect{0, 0, 9, 5};
            canvas.BrushCopy(arrow, sortGlyphs, source, clPurple);
        }
        rtl::TRect caption{rect.Left + 3, rect.Top, rect.Right - 3, rect.Bottom};
        if (column->AllowSorting && column == sortColumn)
            caption.Right -= 11;
        canvas.Brush.Style = ui::bsClear;
        canvas.DrawText(column->Caption(), caption, AlignmentFormat(column->HeaderAlignment()));
    } else if (state.Contains(ui::gdFixed)) {
        // Fixed cells all read the level of column 0, so a row's fixed part fades as one.
        const int level = LevelOf(0, row);
        canvas.Brush.Color = Level(FixedLevels, level);
        if (level >= 2)
            canvas.Font.Color = rtl::clWhite;
        canvas.FillRect(rect);
        if (showEditStateValue && col == 0 && row == Row() && editGlyphs) {
            const rtl::TRect glyph{rect.Left + 2, rect.Top + 1, rect.Left + 11, rect.Top + 15};
            // Picks the marker for edit or insert; browse and delete share the first glyph.
            const rtl::TRect source = editState == 1   ? rtl::TRect{18, 0, 27, 14}
                                      : editState == 2 ? rtl::TRect{9, 0, 18, 14}
                                                       : rtl::TRect{0, 0, 9, 14};
            canvas.BrushCopy(glyph, *editGlyphs, source, clPurple);
        }
    } else {
        canvas.Font = cellFont;
        if (!newLineRow && state.Contains(ui::gdSelected)) {
            // Qt keeps a window's focus widget while the window is inactive, so the strong colour
            // stays when the user switches to another program.
            if (window()->focusWidget() == this) {
                canvas.Brush.Color = SelectedFocused;
                canvas.Font.Color = rtl::clWhite;
            } else {
                canvas.Brush.Color = rtl::clBtnFace;
            }
        } else if (connectedValue) {
            const int level = newLineRow ? LevelOf(0, row) : LevelOf(col, row);
            // Asked whatever `ptr` holds; the null test comes only before the bound content is
            // drawn.
            if (DoCanEdit(column, ptr)) {
                canvas.Brush.Color = Level(EditableLevels, level);
            } else {
                canvas.Brush.Color = Level(ReadOnlyLevels, level);
                canvas.Font.Color = level == 0 ? 0x3D3D3D : 0x454545;
            }
        } else {
            canvas.Brush.Color = row % 2 == 1 ? 0xA0A0A0 : rtl::clSilver;
        }
        if (newLineRow) {
            // Each cell of this row paints the whole strip across the visible columns, so the text
            // is not cut at cell borders. An empty rectangle for the column after them means the
            // strip runs to the viewport's edge.
            const rtl::TRect first = CellRect(LeftCol(), row);
            const rtl::TRect last = CellRect(LeftCol() + VisibleColCount(), row);
            rtl::TRect span{first.Left, rect.Top, rtl::IsRectEmpty(last) ? viewport()->width() : last.Right,
                            rect.Bottom};
            canvas.FillRect(span);
            span.Left += 2;
            canvas.Brush.Style = ui::bsClear;
            canvas.DrawText(clickNewLineText, span, NewLineFormat);
            return;
        }
        canvas.FillRect(rect);
    }

    if (dataList && ptr) {
        bool defaultDraw = true;
        // The handler gets `r` by reference: what it leaves there places the default text and
        // button, and clearing `defaultDraw` suppresses both.
        DoBoundDrawCell(column, ptr, canvas, r, drawState, defaultDraw);
        if (defaultDraw) {
            QString text;
            DoGetBoundText(column, ptr, text);
            rtl::TRect textRect{r.Left + 3, r.Top + 2, r.Right - 3, r.Bottom - 1};
            if (Options().Contains(ui::goEditing) && column->EditControl != cecText && DoCanEdit(column, ptr)) {
                // The button is a square as wide as the cell is high. For a cell 100 wide and 20
                // high it spans 80 to 100, and the text's right edge becomes 97 - 17 = 80, exactly
                // the button's left edge.
                rtl::TRect button{r.Right - (r.Bottom - r.Top), r.Top, r.Right, r.Bottom};
                // Paints a face only for a hot or pressed button; the glyph below is drawn in
                // either case.
                DrawCellButton(button);
                canvas.Brush.Style = ui::bsClear;
                if (editGlyphs) {
                    if (column->EditControl == cecEllipsis) {
                        canvas.BrushCopy({button.Left + 4, button.Top + 9, button.Left + 13, button.Top + 13},
                                         *editGlyphs, {62, 0, 71, 4}, clPurple);
                    } else {
                        // Centres the 9 by 4 glyph: a 20 by 20 button gives offsets 5 and 8.
                        const int x = button.Left + (button.Width() - 9) / 2;
                        const int y = button.Top + (button.Height() - 4) / 2;
                        canvas.BrushCopy({x, y, x + 9, y + 4}, *editGlyphs, {27, 0, 36, 4}, clPurple);
                    }
                }
                textRect.Right -= textRect.Height();
            }
            canvas.Brush.Style = ui::bsClear;
            canvas.DrawText(text, textRect, AlignmentFormat(column->TextAlignment()));
        }
    }
    if (!OnDrawCell.IsEmpty()) {
        // A copy, so a handler that changes the rectangle does not affect the grid.
        rtl::TRect cell = rect;
        OnDrawCell(this, col, row, cell, drawState);
    }
}

void TVuskDrawGrid::DrawCellButton(rtl::TRect& rect)
{
    // The match is exact: a rectangle one pixel off from the one stored by the mouse handling
    // draws no button.
    if (!(rect == pressedRect) && !(rect == hotRect))
        return;
    ui::TCanvas& canvas = *Canvas();
    const ui::TBrush previousBrush = canvas.Brush;
    const ui::TPen previousPen = canvas.Pen;
    const bool small = rect.Width() < 15 || rect.Height() < 14;
    if (small) {
        // The framework's small button has no face of its own; this one is filled.
        canvas.Brush = {rtl::clWhite, ui::bsSolid};
        // The two fills overlap as a cross and leave the corners unpainted, which keeps the
        // button's rounded look.
        canvas.FillRect({rect.Left + 3, rect.Top + 1, rect.Right - 3, rect.Bottom - 1});
        canvas.FillRect({rect.Left + 1, rect.Top + 3, rect.Right - 1, rect.Bottom - 3});
    }
    // A pressed button the pointer has left is drawn in state 1 again.
    const bool pressedAndHot = rect == pressedRect && rect == hotRect;
    DrawGridButton(canvas, rect, pressedAndHot ? 2 : 1);
    canvas.Brush = previousBrush;
    canvas.Pen = previousPen;
}

bool TVuskDrawGrid::ShowCellHint(int x, int y, const rtl::TRect& rect, int action, const QString& hintText)
{
    // A miss changes nothing, so a caller can try several rectangles in turn.
    if (!rtl::PtInRect(rect, x, y))
        return false;
    hitAction = action;
    SetHintText(hintText);
    SetHotRect(rect);
    return true;
}

void TVuskDrawGrid::SetHintText(const QString& text)
{
    // Repeated calls with the same text must not cancel the hint that is already on display.
    if (text == hint)
        return;
    ui::HintManager::CancelHint();
    hint = text;
}

void TVuskDrawGrid::SetHotRect(const rtl::TRect& rect)
{
    if (rect == hotRect)
        return;
    // The old place is repainted as well, or its button face would remain; equal left and right
    // edges mean there was none.
    if (hotRect.Left != hotRect.Right)
        viewport()->update(ToQRect(hotRect));
    hotRect = rect;
    viewport()->update(ToQRect(hotRect));
    StartTimer(ButtonTimer, 100);
}

void TVuskDrawGrid::HideCellHint()
{
    if (hitAction != -1) {
        hitAction = -1;
        pressedRect = {};
        SetHintText(QString());
    }
    const QPoint p = CursorInClient();
    // The hot rectangle outlives the hint while the cursor is still inside it, so the button does
    // not flicker.
    if (!rtl::PtInRect(hotRect, p.x(), p.y()))
        SetHotRect({});
}

bool TVuskDrawGrid::HintShow(ui::THintInfo& info)
{
    if (OnShowHint.IsEmpty())
        return true;
    bool canShow = true;
    // `HintStr` is part of `info`, so text the handler changes there reaches the caller; setting
    // `canShow` to false vetoes the hint.
    OnShowHint(info.HintStr, canShow, info);
    return canShow;
}

void TVuskDrawGrid::PaintOverlay(QPainter& painter)
{
    const ui::TGridState state = GridState();
    if (state != ui::gsColMoving && state != ui::gsRowMoving)
        return;
    // Read afresh at each paint, because `DrawMoveIndicator` places its line by this value.
    dragTarget = MovePos();
    DrawMoveIndicator(painter);
}

void TVuskDrawGrid::DrawMoveIndicator(QPainter& painter)
{
    painter.save();
    // XOR with white inverts what lies beneath, so the line shows on light and dark cells alike.
    painter.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
    painter.setPen(QPen(Qt::white, 5, Qt::DotLine));
    if (GridState() == ui::gsRowMoving) {
        const rtl::TRect r = CellRect(0, dragTarget);
        // The line marks the edge where the row will land: moving row 2 to 5 draws it below row 5,
        // moving 5 to 2 above row 2.
        const int y = dragOrigin < dragTarget ? r.Bottom : r.Top;
        painter.drawLine(0, y, viewport()->width(), y);
    } else {
        const rtl::TRect r = CellRect(dragTarget, 0);
        int x = dragOrigin < dragTarget ? r.Right : r.Left;
        // Right-to-left layout mirrors the columns, so the landing edge swaps sides.
        if (UseRightToLeftAlignment())
            x = dragOrigin < dragTarget ? r.Left : r.Right;
        painter.drawLine(x, 0, x, viewport()->height());
    }
    painter.restore();
}

QPoint TVuskDrawGrid::CursorInClient() const
{
    // Viewport coordinates, the same as those of `hotRect`, which `HideCellHint` compares with
    // this point.
    return viewport()->mapFromGlobal(ui::CursorPos());
}

rtl::TRect GetCenteredCheckRect(const rtl::TRect& cellRect)
{
    const int cx = QApplication::style()->pixelMetric(QStyle::PM_IndicatorWidth);
    const int cy = QApplication::style()->pixelMetric(QStyle::PM_IndicatorHeight);
    // A 50 wide cell and a 13 wide indicator give an offset of 18. In a cell smaller than the
    // indicator the offset is zero or negative and the result overhangs the cell.
    const int left = cellRect.Left + (cellRect.Width() - cx) / 2;
    const int top = cellRect.Top + (cellRect.Height() - cy) / 2;
    return {left, top, left + cx, top + cy};
}
