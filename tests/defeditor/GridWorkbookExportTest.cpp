/*
 * Exports the alarm grid to an Excel workbook and reads the written file back cell by cell. The
 * set-up points TMPDIR at the test folder and registers an opener that only records paths, so no
 * program is started and the test learns where the workbook went. Both settings reach beyond the
 * fixture, so the tear-down replaces them before the model and grid go.
 */
#include "AlarmTestModel.h"
#include "EditorGridFixture.h"

#include "defeditor/model/DrawGridExcelExport.h"
#include "platform/sys/DocumentOpener.h"
#include "platform/xlsx/ExcelWorkbookModel.h"
#include "tests/client/WorkbookReader.h"

#include <QDir>
#include <QFile>
#include <QtGlobal>

namespace {

class RecordingOpener : public sys::IDocumentOpener {
public:
    QStringList opened;
    bool Open(const QString& path) override
    {
        // Reporting success lets the export finish as if the document had really been opened.
        opened << path;
        return true;
    }
};

// The alarm grid with five columns, the third hidden; its text handler leaves column 3 empty.
class GridWorkbookExportTest : public EditorGridFixture {
protected:
    void SetUp() override
    {
        OpenWithGrid({}, {{2000, "Text"}, {2, "Code"}, {9, "Hidden"}, {3, "Empty"}, {4, "Level"}});
        grid->setObjectName(QStringLiteral("grdAlarms"));
        grid->FindColumnById(9)->SetVisible(false);
        grid->OnGetBoundText = TVuskDrawGrid::TGetBoundEditEvent(this, &GridWorkbookExportTest::CellText);
        model = std::make_unique<AlarmTestModel>(grid.get(), editor.get());
        model->Refresh();
        savedTemp = qgetenv("TMPDIR");
        qputenv("TMPDIR", folder.path().toUtf8());
        sys::SetDocumentOpener(&opener);
    }
    void TearDown() override
    {
        // The opener is a member of this fixture, so it must be unregistered before the fixture is
        // destroyed.
        sys::SetDocumentOpener(nullptr);
        qputenv("TMPDIR", savedTemp);
        model.reset();
        EditorGridFixture::TearDown();
    }

    void CellText(QWidget*, TVuskColumn* column, void* row, QString& text)
    {
        const auto& alarm = AlarmTestModel::Alarm(static_cast<TRecordRow*>(row));
        // The hidden column 9 gets a text too, so its absence from the sheet comes from being
        // hidden and not from being empty.
        if (column->ColumnID == 2 || column->ColumnID == 9)
            text = QString::number(alarm.AlarmCode);
        else if (column->ColumnID == 4)
            text = QStringLiteral("L%1").arg(alarm.Level);
        else
            model->GetLanguageText(*static_cast<TRecordRow*>(row), column->ColumnID, text);
    }

    WorkbookContents Written()
    {
        // EXPECT_EQ does not stop the test, so the next line must cope with an empty list before
        // calling front().
        EXPECT_EQ(opener.opened.size(), 1);
        return opener.opened.isEmpty() ? WorkbookContents{} : ReadWorkbook(opener.opened.front());
    }

    std::unique_ptr<AlarmTestModel> model;
    RecordingOpener opener;
    QByteArray savedTemp;
};

TEST_F(GridWorkbookExportTest, TheSheetMirrorsTheGridWithItsHiddenAndEmptyCellsLeftOut)
{
    ASSERT_TRUE(ExportDrawGridToExcel(grid.get()));
    const WorkbookContents book = Written();
    EXPECT_EQ(book.SheetName, QStringLiteral("grdAlarms"));
    const std::pair<const char*, const char*> cells[] = {
        {"A1", "Text"}, {"B1", "Code"}, {"D1", "Empty"}, {"E1", "Level"},
        {"A2", "High"}, {"B2", "1"},    {"E2", "L1"},    {"A3", "Low"},
        {"B3", "2"},    {"E3", "L1"},
    };
    for (const auto& [cell, text] : cells)
        EXPECT_EQ(book.Text(cell), QString::fromUtf8(text)) << cell;
    // The hidden column keeps its place: C stays blank and column 3 still lands in D, with a
    // header but no values.
    for (const char* empty : {"C1", "C2", "C3", "D2", "D3"})
        EXPECT_FALSE(book.Has(empty)) << empty;
    EXPECT_EQ(book.RowCount(), 3);
}

TEST_F(GridWorkbookExportTest, AnEmptyGridGivesTheHeaderAndAGridWithoutTextsNothing)
{
    model->Clear();
    ASSERT_TRUE(ExportDrawGridToExcel(grid.get()));
    const WorkbookContents book = Written();
    EXPECT_EQ(book.Text("A1"), QStringLiteral("Text"));
    EXPECT_EQ(book.RowCount(), 1);

    grid->OnGetBoundText = {};
    EXPECT_FALSE(ExportDrawGridToExcel(grid.get()));
    // The one path is from the first export; the refused one opened nothing.
    EXPECT_EQ(opener.opened.size(), 1);
}

TEST_F(GridWorkbookExportTest, AWorkbookThatCannotBeWrittenRaises)
{
    // A file where the folder should be: nothing can be written below it.
    QFile blocker(QDir(folder.path()).filePath("blocker"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    // The parent of this path is a regular file, so the folder can neither exist nor be created.
    qputenv("TMPDIR", QDir(folder.path()).filePath("blocker/folder").toUtf8());
    EXPECT_THROW(ExportDrawGridToExcel(grid.get()), xlsx::AutomationError);
    EXPECT_TRUE(opener.opened.isEmpty()) << opener.opened.join(' ').toStdString();
}

} // namespace
