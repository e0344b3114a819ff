/*
 * Answers the server panel's questions about the user and shows its dialogs by passing them on to
 * the application core and Qt. The file and picture choices share one dialog routine, which
 * changes the caller's path only when the user accepts. One host object serves the callers of the
 * accessor at the end.
 */
#include "sessionui/PanelCanServerHost.h"

#include "app/core/DeletionQuestion.h"
#include "app/core/EnvironmentChecks.h"
#include "app/core/PopupMessages.h"
#include "app/core/UserSettings.h"
#include "platform/ui/DesktopFileServices.h"

#include <QApplication>
#include <QFileDialog>
#include <QImageReader>
#include <QMessageBox>

namespace {

class TProgramPanelHost : public IPanelCanServerHost {
public:
    bool IsUserAdmin() override
    {
        try {
            return ::IsUserAdmin();
        } catch (const std::exception&) {
            return false; // membership unknown: no administrator
        }
    }
    std::int32_t MainUserLevel() override { return EffectiveUserLevel; }
    bool ChooseFile(FileDialog kind, const QString& filter, const QString& defaultExtension, QString& path) override
    {
        QFileDialog dialog(QApplication::activeWindow(), QString(), path.isEmpty() ? ui::FileDialogStartFolder(path) : path,
                           ui::QtSaveFileDialog::QtFilter(filter));
        const bool save = kind != FileDialog::Open;
        dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
        dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
        // Only NameToSave turns off Qt's own overwrite question, since its caller asks later; with
        // Save the dialog still asks.
        dialog.setOption(QFileDialog::DontConfirmOverwrite, kind == FileDialog::NameToSave);
        // The suffix is passed without its dot: ".csv" becomes "csv".
        if (!defaultExtension.isEmpty())
            dialog.setDefaultSuffix(defaultExtension.mid(defaultExtension.startsWith(QLatin1Char('.')) ? 1 : 0));
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
            return false;
        path = dialog.selectedFiles().constFirst();
        return true;
    }
    bool ChoosePicture(QString& path) override
    {
        // The patterns follow the formats Qt can read on this machine, giving a filter such as
        // "Images|*.png *.jpg".
        QStringList patterns;
        for (const QByteArray& format : QImageReader::supportedImageFormats())
            patterns << QStringLiteral("*.") + QString::fromLatin1(format);
        return ChooseFile(FileDialog::Open, QStringLiteral("Images|") + patterns.join(QLatin1Char(' ')), {}, path);
    }
    // Each question of the memory panel comes before it replaces a file or erases or overwrites a
    // terminal's memory: it is the deletion question, with No the default.
    bool AskYesNo(std::int16_t captionTextId, const QString& message) override
    {
        return DeletionConfirmedText(captionTextId, message);
    }
    void ShowMessage(const QString& text) override { QMessageBox::information(QApplication::activeWindow(), QString(), text); }
    void ShowPopup(const QString& text, int kind) override { ShowPopupMessage(text, kind); }
};

} // namespace

IPanelCanServerHost& DefaultPanelCanServerHost()
{
    // The object is built on the first call and lives until the program ends, so callers may keep
    // the reference and must not delete it.
    static TProgramPanelHost host;
    return host;
}
