/*
 * Provides import tests with a local definitions database, an editor working on it and a separate
 * export file to import from. OpenLocal or OpenSample prepares the local side and OpenExport or
 * OpenSampleExport the other; each builds its file from SQL scripts, so a test starts from known
 * rows. The members own what is opened, and the returned references last only until the next
 * opening or the tear-down. Afterwards Application500, FileContent and ListContent turn the
 * database and the lists in memory into strings, which can be compared as a whole.
 */
#pragma once
#include "DefEditorFixture.h"

#include "app/core/CoreGlobals.h"
#include "app/core/VuskCore.h"
#include "foundation/OrderedIDList.h"
#include "localdb/BaseRecordItem.h"
#include "localdb/BaseTableList.h"
#include "localdb/DeviceRecords.h"
#include "localdb/EnumRecords.h"
#include "localdb/DefAlarm.h"
#include "localdb/DefAppGroup.h"
#include "localdb/DefApplication.h"
#include "localdb/DefGroup.h"
#include "localdb/TableParameters.h"
#include "localdb/TableQuantities.h"
#include "localdb/TableUnits.h"
#include "platform/db/Database.h"
#include "platform/sys/Registry.h"

#include <QStringList>

#include <memory>

// The editor's test window over a local definitions file with units, a quantity, an enumeration,
// a group with parameters and application groups of application 5 (AT 77), and the program's
// texts; export files are made from SQL beside it.
class ImportFixture : public DefEditorFixture {
protected:
    void SetUp() override
    {
        // The registry folders are redirected before the core starts, so that settings the core
        // reads or writes there stay inside the test folder.
        sys::SetRegistryFolders(folder.filePath("registry-user"), folder.filePath("registry-machine"));
        StartCoreUnit();
        core = std::make_unique<TVuskCore>(TVuskCoreSetup{{}, folder.filePath("userdata")});
    }

    void TearDown() override
    {
        // The order matters: the editor holds a raw pointer to the local database and must go
        // before the base fixture closes it. The core outlasts both, then its unit is shut down,
        // and the registry folders are reset last, undoing the set-up in reverse.
        importFile.reset();
        editor.reset();
        DefEditorFixture::TearDown();
        core.reset();
        ShutdownCoreUnit();
        sys::SetRegistryFolders(QString(), QString());
    }

    static QString LocalSql()
    {
        // Units, quantities, enumeration items, groups, parameters and application groups are
        // stamped Modified 10.0, the value to hold against the export's stamps. Parameter 3 and
        // application group 31 end at version 6553600, while their neighbours run to 4294967295,
        // the largest unsigned 32-bit number. Only parameter 1 has a text; 2 and 3 have text id 0.
        // Unit 2 has no text record either and can be recognised by its Unit, 'bar', alone.
        return QStringLiteral(
            "INSERT INTO Texts VALUES (100, 1, 1.0, 'graden'), (100, 2, 1.0, 'degrees'),"
            " (101, 1, 1.0, 'Uit'), (101, 2, 1.0, 'Off'), (102, 1, 1.0, 'Aan'), (102, 2, 1.0, 'On'),"
            " (110, 2, 1.0, 'Group nine'), (120, 2, 1.0, 'First');"
            "INSERT INTO Units (UnitID, Created, Modified, FK_TextID, Factor, Bias, ImageID, Prefixes, Format,"
            " FK_QuantityID, Type, Unit, Position) VALUES"
            " (1, 1.0, 10.0, 100, 1, 0, 0, 0, '0.0', 3, 0, 'degrees', 0),"
            " (2, 1.0, 10.0, 0, 1, 0, 0, 0, '0', 4, 0, 'bar', 0);"
            "INSERT INTO Quantities (QuantityID, Name, Created, Modified, FK_TextID, FK_MemoID, FK_UnitID,"
            " FK_ViewUnitID, Dimension, Visible, StdMin, StdMax) VALUES"
            " (3, 'Temperature', 1.0, 10.0, 0, 0, 1, 0, 1, 1, 0, 100);"
            "INSERT INTO DefEnums VALUES (7, 'OnOff');"
            "INSERT INTO EnumItems VALUES (7, 0, 1.0, 10.0, 101, 'off', 0), (7, 1, 1.0, 10.0, 102, 'on', 0);"
            "INSERT INTO Groups (GroupID, Created, Modified, InternalName, FK_AppID, FK_TextID, FK_MemoID,"
            " LastParID) VALUES (9, 1.0, 10.0, 'G9', 5, 110, 0, 100);"
            "INSERT INTO Pars (ID, Created, Modified, DefStamp, FK, PN, ParID, SortOrder, Typedef, SystemUnitID,"
            " ViewUnitID, VersionBegin, VersionEnd, FK_TextID, Min, Max, FK_EnumID) VALUES"
            " (1, 1.0, 10.0, 10.0, 9, 1, 1, 0, 12, 1, 0, 0, 4294967295, 120, 0, 100, 0),"
            " (2, 1.0, 10.0, 10.0, 9, 2, 2, 0, 12, 1, 0, 0, 4294967295, 0, 0, 100, 0),"
            " (3, 1.0, 10.0, 10.0, 9, 3, 3, 0, 12, 0, 0, 0, 6553600, 0, 0, 100, 0);"
            "INSERT INTO AppGroups (ID, Created, Modified, OriginalID, ParentID, Type, FK_AppID,"
            " AppVersionStart, AppVersionEnd, FK_GroupID, GroupVersion, Selected, FK_TextID, \"Offset\","
            " ParCount, MaxCount, DefaultLabelTextID) VALUES"
            " (30, 1.0, 10.0, 30, 0, 0, 5, 0, 4294967295, 9, 0, 0, 0, 0, 10, 10, 12),"
            " (31, 1.0, 10.0, 31, 0, 0, 5, 0, 6553600, 9, 0, 1, 0, 100, 10, 10, 0);"
            "INSERT INTO Devices VALUES (2, 1.0, 1.0, 'Two', 0, 0);"
            "INSERT INTO DeviceVersions (ID, Created, Modified, DeviceType, Version, KernelVersion, FK_MemoID)"
            " VALUES (1, 1.0, 1.0, 2, 100, 1, 0);");
    }

