/*
 * Checks how an export task picks its mode, collects columns, fills its legacy descriptor and
 * carries out the export a user starts. ExportToFile asks the save dialog for a name and then
 * either writes that file or, after a cancel or a failed write, opens a temporary workbook
 * instead. Two fakes stand in for the dialog and the opener: a test sets their answers beforehand
 * and reads their recorded calls and the popups afterwards. Both are installed through global
 * setters, so they must outlive each export.
 */
#include "platform/sys/DocumentOpener.h"
#include "platform/sys/SaveFileDialog.h"
#include "tests/client/ExportFixtures.h"
#include "tests/client/WorkbookReader.h"

#include <gtest/gtest.h>

#include <QRegularExpression>

#include <algorithm>

namespace {

// A logging client whose feature answer a test sets.
class FeatureLogging : public TScadaClientLogging {
public:
    using TScadaClientLogging::TScadaClientLogging;
    std::uint32_t Features = 0;
    std::uint32_t GetSupport(std::uint32_t mask) override { return Features & mask; }
};

// The task with its legacy descriptor in reach.
class OpenTask : public TLogExportDataExTask {
public:
    using TLogExportDataExTask::FillLegacyDescriptor;
    using TLogExportDataExTask::TLogExportDataExTask;
};

// Installs itself on construction and leaves no dialog set on destruction, so just one may live at
// a time.
class FakeSaveDialog : public sys::ISaveFileDialog {
public:
    FakeSaveDialog() { sys::SetSaveFileDialog(this); }
    ~FakeSaveDialog() override { sys::SetSaveFileDialog(nullptr); }
    bool Execute(const sys::SaveFileRequest& request, QString& chosen) override
    {
        // The request is recorded before the answer is given, so a cancelled dialog can be
        // inspected too.
        Requests.push_back(request);
        chosen = Answer;
        return !Answer.isEmpty();
    }
    QString Answer; // empty: cancelled
    std::vector<sys::SaveFileRequest> Requests;
};

// Records the paths it is asked to open and deletes those files at the end, because the temporary
// workbooks lie in the system's temp folder and not in the test's own. Refused ones are recorded
// and deleted as well.
class FakeOpener : public sys::IDocumentOpener {
public:
    FakeOpener() { sys::SetDocumentOpener(this); }
    ~FakeOpener() override
    {
        sys::SetDocumentOpener(nullptr);
        for (const QString& path : Opened)
            QFile::remove(path);
    }
    bool Open(const QString& path) override
    {
        Opened.push_back(path);
        return !Refuse;
    }
    std::vector<QString> Opened;
    bool Refuse = false; // no program on the machine takes a workbook
};

// The fakes are members of the fixture, so each test starts with no answer, no recorded calls and
// an opener that accepts.
class ExportTask : public ExportFixture {
protected:
    FakeSaveDialog dialog;
    FakeOpener opener;
};

TEST_F(ExportTask, ModeComesFromTheLoggingFeatures)
{
    FeatureLogging logging(session.get());
    Ext().Logging = &logging;
    for (std::uint32_t features : {0u, 3u, 4u, 7u}) {
        logging.Features = features;
        // A new task for each answer, since the mode is checked straight after construction.
        TLogExportDataExTask t(session.get());
        // Only the bit of value 4 counts: 0 and 3 give the plain mode with Probe set, 4 and 7 the
        // extended one without it.
        const bool extended = (features & 4) != 0;
        EXPECT_EQ(t.ReplyMode, extended ? 1u : 0u) << features;
        EXPECT_EQ(t.Probe, !extended) << features;
    }
    // Taken out again because the logging object lives on this function's stack and ends with it.
    Ext().Logging = nullptr;
}

TEST_F(ExportTask, KindsOtherThanSampleClearAllSamples)
{
    EXPECT_TRUE(task->AddColumn(zone, rh));
    EXPECT_TRUE(task->AllItemsKind2);
    EXPECT_FALSE(task->AddColumnOfKind(nullptr, rh, 0)) << "nothing to add";
    EXPECT_FALSE(task->AllItemsKind2) << "cleared even when no column was added";
    EXPECT_TRUE(task->AddColumnOfKind(zone, rh, 3));
    // The refused call left no entry behind, so the column of kind 3 is at index 1.
    ASSERT_EQ(task->Items.size(), 2u);
    const TLogExportColumn& column = task->Column(1);
    EXPECT_EQ(column.Key, 4u);
    EXPECT_EQ(column.GroupID, 100u);
    EXPECT_EQ(column.ParID, 1u);
    EXPECT_EQ(column.Kind, 3);
    EXPECT_EQ(column.GroupItem, zone);
    EXPECT_EQ(column.Definition, rh);
}

TEST_F(ExportTask, LegacyDescriptorCarriesTheAbsoluteParameterNumber)
{
    OpenTask t(session.get());
    TScadaGroupItem* offsetGroup = Group(4, 101, 200);
    rh->Fields.Factor = 0.1;
    rh->Fields.Options = 0x2;
    rh->Fields.Typedef = 0x0201;
    ASSERT_TRUE(t.AddColumnOfKind(offsetGroup, rh, 4));
    std::uint8_t record[54] = {};
    t.FillLegacyDescriptor(*t.Items[0], record);
    // The number is stored low byte first: 212 is 0xD4 followed by 0x00.
    EXPECT_EQ(record[0] | record[1] << 8, 212);
    double factor;
    // The factor begins at offset 2, which need not be aligned for a double, so it is copied out
    // and not read through a cast pointer.
    std::memcpy(&factor, record + 2, sizeof factor);
    EXPECT_DOUBLE_EQ(factor, 0.1);
    EXPECT_EQ(record[50], 1);
    EXPECT_EQ(record[51], 1);
    EXPECT_EQ(record[53], 4);
}

TEST_F(ExportTask, DialogProposesAWorkbookAndRemembersTheFolder)
{
    ASSERT_TRUE(task->AddColumn(zone, rh));
    SetCellValue(*Row(At(2021, 5, 3, 14)), 0, 65.5);
    extCore.Settings[{0, "ExportDataPath"}] = QStringLiteral("/data/exports/");
    dialog.Answer = Path("a.csv");

    ASSERT_TRUE(task->ExportToFile());
    ASSERT_EQ(dialog.Requests.size(), 1u);
    const sys::SaveFileRequest& request = dialog.Requests[0];
    EXPECT_EQ(request.Title, QStringLiteral("Save export data"));
    EXPECT_EQ(request.Filter, QStringLiteral("xlsx |*.xlsx | csv |*.csv"));
    EXPECT_EQ(request.DefaultExtension, QStringLiteral(".xlsx"));
    // Only the shape is checked, a four-digit group and five of two digits, so the test does not
    // depend on the clock.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^Export_\\d{4} \\d\\d \\d\\d \\d\\d \\d\\d \\d\\d\\.xlsx$"))
                    .match(request.FileName)
                    .hasMatch())
        << request.FileName.toStdString();
    EXPECT_EQ(request.InitialFolder, QStringLiteral("/data/exports/"));
    EXPECT_TRUE(request.PromptOverwrite);
    // The folder of the chosen file replaces the old setting and keeps a slash at the end.
    EXPECT_EQ((extCore.Settings[{0, "ExportDataPath"}]), folder.path() + QLatin1Char('/'));

