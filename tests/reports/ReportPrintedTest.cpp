// The reports as they come out of the printer: printed by the program's print engine from its
// preview to PDF, the pages rasterised and measured (bands of period columns, totals, the WKO
// form in landscape), never compared pixel by pixel.
#include "tests/reports/ReportPageFixture.h"
#include "tests/reports/PrintFixtures.h"

#include "app/core/MessageDialogs.h"
#include "controls/VuskToolbar.h"
#include "reports/print/FormPrintPreview.h"

#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <QStandardPaths>

#include <cstdlib>
#include <utility>

using namespace fake;
using rtl::EncodeDate;

namespace {

constexpr int Dpi = 100;
// The general report's table in 0.1 mm: content from 20 mm left, caption column, period columns.
constexpr int ContentLeft = 200;
constexpr int ContentTop = 350;
constexpr int ContentBottomMargin = 250;
constexpr int CaptionWidth = 350;
constexpr int ColumnWidth = 333;

int Px(int tenthMm)
{
    return tenthMm * Dpi / 254;
}

// The table's green and the WKO frame's, told from the stationery's and the text's colours.
bool IsGreen(QRgb c)
{
    return std::abs(qRed(c) - 148) < 30 && std::abs(qGreen(c) - 192) < 30 && std::abs(qBlue(c) - 33) < 40;
}

using TRuns = std::vector<std::pair<int, int>>; // [first, last] pixels

// Green runs down the column at x between rows top and bottom: a gap under 1 mm (a grid line)
// does not end a run, and a run under 1 mm is a stroke, not a fill.
TRuns GreenRunsDown(const QImage& page, int x, int top, int bottom)
{
    TRuns runs;
    for (int y = top; y < bottom; ++y) {
        if (!IsGreen(page.pixel(x, y)))
            continue;
        if (!runs.empty() && y - runs.back().second <= Px(10))
            runs.back().second = y;
        else
            runs.emplace_back(y, y);
    }
    std::erase_if(runs, [](const auto& run) { return run.second - run.first < Px(10); });
    return runs;
}

// The first and last green pixel of the run along the row at y that holds x; a gap under 1 mm (a
// grid line) does not end it.
std::pair<int, int> GreenSpanAcross(const QImage& page, int y, int x)
{
    auto greenNear = [&](int from, int step) {
        for (int i = 0; i < Px(10); ++i) {
            const int at = from + step * i;
            if (at >= 0 && at < page.width() && IsGreen(page.pixel(at, y)))
                return at;
        }
        return -1;
    };
    int left = x;
    int right = x;
    for (int next; (next = greenNear(left - 1, -1)) >= 0;)
        left = next;
    for (int next; (next = greenNear(right + 1, 1)) >= 0;)
        right = next;
    return {left, right};
}

// The WKO form's green frame: across the middle row from its left to its right border, and down
// its left border; empty without one.
QRect FrameOf(const QImage& page)
{
    const int mid = page.height() / 2;
    int left = -1;
    int right = -1;
    for (int x = 0; x < page.width(); ++x)
        if (IsGreen(page.pixel(x, mid))) {
            left = left < 0 ? x : left;
            right = x;
        }
    if (left < 0)
        return {};
    for (const auto& [first, last] : GreenRunsDown(page, left + 2, 0, page.height()))
        if (first <= mid && last >= mid)
            return QRect(QPoint(left, first), QPoint(right, last));
    return {};
}

class ReportPrinted : public ReportPage {
protected:
    void SetUp() override
    {
        ReportPage::SetUp();
        pdftoppm = QStandardPaths::findExecutable(QStringLiteral("pdftoppm"));
        if (pdftoppm.isEmpty())
            GTEST_SKIP() << "pdftoppm (poppler-utils) is not installed";
        auto owned = std::make_unique<VuskPrinting::TVuskPrinter>();
        printer = owned.get();
        printer->SetDialogs(std::make_unique<TAnsweringDialogs>());
        printer->Printer().setOutputFileName(folder.filePath(QStringLiteral("report.pdf")));
        printer->Printer().setPageSize(QPageSize(QPageSize::A4));
        printer->Printer().setPageOrientation(QPageLayout::Portrait);
        engine = nullptr;
        SetVuskPrinter(std::move(owned));
        // The user prints from the preview the report opens in.
        SetDialogRunner([this](QDialog& dialog) {
            auto* form = dynamic_cast<VuskPrinting::TfrmPrintPreview*>(&dialog);
            if (!form)
                return 0;
            ++previews;
            form->show();
            QCoreApplication::processEvents();
            form->VuskToolbar1ClickItem(form->VuskToolbar1, VuskPrinting::TfrmPrintPreview::btnPrint);
            return dialog.result();
        });
    }
    // Finishes the wizard and rasterises the PDF printed from the preview, a picture per page.
    std::vector<QImage> FinishAndRasterise()
    {
        QFile::remove(printer->Printer().outputFileName());
        previews = 0;
        EXPECT_EQ(Finish(), wizard::FinishDone);
        EXPECT_EQ(previews, 1);
        const QString prefix = folder.filePath(QStringLiteral("page"));
        for (const QString& old : QDir(folder.path()).entryList({QStringLiteral("page*.png")}))
            QFile::remove(folder.filePath(old));
        QProcess raster;
        raster.start(pdftoppm, {QStringLiteral("-r"), QString::number(Dpi), QStringLiteral("-png"),
                                printer->Printer().outputFileName(), prefix});
        EXPECT_TRUE(raster.waitForFinished(15000));
        std::vector<QImage> pages;
        for (const QString& name : QDir(folder.path()).entryList({QStringLiteral("page*.png")}, QDir::Files, QDir::Name))
            pages.push_back(QImage(folder.filePath(name)).convertToFormat(QImage::Format_RGB32));
        return pages;
    }
    void ChooseMonths(int fromYear, int fromMonth, int untilYear, int untilMonth)
    {
        Next();
        page->udFrom->setValue(fromYear);
        Pick(page->lstFrom, fromMonth - 1);
        page->udUntil->setValue(untilYear);
        Pick(page->lstUntil, untilMonth - 1);
    }
    static void Pick(QListWidget* list, int row)
    {
        list->setCurrentRow(row);
        emit list->itemClicked(list->item(row));
    }

