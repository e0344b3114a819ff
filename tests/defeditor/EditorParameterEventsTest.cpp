/*
 * Exercises the editor window's parameter grid by calling its event handlers directly, with the
 * node of group 2 selected. SetUp brings the window into the parameter view, and AddParameter then
 * inserts, fills and posts a row as the new line would. The tests compare what the handlers leave
 * behind: version stamps, column widths, key values passed by reference, and fields of the row
 * object. Rows belong to the grid, so they are fetched again by row index after a store.
 */
#include "EditorFoldersFixture.h"

#include "controls/VuskColumn.h"
#include "controls/VuskDrawGrid.h"
#include "defeditor/model/ParsInfoList.h"
#include "localdb/VersionsList.h"
#include "platform/ui/KeyCodes.h"

#include <QApplication>

// The parameter grid of group 2 (definition 1001) of application 5, selected in the explorer.
class EditorParameterEvents : public EditorFoldersFixture {
protected:
    void SetUp() override
    {
        EditorFoldersFixture::SetUp();
        TDefGroup* heating = Row(2)->Group;
        // The versions are added before the node is selected, so the selection already meets a
        // group that has two of them.
        for (std::uint32_t v : {V100, V200})
            heating->Versions.AddVersion(v);
        window->show();
        Select(GroupNode(AppNode(5), 2));
        // A failed assertion here keeps the test body from running, so the tests can take the
        // parameter view and the application context for granted.
        ASSERT_EQ(window->FViewMode, 7);
        ASSERT_TRUE(window->FApplicationContext);
    }
    // Adds a parameter through the grid's new line and posts it; whether the grid stored it.
    bool AddParameter(std::uint16_t pn)
    {
        TVuskDrawGrid& grid = *window->grdParameters;
        window->grdParametersClickNewLine(&grid);
        auto* row = static_cast<TParRow*>(grid.GetRowObject(grid.Row()));
        EXPECT_NE(row, nullptr);
        EXPECT_EQ(grid.EditState(), 2) << "the new line inserts a row";
        if (!row)
            return false;
        // The values go straight into the row object and not through a cell editor, which is why
        // the row is marked modified by hand before the post.
        row->Parameter().PN = pn;
        row->Text[0] = QStringLiteral("Nieuw %1").arg(pn);
        grid.SetRowModified(true);
        const bool stored = grid.Post();
        if (!stored)
            grid.CancelEdit();
        // A refused row was taken out by CancelEdit, so the grid is browsing again whichever way
        // the post went.
        return stored;
    }
    // Copies the values in index order, so that a list taken before an action can be compared
    // entry by entry with one taken after it.
    std::vector<rtl::TDateTime> Stamps() const
    {
        std::vector<rtl::TDateTime> stamps;
        for (int i = 0; i < high->Versions.Count(); ++i)
            stamps.push_back(high->Versions.Entry(i)->VersionStamp);
        return stamps;
    }
};

TEST_F(EditorParameterEvents, AStoredRowStampsOnlyTheShownApplicationVersionARefusedOneNothing)
{
    const TVersionEntry* shown = window->SourceVersion();
    ASSERT_NE(shown, nullptr);
    // From zero, a fresh stamp is bound to differ, however little time passes between the two
    // lists.
    for (int i = 0; i < high->Versions.Count(); ++i)
        high->Versions.Entry(i)->VersionStamp = 0;
    const std::vector<rtl::TDateTime> before = Stamps();
    ASSERT_TRUE(AddParameter(7));
    const std::vector<rtl::TDateTime> after = Stamps();
    // Exactly one index may differ, the one whose entry is the very object SourceVersion returned;
    // the comparison is by pointer.
    for (int i = 0; i < high->Versions.Count(); ++i)
        EXPECT_EQ(after[i] != before[i], high->Versions.Entry(i) == shown) << i;
    EXPECT_FALSE(high->VersionsChanged) << "the application was saved with its versions";

    for (int i = 0; i < high->Versions.Count(); ++i)
        high->Versions.Entry(i)->VersionStamp = 0;
    // The flag is set on the Database below sysDB, so the new line still opens a row in edit state
    // 2 and the refusal comes with the post.
    sysDB->Database->ReadOnly = true;
    EXPECT_FALSE(AddParameter(8));
    sysDB->Database->ReadOnly = false;
    for (rtl::TDateTime stamp : Stamps())
        EXPECT_EQ(stamp, 0.0) << "a refused row changed no version";
}

TEST_F(EditorParameterEvents, ThePinnedColumnsShowWhileThePNColumnIsScrolledAway)
{
    TVuskDrawGrid& grid = *window->grdParameters;
    // The grid is made narrow so that it has columns to scroll, and the resize is handled before
    // the left column is set.
    grid.resize(300, 200);
    QApplication::processEvents();
    TVuskColumn* pinnedPN = grid.FindColumnById(17);
    TVuskColumn* pinnedText = grid.FindColumnById(18);
    int pnIndex = -1;
    ASSERT_TRUE(grid.FindColumnById(1)->GetGridIndex(pnIndex));
    grid.FindColumnById(1)->SetWidth(44);
    // With the left column two past PN, the PN column is out of view and its pinned twin takes
    // over the width of 44.
    grid.SetLeftCol(pnIndex + 2);
    EXPECT_EQ(pinnedPN->Width(), 44);
    EXPECT_EQ(pinnedText->Width(), grid.FindColumnById(2000)->Width());
    // Shown once, they keep their widths while the view scrolls on.
    grid.FindColumnById(1)->SetWidth(50);
    // PN is 50 wide by now, but the pinned column still has 44: the width is copied when it
    // appears, not at each scroll step.
    grid.SetLeftCol(pnIndex + 3);
    EXPECT_EQ(pinnedPN->Width(), 44);
    grid.SetLeftCol(pnIndex);
    EXPECT_EQ(pinnedPN->Width(), -1);
    EXPECT_EQ(pinnedText->Width(), -1);
}

