/*
 * Merges the alarms of an import file into the stored ones, for one application or one group.
 * LoadAlarmDefs opens and filters the import table and holds back list updates while MergeRows
 * pairs each import row with a stored alarm by code. Database changes sit in a savepoint; changed
 * alarm objects are restored by TAlarmBackup on rollback, and new ones are handed to the list
 * through TCommittedListChanges. File and memory therefore change together or not at all.
 */
#include "defeditor/model/AlarmImport.h"

#include "defeditor/model/CommittedListChanges.h"
#include "defeditor/model/DefinitionTexts.h"
#include "localdb/DefAlarm.h"
#include "localdb/DefinitionViews.h"
#include "localdb/SysDB.h"
#include "platform/db/Database.h"
#include "platform/db/DbError.h"
#include "platform/db/Savepoint.h"
#include "platform/db/Table.h"

#include <algorithm>
#include <exception>
#include <memory>
#include <vector>

namespace {

// An alarm as it was before the merge changed it; put back when the merge is undone.
class TAlarmBackup {
public:
    // The added reference keeps the alarm alive for as long as a rollback may still need to
    // restore it.
    explicit TAlarmBackup(TDefAlarm* alarm) : alarm(static_cast<TDefAlarm*>(alarm->AddRef())), groupID(alarm->FK_GroupID)
    {
        alarm->AssignTo(&saved);
    }
    ~TAlarmBackup() { alarm->Release(); }
    TAlarmBackup(const TAlarmBackup&) = delete;
    TAlarmBackup& operator=(const TAlarmBackup&) = delete;

    void Restore()
    {
        saved.AssignTo(alarm);
        // Set apart from the copy, so the group comes back whether or not AssignTo carries it.
        alarm->FK_GroupID = groupID;
    }

private:
    TDefAlarm* alarm;
    TDefAlarm saved;
    std::int32_t groupID;
};

void CopyImportedAlarm(IDefinitionsEditor* editor, TDefAlarm& alarm, const TDefAlarm& row, db::TTable& importMemos,
                       TTableTexts& importTexts)
{
    // Leaves the alarm's own id, code and application alone; those are the caller's business.
    alarm.Created = row.Created;
    alarm.Modified = row.Modified;
    alarm.FK_GroupID = row.FK_GroupID;
    alarm.VersionBegin = row.VersionBegin;
    alarm.VersionEnd = row.VersionEnd;
    // Ids up to LastReservedTextID belong to fixed captions shared beyond this alarm. Passing 0
    // instead makes SaveTexts take a new id.
    const std::int32_t textTarget = alarm.FK_TextID > LastReservedTextID ? alarm.FK_TextID : 0;
    alarm.FK_TextID = SaveTexts(editor, textTarget, importTexts, row.FK_TextID);
    // The alarm carries its text besides the id, so it is fetched again after the save; the memo
    // below likewise.
    alarm.Text = StoredText(alarm.FK_TextID);
    alarm.FK_MemoID = SaveMemos(editor, alarm.FK_MemoID, importMemos, row.FK_MemoID);
    alarm.MemoText = StoredMemo(alarm.FK_MemoID);
}

[[noreturn]] void RaiseNotStored(const TDefAlarm& alarm)
{
    throw db::EDatabaseError("Alarm " + std::to_string(alarm.AlarmCode) +
                             " of the import could not be stored in the definitions database.");
}

void MergeRows(IDefinitionsEditor* editor, db::TTable& importAlarms, std::int32_t groupID, db::TTable& importMemos,
               TTableTexts& importTexts, std::int32_t targetAppID)
{
    TSysDB& sys = *SysDB;
    TTableAlarms& alarms = *sys.Alarms;
    db::TDatabase& database = *sys.Database;
    TListAlarms view(&alarms, targetAppID, groupID);
    // `existing` holds the target's alarms that no row has matched yet. It is a copy of the view,
    // so alarms can be stored and deleted without disturbing the loop.
    std::vector<TDefAlarm*> existing;
    for (int i = 0; i < view.Count(); ++i)
        existing.push_back(static_cast<TDefAlarm*>(view.Get(i)));

    // Left without Commit, as on any exception below, it undoes the whole merge.
    db::TSavepoint savepoint(database);
    TCommittedListChanges added;
    TDefAlarm row;
    for (importAlarms.First(); !importAlarms.Eof(); importAlarms.Next()) {
        LoadAlarmFromDataSet(row, importAlarms);
        const auto match = std::find_if(existing.begin(), existing.end(),
                                        [&](const TDefAlarm* alarm) { return alarm->AlarmCode == row.AlarmCode; });
        if (match == existing.end()) {
            auto alarm = std::make_unique<TDefAlarm>();
            if (row.FK_AppID != 0)
                alarm->SetAppID(targetAppID);
            alarm->AlarmCode = row.AlarmCode;
            CopyImportedAlarm(editor, *alarm, row, importMemos, importTexts);
            if (!alarms.WriteNewRecord(alarm.get()))
                RaiseNotStored(*alarm);
            // The pointer is released only after `added` has taken the alarm, so an exception in
            // between does not leak it.
            added.Replace(&alarms, alarm->ID, alarm.get());
            alarm.release();
            continue;
        }
        TDefAlarm* alarm = *match;
        // Each stored alarm matches once. If code 7 is stored once and imported twice, the first
        // row is compared with it and the second becomes a new alarm. Erasing comes before the
        // date check, so an alarm kept for being as new or newer is not deleted below.
        existing.erase(match);
        if (!(row.Modified > alarm->Modified))
            continue;
        auto backup = std::make_shared<TAlarmBackup>(alarm);
        // Registered before the first field changes, so a failure within the copying is undone
        // too.
        database.WhenRolledBack([backup] { backup->Restore(); });
        CopyImportedAlarm(editor, *alarm, row, importMemos, importTexts);
        if (!alarms.SaveItem(alarm))
            RaiseNotStored(*alarm);
    }
    // What remains matched no row. Group alarms have application id 0 and are kept.
    for (TDefAlarm* alarm : existing) {
        if (alarm->FK_AppID != 0 && !alarms.DeleteItem(alarm))
            throw db::EDatabaseError("Alarm " + std::to_string(alarm->AlarmCode) +
                                     " could not be deleted from the definitions database.");
    }
    TCommittedListChanges::ApplyWhenCommitted(database, std::move(added));
    savepoint.Commit();
}

} // namespace

