#include "defeditor/model/AppGroupsInfoList.h"

#include "controls/VuskDrawGrid.h"
#include "defeditor/model/AppGroupDeletion.h"
#include "defeditor/model/DefinitionTexts.h"
#include "defeditor/model/DefinitionsEditor.h"
#include "defeditor/model/EditorLookups.h"
#include "defeditor/model/GridOrder.h"
#include "defeditor/model/GroupIDAllocation.h"
#include "defeditor/model/RangeConflicts.h"
#include "defeditor/model/VersionSplit.h"
#include "foundation/NotificationList.h"
#include "localdb/DefApplication.h"
#include "localdb/DefGroup.h"
#include "localdb/DefinitionViews.h"
#include "localdb/SysDB.h"
#include "localdb/TableMemos.h"
#include "localdb/TableStrings.h"
#include "platform/db/Database.h"
#include "platform/db/Savepoint.h"

#include <memory>
#include <algorithm>
#include <exception>
#include <vector>

namespace {

constexpr std::uint16_t SubApplicationType = 4;
constexpr std::uint16_t SegmentFunctionType = 5;
// A default label id that stands for the label of the including sub-application's record.
constexpr std::int32_t SubApplicationLabel = 2;

bool SameNumbers(const TDefAppGroup& a, const TDefAppGroup& b)
{
    return a.Offset == b.Offset && a.SegmentOffset == b.SegmentOffset && a.ParCount == b.ParCount &&
           a.GroupVersion == b.GroupVersion && a.MaxCount == b.MaxCount && a.Selected == b.Selected;
}

// Rows that were not taken again, with their record references.
void FreeRows(const std::vector<TAppGroupRow*>& rows)
{
    for (TAppGroupRow* row : rows) {
        if (row->Record)
            row->Record->Release();
        delete row;
    }
}

std::int32_t OwnLanguage()
{
    return SysDB && SysDB->Texts ? SysDB->Texts->Language : 0;
}

} // namespace

TAppGroupRow::~TAppGroupRow()
{
    SetSubApplication(nullptr);
}

void TAppGroupRow::SetSubApplication(TDefApplication* application)
{
    AssignListItem(SubApplication, application);
}

TAppGroupsInfoList::TAppGroupsInfoList(TVuskDrawGrid* grid, IDefinitionsEditor* editor)
    : TBrakvelExDrawGridList(grid, editor)
{
    OnCompare = TVuskCompareEvent(this, &TAppGroupsInfoList::CompareRows);
}

TAppGroupsInfoList::~TAppGroupsInfoList()
{
    if (Source)
        Source->UnregisterOwner(this);
}

void TAppGroupsInfoList::SetSource(TListAppGroups* source)
{
    if (Source)
        Source->UnregisterOwner(this);
    Source = source;
    if (Source)
        Source->RegisterNotify(TListNotifyMethod(this, &TAppGroupsInfoList::SourceChanged));
}

void TAppGroupsInfoList::SourceChanged(TNotificationList*)
{
    if (!posting && (!Grid || Grid->EditState() != 4))
        Refresh();
}

TBaseTableList* TAppGroupsInfoList::RecordTable() const
{
    return SysDB->AppGroups.get();
}

TDefApplication* TAppGroupsInfoList::CurrentApplication() const
{
    return Source ? Source->Application : nullptr;
}

TBaseRecordItem* TAppGroupsInfoList::CreateRecord() const
{
    auto* record = new TDefAppGroup;
    const std::int32_t appID = CurrentApplication() ? CurrentApplication()->ID : 0;
    record->SetAppID(appID);
    auto* group = new TDefGroup;
    group->SetAppID(appID);
    record->SetGroup(group);
    if (Source && Source->Version) {
        record->VersionBegin = Source->Version->Version;
        record->VersionEnd = CurrentApplication() ? NextVersionEnd(CurrentApplication()->Versions, record->VersionBegin)
                                                  : 0xFFFFFFFFu;
    }
    return record;
}

TBrakvelExDrawGridList::TTextFields TAppGroupsInfoList::TextFields(TBaseListItem&) const
{
    // The texts are the group definition's: this model loads and stores them itself.
    return {};
}

TRecordRow* TAppGroupsInfoList::CreateRow() const
{
    return new TAppGroupRow;
}

bool TAppGroupsInfoList::TakenByVersion(const TDefAppGroup& group) const
{
    return (Editor && Editor->AllVersionsMode) || (Source->Version && group.IsForVersion(Source->Version->Version));
}