    // The export: the local schema with the enumerations' comma texts, and its rows.
    static QString ExportSql()
    {
        // Ids overlap with the local file without meaning the same. Application 900 has AT 77 like
        // local application 5; unit 11 is 'bar' like local unit 2, and unit 12 'Bar' differs from
        // it only in case. Enumeration 40 has the items of local 7 under other text ids. Parameter
        // 1 is newer than its local namesake (90000.0 against 10.0), parameter 2 equally old. Some
        // references lead nowhere: parameter 1 names view unit 99 and parameter 6 enumeration 55,
        // neither of which has a row here. Enumeration 43 has a comma text but no items.
        return QStringLiteral(
            "CREATE TABLE EnumItemsCache (EnumID INTEGER, CommaText BLOB);"
            "INSERT INTO EnumItemsCache VALUES (40, CAST('\"0=Off\",\"1=On\"' AS BLOB)),"
            " (41, CAST('\"0=Low\",\"1=High\"' AS BLOB)), (43, CAST('\"0=None\"' AS BLOB));"
            "INSERT INTO EnumItems VALUES (40, 0, 1.0, 5.0, 501, 'off', 0), (40, 1, 1.0, 5.0, 502, 'on', 0),"
            " (41, 0, 2.0, 90000.0, 503, 'low', 0), (41, 1, 2.0, 90000.0, 504, 'high', 1);"
            "INSERT INTO Texts VALUES (501, 2, 1.0, 'Off'), (502, 2, 1.0, 'On'),"
            " (503, 1, 2.0, 'Laag'), (503, 2, 2.0, 'Low'), (504, 2, 2.0, 'High'),"
            " (600, 1, 2.0, 'Klimaat'), (600, 2, 2.0, 'Climate'), (601, 2, 2.0, 'Label'),"
            " (610, 2, 2.0, 'Group three hundred'), (620, 2, 2.0, 'Par one new');"
            "INSERT INTO Memos VALUES (650, 0, 2, 2.0, 2.0, 'quantity memo');"
            "INSERT INTO Units (UnitID, Created, Modified, FK_TextID, Factor, Bias, ImageID, Prefixes, Format,"
            " FK_QuantityID, Type, Unit, Position) VALUES"
            " (11, 2.0, 90000.0, 0, 1, 0, 0, 0, '0.00', 4, 0, 'bar', 0),"
            " (12, 2.0, 90000.0, 0, 1, 0, 0, 0, '0', 5, 0, 'Bar', 0);"
            "INSERT INTO Quantities (QuantityID, Name, Created, Modified, FK_TextID, FK_MemoID, FK_UnitID,"
            " FK_ViewUnitID, Dimension, Visible, StdMin, StdMax) VALUES"
            " (3, 'Temp', 2.0, 90000.0, 0, 650, 12, 0, 2, 1, 0, 0),"
            " (9, 'Flow', 2.0, 90000.0, 0, 0, 11, 0, 1, 0, 0, 0);"
            "INSERT INTO Applications (AppID, Created, Modified, Class, AT, FK_TextID, FK_MemoID, InternalName)"
            " VALUES (900, 2.0, 90000.0, 1, 77, 600, 0, 'AT77');"
            "INSERT INTO Groups (GroupID, Created, Modified, InternalName, FK_AppID, FK_TextID, FK_MemoID,"
            " LastParID) VALUES (9, 2.0, 90000.0, 'G9 new', 900, 0, 0, 100),"
            " (300, 2.0, 90000.0, 'G300', 900, 610, 0, 2);"
            "INSERT INTO Pars (ID, Created, Modified, FK, PN, ParID, SortOrder, Typedef, SystemUnitID,"
            " ViewUnitID, VersionBegin, VersionEnd, FK_TextID, Min, Max, FK_EnumID) VALUES"
            " (1, 2.0, 90000.0, 9, 1, 1, 0, 12, 11, 99, 0, 4294967295, 620, 0, 50, 0),"
            " (2, 2.0, 10.0, 9, 2, 2, 0, 12, 11, 0, 0, 4294967295, 0, 0, 100, 0),"
            " (3, 2.0, 90000.0, 9, 3, 3, 0, 12, 0, 0, 0, 4294967295, 0, 0, 100, 0),"
            " (4, 2.0, 90000.0, 9, 9, 120, 0, 12, 0, 0, 0, 4294967295, 0, 0, 100, 0),"
            " (5, 2.0, 90000.0, 300, 1, 1, 0, 514, 0, 0, 0, 4294967295, 0, 0, 100, 41),"
            " (6, 2.0, 90000.0, 300, 2, 2, 0, 514, 0, 0, 0, 4294967295, 0, 0, 100, 55);"
            "INSERT INTO AppGroups (ID, Created, Modified, OriginalID, ParentID, Type, FK_AppID,"
            " AppVersionStart, AppVersionEnd, FK_GroupID, GroupVersion, Selected, FK_TextID, \"Offset\","
            " ParCount, MaxCount, DefaultLabelTextID) VALUES"
            " (700, 2.0, 90000.0, 700, 0, 0, 900, 0, 4294967295, 9, 0, 1, 0, 0, 12, 12, 12),"
            " (701, 2.0, 90000.0, 701, 700, 0, 900, 0, 4294967295, 300, 0, 1, 0, 50, 2, 2, 601);"
            "INSERT INTO Alarms (ID, Created, Modified, FK_AppID, FK_GroupID, AlarmCode, Level, FK_TextID,"
            " FK_MemoID, AppVersionStart, AppVersionEnd) VALUES"
            " (1, 2.0, 200.0, 900, 0, 1, 1, 600, 0, 0, 4294967295),"
            " (2, 2.0, 90000.0, 0, 300, 5, 1, 0, 0, 0, 4294967295);");
    }

