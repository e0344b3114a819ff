// The editor on large definitions: the window created and first shown, and raised from one to
// four language columns, over the shared synthetic definitions with captions in the four
// languages of the program; a grid model raised from one to five languages (every lookup in
// memory), and the rows of a parameter export with everything they refer to.
#include "OffscreenBenchmarks.h"
#include "../tests/defeditor/AlarmTestModel.h"
#include "SyntheticDefinitions.h"
#include "BenchGrabs.h"
#include "PaintCounter.h"

#include "app/core/CoreGlobals.h"
#include "app/core/UserSettings.h"
#include "app/core/VuskCore.h"
#include "app/explorer/VuskTreeView.h"
#include "defeditor/form/FormAppSetup2.h"
#include "defeditor/nodes/EditorOfTree.h"
#include "defeditor/nodes/NodeDBApplication.h"
#include "localdb/DefAlarm.h"
#include "localdb/DefApplication.h"
#include "localdb/VersionsList.h"
#include "platform/sys/Registry.h"
#include "platform/sys/MainForm.h"
#include "platform/ui/KeyCodes.h"
#include "platform/sys/MessageTarget.h"
#include "app/explorer/ExplorerSearches.h"
#include "defeditor/form/EditorSession.h"
#include "defeditor/nodes/NodeDBAppGroup.h"
#include "defeditor/nodes/NodeDBRootFolder.h"
#include "localdb/DefAppGroup.h"

#include "controls/VuskColumn.h"
#include "defeditor/model/AlarmsInfoList.h"
#include "defeditor/model/ApplicationExport.h"
#include "defeditor/model/UnitsInfoList.h"
#include "defeditor/model/AppGroupsInfoList.h"
#include "defeditor/model/AppInfoList.h"
#include "defeditor/model/ColorValuesInfoList.h"
#include "defeditor/model/DevicesInfoList.h"
#include "defeditor/model/EnumItemsInfoList.h"
#include "defeditor/model/EnumListChanges.h"
#include "controls/VuskListBox.h"
#include "localdb/DefParameter.h"
#include "localdb/EnumRecords.h"
#include "localdb/TableParameters.h"
#include <QLineEdit>
#include "defeditor/model/EnumUsagesInfoList.h"
#include "defeditor/model/NamedRefsInfoList.h"
#include "defeditor/model/ParCodesInfoList.h"
#include "defeditor/model/QuantsInfoList.h"
#include "localdb/DefApplication.h"
#include "defeditor/model/DefinitionsEditor.h"
#include "tests/support/ListsOnlyDefinitionsEditor.h"
#include "defeditor/model/ExportCopier.h"
#include "defeditor/model/ParsInfoList.h"
#include "localdb/DefGroup.h"
#include "localdb/ListParameters.h"
#include "controls/VuskGridInplaceEdit.h"
#include "controls/VuskPopupListBox.h"
#include "localdb/DefParameter.h"
#include "localdb/DefUnit.h"
#include "localdb/EnumRecords.h"
#include "localdb/TableUnits.h"
#include "platform/rtl/StringList.h"
#include "foundation/DefinitionsServices.h"
#include "localdb/SysDB.h"
#include "model/DefinitionValues.h"
#include "localdb/TableMemos.h"
#include "localdb/TableStrings.h"
#include "platform/db/Database.h"
#include "platform/db/Savepoint.h"
#include "controls/VuskDrawGrid.h"

#include "gfx/PngToSize.h"

#include <QApplication>
#include <QBuffer>
#include <QImageReader>
#include <QPainter>
#include <QPixmap>
#include <QCoreApplication>
#include <QMouseEvent>
#include <QEvent>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <array>
#include <memory>
#include <utility>
#include <vector>

namespace {

QString SchemaSql()
{
    QFile file(QStringLiteral(ZUR_SYSDB_SQL_DIR "/schema.sql"));
    file.open(QIODevice::ReadOnly);
    return QString::fromUtf8(file.readAll());
}

// Rows made by SQLite itself: `count` numbers 0.. as n.
QString Numbers(int count)
{
    // The recursion starts at 0 and stops at count - 1: 5 gives 0, 1, 2, 3 and 4. The first number
    // is made without a test, so a count of 0 would still give one row. The clause belongs to a
    // single statement, which is why callers repeat it before each INSERT that reads from seq.
    return QStringLiteral("WITH RECURSIVE seq(n) AS (SELECT 0 UNION ALL SELECT n + 1 FROM seq WHERE n + 1 < %1) ")
        .arg(count);
}

class Editor : public TListsOnlyDefinitionsEditor {
public:
    explicit Editor(db::TDatabase* database) : TListsOnlyDefinitionsEditor(database, 5, false) {}
};

// A definitions file in a private folder with the given rows.
struct Definitions {
    explicit Definitions(const QString& rows)
    {
        const QString path = folder.filePath(QStringLiteral("sysDB.sqlite"));
        // The file is complete before TSysDB opens it, with the schema run ahead of the rows that
        // need its tables.
        db::BuildDatabaseFile(path, {SchemaSql(), rows});
        sys = std::make_unique<TSysDB>(false, path);
        sys->SetLanguage(1);
    }
    // Must stay ahead of sys: members are destroyed in reverse order, so the database object lets
    // go of its file before the folder is removed.
    QTemporaryDir folder;
    std::unique_ptr<TSysDB> sys;
};

void RaiseLanguageCount(benchmark::State& state)
{
    // Text 100 + n / 5 gets language n % 5 + 1, so n = 7 is text 101 in language 3. Alarm n refers
    // to text 100 + n, which gives each of the 50,000 alarms a caption in all five languages.
    constexpr int Rows = 50000;
    Definitions definitions(
        Numbers(Rows * 5) + QStringLiteral("INSERT INTO Texts SELECT 100 + n / 5, n % 5 + 1, 1.0, 'text ' || n FROM seq;") +
        Numbers(Rows) +
        QStringLiteral("INSERT INTO Alarms (ID, Created, Modified, FK_AppID, FK_GroupID, AlarmCode, FK_TextID, "
                       "FK_MemoID, AppVersionStart, AppVersionEnd) SELECT n + 1, 1.0, 1.0, 5, 0, n, 100 + n, 0, 0, "
                       "4294967295 FROM seq;"));
    Editor editor(definitions.sys->Database.get());
    TVuskDrawGrid grid;
    for (int id : {1, 2000, 2100}) {
        TVuskColumn* column = grid.Columns().Add();
        column->ColumnID = id;
    }
    // GetItem counts from 0, so the rows are sorted on the column with ID 2000, not on the first
    // one.
    grid.SetSortColumn(grid.Columns().GetItem(1));
    AlarmTestModel model(&grid, &editor);
    model.Refresh();
    for (auto _ : state) {
        // The model goes back to one language off the clock; without that only the first pass
        // would have four languages to add.
        state.PauseTiming();
        model.SetLanguageCount(1);
        state.ResumeTiming();
        model.SetLanguageCount(5);
    }
    state.counters["rows"] = model.Count();
}
BENCHMARK(RaiseLanguageCount)->Unit(benchmark::kMillisecond);

// 10,000 alarms of one application: 2,000 codes, each over five consecutive version ranges, with
// captions in three languages; a refresh lists them all and flags their conflicts.
void RefreshAlarmsWithFlags(benchmark::State& state)
{
    // Five successive n share a code and split the versions between them without gap or overlap.
    // For n = 7 that is code 1 from 102 * 65536 up to 103 * 65536 - 1; for n = 9, the last of the
    // five, the end is 4294967295, so the range stays open.
    constexpr int Alarms = 10000;
    Definitions definitions(
        Numbers(Alarms * 3) + QStringLiteral("INSERT INTO Texts SELECT 100 + n / 3, n % 3 + 1, 1.0, 'alarm ' || n FROM seq;") +
        Numbers(Alarms) +
        QStringLiteral("INSERT INTO Alarms (ID, Created, Modified, FK_AppID, FK_GroupID, AlarmCode, Level, FK_TextID, "
                       "FK_MemoID, AppVersionStart, AppVersionEnd) SELECT n + 1, 1.0, 1.0, 5, 0, n / 5, 1, 100 + n, 0, "
                       "(100 + n % 5) * 65536, CASE WHEN n % 5 = 4 THEN 4294967295 ELSE (101 + n % 5) * 65536 - 1 END "
                       "FROM seq;"));
    Editor editor(definitions.sys->Database.get());
    editor.AllVersionsMode = true;
    TVuskDrawGrid grid;
    for (int id : {2, 2000, 2001, 2002, 2100}) {
        TVuskColumn* column = grid.Columns().Add();
        column->ColumnID = id;
    }
    grid.SetSortColumn(grid.Columns().GetItem(0));
    TAlarmsInfoList model(&grid, &editor);
    // The same number as FK_AppID in the rows above. With another one the refresh would have none
    // of these alarms to list.
    model.ApplicationID = 5;
    model.SetLanguageCount(3);
    for (auto _ : state)
        model.Refresh();
    state.counters["rows"] = model.Count();
}
BENCHMARK(RefreshAlarmsWithFlags)->Unit(benchmark::kMillisecond);

// One group of 50,000 parameter records: 12,500 PNs (longs) with four version records each, their
// captions in three languages; the parameter grid's model shows every version.
struct ParameterGroup {
    // `records` parameter records, each number in `versions` consecutive versions from 1.00.
    explicit ParameterGroup(int records = 50000, int versions = 4)
        : definitions(
              Numbers(records / versions * 3) +
              QStringLiteral("INSERT INTO Texts SELECT 100 + n / 3, n % 3 + 1, 1.0, 'parameter ' || n FROM seq;") +
              QStringLiteral("INSERT INTO Groups (GroupID, Created, Modified, FK_AppID) VALUES (1, 1.0, 1.0, 5);") +
              Numbers(records) +
              QStringLiteral("INSERT INTO Pars (ID, Created, Modified, FK, PN, ParID, Typedef, Mask, VersionBegin,"
                             " VersionEnd, FK_TextID, FK_MemoID, UserPrivilege, Factor, Min, Max, Increment, Class)"
                             " SELECT n + 1, 1.0, 1.0, 1, n / %1, n / %1, 2, 0, (100 + n % %1) * 65536,"
                             " CASE WHEN n % %1 = %1 - 1 THEN 4294967295 ELSE (101 + n % %1) * 65536 - 1 END,"
                             " 100 + n / %1, 0, 2570, 1.0, 0, 100, 1.0, 0 FROM seq;")
                  .arg(versions)),
          editor(definitions.sys->Database.get())
    {
        // These are the 28 columns that the cell text benchmark below walks for each row, so
        // adding or removing an ID changes what it measures.
        for (int id : {1,   2,   3,   4,   6,   8,   9,   11,  12,  13,  14,   15,   16,   19,
                       20,  21,  22,  23,  24,  110, 111, 112, 113, 114, 115, 2000, 2001, 2002}) {
            TVuskColumn* column = grid.Columns().Add();
            column->ColumnID = id;
        }
        grid.SetSortColumn(grid.Columns().GetItem(0));
        classNames.SetCommaText(QStringLiteral("plain,io,enum,temp,binary,switch,rel,link,ref,var,colour"));
        levelNames.SetCommaText(QStringLiteral("none,user,service,engineer,admin"));
        // The cast is unchecked and relies on the one Groups row with GroupID 1 that the script
        // inserts.
        group = static_cast<TDefGroup*>(definitions.sys->Groups->FindByID(1));
        // Shifting by 16 bits is the same as the script's * 65536, so the versions added here are
        // the starts of the stored ranges. With four versions they are 100 to 103. Record n = 6
        // then has PN 1, text 101 and the range from 102 << 16 up to just below 103 << 16, while n
        // = 7 is open at its end.
        for (std::uint32_t version = 100; version < 100 + static_cast<std::uint32_t>(versions); ++version)
            group->Versions.AddVersion(version << 16);
        model = std::make_unique<TParsInfoList>(&grid, &editor);
        // Both name lists are lent by address and stay with the struct, so they have to live as
        // long as the model does.
        model->ClassNames = &classNames;
        model->LevelNames = &levelNames;
        model->TypeNameText = [](std::int32_t id) { return QString::number(id); };
        model->SetLanguageCount(3);
        // Comes last, once the model has its names, its type texts and its language count.
        model->SetGroup(group);
    }

