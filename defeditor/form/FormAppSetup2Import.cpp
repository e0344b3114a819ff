#include "defeditor/form/FormAppSetup2.h"

#include "app/core/MainWindowLink.h"
#include "app/core/MessageDialogs.h"
#include "app/core/PopupMessages.h"
#include "app/core/ProgressPanel.h"
#include "app/core/SettingsRegistry.h"
#include "app/core/UserSettings.h"
#include "app/core/VuskCore.h"
#include "defeditor/form/AppSetupCodes.h"
#include "defeditor/import/ImportApplicationFromAbs.h"
#include "defeditor/import/ImportApplicationFromXml.h"
#include "defeditor/import/ImportDevicesFromAbs.h"
#include "defeditor/import/XmlDocument.h"
#include "defeditor/nodes/NodeDBRootFolder.h"
#include "localdb/TableStrings.h"
#include "platform/db/Database.h"
#include "platform/db/DbError.h"
#include "platform/rtl/Variant.h"
#include "platform/sys/OpenFileDialog.h"

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QtGlobal>

#include <exception>
#include <memory>
#include <stdexcept>

namespace {

constexpr std::int32_t ImportCommand = 401;
constexpr std::int32_t ImportCaption = 2814;
constexpr std::int32_t OldEngineFile = 98805;
constexpr std::int32_t ApplicationFileFailed = 98806;
constexpr std::int32_t LastApplicationFileFailed = 139900;
constexpr std::int32_t DeviceFilesFailed = 98807;
constexpr std::int32_t NotWellFormedXml = 98809;
constexpr std::int32_t XmlConvertedText = 143126;
constexpr std::int32_t XmlImportedText = 143127;
constexpr std::int32_t XmlFaultLine = 143110;
constexpr std::int32_t FirstXmlFault = 143111; // one per fault from the unreadable file on
constexpr std::int32_t NoDefinitionsDatabase = 123008;

// The hourglass for the length of a command, restored however it ends.
class TWaitCursor {
public:
    TWaitCursor() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
    ~TWaitCursor() { QGuiApplication::restoreOverrideCursor(); }
    TWaitCursor(const TWaitCursor&) = delete;
    TWaitCursor& operator=(const TWaitCursor&) = delete;
};

// The user's files of one kind, from the folder last used for them, at first from the samples
// beside the program; empty when cancelled. The folder of the first file is kept for the next time.
QStringList ChooseImportFiles(const QString& filter, const QString& folderSetting)
{
    sys::OpenFileRequest request;
    request.Filter = filter;
    request.DefaultExtension = QStringLiteral(".sqlite");
    request.FileMustExist = true;
    request.InitialFolder = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("samples"));
    rtl::Variant folder;
    if (ReadFormSetting(TfrmAppSetup::ViewID, folderSetting, folder))
        if (const QString* text = folder.TryGet<QString>())
            request.InitialFolder = *text;
    QStringList files;
    sys::IOpenFileDialog* dialog = sys::OpenFileDialog();
    if (!dialog || !dialog->ExecuteMany(request, files) || files.isEmpty())
        return {};
    WriteFormSetting(TfrmAppSetup::ViewID, folderSetting,
                     rtl::Variant(QDir::toNativeSeparators(QFileInfo(files.constFirst()).absolutePath())));
    return files;
}

// Files of the old database engine are named, not opened.
void RefuseOldEngineFile(const QString& file)
{
    if (QFileInfo(file).suffix() == QLatin1String("abs"))
        throw std::runtime_error(CoreText(OldEngineFile).arg(QFileInfo(file).fileName()).toStdString());
}

// An opened definitions database of the file (a file that is none raises, naming it in the
// user's language; the database layer's own words go to the log).
std::unique_ptr<db::TDatabase> OpenImportDatabase(const QString& file)
{
    auto database = std::make_unique<db::TDatabase>(QStringLiteral("ImportDB"));
    database->FileName = file;
    database->ReadOnly = true;
    try {
        database->Open();
    } catch (const db::EDatabaseError& error) {
        qWarning("Definitions import: %s", error.what());
        throw std::runtime_error(CoreText(NoDefinitionsDatabase).arg(QFileInfo(file).fileName()).toStdString());
    }
    return database;
}

// Why a document was not read, in the user's language.
QString XmlFaultText(const TXmlFault& fault)
{
    const QString reason = XmlFaultWords(CoreText(FirstXmlFault + fault.Kind - TXmlFault::Unreadable), fault);
    return fault.Line > 0 ? CoreText(XmlFaultLine).arg(fault.Line).arg(reason) : reason;
}

void ImportApplicationXmlFile(IDefinitionsEditor* editor, const QString& file)
{
    TXmlDocument document;
    if (!document.LoadFile(file)) {
        qWarning("Definitions import: %s: %s", qUtf8Printable(file), qUtf8Printable(document.ErrorText()));
        throw std::runtime_error(
            CoreText(NotWellFormedXml).arg(QFileInfo(file).fileName(), XmlFaultText(document.Fault())).toStdString());
    }
    // A file that holds no definitions is passed over without a word; what a good one became is told.
    const QString name = QFileInfo(file).fileName();
    switch (ImportApplicationFromXml(editor, document.FirstChildElement("SysDB"))) {
    case TXmlImportOutcome::Nothing: break;
    case TXmlImportOutcome::Converted:
        ShowPopupMessage(CoreText(XmlConvertedText).arg(name, QDir::toNativeSeparators(ScratchDatabasePath())), 1);
        break;
    case TXmlImportOutcome::Imported: ShowPopupMessage(CoreText(XmlImportedText).arg(name), 1); break;
    }
}

} // namespace