TAppGroupRow* TAppGroupsInfoList::FindSubApplicationRow(const TDefAppGroup& group) const
{
    if (group.Type == SubApplicationType || !group.EmbeddedApplication)
        return nullptr;
    for (int i = 0; i < Count(); ++i) {
        TAppGroupRow* row = GroupRow(i);
        const TDefAppGroup& including = GroupOf(*row);
        if (including.Type == SubApplicationType && row->SubApplication == group.EmbeddedApplication &&
            including.IsForVersion(group.VersionBegin))
            return row;
    }
    return nullptr;
}

void TAppGroupsInfoList::LoadLabel(TAppGroupRow& row, int slot, bool followSubApplication) const
{
    const TDefAppGroup& record = GroupOf(row);
    std::int32_t labelID = record.DefaultLabelTextID;
    if (followSubApplication && labelID == SubApplicationLabel) {
        const TAppGroupRow* including = FindSubApplicationRow(record);
        labelID = including ? GroupOf(*including).DefaultLabelTextID : 0;
    }
    row.DefaultLabels[slot] = LookupText(*Editor->EditorTextList(slot), labelID, &row.DefaultLabelTimes[slot]);
}

void TAppGroupsInfoList::LoadLanguage(TRecordRow& base, int slot) const
{
    if (!Editor)
        return;
    auto& row = static_cast<TAppGroupRow&>(base);
    const TDefAppGroup& record = GroupOf(row);
    if (const TDefGroup* group = record.Group) {
        row.Text[slot] = LookupText(*Editor->EditorTextList(slot), group->FK_TextID, &row.TextModified[slot]);
        row.Memo[slot] = LookupMemo(*Editor->EditorMemoList(slot), group->FK_MemoID, &row.MemoModified[slot]);
    }
    LoadLabel(row, slot, false);
}

void TAppGroupsInfoList::Refresh()
{
    BeginUpdate();
    std::vector<TAppGroupRow*> old;
    old.reserve(Count());
    while (Count() > 0)
        old.push_back(static_cast<TAppGroupRow*>(Extract(Get(Count() - 1))));
    auto take = [&](TDefAppGroup* record) {
        const auto found = std::find_if(old.begin(), old.end(), [&](const TAppGroupRow* row) { return row->Record == record; });
        if (found == old.end()) {
            auto* row = static_cast<TAppGroupRow*>(CreateRow());
            row->Record = record->AddRef();
            return row;
        }
        TAppGroupRow* row = *found;
        old.erase(found);
        return row;
    };
    try {
        if (Source) {
            SetCapacity(Source->Count());
            for (int i = 0; i < Source->Count(); ++i) {
                TDefAppGroup* record = Source->GetItem(i);
                if (record->Type != SubApplicationType || !TakenByVersion(*record))
                    continue;
                TAppGroupRow* row = take(record);
                row->SetSubApplication(SysDB->Applications->FindByAT(static_cast<std::uint16_t>(record->FK_GroupID)));
                // An embedded one always shows its groups; any other keeps how the user left it.
                if (record->GroupVersion == 2)
                    row->Expanded = true;
                for (int slot = 0; slot < LanguageCount; ++slot) {
                    row->Text[slot] = row->SubApplication ? row->SubApplication->Caption : record->Caption;
                    LoadLabel(*row, slot, false);
                }
                Add(row);
            }
            for (int i = 0; i < Source->Count(); ++i) {
                TDefAppGroup* record = Source->GetItem(i);
                if ((record->Type != 0 && record->Type != SegmentFunctionType) || !record->Group ||
                    !TakenByVersion(*record))
                    continue;
                const TAppGroupRow* including = FindSubApplicationRow(*record);
                if (including && !including->Expanded)
                    continue;
                TAppGroupRow* row = take(record);
                row->InternalName = record->Group->InternalName;
                const std::int32_t textID = record->FK_TextID >= 3 ? record->FK_TextID : record->Group->FK_TextID;
                for (int slot = 0; Editor && slot < LanguageCount; ++slot) {
                    row->Text[slot] = LookupText(*Editor->EditorTextList(slot), textID, &row->TextModified[slot]);
                    row->Memo[slot] =
                        LookupMemo(*Editor->EditorMemoList(slot), record->Group->FK_MemoID, &row->MemoModified[slot]);
                    LoadLabel(*row, slot, true);
                }
                Add(row);
            }
        }
    } catch (...) {
        FreeRows(old);
        EndUpdate();
        throw;
    }
    FreeRows(old);
    MarkAppGroupFlags();
    if (Grid)
        Grid->SetShowClickNewLine(Count() == 0);
    EndUpdate();
}

bool TAppGroupsInfoList::ShownAtSelectedVersion(const TDefAppGroup& record) const
{
    return !Source || !Source->Version || record.IsForVersion(Source->Version->Version);
}

