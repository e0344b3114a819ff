#pragma once

class TParameterInfoList;
class TVuskClient;

// The one way every view opens value editing for the parameters the user selected: a group
// implementation or a strategy with an editor of its own takes the edit over, else the value
// editor frame runs modally. Returns when the edit is over; the caller keeps the selection.
void ShowParsValueEditor(TVuskClient* session, TParameterInfoList& selection);
