// Child rows: what an expanded row shows (its group's sub-groups and parameters), collapsing, the
// resolution of group references and the refresh after reference values changed.
#include "views/table/FrameViewTable2.h"

#include "client/FormsList.h"
#include "client/GroupsPerFormExList.h"
#include "client/ParsPerFormExList.h"
#include "client/ScadaClientParameters.h"
#include "client/ScadaGroupImpl.h"
#include "client/ScadaGroupsList.h"
#include "client/VuskClient.h"
#include "controls/GridVariants.h"
#include "gfx/BrakvelUIHost.h"
#include "gfx/GdiText.h"
#include "localdb/DefParameter.h"
#include "localdb/SysDB.h"
#include "views/table/GridUpdate.h"
#include "views/table/Table2ViewInfoItem.h"
#include "views/table/TableCodes.h"
#include "views/table/TableDefinitions.h"
#include "views/table/TableSubGrid.h"

#include <algorithm>

using namespace bkv::controls::grids;
using namespace bkv::parvalue;
using namespace table;

namespace {

// Rows down to this level are opened by the recursion in UpdateRowChildren. A row at level 9 can
// still get children at level 10, but those stay unopened, which bounds the recursion when groups
// nest deeply.
constexpr int DeepestExpandedLevel = 9;

// The list is flat, with descendants directly after their row at higher levels. The result is the
// index after the last descendant: levels 0, 1, 2, 1, 0 give 4 for index 0, and a row without
// children gives index + 1. The index must be valid.
int SubtreeEnd(const TGridRowInfoList& rows, int index)
{
    const int level = rows.GetRow(index)->Level;
    int end = index + 1;
    while (end < rows.Count() && rows.GetRow(end)->Level > level)
        ++end;
    return end;
}

// The definition a reference row shows, for the test that a row points back to a group above.
const TDefParameter* ReferenceDefinition(const TGridRowInfo* row)
{
    if (row->Kind == rkParameter)
        return row->Parameter;
    if (row->Kind == rkPPF && row->Record)
        return row->Record->Definition;
    return nullptr;
}

} // namespace

