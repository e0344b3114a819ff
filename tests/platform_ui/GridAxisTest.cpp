/*
 * Checks the grid's layout arithmetic on plain numbers, with no widget involved. A helper lays out
 * both axes in two steps, first the fixed cells and then the scrolled ones up to the view's edge,
 * and the tests feed the result to the functions that find cells, rectangles, sizing edges and
 * scroll limits. Most checks are tables of cases worked out by hand from a pitch of 65 pixels
 * across and 25 down. Scrolled layouts differ just in the first column shown after the fixed one.
 */
#include "platform/ui/GridAxis.h"

#include <gtest/gtest.h>

#include <vector>

using namespace ui;

namespace {

// A grid of cells 64 wide and 24 high with one fixed column and row and lines of `line` pixels.
TGridDrawInfo Build(int width, int height, int line = 1, int leftCol = 1, int topRow = 1, int cols = 10,
                    int rows = 100000)
{
    TGridDrawInfo info;
    // The fixed part has to come first, since the visible cells are laid out from where it ends.
    CalcFixedAxis(info.Horz, line, 1, leftCol, cols, [](int) { return 64; });
    CalcFixedAxis(info.Vert, line, 1, topRow, rows, [](int) { return 24; });
    CalcAxis(info.Horz, width);
    CalcAxis(info.Vert, height);
    return info;
}

} // namespace

TEST(GridAxis, LayoutOfAGrid200Wide)
{
    // Column 0 with its line ends at 65, column 1 at 130, column 2 at 195. Column 3 would need
    // 260, so it is shown in part: the last full cell is 2, while the grid still reaches the
    // view's edge at 200.
    const TGridDrawInfo info = Build(200, 100);
    EXPECT_EQ(info.Horz.FixedBoundary, 65);
    EXPECT_EQ(info.Horz.LastFullCell, 2);
    EXPECT_EQ(info.Horz.FullVisBoundary, 195);
    EXPECT_EQ(info.Horz.GridBoundary, 200);
    EXPECT_EQ(AxisLinePos(info.Horz, 2), 130);
    EXPECT_EQ(info.Vert.LastFullCell, 3); // 25 + 3 * 25 = 100
}

TEST(GridAxis, FirstCellCountsAsFullEvenWhenItDoesNotFit)
{
    // Column 1 would need to reach 129 but the view ends at 80. It is still reported as the last
    // full cell, so a caller gets no index below the first scrollable one.
    const TGridDrawInfo info = Build(80, 100);
    EXPECT_EQ(info.Horz.LastFullCell, 1);
    EXPECT_EQ(info.Horz.GridBoundary, 80);
}

