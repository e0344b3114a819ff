// What the editor's grids share: their stored column widths, the language buttons of their text
// headers, the check boxes, glyph buttons and go-to arrows in their cells, the hints of rows
// with a problem, and the memo editor behind their memo cells.
#include "defeditor/form/FormAppSetup2.h"

#include "app/core/CoreImages.h"
#include "app/core/DrawGridColumnWidths.h"
#include "app/core/GridColumnWidths.h"
#include "app/core/LanguagesList.h"
#include "app/core/VuskCore.h"
#include "app/explorer/ExplorerNode.h"
#include "app/explorer/ExplorerSearches.h"
#include "controls/VuskColumn.h"
#include "controls/VuskDrawGrid.h"
#include "controls/VuskGridInplaceEdit.h"
#include "controls/VuskPopupListBox.h"
#include "defeditor/form/AppGroupOwner.h"
#include "defeditor/form/AppSetupCodes.h"
#include "defeditor/form/GridDragSource.h"
#include "defeditor/model/AlarmsInfoList.h"
#include "defeditor/model/AppGroupsInfoList.h"
#include "defeditor/model/AppInfoList.h"
#include "defeditor/model/ColorValuesInfoList.h"
#include "defeditor/model/DevicesInfoList.h"
#include "defeditor/model/EnumItemsInfoList.h"
#include "defeditor/model/ParRow.h"
#include "defeditor/model/ParsInfoList.h"
#include "defeditor/model/QuantitySelectorList.h"
#include "defeditor/model/QuantsInfoList.h"
#include "defeditor/model/UnitsInfoList.h"
#include "defeditor/nodes/EditorNodeKinds.h"
#include "defeditor/nodes/NodeDBRootFolder.h"
#include "gfx/GdiImages.h"
#include "gfx/ResourceImages.h"
#include "localdb/DefAppGroup.h"
#include "localdb/DefApplication.h"
#include "localdb/DefParameter.h"
#include "localdb/DeviceRecords.h"
#include "localdb/SysDB.h"
#include "platform/rtl/StringList.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/DragManager.h"
#include "platform/ui/HintManager.h"

#include <QMenu>
#include <QPlainTextEdit>
#include <QPointer>

namespace {

constexpr int GoToColumn = 104;
// The button numbers are what grdAlarmsMouseMove offers for an area and grdAlarmsBtnClick receives
// as its hit action. Language buttons use their column id from 2000 to 2999 instead, so these
// numbers must stay outside that range.
constexpr int GoToButton = 104;
constexpr int CheckButton = 100;
constexpr int DefaultsButton = 101;
constexpr int FoldButton = 90;
constexpr int ExpandButton = 91;
constexpr int SelectButton = 108;
// A button's distance from this number is the bit it toggles in a parameter's Options.
constexpr int FirstOptionButton = 80;
constexpr int LastOptionButton = 83;
constexpr int OptionsColumn = 7;
constexpr int ParEnumCheckColumn = 4;
constexpr int ArrowSize = 12;
constexpr int LanguageButtonHeight = 18;
constexpr int SortArrowRoom = 14;
constexpr int FixedCheckWidth = 17;
constexpr std::uint8_t UnitIDMissingMark = TQuantsInfoList::NoSystemUnitMark;

constexpr std::int32_t GoToText = 98856;
constexpr std::int32_t ExpandText = 98854;
constexpr std::int32_t DefaultsText = 98855;
constexpr std::int32_t OverlapText = 98857;
constexpr std::int32_t VersionOrderText = 98858;
constexpr std::int32_t NoFactorText = 1219;
constexpr std::int32_t MissingUnitText = 1231;
// In the order of the option bits: the text at index 2 belongs to button 82 and bit 2.
constexpr std::array<std::int32_t, 4> OptionTexts{98850, 98851, 98852, 98853};

// The last two digits of such an id give the language slot, so column 2003 holds the text of slot
// 3.
bool IsLanguageColumn(int id)
{
    return id >= 2000 && id < 3000;
}

// Gives null when the sender is not such a grid; the handlers below return at once in that case.
TVuskDrawGrid* GridOf(QWidget* sender)
{
    return qobject_cast<TVuskDrawGrid*>(sender);
}

// Puts a row's problem hint on the grid at the mouse; nothing when the grid shows it already.
void ShowRowHint(TVuskDrawGrid& grid, int x, int y, const QString& text)
{
    if (text == grid.Hint())
        return;
    grid.SetHintText(text);
    ui::HintManager::ActivateHint(&grid, grid.viewport()->mapToGlobal(QPoint(x, y)), text);
}

} // namespace