// Makes the list match row->Expanded, which the caller sets beforehand. Opening inserts child rows
// without looking for old ones, so an open row must be collapsed before it is filled again. With
// final false the layout is left to the caller, so that a recursion or a batch pays for it once.
// With expandAll, sub-group rows open regardless of FExpandedList.
void TFrameViewTable2::UpdateRowChildren(TGridRowInfo* row, bool final, bool expandAll)
{
    if (!row)
        return;
    const int i = FRowList->IndexOf(row);
    if (i < 0)
        return;
    FGrid->BeginUpdate();
    const int visibleBefore = FGrid->GetVisibleRowCount();
    try {
        if (!row->Expanded) {
            const int end = SubtreeEnd(*FRowList, i);
            // Deleting from the end keeps the remaining indexes valid. With the row at 3 and the
            // end at 7, rows 6, 5 and 4 go, and the sub-grids are resized by -3.
            for (int r = end - 1; r > i; --r)
                FRowList->Delete(r);
            ResizeSubGridRows(row, -(end - i - 1), row->Level == 0);
        } else {
            TImplScadaGroupItem* r = nullptr;
            if (row->Kind == rkPPF) {
                r = GroupCount() > 0 && GroupRecord(0) ? GroupRecord(0)->GetGroup() : nullptr;
            } else if (row->Groups && row->Groups->Count() > 0) {
                r = GetRowGroup(row, -1);
                // From level 2 on, the group is looked up on the first column's terminal, through
                // the chain of parent rows.
                if (row->Level >= 2 && GroupRecord(0) && GroupRecord(0)->GetGroup())
                    r = GetSubGridRowGroup(FGrid, row, GroupRecord(0)->GetGroup()->Terminal, -1);
                // A reference row shows the content of the group it points to, not of the group
                // that holds the reference. When the value resolves to nothing, this leaves null,
                // and the column search below may still find a target.
                if (row->Kind == rkParameter && r && BelongsTo(row->Parameter, r))
                    r = ResolveReferenceValue(r, row->Parameter, r->GetParValue(row->Parameter->ParID));
            }
            TImplScadaGroupItem* s = r;
            bool foundThroughColumn = false;
            if (!GetRowSubGrid(row, -1)) {
                // Looks for the first column whose reference leads to a group, so the row can open
                // even when the first column has no target. Rows with sub-grids skip this search
                // and keep the group found above.
                for (int c = 0; c < GroupCount(); ++c) {
                    TCellInfo cell;
                    GetCellInfo(FGrid, FGrid->FixedCols() + c, FGrid->FixedRows + i, cell);
                    if (!(cell.LinkFlags & (lfRefFound | lfRefMissing)))
                        continue;
                    TImplScadaGroupItem* target = GetReferencedGroup(cell, false);
                    if (target && target->Kind == GroupKind) {
                        s = target;
                        foundThroughColumn = true;
                        break;
                    }
                }
            }
            int added = 0;
            if (s) {
                // Sub-group rows, each moved directly below the row.
                TRefGroupList refs;
                // Definitions reached through a reference parameter appear below that parameter's
                // row, so they are gathered here and kept out of the sub-group rows.
                for (int p = 0; s->DefParameters && p < s->DefParameters->Count(); ++p) {
                    const TDefParameter* def = s->DefParameters->Item(p);
                    if (IsGroupReference(def) && def->FK_EnumID != 0)
                        AddReferencedGroup(refs, s, static_cast<std::uint32_t>(def->FK_EnumID), def->ParID);
                }
                for (TImplScadaGroupItem* g : s->Children) {
                    if (!g || g->Kind != GroupKind || (g->DefParameters && g->DefParameters->Count() == 0))
                        continue;
                    const std::uint32_t d = g->GroupDefID;
                    // Entering the definition with instance 0 makes the test catch its further
                    // instances too, so several children of one definition share a single row.
                    if (refs.Find(d, g->InstanceNumber) || refs.Find(d, 0))
                        continue;
                    refs.FindOrAdd(d, 0);
                    auto* child = new TGridRowInfo;
                    TGroupsPerRowList* list = nullptr;
                    bool lastSingle = false;
                    if (GetRowSubGrid(row, -1)) {
                        // The child shares its parent's list. GetRowGroup and GetSubGridRowGroup
                        // later step down from the parent's groups to the child's definition.
                        list = row->Groups;
                        list->AddRef();
                        lastSingle = true;
                    } else {
                        list = new TGroupsPerRowList;
                        for (int k = 0; k < GroupCount(); ++k) {
                            TImplScadaGroupItem* columnGroup = nullptr;
                            if (row->Kind == rkGroup) {
                                columnGroup = GetRowGroup(row, k);
                            } else {
                                TCellInfo cell;
                                GetCellInfo(FGrid, FGrid->FixedCols() + k, FGrid->FixedRows + i, cell);
                                columnGroup = GetReferencedGroup(cell, false);
                            }
                            const std::vector<TImplScadaGroupItem*> instances = InstancesOf(columnGroup, d);
                            // One entry is added per column, so the entry index equals the column
                            // index. Two or more instances need a sub-grid, one is stored
                            // directly, and none leaves an empty entry that holds the place.
                            if (instances.size() >= 2)
                                list->Add(CreateSubGrid(child, k, d, instances, false));
                            else
                                list->Add(instances.size() == 1 ? TGroupsPerRowEntry(instances.front())
                                                                : TGroupsPerRowEntry());
                            lastSingle = instances.size() == 1;
                        }
                    }
                    if (!lastSingle && !foundThroughColumn) {
                        // No row would hold the sub-grids made for it.
                        list->Release();
                        delete child;
                        continue;
                    }
                    child->Kind = rkGroup;
                    child->Level = row->Level + 1;
                    child->Parent = row;
                    // The row takes over the reference obtained above, from the creation or from
                    // AddRef, so no further AddRef belongs here.
                    child->Groups = list;
                    child->GroupDefID = d;
                    child->ExpandKind = 1;
                    child->HasChildren = g->DefParameters && g->DefParameters->Count() > 0;
                    // A row without parameters stays closed even with expandAll. Otherwise the
                    // remembered state for its definition decides.
                    child->Expanded = child->HasChildren && (expandAll || FExpandedList->Find(rkGroup, d, 0));
                    FRowList->Add(child);
                    // Because each new row goes to the same place, children A, B, C end up as C,
                    // B, A. The parameter rows are inserted at that place afterwards and so stand
                    // above the sub-groups.
                    FRowList->Move(FRowList->Count() - 1, i + 1);
                    ++added;
                }
                // Parameter rows.
                if (s->DefParameters && s->DefParameters->Count() > 0) {
                    const TFormsRecord* form = FormRecord();
                    // AddParameterRows leaves out the ParIDs in this shared list, so it must be
                    // filled before the calls below. Without a form it is emptied, so nothing is
                    // left over from an earlier row.
                    FScratchStrings = form ? form->Properties.Values(QStringLiteral("PnPF%1").arg(s->GroupDefID))
                                                 .split(QLatin1Char(','), Qt::SkipEmptyParts)
                                           : QStringList();
                    int perColumn = 0;
                    if (foundThroughColumn) {
                        // One list serves the rows of every target. Columns without a target add
                        // an empty entry, which keeps the entry index equal to the column index.
                        auto* p = new TGroupsPerRowList;
                        std::vector<std::uint32_t> seen;
                        int at = i;
                        for (int k = 0; k < GroupCount(); ++k) {
                            TCellInfo cell;
                            GetCellInfo(FGrid, FGrid->FixedCols() + k, FGrid->FixedRows + i, cell);
                            TImplScadaGroupItem* target =
                                cell.LinkFlags & (lfRefFound | lfRefMissing) ? GetReferencedGroup(cell, false) : nullptr;
                            p->Add(target);
                            // Columns that show the same definition share one set of rows. A
                            // further definition goes below the previous one: after 4 rows for the
                            // first, the second starts below i + 4.
                            if (target && std::find(seen.begin(), seen.end(), target->GroupDefID) == seen.end()) {
                                seen.push_back(target->GroupDefID);
                                const int n = AddParameterRows(target, p, at, row);
                                at += n;
                                perColumn += n;
                            }
                        }
                        // -1 means that no column gave a target, and the rows are then built from
                        // the group found before. A count of 0 means there was a target but no row
                        // to show, and calls for no fallback.
                        if (seen.empty())
                            perColumn = -1;
                        // Drops the creator's reference; the rows added above hold their own.
                        p->Release();
                    }
                    if (!foundThroughColumn || perColumn < 0)
                        added += AddParameterRows(s, row->Groups, i, row);
                    else
                        added += perColumn;
                    // The user's order first.
                    int pos = i;
                    const QStringList order =
                        form ? form->Properties.Values(QStringLiteral("SrtPar%1").arg(s->GroupDefID))
                                   .split(QLatin1Char(','), Qt::SkipEmptyParts)
                             : QStringList();
                    // The listed parameters move to consecutive places below the row: the order 7,
                    // 3 puts 7 first and 3 second, and the others follow in their previous order.
                    // An entry that is not a number, is negative or has no row is passed over.
                    for (const QString& item : order) {
                        bool number = false;
                        const long long parId = item.trimmed().toLongLong(&number);
                        if (!number || parId < 0)
                            continue;
                        // The scan ends at the first row of another level. The sorting therefore
                        // has to happen before children are opened, while the new rows still lie
                        // side by side; Move is also given a single row, without its descendants.
                        for (int r2 = pos + 1; r2 < FRowList->Count() && FRowList->GetRow(r2)->Level == row->Level + 1; ++r2) {
                            const TGridRowInfo* candidate = FRowList->GetRow(r2);
                            if (candidate->Kind == rkParameter && candidate->Parameter &&
                                candidate->Parameter->ParID == static_cast<std::uint32_t>(parId)) {
                                FRowList->Move(r2, pos + 1);
                                ++pos;
                                break;
                            }
                        }
                    }
                }
            }
            if (row->Level == 0 || row->ExpandKind == 1)
                ResizeSubGridRows(row, added, false);
            // At least one row is kept below the fixed rows, even when the list is empty.
            FGrid->SetRowCount(FGrid->FixedRows + std::max(1, FRowList->Count()));
            const int last = std::min(i + added, FRowList->Count() - 1);
            // Runs from the bottom up because opening a child inserts rows below it, which leaves
            // the indexes still to be visited unchanged.
            for (int r2 = last; r2 > i; --r2) {
                PlaceNewSubGrids(r2);
                TGridRowInfo* child = FRowList->GetRow(r2);
                if (child && child->Expanded && child->Level <= DeepestExpandedLevel && child->Parent == row)
                    UpdateRowChildren(child, false, expandAll);
            }
        }
        if (final) {
            FGrid->SetRowCount(FGrid->FixedRows + std::max(1, FRowList->Count()));
            LayoutSubGrids();
            if (!row->Expanded) {
                const int visible = FGrid->GetVisibleRowCount();
                // Scrolls up by the number of visible rows lost, so the view does not stay beyond
                // the shorter content. From 30 to 24 visible rows, top row 12 becomes 6, but the
                // top row does not rise into the fixed rows.
                if (visible < visibleBefore)
                    FGrid->SetTopRow(std::max(FGrid->FixedRows, FGrid->TopRow() - (visibleBefore - visible)));
            }
        }
    } catch (...) {
        // The update bracket must be closed on failure too, or the grid would stay in its update
        // state after the exception has passed on.
        FGrid->EndUpdate();
        throw;
    }
    FGrid->EndUpdate();
    FGrid->Invalidate();
    if (final)
        FitHostPanel(true);
}