bool TAppGroupsInfoList::SplitKeepsAPart(const TDefAppGroup& record) const
{
    const TDefApplication* application = CurrentApplication();
    if (!Source || !Source->Version || !application)
        return false;
    const std::uint32_t version = Source->Version->Version;
    const std::uint32_t rangeEnd = NextVersionEnd(application->Versions, version);
    return record.IsForVersion(version) &&
           (record.VersionBegin < version || (rangeEnd != 0xFFFFFFFFu && record.VersionEnd > rangeEnd));
}

void TAppGroupsInfoList::MarkAppGroupFlags()
{
    const TDefApplication* application = CurrentApplication();
    std::vector<TFlaggedRow*> rows;
    std::vector<TConflictKey> keys;
    for (int i = 0; i < Count(); ++i) {
        TAppGroupRow* row = GroupRow(i);
        const TDefAppGroup& record = GroupOf(*row);
        row->Flags = {};
        if (row->Text[0].isEmpty())
            row->Flags[0] |= TFlaggedRow::EmptyTextFlag;
        if (record.GroupVersion == 0 && record.Group && application && record.Group->FK_AppID != application->ID)
            row->Flags[1] |= TFlaggedRow::ForeignGroupFlag;
        rows.push_back(row);
        TConflictKey key{std::nullopt, record.VersionBegin, record.VersionEnd};
        if (record.Type == SegmentFunctionType)
            key.Key = record.SegmentOffset;
        keys.push_back(key);
    }
    MarkRangeConflicts(rows, keys);
    for (TFlaggedRow* row : rows)
        row->ShownFlags = row->Flags;
    if (Grid)
        Grid->InvalidateGrid();
}

void TAppGroupsInfoList::CopyLanguageTexts(TLanguageTexts& destination, const TLanguageTexts& source) const
{
    TBrakvelExDrawGridList::CopyLanguageTexts(destination, source);
    // Every row and the edit copy of this model are its own rows.
    auto* target = static_cast<TAppGroupRow*>(&destination);
    const auto* from = static_cast<const TAppGroupRow*>(&source);
    target->InternalName = from->InternalName;
    for (int k = 0; k < LanguageCount; ++k) {
        target->DefaultLabels[k] = from->DefaultLabels[k];
        target->DefaultLabelTimes[k] = from->DefaultLabelTimes[k];
    }
}

void TAppGroupsInfoList::SetLanguageCount(std::int32_t count)
{
    TBrakvelExDrawGridList::SetLanguageCount(count);
    UpdateLanguageColumns(LabelColumnBase);
}

void TAppGroupsInfoList::GetLanguageText(const TLanguageTexts& row, int columnID, QString& text) const
{
    const int slot = columnID - LabelColumnBase;
    if (slot >= 0 && slot < TLanguageTexts::Slots) {
        text = static_cast<const TAppGroupRow&>(row).DefaultLabels[slot];
        return;
    }
    TBrakvelExDrawGridList::GetLanguageText(row, columnID, text);
}

bool TAppGroupsInfoList::SetLanguageText(TLanguageTexts& row, int columnID, const QString& text)
{
    const int slot = columnID - LabelColumnBase;
    if (slot >= 0 && slot < TLanguageTexts::Slots) {
        auto& groupRow = static_cast<TAppGroupRow&>(row);
        groupRow.DefaultLabels[slot] = text;
        groupRow.DefaultLabelTimes[slot] = rtl::Now();
        return true;
    }
    return TBrakvelExDrawGridList::SetLanguageText(row, columnID, text);
}

void TAppGroupsInfoList::ReloadLanguage(int slot)
{
    if (slot < 0 || slot >= TLanguageTexts::Slots || !Editor)
        return;
    for (int i = 0; i < Count(); ++i) {
        TAppGroupRow& row = *GroupRow(i);
        const TDefAppGroup& record = GroupOf(row);
        if (const TDefGroup* group = record.Group) {
            row.Text[slot] = LookupText(*Editor->EditorTextList(slot), group->FK_TextID, &row.TextModified[slot]);
            row.Memo[slot] = LookupMemo(*Editor->EditorMemoList(slot), group->FK_MemoID, &row.MemoModified[slot]);
        }
        // Other codes below the first free text id name no text of this language.
        if (record.DefaultLabelTextID == SubApplicationLabel || record.DefaultLabelTextID > LastReservedTextID)
            LoadLabel(row, slot, true);
    }
    Sort();
}