// Connects the grids to the shared handlers, which tell the grids apart by their sender, and then
// adds the handlers that belong to one grid alone.
void TfrmAppSetup::WireSharedGridHandlers()
{
    using Grid = TVuskDrawGrid;
    // One row for each grid, with a flag for each shared handler it takes. A new grid needs a row
    // here, and also a number in grdAlarmsAfterColSizing if its widths are to be stored.
    struct TWiring {
        Grid* grid;
        bool colSizing, drawCell, buttons, editButton;
    };
    // Every grid offers its buttons and hints through the mouse handler, so "buttons" wires both.
    const TWiring wiring[] = {
        {grdParameters, true, false, true, true},  {grdUnits, true, true, true, false},
        {grdApplications, true, true, true, true}, {grdAppGroups, true, true, true, true},
        {grdAlarms, true, true, true, true},       {grdDevices, true, true, true, false},
        {grdDeviceManPages, true, false, false, false}, {grdEnumItems, true, true, true, false},
        {grdParEnumItems, false, true, true, false},    {grdColorValues, true, true, true, true},
        {grdNamedRefs, true, true, true, true},         {grdQuantities, true, true, true, true},
        {grdParCodes, true, true, true, true},          {grdGroupsSelector, false, true, true, false},
        {grdQuantitySelector, false, true, true, false},
    };
    for (const TWiring& w : wiring) {
        // An entry whose grid does not exist is passed over.
        if (!w.grid)
            continue;
        if (w.colSizing)
            w.grid->OnAfterColSizing = ui::TGridNotifyEvent(this, &TfrmAppSetup::grdAlarmsAfterColSizing);
        if (w.drawCell)
            w.grid->OnDrawCell = Grid::TVuskDrawCellEvent(this, &TfrmAppSetup::grdAlarmsDrawCell);
        if (w.buttons) {
            w.grid->OnBtnClick = Grid::TBtnClickEvent(this, &TfrmAppSetup::grdAlarmsBtnClick);
            w.grid->OnMouseMove = ui::TMouseMoveEvent(this, &TfrmAppSetup::grdAlarmsMouseMove);
        }
        if (w.editButton)
            w.grid->OnEditButtonClick = Grid::TBoundNotifyEvent(this, &TfrmAppSetup::grdAlarmsEditButtonClick);
    }
    grdAlarms->OnGetBoundText = Grid::TGetBoundEditEvent(this, &TfrmAppSetup::grdAlarmsGetBoundText);
    grdAlarms->OnBoundDrawCell = Grid::TBoundDrawCellEvent(this, &TfrmAppSetup::grdAlarmsBoundDrawCell);
    grdAlarms->OnSetBoundEditText = Grid::TSetBoundEditEvent(this, &TfrmAppSetup::grdAlarmsSetBoundEditText);
    grdAlarms->OnCanEdit = Grid::TCanEditEvent(this, &TfrmAppSetup::grdAlarmsCanEdit);
    grdAlarms->OnGetBoundEditText = Grid::TGetBoundEditEvent(this, &TfrmAppSetup::grdAlarmsGetBoundEditText);
    FAlarmDragSource = new TGridDragSource(grdAlarms);
    FAlarmDragSource->OnStartDrag = [this](sys::TDragObject*& object) { grdAlarmsStartDrag(grdAlarms, object); };
    FAlarmDragSource->OnEndDrag = [this](QObject* target, const QPoint& at) {
        grdAlarmsEndDrag(grdAlarms, target, at.x(), at.y());
    };
    grdUnits->OnGetBoundText = Grid::TGetBoundEditEvent(this, &TfrmAppSetup::grdUnitsGetBoundText);
    grdUnits->OnSetBoundEditText = Grid::TSetBoundEditEvent(this, &TfrmAppSetup::grdUnitsSetBoundEditText);
    grdUnits->OnBoundDrawCell = Grid::TBoundDrawCellEvent(this, &TfrmAppSetup::grdUnitsBoundDrawCell);
    grdDevices->OnSetBoundEditText = Grid::TSetBoundEditEvent(this, &TfrmAppSetup::grdDevicesSetBoundEditText);
    WireMemoEditor();
}

