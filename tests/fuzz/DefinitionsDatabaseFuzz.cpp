#include "defeditor/import/ImportApplicationFromAbs.h"
#include "defeditor/import/ImportDevicesFromAbs.h"
#include "defeditor/import/ImportError.h"
#include "DefinitionsFuzzSetup.h"
#include "localdb/SysDB.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"

#include <QByteArray>
#include <QStringList>
#include <sqlite3.h>

#include <cstdlib>
#include <exception>
#include <functional>
#include <memory>
#include <utility>

namespace {

using namespace definitionsfuzz;

// The rows of a definitions file's bytes.
QStringList ContentOfFile(const QByteArray& bytes)
{
    db::TDatabase file(QStringLiteral("FileAsItStood"));
    file.OpenImage(bytes);
    return Content(file);
}

// Rows written (kept or rolled back) on the connection and the schema's version: while both stand
// still, nothing in the file has changed.
std::pair<qint64, qint64> WriteMark(db::TDatabase& database)
{
    db::TQuery query(&database);
    query.SQL = QStringLiteral("SELECT total_changes(), (SELECT schema_version FROM pragma_schema_version)");
    query.Open();
    return {query.Fields(0).AsLargeInt(), query.Fields(1).AsLargeInt()};
}

// The sample definitions with an editor over them, opened once and kept from input to input:
// opening them and loading their lists took most of each run. After an input whose import was
// committed, the file is put back as it stood opened and the lists are read from it again, so
// every input starts from the sample as it was built. A failed import is checked to leave the
// file as it was and reads the lists again itself, as it does for the engineer, so the next input
// starts from what the program made of that. Each reload keeps the records it replaced (the
// program may still point at them) and refreshes their parameter lists with the rest, so reloads
// grow slower: the sample is opened afresh every few inputs (16 ran fastest, against 6 and 64).
class SampleDefinitionsOpen {
public:
    SampleDefinitionsOpen()
    {
        // Texts the run has no text database for warn on every input; the run need not read them.
        qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
    }
    TSysDB& Sys()
    {
        if (!sys)
            Open();
        return *sys;
    }
    Editor& TheEditor()
    {
        if (!sys)
            Open();
        return *editor;
    }
    // After an input that committed an import: the file and the lists loaded from it are as
    // opened again.
    void Reset(bool committed)
    {
        if (!sys)
            return;
        if (++inputsSinceOpen >= InputsPerOpening) {
            editor.reset();
            sys.reset();
            return;
        }
        if (!committed)
            return;
        PutBackOpenedFile();
        sys->LoadLists();
        for (int slot = 0; slot < IDefinitionsEditor::LanguageSlots; ++slot) {
            editor->EditorTextList(slot)->Load();
            editor->EditorMemoList(slot)->Load();
        }
    }

private:
    static constexpr int InputsPerOpening = 16;

    void Open()
    {
        sys = OpenSampleCopy();
        editor = std::make_unique<Editor>(sys->Database.get());
        // Opening writes the sample's corrections, stamped with the time: the file is kept as it
        // stands now.
        opened = std::make_unique<db::TDatabase>(QStringLiteral("OpenedSample"));
        opened->OpenImage(ReadFuzzFile(sys->Database->FileName));
        inputsSinceOpen = 0;
    }

    void PutBackOpenedFile()
    {
        sqlite3_backup* copy = sqlite3_backup_init(sys->Database->Handle(), "main", opened->Handle(), "main");
        if (!copy || sqlite3_backup_step(copy, -1) != SQLITE_DONE || sqlite3_backup_finish(copy) != SQLITE_OK)
            std::abort();
    }

    std::unique_ptr<TSysDB> sys;
    std::unique_ptr<Editor> editor;
    std::unique_ptr<db::TDatabase> opened;
    int inputsSinceOpen = 0;
};

SampleDefinitionsOpen& Sample()
{
    static auto* sample = new SampleDefinitionsOpen; // lives for the whole run
    return *sample;
}

// Runs one import; a failure must be the import's own, and must leave the file as it was. A
// rolled-back write puts back every page it changed, so the file's bytes are compared first and
// its rows only when they differ: reading every row took a third of each run. Returns whether
// the import committed a write.
bool ImportChecked(db::TDatabase& sysDatabase, const std::function<void()>& import)
{
    const auto markBefore = WriteMark(sysDatabase);
    // Committed writes are whole in the file: it is read as the import finds it.
    const QByteArray before = ReadFuzzFile(sysDatabase.FileName);
    try {
        import();
    } catch (const EImportError&) {
        if (WriteMark(sysDatabase) == markBefore)
            return false;
        const QByteArray after = ReadFuzzFile(sysDatabase.FileName);
        if (after != before && Content(sysDatabase) != ContentOfFile(before))
            std::abort();
        return false;
    }
    return WriteMark(sysDatabase) != markBefore;
}

} // namespace

// The input is an export file's bytes, merged as an application export and, when it has device
// tables, as a device export into the sample definitions as they were built: nothing crashes, no
// error escapes but the import's own, and a failed import changes nothing.
int FuzzDefinitionsDatabase(const std::uint8_t* data, std::size_t size)
{
    db::TDatabase file(QStringLiteral("ImportDB"));
    file.FileName = QStringLiteral("fuzz.abs");
    try {
        file.OpenImage(QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)));
    } catch (const std::exception&) {
        return 0; // no database: the launchers say so before an import is asked
    }

    SampleDefinitionsOpen& sample = Sample();
    db::TDatabase& sysDatabase = *sample.Sys().Database;
    bool committed = false;
    try {
        committed = ImportChecked(sysDatabase, [&] { ImportApplicationFromAbs(&sample.TheEditor(), file); });
        if (file.TableExists(QStringLiteral("Devices")) && file.TableExists(QStringLiteral("DeviceVersions")))
            committed |= ImportChecked(sysDatabase, [&] { ImportDevicesFromAbs(&sample.TheEditor(), file); });
    } catch (...) {
        std::abort();
    }
    sample.Reset(committed);
    return 0;
}
