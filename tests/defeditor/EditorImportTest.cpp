/*
 * Runs the editor window's application and device imports on real files in the test's folder, with
 * a file dialog that answers from a list. A test fills that list, calls the import and then looks
 * at four places: the definitions database, the messages shown, the notices in the popup strip and
 * the stored form settings. An application run stops at the first file that fails, while a device
 * run goes on with the rest. The data folder and the dialog have to be in place before the window
 * opens, and both are put back before the fixture takes it down.
 */
#include "EditorWindowFixture.h"

#include "app/explorer/ExplorerNode.h"
#include "app/explorer/VuskTreeView.h"
#include "defeditor/form/AppSetupKinds.h"
#include "defeditor/import/ScratchDatabase.h"
#include "defeditor/model/AppInfoList.h"
#include "localdb/DefApplication.h"
#include "defeditor/nodes/NodeDBRootFolder.h"
#include "platform/sys/OpenFileDialog.h"

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <memory>

#include <vector>

#include <gtest/gtest.h>

namespace {

// The files the user picks; none means the dialog was cancelled.
class ChosenFiles : public sys::IOpenFileDialog {
public:
    QStringList Files;
    // A request is recorded before the cancel check, so a cancelled dialog still leaves one behind
    // to examine.
    std::vector<sys::OpenFileRequest> Requests;

