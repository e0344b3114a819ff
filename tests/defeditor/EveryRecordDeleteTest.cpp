// Every record of the shipped definitions that something names is deleted, each on a fresh copy of
// the file, through the model the editor deletes it by, with every question answered Yes; and the
// sample export is imported once. Afterwards no row may name a record that is gone where it did
// not before. What names what is read here as the program's readers read each column, not from
// the declared map, so a wrong map entry shows as a row left naming nothing.
#include "DefEditorFixture.h"

#include "app/core/CoreGlobals.h"
#include "app/core/MessageDialogs.h"
#include "app/core/VuskCore.h"
#include "controls/VuskDrawGrid.h"
#include "defeditor/form/AppSetupGridColumns.h"
#include "defeditor/import/ImportApplicationFromAbs.h"
#include "defeditor/import/ImportDevicesFromAbs.h"
#include "defeditor/model/AlarmsInfoList.h"
#include "defeditor/model/AppGroupDeletion.h"
#include "defeditor/model/AppInfoList.h"
#include "defeditor/model/ColorValuesInfoList.h"
#include "defeditor/model/DevicesInfoList.h"
#include "defeditor/model/EnumItemsInfoList.h"
#include "defeditor/model/EnumListChanges.h"
#include "defeditor/model/NamedRefsInfoList.h"
#include "defeditor/model/ParsInfoList.h"
#include "defeditor/model/QuantsInfoList.h"
#include "defeditor/model/UnitsInfoList.h"
#include "localdb/DefAlarm.h"
#include "localdb/DefAppGroup.h"
#include "localdb/DefApplication.h"
#include "localdb/DefColorValue.h"
#include "localdb/DefGroup.h"
#include "localdb/DefNamedRef.h"
#include "localdb/DefParameter.h"
#include "localdb/DeviceRecords.h"
#include "localdb/EnumRecords.h"
#include "localdb/TableParameters.h"
#include "localdb/TableQuantities.h"
#include "localdb/TableUnits.h"
#include "platform/sys/Registry.h"
#include "tests/support/SampleSysDB.h"

#include <QDialog>

#include <functional>
#include <map>
#include <set>
#include <string>