TEST_F(EditorParameterEvents, EscapeStaysInADropDownGridWhileOneOfThemEdits)
{
    struct Case {
        const char* what;
        QWidget* sender;
        TVuskDrawGrid* editing;
        // The key's value after the handler: 0 when it was swallowed, the Escape code when it may
        // go on.
        std::uint16_t left;
    };
    const Case cases[] = {
        {"the parameter grid itself", window->grdParameters, window->grdGroupsSelector, ui::VK_ESCAPE},
        {"all drop-downs browsing", window->grdQuantitySelector, nullptr, ui::VK_ESCAPE},
        {"the group selector editing", window->grdQuantitySelector, window->grdGroupsSelector, 0},
        {"the enumeration items editing", window->grdQuantitySelector, window->grdParEnumItems, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.editing)
            c.editing->SetEditState(1);
        std::uint16_t key = ui::VK_ESCAPE;
        window->grdParametersKeyDown(c.sender, key, {});
        EXPECT_EQ(key, c.left);
        // The edit ends before the next case, which needs the other grids browsing.
        if (c.editing)
            c.editing->CancelEdit();
        std::uint16_t other = ui::VK_RETURN;
        window->grdParametersKeyDown(c.sender, other, {});
        EXPECT_EQ(other, ui::VK_RETURN);
    }
}

TEST_F(EditorParameterEvents, APressOnANewParameterRowAdoptsItIntoTheShownGroupAndVersion)
{
    ASSERT_TRUE(AddParameter(7));
    TVuskDrawGrid& grid = *window->grdParameters;
    const int gridRow = grid.FixedRows();
    auto* row = static_cast<TParRow*>(grid.GetRowObject(gridRow));
    ASSERT_NE(row, nullptr);
    // Kind 1 and factor 0 give the press something to change; it must turn them into 0 and 1.0.
    row->Kind = 1;
    row->Parameter().Factor = 0;
    const rtl::TRect cell = grid.CellRect(grid.FixedCols(), gridRow);
    const QPoint at((cell.Left + cell.Right) / 2, (cell.Top + cell.Bottom) / 2);
    // The same press is made twice at the same point, so the read-only flag alone accounts for the
    // different outcome.
    sysDB->ReadOnly = true;
    window->grdParametersMouseDown(&grid, ui::mbLeft, {}, at.x(), at.y());
    EXPECT_EQ(row->Kind, 1) << "nothing is adopted into a read-only database";
    sysDB->ReadOnly = false;
    window->grdParametersMouseDown(&grid, ui::mbLeft, {}, at.x(), at.y());
    EXPECT_EQ(row->Kind, 0);
    EXPECT_EQ(grid.EditState(), 1);
    EXPECT_EQ(row->Parameter().Factor, 1.0);
    EXPECT_EQ(row->Parameter().UserPrivilege, 0x0A0A);
    EXPECT_EQ(row->Parameter().VersionBegin, window->FParsInfoList->CurrentVersionWord());
    grid.CancelEdit();
}

TEST_F(EditorParameterEvents, SpaceInTheMarkColumnTurnsTheRowsMarkAndGoesOnToTheGrid)
{
    ASSERT_TRUE(AddParameter(7));
    TVuskDrawGrid& grid = *window->grdParameters;
    TVuskColumn* mark = grid.FindColumnById(TParsInfoList::colTick);
    // The column is shown before its grid index is asked for, as the cursor has to be placed in it
    // below.
    mark->SetVisible(true);
    mark->SetWidth(17);
    int markCol = -1;
    int pnCol = -1;
    ASSERT_TRUE(mark->GetGridIndex(markCol));
    ASSERT_TRUE(grid.FindColumnById(TParsInfoList::colPN)->GetGridIndex(pnCol));
    grid.SetRow(grid.FixedRows());
    auto* row = static_cast<TParRow*>(grid.GetRowObject(grid.Row()));
    ASSERT_NE(row, nullptr);
    const bool before = row->Ticked;
    struct Case {
        int col;
        char key;
        bool turns;
    };
    // One of the three presses turns the mark, so after the loop it stands opposite to its value
    // before it.
    for (const Case& c : {Case{markCol, ' ', true}, Case{markCol, 'x', false}, Case{pnCol, ' ', false}}) {
        SCOPED_TRACE(testing::Message() << c.col << " '" << c.key << "'");
        grid.SetCol(c.col);
        const bool was = row->Ticked;
        QChar key = QLatin1Char(c.key);
        window->grdParametersKeyPress(&grid, key);
        EXPECT_EQ(row->Ticked != was, c.turns);
        EXPECT_EQ(key, QLatin1Char(c.key)) << "the grid still gets the key";
    }
    EXPECT_NE(row->Ticked, before);
}
