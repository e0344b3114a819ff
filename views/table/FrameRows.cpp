// The row model: the top-level rows built from the form's lists, expandability, row heights,
// caption clipping and the group columns' captions.
#include "views/table/FrameViewTable2.h"

#include "client/FormsList.h"
#include "client/GroupsPerFormExList.h"
#include "client/ParsPerFormExList.h"
#include "client/ScadaGroupsList.h"
#include "controls/GridVariants.h"
#include "gfx/GdiText.h"
#include "localdb/DefParameter.h"
#include "localdb/SysDB.h"
#include "views/table/Table2ViewInfoItem.h"
#include "views/table/TableCodes.h"
#include "views/table/TableDefinitions.h"
#include "views/table/TableSubGrid.h"

#include <QHash>

using namespace bkv::controls::grids;
using namespace table;
using bkv::parvalue::TParValue3;

namespace {

// A sub-group that may become a row: a group whose definition list is missing or not empty.
bool RowCandidate(const TImplScadaGroupItem* child)
{
    // A null definition list still qualifies, while a list that is present but empty does not;
    // BuildRows turns the null case into a row that cannot be expanded.
    return child && child->Kind == GroupKind && (!child->DefParameters || child->DefParameters->Count() > 0);
}

} // namespace

// The grid keeps one body row below the fixed ones even when FRowList is empty, so code that maps
// grid rows to list rows must expect a grid row with no entry behind it. The cell cache is reset
// with the list because it describes a cell of the old rows.
void TFrameViewTable2::ClearRows()
{
    FRowList->Clear();
    FCellCache = TCellInfo();
    FGrid->SetRowCount(FGrid->FixedRows + 1);
}