namespace {

// One reading of the program: the rows naming a record the file lacks, each as "table key", for
// the select that gives them.
struct TReading {
    // Also the key under which the found rows are collected, so two readings with the same wording
    // would share one set.
    const char* What; // the reader whose meaning of the column the select follows
    // Must give a single text column such as "Pars 12". The rows found before and after a deletion
    // are compared as these strings, so the key has to identify the row within its table.
    const char* Sql;
};

// Text and memo columns, as each table's reader reads them; AppGroups' ids below 50 are codes.
#define TEXT_OF(table, key, column, from)                                                                              \
    "SELECT '" table " ' || " key " FROM " table " WHERE " column " >= " from " AND " column                            \
    " NOT IN (SELECT TextID FROM Texts)"
// Zero means no memo. A NULL also passes, since a comparison with NULL is not true in SQL.
#define MEMO_OF(table, key)                                                                                            \
    "SELECT '" table " ' || " key " FROM " table " WHERE FK_MemoID <> 0 AND FK_MemoID NOT IN (SELECT MemoID FROM Memos)"

// Some columns change meaning with another column of the same row, so they have several readings.
// AppGroups.FK_GroupID holds a GroupID for types 0 and 5 but an application's AT for type 4.
// Pars.FK_EnumID depends on the class in the upper bits of Typedef: 3328 >> 8 is 13, so that row
// names a group, while 512 >> 8 is 2 and names an enumeration list. FK_UnitID counts just where
// SystemUnitID is NULL. A new column that names a record needs its reading here, or a row left
// behind by it goes unnoticed.
const TReading Readings[] = {
    {"an alarm's application (LoadAlarmFromDataSet)",
     "SELECT 'Alarms ' || ID FROM Alarms WHERE FK_AppID <> 0 AND FK_AppID NOT IN (SELECT AppID FROM Applications)"},
    {"an alarm's group (the alarm view of a group)",
     "SELECT 'Alarms ' || ID FROM Alarms WHERE FK_GroupID <> 0 AND FK_GroupID NOT IN (SELECT GroupID FROM Groups)"},
    {"an entry's application (LoadAppGroupFromDataSet)",
     "SELECT 'AppGroups ' || ID FROM AppGroups WHERE FK_AppID NOT IN (SELECT AppID FROM Applications)"},
    {"an entry's parent: the OriginalID (else ID) of an entry of its application (RebuildGroupNodes)",
     "SELECT 'AppGroups ' || c.ID FROM AppGroups c WHERE c.ParentID <> 0 AND NOT EXISTS (SELECT 1 FROM AppGroups p"
     " WHERE p.FK_AppID = c.FK_AppID AND CASE p.OriginalID WHEN 0 THEN p.ID ELSE p.OriginalID END = c.ParentID)"},
    {"a group or segment-function entry's group (LinksGroupDefinition)",
     "SELECT 'AppGroups ' || ID FROM AppGroups WHERE Type IN (0, 5) AND FK_GroupID <> 0"
     " AND FK_GroupID NOT IN (SELECT GroupID FROM Groups)"},
    {"a sub-application entry's application type (LinkEmbeddedApplication)",
     "SELECT 'AppGroups ' || ID FROM AppGroups WHERE Type = 4 AND FK_GroupID NOT IN (SELECT AT FROM Applications)"},
    {"a group's application (LoadGroupFromDataSet)",
     "SELECT 'Groups ' || GroupID FROM Groups WHERE FK_AppID <> 0 AND FK_AppID NOT IN (SELECT AppID FROM Applications)"},
    {"a named reference's application (TDefNamedRef::LoadFromDataSet)",
     "SELECT 'DefNamedRefs ' || NamedRefID FROM DefNamedRefs WHERE FK_AppID <> 0"
     " AND FK_AppID NOT IN (SELECT AppID FROM Applications)"},
    {"a parameter's group (ReadRow: FK)",
     "SELECT 'Pars ' || ID FROM Pars WHERE FK NOT IN (SELECT GroupID FROM Groups)"},
    {"a parameter's system and view units (ReadRow)",
     "SELECT 'Pars ' || ID FROM Pars WHERE (SystemUnitID <> 0 AND SystemUnitID NOT IN (SELECT UnitID FROM Units))"
     " OR (ViewUnitID <> 0 AND ViewUnitID NOT IN (SELECT UnitID FROM Units))"
     " OR (SystemUnitID IS NULL AND FK_UnitID <> 0 AND FK_UnitID NOT IN (SELECT UnitID FROM Units))"},
    {"a parameter's enumeration list, all classes but 13, 19 and 21 (GetEnumItemText; a list lives by its row or"
     " its items)",
     "SELECT 'Pars ' || ID FROM Pars WHERE (Typedef >> 8) NOT IN (13, 19, 21) AND FK_EnumID <> 0"
     " AND FK_EnumID NOT IN (SELECT EnumID FROM DefEnums UNION SELECT EnumID FROM EnumItems)"},
    {"a group reference's group, class 13 (ReadRow: RefGroupDefID)",
     "SELECT 'Pars ' || ID FROM Pars WHERE (Typedef >> 8) = 13 AND FK_EnumID <> 0"
     " AND FK_EnumID NOT IN (SELECT GroupID FROM Groups)"},
    {"a named reference parameter's reference, classes 19 and 21 (ListSummary)",
     "SELECT 'Pars ' || ID FROM Pars WHERE (Typedef >> 8) IN (19, 21) AND FK_EnumID <> 0"
     " AND FK_EnumID NOT IN (SELECT NamedRefID FROM DefNamedRefs)"},
    {"a device version's device (LoadDeviceVersionFromDataSet)",
     "SELECT 'DeviceVersions ' || ID FROM DeviceVersions WHERE DeviceType NOT IN (SELECT DeviceType FROM Devices)"},
    {"a quantity's units (TTableQuantities::Load)",
     "SELECT 'Quantities ' || QuantityID FROM Quantities WHERE (FK_UnitID <> 0 AND FK_UnitID NOT IN"
     " (SELECT UnitID FROM Units)) OR (FK_ViewUnitID <> 0 AND FK_ViewUnitID NOT IN (SELECT UnitID FROM Units))"},
    {"a unit's quantity and image (LoadUnitFromDataSet)",
     "SELECT 'Units ' || UnitID FROM Units WHERE (FK_QuantityID <> 0 AND FK_QuantityID NOT IN"
     " (SELECT QuantityID FROM Quantities)) OR (ImageID <> 0 AND ImageID NOT IN (SELECT ImageID FROM Images))"},
    {"the texts of every record (each reader's FK_TextID)",
     TEXT_OF("Alarms", "ID", "FK_TextID", "1") " UNION " TEXT_OF("AppGroups", "ID", "FK_TextID", "50") " UNION "
     TEXT_OF("AppGroups", "ID", "DefaultLabelTextID", "50") " UNION " TEXT_OF("Applications", "AppID", "FK_TextID", "1")
     " UNION " TEXT_OF("ColorValues", "ColorValueID", "FK_TextID", "1") " UNION "
     TEXT_OF("EnumItems", "EnumID || '.' || ItemID", "FK_TextID", "1") " UNION "
     TEXT_OF("Groups", "GroupID", "FK_TextID", "1") " UNION " TEXT_OF("DefNamedRefs", "NamedRefID", "FK_TextID", "1")
     " UNION " TEXT_OF("Pars", "ID", "FK_TextID", "1") " UNION " TEXT_OF("DefParCodes", "ParCode", "FK_TextID", "1")
     " UNION " TEXT_OF("Quantities", "QuantityID", "FK_TextID", "1") " UNION "
     TEXT_OF("Units", "UnitID", "FK_TextID", "1")},
    {"the memos of every record (each reader's FK_MemoID)",
     MEMO_OF("Alarms", "ID") " UNION " MEMO_OF("Applications", "AppID") " UNION " MEMO_OF("Devices", "DeviceType")
     " UNION " MEMO_OF("DeviceVersions", "ID") " UNION " MEMO_OF("Groups", "GroupID") " UNION "
     MEMO_OF("DefNamedRefs", "NamedRefID") " UNION " MEMO_OF("Pars", "ID") " UNION " MEMO_OF("Quantities", "QuantityID")},
};

#undef TEXT_OF
#undef MEMO_OF

using TOrphans = std::map<std::string, std::set<QString>>;

// Uses EXPECT because a gtest ASSERT cannot stand in a function that returns a value. A file that
// does not open fails the test and yields an empty script.
QString ReadSql(const QString& path)
{
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    return QString::fromUtf8(file.readAll());
}

// The editor's language columns over the file, with the editor window's rule for a group whose
// versions other entries use.
class WindowRulesEditor : public TestEditor {
public:
    using TestEditor::TestEditor;
    // Puts the answer of GroupHasVersionedEntries in the place where deletion code asks the editor
    // whether a group is in use.
    bool IsGroupInUse(std::int32_t groupID) override { return GroupHasVersionedEntries(groupID); }
};

// Holds the core, one open copy of the definitions, and the editor and grid over it. A test calls
// DeleteEach with a select for the ids and a function that deletes one record. DeleteEach reopens
// a fresh copy per id, collects the orphans, deletes, collects them again and reports the
// difference. DeleteRowOf is the usual way to delete, through a grid model. Records found by
// FindByID belong to the current copy, so their pointers must not be kept past the next Fresh.
class DeleteEveryRecord : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The registry folders are redirected into the temporary folder before the core starts, so
        // that settings it reads or writes from then on stay within the test.
        sys::SetRegistryFolders(folder.filePath("registry-user"), folder.filePath("registry-machine"));
        StartCoreUnit();
        core = std::make_unique<TVuskCore>(TVuskCoreSetup{{}, folder.filePath("userdata")});
        // Every question is answered Yes, every refusal taken note of by its OK.
        SetDialogRunner([](QDialog&) { return mrYes; });
    }
    void TearDown() override
    {
        // Teardown runs against the order of SetUp: the definitions close while the core still
        // exists, the core goes before its unit shuts down, and the registry folders are put back
        // last. Clearing the dialog runner keeps the Yes answers from reaching tests of other
        // fixtures in the same process.
        SetDialogRunner({});
        Close();
        core.reset();
        ShutdownCoreUnit();
        sys::SetRegistryFolders(QString(), QString());
    }

    void Close()
    {
        // The order matters: the editor was given a plain pointer to the database that sysDB owns,
        // so it has to go before sysDB does. Calling this with nothing open is fine, since
        // resetting an empty unique_ptr does nothing.
        grid.reset();
        editor.reset();
        sysDB.reset();
    }
    // A fresh copy of the shipped definitions, opened as the editor opens them.
    void Fresh()
    {
        // The old copy is closed before its file is removed, because the path is the same each
        // time and an open database would still hold it.
        Close();
        const QString path = folder.filePath(QStringLiteral("sysDB.sqlite"));
        QFile::remove(path);
        ASSERT_TRUE(CopySampleSysDB(path));
        sysDB = std::make_unique<TSysDB>(false, path);
        sysDB->SetLanguage(1);
        editor = std::make_unique<WindowRulesEditor>(sysDB->Database.get(), std::array<std::int32_t, 5>{1, 2, 3, 4, 5}, 2);
        // Versions are not filtered here, in keeping with a test that takes records of whatever
        // version.
        editor->AllVersionsMode = true;
    }

    // Queries the database and not the loaded lists, so it sees what a deletion really stored. A
    // reading that finds nothing gets no entry in the map.
    TOrphans Orphans()
    {
        TOrphans orphans;
        for (const TReading& reading : Readings)
            for (const QString& row : RowsOf(*sysDB->Database, QString::fromLatin1(reading.Sql)))
                orphans[reading.What].insert(row);
        return orphans;
    }
    // The ids of a table's records, read from the file.
    std::vector<std::int32_t> Ids(const char* sql)
    {
        // Opens a copy of its own just to read the ids. They are gathered as plain numbers before
        // the first deletion, so they stay valid when DeleteEach replaces the copy for each of
        // them.
        Fresh();
        std::vector<std::int32_t> ids;
        for (const QString& id : RowsOf(*sysDB->Database, QString::fromLatin1(sql)))
            ids.push_back(id.toInt());
        return ids;
    }

    // Fails naming each row that names a gone record now and did not before `what`.
    static void NoNewOrphans(const TOrphans& before, const TOrphans& after, const std::string& what)
    {
        // Rows that already named something missing in the shipped file are tolerated. With "Pars
        // 7" before and "Pars 7", "Pars 9" after, just "Pars 9" is reported. The count is asked
        // first because a reading without orphans has no key, and at() would throw on it. A row
        // that was an orphan before and is gone now is no failure.
        for (const auto& [reading, rows] : after)
            for (const QString& row : rows)
                if (!before.count(reading) || !before.at(reading).count(row))
                    ADD_FAILURE() << what << ": " << row.toStdString() << " names what is gone, by " << reading;
    }

    // On a fresh copy for each id: `erase` deletes the record as the editor does (false when it
    // found none to delete); then no row may name a gone record that did not before.
    void DeleteEach(const char* kind, const char* idsSql, const std::function<void(std::int32_t)>& erase)
    {
        const std::vector<std::int32_t> ids = Ids(idsSql);
        // An empty list would let the loop pass without deleting anything, so it counts as a
        // failure.
        ASSERT_FALSE(ids.empty()) << kind;
        for (const std::int32_t id : ids) {
            Fresh();
            // Taken anew on each fresh copy, before the deletion, so that one record's leftovers
            // are never charged to the next.
            const TOrphans before = Orphans();
            try {
                erase(id);
            } catch (const std::exception& error) {
                // An exception is recorded with the record's kind and id and the run goes on. The
                // orphans are still compared afterwards, which also shows what a deletion broken
                // off half-way left behind.
                ADD_FAILURE() << kind << " " << id << ": " << error.what();
            }
            // An ASSERT inside `erase` leaves just that function, not this loop, so the fatal
            // failure has to be asked for here. Failures added by ADD_FAILURE are not fatal and
            // let the remaining ids run.
            if (::testing::Test::HasFatalFailure())
                return;
            NoNewOrphans(before, Orphans(), std::string(kind) + " " + std::to_string(id));
        }
    }

    // The row of `record` in a grid model, after a refresh.
    template <typename Model>
    static void* RowOf(Model& model, const TBaseListItem* record)
    {
        // The refresh fills the model according to the filters set before, so those must be in
        // place by now. Rows are matched by the record's address, not its ID: the record has to
        // come from the same sysDB the model reads. Get returns an untyped pointer, so this
        // template suits models whose rows are TRecordRow objects.
        model.Refresh();
        for (int i = 0; i < model.Count(); ++i)
            if (static_cast<TRecordRow*>(model.Get(i))->Record == record)
                return model.Get(i);
        return nullptr;
    }
    // Deletes the record through the grid model's delete, as Ctrl+Delete does, over a grid with
    // the window's columns of that grid.
    template <typename Model>
    void DeleteRowOf(const TBaseListItem* record, const appsetupcolumns::TColumnSet& columns, int fixedCols,
                     const std::function<void(Model&)>& prepare = {})
    {
        // Callers may pass the result of FindByID directly; a missing record stops here, before a
        // grid is made and before the failure message below reads its ID.
        ASSERT_NE(record, nullptr);
        grid.reset(appsetupcolumns::MakeEditorGrid(nullptr, "grid", columns, fixedCols, 0));
        grid->resize(600, 300);
        // The models are built over this grid, so its columns and sort column are set before the
        // model is constructed.
        grid->SetSortColumn(grid->Columns().GetItem(0));
        grid->show();
        // A local object, so it is destroyed on return while the grid and editor it was built with
        // still exist; Fresh can then close both.
        Model model(grid.get(), editor.get());
        // Runs before the refresh in RowOf, because the filters it sets decide which rows are
        // listed. A filter that misses the record shows up as the failed assertion on the row
        // below.
        if (prepare)
            prepare(model);
        void* row = RowOf(model, record);
        ASSERT_NE(row, nullptr) << "the model lists record " << record->ID;
        model.DeleteItem(row);
    }

    // Declared first and so destroyed last: the members below, which may hold files in this
    // folder, are gone before the folder is deleted.
    QTemporaryDir folder;
    std::unique_ptr<TVuskCore> core;
    std::unique_ptr<TSysDB> sysDB;
    std::unique_ptr<WindowRulesEditor> editor;
    std::unique_ptr<TVuskDrawGrid> grid;
};

