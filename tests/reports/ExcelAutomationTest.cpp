#include "platform/sys/DocumentOpener.h"
#include "platform/xlsx/ExcelAutomation.h"
#include "tests/client/WorkbookReader.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using xlsx::AutomationError;
using Range = ExcelAutomation::ExcelCellRange;

namespace {

QStringList SheetNames(const ExcelAutomation& session)
{
    QStringList names;
    for (std::int32_t i = 1; i <= session.Sheets->Count(); ++i)
        names << session.Sheets->Item(i)->Name;
    return names;
}

// A session holding a new workbook with `sheets` sheets (added at the end) and sheet 1 selected.
void Open(ExcelAutomation& session, std::int32_t sheets)
{
    session.NewHiddenWorkbook();
    ASSERT_EQ(session.EnsureSheetCount(sheets, 2, 0), sheets);
    ASSERT_TRUE(session.SelectSheet(1));
}

TEST(ExcelWorkbookModel, RangesAndTheAlignmentTable)
{
    const struct {
        Range range;
        bool valid;
    } ranges[] = {{{1, 16384, 1, 1048576}, true}, {{1, 16385, 1, 1}, false}, {{1, 1, 1, 1048577}, false},
                  {{0, 1, 1, 1}, false},         {{3, 2, 1, 1}, false},   {{1, 1, 5, 4}, false}};
    for (const auto& r : ranges)
        EXPECT_EQ(r.range.IsValid(), r.valid) << r.range.LastColumn << " " << r.range.LastRow;

    ExcelAutomation session;
    EXPECT_FALSE(session.SetHorizontalAlignment({1, 1, 1, 1}, -4131, 0)) << "no sheet selected";
    Open(session, 1);
    const struct {
        std::int32_t alignment, indent;
        bool result, hasAlignment, hasIndent;
    } cases[] = {{-4108, 1, true, true, false},  {-4131, -1, true, true, false}, {1, 2, true, false, true},
                 {1, 20, false, false, false},   {-4131, 3, true, true, true},   {-4152, 15, true, true, true},
                 {-4160, 0, true, true, true},   {-4107, 16, true, true, false}};
    for (const auto& c : cases) {
        session.Cells->Formats.clear();
        EXPECT_EQ(session.SetHorizontalAlignment({1, 2, 1, 2}, c.alignment, c.indent), c.result)
            << c.alignment << " " << c.indent;
        ASSERT_EQ(session.Cells->Formats.size(), c.result ? 1u : 0u);
        if (!c.result)
            continue;
        EXPECT_EQ(session.Cells->Formats[0].HasAlignment, c.hasAlignment) << c.alignment << " " << c.indent;
        EXPECT_EQ(session.Cells->Formats[0].HasIndent, c.hasIndent) << c.alignment << " " << c.indent;
    }
    EXPECT_FALSE(session.SetHorizontalAlignment({0, 1, 1, 1}, -4131, 0));
    EXPECT_FALSE(session.SetWrapText({1, 16385, 1, 1}, true));
    EXPECT_FALSE(session.AutoFitColumns({1, 1, 1, 1048577}));
}

TEST(ExcelWorkbookModel, SheetsAreAddedWhereThePlacementSays)
{
    const struct {
        std::int32_t start, count, placement, limit;
        QStringList names;
    } cases[] = {
        {1, 5, 2, 0, {"Sheet1", "Sheet2", "Sheet3", "Sheet4", "Sheet5"}},
        {1, 3, 0, 0, {"Sheet3", "Sheet2", "Sheet1"}},                       // each before the active one
        {3, 5, 1, 2, {"Sheet1", "Sheet2", "Sheet4", "Sheet5", "Sheet3"}},   // after the limit
        {3, 5, 1, 4, {"Sheet1", "Sheet2", "Sheet3", "Sheet4", "Sheet5"}},   // fewer than the limit
        {7, 5, 2, 0, {"Sheet1", "Sheet2", "Sheet3", "Sheet4", "Sheet5", "Sheet6", "Sheet7"}},
    };
    for (const auto& c : cases) {
        ExcelAutomation session;
        session.NewWorkbook();
        ASSERT_EQ(session.EnsureSheetCount(c.start, 2, 0), c.start);
        EXPECT_EQ(session.EnsureSheetCount(c.count, c.placement, c.limit), std::max(c.start, c.count));
        EXPECT_EQ(SheetNames(session), c.names) << c.start << " " << c.placement << " " << c.limit;
    }
    ExcelAutomation empty;
    EXPECT_EQ(empty.EnsureSheetCount(3, 2, 0), 0);
    EXPECT_FALSE(empty.SelectSheet(1));
}

TEST(ExcelWorkbookModel, SelectingCopyingAndNamingSheets)
{
    ExcelAutomation session;
    Open(session, 3);
    // Sheet 3, the last added, is active: the two new sheets go in front of it.
    ASSERT_TRUE(session.SelectSheet(5));
    EXPECT_EQ(SheetNames(session), QStringList({"Sheet1", "Sheet2", "Sheet5", "Sheet4", "Sheet3"}));
    EXPECT_EQ(session.Sheet->Name, QStringLiteral("Sheet3"));
    EXPECT_THROW(session.SelectSheet(0), AutomationError);

    ASSERT_TRUE(session.SelectSheet(1));
    ASSERT_TRUE(session.SetSheetName(QStringLiteral("Template")));
    ASSERT_TRUE(session.SetCellText(1, 1, QStringLiteral("heading")));
    ASSERT_TRUE(session.CopySheet());
    EXPECT_EQ(SheetNames(session).mid(0, 2), QStringList({"Template (2)", "Template"}));
    EXPECT_EQ(session.Sheet->Name, QStringLiteral("Template")) << "the session stays on the copied sheet";
    EXPECT_EQ(session.Sheets->Item(1)->Cells.at({1, 1}).Text, QStringLiteral("heading"));

    EXPECT_THROW(session.SetSheetName(QStringLiteral("template (2)")), AutomationError);
    EXPECT_THROW(session.SetSheetName(QStringLiteral("a/b")), AutomationError);
    EXPECT_THROW(session.SetSheetName(QString(32, QLatin1Char('x'))), AutomationError);
    EXPECT_EQ(session.Sheet->Name, QStringLiteral("Template"));

    EXPECT_FALSE(session.SetCellText(1, 1, QString())) << "an empty text writes nothing";
    EXPECT_EQ(session.Cells->Cells.at({1, 1}).Text, QStringLiteral("heading"));
    EXPECT_THROW(session.SetCellInt(0, 1, 5), AutomationError);
    EXPECT_FALSE(session.FreezePanes(0, 2, 3));
    EXPECT_FALSE(session.FreezePanes(session.Sheets->Count() + 1, 2, 3));
}

TEST(ExcelWorkbookModel, LoadingWorkbooks)
{
    ExcelAutomation session;
    session.OpenWorkbook(QString(), true);
    EXPECT_EQ(session.Application, nullptr) << "the empty name is the session's own: nothing happens";
    EXPECT_FALSE(session.Save());
    EXPECT_FALSE(session.SaveAs(QStringLiteral("/tmp/none.xlsx")));
    session.NewWorkbook();
    xlsx::ExcelWorkbook* first = session.Workbook;
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(session.Application->Visible);
    session.NewWorkbook();
    EXPECT_EQ(session.Workbook, first);

    // The file exists but cannot be read: the first workbook of the collection serves.
    QTemporaryDir folder;
    const QString existing = folder.filePath("existing.xlsx");
    QFile(existing).open(QIODevice::WriteOnly);
    session.OpenWorkbook(existing, false);
    EXPECT_EQ(session.FileName, existing);
    EXPECT_EQ(session.Workbook, first);
}

// What the desktop was asked to open.
class RecordingOpener : public sys::IDocumentOpener {
public:
    QStringList opened;
    bool Open(const QString& path) override
    {
        opened << path;
        return true;
    }
};

class ExcelFiles : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        sys::SetDocumentOpener(&opener);
    }
    void TearDown() override { sys::SetDocumentOpener(nullptr); }
    QByteArray Member(const QString& path, const char* member) { return ReadZipMember(path, member); }
    QByteArray Bytes(const QString& path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    QTemporaryDir folder;
    RecordingOpener opener;
};