bool TAppGroupsInfoList::SplitAppGroupRow(TDefAppGroup* record, bool splitAfter, const std::function<bool()>& store)
{
    if (!record)
        return false;
    TDefApplication* application = CurrentApplication();
    if (!Source || !Source->Version || !application)
        return !store || store();
    const std::uint32_t begin = record->VersionBegin;
    const std::uint32_t end = record->VersionEnd;
    const std::uint32_t version = Source->Version->Version;
    bool done = false;
    try {
        db::TSavepoint savepoint(*SysDB->Database);
        SplitRecordAtVersion(*record, version, NextVersionEnd(application->Versions, version), splitAfter,
                             *SysDB->AppGroups, [this](const TBaseVersionedItem& source) {
                                 const auto& group = static_cast<const TDefAppGroup&>(source);
                                 // Copying a text may fail (a read-only file): the copy goes then.
                                 auto clone = std::make_unique<TDefAppGroup>();
                                 clone->Assign(group);
                                 // Ids up to the reserved ones are codes, not texts of the record.
                                 if (group.FK_TextID > LastReservedTextID)
                                     clone->FK_TextID = CopyTextAsNew(Editor, group.FK_TextID);
                                 if (group.DefaultLabelTextID > LastReservedTextID)
                                     clone->DefaultLabelTextID = CopyTextAsNew(Editor, group.DefaultLabelTextID);
                                 return clone.release();
                             });
        done = !store || store();
        if (done)
            savepoint.Commit();
    } catch (const std::exception&) {
        done = false;
    }
    if (!done) {
        record->VersionBegin = begin;
        record->VersionEnd = end;
    }
    if (Grid)
        Grid->InvalidateGrid();
    return done;
}

bool TAppGroupsInfoList::PostGroupTexts(TAppGroupRow& row, const TAppGroupRow& before)
{
    TDefAppGroup& record = GroupOf(row);
    TDefGroup* group = record.Group;
    if (record.GroupVersion != 0 || !group || !Editor)
        return true;
    bool changed = false;
    for (int slot = 0; slot < LanguageCount; ++slot) {
        if (group->FK_TextID == 0 || row.Text[slot] != before.Text[slot]) {
            TTableStrings& list = *Editor->EditorTextList(slot);
            if (!SaveLanguageText(list, group->FK_TextID, row.Text[slot]))
                return false;
            row.TextModified[slot] = rtl::Now();
            if (list.Language == OwnLanguage())
                group->Caption = record.Caption = row.Text[slot];
            changed = true;
        }
        if (row.Memo[slot] != before.Memo[slot]) {
            TTableMemos& list = *Editor->EditorMemoList(slot);
            if (!SaveLanguageMemo(list, group->FK_MemoID, row.Memo[slot]))
                return false;
            row.MemoModified[slot] = rtl::Now();
            if (list.Language == OwnLanguage())
                group->MemoText = row.Memo[slot];
            changed = true;
        }
    }
    if (row.InternalName != before.InternalName) {
        group->InternalName = row.InternalName;
        changed = true;
    }
    return !changed || SysDB->Groups->SaveItem(group);
}

bool TAppGroupsInfoList::PostLabels(TAppGroupRow& row, const TAppGroupRow& before)
{
    TDefAppGroup& record = GroupOf(row);
    for (int slot = 0; Editor && slot < LanguageCount; ++slot) {
        if (row.DefaultLabels[slot] == before.DefaultLabels[slot])
            continue;
        TTableStrings& list = *Editor->EditorTextList(slot);
        if (!SaveLanguageText(list, record.DefaultLabelTextID, row.DefaultLabels[slot]))
            return false;
        row.DefaultLabelTimes[slot] = rtl::Now();
        if (list.Language == OwnLanguage())
            record.DefaultLabel = row.DefaultLabels[slot];
    }
    return true;
}

bool TAppGroupsInfoList::StoreRow(TAppGroupRow& row, bool inserting, const TDefAppGroup& before)
{
    const auto& copy = static_cast<const TAppGroupRow&>(EditCopy());
    if (!PostGroupTexts(row, copy) || !PostLabels(row, copy))
        return false;
    TDefAppGroup& record = GroupOf(row);
    TBaseTableList& table = *SysDB->AppGroups;
    // A record inherited from another application becomes this application's own.
    const bool adding = inserting || record.ID == 0 || record.FK_AppID != before.FK_AppID;
    return adding ? table.AddItem(&record) : table.SaveItem(&record);
}