// Builds the parameter rows first and then a row for each sub-group definition that no parameter
// row refers to. Returns true only when rows exist and the grid's row count had to change; an
// empty result gives false even if the grid shrank.
bool TFrameViewTable2::BuildRows()
{
    FRowList->Clear();
    FCellCache = TCellInfo();
    if (!FViewInfo) {
        FGrid->SetRowCount(FGrid->FixedRows + 1);
        return false;
    }
    TParsPerFormExList& pars = *FViewInfo->ParsList;
    for (int i = 0; i < pars.GetFilteredCount(); ++i) {
        auto* row = new TGridRowInfo;
        row->Kind = rkPPF;
        row->Record = pars.GetFilteredItem(i);
        row->Index = i;
        // The row has to be in FRowList before the checks below, because CanExpandRow finds it
        // there by grid row number.
        FRowList->Add(row);
        const TDefParameter* def = row->Record ? row->Record->Definition : nullptr;
        if (!IsGroupReference(def))
            continue;
        TCellInfo cell;
        GetCellInfo(FGrid, FGrid->FixedCols(), FGrid->FixedRows + i, cell);
        // A reference whose target is missing still marks the row as a group reference; whether it
        // can be opened is decided separately by CanExpandRow.
        if (cell.InGroup && (cell.LinkFlags & (lfRefFound | lfRefMissing))) {
            row->ExpandKind = 1;
            row->HasChildren = CanExpandRow(FGrid->FixedRows + i);
            // Expansion survives a rebuild through FExpandedList, keyed here by the definition's
            // FK and ParID, whereas group rows use GroupDefID and 0.
            if (row->HasChildren && FExpandedList->Find(rkPPF, static_cast<std::uint32_t>(def->FK), def->ParID)) {
                row->Expanded = true;
                UpdateRowChildren(row, false, false);
            }
        }
    }

    // This must run after the parameter rows are in FRowList, since the references are gathered by
    // walking that list.
    std::unique_ptr<TRefGroupList> refs = CollectReferencedGroups();
    const int groups = GroupCount();
    for (int j = 0; j < groups; ++j) {
        TScadaGroupItem* columnGroup = GroupRecord(j) ? GroupRecord(j)->GetGroup() : nullptr;
        if (!columnGroup)
            continue;
        for (TImplScadaGroupItem* g : columnGroup->Children) {
            if (!RowCandidate(g))
                continue;
            const std::uint32_t d = g->GroupDefID;
            // A sub-group is left out if its exact instance is referenced, or if its definition is
            // listed with instance 0, which stands for the whole definition.
            if (refs->Find(d, g->InstanceNumber) || refs->Find(d, 0))
                continue;
            // Marking the whole definition as done keeps the same definition from getting a second
            // row when another instance or a later column brings it up again.
            refs->FindOrAdd(d, 0);
            auto* row = new TGridRowInfo;
            auto* list = new TGroupsPerRowList;
            // Entries must line up with column indexes, because GetRowSubGrid looks them up by
            // column. If the definition is first met in column 2, columns 0 and 1 get empty
            // entries and the search for instances starts at column 2.
            for (int k = 0; k < j; ++k)
                list->Add({});
            for (int k = j; k < groups; ++k) {
                TScadaGroupItem* group = GroupRecord(k) ? GroupRecord(k)->GetGroup() : nullptr;
                std::vector<TImplScadaGroupItem*> instances = InstancesOf(group, d);
                // Two or more instances share the cell through a sub-grid, put into their stored
                // order before it is created; a single instance is stored directly, and none
                // leaves an empty entry.
                if (instances.size() >= 2) {
                    ApplyStoredGroupOrder(instances, GroupRecord(k));
                    list->Add(CreateSubGrid(row, k, d, instances, true));
                } else {
                    list->Add(instances.size() == 1 ? TGroupsPerRowEntry(instances.front()) : TGroupsPerRowEntry());
                }
            }
            row->Kind = rkGroup;
            row->Groups = list;
            row->GroupDefID = d;
            row->ExpandKind = 1;
            row->HasChildren = g->DefParameters && g->DefParameters->Count() > 0;
            row->Expanded = row->HasChildren && FExpandedList->Find(rkGroup, d, 0);
            FRowList->Add(row);
            if (row->Expanded)
                UpdateRowChildren(row, false, false);
        }
    }

    bool changed = false;
    if (FRowList->Count() > 0) {
        changed = FGrid->RowCount() != FGrid->FixedRows + FRowList->Count();
        FGrid->SetRowCount(FGrid->FixedRows + FRowList->Count());
    } else {
        FGrid->SetRowCount(FGrid->FixedRows + 1);
    }
    FGrid->SetRowHeight(0, FGrid->DefaultRowHeight);
    return changed;
}

std::unique_ptr<TRefGroupList> TFrameViewTable2::CollectReferencedGroups()
{
    auto list = std::make_unique<TRefGroupList>();
    for (int r = 0; r < FRowList->Count(); ++r) {
        const TGridRowInfo* row = FRowList->GetRow(r);
        const TDefParameter* def = row->Kind == rkPPF && row->Record ? row->Record->Definition : nullptr;
        if (!IsGroupReference(def))
            continue;
        for (int c = 0; c < GroupCount(); ++c)
            if (TScadaGroupItem* group = GroupRecord(c) ? GroupRecord(c)->GetGroup() : nullptr)
                AddReferencedGroup(*list, group, static_cast<std::uint32_t>(def->FK_EnumID), def->ParID);
    }
    return list;
}