// Inserts one row per readable parameter directly below rowIndex and returns how many were added.
// The caller opens the new rows and places their sub-grids.
int TFrameViewTable2::AddParameterRows(TImplScadaGroupItem* group, TGroupsPerRowList* list, int rowIndex,
                                       TGridRowInfo* parent)
{
    if (!group || !group->DefParameters)
        return 0;
    TVuskClient* session = Session();
    int added = 0;
    // Each row is moved to the same place, so going backwards yields the order of the definitions:
    // C goes in first, B above it, and A on top.
    for (int p = group->DefParameters->Count() - 1; p >= 0; --p) {
        const TDefParameter* d = group->DefParameters->Item(p);
        // Parameters that are unknown, not readable in this session or named in FScratchStrings
        // get no row. Without a session the read right is not asked for.
        if (IsUnknown(d) || (session && !session->CanReadPar(group, d)) ||
            FScratchStrings.contains(QString::number(d->ParID)))
            continue;
        auto* row = new TGridRowInfo;
        row->Kind = rkParameter;
        row->Level = parent ? parent->Level + 1 : 0;
        row->Parent = parent;
        row->Groups = list;
        // Every row holds its own reference to the shared list, so the list outlives the caller's
        // release for as long as rows use it.
        if (list)
            list->AddRef();
        row->Parameter = d;
        row->VersionParameter = d;
        std::int32_t count = 0;
        if (SysDB)
            SysDB->FindDefParameter(static_cast<std::uint32_t>(d->FK), d->ParID, count);
        // The count stays 0 without a system database, so the row is then treated as having
        // several definitions.
        row->SingleDefinition = count == 1;
        if (!row->SingleDefinition && list)
            for (int k = 0; k < list->Count(); ++k) {
                // The first column whose group knows the parameter supplies the version used for
                // the caption and the reference test. Parameter itself stays the definition the
                // row was built from.
                TImplScadaGroupItem* entry = list->GetGroup(k);
                const TDefParameter* own = entry && BelongsTo(d, entry) ? entry->GetDefParameter(d->ParID) : nullptr;
                if (!IsUnknown(own)) {
                    row->VersionParameter = own;
                    break;
                }
            }
        const TDefParameter* shown = row->VersionParameter;
        // With a column width of 200, level 2 and an indent of 10, 200 - 20 - 2 = 178 remain for
        // the caption. A wider text counts as clipped.
        row->CaptionClipped = FGrid->GetColWidth(DescriptionColumn) - row->Level * LevelIndent - 2 <
                              MeasureTextWidth(const_cast<TDefParameter*>(shown)->GetCaption(), false);
        if (IsGroupReference(shown) && shown->FK_EnumID != 0) {
            bool backReference = false;
            // Walks up the parent rows looking for the same reference, by ParID, FK and FK_EnumID.
            // Opening such a row would show the same content again below itself, so it gets
            // ExpandKind 2 and is not opened.
            for (const TGridRowInfo* up = parent; up && !backReference; up = up->Parent) {
                const TDefParameter* upDef = ReferenceDefinition(up);
                backReference = upDef && upDef->ParID == shown->ParID && upDef->FK == shown->FK &&
                                upDef->FK_EnumID == shown->FK_EnumID;
            }
            if (backReference) {
                row->ExpandKind = 2;
            } else {
                row->ExpandKind = 1;
                row->Expanded = FExpandedList->Find(rkParameter, static_cast<std::uint32_t>(d->FK), d->ParID);
            }
        }
        // CanExpandRow takes a grid row number, so the row must be in the list before the
        // question. It is asked while the row is still last, where its number follows from the
        // count, and the row is moved afterwards.
        FRowList->Add(row);
        if (row->ExpandKind == 1) {
            row->HasChildren = CanExpandRow(FGrid->FixedRows + FRowList->Count() - 1);
            // A remembered open state is dropped when there is nothing to show below the row.
            row->Expanded = row->Expanded && row->HasChildren;
        }
        FRowList->Move(FRowList->Count() - 1, rowIndex + 1);
        ++added;
    }
    FGrid->SetRowCount(FGrid->FixedRows + std::max(1, FRowList->Count()));
    return added;
}

