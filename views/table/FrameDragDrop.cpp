// Building the table by dragging: groups and parameters dropped in become columns and rows, the
// table's own selection moves within it, selected parameters go out to other views, and rows moved
// with the grid's row moving keep their order with the form.
#include "views/table/FrameViewTable2.h"

#include "client/CommaText.h"
#include "client/FormsList.h"
#include "client/GroupsPerFormExList.h"
#include "client/ParameterDragObject.h"
#include "client/ParsPerFormExList.h"
#include "client/ScadaGroupDragObject.h"
#include "client/ScadaGroupsList.h"
#include "client/VuskClient.h"
#include "controls/GridVariants.h"
#include "gfx/BrakvelUIHost.h"
#include "gfx/GdiText.h"
#include "localdb/DefParameter.h"
#include "views/table/ListUpdate.h"
#include "views/table/Table2ViewInfoItem.h"
#include "views/table/TableCodes.h"
#include "views/table/TableSubGrid.h"

#include <algorithm>

using namespace bkv::controls::grids;

namespace {

constexpr unsigned WM_RAISE_PANEL = sys::WM_APP + 528;
constexpr unsigned WM_CLOSE_SIDE_PANEL = sys::WM_APP + 534;
constexpr std::int32_t RowMoveLevel = 10;
constexpr std::uint16_t LastDeferredLoadProtocol = 140;
// Largest distance in pixels, per axis, between two drag moves that still counts as resting.
constexpr int RestingDistance = 2;

// The index of the nearest row above `index` on another level: the parent of its block; -1 for
// none.
int BlockParent(const TGridRowInfoList& rows, int index)
{
    const TGridRowInfo* row = rows.GetRow(index);
    // Siblings of the same level are passed over: with levels 0, 1, 1, 1 the parent of index 3 is
    // index 0, and its block starts at parent + 1. A missing row gives -1 as well.
    for (int i = index - 1; row && i >= 0; --i)
        if (rows.GetRow(i)->Level != row->Level)
            return i;
    return -1;
}

// What a row is keyed by, for comparing the rows two moved rows belong to.
std::intptr_t RowKey(const TGridRowInfo* row)
{
    // The key means something only together with the row's kind: an index of 3 and a group
    // definition of 3 give the same value, so callers compare Kind first.
    switch (row->Kind) {
    case rkPPF: return row->Index;
    case rkParameter: return reinterpret_cast<std::intptr_t>(row->Parameter);
    case rkGroup: return static_cast<std::intptr_t>(row->GroupDefID);
    }
    return 0;
}

// The open row a row of level 2 hangs under: the first expandable row above it, looking no
// further up than index 0; none for the first row.
const TGridRowInfo* ExpandableAbove(const TGridRowInfoList& rows, int index)
{
    if (index <= 0)
        return nullptr;
    int i = index - 1;
    while (i > 0 && rows.GetRow(i)->ExpandKind != 1)
        --i;
    return rows.GetRow(i);
}

} // namespace

// Leaves out the header rows to get a list index. A header row gives a negative one, so callers
// test the result before using it.
TGridRowInfo* TFrameViewTable2::DragRowRecord(int gridRow) const
{
    return FRowList->GetRow(gridRow - FGrid->FixedRows);
}