// The one source of the button's place: drawing and mouse handling both use it, so the clickable
// area matches the picture.
rtl::TRect TfrmAppSetup::LanguageButtonRect(const TVuskColumn& column, const rtl::TRect& cell)
{
    // The button is 22 wide and 18 high. In a cell ending at 200 it spans 177 to 199, and with
    // sorting allowed it moves left by 14 to 163 to 185, leaving room for the sort arrow.
    rtl::TRect button{cell.Right - 23, cell.Top, cell.Right - 1, cell.Top + LanguageButtonHeight};
    if (column.AllowSorting) {
        button.Left -= SortArrowRoom;
        button.Right -= SortArrowRoom;
    }
    return button;
}

void TfrmAppSetup::DrawLanguageButton(TVuskDrawGrid& grid, const TVuskColumn& column, const rtl::TRect& cell)
{
    rtl::TRect button = LanguageButtonRect(column, cell);
    grid.DrawCellButton(button);
    ui::TCanvas* canvas = grid.Canvas();
    // The slot comes from the column id, so the last two digits must be a valid index of
    // FLanguageRecords. A slot without a language or flag leaves the button blank.
    if (const TLanguageRec* language = FLanguageRecords[static_cast<std::size_t>(column.ColumnID % 100)];
        canvas && language && language->Flag)
        canvas->Draw(button.Left + 3, button.Top + 3, *language->Flag);
}

// Restores the columns of fixed width, aligns the mirror columns and only then saves, so the
// stored widths are the corrected ones.
void TfrmAppSetup::grdAlarmsAfterColSizing(QWidget* sender)
{
    TVuskDrawGrid* grid = GridOf(sender);
    if (!grid)
        return;
    // The number goes into storage together with ViewID, so each grid needs its own and must keep
    // it.
    const std::pair<TVuskDrawGrid*, int> numbers[] = {
        {grdParameters, 10},  {grdAppGroups, 11},      {grdAlarms, 12},      {grdApplications, 13},
        {grdEnumItems, 14},   {grdUnits, 15},          {grdDevices, 16},     {grdQuantities, 17},
        {grdDeviceManPages, 18}, {grdColorValues, 19}, {grdNamedRefs, 20},   {grdParCodes, 21},
    };
    int n = 0;
    for (auto [candidate, number] : numbers)
        if (candidate == grid)
            n = number;
    // A grid without a number has no widths to store.
    if (n == 0)
        return;
    auto setWidth = [grid](int id, int width) {
        if (TVuskColumn* column = grid->FindColumnById(id))
            column->SetWidth(width);
    };
    // A result of -1 means the grid has no such column.
    auto widthOf = [grid](int id) {
        const TVuskColumn* column = grid->FindColumnById(id);
        return column ? column->Width() : -1;
    };
    if (grid == grdParameters) {
        setWidth(10, FixedCheckWidth);
        setWidth(OptionsColumn, 88);
        // The mirror columns follow the columns they mirror unless they are hidden.
        if (widthOf(17) != -1)
            setWidth(17, widthOf(1));
        if (widthOf(18) != -1)
            setWidth(18, widthOf(2000));
    } else if (grid == grdAppGroups || grid == grdApplications) {
        setWidth(GoToColumn, FixedCheckWidth);
    } else if (grid == grdEnumItems) {
        setWidth(2, FixedCheckWidth);
    }
    TDrawGridColumnWidths widths(*grid);
    SaveGridColumnWidths(ViewID, n, widths);
}

