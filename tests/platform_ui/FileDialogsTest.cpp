#include "platform/ui/DesktopFileServices.h"
#include "tests/support/SaveDialogUser.h"

#include <QApplication>
#include <QDir>
#include <QFile>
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

// The type picked in the dialog gives a name typed without an extension its extension, also in
// the question whether to replace a file; a type of any name keeps the request's default, and an
// extension typed stays. A file of the same name and another type is left alone.
TEST(FileDialogs, ANameTypedWithoutAnExtensionTakesTheOneOfTheTypePicked)
{
    const char* const graph = "xlsx |*.xlsx | csv |*.csv";
    const char* const backup = "Terminal data bestand (*.kpt)|*.kpt|Can geheugen (*.buf)|*.buf|Alle bestanden (*.*)|*.*";
    const struct {
        const char* filter;
        const char* defaultExtension;
        const char* type;
        const char* typed;
        const char* existing; // a file in the folder beforehand
        const char* written;
        const char* asked;    // the file the question named, empty when none was asked
    } cases[] = {
        {graph, ".xlsx", "csv", "dag", "dag.xlsx", "dag.csv", ""},
        {graph, ".xlsx", "csv", "dag", "dag.csv", "dag.csv", "dag.csv"},
        {graph, ".xlsx", "xlsx", "dag", "", "dag.xlsx", ""},
        {graph, ".xlsx", "csv", "dag.xlsx", "", "dag.xlsx", ""},
        {"Excel |*.xlsx | Text |*.txt", ".xlsx", "Text", "io", "", "io.txt", ""},
        {"Definitions database (*.sqlite)|*.sqlite|XML (*.xml)|*.xml", ".sqlite", "XML", "defs", "", "defs.xml", ""},
        // A request that asks for no extension gets none, as on the platform the programs were made for.
        {backup, "", "Can", "kas2", "", "kas2", ""},
        {"Alle bestanden (*.*)|*.*", ".txt", "Alle", "notes", "", "notes.txt", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.filter) + " / " + c.type + " / " + c.typed);
        QTemporaryDir folder;
        if (*c.existing) {
            QFile file(folder.filePath(QString::fromUtf8(c.existing)));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        }
        sys::SaveFileRequest request;
        request.Filter = QString::fromUtf8(c.filter);
        request.DefaultExtension = QString::fromUtf8(c.defaultExtension);
        request.InitialFolder = folder.path();
        request.FileName = QStringLiteral("Export_2027 01 02 10 00 00") + request.DefaultExtension;
        SaveDialogUser user(QString::fromUtf8(c.type), QString::fromUtf8(c.typed));
        QString chosen;
        ASSERT_TRUE(ui::QtSaveFileDialog().Execute(request, chosen));
        EXPECT_EQ(chosen.toStdString(), folder.filePath(QString::fromUtf8(c.written)).toStdString());
        ASSERT_EQ(user.Questions.size(), *c.asked ? 1 : 0) << user.Questions.join('|').toStdString();
        if (*c.asked) {
            EXPECT_TRUE(user.Questions[0].contains(QString::fromUtf8(c.asked))) << user.Questions[0].toStdString();
        }
    }
}