void TFrameViewTable2::GridStartDrag(rtl::TObject* sender, ui::TDragObject*& dragObject)
{
    auto* grid = dynamic_cast<TBrakvelCustomGrid*>(sender);
    auto refuse = [&] {
        if (!dragObject)
            ui::DragManager::CancelDrag();
    };
    if (!grid || grid->PopupCell.X < grid->FixedCols() || grid->PopupCell.Y < grid->FixedRows || grid->OriginMoved)
        return refuse();
    const auto* subGrid = dynamic_cast<const TTableSubGrid*>(grid);
    int level = -1;
    for (int i = 0; i < grid->SelectionCellCount(); ++i) {
        const ui::TGridCoord at = grid->GetSelectionCell(i);
        const TGridRowInfo* row = subGrid ? PopupRowRecord(grid, at.Y) : DragRowRecord(at.Y);
        if (!row)
            return refuse();
        // Rows in a sub-grid count with the level of the row that owns it. MoveSelection chooses
        // how to move from the first selected row, so a mix of levels is refused here.
        const int rowLevel = subGrid && subGrid->OwnerRow ? subGrid->OwnerRow->Level : row->Level;
        if (level >= 0 && rowLevel != level)
            return refuse();
        level = rowLevel;
    }
    // Both are reset before the last refusal, so GridEndDrag finds nothing left from an earlier
    // drag.
    FDragShowViewID = 0;
    FDragObject = nullptr;
    // Held by a unique_ptr until the release below, so refusing an empty collection also frees the
    // object.
    auto drag = std::make_unique<TParameterDragObject>(FUIHost);
    CollectSelectedParameters(grid, drag->Parameters, false);
    if (drag->Parameters.Count() == 0)
        return refuse();
    drag->Client = Session();
    // The reply is kept for GridEndDrag, which sends it back to show that panel again when it is
    // above zero.
    FDragShowViewID = static_cast<std::int32_t>(SendToMainForm(WM_CLOSE_SIDE_PANEL, 0, 0));
    // The drag manager owns the object while the drag runs; the frame only knows it as its own.
    FDragObject = drag.release();
    dragObject = FDragObject;
}

void TFrameViewTable2::GridDragOver(rtl::TObject*, QObject*, int x, int y, int col, int row, ui::TDragState state,
                                    bool& accept, TGridDropType& dropType)
{
    DragOverObject(ui::DragManager::Object(), x, y, col, row, state, accept, dropType);
}

void TFrameViewTable2::DragOverObject(sys::TDragObject* object, int x, int y, int col, int row, ui::TDragState state,
                                      bool& accept, TGridDropType& dropType)
{
    accept = false;
    // The drag is the table's own when its object is the very one GridStartDrag made. Own and
    // foreign parameters follow different rules below, and an own drag is refused once the table
    // has scrolled since the mouse went down.
    const bool own = object && object == FDragObject;
    if (own && FScrolledSinceMouseDown)
        return;
    const ui::TGridOptions options = FGrid->GridOptions;
    if (!options.Contains(ui::goRowMoving) && !options.Contains(ui::goColMoving))
        return;
    // The last fixed column and row remain valid targets, because a drop goes behind the cell it
    // hits: there it means in front of the first data column or row. Without data columns or rows
    // the matching test is skipped.
    if ((FGrid->ColCount() > FGrid->FixedCols() && col < FGrid->FixedCols() - 1) ||
        (FGrid->RowCount() > FGrid->FixedRows && row < FGrid->FixedRows - 1))
        return;
    if (!object)
        return;
    if (dynamic_cast<TScadaGroupDragObject*>(object)) {
        accept = true;
        if (state != ui::dsDragLeave)
            dropType.Include(gdtDropAfterCol);
        return;
    }
    auto* parameters = dynamic_cast<TParameterDragObject*>(object);
    if (!parameters || parameters->Parameters.Count() == 0)
        return;
    const int index = row - FGrid->FixedRows;
    if (!own) {
        const TGridRowInfo* target = FRowList->GetRow(index);
        // The empty-list test must come first, since the last test reads row 0 without checking
        // that it exists.
        accept = FRowList->Count() == 0 || (target && target->Kind == rkPPF) ||
                 (index == 0 && FRowList->GetRow(0)->Kind == rkGroup);
    } else if (!FGrid->IsCellSelected(col, row)) {
        // The header row, index -1, is taken as row 0, so the selection can be dropped in front of
        // the first row.
        const int targetIndex = index == -1 ? 0 : index;
        const ui::TGridCoord first = FGrid->GetSelectionCell(0);
        const int firstIndex = first.Y - FGrid->FixedRows;
        // Own rows move only inside their block: with levels 0, 1, 1, 0, 1, index 2 has parent 0
        // and index 4 has parent 3, so that drop is refused.
        accept = FRowList->GetRow(targetIndex) && FRowList->GetRow(firstIndex) &&
                 BlockParent(*FRowList, targetIndex) == BlockParent(*FRowList, firstIndex);
    }
    if (state == ui::dsDragLeave || !accept)
        return;
    dropType.Include(gdtDropAfterCol);
    dropType.Include(gdtDropAfterRow);
    if (state == ui::dsDragMove) {
        // A drag that rests over the table brings its panel to the front.
        if (std::abs(x - FDragOverX) <= RestingDistance && std::abs(y - FDragOverY) <= RestingDistance)
            SendToParent(WM_RAISE_PANEL, 0, reinterpret_cast<sys::LParam>(this));
        FDragOverX = x;
        FDragOverY = y;
    } else if (state == ui::dsDragEnter) {
        FDragOverX = -1;
        FDragOverY = -1;
    }
}

