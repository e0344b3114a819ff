/*
 * Checks the report calculations on small hand-built data: days gathered into months, cell values
 * and their checks, default periods and lists, and the division of bands over pages. The
 * aggregation and cell tests pair a selection with a grid of daily buckets, where the position of
 * a row in the selection is the index of its cell in each bucket. A test therefore has to give its
 * grid as many cells as the selection has rows.
 */
#include "platform/rtl/DateTime.h"
#include "platform/rtl/FormatSettings.h"
#include "reports/report/ReportAggregation.h"
#include "reports/report/ReportPeriods.h"
#include "reports/report/ReportSheets.h"
#include "reports/report/ReportTexts.h"
#include "reports/report/WkoCells.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

using namespace report;

namespace {

// Rows of table A for groups of 11 (no companion) or 12 rows, in group order.
TReportSelection WkoSelection(std::initializer_list<int> rowsPerGroup)
{
    // Runs parallel to the codes below and is indexed by place, so a group can have at most 12
    // rows.
    const std::uint32_t numbers[] = {0, 14, 28, 42, 130, 137, 144, 151, 158, 165, 98, 240};
    const TLogAggregation codes[] = {LogTotal, LogTotal, LogTotal, LogTotal, LogAverage, LogAverage,
                                     LogAverage, LogAverage, LogMinimum, LogMaximum, LogMaximum, LogTotal};
    TReportSelection s;
    int owner = 0;
    for (int n : rowsPerGroup) {
        // The tests need just the number of groups, so the entry itself is null.
        s.Groups.push_back(nullptr);
        for (int place = 0; place < n; ++place) {
            TLogDataRow row;
            row.Item.ParOffset = numbers[place];
            row.Item.ValueCode = codes[place];
            row.Owner = owner;
            row.Place = place;
            row.Decimals = place < 4 || place == 11 ? 2 : 1;
            // Rows of all groups form one list, so a group's first cell is the sum of the row
            // counts before it: after a group of 11 the next starts at cell 11.
            s.Rows.push_back(row);
        }
        ++owner;
    }
    return s;
}

// One bucket a day, a whole day being 1 in the date value. Cells hold no valid value until Set
// fills them.
TLogDataGrid Days(double first, int count, std::size_t cells)
{
    TLogDataGrid grid(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        grid[i].Time = first + i;
        ResizeCells(grid[i].Cells, cells);
    }
    return grid;
}

void Set(TLogDataGrid& grid, int day, int cell, double value)
{
    SetCellValue(grid[static_cast<std::size_t>(day)], cell, value);
}

} // namespace

TEST(ReportAggregation, YearOfDaysGivesTwelveMonths)
{
    const TReportSelection s = WkoSelection({12});
    const double jan1 = rtl::EncodeDate(2024, 1, 1);
    // 2024 is a leap year; with 365 buckets the last day of December would be absent.
    TLogDataGrid days = Days(jan1, 366, 12);
    const TLogDataGrid months = AggregateWkoMonths(days, s, jan1, rtl::EncodeDate(2024, 12, 31));
    ASSERT_EQ(months.size(), 12u);
    for (int m = 0; m < 12; ++m)
        EXPECT_EQ(months[m].Time, rtl::EncodeDate(2024, m + 1, 1));
    EXPECT_FALSE(IsValid(months[0], 0)); // no day value, no month value
}

