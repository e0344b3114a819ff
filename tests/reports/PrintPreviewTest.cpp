// The print preview as the user drives it: paging, view modes, another printer and printing from
// it, and its page pictures against the printed PDF.
#include "PrintFixtures.h"

#include "app/core/MessageDialogs.h"
#include "controls/VuskStatusBar.h"
#include "controls/VuskToolbar.h"
#include "reports/print/FormPrintPreview.h"
#include "reports/print/PreviewPageBox.h"
#include "tests/support/ProgramRun.h"

#include <QCoreApplication>
#include <QDir>
#include <QScrollArea>
#include <QScrollBar>
#include <QStandardPaths>

namespace {

using VuskPrinting::TfrmPrintPreview;

// The 2370 tenths of a millimetre of A4 content hold 23 whole rows of 100; multiples of this fill
// their pages exactly.
constexpr int RowsPerA4Page = 23;

class PrintPreview : public PrintFixture {
protected:
    void TearDown() override
    {
        // The runner left by Preview refers to that function's locals, which are gone by now, so
        // it is dropped before the base class tears down.
        SetDialogRunner({});
        PrintFixture::TearDown();
    }
    // Runs the job with preview; `use` drives the shown preview, which is then closed.
    void Preview(TNumberedSource& pages, const std::function<void(TfrmPrintPreview&)>& use, bool cover = false)
    {
        // Counts the previews opened. Without the check after the job, a preview that never
        // appeared would skip every expectation in `use` and still pass.
        int shown = 0;
        SetDialogRunner([&](QDialog& dialog) {
            auto* form = dynamic_cast<TfrmPrintPreview*>(&dialog);
            EXPECT_NE(form, nullptr);
            if (!form)
                return 0;
            ++shown;
            form->show();
            // Lets layout and painting happen first, because `use` reads widget sizes and
            // pictures.
            QCoreApplication::processEvents();
            use(*form);
            // The dialog is never executed modally here, so the result that `use` left in it by
            // closing or printing is what the engine gets.
            return dialog.result();
        });
        // Set for each job, since the engine clears the flag when a job ends.
        engine.CoverPage = cover;
        engine.RunJob(&pages.Source, true);
        EXPECT_EQ(shown, 1);
    }
    static QString Status(TfrmPrintPreview& form, int panel)
    {
        return form.VuskStatusBar1->Panels().GetItem(panel)->Caption();
    }
    static bool Enabled(TfrmPrintPreview& form, int button)
    {
        return form.VuskToolbar1->Buttons().GetItem(button)->Enabled;
    }
    // Calls the handler directly, so a click also arrives at a disabled button. The one-page test
    // relies on this to show that the two-page command itself refuses.
    static void Click(TfrmPrintPreview& form, int button) { form.VuskToolbar1ClickItem(form.VuskToolbar1, button); }
    static QImage Grab(TfrmPrintPreview& form)
    {
        QCoreApplication::processEvents();
        return form.grab().toImage();
    }
};

TEST_F(PrintPreview, AOnePageJobOffersNoPagingAndNoTwoPageView)
{
    TNumberedSource pages(engine, 5);
    pages.Title = QStringLiteral("Klimaat kas 1");
    Preview(pages, [&](TfrmPrintPreview& form) {
        EXPECT_EQ(form.windowTitle(), QStringLiteral("Print preview [Klimaat kas 1]"));
        EXPECT_EQ(Status(form, 0), QStringLiteral("Page 1 of 1"));
        EXPECT_EQ(Status(form, 1), QStringLiteral("A4"));
        EXPECT_EQ(Status(form, 2), QStringLiteral("job.pdf"));
        EXPECT_FALSE(Enabled(form, TfrmPrintPreview::btnTwoPages));
        EXPECT_FALSE(Enabled(form, TfrmPrintPreview::btnNext));
        EXPECT_FALSE(Enabled(form, TfrmPrintPreview::btnPrevious));
        EXPECT_TRUE(Enabled(form, TfrmPrintPreview::btnPrint));
        Click(form, TfrmPrintPreview::btnTwoPages);
        EXPECT_EQ(form.ShownPages, 1);
        // The page fills the height, centred, in its shadow frame.
        EXPECT_TRUE(form.imgPage1->isVisible());
        EXPECT_EQ(form.imgPage1->height(), form.panPreview->height());
        const QImage picture = Grab(form);
        SavePicture(picture, "print-preview-one-page");
        // The grabbed picture covers the whole form, so points in the page widget are mapped to
        // form coordinates before a pixel is read.
        const QPoint centre = form.imgPage1->mapTo(&form, form.imgPage1->rect().center());
        EXPECT_EQ(picture.pixelColor(centre.x(), form.imgPage1->mapTo(&form, QPoint(0, 8)).y()), QColor(0xfb, 0xfb, 0xfb));
        // A4 at 96 dots per inch with the fractions dropped: 210 / 25.4 * 96 = 793.7 and 297 /
        // 25.4 * 96 = 1122.5.
        EXPECT_EQ(form.PageImages[0].size(), QSize(793, 1122));
        Click(form, TfrmPrintPreview::btnClose);
    });
    EXPECT_EQ(pages.Ended, 1);
}

TEST_F(PrintPreview, TwoPagesAtTheEndShowTheLastTwoAndPagingMovesTheSelection)
{
    TNumberedSource pages(engine, 3 * RowsPerA4Page);
    Preview(pages, [&](TfrmPrintPreview& form) {
        EXPECT_EQ(Status(form, 0), QStringLiteral("Page 1 of 3"));
        form.FormKeyDown(Qt::Key_PageDown);
        form.FormKeyDown(Qt::Key_PageDown);
        // Page indexes count from 0 and the status text from 1, so index 2 is page 3, the last
        // one.
        EXPECT_EQ(form.FirstShownPage, 2);
        EXPECT_FALSE(Enabled(form, TfrmPrintPreview::btnNext));
        Click(form, TfrmPrintPreview::btnTwoPages);
        EXPECT_EQ(form.ShownPages, 2);
        // Starting at index 2 would leave the second place empty, so the view moves back by one.
        EXPECT_EQ(form.FirstShownPage, 1); // pages 2 and 3
        EXPECT_TRUE(form.imgPage2->isVisible());
        EXPECT_EQ(form.imgPage2->x(), form.imgPage1->x() + form.imgPage1->width());
        SavePicture(Grab(form), "print-preview-two-pages");
        // The selection follows a click, and paging back past it brings it into view.
        form.imgPage1Click(*form.imgPage2);
        EXPECT_EQ(form.SelectedPage, 2);
        EXPECT_EQ(Status(form, 0), QStringLiteral("Page 3 of 3"));
        Click(form, TfrmPrintPreview::btnPrevious);
        // Indexes 0 and 1 are now shown; the selected 2 dropped out on the right, so the selection
        // moves to 1, the nearest page still in view.
        EXPECT_EQ(form.FirstShownPage, 0);
        EXPECT_EQ(form.SelectedPage, 1);
        // Selects index 0, which the next step forward scrolls away when indexes 1 and 2 come into
        // view.
        form.imgPage1Click(*form.imgPage1);
        Click(form, TfrmPrintPreview::btnNext);
        EXPECT_EQ(form.SelectedPage, 1); // it scrolled out to the left
        EXPECT_EQ(Status(form, 0), QStringLiteral("Page 2 of 3"));
        Click(form, TfrmPrintPreview::btnClose);
    });
}

TEST_F(PrintPreview, ActualSizeStartsAtTheLeftEdgeAndPageWidthFillsTheWidth)
{
    TNumberedSource pages(engine, 5);
    Preview(pages, [&](TfrmPrintPreview& form) {
        // Smaller than the page at actual size, so the page overflows the view and its starting
        // position matters.
        form.resize(500, 400);
        QCoreApplication::processEvents();
        form.imgPage1DblClick(*form.imgPage1);
        EXPECT_EQ(form.ViewMode, TfrmPrintPreview::vmActualSize);
        EXPECT_EQ(form.imgPage1->x(), 0);
        // The page image is shown unscaled and the widget adds 34 pixels around it: 793 + 34 =
        // 827, well over the 500 of the form.
        EXPECT_EQ(form.imgPage1->width(), form.PageImages[0].width() + 34);
        Click(form, TfrmPrintPreview::btnPageWidth);
        EXPECT_EQ(form.imgPage1->x(), 0);
        EXPECT_LE(form.imgPage1->width(), form.panPreview->width());
        // The height follows from the fitted width and exceeds the view, which leaves room for the
        // wheel step below to scroll.
        EXPECT_GT(form.imgPage1->height(), form.panPreview->height());
        const int before = form.panPreview->verticalScrollBar()->value();
        // An angle of -120 is one wheel notch towards the user; the pixel delta is left null. The
        // event goes to the viewport, where a scroll area receives its wheel input.
        QWheelEvent wheel(QPointF(10, 10), QPointF(10, 10), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(form.panPreview->viewport(), &wheel);
        EXPECT_EQ(form.panPreview->verticalScrollBar()->value(), before + TfrmPrintPreview::LineStep);
        Click(form, TfrmPrintPreview::btnClose);
    });
}

TEST_F(PrintPreview, PrintingARangeWithACoverPrintsThoseContentPagesAndCloses)
{
    TNumberedSource pages(engine, 3 * RowsPerA4Page);
    // Numbers of the whole job, in which the cover is page 1; 2 to 3 are therefore content pages 0
    // and 1.
    dialogs->First = 2;
    dialogs->Last = 3;
    Preview(
        pages,
        [&](TfrmPrintPreview& form) {
            EXPECT_EQ(Status(form, 0), QStringLiteral("Page 1 of 4"));
            SavePicture(form.PageImages[0], "print-preview-cover");
            // The preview has already drawn content pages for its pictures; clearing leaves just
            // what printing draws.
            pages.Drawn.clear();
            Click(form, TfrmPrintPreview::btnPrint);
            // Printing closes the form as accepted, so no click on the close button follows.
            EXPECT_EQ(form.result(), QDialog::Accepted);
        },
        true);
    EXPECT_EQ(dialogs->AskedPageCount, 4);
    EXPECT_EQ(pages.Drawn, (std::vector<int>{0, 1}));
    EXPECT_EQ(PdfPages(), 2);
}

TEST_F(PrintPreview, AnotherPaperFormChangesTheCountAndKeepsTheShownPagesInTheJob)
{
    // 92 rows, which are exactly four pages on A4.
    TNumberedSource pages(engine, 4 * RowsPerA4Page);
    Preview(pages, [&](TfrmPrintPreview& form) {
        Click(form, TfrmPrintPreview::btnTwoPages);
        form.FormKeyDown(Qt::Key_PageDown);
        form.FormKeyDown(Qt::Key_PageDown);
        form.imgPage1Click(*form.imgPage2);
        // A failing ASSERT leaves just this lambda; the job around it still runs to its end.
        ASSERT_EQ(form.FirstShownPage, 2);
        ASSERT_EQ(form.SelectedPage, 3);

        // A3 holds the rows on three pages: the last two are shown, the last one selected.
        dialogs->ChangePrinter = [](QPrinter& printer) { printer.setPageSize(QPageSize(QPageSize::A3)); };
        Click(form, TfrmPrintPreview::btnOptions);
        // With the same margins A3 has 4200 - 600 = 3600 of content, 36 rows a page, so 92 rows
        // need 3 pages. Index 3 no longer exists: the selection drops to 2 and the first shown
        // page to 1.
        EXPECT_EQ(engine.PageCount, 3);
        EXPECT_EQ(Status(form, 0), QStringLiteral("Page 3 of 3"));
        EXPECT_EQ(Status(form, 1), QStringLiteral("A3"));
        EXPECT_EQ(form.FirstShownPage, 1);
        EXPECT_EQ(form.ShownPages, 2);
        EXPECT_EQ(form.SelectedPage, 2);
        EXPECT_FALSE(Enabled(form, TfrmPrintPreview::btnNext));

        // Much larger paper: one page left, the two-page view ends.
        dialogs->ChangePrinter = [](QPrinter& printer) { printer.setPageSize(QPageSize(QPageSize::A0)); };
        Click(form, TfrmPrintPreview::btnOptions);
        // A0 has 11890 - 600 = 11290 of content, room for 112 rows, so all 92 fit on one page and
        // a second picture has nothing to show.
        EXPECT_EQ(engine.PageCount, 1);
        EXPECT_EQ(form.ShownPages, 1);
        EXPECT_EQ(form.ViewMode, TfrmPrintPreview::vmFitPage);
        EXPECT_EQ(form.SelectedPage, 0);
        EXPECT_FALSE(form.imgPage2->isVisible());
        SavePicture(Grab(form), "print-preview-after-printer-change");

        // A cancelled set-up changes nothing.
        dialogs->ConfirmSetup = false;
        // This change is applied to the printer passed in even though the answer is no. A5 would
        // hold 15 rows a page and need 7 pages, so a count that stays 1 shows that the job was not
        // laid out again.
        dialogs->ChangePrinter = [](QPrinter& printer) { printer.setPageSize(QPageSize(QPageSize::A5)); };
        Click(form, TfrmPrintPreview::btnOptions);
        EXPECT_EQ(engine.PageCount, 1);
        Click(form, TfrmPrintPreview::btnClose);
    });
}

// The preview's page picture and the printed page rasterised at the same resolution agree.
TEST_F(PrintPreview, ThePreviewShowsWhatThePrinterPrints)
{
    const QString pdftoppm = QStandardPaths::findExecutable(QStringLiteral("pdftoppm"));
    if (pdftoppm.isEmpty())
        GTEST_SKIP() << "pdftoppm (poppler-utils) is not installed";
    TNumberedSource pages(engine, 5);
    pages.Title = QStringLiteral("Klimaat kas 1");
    QImage shown;
    Preview(
        pages,
        [&](TfrmPrintPreview& form) {
            form.FormKeyDown(Qt::Key_PageDown);
            // After one step past the cover the first picture is job page 2, the page rasterised
            // below. The image is kept outside the lambda because the form is gone once Preview
            // returns.
            shown = form.PageImages[0];
            Click(form, TfrmPrintPreview::btnPrint);
        },
        true);
    const QString prefix = folder.filePath(QStringLiteral("page"));
    // Rasterising at the preview image's own resolution makes the pixel sizes comparable. The
    // -singlefile option keeps the page number out of the file name, so the result is exactly the
    // prefix with .png.
    ASSERT_TRUE(RunProgram(pdftoppm,
                           {QStringLiteral("-r"), QString::number(shown.logicalDpiX()), QStringLiteral("-f"),
                            QStringLiteral("2"), QStringLiteral("-l"), QStringLiteral("2"), QStringLiteral("-png"),
                            QStringLiteral("-singlefile"), PdfFile, prefix},
                           15000)
                    .Ended);
    QImage printed(prefix + QStringLiteral(".png"));
    ASSERT_FALSE(printed.isNull());
    SavePicture(shown, "print-preview-page");
    SavePicture(printed, "print-printed-page");
    // Rounding of the paper size may differ by a pixel or two; the loops below stay within the
    // smaller image, so each pixel read exists in both.
    ASSERT_LE(std::abs(printed.width() - shown.width()), 2);
    ASSERT_LE(std::abs(printed.height() - shown.height()), 2);
    // Compared in blocks of 16 pixels, so anti-aliasing and a pixel of rounding do not count.
    const int block = 16;
    int differing = 0;
    int blocks = 0;
    for (int by = 0; by + block <= std::min(printed.height(), shown.height()); by += block)
        for (int bx = 0; bx + block <= std::min(printed.width(), shown.width()); bx += block) {
            double a = 0;
            double b = 0;
            for (int y = by; y < by + block; ++y)
                for (int x = bx; x < bx + block; ++x) {
                    a += qGray(printed.pixel(x, y));
                    b += qGray(shown.pixel(x, y));
                }
            ++blocks;
            // The sums cover 256 pixels, so this compares average greys: a difference of 6400 is
            // 25 levels and counts, 6144 is 24 and does not.
            if (std::abs(a - b) / (block * block) > 24)
                ++differing;
        }
    // With 49 by 70 whole blocks there are 3430, so at most 33 may differ.
    EXPECT_LT(differing, blocks / 100) << differing << " of " << blocks;
}

} // namespace
