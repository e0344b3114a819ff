/*
 * Paints grid variants into an image to see which of them draw text, fill the header or call a
 * bound handler, and then works the pick list of the in-place editor by keys and mouse. The
 * painting tests share a fixture whose cells are 65 x 18 pixels and all offer the same text, so
 * dark pixels in a cell show that its text was drawn. The pick-list tests replace the global
 * monitor source, which decides whether the list opens below or above the editor, and put it back
 * when their fixture goes.
 */
#include "GridTestSupport.h"
#include "Pictures.h"
#include "controls/GridInplaceEdit.h"
#include "controls/GridVariants.h"
#include "gfx/BrakvelUIHost.h"
#include "gfx/GdiUtils.h"
#include "platform/ui/ScreenSources.h"

#include <gtest/gtest.h>

using namespace bkv::controls::grids;
using Log = std::vector<std::string>;

namespace {

template <typename Grid>
struct VariantFixture {
    ControlHost f;
    Grid* grid;
    VariantFixture() : grid(new Grid(f.root))
    {
        grid->SetHAlign(ui::alLeft);
        grid->SetVAlign(ui::alTop);
        grid->SetWidth(280);
        grid->SetHeight(140);
        // Each cell gets the same wide text, so a cell without dark pixels means that the grid did
        // not draw it, not that it was blank.
        grid->OnGetText = TGetTextEvent2(
            this, +[](VariantFixture*, rtl::TObject*, int, int, QColor&, QString& v, rtl::TColor&) { v = "WWWW"; });
    }
    QImage Picture()
    {
        // Marked for drawing before the host repaints, so that a handler set since the last
        // picture shows in the next one.
        grid->Invalidate();
        f.host->Repaint();
        return f.host->grab().toImage();
    }
    // Dark text pixels inside a cell.
    static int Ink(const QImage& picture, int col, int row)
    {
        // The insets keep the grid lines out of the count: for cell (2, 2), which starts at (130,
        // 36), x runs from 132 to 189 and y from 38 to 50.
        int ink = 0;
        for (int y = row * 18 + 2; y < row * 18 + 15; ++y)
            for (int x = col * 65 + 2; x < col * 65 + 60; ++x)
                if (qGray(picture.pixel(x, y)) < 100)
                    ++ink;
        return ink;
    }
};

void SetScreenHeight(int height)
{
    // The lambda takes the height by value because the source is called long after this function
    // has returned. The second rectangle ends 40 pixels above the first.
    ui::SetMonitorAreaSource([height] {
        return std::vector<ui::MonitorArea>{{QRect(0, 0, 10000, height), QRect(0, 0, 10000, height - 40)}};
    });
}

// A grid whose column 1 picks from a list of `count` items named "item 0", "item 1", ...
struct PickFixture : EditGrid {
    // Read by the handler at each call, so a test may set it after construction as long as the
    // list has not been opened yet.
    int count = 20;
    PickFixture()
    {
        // A very tall screen leaves room below the editor; a test that wants the list above it
        // shrinks the screen later.
        SetScreenHeight(10000);
        grid->GetColumn(1)->EditStyle = esEditPickList;
        // The editor must exist before the next statement, which sets a handler on it through
        // editor().
        grid->ShowEditorMode();
        editor()->OnGetPickListItems =
            TGetPickListItemsEvent(this, +[](PickFixture* p, int, int, rtl::TStringList& items) {
                // The handler replaces what the list holds; without this, items from an earlier
                // call would stay in front of the new ones.
                items.Clear();
                for (int i = 0; i < p->count; ++i)
                    items.Add(QStringLiteral("item %1").arg(i));
            });
    }
    // The source is global and would otherwise outlive the fixture and place the popups of later
    // tests.
    ~PickFixture() { ui::SetMonitorAreaSource({}); }
    TGridInplaceEdit* editor() { return grid->InplaceEditor.data(); }
    QRect Popup() { return editor()->PopupHost->geometry(); }
};

} // namespace

