/*
 * Keeps one folder path in the form settings. Storing reduces a chosen file to its folder, while
 * reading turns a missing, non-text or failing value into an empty string.
 */
#include "app/mainwindow/ImportExportFolder.h"

#include "app/core/SettingsRegistry.h"

#include <QDir>
#include <QFileInfo>

namespace {

const QString SettingName = QStringLiteral("ImportExportDevicesPath");
constexpr std::int32_t SharedFormId = 0;

} // namespace

QString ReadImportExportFolder()
{
    try {
        rtl::Variant value;
        if (ReadFormSetting(SharedFormId, SettingName, value))
            if (const QString* text = value.TryGet<QString>())
                return *text;
    } catch (const std::exception&) {
        // An unreadable setting only costs the dialog its starting folder.
    }
    return QString();
}

void StoreImportExportFolder(const QString& chosenFile)
{
    const QString folder = QFileInfo(chosenFile).absolutePath();
    if (QDir(folder).isRoot())
        return;
    // A chosen file "/data/in/a.csv" is remembered as "/data/in/".
    WriteFormSetting(SharedFormId, SettingName, rtl::Variant(folder + QLatin1Char('/')));
}