    // The extra scripts come after the standard rows and can therefore change or delete them as
    // well as add to them. The editor is made last, because it needs the database that Open
    // creates; its slots follow the language numbers, so slot 0 is language 1.
    TSysDB& OpenLocal(const QStringList& extra = {})
    {
        TSysDB& sys = Open(QStringList{LocalSql()} + extra);
        editor = std::make_unique<TestEditor>(sys.Database.get(), std::array<std::int32_t, 5>{1, 2, 3, 4, 5}, 2);
        return sys;
    }

    // The sample definitions the program is built with, read in `language`.
    TSysDB& OpenSample(std::int32_t language = 2)
    {
        // The earlier database is closed before its file is built anew under the same path.
        sysDB.reset();
        path = folder.filePath(QStringLiteral("sysDB.sqlite"));
        QStringList scripts;
        // The schema comes first, because the scripts after it fill its tables. The directory
        // macro has to expand to a string literal, as it is joined with the file name pattern at
        // compile time.
        for (const char* name : {"schema", "sample", "chambers", "chamberpages", "strategy", "canbus", "odh"})
            scripts << ReadSql(QStringLiteral(ZUR_SYSDB_SQL_DIR "/%1.sql").arg(QLatin1String(name)));
        db::BuildDatabaseFile(path, scripts);
        sysDB = std::make_unique<TSysDB>(false, path);
        // The language is chosen before the editor is made, so the editor starts on definitions
        // that are already in it.
        sysDB->SetLanguage(language);
        editor = std::make_unique<TestEditor>(sysDB->Database.get(), std::array<std::int32_t, 5>{1, 2, 3, 4, 5}, 2);
        return *sysDB;
    }

