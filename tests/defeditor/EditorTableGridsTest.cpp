/*
 * Tests the editor's table grids for colour values, named references, parameter codes and
 * enumeration items, and the groups selector. The base fixture seeds the tables and offers two
 * ways in: key presses and clicks sent to the grid itself, or direct calls of a handler with a
 * scratch grid and a row. A change made in a cell first lives in the row's record, then reaches
 * the database with Post or is undone by CancelEdit, and many tests follow it along both paths. A
 * derived fixture adds a segment function and a group without an application for the selector
 * tests.
 */
#include "EditorHandlersFixture.h"

#include "app/core/UserSettings.h"
#include "controls/VuskGridInplaceEdit.h"
#include "controls/VuskPopupListBox.h"
#include "defeditor/model/AppGroupsInfoList.h"
#include "defeditor/model/ColorValuesInfoList.h"
#include "defeditor/model/FlaggedRow.h"
#include "defeditor/model/GroupSelectorInfoList.h"
#include "defeditor/model/NamedRefsInfoList.h"
#include "defeditor/model/ParCodesInfoList.h"
#include "localdb/DefColorValue.h"
#include "localdb/DefNamedRef.h"
#include "localdb/DefParCode.h"
#include "localdb/DefinitionViews.h"
#include "localdb/DefGroup.h"
#include "localdb/DefApplication.h"
#include "localdb/EnumRecords.h"
#include "defeditor/model/EnumItemsInfoList.h"
#include "controls/VuskListBox.h"
#include "platform/ui/Canvas.h"
#include "tests/support/GridCellInput.h"

#include <QApplication>
#include <QImage>
#include <QPainter>

