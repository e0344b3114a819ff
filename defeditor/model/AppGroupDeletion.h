#pragma once

class IDefinitionsEditor;
class TAppGroupsInfoList;
class TDefAppGroup;

// Asks whether an application-group record may go and deletes it: refused with text 2843 when
// the record owns a group that another application still uses; text 2905 asks for a folder,
// text 2844 for the other types, each naming the record as the tree shows it and, on a line of
// text 28973, the entries drawn below it that go with it. In version mode `model` cuts the record
// at the selected version first, so only that version's part goes, and the entries below lose
// their parts at that version; without a model, or in all-versions mode, the whole record goes,
// and with its last part the entries below. All in one savepoint. True when deleted. The focus
// goes back to the application-groups grid.
bool ConfirmDeleteAppGroup(IDefinitionsEditor* editor, TDefAppGroup* record, TAppGroupsInfoList* model);

// Whether a group or segment-function entry of some application uses a version of the group
// (group version not 0): the entry holding its definition stays while one does.
bool GroupHasVersionedEntries(std::int32_t groupID);