// Records the definition and instance that one group's parameter points to. With a nonzero
// refGroupDefId the value itself is the instance number, so definition 40 with value 3 is recorded
// as (40, 3). With 0 the target has to be resolved and supplies both numbers. Unknown definitions,
// invalid values and unresolved targets add nothing.
void TFrameViewTable2::AddReferencedGroup(TRefGroupList& list, TImplScadaGroupItem* group,
                                          std::uint32_t refGroupDefId, std::uint32_t parId)
{
    const TDefParameter* def = group->GetDefParameter(parId);
    if (IsUnknown(def))
        return;
    const TParValue3 value = group->GetParValue(parId);
    if (!TParValue3::is_valid(&value))
        return;
    std::uint32_t definition = refGroupDefId;
    std::uint32_t instance = 0;
    if (refGroupDefId != 0) {
        instance = static_cast<std::uint32_t>(TParValue3::as_uint64(&value));
    } else {
        TImplScadaGroupItem* target = ResolveReferenceValue(group, def, value);
        if (!target || target->GroupDefID == 0xFFFFFFFF)
            return;
        definition = target->GroupDefID;
        instance = target->InstanceNumber;
    }
    list.FindOrAdd(definition, instance);
}

// The first column that gives a definite answer decides for the whole row. If the first column's
// target has an empty definition list, the result is false even when the next column's target has
// entries; a reference without a target or list passes the question on to the next column.
bool TFrameViewTable2::CanExpandRow(int gridRow)
{
    const TGridRowInfo* row = FRowList->GetRow(gridRow - FGrid->FixedRows);
    if (gridRow < FGrid->FixedRows || !row)
        return false;
    for (int c = 0; c < GroupCount(); ++c) {
        TCellInfo cell;
        GetCellInfo(FGrid, FGrid->FixedCols() + c, gridRow, cell);
        if (cell.LinkFlags & (lfRefFound | lfRefMissing)) {
            TImplScadaGroupItem* target = GetReferencedGroup(cell, false);
            if (target && target->DefParameters)
                return target->DefParameters->Count() > 0;
            continue;
        }
        if (row->Kind == rkGroup) {
            TImplScadaGroupItem* group = GetRowGroup(row, -1);
            return group && group->DefParameters && group->DefParameters->Count() > 0;
        }
    }
    return false;
}

// A negative groupIndex asks for the first sub-grid in the row, whichever column holds it.
// Parameter rows of kind rkPPF have none.
TTableSubGrid* TFrameViewTable2::GetRowSubGrid(const TGridRowInfo* row, int groupIndex) const
{
    if (!row || row->Kind == rkPPF || !row->Groups)
        return nullptr;
    if (groupIndex >= 0)
        return row->Groups->GetItem(groupIndex).SubGrid();
    TSubGridIterator it;
    it.Init(row);
    return it.Next() ? it.Current() : nullptr;
}

// The version's definition takes precedence unless the row is flagged as having a single
// definition; rkPPF rows also need at least one group column for that. Group rows yield null,
// which RowCaption turns into an empty string.
const TDefParameter* TFrameViewTable2::ShownDefinition(const TGridRowInfo* row) const
{
    switch (row->Kind) {
    case rkParameter:
        return !row->SingleDefinition && row->VersionParameter ? row->VersionParameter : row->Parameter;
    case rkPPF:
        if (!row->Record)
            return nullptr;
        if (!row->Record->SingleDefinition && GroupCount() > 0 && row->Record->VersionDefinition)
            return row->Record->VersionDefinition;
        return row->Record->Definition;
    default:
        return nullptr;
    }
}

QString TFrameViewTable2::RowCaption(const TGridRowInfo* row) const
{
    const TDefParameter* def = ShownDefinition(row);
    if (!def)
        return QString();
    // One dash per level shows the nesting: level 2 gives "-- Caption", and level 0 still gets the
    // leading space.
    return QString(row->Level, QLatin1Char('-')) + QLatin1Char(' ') + const_cast<TDefParameter*>(def)->GetCaption();
}

void TFrameViewTable2::UpdateCaptionClipped()
{
    const int width = FGrid->GetColWidth(DescriptionColumn) - 2;
    // Rows of the same parameter share a caption: each caption is measured once.
    QHash<QString, int> measured;
    for (int r = 0; r < FRowList->Count(); ++r) {
        TGridRowInfo* row = FRowList->GetRow(r);
        if (row->Kind == rkGroup)
            continue;
        const QString caption = RowCaption(row);
        auto found = measured.constFind(caption);
        if (found == measured.constEnd())
            found = measured.insert(caption, MeasureTextWidth(caption, false));
        // Text that fits exactly is not clipped: in a column 100 wide, 98 fits and 99 does not.
        row->CaptionClipped = width < *found;
    }
}

