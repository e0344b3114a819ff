/*
 * Opens the tables of an import file that several passes read, and notes which optional ones
 * exist; Shared stays closed until a pass names its table. FileTexts is built from Texts, so Texts
 * must stay declared before it.
 */
#include "defeditor/import/ApplicationImport.h"

#include "defeditor/import/ImportRun.h"
#include "platform/db/Database.h"

TApplicationImport::TApplicationImport(TImportRun& run, db::TDatabase& file)
    : Run(run), File(file), Texts(&file), FileTexts(Texts), Memos(&file), Groups(&file), Pars(&file), Shared(&file)
{
    TImportRun::OpenFileTable(Texts, QStringLiteral("Texts"), QStringLiteral("idxPrimaryKey"));
    TImportRun::OpenFileTable(Memos, QStringLiteral("Memos"));
    TImportRun::OpenFileTable(Groups, QStringLiteral("Groups"));
    HasPars = file.TableExists(QStringLiteral("Pars"));
    if (HasPars)
        TImportRun::OpenFileTable(Pars, QStringLiteral("Pars"));
    HasAlarms = file.TableExists(QStringLiteral("Alarms"));
    Shared.ReadOnly = true;
}