// Brings the rows up to date after values or groups changed. A child group that has no row yet
// leads to a full rebuild; otherwise only open reference rows whose target changed are collapsed
// and filled again.
void TFrameViewTable2::RebuildRows()
{
    // A list inside an update may have freed records already; it tells its change when the
    // update ends, and the rows are built from it then.
    if (FViewInfo && (FViewInfo->ParsList->IsUpdating() || FViewInfo->GroupsList->IsUpdating()))
        return;
    std::vector<std::uint32_t> keys;
    for (int r = 0; r < FRowList->Count(); ++r)
        if (const TGridRowInfo* row = FRowList->GetRow(r); row->Kind == rkGroup && row->Level == 0)
            keys.push_back(row->GroupDefID);
    std::unique_ptr<TRefGroupList> refs = CollectReferencedGroups();
    bool structureChanged = false;
    for (int c = 0; c < GroupCount() && !structureChanged; ++c) {
        TScadaGroupItem* group = GroupRecord(c) ? GroupRecord(c)->GetGroup() : nullptr;
        if (!group)
            continue;
        // A child group calls for a rebuild when it has no top-level row and no reference covers
        // it. Groups with an empty parameter list are passed over.
        for (TImplScadaGroupItem* child : group->Children)
            if (child && child->Kind == GroupKind && (!child->DefParameters || child->DefParameters->Count() > 0) &&
                !refs->Find(child->GroupDefID, child->InstanceNumber) && !refs->Find(child->GroupDefID, 0) &&
                std::find(keys.begin(), keys.end(), child->GroupDefID) == keys.end())
                structureChanged = true;
    }
    const int col = FGrid->Col;
    const int gridRow = FGrid->Row;
    const bool gridFocused = FUIHost->FocusedControl == FGrid;
    // The rows change inside an update bracket; a refresh that changes no row leaves the screen
    // to the caller, which repainted the columns whose values came.
    if (structureChanged) {
        TGridUpdate update(*FGrid);
        BuildRows();
        // The cell position is restored only when the grid had the focus and the position still
        // exists after the rebuild.
        if (gridFocused && col < FGrid->ColCount() && gridRow < FGrid->RowCount()) {
            FGrid->Col = col;
            FGrid->Row = gridRow;
        }
    } else {
        // Rows are only marked during this scan, because reopening them inserts and deletes rows
        // and would shift the indexes being walked.
        std::vector<TGridRowInfo*> marked;
        for (int r = 0; r < FRowList->Count(); ++r) {
            TGridRowInfo* row = FRowList->GetRow(r);
            if (row->Kind == rkGroup || !row->Expanded || !IsGroupReference(TGridRowInfoList::GetDefParameter(row)))
                continue;
            TCellInfo cell;
            GetCellInfo(FGrid, FGrid->FixedCols(), FGrid->FixedRows + r, cell);
            // The first child row tells which groups are on display: its list has an entry per
            // column to compare with the present targets.
            const TGridRowInfo* next = FRowList->GetRow(r + 1);
            if (!cell.InGroup || !(cell.LinkFlags & (lfRefFound | lfRefMissing)) || !next ||
                next->Kind != rkParameter || !next->Groups)
                continue;
            for (int k = 0; k < GroupCount(); ++k) {
                TCellInfo columnCell;
                GetCellInfo(FGrid, FGrid->FixedCols() + k, FGrid->FixedRows + r, columnCell);
                TImplScadaGroupItem* target = GetReferencedGroup(columnCell, false);
                TImplScadaGroupItem* shown = next->Groups->GetItem(k).Group();
                // One column with another target is enough, since the child rows are shared by the
                // columns.
                if (target && shown && target->GroupID() != shown->GroupID()) {
                    marked.push_back(row);
                    break;
                }
            }
        }
        if (marked.empty())
            return;
        TGridUpdate update(*FGrid);
        // Goes from the last marked row to the first. A marked row inside another one is then
        // handled before its parent's collapse deletes it, so no pointer in the list is used after
        // its row is gone.
        for (auto at = marked.rbegin(); at != marked.rend(); ++at) {
            TGridRowInfo* row = *at;
            row->Expanded = false;
            UpdateRowChildren(row, false, false);
            // The new target may have nothing to show, so the state is determined again. If the
            // row stays closed, the second call finds no rows to delete.
            row->Expanded = CanExpandRow(FGrid->FixedRows + FRowList->IndexOf(row));
            UpdateRowChildren(row, false, false);
        }
        // One final pass for the whole refresh.
        FGrid->SetRowCount(FGrid->FixedRows + std::max(1, FRowList->Count()));
        LayoutSubGrids();
        UpdateCaptionClipped();
    }
    FGrid->Invalidate();
}