// Finds the nearest expanded row above the index. The result is 0 if that row is not a group row
// or if there is none, and RowHeights then measures the instances themselves.
std::uint32_t TFrameViewTable2::OpenGroupDefinitionAbove(int index) const
{
    for (int r = index - 1; r >= 0; --r)
        if (const TGridRowInfo* row = FRowList->GetRow(r); row->ExpandKind == 1 && row->Expanded)
            return row->Kind == rkGroup ? row->GroupDefID : 0;
    return 0;
}

void TFrameViewTable2::RowHeights()
{
    const int base = FGrid->DefaultRowHeight;
    for (int r = 0; r < FRowList->Count(); ++r) {
        const TGridRowInfo* row = FRowList->GetRow(r);
        int height = base;
        const TDefParameter* def = TGridRowInfoList::GetDefParameter(row);
        const std::uint8_t typeClass = def ? static_cast<std::uint8_t>(def->Typedef >> 8) : 0;
        // Class 6 always qualifies, while classes 11 and 12 depend on bits 1 to 3 of the low byte:
        // 0x0B0A and 0x0B0B pass, 0x0B0C does not. Other rows keep the default height and skip the
        // measuring.
        const bool tall = def && (typeClass == 6 || ((typeClass == 11 || typeClass == 12) && (def->Typedef & 0x0E) == 0x0A));
        if (tall)
            for (int c = 0; c < GroupCount(); ++c) {
                TTableSubGrid* subGrid = GetRowSubGrid(row, c);
                if (!subGrid) {
                    if (TImplScadaGroupItem* group = GetRowGroup(row, c))
                        GetValueMinHeight(def, group, height);
                    continue;
                }
                // Every instance the sub-grid shows; deeper rows show the instance's sub-group
                // of the open group row above them.
                const std::uint32_t subGroupDef = row->Level >= 2 ? OpenGroupDefinitionAbove(r) : 0;
                for (int j = 0; subGrid->Groups && j < subGrid->Groups->Count(); ++j) {
                    TImplScadaGroupItem* instance = subGrid->Groups->GetGroup(j);
                    // The instance is replaced by its sub-group for nested rows; if it has no such
                    // sub-group, it adds nothing to the height.
                    if (instance && subGroupDef != 0)
                        instance = FindSubGroupByDefinition(instance, subGroupDef);
                    if (instance)
                        GetValueMinHeight(def, instance, height);
                }
            }
        // Only a height that differs is written, so repeated calls leave unchanged rows alone.
        if (FGrid->GetRowHeight(FGrid->FixedRows + r) != height)
            FGrid->SetRowHeight(FGrid->FixedRows + r, height);
    }
}

QString TFrameViewTable2::GroupColumnCaption(int groupIndex) const
{
    const TGroupPerFormRecordEx* record = GroupRecord(groupIndex);
    if (!record)
        return QString();
    // The record's own caption is used only when it is filled in and original names are not
    // requested; otherwise GroupCaption is shown.
    QString text = FShowOrigGrpNames || record->Caption.isEmpty() ? record->GroupCaption : record->Caption;
    if (FShowGroupNo && record->GetGroup())
        text = QStringLiteral("[%1] %2").arg(record->GetGroup()->InstanceNumber).arg(text);
    return text;
}

void TFrameViewTable2::UpdateGroupColumnCaption(int groupIndex)
{
    if (GroupRecord(groupIndex))
        FGrid->GetColumn(FGrid->FixedCols() + groupIndex)->SetCaption(GroupColumnCaption(groupIndex));
}
