/*
 * Checks the grid together with the object list behind it: column widths, row counts, sorting, the
 * edit cycle and the painted cells. The fixture supplies a grid with three columns and a list that
 * logs the calls it gets. Row 0 is the header, so list item n stands in row n + 1. Edit state 0 is
 * browsing, 1 editing and 2 inserting; editing goes from the in-place editor through the grid to
 * the list, which may refuse a post or a delete. Drawing tests grab the viewport, which paints at
 * once and fires the draw events.
 */
#include "VuskGridFixture.h"

#include "controls/VuskGridInplaceEdit.h"
#include "platform/rtl/Exceptions.h"

#include <QImage>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using bkv::controls::grids::csmAscending;
using bkv::controls::grids::csmDescending;
using bkv::controls::grids::csmNo;

// The mask removes the alpha byte, so the comparison does not depend on how the grabbed image
// stores it.
QRgb Pixel(const QImage& image, int x, int y)
{
    return image.pixel(x, y) & 0xFFFFFF;
}

// A TColor keeps red in its lowest byte and blue in its third, the reverse of QRgb: 0x1FC092
// becomes red 0x92, green 0xC0, blue 0x1F.
QRgb RgbWithoutAlpha(rtl::TColor color)
{
    return qRgb(color & 0xFF, (color >> 8) & 0xFF, (color >> 16) & 0xFF) & 0xFFFFFF;
}

// ---- columns ----

TEST_F(VuskGridFixture, StretchTakesTheRoomLeftAndNeverLessThan16)
{
    TVuskColumn* name = grid.GetGridColumn(1);
    TVuskColumn* key = grid.GetGridColumn(2);
    name->SetAutoStretch(true);
    // The column set last wins; the earlier one loses its stretch flag without being touched.
    key->SetAutoStretch(true);
    EXPECT_FALSE(name->AutoStretch()); // at most one column stretches
    grid.AutoStretchColumn();
    // The stretched column gets what is left of 300 after 2 and twice 61, which is 176.
    EXPECT_EQ(key->Width(), 300 - 2 - 2 * 61);
    // Automatic size and stretch exclude each other, so setting one clears the other.
    key->SetAutoSize(true);
    EXPECT_FALSE(key->AutoStretch());
    name->SetAutoStretch(true);
    // 400 pixels exceed the whole grid, so no room is left and the lower limit of 16 applies.
    grid.GetGridColumn(0)->SetWidth(400);
    grid.AutoStretchColumn();
    EXPECT_EQ(name->Width(), 16);
}

TEST_F(VuskGridFixture, AutoSizeMeasuresCaptionAndTexts)
{
    Fill({"a", "a much longer name"});
    TVuskColumn* name = grid.GetGridColumn(1);
    name->SetAutoSize(true);
    const int measured = name->Width();
    // Shortens the longest text. Measuring again must let the column shrink and not just grow.
    list.Item(1)->name = QStringLiteral("x");
    grid.AutoSizeColumn(name);
    EXPECT_GT(measured, name->Width());
}

TEST_F(VuskGridFixture, AllColumnsFixedGetAHiddenPlaceholderAndColCountFreesFromTheEnd)
{
    grid.SetFixedCols(3);
    EXPECT_EQ(grid.ColCount(), 3);
    // The cast reaches the base class's own count, which includes the placeholder. The width of -1
    // keeps that fourth column out of sight.
    EXPECT_EQ(static_cast<ui::TCustomDrawGrid&>(grid).ColCount(), 4);
    EXPECT_EQ(grid.ColWidths(3), -1);
    grid.SetFixedCols(1);
    grid.SetColCount(5);
    // The hidden column is added behind the five visible ones.
    TVuskColumn* hidden = grid.Columns().Add();
    hidden->SetVisible(false);
    // The count covers visible columns, so three of those are freed from the end and the hidden
    // column behind them is passed over.
    grid.SetColCount(2);
    EXPECT_EQ(grid.ColCount(), 2);
    EXPECT_EQ(grid.Columns().Count(), 3); // the hidden one stays
    EXPECT_EQ(grid.Columns().IndexOf(hidden), 2);
    // The version cannot be changed: the setter accepts the call and the value stays.
    grid.SetCurrentVersion(QStringLiteral("9"));
    EXPECT_EQ(grid.CurrentVersion(), QStringLiteral("2.02"));
}