    // The order of the members matters both ways. The editor's initialiser needs the opened
    // database of definitions, and the model at the end, which holds pointers to the grid, the
    // editor and the name lists, is destroyed before them.
    Definitions definitions;
    Editor editor;
    TVuskDrawGrid grid;
    rtl::TStringList classNames;
    rtl::TStringList levelNames;
    TDefGroup* group = nullptr;
    std::unique_ptr<TParsInfoList> model;
};

// Rows, checks, overlaps and sort of the whole group, as choosing another version gives them.
void ShowParameterGroupVersion(benchmark::State& state)
{
    ParameterGroup parameters;
    std::uint32_t version = 100;
    for (auto _ : state) {
        // The version alternates between 100 and 102, starting with 102, so each pass asks for
        // another one than the pass before. Asking for the same one twice could leave the model
        // with nothing to do.
        version = version == 100 ? 102 : 100;
        parameters.model->SetCurrentVersion(version << 16);
    }
    state.counters["rows"] = parameters.model->Count();
}
BENCHMARK(ShowParameterGroupVersion)->Unit(benchmark::kMillisecond);

// Version mode switched on and off on a group of 5,000 parameter records over 10 versions: the
// rows rebuilt and the grid, at full-HD size, repainted.
void SwitchVersionMode(benchmark::State& state)
{
    // 5,000 records over 10 versions make 500 numbers, with ranges starting at 100 to 109. Version
    // 105, chosen below, lies in the sixth range of each number, so 500 records apply to it
    // against 5,000 in all versions.
    ParameterGroup parameters(5000, 10);
    parameters.grid.resize(1920, 1080);
    parameters.grid.show();
    parameters.model->SetCurrentVersion(105 << 16);
    QCoreApplication::processEvents();
    bool allVersions = false;
    for (auto _ : state) {
        allVersions = !allVersions;
        parameters.model->SetAllVersions(allVersions);
        // A repaint runs at once, while an update would only be queued and fall outside the
        // measured pass.
        parameters.grid.viewport()->repaint();
    }
    // The number of passes decides in which mode the loop ends, so the mode is fixed before the
    // rows are counted.
    parameters.model->SetAllVersions(true);
    state.counters["rows"] = parameters.model->Count();
}
BENCHMARK(SwitchVersionMode)->Unit(benchmark::kMillisecond);

// "Alles met 0 - Autonummeren" on the same group in version mode: every sort order 0 numbered and
// stored in one transaction (the orders are put back to 0 between runs, untimed).
void AutoNumberSortOrders(benchmark::State& state)
{
    ParameterGroup parameters(5000, 10);
    parameters.model->SetAllVersions(true);
    parameters.model->SetCurrentVersion(105 << 16);
    // All records must be rows of the model, or the tool would have fewer sort orders to number
    // and the time would stand for a smaller job.
    if (parameters.model->Count() != 5000) {
        state.SkipWithError("the group does not show its 5,000 records");
        return;
    }
    for (auto _ : state) {
        state.PauseTiming();
        // Numbering works on sort orders that are 0, so each pass needs the reset first; its own
        // writes are kept off the clock.
        parameters.model->ApplySortOrderTool(TParsInfoList::soReset);
        state.ResumeTiming();
        if (!parameters.model->ApplySortOrderTool(TParsInfoList::soAutoNumber))
            state.SkipWithError("the sort orders were not stored");
    }
    state.counters["rows"] = parameters.model->Count();
}
BENCHMARK(AutoNumberSortOrders)->Unit(benchmark::kMillisecond);

// 1,000 parameters of the shown version moved by one place and back, in a group of 50,000: one
// transaction of 1,000 writes and the rows rebuilt.
void ShiftThousandParameterNumbers(benchmark::State& state)
{
    ParameterGroup parameters;
    parameters.model->SetAllVersions(true);
    parameters.model->SetCurrentVersion(100 << 16);
    int amount = 1;
    for (auto _ : state) {
        // The group has PNs 0 to 12,499, so starting at 11,500 covers the last 1,000. Moved up by
        // one they stand at 11,501 to 12,500, which is why the way back starts at 11,501. Two
        // passes restore the numbers, and no PN outside the block is in the way of either move.
        parameters.model->ShiftParameterNumbers(amount > 0 ? 11500 : 11501, amount);
        amount = -amount;
    }
    state.counters["parameters"] = parameters.model->Parameters->Count();
}
BENCHMARK(ShiftThousandParameterNumbers)->Unit(benchmark::kMillisecond);

// The text of every cell of one screen: 60 rows by 28 columns.
void ParameterScreenCellTexts(benchmark::State& state)
{
    ParameterGroup parameters;
    parameters.model->SetCurrentVersion(100 << 16);
    TVuskGridColumns& columns = parameters.grid.Columns();
    std::size_t length = 0;
    for (auto _ : state) {
        // Version 100 alone has 12,500 records, so rows 1,000 to 1,059 exist and GetRow can be
        // dereferenced without a test.
        for (int row = 1000; row < 1060; ++row)
            for (int c = 0; c < columns.Count(); ++c) {
                // A new string for each cell, so that no text or buffer of the cell before is
                // carried over into the next.
                QString text;
                parameters.model->GetCellText(columns.GetItem(c)->ColumnID, *parameters.model->GetRow(row), text, false);
                length += text.size();
            }
    }
    benchmark::DoNotOptimize(length);
}
BENCHMARK(ParameterScreenCellTexts)->Unit(benchmark::kMicrosecond);

// 50,000 parameters naming 10,000 texts in three languages, 300 units and 200 enumerations.
QString ExportRows()
{
    // The remainders keep every reference within the rows made here. Parameter n = 12,345 has unit
    // 46, text 2,445 and enumeration 146. The units take texts 100 to 399 and the enumeration
    // items 400 to 1,399, which lie within the 10,000 texts of the parameters, so a copier meets
    // the same text by several ways.
    return Numbers(30000) + QStringLiteral("INSERT INTO Texts SELECT 100 + n / 3, n % 3 + 1, 1.0, 'text ' || n FROM seq;") +
           Numbers(300) + QStringLiteral("INSERT INTO Units (UnitID, FK_TextID, Factor, Bias, Unit) "
                                         "SELECT n + 1, 100 + n, 1, 0, 'u' FROM seq;") +
           Numbers(200) + QStringLiteral("INSERT INTO DefEnums (EnumID, Name) SELECT n + 1, 'e' || n FROM seq;") +
           Numbers(1000) + QStringLiteral("INSERT INTO EnumItems (EnumID, ItemID, FK_TextID, InternalName) "
                                          "SELECT n / 5 + 1, n % 5, 400 + n, 'i' FROM seq;") +
           Numbers(50000) +
           QStringLiteral("INSERT INTO Pars (ID, FK, PN, ParID, Typedef, FK_UnitID, FK_TextID, FK_MemoID, FK_EnumID) "
                          "SELECT n + 1, 1, n, n, 512, n % 300 + 1, 100 + n % 10000, 0, n % 200 + 1 FROM seq;");
}

void CopyParameterRows(benchmark::State& state)
{
    Definitions definitions(ExportRows());
    int run = 0;
    for (auto _ : state) {
        state.PauseTiming();
        db::TDatabase exportDB;
        // A new name for each pass, so the copy goes into an empty database. Creating and opening
        // it is off the clock, but the copier and the database are destroyed at the end of the
        // pass with the clock running, so what they do then counts.
        exportDB.FileName = definitions.folder.filePath(QStringLiteral("export%1.sqlite").arg(++run));
        exportDB.CreateIfMissing = true;
        exportDB.Open();
        state.ResumeTiming();
        TExportCopier copier(exportDB);
        // The 1 is bound to the question mark. All 50,000 parameters have FK 1, so the condition
        // selects the whole table.
        copier.CopyRows(QStringLiteral("Pars"), QStringLiteral("FK = ?"), {1});
    }
}
BENCHMARK(CopyParameterRows)->Unit(benchmark::kMillisecond);

// SQLite's own copy of the same rows (the parameters, their texts, units and enumeration items
// with theirs) from the attached definitions file into a new file, for comparison.
void InsertSelectParameterRows(benchmark::State& state)
{
    Definitions definitions(ExportRows());
    QStringList create;
    // The new file gets its tables from the definitions file's own statements, so SELECT * finds
    // the same columns in the same order on both sides.
    for (const char* table : {"Pars", "Texts", "Units", "EnumItems", "DefEnums"})
        create << definitions.sys->Database->CreateStatements(QString::fromLatin1(table));
    const QString source = definitions.sys->Database->FileName;
    int run = 0;
    for (auto _ : state) {
        state.PauseTiming();
        db::TDatabase plain;
        plain.FileName = definitions.folder.filePath(QStringLiteral("plain%1.sqlite").arg(++run));
        plain.CreateIfMissing = true;
        plain.Open();
        plain.ExecuteScript(create.join(QLatin1Char(';')) + QStringLiteral(";ATTACH '%1' AS definitions").arg(source));
        state.ResumeTiming();
        // The order of the statements carries the selection. Pars goes first because the units and
        // items are chosen by what it holds by then, and Texts goes last because it collects its
        // numbers from all three. A table name without a prefix means the new file, as SQLite
        // searches the main database before an attached one.
        plain.ExecuteScript(QStringLiteral(
            "BEGIN;"
            "INSERT INTO Pars SELECT * FROM definitions.Pars WHERE FK = 1;"
            "INSERT INTO Units SELECT * FROM definitions.Units WHERE UnitID IN (SELECT FK_UnitID FROM Pars);"
            "INSERT INTO EnumItems SELECT * FROM definitions.EnumItems WHERE EnumID IN (SELECT FK_EnumID FROM Pars);"
            "INSERT INTO Texts SELECT * FROM definitions.Texts WHERE TextID IN (SELECT FK_TextID FROM Pars "
            "UNION SELECT FK_TextID FROM Units UNION SELECT FK_TextID FROM EnumItems);"
            "COMMIT;"));
    }
}
BENCHMARK(InsertSelectParameterRows)->Unit(benchmark::kMillisecond);

// An application of 2,000 groups (two version rows each) in 200 folders over four versions, under
// a core, with the editor's tree answering for the window.
class TreeStation {
public:
    TreeStation()
    {
        // The registry folders are set before the core unit starts and the core is made, so both
        // work on the private folder from their first access.
        sys::SetRegistryFolders(folder.filePath(QStringLiteral("registry-user")),
                                folder.filePath(QStringLiteral("registry-machine")));
        StartCoreUnit();
        core = std::make_unique<TVuskCore>(TVuskCoreSetup{{}, folder.filePath(QStringLiteral("userdata"))});
        const QString path = folder.filePath(QStringLiteral("sysDB.sqlite"));
        // The 200 folders get IDs 1 to 200. Of the 4,000 group rows each pair shares an OriginalID
        // and a group: n = 45 has ID 1045, OriginalID 1044, folder 3 and group 10022. The even row
        // of a pair covers 6553600 to 13107199, the odd one 13107200 and up. Twenty rows, thus ten
        // groups, fall in each folder.
        const QString rows =
            QStringLiteral("INSERT INTO Applications (AppID, Created, Modified, Class, AT, FK_TextID) VALUES (5, 1.0, "
                           "1.0, 1, 77, 0);") +
            Numbers(200) +
            QStringLiteral("INSERT INTO Texts SELECT 100 + n, 1, 1.0, 'folder ' || n FROM seq;") + Numbers(200) +
            QStringLiteral("INSERT INTO AppGroups (ID, Created, Modified, OriginalID, ParentID, Type, FK_AppID, "
                           "AppVersionStart, AppVersionEnd, FK_GroupID, GroupVersion, Selected, FK_TextID) SELECT "
                           "n + 1, 1.0, 1.0, n + 1, 0, 1, 5, 0, 4294967295, 0, 0, 1, 100 + n FROM seq;") +
            Numbers(2000) +
            QStringLiteral("INSERT INTO Groups (GroupID, Created, Modified, FK_AppID, FK_TextID) SELECT 10000 + n, "
                           "1.0, 1.0, 5, 0 FROM seq;") +
            Numbers(4000) +
            QStringLiteral("INSERT INTO AppGroups (ID, Created, Modified, OriginalID, ParentID, Type, FK_AppID, "
                           "AppVersionStart, AppVersionEnd, FK_GroupID, GroupVersion, Selected, FK_TextID) SELECT "
                           "1000 + n, 1.0, 1.0, 1000 + n / 2 * 2, 1 + n / 20, 0, 5, CASE n % 2 WHEN 0 THEN 6553600 "
                           "ELSE 13107200 END, CASE n % 2 WHEN 0 THEN 13107199 ELSE 4294967295 END, 10000 + n / 2, 0, "
                           "1, 0 FROM seq;");
        db::BuildDatabaseFile(path, {SchemaSql(), rows});
        sys = std::make_unique<TSysDB>(false, path);
        sys->SetLanguage(1);
        application = static_cast<TDefApplication*>(sys->Applications->FindByID(5));
        // In the upper 16 bits these are 100, 150, 200 and 250. The first two lie in the earlier
        // row of each group and the last two in the later one, so a change between the pairs gives
        // every group another row and a change within a pair does not.
        for (std::uint32_t version : {0x00640000u, 0x00960000u, 0x00C80000u, 0x00FA0000u})
            application->Versions.AddVersion(version);
        editor = std::make_unique<Editor>(sys->Database.get());
        // The finder is process-wide and reads the editor through this station, so the one it
        // replaces is remembered for the destructor.
        previous = SetDefinitionsEditorFinder([this] { return static_cast<IDefinitionsEditor*>(editor.get()); });
        tree = std::make_unique<TVuskTreeView>();
        TKindSet all;
        all.set();
        tree->SetVisibleKinds(all);
    }
    // Teardown runs against the order of construction. The tree goes while the finder can still
    // answer it, the finder is put back before the editor it reads is freed, and the core goes
    // before its unit is shut down. The registry folders are cleared last, after the code that may
    // still use them.
    ~TreeStation()
    {
        tree.reset();
        SetDefinitionsEditorFinder(previous);
        editor.reset();
        sys.reset();
        core.reset();
        ShutdownCoreUnit();
        sys::SetRegistryFolders(QString(), QString());
    }

