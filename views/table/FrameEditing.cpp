// Editing around the value editor: which cells may be edited, double clicks, what a selection
// records, the group set-up panel's title and its delayed storing, and the view toggles.
#include "views/table/FrameViewTable2.h"

#include "app/core/EventChannels.h"
#include "client/FormsList.h"
#include "client/GroupsPerFormExList.h"
#include "client/ImplScadaGroupItem.h"
#include "client/ParameterInfoList.h"
#include "client/TerminalsList.h"
#include "client/VuskClient.h"
#include "controls/GridVariants.h"
#include "gfx/BrakvelUIHost.h"
#include "gfx/GdiText.h"
#include "platform/rtl/StringList.h"
#include "platform/sys/Timers.h"
#include "platform/ui/ScreenSources.h"
#include "views/editor/ShowParsValueEditor.h"
#include "views/table/Table2ViewInfoItem.h"
#include "views/table/TableCodes.h"
#include "views/table/TableSubGrid.h"

#include <QAction>
#include <QCheckBox>
#include <QMenu>
#include <QLineEdit>

using namespace bkv::controls::grids;

namespace {

constexpr std::int32_t EditLevel = 10;
constexpr int HeaderDoubleClickWidth = 20;
constexpr std::uint32_t TitleDelayMs = 500;
constexpr unsigned WM_TOGGLE_HINTS = sys::WM_APP + 538;

} // namespace

// Tests the session first, then the parameter and the cell. While ParsChanged is not set, it
// returns early and leaves allow as the grid passed it in.
void TFrameViewTable2::GridCanEdit(rtl::TObject*, TBrakvelColumn* column, void* rowObject, bool& allow)
{
    if (!FViewInfo || !FViewInfo->SessionUsable) {
        allow = false;
        return;
    }
    if (!FViewInfo->ParsChanged)
        return;
    const auto* row = static_cast<const TGridRowInfo*>(rowObject);
    const TDefParameter* def = TGridRowInfoList::GetDefParameter(row);
    const int gridRow = FRowList->IndexOf(row) + FGrid->FixedRows;
    int col = -1;
    if (column)
        column->GetGridIndex(col);
    GetCellInfo(FGrid, col, gridRow, FCellCache);
    if (!def || !FCellCache.InGroup) {
        allow = false;
        return;
    }
    TImplScadaGroupItem* group = CellGroup(FCellCache);
    TVuskClient* session = Session();
    allow = session && session->CanWritePar(group, def, false);
    const int groupIndex = col - FGrid->FixedCols();
    // Outside the group columns the answer of CanWritePar stands; inside them the terminal must be
    // online as well.
    if (groupIndex < 0 || !allow || groupIndex >= GroupCount() || !group)
        return;
    allow = FCellCache.TerminalOnline;
}

void TFrameViewTable2::GridCanEditModify(rtl::TObject*, TBrakvelColumn*, void*, bool& allow)
{
    // Refuses each in-place change in the grid; a double click leads to OpenValueEditor instead.
    allow = false;
}

void TFrameViewTable2::GridDblClick(rtl::TObject* sender)
{
    auto* grid = dynamic_cast<TBrakvelCustomGrid*>(sender);
    if (!grid)
        return;
    // Brings the screen position into the host's coordinates and then into the grid's own, as
    // MouseCoord is used below.
    const QPoint at = FUIHost->mapFromGlobal(ui::CursorPos()) - QPoint(grid->GetLeft(), grid->GetTop());
    ui::TGridCoord cell = grid->PopupCell;
    TVuskClient* session = Session();
    if (grid == FGrid) {
        cell = FGrid->MouseCoord(at.x(), at.y());
        // Handled before the EditLevel test, because switching the parameter IDs depends on the
        // user level and not on the session level.
        if (cell.X == 1 && cell.Y == 0 && session && session->GetUserLevel() >= ParIDSwitchLevel) {
            SetShowParID(!FShowParID);
            AnnounceDisplaySettings();
            return;
        }
    }
    if (!session || session->GetSessionLevel() < EditLevel || FInDblClick)
        return;
    // While this is set, further double clicks stop at the test above, so the editor is not opened
    // a second time.
    FInDblClick = true;
    if (grid->IsCellSelected(cell.X, cell.Y)) {
        TCellInfo current;
        // The grid's current cell decides whether the terminal is online, though the editor is
        // given the parameters of the whole selection.
        GetCellInfo(grid, grid->Col, grid->Row, current);
        if (current.TerminalOnline)
            OpenValueEditor(grid);
        return;
    }
    if (grid != FGrid)
        return;
    // Finds a click in the header by looking one row lower: with rows 20 high, a click at y = 8 is
    // tested at y = 28, and if that lies in row 1 the click was in the header.
    const ui::TGridCoord below = FGrid->MouseCoord(at.x(), at.y() + FGrid->DefaultRowHeight);
    if (below.Y == 1 && below.X >= FGrid->FixedCols()) {
        FGrid->SetColWidth(below.X, HeaderDoubleClickWidth);
        GridAfterColSizing(FGrid);
    }
}