// The colour value, named reference, parameter code and groups selector grids of the editor
// window, driven as the user drives them where the grid's own handling matters.
class EditorTableGrids : public EditorHandlersFixture {
protected:
    void SetUp() override
    {
        EditorHandlersFixture::SetUp();
        // Colour 5 has the plain value 31. Of the parameter codes, 1 starts disabled and 2
        // enabled; the switching tests start from these states.
        Exec("INSERT INTO ColorValues VALUES (5, 1.0, 1.0, 0, 31, 1, 0), (6, 1.0, 1.0, 60, 1023, 2, 0);"
             "INSERT INTO DefParCodes VALUES (1, 1.0, 1.0, 'temp', 0, 0, 0), (2, 1.0, 1.0, 'hum', 1, 0, 0);");
        sysDB->ColorValues->Load();
        sysDB->ParCodes->Load();
        window->show();
    }
    // Runs several statements from one string. It splits at each semicolon, so a text value inside
    // a statement must not contain one. It changes the database alone; the table objects see the
    // rows once the caller loads them.
    void Exec(const char* sql)
    {
        for (const QString& statement : QString::fromUtf8(sql).split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
            db::TQuery query(sysDB->Database.get());
            query.SQL = statement;
            query.ExecSQL();
        }
    }
    // Gives a query's result as one string, with rows joined by "; ", so that a whole table can be
    // compared at once.
    QString Table(const char* sql) { return Rows(QString::fromUtf8(sql)).join(QStringLiteral("; ")); }
    // Shows the grid as its table node in the explorer does.
    void ShowTable(TVuskDrawGrid* grid)
    {
        // Walks the table nodes until one of them brings the grid up, so the tests need not know
        // the node's position. A grid that is already up selects nothing.
        for (int i = 0; i < window->FRootTables->Children->Count() && grid->isHidden(); ++i)
            Select(window->FRootTables->Children->GetNode(i));
        // Ends this helper and not the calling test, which then runs on with the failure recorded.
        ASSERT_FALSE(grid->isHidden());
    }
    void ShowEnumerationLists()
    {
        for (int i = 0; i < window->FRootTables->Children->Count() && window->panSelectionLists->isHidden(); ++i)
            Select(window->FRootTables->Children->GetNode(i));
        ASSERT_FALSE(window->panSelectionLists->isHidden());
    }
    // Finds a record's grid row, fixed rows included, or -1. Rows without an object or a record
    // are passed over.
    static int GridRowOf(TVuskDrawGrid* grid, std::int32_t id)
    {
        for (int r = grid->FixedRows(); r < grid->RowCount(); ++r)
            if (auto* row = static_cast<TRecordRow*>(grid->GetRowObject(r)); row && row->Record && row->Record->ID == id)
                return r;
        return -1;
    }
    // Gives the row object itself, or null when the id is not in the grid. The object stays the
    // grid's.
    static TRecordRow* RowOf(TVuskDrawGrid* grid, std::int32_t id)
    {
        const int r = GridRowOf(grid, id);
        return r < 0 ? nullptr : static_cast<TRecordRow*>(grid->GetRowObject(r));
    }
    static void Click(TVuskDrawGrid* grid, int columnID, int row) { ClickGridCell(grid, columnID, row); }
    // Sends a real key press, so the grid's own key handling takes part. The cursor is placed
    // first; the column id is translated into the index among the visible columns, as SetCol
    // counts those.
    static void Space(TVuskDrawGrid* grid, int columnID, int row)
    {
        grid->SetRow(row);
        grid->SetCol(grid->IndexOfVisibleColumnId(columnID));
        PressGridKey(grid, Qt::Key_Space, QStringLiteral(" "));
    }
    // The in-place editor may not exist yet, which counts as not open, or may exist and be hidden.
    static bool EditorOpen(TVuskDrawGrid* grid)
    {
        return grid->GetInplaceEditor() && grid->GetInplaceEditor()->isVisible();
    }
    // Draws one cell of 60 x 17 on white with a bound-draw handler.
    template <typename Handler>
    QImage Draw(Handler handler, int id, void* row, rtl::TColor* fontColour = nullptr)
    {
        QImage image(60, 17, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        ui::TCanvas canvas(painter);
        // Black is set beforehand, so another colour reported through fontColour must come from
        // the handler.
        canvas.Font.Color = rtl::clBlack;
        rtl::TRect rect{0, 0, 60, 17};
        bool defaultDraw = true;
        (window.get()->*handler)(scratch.get(), Column(id), row, canvas, rect, TVuskGridDrawState{}, defaultDraw);
        if (fontColour)
            *fontColour = canvas.Font.Color;
        // Painting has to be finished before the image is handed out.
        painter.end();
        return image;
    }
    using TCanEditHandler = void (TfrmAppSetup::*)(QWidget*, TVuskColumn*, void*, bool&);
    // The column ids among `ids` that may be edited on `row`.
    std::vector<int> Editable(TCanEditHandler handler, void* row, std::initializer_list<int> ids)
    {
        std::vector<int> editable;
        for (const int id : ids) {
            // Editing is allowed unless the handler objects, as it may clear the flag. The result
            // keeps the order of ids, which the expected lists follow.
            bool allow = true;
            (window.get()->*handler)(scratch.get(), Column(id), row, allow);
            if (allow)
                editable.push_back(id);
        }
        return editable;
    }
};

// Down on a grid's last row starts a new, empty row: its stamps show no date (never 30-12-1899)
// until it is stored.
TEST_F(EditorTableGrids, ANewRowByDownOnTheLastRowShowsNoStamps)
{
    // The same check for each grid. A failed assertion leaves the lambda alone, so the remaining
    // grids are still tried.
    const auto downOnTheLastRow = [](TVuskDrawGrid* grid) {
        SCOPED_TRACE(grid->objectName().toStdString());
        grid->setFocus();
        const int rows = grid->RowCount();
        grid->SetRow(rows - 1);
        PressGridKey(grid, Qt::Key_Down);
        ASSERT_EQ(grid->EditState(), 2) << "Down on the last row starts a new row";
        ASSERT_EQ(grid->RowCount(), rows + 1);
        // Counts the stamp columns found, because a grid with neither of them would otherwise pass
        // without a single comparison.
        int stamps = 0;
        for (const int id : {111, 112}) {
            TVuskColumn* column = grid->FindColumnById(id);
            if (!column)
                continue;
            ++stamps;
            // The text starts as something else, so the handler has to write the empty string
            // itself.
            QString text = QStringLiteral("unset");
            grid->OnGetBoundText(grid, column, grid->GetRowObject(grid->Row()), text);
            EXPECT_EQ(text.toStdString(), "") << "column " << id;
        }
        EXPECT_GT(stamps, 0) << "the grid shows its stamps";
        // The new row is dropped before the next table is shown, so no open edit is carried over.
        grid->CancelEdit();
    };
    for (TVuskDrawGrid* grid : {window->grdColorValues, window->grdNamedRefs, window->grdUnits, window->grdQuantities}) {
        ShowTable(grid);
        downOnTheLastRow(grid);
    }
    // The enumeration items sit on the selection lists panel and not in a table view of their own,
    // so they are brought up separately.
    ShowEnumerationLists();
    downOnTheLastRow(window->grdEnumItems);
}

TEST_F(EditorTableGrids, TheEnumerationListsCoverTheTableShownBefore)
{
    ShowTable(window->grdUnits);
    // The window is pictured with the units grid first; its heading is the pattern looked for in
    // the second picture.
    const QImage units = window->grab().toImage();
    ShowEnumerationLists();
    const QImage lists = window->grab().toImage();
    // Along the units grid's heading, wherever the lists have no control of their own.
    QWidget* panel = window->panSelectionLists;
    // A point just inside the panel's lower right corner gives the colour of its empty background.
    const QRgb background = lists.pixel(panel->mapTo(window.get(), QPoint(panel->width() - 2, panel->height() - 2)));
    int probed = 0;
    int showingThrough = 0;
    // Every fourth pixel is probed along a line six pixels below the top of the grid, which runs
    // through the heading.
    for (int x = 0; x < window->grdUnits->width(); x += 4) {
        const QPoint inWindow = window->grdUnits->mapTo(window.get(), QPoint(x, 6));
        const QPoint inLists = panel->mapFrom(window.get(), inWindow);
        // Leaves out points that prove nothing: outside the panel, on one of its controls, or
        // where the heading has the panel's background colour and both pictures would agree
        // anyway.
        if (!panel->rect().contains(inLists) || panel->childAt(inLists) || units.pixel(inWindow) == background)
            continue;
        ++probed;
        showingThrough += lists.pixel(inWindow) == units.pixel(inWindow) ? 1 : 0;
    }
    // Without a single probed point the count of zero below would mean nothing.
    ASSERT_GT(probed, 0);
    EXPECT_EQ(showingThrough, 0) << "the units grid's heading shows through the enumeration lists";
}

TEST_F(EditorTableGrids, TheEnumerationListsOpenOnTheFirstListWithItsItems)
{
    // Two lists with two items and one item, so the first list differs from the second in name and
    // content.
    Exec("INSERT INTO DefEnums VALUES (1, 'AAN_UIT_T'), (2, 'MODE_T');"
         "INSERT INTO EnumItems VALUES (1, 0, 1.0, 1.0, 60, 'OFF', 1), (1, 1, 1.0, 1.0, 61, 'ON', 0),"
         " (2, 0, 1.0, 1.0, 60, 'AUTO', 1)");
    sysDB->Enums->Load();
    // The list box is filled from the loaded enumerations, so this follows the load.
    window->FillEnumList();
    ShowEnumerationLists();
    ASSERT_GT(window->lstEnums->Items().Count(), 0);
    // Each line of the list box carries its record as the object, which lets the test compare the
    // shown list by pointer instead of by name.
    const auto* first = static_cast<TEnumRecord*>(window->lstEnums->Items().Objects(0));
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(window->lstEnums->GetItemIndex(), 0);
    EXPECT_EQ(window->FEnumItemsInfoList->Enum, first);
    EXPECT_EQ(window->txtEnumName->text(), first->Name);
    EXPECT_GT(window->FEnumItemsInfoList->Count(), 0) << "the items of the selected list are shown";
}

TEST_F(EditorTableGrids, AColourSwitchesToACustomColourOfTheSameLookAndBack)
{
    TVuskDrawGrid* grid = window->grdColorValues;
    ShowTable(grid);
    const int r = GridRowOf(grid, 5);
    // GridRowOf gives -1 for a missing id, and row 0 is the heading, so a data row is above 0.
    ASSERT_GT(r, 0);
    TRecordRow* row = RowOf(grid, 5);
    TDefColorValue& colour = TColorValuesInfoList::ColorValueOf(*row);
    // The stored 31 fills the low five bits, which hold red; times 8 that is 248 on the screen.
    const QRgb red = qRgb(248, 0, 0);
    EXPECT_EQ(Draw(&TfrmAppSetup::grdColorValuesBoundDrawCell, 1, row).pixel(30, 8), red);
    const QImage unchecked = Draw(&TfrmAppSetup::grdColorValuesBoundDrawCell, 3, row);

    // Space on the Custom cell switches the flag, opens no editor and leaves the row to be posted.
    Space(grid, 3, r);
    // The high bit 0x8000 marks a custom colour and the rest is the record's id, here 5. The
    // colour itself moves to CustomColor with red in the low byte: 0xF8 is 248, the same look as
    // before.
    EXPECT_EQ(colour.ColorValue, 0x8005);
    EXPECT_EQ(colour.CustomColor, 0x0000F8);
    EXPECT_EQ(grid->EditState(), 1);
    EXPECT_TRUE(grid->RowModified());
    EXPECT_FALSE(EditorOpen(grid));
    EXPECT_EQ(Draw(&TfrmAppSetup::grdColorValuesBoundDrawCell, 1, row).pixel(30, 8), red);
    EXPECT_NE(Draw(&TfrmAppSetup::grdColorValuesBoundDrawCell, 3, row), unchecked);
    ASSERT_TRUE(grid->Post());
    // The same values in decimal: 0x8005 is 32773 and 0xF8 is 248.
    EXPECT_EQ(Table("SELECT ColorValue, CustomColor FROM ColorValues WHERE ColorValueID = 5"), "32773|248");

    // A click switches it back; a cancelled switch restores the colour.
    Click(grid, 3, GridRowOf(grid, 5));
    EXPECT_EQ(colour.ColorValue, 0x001F);
    EXPECT_EQ(grid->EditState(), 1);
    grid->CancelEdit();
    // The cancel brings back the posted custom value, not the plain one from before the first
    // switch.
    EXPECT_EQ(TColorValuesInfoList::ColorValueOf(*RowOf(grid, 5)).ColorValue, 0x8005);

    // Going back to a plain value keeps the top five bits of each channel: 255 becomes 31 and 128
    // becomes 16, which moved up five bits is 0x200. Together that is 0x21F; the lower bits are
    // lost.
    TDefColorValue orange;
    orange.ColorValue = 0x8007;
    orange.CustomColor = static_cast<std::int32_t>(rtl::RGBColor(255, 128, 0));
    TfrmAppSetup::ToggleCustomColor(orange);
    EXPECT_EQ(orange.ColorValue, 0x021F);

    // Nothing switches where the database would refuse the post, nor outside the Custom column.
    SetReadOnly(true);
    Click(grid, 3, GridRowOf(grid, 5));
    EXPECT_EQ(TColorValuesInfoList::ColorValueOf(*RowOf(grid, 5)).ColorValue, 0x8005);
    // The refused click must not open an edit either, as there would be nothing to post.
    EXPECT_EQ(grid->EditState(), 0);
    SetReadOnly(false);
    Click(grid, 2, GridRowOf(grid, 5));
    EXPECT_EQ(TColorValuesInfoList::ColorValueOf(*RowOf(grid, 5)).ColorValue, 0x8005);
    // The click in column 2 may have begun an edit, and the new row below needs the grid without
    // one.
    grid->CancelEdit();

    // A new colour made custom before its first store names its own record once stored.
    grid->NewRow(true);
    ASSERT_EQ(grid->EditState(), 2);
    const int fresh = grid->Row();
    // At this moment the record has no id of its own yet, while a custom value has to contain it.
    Space(grid, 3, fresh);
    auto* added = static_cast<TRecordRow*>(grid->GetRowObject(fresh));
    ASSERT_TRUE(grid->Post());
    // The id is read after the post, which is when the record gets it; 6 was the highest seeded
    // one.
    const std::int32_t id = added->Record->ID;
    ASSERT_GT(id, 6);
    // The stored value must hold the final id: for id 7, for instance, 0x8000 + 7 = 32775.
    EXPECT_EQ(Table(QStringLiteral("SELECT ColorValue FROM ColorValues WHERE ColorValueID = %1").arg(id).toUtf8()),
              QString::number(0x8000 | id));
}

TEST_F(EditorTableGrids, AColourNameTypedFirstFillsTheLanguagesThatWereTheSame)
{
    // Three languages give the columns 2000 to 2002, matching Text[0] to Text[2].
    window->SetLanguageColumnCount(3);
    TVuskDrawGrid* grid = window->grdColorValues;
    ShowTable(grid);
    TRecordRow* row = RowOf(grid, 5);
    ASSERT_NE(row, nullptr);
    TDefColorValue& colour = TColorValuesInfoList::ColorValueOf(*row);
    const auto type = [&](int id, const char* text) {
        window->grdColorValuesSetBoundEditText(scratch.get(), Column(id), row, QString::fromUtf8(text));
    };
    // With the texts cleared, the languages are equal, and a first name has others to fill.
    row->Text = {};
    type(2000, "Rood");
    EXPECT_EQ(row->Text[0], "Rood");
    EXPECT_EQ(row->Text[1], "Rood");
    EXPECT_EQ(row->Text[2], "Rood");
    // A name typed in another language column changes that language alone, although the others
    // still equal each other.
    type(2001, "Red");
    EXPECT_EQ(row->Text[0], "Rood");
    EXPECT_EQ(row->Text[1], "Red");
    EXPECT_EQ(row->Text[2], "Rood");
    // A stamp of zero marks a text as changed and not yet stored.
    EXPECT_EQ(row->TextModified[1], 0);

    // A stored name changes alone and is marked changed.
    colour.FK_TextID = 60;
    row->TextModified[0] = 5.0;
    type(2000, "Donkerrood");
    // Text[2] still equals the old first name and would have followed a moment ago; the text id
    // set above is what stops that.
    EXPECT_EQ(row->Text[2], "Rood");
    EXPECT_EQ(row->TextModified[0], 0);

    for (const auto& [typed, order] : std::vector<std::pair<const char*, std::int32_t>>{{"12", 12}, {"abc", 0}, {"", 0}}) {
        // Set to 7 before each try, so a resulting 0 is known to be written by the handler. Text
        // that is no number, or no text at all, gives 0.
        colour.SortIndex = 7;
        type(2, typed);
        EXPECT_EQ(colour.SortIndex, order) << typed;
    }
    // Column 110 shows the record's id. Column 3 is drawn as a check box, so it has no text.
    EXPECT_EQ(Text(&TfrmAppSetup::grdColorValuesGetBoundText, 110, row), "5");
    EXPECT_EQ(Text(&TfrmAppSetup::grdColorValuesGetBoundText, 3, row), "");
    // The id and the stamp columns drop out; the columns the user fills in remain, in the order
    // asked.
    EXPECT_EQ(Editable(&TfrmAppSetup::grdColorValuesCanEdit, row, {110, 2000, 2002, 3, 1, 2, 115, 111, 112}),
              (std::vector<int>{2000, 2002, 3, 1, 2}));
    SetReadOnly(true);
    // The same columns that were editable a moment ago are refused on a read-only database.
    EXPECT_TRUE(Editable(&TfrmAppSetup::grdColorValuesCanEdit, row, {2000, 3, 1, 2}).empty());
}

TEST_F(EditorTableGrids, ANamedReferenceMarksTranslationsThatNeedAttention)
{
    TVuskDrawGrid* grid = window->grdNamedRefs;
    ShowTable(grid);
    // An empty table invites the first reference; the click gives a new row to fill.
    ASSERT_EQ(grid->ClickNewLineRow(), grid->FixedRows());
    Click(grid, 2, grid->ClickNewLineRow());
    EXPECT_EQ(grid->EditState(), 2);
    auto* row = static_cast<TRecordRow*>(grid->GetRowObject(grid->Row()));
    ASSERT_NE(row, nullptr);
    TDefNamedRef& reference = TNamedRefsInfoList::NamedRefOf(*row);
    // A row that was never stored has id 0 and refers to application 0, and both are shown as
    // numbers.
    EXPECT_EQ(Text(&TfrmAppSetup::grdNamedRefsGetBoundText, 110, row), "0");
    EXPECT_EQ(Text(&TfrmAppSetup::grdNamedRefsGetBoundText, 1, row), "0");
    EXPECT_EQ(Text(&TfrmAppSetup::grdNamedRefsGetBoundText, 2000, row), "");

    const auto type = [&](int id, const char* text) {
        window->grdNamedRefsSetBoundEditText(scratch.get(), Column(id), row, QString::fromUtf8(text));
    };
    // A leading dollar sign means hexadecimal: $1A is 16 + 10 = 26.
    type(1, "$1A");
    EXPECT_EQ(reference.FK_AppID, 26);
    type(1, "abc");
    // Text that is no number keeps the old value here, unlike the sort order of a colour, which
    // falls back to 0.
    EXPECT_EQ(reference.FK_AppID, 26);
    type(2, "Buitentemp");
    EXPECT_EQ(reference.SystemName, "Buitentemp");
    // Memo columns start at 2100, and this handler takes no typed text for them.
    type(2100, "ignored");
    EXPECT_EQ(row->Memo[0], "");

    // The mark is light red at the cell's left edge, so one pixel halfway down that edge is enough
    // to tell.
    const auto marked = [&](int id) {
        return Draw(&TfrmAppSetup::grdNamedRefsBoundDrawCell, id, row).pixel(1, 8) == qRgb(255, 128, 128);
    };
    // The stamps and the text of one translation, with the outcome. A mark needs either a stamp
    // older than that of the first language or an empty text.
    struct TCase {
        const char* what;
        double firstStamp;
        double ownStamp;
        const char* ownText;
        bool marked;
    };
    for (const TCase& c : {TCase{"never stored", 10.0, 0.3, "Outside", true},
                           TCase{"first language newer", 12.0, 11.0, "Outside", true},
                           TCase{"empty translation", 10.0, 11.0, "", true},
                           TCase{"up to date", 10.0, 11.0, "Outside", false}}) {
        // Index 0 is the first language and index 1 the translation drawn in column 2001. The last
        // case, 11.0 against 10.0 with a text, is the one that stays unmarked.
        row->TextModified[0] = c.firstStamp;
        row->TextModified[1] = c.ownStamp;
        row->Text[1] = QString::fromUtf8(c.ownText);
        EXPECT_EQ(marked(2001), c.marked) << c.what;
    }
    // A typed translation stays marked until stored; the first column and memos never are.
    type(2001, "Outdoor");
    EXPECT_EQ(row->TextModified[1], 0);
    EXPECT_TRUE(marked(2001));
    // The first language gets what would mark a translation, an empty text and a zero stamp, and
    // still must stay unmarked.
    row->TextModified[0] = 0;
    row->Text[0].clear();
    row->MemoModified = {};
    EXPECT_FALSE(marked(2000));
    EXPECT_FALSE(marked(2101));

    // The memo column 2101 may be edited even though typed cell text is ignored for memos. The id,
    // text id and stamp columns drop out.
    EXPECT_EQ(Editable(&TfrmAppSetup::grdNamedRefsCanEdit, row, {110, 2, 2000, 2101, 1, 115, 116, 111, 112}),
              (std::vector<int>{2, 2000, 2101, 1}));
    SetReadOnly(true);
    EXPECT_TRUE(Editable(&TfrmAppSetup::grdNamedRefsCanEdit, row, {2, 2000, 1}).empty());
    SetReadOnly(false);

    // Gives the reference a name in the first language, so that the post has a text to store and a
    // text id to assign.
    type(2000, "Buitentemperatuur");
    grid->SetRowModified(true); // as typing into the cells does
    ASSERT_TRUE(grid->Post());
    EXPECT_EQ(Table("SELECT FK_AppID, SystemName FROM DefNamedRefs"), "26|Buitentemp");
    // The row is looked up by the id it received with the post. It is read through reference, so
    // the record has to outlive the post.
    row = RowOf(grid, reference.ID);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(Text(&TfrmAppSetup::grdNamedRefsGetBoundText, 115, row), QString::number(reference.FK_TextID));
    EXPECT_NE(reference.FK_TextID, 0);
}

TEST_F(EditorTableGrids, AParameterCodeIsSwitchedOnAndOffAndDisabledOnesAreSilver)
{
    TVuskDrawGrid* grid = window->grdParCodes;
    ShowTable(grid);
    TRecordRow* row = RowOf(grid, 1);
    ASSERT_NE(row, nullptr);
    // Zero is not the silver expected below, so a match shows that Draw reported a colour.
    rtl::TColor font = 0;
    const QImage unchecked = Draw(&TfrmAppSetup::grdParCodesBoundDrawCell, 3, row, &font);
    EXPECT_EQ(font, 0xC0C0C0u);
    // The name cell turns silver too, not just the check box cell.
    Draw(&TfrmAppSetup::grdParCodesBoundDrawCell, 2, row, &font);
    EXPECT_EQ(font, 0xC0C0C0u);

    // Space in the Visible column: no editor, the row waits for its post.
    Space(grid, 3, GridRowOf(grid, 1));
    // The flag changes in the record at once; the database follows with the post further down.
    EXPECT_TRUE(TParCodesInfoList::ParCodeOf(*row).Enabled);
    EXPECT_FALSE(EditorOpen(grid));
    EXPECT_EQ(grid->EditState(), 1);
    ASSERT_TRUE(grid->Post());
    EXPECT_EQ(Table("SELECT Enabled FROM DefParCodes WHERE ParCode = 1"), "1");
    // The row is fetched again so that the drawing uses what the grid holds after the post.
    row = RowOf(grid, 1);
    Draw(&TfrmAppSetup::grdParCodesBoundDrawCell, 2, row, &font);
    EXPECT_EQ(font, rtl::clBlack);
    EXPECT_NE(Draw(&TfrmAppSetup::grdParCodesBoundDrawCell, 3, row), unchecked);

    // A click unchecks at once; cancelling the edit gives the code its flag back.
    Click(grid, 3, GridRowOf(grid, 2));
    TRecordRow* other = RowOf(grid, 2);
    EXPECT_FALSE(TParCodesInfoList::ParCodeOf(*other).Enabled);
    EXPECT_TRUE(grid->RowModified());
    grid->CancelEdit();
    EXPECT_TRUE(TParCodesInfoList::ParCodeOf(*RowOf(grid, 2)).Enabled);
    // The unposted change never reached the database, so the stored flag is still 1.
    EXPECT_EQ(Table("SELECT Enabled FROM DefParCodes WHERE ParCode = 2"), "1");

    // Space in the Name column starts ordinary editing.
    Space(grid, 2, GridRowOf(grid, 2));
    EXPECT_TRUE(EditorOpen(grid));
    // The editor is put away before the edit is cancelled, which leaves the grid browsing for the
    // calls that follow.
    grid->HideEditor();
    grid->CancelEdit();

    window->grdParCodesSetBoundEditText(scratch.get(), Column(2), other, QStringLiteral("humidity"));
    EXPECT_EQ(TParCodesInfoList::ParCodeOf(*other).Name, "humidity");
    // The code itself, column 1, identifies the record and cannot be edited; the name, the flag
    // and the texts can.
    EXPECT_EQ(Editable(&TfrmAppSetup::grdParCodesCanEdit, row, {1, 2, 3, 2000, 115, 111, 112}),
              (std::vector<int>{2, 3, 2000}));
    SetReadOnly(true);
    EXPECT_TRUE(Editable(&TfrmAppSetup::grdParCodesCanEdit, row, {2, 3, 2000}).empty());
    Space(grid, 3, GridRowOf(grid, 1));
    // The flag was switched on and posted earlier, so a press that still worked would show here as
    // false.
    EXPECT_TRUE(TParCodesInfoList::ParCodeOf(*RowOf(grid, 1)).Enabled);
}

// Application 5 with a segment function 3.12 (group 1003 from version 2.00) and a group whose
// application is missing; the selector filled with groups 1001 and 1003 of it.
class EditorGroupsSelector : public EditorTableGrids {
protected:
    void SetUp() override
    {
        EditorTableGrids::SetUp();
        auto* segment = new TDefAppGroup;
        segment->OriginalID = 30;
        segment->Type = 5;
        segment->FK_AppID = 5;
        segment->FK_GroupID = 1003;
        // The high byte is the segment and the low byte the function: 3 * 256 + 12 = 780, shown as
        // "3.12".
        segment->SegmentOffset = 3 * 256 + 12;
        segment->VersionBegin = V200;
        // The entry is built in memory and not loaded, so the link to the group object is set here
        // beside the id.
        segment->SetGroup(static_cast<TDefGroup*>(sysDB->Groups->FindByID(1003)));
        ASSERT_TRUE(sysDB->AppGroups->AddItem(segment));
        // No application 999 exists, so this group has a name but nothing to put before the dot.
        Exec("INSERT INTO Groups (GroupID, Created, Modified, InternalName, FK_AppID, FK_TextID, FK_MemoID)"
             " VALUES (1004, 1.0, 1.0, 'orphan', 999, 71, 0)");
        sysDB->Groups->Load();
        Select(AppNode(5));
        // Version 2.10 lies after 2.00, where the segment function begins, so it counts among the
        // groups of this version. The application has to be selected first, as the version is one
        // of its own.
        window->SelectVersionByWord(V210);
        ASSERT_EQ(window->FAppGroupsInfoList->Source->Version->Version, V210);
        grid = window->grdGroupsSelector;
        grid->show();
        // Loaded last, with the segment function in place. List row 0 holds group 1001 and row 1
        // group 1003.
        window->FGroupSelectorInfoList->Load({1001, 1003});
    }
    // The index counts the selector's rows from 0; grid rows are higher by the fixed ones.
    TRecordRow* Row(int index) const { return window->FGroupSelectorInfoList->RowAt(index); }
    // The three cells of a row as one string: function number, group id and text, divided by bars.
    QString Cells(int index)
    {
        QStringList cells;
        for (int id : {1, 2, 3})
            cells << Text(&TfrmAppSetup::grdGroupsSelectorGetBoundText, id, Row(index));
        return cells.join(QLatin1Char('|'));
    }
    void Type(int id, int index, const char* text)
    {
        window->grdGroupsSelectorSetBoundEditText(scratch.get(), Column(id), Row(index), QString::fromUtf8(text));
    }
    // Compares the drawn id cell with a blank one, so it relies on the handler drawing nothing
    // there for a row without caution.
    bool Cautioned(int index)
    {
        QImage plain(60, 17, QImage::Format_RGB32);
        plain.fill(Qt::white);
        return Draw(&TfrmAppSetup::grdGroupsSelectorBoundDrawCell, 2, Row(index)) != plain;
    }

