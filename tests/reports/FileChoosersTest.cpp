#include "app/core/ExportFileDialog.h"
#include "app/core/ImportFileDialog.h"
#include "app/core/SettingsRegistry.h"
#include "platform/rtl/OSError.h"
#include "platform/sys/Registry.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Answers with the test's file and remembers what it was asked.
class ChosenSave : public sys::ISaveFileDialog {
public:
    QString file;
    bool confirm = true;
    sys::SaveFileRequest asked;
    bool Execute(const sys::SaveFileRequest& request, QString& chosen) override
    {
        asked = request;
        chosen = file;
        return confirm;
    }
};

class ChosenOpen : public sys::IOpenFileDialog {
public:
    QString file;
    sys::OpenFileRequest asked;
    bool Execute(const sys::OpenFileRequest& request, QString& chosen) override
    {
        asked = request;
        chosen = file;
        return true;
    }
};

class FileChoosers : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        sys::SetRegistryFolders(folder.filePath("registry-user"), folder.filePath("registry-machine"));
        sys::SetSaveFileDialog(&save);
        sys::SetOpenFileDialog(&open);
    }
    void TearDown() override
    {
        sys::SetSaveFileDialog(nullptr);
        sys::SetOpenFileDialog(nullptr);
        FreeSettingsRegistry();
        sys::SetRegistryFolders(QString(), QString());
    }
    QByteArray Bytes(const QString& path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<none>");
    }
    void Write(const QString& path, const QByteArray& bytes)
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }

    QTemporaryDir folder;
    ChosenSave save;
    ChosenOpen open;
};

TEST_F(FileChoosers, TheKindAndTheChosenNameDecideExcel)
{
    const struct {
        std::int32_t kind;
        const char* chosen;
        bool excel;
        const char* extension;
    } cases[] = {
        {2, "/tmp/list.XLS", true, ".xlsx"},        {2, "/tmp/list.csv", false, ".txt"},
        {2, "/tmp/list.tx", true, ".xlsx"},         {2, "/tmp/list.", true, ".xlsx"},
        {2, "/tmp/my.dir/report", false, ".txt"},   {2, "/tmp/list.xlsx", true, ".xlsx"},
        {0, "/tmp/list.xlsx", false, ".txt"},       {1, "/tmp/list.txt", true, ".xlsx"},
    };
    for (const auto& c : cases) {
        ExportFileDialog dialog(c.kind);
        save.file = QString::fromLatin1(c.chosen);
        ASSERT_TRUE(dialog.Execute()) << c.chosen;
        EXPECT_EQ(dialog.IsExcel, c.excel) << c.kind << " " << c.chosen;
        EXPECT_EQ(dialog.Dialog.DefaultExtension, QLatin1String(c.extension)) << c.kind << " " << c.chosen;
        EXPECT_EQ(dialog.GetFileName(), save.file) << "the name itself stays";
        EXPECT_TRUE(save.asked.PromptOverwrite);
    }
    EXPECT_EQ(ExportFileDialog(0).Dialog.Filter, QStringLiteral("Text |*.txt"));
    EXPECT_EQ(ExportFileDialog(1).Dialog.Filter, QStringLiteral("Excel |*.xlsx"));
    EXPECT_EQ(ExportFileDialog(2).Dialog.Filter, QStringLiteral("Excel |*.xlsx | Text |*.txt"));

    save.confirm = false;
    ExportFileDialog cancelled(2);
    EXPECT_FALSE(cancelled.Execute());
    EXPECT_TRUE(cancelled.GetFileName().isEmpty());
}