void TFrameViewTable2::GridDragDrop(rtl::TObject* sender, QObject*, int col, int row)
{
    DropObject(ui::DragManager::Object(), col, row);
    if (sender)
        setFocus();
}

void TFrameViewTable2::DropObject(sys::TDragObject* object, int col, int row)
{
    // g is the target among the group columns and cp the place behind it. With 2 fixed columns, a
    // drop on column 1 gives g = -1 and cp = 0, in front of all groups; on column 3 it gives cp =
    // 2.
    const int g = col - FGrid->FixedCols();
    if (g < -1 || !object || !FViewInfo)
        return;
    const int cp = g + 1;
    const ui::TGridOptions options = FGrid->GridOptions;
    TParsPerFormExList& pars = *FViewInfo->ParsList;
    if (auto* groups = dynamic_cast<TScadaGroupDragObject*>(object)) {
        if (!options.Contains(ui::goColMoving))
            return;
        // Counts only the groups really added, so a skipped one leaves no gap: A, B, C dropped at
        // 1 with B already at 0 puts A at 1 and C at 2.
        int added = 0;
        for (const TListItemRef<TScadaGroupItem>& group : groups->Groups) {
            if (!group || !AddGroupColumn(group.get(), cp + added))
                continue;
            ++added;
            if (FSingleGroupView || pars.Detached)
                FillDefaultParameters();
        }
        FitHostPanel(false);
        return;
    }
    auto* parameters = dynamic_cast<TParameterDragObject*>(object);
    if (!parameters || !options.Contains(ui::goRowMoving))
        return;
    const int r = row - FGrid->FixedRows;
    if (r < -1)
        return;
    const int rp = r + 1;
    if (parameters == FDragObject) {
        if (FGrid->IsCellSelected(col, row))
            return;
        MoveSelection(cp, rp);
    } else {
        TFormsRecord* form = FormRecord();
        const TImplScadaGroupItem* previous = nullptr;
        // Runs backwards because each group goes in at the same cp: C first, then B in front of
        // it, then A, which leaves A, B, C. Neighbouring parameters of one group are skipped here,
        // other repeats by AddGroupColumn.
        for (int i = parameters->Parameters.Count() - 1; i >= 0; --i) {
            TImplScadaGroupItem* group = parameters->Parameters.GetItem(i).Group.get();
            if (!group || group == previous)
                continue;
            previous = group;
            AddGroupColumn(static_cast<TScadaGroupItem*>(group), cp);
        }
        // One notification for the whole drop: an emptied automatic list is not refilled between.
        TListUpdate hold(pars);
        if (pars.Detached) {
            if (pars.ProtocolVersion() <= LastDeferredLoadProtocol)
                pars.StopLegacyLoad();
            // The dropped parameters take the place of the ones the groups brought by default.
            if (form && form->ID != 0) {
                pars.SetLocal(true);
                pars.Detach();
                pars.SetLocal(false);
                pars.RebuildFiltered();
            }
        }
        int n = 0;
        for (int i = 0; i < parameters->Parameters.Count(); ++i) {
            const TParameterInfo& entry = parameters->Parameters.GetItem(i);
            const TDefParameter* def = entry.Parameter;
            if (!def || !entry.Group)
                continue;
            const auto groupDefId = static_cast<std::uint32_t>(def->FK);
            // A parameter the table holds already stays where it is.
            if (pars.FindByDefParameter(groupDefId, def->ParID))
                continue;
            pars.AddParameter(groupDefId, def->ParID);
            // Keeps the dropped order: with rp = 2 the first new parameter goes to 2 and the
            // second to 3. Skipped parameters do not raise n, so they leave no gap.
            pars.MoveItem(pars.GetFilteredCount(), rp + n);
            ++n;
        }
        // Still under the hold, which ends with this block, so the layout below is rebuilt from
        // the finished list.
        pars.RebuildFiltered();
    }
    FitHostPanel(false);
    RebuildLayout();
}

