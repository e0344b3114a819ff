/*
 * Drives a drawn grid through its public calls and synthetic Qt events, and compares positions,
 * selection, editing and painting with exact numbers. A small subclass keeps cell texts in a map,
 * which the grid reads and writes through its edit events, and notes the state handed to it for
 * each drawn cell. The fixture gives each test a fresh, shown grid of fixed size, so expected
 * pixels follow from cells of 50 by 20 plus a one-pixel line. Keys go to the grid or its editor,
 * mouse events to the viewport, and the results are read back at once.
 */
#include "platform/ui/CustomDrawGrid.h"
#include "platform/ui/GridInplaceEdit.h"
#include "platform/rtl/Exceptions.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollBar>

#include <gtest/gtest.h>

#include <map>
#include <utility>

namespace {

// A grid that keeps its cells' texts and records what it was asked to draw.
class TextGrid : public ui::TCustomDrawGrid {
public:
    TextGrid()
    {
        // Without a frame the cells start at the widget's own edge, so the pixel numbers in the
        // tests need no border added.
        setFrameShape(QFrame::NoFrame);
        SetDefaultRowHeight(20);
        SetDefaultColWidth(50);
        // From here on the editor takes its text from the map and writes it back there, so a test
        // can seed a cell or check it directly.
        OnGetEditText = ui::TGetEditEvent(this, &TextGrid::GetText);
        OnSetEditText = ui::TSetEditEvent(this, &TextGrid::PutText);
    }
    // Asking for a cell that has no text yet adds an empty one to the map.
    void GetText(QWidget*, int col, int row, QString& value) { value = texts[{col, row}]; }
    void PutText(QWidget*, int col, int row, const QString& value) { texts[{col, row}] = value; }

    std::map<std::pair<int, int>, QString> texts;
    // Holds the last state drawn for each cell; a cell that was not painted has no entry until
    // someone looks it up with [].
    std::map<std::pair<int, int>, ui::TGridDrawState> drawn;
    using ui::TCustomDrawGrid::DeleteRow;

protected:
    void DrawCell(int col, int row, const rtl::TRect&, ui::TGridDrawState state) override { drawn[{col, row}] = state; }
};

// sendEvent delivers the key before it returns, so the event can live on the stack and the caller
// can check the grid right away. The text matters where a key is to be typed as a character and
// not just to navigate.
void Key(QWidget* target, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier, const QString& text = {})
{
    QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
    QApplication::sendEvent(target, &press);
}

class CustomDrawGridTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The expected pages, scroll positions and rectangles in the tests rest on this size
        // together with the default row and column sizes.
        grid.resize(321, 201); // 6 columns of 50 + line, 9 rows of 20 + line fit whole
        grid.SetColCount(10);
        grid.SetRowCount(1000);
        grid.show();
        grid.activateWindow();
        grid.setFocus();
    }
    TextGrid grid;
};

TEST_F(CustomDrawGridTest, CellsAndPointsMapOntoEachOtherAcrossScrolling)
{
    // Column 0 takes 0 to 49 and its line pixel 50, so column 1 starts at 51; right and bottom are
    // exclusive and leave out the cell's own line.
    EXPECT_EQ(grid.CellRect(1, 1), (rtl::TRect{51, 21, 101, 41}));
    EXPECT_EQ(grid.MouseCoord(75, 30), (ui::TGridCoord{1, 1}));
    EXPECT_EQ(grid.MouseCoord(50, 30).X, 0); // the line belongs to the cell before it
    grid.SetTopRow(500);
    EXPECT_EQ(grid.MouseCoord(75, 30), (ui::TGridCoord{1, 500}));
    // Row 2 is now scrolled out between the fixed row and row 500, and such a cell has an empty
    // rectangle.
    EXPECT_TRUE(rtl::IsRectEmpty(grid.CellRect(1, 2)));
    // Two columns with the line between them: 51 + 50 + 1 + 50 = 152, and downwards 21 + 20 + 1 +
    // 20 = 62.
    EXPECT_EQ(grid.BoxRect(1, 500, 2, 501), (rtl::TRect{51, 21, 152, 62}));
    // Scroll bars count cells.
    EXPECT_EQ(grid.verticalScrollBar()->value(), 499);
    // Columns run from 0 to 9, so 10 is the first index refused.
    EXPECT_THROW(grid.MoveColRow(10, 1, true, true), rtl::EInvalidOperation);
}

