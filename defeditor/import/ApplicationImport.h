#pragma once
#include "defeditor/model/DefinitionTexts.h"
#include "platform/db/Table.h"

#include <cstdint>

namespace db {
class TDatabase;
}

class TDefApplication;
class TImportRun;

// What the passes of one application import share: the file's tables it opened for the run
// ("Texts" in TextID order, "Memos", "Groups", "Pars" when the file has it, and one table the
// application groups and the alarm merges take turns with), the file's texts as the records
// copied one after another take them, and the local application that the file's groups and
// application groups go to.
class TApplicationImport {
public:
    TApplicationImport(TImportRun& run, db::TDatabase& file);

    TImportRun& Run;
    db::TDatabase& File;
    db::TTable Texts;
    TTableTexts FileTexts;
    db::TTable Memos;
    db::TTable Groups;
    db::TTable Pars;
    db::TTable Shared;
    bool HasPars = false;
    bool HasAlarms = false;
    TDefApplication* Current = nullptr;
    // Whether the current application was rewritten from the file, so that its group order
    // still holds the file's application-group ids.
    bool CurrentCopied = false;
};

// The passes after the table steps: the applications (one row at most), the groups with their
// parameters and alarms, then the application groups with the application's alarms.
void ImportApplicationsFromAbs(TApplicationImport& import);
void ImportGroupsFromAbs(TApplicationImport& import);
void ImportAppGroupsFromAbs(TApplicationImport& import);
