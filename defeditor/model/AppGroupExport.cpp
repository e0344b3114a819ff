#include "defeditor/model/AppGroupExport.h"

#include "defeditor/model/DefinitionExportFile.h"
#include "defeditor/model/DefinitionExportRun.h"
#include "defeditor/model/ExportCopier.h"
#include "localdb/DefGroup.h"
#include "localdb/SysDB.h"
#include "platform/db/Database.h"
#include "platform/db/Savepoint.h"
#include "platform/db/Statement.h"
#include "platform/sys/ErrorMessage.h"

#include <QFile>

namespace {

// Takes the rows of a selection out of the export before it is copied again: those the
// selection gave last time and those under the keys it gives now.
void RemoveFormerRows(db::TDatabase& database, const QString& table, const QString& key, const QString& clause,
                      const db::TDbValue& value)
{
    if (!database.TableExists(table))
        return;
    const QString quoted = db::QuoteName(table);
    db::TStatement former(database.Handle(), QStringLiteral("DELETE FROM %1 WHERE %2").arg(quoted, clause),
                          database.Describe());
    former.Bind(1, value);
    former.Step();
    db::TDatabase& definitions = *SysDB->Database;
    db::TStatement keys(definitions.Handle(),
                        QStringLiteral("SELECT %1 FROM %2 WHERE %3").arg(db::QuoteName(key), quoted, clause),
                        definitions.Describe());
    keys.Bind(1, value);
    db::TStatement same(database.Handle(),
                        QStringLiteral("DELETE FROM %1 WHERE %2 = ?").arg(quoted, db::QuoteName(key)),
                        database.Describe());
    while (keys.Step()) {
        same.Reset();
        same.Bind(1, keys.Column(0));
        same.Step();
    }
}

void CopyReplacing(TExportCopier& copier, db::TDatabase& database, const QString& table, const QString& key,
                   const QString& clause, std::int32_t groupID)
{
    RemoveFormerRows(database, table, key, clause, groupID);
    copier.CopyRows(table, clause, {groupID});
}

} // namespace

void ExportGroup(const TDefGroup& group, const QString& proposedName)
{
    const QString path = ChooseDefinitionExportFile(proposedName, true, false);
    if (!path.isEmpty())
        ExportGroupToFile(group, path);
}

bool ExportGroupToFile(const TDefGroup& group, const QString& path)
{
    TDefinitionExportRun frame;
    frame.MainProgress(0, 30);
    frame.StepMain();
    if (DefinitionExportForm(path) != TDefinitionExportForm::Database) {
        sys::ShowErrorMessage(NothingExportedText(true));
        return false;
    }
    const bool existed = QFile::exists(path);
    try {
        db::TDatabase database(QStringLiteral("ExportDB"));
        database.FileName = path;
        database.CreateIfMissing = true;
        database.Open();
        db::TSavepoint whole(database);
        ExportGroupToAbs(group, database, &frame);
        whole.Commit();
        return true;
    } catch (const std::exception& error) {
        if (!existed)
            QFile::remove(path);
        sys::ShowErrorMessage(ExportFailedText(path, QString::fromUtf8(error.what())));
    }
    return false;
}

void ExportGroupToAbs(const TDefGroup& group, db::TDatabase& database, TDefinitionExportRun* run)
{
    const auto step = [run] {
        if (run)
            run->StepMain();
    };
    if (run)
        run->MainProgress(0, 9);
    TExportCopier copier(database, run ? run->SubLine() : TSubProgressLine{});
    for (const char* table : {"AppGroups", "EnumItems", "Memos", "Texts", "Units"})
        copier.CreateTableLike(QString::fromLatin1(table));
    step();
    if (run)
        run->SubCaptionText(ExportStartText);
    step();
    CopyReplacing(copier, database, QStringLiteral("Alarms"), QStringLiteral("ID"), QStringLiteral("[FK_GroupID] = ?"),
                  group.ID);
    step();
    CopyReplacing(copier, database, QStringLiteral("Groups"), QStringLiteral("GroupID"),
                  QStringLiteral("[GroupID] = ?"), group.ID);
    for (int i = 0; i < group.Versions.Count(); ++i)
        copier.ExportMemo(group.Versions.Entry(i)->MemoID);
    step();
    CopyReplacing(copier, database, QStringLiteral("Pars"), QStringLiteral("ID"), QStringLiteral("[FK] = ?"), group.ID);
    CopyReplacing(copier, database, QStringLiteral("AppGroups"), QStringLiteral("ID"),
                  QStringLiteral("[Type] = 5 AND [FK_GroupID] = ?"), group.ID);
    for (int i = 0; i < 4; ++i)
        step();
}