TEST(GridAxis, PointToCell)
{
    const TGridDrawInfo info = Build(200, 100, 1, 1);
    // With column 5 first, position 70 falls in column 5, while 10 still hits the fixed column,
    // which does not scroll.
    const TGridDrawInfo scrolled = Build(200, 100, 1, 5);
    struct Case { const TGridDrawInfo* info; int pos; int cell; };
    const std::vector<Case> cases = {
        {&info, 0, 0},    {&info, 64, 0},   {&info, 65, 1},  {&info, 70, 1},      {&info, 129, 1},
        {&info, 130, 2},  {&info, 199, 3},  {&scrolled, 70, 5}, {&scrolled, 10, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(AxisCellAt(c.info->Horz, c.pos), c.cell) << c.pos;
    // Three columns end at 195, so 500 lies in the empty room behind them and gives -1.
    const TGridDrawInfo narrow = Build(1000, 100, 1, 1, 1, 3);
    EXPECT_EQ(AxisCellAt(narrow.Horz, 500), -1);
}

TEST(GridAxis, CellRectangles)
{
    const TGridDrawInfo info = Build(200, 100);
    const TGridDrawInfo scrolled = Build(200, 100, 1, 4);
    // A mirror of -1 leaves the rectangle as it is; other values are the width to mirror in. With
    // 300, the span 65 to 129 becomes 300 - 129 = 171 to 300 - 65 = 235. The line flag adds the
    // line pixel at the right and the bottom, 129 to 130 and 24 to 25.
    struct Case { const TGridDrawInfo* info; TGridRect cells; bool line; int mirror; rtl::TRect expected; };
    const std::vector<Case> cases = {
        {&info, {1, 0, 1, 0}, false, -1, {65, 0, 129, 24}},
        {&info, {1, 0, 1, 0}, true, -1, {65, 0, 130, 25}},
        {&info, {0, 1, 0, 1}, false, -1, {0, 25, 64, 49}},
        {&info, {3, 1, 3, 1}, false, -1, {195, 25, 200, 49}},   // the partly shown column
        {&info, {1, 1, 9, 1}, false, -1, {65, 25, 200, 49}},    // clipped to the view
        {&info, {5, 1, 5, 1}, false, -1, {}},                   // beyond the view
        {&info, {2, 1, 1, 1}, false, -1, {}},                   // reversed
        {&scrolled, {2, 1, 3, 1}, false, -1, {}},               // scrolled out
        {&scrolled, {2, 1, 4, 1}, false, -1, {65, 25, 129, 49}}, // cut at the first shown column
        {&info, {1, 0, 1, 0}, false, 300, {171, 0, 235, 24}},   // mirrored
    };
    for (const Case& c : cases)
        EXPECT_EQ(GridRectToScreenRect(*c.info, c.cells, c.line, c.mirror), c.expected)
            << c.cells.Left << "," << c.cells.Top << "-" << c.cells.Right;
}

TEST(GridAxis, SizingZones)
{
    const TGridOptions sizing{goColSizing, goRowSizing};
    const TGridDrawInfo info = Build(200, 100);
    const TGridDrawInfo noLines = Build(200, 100, 0);
    // An index of -1 goes with the normal state, where the position and offset are not compared.
    // Column 1 has its line at 129 and can be caught from 126 to 133. Without lines it ends at
    // 128, and the zone moves to 125 to 132.
    struct Case { const TGridDrawInfo* info; TGridOptions options; int x, y; bool rtl; TGridState state; int index, pos; };
    const std::vector<Case> cases = {
        {&info, sizing, 125, 5, false, gsNormal, -1, 0},
        {&info, sizing, 126, 5, false, gsColSizing, 1, 129},
        {&info, sizing, 133, 5, false, gsColSizing, 1, 129},
        {&info, sizing, 134, 5, false, gsNormal, -1, 0},
        {&info, sizing, 129, 30, false, gsNormal, -1, 0},             // not in the header row
        {&info, {goRowSizing}, 129, 5, false, gsNormal, -1, 0},
        {&info, sizing, 199, 5, false, gsColSizing, 3, 200},           // end of the view
        {&noLines, sizing, 125, 5, false, gsColSizing, 1, 128},        // still 7 pixels: 125..132
        {&noLines, sizing, 132, 5, false, gsColSizing, 1, 128},
        {&noLines, sizing, 133, 5, false, gsNormal, -1, 0},
        {&info, sizing, 10, 48, false, gsRowSizing, 1, 49},
        {&info, {goColSizing}, 10, 48, false, gsNormal, -1, 0},
    };
    for (const Case& c : cases) {
        // Column edges are caught in the fixed row and row edges in the fixed column, each when
        // its own option is set. At (10, 48) the pointer is beside row 1, which ends at 25 + 24 =
        // 49.
        const TGridSizing s = CalcSizingState(*c.info, c.options, c.x, c.y, 300, c.rtl);
        EXPECT_EQ(s.State, c.state) << c.x << "," << c.y;
        EXPECT_EQ(s.Index, c.index) << c.x << "," << c.y;
        if (s.State != gsNormal) {
            EXPECT_EQ(s.SizingPos, c.pos) << c.x;
            // The offset is signed: caught at 126 it is 3, caught at 133 it is -4. Adding it to
            // the pointer gives the edge itself, so the edge does not jump when the drag begins.
            EXPECT_EQ(s.SizingOfs, c.pos - (c.state == gsRowSizing ? c.y : c.x));
        }
    }
    // Mirrored: a point at client width - 129 is the end of column 1 seen from the right.
    const TGridSizing mirrored = CalcSizingState(info, sizing, 300 - 129, 5, 300, true);
    // The state and column are the same as for the unmirrored point 129.
    EXPECT_EQ(mirrored.State, gsColSizing);
    EXPECT_EQ(mirrored.Index, 1);
}

TEST(GridAxis, MaximumFirstCellShowingACell)
{
    // The result is the furthest first cell that still shows the wanted one in full, found by
    // counting back from that cell.
    const TGridDrawInfo info = Build(200, 100);
    EXPECT_EQ(CalcMaxCell(info.Horz, 9), 8);  // 65 + 2 * 65 = 195 fits, three do not
    // The first scrollable cell has nothing before it to count back to, so it is its own answer.
    EXPECT_EQ(CalcMaxCell(info.Horz, 1), 1);
    EXPECT_EQ(CalcMaxCell(info.Vert, 99999), 99997); // 25 + 3 * 25 = 100
    TGridDrawInfo hidden;
    // Column 3 has no width. Counting back from 4, the fixed column and columns 4 and 2 take 3 *
    // 65 = 195 of 200, so the answer is 2; with column 3 at full width it would be 3.
    CalcFixedAxis(hidden.Horz, 1, 1, 1, 5, [](int i) { return i == 3 ? 0 : 64; });
    CalcAxis(hidden.Horz, 200);
    EXPECT_EQ(CalcMaxCell(hidden.Horz, 4), 2); // the hidden column costs nothing
}

TEST(GridAxis, RestrictCoord)
{
    struct Case { TGridCoord in, out; };
    for (const Case& c : std::vector<Case>{{{5, 5}, {4, 5}}, {{-1, 0}, {1, 1}}, {{2, 9}, {2, 6}}}) {
        TGridCoord coord = c.in;
        // The bounds are inclusive, with the lower pair first and the upper pair second. Each
        // coordinate is held on its own: {5, 5} becomes {4, 5} because just the column is over its
        // limit.
        RestrictCoord(coord, 1, 1, 4, 6);
        EXPECT_EQ(coord, c.out);
    }
}
