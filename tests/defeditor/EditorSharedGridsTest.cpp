/*
 * Checks the handlers that the editor's grids have in common, such as column sizing, cell buttons
 * and mouse hints, and those of the unit, device and enumeration item grids. Most tests put rows
 * into the database by SQL, load the table object, and then call a handler with a row and a column
 * id. Drawing is checked by letting a handler paint into a small image and reading its pixels. The
 * last test compares the events of the grids with the handlers they should hold, which calling the
 * handlers directly cannot show.
 */
#include "EditorFoldersFixture.h"

#include "app/core/DrawGridColumnWidths.h"
#include "app/core/GridColumnWidths.h"
#include "defeditor/model/DevicesInfoList.h"
#include "defeditor/model/EnumItemsInfoList.h"
#include "defeditor/model/ParRow.h"
#include "defeditor/model/UnitsInfoList.h"
#include "localdb/DefParameter.h"
#include "localdb/DefUnit.h"
#include "localdb/TableUnits.h"
#include "localdb/DeviceRecords.h"
#include "localdb/EnumRecords.h"
#include "localdb/TableParameters.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/HintManager.h"

#include <QImage>
#include <QMenu>
#include <QPainter>

// The handlers every grid of the editor shares, and the unit and device grids.
class EditorSharedGrids : public EditorFoldersFixture {
protected:
    void SetUp() override
    {
        EditorFoldersFixture::SetUp();
        window->show();
    }
    // Gives the first data row the predicate accepts, or null. Grid rows without a row object are
    // skipped, so the predicate can rely on a row, though not on its Record being set.
    static TRecordRow* RowWhere(TVuskDrawGrid* grid, const std::function<bool(TRecordRow&)>& match)
    {
        // Row 0 is the heading.
        for (int r = 1; r < grid->RowCount(); ++r)
            if (auto* row = static_cast<TRecordRow*>(grid->GetRowObject(r)); row && match(*row))
                return row;
        return nullptr;
    }
    // Draws a units cell 60 x 17 on white.
    QImage DrawUnit(int id, TUnitRow* row)
    {
        QImage image(60, 17, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        ui::TCanvas canvas(painter);
        rtl::TRect rect{0, 0, 60, 17};
        bool defaultDraw = true;
        // The handler is called without the grid painting itself, so the picture depends on the
        // row's fields as the test has just set them and not on scrolling or selection.
        window->grdUnitsBoundDrawCell(window->grdUnits, window->grdUnits->FindColumnById(id), row, canvas, rect,
                                      TVuskGridDrawState{}, defaultDraw);
        return image;
    }
    // Reports a mouse position two pixels inside the cell's top left corner. Column and row are
    // grid indices, so a column id has to be translated with IndexOfVisibleColumnId first.
    void Move(TVuskDrawGrid* grid, int col, int row)
    {
        const rtl::TRect cell = grid->CellRect(col, row);
        window->grdAlarmsMouseMove(grid, {}, cell.Left + 2, cell.Top + 2);
    }
};

TEST_F(EditorSharedGrids, ResizingStoresTheWidthsAfterPuttingFixedColumnsBack)
{
    struct TCase {
        TVuskDrawGrid* TfrmAppSetup::*grid;
        // The number under which this grid's widths are kept; the test loads them back with it.
        int n;
        int fixedColumn; // 0: none
    };
    const TCase cases[] = {{&TfrmAppSetup::grdApplications, 13, 104}, {&TfrmAppSetup::grdAppGroups, 11, 104},
                           {&TfrmAppSetup::grdEnumItems, 14, 2},      {&TfrmAppSetup::grdAlarms, 12, 0},
                           {&TfrmAppSetup::grdUnits, 15, 0},          {&TfrmAppSetup::grdDevices, 16, 0},
                           {&TfrmAppSetup::grdParCodes, 21, 0},       {&TfrmAppSetup::grdDeviceManPages, 18, 0}};
    for (const TCase& c : cases) {
        TVuskDrawGrid* grid = window.get()->*c.grid;
        SCOPED_TRACE(grid->objectName().toStdString());
        // The fixed column is pulled to 50 so that the handler has something to put back; it must
        // end at 17 again.
        if (c.fixedColumn)
            grid->FindColumnById(c.fixedColumn)->SetWidth(50);
        // The last grid column stands for the one the user dragged.
        TVuskColumn* resized = grid->GetGridColumn(grid->ColCount() - 1);
        resized->SetWidth(99);
        grid->OnAfterColSizing(grid);
        if (c.fixedColumn)
            EXPECT_EQ(grid->FindColumnById(c.fixedColumn)->Width(), 17);
        // The width goes from 99, which the handler stores, to 10 here; finding 99 again after the
        // load proves that it came from the settings.
        resized->SetWidth(10);
        TDrawGridColumnWidths widths(*grid);
        LoadGridColumnWidths(TfrmAppSetup::ViewID, c.n, widths);
        EXPECT_EQ(resized->Width(), 99) << "read back from setting " << c.n;
    }
    EXPECT_TRUE(window->grdParEnumItems->OnAfterColSizing.IsEmpty()) << "a pick list keeps no widths";
}

TEST_F(EditorSharedGrids, TheGoToArrowSelectsTheRowsNodeAndTheLanguageButtonPopsItsMenu)
{
    // The root node is selected first so that the grid lists the applications and the arrow has a
    // different node to move to.
    Select(window->FRootApplications);
    TVuskDrawGrid* grid = window->grdApplications;
    TRecordRow* low = RowWhere(grid, [](TRecordRow& r) { return TAppInfoList::ApplicationOf(r).ID == 6; });
    ASSERT_NE(low, nullptr);
    window->grdAlarmsBtnClick(grid, low, 104);
    EXPECT_EQ(GetSelectedNode(tree.get()), AppNode(6));
    // An application the explorer has no node for. It lives on the stack and is lent to the row
    // through a plain pointer.
    TDefApplication lost;
    lost.ID = 999;
    TRecordRow orphan;
    orphan.Record = &lost;
    window->grdAlarmsBtnClick(grid, &orphan, 104);
    EXPECT_EQ(GetSelectedNode(tree.get()), AppNode(6)) << "no node: nothing";
    // The row lets go of the borrowed record before the two go out of scope.
    orphan.Record = nullptr;

    window->SetLanguageColumnCount(2);
    // Language columns are numbered from 2000, so button 2001 belongs to index 1, which the menu
    // carries as its Tag. The button sits in the heading, hence no row.
    window->grdAlarmsBtnClick(grid, nullptr, 2001);
    EXPECT_EQ(window->mnuLanguages->property("Tag").toInt(), 1);
    EXPECT_TRUE(window->mnuLanguages->isVisible());
    // An open popup would otherwise outlast the checks.
    window->mnuLanguages->close();
}

TEST_F(EditorSharedGrids, OptionButtonsToggleOnlyOnAWritableDatabase)
{
    // Options starts at 9, binary 1001, so bit 1 is clear. The row goes into the database behind
    // the table object's back, which is why Parameters is loaded again before the group is
    // selected.
    sysDB->ExecSQL(QStringLiteral(
        "INSERT INTO Pars (ID, Created, Modified, DefStamp, FK, PN, ParID, SortOrder, Mask, Typedef, Options,"
        " SystemUnitID, ViewUnitID, FK_UnitID, VersionBegin, VersionEnd, FK_TextID, InternalName, UserPrivilege,"
        " Factor, Min, Max, Increment, FK_MemoID, FK_EnumID, Format, DefUserMin, DefUserMax, Class) VALUES"
        " (501, 1, 1, 1, 1001, 1, 5, 1, 0, 0, 9, 0, 0, 0, 0, 4294967295, 0, 'a', 10, 1, 0, 100, 1, 0, 0, '0', 0, 100, 0)"));
    sysDB->Parameters->Load();
    Select(AppNode(5));
    Select(GroupNode(AppNode(5), 2));
    TVuskDrawGrid* grid = window->grdParameters;
    auto* row = static_cast<TParRow*>(RowWhere(grid, [](TRecordRow& r) { return r.Record != nullptr; }));
    ASSERT_NE(row, nullptr);
    grid->SetRow(1);
    sysDB->ReadOnly = true;
    // The refused press must leave no trace: neither the option bits nor the edit state may move.
    window->grdAlarmsBtnClick(grid, row, 81);
    EXPECT_EQ(row->Parameter().Options, 9u);
    EXPECT_EQ(grid->EditState(), 0);
    sysDB->ReadOnly = false;
    // 9 with bit 1 switched gives 11, binary 1011. The change stays in an open edit with the row
    // marked modified, so the post is still to come.
    window->grdAlarmsBtnClick(grid, row, 81);
    EXPECT_EQ(row->Parameter().Options, 11u) << "bit 1 toggled";
    EXPECT_NE(grid->EditState(), 0);
    EXPECT_TRUE(grid->RowModified());

    // The problem hint of a row shows once; leaving the problem cells takes it away.
    row->Marks = TParRow::OverlapMark;
    row->Checks = TParRow::VersionOrderCheck;
    const int pn = grid->IndexOfVisibleColumnId(1);
    const int r = grid->Row();
    Move(grid, pn, r);
    // One mark and one check are set, and each adds its own text followed by a space; the trailing
    // space is part of the expected hint.
    EXPECT_EQ(grid->Hint(), CoreText(98857) + QLatin1Char(' ') + CoreText(98858) + QLatin1Char(' '));
    // The remembered index counts data rows from 0 while r counts the heading too, so grid row 1
    // is remembered as 0. The value -1 stands for no row.
    EXPECT_EQ(window->FHintedParRow, r - 1);
    // The hint is taken down first, so that a hint showing after the second move could only be a
    // new one.
    ui::HintManager::CancelHint();
    Move(grid, pn, r);
    EXPECT_FALSE(ui::HintManager::Showing()) << "not again for the same row";
    // The text column is not one of the problem cells; moving there forgets the row and empties
    // the hint.
    Move(grid, grid->IndexOfVisibleColumnId(2000), r);
    EXPECT_EQ(window->FHintedParRow, -1);
    EXPECT_TRUE(grid->Hint().isEmpty());
}

TEST_F(EditorSharedGrids, UnitsCarryGlyphsBarsAndTheirHint)
{
    sysDB->ExecSQL(QStringLiteral("INSERT INTO Units (UnitID, Created, Modified, FK_TextID, Factor, Bias, FK_QuantityID,"
                                  " Type, Unit, Position) VALUES (901, 1, 1, 70, 1, 0, 0, 0, 'm', 0),"
                                  " (902, 1, 1, 0, 1, 0, 0, 0, 'km', 0)"));
    sysDB->Units->Load();
    // A second language column is needed for the translation cells, id 2001, drawn below.
    window->SetLanguageColumnCount(2);
    window->FUnitsInfoList->Refresh();
    TVuskDrawGrid* grid = window->grdUnits;
    ASSERT_GE(window->FUnitsInfoList->Count(), 2);
    // The rows are taken by position, whichever units those are. Their text ids are therefore set
    // by hand: the first has a text, the second has none.
    TUnitRow* own = window->FUnitsInfoList->UnitRow(0);
    TUnitRow* none = window->FUnitsInfoList->UnitRow(1);
    TUnitsInfoList::UnitOf(*own).FK_TextID = 70;
    TUnitsInfoList::UnitOf(*none).FK_TextID = 0;
    own->ShownFlags = {TUnitsInfoList::NoFactorMark, 0};
    EXPECT_TRUE(Glyph(DrawUnit(2000, own)));
    EXPECT_FALSE(Glyph(DrawUnit(2001, own))) << "the glyph marks the unit text only";
    own->ShownFlags = {};
    EXPECT_FALSE(Glyph(DrawUnit(2000, own)));

    own->Text[1] = QStringLiteral("m");
    // Index 0 holds the time of the first text, index 1 that of the translation. With 5.0 against
    // 6.0 the translation is the newer one and needs no bar.
    own->TextModified = {5.0, 6.0};
    EXPECT_FALSE(Bar(DrawUnit(2001, own)));
    own->TextModified = {5.0, 4.0};
    EXPECT_TRUE(Bar(DrawUnit(2001, own))) << "the first text changed after the translation";
    own->TextModified = {5.0, 0.5};
    EXPECT_TRUE(Bar(DrawUnit(2001, own))) << "never stamped";
    // The stamps alone, 5.0 against 0.0, would call for a bar; the missing text id is what
    // prevents it.
    none->Text[1].clear();
    none->TextModified = {5.0, 0.0};
    EXPECT_FALSE(Bar(DrawUnit(2001, none))) << "a unit without a text of its own";

    // The mark was cleared further up, and the hint under test belongs to it.
    own->ShownFlags = {TUnitsInfoList::NoFactorMark, 0};
    ui::HintManager::CancelHint();
    int r = 1;
    // The row is found by its object, since the order of the units in the grid is not fixed here.
    while (grid->GetRowObject(r) != own)
        ++r;
    Move(grid, 1, r);
    EXPECT_EQ(grid->Hint(), CoreText(1219));
    // Guards the line before it: two empty strings would be equal as well.
    EXPECT_FALSE(CoreText(1219).isEmpty());
}

TEST_F(EditorSharedGrids, ATypedDeviceTypeThatIsNoNumberKeepsTheDevicesType)
{
    Select(window->FRootDevices);
    TVuskDrawGrid* grid = window->grdDevices;
    TRecordRow* row = RowWhere(grid, [](TRecordRow& r) { return TDevicesInfoList::DeviceOf(r).ID == 7; });
    ASSERT_NE(row, nullptr);
    TDeviceRecord& device = TDevicesInfoList::DeviceOf(*row);
    // Hands the text to the handler as a finished cell edit would, without opening an editor in
    // the grid.
    auto type = [&](int id, const char* text) {
        window->grdDevicesSetBoundEditText(grid, grid->FindColumnById(id), row, QString::fromLatin1(text));
    };
    type(1, "abc");
    EXPECT_EQ(device.PendingDeviceType, 7);
    type(2, "Ventilatie");
    EXPECT_EQ(device.Name, QStringLiteral("Ventilatie"));
    // Zero is a number, so unlike "abc" it is taken over into the pending type; the refusal
    // follows later, when the record is saved.
    type(1, "0");
    EXPECT_EQ(device.PendingDeviceType, 0);
    EXPECT_FALSE(sysDB->Devices->SaveRecord(&device)) << "device type 0 is refused when posted";
    // The stored row still has type 7 and its old name: the typed values live in the record until
    // a save succeeds.
    EXPECT_EQ(Rows(QStringLiteral("SELECT Name FROM Devices WHERE DeviceType = 7")), (QStringList{"Klimaat"}));
}

TEST_F(EditorSharedGrids, ALowerAlphaScalesTheGlyphsColourAndOpacityAlike)
{
    ASSERT_NE(window->FCautionGlyph, nullptr);
    // This format keeps colour and alpha apart, not premultiplied, so the source values can be
    // used as they are in the formula below.
    const QImage glyph = window->FCautionGlyph->convertToFormat(QImage::Format_ARGB32);
    ASSERT_EQ(glyph.size(), QSize(12, 12));
    QImage image(40, 17, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        // The painter has a block of its own so that it is finished before the pixels are read.
        QPainter painter(&image);
        ui::TCanvas canvas(painter);
        rtl::TRect rect{0, 0, 40, 17};
        window->DrawCellGlyph(canvas, rect, 192);
    }
    // A wide cell: the glyph stands 5 pixels in from the right, 3 below the top.
    const double k = 192.0 / 255.0;
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 12; ++x) {
            const QRgb source = glyph.pixel(x, y);
            // At alpha 192 an opaque pixel gets opacity 192/255, about 0.75. A black one then ends
            // at 255 - 192 = 63 on white; a white one at about 145 + 63 = 208, because its colour
            // is scaled as well.
            const double opacity = qAlpha(source) / 255.0 * k;
            // The left edge follows from the cell: 40 wide, less 12 for the glyph and 5 for the
            // gap, is 23.
            const QRgb drawn = image.pixel(23 + x, 3 + y);
            for (auto [channel, value] : {std::pair{qRed(drawn), qRed(source)}, {qGreen(drawn), qGreen(source)},
                                          {qBlue(drawn), qBlue(source)}})
                EXPECT_NEAR(channel, value * k * opacity + 255 * (1 - opacity), 3.0) << x << "," << y;
        }
}

