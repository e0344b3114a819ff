// The reports as they come out of the printer: printed by the program's print engine from its
// preview to PDF, the pages rasterised and measured (bands of period columns, totals, the WKO
// form in landscape), never compared pixel by pixel, and their text read back from the PDF (each
// meter's name on its own pages, the period heads, the totals).
#include "tests/reports/ReportPageFixture.h"
#include "tests/reports/PrintFixtures.h"

#include "app/core/MessageDialogs.h"
#include "app/core/VuskCore.h"
#include "controls/VuskToolbar.h"
#include "reports/print/FormPrintPreview.h"
#include "reports/report/ReportPeriods.h"
#include "tests/support/ProgramRun.h"

#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QRegularExpression>
#include <QStandardPaths>

#include <cstdlib>
#include <numeric>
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

// The figures of a printed line, left to right: a number (its last separator before two digits is
// the decimal one, any other groups thousands) or NaN for a value the report could not give ("-,-").
std::vector<double> FiguresOf(const QString& line)
{
    static const QRegularExpression figure(QStringLiteral("-,-|-?\\d[\\d.,]*[.,]\\d\\d(?!\\d)"));
    std::vector<double> figures;
    for (auto it = figure.globalMatch(line); it.hasNext();) {
        QString text = it.next().captured();
        if (text == QLatin1String("-,-")) {
            figures.push_back(NAN);
            continue;
        }
        const QString decimals = text.right(2);
        text.chop(3);
        text.remove(QLatin1Char('.')).remove(QLatin1Char(','));
        figures.push_back((text + QLatin1Char('.') + decimals).toDouble());
    }
    return figures;
}

double SumOf(const std::vector<double>& figures, std::size_t column, std::size_t step = 1)
{
    double sum = 0;
    for (std::size_t i = column; i < figures.size(); i += step)
        sum += std::isnan(figures[i]) ? 0 : figures[i];
    return sum;
}

// A general report's page as its text reads: the title (the meter), and per band its period heads
// and the figures of its first row; then the totals' figures when the page has them.
struct TPrintedPage {
    QString Title;
    QStringList Heads;
    std::vector<double> FirstRow;
    bool Totals = false;
    std::vector<double> TotalsRow;
};

TPrintedPage ReadPage(const QString& text, const QString& totalsCaption)
{
    QStringList lines;
    for (const QString& line : text.split(QLatin1Char('\n')))
        if (!line.trimmed().isEmpty())
            lines << line.trimmed();
    TPrintedPage page;
    if (lines.isEmpty())
        return page;
    page.Title = lines[0];
    static const QRegularExpression gap(QStringLiteral("\\s{2,}"));
    for (int i = 1; i + 1 < lines.size(); ++i) {
        if (lines[i] == totalsCaption) {
            page.Totals = true;
            if (i + 2 < lines.size())
                page.TotalsRow = FiguresOf(lines[i + 2]);
            break;
        }
        // A head line holds no figures and the line below it does.
        if (FiguresOf(lines[i]).empty() && !FiguresOf(lines[i + 1]).empty()) {
            page.Heads << lines[i].split(gap);
            const std::vector<double> row = FiguresOf(lines[i + 1]);
            page.FirstRow.insert(page.FirstRow.end(), row.begin(), row.end());
        }
    }
    return page;
}

class ReportPrinted : public ReportPage {
protected:
    void SetUp() override
    {
        ReportPage::SetUp();
        pdftoppm = QStandardPaths::findExecutable(QStringLiteral("pdftoppm"));
        pdftotext = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
        if (pdftoppm.isEmpty() || pdftotext.isEmpty())
            GTEST_SKIP() << "pdftoppm and pdftotext (poppler-utils) are not installed";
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
        EXPECT_TRUE(RunProgram(pdftoppm,
                               {QStringLiteral("-r"), QString::number(Dpi), QStringLiteral("-png"),
                                printer->Printer().outputFileName(), prefix},
                               15000)
                        .Ended);
        std::vector<QImage> pages;
        for (const QString& name : QDir(folder.path()).entryList({QStringLiteral("page*.png")}, QDir::Files, QDir::Name))
            pages.push_back(QImage(folder.filePath(name)).convertToFormat(QImage::Format_RGB32));
        return pages;
    }
    // The text of page `number` (from 1) of the printed PDF, words on a line as they stand.
    QString PageText(int number) const
    {
        const QString page = QString::number(number);
        const TProgramRun text = RunProgram(pdftotext,
                                            {QStringLiteral("-layout"), QStringLiteral("-f"), page, QStringLiteral("-l"),
                                             page, printer->Printer().outputFileName(), QStringLiteral("-")},
                                            15000);
        EXPECT_TRUE(text.Ended);
        return QString::fromUtf8(text.Output);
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
    QString pdftotext;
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
        // The text as printed: each meter's own name over its pages, a head and a figure for every
        // period column, the periods in order, and the totals on its last page when asked for,
        // adding up what its columns show.
        const QString totalsCaption = VuskCore->GetText(15430);
        int columns = 0;
        for (const std::vector<int>& bands : c.Pages)
            columns += std::accumulate(bands.begin(), bands.end(), 0);
        for (std::size_t meter = 0; meter < 2; ++meter) {
            SCOPED_TRACE(meter);
            QStringList heads;
            std::vector<double> figures;
            TPrintedPage printed;
            for (std::size_t p = 0; p < c.Pages.size(); ++p) {
                printed = ReadPage(PageText(int(meter * c.Pages.size() + p) + 1), totalsCaption);
                EXPECT_EQ(printed.Title, QStringLiteral("Meter %1").arg(meter == 0 ? 40 : 50)) << "page " << p;
                EXPECT_EQ(printed.Totals, c.Totals && p + 1 == c.Pages.size()) << "page " << p;
                heads << printed.Heads;
                figures.insert(figures.end(), printed.FirstRow.begin(), printed.FirstRow.end());
            }
            ASSERT_EQ(heads.size(), columns) << heads.join(QLatin1Char('|')).toStdString();
            EXPECT_EQ(figures.size(), std::size_t(columns));
            for (int i = 1; i < heads.size(); ++i) {
                const QDate day = QDate::fromString(heads[i], QStringLiteral("yyyy-MM-dd"));
                if (day.isValid())
                    EXPECT_EQ(QDate::fromString(heads[i - 1], QStringLiteral("yyyy-MM-dd")).addDays(1), day);
                else
                    EXPECT_LE(heads[i - 1].right(4).toInt(), heads[i].right(4).toInt()) << "month heads in order";
            }
            EXPECT_EQ(heads.removeDuplicates(), 0) << "each column its own period";
            if (c.Totals) {
                ASSERT_FALSE(printed.TotalsRow.empty());
                EXPECT_NEAR(printed.TotalsRow[0], SumOf(figures, 0), 0.01);
            }
        }
    }
}

