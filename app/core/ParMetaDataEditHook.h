#pragma once
#include <functional>

class TParameterInfoList;
class TVuskClient;

// Opens the meta-data editor (level, minimum and maximum) for the parameters the user selected.
// The value editor installs it at start-up; without one nothing opens.
using TParMetaDataEditHook = std::function<void(TVuskClient* session, TParameterInfoList& selection)>;

void SetParMetaDataEditHook(TParMetaDataEditHook hook);
// Runs the installed editor, if any; the caller keeps the selection.
void EditParMetaData(TVuskClient* session, TParameterInfoList& selection);