    // A sample export file of the tree, made as the build makes it.
    db::TDatabase& OpenSampleExport(const QString& name)
    {
        // Closes the previous export first; with the same name, the file removed below would
        // otherwise still be open.
        importFile.reset();
        const QString file = folder.filePath(name + QStringLiteral(".sqlite"));
        // Nothing of an earlier call may remain. The result is ignored, since on a first call
        // there is no file to remove.
        QFile::remove(file);
        db::BuildDatabaseFile(file, {ReadSql(QStringLiteral(ZUR_SYSDB_SQL_DIR "/schema.sql")),
                                     ReadSql(QStringLiteral(ZUR_SAMPLES_SQL_DIR "/%1.sql").arg(name))});
        importFile = std::make_unique<db::TDatabase>(QStringLiteral("ImportDB"));
        importFile->FileName = file;
        // An import only reads its source; with this set, an attempt to write to it fails and does
        // not quietly change the sample.
        importFile->ReadOnly = true;
        importFile->Open();
        return *importFile;
    }

    // An export file made from the schema, the rows above and `extra`, opened read-only.
    db::TDatabase& OpenExport(const QStringList& extra = {}, const QString& name = QStringLiteral("export.sqlite"))
    {
        // The previous export is closed even when the new one has another name, so a test has one
        // import database at a time.
        importFile.reset();
        const QString file = folder.filePath(name);
        QFile::remove(file);
        // The order is fixed: the schema makes the tables, ExportSql adds EnumItemsCache and the
        // rows, and the extra scripts can then alter them, for example by deleting a row or
        // dropping the cache table.
        db::BuildDatabaseFile(file, QStringList{ReadSql(QStringLiteral(ZUR_SYSDB_SQL_DIR "/schema.sql")), ExportSql()} +
                                        extra);
        importFile = std::make_unique<db::TDatabase>(QStringLiteral("ImportDB"));
        importFile->FileName = file;
        importFile->ReadOnly = true;
        importFile->Open();
        return *importFile;
    }

