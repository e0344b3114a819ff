#pragma once

class TParameterInfoList;
class TVuskClient;

// The meta-data dialog for the parameters the user selected (read and write levels, own limits,
// view unit); the table view's "change parameter level" entry opens it. Returns when the dialog
// is over, after writing on OK; the caller keeps the selection.
void ShowMetaDataEditor(TVuskClient* session, TParameterInfoList& parameters);
