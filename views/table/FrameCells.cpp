// Cell addressing: from a grid position to the row, the group, the definition, the value and its
// link state, and the row heights values need.
#include "views/table/FrameViewTable2.h"

#include "client/BaseDeviceData.h"
#include "client/ExBaseDevice.h"
#include "client/GroupsPerFormExList.h"
#include "client/ParsPerFormExList.h"
#include "client/ScadaClientParameters.h"
#include "client/ScadaGroupImpl.h"
#include "client/ScadaGroupsList.h"
#include "client/TerminalsList.h"
#include "client/VuskClient.h"
#include "controls/GridVariants.h"
#include "foundation/RawValueFormat.h"
#include "localdb/DefParameter.h"
#include "localdb/SysDB.h"
#include "model/ParValueText.h"
#include "views/table/Table2ViewInfoItem.h"
#include "views/table/TableCodes.h"
#include "views/table/TableDefinitions.h"
#include "views/table/TableSubGrid.h"

using namespace bkv::controls::grids;
using namespace bkv::parvalue;
using namespace table;

namespace {

// Session access level from which ResolveCellValue sets the flags for link kinds 0 and 1. Below it
// such a link still gives the cell a button, but its flag stays unset.
constexpr std::int32_t LinkLevel = 30;

} // namespace

// Null when the cell got no group record or the record holds no group, so callers test the result
// first.
TImplScadaGroupItem* TFrameViewTable2::CellGroup(const TCellInfo& cell) const
{
    return cell.GroupRecord ? cell.GroupRecord->GetGroup() : nullptr;
}

// The group must not be null, since its terminal ID is read without a test. TerminalOnline keeps
// the value of a fresh cell when the session, the terminal or its data is absent.
void TFrameViewTable2::SetCellGroupState(TCellInfo& cell, const TImplScadaGroupItem* group) const
{
    cell.InGroup = BelongsTo(cell.DefParameter, group);
    TVuskClient* session = Session();
    const TExTerminalDevice* terminal =
        session && session->Terminals ? session->Terminals->FindByID(group->Terminal) : nullptr;
    if (terminal && terminal->GetData())
        cell.TerminalOnline = terminal->GetData()->Online;
}