TEST_F(VuskGridFixture, WidthOfAHiddenColumnWaitsAndIdsFindColumns)
{
    TVuskColumn* key = grid.GetGridColumn(2);
    key->ColumnID = 7;
    key->SetVisible(false);
    // A width set while the column is hidden is kept and applied when it is shown again.
    key->SetWidth(33);
    // The two lookups differ for a hidden column: the search among visible ones gives -1, the
    // search by id still finds it.
    EXPECT_EQ(grid.IndexOfVisibleColumnId(7), -1);
    EXPECT_EQ(grid.FindColumnById(7), key);
    key->SetVisible(true);
    EXPECT_EQ(grid.IndexOfVisibleColumnId(7), 2);
    EXPECT_EQ(grid.ColWidths(2), 33);
}

// ---- row list ----

TEST_F(VuskGridFixture, RowCountFollowsTheListWithAndWithoutTheClickNewLineRow)
{
    list.Add(list.Make(1, QStringLiteral("a")));
    list.Delete(0);
    EXPECT_EQ(grid.RowCount(), 2); // header and one empty data row
    grid.SetShowClickNewLine(true);
    list.SyncGrid();
    // The grid's own count leaves out the click row, while the base class counts it, hence 1
    // against 2.
    EXPECT_EQ(grid.RowCount(), 1);
    EXPECT_EQ(static_cast<ui::TCustomDrawGrid&>(grid).RowCount(), 2);
    // Updates nest: after the first EndUpdate the grid still shows the old count, and the
    // outermost one brings it to the header plus two rows.
    list.BeginUpdate();
    list.BeginUpdate();
    list.Add(list.Make(1, QStringLiteral("a")));
    list.Add(list.Make(2, QStringLiteral("b")));
    list.EndUpdate();
    EXPECT_EQ(grid.RowCount(), 1);
    list.EndUpdate();
    EXPECT_EQ(grid.RowCount(), 3);
    try {
        list.EndUpdate();
        FAIL();
    } catch (const rtl::Exception& e) {
        EXPECT_STREQ(e.what(), "TVuskDrawGridList :: Negative update count!");
    }
    // The surplus EndUpdate throws but leaves the count at 0, so the list stays usable afterwards.
    EXPECT_EQ(list.UpdateCount, 0);
}

TEST_F(VuskGridFixture, SortedInsertPlacesTiesByAddressAndSortFollowsTheCurrentObject)
{
    list.OnCompare = TVuskCompareEvent(&list, &CompareKeys);
    grid.SetSortColumn(grid.GetGridColumn(2));
    RowItem* first = list.Make(5, QStringLiteral("first"));
    RowItem* second = list.Make(5, QStringLiteral("second"));
    list.Add(list.Make(9, QStringLiteral("nine")));
    list.Add(list.Make(1, QStringLiteral("one")));
    // The two objects with key 5 are added in the reverse order of their creation; their places
    // must follow from the addresses alone.
    list.Add(second);
    list.Add(first);
    EXPECT_EQ(list.Item(0)->key, 1);
    EXPECT_EQ(list.Item(3)->key, 9);
    // std::less gives a total order for unrelated pointers, which the built-in operator does not
    // promise.
    const bool firstBelow = std::less<const void*>()(first, second);
    EXPECT_EQ(list.Item(1), firstBelow ? first : second);

    // Sorting must carry the current row along with its object: "nine" moves from row 4 to row 1,
    // and the grid's row goes with it.
    grid.SetRow(1 + list.IndexOf(list.Item(3))); // the row of "nine"
    grid.SetSorted(csmNo);                        // csmNo sorts descending
    EXPECT_EQ(list.Item(0)->key, 9);
    EXPECT_EQ(grid.Row(), 1);
    RowItem* seven = list.Make(7, QStringLiteral("seven"));
    list.Add(seven); // csmNo inserts ascending
    EXPECT_EQ(list.IndexOf(seven), 4);
}

// ---- edit states ----

class VuskGridEditing : public VuskGridFixture {
protected:
    // The base set-up runs first. Without goEditing the grid would not open an editor; the four
    // objects then fill rows 1 to 4.
    void SetUp() override
    {
        VuskGridFixture::SetUp();
        grid.SetOptions(grid.Options() + ui::TGridOptions{ui::goEditing});
        Fill({"a", "b", "c", "d"});
        grid.SetShowEditState(true);
    }
    // Types a text into the current cell and leaves the editor.
    void TypeInto(const QString& text)
    {
        // A top of 0 is the header row and means that no selection was saved. A selection the test
        // saved itself is left alone, which the test with several rows relies on.
        if (grid.SavedSelection().Top == 0)
            grid.SaveSelection();
        grid.ShowEditor();
        ASSERT_NE(grid.GetInplaceEditor(), nullptr);
        grid.GetInplaceEditor()->setText(text);
        // QLineEdit::setText counts as a change by the program and clears the line edit's modified
        // flag, so the change is marked by hand, after the text is set.
        grid.GetInplaceEditor()->SetModified(true);
        grid.HideEditor();
    }
};

