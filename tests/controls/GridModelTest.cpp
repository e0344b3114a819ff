/*
 * Checks the side of TBrakvelCustomGrid that needs no painting: columns, widths, row counts,
 * sorting, cell texts, geometry and scrolling. The tests build a GridFixture around a fresh grid,
 * drive it through its setters and read its state back directly. GridFixture::Count turns fired
 * events into a number, and CountingGrid does the same for repaints. State carries over from step
 * to step within a test, so the expected numbers depend on the order of the statements.
 */
#include "ControlHost.h"
#include "controls/BrakvelCustomGrid.h"
#include "gfx/SharedFonts.h"
#include "gfx/StringFormat.h"

#include <gtest/gtest.h>

#include <QFont>

using namespace bkv::controls::grids;

namespace {

// A grid that counts its whole repaints.
class CountingGrid : public TBrakvelCustomGrid {
public:
    using TBrakvelCustomGrid::TBrakvelCustomGrid;
    // Calls made by the base constructor are not counted, since they cannot reach this override
    // yet. Setters called later can count, so a test resets this to 0 before measuring.
    int invalidations = 0;
    void Invalidate() override
    {
        ++invalidations;
        TBrakvelCustomGrid::Invalidate();
    }
};

struct GridFixture {
    ControlHost f;
    CountingGrid* grid;
    int events = 0;

    explicit GridFixture(int width = 200, int height = 100) : grid(new CountingGrid(f.root))
    {
        grid->SetHAlign(ui::alLeft);
        grid->SetVAlign(ui::alTop);
        grid->SetWidth(width);
        grid->SetHeight(height);
    }
    void Count(rtl::TObject*) { ++events; }
};

QStringList Captions(TBrakvelCustomGrid& grid)
{
    QStringList captions;
    for (int i = 0; i < grid.ColCount(); ++i)
        captions << grid.Columns().GetItem(i)->Caption();
    return captions;
}

// Yields the message of a thrown EGridError, or an empty string when action finishes normally.
// Exceptions of other types pass through and fail the test.
std::string ErrorOf(const std::function<void()>& action)
{
    try {
        action();
    } catch (const EGridError& e) {
        return e.what();
    }
    return {};
}

} // namespace

TEST(GridColumns, NewGridAndColumnCounts)
{
    GridFixture g;
    TBrakvelCustomGrid& grid = *g.grid;
    EXPECT_EQ(Captions(grid), (QStringList{"C0", "C1", "C2", "C3", "C4"}));
    EXPECT_EQ(grid.GetColWidth(4), 64);
    EXPECT_EQ(grid.RowCount(), 5);
    EXPECT_EQ(grid.FixedCols(), 1);
    EXPECT_EQ(grid.FixedRows, 1);
    EXPECT_EQ((ui::TGridCoord{grid.Col, grid.Row}), (ui::TGridCoord{1, 1}));
    EXPECT_EQ(grid.DefaultRowHeight, 17);
    EXPECT_EQ(grid.FixedColor, 0x1FC092);
    EXPECT_EQ(grid.ScrollBars, ui::ssBoth);
    // Counts columns that are not hidden, not columns that fit: five 64-pixel columns need 320
    // pixels, yet the grid is 200 wide.
    EXPECT_EQ(grid.VisibleColumns.size(), 5u);

    grid.SetColCount(7);
    EXPECT_EQ(Captions(grid).mid(5), (QStringList{"C5", "C6"}));
    grid.SetColCount(3);
    EXPECT_EQ(grid.VisibleColumns.size(), 3u);
    grid.SetColCount(4);
    EXPECT_EQ(grid.Columns().GetItem(3)->Caption(), "C7"); // the counter never goes back

    int data = 0;
    TBrakvelColumn* named = grid.Columns().Add("Name", &data);
    EXPECT_EQ(named->Caption(), "Name");
    EXPECT_EQ(named->Data, &data);
    EXPECT_EQ(named->GetDisplayName(), "Name");
    EXPECT_EQ(grid.Columns().CaptionCounter, 8);
    EXPECT_EQ(grid.GetColumn(4), named);

    // Reading with a bad index gives 0 or null, whereas writing with one throws EGridError. A
    // rejected SetFixedCols leaves the old count of 1 in place.
    EXPECT_EQ(grid.GetColWidth(-1), 0);
    EXPECT_EQ(grid.GetColWidth(grid.ColCount()), 0);
    EXPECT_EQ(grid.GetColumn(99), nullptr);
    EXPECT_EQ(ErrorOf([&] { grid.SetColWidth(grid.ColCount(), 50); }), "Grid index out of range");
    EXPECT_EQ(ErrorOf([&] { grid.SetFixedCols(-1); }), "Grid index out of range");
    EXPECT_EQ(ErrorOf([&] { grid.SetFixedCols(grid.ColCount()); }),
              "Fixed column count must be less than column count");
    EXPECT_EQ(grid.FixedCols(), 1);

    EXPECT_EQ(grid.Columns().Remove(named), 4);
    TBrakvelColumns elsewhere(nullptr);
    EXPECT_EQ(grid.Columns().Remove(elsewhere.Add("x", nullptr)), -1);
    EXPECT_EQ(grid.ColCount(), 4);
    EXPECT_EQ(grid.VisibleColumns.size(), 4u);
}