// Resets the caller's cell, fills it and returns the same object. For parameter, group and
// sub-grid rows GroupRecord points to the shared FScratchGroupRecord, so a later call can change
// the group under an earlier cell. Use a cell, or hand it to GetReferencedGroup, before asking for
// the next one.
TCellInfo& TFrameViewTable2::GetCellInfo(const void* grid, int col, int row, TCellInfo& cell)
{
    cell = TCellInfo();
    cell.Grid = grid;
    cell.Row = row;
    cell.Col = col;
    if (!FViewInfo)
        return cell;
    const bool mainGrid = grid == FGrid;
    const TGridRowInfo* info = nullptr;
    if (!mainGrid) {
        // A grid other than FGrid is cast to TTableSubGrid without a check, so callers must pass
        // no third kind of grid. This call also resolves the value, which is why the value step
        // further down is limited to the main grid.
        GetSubGridCellInfo(const_cast<TTableSubGrid*>(static_cast<const TTableSubGrid*>(grid)), col, row, cell);
    } else {
        // Grid rows count the fixed rows, list rows do not: with 2 fixed rows, grid row 5 is list
        // row 3.
        const int index = row - FGrid->FixedRows;
        info = FRowList->GetRow(index);
        if (info) {
            const int columnIndex = col - FGrid->FixedCols();
            // These rows can show a sub-group or a referenced group instead of the column's own
            // group, so the group comes from the row. Other kinds take the column's record and
            // need a column index below GroupCount.
            if (info->Kind == rkParameter || info->Kind == rkGroup) {
                FScratchGroupRecord->SetGroup(static_cast<TScadaGroupItem*>(GetRowGroup(info, columnIndex)));
                cell.GroupRecord = FScratchGroupRecord.get();
            } else if (columnIndex >= 0 && columnIndex < GroupCount()) {
                cell.GroupRecord = GroupRecord(columnIndex);
            }
            if (cell.GroupRecord) {
                if (info->Kind == rkParameter) {
                    cell.DefParameter = info->Parameter;
                } else if (info->Kind == rkPPF) {
                    cell.ParRecord = FViewInfo->ParsList->GetFilteredItem(info->Index);
                    cell.DefParameter = cell.ParRecord ? cell.ParRecord->Definition : nullptr;
                    TImplScadaGroupItem* group = CellGroup(cell);
                    // A group that does not know this ParID loses the definition here. InGroup
                    // then stays false and no value is resolved for the cell.
                    if (group && cell.DefParameter && IsUnknown(group->GetDefParameter(cell.DefParameter->ParID)))
                        cell.DefParameter = nullptr;
                }
            }
        }
    }
    TImplScadaGroupItem* group = CellGroup(cell);
    if (cell.DefParameter && group)
        SetCellGroupState(cell, group);
    if (mainGrid && info && cell.InGroup) {
        // InGroup is set only when a definition exists, so it can be read here. A record that
        // covers several definitions gives way to the group's own one, and this must come before
        // ResolveCellValue, which takes the type class and FK_EnumID from it.
        if (info->Kind == rkPPF && cell.ParRecord && !cell.ParRecord->SingleDefinition && group)
            cell.DefParameter = group->GetDefParameter(cell.DefParameter->ParID);
        ResolveCellValue(cell);
    }
    if (cell.HasButton) {
        const auto* drawn = static_cast<const TBrakvelCustomGrid*>(grid);
        const rtl::TRect rect = drawn->CellRect(col, row);
        // The button is a square as high as a default row, in the top right corner even when the
        // row is taller. A cell with right edge 200 and top 40 and a height of 18 gives 182, 40,
        // 200, 58.
        const int h = FGrid->DefaultRowHeight;
        cell.ButtonRect = {rect.Right - h, rect.Top, rect.Right, rect.Top + h};
    }
    return cell;
}

// Sub-grid row 0 is the owner row itself: an owner at list index 4 and sub-grid row 2 lead to list
// row 6. A position out of range returns early and leaves the cell without definition, group and
// value.
void TFrameViewTable2::GetSubGridCellInfo(TTableSubGrid* subGrid, int col, int row, TCellInfo& cell)
{
    const int index = FRowList->IndexOf(subGrid->OwnerRow) + row;
    const int groups = subGrid->Groups ? subGrid->Groups->Count() : 0;
    if (index < 0 || col < 0 || index >= FRowList->Count() || col - FGrid->FixedCols() >= groups)
        return;
    const TGridRowInfo* info = FRowList->GetRow(index);
    cell.DefParameter = TGridRowInfoList::GetDefParameter(info);
    cell.GroupRecord = FScratchGroupRecord.get();
    // The terminal of the instance this column stands for.
    TImplScadaGroupItem* instance = subGrid->Groups->GetGroup(col);
    // The column's instance supplies the terminal, but a deeper row shows a sub-group or a
    // referenced group of it, so the row's own group is looked up on that terminal.
    if (instance)
        FScratchGroupRecord->SetGroup(
            static_cast<TScadaGroupItem*>(GetSubGridRowGroup(subGrid, info, instance->Terminal, col)));
    TImplScadaGroupItem* group = CellGroup(cell);
    if (cell.DefParameter && group) {
        SetCellGroupState(cell, group);
        ResolveCellValue(cell);
    }
}