// Needs FViewInfo, which DropObject has checked. A group that already has a column, or one
// AddGroup refuses, gives false, so callers may offer repeats and count the real additions.
bool TFrameViewTable2::AddGroupColumn(TScadaGroupItem* group, int position)
{
    TGroupsPerFormExList& groups = *FViewInfo->GroupsList;
    for (int i = 0; i < groups.Count(); ++i)
        if (groups.GetItem(i) && groups.GetItem(i)->GetGroup() == group)
            return false;
    // Text width plus 6, but at least the default: with a default of 64, a caption of 90 gives 96
    // and one of 40 gives 64.
    const int width = std::max<int>(MeasureTextWidth(group->GetCaption(), true) + 6, FGrid->DefaultColWidth);
    if (!groups.AddGroup(group->Terminal, group->GroupID(), static_cast<std::uint16_t>(width)))
        return false;
    // The new record is moved from the last place. With 4 groups after the add, position 1 moves 3
    // to 1, while position 3 or more leaves it at the end.
    if (groups.Count() >= 2 && position < groups.Count() - 1)
        groups.MoveRow(groups.Count() - 1, position);
    return true;
}

void TFrameViewTable2::GridEndDrag(rtl::TObject*, QObject* target, int, int)
{
    // DragOverObject tells own drags by this pointer. Left in place, it could match the address of
    // a later foreign object and make that drag look like the table's own.
    if (FDragObject) {
        RepaintGrid();
        FDragObject = nullptr; // the drag manager frees it
    }
    if (!target)
        SendToParent(WM_RAISE_PANEL, 0, reinterpret_cast<sys::LParam>(this));
    if (FDragShowViewID > 0)
        SendToMainForm(WM_SIDE_PANEL, static_cast<sys::WParam>(FDragShowViewID), 1);
}

// Both positions are insertion places in the lists as they stand before the move. Columns and rows
// are handled in turn, so one drop can reorder both.
void TFrameViewTable2::MoveSelection(int columnPosition, int rowPosition)
{
    if (!FViewInfo || FGrid->SelectionCellCount() == 0)
        return;
    TGroupsPerFormExList& groups = *FViewInfo->GroupsList;
    TParsPerFormExList& pars = *FViewInfo->ParsList;
    int columnShift = 0;
    int rowShift = 0;
    {
        // Both holds end with this inner block, before the grid's selection is shifted at the end.
        TListUpdate holdGroups(groups);
        TListUpdate holdPars(pars);
        const ui::TGridCoord c0r0 = FGrid->GetSelectionCell(0);
        const ui::TGridCoord c1r1 = FGrid->GetSelectionCell(FGrid->SelectionCellCount() - 1);
        const int first = c0r0.X - FGrid->FixedCols();
        const int last = c1r1.X - FGrid->FixedCols();
        const int cp = columnPosition;
        auto move = [&](int from, int to) {
            if (from >= 0 && to >= 0 && from < groups.Count() && to < groups.Count() && from != to)
                groups.MoveRow(from, to);
        };
        // A selection in the caption columns names no group column.
        if (first >= 0 && first <= last) {
            // Moving left, source and target both advance: in A B C D with C and D selected and cp
            // = 1, moving 2 to 1 gives A C B D, then 3 to 2 gives A C D B. The shift is 1 - 2 =
            // -1.
            if (first >= cp) {
                for (int k = 0; k <= last - first; ++k)
                    move(first + k, cp + k);
                columnShift = cp - first;
            } else {
                // Moving right, each move slides the next selected column into first, so both
                // places stay fixed: in A B C D with A and B selected and cp = 3, moving 0 to 2
                // twice gives C A B D. The shift is 3 - 1 - 1 = 1.
                for (int k = 0; k <= last - first; ++k)
                    move(first, cp - 1);
                columnShift = cp - 1 - last;
            }
        }
        const int r0 = c0r0.Y;
        const int r1 = c1r1.Y;
        TGridRowInfo* row = DragRowRecord(r0);
        const int rp = rowPosition;
        if (row && row->Kind == rkParameter) {
            const int source = r0 - FGrid->FixedRows;
            const int parent = BlockParent(*FRowList, source);
            // Taking out a row above the target pulls the later ones up by one: with rp = 5,
            // source 2 goes to 4 and source 6 goes to 5.
            FRowList->Move(source, source < rp ? rp - 1 : rp);
            // DragOverObject accepts own rows only within their block, so parent still marks the
            // row before it; a parent of -1 gives row 0.
            StoreParameterOrder(FRowList->GetRow(parent + 1));
            return;
        }
        if (row && row->Kind == rkPPF) {
            int s = row->Index;
            // r1 is a grid row while rp is a list place, so one header row supplies the -1 that
            // the column branch writes out: list rows 1 and 2 with r1 = 3 and rp = 5 give a shift
            // of 2.
            rowShift = s >= rp ? rp - s : rp - r1;
            int d = s < rp ? rp - 1 : rp;
            for (int gridRow = r0; gridRow <= r1; ++gridRow) {
                const TGridRowInfo* selected = DragRowRecord(gridRow);
                if (!selected || selected->Kind != rkPPF)
                    continue;
                pars.MoveItem(s, d);
                // Upwards, source and target both advance. Downwards, the next selected item
                // slides into s, so both stay.
                if (s >= rp) {
                    ++s;
                    ++d;
                }
            }
        }
    }
    FGrid->MoveSelection(columnShift, rowShift);
}

