#include "platform/ui/DesktopFileServices.h"

#include <QApplication>
#include <QDesktopServices>
#include <QFileDialog>
#include <QStringList>
#include <QUrl>

namespace ui {

QString QtSaveFileDialog::QtFilter(const QString& filter)
{
    const QStringList parts = filter.split(QLatin1Char('|'));
    QStringList entries;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2)
        entries << QStringLiteral("%1 (%2)").arg(parts[i].trimmed(), parts[i + 1].trimmed());
    return entries.join(QStringLiteral(";;"));
}

bool QtSaveFileDialog::Execute(const sys::SaveFileRequest& request, QString& chosen)
{
    QFileDialog dialog(QApplication::activeWindow(), request.Title, request.InitialFolder, QtFilter(request.Filter));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setDefaultSuffix(request.DefaultExtension.mid(request.DefaultExtension.startsWith('.') ? 1 : 0));
    dialog.setOption(QFileDialog::DontConfirmOverwrite, !request.PromptOverwrite);
    dialog.selectFile(request.FileName);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return false;
    chosen = dialog.selectedFiles().constFirst();
    return true;
}

bool QtDocumentOpener::Open(const QString& path)
{
    return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

void InstallDesktopFileServices()
{
    static QtSaveFileDialog dialog;
    static QtDocumentOpener opener;
    sys::SetSaveFileDialog(&dialog);
    sys::SetDocumentOpener(&opener);
}

} // namespace ui