// Sets the value, the button, the link flags and the linked implementation. SetCellGroupState must
// have run before, because a cell that is not InGroup is left without a value. The branches add to
// LinkFlags with OR, so one cell can carry several flags, and later steps may replace LinkImpl or
// take the button back.
void TFrameViewTable2::ResolveCellValue(TCellInfo& cell)
{
    cell.DrawnValue = false;
    TImplScadaGroupItem* group = CellGroup(cell);
    const TDefParameter* def = cell.DefParameter;
    if (!cell.InGroup || !group || !def)
        return;
    cell.Value = group->GetParValue(def->ParID);
    // An invalid value stays in the cell with HasValue unset, so readers test HasValue rather than
    // Value.
    if (!TParValue3::is_valid(&cell.Value))
        return;
    cell.HasValue = true;
    TVuskClient* session = Session();
    TScadaClientParameters* parameters = session ? session->ParametersClient.get() : nullptr;
    const std::uint8_t typeClass = TypeClass(def);
    if (def->IsStrategyParameter()) {
        // The number loses its fraction and keeps its low 16 bits: 2.7 gives 2, and 65537 gives 1.
        const auto n = static_cast<std::uint16_t>(static_cast<std::int64_t>(TParValue3::as_double(&cell.Value)));
        const std::uint32_t refDef = typeClass == GroupReferenceClass ? static_cast<std::uint32_t>(def->FK_EnumID) : 0;
        cell.LinkImpl = parameters ? parameters->FindGroupImpl(group->Terminal, refDef, n) : nullptr;
        cell.HasButton = true;
        // Zero counts as a strategy cell even though nothing was found for it. The missing flag is
        // for a nonzero number without an implementation.
        cell.LinkFlags |= TParValue3::is_zero(&cell.Value) || cell.LinkImpl ? lfStrategy : lfStrategyMissing;
    } else if (group->IsStrategyOrUserGroup() && group->Implementation) {
        cell.LinkImpl = group->Implementation;
    } else if (TImplScadaGroupsList* list = group->GetOwnerList()) {
        // The list offset is added only for segment function 0: PN 5 and offset 100 give 105
        // there, and 5 otherwise.
        std::uint16_t number = static_cast<std::uint16_t>(def->PN + (group->SegmentFunction() == 0 ? group->ParListOffset : 0));
        std::uint32_t address = group->IndexWord;
        PackLocalLinkAddress(address, number);
        std::int32_t position = 0;
        const bool linkLevel = session && session->GetAccessLevel() >= LinkLevel;
        // FindByTarget gives the starting position, and the loop ends at the first link with
        // another target. This relies on links to one target lying next to each other.
        if (list->Links.FindByTarget(address, number, position))
            for (std::int32_t p = position; p < list->Links.Count(); ++p) {
                const TLinkByValue* link = list->Links.GetItem(p);
                if (!link || link->TargetAddress != address || link->TargetParNumber != number)
                    break;
                TImplScadaGroupItem* source = list->FindGroup(link->Group);
                // A link whose source group is not in this list adds neither button nor flag.
                if (!source)
                    continue;
                cell.HasButton = true;
                // With several sources the last one that has an implementation wins, while the
                // flags of all the sources found add up.
                if (source->Implementation)
                    cell.LinkImpl = source->Implementation;
                if (link->Kind == 2)
                    cell.LinkFlags |= lfStrategy;
                else if (link->Kind == 1 && linkLevel)
                    cell.LinkFlags |= lfLinkedBy;
                else if (link->Kind == 0 && linkLevel)
                    cell.LinkFlags |= lfReferencedBy;
            }
    }
    if ((typeClass == 11 || typeClass == 12) && !TParValue3::is_zero(&cell.Value)) {
        cell.HasButton = true;
        cell.LinkFlags |= lfReference;
        // References and links that are not local are marked as drawn values; a local reference
        // keeps its button and flag without that mark.
        if ((TParValue3::is_reference(&cell.Value) || TParValue3::is_link(&cell.Value)) &&
            !TParValue3::is_local_reference(&cell.Value))
            cell.DrawnValue = true;
    }
    if (typeClass == GroupReferenceClass) {
        cell.HasButton = true;
        const auto n = static_cast<std::uint16_t>(group->GetParValueAsInt(def->ParID, 0));
        // When one of these Typedef bits is set, the list is not searched and LinkImpl stays as
        // the branches above left it. The found or missing flag below then reports that earlier
        // result.
        if ((def->Typedef & 0x0E) == 0) {
            TImplScadaGroupsList* list = group->GetOwnerList();
            cell.LinkImpl = list ? list->FindGroupImpl(static_cast<std::uint32_t>(def->FK_EnumID), n) : nullptr;
        }
        cell.LinkFlags |= cell.LinkImpl ? lfRefFound : lfRefMissing;
        // Number 0 takes the button away, even one set further up, but the reference flag stays.
        // Code that tests for lfRefFound or lfRefMissing therefore still sees a reference cell.
        if (n == 0)
            cell.HasButton = false;
    }
    if (IsColorType(TParValue3::type_of(&cell.Value)))
        cell.DrawnValue = true;
}