// A grid scrolled to its end and then made taller shows the rows above again rather than
// empty room below; one that keeps its height keeps its place.
TEST_F(CustomDrawGridTest, GrowingPastTheLastPageScrollsBack)
{
    grid.SetRowCount(5); // a head and four rows
    // 42 pixels hold the head and one row, 21 each, which lets the last row, 4, stand at the top.
    grid.resize(321, 42);
    grid.SetTopRow(4);
    grid.resize(321, 200);
    EXPECT_EQ(grid.TopRow(), 1);
    EXPECT_EQ(grid.verticalScrollBar()->value(), 0);

    grid.SetRowCount(20);
    grid.SetTopRow(10);
    // Rows 10 to 19 need 210 pixels and the head 21. Neither 100 nor 201 pixels can show them all,
    // so the top row has no reason to move.
    grid.resize(321, 100);
    EXPECT_EQ(grid.TopRow(), 10);
    grid.resize(321, 201);
    EXPECT_EQ(grid.TopRow(), 10) << "rows 10 to 18 fill it";
    // All 20 rows take 420 pixels, so the grid goes back to the first row below the head.
    grid.resize(321, 600);
    EXPECT_EQ(grid.TopRow(), 1);
}

TEST_F(CustomDrawGridTest, KeysMoveByCellsAndPagesAndShiftExtendsTheSelection)
{
    // The page is taken from the grid before any key is sent, since all later rows are counted
    // from it.
    const int page = grid.VisibleRowCount();
    Key(&grid, Qt::Key_PageDown);
    EXPECT_EQ(grid.Row(), 1 + page);
    EXPECT_EQ(grid.TopRow(), 1 + page);
    Key(&grid, Qt::Key_Right, Qt::ShiftModifier);
    Key(&grid, Qt::Key_Down, Qt::ShiftModifier);
    // The cell reached by Page Down stays the anchor, and the two shifted keys move the opposite
    // corner one column and one row on.
    EXPECT_EQ(grid.Selection(), (ui::TGridRect{1, 1 + page, 2, 2 + page}));
    Key(&grid, Qt::Key_End, Qt::ControlModifier);
    EXPECT_EQ(grid.Row(), 999);
    EXPECT_EQ(grid.Col(), 9);
    // Without Shift the selection shrinks to the new current cell.
    EXPECT_EQ(grid.Selection(), (ui::TGridRect{9, 999, 9, 999}));
}

TEST_F(CustomDrawGridTest, SelectCellRefusalKeepsTheCurrentCell)
{
    struct Refuse {
        // Row 2 alone is refused. Down from row 1 asks for it and stays put, while a direct jump
        // to row 3 does not ask about the rows passed over.
        void Check(QWidget*, int, int row, bool& can) { can = row != 2; }
    } refuse;
    grid.OnSelectCell = ui::TSelectCellEvent(&refuse, &Refuse::Check);
    Key(&grid, Qt::Key_Down);
    EXPECT_EQ(grid.Row(), 1);
    grid.SetRow(3);
    EXPECT_EQ(grid.Row(), 3);
}

