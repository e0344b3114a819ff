/*
 * Exports applications, groups and devices from the fixture's definitions and checks the files,
 * the export stamps, the reported errors and the save dialog's requests. SetUp prepares
 * application 5 and replaces the clock, save dialog, error handler and beep with recorders or
 * fixed answers, which TearDown takes back because they are global. The tests then compare exports
 * with stored fixture files, query them directly, or import them into other definitions and
 * compare the result. Failing exports are provoked by renaming tables or by using targets that
 * cannot be created, and have to leave files and stamps as they were.
 */
#include "ImportFixture.h"

#include "app/core/MessageDialogs.h"
#include "app/core/SettingsRegistry.h"
#include "defeditor/import/ImportApplicationFromAbs.h"
#include "defeditor/import/ImportApplicationFromXml.h"
#include "defeditor/import/ImportDevicesFromAbs.h"
#include "defeditor/import/XmlDocument.h"
#include "defeditor/model/AppGroupExport.h"
#include "defeditor/model/ApplicationExport.h"
#include "defeditor/model/DefinitionExportFile.h"
#include "defeditor/model/DeviceExport.h"
#include "localdb/DefApplication.h"
#include "localdb/DefGroup.h"
#include "localdb/DeviceRecords.h"
#include "model/KPTObject.h"
#include "platform/db/Statement.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/sys/Beep.h"
#include "platform/sys/ErrorMessage.h"
#include "platform/sys/SaveFileDialog.h"

#include <QDialog>
#include <QDir>
#include <QMessageBox>
#include <gtest/gtest.h>
#include <tinyxml2.h>

namespace {

// The fixed clock's answer, and so the stamp that an export is expected to leave. Its fraction is
// exact in binary, which lets a test compare the stored value as the text 46000.25.
constexpr double Today = 46000.25;
// The stamp ExportRowsSql gives application 5. A test that still finds it knows that no export was
// recorded.
constexpr double Before = 45000.5;

// The dialog answers with the path it is given and keeps what it was asked.
class TestSaveDialog : public sys::ISaveFileDialog {
public:
    bool Execute(const sys::SaveFileRequest& request, QString& chosen) override
    {
        // Recorded before the answer is looked at, so a cancelled dialog counts as a request too.
        requests.push_back(request);
        chosen = answer;
        // An empty answer plays the user who cancels.
        return !answer.isEmpty();
    }

    QString answer;
    std::vector<sys::SaveFileRequest> requests;
};

// Application 5 gets two versions, its node structure, a second group without parameters, an
// enumeration-typed parameter with a selection and odd texts, a parameter naming an enumeration
// it does not take, and an application group with a tree of its own.
const char* const ExportRowsSql =
    "UPDATE Applications SET ExportedDate = 45000.5, InternalName = 'AT77', Manager = 'ZR' WHERE AppID = 5;"
    "INSERT INTO Texts VALUES (130, 1, 1.0, 'A & B <x>'), (130, 2, 1.5, 'Gr\xc3\xb6\xc3\x9f" "e');"
    "INSERT INTO DefEnums VALUES (8, 'LowHigh');"
    "INSERT INTO EnumItems VALUES (8, 0, 1.0, 10.0, 101, 'low', 1);"
    "INSERT INTO Groups (GroupID, Created, Modified, InternalName, FK_AppID, FK_TextID, FK_MemoID, LastParID)"
    " VALUES (10, 1.0, 10.0, 'G10', 5, 0, 0, 0);"
    "INSERT INTO Pars (ID, Created, Modified, DefStamp, FK, PN, ParID, SortOrder, Mask, Typedef, Options,"
    " SystemUnitID, ViewUnitID, FK_UnitID, VersionBegin, VersionEnd, FK_TextID, InternalName, UserPrivilege,"
    " Factor, Min, Max, Increment, FK_MemoID, FK_EnumID, Format, DefUserMin, DefUserMax, Class, EnumSelection,"
    " Changed) VALUES"
    " (4, 1.0, 10.0, 10.0, 9, 4, 4, 0, 0, 512, 0, 0, 0, 2, 0, 4294967295, 130, 'P4', 10, 1.5, -0.25, 1e20,"
    " 0.001, 12, 7, '0.0', 0, 0, 0, x'01000200', 1),"
    " (5, 1.0, 10.0, 10.0, 9, 5, 5, 0, 0, 12, 0, 0, 0, 1, 0, 4294967295, 0, 'P5', 10, 1, 0, 100, 1, 0, 8,"
    " '', 0, 0, 0, x'', 0);";

class DefinitionExport : public ImportFixture {
protected:
    void SetUp() override
    {
        ImportFixture::SetUp();
        rtl::SetClock([] { return Today; });
        OpenLocal({QString::fromUtf8(ExportRowsSql)});
        // Application group 31 gets a tree with a value in it and group 30 an empty one. Only the
        // first is content that the XML form has to leave out, which is why an XML export beeps
        // once and not twice.
        TKPTObject tree;
        tree.AddInt32(1, 7);
        sysDB->ExecSQL(QStringLiteral("UPDATE AppGroups SET KPT = ? WHERE ID = 31"),
                       {db::TDbValue::Blob(tree.SaveToBytes())});
        sysDB->ExecSQL(QStringLiteral("UPDATE AppGroups SET KPT = ? WHERE ID = 30"),
                       {db::TDbValue::Blob(TKPTObject().SaveToBytes())});
        // The statements above changed rows behind the lists' back. The reload brings them into
        // memory, and `app` is looked up afterwards so that it points to the object the lists hold
        // now.
        sysDB->LoadLists();
        app = static_cast<TDefApplication*>(sysDB->Applications->FindByID(5));
        ASSERT_NE(app, nullptr);
        // The version number sits in the upper 16 bits: 0x0064 is 100 here and 0x006E is 110 in
        // the next line.
        app->Versions.AddVersion(0x00640000)->MemoID = 40;
        app->Versions.AddVersion(0x006E0000);
        app->GroupOrder = {30, 31};
        app->VersionsChanged = true;
        ASSERT_TRUE(sysDB->Applications->SaveItem(app));
        // The global dialog pointer now refers to a member of this fixture, and the two handlers
        // below capture `this`. All three must be taken back before the fixture is destroyed.
        sys::SetSaveFileDialog(&dialog);
        previousErrors = sys::SetErrorMessageHandler([this](const QString& text) { errors << text; });
        previousBeep = sys::SetBeepHook([this](unsigned frequency, unsigned duration) {
            beeps << QStringLiteral("%1/%2").arg(frequency).arg(duration);
        });
    }