TEST(GridColumns, HiddenColumnsAndMoves)
{
    GridFixture g;
    TBrakvelCustomGrid& grid = *g.grid;
    TBrakvelColumns& columns = grid.Columns();
    columns.GetItem(2)->SetVisible(false);
    EXPECT_EQ(grid.VisibleColumns.size(), 4u);
    // GetColumn indexes the visible columns while GetItem indexes the whole collection: with C2
    // hidden, position 2 is C3 in the first and still C2 in the second.
    EXPECT_EQ(grid.GetColumn(2)->Caption(), "C3");
    columns.GetItem(2)->SetVisible(true);

    columns.GetItem(1)->SetWidth(90);
    std::vector<std::pair<int, int>> moves;
    struct Recorder {
        std::vector<std::pair<int, int>>* moves;
        void Moved(rtl::TObject*, int from, int to) { moves->push_back({from, to}); }
    } recorder{&moves};
    grid.OnColumnMoved = TCheckboxToggleEvent(&recorder, &Recorder::Moved);
    // The target index is the position after removal: taking C1 out leaves C0 C2 C3 C4, and
    // inserting at 3 puts it before C4.
    grid.ColumnMoved(1, 3);
    EXPECT_EQ(Captions(grid), (QStringList{"C0", "C2", "C3", "C1", "C4"}));
    EXPECT_EQ(grid.GetColWidth(3), 90); // the width travels with the column
    EXPECT_EQ(grid.GetColWidth(1), 64);
    EXPECT_EQ(moves, (std::vector<std::pair<int, int>>{{1, 3}}));

    grid.SortBy(columns.GetItem(3));
    // The column is deleted while it is the sort column. Its removal must clear the grid's
    // reference to it, or SortColumn() would return a dangling pointer.
    delete columns.GetItem(3);
    EXPECT_EQ(grid.SortColumn(), nullptr);
    EXPECT_EQ(grid.VisibleColumns.size(), 4u);
}