void TFrameViewTable2::OpenValueEditor(TBrakvelCustomGrid* grid)
{
    TParameterInfoList list;
    CollectSelectedParameters(grid, list, false);
    ShowParsValueEditor(Session(), list);
    // Tested after the editor call, so the focus is set by the state of the view at that time and
    // not at the double click.
    if (FViewInfo && FViewInfo->SessionUsable && grid)
        grid->SetFocus();
}

void TFrameViewTable2::GridSelectCell(rtl::TObject* sender, int col, int row)
{
    auto* grid = dynamic_cast<TBrakvelCustomGrid*>(sender);
    if (!grid)
        return;
    if (auto* subGrid = dynamic_cast<TTableSubGrid*>(grid)) {
        // The main grid's row follows the row in the sub-grid: an owner at list index 4 and
        // sub-grid row 1 give 4 + 1 + 1 = 6. Results in the header or past the end are ignored.
        const int r = FRowList->IndexOf(subGrid->OwnerRow) + subGrid->Row + 1;
        if (r >= FGrid->FixedRows && r < FGrid->RowCount()) {
            FGrid->SetRow(r);
            if (!FGrid->IsUpdating())
                subGrid->SetFocus();
        }
    } else {
        FLastCol = col;
    }
    // The edge flags are cleared here but not set: each one survives while the selection stays on
    // its edge. With 10 rows, row 9 keeps FAtBottomEdge and row 8 clears it.
    if (FAtTopEdge)
        FAtTopEdge = row > 1;
    if (FAtBottomEdge)
        FAtBottomEdge = row < grid->RowCount() - 1;
    if (FAtLeftEdge)
        FAtLeftEdge = col > grid->FixedCols();
    if (FAtRightEdge)
        FAtRightEdge = col < grid->ColCount() - 1;
    TCellInfo cell;
    GetCellInfo(grid, col, row, cell);
    if (grid == FGrid) {
        FSetupGroupCol = FGrid->Col;
        UpdateGroupSetupPanel(&cell, FGrid);
    }
    DumpCellDebugInfo(cell);
}

void TFrameViewTable2::actSetupGroupExecute()
{
    // The title handlers find their column through these two fields, so they must be set before
    // the panel is shown.
    FSetupGroupGrid = FActiveGrid ? FActiveGrid : FGrid;
    FSetupGroupCol = FSetupGroupGrid->Col;
    TCellInfo cell;
    // The header has no data cell to look up, so row 1 stands in for it.
    GetCellInfo(FSetupGroupGrid, FSetupGroupCol, FSetupGroupGrid->Row == 0 ? 1 : FSetupGroupGrid->Row, cell);
    UpdateGroupSetupPanel(&cell, FSetupGroupGrid);
    SendToMainForm(WM_SIDE_PANEL, reinterpret_cast<sys::WParam>(panSetupGroup), 0);
    DumpCellDebugInfo(cell);
}