    // Hands out the first file alone; on a cancel `chosen` keeps whatever the caller had in it.
    bool Execute(const sys::OpenFileRequest& request, QString& chosen) override
    {
        Requests.push_back(request);
        if (Files.isEmpty())
            return false;
        chosen = Files.constFirst();
        return true;
    }
    // Unlike the single choice, this overwrites `chosen` even on a cancel, leaving the caller an
    // empty list.
    bool ExecuteMany(const sys::OpenFileRequest& request, QStringList& chosen) override
    {
        Requests.push_back(request);
        chosen = Files;
        return !Files.isEmpty();
    }
};

// A file that cannot be opened reads as empty text, so a wrong path shows up later, as a database
// lacking its tables or rows.
QString ReadText(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

class EditorImport : public EditorWindowFixture {
protected:
    void SetUp() override
    {
        // The base comes first because it provides the folder used below; the window is opened
        // last, once the environment and the dialog are set.
        EditorWindowFixture::SetUp();
        // The XML import's scratch file lies in the user's data folder: one of the test's own, so
        // that copies of the test running at once do not convert into one file.
        dataHome = qgetenv("XDG_DATA_HOME");
        qputenv("XDG_DATA_HOME", folder.filePath(QStringLiteral("data")).toLocal8Bit());
        // The dialog is registered by address and belongs to the fixture, so TearDown has to
        // withdraw it before the fixture is destroyed.
        sys::SetOpenFileDialog(&dialog);
        OpenWindow();
    }
    void TearDown() override
    {
        sys::SetOpenFileDialog(nullptr);
        // A null array means the variable was not set at all, which differs from set but empty;
        // writing it back would leave an empty variable behind for later tests.
        if (dataHome.isNull())
            qunsetenv("XDG_DATA_HOME");
        else
            qputenv("XDG_DATA_HOME", dataHome);
        EditorWindowFixture::TearDown();
    }

    // An export file made from the schema and a sample script of the tree.
    QString ExportFile(const QString& name, const QString& sample)
    {
        const QString file = folder.filePath(name);
        // The scripts are listed in the order they are needed: the schema with its tables, then
        // the sample that fills them.
        db::BuildDatabaseFile(file, {ReadText(QStringLiteral(ZUR_SYSDB_SQL_DIR "/schema.sql")),
                                     ReadText(QStringLiteral(ZUR_SAMPLES_SQL_DIR "/%1.sql").arg(sample))});
        return file;
    }
    // Writes the bytes as they are, whatever the extension promises, which is how a broken .sqlite
    // file is made. The file is closed when `out` goes out of scope, so the content is on disk
    // before an import opens it.
    QString TextFile(const QString& name, const QByteArray& content)
    {
        const QString file = folder.filePath(name);
        QFile out(file);
        out.open(QIODevice::WriteOnly);
        out.write(content);
        return file;
    }
    // Looks for the AT value and not the AppID, so it does not matter which id the imported
    // application was given.
    bool Application500() { return !Rows(QStringLiteral("SELECT AppID FROM Applications WHERE AT = 500")).isEmpty(); }
    // The whole text must match, file names included. Without a popup strip nothing was told, so
    // the answer is false and not a failure.
    static bool Told(const QString& text)
    {
        if (TPopupMsgPanel* strip = PopupStrip())
            for (const auto& message : strip->Messages())
                if (message->Text == text)
                    return true;
        return false;
    }
    // Counts the notices by their opening words, so a run is counted whatever number of repairs it
    // reports.
    static int TypoRuns()
    {
        int runs = 0;
        if (TPopupMsgPanel* strip = PopupStrip())
            for (const auto& message : strip->Messages())
                runs += message->Text.startsWith(QStringLiteral("Typos gecorrigeerd")) ? 1 : 0;
        return runs;
    }

    ChosenFiles dialog;
    // The variable's value from before the test, null when it was not set.
    QByteArray dataHome;
};

} // namespace

TEST_F(EditorImport, TheCommandsAreOfferedInTheDefinitionsLanguageOnly)
{
    RegisterAppSetupKinds();
    // The tree is declared before its folders, so it is destroyed after them and their parent node
    // outlives them.
    TVuskTreeView tree;
    const auto appsFolder = std::make_unique<TNodeDBRootFolder>(tree.Root());
    const auto devicesFolder = std::make_unique<TNodeDBRootFolder>(tree.Root());
    TNodeDBRootFolder* apps = appsFolder.get();
    TNodeDBRootFolder* devices = devicesFolder.get();
    window->FRootApplications = apps;
    window->FRootDevices = devices;
    window->AddImportCommands();
    // Both folders get the same single command, with the same id and caption; which import it
    // starts depends on the folder.
    for (TBaseNode* folderNode : {static_cast<TBaseNode*>(apps), static_cast<TBaseNode*>(devices)}) {
        ASSERT_EQ(folderNode->Commands.size(), 1u);
        EXPECT_EQ(folderNode->Commands[0]->CommandID, 401);
        EXPECT_EQ(folderNode->Commands[0]->CaptionTextID, 2814);
    }
    QAction action;
    // A new QAction is enabled, so the disabled case goes first: it proves that OnUpdate changes
    // the action, and the second call proves that it also switches it back on.
    CurrentUserSettings.LanguageID = 2;
    apps->Commands[0]->OnUpdate(&action);
    EXPECT_FALSE(action.isEnabled());
    CurrentUserSettings.LanguageID = 1;
    devices->Commands[0]->OnUpdate(&action);
    EXPECT_TRUE(action.isEnabled());
    // The window outlives these two folders, which are destroyed at the end of the test, so its
    // pointers to them are cleared first.
    window->FRootApplications = nullptr;
    window->FRootDevices = nullptr;
}

TEST_F(EditorImport, ApplicationFilesAreImportedInTheirOrderThenTyposCorrectedOnce)
{
    QFile::copy(QStringLiteral(ZUR_SAMPLES_SQL_DIR "/ApplicationExport.xml"), folder.filePath("export.xml"));
    // The files are mixed on purpose: a database, an XML export and a database with its extension
    // in capitals, which must be recognised just the same.
    dialog.Files = {ExportFile(QStringLiteral("export.sqlite"), QStringLiteral("ApplicationExport")),
                    folder.filePath("export.xml"), ExportFile(QStringLiteral("SHOUT.SQLITE"), QStringLiteral("DeviceExport"))};
    // The XML file asks before it goes into the definitions: the database file went first.
    bool importedBeforeXml = false;
    // Runs while a message is on screen, so it catches the state of the definitions at the moment
    // of the question, before the XML file can have added anything.
    onShown = [&] { importedBeforeXml = Application500(); };
    // One known typo in the definitions: the run after the import repairs it and says so.
    sysDB->Database->ExecuteScript(
        QStringLiteral("INSERT INTO Texts (TextID, FK_LangID, Stamp, Text) VALUES (90001, 1, 1.0, 'Temparatuur')"));
    window->ImportApplications();

    EXPECT_TRUE(Application500());
    EXPECT_TRUE(importedBeforeXml);
    // The one message is the question about the XML file; a refusal of any of the three files
    // would make it two.
    EXPECT_EQ(shown.size(), 1) << shown.join('|').toStdString();
    EXPECT_TRUE(Told(CoreText(143127).arg(QStringLiteral("export.xml"))));
    // Three files but one correction run: it follows the whole import, not each file.
    EXPECT_EQ(TypoRuns(), 1);
    EXPECT_TRUE(Told(QStringLiteral("Typos gecorrigeerd: 1")));
    EXPECT_TRUE(window->FViewerRefreshPending);
    EXPECT_TRUE(window->isEnabled());
    EXPECT_EQ(window->CurrentProgressPanel, nullptr);
    rtl::Variant folderSetting;
    ASSERT_TRUE(ReadFormSetting(TfrmAppSetup::ViewID, QStringLiteral("ImportExportPath"), folderSetting));
    // A setting that holds no string is compared as empty text, so a wrong type fails the check
    // instead of dereferencing null.
    EXPECT_EQ(folderSetting.TryGet<QString>() ? *folderSetting.TryGet<QString>() : QString(), QDir::toNativeSeparators(folder.path()));
    // The dialog offers database and XML files and the old engine's files.
    ASSERT_EQ(dialog.Requests.size(), 1u);
    EXPECT_TRUE(dialog.Requests[0].Filter.contains(QStringLiteral("*.sqlite")));
    EXPECT_TRUE(dialog.Requests[0].Filter.contains(QStringLiteral("*.abs")));
}

TEST_F(EditorImport, AnImportedApplicationShowsItsNameInTheShownGrid)
{
    // The rows are built as the application arrives; its texts are committed after it.
    window->FAppInfoList->Refresh();
    dialog.Files = {ExportFile(QStringLiteral("export.sqlite"), QStringLiteral("ApplicationExport"))};
    window->ImportApplications();
    ASSERT_TRUE(shown.isEmpty()) << shown.join('|').toStdString();
    // The starting text tells a missing row from a row whose name is still empty, which are
    // different failures.
    QString name = QStringLiteral("(no row)");
    for (int i = 0; i < window->FAppInfoList->Count(); ++i)
        if (TAppInfoList::ApplicationOf(*window->FAppInfoList->RowAt(i)).AT == 500)
            name = window->FAppInfoList->RowAt(i)->Text[0];
    EXPECT_EQ(name, QStringLiteral("Luchtbehandeling"));
}

TEST_F(EditorImport, AFailingApplicationFileIsNamedAndEndsTheRun)
{
    // The definitions are imported in the station's language, Dutch: so is every word of the refusal.
    ASSERT_TRUE(VuskCore->SetLanguage(1));
    const QString good = ExportFile(QStringLiteral("export.sqlite"), QStringLiteral("ApplicationExport"));
    const QString broken = TextFile(QStringLiteral("broken.sqlite"), "this is no database");
    // One run of the import: the script to execute beforehand, the files picked, the file the
    // message must name, the text it must contain and whether the application is in the
    // definitions afterwards.
    struct Case {
        const char* Name;
        QStringList Files;
        const char* Trigger;
        QString Failing;
        std::int32_t Message;
        bool Imported;
        QString Says = {}; // why, in the user's language
    };
    // The order matters, as the cases share one database. The first adds a trigger that refuses
    // new applications and the second drops it again. The case that does import comes last,
    // because its application stays and would make the `false` of any later case fail.
    const Case cases[] = {
        {"a refused write", {good}, "CREATE TRIGGER NoApp BEFORE INSERT ON Applications BEGIN SELECT RAISE(ABORT, 'no'); END;",
         QStringLiteral("export.sqlite"), 139900, false},
        {"a broken file first", {broken, good}, "DROP TRIGGER NoApp;", QStringLiteral("broken.sqlite"), 98806, false},
        {"an old engine file", {folder.filePath("old.abs")}, "", QStringLiteral("old.abs"), 98805, false},
        {"XML that is not well formed", {TextFile(QStringLiteral("bad.xml"), "<SysDB>\n<Applications>")}, "",
         QStringLiteral("bad.xml"), 98809, false, QStringLiteral("regel 2: element <Applications> is niet afgesloten")},
        {"XML with a broken tag", {TextFile(QStringLiteral("tag.xml"), "<SysDB>\n<Texts><Text lang>")}, "",
         QStringLiteral("tag.xml"), 98809, false, QStringLiteral("regel 2: een beschadigde tag <Text>")},
        {"a broken file after a good one", {good, broken}, "", QStringLiteral("broken.sqlite"), 139900, true},
    };
    TextFile(QStringLiteral("old.abs"), "old");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        if (*c.Trigger)
            sysDB->Database->ExecuteScript(QString::fromLatin1(c.Trigger));
        // Messages and the refresh flag pile up from case to case; without this reset the count of
        // one message and the flag would reflect earlier runs.
        shown.clear();
        window->FViewerRefreshPending = false;
        dialog.Files = c.Files;
        window->ImportApplications();
        EXPECT_EQ(Application500(), c.Imported);
        EXPECT_EQ(window->FViewerRefreshPending, c.Imported);
        ASSERT_EQ(shown.size(), 1);
        EXPECT_TRUE(shown[0].contains(c.Failing)) << shown[0].toStdString();
        // Compares the text only up to its second placeholder, since what fills that is not known
        // here. A text "A %1 b %2 c" with bad.xml is thus looked for as "A bad.xml b".
        const auto told = [&](std::int32_t text) {
            return shown[0].contains(CoreText(text).section(QStringLiteral("%2"), 0, 0).arg(c.Failing).trimmed());
        };
        EXPECT_TRUE(told(c.Message)) << shown[0].toStdString();
        EXPECT_TRUE(shown[0].contains(c.Says)) << shown[0].toStdString();
        // Skipped files are told only when some followed the failing one.
        const bool followed = c.Files.constLast() != folder.filePath(c.Failing);
        EXPECT_TRUE(told(followed ? 98806 : 139900)) << shown[0].toStdString();
        EXPECT_TRUE(window->isEnabled());
    }
}

