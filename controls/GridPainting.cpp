// How the grid paints itself: lines, cells of the four areas and the marks over them.
#include "controls/BrakvelCustomGrid.h"
#include "controls/GridInplaceEdit.h"

#include "gfx/GdiText.h"
#include "gfx/GdiUtils.h"
#include "gfx/ResourceImages.h"
#include "gfx/StringFormat.h"
#include "platform/ui/HatchBrush.h"
#include "platform/ui/SystemColors.h"

#include <QApplication>
#include <QFont>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QStyle>
#include <QStyleOptionButton>

#include <algorithm>
#include <array>

namespace bkv::controls::grids {

namespace {

// Paints the grid in layers, with Paint as the entry point. It settles pending column widths, then
// computes the draw info that places the lines and cells of four areas: the fixed corner, the
// fixed rows, the fixed columns and the scrolling body. DrawCells walks one area and hands each
// visible cell to DrawCell, which picks the ground and text colours from selection, highlight
// level and editability before DrawCellText adds the value. Marks for focus, dropping, moving and
// sizing go on top, so the order of calls in Paint decides what stays visible. Button painting
// relies on PressedRect and HotButtonRect matching a cell's button rectangle exactly, after
// truncation to whole pixels.
constexpr std::array<rtl::TColor, 5> EditableHot{0xE1F6E3, 0xDAEDDC, 0xCFE3D1, 0xC5D9C7, 0xBBCDBC};
constexpr std::array<rtl::TColor, 5> ReadOnlyHot{0xE5E5E5, 0xD0D0D0, 0xCFCFCF, 0xC1C1C1, 0xB8B8B8};
constexpr std::array<rtl::TColor, 5> FixedHot{0xB2C4B4, 0xA6BAA8, 0x9AAC9C, 0x879A88, 0x637277};

// The colour is opaque: the conversion is given alpha 255, and QColor::fromRgb ignores the alpha
// part in any case.
QColor ToColor(rtl::TColor color)
{
    return QColor::fromRgb(GdipColorFromTColor(color, 255));
}

// The table entry of a non-zero level; a level outside 1..4 takes the first entry.
rtl::TColor HotColor(const std::array<rtl::TColor, 5>& table, int level)
{
    // Callers deal with level 0 before coming here, because it means no highlight. Level 3 reads
    // entry 3, while 7 or -1 reads entry 0.
    return table[static_cast<std::size_t>(level >= 1 && level <= 4 ? level : 0)];
}

// Gives a single unwrapped line, centred vertically. An alignment other than right or centre
// counts as left.
StringFormat AlignedFormat(ui::TAlignment alignment)
{
    StringFormat format;
    format.Flags = StringFormat::NoWrap | StringFormat::NoClip;
    format.LineAlignment = StringAlignment::Center;
    format.Alignment = alignment == ui::taRightJustify ? StringAlignment::Far
                       : alignment == ui::taCenter     ? StringAlignment::Center
                                                       : StringAlignment::Near;
    return format;
}

// Shortens the text with "..." until it fits the width, then draws it.
void DrawShortened(QPainter& g, const QString& text, const QFont& font, const QRectF& rect, StringFormat format,
                   const QColor& color)
{
    // The format is a by-value copy, so these overrides do not reach the caller. Trimming is off
    // because the dots are added by hand below.
    format.LineAlignment = StringAlignment::Center;
    format.Trimming = StringTrimming::None;
    // The layout is far larger than a cell so that measuring returns the natural width of the
    // text, not one limited by the cell.
    const QRectF layout(0, 0, 100000, 100000);
    // A vertical text runs down the cell, so the space it must fit is the height of the rectangle.
    const bool vertical = format.Flags & StringFormat::DirectionVertical;
    const qreal room = vertical ? rect.height() : rect.width();
    StringFormat measuring = format; // a vertical text is measured along its own line
    measuring.Flags &= ~StringFormat::DirectionVertical;
    const auto fits = [&](const QString& candidate) {
        return MeasureString(candidate, font, layout, &measuring, g.device()).width() <= room;
    };
    // No more characters fit than the room has pixels (a generous bound), so a text of any
    // length is measured over no more than that, a few times, to find the longest start that
    // fits before the dots.
    const qsizetype bound = static_cast<qsizetype>(std::max<qreal>(room, 0)) * 2 + 8;
    g.save();
    g.setRenderHint(QPainter::Antialiasing, false);
    // A whole text that fits is drawn at once from the layout its drawing keeps, which gives its
    // width; the other texts are measured on their own.
    if (text.size() <= bound) {
        // There are three outcomes: true means the text is already drawn, false means it is too
        // wide and goes on to the search, and an empty result leaves the decision to the separate
        // measurement.
        if (const std::optional<bool> drawn = DrawStringIfFits(g, text, font, rect, &format, QBrush(color), room)) {
            if (*drawn) {
                g.restore();
                return;
            }
        } else if (fits(text)) {
            DrawString(g, text, font, rect, &format, QBrush(color));
            g.restore();
            return;
        }
    }
    // Binary search for the longest start that fits together with its dots. It relies on a longer
    // start not being narrower than a shorter one.
    qsizetype low = 0;
    qsizetype high = std::min(text.size(), bound);
    while (low < high) {
        // Rounding up keeps the loop moving. With low 3 and high 4 the middle is 4; rounding down
        // would give 3, and setting low to 3 again would never end.
        const qsizetype middle = (low + high + 1) / 2;
        if (fits(text.left(middle) + QStringLiteral("...")))
            low = middle;
        else
            high = middle - 1;
    }
    // If not even one character fits, low is 0 and the dots are drawn alone, without a check that
    // they fit.
    DrawString(g, text.left(low) + QStringLiteral("..."), font, rect, &format, QBrush(color));
    g.restore();
}

QPen DottedPen(int width)
{
    QPen pen(Qt::black, width, Qt::DotLine, Qt::RoundCap);
    return pen;
}

} // namespace

// Asks in stages, and a refusal ends the matter. OnCanEdit comes first; then, if a RowList is set,
// the row must have an object, and OnCanBoundEdit may still refuse. A row without an object is not
// editable, and the bound handler is not called for it.
bool TBrakvelCustomGrid::CanEditCell(int col, int row)
{
    bool allow = true;
    if (!OnCanEdit.IsEmpty())
        OnCanEdit(this, col, row, allow);
    if (allow && RowList) {
        void* rowObject = GetRowObject(row);
        allow = rowObject != nullptr;
        if (rowObject && !OnCanBoundEdit.IsEmpty())
            OnCanBoundEdit(this, GetColumn(col), rowObject, allow);
    }
    return allow;
}

void TBrakvelCustomGrid::InvalidateRow(int row)
{
    if (!HasHost())
        return;
    // Two ranges are needed because scrolled-off columns lie between the fixed ones and LeftCol.
    // With LeftCol 7 and 5 visible columns, the second range runs from 7 to 13, which leaves room
    // for a partly shown column at the edge.
    InvalidateGridRect({0, row, fixedCols, row});
    InvalidateGridRect({LeftCol(), row, LeftCol() + GetVisibleColCount() + 1, row});
}

void TBrakvelCustomGrid::Paint(QPainter& g, const ui::Region& clip)
{
    if (IsUpdating())
        return;
    // Widths must be settled before CalcDrawInfo reads them, and automatic sizing comes before
    // stretching. This pass goes on with the new widths, while Invalidate requests another one,
    // since the current clip may cover only part of the grid.
    if (LayoutPending) {
        AutoSizeColumns();
        StretchColumns();
        Invalidate();
        LayoutPending = false;
    }
    TBrakvelControl::Paint(g, clip); // white ground
    ui::TGridDrawInfo info;
    CalcDrawInfo(info);
    const int fixedX = info.Horz.FixedBoundary, fixedY = info.Vert.FixedBoundary;
    const int gridX = info.Horz.GridBoundary, gridY = info.Vert.GridBoundary;
    if (info.Horz.LineWidth > 0 || info.Vert.LineWidth > 0) {
        // Silver lines would vanish on a silver ground, so that ground gets grey lines instead.
        const QColor line = ToColor(ui::ColorToRGB(Color) == rtl::clSilver ? 0x808080 : rtl::clSilver);
        const bool fixedH = GridOptions.Contains(ui::goFixedHorzLine), fixedV = GridOptions.Contains(ui::goFixedVertLine);
        const QColor fixed = ToColor(FixedColor);
        // Line options that are off do not skip the drawing: those lines are painted in the ground
        // colour of their area. Each quadrant starts counting at cell 0 along a fixed direction
        // and at LeftCol or TopRow along a scrolling one.
        DrawQuadrantLines(g, info, fixedH, fixedV, fixed, Qt::black, {0, 0, fixedX, fixedY}, 0, 0);
        DrawQuadrantLines(g, info, fixedH, fixedV, fixed, Qt::black, {fixedX, 0, gridX, fixedY}, LeftCol(), 0);
        DrawQuadrantLines(g, info, fixedH, fixedV, fixed, Qt::black, {0, fixedY, fixedX, gridY}, 0, TopRow());
        DrawQuadrantLines(g, info, GridOptions.Contains(ui::goHorzLine), GridOptions.Contains(ui::goVertLine),
                          ToColor(Color), line, {fixedX, fixedY, gridX, gridY}, LeftCol(), TopRow());
    }
    // The areas follow the same division as the lines. Only the body is drawn without gdFixed, and
    // that flag decides which branch DrawCell takes.
    DrawCells(g, info, 0, 0, 0, 0, fixedX, fixedY, {gdFixed});
    DrawCells(g, info, LeftCol(), 0, fixedX, 0, gridX, fixedY, {gdFixed});
    DrawCells(g, info, 0, TopRow(), 0, fixedY, fixedX, gridY, {gdFixed});
    DrawCells(g, info, LeftCol(), TopRow(), fixedX, fixedY, gridX, gridY, {});
    // With row selection the focus frame surrounds whole selected ranges. DrawCells leaves out its
    // own cell frame when goRowSelect is on, so the two do not overlap.
    if (GridOptions.Contains(ui::goRowSelect) && DefaultDrawing && Focused() && !EditorMode)
        for (const ui::TGridRect& r : Selections) {
            const rtl::TRect screen = GridRectToScreenRect(r, false);
            DrawFocusRect(g, QRectF(screen.Left, screen.Top, screen.Width(), screen.Height()));
        }
    if (!DropMarks.Empty())
        DrawDropMarks(g);
    if (GridState == ui::gsRowMoving || GridState == ui::gsColMoving)
        DrawMoveMark(g);
    // Fills what lies beyond the last column and row. With a boundary of 400 and an extent of 500,
    // the right strip is 100 pixels wide. Coming after the drop and move marks, the fill covers
    // any part of them that reaches past the cells; the sizing line is drawn later and stays.
    const QColor ground = ToColor(Color);
    g.fillRect(QRect(gridX, 0, info.Horz.GridExtent - gridX, gridY), ground);
    g.fillRect(QRect(0, gridY, info.Horz.GridExtent, info.Vert.GridExtent - gridY), ground);
    if (GridState == ui::gsRowSizing || GridState == ui::gsColSizing)
        DrawSizingLine(g, info);
    if (EditorMode && InplaceEditor)
        InplaceEditor->update(); // drawn over the new picture
}

// Draws the lines that follow each cell of one area, in both directions. An empty area is skipped,
// as happens when there are no fixed rows or columns.
void TBrakvelCustomGrid::DrawQuadrantLines(QPainter& g, const ui::TGridDrawInfo& info, bool horzOn, bool vertOn,
                                           QColor offColor, QColor onColor, const rtl::TRect& bounds, int firstCol,
                                           int firstRow)
{
    if (bounds.Width() <= 0 || bounds.Height() <= 0)
        return;
    const auto lines = [&](bool vertical) {
        const ui::TGridAxisDrawInfo& axis = vertical ? info.Horz : info.Vert;
        if (axis.LineWidth <= 0)
            return;
        const bool on = vertical ? vertOn : horzOn;
        g.setPen(QPen(on ? onColor : offColor, GridLineWidth));
        const int start = vertical ? bounds.Left : bounds.Top;
        const int end = vertical ? bounds.Right : bounds.Bottom;
        int cell = vertical ? firstCol : firstRow;
        // The position is the middle of the line after the first cell. With start 0, extents 20
        // and 30 and a line width of 1, the lines lie at 20 and 51: the second cell begins at 21
        // and takes up 30 pixels.
        int pos = start + axis.LineWidth / 2 + axis.Extent(cell);
        const int shift = vertical && UseRightToLeftAlignment() ? 1 : 0;
        while (pos <= end + axis.LineWidth && cell <= axis.LastFullCell) {
            if (vertical)
                g.drawLine(QPointF(pos + shift, bounds.Top), QPointF(pos + shift, bounds.Bottom - 1));
            else
                g.drawLine(QPointF(bounds.Left, pos), QPointF(bounds.Right - 1, pos));
            ++cell;
            pos += axis.Extent(cell) + axis.LineWidth;
        }
    };
    g.save();
    g.setRenderHint(QPainter::Antialiasing, false);
    // The argument chooses the direction, not whether lines are on. If horizontal lines are on,
    // the vertical ones go first and the horizontal ones over them; if they are off, the order is
    // reversed. This way lines in the ground colour do not cut gaps into enabled lines where they
    // cross.
    lines(horzOn);
    lines(!horzOn);
    g.restore();
}

void TBrakvelCustomGrid::DrawCells(QPainter& g, const ui::TGridDrawInfo& info, int firstCol, int firstRow, int startX,
                                   int startY, int stopX, int stopY, TGridDrawState2 baseState)
{
    // An empty clip rectangle is taken as no clip, so the whole control counts as visible.
    const QRectF visible = g.clipBoundingRect().isEmpty() ? QRectF(0, 0, GetWidth(), GetHeight()) : g.clipBoundingRect();
    const bool focused = Focused();
    int y = startY;
    // The bound is RawRowCount and not RowCount(), because DrawCell treats the row with index
    // RowCount() as the click-for-new-line row.
    for (int row = firstRow; y < stopY && row < RawRowCount; ++row) {
        const int height = GetRowHeight(row);
        int x = startX;
        for (int col = firstCol; x < stopX && col < ColCount(); ++col) {
            const int width = GetColWidth(col);
            const QRectF rect(x, y, width, height);
            // Columns narrower than 1 pixel are not drawn, yet still take part in the advance
            // below. A width of -1 with a line width of 1 moves x by 0, so such a column takes up
            // no room.
            if (width >= 1 && rect.intersects(visible)) {
                TGridDrawState2 state = baseState;
                const bool current = col == Col && row == Row;
                if (focused && current)
                    state.Include(gdFocused);
                if (IsCellSelected(col, row))
                    state.Include(gdSelected);
                // The focused cell is left out while the editor is open in a grid without
                // goEditing.
                if (!(state.Contains(gdFocused) && !GridOptions.Contains(ui::goEditing) && EditorMode)) {
                    DrawCell(g, col, state, rect, row);
                    if (DefaultDrawing && state.Contains(gdFocused) &&
                        !(GridOptions.Contains(ui::goEditing) && GridOptions.Contains(ui::goAlwaysShowEditor)) &&
                        GridOptions.Contains(ui::goDrawFocusSelected) && !GridOptions.Contains(ui::goRowSelect) &&
                        !EditorMode)
                        DrawFocusRect(g, rect);
                }
            }
            x += width + info.Horz.LineWidth;
        }
        y += height + info.Vert.LineWidth;
    }
}

void TBrakvelCustomGrid::DrawCell(QPainter& g, int col, TGridDrawState2 state, const QRectF& cellRect, int row)
{
    // Selection is worked out afresh here, so the gdSelected flag passed in by a caller has no
    // effect.
    if (IsCellSelected(col, row))
        state.Include(gdSelected);
    else
        state.Exclude(gdSelected);
    if (!OnFullDrawCell.IsEmpty()) {
        QRectF rect = cellRect;
        // Mirrors the rectangle for right-to-left layout. In a client width of 300, a cell at x 10
        // with width 50 moves to x 240.
        if (UseRightToLeftAlignment())
            rect.moveLeft(GetClientWidth() - (rect.x() + rect.width()));
        OnFullDrawCell(this, g, col, row, rect, state);
        // A full-draw handler replaces everything below, including ground, text and buttons.
        return;
    }
    TBrakvelColumn* column = GetColumn(col);
    if (!column || GetRowHeight(row) == -1)
        return;
    QRectF rect = cellRect;
    QColor back = Qt::white;
    QColor text = Qt::black;
    const bool isNewLine = showClickNewLine && row == RowCount();
    const int cols = ColCount();
    // An index outside HighlightLevels gives 0, the level of a cell that is not highlighted, so
    // the list may be shorter than the grid.
    const auto level = [&](int index) {
        return index >= 0 && index < static_cast<int>(HighlightLevels.size()) ? HighlightLevels[static_cast<std::size_t>(index)] : 0;
    };
    // Only row 0 is painted as a header with caption and sort glyph. Further fixed rows take the
    // next branch, together with the fixed columns.
    if (state.Contains(gdFixed) && row == 0) {
        g.fillRect(rect, ToColor(FixedColor));
        const bool sortShown = column == sortColumn && (sorted == csmAscending || sorted == csmDescending);
        if (sortShown)
            if (const QImage* glyph = GetResourceImage(sorted == csmAscending ? "GRIDSORT_GLYPH_UP" : "GRIDSORT_GLYPH_DOWN", 9, 5))
                g.drawImage(QRectF(rect.right() - 10, rect.bottom() - 7, 9, 5), *glyph);
        QRectF caption = rect.toRect();
        // Keeps the caption clear of the sort glyph, which starts 10 pixels from the right edge.
        // The room is reserved for the sort column even when no direction is shown.
        if (column->AllowSorting && column == sortColumn)
            caption.setRight(caption.right() - 11);
        StringFormat format = AlignedFormat(column->HeaderAlignment());
        // This replaces the flags rather than adding to them, so vertical captions lose NoWrap and
        // NoClip. DrawShortened sees the flag and fits the caption to the height.
        if (column->DirectionVertical())
            format.Flags = StringFormat::DirectionVertical;
        DrawShortened(g, column->Caption(), HeaderFont ? *HeaderFont : QFont(), caption, format, ToColor(HeaderFontColor));
        return;
    }
    if (state.Contains(gdFixed)) {
        // With row selection there is one level per row, otherwise one per cell, stored row by
        // row. With 5 columns, row 3 has its first cell at index 15, and the fixed cells of that
        // row take their level from there.
        const int lit = level(GridOptions.Contains(ui::goRowSelect) ? row : row * cols);
        back = ToColor(lit == 0 ? 0xBBCDBC : HotColor(FixedHot, lit));
        // Levels 2 to 4 pick the darker entries of the table, on which black text would be hard to
        // read.
        if (lit >= 2 && lit <= 4)
            text = Qt::white;
        g.fillRect(rect, back);
        if (col == 0) {
            if (showEditState && row == Row)
                if (const QImage* strip = GetResourceImage("GLYPHS_GRIDEDIT", 71, 15))
                    g.drawImage(QRectF(rect.x() + 2, rect.y() + 1, 9, 14), *strip,
                                QRectF(EditState == 1 ? 18 : EditState == 2 ? 9 : 0, 0, 9, 14));
            if (!OnGetColZeroImage.IsEmpty()) {
                QRectF imageRect(rect.x(), rect.y(), 9, 14);
                // Nothing is drawn unless the handler supplies an image.
                const QImage* image = nullptr;
                OnGetColZeroImage(this, row, imageRect, image);
                if (image)
                    g.drawImage(imageRect, *image);
            }
        }
    } else {
        const bool current = col == Col && row == Row;
        const TEditStyle style = GetEditStyle(col, row);
        bool forceButton = false;
        // While the editor is open on this cell, a plain esEdit cell is not painted at all. Other
        // styles are still painted, and forceButton makes them give up the button's width as if
        // the mouse were over them.
        if (current && EditorMode) {
            if (style == esEdit)
                return;
            forceButton = true;
        }
        const bool canEdit = CanEditCell(col, row);
        // Selection takes precedence over highlight and read-only colours, except on the new line.
        // Without focus the ground turns to the button face and the text stays black.
        if (state.Contains(gdSelected) && !isNewLine) {
            if (Focused()) {
                back = ToColor(0x637277);
                text = Qt::white;
            } else {
                back = ToColor(ui::ColorToRGB(rtl::clBtnFace));
            }
        } else {
            // The new line uses one index for all its columns, so it has a uniform ground. In
            // other rows each cell has its own: with 5 columns, row 3 and column 2 read index 17.
            const int lit = level(GridOptions.Contains(ui::goRowSelect) ? row : isNewLine ? row * cols : row * cols + col);
            if (lit == 0) {
                back = canEdit ? QColor(Qt::white) : ToColor(ReadOnlyColor);
                if (!canEdit)
                    text = ToColor(ReadOnlyFontColor);
            } else {
                back = ToColor(HotColor(canEdit ? EditableHot : ReadOnlyHot, lit));
                if (!canEdit)
                    text = ToColor(0x454545);
            }
        }
        const bool hot = HotCell == ui::TGridCoord{col, row};
        if (hot)
            state.Include(gdHot);
        int hatch = ui::HatchStyle05Percent;
        // Both colours start as the ground, so without a handler the cell gets a plain fill. A
        // handler changes only this fill; back itself stays as it was for the later steps.
        QColor fore = back, hatchBack = back;
        if (!OnGetHatchArguments.IsEmpty())
            OnGetHatchArguments(col, row, hatch, fore, hatchBack);
        // Two equal colours make a plain fill; no pattern needs building then.
        if (fore == hatchBack)
            g.fillRect(rect, fore);
        else
            g.fillRect(rect, ui::HatchBrush(hatch, fore, hatchBack));
        // Every drawn cell of this row repaints the whole visible span and its text. The ground
        // that a later cell lays down therefore cannot leave a gap in the message.
        if (isNewLine) {
            const rtl::TRect first = CellRect(LeftCol(), row);
            const rtl::TRect last = CellRect(LeftCol() + GetVisibleColCount(), row);
            // The maximum keeps the span at least as wide as the first column when the last
            // rectangle ends further left.
            const QRectF line(first.Left, rect.y(), std::max(last.Right, first.Right) - first.Left, rect.height());
            g.fillRect(line, back);
            DrawShortened(g, textClickNewLine, CellFont ? *CellFont : QFont(), line, AlignedFormat(ui::taLeftJustify), text);
            return;
        }
        if (GridOptions.Contains(ui::goEditing) && canEdit && ShowsButton(style)) {
            // The button is a square as high as the row, at the right edge. A cell from x 100 to
            // 200 with height 20 has its button from 180 to 200, and its text narrows to 80 pixels
            // only when hot or being edited.
            const QRectF button(rect.right() - rect.height(), rect.top(), rect.height(), rect.height());
            if (hot || forceButton) {
                DrawCellButton(g, button);
                rect.setWidth(rect.width() - button.width());
            }
            QRectF shown = button;
            // Pressed and still under the mouse moves the glyph by one pixel, the same shift
            // DrawCellButton gives the frame. Both places truncate the edges the same way; a
            // different rounding would make the comparison miss.
            if (PressedRect == rtl::TRect{int(button.left()), int(button.top()), int(button.right()), int(button.bottom())} &&
                PressedRect == HotButtonRect)
                shown.translate(1, 1);
            if (const QImage* strip = GetResourceImage("GLYPHS_GRIDEDIT", 71, 15)) {
                g.save();
                g.setOpacity(hot ? 1.0 : 92.0 / 255.0);
                if (style == esEllipsis)
                    g.drawImage(QRectF(shown.x() + 4, shown.y() + 9, 9, 4), *strip, QRectF(62, 0, 9, 4));
                else
                    g.drawImage(QRectF(shown.x() + int(shown.width() - 9) / 2, shown.y() + int(shown.height() - 4) / 2, 9, 4),
                                *strip, QRectF(27, 0, 9, 4));
                g.restore();
            }
        }
    }
    DrawCellText(g, col, row, rect, text, back);
}

// Returns whether the grid should still draw the value itself, which is true without a handler.
// The handler receives a copy of the rectangle in whole pixels, so changes to it do not affect
// later drawing.
bool TBrakvelCustomGrid::DrawBoundCell(QPainter& g, int col, int row, const QRectF& rect, QColor& textBrush,
                                       TGridDrawState2 state)
{
    bool defaultDraw = true;
    if (!OnBoundDrawCell.IsEmpty()) {
        rtl::TRect r{int(rect.left()), int(rect.top()), int(rect.right()), int(rect.bottom())};
        OnBoundDrawCell(this, g, GetColumn(col), GetRowObject(row), r, textBrush, state, defaultDraw);
    }
    return defaultDraw;
}

void TBrakvelCustomGrid::DrawCellText(QPainter& g, int col, int row, const QRectF& rect, QColor& textBrush,
                                      const QColor& back)
{
    TBrakvelColumn* column = GetColumn(col);
    TGridDrawState2 state;
    if (!DrawBoundCell(g, col, row, rect, textBrush, state))
        return;
    // Zero stands for no gradient, so pure black cannot be used as a gradient colour. The text
    // lookup also receives the text colour and may change it before the value is drawn.
    rtl::TColor gradient = 0;
    const QString value = GetCellText(col, row, textBrush, gradient);
    if (gradient > 0) {
        // The gradient is a 16 pixel strip at the left edge that fades into the ground. It is laid
        // down before the text, which runs over it.
        const QRectF area(rect.x() - 0.5, rect.y() - 0.5, 16, rect.height());
        QLinearGradient fill(area.topLeft(), area.topRight());
        fill.setColorAt(0, ToColor(gradient));
        fill.setColorAt(1, back);
        g.save();
        g.setRenderHint(QPainter::Antialiasing, true);
        g.fillRect(area, fill);
        g.restore();
    }
    if (GetEditStyle(col, row) == esCheckBox) {
        if (row < FixedRows)
            return;
        QStyleOptionButton option;
        option.rect = rect.toRect();
        // Only an empty value or "0" counts as unchecked; any other text, even "false", shows a
        // check.
        option.state = QStyle::State_Enabled |
                       (value.isEmpty() || value == QLatin1String("0") ? QStyle::State_Off : QStyle::State_On);
        if (HotCell == ui::TGridCoord{col, row} && HitAction == 1001)
            option.state |= QStyle::State_MouseOver;
        QApplication::style()->drawPrimitive(QStyle::PE_IndicatorCheckBox, &option, &g);
        return;
    }
    // The column is not null on the way from DrawCell, which returns early for a missing one.
    // Another caller has to ensure the same.
    DrawShortened(g, value, CellFont ? *CellFont : QFont(), rect, AlignedFormat(column->TextAlignment()), textBrush);
}

// Draws the rounded button frame, but only for the button that is pressed or under the mouse; for
// others it returns without painting. The rectangle is a by-value copy, so the pressed shift does
// not move the caller's glyph or text.
void TBrakvelCustomGrid::DrawCellButton(QPainter& g, QRectF button)
{
    const rtl::TRect r{int(button.left()), int(button.top()), int(button.right()), int(button.bottom())};
    if (r != PressedRect && r != HotButtonRect)
        return;
    if (r == PressedRect && r == HotButtonRect)
        button.translate(1, 1);
    int corner = button.width() < 19 || button.height() < 18 ? 10 : 18;
    // The corner diameter may not exceed the button. A 22 by 20 button gets radius 9, a 17 by 17
    // one radius 5, and an 8 by 8 one is capped to radius 4.
    corner = std::min({corner, int(button.width()), int(button.height())});
    QPainterPath path;
    path.addRoundedRect(button, corner / 2.0, corner / 2.0);
    g.save();
    g.setRenderHint(QPainter::Antialiasing, true);
    g.fillPath(path, Qt::white);
    g.setPen(QPen(ToColor(0x1FC092), 1));
    g.drawPath(path);
    g.restore();
}

void TBrakvelCustomGrid::DrawFocusRect(QPainter& g, const QRectF& r)
{
    g.save();
    g.setPen(DottedPen(1));
    // The frame lies one pixel inside the cell, clear of the grid lines, and repeats its first
    // point to close the outline.
    const QPointF a(r.x() + 1, r.y() + 1), b(r.right() - 1, r.y() + 1), c(r.right() - 1, r.bottom() - 1),
        d(r.x() + 1, r.bottom() - 1);
    g.drawPolyline(std::array<QPointF, 5>{a, b, c, d, a}.data(), 5);
    g.restore();
}

void TBrakvelCustomGrid::DrawDropMarks(QPainter& g)
{
    const rtl::TRect cell = CellRect(DropCell.X, DropCell.Y);
    g.save();
    g.setPen(DottedPen(3));
    // The marks are independent, so several can show at once. Row marks span the full control
    // width and column marks the full height; the -1 keeps the after marks on the last pixel
    // inside the cell.
    if (DropMarks.Contains(gdtDropAfterRow))
        g.drawLine(0, cell.Bottom - 1, GetWidth(), cell.Bottom - 1);
    if (DropMarks.Contains(gdtDropBeforeRow))
        g.drawLine(0, cell.Top, GetWidth(), cell.Top);
    if (DropMarks.Contains(gdtDropBeforeCol))
        g.drawLine(cell.Left, 0, cell.Left, GetHeight());
    if (DropMarks.Contains(gdtDropAfterCol))
        g.drawLine(cell.Right - 1, 0, cell.Right - 1, GetHeight());
    if (DropMarks.Contains(gdtDropOnCell))
        g.drawRect(QRect(QPoint(cell.Left, cell.Top), QPoint(cell.Right - 1, cell.Bottom - 1)));
    g.restore();
}

void TBrakvelCustomGrid::DrawMoveMark(QPainter& g)
{
    g.save();
    g.setPen(DottedPen(3));
    // The rectangle serves as the two ends of a line. Equal left and right give a vertical mark,
    // equal top and bottom a horizontal one.
    g.drawLine(MoveMarkRect.Left, MoveMarkRect.Top, MoveMarkRect.Right, MoveMarkRect.Bottom);
    g.restore();
}

void TBrakvelCustomGrid::DrawSizingLine(QPainter& g, const ui::TGridDrawInfo& info)
{
    g.save();
    g.setPen(DottedPen(1));
    if (GridState == ui::gsRowSizing) {
        // In right-to-left layout the cells start at the right edge. With an extent of 500 and a
        // boundary of 300 the line runs from 500 to 200, not from 0 to 300.
        if (UseRightToLeftAlignment())
            g.drawLine(info.Horz.GridExtent, SizingPos, info.Horz.GridExtent - info.Horz.GridBoundary, SizingPos);
        else
            g.drawLine(0, SizingPos, info.Horz.GridBoundary, SizingPos);
    } else {
        g.drawLine(SizingPos, 0, SizingPos, info.Vert.GridBoundary);
    }
    g.restore();
}

} // namespace bkv::controls::grids