    void TearDown() override
    {
        // Restores the global state before the base class closes the definitions. The dialog
        // runner and the format settings are reset here as well, although only single tests change
        // them, so that a test that stops early cannot pass them on to the next.
        sys::SetBeepHook(previousBeep);
        sys::SetErrorMessageHandler(previousErrors);
        sys::SetSaveFileDialog(nullptr);
        SetDialogRunner({});
        rtl::DefaultFormatSettings() = rtl::FormatSettings();
        rtl::SetClock({});
        ImportFixture::TearDown();
    }

    static QByteArray ReadFile(const QString& path)
    {
        QFile file(path);
        // A file that is missing or cannot be opened reads as empty, so a comparison with expected
        // content fails rather than crashes.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // Every row of every table of a database file as a line of SQL literals, tables by name.
    static QStringList DatabaseRows(const QString& path)
    {
        db::TDatabase database;
        database.FileName = path;
        database.ReadOnly = true;
        database.Open();
        QStringList tables = database.TableNames();
        // Sorted so that the lines do not depend on the order in which the tables were created.
        tables.sort();
        QStringList lines;
        for (const QString& table : tables) {
            // Tables with this prefix are SQLite's own bookkeeping and not part of the exported
            // definitions.
            if (table.startsWith(QStringLiteral("sqlite_")))
                continue;
            // Rows come in rowid order, so two files with the same rows under a different rowid
            // order do not compare as equal.
            db::TStatement rows(database.Handle(), QStringLiteral("SELECT * FROM \"%1\" ORDER BY rowid").arg(table),
                                table);
            lines << table + QLatin1Char(':');
            while (rows.Step()) {
                QStringList values;
                for (int i = 0; i < rows.ColumnCount(); ++i) {
                    const db::TDbValue value = rows.Column(i);
                    switch (value.kind) {
                    case db::TDbValue::Kind::Null:
                        values << QStringLiteral("NULL");
                        break;
                    case db::TDbValue::Kind::Blob:
                        values << QStringLiteral("x'%1'").arg(QString::fromLatin1(value.bytes.toHex()));
                        break;
                    case db::TDbValue::Kind::Text:
                        // Quotes inside a text are not doubled. The lines are meant for comparison
                        // and cannot always be run as SQL.
                        values << QLatin1Char('\'') + QString::fromUtf8(value.bytes) + QLatin1Char('\'');
                        break;
                    default:
                        // Numbers have to print alike under either decimal separator, because the
                        // first test compares these lines with one fixture in both settings.
                        values << value.ToString();
                    }
                }
                lines << QStringLiteral("  (") + values.join(QStringLiteral(", ")) + QLatin1Char(')');
            }
        }
        return lines;
    }

    // Compares with the expected file of tests/fixtures; ZUR_UPDATE_FIXTURES names a folder that
    // takes what was written instead, for a change of the format made on purpose.
    static void ExpectFixture(const QByteArray& actual, const char* name)
    {
        const QString expectedPath = QStringLiteral(ZUR_TEST_FIXTURES_DIR "/") + QLatin1String(name);
        // The comparison below still runs against the old expected file after an update was
        // written, so a run that changes the format fails until the new file is put in place. The
        // named folder must exist, as QFile does not create it.
        if (const QByteArray update = qgetenv("ZUR_UPDATE_FIXTURES"); !update.isEmpty()) {
            QFile out(QString::fromLocal8Bit(update) + QLatin1Char('/') + QLatin1String(name));
            ASSERT_TRUE(out.open(QIODevice::WriteOnly));
            out.write(actual);
        }
        EXPECT_EQ(actual.toStdString(), ReadFile(expectedPath).toStdString()) << name;
    }

    double StoredExportedDate(const QString& table, const QString& key, int id)
    {
        // Without a matching row the list is empty, value(0) gives an empty string and the result
        // is 0. A 0 therefore means either no stamp or no row.
        return Rows(QStringLiteral("SELECT ExportedDate FROM %1 WHERE %2 = %3").arg(table, key).arg(id))
            .value(0)
            .toDouble();
    }

    // A definitions file with the schema and nothing else, made the current definitions.
    void OpenEmpty()
    {
        // Replaces the definitions, so `app` and other records taken from the earlier lists must
        // not be used after this call.
        sysDB.reset();
        path = folder.filePath(QStringLiteral("empty.sqlite"));
        QFile::remove(path);
        db::BuildDatabaseFile(path, {ReadSql(QStringLiteral(ZUR_SYSDB_SQL_DIR "/schema.sql"))});
        sysDB = std::make_unique<TSysDB>(false, path);
        sysDB->SetLanguage(2);
        // The old editor was loaded from the previous database, so a new one is made over the
        // empty file. It has five language slots, of which it reports two as shown.
        editor = std::make_unique<TestEditor>(sysDB->Database.get(), std::array<std::int32_t, 5>{1, 2, 3, 4, 5}, 2);
    }

    TDefApplication* app = nullptr;
    TestSaveDialog dialog;
    QStringList errors;
    QStringList beeps;
    sys::ErrorMessageHandler previousErrors;
    sys::BeepHook previousBeep;
};

// Exports the same application under a point and under a comma as decimal separator and expects
// identical files. The second round also overwrites the first round's files and starts with the
// stamp already at Today instead of 45000.5, so neither of these may show in the output.
TEST_F(DefinitionExport, BothFormsWriteWhatTheFixturesHoldInAnyLocale)
{
    for (const QChar separator : {QLatin1Char('.'), QLatin1Char(',')}) {
        SCOPED_TRACE(separator.toLatin1());
        rtl::DefaultFormatSettings().DecimalSeparator = separator;
        // The thousand separator takes the other character, so that the two are never the same.
        rtl::DefaultFormatSettings().ThousandSeparator = separator == QLatin1Char(',') ? '.' : ',';
        // Without this the second round would find the first round's beep as well.
        beeps.clear();
        TApplicationExport exporter(*app);
        const QString xml = folder.filePath(QStringLiteral("AT77.xml"));
        const QString database = folder.filePath(QStringLiteral("AT77.sqlite"));
        ASSERT_TRUE(exporter.ExportToFile(xml));
        ASSERT_TRUE(exporter.ExportToFile(database));
        EXPECT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
        ExpectFixture(ReadFile(xml), "application-export.xml");
        // Join puts no line break after the last line, while the fixture file ends with one.
        ExpectFixture(DatabaseRows(database).join(QLatin1Char('\n')).toUtf8() + '\n', "application-export.rows");
        // One beep for the one application group whose tree the XML form cannot carry.
        EXPECT_EQ(beeps, QStringList{QStringLiteral("500/500")});
        EXPECT_DOUBLE_EQ(app->ExportedDate, Today);
        EXPECT_DOUBLE_EQ(StoredExportedDate(QStringLiteral("Applications"), QStringLiteral("AppID"), 5), Today);
    }
}

// Exports one application in both forms and pins down where the contents differ on purpose: alarms
// of application 0, enumerations that a parameter only names, and quantities.
TEST_F(DefinitionExport, TheTwoFormsDifferAsTheirReadersExpect)
{
    TApplicationExport exporter(*app);
    const QString xmlPath = folder.filePath(QStringLiteral("AT77.xml"));
    const QString databasePath = folder.filePath(QStringLiteral("AT77.sqlite"));
    ASSERT_TRUE(exporter.ExportToFile(xmlPath));
    ASSERT_TRUE(exporter.ExportToFile(databasePath));
    db::TDatabase database;
    database.FileName = databasePath;
    database.Open();
    // The common alarm (application 0) only in the database form.
    EXPECT_EQ(RowsOf(database, QStringLiteral("SELECT ID FROM Alarms ORDER BY ID")), (QStringList{"1", "2", "3"}));
    tinyxml2::XMLDocument document;
    ASSERT_EQ(document.LoadFile(QFile::encodeName(xmlPath).constData()), tinyxml2::XML_SUCCESS);
    const tinyxml2::XMLElement* root = document.FirstChildElement("SysDB");
    const tinyxml2::XMLElement* application = root->FirstChildElement("Applications");
    int alarms = 0;
    for (auto* alarm = application->FirstChildElement("Alarms"); alarm; alarm = alarm->NextSiblingElement("Alarms"))
        ++alarms;
    // Alarms 1 and 2 belong to application 5. Alarm 3 has application 0 and is missing here,
    // though the database form has it.
    EXPECT_EQ(alarms, 2);
    // The enumeration of a parameter that does not take one only in the XML form.
    EXPECT_EQ(RowsOf(database, QStringLiteral("SELECT DISTINCT EnumID FROM EnumItems")), QStringList{"7"});
    QStringList xmlEnums;
    for (auto* item = root->FirstChildElement("EnumItems"); item; item = item->NextSiblingElement("EnumItems"))
        xmlEnums << QString::fromUtf8(item->FirstChildElement("EnumID")->GetText());
    // There is one element per item, not per enumeration: 7 has two items, and 8, named by
    // parameter 5, has the single item that ExportRowsSql inserts.
    EXPECT_EQ(xmlEnums, (QStringList{"7", "7", "8"}));
    // Quantities: none in the database form beside its enumeration cache, all in the XML form.
    EXPECT_EQ(RowsOf(database, QStringLiteral("SELECT count(*) FROM Quantities")), QStringList{"0"});
    EXPECT_EQ(RowsOf(database, QStringLiteral("SELECT EnumID FROM EnumItemsCache")), QStringList{"7"});
    EXPECT_NE(root->FirstChildElement("Quantities"), nullptr);
}

TEST_F(DefinitionExport, TheFormFollowsTheExtensionInAnyCase)
{
    struct Case {
        const char* name;
        bool written;
        const char* firstBytes;
    };
    const Case cases[] = {{"a.XML", true, "<?xml"}, {"b.SQLite", true, "SQLite format 3"}, {"c.txt", false, ""},
                          {"d.abs", false, ""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        errors.clear();
        // Put back in each round, in memory and in the table. Otherwise the stamp left by a.XML
        // would still be Today when c.txt is tried, and the check for an unchanged stamp would
        // fail.
        app->ExportedDate = Before;
        ASSERT_TRUE(sysDB->Applications->SaveItem(app));
        const QString target = folder.filePath(QString::fromLatin1(c.name));
        EXPECT_EQ(TApplicationExport(*app).ExportToFile(target), c.written);
        EXPECT_EQ(QFile::exists(target), c.written);
        // For the refused names the expected start is empty, which any content matches. There the
        // check that no file exists does the work.
        EXPECT_TRUE(ReadFile(target).startsWith(c.firstBytes));
        const double stamp = c.written ? Today : Before;
        EXPECT_DOUBLE_EQ(app->ExportedDate, stamp);
        EXPECT_DOUBLE_EQ(StoredExportedDate(QStringLiteral("Applications"), QStringLiteral("AppID"), 5), stamp);
        EXPECT_EQ(errors.size(), c.written ? 0 : 1);
    }
    // The trailing asterisk also catches names with something appended, such as a temporary file
    // left beside c.txt.
    EXPECT_EQ(QDir(folder.path()).entryList({QStringLiteral("*.txt*"), QStringLiteral("*.abs*")}, QDir::Files),
              QStringList{});
}

// Tries three exports that cannot succeed: two over existing files while a table is missing, and
// one into a path whose folder is really a file. Each has to report one error that names its
// target, and leave the old content and both copies of the stamp alone.
TEST_F(DefinitionExport, AFailedExportKeepsTheOldFileAndTheStamp)
{
    const QString xml = folder.filePath(QStringLiteral("old.xml"));
    const QString database = folder.filePath(QStringLiteral("old.sqlite"));
    for (const QString& file : {xml, database}) {
        QFile old(file);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("old content");
    }
    app->ExportedDate = Before;
    ASSERT_TRUE(sysDB->Applications->SaveItem(app));
    // A table the writers need is gone half way; a folder that is a file takes nothing.
    sysDB->ExecSQL(QStringLiteral("ALTER TABLE Pars RENAME TO ParsGone"));
    const QString blocked = folder.filePath(QStringLiteral("old.xml/new.sqlite"));
    for (const QString& target : {xml, database, blocked}) {
        SCOPED_TRACE(target.toStdString());
        errors.clear();
        EXPECT_FALSE(TApplicationExport(*app).ExportToFile(target));
        ASSERT_EQ(errors.size(), 1);
        EXPECT_TRUE(errors[0].contains(QDir::toNativeSeparators(target))) << errors[0].toStdString();
        EXPECT_DOUBLE_EQ(app->ExportedDate, Before);
        EXPECT_DOUBLE_EQ(StoredExportedDate(QStringLiteral("Applications"), QStringLiteral("AppID"), 5), Before);
    }
    EXPECT_EQ(ReadFile(xml), QByteArray("old content"));
    EXPECT_EQ(ReadFile(database), QByteArray("old content"));
    // Any leftover working file whose name begins with "old." would appear in this list, which is
    // sorted by name.
    EXPECT_EQ(QDir(folder.path()).entryList({QStringLiteral("old.*")}, QDir::Files),
              (QStringList{"old.sqlite", "old.xml"}));
}

TEST_F(DefinitionExport, TheCommandProposesASafeNameAndRemembersTheFolder)
{
    // Each forbidden character becomes one space and nothing is merged, so the colon and the space
    // after it leave two spaces before "hal". The asterisk in the next case is kept.
    EXPECT_EQ(MakeFileNameSafe(QStringLiteral("Lucht/water: hal?")), QStringLiteral("Lucht water  hal "));
    EXPECT_EQ(MakeFileNameSafe(QStringLiteral("a\"b<c>d\\e|f*")), QStringLiteral("a b c d e f*"));
    QDir(folder.path()).mkdir(QStringLiteral("out"));
    app->Caption = QStringLiteral("High/Low");
    // Cancels the first dialog, which still shows what was proposed: the caption "High/Low" turns
    // into "High Low".
    dialog.answer.clear();
    TApplicationExport(*app).ExportApplication();
    ASSERT_EQ(dialog.requests.size(), 1u);
    EXPECT_EQ(dialog.requests[0].FileName, QStringLiteral("High Low"));
    EXPECT_EQ(dialog.requests[0].Filter,
              QStringLiteral("Definitions database (*.sqlite)|*.sqlite|XML (*.xml)|*.xml"));
    EXPECT_TRUE(dialog.requests[0].PromptOverwrite);
    EXPECT_DOUBLE_EQ(app->ExportedDate, Before); // cancelled: nothing changed
    rtl::Variant stored;
    // A cancelled dialog must not store a folder either.
    EXPECT_FALSE(ReadFormSetting(22, QStringLiteral("ImportExportPath"), stored));

    dialog.answer = folder.filePath(QStringLiteral("out/High Low.xml"));
    TApplicationExport(*app).ExportApplication();
    EXPECT_TRUE(QFile::exists(dialog.answer));
    // The repeat shows that the folder chosen the first time was remembered and is now offered as
    // the starting folder.
    TApplicationExport(*app).ExportApplication();
    EXPECT_EQ(dialog.requests.back().InitialFolder, folder.filePath(QStringLiteral("out")));
}

// Imports the sample application, exports it in both forms and reads each form into newly opened
// sample definitions. Application500 is taken after each import, and the three results have to be
// equal.
TEST_F(DefinitionExport, BothFormsReadBackAsTheSampleImportGaveThem)
{
    OpenSample(1);
    ImportApplicationFromAbs(editor.get(), OpenSampleExport(QStringLiteral("ApplicationExport")));
    importFile.reset();
    const QStringList original = Application500();
    auto* sample = FindApplicationByType(500);
    ASSERT_NE(sample, nullptr);
    const QString xml = folder.filePath(QStringLiteral("AT500.xml"));
    const QString database = folder.filePath(QStringLiteral("AT500.sqlite"));
    ASSERT_TRUE(TApplicationExport(*sample).ExportToFile(xml));
    ASSERT_TRUE(TApplicationExport(*sample).ExportToFile(database));
    ASSERT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();

    // Opening the sample again drops the imported application, so what is compared next can only
    // come from the exported file. `sample` belongs to the earlier definitions and is not used
    // from here on.
    OpenSample(1);
    db::TDatabase file(QStringLiteral("ImportDB"));
    file.FileName = database;
    file.ReadOnly = true;
    file.Open();
    ImportApplicationFromAbs(editor.get(), file);
    file.Close();
    EXPECT_EQ(Application500(), original);

    // The enumerations are matched by their items in the editor's first language, the definitions
    // language the import is offered in.
    OpenSample(1);
    // Answers every dialog of the import with yes, as nobody is there to click.
    SetDialogRunner([](QDialog&) { return mrYes; });
    TXmlDocument document;
    ASSERT_TRUE(document.LoadFile(xml)) << document.ErrorText().toStdString();
    ImportApplicationFromXml(editor.get(), document.FirstChildElement("SysDB"), folder.filePath("scratch.sqlite"));
    EXPECT_EQ(Application500().join('\n').toStdString(), original.join('\n').toStdString());
}

// Exports two groups into the same file and one of them twice. The row counts must grow for a new
// group and stay put for a repeated one.
TEST_F(DefinitionExport, AGroupGoesIntoADatabaseOnceHoweverOftenItIsExported)
{
    const QString target = folder.filePath(QStringLiteral("groups.SQLITE"));
    auto* nine = static_cast<TDefGroup*>(sysDB->Groups->FindByID(9));
    auto* ten = static_cast<TDefGroup*>(sysDB->Groups->FindByID(10));
    ASSERT_TRUE(nine && ten);
    sysDB->ExecSQL(QStringLiteral("UPDATE AppGroups SET Type = 5 WHERE ID = 31"));
    ASSERT_TRUE(ExportGroupToFile(*ten, target));
    db::TDatabase file;
    file.FileName = target;
    // Opens and closes the file around each count, so that no connection is left on it while the
    // next export writes.
    const auto content = [&] {
        file.Open();
        QStringList rows;
        for (const char* table : {"Groups", "Pars", "Alarms", "AppGroups", "Texts", "Memos", "Units", "EnumItems"})
            rows << QString::fromLatin1(table) + QLatin1Char('=') +
                        RowsOf(file, QStringLiteral("SELECT count(*) FROM %1").arg(QLatin1String(table))).join(',');
        file.Close();
        return rows;
    };
    // A group without alarms, parameters or segment uses: its row and empty tables.
    EXPECT_EQ(content(), (QStringList{"Groups=1", "Pars=0", "Alarms=0", "AppGroups=0", "Texts=0", "Memos=0",
                                      "Units=0", "EnumItems=0"}));
    // The second group is added beside the first, so Groups goes from 1 to 2. The single alarm is
    // alarm 3, the only one in the fixture rows that names group 9.
    ASSERT_TRUE(ExportGroupToFile(*nine, target));
    const QStringList once = content();
    EXPECT_EQ(once, (QStringList{"Groups=2", "Pars=5", "Alarms=1", "AppGroups=1", "Texts=10", "Memos=4", "Units=2",
                                 "EnumItems=2"}));
    ASSERT_TRUE(ExportGroupToFile(*nine, target));
    EXPECT_EQ(content(), once);
    EXPECT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();

    // The chooser offers the database form only and adds to the file without asking.
    dialog.answer.clear();
    // The caption passed in goes through the same replacement as an application's, so "G:9" is
    // proposed as "G 9".
    ExportGroup(*nine, QStringLiteral("G:9"));
    ASSERT_EQ(dialog.requests.size(), 1u);
    EXPECT_EQ(dialog.requests[0].Filter, QStringLiteral("Definitions database (*.sqlite)|*.sqlite"));
    EXPECT_FALSE(dialog.requests[0].PromptOverwrite);
    EXPECT_EQ(dialog.requests[0].FileName, QStringLiteral("G 9"));

    // The Dutch station names the type in Dutch.
    const std::int32_t before = VuskCore->tblAppTexts.LanguageID();
    ASSERT_TRUE(VuskCore->SetLanguage(1));
    ExportGroup(*nine, QStringLiteral("G:9"));
    // Set back before the next ASSERT, which would leave the test at once and keep the shared
    // language changed.
    VuskCore->SetLanguage(before);
    ASSERT_EQ(dialog.requests.size(), 2u);
    EXPECT_EQ(dialog.requests[1].Filter, QStringLiteral("Definitiedatabase (*.sqlite)|*.sqlite"));
}

// Group 9 is stored without versions (no blob, or a tree with none in it). Opening the
// definitions rebuilds them in memory and leaves its row alone; an export writes the group as the
// save of those versions would have, which is what the exports held when the opening still made
// that save (the fixtures above hold that form for the application's export).
TEST_F(DefinitionExport, AGroupStoredWithoutVersionsIsExportedAsItsSaveWouldHaveWrittenIt)
{
    TKPTObject noVersions;
    noVersions.AddInt32(1, 0);
    for (const db::TDbValue& stored : {db::TDbValue(), db::TDbValue::Blob(noVersions.SaveToBytes())}) {
        SCOPED_TRACE(stored.IsNull() ? "no blob" : "no versions in the blob");
        // Each round starts from the same row. The save further down stores versions and a new
        // Modified, and this overwrites both again.
        sysDB->ExecSQL(QStringLiteral("UPDATE Groups SET Modified = 10, Versions = ? WHERE GroupID = 9"), {stored});
        sysDB->LoadLists();
        // quote() turns the blob into text, so the version data can be compared along with the
        // other columns.
        const QString row = QStringLiteral("SELECT GroupID, Created, Modified, InternalName, FK_AppID, FK_TextID,"
                                           " FK_MemoID, LastParID, quote(Versions) FROM Groups WHERE GroupID = 9");
        const QStringList before = Rows(row);
        auto* nine = static_cast<TDefGroup*>(sysDB->Groups->FindByID(9));
        ASSERT_GT(nine->Versions.Count(), 0);
        const QString target = folder.filePath(QStringLiteral("groups.sqlite"));
        // A group export adds to a file that exists, so the previous round's file has to go first.
        QFile::remove(target);
        ASSERT_TRUE(ExportGroupToFile(*nine, target));
        EXPECT_EQ(Rows(row), before);
        // The save: the file's row becomes what the export holds, and the next export is the same.
        ASSERT_TRUE(sysDB->Groups->SaveItem(nine));
        db::TDatabase file;
        file.FileName = target;
        file.Open();
        // The export was written before the save, yet its row must match the row as it stands
        // after the save.
        EXPECT_EQ(RowsOf(file, row), Rows(row));
        // Confirms that the save really changed the row. Without a change the comparison above
        // would prove nothing.
        EXPECT_NE(Rows(row), before);
        file.Close();
        // Stored now, the versions are read as they are, also when the lists are read again.
        sysDB->LoadLists();
        // Looked up again, because the reload replaced the lists that the earlier pointer came
        // from.
        nine = static_cast<TDefGroup*>(sysDB->Groups->FindByID(9));
        EXPECT_FALSE(nine->UnsavedVersionsStamp);
        const QString again = folder.filePath(QStringLiteral("again.sqlite"));
        QFile::remove(again);
        ASSERT_TRUE(ExportGroupToFile(*nine, again));
        EXPECT_EQ(DatabaseRows(again), DatabaseRows(target));
    }
}

// Starts from a file that already holds group 10, so there is content to lose when the export of
// group 9 fails. The comparison is byte for byte, which also rules out changes that leave the rows
// equal.
TEST_F(DefinitionExport, AFailedGroupExportLeavesTheFileAsItWas)
{
    const QString target = folder.filePath(QStringLiteral("groups.sqlite"));
    auto* nine = static_cast<TDefGroup*>(sysDB->Groups->FindByID(9));
    ASSERT_TRUE(ExportGroupToFile(*static_cast<TDefGroup*>(sysDB->Groups->FindByID(10)), target));
    const QByteArray before = ReadFile(target);
    // The alarms cannot be read: reported, and nothing of the group reaches the file.
    sysDB->ExecSQL(QStringLiteral("ALTER TABLE Alarms RENAME TO AlarmsGone"));
    EXPECT_FALSE(ExportGroupToFile(*nine, target));
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors[0].contains(QStringLiteral("Alarms"))) << errors[0].toStdString();
    EXPECT_EQ(ReadFile(target), before);
    // A new file that failed is not left behind; the XML form is not a group's.
    EXPECT_FALSE(ExportGroupToFile(*nine, folder.filePath(QStringLiteral("new.sqlite"))));
    EXPECT_FALSE(QFile::exists(folder.filePath(QStringLiteral("new.sqlite"))));
    EXPECT_FALSE(ExportGroupToFile(*nine, folder.filePath(QStringLiteral("group.xml"))));
    EXPECT_FALSE(QFile::exists(folder.filePath(QStringLiteral("group.xml"))));
    // One error for each refused export: the existing file, the new file and the XML name.
    EXPECT_EQ(errors.size(), 3);
}

TEST_F(DefinitionExport, ADeviceTravelsWithItsVersionsMemosAndPageTexts)
{
    sysDB->ExecSQL(QStringLiteral("UPDATE Devices SET FK_MemoID = 12 WHERE DeviceType = 2"));
    sysDB->LoadLists();
    auto* device = static_cast<TDeviceRecord*>(sysDB->Devices->FindByID(2));
    ASSERT_NE(device, nullptr);
    // Two versions sharing a memo and a page text (in three languages).
    for (std::uint32_t word : {0x00C80000u, 0x012C0000u}) {
        auto* version = word == 0x00C80000u ? new TDeviceVersionRecord : new TDeviceVersionRecord;
        version->DeviceType = 2;
        version->Version = word;
        version->FK_MemoID = 40;
        // The first page names text 60 and the second has text 0, which must not bring a text row
        // into the file.
        version->Pages.push_back({0, 1, 60, {}});
        version->Pages.push_back({0, 2, 0, {}});
        ASSERT_TRUE(sysDB->DeviceVersions->AddItem(version));
    }
    const QString target = folder.filePath(QStringLiteral("Two.sqlite"));
    ASSERT_TRUE(ExportDeviceToFile(*device, target));
    ASSERT_TRUE(ExportDeviceToFile(*device, target)); // a second export opens its tables afresh
    EXPECT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
    db::TDatabase file(QStringLiteral("ImportDB"));
    file.FileName = target;
    file.Open();
    EXPECT_EQ(RowsOf(file, QStringLiteral("SELECT DeviceType, Name, ExportedDate FROM Devices")),
              QStringList{QStringLiteral("2|Two|46000.25")});
    // 0x00C80000 holds 200 in its upper 16 bits and 0x012C0000 holds 300. Version 100 was not
    // added by this test; the device had it before.
    EXPECT_EQ(RowsOf(file, QStringLiteral("SELECT Version FROM DeviceVersions ORDER BY Version")),
              (QStringList{"100", "200", "300"}));
    // Memo 12 comes from the device itself and has four rows, three of type 0 and one of type 1.
    // Memo 40 is used by two versions but its two rows are written once, as are the three
    // languages of text 60 below.
    EXPECT_EQ(RowsOf(file, QStringLiteral("SELECT MemoID, count(*) FROM Memos GROUP BY MemoID")),
              (QStringList{"12|4", "40|2"}));
    EXPECT_EQ(RowsOf(file, QStringLiteral("SELECT TextID, FK_LangID FROM Texts ORDER BY FK_LangID")),
              (QStringList{"60|1", "60|2", "60|3"}));
    EXPECT_EQ(RowsOf(file, QStringLiteral("SELECT count(*) FROM Images")), QStringList{"0"});
    EXPECT_DOUBLE_EQ(device->ExportedDate, Today);
    EXPECT_DOUBLE_EQ(StoredExportedDate(QStringLiteral("Devices"), QStringLiteral("DeviceType"), 2), Today);

    // Read back into definitions that lack the device.
    file.ReadOnly = true;
    file.Close();
    file.Open();
    OpenEmpty();
    ImportDevicesFromAbs(editor.get(), file);
    // The left join keeps version 100, which has no memo text in language 2 and so ends in an
    // empty column. The other two show memo 40 in that language, "old".
    EXPECT_EQ(Rows(QStringLiteral("SELECT d.Name, v.Version, m.Memo FROM Devices d JOIN DeviceVersions v ON"
                                  " v.DeviceType = d.DeviceType LEFT JOIN Memos m ON m.MemoID = v.FK_MemoID AND m.FK_LangID = 2"
                                  " ORDER BY v.Version")),
              (QStringList{"Two|100|", "Two|200|old", "Two|300|old"}));
}

// Covers three ways to write nothing: a cancelled dialog, an unknown extension and a folder that
// cannot exist. Only the last two are errors, and the stamp stays 0 until the real export at the
// end.
TEST_F(DefinitionExport, ADeviceExportThatWritesNothingLeavesNoStamp)
{
    auto* device = static_cast<TDeviceRecord*>(sysDB->Devices->FindByID(2));
    dialog.answer.clear();
    ExportDeviceDefinition(*device);
    ASSERT_EQ(dialog.requests.size(), 1u);
    EXPECT_EQ(dialog.requests[0].FileName, QStringLiteral("Two"));
    rtl::Variant stored;
    EXPECT_FALSE(ReadFormSetting(22, QStringLiteral("ImportExportDevicesPath"), stored));
    for (const char* name : {"Two.txt", "missing/folder/is/a/file.sqlite"}) {
        const QString target = folder.filePath(QString::fromLatin1(name));
        // Creates a plain file called "missing", so that no folder of that name can be made for
        // the target.
        if (QString::fromLatin1(name).contains('/'))
            QFile(folder.filePath(QStringLiteral("missing"))).open(QIODevice::WriteOnly);
        EXPECT_FALSE(ExportDeviceToFile(*device, target));
        EXPECT_FALSE(QFile::exists(target));
    }
    EXPECT_EQ(errors.size(), 2);
    EXPECT_DOUBLE_EQ(device->ExportedDate, 0);
    EXPECT_DOUBLE_EQ(StoredExportedDate(QStringLiteral("Devices"), QStringLiteral("DeviceType"), 2), 0);
    dialog.answer = folder.filePath(QStringLiteral("Two.sqlite"));
    ExportDeviceDefinition(*device);
    EXPECT_TRUE(QFile::exists(dialog.answer));
    EXPECT_TRUE(ReadFormSetting(22, QStringLiteral("ImportExportDevicesPath"), stored));
    // The folder is stored without the file name. If the setting holds no string, the comparison
    // is made with an empty one and fails without a null access.
    EXPECT_EQ(stored.TryGet<QString>() ? *stored.TryGet<QString>() : QString(), folder.path());
}

} // namespace