TEST_F(VuskGridEditing, PostWithoutChangesCancelsAndARefusedPostKeepsTheState)
{
    // Entering the edit state changes no data, so Post has nothing to store: it cancels and still
    // returns true.
    grid.SetEditState(1);
    EXPECT_TRUE(grid.Post());
    EXPECT_EQ(list.calls, (std::vector<std::string>{"edit a", "cancel a"}));
    EXPECT_EQ(grid.EditState(), 0);

    int afterPost = 0;
    std::vector<bool> stored; // what the handler is told of each post
    // A local struct cannot reach the variables of the enclosing function, so it holds references
    // to them. PostStored is read inside the handler, while the post is being reported.
    struct After {
        int& count;
        std::vector<bool>& stored;
        TVuskDrawGrid& grid;
        void Fired(QWidget*, void*)
        {
            ++count;
            stored.push_back(grid.PostStored());
        }
    } after{afterPost, stored, grid};
    grid.OnAfterEditPost = TVuskDrawGrid::TEditEvent2(&after, &After::Fired);
    list.refusePost = list.Item(0);
    TypeInto(QStringLiteral("x"));
    EXPECT_EQ(grid.EditState(), 1);
    EXPECT_TRUE(grid.RowModified());
    // The refused post returns false and keeps the row in edit state, yet the after-post event
    // still fires, here with PostStored false.
    EXPECT_FALSE(grid.Post());
    EXPECT_EQ(grid.EditState(), 1);
    EXPECT_EQ(afterPost, 1);
    grid.SetRow(3); // a row that does not post cannot be left
    EXPECT_EQ(grid.Row(), 1);
    grid.CheckBrowseMode(); // which cancels it
    EXPECT_EQ(grid.EditState(), 0);
    EXPECT_EQ(list.calls.back(), "cancel a");

    list.refusePost = nullptr;
    TypeInto(QStringLiteral("y"));
    EXPECT_TRUE(grid.Post());
    ASSERT_FALSE(stored.empty());
    EXPECT_TRUE(stored.back()) << "only the stored post says so";
    // Earlier refused attempts are in the list as false, so exactly one true entry may appear.
    EXPECT_EQ(std::count(stored.begin(), stored.end(), true), 1);
}

TEST_F(VuskGridEditing, OneEntryFillsEveryRowOfTheSelection)
{
    std::vector<std::string> written;
    struct Writer {
        std::vector<std::string>& log;
        void Set(QWidget*, TVuskColumn*, void* ptr, const QString& value)
        {
            log.push_back(static_cast<RowItem*>(ptr)->name.toStdString() + "=" + value.toStdString());
        }
    } writer{written};
    grid.OnSetBoundEditText = TVuskDrawGrid::TSetBoundEditEvent(&writer, &Writer::Set);
    grid.SetRow(2);
    // The first call sets both the anchor and the current cell to row 1; the second passes false
    // and moves just the current cell, which stretches the selection to row 3.
    grid.MoveColRow(1, 1, true, true);
    grid.MoveColRow(1, 3, false, true); // rows 1..3 selected, row 3 current
    grid.SaveSelection();
    // Refusing the middle row shows that one failure does not stop the rows after it.
    list.refusePost = list.Item(1);
    TypeInto(QStringLiteral("z"));
    EXPECT_EQ(written, (std::vector<std::string>{"a=z", "b=z", "c=z"}));
    // Row a is stored, row b is refused and cancelled, and row c, the current one, is left open
    // for the user to post. The text was nevertheless written to all three objects.
    EXPECT_EQ(list.calls, (std::vector<std::string>{"edit a", "post a", "edit b", "post b", "cancel b", "edit c"}));
    EXPECT_EQ(grid.EditState(), 1);
    EXPECT_EQ(grid.EditRow(), 3);
    EXPECT_TRUE(grid.RowModified());
}

TEST_F(VuskGridEditing, NewRowAddedByTheListIsNotInsertedTwice)
{
    list.addsItself = true;
    grid.NewRow(true);
    // The header, four objects and the new one make 6; a second insert by the grid would give 7.
    EXPECT_EQ(grid.RowCount(), 6);
    EXPECT_EQ(grid.Row(), 5);
    EXPECT_EQ(grid.EditState(), 2);
    grid.NewRow(true); // not while inserting
    EXPECT_EQ(grid.RowCount(), 6);
    grid.SetEditState(1); // refused while inserting
    EXPECT_EQ(grid.EditState(), 2);
    list.addsItself = false;
    grid.CancelEdit(); // the list keeps its object, so the grid takes the row out
    EXPECT_EQ(grid.EditState(), 0);
    // Back to the header and four objects.
    EXPECT_EQ(grid.RowCount(), 5);
    grid.NewRow(false); // the grid inserts the row itself
    EXPECT_EQ(grid.RowCount(), 6);
    grid.CancelEdit(); // and takes it out again
    EXPECT_EQ(grid.RowCount(), 5);
}

