#include "defeditor/nodes/EditorExports.h"

#include "app/core/VuskCore.h"

bool EditingInFirstLanguage()
{
    return VuskCore && VuskCore->tblAppTexts.LanguageID() == 1;
}