TEST_F(ExcelFiles, FiveSheetsWithFrozenPanesReadBack)
{
    const QString path = folder.filePath("list.xlsx");
    {
        ExcelAutomation session;
        Open(session, 5);
        for (std::int32_t s = 1; s <= 5; ++s) {
            ASSERT_TRUE(session.SelectSheet(s));
            ASSERT_TRUE(session.SetSheetName(QStringLiteral("View %1").arg(s)));
            ASSERT_TRUE(session.SetCellText(1, 1, QStringLiteral("Address")));
            ASSERT_TRUE(session.SetCellText(2, 1, QStringLiteral("=SUM(A1)")));
            ASSERT_TRUE(session.SetCellInt(2, 2, 1234567));
            ASSERT_TRUE(session.SetCellText(2, 3, QStringLiteral("a rather long description")));
            ASSERT_TRUE(session.SetHorizontalAlignment({2, 2, 1, 2}, ExcelAutomation::xlRight, 3));
            ASSERT_TRUE(session.SetWrapText({3, 3, 1, 2}, true));
            ASSERT_TRUE(session.AutoFitColumns({1, 3, 1, 2}));
        }
        for (std::int32_t s : {2, 3, 4, 5, 1})
            ASSERT_TRUE(session.FreezePanes(s, 2, 3));
        ASSERT_TRUE(session.SaveAs(path));
        EXPECT_TRUE(opener.opened.isEmpty()) << "hidden until the end";
        EXPECT_TRUE(session.SetVisible(true));
        EXPECT_EQ(opener.opened, QStringList{path});
    }
    EXPECT_EQ(opener.opened.size(), 1) << "closing a visible session opens nothing more";

    const QString book = QString::fromUtf8(Member(path, "xl/workbook.xml"));
    static const QRegularExpression sheetName(QStringLiteral("<sheet name=\"([^\"]+)\""));
    QStringList names;
    for (auto it = sheetName.globalMatch(book); it.hasNext();)
        names << it.next().captured(1);
    EXPECT_EQ(names, QStringList({"View 1", "View 2", "View 3", "View 4", "View 5"}));
    EXPECT_FALSE(book.contains(QStringLiteral("activeTab"))) << "sheet 1 is active";
    for (int s = 1; s <= 5; ++s) {
        const QByteArray sheet = Member(path, QStringLiteral("xl/worksheets/sheet%1.xml").arg(s).toUtf8().constData());
        EXPECT_TRUE(sheet.contains("<pane xSplit=\"3\" ySplit=\"2\" topLeftCell=\"D3\"")) << s;
        EXPECT_FALSE(sheet.contains("<f>")) << "texts never become formulas";
    }
    const WorkbookContents first = ReadWorkbook(path);
    EXPECT_EQ(first.SheetName, QStringLiteral("View 1"));
    EXPECT_EQ(first.Kind("A2"), 's');
    EXPECT_EQ(first.Text("A2"), QStringLiteral("=SUM(A1)"));
    EXPECT_NE(first.Kind("B2"), 's');
    EXPECT_EQ(first.Text("B2"), QStringLiteral("1234567"));
    ASSERT_TRUE(first.ColumnWidths.count(0) && first.ColumnWidths.count(2));
    EXPECT_GT(first.ColumnWidths.at(2), 25) << "the longest text sets the width";
    EXPECT_GT(first.ColumnWidths.at(0), 8);
    EXPECT_LT(first.ColumnWidths.at(0), 12);
    const QByteArray styles = Member(path, "xl/styles.xml");
    EXPECT_TRUE(styles.contains("<alignment horizontal=\"right\" indent=\"3\"/>")) << styles.toStdString();
    EXPECT_TRUE(styles.contains("wrapText=\"1\"")) << styles.toStdString();
}