bool TAppGroupsInfoList::PostItem(void* item)
{
    auto* row = static_cast<TAppGroupRow*>(item);
    if (!row || !row->Record || IndexOf(row) < 0)
        return false;
    TDefAppGroup& record = GroupOf(*row);
    const bool inserting = Grid && Grid->EditState() == 2;
    struct TPosting {
        bool& flag;
        ~TPosting() { flag = false; }
    } postingGuard{posting = true};
    TDefAppGroup before;
    before.Assign(inserting ? record : static_cast<const TDefAppGroup&>(*EditCopy().Record));
    if (inserting && record.Group) {
        TDefGroup* group = record.Group;
        group->SetGroupID(AllocateGroupID(Editor));
        if (!SysDB->Groups->AddItem(group))
            return false;
        record.FK_GroupID = group->ID;
    }
    const TDefApplication* application = CurrentApplication();
    const bool inherited = !inserting && application && record.FK_AppID != application->ID;
    if (inherited) {
        record.ID = 0;
        record.SetAppID(application->ID);
    }
    bool posted;
    const std::uint32_t version = Source && Source->Version ? Source->Version->Version : 0;
    const std::uint32_t rangeEnd = application ? NextVersionEnd(application->Versions, version) : 0xFFFFFFFFu;
    const bool split = !inserting && !inherited && Editor && !Editor->AllVersionsMode && Source && Source->Version &&
                       !SameNumbers(record, before) && (before.VersionBegin != version || before.VersionEnd > rangeEnd);
    if (split) {
        TDefAppGroup unchanged;
        unchanged.Assign(before);
        posted = SplitAppGroupRow(&unchanged, true, [&] {
            record.VersionBegin = unchanged.VersionBegin;
            record.VersionEnd = unchanged.VersionEnd;
            return StoreRow(*row, false, before);
        });
        if (!posted) {
            record.VersionBegin = before.VersionBegin;
            record.VersionEnd = before.VersionEnd;
        }
    } else {
        posted = StoreRow(*row, inserting, before);
    }
    if (!posted) {
        if (inherited) {
            record.ID = before.ID;
            record.SetAppID(before.FK_AppID);
        }
        return false;
    }
    PlaceAfterPost(row);
    if (record.Type == SubApplicationType && record.GroupVersion != before.GroupVersion && Grid)
        Grid->InvalidateGrid();
    if (record.Selected != before.Selected && Source)
        Source->Refresh();
    MarkAppGroupFlags();
    return true;
}

bool TAppGroupsInfoList::DeleteItem(void* item)
{
    auto* row = static_cast<TAppGroupRow*>(item);
    if (!row || !row->Record)
        return false;
    if (!ConfirmDeleteAppGroup(Editor, &GroupOf(*row), this))
        return false;
    if (IndexOf(row) >= 0)
        Remove(row);
    return true;
}

int TAppGroupsInfoList::CompareRows(void* a, void* b)
{
    const auto* left = static_cast<TAppGroupRow*>(a);
    const auto* right = static_cast<TAppGroupRow*>(b);
    const TDefAppGroup& x = GroupOf(*left);
    const TDefAppGroup& y = GroupOf(*right);
    const bool leftSub = x.Type == SubApplicationType;
    const bool rightSub = y.Type == SubApplicationType;
    if (leftSub && rightSub)
        return AscendingWhateverDirection(Grid, QString::compare(left->Text[0], right->Text[0], Qt::CaseSensitive));
    if (leftSub != rightSub)
        return AscendingWhateverDirection(Grid, leftSub ? -1 : 1);
    const int column = SortColumnID(Grid);
    int result = 0;
    if (column == 1)
        result = CompareNumbers(x.ID, y.ID);
    else if (column == 3)
        result = CompareTextNoCase(left->InternalName, right->InternalName);
    else if (column == 5)
        result = CompareNumbers(x.FK_GroupID, y.FK_GroupID);
    else if (column == 6) {
        result = CompareNumbers(y.Type, x.Type);
        if (result == 0)
            result = CompareNumbers(x.SegmentOffset, y.SegmentOffset);
        if (result == 0)
            result = CompareNumbers(x.Offset, y.Offset);
    } else if (column == 120) {
        result = CompareNewestFirst(x.Group ? GetLatestChangeStamp(*x.Group) : 0.0,
                                    y.Group ? GetLatestChangeStamp(*y.Group) : 0.0);
    } else if (const int slot = TextColumnSlot(column); slot >= 0) {
        result = CompareTextNoCase(left->Text[slot], right->Text[slot]);
    }
    if (result == 0)
        result = CompareNumbers(x.FK_GroupID, y.FK_GroupID);
    if (result == 0)
        result = CompareNumbers(x.VersionBegin, y.VersionBegin);
    return result != 0 ? result : CompareNumbers(x.ID, y.ID);
}