TEST_F(EditorSharedGrids, ThePickListBesideTheParametersKeepsOneItemChosen)
{
    sysDB->ExecSQL(QStringLiteral("INSERT INTO DefEnums VALUES (903, 'Modes')"));
    // The last value of each item tells whether it is a default: off and auto are, on is not. That
    // gives the pattern "x-x" expected at the end.
    sysDB->ExecSQL(QStringLiteral("INSERT INTO EnumItems VALUES (903, 1, 1.0, 1.0, 0, 'off', 1),"
                                  " (903, 2, 1.0, 1.0, 0, 'on', 0), (903, 3, 1.0, 1.0, 0, 'auto', 1)"));
    sysDB->Enums->Load();
    TEnumItemsInfoList& items = *window->FParEnumItemsInfoList;
    // The list takes its items from Enum, so Enum is set before the refresh.
    items.Enum = static_cast<TEnumRecord*>(sysDB->Enums->FindByID(903));
    ASSERT_NE(items.Enum, nullptr);
    items.Refresh();
    ASSERT_EQ(items.Count(), 3);
    TVuskDrawGrid* grid = window->grdParEnumItems;
    // Writes the selection as one character per item, x for chosen, in list order.
    auto chosen = [&] {
        QString marks;
        for (int i = 0; i < items.Count(); ++i)
            marks += items.ItemRow(i)->Selected ? QLatin1Char('x') : QLatin1Char('-');
        return marks;
    };
    // Starts with the middle item chosen and AllSelected set, so that the test can see the flag
    // being cleared.
    for (int i = 0; i < items.Count(); ++i)
        items.ItemRow(i)->Selected = i == 1;
    items.AllSelected = true;
    window->grdAlarmsBtnClick(grid, items.ItemRow(1), 100);
    EXPECT_EQ(chosen(), QStringLiteral("-x-")) << "the only chosen item stays chosen";
    // From "-x-" this adds the first item, after which the middle one is no longer alone and can
    // be taken out.
    window->grdAlarmsBtnClick(grid, items.ItemRow(0), 100);
    EXPECT_EQ(chosen(), QStringLiteral("xx-"));
    EXPECT_FALSE(items.AllSelected);
    window->grdAlarmsBtnClick(grid, items.ItemRow(1), 100);
    EXPECT_EQ(chosen(), QStringLiteral("x--"));

    // Button 101 acts on the whole list and gets no row. It flips AllSelected: on chooses the
    // defaults, off clears everything, so the rule about the last chosen item holds for the item
    // buttons and not here.
    window->grdAlarmsBtnClick(grid, nullptr, 101);
    EXPECT_TRUE(items.AllSelected);
    EXPECT_EQ(chosen(), QStringLiteral("x-x")) << "the default items";
    window->grdAlarmsBtnClick(grid, nullptr, 101);
    EXPECT_EQ(chosen(), QStringLiteral("---"));
}