    TVuskDrawGrid* grid = nullptr;
};

TEST_F(EditorGroupsSelector, ASegmentFunctionNumberChoosesItsGroup)
{
    // Group 1003 belongs to application 1, whose caption stands before the dot in the group's
    // text.
    const QString kernel = sysDB->Applications->FindByID(1) ? static_cast<TDefApplication*>(sysDB->Applications->FindByID(1))->Caption : QString();
    // Group 1001 is no segment function and therefore shows 0.0.
    EXPECT_EQ(Cells(0).section(QLatin1Char('|'), 0, 1), "0.0|1001");
    EXPECT_EQ(Cells(1).section(QLatin1Char('|'), 0, 1), "3.12|1003");
    EXPECT_TRUE(Cells(1).endsWith(kernel + QLatin1Char('.') + static_cast<TDefGroup*>(sysDB->Groups->FindByID(1003))->Caption));

    // Numbers that must leave the row on its group: segment 0, a segment beyond a byte, function
    // 128, no dot, no digits, and 4.12, which is well formed but belongs to no function.
    for (const char* typed : {"0.5", "256.1", "3.128", "3", "a.b", "4.12"}) {
        Type(1, 0, typed);
        EXPECT_EQ(TGroupSelectorInfoList::GroupOf(*Row(0))->ID, 1001) << typed;
    }
    EXPECT_FALSE(Cautioned(0));
    // The same group twice: both marked; another group for one of them clears both.
    Type(1, 0, "3.12");
    EXPECT_EQ(TGroupSelectorInfoList::GroupOf(*Row(0))->ID, 1003);
    EXPECT_TRUE(Cautioned(0));
    EXPECT_TRUE(Cautioned(1));
    Type(2, 1, "1002");
    // Group 1002 has no function number, so the number cell falls back to 0.0 along with the new
    // id.
    EXPECT_EQ(Cells(1).section(QLatin1Char('|'), 0, 1), "0.0|1002");
    EXPECT_FALSE(Cautioned(0));
    EXPECT_FALSE(Cautioned(1));

    // An id that names no group leaves the row without one; such a row cannot be posted.
    Type(2, 1, "4711");
    // Here the two columns differ: an unknown function number keeps the old group, an unknown id
    // takes it away.
    EXPECT_EQ(TGroupSelectorInfoList::GroupOf(*Row(1)), nullptr);
    EXPECT_EQ(Cells(1), "||");
    // A group whose application is missing shows its caption behind the dot.
    Type(2, 1, "1004");
    // The number cell is empty, not 0.0, and the text starts with the dot because there is no
    // application caption.
    EXPECT_EQ(Cells(1), "|1004|." + static_cast<TDefGroup*>(sysDB->Groups->FindByID(1004))->Caption);

    EXPECT_EQ(Editable(&TfrmAppSetup::grdGroupsSelectorCanEdit, Row(0), {1, 2, 3}), (std::vector<int>{1, 2, 3}));
    // Without a row object there is nothing to edit, and the handler has to cope with the null.
    EXPECT_TRUE(Editable(&TfrmAppSetup::grdGroupsSelectorCanEdit, nullptr, {1, 2, 3}).empty());
    SetReadOnly(true);
    EXPECT_TRUE(Editable(&TfrmAppSetup::grdGroupsSelectorCanEdit, Row(0), {1, 2, 3}).empty());
}

TEST_F(EditorGroupsSelector, TheTextListOffersTheGroupsOfTheSelectedVersion)
{
    // The drop-down of the Tekst cell, opened as the user opens it.
    grid->SetRow(grid->FixedRows() + 1);
    grid->SetCol(grid->IndexOfVisibleColumnId(3));
    grid->setFocus();
    // Opening the editor fills the pick list, so the list is read after this call.
    grid->ShowEditor();
    TVuskGridInplaceEdit* editor = grid->GetInplaceEditor();
    ASSERT_NE(editor, nullptr);
    rtl::TStringList& items = editor->PickList->Items();
    std::vector<std::int32_t> ids;
    // The pick list carries group ids and not objects: each object pointer is a number, converted
    // back here.
    for (int i = 0; i < items.Count(); ++i)
        ids.push_back(static_cast<std::int32_t>(reinterpret_cast<std::intptr_t>(items.Objects(i))));
    // Groups 1001 and 1002 (type 0 from 2.00), segment function 1003; neither the folder nor the
    // 1.x row of 1001.
    EXPECT_EQ(ids, (std::vector<std::int32_t>{1001, 1002, 1003}));
    // The row's group, 1003, is third in the list, so the list opens on index 2 and the editor
    // shows its text.
    ASSERT_EQ(editor->PickList->GetItemIndex(), 2);
    EXPECT_EQ(editor->Text(), items.Strings(2));

    // Choosing an item gives the row its group; leaving without a choice leaves it without one.
    editor->PickedObject = items.Objects(0);
    // The typed text is empty on purpose: the group comes from the picked object, here the first
    // item, 1001.
    Type(3, 1, "");
    EXPECT_EQ(TGroupSelectorInfoList::GroupOf(*Row(1))->ID, 1001);
    // Row 0 is on 1001 as well, so the choice has made a duplicate.
    EXPECT_TRUE(Cautioned(1));
    grid->HideEditor();
    QString ignored;
    // The edit text is asked for before the value is set, and its content does not matter here. No
    // item is picked in between, so the text typed next has no group to go with it.
    window->grdGroupsSelectorGetBoundEditText(scratch.get(), Column(3), Row(0), ignored);
    Type(3, 0, "typed, not chosen");
    EXPECT_EQ(TGroupSelectorInfoList::GroupOf(*Row(0)), nullptr);
}

TEST_F(EditorGroupsSelector, ColourValuesAndTheSelectorArePicturedInBothLanguages)
{
    Type(2, 0, "1003"); // both rows on group 1003: cautioned
    TVuskDrawGrid* colours = window->grdColorValues;
    ShowTable(colours);
    // Colour 6 is made custom so that the picture shows a checked box beside the unchecked one of
    // colour 5.
    Space(colours, 3, GridRowOf(colours, 6));
    ASSERT_TRUE(colours->Post());
    for (const auto& [language, suffix] : {std::pair{1, "nl"}, std::pair{2, "en"}}) {
        CurrentUserSettings.LanguageID = language;
        VuskCore->SetLanguage(language);
        // Comes after both the setting and the core have the new language, since the window takes
        // its texts over from there.
        window->ApplyLanguage();
        const QImage table = colours->grab().toImage();
        // Samples the colour cell 30 pixels in and 8 down, the same spot the drawing tests use, to
        // see that the colour does not depend on the language.
        EXPECT_EQ(table.pixelColor(colours->CellRect(colours->IndexOfVisibleColumnId(1), GridRowOf(colours, 5)).Left + 30,
                                   colours->CellRect(0, GridRowOf(colours, 5)).Top + 8),
                  QColor(248, 0, 0));
        // The pictures are meant for looking at; whether they could be saved is not checked.
        table.save(QStringLiteral(ZUR_PICTURE_FOLDER "/colour-values-%1.png").arg(QLatin1String(suffix)));
        grid->grab().save(QStringLiteral(ZUR_PICTURE_FOLDER "/groups-selector-%1.png").arg(QLatin1String(suffix)));
    }
    // The loop ended on language 2, so the heading must be the core's text in that language.
    EXPECT_EQ(colours->FindColumnById(1)->Caption(), VuskCore->GetText(1233));
}
