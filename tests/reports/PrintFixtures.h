/*
 * Routes the print engine's callbacks and dialogs back to the test. The fixture gives the engine
 * its answering dialogs and a PDF path, and a numbered source hangs lambdas on the job events. A
 * test sets the public fields before the job starts and reads the counters and the drawn pages
 * after it.
 */
#pragma once
// A print engine on a scratch core that prints into a PDF file, its dialogs answered by the test,
// and a source of numbered content pages that records what the engine asks of it.
#include "AppFixtures.h"

#include "app/core/ViewRegistry.h"
#include "platform/print/TenthMm.h"
#include "platform/ui/Canvas.h"
#include "reports/print/PrinterDialogs.h"
#include "reports/print/VuskPrinter.h"

#include <QPageSize>
#include <QPainter>
#include <QPrinter>

#include <algorithm>
#include <functional>
#include <stdexcept>
#include <vector>

// Answers the engine's printer set-up and print dialogs as the test says.
class TAnsweringDialogs : public VuskPrinting::IPrinterDialogs {
public:
    bool SetupPrinter(QPrinter& printer, QWidget*) override
    {
        ++SetupCount;
        // The change is made before the answer is returned, so a refused set-up has still altered
        // the printer passed in.
        if (ChangePrinter)
            ChangePrinter(printer);
        return ConfirmSetup;
    }
    bool ChoosePages(QPrinter&, QWidget*, int pageCount, int& first, int& last) override
    {
        AskedPageCount = pageCount;
        // Zero stands for the job's own bound: with both at 0 and four pages the range is 1 to 4.
        // Other values pass unclamped.
        first = First > 0 ? First : 1;
        last = Last > 0 ? Last : pageCount;
        return ConfirmPrint;
    }
    bool ConfirmSetup = true;
    bool ConfirmPrint = true;
    int First = 0;
    int Last = 0;
    int SetupCount = 0;
    int AskedPageCount = 0;
    std::function<void(QPrinter&)> ChangePrinter;
};

// Content pages of rows 10 mm high in the content rectangle; each page draws its number large.
class TNumberedSource {
public:
    // The lambdas capture `this`, so the object must stay where it is and outlive the job.
    explicit TNumberedSource(VuskPrinting::TVuskPrinter& engine, int rows) : engine(engine), rows(rows)
    {
        Source.OnJobBegin = [this] {
            ++Begun;
            if (!Title.isEmpty())
                this->engine.Title = Title;
            if (!SubTitle.isEmpty())
                this->engine.SubTitle = SubTitle;
        };
        Source.OnGetPageCount = [this](int, int, QPainter&) {
            const rtl::TRect c = this->engine.GetContentRect();
            // Tenths of a millimetre: A4 portrait has 2370 of content, so 23 rows; 50 rows give
            // (50 + 22) / 23 = 3 pages and 0 rows give none. The minimum of 1 prevents a division
            // by zero.
            const int perPage = std::max(c.Height() / 100, 1);
            return (this->rows + perPage - 1) / perPage;
        };
        Source.OnDrawPage = [this](int page, QPainter& painter) {
            // Recorded before the throw, so a failing page is listed too.
            Drawn.push_back(page);
            if (FailOnPage == page)
                throw std::runtime_error("the page could not be drawn");
            ui::TCanvas canvas(painter);
            canvas.Font.Size = 48;
            canvas.Font.Color = rtl::clBlack;
            canvas.Brush.Style = ui::bsClear;
            rtl::TRect r = print::TenthMmRectToDevice(this->engine.GetContentRect());
            canvas.DrawText(QString::number(page + 1), r, ui::DT_CENTER | ui::DT_VCENTER | ui::DT_SINGLELINE);
        };
        Source.OnJobEnd = [this] { ++Ended; };
    }
    TPrintSource Source;
    QString Title;
    QString SubTitle;
    std::vector<int> Drawn;
    int Begun = 0;
    int Ended = 0;
    // Zero-based like `page`, so -1 matches no page.
    int FailOnPage = -1;

private:
    VuskPrinting::TVuskPrinter& engine;
    int rows;
};

class PrintFixture : public CoreFixture {
protected:
    void SetUp() override
    {
        CoreFixture::SetUp();
        MakeCore().SetLanguage(2);
        auto answering = std::make_unique<TAnsweringDialogs>();
        // Taken before the move empties the unique_ptr; the engine owns the object from then on.
        dialogs = answering.get();
        engine.SetDialogs(std::move(answering));
        PdfFile = folder.filePath(QStringLiteral("job.pdf"));
        engine.Printer().setOutputFileName(PdfFile);
        engine.Printer().setPageSize(QPageSize(QPageSize::A4));
        engine.Printer().setPageOrientation(QPageLayout::Portrait);
    }
    // Pages of the PDF file written.
    int PdfPages() const
    {
        QFile file(PdfFile);
        if (!file.open(QIODevice::ReadOnly))
            return -1;
        const QByteArray bytes = file.readAll();
        // The first pattern also matches the page tree's "/Type /Pages", so those are subtracted:
        // 4 hits less 1 tree node is 3 pages.
        return static_cast<int>(bytes.count("/Type /Page") - bytes.count("/Type /Pages"));
    }
    static void SavePicture(const QImage& image, const char* name)
    {
        const QString pictures = qEnvironmentVariable("ZUR_TEST_PICTURES");
        if (!pictures.isEmpty())
            image.save(pictures + QLatin1Char('/') + QLatin1String(name) + QStringLiteral(".png"));
    }

    VuskPrinting::TVuskPrinter engine;
    TAnsweringDialogs* dialogs = nullptr;
    QString PdfFile;
};
