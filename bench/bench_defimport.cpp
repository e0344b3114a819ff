// The merge of a large application export into the sample definitions, against SQLite inserting
// the same rows into an empty copy of the schema, and a second merge that finds nothing newer.
// The merge of device exports of growing size, against the application merge of as many rows.

#include "app/core/MessageDialogs.h"
#include "defeditor/import/ImportApplicationFromAbs.h"
#include "defeditor/import/ImportApplicationFromXml.h"
#include "defeditor/import/ImportDevicesFromAbs.h"
#include "defeditor/import/XmlDocument.h"
#include "defeditor/model/DefinitionsEditor.h"
#include "tests/support/ListsOnlyDefinitionsEditor.h"
#include "localdb/DeviceRecords.h"
#include "localdb/SysDB.h"
#include "model/KPTObject.h"
#include "localdb/TableMemos.h"
#include "localdb/TableStrings.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/db/Statement.h"

#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QTemporaryDir>
#include <QWidget>
#include <benchmark/benchmark.h>

#include <array>
#include <cstdio>
#include <map>
#include <memory>
#include <utility>

namespace {

// ZUR_SYSDB_SQL_DIR has to be a string literal macro, because it is joined to "/%1.sql" at compile
// time; `name` is the script's file name without the extension.
QString ReadSql(const QString& name)
{
    QFile file(QStringLiteral(ZUR_SYSDB_SQL_DIR "/%1.sql").arg(name));
    file.open(QIODevice::ReadOnly);
    return QString::fromUtf8(file.readAll());
}

// Returns only the head of a statement, ending in a space, so the caller has to append the INSERT
// that reads from `seq`. The rows run from 0 to count - 1: a count of 3 gives 0, 1, 2. The first
// SELECT has no condition, so even a count of 0 yields the row 0.
QString Numbers(int count)
{
    return QStringLiteral("WITH RECURSIVE seq(n) AS (SELECT 0 UNION ALL SELECT n + 1 FROM seq WHERE n + 1 < %1) ")
        .arg(count);
}

// `parameters` parameters in groups of 25 of application AT 500, texts in two languages (of the
// parameters too with `parameterTexts`), 200 enumerations of three items, 20 units, one alarm per
// group.
QString ExportRows(int parameters = 50000, bool parameterTexts = true)
{
    // `parameters` should be a multiple of 25. The parameter rows compute their group as 5000 + n
    // / 25, so a remainder would point at a group that is not inserted. 50,000 gives 2,000 groups,
    // and the 1,062,500 of ScaledExport give 42,500.
    const int groups = parameters / 25;
    // Text numbers are kept in separate ranges: parameters from 10000, groups from 200000, items
    // from 300000. With parameter texts, `parameters` + 2000 must therefore not exceed 190,000,
    // and there is room for 100,000 groups. As an example of a parameter row, n = 30 becomes PN 5
    // and ParID 6 of group 5001, with Typedef 512, unit 11 and enumeration 31. EnumItemsCache
    // repeats the item texts of language 2, so its numbering n * 3 to n * 3 + 2 has to follow the
    // n / 3 + 1 of EnumItems.
    return QStringLiteral("CREATE TABLE EnumItemsCache (EnumID INTEGER, CommaText BLOB);"
                          "INSERT INTO Applications (AppID, Created, Modified, Class, AT, FK_TextID) "
                          "VALUES (7, 46000.0, 46000.0, 1, 500, 0);") +
           (parameterTexts ? Numbers(parameters + 2000) +
                                 QStringLiteral("INSERT INTO Texts SELECT 10000 + n, l.id, 46000.0, 'text ' || n || "
                                                "'/' || l.id FROM seq, (SELECT 1 AS id UNION ALL SELECT 2) l;")
                           : QString()) +
           Numbers(600) +
           QStringLiteral("INSERT INTO Texts SELECT 300000 + n, l.id, 46000.0, 'item ' || n || '/' || l.id FROM seq, "
                          "(SELECT 1 AS id UNION ALL SELECT 2) l;") +
           Numbers(600) +
           QStringLiteral("INSERT INTO EnumItems (EnumID, ItemID, Created, Modified, FK_TextID, InternalName, "
                          "\"Default\") SELECT n / 3 + 1, n % 3, 46000.0, 46000.0, 300000 + n, 'i', 0 FROM seq;") +
           Numbers(200) +
           QStringLiteral("INSERT INTO EnumItemsCache SELECT n + 1, CAST('\"0=item ' || (n * 3) || '/2\",\"1=item ' || "
                          "(n * 3 + 1) || '/2\",\"2=item ' || (n * 3 + 2) || '/2\"' AS BLOB) FROM seq;") +
           Numbers(20) +
           QStringLiteral("INSERT INTO Units (UnitID, Created, Modified, FK_TextID, Factor, Bias, Unit, FK_QuantityID) "
                          "SELECT n + 1, 46000.0, 46000.0, 0, 1, 0, 'unit ' || n, 1 FROM seq;") +
           Numbers(groups) +
           QStringLiteral("INSERT INTO Groups (GroupID, Created, Modified, InternalName, FK_AppID, FK_TextID, "
                          "FK_MemoID, LastParID) SELECT 5000 + n, 46000.0, 46000.0, 'G' || n, 7, 200000 + n, 0, 25 "
                          "FROM seq;") +
           Numbers(groups) +
           QStringLiteral("INSERT INTO Texts SELECT 200000 + n, l.id, 46000.0, 'group ' || n FROM seq, "
                          "(SELECT 1 AS id UNION ALL SELECT 2) l;") +
           Numbers(parameters) +
           QStringLiteral("INSERT INTO Pars (ID, Created, Modified, DefStamp, FK, PN, ParID, SortOrder, Typedef, "
                          "SystemUnitID, ViewUnitID, VersionBegin, VersionEnd, FK_TextID, Min, Max, FK_EnumID) "
                          "SELECT n + 1, 46000.0, 46000.0, 46000.0, 5000 + n / 25, n % 25, n % 25 + 1, 0, "
                          "CASE WHEN n % 5 = 0 THEN 512 ELSE 12 END, n % 20 + 1, 0, 0, 4294967295, %1, 0, "
                          "100, CASE WHEN n % 5 = 0 THEN n % 200 + 1 ELSE 0 END FROM seq;")
                   .arg(parameterTexts ? QStringLiteral("10000 + n") : QStringLiteral("0")) +
           Numbers(groups) +
           QStringLiteral("INSERT INTO Alarms (ID, Created, Modified, FK_AppID, FK_GroupID, AlarmCode, Level, "
                          "FK_TextID, FK_MemoID, AppVersionStart, AppVersionEnd) SELECT n + 1, 46000.0, 46000.0, 0, "
                          "5000 + n, 1, 1, 200000 + n, 0, 0, 4294967295 FROM seq;");
}

// A device version's configuration: two memory banks.
QByteArray DeviceConfig()
{
    TKPTObject config;
    config.AddInt16(2, 2);
    // The two address ranges adjoin without overlapping: the first child gets 0x0000 to 0x0fff,
    // the second 0x1000 to 0x1fff.
    for (int i = 0; i < 2; ++i) {
        TKPTNode* area = config.AddChild(3);
        area->AddInt32(1, i);
        area->AddInt32(2, 0x1000 * i);
        area->AddInt32(3, 0x1000 * i + 0xfff);
    }
    return config.SaveToBytes();
}

// A text group of two languages.
void AppendTexts(QByteArray& xml, const char* element, const char* text, int number)
{
    // snprintf cuts off what does not fit, which would lose the closing tag and break the
    // document, so a longer text or element name needs a larger buffer. Nothing is escaped either:
    // `element` and `text` must be plain XML as passed.
    char buffer[256];
    std::snprintf(buffer, sizeof buffer,
                  "<%s><Text FK_LangID=\"1\" Stamp=\"46000\">%s %d/1</Text>"
                  "<Text FK_LangID=\"2\" Stamp=\"46000\">%s %d/2</Text></%s>",
                  element, text, number, text, number, element);
    xml += buffer;
}

// The same application as an XML export: 50,000 parameters in 2,000 groups, texts in two
// languages, 200 enumerations of three items, 20 units, one alarm per group.
QByteArray XmlExport()
{
    // Nesting stands in for the foreign keys of the table export: Pars sit inside their Groups,
    // and Groups and Alarms inside Applications, which stays open until the alarms are written.
    // EnumItems and Units are siblings of Applications under SysDB.
    QByteArray xml = "<?xml version=\"1.0\"?><SysDB><Applications><AppID>7</AppID><Created>46000</Created>"
                     "<Modified>46000</Modified><Class>1</Class><AT>500</AT><InternalName>A</InternalName>"
                     "<Manager/><AlarmIdent/><ExportedDate>46000</ExportedDate>";
    // Reserved up front because the document grows by well over a hundred thousand small appends,
    // which would otherwise reallocate and copy the bytes repeatedly.
    xml.reserve(40 * 1024 * 1024);
    char buffer[1024];
    // Each record is written in steps: its opening tag and plain fields through `buffer`, then its
    // texts, then its closing tag. Changing the order would put the texts outside their record.
    for (int group = 0; group < 2000; ++group) {
        std::snprintf(buffer, sizeof buffer,
                      "<Groups><GroupID>%d</GroupID><Created>46000</Created><Modified>46000</Modified>"
                      "<InternalName>G%d</InternalName><LastParID>25</LastParID><DefStamp>46000</DefStamp>",
                      5000 + group, group);
        xml += buffer;
        AppendTexts(xml, "FK_TextID", "group", group);
        // `n` counts through all groups, as in ExportRows, so both exports derive the same values
        // from it: group 1 holds n = 25 to 49, and n = 30 again gets PN 5, unit 11 and enumeration
        // 31.
        for (int n = group * 25; n < group * 25 + 25; ++n) {
            const bool enumerated = n % 5 == 0;
            // The VersionEnd of -1 has the same 32 bits as the 4294967295 in ExportRows. The
            // formatted record must stay below 1,024 characters, or snprintf drops its tail.
            std::snprintf(buffer, sizeof buffer,
                          "<Pars><Created>46000</Created><Modified>46000</Modified><DefStamp>46000</DefStamp>"
                          "<PN>%d</PN><ParID>%d</ParID><SortOrder>0</SortOrder><Mask>0</Mask><Typedef>%d</Typedef>"
                          "<Options>0</Options><FK_UnitID>%d</FK_UnitID><VersionBegin>0</VersionBegin>"
                          "<VersionEnd>-1</VersionEnd><InternalName>P%d</InternalName><UserPrivilege>0"
                          "</UserPrivilege><Factor>1</Factor><Min>0</Min><Max>100</Max><Increment>1</Increment>"
                          "<FK_MemoID/><FK_EnumID>%d</FK_EnumID><Class>0</Class><Format/><DefUserMin>0</DefUserMin>"
                          "<DefUserMax>0</DefUserMax>",
                          n % 25, n % 25 + 1, enumerated ? 512 : 12, n % 20 + 1, n, enumerated ? n % 200 + 1 : 0);
            xml += buffer;
            AppendTexts(xml, "FK_TextID", "text", n);
            xml += "</Pars>";
        }
        xml += "</Groups>";
    }
    for (int group = 0; group < 2000; ++group) {
        std::snprintf(buffer, sizeof buffer,
                      "<Alarms><ID>%d</ID><Created>46000</Created><Modified>46000</Modified><FK_AppID>0</FK_AppID>"
                      "<Class>1</Class><AlarmCode>1</AlarmCode><FK_MemoID/><AppVersionStart>0</AppVersionStart>"
                      "<AppVersionEnd>-1</AppVersionEnd>",
                      group + 1);
        xml += buffer;
        AppendTexts(xml, "FK_TextID", "group", group);
        xml += "</Alarms>";
    }
    xml += "</Applications>";
    // Three consecutive numbers share an enumeration: n = 3, 4 and 5 become items 0, 1 and 2 of
    // EnumID 2.
    for (int n = 0; n < 600; ++n) {
        std::snprintf(buffer, sizeof buffer,
                      "<EnumItems><EnumID>%d</EnumID><ItemID>%d</ItemID><Created>46000</Created>"
                      "<Modified>46000</Modified><InternalName>i</InternalName><Default>False</Default>",
                      n / 3 + 1, n % 3);
        xml += buffer;
        AppendTexts(xml, "FK_TextID", "item", n);
        xml += "</EnumItems>";
    }
    for (int n = 0; n < 20; ++n) {
        std::snprintf(buffer, sizeof buffer,
                      "<Units><UnitID>%d</UnitID><FK_QuantityID>1</FK_QuantityID><Created>46000</Created>"
                      "<Modified>46000</Modified><Unit>unit %d</Unit><FK_TextID/><Position>0</Position></Units>",
                      n + 1, n);
        xml += buffer;
    }
    return xml + "</SysDB>";
}

class Editor : public TListsOnlyDefinitionsEditor {
public:
    explicit Editor(db::TDatabase* database) : TListsOnlyDefinitionsEditor(database, 2, true) {}
};

// The export file and the sample definitions, made once.
struct Files {
    Files()
    {
        exportPath = folder.filePath(QStringLiteral("export.sqlite"));
        // The schema script goes first, since the rows are inserted into its tables.
        // EnumItemsCache is the exception: ExportRows creates that table itself.
        db::BuildDatabaseFile(exportPath, {ReadSql(QStringLiteral("schema")), ExportRows()});
        samplePath = folder.filePath(QStringLiteral("sample.sqlite"));
        QStringList scripts;
        for (const char* name : {"schema", "sample", "chambers", "chamberpages", "strategy", "canbus", "odh"})
            scripts << ReadSql(QString::fromLatin1(name));
        db::BuildDatabaseFile(samplePath, scripts);
        xml = XmlExport();
    }
    // Owns the directory of every database made here, and removes it with its contents when the
    // Files object is destroyed. Scratch and target files therefore need no cleanup of their own.
    QTemporaryDir folder;
    QString exportPath;
    QString samplePath;
    QByteArray xml;
};

// Built on the first call and kept until the program exits. The benchmarks reach it before their
// loop or while the timing is paused, so the cost of making the files is not measured, whichever
// benchmark runs first.
Files& SharedFiles()
{
    static Files files;
    return files;
}

// A fresh copy of the sample definitions with its editor, and an export (the shared one unless
// given) opened.
struct Run {
    explicit Run(const QString& name, const QString& exportPath = SharedFiles().exportPath)
    {
        Files& files = SharedFiles();
        const QString path = files.folder.filePath(name);
        // QFile::copy does not overwrite an existing file, so one left by an earlier Run of the
        // same name has to go first, or the merge would start from definitions that are already
        // merged.
        QFile::remove(path);
        QFile::copy(files.samplePath, path);
        sys = std::make_unique<TSysDB>(false, path);
        sys->SetLanguage(2);
        editor = std::make_unique<Editor>(sys->Database.get());
        file.FileName = exportPath;
        // The export is shared between runs and benchmarks; opening it read-only keeps each merge
        // starting from the same rows.
        file.ReadOnly = true;
        file.Open();
    }
    // The order of the members matters: `editor` holds a plain pointer to the database of `sys`,
    // and members are destroyed in reverse order, so the editor goes before the database it points
    // to.
    std::unique_ptr<TSysDB> sys;
    std::unique_ptr<Editor> editor;
    db::TDatabase file{QStringLiteral("ImportDB")};
};

// total_changes() counts the rows inserted, updated or deleted through this connection since it
// was opened. It has to be asked on the connection the editor writes through, and only the
// difference of two calls says what happened in between.
std::int64_t ChangesOf(TSysDB& sys)
{
    db::TQuery query(sys.Database.get());
    query.SQL = QStringLiteral("SELECT total_changes()");
    query.Open();
    return query.Fields(0).AsLargeInt();
}

void MergeExport(benchmark::State& state)
{
    int run = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // `files` is local to the loop body, so unlike in MergeDeviceExport its destruction falls
        // into the measured time. The counter gives each iteration its own database file, starting
        // with merge1.sqlite.
        Run files(QStringLiteral("merge%1.sqlite").arg(++run));
        state.ResumeTiming();
        ImportApplicationFromAbs(files.editor.get(), files.file);
    }
}
BENCHMARK(MergeExport)->Unit(benchmark::kMillisecond)->Iterations(1);