TEST_F(CustomDrawGridTest, EnterOpensTheEditorOnTheCellAndEnterAgainWritesTheText)
{
    // Editing has to be switched on first, added to the options already set so that those stay.
    grid.SetOptions(grid.Options() + ui::TGridOptions{ui::goEditing});
    grid.texts[std::pair(1, 1)] = QStringLiteral("old");
    Key(&grid, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
    ASSERT_TRUE(grid.EditorMode());
    ui::TInplaceEdit* editor = grid.InplaceEditor();
    ASSERT_NE(editor, nullptr);
    EXPECT_TRUE(editor->isVisible());
    EXPECT_EQ(editor->text(), QStringLiteral("old"));
    // The editor covers the cell without its lines: the same corner as CellRect(1, 1), given here
    // as width and height.
    EXPECT_EQ(editor->geometry(), QRect(51, 21, 50, 20));
    editor->setText(QStringLiteral("new"));
    Key(editor, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
    EXPECT_FALSE(grid.EditorMode());
    EXPECT_FALSE(editor->isVisible());
    EXPECT_EQ(grid.texts[std::pair(1, 1)], QStringLiteral("new"));
    // Navigation keys in the editor go to the grid.
    Key(&grid, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
    EXPECT_TRUE(editor->isVisible());
    Key(editor, Qt::Key_Down);
    // Leaving the cell by a key stores the text as Enter does. The typed letter had replaced "new"
    // and not been added to it, so the cell now holds just "a".
    EXPECT_EQ(grid.Row(), 2);
    EXPECT_EQ(grid.texts[std::pair(1, 1)], QStringLiteral("a"));
}

TEST_F(CustomDrawGridTest, DraggingAColumnEdgeSizesAndAHeaderDragMovesTheColumn)
{
    grid.SetOptions(grid.Options() + ui::TGridOptions{ui::goColSizing, ui::goColMoving});
    struct Moves {
        void Moved(QWidget*, int from, int to) { log.push_back({from, to}); }
        std::vector<std::pair<int, int>> log;
    } moves;
    grid.OnColumnMoved = ui::TMovedEvent(&moves, &Moves::Moved);
    // A width unlike the default marks column 2, so that it can be recognised after the move.
    grid.SetColWidths(2, 30);
    QWidget* view = grid.viewport();
    // Column 1 ends at 101, so a press at 100 in the header takes hold of its edge.
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(100, 10), QPointF(view->mapToGlobal(QPoint(100, 10))),
                      Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(view, &press);
    EXPECT_EQ(grid.GridState(), ui::gsColSizing);
    // No move is sent in between, so the release position itself sets the width: 20 pixels further
    // right makes 50 into 70.
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(120, 10), QPointF(view->mapToGlobal(QPoint(120, 10))),
                        Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(view, &release);
    EXPECT_EQ(grid.ColWidths(1), 70);
    EXPECT_EQ(grid.GridState(), ui::gsNormal);

    // Column 1 now ends at 121 and column 2 spans 122 to 152, so 135 lies well away from both
    // edges and starts a move, not a sizing.
    QMouseEvent pressHeader(QEvent::MouseButtonPress, QPointF(135, 10), QPointF(), Qt::LeftButton,
                            Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(view, &pressHeader);
    EXPECT_EQ(grid.GridState(), ui::gsColMoving);
    // A move event names no button of its own but reports the left one as held. At 260 the pointer
    // is over column 5, which spans 255 to 305.
    QMouseEvent move(QEvent::MouseMove, QPointF(260, 10), QPointF(), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(view, &move);
    QMouseEvent releaseHeader(QEvent::MouseButtonRelease, QPointF(260, 10), QPointF(), Qt::LeftButton, Qt::NoButton,
                              Qt::NoModifier);
    QApplication::sendEvent(view, &releaseHeader);
    ASSERT_EQ(moves.log.size(), 1u);
    EXPECT_EQ(moves.log[0].first, 2);
    EXPECT_EQ(grid.ColWidths(moves.log[0].second), 30); // the width travels with the column
}

TEST_F(CustomDrawGridTest, DeletingARowMovesTheRowsBelowUp)
{
    // The odd height marks row 5, which must turn up as row 4 once row 3 is gone.
    grid.SetRowHeights(5, 33);
    grid.DeleteRow(3);
    EXPECT_EQ(grid.RowCount(), 999);
    EXPECT_EQ(grid.RowHeights(4), 33);
}

TEST_F(CustomDrawGridTest, PaintingDrawsTheShownCellsWithTheirStates)
{
    grid.SetSelection({1, 1, 2, 2});
    // grab renders the widget into a pixmap and so runs the painting code without waiting for a
    // paint event.
    grid.grab();
    EXPECT_TRUE(grid.drawn[std::pair(0, 0)].Contains(ui::gdFixed));
    EXPECT_TRUE(grid.drawn[std::pair(2, 2)].Contains(ui::gdSelected));
    EXPECT_FALSE(grid.drawn[std::pair(3, 3)].Contains(ui::gdSelected));
    // Row 20 would start at 420, far below the view. count looks without adding an entry, unlike
    // [].
    EXPECT_EQ(grid.drawn.count({0, 20}), 0u);
}

} // namespace