// Lets a row move only among rows of its own kind or parent, depending on its level. A missing row
// or a level above 2 is refused.
void TFrameViewTable2::GridCanRowDrop(rtl::TObject*, int fromRow, int toRow, bool& allow)
{
    allow = false;
    const int i = fromRow - FGrid->FixedRows;
    const int j = toRow - FGrid->FixedRows;
    const TGridRowInfo* a = FRowList->GetRow(i);
    const TGridRowInfo* b = FRowList->GetRow(j);
    if (!a || !b)
        return;
    switch (a->Level) {
    case 0: allow = a->Kind == b->Kind; break;
    case 1: allow = a->Groups == b->Groups; break;
    case 2: {
        const TGridRowInfo* aboveA = ExpandableAbove(*FRowList, i);
        const TGridRowInfo* aboveB = ExpandableAbove(*FRowList, j);
        allow = aboveA && aboveB && aboveA->Kind == aboveB->Kind && RowKey(aboveA) == RowKey(aboveB);
        break;
    }
    default: break;
    }
}

void TFrameViewTable2::GridRowMoved(rtl::TObject*, int fromRow, int toRow)
{
    if (SessionLevel() < RowMoveLevel || !FViewInfo)
        return;
    const int i = fromRow - FGrid->FixedRows;
    const int j = toRow - FGrid->FixedRows;
    TGridRowInfo* a = FRowList->GetRow(i);
    TGridRowInfo* b = FRowList->GetRow(j);
    if (!a || !b) {
        RepaintGrid();
        return;
    }
    TParsPerFormExList& pars = *FViewInfo->ParsList;
    if (a->Level == 0) {
        const int shown = pars.GetFilteredCount();
        if (a->Kind == rkPPF && b->Kind == rkPPF && a->Index >= 0 && a->Index < shown && b->Index >= 0 &&
            b->Index < shown)
            pars.MoveItem(a->Index, b->Index);
    } else if (a->Level == 1) {
        if (a->Groups == b->Groups) {
            // The list is moved first, because StoreParameterOrder reads the new order from it.
            FRowList->Move(i, j);
            const int level = FRowList->GetRow(i)->Level;
            int k = i;
            while (k > 0 && FRowList->GetRow(k)->Level == level)
                --k;
            if (k == 0 || i == 0)
                StoreParameterOrder(a);
            else
                StoreParameterOrder(FRowList->GetRow(k + 1));
        }
    } else if (a->Level == 2) {
        FRowList->Move(i, j);
        if (i > 0) {
            // Climbs to the nearest row of a lower level and starts one below it: with levels 0,
            // 1, 2, 2, 2 and i = 4, k stops at 1 and the block starts at 2.
            int k = i;
            while (k >= 0 && FRowList->GetRow(k)->Level >= a->Level)
                --k;
            StoreParameterOrder(FRowList->GetRow(k + 1));
        }
    }
    RebuildLayout();
    RepaintGrid();
}

