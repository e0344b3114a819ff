#include "defeditor/import/ImportRun.h"

#include "app/core/ProgressPanel.h"
#include "app/core/VuskCore.h"
#include "defeditor/import/ImportCancelFilter.h"
#include "defeditor/import/ImportError.h"
#include "defeditor/import/ImportFileCheck.h"
#include "defeditor/import/ListUpdate.h"
#include "defeditor/model/DefinitionsEditor.h"
#include "localdb/DefAlarm.h"
#include "localdb/SysDB.h"
#include "localdb/TableMemos.h"
#include "localdb/TableStrings.h"
#include "platform/db/Database.h"
#include "platform/db/DbError.h"
#include "platform/db/Savepoint.h"
#include "platform/db/Table.h"

#include <QFileInfo>
#include <QtGlobal>

#include <memory>
#include <vector>

namespace {

constexpr std::int32_t StoppedAtRecordText = 99640;
constexpr std::int32_t StoppedAtStepText = 99641;
constexpr std::int32_t CancelledText = 99642;
constexpr std::int32_t ReadOnlyText = 99643;
constexpr std::int32_t NotStoredText = 99644;
constexpr std::int32_t NotDeletedText = 99645;
constexpr std::int32_t ImportCaptionText = 2913;
constexpr std::int32_t LoadingText = 2914;
constexpr std::int32_t DatabaseErrorText = 123010;

// Thrown between rows when the user asked to cancel; turned into EImportError by Execute.
struct ECancelRequested {};

// The stamps of the file are kept while the import writes, on every way out.
class TKeepStamps {
public:
    TKeepStamps() { SysDB->KeepStamps = true; }
    ~TKeepStamps() { SysDB->KeepStamps = false; }
    TKeepStamps(const TKeepStamps&) = delete;
    TKeepStamps& operator=(const TKeepStamps&) = delete;
};

void ReloadDefinitions(IDefinitionsEditor* editor)
{
    try {
        SysDB->LoadLists();
        if (editor)
            editor->RefillEditor();
    } catch (...) {
        // The file is as it was; lists that could not be read again keep what they hold until
        // the next load, and the import's own error is the one the user sees.
    }
}

} // namespace

TImportRun::TImportRun(IDefinitionsEditor* editor, db::TDatabase& importDatabase)
    : editor(editor), file(importDatabase), fileName(QFileInfo(importDatabase.FileName).fileName())
{
    if (fileName.isEmpty())
        fileName = importDatabase.Describe();
    if (!SysDB || SysDB->ReadOnly || SysDB->Database->ReadOnly)
        throw EImportError(Text(ReadOnlyText).arg(fileName), false);
    cancelFilter = std::make_unique<TImportCancelFilter>();
    panel = editor ? editor->CurrentProgressPanel : nullptr;
    if (!panel) {
        ownPanel = std::make_unique<TVuskProgressPanel>(editor ? editor->EditorWindow() : nullptr);
        panel = ownPanel.get();
        panel->SetCaption(Text(ImportCaptionText));
        panel->SetSubCaption(Text(LoadingText));
        panel->CenterInParent();
        panel->show();
        if (editor)
            editor->CurrentProgressPanel = panel;
    }
}

TImportRun::~TImportRun()
{
    if (ownPanel && editor)
        editor->CurrentProgressPanel = nullptr;
}

void TImportRun::SubCaption(std::int32_t textID) const
{
    panel->SetSubCaption(Text(textID));
}

void TImportRun::SubProgress(int maximum)
{
    subPosition = 0;
    panel->SetSubProgress(0, maximum);
    sinceShown.start();
}

void TImportRun::SubStep()
{
    ++subPosition;
    // Drawing the bar lets pending events run: often enough to see Escape, not for every row.
    if (sinceShown.elapsed() >= ShowEveryMs) {
        panel->SetSubPosition(subPosition);
        sinceShown.start();
    }
}

void TImportRun::SubDone()
{
    panel->SetSubPosition(subPosition);
}

void TImportRun::Step(TStep value)
{
    step = value;
    ClearRecord();
}

void TImportRun::CheckCancel() const
{
    if (cancelFilter->Requested())
        throw ECancelRequested{};
}

void TImportRun::Stored(bool stored)
{
    if (!stored)
        Refuse(Text(NotStoredText));
}

void TImportRun::Deleted(bool deleted)
{
    if (!deleted)
        Refuse(Text(NotDeletedText));
}

void TImportRun::Refuse(const QString& reason)
{
    throw std::runtime_error(reason.toStdString());
}

void TImportRun::OpenFileTable(db::TTable& table, const QString& name, const QString& index)
{
    table.TableName = name;
    table.IndexName = index;
    table.ReadOnly = true;
    table.Open();
}

QString TImportRun::Text(std::int32_t textID)
{
    return VuskCore ? VuskCore->GetText(textID) : QString();
}

QString TImportRun::Describe(const QString& reason) const
{
    if (recordText == 0)
        return Text(StoppedAtStepText).arg(fileName, Text(step), reason);
    const QString format = Text(recordText);
    QString record = format.arg(recordNumbers[0]);
    if (format.contains(QStringLiteral("%2")))
        record = record.arg(recordNumbers[1]);
    return Text(StoppedAtRecordText).arg(fileName, Text(step), record, reason);
}

void TImportRun::CommitHeldBack(db::TSavepoint& savepoint)
{
    // The copied texts, memos and alarms reach the lists as the savepoint is committed, one
    // record at a time: their observers hear of them once (and the alarm views rebuild once).
    std::vector<std::unique_ptr<TListUpdate>> updates;
    updates.push_back(std::make_unique<TListUpdate>(*SysDB->Texts));
    updates.push_back(std::make_unique<TListUpdate>(*SysDB->Memos));
    updates.push_back(std::make_unique<TListUpdate>(*SysDB->Alarms));
    if (editor) {
        for (int slot = 0; slot < IDefinitionsEditor::LanguageSlots; ++slot) {
            updates.push_back(std::make_unique<TListUpdate>(*editor->EditorTextList(slot)));
            updates.push_back(std::make_unique<TListUpdate>(*editor->EditorMemoList(slot)));
        }
    }
    savepoint.Commit();
}

QString TImportRun::Reason(const std::exception& error)
{
    // The database layer speaks English to the developer; the user reads the reason in his own
    // language, and the detail goes to the log.
    if (dynamic_cast<const db::EDatabaseError*>(&error)) {
        qWarning("Definitions import: %s", error.what());
        return Text(DatabaseErrorText);
    }
    return QString::fromStdString(error.what());
}

void TImportRun::CheckFile(const std::vector<TImportFileTable>& tables)
{
    Step(CheckingStep);
    try {
        CheckImportFile(file, tables);
    } catch (const std::exception& error) {
        throw EImportError(Describe(Reason(error)), false);
    }
}

void TImportRun::Execute(const std::vector<TImportFileTable>& tables, const std::function<void()>& work)
{
    CheckFile(tables);
    Step(OpeningStep);
    db::TDatabase& database = *SysDB->Database;
    try {
        db::TSavepoint savepoint(database);
        IDefinitionsEditor* reloadEditor = editor;
        database.WhenRolledBack([reloadEditor] { ReloadDefinitions(reloadEditor); });
        {
            TKeepStamps keepStamps;
            work();
            CheckCancel();
        }
        CommitHeldBack(savepoint);
    } catch (const ECancelRequested&) {
        throw EImportError(Text(CancelledText).arg(fileName), true);
    } catch (const EImportError&) {
        throw;
    } catch (const std::exception& error) {
        throw EImportError(Describe(Reason(error)), false);
    }
}