// A found reference comes from the linked implementation, a missing one from the value itself.
// With followChain the result is the topmost ancestor of the target, unless that is the cell's own
// group: a target 8 below 6 below 2 gives 2, but in a cell of group 2 it gives 8.
TImplScadaGroupItem* TFrameViewTable2::GetReferencedGroup(const TCellInfo& cell, bool followChain)
{
    TImplScadaGroupItem* group = CellGroup(cell);
    TImplScadaGroupItem* result = nullptr;
    if ((cell.LinkFlags & lfRefFound) && cell.LinkImpl)
        result = static_cast<TImplScadaGroupItem*>(cell.LinkImpl->GetGroup());
    if ((cell.LinkFlags & lfRefMissing) && (TParValue3::is_reference(&cell.Value) || TParValue3::is_link(&cell.Value)) &&
        TParValue3::as_int64(&cell.Value) != 0)
        result = ResolveReferenceValue(group, cell.DefParameter, cell.Value);
    if (!followChain || !result)
        return result;
    TImplScadaGroupItem* top = result;
    TImplScadaGroupsList* list = group ? group->GetOwnerList() : nullptr;
    // A parent ID of 0 or the group's own ID marks the top. A parent the list does not know ends
    // the climb at the last group found.
    while (list && top->ParentGroupID != 0 && top->ParentGroupID != top->GroupID()) {
        TImplScadaGroupItem* up = list->FindGroup(top->ParentGroupID);
        if (!up)
            break;
        top = up;
    }
    return top == group ? result : top;
}