void TfrmAppSetup::AddImportCommands()
{
    for (auto [folder, onClick] : {std::pair{FRootApplications, &TfrmAppSetup::ImportApplications},
                                   std::pair{FRootDevices, &TfrmAppSetup::ImportDevices}})
        if (folder)
            folder->NewMenuCommand(ImportCommand, ImportCaption, TCommandEvent(this, onClick),
                                   TCommandEvent(this, &TfrmAppSetup::UpdateImportCommand));
}

void TfrmAppSetup::UpdateImportCommand(QAction* sender)
{
    if (sender)
        sender->setEnabled(CurrentUserSettings.LanguageID == DefinitionsLanguage);
}

void TfrmAppSetup::ImportApplications(QAction*)
{
    const QStringList files = ChooseImportFiles(
        QStringLiteral("Definities database (*.sqlite)|*.sqlite|XML (*.xml)|*.xml|Absolute database (*.abs)|*.abs"),
        QStringLiteral("ImportExportPath"));
    if (files.isEmpty())
        return;
    QString failure;
    bool imported = false;
    {
        TWaitCursor wait;
        setEnabled(false);
        // A failing file is rolled back by its import and ends the run; the files before it stay.
        for (qsizetype index = 0; index < files.size(); ++index) {
            const QString& file = files[index];
            const QString suffix = QFileInfo(file).suffix();
            try {
                RefuseOldEngineFile(file);
                if (suffix == QLatin1String("sqlite")) {
                    const std::unique_ptr<db::TDatabase> database = OpenImportDatabase(file);
                    ImportApplicationFromAbs(this, *database);
                } else if (suffix == QLatin1String("xml")) {
                    ImportApplicationXmlFile(this, file);
                } else {
                    continue;
                }
                imported = true;
            } catch (const std::exception& error) {
                // Only files that followed it were skipped.
                const std::int32_t text = index + 1 < files.size() ? ApplicationFileFailed : LastApplicationFileFailed;
                failure = CoreText(text).arg(QFileInfo(file).fileName(), QString::fromUtf8(error.what()));
                break;
            }
        }
        if (imported) {
            PrimaryTextList()->LoadLanguage();
            SecondaryTextList()->LoadLanguage();
            ReloadShownTexts();
            FillEnumList();
            FViewerRefreshPending = true;
        }
        setEnabled(true);
    }
    if (imported) {
        try {
            // The import has its own word; a run that repaired nothing adds none to it.
            CorrectTypos(TTypoCount::ToldWhenAny);
        } catch (const std::exception& error) {
            failure = failure.isEmpty() ? QString::fromUtf8(error.what())
                                        : failure + QLatin1Char(' ') + QString::fromUtf8(error.what());
        }
    }
    if (!failure.isEmpty())
        ShowErrorBox(failure);
}

void TfrmAppSetup::ImportDevices(QAction*)
{
    const QStringList files = ChooseImportFiles(
        QStringLiteral("Definities database (*.sqlite)|*.sqlite|Absolute database (*.abs)|*.abs"),
        QStringLiteral("ImportExportDevicesPath"));
    if (files.isEmpty())
        return;
    QStringList failed;
    bool imported = false;
    {
        TWaitCursor wait;
        QWidget* main = MainFormWidget();
        auto panel = std::make_unique<TVuskProgressPanel>(main ? main : this);
        CurrentProgressPanel = panel.get();
        struct Release {
            TfrmAppSetup& window;
            ~Release() { window.CurrentProgressPanel = nullptr; }
        } release{*this};
        panel->SetCaption(CoreText(2913));
        panel->SetSubCaption(CoreText(2914));
        panel->CenterInParent();
        panel->show();
        panel->SetMainProgress(0, static_cast<int>(files.size()));
        // A failing file is rolled back by its import and named at the end; the run goes on.
        for (const QString& file : files) {
            try {
                RefuseOldEngineFile(file);
                const std::unique_ptr<db::TDatabase> database = OpenImportDatabase(file);
                ImportDevicesFromAbs(this, *database);
                imported = true;
            } catch (const std::exception& error) {
                failed << QFileInfo(file).fileName() + QStringLiteral(": ") + QString::fromUtf8(error.what());
            }
            panel->StepMain();
        }
        if (imported) {
            PrimaryTextList()->LoadLanguage();
            SecondaryTextList()->LoadLanguage();
            ReloadShownTexts();
            FViewerRefreshPending = true;
        }
    }
    if (!failed.isEmpty())
        ShowErrorBox(CoreText(DeviceFilesFailed).arg(failed.join(QStringLiteral("; "))));
}
