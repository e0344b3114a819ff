#include "defeditor/model/GroupSelectorInfoList.h"

#include "controls/VuskDrawGrid.h"
#include "defeditor/model/FlaggedRow.h"
#include "localdb/DefGroup.h"
#include "localdb/SysDB.h"

TGroupSelectorInfoList::TGroupSelectorInfoList(TVuskDrawGrid* grid, IDefinitionsEditor* editor)
    : TBrakvelExDrawGridList(grid, editor)
{
}

TGroupSelectorInfoList::~TGroupSelectorInfoList()
{
    AssignListItem(editGroup, static_cast<TDefGroup*>(nullptr));
}

TFlaggedRow* TGroupSelectorInfoList::SelectorRow(int index) const
{
    return static_cast<TFlaggedRow*>(Get(index));
}

TDefGroup* TGroupSelectorInfoList::GroupOf(const TRecordRow& row)
{
    return static_cast<TDefGroup*>(row.Record);
}

void TGroupSelectorInfoList::SetGroup(TRecordRow& row, TDefGroup* group)
{
    AssignListItem(row.Record, static_cast<TBaseListItem*>(group));
}

TBaseTableList* TGroupSelectorInfoList::RecordTable() const
{
    return SysDB->Groups.get();
}

TBaseRecordItem* TGroupSelectorInfoList::CreateRecord() const
{
    return new TDefGroup;
}

TRecordRow* TGroupSelectorInfoList::CreateRow() const
{
    return new TFlaggedRow;
}

void TGroupSelectorInfoList::Notify(void* item, rtl::TListNotification action)
{
    // The grid's invitation to a new line follows the rows only outside a load.
    const bool invitation = Grid && Grid->ShowClickNewLine();
    TBrakvelExDrawGridList::Notify(item, action);
    if (Grid && IsUpdating())
        Grid->SetShowClickNewLine(invitation);
}

void TGroupSelectorInfoList::Load(const std::vector<std::int32_t>& groupIDs)
{
    if (Grid && Grid->EditState() != 0)
        return;
    BeginUpdate();
    Clear();
    for (const std::int32_t id : groupIDs) {
        TRecordRow* row = CreateRow();
        SetGroup(*row, static_cast<TDefGroup*>(SysDB->Groups->FindByID(id)));
        rtl::TList::Add(row);
    }
    MarkDuplicates();
    if (Grid)
        Grid->SetShowClickNewLine(Count() == 0);
    EndUpdate();
}

void TGroupSelectorInfoList::MarkDuplicates()
{
    for (int i = 0; i < Count(); ++i)
        SelectorRow(i)->ShownFlags[0] &= static_cast<std::uint8_t>(~TFlaggedRow::DuplicateFlag);
    for (int i = 0; i < Count(); ++i) {
        TFlaggedRow* row = SelectorRow(i);
        if (row->ShownFlags[0] & TFlaggedRow::DuplicateFlag)
            continue;
        for (int j = i + 1; j < Count(); ++j) {
            TFlaggedRow* other = SelectorRow(j);
            if (other->Record == row->Record) {
                row->ShownFlags[0] |= TFlaggedRow::DuplicateFlag;
                other->ShownFlags[0] |= TFlaggedRow::DuplicateFlag;
            }
        }
    }
    if (Grid)
        Grid->InvalidateGrid();
}

bool TGroupSelectorInfoList::NewItem(bool append, int index)
{
    TRecordRow* row = CreateRow();
    if (append || index < 0 || index > Count())
        rtl::TList::Add(row);
    else
        Insert(index, row);
    return true;
}

bool TGroupSelectorInfoList::PostItem(void* item)
{
    auto* row = static_cast<TRecordRow*>(item);
    return row && GroupOf(*row) != nullptr;
}

bool TGroupSelectorInfoList::EditItem(void* item)
{
    auto* row = static_cast<TRecordRow*>(item);
    if (!row)
        return false;
    AssignListItem(editGroup, GroupOf(*row));
    return true;
}

void TGroupSelectorInfoList::CancelItem(void* item)
{
    auto* row = static_cast<TRecordRow*>(item);
    if (!row || !Grid)
        return;
    if (Grid->EditState() == 1) {
        SetGroup(*row, editGroup);
        InvalidateItem(row);
    } else if (Grid->EditState() == 2) {
        Remove(row);
    }
    MarkDuplicates();
}

bool TGroupSelectorInfoList::DeleteItem(void* item)
{
    Remove(item);
    return true;
}