// Finds the group a reference value points to on the terminal of the given group. Null comes back
// for a missing group or session, for a value that is no reference, and for number 0.
TImplScadaGroupItem* TFrameViewTable2::ResolveReferenceValue(TImplScadaGroupItem* group, const TDefParameter* def,
                                                            const TParValue3& value)
{
    TVuskClient* session = Session();
    if (!group || !session || !session->ParametersClient || !TParValue3::is_reference(&value))
        return nullptr;
    const std::uint16_t number = TParValue3::ref_number(&value);
    if (number == 0)
        return nullptr;
    // For 64-bit types the value supplies just the instance number, and the definition comes from
    // the parameter, which must therefore name one. Other types build a group index from the
    // value's own parts.
    if (ContentTypeCode(TParValue3::type_of(&value)) & tcb_width64) {
        if (!def || def->FK_EnumID == 0)
            return nullptr;
        return session->ParametersClient->FindGroupByDefinition(group->Terminal,
                                                                static_cast<std::uint32_t>(def->FK_EnumID), number);
    }
    // High byte 1, low byte 2 and number 5 give 0x01020004. The number is at least 1 here, so
    // subtracting 1 cannot wrap.
    const std::uint32_t index = static_cast<std::uint32_t>(TParValue3::ref_high_byte(&value)) << 24 |
                                static_cast<std::uint32_t>(TParValue3::ref_low_byte(&value)) << 16 |
                                static_cast<std::uint32_t>(number - 1);
    return session->ParametersClient->FindGroupByIndex(group->Terminal, index);
}

// Searches depth first and does not test the starting group itself. A match deep below the first
// child therefore comes before a direct match in a later child. Children of another kind are
// skipped together with what lies below them.
TImplScadaGroupItem* TFrameViewTable2::FindSubGroupByDefinition(TImplScadaGroupItem* group, std::uint32_t groupDefId)
{
    if (!group)
        return nullptr;
    for (TImplScadaGroupItem* child : group->Children) {
        if (!child || child->Kind != GroupKind)
            continue;
        if (child->GroupDefID == groupDefId)
            return child;
        if (TImplScadaGroupItem* deeper = FindSubGroupByDefinition(child, groupDefId))
            return deeper;
    }
    return nullptr;
}

// Tells whether the definition was noted before, and notes it if not: the first call with 7
// returns false, the next one true. The question itself changes the state, so it should be asked
// once per use.
bool TFrameViewTable2::MarkNewTableDefinition(std::uint32_t groupDefId)
{
    if (std::find(FNewTableDefs.begin(), FNewTableDefs.end(), groupDefId) != FNewTableDefs.end())
        return true;
    FNewTableDefs.push_back(groupDefId);
    return false;
}