void TFrameViewTable2::txtGroupTitleChange()
{
    if (!FSetupGroupGrid)
        return;
    TCellInfo cell;
    GetCellInfo(FSetupGroupGrid, FSetupGroupCol, 1, cell);
    // QLineEdit clears its modified flag on setText, so a title filled in by the program is not
    // taken for an edit.
    if (!cell.GroupRecord || !txtGroupTitle->isEnabled() || !txtGroupTitle->isModified())
        return;
    const QString text = txtGroupTitle->text();
    if (FSetupGroupGrid == FGrid) {
        cell.GroupRecord->Caption = text;
        UpdateGroupColumnCaption(FSetupGroupCol - FGrid->FixedCols());
        FGrid->InvalidateCell(FSetupGroupCol, 0);
        if (chkAutoColWidth->isChecked()) {
            const int width = std::max<int>(MeasureTextWidth(text, true) + 6, FGrid->DefaultColWidth);
            FGrid->SetColWidth(FLastCol, width);
            cell.GroupRecord->Width = static_cast<std::uint16_t>(width);
        }
    } else if (TBrakvelColumn* column = FSetupGroupGrid->GetColumn(FSetupGroupCol)) {
        auto* subGrid = static_cast<TTableSubGrid*>(FSetupGroupGrid);
        TImplScadaGroupItem* instance = subGrid->Groups ? subGrid->Groups->GetGroup(FSetupGroupCol) : nullptr;
        // An emptied title falls back to the instance's own caption, which ApplyGroupTitle then
        // treats as having no separate title.
        if (!text.isEmpty())
            column->SetCaption(text);
        else if (instance)
            column->SetCaption(instance->GetCaption());
        FSetupGroupGrid->InvalidateCell(FSetupGroupCol, 0);
    }
    // A running timer is not restarted: changes at 0, 200 and 450 ms lead to one call at about 500
    // ms, which works with the latest title. A later change starts a new timer.
    if (FTitleTimer == 0)
        FTitleTimer = sys::SetTimer(TitleDelayMs, [this](std::uint32_t) { TitleTimerFired(); });
}

void TFrameViewTable2::TitleTimerFired()
{
    ApplyGroupTitle();
    sys::KillTimer(FTitleTimer);
    // Back to zero, or the next change of the title would not start a timer.
    FTitleTimer = 0;
}

void TFrameViewTable2::ApplyGroupTitle()
{
    if (!FSetupGroupGrid || !FViewInfo)
        return;
    // Without a form ID the records are changed in memory and UpdateRecord is not called.
    const bool stored = FViewInfo->GroupsList->FormID != 0;
    if (FSetupGroupGrid == FGrid) {
        if (FSetupGroupCol == 0)
            return;
        TCellInfo cell;
        GetCellInfo(FGrid, FSetupGroupCol, 1, cell);
        if (!cell.GroupRecord)
            return;
        if (stored)
            FViewInfo->GroupsList->UpdateRecord(cell.GroupRecord);
        UpdateGroupColumnCaption(FSetupGroupCol - FGrid->FixedCols());
        return;
    }
    auto* subGrid = static_cast<TTableSubGrid*>(FSetupGroupGrid);
    const TGridRowInfo* owner = subGrid->OwnerRow;
    // The search below has no end test of its own and relies on the sub-grid still being among its
    // owner's.
    if (!owner || !owner->Groups || !owner->Groups->Contains(subGrid))
        return;
    int column = 0;
    while (owner->Groups->GetItem(column).SubGrid() != subGrid)
        ++column;
    TGroupPerFormRecordEx* record = GroupRecord(column);
    TImplScadaGroupItem* instance = subGrid->Groups ? subGrid->Groups->GetGroup(FSetupGroupCol) : nullptr;
    const TBrakvelColumn* gridColumn = subGrid->GetColumn(FSetupGroupCol);
    if (!record || !instance || !gridColumn)
        return;
    const QString key = QStringLiteral("Name%1").arg(instance->GroupID());
    // A title is kept only where it differs from the instance's caption, ignoring case: for Pump,
    // the title PUMP counts as the same and removes the entry under Name plus the group ID.
    if (gridColumn->Caption().compare(instance->GetCaption(), Qt::CaseInsensitive) != 0) {
        rtl::TStringList title;
        title.Add(gridColumn->Caption());
        record->Properties.SetValue(key, title.CommaText());
    } else {
        const int line = record->Properties.IndexOfName(key);
        // With no entry to remove nothing has changed, so the record is not updated.
        if (line < 0)
            return;
        record->Properties.Delete(line);
    }
    if (stored)
        FViewInfo->GroupsList->UpdateRecord(record);
}