TEST(ReportAggregation, WeightsSumsAndExtremes)
{
    const TReportSelection s = WkoSelection({12});
    const double jan1 = rtl::EncodeDate(2023, 1, 1);
    // 31 days of January and 28 of February, so index 31 is the first of February.
    TLogDataGrid days = Days(jan1, 59, 12);
    // January: 20 and 60 m3 weigh 8 and 10 degrees; a day of exactly 10 m3 does not count.
    Set(days, 0, 0, 20.0), Set(days, 0, 4, 8.0);
    Set(days, 1, 0, 60.0), Set(days, 1, 4, 10.0);
    Set(days, 2, 0, 10.0), Set(days, 2, 4, 50.0);
    Set(days, 3, 8, 4.5), Set(days, 4, 8, 3.5), Set(days, 3, 9, 12.0), Set(days, 4, 9, 14.0);
    // February: every weight at most 10, so the temperatures stay empty; one minimum only.
    Set(days, 31, 0, 5.0), Set(days, 31, 4, 9.0), Set(days, 31, 6, 9.0), Set(days, 32, 8, 7.0);
    // Just over the limit of 10, and in cell 2: this is the only weight on that day, so it shows
    // that cell 7 is weighed by cell 2.
    Set(days, 33, 2, 10.01), Set(days, 33, 7, 6.0);
    const TLogDataGrid m = AggregateWkoMonths(days, s, jan1, rtl::EncodeDate(2023, 2, 28));
    ASSERT_EQ(m.size(), 2u);
    // The sum keeps the day of exactly 10 that the weighting leaves out: 20 + 60 + 10.
    EXPECT_DOUBLE_EQ(CellValue(m[0], 0), 90.0);
    // (20 * 8 + 60 * 10) / 80 = 9.5; counting the third day would give (760 + 500) / 90 = 14.
    EXPECT_DOUBLE_EQ(CellValue(m[0], 4), 9.5);
    EXPECT_DOUBLE_EQ(CellValue(m[0], 8), 3.5);
    EXPECT_DOUBLE_EQ(CellValue(m[0], 9), 14.0);
    EXPECT_FALSE(IsValid(m[1], 4));
    EXPECT_FALSE(IsValid(m[1], 6));
    EXPECT_DOUBLE_EQ(CellValue(m[1], 8), 7.0);
    EXPECT_DOUBLE_EQ(CellValue(m[1], 7), 6.0); // 10.01 m3 counts
}

TEST(ReportAggregation, MeterWithoutCompanionKeepsTheNextMetersFigures)
{
    // 11 rows, then 12: the second meter's cells start at cell 11.
    const TReportSelection s = WkoSelection({11, 12});
    const double jan1 = rtl::EncodeDate(2023, 1, 1);
    // 11 + 12 cells. Meter 2's temperature at place 4 is cell 15 and its companion at place 11 is
    // cell 22; a fixed stride of 12 would read each of them one cell too far.
    TLogDataGrid days = Days(jan1, 2, 23);
    Set(days, 0, 0, 100.0), Set(days, 0, 4, 20.0); // meter 1
    Set(days, 0, 11, 40.0), Set(days, 0, 15, 12.0), Set(days, 1, 11, 60.0), Set(days, 1, 15, 7.0);
    Set(days, 0, 22, 3.0), Set(days, 1, 22, 4.0); // meter 2's companion
    // The end date is inclusive, so jan1 + 1 takes in both days.
    const TLogDataGrid m = AggregateWkoMonths(days, s, jan1, jan1 + 1);
    ASSERT_EQ(m.size(), 1u);
    EXPECT_DOUBLE_EQ(CellValue(m[0], 0), 100.0);
    EXPECT_DOUBLE_EQ(CellValue(m[0], 4), 20.0);
    EXPECT_DOUBLE_EQ(CellValue(m[0], 11), 100.0);
    // (480 + 420) / 100 = 9, weighed by meter 2's own volumes and not by the 100 of meter 1.
    EXPECT_DOUBLE_EQ(CellValue(m[0], 15), (40.0 * 12 + 60.0 * 7) / 100.0);
    EXPECT_DOUBLE_EQ(CellValue(m[0], 22), 7.0);
}