TEST_F(ExcelFiles, AFailedSaveLeavesTheFileAsItWas)
{
    const QString path = folder.filePath("kept.xlsx");
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("the user's own file");
    }
    ExcelAutomation session;
    session.OpenWorkbook(path, false);
    ASSERT_TRUE(session.SelectSheet(1));
    ASSERT_TRUE(session.SetCellText(1, 1, QString(40000, QLatin1Char('x')))); // too long for a cell
    EXPECT_THROW(session.SaveAs(path), AutomationError);
    EXPECT_THROW(session.Save(), AutomationError) << "a stand-in for a file it could not read has no file";
    EXPECT_EQ(Bytes(path), QByteArray("the user's own file"));
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files), QStringList{"kept.xlsx"}) << "no temporary file stays";
    session.Close();
    EXPECT_TRUE(opener.opened.isEmpty()) << "nothing was saved to show";

    // A workbook for a file that does not exist yet saves as that file, and shows on closing.
    const QString fresh = folder.filePath("fresh.xlsx");
    ExcelAutomation second;
    second.OpenWorkbook(fresh, false);
    ASSERT_TRUE(second.SelectSheet(1));
    ASSERT_TRUE(second.SetCellInt(1, 1, 7));
    ASSERT_TRUE(second.Save());
    second.Close();
    EXPECT_EQ(opener.opened, QStringList{fresh});
    EXPECT_EQ(ReadWorkbook(fresh).Text("A1"), QStringLiteral("7"));
}

} // namespace
