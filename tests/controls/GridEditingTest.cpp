/*
 * Tests the edit cycle of a grid: opening the in-place editor, writing text into a row, posting or
 * cancelling it, and inserting and deleting rows. EditGrid supplies the grid and handlers that
 * append entries to a log; "Set:1:2:5" means column 1, row 2, text 5. Most tests compare the whole
 * log, so a missing, extra or misplaced event fails them. EditState is 0 while browsing, 1 while a
 * row is edited and 2 during an insert.
 */
#include "GridTestSupport.h"
#include "controls/GridInplaceEdit.h"

#include <gtest/gtest.h>

using namespace bkv::controls::grids;
using Log = std::vector<std::string>;

TEST(GridEditing, OneRowEditedThenLeft)
{
    struct Case {
        bool refuse;
        Log expected;
        int rowAfter;
        int stateAfter;
    };
    const Case cases[] = {
        {false, {"Edit:1", "Set:1:1:v1x", "Post:1", "AfterPost:1"}, 2, 0},
        // A refused post keeps the row and its state; nothing follows it.
        {true, {"Edit:1", "Set:1:1:v1x", "Post:1"}, 1, 1},
    };
    for (const Case& c : cases) {
        EditGrid g;
        TBrakvelCustomGrid& grid = *g.grid;
        g.refusePost = c.refuse;
        grid.ShowEditorMode();
        ASSERT_TRUE(grid.InplaceEditor);
        ASSERT_TRUE(grid.InplaceEditor->isVisible());
        EXPECT_EQ(grid.InplaceEditor->text(), "v1");
        EXPECT_EQ(grid.InplaceEditor->selectedText(), "v1");
        // The editor opens with all its text selected. Moving to the end without marking drops the
        // selection, so the typed x gives "v1x" instead of replacing "v1".
        grid.InplaceEditor->end(false);
        ControlHost::Type(grid.InplaceEditor, "x");
        // Typing changes only the editor's text; the row is opened and written when the Down key
        // leaves the cell.
        EXPECT_TRUE(g.log.empty());
        ControlHost::Key(grid.InplaceEditor, Qt::Key_Down);
        EXPECT_EQ(g.log, c.expected);
        EXPECT_EQ(grid.Row, c.rowAfter);
        EXPECT_EQ(grid.EditState, c.stateAfter);
    }
}

TEST(GridEditing, UnmodifiedEditorWritesNothingAndMovesInsideRowDoNotPost)
{
    EditGrid g;
    TBrakvelCustomGrid& grid = *g.grid;
    grid.ShowEditorMode();
    grid.HideEditor(true);
    EXPECT_TRUE(g.log.empty());
    EXPECT_FALSE(grid.EditorMode);
    EXPECT_EQ(grid.InplaceCol, -1);

    grid.SetEditText(1, 1, "a", true);
    // Going from column 1 to 2 stays in row 1, so the edit remains open; the post comes with
    // SetRow below.
    grid.SetCol(2);
    EXPECT_EQ(g.log, (Log{"Edit:1", "Set:1:1:a"}));
    EXPECT_EQ(grid.EditState, 1);
    grid.SetRow(2);
    EXPECT_EQ(g.log, (Log{"Edit:1", "Set:1:1:a", "Post:1", "AfterPost:1"}));
}

TEST(GridEditing, MultiSetOverThreeRowsAndTwoColumns)
{
    EditGrid g;
    TBrakvelCustomGrid& grid = *g.grid;
    grid.FocusCell(1, 2, true, true);
    // The rectangle reads left, top, right, bottom: columns 1 to 2 and rows 2 to 4, six cells in
    // all.
    grid.Selections = {{1, 2, 2, 4}};
    grid.SetEditText(1, 2, "5", true);
    // Row 2 is the current row and stays open without a post, while rows 3 and 4 are each opened,
    // written and posted in turn. Before and After enclose the whole set once.
    EXPECT_EQ(g.log, (Log{"Before", "Edit:2", "Set:1:2:5", "Set:2:2:5", "Edit:3", "Set:1:3:5", "Set:2:3:5", "Post:3",
                          "Edit:4", "Set:1:4:5", "Set:2:4:5", "Post:4", "After"}));
    EXPECT_EQ(grid.EditState, 1);
    EXPECT_TRUE(grid.EditBound);
    EXPECT_EQ(grid.EditRow, 2);

    // Other rows whose post is refused are cancelled at once.
    g.log.clear();
    g.refusePost = true;
    grid.Selections = {{1, 2, 1, 3}};
    grid.SetEditText(1, 2, "6", true);
    // Row 2 is still open from the first set, so no Edit:2 appears; only row 3 has to be opened.
    EXPECT_EQ(g.log, (Log{"Before", "Set:1:2:6", "Edit:3", "Set:1:3:6", "Post:3", "Cancel:3", "After"}));
}