    QTemporaryDir folder;
    QString pdftoppm;
    VuskPrinting::TVuskPrinter* printer = nullptr;
    int previews = 0;
};

} // namespace

// A page per group; the period columns fill bands across the page, each band with its own head,
// and the totals follow the last band when asked for.
TEST_F(ReportPrinted, GeneralReportPrintsPeriodColumnsInBandsAndTotalsWhenAsked)
{
    AddGroup(1, 40, 133, 1);
    AddGroup(2, 50, 133, 1);
    server.On('L', 17, [](fake::FakeServer& s, const fake::Frame& f) {
        s.Send(PeriodAnswer(f, [](int row, std::uint32_t day) -> double { return row % 11 == 0 ? day % 100 : NAN; }));
    });
    auto chooseDays = [&](int first, int last) {
        page->chkDay->setChecked(true);
        Next();
        Pick(page->lstFrom, first);
        Pick(page->lstUntil, last);
    };
    const struct {
        const char* Case;
        const char* Picture;
        std::function<void()> Choose;
        bool Totals;
        std::vector<std::vector<int>> Pages; // a meter's pages: the columns of each band
    } cases[] = {
        {"a year by month from April", "report-printed-months", [&] { ChooseMonths(2023, 4, 2024, 3); }, true, {{4, 4, 4}}},
        {"three days", "report-printed-days", [&] { chooseDays(100, 102); }, false, {{3}}},
        {"a month by day", "report-printed-month-of-days", [&] { chooseDays(100, 130); }, true, {{4, 4, 4}, {4, 4, 4}, {4, 3}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Case);
        Open(133);
        c.Choose();
        Next();
        page->chkPrintTotals->setChecked(c.Totals);
        const std::vector<QImage> pages = FinishAndRasterise();
        ASSERT_EQ(pages.size(), 2 * c.Pages.size()) << "each meter on pages of its own";
        for (std::size_t p = 0; p < c.Pages.size(); ++p) {
            SCOPED_TRACE(p);
            const QImage& sheet = pages[p];
            const std::vector<int>& bands = c.Pages[p];
            const bool totals = c.Totals && p + 1 == c.Pages.size();
            SavePicture(sheet, (c.Picture + QByteArray::number(int(p) + 1)).constData());
            EXPECT_LT(sheet.width(), sheet.height());
            // The content area, clear of the stationery's logo and bar.
            const int top = Px(ContentTop);
            const int bottom = sheet.height() - Px(ContentBottomMargin);
            // Heads: green down the first period column where the caption column beside is white.
            TRuns heads;
            for (const auto& run : GreenRunsDown(sheet, Px(ContentLeft + CaptionWidth + 20), top, bottom))
                if (!IsGreen(sheet.pixel(Px(ContentLeft + 4), (run.first + run.second) / 2)))
                    heads.push_back(run);
            ASSERT_EQ(heads.size(), bands.size());
            for (std::size_t b = 0; b < heads.size(); ++b) {
                // Along the head's top edge, above its text.
                const auto [left, right] =
                    GreenSpanAcross(sheet, heads[b].first + 1, Px(ContentLeft + CaptionWidth + 20));
                EXPECT_NEAR(left, Px(ContentLeft + CaptionWidth), 2) << "band " << b;
                EXPECT_EQ(std::lround(double(right - left + 1) / Px(ColumnWidth)), bands[b]) << "band " << b;
            }
            // Down the left edge: each band's captions just below its head, then the totals' first
            // box on the meter's last page.
            const TRuns left = GreenRunsDown(sheet, Px(ContentLeft + 4), top, bottom);
            ASSERT_EQ(left.size(), bands.size() + (totals ? 1 : 0));
            for (std::size_t b = 0; b < heads.size(); ++b)
                EXPECT_NEAR(left[b].first, heads[b].second, 2) << "band " << b;
        }
    }
}

// A landscape page per meter; the form lies whole on the sheet, at the same place on every page.
TEST_F(ReportPrinted, WkoOverviewPrintsTheFormInLandscapeForEachMeter)
{
    AddGroup(1, 40, 133, 1);
    AddGroup(2, 50, 133, 1);
    server.On('L', 17, [](fake::FakeServer& s, const fake::Frame& f) {
        s.Send(PeriodAnswer(f, [](int row, std::uint32_t day) -> double { return row == 1 ? day % 50 : NAN; }));
    });
    Open(100);
    Next();
    Next();
    page->chkUseExcel->setChecked(false);
    const std::vector<QImage> pages = FinishAndRasterise();
    ASSERT_EQ(pages.size(), 2u);
    SavePicture(pages[0], "report-printed-wko");
    std::vector<QRect> frames;
    for (const QImage& sheet : pages) {
        EXPECT_NEAR(sheet.width(), Px(2970), 2);
        EXPECT_NEAR(sheet.height(), Px(2100), 2);
        frames.push_back(FrameOf(sheet));
    }
    // The frame, 285 by 161.5 mm, whole on the sheet above the footer, the same on every page.
    EXPECT_NEAR(frames[0].width(), Px(2850), 3);
    EXPECT_NEAR(frames[0].height(), Px(1615), 3);
    EXPECT_GT(frames[0].left(), 0);
    EXPECT_LT(frames[0].right(), pages[0].width() - 1);
    EXPECT_LT(frames[0].bottom(), pages[0].height() - Px(ContentBottomMargin) + Px(50));
    EXPECT_EQ(frames[1], frames[0]);
    // The next job prints on the printer as the user left it.
    EXPECT_EQ(printer->Printer().pageLayout().orientation(), QPageLayout::Portrait);
}