    TNodeDBApplication* AddApplicationNode()
    {
        // The node is in the tree before it gets its application, so the group nodes are made
        // below a node that the tree already knows. The caller may delete the returned node to
        // take the application out again.
        auto* node = new TNodeDBApplication(tree->Root());
        tree->AddNode(tree->GetTopLevelNodes(), node);
        node->SetApplication(application);
        return node;
    }

    QTemporaryDir folder;
    std::unique_ptr<TVuskCore> core;
    std::unique_ptr<TSysDB> sys;
    TDefApplication* application = nullptr;
    std::unique_ptr<Editor> editor;
    TDefinitionsEditorFinder previous;
    std::unique_ptr<TVuskTreeView> tree;
};

// The application linked to a new node: its group nodes made in the stored order.
void LinkApplicationWithGroups(benchmark::State& state)
{
    TreeStation station;
    for (auto _ : state) {
        TNodeDBApplication* node = station.AddApplicationNode();
        state.PauseTiming();
        // Removing the node off the clock keeps the tree at one application, so later passes do
        // not slow down on a growing tree.
        delete node;
        state.ResumeTiming();
    }
}
BENCHMARK(LinkApplicationWithGroups)->Unit(benchmark::kMillisecond);

// Another version selected: every group node shows the row at it, the tree's items follow.
void ChangeSelectedVersion(benchmark::State& state)
{
    TreeStation station;
    TNodeDBApplication* node = station.AddApplicationNode();
    int next = 0;
    for (auto _ : state)
        node->SetVersion(station.application->Versions.Entry(next++ % 4));
}
BENCHMARK(ChangeSelectedVersion)->Unit(benchmark::kMillisecond);

// The order of the 2,200 nodes walked and the application saved with it.
void StoreApplicationNodeStructure(benchmark::State& state)
{
    TreeStation station;
    TNodeDBApplication* node = station.AddApplicationNode();
    for (auto _ : state)
        node->StoreNodeStructure();
    // Read from the application after the runs, so the number shows what the walk really stored.
    state.counters["nodes"] = static_cast<double>(station.application->GroupOrder.size());
}
BENCHMARK(StoreApplicationNodeStructure)->Unit(benchmark::kMillisecond);

// The synthetic definitions with every parameter caption also in languages 8 and 10, open as the
// program's definitions database, under a core with its own languages (1, 2, 8 and 10).
// The synthetic definitions grown to an installation the editor must still handle: 1,000
// applications of classes 1 to 4, 10,000 application groups, 500 devices with 2,000 versions, and
// one group (9000) of 50,000 parameter records of its own.
QString GrowthRows()
{
    // Application group 2001 is the only one here that refers to group 9000; the others spread
    // over applications 21 to 1000 and groups 1001 to 3000, so 2002 belongs to application 63 and
    // group 1003. Row i = 700 of the device versions is device 41 at version 101. A device comes
    // round every 480 rows, just when i / 480 grows by one, so its version numbers differ.
    return QStringLiteral(R"(
        INSERT INTO Applications (AppID, Created, Modified, Class, AT, FK_TextID, FK_MemoID, InternalName, Manager,
                                  AlarmIdent, ExportedDate, Versions)
        WITH RECURSIVE n(i) AS (SELECT 21 UNION ALL SELECT i + 1 FROM n WHERE i < 1000)
        SELECT i, 45000.5, 45100.25, 1 + i % 4, 1000 + i, 0, 0, 'APP_' || i, '', '', 0, NULL FROM n;
        INSERT INTO Groups (GroupID, Created, Modified, InternalName, FK_AppID, FK_TextID, FK_MemoID, LastParID, Versions)
        VALUES (9000, 45000.5, 45100.25, 'BIG', 21, 0, 0, 50000, NULL);
        INSERT INTO AppGroups (ID, Created, Modified, OriginalID, ParentID, Type, FK_AppID, AppVersionStart,
                               AppVersionEnd, FK_GroupID, GroupVersion, Selected, FK_TextID, "Offset", ParCount,
                               MaxCount, DefaultLabelTextID, KPT, Changed)
        WITH RECURSIVE n(i) AS (SELECT 2001 UNION ALL SELECT i + 1 FROM n WHERE i < 10000)
        SELECT i, 45000.5, 45100.25, i, 0, 0, CASE WHEN i = 2001 THEN 21 ELSE 21 + i % 980 END, 6553600, -1,
               CASE WHEN i = 2001 THEN 9000 ELSE 1001 + i % 2000 END, 0, 1, 0, i, 25, 25, 0, NULL, 0 FROM n;
        INSERT INTO Pars (ID, Created, Modified, DefStamp, FK, PN, ParID, SortOrder, Mask, Typedef, Options,
                          SystemUnitID, ViewUnitID, FK_UnitID, VersionBegin, VersionEnd, FK_TextID, InternalName,
                          UserPrivilege, Factor, Min, Max, Increment, FK_MemoID, FK_EnumID, Format, DefUserMin,
                          DefUserMax, Class, EnumSelection, KPT, Changed)
        WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < 49999)
        SELECT 100001 + i, 45000.5, 45100.25, 45100.25, 9000, i, 1 + i, i, 0, 0, i % 16, 6, 0, 6, 0, -1,
               100000 + i, 'BIG_' || i, 10, 1.0, 0.0, 100.0, 1.0, 0, 0, '0', 0.0, 100.0, 16, NULL, NULL, 0
        FROM n;
        INSERT INTO Devices (DeviceType, Created, Modified, Name, FK_MemoID, ExportedDate)
        WITH RECURSIVE n(i) AS (SELECT 21 UNION ALL SELECT i + 1 FROM n WHERE i < 500)
        SELECT i, 45000.5, 45100.25, 'Device ' || i, 0, 0 FROM n;
        INSERT INTO DeviceVersions (ID, Created, Modified, DeviceType, Version, KernelVersion, FK_MemoID, Config)
        WITH RECURSIVE n(i) AS (SELECT 200 UNION ALL SELECT i + 1 FROM n WHERE i < 1999)
        SELECT 1 + i, 45000.5, 45100.25, 21 + (i - 200) % 480, 100 + i / 480, 0, 0, NULL FROM n;
    )");
}