TEST(GridColumns, StretchAndAutoSizeFlags)
{
    GridFixture g(400);
    TBrakvelCustomGrid& grid = *g.grid;
    grid.SetColCount(3);
    grid.SetFixedCols(0);
    TBrakvelColumns& columns = grid.Columns();
    columns.GetItem(0)->SetWidth(100);
    columns.GetItem(2)->SetWidth(80);
    columns.GetItem(0)->SetAutoStretch(true);
    // Setting the flag on column 1 takes it away from column 0: one column stretches at a time.
    columns.GetItem(1)->SetAutoStretch(true);
    EXPECT_FALSE(columns.GetItem(0)->AutoStretch());
    grid.OnAfterColSizing = rtl::TNotifyEvent(&g, &GridFixture::Count);

    grid.StretchColumns();
    EXPECT_EQ(grid.GetColWidth(1), 216);
    EXPECT_EQ(g.events, 1);
    grid.StretchColumns();
    EXPECT_EQ(g.events, 1); // unchanged width, no event

    grid.SetWidth(150); // the resize stretches
    // The other two columns need 180 pixels and the grid now has 150, so nothing is left over and
    // the width stops at a floor of 16.
    EXPECT_EQ(grid.GetColWidth(1), 16);
    EXPECT_EQ(g.events, 2);

    columns.GetItem(1)->SetAutoSize(true);
    EXPECT_FALSE(columns.GetItem(1)->AutoStretch());
}

TEST(GridColumns, AutoSizeMeasuresCaptionAndTexts)
{
    GridFixture g(400);
    TBrakvelCustomGrid& grid = *g.grid;
    std::vector<void*> rows{reinterpret_cast<void*>(1), reinterpret_cast<void*>(2), reinterpret_cast<void*>(3)};
    grid.RowList = &rows;
    grid.SetRowCount(4);
    struct Texts {
        void Get(rtl::TObject*, TBrakvelColumn*, void* row, QString& value, rtl::TColor&)
        {
            if (row == reinterpret_cast<void*>(2))
                value = "a rather wide cell text";
            else if (row)
                value = "x";
        }
    } texts;
    grid.OnGetBoundText = TGetBoundTextEvent2(&texts, &Texts::Get);
    TBrakvelColumn* column = grid.Columns().GetItem(1);
    column->SetCaption("Hd");

    const QRectF layout(0, 0, 1000, 1000);
    const int wide = static_cast<int>(MeasureString("a rather wide cell text", *grid.CellFont, layout, nullptr, nullptr).width());
    EXPECT_TRUE(grid.AutoSizeColumn(column));
    // Row 3's "x" is measured after the wide text: the widest counts.
    EXPECT_EQ(column->Width(), wide + 2 + 8);
    EXPECT_FALSE(grid.AutoSizeColumn(column));

    grid.SetRowCount(1); // no data rows: the caption alone, no minimum
    column->SetMinWidth(300);
    EXPECT_TRUE(grid.AutoSizeColumn(column));
    const int caption = static_cast<int>(MeasureString("Hd", *grid.HeaderFont, layout, nullptr, nullptr).width() + 2.0);
    EXPECT_EQ(column->Width(), caption + 8);

    TBrakvelColumn* plain = grid.Columns().GetItem(2);
    plain->SetWidth(90);
    plain->SetMinWidth(120);
    EXPECT_EQ(plain->Width(), 90);
    plain->SetAutoSize(true);
    plain->SetMinWidth(121);
    EXPECT_EQ(plain->Width(), 121);
}

TEST(GridModel, RowCountsAndClickNewLine)
{
    GridFixture g;
    TBrakvelCustomGrid& grid = *g.grid;
    grid.SetRowCount(0);
    EXPECT_EQ(grid.RowCount(), 1);
    grid.SetRowCount(10);
    grid.FixedRows = 3;
    // Shrinking below the fixed rows lowers them too: 3 fixed rows become 2 when only 2 rows
    // remain.
    grid.SetRowCount(2);
    EXPECT_EQ(grid.FixedRows, 2);
    EXPECT_EQ(grid.RowCount(), 2);

    grid.FixedRows = 1;
    grid.SetRowCount(9);
    grid.SetShowClickNewLine(true); // adds the raw row after the data rows
    EXPECT_EQ(grid.RawRowCount, 10);
    EXPECT_EQ(grid.RowCount(), 9);
    grid.SetRowCount(4);
    EXPECT_EQ(grid.RawRowCount, 5);
    grid.Row = 4;
    grid.SetShowClickNewLine(false);
    EXPECT_EQ(grid.RawRowCount, 4);
    EXPECT_EQ(grid.RowCount(), 4);
    grid.SetShowClickNewLine(true);
    grid.SetRowCount(2); // the current cell never lands on the click-new-line row
    EXPECT_EQ(grid.Row, 1);
}