TEST(WkoCells, ValuesChecksAndEmptyCells)
{
    // The expected texts contain separators, so these are fixed here instead of being left to the
    // system's locale.
    rtl::DefaultFormatSettings().DecimalSeparator = '.';
    rtl::DefaultFormatSettings().ThousandSeparator = ',';
    const TReportSelection s = WkoSelection({12});
    TLogDataGrid grid = Days(rtl::EncodeDate(2023, 1, 1), 1, 12);
    Set(grid, 0, 0, 100.0), Set(grid, 0, 4, 16.0), Set(grid, 0, 5, 8.0), Set(grid, 0, 9, 0.0);
    // The context holds pointers to the selection and the grid, so later changes to the grid are
    // seen by the next computation.
    TWkoCellContext c{&s, &grid, nullptr, WkoReport, true};
    // The text is the gigajoules divided by 3.6: 4.32 / 3.6 = 1.20. Against the volume of 100 and
    // the temperatures 16 and 8 set above, 1.00 passes the check while 1.20 and 10.00 are marked
    // as problems.
    const struct {
        double Gigajoule;
        std::int32_t Status;
        const char* Text;
    } cases[] = {{36.0, TWkoCellValue::Problem, "10.00"}, {3.6, TWkoCellValue::Value, "1.00"},
                 {4.32, TWkoCellValue::Problem, "1.20"}};
    for (const auto& k : cases) {
        Set(grid, 0, 1, k.Gigajoule);
        const TWkoCellValue v = ComputeWkoCell(c, 0, 1, 2);
        EXPECT_EQ(v.Status, k.Status) << k.Gigajoule;
        EXPECT_EQ(v.Text, QString::fromUtf8(k.Text)) << k.Gigajoule;
    }
    c.SignalProblems = false;
    // Cell 1 still holds 4.32 from the last case, a problem a moment ago; with signalling off the
    // same number is a plain value.
    EXPECT_EQ(ComputeWkoCell(c, 0, 1, 2).Status, TWkoCellValue::Value);
    EXPECT_EQ(ComputeWkoCell(c, 0, 9, 1).Status, TWkoCellValue::NoValue); // a zero maximum in O
    EXPECT_EQ(ComputeWkoCell(c, 0, 2, 2).Status, TWkoCellValue::NoValue); // no value
    EXPECT_EQ(ComputeWkoCell(c, 1, 0, 2).Status, TWkoCellValue::NoValue); // no bucket
    EXPECT_EQ(FormatReportNumber(1234567.891, 2), QStringLiteral("1,234,567.89"));
    // 240 is the number of place 11 above, so columns count from 1; a number outside the table
    // gives -1.
    EXPECT_EQ(WkoColumnOf(240), 12);
    EXPECT_EQ(WkoColumnOf(99), -1);
}

TEST(WkoCells, OdhWorkbookNamesChangeOnlyTheExtension)
{
    EXPECT_EQ(OdhWorkbookName(QStringLiteral("/d/report.xlsx"), 1), QStringLiteral("/d/report-system.xlsx"));
    // The folder name contains .xls as well, so the suffix must go before the extension of the
    // last path part.
    EXPECT_EQ(OdhWorkbookName(QStringLiteral("/d/x.xls.d/wko.xlsx"), 2), QStringLiteral("/d/x.xls.d/wko-brontsa.xlsx"));
    EXPECT_EQ(OdhWorkbookName(QStringLiteral("/d/wko.xls"), 3), QStringLiteral("/d/wko-energy.xls"));
    // Without an extension on the file itself the name comes back unchanged.
    EXPECT_EQ(OdhWorkbookName(QStringLiteral("/d/x.xls.d/wko"), 1), QStringLiteral("/d/x.xls.d/wko"));
}

TEST(ReportPeriods, DefaultsByKindAndDay)
{
    // Early in a month the previous month is proposed, on the 25th the current one. 10 May 2024 is
    // a Friday and gives the week before; Saturday the 11th gives its own week, Monday to Sunday.
    // A day period drops the time of day.
    const struct {
        TPeriodKind Kind;
        double Today, From, Until;
    } cases[] = {
        {PeriodMonth, rtl::EncodeDate(2024, 5, 10), rtl::EncodeDate(2024, 4, 1), rtl::EncodeDate(2024, 4, 30)},
        {PeriodMonth, rtl::EncodeDate(2024, 5, 25), rtl::EncodeDate(2024, 5, 1), rtl::EncodeDate(2024, 5, 31)},
        {PeriodWeek, rtl::EncodeDate(2024, 5, 10), rtl::EncodeDate(2024, 4, 29), rtl::EncodeDate(2024, 5, 5)},
        {PeriodWeek, rtl::EncodeDate(2024, 5, 11), rtl::EncodeDate(2024, 5, 6), rtl::EncodeDate(2024, 5, 12)},
        {PeriodDay, rtl::EncodeDate(2024, 5, 11) + 0.5, rtl::EncodeDate(2024, 5, 11), rtl::EncodeDate(2024, 5, 11)},
    };
    for (const auto& c : cases) {
        const TPeriod p = DefaultPeriod(c.Kind, c.Today);
        EXPECT_EQ(p.From, c.From) << c.Kind << " " << c.Today;
        EXPECT_EQ(p.Until, c.Until) << c.Kind << " " << c.Today;
    }
}

