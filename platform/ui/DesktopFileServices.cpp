#include "platform/ui/DesktopFileServices.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QStandardPaths>
#include <QStringList>
#include <QUrl>

namespace ui {

namespace {

// Runs the prepared dialog; the first chosen file, false when cancelled.
bool RunFileDialog(QFileDialog& dialog, const QString& defaultExtension, QString& chosen)
{
    dialog.setDefaultSuffix(defaultExtension.mid(defaultExtension.startsWith('.') ? 1 : 0));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return false;
    chosen = dialog.selectedFiles().constFirst();
    return true;
}

} // namespace

QString FileDialogStartFolder(const QString& requested)
{
    if (!requested.isEmpty() && QFileInfo::exists(requested))
        return requested;
    // Without a folder the dialog would open in the working directory, which is wherever the
    // program was started from: often its own installation.
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return QFileInfo(documents).isDir() ? documents : QDir::homePath();
}

QString QtSaveFileDialog::QtFilter(const QString& filter)
{
    const QStringList parts = filter.split(QLatin1Char('|'));
    QStringList entries;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        const QString description = parts[i].trimmed();
        const QString patterns = parts[i + 1].trimmed();
        // A description that already shows its patterns ("Text (*.csv)") is not given them twice.
        entries << (description.contains(patterns) ? description : QStringLiteral("%1 (%2)").arg(description, patterns));
    }
    return entries.join(QStringLiteral(";;"));
}

bool QtSaveFileDialog::Execute(const sys::SaveFileRequest& request, QString& chosen)
{
    QFileDialog dialog(QApplication::activeWindow(), request.Title, FileDialogStartFolder(request.InitialFolder), QtFilter(request.Filter));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setOption(QFileDialog::DontConfirmOverwrite, !request.PromptOverwrite);
    dialog.selectFile(request.FileName);
    return RunFileDialog(dialog, request.DefaultExtension, chosen);
}

bool QtOpenFileDialog::Execute(const sys::OpenFileRequest& request, QString& chosen)
{
    QFileDialog dialog(QApplication::activeWindow(), request.Title, FileDialogStartFolder(request.InitialFolder),
                       QtSaveFileDialog::QtFilter(request.Filter));
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(request.FileMustExist ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    return RunFileDialog(dialog, request.DefaultExtension, chosen);
}

bool QtOpenFileDialog::ExecuteMany(const sys::OpenFileRequest& request, QStringList& chosen)
{
    QFileDialog dialog(QApplication::activeWindow(), request.Title, FileDialogStartFolder(request.InitialFolder),
                       QtSaveFileDialog::QtFilter(request.Filter));
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFiles);
    dialog.setDefaultSuffix(request.DefaultExtension.mid(request.DefaultExtension.startsWith('.') ? 1 : 0));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return false;
    chosen = dialog.selectedFiles();
    return true;
}

bool QtDocumentOpener::Open(const QString& path)
{
    return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

void InstallDesktopFileServices()
{
    static QtSaveFileDialog dialog;
    static QtOpenFileDialog openDialog;
    static QtDocumentOpener opener;
    sys::SetSaveFileDialog(&dialog);
    sys::SetOpenFileDialog(&openDialog);
    sys::SetDocumentOpener(&opener);
}

} // namespace ui