void TfrmAppSetup::grdAlarmsDrawCell(QWidget* sender, int col, int row, rtl::TRect& rect, TVuskGridDrawState)
{
    TVuskDrawGrid* grid = GridOf(sender);
    TVuskColumn* column = grid ? grid->GetGridColumn(col) : nullptr;
    ui::TCanvas* canvas = grid ? grid->Canvas() : nullptr;
    if (!column || !canvas)
        return;
    const int id = column->ColumnID;
    // The header row carries the language buttons and the box that covers all items; the rows
    // below it get only the go-to arrow.
    if (row == 0) {
        // With a single language column there is nothing to switch, so no button is drawn, and
        // grdAlarmsMouseMove offers none.
        if (IsLanguageColumn(id) && FLanguageColumnCount > 1)
            DrawLanguageButton(*grid, *column, rect);
        if (grid == grdParEnumItems && id == ParEnumCheckColumn) {
            const rtl::TRect box = GetCenteredCheckRect(rect);
            DrawThemedCheckBox(canvas->Painter(), QRect(box.Left, box.Top, box.Width(), box.Height()),
                               FParEnumItemsInfoList->AllSelected, box == grid->HotRect());
        }
        return;
    }
    if (id != GoToColumn)
        return;
    rtl::TRect button = rect;
    grid->DrawCellButton(button);
    if (const QImage* arrow = GetResourceImage(QStringLiteral("TREEVIEW_ARROW"), ArrowSize, ArrowSize))
        DrawImageWithAlpha(canvas->Painter(), arrow, {rect.Left + 3, rect.Top + 3, rect.Left + 14, rect.Top + 14}, 0, 0,
                           ArrowSize, ArrowSize, 255);
}

