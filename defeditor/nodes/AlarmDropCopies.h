#pragma once
#include <cstdint>
#include <functional>

class IDefinitionsEditor;
class TDefAlarm;

// The alarm a drag from the editor's alarm grid carries; null for any other drag object (its
// class must be exactly the alarm grid's).
TDefAlarm* DraggedAlarm(void* dragObject);

// Copies every alarm of the definitions that `matches` picks into application `appID` and group
// `groupID`, each copy with the range of its own row and texts and memo of its own, all in one
// savepoint: false, with nothing stored, when the database refused one. Sets the editor's
// changed mark when something was copied.
bool CopyAlarmRows(IDefinitionsEditor* editor, const std::function<bool(const TDefAlarm&)>& matches,
                   std::int32_t appID, std::int32_t groupID);
