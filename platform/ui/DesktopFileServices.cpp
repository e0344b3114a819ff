#include "platform/ui/DesktopFileServices.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QStringList>
#include <QUrl>

namespace ui {

namespace {

QString WithoutDot(const QString& extension)
{
    return extension.mid(extension.startsWith(QLatin1Char('.')) ? 1 : 0);
}

// Runs the prepared dialog; the first chosen file, false when cancelled.
bool RunFileDialog(QFileDialog& dialog, QString& chosen)
{
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return false;
    chosen = dialog.selectedFiles().constFirst();
    return true;
}

// Where a request asks for an extension, a name typed without one takes that of the type picked,
// as on the platform the programs were made for: "dag" under "csv (*.csv)" is dag.csv, in the
// question whether to replace it as in the file written. A type of any name ("*.*") gives the
// request's. The dialog follows the pick at once: while the name is typed it already marks the
// file of that name and type, and that file is the one chosen.
class TypedSaveDialog : public QFileDialog {
public:
    TypedSaveDialog(QWidget* parent, const QString& caption, const QString& folder, const QString& filter,
                    const QString& defaultExtension)
        : QFileDialog(parent, caption, folder, filter), requested(WithoutDot(defaultExtension))
    {
        // A native dialog asks about the name as typed and gets its extension only afterwards:
        // it would replace dag.csv without a word.
        setOption(QFileDialog::DontUseNativeDialog);
        FollowType(selectedNameFilter());
        connect(this, &QFileDialog::filterSelected, this, [this](const QString& type) { FollowType(type); });
    }

private:
    void FollowType(const QString& type)
    {
        const QString extension = requested.isEmpty() ? QString() : QtSaveFileDialog::FilterExtension(type);
        setDefaultSuffix(extension.isEmpty() ? requested : extension);
    }

    const QString requested;
};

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

QString QtSaveFileDialog::FilterExtension(const QString& nameFilter)
{
    // "csv (*.csv)" or a bare "*.csv": the first pattern, when it names one extension.
    const qsizetype open = nameFilter.lastIndexOf(QLatin1Char('('));
    const qsizetype close = nameFilter.lastIndexOf(QLatin1Char(')'));
    const QString patterns = open >= 0 && close > open ? nameFilter.mid(open + 1, close - open - 1) : nameFilter;
    const QString first = patterns.split(QLatin1Char(' '), Qt::SkipEmptyParts).value(0);
    static const QRegularExpression oneExtension(QStringLiteral("^\\*\\.([^*?\\[\\].]+)$"));
    const QRegularExpressionMatch match = oneExtension.match(first);
    return match.hasMatch() ? match.captured(1) : QString();
}

bool QtSaveFileDialog::Execute(const sys::SaveFileRequest& request, QString& chosen)
{
    TypedSaveDialog dialog(QApplication::activeWindow(), request.Title, FileDialogStartFolder(request.InitialFolder),
                           QtFilter(request.Filter), request.DefaultExtension);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setOption(QFileDialog::DontConfirmOverwrite, !request.PromptOverwrite);
    dialog.selectFile(request.FileName);
    return RunFileDialog(dialog, chosen);
}

bool QtOpenFileDialog::Execute(const sys::OpenFileRequest& request, QString& chosen)
{
    QFileDialog dialog(QApplication::activeWindow(), request.Title, FileDialogStartFolder(request.InitialFolder),
                       QtSaveFileDialog::QtFilter(request.Filter));
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(request.FileMustExist ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    dialog.setDefaultSuffix(WithoutDot(request.DefaultExtension));
    return RunFileDialog(dialog, chosen);
}

bool QtOpenFileDialog::ExecuteMany(const sys::OpenFileRequest& request, QStringList& chosen)
{
    QFileDialog dialog(QApplication::activeWindow(), request.Title, FileDialogStartFolder(request.InitialFolder),
                       QtSaveFileDialog::QtFilter(request.Filter));
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFiles);
    dialog.setDefaultSuffix(WithoutDot(request.DefaultExtension));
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
