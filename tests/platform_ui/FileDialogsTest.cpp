#include "platform/ui/DesktopFileServices.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <string>

namespace {

QString ExpectedDefaultFolder()
{
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return QFileInfo(documents).isDir() ? documents : QDir::homePath();
}

// Opens the save dialog as the program does and answers with the folder it showed.
std::string FolderTheSaveDialogOpensIn(const QString& requested)
{
    QString shown = QStringLiteral("<no dialog>");
    QTimer::singleShot(0, [&shown] {
        if (auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget())) {
            shown = dialog->directory().absolutePath();
            dialog->reject();
        }
    });
    sys::SaveFileRequest request;
    request.InitialFolder = requested;
    request.FileName = QStringLiteral("export.csv");
    QString chosen;
    ui::QtSaveFileDialog().Execute(request, chosen);
    return shown.toStdString();
}

} // namespace

TEST(FileDialogs, WithoutAUsableFolderTheDialogOpensInTheUsersDocumentsNotWhereTheProgramStarted)
{
    QTemporaryDir startedIn;
    const QString previous = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(startedIn.path()));
    const std::string withoutFolder = FolderTheSaveDialogOpensIn(QString());
    const std::string withVanishedFolder = FolderTheSaveDialogOpensIn(startedIn.filePath(QStringLiteral("gone")));
    QDir::setCurrent(previous);

    EXPECT_EQ(withoutFolder, QDir(ExpectedDefaultFolder()).absolutePath().toStdString());
    EXPECT_EQ(withVanishedFolder, QDir(ExpectedDefaultFolder()).absolutePath().toStdString());
}

TEST(FileDialogs, AFolderThatExistsIsKept)
{
    QTemporaryDir chosen;
    EXPECT_EQ(FolderTheSaveDialogOpensIn(chosen.path()), QDir(chosen.path()).absolutePath().toStdString());
}

TEST(FileDialogs, FiltersShowEachPatternOnce)
{
    const struct {
        const char* given;
        const char* shown;
    } cases[] = {
        {"xlsx |*.xlsx | csv |*.csv", "xlsx (*.xlsx);;csv (*.csv)"},
        {"Definities database (*.sqlite)|*.sqlite", "Definities database (*.sqlite)"},
        {"Text file (*.csv)|*.csv|Alle bestanden (*.*)|*.*", "Text file (*.csv);;Alle bestanden (*.*)"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ui::QtSaveFileDialog::QtFilter(QString::fromUtf8(c.given)).toStdString(), c.shown) << c.given;
}