// A column index of 0 or more picks that column's entry. A negative index asks for a
// representative group: the first filled entry, or else a group derived from the parent row. An
// empty entry in a given column returns null without trying the parent.
TImplScadaGroupItem* TFrameViewTable2::GetRowGroup(const TGridRowInfo* row, int columnIndex)
{
    if (!row)
        return nullptr;
    if (row->Kind == rkPPF) {
        if (columnIndex < 0 || columnIndex >= GroupCount())
            return nullptr;
        return GroupRecord(columnIndex) ? GroupRecord(columnIndex)->GetGroup() : nullptr;
    }
    if (!row->Groups || row->Groups->Count() <= columnIndex)
        return nullptr;
    // An entry that holds a sub-grid is represented by the sub-grid's first instance.
    auto firstOf = [](const TGroupsPerRowEntry& entry) -> TImplScadaGroupItem* {
        if (TTableSubGrid* subGrid = entry.SubGrid())
            return subGrid->Groups ? subGrid->Groups->GetGroup(0) : nullptr;
        return entry.Group();
    };
    if (columnIndex >= 0)
        return firstOf(row->Groups->GetItem(columnIndex));
    for (int i = 0; i < row->Groups->Count(); ++i) {
        TImplScadaGroupItem* group = firstOf(row->Groups->GetItem(i));
        if (!group)
            continue;
        // A child row below a sub-grid row shares its parent's list, so the entry can be the
        // parent's group. The direct child with the row's definition is preferred, and the entry
        // itself is the fallback.
        if (row->Level > 0 && row->Kind == rkGroup)
            for (TImplScadaGroupItem* child : group->Children)
                if (child && child->Kind == GroupKind && child->GroupDefID == row->GroupDefID)
                    return child;
        return group;
    }
    if (!row->Parent)
        return nullptr;
    TImplScadaGroupItem* parentGroup = GetRowGroup(row->Parent, columnIndex);
    if (!parentGroup)
        return nullptr;
    if (row->Parent->Kind == rkGroup)
        return FindSubGroupByDefinition(parentGroup, row->GroupDefID);
    if (row->Parent->Kind == rkParameter && row->Parent->Parameter) {
        // There is no value to read at this point, so a reference holding 1 is made up and
        // resolved through the parent's definition.
        TParValue3 one{};
        TParValue3::create_int64(row->Parent->Parameter->GetContentType(), 0, &one, 1);
        return ResolveReferenceValue(parentGroup, row->Parent->Parameter, one);
    }
    return nullptr;
}