TEST(GridModel, SortingUpdateNestingAndTexts)
{
    GridFixture g;
    CountingGrid& grid = *g.grid;
    grid.OnColumnSort = rtl::TNotifyEvent(&g, &GridFixture::Count);
    TBrakvelColumn* a = grid.Columns().GetItem(1);
    TBrakvelColumn* b = grid.Columns().GetItem(2);
    // Sorting by the same column again flips the direction; a different column starts ascending,
    // whatever the old one had.
    const std::vector<std::pair<TBrakvelColumn*, TColumnSortMode>> steps = {
        {a, csmAscending}, {a, csmDescending}, {a, csmAscending}, {b, csmAscending}};
    for (const auto& [column, mode] : steps) {
        grid.SortBy(column);
        EXPECT_EQ(grid.SortColumn(), column);
        EXPECT_EQ(grid.Sorted(), mode);
    }
    EXPECT_EQ(g.events, 4);
    grid.SetSorted(csmAscending);
    EXPECT_EQ(g.events, 4);
    grid.SetSorted(csmNo);
    EXPECT_EQ(g.events, 5);

    grid.invalidations = 0;
    grid.BeginUpdate();
    grid.BeginUpdate();
    grid.EndUpdate();
    EXPECT_EQ(grid.invalidations, 0);
    grid.EndUpdate();
    EXPECT_EQ(grid.invalidations, 1);
    grid.EndUpdate();
    EXPECT_EQ(grid.invalidations, 2);

    grid.Columns().GetItem(1)->SetCaption("C1"); // the same caption repaints nothing
    EXPECT_EQ(grid.invalidations, 2);

    QColor brush;
    rtl::TColor gradient = 0;
    EXPECT_EQ(grid.GetCellText(1, 0, brush, gradient), "");
    struct Texts {
        void Plain(rtl::TObject*, int col, int row, QColor&, QString& value, rtl::TColor&)
        {
            value = QString("%1/%2").arg(col).arg(row);
        }
        void Bound(rtl::TObject*, TBrakvelColumn* column, void*, QString& value, rtl::TColor&)
        {
            value = "bound " + column->Caption();
        }
    } texts;
    std::vector<void*> rows{&texts};
    grid.RowList = &rows;
    grid.OnGetEditText = TGetTextEvent2(&texts, &Texts::Plain);
    EXPECT_EQ(grid.GetCellText(2, 1, brush, gradient), "2/1");
    grid.OnGetBoundText = TGetBoundTextEvent2(&texts, &Texts::Bound);
    EXPECT_EQ(grid.GetCellText(2, 1, brush, gradient), "bound C2");
    // The bound handler needs a row object. RowList has one entry, which serves row 1 because row
    // 0 is fixed, so row 2 falls back to the plain handler.
    EXPECT_EQ(grid.GetCellText(2, 2, brush, gradient), "2/2"); // no row object there
    EXPECT_EQ(grid.GetRowObject(0), nullptr);
    EXPECT_EQ(grid.GetRowObject(1), &texts);
}

