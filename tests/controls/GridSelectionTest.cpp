/*
 * Checks how focus moves, anchor moves and toggles shape the grid's Selections, and how hover,
 * context menu and hot button state follow the mouse. Rectangles are written left, top, right,
 * bottom, with both ends included. The tests start from a fresh grid of 8 columns and 20 rows
 * whose current cell is (1, 1). The hover fade runs on a TestClock advanced by hand, and the
 * context request arrives only when posted events are processed.
 */
#include "ControlHost.h"
#include "controls/BrakvelCustomGrid.h"
#include "platform/sys/TestClock.h"

#include <gtest/gtest.h>

#include <QCoreApplication>

using namespace bkv::controls::grids;

namespace {

struct SelectionFixture {
    ControlHost f;
    TBrakvelCustomGrid* grid;
    SelectionFixture() : grid(new TBrakvelCustomGrid(f.root))
    {
        grid->SetHAlign(ui::alLeft);
        grid->SetVAlign(ui::alTop);
        grid->SetWidth(280);
        grid->SetHeight(140);
        grid->SetColCount(8);
        grid->SetRowCount(20);
    }
    std::vector<ui::TGridRect> Rects() const { return grid->Selections; }
};

} // namespace

TEST(GridSelection, RangesAndMoves)
{
    SelectionFixture s;
    TBrakvelCustomGrid& grid = *s.grid;
    // With the third argument false the anchor stays at (1, 1) while the current cell moves, so
    // the selection spans both: columns 1 to 3, rows 1 to 4. With true the anchor moves along.
    grid.FocusCell(3, 4, false, true);
    EXPECT_EQ(grid.Selections[0], (ui::TGridRect{1, 1, 3, 4}));
    grid.FocusCell(0, 2, false, true);
    EXPECT_EQ(grid.Selections[0], (ui::TGridRect{0, 1, 1, 2}));
    EXPECT_EQ(grid.SelectionCellCount(), 4);

    grid.GridOptions.Exclude(ui::goRangeSelect);
    grid.FocusCell(5, 6, false, true);
    EXPECT_EQ(s.Rects(), (std::vector<ui::TGridRect>{{5, 6, 5, 6}}));

    grid.GridOptions.Include(ui::goRowSelect);
    grid.FocusCell(4, 7, true, true);
    // Row selection puts the current cell in the first unfixed column and the anchor in the last,
    // 8 - 1 = 7.
    EXPECT_EQ(grid.Col, 1);
    EXPECT_EQ(grid.Anchor.X, 7);

    EXPECT_THROW(grid.FocusCell(8, 1, true, true), EGridError);
    EXPECT_THROW(grid.FocusCell(1, 20, true, true), EGridError);
    EXPECT_EQ(grid.Row, 7);

    // A hidden column passes the move on to the next one.
    grid.GridOptions.Exclude(ui::goRowSelect);
    grid.FocusCell(1, 1, true, true);
    grid.Columns().GetItem(2)->SetWidth(-1);
    grid.FocusCell(2, 1, true, true);
    EXPECT_EQ(grid.Col, 3);
}

TEST(GridSelection, CtrlTogglingSplitsAndRestores)
{
    SelectionFixture s;
    TBrakvelCustomGrid& grid = *s.grid;
    grid.FocusCell(1, 1, true, true);
    grid.FocusCell(3, 3, false, true);
    grid.ToggleCellSelection(2, 2);
    // Taking (2, 2) out of the 3 x 3 block leaves full-height strips left and right, then the
    // single cells above and below: 3 + 3 + 1 + 1 = 8.
    EXPECT_EQ(s.Rects(), (std::vector<ui::TGridRect>{{1, 1, 1, 3}, {3, 1, 3, 3}, {2, 1, 2, 1}, {2, 3, 2, 3}}));
    EXPECT_EQ(grid.SelectionCellCount(), 8);
    EXPECT_FALSE(grid.IsCellSelected(2, 2));
    grid.ToggleCellSelection(2, 2);
    EXPECT_EQ(grid.Selections.size(), 5u);
    EXPECT_TRUE(grid.IsCellSelected(2, 2));

    // Line rectangles shrink at their ends and split inside.
    grid.Selections = {{1, 1, 1, 5}};
    grid.ToggleCellSelection(1, 1);
    grid.ToggleCellSelection(1, 3);
    EXPECT_EQ(s.Rects(), (std::vector<ui::TGridRect>{{1, 2, 1, 2}, {1, 4, 1, 5}}));
    grid.Selections = {{1, 1, 4, 1}};
    grid.ToggleCellSelection(4, 1);
    grid.ToggleCellSelection(2, 1);
    EXPECT_EQ(s.Rects(), (std::vector<ui::TGridRect>{{1, 1, 1, 1}, {3, 1, 3, 1}}));

    grid.Selections = {{4, 4, 4, 4}};
    grid.ToggleCellSelection(4, 4); // the only rectangle stays
    EXPECT_EQ(s.Rects(), (std::vector<ui::TGridRect>{{4, 4, 4, 4}}));

    grid.Selections = {{1, 1, 2, 2}, {5, 5, 5, 5}};
    struct Case { int n; ui::TGridCoord cell; };
    // Cells are numbered row by row inside a rectangle, then on through the next one: the 2 x 2
    // block holds 0 to 3, (5, 5) is 4, and 5 is past the end.
    for (const Case& c : std::vector<Case>{{0, {1, 1}}, {1, {2, 1}}, {2, {1, 2}}, {4, {5, 5}}, {5, {-1, -1}}})
        EXPECT_EQ(grid.GetSelectionCell(c.n), c.cell) << c.n;
}