// Climbs the parent rows by recursion until it reaches a group the sub-grid holds, then works down
// again to the row's own group. A null grid means the row's own sub-grid or, without one, the main
// grid.
TImplScadaGroupItem* TFrameViewTable2::GetSubGridRowGroup(const void* grid, const TGridRowInfo* row,
                                                         std::uint32_t terminal, int columnIndex)
{
    if (!row)
        return nullptr;
    const TTableSubGrid* subGrid = grid && grid != FGrid ? static_cast<const TTableSubGrid*>(grid) : nullptr;
    const int subGroups = subGrid && subGrid->Groups ? subGrid->Groups->Count() : 0;
    // The owner row needs no climb, because its group is the instance in that column. A negative
    // column means instance 0.
    if (subGrid && subGrid->OwnerRow == row && columnIndex < subGroups && row->Level <= 1 && row->Kind == rkGroup &&
        row->Groups && row->Groups->Contains(subGrid))
        if (TImplScadaGroupItem* hit = subGrid->Groups->GetGroup(std::max(columnIndex, 0)))
            return hit;
    if (!row->Groups || !row->Parent)
        return nullptr;
    if (!grid) {
        subGrid = GetRowSubGrid(row, -1);
        grid = subGrid ? static_cast<const void*>(subGrid) : FGrid;
    }
    const int gridGroups = subGrid && subGrid->Groups ? subGrid->Groups->Count() : 0;
    TImplScadaGroupItem* result = nullptr;
    const TGridRowInfo* parent = row->Parent;
    TVuskClient* session = Session();
    TScadaClientParameters* parameters = session ? session->ParametersClient.get() : nullptr;
    if (parent->Kind == rkParameter) {
        const TDefParameter* parentDef = parent->Parameter;
        if (!parentDef || TypeClass(parentDef) != GroupReferenceClass)
            return nullptr;
        const int j = columnIndex >= 0 && columnIndex < gridGroups && subGrid ? columnIndex : 0;
        TImplScadaGroupItem* source = nullptr;
        // At level 1 the parent is the top row, so the sub-grid's instance carries the reference.
        // Deeper down the parent's group has to be resolved first.
        if (row->Level == 1)
            source = subGrid && gridGroups > 0 ? subGrid->Groups->GetGroup(j) : nullptr;
        else
            source = GetSubGridRowGroup(grid, parent, terminal, j);
        const auto target = static_cast<std::uint32_t>(parentDef->FK_EnumID);
        const TParValue3 value = source ? source->GetParValue(parentDef->ParID) : TParValue3{};
        if (source && TParValue3::is_valid(&value) && (value.flags & 0x01) && TParValue3::as_int64(&value) != -1) {
            result = parameters ? parameters->FindGroupByDefinition(
                                      terminal, target, static_cast<std::uint16_t>(TParValue3::as_int64(&value)))
                                : nullptr;
            // A usable reference value that leads nowhere ends the search with null. The trial of
            // instances below is for a missing source or an unusable value.
            if (!result)
                return nullptr;
        } else {
            // Tries instances 0 to 10 and keeps the first one found; failing that, the source
            // group stands in.
            for (std::uint16_t instance = 0; instance <= 10 && !result && parameters; ++instance)
                result = parameters->FindGroupByDefinition(terminal, target, instance);
            if (!result)
                result = source;
        }
    } else if (parent->Kind == rkGroup) {
        result = GetSubGridRowGroup(grid, parent, terminal, columnIndex);
    } else {
        return nullptr;
    }
    // So far the result is the group the parent row leads to. A group row still has to step down
    // to its own sub-group, while a parameter row shows a value of the group it has.
    if (result && row->Kind == rkGroup)
        result = FindSubGroupByDefinition(result, row->GroupDefID);
    return result;
}