    dialog.Answer = QStringLiteral("/q/x.csv"); // a folder this short is not remembered (nor written)
    // The result is ignored, as only the unchanged setting matters here.
    task->ExportToFile();
    EXPECT_EQ((extCore.Settings[{0, "ExportDataPath"}]), folder.path() + QLatin1Char('/'));
}

// Each written file is told with its place.
TEST_F(ExportTask, OnlyExactlyXlsxWritesAWorkbook)
{
    extCore.Texts[139921] = QStringLiteral("Saved as %1.");
    ASSERT_TRUE(task->AddColumn(zone, rh));
    SetCellValue(*Row(At(2021, 5, 3, 14)), 0, 65.5);
    const struct {
        const char* name;
        bool workbook;
    } cases[] = {{"a.csv", false}, {"b.XLSX", false}, {"c.xls", false}, {"d.xlsx", true}};
    // The extension is compared with its case, so "b.XLSX" gets text. A workbook is a ZIP
    // container and starts with "PK"; the text file starts with its first header row.
    for (const auto& c : cases) {
        dialog.Answer = Path(QString::fromLatin1(c.name));
        ASSERT_TRUE(task->ExportToFile()) << c.name;
        const QByteArray written = Contents(dialog.Answer);
        EXPECT_EQ(written.startsWith("PK"), c.workbook) << c.name;
        EXPECT_EQ(written.startsWith(";Zone 1;\r\n"), !c.workbook) << c.name;
        ASSERT_FALSE(extCore.Popups.empty()) << c.name;
        EXPECT_EQ(extCore.Popups.back().Text, "Saved as " + QDir::toNativeSeparators(dialog.Answer) + ".");
        EXPECT_EQ(extCore.Popups.back().Kind, IClientCore::PopupInformation);
    }
    // A file saved where the user asked is reported but not opened.
    EXPECT_TRUE(opener.Opened.empty());
    EXPECT_EQ(extCore.Popups.size(), std::size(cases));
}