TEST(ReportPeriods, WeekListsAndTexts)
{
    const QStringList w2016 = WeekEntries(2016);
    ASSERT_FALSE(w2016.isEmpty());
    // 1 January 2016 is a Friday in the last ISO week of 2015, so that week is listed as 00 and
    // week 1, from 4 January, has index 1. In 2014 the week of 1 January is already week 1.
    EXPECT_EQ(w2016.first(), QStringLiteral("Wk 00  =>  2015-12-28"));
    EXPECT_EQ(WeekEntries(2014).first(), QStringLiteral("Wk 01  =>  2013-12-30"));
    EXPECT_EQ(WeekIndex(2016, rtl::EncodeDate(2016, 1, 4)), 1);
    EXPECT_EQ(DayEntries(2024).size(), 366);
    // A date after the listed year gives the last entry, index 364 of 365 days.
    EXPECT_EQ(DayIndex(2023, rtl::EncodeDate(2024, 3, 1)), 364);
    // Quarters count from 0, so 1 is April to June, and `true` asks for its last day.
    EXPECT_EQ(EntryDate(PeriodQuarter, 2024, 1, true), rtl::EncodeDate(2024, 6, 30));
    QString filter;
    AppendWithSeparator(filter, QLatin1Char('|'), QStringLiteral("a"));
    EXPECT_EQ(filter, QStringLiteral("a"));
    AppendWithSeparator(filter, QLatin1Char('|'), QStringLiteral("b"));
    EXPECT_EQ(filter, QStringLiteral("a|b"));
    MonthNameEnumProc(QStringLiteral("x"));
    MonthNameEnumProc(QStringLiteral("y"));
    // Each call replaces the stored name, so the last one remains.
    EXPECT_EQ(MonthNameText(), QStringLiteral("y"));
}

// A group's bands continue on pages of their own; its totals follow the last band where they fit.
TEST(ReportSheets, BandsOverPagesAndTotalsAfterThem)
{
    // The page is 2000 high and the totals take 194. Bands of 600 go three to a page, and the two
    // left over leave room: 1200 + 194 = 1394. Three of 650 fill 1950, so the totals get a sheet
    // without bands. A band of 2500 still gets a page of its own, which keeps the plan moving
    // forward.
    const struct {
        const char* Case;
        std::vector<std::int32_t> BandHeights;
        std::int32_t Bands;
        bool Totals;
        const char* Sheets; // group:first+bands, T with the totals
    } cases[] = {
        {"two groups, five bands of three a page", {600, 600}, 5, true, "0:0+3 0:3+2T 1:0+3 1:3+2T"},
        {"totals past the last full page", {650}, 3, true, "0:0+3 0:3+0T"},
        {"no totals", {600}, 3, false, "0:0+3"},
        {"an empty period", {600}, 0, true, "0:0+0T"},
        {"a band taller than the page", {2500}, 2, false, "0:0+1 0:1+1"},
        {"no group", {}, 4, true, ""},
    };
    for (const auto& c : cases) {
        std::string sheets;
        // Writes each sheet in the compact form of the table, so a failure shows the whole plan at
        // once.
        for (const TReportSheet& s : PlanReportSheets(c.BandHeights, c.Bands, 2000, 194, c.Totals))
            sheets += (sheets.empty() ? "" : " ") + std::to_string(s.Group) + ":" + std::to_string(s.FirstBand) + "+" +
                      std::to_string(s.Bands) + (s.Totals ? "T" : "");
        EXPECT_EQ(sheets, c.Sheets) << c.Case;
    }
}
