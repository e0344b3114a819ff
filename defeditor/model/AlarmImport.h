#pragma once
#include <cstdint>

namespace db {
class TTable;
}

class IDefinitionsEditor;
class TTableTexts;

// Merges the alarms of one imported application (group id 0) or group (source and target
// application ids 0) into the definitions database's alarms: an import row updates the first
// unmatched alarm of its code when it is newer, or makes a new alarm; its text and memo come
// along (a fixed caption id is never overwritten: the text then takes a new id); alarms of the
// target application that no row matched are deleted, group alarms never. The merge runs in one
// savepoint: any failure, a refused store included, raises and leaves file and lists as before.
// `importAlarms` is bound to the import file (its table name is set here); `importTexts` are the
// file's texts, read once for every merge of the run.
void LoadAlarmDefs(IDefinitionsEditor* editor, db::TTable& importAlarms, std::int32_t sourceAppID,
                   std::int32_t groupID, db::TTable& importMemos, TTableTexts& importTexts, std::int32_t targetAppID);