TEST(GridEditing, EditStateMachine)
{
    EditGrid g;
    TBrakvelCustomGrid& grid = *g.grid;
    grid.SetEditState(1);
    EXPECT_EQ(g.log, (Log{"Edit:1"}));
    grid.SetEditState(2); // refused while editing
    EXPECT_EQ(grid.EditState, 1);
    // State 3 is not kept: it takes the grid from 1 back to 0 and logs nothing.
    grid.SetEditState(3);
    EXPECT_EQ(grid.EditState, 0);
    grid.SetEditState(2);
    EXPECT_EQ(grid.EditState, 2);
    // An insert cannot turn into an edit; the state stays 2 and no second Edit is logged.
    grid.SetEditState(1);
    EXPECT_EQ(grid.EditState, 2);
    EXPECT_EQ(g.log, (Log{"Edit:1"}));

    // Only one of the two start events fires.
    grid.SetEditState(0);
    g.log.clear();
    grid.OnEditStart = TEditEvent2(&g, +[](EditGrid* e, rtl::TObject*, void* p) { e->Add("Start", p); });
    grid.SetEditState(1);
    EXPECT_EQ(g.log, (Log{"Edit:1"}));
    // While both handlers were set OnEdit alone was called; once it is empty, OnEditStart takes
    // its place.
    grid.OnEdit = {};
    grid.SetEditState(0);
    grid.SetEditState(1);
    EXPECT_EQ(g.log, (Log{"Edit:1", "Start:1"}));

    // A post without text set leaves the row through a cancel.
    g.log.clear();
    EXPECT_TRUE(grid.PostEdit());
    EXPECT_EQ(g.log, (Log{"Cancel:1"}));
    EXPECT_EQ(grid.EditState, 0);

    grid.SetShowEditState(true);
    EXPECT_TRUE(grid.GetShowEditState());
    grid.SetShowEditState(false);
    // Showing the edit state needs a fixed column, so with none the setter below has no effect.
    grid.SetFixedCols(0);
    grid.SetShowEditState(true);
    EXPECT_FALSE(grid.GetShowEditState());
}

TEST(GridEditing, InsertAndDelete)
{
    EditGrid g;
    TBrakvelCustomGrid& grid = *g.grid;
    // A height other than the usual 17 marks the row, so that a shift of the heights can be seen.
    grid.SetRowHeight(2, 30);
    grid.FocusCell(1, 2, true, true);

    // Without OnEditInsert the grid inserts at the current row and shifts the heights.
    ASSERT_TRUE(grid.InsertRow(false));
    EXPECT_EQ(grid.RowCount(), 7);
    EXPECT_EQ(grid.GetRowHeight(2), 17);
    EXPECT_EQ(grid.GetRowHeight(3), 30);
    EXPECT_EQ(grid.Row, 3);
    EXPECT_EQ(grid.EditState, 2);
    EXPECT_EQ(grid.EditRow, 3);
    EXPECT_FALSE(grid.InsertRow(false)); // not in browse state
    grid.CancelEdit();
    EXPECT_EQ(g.log, (Log{"Cancel:3"}));
    EXPECT_EQ(grid.RowCount(), 6);
    EXPECT_EQ(grid.EditState, 0);

    // A handler adds the row through the count; no height moves.
    grid.OnEditInsert = TEditInsertEvent2(&g, +[](EditGrid* e, rtl::TObject*, bool append, bool& allow) {
        e->log.push_back(append ? "Insert:append" : "Insert");
        allow = e->allowInsert;
    });
    g.log.clear();
    ASSERT_TRUE(grid.InsertRow(true));
    EXPECT_EQ(grid.RowCount(), 7);
    EXPECT_EQ(grid.Row, 6);
    EXPECT_EQ(grid.GetRowHeight(2), 17);
    EXPECT_EQ(grid.GetRowHeight(3), 30);
    grid.CancelEdit();
    g.allowInsert = false;
    EXPECT_FALSE(grid.InsertRow(true));
    EXPECT_EQ(grid.RowCount(), 6);
    // The first insert was allowed and then cancelled. The second was refused by its handler,
    // which still logged its entry, so nothing follows it.
    EXPECT_EQ(g.log, (Log{"Insert:append", "Cancel:0", "Insert:append"}));

    // Without goEditing nothing fires.
    grid.GridOptions.Exclude(ui::goEditing);
    g.log.clear();
    EXPECT_FALSE(grid.InsertRow(true));
    grid.DeleteRow();
    EXPECT_TRUE(g.log.empty());
    grid.GridOptions.Include(ui::goEditing);

    grid.OnEditDelete = TEditDeleteEvent2(&g, +[](EditGrid* e, rtl::TObject*, void* p, bool& allow) {
        e->Add("Delete", p);
        // The handler refuses row object 2, so the first DeleteRow below keeps 6 rows and the
        // second, on row 3, leaves 5.
        allow = e->Id(p) != 2;
    });
    grid.FocusCell(1, 2, true, true);
    grid.DeleteRow();
    EXPECT_EQ(grid.RowCount(), 6);
    grid.FocusCell(1, 3, true, true);
    grid.DeleteRow();
    EXPECT_EQ(grid.RowCount(), 5);
    EXPECT_EQ(grid.EditState, 0);
    EXPECT_EQ(g.log, (Log{"Delete:2", "Delete:3"}));
    // Five rows remain, with indexes 0 to 4, so 5 is the first one out of range.
    EXPECT_THROW(grid.SetRowHeight(5, 20), EGridError);
}

