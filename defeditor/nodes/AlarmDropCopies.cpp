/*
 * Recognises an alarm dragged from the alarm grid and copies matching alarms to another
 * application or group. The sources are gathered before anything is written, then each is cloned
 * and stored within one savepoint, and the new rows reach the alarms list after the commit.
 */
#include "defeditor/nodes/AlarmDropCopies.h"

#include "defeditor/model/AlarmsInfoDragObject.h"
#include "defeditor/model/CommittedListChanges.h"
#include "defeditor/model/DefinitionTexts.h"
#include "defeditor/model/FlaggedRow.h"
#include "defeditor/nodes/EditorOfTree.h"
#include "localdb/DefAlarm.h"
#include "localdb/SysDB.h"
#include "platform/db/Database.h"
#include "platform/db/Savepoint.h"

#include <memory>
#include <typeinfo>
#include <vector>

TDefAlarm* DraggedAlarm(void* dragObject)
{
    auto* object = static_cast<sys::TDragObject*>(dragObject);
    // The exact class is compared, so a class derived from TAlarmsInfoDragObject is turned down
    // too.
    if (!object || typeid(*object) != typeid(TAlarmsInfoDragObject))
        return nullptr;
    const TFlaggedRow* row = static_cast<TAlarmsInfoDragObject*>(object)->Row;
    return row ? dynamic_cast<TDefAlarm*>(row->Record) : nullptr;
}

bool CopyAlarmRows(IDefinitionsEditor* editor, const std::function<bool(const TDefAlarm&)>& matches,
                   std::int32_t appID, std::int32_t groupID)
{
    TTableAlarms& alarms = *SysDB->Alarms;
    std::vector<TDefAlarm*> sources;
    for (int i = 0; i < alarms.Count(); ++i) {
        auto* alarm = static_cast<TDefAlarm*>(alarms.Get(i));
        if (matches(*alarm))
            sources.push_back(alarm);
    }
    // No match counts as success, but leaves the changed mark alone.
    if (sources.empty())
        return true;
    try {
        db::TSavepoint savepoint(*SysDB->Database);
        TCommittedListChanges added;
        for (const TDefAlarm* source : sources) {
            auto copy = std::make_unique<TDefAlarm>();
            source->AssignTo(copy.get());
            // The copy must be stored as a new row, so it may not keep the source's ID.
            copy->ID = 0;
            copy->Level = source->Level;
            copy->SetAppID(appID);
            copy->FK_GroupID = groupID;
            copy->FK_MemoID = CopyMemoAsNew(editor, source->FK_MemoID);
            copy->FK_TextID = CopyTextAsNew(editor, source->FK_TextID);
            // Returning here leaves the savepoint uncommitted, which also undoes the copies and
            // texts written before this one.
            if (!alarms.WriteNewRecord(copy.get()))
                return false;
            added.Replace(&alarms, copy->ID, copy.get());
            copy.release();
        }
        TCommittedListChanges::ApplyWhenCommitted(*SysDB->Database, std::move(added));
        savepoint.Commit();
    } catch (const std::exception&) {
        return false;
    }
    MarkDefinitionsChanged(editor);
    return true;
}
