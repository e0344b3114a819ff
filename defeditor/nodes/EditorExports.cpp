/*
 * Holds one shared set of export callbacks and runs the one for a group, application or device.
 */
#include "defeditor/nodes/EditorExports.h"

#include "app/core/VuskCore.h"

TEditorExports& EditorExports()
{
    static TEditorExports exports;
    return exports;
}

void RunGroupExport(TBaseNode* node)
{
    // Until an export has been installed the callback is empty, and calling it would throw
    // std::bad_function_call.
    if (EditorExports().Group)
        EditorExports().Group(node);
}

void RunApplicationExport(TBaseNode* node)
{
    if (EditorExports().Application)
        EditorExports().Application(node);
}

void RunDeviceExport(TBaseNode* node)
{
    if (EditorExports().Device)
        EditorExports().Device(node);
}

bool EditingInFirstLanguage()
{
    return VuskCore && VuskCore->tblAppTexts.LanguageID() == 1;
}