// Tries the clickable areas under the mouse one after another. The first that accepts ends the
// handler; when none does, the cell hint is hidden and the hints about a problem row get their
// turn.
void TfrmAppSetup::grdAlarmsMouseMove(QWidget* sender, ui::TShiftState shift, int x, int y)
{
    TVuskDrawGrid* grid = GridOf(sender);
    if (!grid)
        return;
    const ui::TGridCoord cell = grid->MouseCoord(x, y);
    TVuskColumn* column = grid->GetGridColumn(cell.X);
    const rtl::TRect rect = grid->CellRect(cell.X, cell.Y);
    const bool dataRow = cell.Y >= grid->FixedRows();
    const int id = column ? column->ColumnID : -1;
    // Null above the data rows, so each use of the row below needs its null test.
    void* ptr = dataRow ? grid->GetRowObject(cell.Y) : nullptr;
    // A true result means the mouse is in the area and the button has been taken up, so the caller
    // returns.
    auto offer = [&](const rtl::TRect& area, int button, const QString& hint) {
        return grid->ShowCellHint(x, y, area, button, hint);
    };
    if (id == GoToColumn && dataRow && offer(rect, GoToButton, CoreText(GoToText)))
        return;
    // The column id itself is the button number, and grdAlarmsBtnClick takes the language slot
    // from it. The id is -1 without a column, so the column is not null here.
    if (cell.Y == 0 && IsLanguageColumn(id) && FLanguageColumnCount > 1 &&
        offer(LanguageButtonRect(*column, rect), id, FLanguageButtonHint))
        return;
    // Grids with a check box in their rows, each with the id of its box column. All offer
    // CheckButton, and grdAlarmsBtnClick decides by grid what is toggled.
    const std::pair<TVuskDrawGrid*, int> checkColumns[] = {{grdEnumItems, 2},
                                                           {grdParEnumItems, ParEnumCheckColumn},
                                                           {grdParameters, 10},
                                                           {grdQuantities, 3},
                                                           {grdQuantitySelector, 1}};
    for (auto [checkGrid, checkID] : checkColumns)
        if (grid == checkGrid && id == checkID && dataRow && offer(GetCenteredCheckRect(rect), CheckButton, QString()))
            return;
    // Once armed, the pending drag owns the mouse: later moves do not arm another row.
    if (grid == grdAlarms && shift == ui::TShiftState{ui::ssLeft} && cell.X >= 0 && cell.X < grid->FixedCols() &&
        grid->GridState() != ui::gsRowMoving && ui::DragManager::Source() != FAlarmDragSource) {
        // A press outside the data rows gives null here, and then no drag begins.
        FDraggedAlarm = static_cast<TFlaggedRow*>(ptr);
        if (FDraggedAlarm && FAlarmDragSource)
            FAlarmDragSource->BeginDrag(32);
    }
    if (grid == grdAppGroups && id == 2000 && ptr) {
        const auto* row = static_cast<TAppGroupRow*>(ptr);
        const TDefAppGroup& group = TAppGroupsInfoList::GroupOf(*row);
        // The expand button appears only on a sub-application's row, in a small square at the left
        // of its first language column.
        if (group.Type == SubApplicationType &&
            offer({rect.Left + 5, rect.Top + 4, rect.Left + 14, rect.Top + 13}, ExpandButton, CoreText(ExpandText)))
            return;
        // The box sits at the right end of the cell, centred in a square as wide as the row is
        // high: with a right edge of 200 and a height of 20, that is 180 to 200.
        if (OwnerApplication(group, *FAppGroupsInfoList) &&
            offer(GetCenteredCheckRect({rect.Right - rect.Height(), rect.Top, rect.Right, rect.Bottom}), SelectButton,
                  QString()))
            return;
    }
    // The box in the header is a button of its own, because it acts on all items and not on one
    // row.
    if (grid == grdParEnumItems && cell.Y == 0 && id == ParEnumCheckColumn &&
        offer(GetCenteredCheckRect(rect), DefaultsButton, CoreText(DefaultsText)))
        return;
    if (grid == grdParameters && id == OptionsColumn) {
        const auto* row = static_cast<TParRow*>(ptr);
        // Four squares, each as wide as the row is high, split the cell from the left. In a cell
        // starting at 100 with height 20, the mouse at 125 is in the second square, which is
        // button 81. Rows of another Kind offer none.
        for (int i = 0; row && row->Kind == 0 && i < 4; ++i) {
            const int side = rect.Height();
            const rtl::TRect square{rect.Left + i * side, rect.Top, rect.Left + (i + 1) * side, rect.Bottom};
            if (offer(square, FirstOptionButton + i, CoreText(OptionTexts[static_cast<std::size_t>(i)])))
                return;
        }
    }
    // No button is under the mouse at this point, so a cell hint from an earlier move must go.
    grid->HideCellHint();
    if (grid == grdUnits) {
        const auto* row = static_cast<TUnitRow*>(ptr);
        // The empty text for a row without a problem also replaces the hint the last row left on
        // the grid.
        ShowRowHint(*grid, x, y, row && (row->ShownFlags[0] & TUnitsInfoList::NoFactorMark) ? CoreText(NoFactorText)
                                                                                             : QString());
    } else if (grid == grdQuantities) {
        const auto* row = static_cast<TFlaggedRow*>(ptr);
        ShowRowHint(*grid, x, y, row && (row->ShownFlags[0] & UnitIDMissingMark) ? CoreText(MissingUnitText)
                                                                                  : QString());
    } else if (grid == grdParameters) {
        const auto* row = static_cast<TParRow*>(ptr);
        if (id == 1 && row && (row->Marks != 0 || row->Checks != 0)) {
            const int index = cell.Y - grid->FixedRows();
            // Moving within the same row must not bring the hint up again at each step.
            if (index == FHintedParRow)
                return;
            FHintedParRow = index;
            // Both problems can hold at once, so the texts are joined into one hint.
            QString hint;
            if (row->Marks & TParRow::OverlapMark)
                hint += CoreText(OverlapText) + QLatin1Char(' ');
            if (row->Checks & TParRow::VersionOrderCheck)
                hint += CoreText(VersionOrderText) + QLatin1Char(' ');
            // The old hint is blanked because ShowRowHint ignores a text the grid already has.
            // Without this, the second of two adjacent rows with the same problem would show no
            // hint of its own.
            grid->SetHintText(QString());
            ShowRowHint(*grid, x, y, hint);
        } else if (FHintedParRow != -1 || !grid->Hint().isEmpty()) {
            // Forgetting the row lets its hint appear again when the mouse comes back to it.
            FHintedParRow = -1;
            grid->SetHintText(QString());
            ui::HintManager::HideHint();
        }
    }
}

