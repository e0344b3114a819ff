/*
 * Tells whether VuskCore exists and its application texts are in language 1.
 */
#include "defeditor/nodes/ExportLanguage.h"

#include "app/core/VuskCore.h"

bool EditingInFirstLanguage()
{
    return VuskCore && VuskCore->tblAppTexts.LanguageID() == 1;
}