// Converted but not taken into the definitions, the export is told where it now lies.
TEST_F(EditorImport, AnXmlExportConvertedOnlySaysWhereItLies)
{
    QFile::copy(QStringLiteral(ZUR_SAMPLES_SQL_DIR "/ApplicationExport.xml"), folder.filePath("export.xml"));
    dialog.Files = {folder.filePath("export.xml")};
    // The answer has to be set before the import, which asks its question while it runs.
    answer = mrNo;
    window->ImportApplications();
    EXPECT_FALSE(Application500());
    // Two notices exclude each other: 143126 names the file and the place of the converted
    // database, 143127 is the one for an export that was taken in.
    EXPECT_TRUE(Told(CoreText(143126).arg(QStringLiteral("export.xml"), QDir::toNativeSeparators(ScratchDatabasePath()))));
    EXPECT_FALSE(Told(CoreText(143127).arg(QStringLiteral("export.xml"))));
}

TEST_F(EditorImport, XmlWithoutDefinitionsChangesNothingButIsTakenAsImported)
{
    // Well-formed XML with a foreign root element: it is no error, and as there is nothing to take
    // in, no question is asked either.
    dialog.Files = {TextFile(QStringLiteral("other.xml"), "<Other/>")};
    window->ImportApplications();
    EXPECT_TRUE(shown.isEmpty()) << shown.join('|').toStdString();
    EXPECT_FALSE(Application500());
    EXPECT_TRUE(window->FViewerRefreshPending);
    // The typo run after it repaired nothing, and adds no word to the import's.
    EXPECT_EQ(TypoRuns(), 0);
}

