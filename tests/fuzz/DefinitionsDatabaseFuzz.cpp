#include "defeditor/import/ImportApplicationFromAbs.h"
#include "defeditor/import/ImportDevicesFromAbs.h"
#include "defeditor/import/ImportError.h"
#include "DefinitionsFuzzSetup.h"
#include "defeditor/model/DefinitionsEditor.h"
#include "localdb/SysDB.h"
#include "localdb/TableMemos.h"
#include "localdb/TableStrings.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"

#include <QByteArray>
#include <QFile>
#include <QStringList>
#include <QWidget>

#include <array>
#include <cstdlib>
#include <exception>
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

// Runs one import; a failure must be the import's own, and must leave the file as it was. The rows
// after it are read only when some were written: reading every row took a third of each run.
void ImportChecked(db::TDatabase& sysDatabase, const std::function<void()>& import)
{
    const auto markBefore = WriteMark(sysDatabase);
    const QStringList before = Content(sysDatabase);
    try {
        import();
    } catch (const EImportError&) {
        if (WriteMark(sysDatabase) != markBefore && Content(sysDatabase) != before)
            std::abort();
    }
}

} // namespace

// The input is an export file's bytes, merged as an application export and, when it has device
// tables, as a device export into a fresh copy of the sample definitions: nothing crashes, no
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

    auto sys = OpenSampleCopy();
    Editor editor(sys->Database.get());
    try {
        ImportChecked(*sys->Database, [&] { ImportApplicationFromAbs(&editor, file); });
        if (file.TableExists(QStringLiteral("Devices")) && file.TableExists(QStringLiteral("DeviceVersions")))
            ImportChecked(*sys->Database, [&] { ImportDevicesFromAbs(&editor, file); });
    } catch (...) {
        std::abort();
    }
    return 0;
}
