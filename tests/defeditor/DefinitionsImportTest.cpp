#include "ImportFixture.h"

#include "app/core/ProgressPanel.h"
#include "defeditor/import/ImportApplicationFromAbs.h"
#include "defeditor/import/ImportDevicesFromAbs.h"
#include "defeditor/import/ImportError.h"
#include "model/KPTObject.h"
#include "platform/db/Savepoint.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <gtest/gtest.h>

#include <functional>
#include <ostream>

// Lists of rows show as their rows.
inline void PrintTo(const QStringList& rows, std::ostream* out)
{
    *out << '\n' << rows.join(QLatin1Char('\n')).toStdString();
}

namespace {

class DefinitionsImport : public ImportFixture {
protected:
    void Import(const QStringList& exportExtra = {})
    {
        ImportApplicationFromAbs(editor.get(), OpenExport(exportExtra));
    }

    // The import raises EImportError; its message.
    QString ImportFails(const QStringList& exportExtra = {}, bool* cancelled = nullptr)
    {
        db::TDatabase& file = OpenExport(exportExtra);
        try {
            ImportApplicationFromAbs(editor.get(), file);
        } catch (const EImportError& error) {
            if (cancelled)
                *cancelled = error.Cancelled;
            return QString::fromStdString(error.what());
        }
        ADD_FAILURE() << "the import did not fail";
        return {};
    }
};

TEST_F(DefinitionsImport, MergesEveryTableByItsIdentityRules)
{
    OpenLocal();
    Import();

    // Units by name: "bar" is overwritten (newer), "Bar" is new and keeps the file's quantity.
    EXPECT_EQ(Rows("SELECT UnitID, Unit, Format, FK_QuantityID FROM Units ORDER BY UnitID"),
              QStringList({"1|degrees|0.0|3", "2|bar|0.00|4", "3|Bar|0|5"}));
    // Quantities by id, the system unit mapped, the memo carried; quantity 9 is added.
    EXPECT_EQ(Rows("SELECT QuantityID, Name, FK_UnitID, Dimension FROM Quantities ORDER BY QuantityID"),
              QStringList({"3|Temp|3|2", "9|Flow|2|1"}));
    EXPECT_EQ(Rows("SELECT m.Memo FROM Quantities q JOIN Memos m ON m.MemoID = q.FK_MemoID WHERE q.QuantityID = 3"),
              QStringList({"quantity memo"}));
    // Enumeration 40 is local 7 by its comma text (older: untouched); 41 is new, stored with its row.
    EXPECT_EQ(Rows("SELECT EnumID FROM DefEnums ORDER BY EnumID"), QStringList({"7", "8"}));
    EXPECT_EQ(Rows("SELECT ItemID, InternalName, \"Default\", Modified FROM EnumItems WHERE EnumID = 8"),
              QStringList({"0|low|0|90000", "1|high|1|90000"}));
    EXPECT_EQ(Rows("SELECT Modified FROM EnumItems WHERE EnumID = 7"), QStringList({"10", "10"}));
    // The application with AT 77 is application 5, its caption copied under a text of its own.
    EXPECT_EQ(Rows("SELECT AppID, AT, InternalName, Modified FROM Applications"), QStringList({"5|77|AT77|90000"}));
    EXPECT_EQ(sysDB->GetText(static_cast<TDefApplication*>(sysDB->Applications->FindByID(5))->FK_TextID), "Climate");
    // Group 9: parameter 1 newer (units mapped, the unknown view unit 0), 2 equal (untouched), the
    // local 3 of another version range replaced, 120 new and raising LastParID.
    EXPECT_EQ(Rows("SELECT ParID, VersionEnd, SystemUnitID, ViewUnitID, Max, Modified FROM Pars WHERE FK = 9"
                   " ORDER BY ParID"),
              QStringList({"1|4294967295|2|0|50|90000", "2|4294967295|1|0|100|10",
                           "3|4294967295|0|0|100|90000", "120|4294967295|0|0|100|90000"}));
    EXPECT_EQ(Rows("SELECT FK_AppID, LastParID, InternalName FROM Groups ORDER BY GroupID"),
              QStringList({"5|120|G9 new", "5|2|G300"}));
    // Group 300's enumeration parameters: 41 mapped to 8 with the limits of its items, 55 to none.
    EXPECT_EQ(Rows("SELECT ParID, FK_EnumID, Min, Max FROM Pars WHERE FK = 300 ORDER BY ParID"),
              QStringList({"1|8|0|1", "2|0|0|100"}));
    // Application groups: 30 keeps its id and selection, 31 goes, the new one's parent is 30.
    const QStringList appGroups =
        Rows("SELECT ID, Selected, FK_GroupID, ParentID, ParCount FROM AppGroups ORDER BY ID");
    ASSERT_EQ(appGroups.size(), 2);
    EXPECT_EQ(appGroups[0], "30|0|9|0|12");
    EXPECT_TRUE(appGroups[1].endsWith("|1|300|30|2")) << appGroups[1].toStdString();
    // Alarms: the application's alarm 1 is newer, its alarm 2 is no more, the group alarm is new.
    EXPECT_EQ(Rows("SELECT FK_AppID, FK_GroupID, AlarmCode, Modified FROM Alarms ORDER BY ID"),
              QStringList({"5|0|1|200", "0|9|3|100", "0|300|5|90000"}));
    // The lists hold what the file holds.
    EXPECT_NE(sysDB->Groups->FindByID(300), nullptr);
    EXPECT_EQ(sysDB->Parameters->OfGroup(9).size(), 4u);
    EXPECT_EQ(editor->EnumIDMap, nullptr);
    EXPECT_EQ(editor->CurrentProgressPanel, nullptr);
    EXPECT_FALSE(sysDB->KeepStamps);
}

TEST_F(DefinitionsImport, ASecondImportWritesNothing)
{
    OpenLocal();
    Import();
    const QStringList file = FileContent();
    const QStringList lists = ListContent();
    Import();
    EXPECT_EQ(FileContent(), file);
    EXPECT_EQ(ListContent(), lists);
}

TEST_F(DefinitionsImport, ApplicationsMatchByTypeOrTheClassOfApplicationOne)
{
    struct Case {
        const char* update;
        QStringList expected;
    };
    const Case cases[] = {
        // AT 0 and class 10: application 1.
        {"UPDATE Applications SET AT = 0, Class = 10", {"1|0|10|AT77", "5|77|1|"}},
        // AT 0 and another class: always a new application.
        {"UPDATE Applications SET AT = 0, Class = 3", {"1|0|10|", "5|77|1|", "6|0|3|AT77"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.update);
        OpenLocal({"INSERT INTO Applications (AppID, Created, Modified, Class, AT) VALUES (1, 1.0, 1.0, 10, 0)"});
        Import({QString::fromLatin1(c.update)});
        EXPECT_EQ(Rows("SELECT AppID, AT, Class, InternalName FROM Applications ORDER BY AppID"), c.expected);
    }
}

TEST_F(DefinitionsImport, FilesLackingTablesMergeWhatTheyHold)
{
    struct Case {
        const char* drop;
        const char* query;
        QStringList expected;
    };
    const Case cases[] = {
        // Without parameters the groups merge and their parameters stay as they are.
        {"DROP TABLE Pars", "SELECT COUNT(*), MAX(Modified) FROM Pars WHERE FK = 9", {"3|10"}},
        // Without application groups the application's structure and alarms stay.
        {"DROP TABLE AppGroups", "SELECT ID FROM AppGroups ORDER BY ID", {"30", "31"}},
        // Without units every unit of a parameter is none.
        {"DROP TABLE Units", "SELECT SystemUnitID FROM Pars WHERE FK = 9 AND ParID = 1", {"0"}},
        // Without comma texts no enumeration is mapped.
        {"DROP TABLE EnumItemsCache", "SELECT FK_EnumID FROM Pars WHERE FK = 300 ORDER BY ParID", {"0", "0"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.drop);
        OpenLocal();
        Import({QString::fromLatin1(c.drop)});
        EXPECT_EQ(Rows(QString::fromLatin1(c.query)), c.expected);
    }
}

// Each way an import can stop leaves the file, the lists and the editor as they were, and says
// what went wrong; also inside the savepoint a caller holds.
TEST_F(DefinitionsImport, AFailureARefusalOrACancelChangesNothing)
{
    enum Cancel { NoCancel, Escape, CloseRequest };
    struct Case {
        const char* name;
        QStringList local;
        QStringList exported;
        Cancel cancel;
        QString message;
    };
    const Case cases[] = {
        {"a row the file cannot give, at the last group",
         {},
         {"ALTER TABLE Alarms DROP COLUMN AlarmCode"},
         NoCancel,
         "Import of export.sqlite stopped at groups, group 300: "},
        {"a write the definitions database refuses, at the last group",
         {"CREATE TRIGGER NoPar BEFORE INSERT ON Pars WHEN NEW.FK = 300 AND NEW.ParID = 2"
          " BEGIN SELECT RAISE(ABORT, 'refused'); END"},
         {},
         NoCancel,
         "Import of export.sqlite stopped at groups, parameter 2 of group 300: the definitions database refused "
         "to store it. Nothing was changed."},
        {"Escape", {}, {}, Escape, "Import of export.sqlite cancelled. Nothing was changed."},
        {"a request to close the window",
         {},
         {},
         CloseRequest,
         "Import of export.sqlite cancelled. Nothing was changed."},
        {"a file of two applications",
         {},
         {"INSERT INTO Applications (AppID, Created, Modified, Class, AT) VALUES (901, 2.0, 2.0, 1, 78)"},
         NoCancel,
         "Import of export.sqlite stopped at Loading: the file holds more than one application. Nothing was "
         "changed."},
    };
    for (const bool outerSavepoint : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (outerSavepoint ? " inside a savepoint" : ""));
            OpenLocal(c.local);
            const QStringList file = FileContent();
            const QStringList lists = ListContent();
            std::unique_ptr<db::TSavepoint> outer;
            if (outerSavepoint)
                outer = std::make_unique<db::TSavepoint>(*sysDB->Database);
            if (c.cancel == Escape)
                QCoreApplication::postEvent(editor->EditorWindow(),
                                            new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
            if (c.cancel == CloseRequest)
                QCoreApplication::postEvent(editor->EditorWindow(), new QCloseEvent);
            bool cancelled = false;
            const QString message = ImportFails(c.exported, &cancelled);
            EXPECT_TRUE(message.startsWith(c.message)) << message.toStdString();
            EXPECT_EQ(cancelled, c.cancel != NoCancel);
            if (outer)
                outer->Commit();
            EXPECT_EQ(FileContent(), file);
            EXPECT_EQ(ListContent(), lists);
            EXPECT_FALSE(sysDB->KeepStamps);
            EXPECT_EQ(editor->CurrentProgressPanel, nullptr);
            EXPECT_EQ(editor->EnumIDMap, nullptr);
            EXPECT_EQ(editor->refills, 1);
        }
    }
}

TEST_F(DefinitionsImport, AnImportUndoneByTheCallersSavepointLeavesNothing)
{
    OpenLocal();
    const QStringList file = FileContent();
    const QStringList lists = ListContent();
    {
        db::TSavepoint outer(*sysDB->Database);
        Import();
        EXPECT_NE(sysDB->Groups->FindByID(300), nullptr);
    }
    EXPECT_EQ(FileContent(), file);
    EXPECT_EQ(ListContent(), lists);
    EXPECT_EQ(editor->refills, 1);
}

TEST_F(DefinitionsImport, AReadOnlyDefinitionsDatabaseIsRefusedBeforeAnything)
{
    OpenLocal();
    const QStringList file = FileContent();
    sysDB->ReadOnly = true;
    try {
        Import();
        ADD_FAILURE() << "imported into a read-only database";
    } catch (const EImportError& error) {
        EXPECT_EQ(QString::fromStdString(error.what()),
                  "The definitions database is read-only: export.sqlite was not imported.");
    }
    sysDB->ReadOnly = false;
    EXPECT_EQ(FileContent(), file);
    EXPECT_EQ(editor->refills, 0);
}

// The panel the caller shows follows the whole import: caption and bars, in Dutch and English.
TEST_F(DefinitionsImport, TheProgressPanelShowsEveryStep)
{
    QDir().mkpath(QStringLiteral(ZUR_PICTURE_FOLDER));
    for (const std::int32_t language : {1, 2}) {
        ASSERT_TRUE(core->SetLanguage(language));
        OpenLocal();
        TVuskProgressPanel panel(editor->EditorWindow());
        panel.SetCaption(core->GetText(2913));
        panel.SetSubCaption(core->GetText(2914));
        panel.CenterInParent();
        editor->CurrentProgressPanel = &panel;
        Import();
        EXPECT_EQ(editor->CurrentProgressPanel, &panel);
        // One step at the start, one per table step, one per group: all three tables are there.
        EXPECT_EQ(panel.MainBar().Maximum, 2 + 4);
        EXPECT_EQ(panel.MainBar().Position, 6);
        // The last group's two parameters.
        EXPECT_EQ(panel.SubBar().Position, 2);
        EXPECT_EQ(panel.SubBar().Maximum, 2);
        editor->CurrentProgressPanel = nullptr;
        panel.grab().save(QStringLiteral(ZUR_PICTURE_FOLDER "/import-panel-%1.png").arg(language));
    }
    EXPECT_EQ(core->GetTextInLanguage(2917, 1), "Eenheden inlezen");
    EXPECT_EQ(core->GetTextInLanguage(2983, 2), "Importing quantities");
}

// The sample export of the tree merges into the sample definitions, and a second time writes nothing.
TEST_F(DefinitionsImport, TheSampleExportMergesIntoTheSampleDefinitions)
{
    // The import is offered in the definitions language only, which names the lists' items.
    OpenSample(1);
    const int listsBefore = Rows("SELECT EnumID FROM DefEnums").size();
    ImportApplicationFromAbs(editor.get(), OpenSampleExport(QStringLiteral("ApplicationExport")));

    const QStringList application = Rows("SELECT AppID, InternalName FROM Applications WHERE AT = 500");
    ASSERT_EQ(application.size(), 1);
    const QString appID = application[0].section(QLatin1Char('|'), 0, 0);
    // Its structure: the main group, AT 200 as sub-application, the segment function below the
    // main group (renumbered to the local entry), the shared group 269.
    const QStringList entries =
        Rows(QStringLiteral("SELECT ID, Type, FK_GroupID, ParentID, \"Offset\" FROM AppGroups WHERE FK_AppID = %1"
                            " ORDER BY ID")
                 .arg(appID));
    ASSERT_EQ(entries.size(), 4);
    const QString mainEntry = entries[0].section(QLatin1Char('|'), 0, 0);
    EXPECT_EQ(entries[0].section(QLatin1Char('|'), 1), "0|500|0|0");
    EXPECT_EQ(entries[1].section(QLatin1Char('|'), 1), "4|200|0|0");
    EXPECT_EQ(entries[2].section(QLatin1Char('|'), 1), "5|501|" + mainEntry + "|1");
    EXPECT_EQ(entries[3].section(QLatin1Char('|'), 1), "0|269|0|0");
    // Group 269 keeps its application and parameters; the newer one has its new caption.
    EXPECT_EQ(Rows("SELECT FK_AppID, COUNT(*) FROM Groups g JOIN Pars p ON p.FK = g.GroupID WHERE GroupID = 269"),
              QStringList({"1|34"}));
    EXPECT_EQ(Rows("SELECT t.Text FROM Pars p JOIN Texts t ON t.TextID = p.FK_TextID AND t.FK_LangID = 2"
                   " WHERE p.FK = 269 AND p.ParID = 3"),
              QStringList({"Pressure (measured)"}));
    // The mode list is the sample's enumeration 2 with its newer item; the damper list is new.
    EXPECT_EQ(Rows("SELECT ParID, FK_EnumID FROM Pars WHERE FK IN (500, 501) AND FK_EnumID <> 0 ORDER BY FK, ParID"),
              QStringList({"2|2", "1|4"}));
    const TEnumItemRecord* refreshed = static_cast<TEnumRecord*>(sysDB->Enums->FindByID(2))->FindItem(1);
    EXPECT_EQ(refreshed->Modified, 46000.5);
    EXPECT_EQ(Rows(QStringLiteral("SELECT Text FROM Texts WHERE TextID = %1 ORDER BY FK_LangID").arg(refreshed->FK_TextID)),
              QStringList({"Hand", "Manual"}));
    EXPECT_EQ(Rows("SELECT EnumID FROM DefEnums").size(), listsBefore + 1) << "one new list, the damper list";
    // The new unit belongs to the new quantity, whose system unit it is; "%" is the sample's.
    EXPECT_EQ(Rows("SELECT t.Text, q.FK_UnitID = u.UnitID FROM Units u JOIN Quantities q"
                   " ON q.QuantityID = u.FK_QuantityID JOIN Texts t ON t.TextID = u.FK_TextID AND t.FK_LangID = 2"
                   " WHERE u.FK_QuantityID = 50"),
              QStringList({"m³/h|1"}));
    EXPECT_EQ(Rows("SELECT SystemUnitID FROM Pars WHERE FK = 500 AND ParID = 3"), QStringList({"8"}));

    const QStringList file = FileContent();
    ImportApplicationFromAbs(editor.get(), OpenSampleExport(QStringLiteral("ApplicationExport")));
    EXPECT_EQ(FileContent(), file);
}

class DeviceImport : public ImportFixture {
protected:
    static QString Config(int banks)
    {
        TKPTObject config;
        config.AddInt16(2, static_cast<std::int16_t>(banks));
        for (int i = 0; i < banks; ++i) {
            TKPTNode* area = config.AddChild(3);
            area->AddInt32(1, i);
            area->AddInt32(2, 100 + i);
            area->AddInt32(3, 200 + i);
        }
        return QString::fromLatin1(config.SaveToBytes().toHex());
    }

    static QString DeviceSql()
    {
        return QStringLiteral(
                   "INSERT INTO Memos VALUES (80, 0, 2, 1.0, 1.0, 'device four');"
                   "INSERT INTO Devices VALUES (2, 5.0, 5.0, 'Two new', 0, 44000.0), (4, 5.0, 5.0, 'Four', 80, 0);"
                   "INSERT INTO DeviceVersions (ID, Created, Modified, DeviceType, Version, KernelVersion,"
                   " FK_MemoID, Config) VALUES (1, 5.0, 5.0, 2, 100, 7, 0, NULL),"
                   " (2, 5.0, 5.0, 4, 100, 1, 0, X'%1'), (3, 5.0, 5.0, 4, 110, 1, 0, NULL),"
                   " (4, 5.0, 5.0, 9, 100, 1, 0, NULL);")
            .arg(Config(9));
    }
};

TEST_F(DeviceImport, DevicesAndVersionsMergeByTypeAndVersion)
{
    OpenLocal();
    ImportDevicesFromAbs(editor.get(), OpenExport({"DELETE FROM Memos", DeviceSql()}));
    EXPECT_EQ(Rows("SELECT DeviceType, Name, ExportedDate FROM Devices ORDER BY DeviceType"),
              QStringList({"2|Two new|44000", "4|Four|0"}));
    EXPECT_EQ(Rows("SELECT ID, DeviceType, Version, KernelVersion FROM DeviceVersions ORDER BY ID"),
              QStringList({"1|2|100|7", "2|4|100|1", "3|4|110|1"}));
    EXPECT_EQ(sysDB->GetMemoText(static_cast<TDeviceRecord*>(sysDB->Devices->FindByID(4))->FK_MemoID), "device four");
    // A file's nine banks are eight here.
    auto* version = static_cast<TDeviceVersionRecord*>(sysDB->DeviceVersions->FindByID(2));
    ASSERT_NE(version, nullptr);
    EXPECT_EQ(version->MemoryAreaCount, 8);
    EXPECT_EQ(version->AreaEnd[7], 207);
}

// The views of the devices are rebuilt once, at the end of the merge: each lists its own
// versions, those the import added included, and a version that a later row of the same file
// names again is the one added before.
TEST_F(DeviceImport, AVersionAddedEarlierIsMatchedAndEveryDeviceListsItsOwnVersions)
{
    OpenLocal();
    ImportDevicesFromAbs(editor.get(),
                         OpenExport({"DELETE FROM Memos", DeviceSql(),
                                     "INSERT INTO DeviceVersions (ID, Created, Modified, DeviceType, Version,"
                                     " KernelVersion, FK_MemoID, Config) VALUES (5, 6.0, 6.0, 4, 110, 3, 0, NULL)"}));
    EXPECT_EQ(Rows("SELECT ID, DeviceType, Version, KernelVersion FROM DeviceVersions ORDER BY ID"),
              QStringList({"1|2|100|7", "2|4|100|1", "3|4|110|3"}));
    const auto versionIDs = [&](std::int32_t deviceType) {
        QStringList ids;
        const TListDeviceVersions& versions = static_cast<TDeviceRecord*>(sysDB->Devices->FindByID(deviceType))->Versions;
        for (int i = 0; i < versions.Count(); ++i)
            ids << QString::number(static_cast<TDeviceVersionRecord*>(versions.Get(i))->ID);
        return ids;
    };
    EXPECT_EQ(versionIDs(2), QStringList({"1"}));
    EXPECT_EQ(versionIDs(4), QStringList({"2", "3"}));
}

TEST_F(DeviceImport, TheSampleDeviceExportMergesIntoTheSampleDefinitions)
{
    OpenSample();
    ImportDevicesFromAbs(editor.get(), OpenSampleExport(QStringLiteral("DeviceExport")));
    EXPECT_EQ(Rows("SELECT DeviceType, Name FROM Devices WHERE DeviceType IN (2, 5) ORDER BY DeviceType"),
              QStringList({"2|ZR-Vent 200 II", "5|ZR-Lucht 500"}));
    EXPECT_EQ(Rows("SELECT DeviceType, Version, KernelVersion FROM DeviceVersions WHERE DeviceType IN (2, 5)"
                   " ORDER BY DeviceType, Version"),
              QStringList({"2|1|14", "2|2|11", "5|1|20", "5|2|21"}));
}

TEST_F(DeviceImport, ARefusedVersionUndoesTheWholeFile)
{
    OpenLocal({"CREATE TRIGGER NoVersion BEFORE INSERT ON DeviceVersions WHEN NEW.Version = 110"
               " BEGIN SELECT RAISE(ABORT, 'refused'); END"});
    const QStringList file = FileContent();
    const QStringList lists = ListContent();
    try {
        ImportDevicesFromAbs(editor.get(), OpenExport({"DELETE FROM Memos", DeviceSql()}));
        ADD_FAILURE() << "the import did not fail";
    } catch (const EImportError& error) {
        EXPECT_EQ(QString::fromStdString(error.what()),
                  "Import of export.sqlite stopped at devices, version 110 of device 4: the definitions database "
                  "refused to store it. Nothing was changed.");
    }
    EXPECT_EQ(FileContent(), file);
    EXPECT_EQ(ListContent(), lists);
}

} // namespace
