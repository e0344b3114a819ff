// Jobs through the print engine: the cover page and the stationery around the source's pages,
// page ranges, jobs without pages or source, and failures that must still end the job.
#include "PrintFixtures.h"

#include "../apps/RecordingPainter.h"
#include "app/core/MessageDialogs.h"

#include <QCoreApplication>
#include <QDialog>

namespace {

using VuskPrinting::TVuskPrinter;

// 15 rows of 10 mm: 3 content pages on A4 (23.7 cm of content).
constexpr int ThreePagesOfRows = 50;

class PrintEngine : public PrintFixture {
protected:
    void TearDown() override
    {
        SetDialogRunner({});
        PrintFixture::TearDown();
    }
    // The texts a page of the running job draws.
    std::vector<QString> TextsOfPage(int page)
    {
        RecordingDevice device;
        print::PixelsPerTenthMmX = print::PixelsPerTenthMmY = 1;
        print::PhysicalOffsetX = print::PhysicalOffsetY = 0;
        engine.CurrentPage = page;
        QPainter painter(&device);
        engine.RenderPage(painter);
        std::vector<QString> texts;
        for (const RecordingEngine::Text& text : device.engine.texts)
            texts.push_back(text.text);
        return texts;
    }
    static bool Has(const std::vector<QString>& texts, const QString& text)
    {
        return std::find(texts.begin(), texts.end(), text) != texts.end();
    }
};

TEST_F(PrintEngine, TheContentRectangleOfAnA4SheetLeavesTheStationeryItsMargins)
{
    engine.SetupPrinterPage();
    EXPECT_EQ(engine.PageWidthTenthMm, 2100);
    EXPECT_EQ(engine.PageHeightTenthMm, 2970);
    EXPECT_EQ(engine.GetContentRect(), (rtl::TRect{200, 350, 1900, 2720}));
    engine.SetOrientation(1);
    EXPECT_EQ(engine.GetContentRect(), (rtl::TRect{200, 350, 2770, 1850}));
}

TEST_F(PrintEngine, ACoverPageComesBeforeTheContentPagesWhichCountItInTheirFooters)
{
    TNumberedSource pages(engine, ThreePagesOfRows);
    pages.Title = QStringLiteral("Klimaat kas 1");
    pages.SubTitle = QStringLiteral("16-12-2026");
    std::vector<std::vector<QString>> texts;
    pages.Source.OnJobEnd = [&] {
        for (int page = 0; page < engine.PageCount; ++page)
            texts.push_back(TextsOfPage(page));
    };
    engine.CoverPage = true;
    engine.RunJob(&pages.Source, false);

    EXPECT_EQ(engine.PageCount, 4);
    EXPECT_EQ(PdfPages(), 4);
    // Printing draws the content pages 0, 1, 2 (the recording after the job draws them again).
    EXPECT_EQ(std::vector<int>(pages.Drawn.begin(), pages.Drawn.begin() + 3), (std::vector<int>{0, 1, 2}));
    ASSERT_EQ(texts.size(), 4u);
    // The cover page: title, subtitle and web address, no footer and no content.
    EXPECT_TRUE(Has(texts[0], QStringLiteral("Klimaat kas 1")));
    EXPECT_TRUE(Has(texts[0], QStringLiteral("16-12-2026")));
    EXPECT_TRUE(Has(texts[0], QStringLiteral("www.example.com")));
    EXPECT_FALSE(Has(texts[0], QStringLiteral("1 / 4")));
    EXPECT_FALSE(Has(texts[0], QStringLiteral("1")));
    for (int page = 1; page < 4; ++page) {
        SCOPED_TRACE(page);
        const std::vector<QString>& shown = texts[static_cast<std::size_t>(page)];
        EXPECT_TRUE(Has(shown, QStringLiteral("%1 / 4").arg(page + 1)));
        EXPECT_TRUE(Has(shown, QStringLiteral("Klimaat kas 1")));
        EXPECT_TRUE(Has(shown, QStringLiteral("16-12-2026")));
        EXPECT_TRUE(Has(shown, QString::number(page))); // the source's own content
    }
    EXPECT_EQ(pages.Begun, 1);
    EXPECT_EQ(engine.Source, nullptr);
    EXPECT_FALSE(engine.CoverPage);
}

TEST_F(PrintEngine, ARangePrintsThosePagesOfTheJob)
{
    TNumberedSource pages(engine, ThreePagesOfRows);
    struct Case {
        int first;
        int last;
        std::vector<int> drawn;
        int pdfPages;
    };
    // With the cover page as page 1: 2 to 3 are the first two content pages; 3 to 2 begins and
    // ends the document without a page drawn; beyond the job's end nothing more is drawn.
    const Case cases[] = {{2, 3, {0, 1}, 2}, {3, 2, {}, 1}, {3, 9, {1, 2}, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.first);
        pages.Drawn.clear();
        pages.Source.OnJobBegin = [&] { engine.CoverPage = true; };
        pages.Source.OnJobEnd = [&] {};
        engine.Source = &pages.Source;
        engine.CoverPage = true;
        engine.Print(c.first, c.last);
        engine.Source = nullptr;
        EXPECT_EQ(pages.Drawn, c.drawn);
        EXPECT_EQ(PdfPages(), c.pdfPages);
    }
}

TEST_F(PrintEngine, JobsWithoutASourceOrWithoutPagesShowNothing)
{
    int previews = 0;
    SetDialogRunner([&](QDialog&) {
        ++previews;
        return 0;
    });
    engine.CoverPage = true;
    engine.RunJob(nullptr, true);
    EXPECT_FALSE(engine.CoverPage);

    TNumberedSource empty(engine, 0);
    engine.RunJob(&empty.Source, true);
    engine.RunJob(&empty.Source, false);
    EXPECT_EQ(previews, 0);
    EXPECT_EQ(empty.Ended, 2);
    EXPECT_FALSE(QFile::exists(PdfFile));
    EXPECT_EQ(engine.Source, nullptr);
}

TEST_F(PrintEngine, AFailingPageEndsTheDocumentAndTheJob)
{
    TNumberedSource pages(engine, ThreePagesOfRows);
    pages.FailOnPage = 1;
    EXPECT_THROW(engine.RunJob(&pages.Source, false), std::runtime_error);
    EXPECT_EQ(pages.Ended, 1);
    EXPECT_EQ(engine.Source, nullptr);
    // The document was ended: a whole PDF file with the page that was drawn.
    QFile file(PdfFile);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.readAll().trimmed().endsWith("%%EOF"));