TEST_F(FileChoosers, ProposedNamesAndTheRememberedFolder)
{
    ExportFileDialog dialog(2);
    dialog.SetDefaultFileNameForPeriod(QStringLiteral("Chamber"), rtl::EncodeDate(2025, 1, 1),
                                       rtl::EncodeDate(2025, 1, 31));
    EXPECT_EQ(dialog.Dialog.FileName, QStringLiteral("Chamber-20250101_20250131"));
    dialog.SetDefaultFileName(QStringLiteral("IO_List_Term005"), rtl::EncodeDate(2025, 3, 4) + 0.75);
    EXPECT_EQ(dialog.Dialog.FileName, QStringLiteral("IO_List_Term005-20250304"));

    // Missing: unchanged; text: taken; a value that is no text: the fallback.
    dialog.Dialog.InitialFolder = QStringLiteral("/before");
    dialog.SetInitialDirFromSetting(QStringLiteral("IO_List_ExportPath"), QStringLiteral("/fallback"));
    EXPECT_EQ(dialog.Dialog.InitialFolder, QStringLiteral("/before"));
    WriteFormSetting(0, QStringLiteral("IO_List_ExportPath"), QStringLiteral("/exports/io"));
    dialog.SetInitialDirFromSetting(QStringLiteral("IO_List_ExportPath"), QStringLiteral("/fallback"));
    EXPECT_EQ(dialog.Dialog.InitialFolder, QStringLiteral("/exports/io"));
    WriteFormSetting(0, QStringLiteral("ImportExportStrategyPath"), 2.5);
    ImportFileDialog import;
    import.SetInitialDirFromSetting(QStringLiteral("ImportExportStrategyPath"), QStringLiteral("/fallback"));
    EXPECT_EQ(import.Dialog.InitialFolder, QStringLiteral("/fallback"));
    EXPECT_TRUE(import.Dialog.FileMustExist);
    EXPECT_EQ(import.Dialog.Filter, QStringLiteral("Text |*.txt"));
}

TEST_F(FileChoosers, TextIsWrittenInTheSystemCodePage)
{
    const QString path = folder.filePath("out.txt");
    save.file = path;
    ExportFileDialog dialog(0);
    ASSERT_TRUE(dialog.Execute());
    dialog.SaveLines(nullptr);
    EXPECT_FALSE(QFile::exists(path)) << "no list, no file";
    const QStringList lines{QStringLiteral("Temp\u00e9rature\t12\u20ac\n"), QStringLiteral("\u0141\n")};
    dialog.SaveLines(&lines);
    EXPECT_EQ(Bytes(path), QByteArray("Temp\xe9rature\t12\x80\n?\n"));
    dialog.SaveText(QStringLiteral("short"));
    EXPECT_EQ(Bytes(path), QByteArray("short"));

    save.file = folder.filePath("missing/out.txt");
    ExportFileDialog nowhere(0);
    ASSERT_TRUE(nowhere.Execute());
    EXPECT_THROW(nowhere.SaveText(QStringLiteral("x")), rtl::EOSError);
}

TEST_F(FileChoosers, LinesFollowTheByteOrderMark)
{
    const struct {
        const char* what;
        QByteArray bytes;
        QStringList lines;
    } cases[] = {
        {"empty", QByteArray(), {}},
        {"code page", QByteArray("caf\xe9\r\nna\xefve\n"), {QStringLiteral("caf\u00e9"), QStringLiteral("na\u00efve")}},
        {"UTF-8 mark", QByteArray("\xef\xbb\xbf" "caf\xc3\xa9\rzwei"), {QStringLiteral("caf\u00e9"), QStringLiteral("zwei")}},
        {"UTF-16 mark", QByteArray("\xff\xfe" "a\0\n\0\x41\x01", 8), {QStringLiteral("a"), QStringLiteral("\u0141")}},
        {"blank lines stay", QByteArray("a\n\nb"), {QStringLiteral("a"), QString(), QStringLiteral("b")}},
    };
    const QString path = folder.filePath("in.txt");
    open.file = path;
    for (const auto& c : cases) {
        Write(path, c.bytes);
        ImportFileDialog dialog;
        ASSERT_TRUE(dialog.Execute());
        EXPECT_EQ(dialog.LoadLines(), c.lines.size()) << c.what;
        EXPECT_EQ(dialog.Lines, c.lines) << c.what;
    }
    open.file = folder.filePath("absent.txt");
    ImportFileDialog absent;
    ASSERT_TRUE(absent.Execute());
    absent.Lines << QStringLiteral("old");
    EXPECT_THROW(absent.LoadLines(), rtl::EOSError);
    EXPECT_TRUE(absent.Lines.isEmpty());
}

} // namespace