// Holds one large database and its core for all benchmarks that reach it through Station().
// Building it is costly, so it is made once, and what a benchmark changes in it stays for the next
// unless the benchmark undoes it.
class EditorStation {
public:
    EditorStation()
    {
        sys::SetRegistryFolders(folder.filePath(QStringLiteral("registry-user")),
                                folder.filePath(QStringLiteral("registry-machine")));
        StartCoreUnit();
        core = std::make_unique<TVuskCore>(TVuskCoreSetup{{}, folder.filePath(QStringLiteral("userdata"))});
        CurrentUserSettings.LanguageID = 1;
        const QString path = folder.filePath(QStringLiteral("sysDB.sqlite"));
        // The scripts run in the order of the list: tables, the synthetic rows, the captions, then
        // the growth. The caption script gives each of the TextCount text numbers from FirstTextID
        // on a row in language 8 and one in language 10.
        db::BuildDatabaseFile(path, {SchemaSql(), synthetic::SyntheticDefinitionRows(),
                                     QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n "
                                                    "WHERE i + 1 < %1) INSERT INTO Texts SELECT %2 + i, lang, "
                                                    "45100.25, 'Caption ' || lang || ' ' || i FROM n, (SELECT 8 AS "
                                                    "lang UNION ALL SELECT 10)")
                                         .arg(synthetic::TextCount)
                                         .arg(synthetic::FirstTextID),
                                     GrowthRows()});
        sys = std::make_unique<TSysDB>(false, path);
        sys->SetLanguage(1);
        // Versions are stored as trees the rows above leave out: each application gets 1.00.
        for (int i = 0; i < sys->Applications->Count(); ++i)
            static_cast<TDefApplication*>(sys->Applications->Get(i))->Versions.AddVersion(0x00640000);
    }
    TSysDB& Definitions() const { return *sys; }
    // The stations of other benchmarks take the process-wide database, core and registry over
    // while they live and leave them empty when they end; the shared station takes them back.
    void MakeCurrent()
    {
        sys::SetRegistryFolders(folder.filePath(QStringLiteral("registry-user")),
                                folder.filePath(QStringLiteral("registry-machine")));
        // Plain pointers to objects the station goes on owning, so nothing that reads these
        // globals may delete them. All of them are set together, since a core of one station
        // beside a database of another would mix their data.
        VuskCore = core.get();
        SysDB = sys.get();
        SetDefinitionsServices(sys.get());
        SetDefinitionValueServices(sys.get());
    }
    ~EditorStation()
    {
        // The database object goes before the core, and the folder follows as a member after this
        // body, when no file in it is held by either.
        sys.reset();
        core.reset();
        ShutdownCoreUnit();
        sys::SetRegistryFolders(QString(), QString());
    }

    // A new editor window at the designed size.
    std::unique_ptr<TfrmAppSetup> NewWindow() const
    {
        // Without a parent the window belongs to the returned pointer alone, so resetting that
        // pointer destroys it at a known point, outside the timing where a benchmark wants it so.
        auto window = std::make_unique<TfrmAppSetup>(nullptr);
        window->resize(1064, 674);
        return window;
    }

private:
    QTemporaryDir folder;
    std::unique_ptr<TVuskCore> core;
    std::unique_ptr<TSysDB> sys;
};

EditorStation& Station()
{
    // Built on the first call and kept until the program ends. MakeCurrent runs on every call, not
    // just the first, because another benchmark may have replaced the globals in between; that is
    // why benchmarks call Station() at their start even when they ignore its result.
    static EditorStation station;
    station.MakeCurrent();
    return station;
}