// Adds nothing to the fixture but a suite name, by which a gtest filter can run or skip the
// parameters apart from the other records.
class DeleteEveryParameter : public DeleteEveryRecord {};

} // namespace

TEST_F(DeleteEveryRecord, ApplicationsAndTheirEntriesLeaveNoRowNamingWhatIsGone)
{
    DeleteEach("application", "SELECT AppID FROM Applications", [&](std::int32_t id) {
        const auto* application = static_cast<const TDefApplication*>(sysDB->Applications->FindByID(id));
        ASSERT_NE(application, nullptr);
        // The list is shown per application class, so the model gets the class of the very
        // application to be deleted.
        DeleteRowOf<TAppInfoList>(application, appsetupcolumns::ApplicationColumns(), 2,
                                  [&](TAppInfoList& model) { model.ApplicationClass = application->Class; });
    });
    // Each entry as the tree's node deletes it.
    DeleteEach("application group entry", "SELECT ID FROM AppGroups", [&](std::int32_t id) {
        // Entries have no grid model here. The deletion function is called directly, and any
        // question it asks is answered by the dialog runner from SetUp.
        auto* entry = static_cast<TDefAppGroup*>(sysDB->AppGroups->FindByID(id));
        ASSERT_NE(entry, nullptr);
        ConfirmDeleteAppGroup(editor.get(), entry, nullptr);
    });
}

