#pragma once

class IDefinitionsEditor;
class TAppGroupsInfoList;
class TDefAppGroup;

// Asks whether an application-group record may go and deletes it: refused with text 2843 when
// the record owns a group that another application still uses; text 2905 asks for a folder,
// text 2844 for the other types. In version mode `model` cuts the record at the selected version
// first, so only that version's part goes, in one savepoint with the delete; without a model the
// whole record goes. True when deleted. The focus goes back to the application-groups grid.
bool ConfirmDeleteAppGroup(IDefinitionsEditor* editor, TDefAppGroup* record, TAppGroupsInfoList* model);