void TFrameViewTable2::UpdateColumnCaptions()
{
    for (int g = 0; g < GroupCount(); ++g)
        UpdateGroupColumnCaption(g);
    for (int r = 0; r < FRowList->Count(); ++r) {
        const TGridRowInfo* row = FRowList->GetRow(r);
        if (row->Kind == rkPPF || !row->Groups)
            continue;
        for (int e = 0; e < row->Groups->Count(); ++e) {
            TTableSubGrid* subGrid = row->Groups->GetItem(e).SubGrid();
            if (!subGrid || !subGrid->Groups)
                continue;
            // Stops at the smaller of the two counts, so neither list is read past its end. With
            // numbers shown, instance 3 called Pump reads [3] Pump.
            for (int j = 0; j < subGrid->ColCount() && j < subGrid->Groups->Count(); ++j)
                if (TImplScadaGroupItem* instance = subGrid->Groups->GetGroup(j))
                    subGrid->GetColumn(j)->SetCaption(
                        FShowGroupNo ? QStringLiteral("[%1] %2").arg(static_cast<std::uint16_t>(instance->InstanceNumber))
                                           .arg(instance->GetCaption())
                                     : instance->GetCaption());
        }
    }
}

void TFrameViewTable2::actShowGroupNoExecute()
{
    FShowGroupNo = !FShowGroupNo;
    UpdateColumnCaptions();
    FGrid->InvalidateRow(0);
}

void TFrameViewTable2::actShowOrigGrpNamesExecute()
{
    FShowOrigGrpNames = !FShowOrigGrpNames;
    UpdateColumnCaptions();
    FGrid->InvalidateRow(0);
}

void TFrameViewTable2::UpdateViewToggles()
{
    auto check = [](QObject* owner, const char* name, bool value) {
        // Items are found by object name, so renaming one in the menu makes its check mark stop
        // following the flag without an error.
        if (auto* item = owner->findChild<QAction*>(QLatin1String(name)))
            item->setChecked(value);
    };
    check(MainMenu1, "Toongroepnummers1", FShowGroupNo);
    check(mnuGridPopup, "mnuShowGroupNo2", FShowGroupNo);
    check(MainMenu1, "actShowOrigGrpNames1", FShowOrigGrpNames);
    check(MainMenu1, "actShowHints1", FShowHints);
}

void TFrameViewTable2::actShowHintsExecute()
{
    SendToMainForm(WM_TOGGLE_HINTS, 0, 0);
}

void TFrameViewTable2::GridRealigned(rtl::TObject*)
{
    GridResize();
}

void TFrameViewTable2::GridResize()
{
    // Fits sub-grids only in tables without a form ID; those of a stored form keep their widths.
    if (!FViewInfo || FViewInfo->GroupsList->FormID != 0 || GroupCount() == 0)
        return;
    for (int g = 0; g < GroupCount(); ++g)
        for (int r = 0; r < FRowList->Count(); ++r) {
            const TGridRowInfo* row = FRowList->GetRow(r);
            TTableSubGrid* subGrid = row->Kind != rkPPF && row->Groups ? row->Groups->GetItem(g).SubGrid() : nullptr;
            if (!subGrid)
                continue;
            subGrid->SetWidth(FGrid->GetColWidth(FGrid->FixedCols() + g) - 1);
            // An empty sub-grid must be left out before the division below.
            if (subGrid->ColCount() == 0)
                continue;
            // An even share less 2: a sub-grid 200 wide with 4 columns gives 48. Only auto-sized
            // columns wider than that are narrowed; none are widened.
            const int width = subGrid->GetWidth() / subGrid->ColCount() - 2;
            for (int j = 0; j < subGrid->ColCount(); ++j)
                if (TBrakvelColumn* column = subGrid->GetColumn(j); column->AutoSize() && subGrid->GetColWidth(j) > width)
                    subGrid->SetColWidth(j, width);
        }
}

void TFrameViewTable2::AnnounceDisplaySettings()
{
    // Packs two switches into one number: colours add 2 and parameter IDs add 1, so both together
    // send 3.
    NotifyEvent(0, 1, 14, (mnuShowColors->isChecked() ? 2 : 0) + (FShowParID ? 1 : 0));
}