TEST_F(DeleteEveryRecord, DevicesUnitsListsAndTheSmallTablesLeaveNoRowNamingWhatIsGone)
{
    DeleteEach("device", "SELECT DeviceType FROM Devices", [&](std::int32_t id) {
        DeleteRowOf<TDevicesInfoList>(sysDB->Devices->FindByID(id), appsetupcolumns::DeviceColumns(), 1);
    });
    DeleteEach("device version", "SELECT ID FROM DeviceVersions", [&](std::int32_t id) {
        // Deleted through the definitions' own list, with no grid or editor model in between, so
        // what depends on the version has to be handled by the list itself.
        sysDB->DeviceVersions->DeleteItem(sysDB->DeviceVersions->FindByID(id));
    });
    DeleteEach("unit", "SELECT UnitID FROM Units", [&](std::int32_t id) {
        DeleteRowOf<TUnitsInfoList>(sysDB->Units->FindByID(id), appsetupcolumns::UnitColumns(), 2);
    });
    DeleteEach("quantity", "SELECT QuantityID FROM Quantities", [&](std::int32_t id) {
        DeleteRowOf<TQuantsInfoList>(sysDB->Quantities->FindByID(id), appsetupcolumns::QuantityColumns(), 1);
    });
    // A list may exist by its DefEnums row, by its items, or by both. The union covers all three
    // cases and gives each id once, which matches how the enumeration reading decides that a list
    // still lives.
    DeleteEach("enumeration list", "SELECT EnumID FROM DefEnums UNION SELECT EnumID FROM EnumItems", [&](std::int32_t id) {
        auto* list = static_cast<TEnumRecord*>(sysDB->Enums->FindByID(id));
        ASSERT_NE(list, nullptr);
        DeleteEnumList(*sysDB, list);
    });
    // An item's number is unique just within its list, while DeleteEach passes a single integer,
    // so both are packed into one. Item 32771 of list 3 becomes 3 * 65536 + 32771 = 229379;
    // dividing gives back 3 and the remainder 32771. This holds for item numbers from 0 to 65535
    // and list ids up to 32767, beyond which the key no longer fits 32 bits.
    DeleteEach("enumeration item", "SELECT EnumID * 65536 + ItemID FROM EnumItems", [&](std::int32_t key) {
        auto* list = static_cast<TEnumRecord*>(sysDB->Enums->FindByID(key / 65536));
        ASSERT_NE(list, nullptr);
        // The item is looked up in its list, and the model is pointed at the same list, so the
        // address comparison in RowOf can succeed.
        DeleteRowOf<TEnumItemsInfoList>(list->Items.FindByID(key % 65536), appsetupcolumns::EnumItemColumns(), 1,
                                        [&](TEnumItemsInfoList& model) { model.Enum = list; });
    });
    DeleteEach("colour", "SELECT ColorValueID FROM ColorValues", [&](std::int32_t id) {
        DeleteRowOf<TColorValuesInfoList>(sysDB->ColorValues->FindByID(id), appsetupcolumns::ColorValueColumns(), 1);
    });
    DeleteEach("named reference", "SELECT NamedRefID FROM DefNamedRefs", [&](std::int32_t id) {
        DeleteRowOf<TNamedRefsInfoList>(sysDB->NamedRefs->FindByID(id), appsetupcolumns::NamedRefColumns(), 1);
    });
    DeleteEach("alarm", "SELECT ID FROM Alarms", [&](std::int32_t id) {
        const auto* alarm = static_cast<const TDefAlarm*>(sysDB->Alarms->FindByID(id));
        ASSERT_NE(alarm, nullptr);
        DeleteRowOf<TAlarmsInfoList>(alarm, appsetupcolumns::AlarmColumns(), 2, [&](TAlarmsInfoList& model) {
            // The alarm view is narrowed by application and group. Both are taken from the alarm
            // itself, zeros included, so that the view lists it.
            model.ApplicationID = alarm->FK_AppID;
            model.GroupID = alarm->FK_GroupID;
        });
    });
}