TEST(GridSelection, MoveAnchorExtendsTheLastRectangle)
{
    SelectionFixture s;
    TBrakvelCustomGrid& grid = *s.grid;
    grid.FocusCell(2, 2, true, true);
    // The roles are reversed against FocusCell: the current cell (2, 2) stays and the anchor
    // moves, so the rectangle flips over when the anchor passes to the other side.
    grid.MoveAnchorTo({4, 5});
    EXPECT_EQ(grid.Selections[0], (ui::TGridRect{2, 2, 4, 5}));
    grid.MoveAnchorTo({1, 1});
    EXPECT_EQ(grid.Selections[0], (ui::TGridRect{1, 1, 2, 2}));
    EXPECT_EQ(grid.Anchor, (ui::TGridCoord{1, 1}));
}

TEST(GridSelection, HoverFadesInFourStepsAndOut)
{
    // Declared before the fixture so that it outlives the grid whose fade runs on it.
    sys::TestClock clock;
    SelectionFixture s;
    TBrakvelCustomGrid& grid = *s.grid;
    const int cols = grid.ColCount();
    // Cell (2, 3): x 130..194, y 54..71 in the grid; the grid sits at the host's origin.
    const QPoint inside = s.f.host->mapToGlobal(QPoint(140, 60));
    ui::SetCursorPosSource([inside] { return inside; });
    grid.SetHotCell(140, 60);
    const int cell = 3 * cols + 2;
    const int rowHeader = 3 * cols;
    EXPECT_EQ(grid.HighlightLevels[cell], 1);
    EXPECT_EQ(grid.HighlightLevels[rowHeader], 1); // the row's fixed cell tracks
    for (int level = 2; level <= 4; ++level) {
        clock.Advance(50);
        EXPECT_EQ(grid.HighlightLevels[cell], level);
    }
    clock.Advance(50);
    EXPECT_EQ(grid.HighlightLevels[cell], 4);
    EXPECT_EQ(grid.LitEntries(), (std::set<int>{rowHeader, cell}));
    EXPECT_EQ(grid.HighlightTimer, 0); // nothing changed: the fade stopped

    // The cursor source still reports a point inside the cell, so this flag is what makes the fade
    // run down.
    grid.MouseOutside = true;
    grid.SetHotCell(140, 60); // restarts the fade, which now dims
    for (int level = 3; level >= 0; --level) {
        clock.Advance(50);
        EXPECT_EQ(grid.HighlightLevels[cell], level);
    }
    EXPECT_TRUE(grid.LitEntries().empty());
}

TEST(GridSelection, ContextRequestLightsTheCellFirst)
{
    SelectionFixture s;
    TBrakvelCustomGrid& grid = *s.grid;
    std::vector<ui::TGridCoord> requests;
    struct Recorder {
        std::vector<ui::TGridCoord>* requests;
        void Popup(rtl::TObject*, QPoint&, int col, int row, bool& handled)
        {
            requests->push_back({col, row});
            handled = true;
        }
    } recorder{&requests};
    grid.OnContextPopup = TContextPopupEvent(&recorder, &Recorder::Popup);
    grid.ContextPopup(140, 60);
    EXPECT_TRUE(requests.empty());
    EXPECT_EQ(grid.PopupCell, (ui::TGridCoord{2, 3}));
    // ContextPopup notes the cell at once but defers the event, so the handler runs only here.
    QCoreApplication::processEvents();
    EXPECT_EQ(requests, (std::vector<ui::TGridCoord>{{2, 3}}));
}

TEST(GridSelection, HotButtonAndHitState)
{
    SelectionFixture s;
    TBrakvelCustomGrid& grid = *s.grid;
    const rtl::TRect button{100, 20, 117, 37};
    grid.SetHotButtonRect(button);
    grid.HitAction = 1001;
    grid.PressedRect = button;
    grid.MousePos = QPoint(105, 25);
    grid.CancelHitState();
    EXPECT_EQ(grid.HitAction, -1);
    EXPECT_EQ(grid.PressedRect, rtl::TRect{});
    EXPECT_EQ(grid.HotButtonRect, button); // the mouse still rests on it
    grid.MousePos = QPoint(5, 5);
    // The pressed state was dropped by the first call already; the hot rectangle goes only now
    // that the mouse has left it.
    grid.CancelHitState();
    EXPECT_EQ(grid.HotButtonRect, rtl::TRect{});
}