// The window created, laid out and painted once on screen.
void CreateAndShowEditorWindow(benchmark::State& state)
{
    Station();
    for (auto _ : state) {
        std::unique_ptr<TfrmAppSetup> window = Station().NewWindow();
        window->show();
        QCoreApplication::processEvents();
        // Destroying the window and handling the events it leaves behind stay off the clock, and
        // the next pass starts with an empty queue.
        state.PauseTiming();
        window.reset();
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
}
BENCHMARK(CreateAndShowEditorWindow)->Unit(benchmark::kMillisecond);

// A shown window raised from one to four language columns: slots 1 to 3 read their languages.
void RaiseEditorToFourLanguages(benchmark::State& state)
{
    Station();
    for (auto _ : state) {
        state.PauseTiming();
        std::unique_ptr<TfrmAppSetup> window = Station().NewWindow();
        window->show();
        // One column is set explicitly, so the start does not depend on the count a new window
        // comes with. The events are handled before the clock starts, or the first layout and
        // paint would be charged to the raise.
        window->SetLanguageColumnCount(1);
        QCoreApplication::processEvents();
        state.ResumeTiming();
        window->SetLanguageColumnCount(4);
        state.PauseTiming();
        window.reset();
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
}
BENCHMARK(RaiseEditorToFourLanguages)->Unit(benchmark::kMillisecond);

// ---- Exports of a whole application and the units grid ----
// One application of 50,000 parameters in 2,000 groups, captions in three languages, 300 units
// (of 500, in 20 quantities) and 200 enumerations of five items: exported to a definitions
// database and to XML, beside SQLite's own INSERT ... SELECT of the same rows; and the units grid
// rebuilt over the 500 units with the use counts of the 50,000 parameters.
QString ApplicationRows()
{
    // Parameter n = 1,234 is PN 9 of group 1049, with unit 35, view unit 235 and enumeration 35.
    // Groups, units and items reuse the captions of the first parameters, so the export meets one
    // text through several tables. Each group has 25 parameters, and n * 25 as Offset lays the
    // groups end to end over the 50,000.
    return Numbers(150000) +
           QStringLiteral("INSERT INTO Texts SELECT 100000 + n / 3, n % 3 + 1, 45000.5, 'caption ' || n FROM seq;") +
           Numbers(20) + QStringLiteral("INSERT INTO Quantities (QuantityID, Name, FK_UnitID, FK_ViewUnitID, Visible) "
                                        "SELECT n + 1, 'q' || n, n + 1, n + 1, 1 FROM seq;") +
           Numbers(500) + QStringLiteral("INSERT INTO Units (UnitID, FK_TextID, Factor, Bias, Unit, FK_QuantityID, "
                                         "Format, Position) SELECT n + 1, 100000 + n, 1 + n % 7, n % 3, 'u' || n, "
                                         "n % 20 + 1, '0.0', 0 FROM seq;") +
           Numbers(200) + QStringLiteral("INSERT INTO DefEnums (EnumID, Name) SELECT n + 1, 'e' || n FROM seq;") +
           Numbers(1000) + QStringLiteral("INSERT INTO EnumItems (EnumID, ItemID, FK_TextID, InternalName, \"Default\") "
                                          "SELECT n / 5 + 1, n % 5, 101000 + n, 'i', 0 FROM seq;") +
           QStringLiteral("INSERT INTO Applications (AppID, Created, Modified, Class, AT, FK_TextID, InternalName) "
                          "VALUES (1, 45000.5, 45000.5, 1, 100, 100000, 'APP');") +
           Numbers(2000) +
           QStringLiteral("INSERT INTO Groups (GroupID, Created, Modified, InternalName, FK_AppID, FK_TextID, "
                          "LastParID) SELECT 1000 + n, 45000.5, 45000.5, 'G' || n, 1, 100000 + n, 25 FROM seq;") +
           Numbers(2000) +
           QStringLiteral("INSERT INTO AppGroups (ID, OriginalID, ParentID, Type, FK_AppID, AppVersionStart, "
                          "AppVersionEnd, FK_GroupID, Selected, FK_TextID, \"Offset\", ParCount, MaxCount) "
                          "SELECT n + 1, n + 1, 0, 0, 1, 6553600, 4294967295, 1000 + n, 1, 0, n * 25, 25, 25 "
                          "FROM seq;") +
           Numbers(50000) +
           QStringLiteral("INSERT INTO Pars (ID, Created, Modified, DefStamp, FK, PN, ParID, SortOrder, Mask, Typedef, "
                          "Options, SystemUnitID, ViewUnitID, FK_UnitID, VersionBegin, VersionEnd, FK_TextID, "
                          "InternalName, UserPrivilege, Factor, Min, Max, Increment, FK_MemoID, FK_EnumID, Format, "
                          "DefUserMin, DefUserMax, Class) SELECT n + 1, 45000.5, 45000.5, 45000.5, 1000 + n / 25, "
                          "n % 25, n % 25, n % 25, 0, 512, 0, n % 300 + 1, n % 500 + 1, n % 300 + 1, 0, 4294967295, "
                          "100000 + n, 'P' || n, 10, 0.5, -10.25, 100.75, 0.1, 0, n % 200 + 1, '0.0', 0, 100, 0 "
                          "FROM seq;");
}

// The exporting editor: its definitions database object with the core's texts.
struct ExportStation {
    ExportStation() : definitions(ApplicationRows())
    {
        // Registry and user data live in the folder that definitions has already made, and they
        // are set before the core starts.
        sys::SetRegistryFolders(definitions.folder.filePath("user"), definitions.folder.filePath("machine"));
        StartCoreUnit();
        core = std::make_unique<TVuskCore>(TVuskCoreSetup{{}, definitions.folder.filePath("userdata")});
        application = static_cast<TDefApplication*>(definitions.sys->Applications->FindByID(1));
    }
    ~ExportStation()
    {
        // The core must go before its unit is shut down. The definitions outlive both, as members
        // are destroyed after this body.
        core.reset();
        ShutdownCoreUnit();
    }
    // The name is the same for each pass, so from the second pass on an export finds the file of
    // the one before in its place.
    QString Target(const char* extension) { return definitions.folder.filePath(QStringLiteral("export.") + extension); }

    Definitions definitions;
    std::unique_ptr<TVuskCore> core;
    // Points into the applications of definitions, which own it.
    TDefApplication* application = nullptr;
};

// Both export benchmarks run through here and differ in nothing but the extension, so the name of
// the target file is what selects the form of the export. Building the station lies outside the
// loop and is not timed.
void ExportApplication(benchmark::State& state, const char* extension)
{
    ExportStation station;
    for (auto _ : state)
        if (!TApplicationExport(*station.application).ExportToFile(station.Target(extension)))
            state.SkipWithError("the export failed");
    state.counters["parameters"] = 50000;
}

void ExportApplicationToDatabase(benchmark::State& state)
{
    ExportApplication(state, "sqlite");
}
BENCHMARK(ExportApplicationToDatabase)->Unit(benchmark::kMillisecond);

void ExportApplicationToXml(benchmark::State& state)
{
    ExportApplication(state, "xml");
}
BENCHMARK(ExportApplicationToXml)->Unit(benchmark::kMillisecond);

// SQLite's own copy of what the database form holds, into a fresh file, for comparison.
void InsertSelectApplicationRows(benchmark::State& state)
{
    ExportStation station;
    TSysDB& sys = *station.definitions.sys;
    QStringList create;
    for (const char* table : {"Applications", "AppGroups", "Alarms", "Groups", "Pars", "Texts", "Memos", "Units",
                              "EnumItems", "Quantities"})
        create << sys.Database->CreateStatements(QString::fromLatin1(table));
    int run = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const QString target = station.definitions.folder.filePath(QStringLiteral("plain%1.sqlite").arg(++run));
        // Only the file name is made off the clock. Creating the file, its tables and the
        // attachment is timed, because an export to a file has to do the same work.
        state.ResumeTiming();
        db::TDatabase plain;
        plain.FileName = target;
        plain.CreateIfMissing = true;
        plain.Open();
        plain.ExecuteScript(create.join(QLatin1Char(';')) +
                            QStringLiteral(";ATTACH '%1' AS definitions").arg(sys.Database->FileName));
        // Groups must be filled before Pars, Pars before Units and EnumItems, and Texts last,
        // since each statement selects by the rows the earlier ones have copied. Parameters use
        // FK_UnitID 1 to 300, so 300 of the 500 units come over. UNION drops repeated text
        // numbers, so no text is inserted twice.
        plain.ExecuteScript(QStringLiteral(
            "BEGIN;"
            "INSERT INTO Applications SELECT * FROM definitions.Applications WHERE AppID = 1;"
            "INSERT INTO AppGroups SELECT * FROM definitions.AppGroups WHERE FK_AppID = 1;"
            "INSERT INTO Alarms SELECT * FROM definitions.Alarms WHERE FK_AppID IN (0, 1);"
            "INSERT INTO Groups SELECT * FROM definitions.Groups WHERE FK_AppID = 1;"
            "INSERT INTO Pars SELECT * FROM definitions.Pars WHERE FK IN (SELECT GroupID FROM Groups);"
            "INSERT INTO Units SELECT * FROM definitions.Units WHERE UnitID IN (SELECT FK_UnitID FROM Pars);"
            "INSERT INTO EnumItems SELECT * FROM definitions.EnumItems WHERE EnumID IN (SELECT FK_EnumID FROM Pars);"
            "INSERT INTO Texts SELECT * FROM definitions.Texts WHERE TextID IN (SELECT FK_TextID FROM Pars "
            "UNION SELECT FK_TextID FROM Groups UNION SELECT FK_TextID FROM Applications UNION SELECT FK_TextID "
            "FROM Units UNION SELECT FK_TextID FROM EnumItems);"
            "COMMIT;"));
    }
}
BENCHMARK(InsertSelectApplicationRows)->Unit(benchmark::kMillisecond);

void RefreshUnitsGrid(benchmark::State& state)
{
    ExportStation station;
    Editor editor(station.definitions.sys->Database.get());
    TVuskDrawGrid grid;
    for (int id : {1, 2000, 5, 12}) {
        TVuskColumn* column = grid.Columns().Add();
        column->ColumnID = id;
    }
    grid.SetSortColumn(grid.Columns().GetItem(1));
    TUnitsInfoList model(&grid, &editor);
    model.SetLanguageCount(3);
    // The uses are spread unevenly: by FK_UnitID units 1 to 200 have 167 parameters, 201 to 300
    // have 166 and the last 200 have none, while each unit is the view unit of 100.
    for (auto _ : state)
        model.Refresh();
    state.counters["rows"] = model.Count();
}
BENCHMARK(RefreshUnitsGrid)->Unit(benchmark::kMillisecond);

// 100,000 texts (50,000 in Dutch, 50,000 in English), one in ten with a known typo, corrected by the
// editor's run; beside it the run's own writes alone and SQLite's bulk UPDATE of the same rows.
constexpr int FirstTypoTextID = 5000000;

void AddTypoTexts()
{
    // Numbers 5,000,000 to 5,049,999 are added in languages 1 and 2. Each tenth has the typo, so
    // 5,000 per language and 10,000 together. The rows go straight into the file, so lists that
    // are already loaded do not show them until they read their language again.
    SysDB->Database->ExecuteScript(
        Numbers(50000) +
        QStringLiteral("INSERT INTO Texts SELECT %1 + n, lang, 1.0, CASE WHEN n % 10 = 0 THEN t ELSE v END || ' ' || n "
                       "FROM seq, (SELECT 1 AS lang, 'Regeling temparatuur' AS t, 'Regeling waarde' AS v UNION ALL "
                       "SELECT 2, 'Control temperture', 'Control value');")
            .arg(FirstTypoTextID));
}

void ResetTypoTexts(TfrmAppSetup& window)
{
    // TextID minus the first number gives n back, so text 5,000,020 becomes 'Regeling temparatuur
    // 20' again, as it was first inserted. Only the tenths are touched; the others never had a
    // typo.
    SysDB->Database->ExecuteScript(
        QStringLiteral("UPDATE Texts SET Text = CASE FK_LangID WHEN 1 THEN 'Regeling temparatuur ' ELSE "
                       "'Control temperture ' END || (TextID - %1) WHERE TextID >= %1 AND (TextID - %1) % 10 = 0;")
            .arg(FirstTypoTextID));
    // The statement bypasses the lists in memory, so both are read again; otherwise they would
    // still hold the corrected texts and the next run would find nothing to correct. Records taken
    // from the lists before this point must not be used after it.
    window.PrimaryTextList()->LoadLanguage();
    window.SecondaryTextList()->LoadLanguage();
}

void RemoveTypoTexts()
{
    // There is no upper limit, so every text from this number on disappears. Nothing else in the
    // shared station may use numbers in this range.
    SysDB->Database->ExecuteScript(QStringLiteral("DELETE FROM Texts WHERE TextID >= %1;").arg(FirstTypoTextID));
}

void CorrectTyposOfHundredThousandTexts(benchmark::State& state)
{
    Station();
    AddTypoTexts();
    std::unique_ptr<TfrmAppSetup> window = Station().NewWindow();
    // Two columns are needed for the secondary list to take part, since half of the typos are in
    // the second language.
    window->SetLanguageColumnCount(2);
    for (auto _ : state) {
        state.PauseTiming();
        ResetTypoTexts(*window);
        state.ResumeTiming();
        window->CorrectTypos();
    }
    state.counters["texts"] = window->PrimaryTextList()->Count() + window->SecondaryTextList()->Count();
    // The window goes before its texts do, so no open window holds lists of rows that are no
    // longer in the file. Removing the rows gives the shared station back as it was found.
    window.reset();
    RemoveTypoTexts();
}
BENCHMARK(CorrectTyposOfHundredThousandTexts)->Unit(benchmark::kMillisecond);

// The 10,000 writes of the run above alone: each text through its list, in one transaction.
void WriteTenThousandCorrectedTexts(benchmark::State& state)
{
    Station();
    AddTypoTexts();
    std::unique_ptr<TfrmAppSetup> window = Station().NewWindow();
    window->SetLanguageColumnCount(2);
    ResetTypoTexts(*window);
    // Looking the records up is not part of the writes, so it is done once ahead of the loop. The
    // pointers stay valid only while neither list is loaded again, so the reset above has to come
    // first.
    std::vector<std::pair<TTableStrings*, TStringRecord*>> records;
    for (TTableStrings* list : {window->PrimaryTextList(), window->SecondaryTextList()})
        for (int n = 0; n < 50000; n += 10)
            records.emplace_back(list, list->FindText(FirstTypoTextID + n));
    for (auto _ : state) {
        // One savepoint encloses all 10,000 saves, so they are committed together and not one by
        // one.
        db::TSavepoint savepoint(*SysDB->Database);
        for (auto [list, record] : records) {
            // SaveRecord is called for each record whether or not the replacement found something,
            // so the number of calls is the same in each pass.
            record->Text.replace("temparatuur", "temperatuur");
            list->SaveRecord(record);
        }
        savepoint.Commit();
    }
    state.counters["texts"] = static_cast<double>(records.size());
    window.reset();
    RemoveTypoTexts();
}
BENCHMARK(WriteTenThousandCorrectedTexts)->Unit(benchmark::kMillisecond);

void BulkUpdateTenThousandTexts(benchmark::State& state)
{
    Station();
    AddTypoTexts();
    // Stamp grows by one each time, so the 10,000 rows change in every pass, also when the typos
    // are already gone from their texts. No reset is needed between the passes.
    for (auto _ : state)
        SysDB->Database->ExecuteScript(
            QStringLiteral("BEGIN; UPDATE Texts SET Text = replace(replace(Text, 'temparatuur', 'temperatuur'), "
                           "'temperture', 'temperature'), Stamp = Stamp + 1 WHERE TextID >= %1 AND "
                           "(TextID - %1) % 10 = 0; COMMIT;")
                .arg(FirstTypoTextID));
    RemoveTypoTexts();
}
BENCHMARK(BulkUpdateTenThousandTexts)->Unit(benchmark::kMillisecond);

// Closing the window with a changed row open in each of its thirteen list grids that has rows.
void CloseWithAnOpenRowInEveryGrid(benchmark::State& state)
{
    Station();
    int openRows = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // The pointer is released because the window is not deleted by this function: its deletion
        // is left to the deferred delete sent after the close. A smart pointer would delete it a
        // second time.
        TfrmAppSetup* window = Station().NewWindow().release();
        // The parameter list shows the records of one group, so without a group it would have no
        // row to open. An empty group table leaves it out.
        if (SysDB->Groups->Count() > 0)
            window->FParsInfoList->SetGroup(static_cast<TDefGroup*>(SysDB->Groups->Get(0)));
        const std::pair<TVuskDrawGrid*, TBrakvelExDrawGridList*> grids[] = {
            {window->grdAlarms, window->FAlarmsInfoList.get()},
            {window->grdAppGroups, window->FAppGroupsInfoList.get()},
            {window->grdApplications, window->FAppInfoList.get()},
            {window->grdColorValues, window->FColorValuesInfoList.get()},
            {window->grdDevices, window->FDevicesInfoList.get()},
            {window->grdEnumItems, window->FEnumItemsInfoList.get()},
            {window->grdEnumUsages, window->FEnumUsagesInfoList.get()},
            {window->grdNamedRefs, window->FNamedRefsInfoList.get()},
            {window->grdParameters, window->FParsInfoList.get()},
            {window->grdParCodes, window->FParCodesInfoList.get()},
            {window->grdQuantities, window->FQuantsInfoList.get()},
            {window->grdUnits, window->FUnitsInfoList.get()}};
        openRows = 0;
        for (auto [grid, model] : grids) {
            model->Refresh();
            // A grid without rows has nothing to edit and is skipped. The counter reports how many
            // rows were really opened, and it is set to 0 in each pass so that it does not add up.
            if (model->Count() == 0)
                continue;
            // FixedRows is the number of heading rows and so the index of the first data row. The
            // row is selected, then opened for editing, then marked as changed; the mark is what
            // gives the close a row to deal with.
            grid->SetRow(grid->FixedRows());
            grid->SetEditState(1);
            grid->SetRowModified(true);
            ++openRows;
        }
        state.ResumeTiming();
        window->close();
        state.PauseTiming();
        // Deferred deletes wait for the event loop, which does not run here, so they are sent by
        // hand. Without that each pass would leave a window behind. The time is thus that of the
        // close alone.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        state.ResumeTiming();
    }
    state.counters["open rows"] = openRows;
}
BENCHMARK(CloseWithAnOpenRowInEveryGrid)->Unit(benchmark::kMillisecond);
// A full-HD main window's explorer that hands its root to the editor, as the main window does.
class ExplorerHost {
public:
    // The editor asks the main form for the explorer's root by a message, so the target has to be
    // in place before an editor is opened. The benchmarks declare their window after the host, so
    // it is destroyed while the tree and the target still exist.
    ExplorerHost()
    {
        TKindSet all;
        all.set();
        tree.SetVisibleKinds(all);
        tree.setGeometry(0, 0, 300, 1080);
        tree.show();
        previous = sys::MainFormTarget();
        sys::SetMainFormTarget(&target);
    }
    // The target is a member, so the former one is put back before it disappears.
    ~ExplorerHost() { sys::SetMainFormTarget(previous); }
    // The editor at full-HD size beside the explorer.
    std::unique_ptr<TfrmAppSetup> OpenEditor()
    {
        auto window = std::make_unique<TfrmAppSetup>(nullptr);
        window->setGeometry(300, 0, 1620, 1080);
        window->show();
        QCoreApplication::processEvents();
        return window;
    }
    // Counts the given node as well as all nodes below it, so a caller that wants only what hangs
    // under the root takes one off.
    int NodeCount(TBaseNode* node) const
    {
        int count = 1;
        for (int i = 0; i < node->Children->Count(); ++i)
            count += NodeCount(node->Children->GetNode(i));
        return count;
    }