// Saves the order of the block starting at first, as the rows stand now. Parameter IDs 12, 7, 30
// under group definition 5 become the property SrtPar5 with the value 12,7,30. Without a form, a
// group or a following row, the stored order is left as it was.
void TFrameViewTable2::StoreParameterOrder(TGridRowInfo* first)
{
    TFormsRecord* form = FormRecord();
    if (!first || !form)
        return;
    FScratchStrings.clear();
    TImplScadaGroupItem* group = GetRowGroup(first, -1);
    const int start = FRowList->IndexOf(first);
    const TGridRowInfo* next = FRowList->GetRow(start + 1);
    if (!group || !next)
        return;
    const int level = next->Level;
    for (int i = start; i < FRowList->Count() && FRowList->GetRow(i)->Level == level; ++i) {
        const TGridRowInfo* row = FRowList->GetRow(i);
        if (row->Kind == rkParameter && row->Parameter)
            FScratchStrings << QString::number(row->Parameter->ParID);
    }
    const QString key = QStringLiteral("SrtPar%1").arg(group->GroupDefID);
    form->Properties.SetValue(key, JoinCommaText(FScratchStrings));
    form->StoreProperty(key);
}

// Reorders the vector in place by the stored group IDs. Instances 1, 2, 3, 4 with a stored order
// of 4, 2 become 4, 1, 2, 3 and then 4, 2, 1, 3, so those not named keep their order behind.
void TFrameViewTable2::ApplyStoredGroupOrder(std::vector<TImplScadaGroupItem*>& instances, TGroupPerFormRecordEx* record)
{
    TScadaGroupItem* group = record ? record->GetGroup() : nullptr;
    if (!group)
        return;
    FScratchStrings = SplitCommaText(record->Properties.Values(QStringLiteral("SrtGrp%1").arg(group->GroupDefID)));
    for (int j = 0; j < FScratchStrings.size() && j < static_cast<int>(instances.size()); ++j) {
        bool number = false;
        const int id = FScratchStrings[j].trimmed().toInt(&number);
        // A skipped entry still uses up its place j, so later IDs keep the position they have in
        // the text.
        if (!number || id < 0)
            continue;
        const auto found = std::find_if(instances.begin(), instances.end(), [id](const TImplScadaGroupItem* instance) {
            return instance && instance->GroupID() == static_cast<std::uint32_t>(id);
        });
        if (found == instances.end())
            continue;
        TImplScadaGroupItem* moved = *found;
        instances.erase(found);
        // j was below the size before the erase, so it is now at most the end, and the insert
        // stays valid.
        instances.insert(instances.begin() + j, moved);
    }
}

void TFrameViewTable2::OpenDroppedObject(sys::TDragObject* object, bool local)
{
    if (!object || !FViewInfo)
        return;
    FViewInfo->GroupsList->SetLocal(local);
    FViewInfo->ParsList->SetLocal(local);
    auto* groups = dynamic_cast<TScadaGroupDragObject*>(object);
    // Set only for the time of this call, so that DropObject fills in default parameters for each
    // group it adds.
    FSingleGroupView = groups != nullptr;
    ui::TGridOptions options = FGrid->GridOptions;
    // DropObject refuses groups without goColMoving and parameters without goRowMoving, so both
    // are switched on first. They stay on afterwards.
    options.Include(ui::goRowMoving);
    options.Include(ui::goColMoving);
    FGrid->SetOptions(options);
    DropObject(object, FGrid->FixedCols(), FGrid->FixedRows - 1);
    if (groups && groups->StartGroup) {
        for (int i = 0; i < FRowList->Count(); ++i) {
            TGridRowInfo* row = FRowList->GetRow(i);
            // Opens the first closed row whose cell in the first group column refers to the start
            // group; later matches stay closed.
            if (row->ExpandKind != 1 || row->Expanded)
                continue;
            TCellInfo cell;
            GetCellInfo(FGrid, FGrid->FixedCols(), FGrid->FixedRows + i, cell);
            if (GetReferencedGroup(cell, false) != groups->StartGroup)
                continue;
            ToggleRowExpanded(row);
            UpdateRowChildren(row, false, false);
            break;
        }
    }
    FSingleGroupView = false;
    for (int c = FGrid->FixedCols(); c < FGrid->ColCount(); ++c)
        FGrid->GetColumn(c)->SetAutoSize(true);
    if (FGrid->AutoSizeColumns())
        GridAfterColSizing(FGrid);
    else
        FitHostPanel(true);
}