TEST_F(VuskGridEditing, ARefusedDeleteKeepsTheRowAndReportsNothing)
{
    int deletes = 0;
    struct After {
        int& count;
        void Fired(QWidget*, void*) { ++count; }
    } after{deletes};
    grid.OnAfterEditDelete = TVuskDrawGrid::TEditEvent2(&after, &After::Fired);
    list.allowDelete = false;
    // When the list refuses, three things must stay quiet: the row count, the after-delete event
    // and the list's modified mark.
    grid.DeleteCurrentRow();
    EXPECT_EQ(grid.RowCount(), 5);
    EXPECT_EQ(deletes, 0);
    EXPECT_FALSE(list.TakeModified());
    list.allowDelete = true;
    grid.DeleteCurrentRow();
    EXPECT_EQ(grid.RowCount(), 4);
    EXPECT_EQ(deletes, 1);
    EXPECT_TRUE(list.TakeModified());
    EXPECT_EQ(grid.EditState(), 0);
}

// Ctrl+Delete as the X keyboard sends it, with the DEL character as its text: one key deletes the
// current row once, pressed in the grid or in its open editor, and opens no editor on the row after.
TEST_F(VuskGridEditing, OneCtrlDeleteDeletesOneRow)
{
    // The character is passed along with the key because code that looks at the event's text might
    // otherwise take it for typing.
    const QString del(QChar(0x7f));
    for (const bool inEditor : {false, true}) {
        SCOPED_TRACE(inEditor ? "in the editor" : "in the grid");
        // Each round removes a row, so the count is taken anew and compared with one less.
        const int rows = grid.RowCount();
        grid.SetCol(1);
        grid.SetRow(2);
        list.calls.clear();
        QWidget* target = &grid;
        if (inEditor) {
            grid.SetEditorMode(true);
            ASSERT_TRUE(grid.GetInplaceEditor() && grid.GetInplaceEditor()->isVisible());
            target = grid.GetInplaceEditor();
        }
        Key(target, Qt::Key_Delete, Qt::ControlModifier, del);
        EXPECT_EQ(list.calls, (std::vector<std::string>{"delete b"}));
        EXPECT_EQ(grid.RowCount(), rows - 1);
        // The other round opens the editor itself, so this check applies to the key sent to the
        // grid.
        if (!inEditor)
            EXPECT_FALSE(grid.EditorMode());
        EXPECT_EQ(grid.EditState(), 0);
    }
}

// ---- drawing ----

TEST_F(VuskGridFixture, HeaderShowsTheSortArrowAndKeepsElevenPixelsForIt)
{
    Fill({"a"});
    TVuskColumn* key = grid.GetGridColumn(2);
    key->AllowSorting = true;
    grid.SetSortColumn(key);
    const rtl::TRect header = grid.CellRect(2, 0);
    QImage image = grid.viewport()->grab().toImage();
    // Two points fix the arrow's direction: the lower one lies in its wide part, and the higher
    // one, further left, must still show the header colour.
    EXPECT_EQ(Pixel(image, header.Right - 9, header.Top + 9), qRgb(0xFF, 0xFF, 0xC0) & 0xFFFFFF); // ascending: wide below
    EXPECT_EQ(Pixel(image, header.Right - 13, header.Top + 6), RgbWithoutAlpha(0x1FC092));
    // No arrow is drawn in this mode, and forty letters W are far wider than the column. The strip
    // at the right must still be plain header colour, so the caption is cut before it.
    grid.SetSorted(csmNo);
    key->SetCaption(QString(40, QChar('W')));
    image = grid.viewport()->grab().toImage();
    for (int x = header.Right - 14; x < header.Right; ++x)
        for (int y = header.Top; y < header.Bottom; ++y)
            ASSERT_EQ(Pixel(image, x, y), RgbWithoutAlpha(0x1FC092)) << x << "," << y;
}