    // What the sample application AT 500 became in the definitions: its application, groups with
    // parameters (units and enumerations mapped), structure, alarm, with their texts and memos.
    QStringList Application500()
    {
        // The results follow each other in the order of the queries, without a separator. A LEFT
        // JOIN keeps a record whose text is missing and so makes the gap visible, whereas the memo
        // and alarm queries use a plain JOIN and lose such a row. Enumeration items are listed
        // without a condition, so a duplicate or surplus enumeration shows up as well.
        QStringList rows;
        for (const char* sql : {
                 "SELECT a.Class, a.InternalName, a.Manager, a.AlarmIdent, t.Text FROM Applications a "
                 "LEFT JOIN Texts t ON t.TextID = a.FK_TextID AND t.FK_LangID = 2 WHERE a.AT = 500",
                 "SELECT m.Memo FROM Applications a JOIN Memos m ON m.MemoID = a.FK_MemoID WHERE a.AT = 500 "
                 "ORDER BY m.FK_LangID",
                 "SELECT g.GroupID, g.InternalName, g.LastParID, t.Text FROM Groups g LEFT JOIN Texts t ON "
                 "t.TextID = g.FK_TextID AND t.FK_LangID = 1 WHERE g.GroupID IN (500, 501) ORDER BY g.GroupID",
                 "SELECT p.FK, p.ParID, p.Typedef, p.SystemUnitID, p.FK_EnumID, p.Min, p.Max, p.InternalName, t.Text, "
                 "m.Memo FROM Pars p LEFT JOIN Texts t ON t.TextID = p.FK_TextID AND t.FK_LangID = 2 LEFT JOIN Memos m "
                 "ON m.MemoID = p.FK_MemoID AND m.FK_LangID = 2 WHERE p.FK IN (500, 501) ORDER BY p.FK, p.ParID",
                 "SELECT a.Type, a.FK_GroupID, a.Selected, a.\"Offset\", a.ParCount, a.MaxCount, t.Text FROM AppGroups a "
                 "LEFT JOIN Texts t ON t.TextID = a.FK_TextID AND t.FK_LangID = 2 WHERE a.FK_GroupID IN (500, 501, 200) "
                 "ORDER BY a.FK_GroupID",
                 "SELECT a.AlarmCode, t.Text FROM Alarms a JOIN Texts t ON t.TextID = a.FK_TextID AND t.FK_LangID = 2 "
                 "WHERE a.AlarmCode = 10",
                 "SELECT UnitID, Unit, FK_QuantityID FROM Units WHERE UnitID IN (18, 21) ORDER BY UnitID",
                 "SELECT EnumID, ItemID, InternalName, \"Default\" FROM EnumItems ORDER BY EnumID, ItemID"})
            rows << Rows(QString::fromLatin1(sql));
        return rows;
    }

    // Every row of every table of the local file.
    QStringList FileContent()
    {
        QStringList content;
        for (const QString& table : sysDB->Database->TableNames()) {
            // SQLite keeps its internal tables under this prefix, such as sqlite_sequence; their
            // content is bookkeeping and not definitions.
            if (table.startsWith(QStringLiteral("sqlite_")))
                continue;
            // Ordering by rowid makes two snapshots comparable line by line, but needs tables that
            // have a rowid. The quotes allow table names that are also SQL keywords, such as
            // Groups. Each row is prefixed with its table, so equal rows of two tables stay
            // distinct.
            for (const QString& row : Rows(QStringLiteral("SELECT * FROM \"%1\" ORDER BY rowid").arg(table)))
                content << table + QLatin1Char(':') + row;
        }
        return content;
    }

    // What the definitions lists hold: each record's id and stamps.
    QStringList ListContent()
    {
        QStringList content;
        TSysDB& sys = *sysDB;
        // Numbers the lists from 1 in the order below, to tell equal ids apart: local unit 1,
        // created 1.0 and modified 10.0, becomes '1:1:1:10', and quantity 3 with the same stamps
        // '2:3:1:10'. Reordering the lists changes every snapshot string after that point.
        int listNumber = 0;
        for (TBaseTableList* list : std::initializer_list<TBaseTableList*>{
                 sys.Units.get(), sys.Quantities.get(), sys.Enums.get(), sys.Applications.get(), sys.Groups.get(),
                 sys.Parameters.get(), sys.AppGroups.get(), sys.Alarms.get(), sys.Devices.get(),
                 sys.DeviceVersions.get(), sys.Memos.get(), sys.Texts.get()}) {
            ++listNumber;
            for (int i = 0; i < list->Count(); ++i) {
                // An entry that is not a TBaseRecordItem yields null and is written with id -1 and
                // zero stamps, so it still counts as an entry.
                auto* record = dynamic_cast<TBaseRecordItem*>(static_cast<rtl::TObject*>(list->Get(i)));
                content << QStringLiteral("%1:%2:%3:%4")
                               .arg(listNumber)
                               .arg(record ? record->ID : -1)
                               .arg(record ? record->Created : 0.0)
                               .arg(record ? record->Modified : 0.0);
            }
        }
        // Id and stamps do not show what items an enumeration has, so their texts are appended in
        // list order.
        for (int i = 0; i < sys.Enums->Count(); ++i)
            content << static_cast<TEnumRecord*>(sys.Enums->Get(i))->ItemsText;
        return content;
    }

    std::unique_ptr<TVuskCore> core;
    // Points into the database owned by sysDB, so it has to be released before sysDB is.
    std::unique_ptr<TestEditor> editor;
    // Null until one of the export functions has run; resetting it closes the file.
    std::unique_ptr<db::TDatabase> importFile;
};
