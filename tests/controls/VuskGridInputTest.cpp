/*
 * Sends mouse, key and context-menu events to the grid and checks how it moves, selects, edits,
 * sorts, sizes and fades. The fixture puts rows "a" to "d" on grid rows 1 to 4, so list index n is
 * grid row n + 1. Clicks address cells, and Click moves the real cursor along with the events.
 * Handlers are small local structs bound to the grid's events, and the fading tests replace real
 * time with a TestClock that they advance by hand.
 */
#include "VuskGridFixture.h"

#include "controls/VuskGridInplaceEdit.h"
#include "platform/sys/TestClock.h"

#include <QContextMenuEvent>
#include <QLineEdit>

#include <gtest/gtest.h>

namespace {

using bkv::controls::grids::csmAscending;
using bkv::controls::grids::csmDescending;

// For a move, button means the button held down, as Qt reports no causing button there. A move
// with the default is thus a drag, and one with Qt::NoButton is plain hovering. A release reports
// nothing as held.
void Mouse(QWidget* view, QEvent::Type type, QPoint p, Qt::MouseButton button = Qt::LeftButton,
           Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button);
    QMouseEvent event(type, QPointF(p), QPointF(view->mapToGlobal(p)), type == QEvent::MouseMove ? Qt::NoButton : button,
                      held, modifiers);
    QApplication::sendEvent(view, &event);
}

class VuskGridInput : public VuskGridFixture {
protected:
    void SetUp() override
    {
        VuskGridFixture::SetUp();
        Fill({"a", "b", "c", "d"});
    }
    void Click(int col, int row, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        const QPoint p = CellCentre(col, row);
        cursor.MoveTo(grid.viewport(), p);
        Mouse(grid.viewport(), QEvent::MouseButtonPress, p, Qt::LeftButton, modifiers);
        Mouse(grid.viewport(), QEvent::MouseButtonRelease, p, Qt::LeftButton, modifiers);
    }
};