// Each grid's events reach the handler meant for them: a later wiring step must not have taken
// over a handler that an earlier one set on the same event.
TEST_F(EditorSharedGrids, EveryGridKeepsTheSharedHandlersAndItsOwn)
{
    using Grid = TVuskDrawGrid;
    TfrmAppSetup* w = window.get();
    // Each expected event pairs the window with a method, and comparing events compares that pair.
    // An equal event therefore calls the same handler on the same window.
    const Grid::TVuskDrawCellEvent sharedDraw(w, &TfrmAppSetup::grdAlarmsDrawCell);
    const ui::TGridNotifyEvent sharedSizing(w, &TfrmAppSetup::grdAlarmsAfterColSizing);
    const Grid::TBtnClickEvent sharedButtons(w, &TfrmAppSetup::grdAlarmsBtnClick);
    const ui::TMouseMoveEvent sharedMove(w, &TfrmAppSetup::grdAlarmsMouseMove);
    const Grid::TBoundNotifyEvent sharedEditButton(w, &TfrmAppSetup::grdAlarmsEditButtonClick);
    struct TCase {
        Grid* grid;
        // True means the event equals the shared handler. False covers both a grid with a handler
        // of its own and one with none; the checks after the loop name several of the own ones.
        bool sizing, draw, buttons, editButton;
    };
    const TCase cases[] = {
        {w->grdParameters, true, false, true, true},     {w->grdUnits, true, true, true, false},
        {w->grdApplications, true, true, true, true},    {w->grdAppGroups, true, true, true, true},
        {w->grdAlarms, true, true, true, true},          {w->grdDevices, true, true, true, false},
        {w->grdDeviceManPages, true, false, false, false}, {w->grdEnumItems, true, true, true, false},
        {w->grdParEnumItems, false, true, true, false},  {w->grdColorValues, true, true, true, true},
        {w->grdNamedRefs, true, true, true, true},       {w->grdQuantities, true, true, true, true},
        {w->grdParCodes, true, true, true, true},        {w->grdGroupsSelector, false, true, true, false},
        {w->grdQuantitySelector, false, true, true, false}, {w->grdFlashBanks, false, false, false, false},
        {w->grdEnumUsages, false, false, false, false},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.grid->objectName().toStdString());
        EXPECT_EQ(c.grid->OnAfterColSizing == sharedSizing, c.sizing);
        EXPECT_EQ(c.grid->OnDrawCell == sharedDraw, c.draw);
        EXPECT_EQ(c.grid->OnBtnClick == sharedButtons, c.buttons);
        // Buttons and mouse moves share one flag: a grid that has the shared button handler must
        // have the shared move handler too.
        EXPECT_EQ(c.grid->OnMouseMove == sharedMove, c.buttons);
        EXPECT_EQ(c.grid->OnEditButtonClick == sharedEditButton, c.editButton);
    }
    // The parameter grid has false for draw in the table because it draws its cells with this
    // handler.
    EXPECT_EQ(w->grdParameters->OnDrawCell, Grid::TVuskDrawCellEvent(w, &TfrmAppSetup::grdParametersDrawCell));
    EXPECT_EQ(w->grdDevices->OnEditButtonClick,
              Grid::TBoundNotifyEvent(w, &TfrmAppSetup::grdDevicesEditButtonClick));
    EXPECT_EQ(w->grdDevices->OnSetBoundEditText,
              Grid::TSetBoundEditEvent(w, &TfrmAppSetup::grdDevicesSetBoundEditText));
    EXPECT_EQ(w->grdDevices->OnAfterEditPost, Grid::TEditEvent2(w, &TfrmAppSetup::grdDevicesAfterEditPost));
    EXPECT_EQ(w->grdDeviceManPages->OnEditButtonClick,
              Grid::TBoundNotifyEvent(w, &TfrmAppSetup::grdDeviceManPagesEditButtonClick));
    EXPECT_EQ(w->grdAppGroups->OnBoundDrawCell,
              Grid::TBoundDrawCellEvent(w, &TfrmAppSetup::grdAppGroupsBoundDrawCell));
    EXPECT_EQ(w->grdApplications->OnBoundDrawCell,
              Grid::TBoundDrawCellEvent(w, &TfrmAppSetup::grdApplicationsBoundDrawCell));
}