TEST(GridGeometry, CellsPointsAndSizingZones)
{
    GridFixture g(200, 100);
    TBrakvelCustomGrid& grid = *g.grid;
    grid.SetColCount(10);
    // Each cell is followed by a 1-pixel line, so columns repeat every 65 pixels and rows every
    // 18: column 1 starts at 65 and row 1 at 18. Right and bottom are exclusive.
    EXPECT_EQ(grid.CellRect(1, 1), (rtl::TRect{65, 18, 129, 35}));
    EXPECT_EQ(grid.CellRect(2, 0), (rtl::TRect{130, 0, 194, 17}));
    EXPECT_EQ(grid.MouseCoord(70, 5), (ui::TGridCoord{1, 0}));
    EXPECT_EQ(grid.MouseCoord(199, 5), (ui::TGridCoord{3, 0}));
    EXPECT_EQ(grid.MouseCoord(5, 95).Y, -1); // below the five rows
    // Column 3 starts at 195 and is cut off at 200, so the mouse can hit it but it does not count
    // as visible. The fixed column is left out too, which leaves columns 1 and 2.
    EXPECT_EQ(grid.GetVisibleColCount(), 2);

    EXPECT_EQ(grid.CalcSizingState(129, 5).State, ui::gsNormal); // no sizing option
    grid.GridOptions.Include(ui::goColSizing);
    // Both 126 and 133 belong to the zone around the line at 129, and 134 no longer does. The zone
    // exists in the header row; y 20 is already in row 1.
    for (int x : {126, 133})
        EXPECT_EQ(grid.CalcSizingState(x, 5).Index, 1) << x;
    EXPECT_EQ(grid.CalcSizingState(134, 5).State, ui::gsNormal);
    EXPECT_EQ(grid.CalcSizingState(129, 20).State, ui::gsNormal);
}

TEST(GridGeometry, TopLeftScrollingAndWheel)
{
    GridFixture g(200, 100);
    TBrakvelCustomGrid& grid = *g.grid;
    grid.SetColCount(10);
    grid.SetRowCount(100);
    grid.OnTopLeftChanged = rtl::TNotifyEvent(&g, &GridFixture::Count);
    grid.MoveTopLeft(0, 0);
    EXPECT_EQ(g.events, 0);
    EXPECT_EQ(grid.TopLeft, (ui::TGridCoord{1, 1}));
    grid.MoveTopLeft(3, 20);
    EXPECT_EQ(g.events, 1);
    EXPECT_EQ(grid.TopLeft, (ui::TGridCoord{3, 20}));
    EXPECT_TRUE(grid.VertBar.Shown);
    // Position is a percentage of the scrollable range, counted from the first unfixed row: top
    // row 20 is 19 steps down. Were 4 rows visible, it would be 1900 / 95 = 20.
    EXPECT_EQ(grid.VertBar.Position, 19 * 100 / (100 - 1 - grid.GetVisibleRowCount()));

    grid.VertBar.Position = 100;
    grid.ScrollChanged(2, 0);
    EXPECT_EQ(grid.TopRow(), 100 - grid.GetVisibleRowCount());
    grid.HorzBar.Position = 0;
    grid.ScrollChanged(1, 0);
    EXPECT_EQ(grid.LeftCol(), 1);

    // Bringing a cell into view: below the view it becomes the last full row.
    grid.FocusCell(1, 1, true, true);
    EXPECT_EQ(grid.TopRow(), 1);
    grid.FocusCell(1, 50, true, true);
    EXPECT_EQ(grid.TopRow(), 50 - grid.GetVisibleRowCount() + 1);
    grid.GridOptions.Include(ui::goFixedColClick);
    // With goFixedColClick on, focusing a cell does not scroll the view, so the top row stays
    // where row 50 left it.
    grid.FocusCell(1, 80, true, true);
    EXPECT_EQ(grid.TopRow(), 50 - grid.GetVisibleRowCount() + 1);
    grid.GridOptions.Exclude(ui::goFixedColClick);

    struct Case { int row; int delta; bool handled; int after; };
    // One wheel call moves one row whatever the size of delta: -30 goes down one row and 480 goes
    // up one. At the last and the first row nothing moves and the call reports false.
    for (const Case& c : std::vector<Case>{{99, -120, false, 99}, {1, 120, false, 1}, {5, -30, true, 6}, {5, 480, true, 4}}) {
        grid.FocusCell(1, c.row, true, true);
        EXPECT_EQ(grid.DoMouseWheel({}, c.delta, {}), c.handled) << c.row;
        EXPECT_EQ(grid.Row, c.after) << c.row;
    }
}