void LoadAlarmDefs(IDefinitionsEditor* editor, db::TTable& importAlarms, std::int32_t sourceAppID,
                   std::int32_t groupID, db::TTable& importMemos, TTableTexts& importTexts, std::int32_t targetAppID)
{
    // Open on the alarms already when the merges of group after group take their turns: it stays
    // open with its statements prepared and only lets go of its row; a failed merge closes it.
    importAlarms.TableName = QStringLiteral("Alarms");
    importAlarms.Open();
    struct TLeaveAtEnd {
        db::TTable& table;
        // Comparing counts tells whether this very scope is left by an exception, even when the
        // call itself was made during another one's unwinding.
        const int failures = std::uncaught_exceptions();
        ~TLeaveAtEnd()
        {
            // An exception must not leave a destructor, so a failed release falls back to closing
            // the table.
            try {
                if (std::uncaught_exceptions() > failures)
                    table.Close();
                else
                    table.ReleaseRow();
            } catch (...) {
                table.Close();
            }
        }
    } leaveAtEnd{importAlarms};
    // An import file without this column has no group alarms to offer.
    if (groupID != 0 && !importAlarms.FindField(QStringLiteral("FK_GroupID")))
        return;
    if (groupID != 0)
        importAlarms.SetFilter({{QStringLiteral("FK_GroupID"), groupID}});
    else
        importAlarms.SetFilter({{QStringLiteral("FK_AppID"), sourceAppID}});
    // With no row to import the merge is skipped altogether, so the target's unmatched alarms are
    // not deleted either.
    if (importAlarms.Eof())
        return;
    // The alarm views rebuild once, when the merge is done.
    TTableAlarms& alarms = *SysDB->Alarms;
    alarms.BeginUpdate();
    try {
        MergeRows(editor, importAlarms, groupID, importMemos, importTexts, targetAppID);
    } catch (...) {
        // Every BeginUpdate needs its EndUpdate, or the alarm views would stay frozen after a
        // failed merge.
        alarms.EndUpdate();
        throw;
    }
    alarms.EndUpdate();
}
