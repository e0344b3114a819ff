/*
 * Fills and edits the alarm grid for one application or group, either for all versions or for the
 * selected one. Refresh picks the rows from the shared alarm table and MarkAlarmFlags marks empty
 * texts and conflicting ranges. EditItem takes a copy that CancelItem restores and PostItem
 * compares against. When an edit concerns only part of an alarm's version range, PostItem goes
 * through SplitAndStore, which cuts the range and stores the alarm in one savepoint.
 */
#include "defeditor/model/AlarmsInfoList.h"

#include "controls/VuskDrawGrid.h"
#include "defeditor/model/DefinitionTexts.h"
#include "defeditor/model/DefinitionsEditor.h"
#include "defeditor/model/EditorLookups.h"
#include "defeditor/model/FlaggedRow.h"
#include "defeditor/model/GridOrder.h"
#include "defeditor/model/RangeConflicts.h"
#include "defeditor/model/VersionSplit.h"
#include "localdb/SysDB.h"
#include "localdb/VersionsList.h"
#include "platform/db/Database.h"
#include "platform/db/Savepoint.h"

#include <memory>
#include <exception>
#include <vector>

namespace {

constexpr std::uint32_t FirstVersion = 0x00640000; // 1.00 build 0

} // namespace

// Group and level are set explicitly after Assign, so that the copies used for undoing an edit or
// a split hold them in any case.
void CopyAlarm(TDefAlarm& target, const TDefAlarm& source)
{
    target.Assign(source);
    target.FK_GroupID = source.FK_GroupID;
    target.Level = source.Level;
}

TAlarmsInfoList::TAlarmsInfoList(TVuskDrawGrid* grid, IDefinitionsEditor* editor)
    : TBrakvelExDrawGridList(grid, editor), SelectedVersion(SysDB->FallbackVersionEntry.get())
{
    OnCompare = TVuskCompareEvent(this, &TAlarmsInfoList::CompareRows);
}

TFlaggedRow* TAlarmsInfoList::AlarmRow(int index) const
{
    return static_cast<TFlaggedRow*>(Get(index));
}

TBaseTableList* TAlarmsInfoList::RecordTable() const
{
    return SysDB->Alarms.get();
}

TBaseRecordItem* TAlarmsInfoList::CreateRecord() const
{
    auto* alarm = new TDefAlarm;
    alarm->SetAppID(ApplicationID);
    alarm->FK_GroupID = GroupID;
    // With a real version selected the new alarm covers just that version's range. Otherwise, the
    // fallback entry included, it runs from the first version without an end.
    if (SelectedVersion && SelectedVersion != SysDB->FallbackVersionEntry.get() && Versions) {
        alarm->VersionBegin = SelectedVersion->Version;
        alarm->VersionEnd = NextVersionEnd(*Versions, alarm->VersionBegin);
    } else {
        alarm->VersionBegin = FirstVersion;
        alarm->VersionEnd = 0xFFFFFFFFu;
    }
    return alarm;
}

TBrakvelExDrawGridList::TTextFields TAlarmsInfoList::TextFields(TBaseListItem& record) const
{
    auto& alarm = static_cast<TDefAlarm&>(record);
    // Pointers into the record itself: they are valid only while the record lives, and writing
    // through them changes the alarm.
    return {&alarm.FK_TextID, &alarm.FK_MemoID, &alarm.Text, &alarm.MemoText};
}

TRecordRow* TAlarmsInfoList::CreateRow() const
{
    return new TFlaggedRow;
}

void TAlarmsInfoList::Refresh()
{
    // Without a selected version 0 is used, and without an editor all versions are shown.
    const std::uint32_t version = SelectedVersion ? SelectedVersion->Version : 0;
    const bool allVersions = !Editor || Editor->AllVersionsMode;
    TTableAlarms& alarms = *SysDB->Alarms;
    Rebuild(alarms.Count(), [&] {
        for (int i = 0; i < alarms.Count(); ++i) {
            auto* alarm = static_cast<TDefAlarm*>(alarms.Get(i));
            // Both ids must agree, so a group's alarms do not turn up in an application's list.
            if (alarm->FK_AppID != ApplicationID || alarm->FK_GroupID != GroupID)
                continue;
            // With application id 0 the version filter is passed over, and the alarms are listed
            // whatever their range.
            if (ApplicationID == 0 || allVersions || alarm->IsForVersion(version))
                AddRecordRow(alarm);
        }
        MarkAlarmFlags();
    });
}