TEST_F(DeleteEveryParameter, EachLeavesNoRowNamingWhatIsGone)
{
    DeleteEach("parameter", "SELECT ID FROM Pars", [&](std::int32_t id) {
        auto* parameter = static_cast<TDefParameter*>(sysDB->Parameters->FindByID(id));
        ASSERT_NE(parameter, nullptr);
        DeleteRowOf<TParsInfoList>(parameter, appsetupcolumns::ParameterColumns(), 3, [&](TParsInfoList& model) {
            // Without this a parameter whose version range lies outside the current version could
            // be missing from the rows, and the lookup would fail. It is set before the group, and
            // the refresh in RowOf comes after both.
            model.SetAllVersions(true);
            model.SetGroup(parameter->Group);
        });
    });
}

// The sample exports merged into the shipped definitions add no row naming what the file lacks.
TEST_F(DeleteEveryRecord, TheSampleImportLeavesNoRowNamingWhatIsGone)
{
    // Both exports go into one copy, one after the other, and the orphans are compared once at the
    // end, so a row left by either import is caught.
    Fresh();
    const TOrphans before = Orphans();
    for (const char* name : {"ApplicationExport", "DeviceExport"}) {
        const QString file = folder.filePath(QString::fromLatin1(name) + QStringLiteral(".sqlite"));
        // The scripts run in this order because the sample's rows need the tables that the schema
        // creates.
        db::BuildDatabaseFile(file, {ReadSql(QStringLiteral(ZUR_SYSDB_SQL_DIR "/schema.sql")),
                                     ReadSql(QStringLiteral(ZUR_SAMPLES_SQL_DIR "/%1.sql").arg(QLatin1String(name)))});
        // The file name and the read-only flag are set before Open, which uses them. The object
        // lives for one pass of the loop, so each export is closed before the next is built.
        db::TDatabase exportFile(QStringLiteral("ImportDB"));
        exportFile.FileName = file;
        exportFile.ReadOnly = true;
        exportFile.Open();
        if (QLatin1String(name) == QLatin1String("DeviceExport"))
            ImportDevicesFromAbs(editor.get(), exportFile);
        else
            ImportApplicationFromAbs(editor.get(), exportFile);
    }
    // An import that did nothing would add no orphans either, so the test first makes sure that
    // the application with AT 500 has arrived.
    EXPECT_NE(RowsOf(*sysDB->Database, QStringLiteral("SELECT AppID FROM Applications WHERE AT = 500")), QStringList())
        << "the sample application imported";
    NoNewOrphans(before, Orphans(), "the sample import");
}