// Row 0 is the owner's caption row and cannot be edited. Editing needs the write right, an online
// terminal and a definition that belongs to the group shown.
void TFrameViewTable2::SubGridCanEdit(rtl::TObject* sender, int col, int row, bool& canEdit)
{
    canEdit = false;
    auto* subGrid = dynamic_cast<TTableSubGrid*>(sender);
    if (!subGrid || row <= 0 || col < 0)
        return;
    const int index = FRowList->IndexOf(subGrid->OwnerRow) + row;
    const TGridRowInfo* info = FRowList->GetRow(index);
    const TDefParameter* def = TGridRowInfoList::GetDefParameter(info);
    if (!info || !def || info->Kind == rkGroup || !subGrid->Groups || col >= subGrid->Groups->Count())
        return;
    TImplScadaGroupItem* group = subGrid->Groups->GetGroup(col);
    TVuskClient* session = Session();
    canEdit = session && group && session->CanWritePar(group, def, false);
    if (info->Level >= 2 && index >= 2) {
        int up = index - 1;
        // Climbs to the nearest row above with ExpandKind 1 and stops at list row 1 at the latest.
        // That row's GroupDefID names the sub-group in which the value is looked for.
        while (up > 1 && FRowList->GetRow(up)->ExpandKind != 1)
            --up;
        TImplScadaGroupItem* sub = FindSubGroupByDefinition(group, FRowList->GetRow(up)->GroupDefID);
        if (!sub)
            return;
        group = sub;
    }
    if (!canEdit || !group)
        return;
    const TExTerminalDevice* terminal = session->Terminals ? session->Terminals->FindByID(group->Terminal) : nullptr;
    if (!terminal || !terminal->GetData()) {
        canEdit = false;
        return;
    }
    canEdit = terminal->GetData()->Online && BelongsTo(def, group);
}

// The height is both input and output and keeps the caller's value when there is nothing to show,
// so the caller must set it beforehand.
void TFrameViewTable2::GetValueMinHeight(const TDefParameter* def, TImplScadaGroupItem* group, int& height)
{
    if (!group || !def || !BelongsTo(def, group))
        return;
    TParValue3 value = group->GetParValue(def->ParID);
    if (!TParValue3::is_valid(&value))
        return;
    TVuskClient* session = Session();
    if (def->IsStrategyParameter() && (def->Typedef & 0x0C) != 0x08 && IsBinaryType(TParValue3::type_of(&value)) &&
        session && session->ParametersClient) {
        const auto n = static_cast<std::uint16_t>(static_cast<std::int64_t>(TParValue3::as_double(&value)));
        const std::uint32_t refDef = TypeClass(def) == GroupReferenceClass ? static_cast<std::uint32_t>(def->FK_EnumID) : 0;
        if (TScadaGroupImpl* impl = session->ParametersClient->FindGroupImpl(group->Terminal, refDef, n)) {
            // The text shows the implementation's group number rather than the stored number, so
            // the value is swapped before its lines are counted.
            TRawValueFormat format;
            def->GetDefaultDisplayFormat(format);
            TParValue3::create_from_raw(def->GetContentType(), format, CurrentParStamp(), &value,
                                        static_cast<std::int64_t>(impl->GetGroupNumber()));
        }
    }
    const int h = FGrid->DefaultRowHeight;
    if (IsBinaryType(TParValue3::type_of(&value)) && TParValue3::is_valid(&value)) {
        TValueDisplayFormat format;
        def->GetDisplayFormatForUnit(0, format);
        const int lines = static_cast<int>(FormatParValue(&value, format).split(QStringLiteral("\r\n")).size());
        // Three lines at a default height of 20 need 3 * 16 + 2 = 50. The maximum lets a value
        // raise the row but not shrink it.
        height = std::max(height, lines * (h - 4) + 2);
    } else if (TParValue3::is_valid(&value) && TParValue3::is_link(&value) && !TParValue3::is_local_reference(&value)) {
        height = 2 * h - 3;
    }
}

// Can be called repeatedly, since clearing or resetting something already empty changes nothing.
void TFrameViewTable2::FreePrintResources()
{
    FPrint.ColWidths.clear();
    FPrint.Blocks.reset();
    FPrint.HeaderFont.reset();
    FPrint.CaptionFont.reset();
    FPrint.ValueFont.reset();
}