TEST_F(VuskGridFixture, DataRowsAreStripedGreyUntilConnectedAndFixedCellsShowTheirLevel)
{
    Fill({"a", "b"});
    // Moves the current cell to row 2, so the colour of row 1 is not hidden by the selection.
    grid.SetRow(2);
    grid.SaveSelection();
    QImage image = grid.viewport()->grab().toImage();
    const rtl::TRect odd = grid.CellRect(1, 1);
    EXPECT_EQ(Pixel(image, odd.Right - 2, odd.Bottom - 2), RgbWithoutAlpha(0xA0A0A0));
    // Opposite corners have the same grey, so the fill covers the cell evenly.
    EXPECT_EQ(Pixel(image, odd.Left + 1, odd.Top + 1), RgbWithoutAlpha(0xA0A0A0));
    const rtl::TRect fixed = grid.CellRect(0, 1);
    EXPECT_EQ(Pixel(image, fixed.Left + 1, fixed.Top + 1), RgbWithoutAlpha(0xBBCDBC));
    // Connecting does not move the cells, so the same point can be sampled again: grey before,
    // white after.
    grid.SetConnected(true);
    image = grid.viewport()->grab().toImage();
    EXPECT_EQ(Pixel(image, odd.Left + 1, odd.Top + 1), RgbWithoutAlpha(0xFFFFFF));
}

TEST_F(VuskGridFixture, ClickNewLineRowSpansTheRowAndDrawsNoCellEvents)
{
    Fill({"a"});
    grid.SetShowClickNewLine(true);
    grid.SetTextClickNewLine(QStringLiteral("Click here"));
    std::vector<int> rows;
    struct Drawn {
        std::vector<int>& rows;
        void Cell(QWidget*, int, int row, rtl::TRect&, TVuskGridDrawState) { rows.push_back(row); }
    } drawn{rows};
    grid.OnDrawCell = TVuskDrawGrid::TVuskDrawCellEvent(&drawn, &Drawn::Cell);
    grid.viewport()->grab();
    // With one object the click row is row 2. Its two data columns are drawn as one area without
    // events, while row 1 reports all three of its cells.
    EXPECT_EQ(std::count(rows.begin(), rows.end(), 2), 1); // only the fixed cell of the row
    EXPECT_EQ(std::count(rows.begin(), rows.end(), 1), 3);
}

TEST_F(VuskGridFixture, CellButtonsTakeSmallCornersBelow15By14AndLookPressedUnderTheMouse)
{
    Fill({"a"});
    // The button is drawn from the cell drawing, where the grid's canvas exists.
    struct Painter {
        TVuskDrawGrid& grid;
        rtl::TRect button;
        rtl::TRect after;
        void Cell(QWidget*, int col, int row, rtl::TRect&, TVuskGridDrawState)
        {
            if (col != 1 || row != 1)
                return;
            // Works on a copy, so that the last check in the loop can tell whether drawing altered
            // the rectangle.
            after = button;
            grid.DrawCellButton(after);
        }
    } painter{grid, {}, {}};
    grid.OnDrawCell = TVuskDrawGrid::TVuskDrawCellEvent(&painter, &Painter::Cell);
    const rtl::TRect cell = grid.CellRect(1, 1);
    // The height is 14 in both rounds, so the width alone decides: 14 is below 15 and gives the
    // small corner of 3, while 15 gives 6.
    for (const auto& [width, corner] : {std::pair{14, 3}, std::pair{15, 6}}) {
        painter.button = {cell.Left + 2, cell.Top + 2, cell.Left + 2 + width, cell.Top + 16};
        // The point lies one pixel inside the button, so the call reports a hit and registers the
        // button with its action 5 and its hint. It has to come before the grab, which draws the
        // registered button as pressed.
        ASSERT_TRUE(grid.ShowCellHint(cell.Left + 3, cell.Top + 3, painter.button, 5, QStringLiteral("tip")));
        const QImage image = grid.viewport()->grab().toImage();
        const rtl::TRect& b = painter.button;
        EXPECT_EQ(Pixel(image, b.Left + 1, b.Top + corner), 0xFFFFFFu) << width;   // the face reaches the side
        EXPECT_EQ(Pixel(image, b.Left + corner, b.Top), RgbWithoutAlpha(0x1FC092)) << width; // the outline starts after the corner
        EXPECT_EQ(painter.after, painter.button);
    }
    EXPECT_EQ(grid.Hint(), QStringLiteral("tip"));
    EXPECT_EQ(grid.HitAction(), 5);
    // The point 0, 0 is outside the rectangle from 50 to 60, so the call returns false and action
    // 6 is not taken over.
    EXPECT_FALSE(grid.ShowCellHint(0, 0, {50, 50, 60, 60}, 6, QString()));
    EXPECT_EQ(grid.HitAction(), 5); // a miss leaves the button registered
}

} // namespace