TEST(GridVariants, DrawGridDrawsThroughItsOwnEventOnly)
{
    VariantFixture<TBrakvelDrawGrid> v;
    int bound = 0;
    v.grid->OnBoundDrawCell = TBoundDrawCellEvent2(
        &bound, +[](int* n, rtl::TObject*, QPainter&, TBrakvelColumn*, void*, rtl::TRect&, QColor&, TGridDrawState2,
                    bool&) { ++*n; });
    QImage picture = v.Picture();
    EXPECT_EQ(bound, 0);
    EXPECT_GT(v.Ink(picture, 2, 2), 10); // drawn by default

    Log cells;
    v.grid->OnDrawCell = TDrawCellEvent2(&cells, +[](Log* l, rtl::TObject*, QPainter&, int c, int r, rtl::TRect& rect,
                                                     QColor&, TGridDrawState2, bool& defaultDraw) {
        // Logs one cell, so a single entry also proves that it is drawn once per picture. Its
        // corner is 2 * 65 = 130 and 2 * 18 = 36.
        if (c == 2 && r == 2)
            l->push_back(std::to_string(rect.Left) + "," + std::to_string(rect.Top));
        // Cleared for each cell, which is what takes the text away that the first picture still
        // had.
        defaultDraw = false;
    });
    picture = v.Picture();
    EXPECT_EQ(cells, (Log{"130,36"}));
    EXPECT_EQ(v.Ink(picture, 2, 2), 0);
    EXPECT_EQ(bound, 0);
}

TEST(GridVariants, SGridDrawsNoCellContent)
{
    VariantFixture<TBrakvelsGrid> v;
    v.grid->SetFocus();
    const QImage picture = v.Picture();
    KeepPicture(picture, "sgrid");
    // The header is not filled with the fixed colour, and no text shows.
    EXPECT_EQ(picture.pixel(100, 8) & 0xFFFFFF, 0xFFFFFFu);
    // The fixture offers text here as well, and in the draw grid the same cell has more than 10
    // dark pixels.
    EXPECT_EQ(v.Ink(picture, 2, 2), 0);
    // The lines are there.
    EXPECT_NE(picture.pixel(129, 40) & 0xFFFFFF, 0xFFFFFFu);
}

TEST(GridVariants, ListGridBindsRowsAndBoundHints)
{
    VariantFixture<TBrakvelListGrid> v;
    int a = 1, b = 2, c = 3;
    std::vector<void*> rows{&a, &b, &c};
    v.grid->FixedRows = 1;
    v.grid->SetRowList(&rows);
    // Three objects plus the one fixed row. Row 3 is therefore index 2 of the list, the address of
    // c.
    EXPECT_EQ(v.grid->RowCount(), 4);
    EXPECT_EQ(v.grid->GetRowObject(3), &c);

    v.grid->OnGetHintText = TGetTextEvent(v.grid, +[](TBrakvelListGrid*, rtl::TObject*, int, int, QString& s) {
        s = "by index";
    });
    QString hint;
    v.grid->GetHintText(1, 2, hint);
    EXPECT_EQ(hint, "by index");
    // With both hint handlers set, the bound one wins for a row that has an object: row 2 is index
    // 1, so it gets b and says 2. The other handler still serves rows without one.
    v.grid->OnGetBoundHintText = TGetBoundTextEvent2(
        v.grid, +[](TBrakvelListGrid*, rtl::TObject*, TBrakvelColumn*, void* p, QString& s, rtl::TColor&) {
            s = QStringLiteral("object %1").arg(*static_cast<int*>(p));
        });
    v.grid->GetHintText(1, 2, hint);
    EXPECT_EQ(hint, "object 2");
    v.grid->GetHintText(1, 0, hint); // the header has no row object
    EXPECT_EQ(hint, "by index");
    EXPECT_FALSE(v.grid->NewItem(true, 0));
}

TEST(GridPickList, HeightFollowsTheItemsAndOpensAboveNearTheBottom)
{
    // Pairs of item count and rows shown: 20 items are cut to 8 rows, 3 show as 3, and none still
    // opens a popup, 2 pixels high, without counting as loaded.
    for (const auto& [count, rows] : std::vector<std::pair<int, int>>{{20, 8}, {3, 3}, {0, 0}}) {
        PickFixture p;
        p.count = count;
        p.editor()->DropDown();
        ASSERT_TRUE(p.editor()->ListVisible);
        EXPECT_EQ(p.Popup().height(), rows * p.editor()->GetPickList()->ItemHeight + 2) << count;
        EXPECT_EQ(p.editor()->PickListLoaded, count > 0);
        EXPECT_EQ(p.Popup().topLeft(), p.editor()->mapToGlobal(QPoint(0, p.editor()->height())));
    }
    PickFixture p;
    const QPoint origin = p.editor()->mapToGlobal(QPoint(0, 0));
    // Leaves 50 pixels of screen below the editor and 10 in the shorter rectangle, too little for
    // eight rows, so the bottom of the popup has to meet the top of the editor.
    SetScreenHeight(origin.y() + p.editor()->height() + 50);
    p.editor()->DropDown();
    EXPECT_EQ(p.Popup().top(), origin.y() - p.Popup().height());
}