// The cover names the period the report was run for, as the month list names its months; a title
// the user wrote himself stays.
TEST_F(ReportPrinted, CoverNamesThePeriodRun)
{
    AddGroup(1, 40, 133, 1);
    server.On('L', 17, [](fake::FakeServer& s, const fake::Frame& f) {
        s.Send(PeriodAnswer(f, [](int, std::uint32_t day) -> double { return day % 100; }));
    });
    const QStringList months = report::MonthEntries();
    ASSERT_EQ(months.size(), 12);
    const struct {
        int FromMonth, UntilMonth;
        QString OwnTitle, Cover;
    } cases[] = {
        {11, 11, {}, "Bron registratie " + months[10] + " 2026"},
        {10, 11, {}, "Bron registratie " + months[9] + " 2026 - " + months[10] + " 2026"},
        {11, 11, QStringLiteral("Warmte en koude"), QStringLiteral("Warmte en koude")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Cover.toStdString());
        Open(133);
        Next();
        // Later than the years the page proposes: the until year first, the from year cannot pass it.
        page->udUntil->setValue(2026);
        page->udFrom->setValue(2026);
        Pick(page->lstFrom, c.FromMonth - 1);
        Pick(page->lstUntil, c.UntilMonth - 1);
        if (!c.OwnTitle.isEmpty()) {
            page->txtTitle->setText(c.OwnTitle);
            page->txtTitle->setModified(true);
        }
        Next();
        EXPECT_EQ(page->txtTitle->text(), c.Cover);
        if (c.FromMonth != c.UntilMonth)
            continue; // a range is too wide for the cover's 40 pt line: the settings' field shows it
        page->chkLetterHead->setChecked(true);
        const std::vector<QImage> pages = FinishAndRasterise();
        ASSERT_EQ(pages.size(), 2u) << "the cover and the meter's page";
        // A title wider than the page breaks at its words.
        const QString cover = PageText(1).simplified();
        EXPECT_TRUE(cover.contains(c.Cover)) << cover.toStdString();
        EXPECT_FALSE(cover.contains(QStringLiteral("2025"))) << cover.toStdString();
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
    // The text as printed: on the first meter's page each quarter adds up its three months and
    // "Totaal" its quarters (the heat delivered, MWh); the second meter logged nothing, and nothing
    // of the first meter's figures stands on its page.
    for (std::size_t p = 0; p < pages.size(); ++p) {
        SCOPED_TRACE(p);
        const QStringList lines = PageText(int(p) + 1).split(QLatin1Char('\n'));
        std::vector<double> months;
        std::vector<double> quarters;
        std::vector<double> total;
        for (const QString& line : lines) {
            const QString caption = line.trimmed();
            const std::vector<double> figures = FiguresOf(line);
            if (caption.startsWith(QLatin1String("Totaal"))) {
                total = figures;
            } else if (QRegularExpression(QStringLiteral("^\\de kwartaal")).match(caption).hasMatch()) {
                ASSERT_EQ(months.size(), 3u * (quarters.size() + 1)) << caption.toStdString();
                ASSERT_FALSE(figures.empty());
                quarters.push_back(figures[0]);
                EXPECT_NEAR(figures[0], SumOf({months.end() - 3, months.end()}, 0), 0.03) << caption.toStdString();
            } else if (figures.size() > 2 && !caption.isEmpty() && caption[0].isLetter()) {
                months.push_back(figures[2]);
            }
        }
        ASSERT_EQ(quarters.size(), 4u);
        ASSERT_GT(total.size(), 2u);
        EXPECT_NEAR(total[2], SumOf(quarters, 0), 0.01);
        if (p == 0)
            EXPECT_GT(total[2], 0);
        else
            EXPECT_EQ(SumOf(months, 0) + SumOf(quarters, 0) + SumOf(total, 0), 0);
    }
    // The next job prints on the printer as the user left it.
    EXPECT_EQ(printer->Printer().pageLayout().orientation(), QPageLayout::Portrait);
}