    // A failure in the preview reaches the caller the same way, after the preview closed.
    pages.FailOnPage = 0;
    SetDialogRunner([](QDialog& dialog) {
        dialog.show();
        QCoreApplication::processEvents();
        return dialog.result();
    });
    EXPECT_THROW(engine.RunJob(&pages.Source, true), std::runtime_error);
    EXPECT_EQ(pages.Ended, 2);
    EXPECT_EQ(engine.Source, nullptr);
}

TEST_F(PrintEngine, NothingOfAJobIsCarriedIntoTheNext)
{
    TNumberedSource first(engine, 10);
    first.Source.OnJobBegin = [&] {
        engine.Title = QStringLiteral("Kas 1");
        engine.SubTitle = QStringLiteral("vandaag");
        QImage logo(96, 48, QImage::Format_ARGB32);
        logo.fill(Qt::red);
        engine.Logo = logo; // the caller's picture goes out of scope: the engine keeps a copy
        engine.SetOrientation(1);
    };
    engine.CoverPage = true;
    engine.RunJob(&first.Source, false);
    EXPECT_EQ(engine.Printer().pageLayout().orientation(), QPageLayout::Portrait);

    TNumberedSource second(engine, 10);
    std::vector<QString> cover;
    QString title = QStringLiteral("-");
    second.Source.OnJobBegin = [&] {
        title = engine.Title;
        engine.CoverPage = true;
        EXPECT_TRUE(engine.Logo.isNull());
        EXPECT_TRUE(engine.SubTitle.isEmpty());
    };
    second.Source.OnJobEnd = [&] { cover = TextsOfPage(0); };
    engine.RunJob(&second.Source, false);
    EXPECT_TRUE(title.isEmpty());
    EXPECT_FALSE(Has(cover, QStringLiteral("Kas 1")));
    EXPECT_LT(engine.PageWidthTenthMm, engine.PageHeightTenthMm);
}

TEST_F(PrintEngine, APrinterThatCannotStartTheDocumentIsReported)
{
    engine.Printer().setOutputFileName(folder.filePath(QStringLiteral("missing/folder/job.pdf")));
    TNumberedSource pages(engine, 10);
    EXPECT_THROW(engine.RunJob(&pages.Source, false), rtl::Exception);
    EXPECT_EQ(pages.Ended, 1);
    EXPECT_EQ(engine.Source, nullptr);
}

} // namespace