// Carries out the button that grdAlarmsMouseMove offered. The same number can act differently in
// different grids, so each case tests the grid and the row before it changes anything.
void TfrmAppSetup::grdAlarmsBtnClick(QWidget* sender, void* ptr, int hitAction)
{
    TVuskDrawGrid* grid = GridOf(sender);
    if (!grid)
        return;
    // Enters edit state when browsing; false when the grid would not.
    auto editing = [grid] {
        if (grid->EditState() == 0)
            grid->SetEditState(1);
        return grid->EditState() != 0;
    };
    // The option buttons are a range, so they are handled before the switch on single numbers.
    if (hitAction >= FirstOptionButton && hitAction <= LastOptionButton) {
        auto* row = static_cast<TParRow*>(ptr);
        if (grid != grdParameters || !row || row->Kind != 0 || !grid->Options().Contains(ui::goEditing) || !SysDB ||
            SysDB->ReadOnly)
            return;
        if (TVuskGridInplaceEdit* editor = grid->GetInplaceEditor(); editor && editor->PickList)
            editor->PickList->Items().Clear();
        // The row must be in edit state before its data changes; if the grid refuses, the
        // parameter stays untouched.
        if (!editing())
            return;
        // Flips one bit and leaves the others: button 82 toggles bit 2, the value 4.
        row->Parameter().Options ^= 1u << (hitAction - FirstOptionButton);
        grid->SetRowModified(true);
        return;
    }
    switch (hitAction) {
    // Both numbers do the same thing: they reverse the row's present state.
    case FoldButton:
    case ExpandButton:
        if (grid == grdAppGroups && ptr) {
            auto* row = static_cast<TAppGroupRow*>(ptr);
            row->Expanded = !row->Expanded;
            FAppGroupsInfoList->Refresh();
        } else if (grid == grdParameters && ptr) {
            // Folding moves the rows below the mouse, so the hint for the old position is taken
            // down first.
            grid->HideCellHint();
            FParsInfoList->ToggleExpanded(static_cast<TParRow*>(ptr));
        }
        return;
    case CheckButton:
        if (grid == grdEnumItems && ptr) {
            // An item's Default is edited as part of its row and needs the edit state. The choices
            // in the grids below are toggled without it.
            if (!editing())
                return;
            auto* row = static_cast<TEnumItemRow*>(ptr);
            row->Default = !row->Default;
            grid->SetRowModified(true);
        } else if (grid == grdParEnumItems && ptr) {
            ToggleParEnumItem(static_cast<TEnumItemRow*>(ptr));
        } else if (grid == grdParameters && ptr) {
            FParsInfoList->ToggleTicked(static_cast<TParRow*>(ptr));
        } else if (grid == grdQuantitySelector && ptr) {
            FQuantitySelectorList->ToggleRow(static_cast<TQuantitySelectorItem*>(ptr));
            grid->InvalidateRow(grid->Row());
        }
        return;
    case DefaultsButton:
        if (grid == grdParEnumItems) {
            TEnumItemsInfoList& items = *FParEnumItemsInfoList;
            items.AllSelected = !items.AllSelected;
            // Ticking the header box chooses exactly the items marked Default and drops the
            // others; clearing it drops them all.
            for (int i = 0; i < items.Count(); ++i)
                items.ItemRow(i)->Selected = items.AllSelected && items.ItemRow(i)->Default;
            grid->InvalidateGrid();
        }
        return;
    case GoToButton:
        // The row is passed as its base type, and SelectNodeOfRow finds the actual type from the
        // grid.
        if (ptr)
            SelectNodeOfRow(grid, *static_cast<TRecordRow*>(ptr));
        return;
    case SelectButton:
        if (grid == grdAppGroups && ptr) {
            TDefAppGroup& group = TAppGroupsInfoList::GroupOf(*static_cast<TAppGroupRow*>(ptr));
            // The owner is tested before editing(), so a click on a group without one does not put
            // the grid into edit state.
            if (!OwnerApplication(group, *FAppGroupsInfoList) || !editing())
                return;
            group.Selected = !group.Selected;
            grid->SetRowModified(true);
            grid->InvalidateRow(grid->Row());
        }
        return;
    default:
        break;
    }
    // Language buttons arrive as their column id, a range the switch does not cover.
    if (IsLanguageColumn(hitAction)) {
        const int col = grid->IndexOfVisibleColumnId(hitAction);
        const rtl::TRect cell = grid->CellRect(col, 0);
        // The menu serves every grid and column, so the slot it was opened for is left in its
        // "Tag" property. Column 2003 leaves 3.
        mnuLanguages->setProperty("Tag", hitAction % 100);
        mnuLanguages->popup(grid->viewport()->mapToGlobal(QPoint(cell.Right - 35, cell.Bottom + 1)));
    }
}