TEST(GridEditing, EditorRules)
{
    EditGrid g;
    TBrakvelCustomGrid& grid = *g.grid;
    // A column whose maximum length is -1 refuses modification.
    grid.GetColumn(2)->MaxLength = -1;
    grid.FocusCell(2, 1, true, true);
    grid.ShowEditorMode();
    ASSERT_TRUE(grid.InplaceEditor);
    EXPECT_TRUE(grid.InplaceEditor->isVisible());
    EXPECT_FALSE(grid.EditModifyAllowed);
    EXPECT_FALSE(grid.InplaceEditor->EditCanModify());
    ControlHost::Type(grid.InplaceEditor, "z");
    EXPECT_EQ(grid.InplaceEditor->text(), "v1");

    // The cell button leaves a square of the row height free.
    grid.GetColumn(3)->EditStyle = esEllipsis;
    grid.GetColumn(1)->EditStyle = esEditPickList;
    grid.FocusCell(1, 1, true, true);
    EXPECT_TRUE(grid.CanShowEditor());
    grid.ShowEditorMode();
    EXPECT_TRUE(grid.InplaceEditor->isVisible());
    // The column is 64 wide and the row 17 high, which leaves 47 for the editor.
    EXPECT_EQ(grid.InplaceEditor->width(), 64 - 17);

    // An ellipsis cell clicks its button instead of editing.
    int clicks = 0;
    grid.OnEditButtonClick =
        TBoundNotifyEvent2(&clicks, +[](int* n, rtl::TObject*, TBrakvelColumn*, void*) { ++*n; });
    grid.FocusCell(3, 1, true, true);
    grid.ShowEditorMode();
    EXPECT_EQ(clicks, 1);
    EXPECT_FALSE(grid.EditorMode);
    EXPECT_FALSE(grid.InplaceEditor->isVisible());

    // The click-new-line row never edits; a row without a row object neither.
    grid.SetShowClickNewLine(true);
    grid.FocusCell(1, grid.RowCount() - 1, true, true);
    grid.RowList = nullptr;
    EXPECT_TRUE(grid.CanShowEditor());
    // The list is now one entry short, so the focused last row has no row object. A null list,
    // tried just before, does not stop the editor.
    g.rows.pop_back();
    grid.RowList = &g.rows;
    EXPECT_FALSE(grid.CanShowEditor());
}

TEST(GridEditing, CellMovesCarryTheEditor)
{
    EditGrid g;
    TBrakvelCustomGrid& grid = *g.grid;
    grid.GridOptions.Include(ui::goAlwaysShowEditor);
    grid.ShowEditorMode();
    const QRect before = grid.InplaceEditor->geometry();
    grid.FocusCell(2, 1, true, true);
    grid.ShowEditor();
    EXPECT_EQ(grid.InplaceCol, 2);
    // One column to the right is 64 pixels of width plus 1 for the line.
    EXPECT_EQ(grid.InplaceEditor->geometry().left(), before.left() + 65);
    // Thirty rows of 18 pixels make 540, more than the host's height of 150, so the grid can
    // scroll.
    grid.SetRowCount(30);
    grid.FocusCell(2, 3, true, true);
    grid.ShowEditor();
    const int top = grid.InplaceEditor->geometry().top();
    grid.SetTopRow(2);
    // Scrolling down by one row lifts the editor by the row height of 17 plus the line.
    EXPECT_EQ(grid.InplaceEditor->geometry().top(), top - 18);
    // The dismissal closes the editor even though goAlwaysShowEditor is set.
    grid.Notify(bsDismiss);
    EXPECT_FALSE(grid.EditorMode);
    EXPECT_FALSE(grid.InplaceEditor->isVisible());
}

TEST(GridEditing, EnterStoresAndEscapeCancelsTheRow)
{
    EditGrid g;
    TBrakvelCustomGrid& grid = *g.grid;
    grid.ShowEditorMode();
    grid.InplaceEditor->end(false);
    ControlHost::Type(grid.InplaceEditor, "x");
    ControlHost::Key(grid.InplaceEditor, Qt::Key_Return, Qt::NoModifier, "\r");
    EXPECT_FALSE(grid.EditorMode);
    // Return stores the text and closes the editor but does not post, so the row is still open for
    // the Escape below to cancel.
    EXPECT_EQ(grid.EditState, 1);
    g.HostKey(Qt::Key_Escape, Qt::NoModifier, QString(QChar(27)));
    EXPECT_EQ(g.log, (Log{"Edit:1", "Set:1:1:v1x", "Cancel:1"}));
    EXPECT_EQ(grid.EditState, 0);
}