    TVuskTreeView tree;

private:
    sys::MessageTarget target{[this](unsigned m, sys::WParam, sys::LParam) -> sys::LResult {
        // The root is converted to TBaseNode* before it becomes an integer, because a
        // reinterpret_cast would not adjust the address for a base class. Other messages are
        // answered with 0.
        return m == sys::WM_APP + 416 ? reinterpret_cast<sys::LResult>(static_cast<TBaseNode*>(tree.Root())) : 0;
    }};
    sys::MessageTarget* previous = nullptr;
};

// The window opened with its folders built and filled in the explorer, both painted once.
void OpenEditorWithFolders(benchmark::State& state)
{
    Station();
    ExplorerHost host;
    int nodes = 0;
    for (auto _ : state) {
        std::unique_ptr<TfrmAppSetup> window = host.OpenEditor();
        // The editor was painted while its events were handled in OpenEditor; the explorer is
        // painted here so that showing the new folders counts too.
        host.tree.repaint();
        state.PauseTiming();
        // Walking the tree for the counter is off the clock, and the root itself is taken off.
        nodes = host.NodeCount(host.tree.Root()) - 1;
        window.reset();
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
    state.counters["nodes"] = nodes;
}
BENCHMARK(OpenEditorWithFolders)->Unit(benchmark::kMillisecond);

// A new application told by the applications list: the folders synchronised in one bracket.
void ResyncFoldersAfterAddedApplication(benchmark::State& state)
{
    Station();
    ExplorerHost host;
    std::unique_ptr<TfrmAppSetup> window = host.OpenEditor();
    TTableApplications& applications = *Station().Definitions().Applications;
    TPaintCounter paints;
    host.tree.viewport()->installEventFilter(&paints);
    for (auto _ : state) {
        state.PauseTiming();
        auto* app = new TDefApplication;
        app->Class = 1;
        app->Caption = QStringLiteral("Added");
        // The bracket holds the notice back while the application is added, so the cost of the
        // insert stays off the clock and the timed part begins with EndUpdate, which lets the
        // notice go.
        applications.BeginUpdate();
        applications.AddItem(app);
        state.ResumeTiming();
        // Set to 0 just before the bracket closes, so the counter holds the repaints of one
        // change; paints of the setup or of an earlier removal are left out.
        paints.paints = 0;
        applications.EndUpdate();
        QCoreApplication::processEvents();
        state.counters["repaints"] = paints.paints;
        state.PauseTiming();
        // Taking the application out again keeps the list and the folders at the same size for the
        // next pass, and its events are handled before the clock runs.
        applications.DeleteItem(app);
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
}
BENCHMARK(ResyncFoldersAfterAddedApplication)->Unit(benchmark::kMillisecond);

TBaseNode* BigGroupNode(TfrmAppSetup& window)
{
    // CurrentRecord may be null for a group node, so it is tested before its group number is read.
    // One application group in the station's rows refers to 9000, so the match is unambiguous.
    // Callers test the result for null.
    return FindNodeMatching(window.FRootApplications, [](TBaseNode* node) {
        auto* group = dynamic_cast<TNodeDBAppGroup*>(node);
        return group && group->CurrentRecord() && group->CurrentRecord()->FK_GroupID == 9000;
    });
}

// The group of 50,000 parameter records selected: its parameters page shown and painted; the
// model's share (group and version) measured apart.
void ShowBigGroupParameters(benchmark::State& state)
{
    Station();
    ExplorerHost host;
    std::unique_ptr<TfrmAppSetup> window = host.OpenEditor();
    TBaseNode* group = BigGroupNode(*window);
    // The parent is shown before the group in each pass, so that the group's selection is a real
    // change of page.
    TBaseNode* application = group ? group->Parent : nullptr;
    if (!group) {
        state.SkipWithError("no group 9000 in the explorer");
        return;
    }
    for (auto _ : state) {
        state.PauseTiming();
        // The node travels as a pointer in the last parameter, so it has to stay alive until the
        // call returns.
        window->Messages().SendMessage(sys::WM_APP + 402, 200, reinterpret_cast<sys::LParam>(application));
        // Another group shown before: the page is built anew.
        window->FParsInfoList->SetGroup(nullptr);
        QCoreApplication::processEvents();
        state.ResumeTiming();
        window->Messages().SendMessage(sys::WM_APP + 402, 200, reinterpret_cast<sys::LParam>(group));
        window->grdParameters->repaint();
    }
    // One row of the grid is the heading.
    state.counters["rows"] = window->grdParameters->RowCount() - 1;
}
BENCHMARK(ShowBigGroupParameters)->Unit(benchmark::kMillisecond);

void BigGroupParameterModel(benchmark::State& state)
{
    Station();
    ExplorerHost host;
    std::unique_ptr<TfrmAppSetup> window = host.OpenEditor();
    auto* group = static_cast<TDefGroup*>(Station().Definitions().Groups->FindByID(9000));
    for (auto _ : state) {
        // The group is taken away first; giving the model the group it already has could otherwise
        // cost nothing and hide the loading.
        window->FParsInfoList->SetGroup(nullptr);
        window->FParsInfoList->SetGroup(group);
        window->FParsInfoList->SetCurrentVersion(0xFFFFFFFF);
    }
    state.counters["rows"] = window->FParsInfoList->Count();
}
BENCHMARK(BigGroupParameterModel)->Unit(benchmark::kMillisecond);

// A page down in a grid shown at full-HD size with every column, then its full repaint; the
// picture three pages down is kept when grabs are asked for.
void PageDownAndRepaint(benchmark::State& state, TVuskDrawGrid* grid, const QString& name)
{
    // The start is the same for each grid: focus, first data row, and all pending events handled
    // before the first timed page.
    grid->setFocus();
    grid->SetRow(1);
    QCoreApplication::processEvents();
    for (auto _ : state) {
        std::uint16_t key = ui::VK_NEXT;
        grid->KeyDown(key, {});
        grid->viewport()->repaint();
        state.PauseTiming();
        // Going back 100 rows before the end keeps room for a page as long as one holds fewer rows
        // than that. With 50,001 grid rows the return comes after row 49,901. In a grid of 100
        // rows or fewer it comes after every page.
        if (grid->Row() > grid->RowCount() - 100)
            grid->SetRow(1);
        state.ResumeTiming();
    }
    state.counters["rows"] = grid->RowCount() - 1;
    // The number of timed pages varies, so the picture is taken from a fixed place: three pages
    // down from row 1.
    grid->SetRow(1);
    for (int page = 0; page < 3; ++page) {
        std::uint16_t key = ui::VK_NEXT;
        grid->KeyDown(key, {});
    }
    SaveBenchGrab(grid->viewport(), name);
}

// Page down in the parameters of the big group and the full repaint of the grid, every column
// shown and two language columns.
void PageDownParameters(benchmark::State& state)
{
    Station();
    ExplorerHost host;
    std::unique_ptr<TfrmAppSetup> window = host.OpenEditor();
    // The flag has to be set before ApplyDebugColumns, which brings the open window in line with
    // it.
    editorsession::DebugColumns = true;
    window->ApplyDebugColumns();
    window->SetLanguageColumnCount(2);
    TBaseNode* group = BigGroupNode(*window);
    if (!group) {
        state.SkipWithError("no group 9000 in the explorer");
        return;
    }
    window->Messages().SendMessage(sys::WM_APP + 402, 200, reinterpret_cast<sys::LParam>(group));
    TVuskDrawGrid* grid = window->grdParameters;
    PageDownAndRepaint(state, grid, QStringLiteral("parameters"));
    // The flag holds for the whole session and not for this window, so it is cleared for the
    // benchmarks that follow.
    editorsession::DebugColumns = false;
}
BENCHMARK(PageDownParameters)->Unit(benchmark::kMillisecond);

// 5,000 groups of application 22, every tenth a segment function, added once.
void AddManyApplicationGroups()
{
    // The library may call a benchmark function several times while it looks for the number of
    // passes. The groups stay in the shared station, so a second round would add them twice.
    static bool added = false;
    if (added)
        return;
    added = true;
    TSysDB& definitions = Station().Definitions();
    // One savepoint around the loop stores the 5,000 groups together, not each by itself.
    db::TSavepoint savepoint(*definitions.Database);
    for (int i = 0; i < 5000; ++i) {
        auto* group = new TDefAppGroup;
        group->SetAppID(22);
        group->OriginalID = 30001 + i;
        // i = 9 is the first segment function: type 5, OriginalID 30010, group 1010 and
        // SegmentOffset 0x0109. The 5,000 entries share 2,000 groups, so most groups are used more
        // than once. OriginalIDs from 30001 on stay clear of the application groups up to 10000
        // made with the station.
        group->Type = i % 10 == 9 ? 5 : 0;
        group->FK_GroupID = 1001 + i % 2000;
        // The record keeps the group both as a number and as a pointer, and the two have to name
        // the same one.
        group->SetGroup(static_cast<TDefGroup*>(definitions.Groups->FindByID(group->FK_GroupID)));
        group->SegmentOffset = group->Type == 5 ? static_cast<std::uint16_t>(0x0100 + i % 128) : 0;
        group->Offset = static_cast<std::uint16_t>(i);
        group->ParCount = 25;
        group->MaxCount = 25;
        group->VersionBegin = 0x00640000;
        definitions.AppGroups->AddItem(group);
    }
    savepoint.Commit();
}

// The editor at full-HD size with every column and two language columns shown.
std::unique_ptr<TfrmAppSetup> OpenFullEditor(ExplorerHost& host)
{
    std::unique_ptr<TfrmAppSetup> window = host.OpenEditor();
    // OpenEditor puts the window beside the explorer at 1620 wide; here it gets the full 1920.
    window->setGeometry(0, 0, 1920, 1080);
    // Stays set on return, as the window is still in use. The caller clears it when it is done.
    editorsession::DebugColumns = true;
    window->ApplyDebugColumns();
    window->SetLanguageColumnCount(2);
    return window;
}

// Page down in the 5,000 groups of one application and the full repaint of the group grid at
// full-HD size, every column shown; one sub-application key highlighted.
void PageDownApplicationGroups(benchmark::State& state)
{
    Station();
    // The groups are added before the editor opens, so its folders are built with them in one go.
    AddManyApplicationGroups();
    ExplorerHost host;
    std::unique_ptr<TfrmAppSetup> window = OpenFullEditor(host);
    TBaseNode* application = FindNodeByKey(window->FRootApplications, 22, 63);
    if (!application) {
        state.SkipWithError("no application 22 in the explorer");
        return;
    }
    window->Messages().SendMessage(sys::WM_APP + 402, 200, reinterpret_cast<sys::LParam>(application));
    TVuskDrawGrid* grid = window->grdAppGroups;
    PageDownAndRepaint(state, grid, QStringLiteral("application-groups"));
    // Replaces the counter that PageDownAndRepaint set from the grid by the number of rows in the
    // model.
    state.counters["rows"] = window->FAppGroupsInfoList->Count();
    editorsession::DebugColumns = false;
}
BENCHMARK(PageDownApplicationGroups)->Unit(benchmark::kMillisecond);

// The parameter grid of the big group with its cell editor made, for the cell benchmarks.
struct ParameterCellBench {
    // The cells are never opened by hand here. The constructor brings the grid to the state in
    // which its cell editor exists, and Open then calls the window's handler directly, so the
    // benchmarks time the filling of a list without the grid's own key and mouse handling. The
    // window is not shown.
    ParameterCellBench() : window(Station().NewWindow())
    {
        model = window->FParsInfoList.get();
        grid = window->grdParameters;
        model->SetGroup(static_cast<TDefGroup*>(Station().Definitions().Groups->FindByID(9000)));
        model->SetCurrentVersion(0);
        window->FApplicationContext = true; // parameters are edited below an application only
        const ui::TGridOptions options = grid->Options();
        ui::TGridOptions always = options;
        // The option is on just long enough for ShowEditor to make the in-place editor, which
        // remains after it is hidden; then the former options return. The row and column have to
        // be chosen before that.
        grid->SetOptions(always.Include(ui::goAlwaysShowEditor));
        grid->SetRow(grid->FixedRows());
        grid->SetCol(grid->IndexOfVisibleColumnId(TParsInfoList::colPN));
        grid->ShowEditor();
        grid->HideEditor();
        grid->SetOptions(options);
        // Without a cell editor the cells have no lists to measure.
        row = model->Count() > 0 && grid->GetInplaceEditor() ? model->GetRow(0) : nullptr;
    }
    void Open(int columnID)
    {
        // The handler returns the cell's text here, and it is dropped: the benchmarks are after
        // the list that the same call fills.
        QString value;
        window->grdParametersGetBoundEditText(grid, grid->FindColumnById(columnID), row, value);
    }

    // Owns what the three pointers below refer to, so they are dead as soon as the window is
    // reset.
    std::unique_ptr<TfrmAppSetup> window;
    TParsInfoList* model = nullptr;
    TVuskDrawGrid* grid = nullptr;
    TParRow* row = nullptr;
};

// The Unit cell of a parameter opens its list among 5,000 units of 50 quantities.
void OpenUnitListOf5000Units(benchmark::State& state)
{
    ParameterCellBench cell;
    if (!cell.row) {
        state.SkipWithError("no parameters in group 9000");
        return;
    }
    TTableUnits& units = *Station().Definitions().Units;
    std::vector<TDefUnit*> added;
    // One notice for the whole setup: the open units grid recounts its uses on each.
    units.BeginUpdate();
    for (int i = 0; i < 5000; ++i) {
        auto* unit = new TDefUnit;
        // The units fall into 50 quantities of 100 each, and the names run against the numbers:
        // 200000 is 'unit 4999' and 204999 is 'unit 0'.
        unit->ID = 200000 + i;
        unit->FK_QuantityID = static_cast<std::uint16_t>(1000 + i % 50);
        unit->Unit = QStringLiteral("unit %1").arg(4999 - i);
        units.InsertSorted(unit);
        added.push_back(unit);
    }
    units.EndUpdate();
    TDefParameter& parameter = cell.row->Parameter();
    TDefUnit* before = parameter.SystemUnit;
    // The parameter gets one of the new units, so that the cell opens on a quantity made here. Its
    // own unit is kept for the end.
    parameter.SetSystemUnit(added.front());
    for (auto _ : state)
        cell.Open(TParsInfoList::colUnit);
    state.counters["entries"] = cell.grid->GetInplaceEditor()->PickList->Items().Count();
    // The order matters: the parameter gets its old unit back and the pick list is emptied before
    // the units are removed, so neither is left with a reference to a unit that is no longer in
    // the table.
    parameter.SetSystemUnit(before);
    cell.grid->GetInplaceEditor()->PickList->Items().Clear();
    units.BeginUpdate();
    for (TDefUnit* unit : added)
        units.Remove(unit);
    units.EndUpdate();
}
BENCHMARK(OpenUnitListOf5000Units)->Unit(benchmark::kMillisecond);

// The enumeration picker opens on a list of 5,000 items of which the parameter offers 2,000.
void OpenEnumPickerOf5000Items(benchmark::State& state)
{
    ParameterCellBench cell;
    if (!cell.row) {
        state.SkipWithError("no parameters in group 9000");
        return;
    }
    TTableEnums& enums = *Station().Definitions().Enums;
    // The new list gets its number from the table, and the items and the parameter below take it
    // from there.
    TEnumRecord* list = enums.CreateEnum();
    for (int i = 0; i < 5000; ++i) {
        auto* item = new TEnumItemRecord;
        item->ID = i;
        item->EnumID = list->ID;
        item->Text = QStringLiteral("item %1").arg(i);
        list->Items.InsertSorted(item);
    }
    // Called after the items are in, so that the window knows the new list before the parameter
    // refers to it.
    cell.window->FillEnumList();
    TDefParameter& parameter = cell.row->Parameter();
    const std::uint16_t typedefBefore = parameter.Typedef;
    const std::int32_t enumBefore = parameter.FK_EnumID;
    const std::vector<std::uint16_t> selectionBefore = parameter.EnumSelection;
    parameter.Typedef = 0x0200;
    parameter.FK_EnumID = list->ID;
    parameter.EnumSelection.clear();
    // The selection runs down through the odd numbers from 4999 to 1001, 2,000 in all, so it is
    // neither adjacent nor in the order of the items.
    for (int i = 0; i < 2000; ++i)
        parameter.EnumSelection.push_back(static_cast<std::uint16_t>(4999 - 2 * i));
    for (auto _ : state) {
        // Each opening shows the list afresh, as after another parameter's list.
        cell.window->FParEnumItemsInfoList->Enum = nullptr;
        cell.Open(TParsInfoList::colList);
    }
    state.counters["rows"] = cell.window->FParEnumItemsInfoList->Count();
    // Unwound from the user to the used: the parameter first gets its three values back, the
    // picker lets go of the list, the window is destroyed, and only then is the list removed.
    // Removing it earlier would leave one of them with a list that no longer exists.
    parameter.Typedef = typedefBefore;
    parameter.FK_EnumID = enumBefore;
    parameter.EnumSelection = selectionBefore;
    cell.window->FParEnumItemsInfoList->Enum = nullptr;
    cell.window->FParEnumItemsInfoList->Refresh();
    cell.window.reset();
    enums.Remove(list);
}
BENCHMARK(OpenEnumPickerOf5000Items)->Unit(benchmark::kMillisecond);

// A PN typed into a parameter of the group of 50,000, the overlap marks of every row recomputed.
void CommitPNIn50000Parameters(benchmark::State& state)
{
    ParameterCellBench cell;
    if (!cell.row) {
        state.SkipWithError("no parameters in group 9000");
        return;
    }
    const std::uint16_t before = cell.row->Parameter().PN;
    TVuskColumn* column = cell.grid->FindColumnById(TParsInfoList::colPN);
    bool flip = false;
    for (auto _ : state) {
        // The PN alternates between 7 and 8, so each commit is a real change. The group holds
        // every PN from 0 to 49,999, so either value meets a number already in use and the marks
        // have something to find.
        flip = !flip;
        cell.window->grdParametersSetBoundEditText(cell.grid, column, cell.row, flip ? QStringLiteral("7")
                                                                                    : QStringLiteral("8"));
    }
    state.counters["rows"] = cell.model->Count();
    // The group is shared with other benchmarks, which expect its PNs without gaps.
    cell.row->Parameter().PN = before;
}
BENCHMARK(CommitPNIn50000Parameters)->Unit(benchmark::kMillisecond);
// Points `count` parameter records of the big group at list `enumID`, in memory only.
void PointBigGroupAt(std::int32_t enumID, int count)
{
    TTableParameters& parameters = *Station().Definitions().Parameters;
    // The loop ends at the requested count or at the end of the table, whichever comes first.
    // Parameters of other groups are passed over and do not count.
    for (int i = 0, pointed = 0; i < parameters.Count() && pointed < count; ++i)
        if (auto* parameter = static_cast<TDefParameter*>(parameters.Get(i)); parameter->FK == 9000) {
            parameter->FK_EnumID = enumID;
            ++pointed;
        }
}

// Merging a list that 10,000 parameter definitions use into another: every one re-pointed and
// written in one transaction.
void MergeListOfTenThousandParameters(benchmark::State& state)
{
    TSysDB& sysDB = Station().Definitions();
    for (auto _ : state) {
        state.PauseTiming();
        // Each merge leaves the parameters at 9002, so they are pointed at 9001 again off the
        // clock; otherwise later passes would have nothing to move.
        PointBigGroupAt(9001, 10000);
        state.ResumeTiming();
        benchmark::DoNotOptimize(MergeEnumLists(sysDB, 9001, 9002));
    }
    state.counters["parameters"] = sysDB.Parameters->Count();
    // Merging into 0 leaves the parameters without a list, so the shared group does not go on
    // using 9002.
    MergeEnumLists(sysDB, 9002, 0);
}
BENCHMARK(MergeListOfTenThousandParameters)->Unit(benchmark::kMillisecond);

// The clean-up over 2,000 lists, half of them unused, against every parameter definition.
void CleanUpTwoThousandLists(benchmark::State& state)
{
    TSysDB& sysDB = Station().Definitions();
    TTableParameters& parameters = *sysDB.Parameters;
    // Picked once, ahead of the loop, because each pass only has to give the same 1,000 parameters
    // their lists again.
    std::vector<TDefParameter*> users;
    for (int i = 0; i < parameters.Count() && users.size() < 1000; ++i)
        if (auto* parameter = static_cast<TDefParameter*>(parameters.Get(i)); parameter->FK == 9000)
            users.push_back(parameter);
    std::size_t removed = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // Creates the lists that the pass before deleted and finds those that are still there, so
        // each pass starts with all of 10000 to 11999.
        for (std::int32_t id = 10000; id < 12000; ++id)
            sysDB.Enums->FindOrCreate(static_cast<std::uint32_t>(id));
        for (std::size_t i = 0; i < users.size(); ++i)
            users[i]->FK_EnumID = 10000 + static_cast<std::int32_t>(2 * i);
        state.ResumeTiming();
        // Finding and deleting are timed together. The result is kept as a list because the
        // deletion needs the records and the counter their number.
        const std::vector<TEnumRecord*> unused = UnusedEnumLists(sysDB);
        DeleteEnumLists(sysDB, unused);
        removed = unused.size();
    }
    state.counters["removed"] = static_cast<double>(removed);
    // With all users at 0 the remaining even lists are unused as well, so the same clean-up
    // removes them.
    for (TDefParameter* parameter : users)
        parameter->FK_EnumID = 0;
    DeleteEnumLists(sysDB, UnusedEnumLists(sysDB));
}
BENCHMARK(CleanUpTwoThousandLists)->Unit(benchmark::kMillisecond);

// A letter typed into the search field over 2,000 lists: the list box refiltered and repainted.
void SearchTwoThousandLists(benchmark::State& state)
{
    TSysDB& sysDB = Station().Definitions();
    // 1,800 lists come on top of those the station already has; the counter below reports how many
    // the box really shows. They have to exist before the window fills its list.
    for (std::int32_t id = 20000; id < 21800; ++id)
        sysDB.Enums->FindOrCreate(static_cast<std::uint32_t>(id))->ItemsText = QStringLiteral("\"1=Aan\",\"2=Uit\"");
    std::unique_ptr<TfrmAppSetup> window = Station().NewWindow();
    window->FillEnumList();
    window->show();
    QCoreApplication::processEvents();
    state.counters["lists"] = window->lstEnums->Items().Count();
    // Two texts take turns, because QLineEdit reports a change only when the text differs.
    // 'ENUM_12' narrows the result of 'ENUM_1', and the way back widens it again.
    const QString texts[] = {QStringLiteral("ENUM_1"), QStringLiteral("ENUM_12")};
    int n = 0;
    for (auto _ : state) {
        window->txtEnumSearchField->setText(texts[n++ % 2]);
        window->lstEnums->viewport()->repaint();
    }
    // The window goes first, so its list box does not refer to lists that are being removed.
    window.reset();
    for (std::int32_t id = 20000; id < 21800; ++id)
        sysDB.Enums->Remove(sysDB.Enums->FindByID(id));
}
BENCHMARK(SearchTwoThousandLists)->Unit(benchmark::kMillisecond);


// Application 21 with 10,000 alarms and 2,000 units more, added to the station once.
void AddAlarmsAndUnits()
{
    // The flag outlives the call: the rows stay in the shared station, and a second insert would
    // use the same IDs again.
    static bool added = false;
    if (added)
        return;
    added = true;
    TSysDB& definitions = Station().Definitions();
    // Alarm i has code i and level 20, 30, 40 or 50 in turn, so i = 7 has level 50. The 2,000
    // units spread over FK_QuantityID 0 to 6.
    definitions.ExecSQL(QStringLiteral(
        "INSERT INTO Alarms (ID, Created, Modified, FK_AppID, FK_GroupID, AlarmCode, Level, FK_TextID, FK_MemoID,"
        " AppVersionStart, AppVersionEnd) WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < 9999)"
        " SELECT 700000 + i, 45000.5, 45100.25, 21, 0, i, 20 + 10 * (i % 4), 0, 0, 0, -1 FROM n"));
    definitions.ExecSQL(QStringLiteral(
        "INSERT INTO Units (UnitID, Created, Modified, FK_TextID, Factor, Bias, ImageID, Prefixes, Format,"
        " FK_QuantityID, Type, Unit, Position) WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n"
        " WHERE i < 1999) SELECT 800000 + i, 45000.5, 45100.25, 0, 1.0 + i, 0, 0, 0, '0', i % 7, 0, 'u' || i, 0"
        " FROM n"));
    // The statements write to the file past the loaded tables, so both are read again; this has to
    // happen before an editor is opened on them.
    definitions.Alarms->Load();
    definitions.Units->Load();
}


void PageDownAlarms(benchmark::State& state)
{
    Station();
    AddAlarmsAndUnits();
    ExplorerHost host;
    std::unique_ptr<TfrmAppSetup> window = OpenFullEditor(host);
    // The cast gives null both for a missing node and for one of another kind, and the alarms node
    // is tested as well, since its pointer goes into the message.
    auto* application = dynamic_cast<TNodeDBApplication*>(FindNodeByKey(window->FRootApplications, 21, 63));
    if (!application || !application->AlarmsNode()) {
        state.SkipWithError("no alarms node of application 21");
        return;
    }
    window->Messages().SendMessage(sys::WM_APP + 402, 200, reinterpret_cast<sys::LParam>(application->AlarmsNode()));
    PageDownAndRepaint(state, window->grdAlarms, QStringLiteral("alarms"));
    editorsession::DebugColumns = false;
}
BENCHMARK(PageDownAlarms)->Unit(benchmark::kMillisecond);

void PageDownUnits(benchmark::State& state)
{
    Station();
    AddAlarmsAndUnits();
    ExplorerHost host;
    std::unique_ptr<TfrmAppSetup> window = OpenFullEditor(host);
    // The units page is opened by its number and not through a node, so its model is refreshed
    // here first.
    window->FUnitsInfoList->Refresh();
    window->ShowDetailView(10);
    PageDownAndRepaint(state, window->grdUnits, QStringLiteral("units"));
    editorsession::DebugColumns = false;
}
BENCHMARK(PageDownUnits)->Unit(benchmark::kMillisecond);

// The mouse moved across the big group's parameters, cell by cell: hot tracking, the cell
// buttons and the problem hints offered on every move.
void MouseMoveOverParameters(benchmark::State& state)
{
    Station();
    ExplorerHost host;
    std::unique_ptr<TfrmAppSetup> window = OpenFullEditor(host);
    TBaseNode* group = BigGroupNode(*window);
    if (!group) {
        state.SkipWithError("no group 9000 in the explorer");
        return;
    }
    window->Messages().SendMessage(sys::WM_APP + 402, 200, reinterpret_cast<sys::LParam>(group));
    TVuskDrawGrid* grid = window->grdParameters;
    QWidget* viewport = grid->viewport();
    QCoreApplication::processEvents();
    int step = 0;
    for (auto _ : state) {
        // The remainders keep the point inside margins of 7 pixels at the sides and 20 above and
        // below: step 3 gives (118, 53). Since 37 and 11 differ, the path runs slantwise and
        // crosses both columns and rows. The viewport has to be wider than 14 and taller than 40
        // pixels.
        const QPoint at(7 + (step * 37) % (viewport->width() - 14), 20 + (step * 11) % (viewport->height() - 40));
        ++step;
        QMouseEvent move(QEvent::MouseMove, QPointF(at), QPointF(viewport->mapToGlobal(at)), Qt::NoButton,
                         Qt::NoButton, Qt::NoModifier);
        // Sent directly, so the handlers run before the call returns and within the timing. A
        // posted event could be merged or handled later.
        QApplication::sendEvent(viewport, &move);
    }
    editorsession::DebugColumns = false;
}
BENCHMARK(MouseMoveOverParameters)->Unit(benchmark::kMicrosecond);

// A scanned manual page of 2,000 x 1,500 pixels as PNG: lines of text on white with a drawing.
QByteArray ManualPagePng()
{
    QImage page(2000, 1500, QImage::Format_RGB32);
    page.fill(Qt::white);
    QPainter painter(&page);
    painter.setFont(QFont(QStringLiteral("Liberation Sans"), 14));
    // Lines stand 24 pixels apart from 24 to 1488, 62 in all, and each starts with its own height,
    // so no two rows of text are the same.
    for (int y = 24; y < page.height(); y += 24)
        painter.drawText(30, y, QStringLiteral("%1 Set the humidity limits before the first start of the unit").arg(y));
    painter.drawEllipse(500, 500, 600, 400);
    // The painter must let go of the image before it is saved.
    painter.end();
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    page.save(&buffer, "PNG");
    return png;
}

// The preview of such a page at the size the device page shows it.
void ReadManualPagePreview(benchmark::State& state)
{
    // Drawing and encoding the page happen once outside the loop, so only reading, scaling and the
    // conversion to a pixmap are timed.
    const QByteArray png = ManualPagePng();
    for (auto _ : state) {
        const QPixmap preview = QPixmap::fromImage(ReadPngToSize(png, QSize(401, 217)));
        benchmark::DoNotOptimize(preview.cacheKey());
    }
}
BENCHMARK(ReadManualPagePreview)->Unit(benchmark::kMillisecond);

// The same through the image reader's own scaled read, for comparison.
void ReadManualPagePreviewByImageReader(benchmark::State& state)
{
    QByteArray png = ManualPagePng();
    for (auto _ : state) {
        // Reading moves the buffer to its end, so each pass gets a new buffer and reader. The
        // array is not const because QBuffer takes a pointer to one it could write to.
        QBuffer buffer(&png);
        buffer.open(QIODevice::ReadOnly);
        QImageReader reader(&buffer, "png");
        // The size has to be given before the read. It is the same as in the benchmark above, or
        // the two times could not be compared.
        reader.setScaledSize(QSize(401, 217));
        const QPixmap preview = QPixmap::fromImage(reader.read());
        benchmark::DoNotOptimize(preview.cacheKey());
    }
}
BENCHMARK(ReadManualPagePreviewByImageReader)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    TOffscreenBenchmarks benchmarks(argc, argv);
    return benchmarks.Run();
}