// Reverses one item's choice but undoes the change when it would leave no item chosen.
void TfrmAppSetup::ToggleParEnumItem(TEnumItemRow* row)
{
    TEnumItemsInfoList& items = *FParEnumItemsInfoList;
    // The toggle comes first, so that the search below already counts this row in its new state.
    row->Selected = !row->Selected;
    if (items.Count() == 0) {
        row->Selected = true;
    } else {
        bool any = false;
        for (int i = 0; i < items.Count() && !any; ++i)
            any = items.ItemRow(i)->Selected;
        if (any) {
            // A choice made item by item no longer matches the header box, so its tick is removed.
            items.AllSelected = false;
            grdParEnumItems->InvalidateCell(0, 0);
        } else {
            // One item always stays chosen.
            row->Selected = true;
        }
    }
    grdParEnumItems->InvalidateRow(grdParEnumItems->Row());
    grdParEnumItems->InvalidateCell(1, 0);
}

// Finds the tree node of the record in a row and selects it. Each grid has its own way there; if
// none leads to a node, nothing happens.
void TfrmAppSetup::SelectNodeOfRow(TVuskDrawGrid* grid, TRecordRow& row)
{
    // The root folders are the starting points of the searches below, so there is nothing to
    // search once they are gone.
    if (FoldersGone())
        return;
    TBaseNode* node = nullptr;
    if (grid == grdApplications) {
        node = FindNodeByKey(FRootApplications, TAppInfoList::ApplicationOf(row).ID, EditorNodeKind::Application);
    } else if (grid == grdAppGroups) {
        const auto& groupRow = static_cast<TAppGroupRow&>(row);
        const TDefAppGroup& group = TAppGroupsInfoList::GroupOf(groupRow);
        // A sub-application's row leads to the application it refers to, not to a group. If that
        // reference is null there is no target.
        if (group.Type == SubApplicationType) {
            if (groupRow.SubApplication)
                node = FindNodeByKey(FRootApplications, groupRow.SubApplication->ID, EditorNodeKind::Application);
        } else if (TBaseNode* application =
                       FindNodeByKey(FRootApplications, FCurrentApplication->ID, EditorNodeKind::Application)) {
            // The group is looked up below the current application only, because the same group id
            // may occur below several applications.
            node = FindNodeByKey(application, group.FK_GroupID, EditorNodeKind::Group);
        }
    } else if (grid == grdDevices) {
        node = FindNodeByKey(FRootDevices, TDevicesInfoList::DeviceOf(row).ID, EditorNodeKind::Device);
    }
    if (node)
        node->Select();
}

void TfrmAppSetup::grdAlarmsEditButtonClick(QWidget* sender, TVuskColumn* column, void* ptr)
{
    TVuskDrawGrid* grid = GridOf(sender);
    if (!grid || !column)
        return;
    const int id = column->ColumnID;
    if (grid == grdColorValues && id == 1) {
        FColorValuesInfoList->ChooseColor(static_cast<TRecordRow*>(ptr));
        return;
    }
    // Memo columns have ids from MemoColumnBase up to 99 above it, and the last two digits give
    // the language slot. Other columns, and clicks without a row, end here.
    if (id < TBrakvelExDrawGridList::MemoColumnBase || id >= TBrakvelExDrawGridList::MemoColumnBase + 100 || !ptr)
        return;
    const int k = id % 100;
    // The id range allows 100 slots, but a row stores only as many as Slots, so higher ones must
    // not reach the arrays.
    if (k >= TLanguageTexts::Slots)
        return;
    auto* row = static_cast<TRecordRow*>(ptr);
    txtAppMemo->setPlainText(row->Memo[static_cast<std::size_t>(k)]);
    // The memo runs the program's events: the window, its grid or the row may be gone after it.
    const QPointer<TVuskDrawGrid> alive(grid);
    const bool changed = EditMemoOverGrid(grid);
    if (!alive)
        return;
    // The pointer is looked up in the grid's list before the row is touched, because the row may
    // have been removed while the memo was open. An unchanged or abandoned memo writes nothing.
    if (changed && grid->DataList() && grid->DataList()->IndexOf(ptr) >= 0) {
        row->Memo[static_cast<std::size_t>(k)] = txtAppMemo->toPlainText();
        row->MemoModified[static_cast<std::size_t>(k)] = 0;
    }
    grid->setFocus();
}