TEST_F(ExportTask, CancelOrFailureOpensATemporaryWorkbook)
{
    ASSERT_TRUE(task->AddColumn(zone, rh));
    SetCellValue(*Row(At(2021, 5, 3, 14)), 0, 65.5);

    dialog.Answer.clear();
    ASSERT_TRUE(task->ExportToFile());
    ASSERT_EQ(opener.Opened.size(), 1u);
    EXPECT_TRUE(opener.Opened[0].startsWith(QDir::tempPath()));
    // Read while the fake opener is alive, since its destructor deletes the file.
    EXPECT_EQ(ReadWorkbook(opener.Opened[0]).Text("B4"), QStringLiteral("65.5")) << "three header rows: all samples";
    EXPECT_TRUE(extCore.Popups.empty());

    dialog.Answer = Path("missing/x.csv");
    // The call still succeeds, because the temporary workbook takes the place of the file that
    // could not be written.
    ASSERT_TRUE(task->ExportToFile());
    ASSERT_EQ(extCore.Popups.size(), 1u) << "the failed write is shown once";
    EXPECT_EQ(extCore.Popups[0].Kind, IClientCore::PopupError);
    EXPECT_TRUE(extCore.Popups[0].Text.contains(QStringLiteral("x.csv")));
    EXPECT_EQ(opener.Opened.size(), 2u);
}

TEST_F(ExportTask, WithoutAProgramForWorkbooksACancelEndsQuietlyAndAFailureIsToldInTheUsersLanguage)
{
    ASSERT_TRUE(task->AddColumn(zone, rh));
    SetCellValue(*Row(At(2021, 5, 3, 14)), 0, 65.5);
    // With the opener refusing, the fallback fails as well and ExportToFile returns false in both
    // cases. They differ in whether the user is told.
    opener.Refuse = true;
    extCore.Texts[139972] = QStringLiteral("De werkmap %1 kon niet worden geopend.");
    struct Case {
        const char* what;
        QString answer;
        bool told;
    };
    const Case cases[] = {
        {"cancelled", {}, false},
        {"a file that cannot be written", Path("missing/x.xlsx"), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Cleared so that a popup from the previous case cannot count for this one.
        extCore.Popups.clear();
        dialog.Answer = c.answer;
        EXPECT_FALSE(task->ExportToFile());
        // Searches through the popups, because the failed write may add a message of its own.
        const bool toldNotOpened = std::any_of(extCore.Popups.begin(), extCore.Popups.end(), [](const auto& popup) {
            return popup.Text.startsWith(QStringLiteral("De werkmap ")) && popup.Kind == IClientCore::PopupError;
        });
        EXPECT_EQ(toldNotOpened, c.told);
        if (!c.told) {
            // The text after << is evaluated only when the check fails, so front() is not called
            // on an empty list.
            EXPECT_TRUE(extCore.Popups.empty()) << extCore.Popups.front().Text.toStdString();
        }
    }
}

} // namespace
