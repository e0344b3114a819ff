/*
 * Registers a callback that builds the value editor frame around the caller's value and selection,
 * runs it and hands back its result.
 */
#include "views/editor/ParsValueEditorInstall.h"

#include "client/ParsValueEditHook.h"
#include "client/VuskClient.h"
#include "views/editor/FrameParsValueEdit.h"

using bkv::parvalue::TParValue3;

void InstallParsValueEditor()
{
    SetParsValueEditRun([](TParValue3& value, TParameterInfoList& selection, TScadaConnection* connection,
                           const TParsValueEditOptions& options) {
        // The cast gives null for a connection of another class.
        TfrmParsValueEdit frame(nullptr, value, &selection, dynamic_cast<TVuskClient*>(connection));
        frame.FSendChanges = options.SendChanges;
        frame.FShowReasonAndHistory = options.ReasonAndHistory;
        return frame.Execute();
    });
}