void MergeExportAgain(benchmark::State& state)
{
    Run files(QStringLiteral("again.sqlite"));
    // This first merge runs before the loop and is not timed; it brings the definitions up to the
    // state of the export, so that the timed merge meets rows it already has.
    ImportApplicationFromAbs(files.editor.get(), files.file);
    std::int64_t written = 0;
    for (auto _ : state) {
        const std::int64_t before = ChangesOf(*files.sys);
        ImportApplicationFromAbs(files.editor.get(), files.file);
        // Summed over the iterations. A merge that writes nothing leaves the count unchanged and
        // adds 0, so the counter shows whether the second merge really found nothing to do.
        written += ChangesOf(*files.sys) - before;
    }
    state.counters["rows written"] = static_cast<double>(written);
}
BENCHMARK(MergeExportAgain)->Unit(benchmark::kMillisecond)->Iterations(1);

// Device exports of 16 versions per device (device types are 16 bits: 1,000,000 versions are
// 62,500 devices), and application exports of as many parameter rows as a device export has
// rows, without parameter texts; each made once per size.
constexpr int VersionsPerDevice = 16;

QString DeviceExportRows(int versions)
{
    // `versions` should be a multiple of 16, or the last versions would name a device that is not
    // inserted. Row n = 20 becomes version 5 of device 1001. With 1,000,000 versions the highest
    // device type is 63,499, which still fits into 16 bits. The first arg() replaces both %1, the
    // second puts the same configuration into every row as a hex blob.
    return Numbers(versions / VersionsPerDevice) +
           QStringLiteral("INSERT INTO Devices SELECT 1000 + n, 46000.0, 46000.0, 'Device ' || n, 0, 46000.0 "
                          "FROM seq;") +
           Numbers(versions) +
           QStringLiteral("INSERT INTO DeviceVersions (ID, Created, Modified, DeviceType, Version, KernelVersion, "
                          "FK_MemoID, Config) SELECT n + 1, 46000.0, 46000.0, 1000 + n / %1, n % %1 + 1, 7, 0, "
                          "X'%2' FROM seq;")
               .arg(VersionsPerDevice)
               .arg(QString::fromLatin1(DeviceConfig().toHex()));
}

