#include "defeditor/import/ImportApplicationFromAbs.h"
#include "defeditor/import/ImportDevicesFromAbs.h"
#include "defeditor/import/ImportError.h"
#include "DefinitionsFuzzSetup.h"
#include "localdb/SysDB.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"

#include <QByteArray>
#include <QStringList>

#include <cstdlib>
#include <exception>
#include <functional>
#include <memory>
#include <utility>

namespace {

using namespace definitionsfuzz;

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
// opening them and loading their lists took most of each run. An input that wrote to the file
// leaves a fresh copy behind it, so every input starts from the sample as it was built.
class SampleDefinitionsOpen {
public:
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
    // The rows of the sample as opened, read once per opening.
    const QStringList& SampleRows()
    {
        if (sampleRows.isEmpty())
            sampleRows = Content(*Sys().Database);
        return sampleRows;
    }
    // After an input: the file and the lists loaded from it are made anew when it was written to.
    void ResetIfWritten()
    {
        if (sys && WriteMark(*sys->Database) != openMark) {
            editor.reset();
            sys.reset();
        }
    }
    bool Written() { return WriteMark(*Sys().Database) != openMark; }

private:
    void Open()
    {
        sys = OpenSampleCopy();
        editor = std::make_unique<Editor>(sys->Database.get());
        openMark = WriteMark(*sys->Database);
        // Opening writes the sample's corrections, stamped with the time: each copy has rows of its own.
        sampleRows.clear();
    }

    std::unique_ptr<TSysDB> sys;
    std::unique_ptr<Editor> editor;
    std::pair<qint64, qint64> openMark;
    QStringList sampleRows;
};

SampleDefinitionsOpen& Sample()
{
    static auto* sample = new SampleDefinitionsOpen; // lives for the whole run
    return *sample;
}

// Runs one import; a failure must be the import's own, and must leave the file as it was. The rows
// (`before`: those ahead of the import) are compared only when a failed import wrote some: reading
// every row took a third of each run.
void ImportChecked(db::TDatabase& sysDatabase, const QStringList& before, const std::function<void()>& import)
{
    const auto markBefore = WriteMark(sysDatabase);
    try {
        import();
    } catch (const EImportError&) {
        if (WriteMark(sysDatabase) != markBefore && Content(sysDatabase) != before)
            std::abort();
    }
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
    try {
        ImportChecked(sysDatabase, sample.SampleRows(), [&] { ImportApplicationFromAbs(&sample.TheEditor(), file); });
        if (file.TableExists(QStringLiteral("Devices")) && file.TableExists(QStringLiteral("DeviceVersions"))) {
            const QStringList before = sample.Written() ? Content(sysDatabase) : sample.SampleRows();
            ImportChecked(sysDatabase, before, [&] { ImportDevicesFromAbs(&sample.TheEditor(), file); });
        }
    } catch (...) {
        std::abort();
    }
    sample.ResetIfWritten();
    return 0;
}
