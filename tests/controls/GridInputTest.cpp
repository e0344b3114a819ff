#include "GridTestSupport.h"
#include "controls/GridInplaceEdit.h"
#include "platform/sys/ErrorMessage.h"
#include "platform/sys/TestClock.h"
#include "platform/ui/DragManager.h"
#include "platform/ui/HintManager.h"
#include "platform/ui/KeyCodes.h"

#include <gtest/gtest.h>

#include <QLocale>

#include <map>

using namespace bkv::controls::grids;
using Log = std::vector<std::string>;

namespace {

// Cell texts kept by the test, read and written by row object and column.
struct CellStore {
    std::map<std::pair<int, int>, QString> texts;
    void Attach(TBrakvelCustomGrid& grid)
    {
        grid.OnGetBoundText = TGetBoundTextEvent2(
            this, +[](CellStore* s, rtl::TObject*, TBrakvelColumn* c, void* p, QString& v, rtl::TColor&) {
                int index = -1;
                c->GetGridIndex(index);
                v = s->texts[{index, EditGrid::Id(p)}];
            });
    }
};

void Move(EditGrid& g, QPoint p)
{
    g.f.Mouse(QEvent::MouseMove, p, Qt::NoButton, Qt::NoButton);
}

void Drag(EditGrid& g, QPoint from, QPoint to)
{
    Move(g, from);
    g.f.Mouse(QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
    g.f.Mouse(QEvent::MouseMove, to, Qt::NoButton, Qt::LeftButton);
    g.f.Mouse(QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton);
}

} // namespace

TEST(GridKeys, Navigation)
{
    EditGrid g;
    TBrakvelCustomGrid& grid = *g.grid;
    g.HostKey(Qt::Key_Right);
    EXPECT_EQ(grid.Col, 2);
    g.HostKey(Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(grid.Col, 1);
    grid.FocusCell(4, 1, true, true);
    g.HostKey(Qt::Key_Tab); // no wrap to the next row
    EXPECT_EQ(grid.Col, 4);
    EXPECT_EQ(grid.Row, 1);
    g.HostKey(Qt::Key_Home);
    EXPECT_EQ(grid.Col, 1);
    g.HostKey(Qt::Key_End, Qt::ControlModifier);
    EXPECT_EQ((ui::TGridCoord{grid.Col, grid.Row}), (ui::TGridCoord{4, 5}));
    g.HostKey(Qt::Key_Home, Qt::ControlModifier);
    EXPECT_EQ((ui::TGridCoord{grid.Col, grid.Row}), (ui::TGridCoord{1, 1}));
    // Shift with an arrow extends the selection from the current cell.
    g.HostKey(Qt::Key_Down, Qt::ShiftModifier);
    g.HostKey(Qt::Key_Right, Qt::ShiftModifier);
    EXPECT_EQ(grid.Selections[0], (ui::TGridRect{1, 1, 2, 2}));
    EXPECT_EQ(grid.Row, 1);
    g.HostKey(Qt::Key_Down);
    EXPECT_EQ(grid.Row, 2);
    EXPECT_EQ(grid.SelectionCellCount(), 1);
}

TEST(GridKeys, LastRowAppendsOnlyForOneCellAndCtrlDelDeletes)
{
    EditGrid g;
    TBrakvelCustomGrid& grid = *g.grid;
    grid.OnCanInsertRow = TCanMoveEvent(&g, +[](EditGrid* e, rtl::TObject*, int index, bool& allow) {
        e->log.push_back("CanInsert:" + std::to_string(index));
        allow = true;
    });
    grid.OnEditInsert = TEditInsertEvent2(&g, +[](EditGrid* e, rtl::TObject*, bool append, bool& allow) {
        e->log.push_back(append ? "Insert:append" : "Insert");
        allow = true;
    });
    grid.FocusCell(1, 5, true, true);
    grid.Selections = {{1, 4, 1, 5}};
    g.HostKey(Qt::Key_Down); // eaten: several cells selected
    EXPECT_EQ(grid.RowCount(), 6);
    EXPECT_EQ(grid.Row, 5);
    grid.FocusCell(1, 5, true, true);
    g.HostKey(Qt::Key_Down);
    EXPECT_EQ(grid.RowCount(), 7);
    EXPECT_EQ(grid.Row, 6);
    EXPECT_EQ(grid.EditState, 2);
    EXPECT_EQ(g.log, (Log{"CanInsert:6", "CanInsert:6", "Insert:append"}));

    // Ctrl+Del is refused in the insert state; Escape cancels the insert. The X keyboard sends
    // the key with the DEL character as its text.
    const QString del(QChar(0x7f));
    grid.OnEditDelete = TEditDeleteEvent2(&g, +[](EditGrid* e, rtl::TObject*, void* p, bool&) { e->Add("Delete", p); });
    g.log.clear();
    g.HostKey(Qt::Key_Delete, Qt::ControlModifier, del);
    EXPECT_TRUE(g.log.empty());
    g.HostKey(Qt::Key_Escape);
    EXPECT_EQ(grid.RowCount(), 6);
    EXPECT_EQ(grid.EditState, 0);
    grid.FocusCell(1, 2, true, true);
    grid.SetEditText(1, 2, "q", true);
    g.log.clear();
    g.HostKey(Qt::Key_Delete, Qt::ControlModifier, del); // cancels the open edit first
    EXPECT_EQ(g.log, (Log{"Cancel:2", "Delete:2"}));
    EXPECT_EQ(grid.RowCount(), 5);
    EXPECT_FALSE(grid.EditorMode) << "the key types nothing into the row that follows";
}

// A grid whose owner deletes nothing (a floor map's table, a strategy grid) shows nothing deleted:
// Ctrl+Del, as the X keyboard sends it, neither drops a row nor ends the edit that is open.
TEST(GridKeys, CtrlDelOnAGridThatDeletesNothingLeavesEveryRowAndTheOpenEdit)
{
    EditGrid g;
    TBrakvelCustomGrid& grid = *g.grid;
    grid.FocusCell(1, 5, true, true);
    grid.SetEditText(1, 5, "q", true);
    g.log.clear();
    g.HostKey(Qt::Key_Delete, Qt::ControlModifier, QString(QChar(0x7f)));
    EXPECT_EQ(grid.RowCount(), 6);
    EXPECT_EQ(grid.EditState, 1);
    EXPECT_TRUE(g.log.empty());
    EXPECT_FALSE(grid.EditorMode);
    grid.CancelEdit();
    grid.DeleteRow(); // the call itself, on any road
    EXPECT_EQ(grid.RowCount(), 6);
    EXPECT_EQ(grid.EditState, 0);
}

TEST(GridKeys, EditorKeys)
{
    EditGrid g;
    TBrakvelCustomGrid& grid = *g.grid;
    Log pressed;
    grid.OnKeyPress = BrakvelControls::TKeyPressEvent(
        &pressed, +[](Log* l, rtl::TObject*, QChar& key) { l->push_back(std::to_string(key.unicode())); });

    // Typing opens the editor with the character in it.
    g.HostKey(Qt::Key_A, Qt::NoModifier, "a");
    ASSERT_TRUE(grid.InplaceEditor);
    EXPECT_TRUE(grid.EditorMode);
    EXPECT_TRUE(grid.EditorFromTyping);
    EXPECT_EQ(grid.InplaceEditor->text(), "a");
    EXPECT_TRUE(grid.InplaceEditor->Modified());
    EXPECT_EQ(pressed, (Log{"97"})); // heard once, from the editor

    // Escape hides it without storing and swallows its own key press.
    g.HostKey(Qt::Key_Escape, Qt::NoModifier, QString(QChar(27)));
    EXPECT_FALSE(grid.EditorMode);
    EXPECT_FALSE(grid.InplaceEditor->isVisible());
    EXPECT_TRUE(g.log.empty());
    EXPECT_EQ(pressed, (Log{"97"}));
    g.HostKey(Qt::Key_Escape, Qt::NoModifier, QString(QChar(27)));
    EXPECT_EQ(pressed, (Log{"97", "27"}));

    // An Escape typed in the editor leaves nothing swallowed for the next stroke.
    grid.ShowEditorMode();
    ControlHost::Key(grid.InplaceEditor, Qt::Key_Escape, Qt::NoModifier, QString(QChar(27)));
    EXPECT_FALSE(grid.EditorMode);
    g.HostKey(Qt::Key_Return, Qt::NoModifier, "\r");
    EXPECT_TRUE(grid.EditorMode);
    grid.HideEditor(false);
    pressed.clear();

    // Enter opens and closes; F2 and F10 likewise.
    g.HostKey(Qt::Key_Return, Qt::NoModifier, "\r");
    EXPECT_TRUE(grid.InplaceEditor->isVisible());
    ControlHost::Key(grid.InplaceEditor, Qt::Key_Return, Qt::NoModifier, "\r");
    EXPECT_FALSE(grid.EditorMode);
    g.HostKey(Qt::Key_F2);
    EXPECT_TRUE(grid.EditorMode);
    g.HostKey(Qt::Key_F10);
    EXPECT_FALSE(grid.EditorMode);

    // Alt+Down on a check box cell does nothing; on a pick-list cell it opens the editor.
    grid.GetColumn(1)->EditStyle = esCheckBox;
    g.HostKey(Qt::Key_Down, Qt::AltModifier);
    EXPECT_FALSE(grid.EditorMode);
    EXPECT_EQ(grid.Row, 1);
    grid.GetColumn(1)->EditStyle = esEditPickList;
    g.HostKey(Qt::Key_Down, Qt::AltModifier);
    EXPECT_TRUE(grid.EditorMode);

    // The editor follows Tab and the arrows.
    grid.GetColumn(1)->EditStyle = esEdit;
    grid.HideEditor(false);
    grid.ShowEditorMode();
    ControlHost::Key(grid.InplaceEditor, Qt::Key_Tab);
    EXPECT_EQ(grid.Col, 2);
    EXPECT_EQ(grid.InplaceCol, 2);
    EXPECT_TRUE(grid.InplaceEditor->isVisible());
    ControlHost::Key(grid.InplaceEditor, Qt::Key_Down);
    EXPECT_EQ(grid.Row, 2);
    EXPECT_EQ(grid.InplaceRow, 2);
}

TEST(GridKeys, KeypadDecimalTypesTheLocaleSeparator)
{
    const QLocale before;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    EditGrid g;
    TBrakvelCustomGrid& grid = *g.grid;
    std::uint16_t key = ui::VK_DECIMAL;
    grid.DoKeyDown(key, {});
    EXPECT_EQ(key, ',');
    EXPECT_TRUE(grid.EditorFromTyping);
    QLocale::setDefault(before);

    // Space toggles a check box cell through the application.
    grid.GetColumn(1)->EditStyle = esCheckBox;
    Log toggles;
    grid.OnCheckboxToggle = TCheckboxToggleEvent(&toggles, +[](Log* l, rtl::TObject*, int c, int r) {
        l->push_back(std::to_string(c) + ":" + std::to_string(r));
    });
    key = ui::VK_SPACE;
    grid.DoKeyDown(key, {});
    EXPECT_EQ(toggles, (Log{"1:1"}));
}

TEST(GridMouse, ColumnAndRowSizingByDrag)
{
    EditGrid g;
    TBrakvelCustomGrid& grid = *g.grid;
    grid.GridOptions.Include(ui::goColSizing).Include(ui::goRowSizing);
    Move(g, {127, 5});
    EXPECT_EQ(g.f.host->RequestedCursor, ui::crHSplit);
    Drag(g, {127, 5}, {150, 5});
    EXPECT_EQ(grid.GetColWidth(1), 84);
    EXPECT_EQ(grid.GridState, ui::gsNormal);
    // A width of 1 or less is not taken.
    Drag(g, {148, 5}, {67, 5});
    EXPECT_EQ(grid.GetColWidth(1), 84);

    Move(g, {20, 2 * 18 + 16});
    EXPECT_EQ(g.f.host->RequestedCursor, ui::crVSplit);
    // The row's edge counts as its bottom plus the line: 54.
    Drag(g, {20, 2 * 18 + 16}, {20, 2 * 18 + 26});
    EXPECT_EQ(grid.GetRowHeight(2), 25);
    Move(g, {100, 100});
    EXPECT_EQ(g.f.host->RequestedCursor, ui::crDefault);
}

TEST(GridMouse, RowAndColumnMoves)
{
    EditGrid g;
    TBrakvelCustomGrid& grid = *g.grid;
    grid.GridOptions.Include(ui::goRowMoving).Include(ui::goColMoving);
    Log moves;
    grid.OnCanRowDrop = TCanEditEvent(&moves, +[](Log* l, rtl::TObject*, int from, int to, bool& allow) {
        l->push_back("CanDrop:" + std::to_string(from) + ":" + std::to_string(to));
        allow = to != 4;
    });
    grid.OnRowMoved = TCheckboxToggleEvent(&moves, +[](Log* l, rtl::TObject*, int from, int to) {
        l->push_back("RowMoved:" + std::to_string(from) + ":" + std::to_string(to));
    });
    grid.SetRowHeight(2, 20);
    grid.FocusCell(1, 2, true, true);
    Move(g, {30, 2 * 18 + 8});
    g.f.Mouse(QEvent::MouseButtonPress, {30, 2 * 18 + 8}, Qt::LeftButton, Qt::LeftButton);
    EXPECT_EQ(grid.GridState, ui::gsRowMoving);
    g.f.Mouse(QEvent::MouseMove, {30, 4 * 18 + 12}, Qt::NoButton, Qt::LeftButton);
    EXPECT_EQ(grid.MovePos, 2); // refused
    g.f.Mouse(QEvent::MouseMove, {30, 3 * 18 + 10}, Qt::NoButton, Qt::LeftButton);
    EXPECT_EQ(grid.MovePos, 3);
    g.f.Mouse(QEvent::MouseButtonRelease, {30, 3 * 18 + 10}, Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(moves, (Log{"CanDrop:2:4", "CanDrop:2:3", "RowMoved:2:3"}));
    EXPECT_EQ(grid.Row, 3); // the current row travels with its row
    EXPECT_EQ(grid.GetRowHeight(3), 20);
    EXPECT_EQ(grid.GetRowHeight(2), 17);
    EXPECT_EQ(grid.GridState, ui::gsNormal);

    moves.clear();
    grid.OnColumnMoved = TCheckboxToggleEvent(&moves, +[](Log* l, rtl::TObject*, int from, int to) {
        l->push_back("ColMoved:" + std::to_string(from) + ":" + std::to_string(to));
    });
    TBrakvelColumn* moved = grid.GetColumn(1);
    Drag(g, {65 + 30, 8}, {3 * 65 + 30, 8});
    EXPECT_EQ(moves, (Log{"ColMoved:1:3"}));
    EXPECT_EQ(grid.GetColumn(3), moved);
    EXPECT_EQ(grid.Col, 3);
}

TEST(GridMouse, DragStartsBeyondFourPixelsOnly)
{
    EditGrid g;
    TBrakvelCustomGrid& grid = *g.grid;
    grid.GridOptions.Exclude(ui::goEditing);
    int starts = 0;
    grid.OnStartDrag = TStartDragEvent(&starts, +[](int* n, rtl::TObject*, ui::TDragObject*&) { ++*n; });
    const QPoint press{100, 18 + 14};
    Move(g, press);
    g.f.Mouse(QEvent::MouseButtonPress, press, Qt::LeftButton, Qt::LeftButton);
    EXPECT_EQ(grid.GridState, ui::gsSelecting);
    g.f.Mouse(QEvent::MouseMove, press + QPoint(0, 2), Qt::NoButton, Qt::LeftButton); // same cell
    g.f.Mouse(QEvent::MouseMove, press + QPoint(0, 4), Qt::NoButton, Qt::LeftButton); // next cell, 4 px
    EXPECT_EQ(starts, 0);
    g.f.Mouse(QEvent::MouseMove, press + QPoint(0, 5), Qt::NoButton, Qt::LeftButton);
    EXPECT_EQ(starts, 1);
    EXPECT_EQ(grid.GridState, ui::gsNormal); // no drag object
    ui::DragManager::CancelDrag();
}

TEST(GridMouse, CheckBoxTogglesOneAndZero)
{
    EditGrid g;
    TBrakvelCustomGrid& grid = *g.grid;
    CellStore store;
    store.Attach(grid);
    grid.OnSetBoundEditText = TSetBoundEditEvent2(
        &store, +[](CellStore* s, rtl::TObject*, TBrakvelColumn* c, void* p, const QString& v) {
            int index = -1;
            c->GetGridIndex(index);
            s->texts[{index, EditGrid::Id(p)}] = v;
        });
    Log clicks;
    grid.OnBtnClick = TBtnClickEvent2(&clicks, +[](Log* l, rtl::TObject*, void* p, int col, ui::TShiftState, int hit) {
        l->push_back(std::to_string(col) + ":" + std::to_string(EditGrid::Id(p)) + ":" + std::to_string(hit));
    });
    grid.GetColumn(2)->EditStyle = esCheckBox;
    // The box is the row-high square in the middle of the cell: x 153..170.
    const QPoint box{161, 26};
    Move(g, {100, 100});
    g.f.Click(box);
    EXPECT_EQ(grid.HitAction, -1);
    EXPECT_EQ((store.texts[{2, 1}]), "1");
    Move(g, {100, 100});
    g.f.Click(box);
    EXPECT_EQ((store.texts[{2, 1}]), "0");
    EXPECT_EQ(clicks, (Log{"2:1:1001", "2:1:1001"}));
    // Beside the box the cell is only selected.
    Move(g, {100, 100});
    g.f.Click({135, 26});
    EXPECT_EQ((store.texts[{2, 1}]), "0");
    EXPECT_FALSE(grid.EditorMode);
}

TEST(GridMouse, ClicksSortOpenEditorsAndShowHints)
{
    sys::TestClock clock;
    EditGrid g;
    TBrakvelCustomGrid& grid = *g.grid;
    grid.GetColumn(2)->AllowSorting = true;
    g.f.Click({2 * 65 + 30, 8});
    EXPECT_EQ(grid.SortColumn(), grid.GetColumn(2));
    g.f.Click({3 * 65 + 30, 8});
    EXPECT_EQ(grid.SortColumn(), grid.GetColumn(2));

    // A double click opens the editor on the cell.
    const QPoint cell = EditGrid::At(3, 2);
    g.f.Click(cell);
    EXPECT_EQ((ui::TGridCoord{grid.Col, grid.Row}), (ui::TGridCoord{3, 2}));
    g.f.Mouse(QEvent::MouseButtonDblClick, cell, Qt::LeftButton, Qt::LeftButton);
    EXPECT_TRUE(grid.EditorMode);
    ASSERT_TRUE(grid.InplaceEditor);
    EXPECT_TRUE(grid.InplaceEditor->isVisible());
    g.f.Mouse(QEvent::MouseButtonRelease, cell, Qt::LeftButton, Qt::NoButton);
    // A press on another data cell stores and hides it.
    grid.InplaceEditor->setText("w");
    grid.InplaceEditor->setModified(true);
    g.f.Click(EditGrid::At(1, 4));
    EXPECT_FALSE(grid.EditorMode);
    EXPECT_EQ(g.log, (Log{"Edit:2", "Set:3:2:w", "Post:2", "AfterPost:2"}));

    // Resting on a data cell shows its hint after 300 ms.
    grid.OnGetHintText = TGetTextEvent(&grid, +[](TBrakvelCustomGrid*, rtl::TObject*, int c, int r, QString& v) {
        v = QStringLiteral("cell %1 %2").arg(c).arg(r);
    });
    Move(g, EditGrid::At(2, 3));
    EXPECT_EQ(grid.HintRow, 3);
    clock.Advance(299);
    EXPECT_FALSE(ui::HintManager::Showing() && ui::HintManager::Shown().HintStr == "cell 2 3");
    clock.Advance(1);
    EXPECT_EQ(ui::HintManager::Shown().HintStr, "cell 2 3");
    // A press hides it, and a right press before its time keeps it from coming over the menu.
    g.f.Click(EditGrid::At(2, 3));
    EXPECT_FALSE(ui::HintManager::Showing());
    Move(g, EditGrid::At(2, 4));
    clock.Advance(100);
    g.f.Mouse(QEvent::MouseButtonPress, EditGrid::At(2, 4), Qt::RightButton, Qt::RightButton);
    clock.Advance(400);
    EXPECT_FALSE(ui::HintManager::Showing());
    g.f.Mouse(QEvent::MouseButtonRelease, EditGrid::At(2, 4), Qt::RightButton, Qt::NoButton);
    ui::HintManager::CancelHint();
}

TEST(GridMouse, DropMarksAndOptions)
{
    EditGrid g;
    TBrakvelCustomGrid& grid = *g.grid;
    Log drops;
    grid.OnDragOver = TGridDragOverEvent(&drops, +[](Log* l, rtl::TObject*, QObject*, int, int, int c, int r,
                                                     ui::TDragState, bool& accept, TGridDropType& marks) {
        l->push_back("Over:" + std::to_string(c) + ":" + std::to_string(r));
        accept = r >= 1;
        if (accept)
            marks.Include(gdtDropOnCell);
    });
    grid.OnDragDrop = TDragDropEvent(&drops, +[](Log* l, rtl::TObject*, QObject*, int c, int r) {
        l->push_back("Drop:" + std::to_string(c) + ":" + std::to_string(r));
    });
    bool accept = false;
    grid.DragOver(nullptr, 140, 60, ui::dsDragMove, accept);
    EXPECT_TRUE(accept);
    EXPECT_EQ(grid.DropCell, (ui::TGridCoord{2, 3}));
    EXPECT_EQ(g.f.host->SelectedControl, g.grid);
    grid.DragOver(nullptr, 140, 5, ui::dsDragMove, accept);
    EXPECT_FALSE(accept);
    EXPECT_TRUE(grid.DropMarks.Empty());
    grid.DragDrop(nullptr, 140, 60);
    EXPECT_EQ(drops, (Log{"Over:2:3", "Over:2:0", "Drop:2:3"}));

    // Always showing the editor; row selection switches that off again.
    ui::TGridOptions options = grid.GridOptions;
    grid.SetOptions(options.Include(ui::goAlwaysShowEditor));
    EXPECT_TRUE(grid.EditorMode);
    ASSERT_TRUE(grid.InplaceEditor);
    EXPECT_TRUE(grid.InplaceEditor->isVisible());
    grid.SetOptions(options.Include(ui::goRowSelect));
    EXPECT_FALSE(grid.GridOptions.Contains(ui::goAlwaysShowEditor));
    EXPECT_EQ(grid.HighlightLevels.size(), static_cast<std::size_t>(grid.RawRowCount));

    grid.MoveSelection(0, 2);
    EXPECT_EQ(grid.Selections.size(), 1u);
    EXPECT_EQ(grid.Anchor.Y, 3);
}

TEST(GridKeys, FailingHandlersAreReportedNotThrownThroughTheHost)
{
    EditGrid g;
    TBrakvelCustomGrid& grid = *g.grid;
    QStringList reported;
    const auto previous = sys::SetErrorMessageHandler([&reported](const QString& text) { reported << text; });
    grid.OnEditPost = TEditPostEvent2(&g, +[](EditGrid*, rtl::TObject*, bool&, void*) {
        throw std::runtime_error("post failed");
    });
    grid.SetEditText(1, 1, "x", true);
    g.HostKey(Qt::Key_Down);
    EXPECT_EQ(reported, QStringList{"post failed"});
    EXPECT_FALSE(grid.Posting);
    EXPECT_EQ(grid.Row, 1);

    // Called directly, the failure goes on to the caller.
    EXPECT_THROW(grid.PostEdit(), std::runtime_error);
    grid.CancelEdit();

    // A grid with only its fixed row has no cell for the keys to move to.
    grid.SetRowCount(1);
    g.HostKey(Qt::Key_Down);
    g.HostKey(Qt::Key_End, Qt::ControlModifier);
    EXPECT_EQ(reported.size(), 1);
    sys::SetErrorMessageHandler(previous);
}