QString ScaledExport(bool devices, int versions)
{
    // Remembers the exports already built. An empty path marks one not made yet, as operator[]
    // inserts an empty string for a new key; `path` is a reference into the map, so assigning it
    // also stores the entry.
    static std::map<std::pair<bool, int>, QString> made;
    QString& path = made[{devices, versions}];
    if (path.isEmpty()) {
        path = SharedFiles().folder.filePath(
            QStringLiteral("%1-%2.sqlite").arg(devices ? QStringLiteral("devices") : QStringLiteral("app")).arg(versions));
        // Devices and versions together: 1,000,000 versions plus 62,500 devices make 1,062,500
        // rows, and the application export gets that number of parameters.
        const int rows = versions + versions / VersionsPerDevice;
        db::BuildDatabaseFile(path, {ReadSql(QStringLiteral("schema")),
                                     devices ? DeviceExportRows(versions) : ExportRows(rows, false)});
    }
    return path;
}

// The merge of a device export of `versions` versions into the sample definitions (processor
// time of the whole process).
void MergeDeviceExport(benchmark::State& state)
{
    const auto versions = static_cast<int>(state.range(0));
    // Fetched before the loop, so that building the export stays out of the measurement.
    const QString exportPath = ScaledExport(true, versions);
    std::unique_ptr<Run> files; // freed after the measure: freeing the lists is no part of the merge
    for (auto _ : state) {
        state.PauseTiming();
        // The old Run must be gone before the new one is built, because both use the same file
        // name. The assignment alone would construct the new Run first, while the old one still
        // has the database open.
        files.reset();
        files = std::make_unique<Run>(QStringLiteral("devices.sqlite"), exportPath);
        state.ResumeTiming();
        ImportDevicesFromAbs(files->editor.get(), files->file);
    }
    state.counters["rows"] = static_cast<double>(versions + versions / VersionsPerDevice);
    // Read from the target after the merge, not from the export. `files` is still null if the loop
    // body never ran, and the counter is then 0.
    state.counters["local versions"] = files ? static_cast<double>(files->sys->DeviceVersions->Count()) : 0.0;
}
BENCHMARK(MergeDeviceExport)
    ->Arg(10000)
    ->Arg(100000)
    ->Arg(1000000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->MeasureProcessCPUTime();

// The application merge of as many rows, as the yardstick of the device merge.
void MergeApplicationExportOfAsManyRows(benchmark::State& state)
{
    const auto versions = static_cast<int>(state.range(0));
    const QString exportPath = ScaledExport(false, versions);
    std::unique_ptr<Run> files;
    for (auto _ : state) {
        state.PauseTiming();
        files.reset();
        files = std::make_unique<Run>(QStringLiteral("application.sqlite"), exportPath);
        state.ResumeTiming();
        ImportApplicationFromAbs(files->editor.get(), files->file);
    }
    // Counts the parameters alone; groups with their texts and alarms, enumerations and units are
    // merged on top of these.
    state.counters["rows"] = static_cast<double>(versions + versions / VersionsPerDevice);
}
BENCHMARK(MergeApplicationExportOfAsManyRows)
    ->Arg(1000000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->MeasureProcessCPUTime();

// SQLite alone: every row of the tables of `sourcePath` into an empty copy of the schema, one
// prepared statement per table, in one transaction.
void InsertRowsOf(benchmark::State& state, const QString& sourcePath)
{
    Files& files = SharedFiles();
    int run = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const QString path = files.folder.filePath(QStringLiteral("plain%1.sqlite").arg(++run));
        QFile::remove(path);
        // EnumItemsCache is added by hand, as in ExportRows, so that each table copied below
        // exists in the target.
        db::BuildDatabaseFile(path, {ReadSql(QStringLiteral("schema")),
                                     QStringLiteral("CREATE TABLE EnumItemsCache (EnumID INTEGER, CommaText BLOB);")});
        db::TDatabase target;
        target.FileName = path;
        target.Open();
        db::TDatabase source;
        source.FileName = sourcePath;
        source.ReadOnly = true;
        source.Open();
        state.ResumeTiming();
        // One transaction around all tables, since SQLite would otherwise commit after every
        // single row. The COMMIT at the end is part of the measured time.
        target.ExecuteScript(QStringLiteral("BEGIN"));
        for (const char* name : {"Texts", "EnumItems", "EnumItemsCache", "Units", "Applications", "Groups", "Pars",
                                 "Alarms"}) {
            const QString table = QString::fromLatin1(name);
            db::TStatement read(source.Handle(), QStringLiteral("SELECT * FROM ") + table, table);
            // The column count comes from the source, and values are matched by position alone: a
            // table of three columns gives VALUES (?,?,?). Source and target must therefore have
            // the same columns in the same order.
            const int columns = read.ColumnCount();
            QStringList marks;
            for (int i = 0; i < columns; ++i)
                marks << QStringLiteral("?");
            db::TStatement insert(target.Handle(),
                                  QStringLiteral("INSERT INTO %1 VALUES (%2)").arg(table, marks.join(QLatin1Char(','))),
                                  table);
            while (read.Step()) {
                // Columns are read from 0 but parameters are bound from 1.
                for (int i = 0; i < columns; ++i)
                    insert.Bind(i + 1, read.Column(i));
                insert.Step();
                // The statement has to be reset before it can be bound and run for the next row.
                insert.Reset();
            }
        }
        target.ExecuteScript(QStringLiteral("COMMIT"));
    }
}

void InsertExportRows(benchmark::State& state)
{
    // The argument is evaluated before InsertRowsOf starts, so the export exists before the timing
    // begins.
    InsertRowsOf(state, SharedFiles().exportPath);
}
BENCHMARK(InsertExportRows)->Unit(benchmark::kMillisecond)->Iterations(3);

// The XML export converted into a scratch database made beforehand; with `parse`, the document is
// read from its bytes inside the measured time. The question to import is answered No.
void ConvertXml(benchmark::State& state, bool parse)
{
    Files& files = SharedFiles();
    // One target serves all iterations: with the import declined, the conversion writes to the
    // scratch file and leaves these definitions as they were.
    Run target(QStringLiteral("xml.sqlite"));
    // The runner applies to the whole process. Without this one, a dialog would wait for a user in
    // the middle of the measurement; the previous runner is kept and put back after the loop.
    const TDialogRunner previous = SetDialogRunner([](QDialog&) { return mrNo; });
    int run = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // The two modes use different names so that neither touches the other's files.
        // InsertConvertedRows reads converted1.sqlite, so that prefix and the count starting at 1
        // must stay as they are.
        const QString scratchPath = files.folder.filePath((parse ? QStringLiteral("loaded%1.sqlite") : QStringLiteral("converted%1.sqlite")).arg(++run));
        {
            // The inner block ends the life of `made` before the import is given the same file by
            // its path.
            db::TDatabase made;
            OpenScratchDatabase(made, scratchPath);
        }
        TXmlDocument document;
        // Exactly one of the two Parse calls runs: here with the timing paused, or below within
        // the measured time. The document has to outlive the import, which works on an element of
        // it.
        if (!parse)
            document.Parse(files.xml);
        state.ResumeTiming();
        if (parse)
            document.Parse(files.xml);
        ImportApplicationFromXml(target.editor.get(), document.FirstChildElement("SysDB"), scratchPath);
    }
    SetDialogRunner(previous);
}

void LoadAndConvertXml(benchmark::State& state)
{
    // The difference between this result and that of ConvertXmlOnly is the cost of parsing the
    // document.
    ConvertXml(state, true);
}
BENCHMARK(LoadAndConvertXml)->Unit(benchmark::kMillisecond)->Iterations(1);

void ConvertXmlOnly(benchmark::State& state)
{
    ConvertXml(state, false);
}
BENCHMARK(ConvertXmlOnly)->Unit(benchmark::kMillisecond)->Iterations(1);

// SQLite alone: the rows the conversion wrote, as above.
void InsertConvertedRows(benchmark::State& state)
{
    // The file is left by the first iteration of ConvertXmlOnly, which must have run earlier in
    // the same process. Registration order sees to that, but a benchmark filter has to select
    // both.
    InsertRowsOf(state, SharedFiles().folder.filePath(QStringLiteral("converted1.sqlite")));
}
BENCHMARK(InsertConvertedRows)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv)
{
    // Created first because the benchmarks use Qt dialogs and widgets need an application object.
    // It also takes Qt's own options out of the arguments before the benchmark library reads the
    // rest.
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