// A folder used before is offered again; without one the dialog starts at the samples beside
// the program.
TEST_F(EditorImport, CancellingLeavesTheFoldersAsTheyWere)
{
    // Only the applications' folder is stored beforehand, so the two cancelled dialogs show both
    // starting points: the remembered folder and the default.
    WriteFormSetting(TfrmAppSetup::ViewID, QStringLiteral("ImportExportPath"), rtl::Variant(QStringLiteral("/srv/exports")));
    window->ImportApplications();
    window->ImportDevices();
    ASSERT_EQ(dialog.Requests.size(), 2u);
    EXPECT_EQ(dialog.Requests[0].InitialFolder, QStringLiteral("/srv/exports"));
    EXPECT_EQ(dialog.Requests[1].InitialFolder,
              QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("samples")));
    rtl::Variant stored;
    ASSERT_TRUE(ReadFormSetting(TfrmAppSetup::ViewID, QStringLiteral("ImportExportPath"), stored));
    EXPECT_EQ(stored.TryGet<QString>() ? *stored.TryGet<QString>() : QString(), QStringLiteral("/srv/exports"));
    // A cancel must not create the device setting either, or the default folder would be stored as
    // if the user had chosen it.
    EXPECT_FALSE(HasFormSetting(QStringLiteral("ImportExportDevicesPath")));
    EXPECT_FALSE(window->FViewerRefreshPending);
}

TEST_F(EditorImport, AFailingDeviceFileIsNamedAndTheOthersAreImported)
{
    const QString broken = TextFile(QStringLiteral("broken.sqlite"), "this is no database");
    TextFile(QStringLiteral("old.abs"), "old");
    // Both failing files stand before the good one, so the device can only arrive if the run
    // continues past each failure.
    dialog.Files = {broken, folder.filePath("old.abs"), ExportFile(QStringLiteral("devices.sqlite"), QStringLiteral("DeviceExport"))};
    window->ImportDevices();
    // The new device comes beside the definitions' own devices, whose types it does not share.
    EXPECT_EQ(Table(QStringLiteral("SELECT Name FROM Devices WHERE DeviceType IN (2, 4, 5) ORDER BY DeviceType")),
              QStringLiteral("ZR-Vent 200 II; ZR-IO 4; ZR-Lucht 500"));
    // The failures are gathered into a single message that names both files, and not the one that
    // succeeded.
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown[0].contains(QStringLiteral("broken.sqlite"))) << shown[0].toStdString();
    EXPECT_TRUE(shown[0].contains(QStringLiteral("old.abs")));
    EXPECT_FALSE(shown[0].contains(QStringLiteral("devices.sqlite")));
    EXPECT_EQ(window->CurrentProgressPanel, nullptr);
    // One imported file is enough to ask for a refresh, even when others in the run failed.
    EXPECT_TRUE(window->FViewerRefreshPending);
    EXPECT_TRUE(HasFormSetting(QStringLiteral("ImportExportDevicesPath")));
}