void TAlarmsInfoList::MarkAlarmFlags()
{
    // `rows` and `keys` are filled in step: the key at an index describes the row at the same
    // index, which is how conflicts find their way back to rows.
    std::vector<TFlaggedRow*> rows;
    std::vector<TConflictKey> keys;
    rows.reserve(Count());
    keys.reserve(Count());
    for (int i = 0; i < Count(); ++i) {
        TFlaggedRow* row = AlarmRow(i);
        // Flags start from nothing on each call, so a conflict that has been resolved disappears.
        row->Flags = {};
        if (row->Text[0].isEmpty())
            row->Flags[0] |= TFlaggedRow::EmptyTextFlag;
        const TDefAlarm& alarm = AlarmOf(*row);
        rows.push_back(row);
        keys.push_back({alarm.AlarmCode, alarm.VersionBegin, alarm.VersionEnd});
    }
    MarkRangeConflicts(rows, keys);
    // Copied only now, when the conflict flags have been added to those for empty texts.
    for (TFlaggedRow* row : rows)
        row->ShownFlags = row->Flags;
    if (Grid)
        Grid->InvalidateGrid();
}

bool TAlarmsInfoList::EditItem(void* item)
{
    if (!TBrakvelExDrawGridList::EditItem(item))
        return false;
    // Taken only once the base class has let the edit begin; a refused edit leaves the earlier
    // copy as it was.
    CopyAlarm(beforeEdit, AlarmOf(*static_cast<TRecordRow*>(item)));
    return true;
}

void TAlarmsInfoList::CancelItem(void* item)
{
    // Asked before the base class cancels, as that may end the edit state.
    const bool editing = Grid && Grid->EditState() == 1 && item;
    TBrakvelExDrawGridList::CancelItem(item);
    if (editing)
        CopyAlarm(AlarmOf(*static_cast<TRecordRow*>(item)), beforeEdit);
}

std::uint32_t TAlarmsInfoList::SelectedRangeEnd() const
{
    return Versions && SelectedVersion ? NextVersionEnd(*Versions, SelectedVersion->Version) : 0xFFFFFFFFu;
}

bool TAlarmsInfoList::SplitAndStore(TDefAlarm& source, TDefAlarm& target, bool splitAfter,
                                    const std::function<bool()>& store)
{
    // With no version to split at, the record is stored whole.
    if (!SelectedVersion)
        return store();
    // The savepoint undoes the database only; this copy and the two range ends below bring the
    // objects back.
    TDefAlarm sourceBefore;
    CopyAlarm(sourceBefore, source);
    const std::uint32_t targetBegin = target.VersionBegin;
    const std::uint32_t targetEnd = target.VersionEnd;
    std::vector<TBaseVersionedItem*> clones;
    bool stored = false;
    try {
        db::TSavepoint savepoint(*SysDB->Database);
        clones = SplitRecordAtVersion(source, SelectedVersion->Version, SelectedRangeEnd(), splitAfter,
                                      *SysDB->Alarms, [this](const TBaseVersionedItem& record) {
                                          // Each part gets texts and memos under new ids, so
                                          // changing the wording of one later leaves the other as
                                          // it is.
                                          const auto& alarm = static_cast<const TDefAlarm&>(record);
                                          // Copying a text may fail (a read-only file): the copy goes then.
                                          auto clone = std::make_unique<TDefAlarm>();
                                          CopyAlarm(*clone, alarm);
                                          clone->FK_TextID = CopyTextAsNew(Editor, alarm.FK_TextID);
                                          clone->FK_MemoID = CopyMemoAsNew(Editor, alarm.FK_MemoID);
                                          return clone.release();
                                      });
        // The split has narrowed the source's range, and the target must have it before `store`
        // writes it. Source and target may be the same alarm; this then changes nothing.
        target.VersionBegin = source.VersionBegin;
        target.VersionEnd = source.VersionEnd;
        stored = store();
        if (stored)
            savepoint.Commit();
    } catch (const std::exception&) {
        // Errors end here as a plain false: the savepoint is already gone without Commit, and the
        // objects are restored below.
        stored = false;
    }
    if (!stored) {
        CopyAlarm(source, sourceBefore);
        target.VersionBegin = targetBegin;
        target.VersionEnd = targetEnd;
        return false;
    }
    // In version mode the parts lie outside the selected version and stay hidden.
    if (Editor && Editor->AllVersionsMode && !clones.empty()) {
        for (TBaseVersionedItem* clone : clones)
            AddRecordRow(clone);
        MarkAlarmFlags();
    }
    return true;
}

