/*
 * Exports one device definition to a database file chosen by the user or given by the caller. The
 * export date is stamped first, then the rows are copied, and the stamp is kept only after the
 * file has been committed. Standard exceptions thrown on the way are turned into a message and a
 * false result.
 */
#include "defeditor/model/DeviceExport.h"

#include "app/core/VuskCore.h"
#include "defeditor/model/DefinitionExportFile.h"
#include "defeditor/model/DefinitionExportRun.h"
#include "defeditor/model/ExportCopier.h"
#include "defeditor/model/ExportDatabaseFile.h"
#include "defeditor/model/ExportedDateStamp.h"
#include "localdb/DeviceRecords.h"
#include "localdb/SysDB.h"
#include "platform/db/Database.h"
#include "platform/db/Savepoint.h"
#include "platform/sys/ErrorMessage.h"
#include "platform/sys/SaveFileDialog.h"

namespace {

const QString DeviceFolderSetting = QStringLiteral("ImportExportDevicesPath");

void WriteDeviceFile(const TDeviceRecord& device, const QString& path, TDefinitionExportRun& run)
{
    TExportDatabaseFile file(path);
    {
        // The inner block ends the copier and the savepoint before the file itself is committed;
        // an exception in it skips both commits.
        db::TSavepoint whole(file.Database());
        TExportCopier copier(file.Database(), run.SubLine());
        for (const char* table : {"Memos", "Texts", "Images"})
            copier.CreateTableLike(QString::fromLatin1(table));
        const db::TDbValue deviceType(device.ID);
        copier.CopyRows(QStringLiteral("Devices"), QStringLiteral("[DeviceType] = ?"), {deviceType});
        copier.CopyRows(QStringLiteral("DeviceVersions"), QStringLiteral("[DeviceType] = ?"), {deviceType});
        // The page texts are found through the version records in memory, so `device.Versions`
        // must be loaded; each page's label text is exported by its id.
        for (int i = 0; i < device.Versions.Count(); ++i) {
            const auto* version = static_cast<TDeviceVersionRecord*>(device.Versions.Get(i));
            for (const TDevicePage& page : version->Pages)
                copier.ExportText(page.LabelTextID);
        }
        whole.Commit();
    }
    file.Commit();
}

} // namespace

void ExportDeviceDefinition(TDeviceRecord& device)
{
    sys::ISaveFileDialog* dialog = sys::SaveFileDialog();
    if (!dialog)
        return;
    sys::SaveFileRequest request;
    request.Filter = DefinitionsDatabaseFilter();
    request.FileName = device.Name;
    request.DefaultExtension = QStringLiteral(".sqlite");
    request.InitialFolder = ReadEditorFolderSetting(DeviceFolderSetting);
    QString path;
    // A cancelled dialog and an empty path both end the command silently.
    if (!dialog->Execute(request, path) || path.isEmpty())
        return;
    // Remembered before the export runs, so the folder is proposed again even when the export
    // fails.
    StoreEditorFolderSetting(DeviceFolderSetting, path);
    ExportDeviceToFile(device, path);
}

bool ExportDeviceToFile(TDeviceRecord& device, const QString& path)
{
    TDefinitionExportRun frame;
    // Tested before the stamp is made, so a file name of the wrong form never touches the device's
    // date.
    if (DefinitionExportForm(path) != TDefinitionExportForm::Database) {
        sys::ShowErrorMessage(NothingExportedText(true));
        return false;
    }
    try {
        // The stamp must precede the copy, because CopyRows takes the device's row from the
        // database and the new date has to be in it already.
        TExportedDateStamp stamp(*SysDB->Devices, device, device.ExportedDate);
        if (!stamp.Stamp()) {
            sys::ShowErrorMessage(StampRefusedText());
            return false;
        }
        WriteDeviceFile(device, path, frame);
        stamp.Keep();
        return true;
    } catch (const std::exception& error) {
        sys::ShowErrorMessage(ExportFailedText(path, QString::fromUtf8(error.what())));
    }
    return false;
}