TEST(GridPickList, KeysChooseInTheList)
{
    PickFixture p;
    TBrakvelCustomGrid& grid = *p.grid;
    TGridInplaceEdit* editor = p.editor();
    editor->setText("item 2");
    // Starts unmodified, so that the flag checked after Enter can come from the choice in the list
    // alone.
    editor->setModified(false);
    editor->DropDown();
    EXPECT_EQ(editor->GetPickList()->GetItemIndex(), 2); // the item equal to the text

    // Up and Down move in the list, not in the grid; Escape keeps the text.
    ControlHost::Key(editor, Qt::Key_Down);
    ControlHost::Key(editor, Qt::Key_Down);
    EXPECT_EQ(editor->GetPickList()->GetItemIndex(), 4);
    EXPECT_EQ(grid.Row, 1);
    ControlHost::Key(editor, Qt::Key_Escape);
    EXPECT_FALSE(editor->ListVisible);
    EXPECT_TRUE(grid.EditorMode);
    EXPECT_EQ(editor->text(), "item 2");
    // Escape closed the list without writing anything to the grid.
    EXPECT_TRUE(p.log.empty());

    // Enter stores another item through the grid and marks the editor modified.
    editor->DropDown();
    // The text is still "item 2", so the list opens on index 2 again and one step up gives "item
    // 1".
    ControlHost::Key(editor, Qt::Key_Up);
    ControlHost::Key(editor, Qt::Key_Return);
    EXPECT_FALSE(editor->ListVisible);
    EXPECT_EQ(editor->text(), "item 1");
    EXPECT_TRUE(editor->Modified());
    EXPECT_EQ(p.log, (Log{"Edit:1", "Set:1:1:item 1"}));

    // Typing filters the list.
    editor->setText("");
    editor->DropDown();
    ControlHost::Type(editor, "1");
    EXPECT_EQ(editor->GetPickList()->FilterText, "1");
    EXPECT_EQ(editor->GetPickList()->RowCount(), 11); // item 1 and item 10..19
    editor->GetPickList()->SetItemIndex(1);
    ControlHost::Key(editor, Qt::Key_Down); // over the hidden items 2..9
    EXPECT_EQ(editor->GetPickList()->GetItemIndex(), 10);
    // A refusing close-up handler keeps the value out.
    editor->OnCloseUp = TCloseUpEvent(editor, +[](TGridInplaceEdit*, rtl::TObject*, bool& accept) { accept = false; });
    editor->GetPickList()->SetItemIndex(5);
    ControlHost::Key(editor, Qt::Key_Return);
    // An accepted choice would have put "item 5" here; the typed filter text stays instead.
    EXPECT_EQ(editor->text(), "1");
}

TEST(GridPickList, PickListCellsOpenAtOnceAndTheButtonDropsDown)
{
    EditGrid g;
    TBrakvelCustomGrid& grid = *g.grid;
    // With this style the list opens together with the editor, without a DropDown call.
    grid.GetColumn(2)->EditStyle = esPickList;
    grid.FocusCell(2, 1, true, true);
    grid.ShowEditorMode();
    ASSERT_TRUE(grid.InplaceEditor);
    EXPECT_TRUE(grid.InplaceEditor->ListVisible);
    grid.DropDownEditor(); // closes it
    EXPECT_FALSE(grid.InplaceEditor->ListVisible);
    // Closes the editor, so that the press below has to bring it up by itself.
    grid.HideEditor(false);

    // A press on the cell button of a pick-list cell drops the list down.
    grid.GetColumn(3)->EditStyle = esEditPickList;
    // Column 3 starts at x 195, so this is 56 pixels into the cell, near its right edge, and y 26
    // lies in row 1 (18 to 35).
    const QPoint button{3 * 65 + 56, 18 + 8};
    g.f.Mouse(QEvent::MouseMove, {10, 100}, Qt::NoButton, Qt::NoButton);
    g.f.Mouse(QEvent::MouseMove, button, Qt::NoButton, Qt::NoButton);
    // The move alone sets the hit action, before any button is down.
    EXPECT_EQ(grid.HitAction, 1000);
    g.f.Mouse(QEvent::MouseButtonPress, button, Qt::LeftButton, Qt::LeftButton);
    // One press does three things: it moves the focus from (2, 1) to (3, 1), starts editing and
    // opens the list. The release comes after the checks because none of this waits for it.
    EXPECT_EQ((ui::TGridCoord{grid.Col, grid.Row}), (ui::TGridCoord{3, 1}));
    EXPECT_TRUE(grid.EditorMode);
    EXPECT_TRUE(grid.InplaceEditor->ListVisible);
    g.f.Mouse(QEvent::MouseButtonRelease, button, Qt::LeftButton, Qt::NoButton);
}