bool TAlarmsInfoList::SplitAlarmAtVersion(TDefAlarm* alarm, bool splitAfter)
{
    if (!alarm)
        return false;
    // One alarm is both source and target: it keeps the narrowed range and is saved with it.
    return SplitAndStore(*alarm, *alarm, splitAfter, [alarm] { return SysDB->Alarms->SaveItem(alarm); });
}

bool TAlarmsInfoList::PostItem(void* item)
{
    auto* row = static_cast<TFlaggedRow*>(item);
    if (!row || !row->Record)
        return false;
    TDefAlarm& alarm = AlarmOf(*row);
    const bool editing = Grid && Grid->EditState() != 2;
    const std::uint32_t version = SelectedVersion ? SelectedVersion->Version : 0;
    // Only a change of the code makes another alarm; level and texts belong to every version.
    const bool split = editing && Editor && !Editor->AllVersionsMode && alarm.AlarmCode != beforeEdit.AlarmCode &&
                       (beforeEdit.VersionBegin != version || beforeEdit.VersionEnd > SelectedRangeEnd());
    bool posted;
    // A split is needed when the old range reaches beyond the selected version. With version 200
    // selected and its range ending at 299, an alarm valid from 100 to 399 is split when its code
    // changes; one valid from 200 to 299 is simply stored.
    if (split) {
        // The split works on the values from before the edit, so the parts cut off keep the old
        // code while `alarm` carries the new one.
        TDefAlarm unchanged;
        CopyAlarm(unchanged, beforeEdit);
        posted = SplitAndStore(unchanged, alarm, true, [this, row] { return TBrakvelExDrawGridList::PostItem(row); });
    } else {
        posted = TBrakvelExDrawGridList::PostItem(row);
    }
    // A stored code or range can create or end conflicts with other rows, so all rows are marked
    // anew.
    if (posted)
        MarkAlarmFlags();
    return posted;
}

int TAlarmsInfoList::CompareRows(void* a, void* b)
{
    const auto* left = static_cast<TRecordRow*>(a);
    const auto* right = static_cast<TRecordRow*>(b);
    const TDefAlarm& x = AlarmOf(*left);
    const TDefAlarm& y = AlarmOf(*right);
    // Picks the field by the id of the sorted column; a column not handled here leaves the result
    // at 0. Ties fall to the start of the version range, then to the record id: two alarms of code
    // 5 starting at 100 and 200 keep that order when sorted by code.
    const int column = SortColumnID(Grid);
    int result = 0;
    if (column == 112)
        result = CompareNewestFirst(x.Modified, y.Modified);
    else if (column == 2)
        result = CompareNumbers(x.AlarmCode, y.AlarmCode);
    else if (column == 1)
        result = CompareNumbers(x.ID, y.ID);
    else if (const int slot = TextColumnSlot(column); slot >= 0)
        result = CompareTextNoCase(left->Text[slot], right->Text[slot]);
    if (result == 0)
        result = CompareNumbers(x.VersionBegin, y.VersionBegin);
    return result != 0 ? result : CompareNumbers(x.ID, y.ID);
}