TEST_F(VuskGridInput, EscapeDropsTheTypingThenCancelsTheRowThenReturnsToTheAnchor)
{
    grid.SetOptions(grid.Options() + ui::TGridOptions{ui::goEditing});
    // Row 2 holds "b". This click also sets the anchor, column 1, that the last Escape returns to.
    Click(1, 2);
    Key(&grid, Qt::Key_X, Qt::NoModifier, QStringLiteral("x")); // typing opens the editor
    ASSERT_TRUE(grid.EditorMode());
    Key(grid.GetInplaceEditor(), Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
    // Enter stored the text, so the row now counts as edited. The cursor stays in column 1, which
    // is why Right leads to column 2.
    EXPECT_EQ(grid.EditState(), 1);
    Key(&grid, Qt::Key_Right);
    Key(&grid, Qt::Key_Y, Qt::NoModifier, QStringLiteral("y"));
    ASSERT_TRUE(grid.EditorMode());
    Key(grid.GetInplaceEditor(), Qt::Key_Escape, Qt::NoModifier, QStringLiteral("\x1b"));
    EXPECT_FALSE(grid.EditorMode());
    // The first Escape ends the editor and discards the "y", but the change made to the row before
    // it is still pending.
    EXPECT_EQ(grid.EditState(), 1);
    Key(&grid, Qt::Key_Escape);
    EXPECT_EQ(grid.EditState(), 0);
    EXPECT_EQ(list.calls.back(), "cancel b");
    // The second Escape cancels the row without moving the cursor; only the third one goes back to
    // the anchor.
    EXPECT_EQ(grid.Col(), 2);
    Key(&grid, Qt::Key_Escape);
    EXPECT_EQ(grid.Col(), 1);
    EXPECT_EQ(grid.Row(), 2);
}

TEST_F(VuskGridInput, UpAndDownPassRowsThatRefuseTheSelection)
{
    struct Refuse {
        int refused;
        void Check(QWidget*, int, int row, bool& can) { can = row != refused; }
    } refuse{3};
    grid.OnSelectCell = ui::TSelectCellEvent(&refuse, &Refuse::Check);
    grid.SetRow(2);
    Key(&grid, Qt::Key_Down);
    // Row 3 refuses, so the move goes on from 2 to 4, and Up skips it again on the way back.
    EXPECT_EQ(grid.Row(), 4);
    Key(&grid, Qt::Key_Up);
    EXPECT_EQ(grid.Row(), 2);
    // Row 1 is the first data row, with only the header above it, so the search upwards finds no
    // row and the cursor must stay.
    refuse.refused = 1;
    Key(&grid, Qt::Key_Up);
    EXPECT_EQ(grid.Row(), 2); // nothing acceptable above
}

TEST_F(VuskGridInput, ShiftClickSelectsFromTheAnchorWithoutOpeningTheEditor)
{
    grid.SetOptions(grid.Options() + ui::TGridOptions{ui::goEditing});
    Click(1, 1);
    Click(2, 3, Qt::ShiftModifier);
    // The rectangle reads left, top, right, bottom: from the anchor in column 1, row 1 to the
    // clicked cell in column 2, row 3.
    EXPECT_EQ(grid.Selection(), (ui::TGridRect{1, 1, 2, 3}));
    EXPECT_EQ(grid.SavedSelection(), (ui::TGridRect{1, 1, 2, 3}));
    EXPECT_FALSE(grid.EditorMode());
    // The click must not open the editor, yet the editing option has to be in place afterwards.
    EXPECT_TRUE(grid.Options().Contains(ui::goEditing));
    EXPECT_EQ(grid.AnchorCell(), (ui::TGridCoord{1, 1}));
}

TEST_F(VuskGridInput, DownOnTheLastRowAppendsUnlessThePostFails)
{
    grid.SetOptions(grid.Options() + ui::TGridOptions{ui::goEditing});
    // Lets the list's NewItem append the row itself.
    list.addsItself = true;
    grid.SetRow(4);
    Key(&grid, Qt::Key_Down);
    // One header, four filled rows and the new one. The new row is grid row 5 and list item 4.
    EXPECT_EQ(grid.RowCount(), 6);
    EXPECT_EQ(grid.EditState(), 2);
    EXPECT_EQ(grid.Row(), 5);
    list.refusePost = list.Item(4); // the new row will not store
    grid.ShowEditor();
    grid.GetInplaceEditor()->setText(QStringLiteral("q"));
    // Marks the text as a change, so that HideEditor has something to store.
    grid.GetInplaceEditor()->SetModified(true);
    grid.HideEditor();
    EXPECT_TRUE(grid.RowModified());
    // Leaving the row would have to post it first. The list refuses, so no seventh grid row may
    // appear.
    Key(&grid, Qt::Key_Down);
    EXPECT_EQ(grid.RowCount(), 6);
}

TEST_F(VuskGridInput, AHeaderClickSortsButADragMovesTheColumn)
{
    grid.SetOptions(grid.Options() + ui::TGridOptions{ui::goColMoving});
    list.OnCompare = TVuskCompareEvent(&list, &CompareKeys);
    // Taken before the drag, so the checks below compare the columns themselves and not their
    // positions.
    TVuskColumn* name = grid.GetGridColumn(1);
    TVuskColumn* key = grid.GetGridColumn(2);
    key->AllowSorting = true;
    Click(2, 0);
    EXPECT_EQ(grid.SortColumn(), key);
    EXPECT_EQ(grid.Sorted(), csmAscending);
    Click(2, 0);
    EXPECT_EQ(grid.Sorted(), csmDescending);
    // The keys run from 1 to 4, so in descending order the first item has key 4.
    EXPECT_EQ(list.Item(0)->key, 4);

    const QPoint from = CellCentre(2, 0);
    const QPoint to = CellCentre(1, 0);
    Mouse(grid.viewport(), QEvent::MouseButtonPress, from);
    // The left button counts as held here, which turns the move into a drag of the header.
    Mouse(grid.viewport(), QEvent::MouseMove, to);
    EXPECT_EQ(grid.GridState(), ui::gsColMoving);
    Mouse(grid.viewport(), QEvent::MouseButtonRelease, to);
    EXPECT_EQ(grid.GetGridColumn(1), key);
    EXPECT_EQ(grid.GetGridColumn(2), name);
    EXPECT_EQ(grid.Sorted(), csmDescending); // the drag did not sort
}

TEST_F(VuskGridInput, AMenuOpensOnlyOverTheCellTheButtonWentDownOn)
{
    int requests = 0;
    struct Popup {
        int& count;
        void Asked(QWidget*, QPoint, bool&) { ++count; }
    } popup{requests};
    grid.OnContextPopup = ui::TContextPopupEvent(&popup, &Popup::Asked);
    const QPoint a = CellCentre(1, 1);
    const QPoint b = CellCentre(1, 2);
    Mouse(grid.viewport(), QEvent::MouseButtonPress, a, Qt::RightButton);
    // Same column but one row lower than the press, so the handler must not be asked.
    QContextMenuEvent elsewhere(QContextMenuEvent::Mouse, b, grid.viewport()->mapToGlobal(b));
    QApplication::sendEvent(grid.viewport(), &elsewhere);
    EXPECT_EQ(requests, 0);
    QContextMenuEvent same(QContextMenuEvent::Mouse, a, grid.viewport()->mapToGlobal(a));
    QApplication::sendEvent(grid.viewport(), &same);
    EXPECT_EQ(requests, 1);
}

TEST_F(VuskGridInput, HoverFadesInAndOutInFourSteps)
{
    // Created before the hovering starts, so the fade runs on its time.
    sys::TestClock clock;
    grid.SetConnected(true);
    const QPoint p = CellCentre(2, 2);
    cursor.MoveTo(grid.viewport(), p);
    Mouse(grid.viewport(), QEvent::MouseMove, p, Qt::NoButton);
    EXPECT_EQ(grid.HoverLevel(2, 2), 1);
    EXPECT_EQ(grid.HoverLevel(0, 2), 1); // the fixed cell of the row follows
    // The move itself set level 1; 150 ms bring three more steps of 50 ms, up to 4.
    clock.Advance(150);
    EXPECT_EQ(grid.HoverLevel(2, 2), 4);
    EXPECT_EQ(grid.HoverLevel(0, 2), 4);
    // No mouse event is sent for this move. The grid has to notice from its own timing that the
    // cursor has left, and 200 ms cover the four steps down.
    cursor.MoveTo(grid.viewport(), QPoint(-20, -20));
    clock.Advance(200);
    EXPECT_EQ(grid.HoverLevel(2, 2), 0);
    EXPECT_EQ(grid.HoverLevel(0, 2), 0);
    // More time must not take the level below 0 or start the fade again.
    clock.Advance(50);
    clock.Advance(1000);
    EXPECT_EQ(grid.HoverLevel(2, 2), 0);
}

TEST_F(VuskGridInput, APressElsewhereStopsTheFading)
{
    sys::TestClock clock;
    const QPoint p = CellCentre(2, 2);
    cursor.MoveTo(grid.viewport(), p);
    Mouse(grid.viewport(), QEvent::MouseMove, p, Qt::NoButton);
    ASSERT_EQ(grid.HoverLevel(2, 2), 1);
    QWidget other;
    other.setAttribute(Qt::WA_ShowWithoutActivating);
    other.resize(50, 50);
    other.show();
    // Showing the second window may disturb activation and focus, so both are given back to the
    // grid before the press.
    QApplication::setActiveWindow(&grid);
    grid.setFocus();
    ASSERT_EQ(QApplication::focusWidget(), &grid);
    Mouse(&other, QEvent::MouseButtonPress, QPoint(5, 5));
    Mouse(&other, QEvent::MouseButtonRelease, QPoint(5, 5));
    clock.Advance(200);
    // The level freezes where it was; it neither rises nor drops to 0, although 200 ms have room
    // for four steps.
    EXPECT_EQ(grid.HoverLevel(2, 2), 1);
}

TEST_F(VuskGridInput, AHintHandlerMayRefuseTheHint)
{
    ui::THintInfo info;
    info.HintStr = QStringLiteral("tip");
    EXPECT_TRUE(grid.HintShow(info));
    struct Refuse {
        void Show(QString& text, bool& canShow, ui::THintInfo&)
        {
            // The text is changed in place and reaches the caller's info even though the hint is
            // refused.
            text += QStringLiteral("!");
            canShow = false;
        }
    } refuse;
    grid.OnShowHint = TVuskDrawGrid::TShowHintEvent(&refuse, &Refuse::Show);
    EXPECT_FALSE(grid.HintShow(info));
    EXPECT_EQ(info.HintStr, QStringLiteral("tip!"));
    // A rectangle of 31 by 20 pixels that does not start at 0, so the origin has to be added to
    // the centring offset.
    const rtl::TRect check = GetCenteredCheckRect({10, 10, 41, 30});
    EXPECT_EQ(check.Left - 10, (31 - check.Width()) / 2);
    EXPECT_EQ(check.Top - 10, (20 - check.Height()) / 2);
}

TEST_F(VuskGridInput, AClickThatFocusesTheGridNeitherSizesNorMoves)
{
    QWidget form;
    grid.setParent(&form);
    auto* other = new QLineEdit(&form);
    form.show();
    other->setFocus();
    ASSERT_FALSE(grid.IsActiveControl());
    grid.SetOptions(grid.Options() + ui::TGridOptions{ui::goColSizing});
    const rtl::TRect header = grid.CellRect(1, 0);
    // The right border of the column 1 header, where a press can start sizing.
    const QPoint edge(header.Right, header.Top + 5);
    Mouse(grid.viewport(), QEvent::MouseButtonPress, edge);
    // The first press just brings the focus; the same press repeated below starts the sizing.
    EXPECT_EQ(grid.GridState(), ui::gsNormal);
    Mouse(grid.viewport(), QEvent::MouseButtonRelease, edge);
    Mouse(grid.viewport(), QEvent::MouseButtonPress, edge);
    EXPECT_EQ(grid.GridState(), ui::gsColSizing); // once focused it sizes
    Mouse(grid.viewport(), QEvent::MouseButtonRelease, edge);
    // The grid is a member of the fixture. It has to leave the form before the form is destroyed,
    // or Qt would delete it as a child.
    grid.setParent(nullptr);
}

TEST_F(VuskGridInput, TheEditorButtonOfAHoveredCellOpensTheEditor)
{
    grid.SetOptions(grid.Options() + ui::TGridOptions{ui::goEditing});
    grid.GetGridColumn(1)->EditControl = cecEllipsis;
    int clicks = 0;
    struct Button {
        int& count;
        void Clicked(QWidget*, TVuskColumn*, void*) { ++count; }
    } button{clicks};
    grid.OnEditButtonClick = TVuskDrawGrid::TBoundNotifyEvent(&button, &Button::Clicked);
    const rtl::TRect cell = grid.CellRect(1, 2);
    const QPoint p(cell.Right - 3, cell.Top + 5);
    cursor.MoveTo(grid.viewport(), p);
    Mouse(grid.viewport(), QEvent::MouseMove, p, Qt::NoButton);
    EXPECT_EQ(grid.HitAction(), TVuskDrawGrid::EditorButtonAction);
    // The button is a square at the right end of the cell, as wide as the cell is high. In a cell
    // 18 pixels high it takes the last 18 pixels, so a point 3 pixels from the edge hits it.
    EXPECT_EQ(grid.HotRect(), (rtl::TRect{cell.Right - cell.Height(), cell.Top, cell.Right, cell.Bottom}));
    Mouse(grid.viewport(), QEvent::MouseButtonPress, p);
    EXPECT_EQ(grid.PressedRect(), grid.HotRect());
    Mouse(grid.viewport(), QEvent::MouseButtonRelease, p);
    EXPECT_EQ(clicks, 1); // an ellipsis cell runs its button and closes the editor again
    EXPECT_FALSE(grid.EditorMode());
    // After the click no action is left under way, which reads as -1.
    EXPECT_EQ(grid.HitAction(), -1);
}

} // namespace
