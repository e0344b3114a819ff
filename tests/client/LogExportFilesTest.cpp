/*
 * Runs the text and workbook exports of a logging task and reads the written files back, comparing
 * bytes, lines or cells. The fixture supplies the task, the column definitions and a folder; a
 * test adds columns, fills rows, exports, and only then checks the result. The text file has four
 * header rows before the data, so data row n of a file split into lines sits at index 4 + n.
 * Failures are provoked with a missing folder, a file size limit on the whole process, or more
 * rows than a sheet can take. The later tests build the expected number and time texts separately
 * and compare them line by line.
 */
#include "client/LogExportToCsv.h"
#include "client/LogExportToExcel.h"
#include "model/ParValue3.h"
#include "platform/rtl/DateTimeFormat.h"
#include "platform/rtl/FloatFormat.h"
#include "tests/client/ExportFixtures.h"
#include "tests/client/WorkbookReader.h"

#include <gtest/gtest.h>

#include <QDateTime>

#include <cmath>
#include <csignal>
#include <sys/resource.h>

namespace {

// Files written while it lives may grow to `limit` bytes only: a longer write comes up short, as
// on a full disk.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t limit)
    {
        // The old limits are read first, because the destructor can only put back what was saved
        // here.
        getrlimit(RLIMIT_FSIZE, &saved);
        // Growing a file past the limit raises SIGXFSZ, which ends the process by default. When
        // ignored, the write fails with an error instead, so this has to happen before the limit
        // is lowered.
        previous = std::signal(SIGXFSZ, SIG_IGN);
        rlimit lowered = saved;
        // Only the soft limit goes down. The hard limit stays, so a process without privileges can
        // raise the soft one again.
        lowered.rlim_cur = limit;
        setrlimit(RLIMIT_FSIZE, &lowered);
    }
    ~FileSizeLimit()
    {
        // Undone in reverse: the limit is back before the signal regains its former effect, so a
        // write in between cannot end the process.
        setrlimit(RLIMIT_FSIZE, &saved);
        std::signal(SIGXFSZ, previous);
    }

private:
    rlimit saved{};
    void (*previous)(int) = nullptr;
};

TEST(QuoteCsvField, FormulasAndSeparatorsStayText)
{
    // Two rules meet here. A semicolon or a line break puts the field in quotes and doubles the
    // quotes inside it, while quotes alone change nothing. A leading =, +, -, @, tab or carriage
    // return gets an apostrophe, so that a spreadsheet takes the field as text. "\rx" falls under
    // both: the apostrophe is added first and ends up inside the quotes.
    const struct {
        const char* caption;
        const char* written;
    } cases[] = {
        {"Zone 1", "Zone 1"},
        {"Zone;A", "\"Zone;A\""},
        {"Say \"hi\"", "Say \"hi\""},
        {"A \"b\";c", "\"A \"\"b\"\";c\""},
        {"=1+1", "'=1+1"},
        {"+31", "'+31"},
        {"-5", "'-5"},
        {"@SUM", "'@SUM"},
        {"\tx", "'\tx"},
        {"two\nlines", "\"two\nlines\""},
        {"\rx", "\"'\rx\""},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(QuoteCsvField(QString::fromLatin1(c.caption)), QString::fromLatin1(c.written)) << c.caption;
}

// Adds a way to export and read back in one call, for tests that look at single lines.
class ExportFiles : public ExportFixture {
protected:
    // The lines of the text file exported as `name`, the last one empty.
    QList<QByteArray> ExportedLines(const char* name, const rtl::FormatSettings& formats = Dutch())
    {
        // Splitting at the line feed leaves the carriage return on each line, so expected lines
        // end in "\r". A failed export is reported with EXPECT_TRUE because the ASSERT macros
        // return without a value and cannot be used in a function that returns a list.
        QString reason;
        EXPECT_TRUE(ExportToCsv(*task, Path(name), &reason, formats)) << reason.toStdString();
        return Contents(Path(name)).split('\n');
    }
};

TEST_F(ExportFiles, TextFileOfTheDutchExampleByteForByte)
{
    // Kind 0 is headed "Avg". The four header rows are group, parameter, unit and kind, each
    // starting with an empty field above the time column.
    ASSERT_TRUE(task->AddColumnOfKind(zone, rh, 0));
    SetCellValue(*Row(At(2021, 5, 3, 14)), 0, 65.5);
    QString reason;
    ASSERT_TRUE(ExportToCsv(*task, Path("rh.csv"), &reason, Dutch())) << reason.toStdString();
    EXPECT_EQ(Contents(Path("rh.csv")),
              QByteArray(";Zone 1;\r\n;RH;\r\n;%;\r\n;Avg;\r\n2021-05-03 14:00:00;65,5;\r\n"))
        << "the time in its one form, the number in the regional one";
}

TEST_F(ExportFiles, TextFileKeepsEveryFieldInItsColumn)
{
    zone->Name = QStringLiteral("=1+1");
    // The variant column takes two fields, value and quantity, so three columns give five fields
    // with the time. Its captions stand over the value field and leave the one over the quantity
    // blank, except in the unit row, which reads "Value;Quantity".
    ASSERT_TRUE(task->AddColumn(zone, variant));
    ASSERT_TRUE(task->AddColumn(zone, rh));
    ASSERT_TRUE(task->AddColumn(zone, coded));
    ASSERT_TRUE(task->AllItemsKind2);
    TDataRow* midnight = Row(At(2021, 5, 4));
    // Quantity 5 is written by its name, kPa. The 99 in the next row has no name and is written as
    // the number.
    SetVariant(*midnight, 0, 5, 2.5);
    SetCellValue(*midnight, 1, std::numeric_limits<double>::quiet_NaN());
    SetCellValue(*midnight, 2, 0x8000); // a NaN code of the 16-bit content type
    TDataRow* partial = Row(At(2021, 5, 4, 0, 15));
    SetVariant(*partial, 0, 99, 1);
    SetCellValue(*partial, 2, 7);
    // Shrinking to one cell also drops the 7 just set in column 2. The separators of the missing
    // cells are still expected, otherwise later fields would slide to the left.
    ResizeCells(partial->Cells, 1);     // the row ends before the last columns

    const QList<QByteArray> lines = ExportedLines("all.csv");
    // Four header rows, two data rows and the empty piece after the last line break.
    ASSERT_EQ(lines.size(), 7);
    EXPECT_EQ(lines[0], ";'=1+1;;'=1+1;'=1+1;\r");
    EXPECT_EQ(lines[1], ";Mixed;;RH;Count;\r");
    EXPECT_EQ(lines[2], ";Value;Quantity;%;;\r");
    EXPECT_EQ(lines[3], ";Sample;;Sample;Sample;\r") << "samples are named like every other kind";
    EXPECT_EQ(lines[4], "2021-05-04 00:00:00;2,5;kPa;;NaN;\r") << "midnight with its time; a NaN cell stays empty";
    EXPECT_EQ(lines[5], "2021-05-04 00:15:00;1;99;;;\r") << "an unknown quantity by number; absent cells empty";
    EXPECT_EQ(lines[6], "");
}

TEST_F(ExportFiles, TextFileWithoutRowsOrColumns)
{
    QString reason;
    // A row without any column still yields its time and one separator, and the header rows shrink
    // to a lone semicolon.
    Row(At(2021, 5, 3, 14));
    ASSERT_TRUE(ExportToCsv(*task, Path("none.csv"), &reason, Dutch()));
    EXPECT_EQ(Contents(Path("none.csv")), QByteArray(";\r\n;\r\n;\r\n;\r\n2021-05-03 14:00:00;\r\n"));

    // Now the opposite case: a column but no rows, which leaves just the four header rows.
    task->Rows.clear();
    ASSERT_TRUE(task->AddColumnOfKind(zone, rh, 4));
    ASSERT_TRUE(ExportToCsv(*task, Path("empty.csv"), &reason, Dutch()));
    EXPECT_EQ(Contents(Path("empty.csv")), QByteArray(";Zone 1;\r\n;RH;\r\n;%;\r\n;Max.;\r\n"));
}

TEST_F(ExportFiles, FailedWritesLeaveNoFileAndKeepAnOldOne)
{
    ASSERT_TRUE(task->AddColumn(zone, rh));
    // One row per minute. A data line takes at least 24 bytes (19 for the time, two separators,
    // one digit, the line break), so 200 rows need 4800 bytes or more and the text file cannot fit
    // into the 1000 allowed below.
    for (int i = 0; i < 200; ++i)
        SetCellValue(*Row(At(2021, 5, 3) + i / 1440.0), 0, i);

    QString reason;
    // The export is expected to fail, not to create the missing folder.
    EXPECT_FALSE(ExportToCsv(*task, Path("missing/x.csv"), &reason));
    EXPECT_FALSE(reason.isEmpty());
    EXPECT_FALSE(QFile::exists(Path("missing/x.csv")));

    for (const QString name : {QStringLiteral("old.csv"), QStringLiteral("old.xlsx")}) {
        QFile old(Path(name));
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("kept");
        old.close();
        // Emptied so that the check below sees a reason from this round and not one left by an
        // earlier failure.
        reason.clear();
        {
            // The limit is confined to this block: the old file is written before it and the
            // checks run after it, both under the normal limit.
            FileSizeLimit limit(1000);
            const bool written = name.endsWith(QStringLiteral(".csv")) ? ExportToCsv(*task, Path(name), &reason)
                                                                        : ExportToExcel(*task, Path(name), true, &reason);
            EXPECT_FALSE(written) << name.toStdString();
        }
        EXPECT_FALSE(reason.isEmpty()) << name.toStdString();
        EXPECT_EQ(Contents(Path(name)), QByteArray("kept")) << name.toStdString();
        // The one file left is the old one. A partly written temporary file would make it two.
        EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files).size(), 1) << "no temporary file stays";
        // Removed so that the next round again starts from an empty folder and may expect a count
        // of one.
        QFile::remove(Path(name));
    }
}

TEST_F(ExportFiles, WorkbookHoldsTheHeaderAndTheValues)
{
    // In a workbook the name stays a text cell as it is, without the apostrophe the text file
    // needs.
    zone->Name = QStringLiteral("=1+1");
    ASSERT_TRUE(task->AddColumnOfKind(zone, rh, 0));
    ASSERT_TRUE(task->AddColumnOfKind(zone, variant, 2));
    ASSERT_TRUE(task->AddColumnOfKind(zone, coded, 5));
    TDataRow* first = Row(At(2021, 5, 3, 14));
    SetCellValue(*first, 0, 65.5);
    SetVariant(*first, 1, 99, 4);
    SetCellValue(*first, 2, 0x8000);
    TDataRow* second = Row(At(2021, 5, 3, 15));
    SetCellValue(*second, 0, std::numeric_limits<double>::quiet_NaN());
    SetVariant(*second, 1, 5, 2.5);
    // Drops the third cell of the second row, which is why E6 must be absent below. B6 is absent
    // for another reason: its value is NaN.
    ResizeCells(second->Cells, 2);

    QString reason;
    ASSERT_TRUE(ExportToExcel(*task, Path("data.xlsx"), true, &reason)) << reason.toStdString();
    const WorkbookContents book = ReadWorkbook(Path("data.xlsx"));
    EXPECT_EQ(book.SheetName, QStringLiteral("Exported data"));
    // Column A holds the times, B the first column, C and D the value and quantity of the variant,
    // E the coded one. The letter is the cell kind: 's' for text, 'n' for a number. Data starts in
    // row 5, after four header rows.
    const std::map<QString, std::pair<char, QString>> expected = {
        {"B1", {'s', "=1+1"}}, {"C1", {'s', "=1+1"}}, {"E1", {'s', "=1+1"}},
        {"B2", {'s', "RH"}},   {"C2", {'s', "Mixed"}}, {"E2", {'s', "Count"}},
        {"B3", {'s', "%"}},    {"C3", {'s', "Value"}}, {"D3", {'s', "Quantity"}},
        {"B4", {'s', "Avg"}},  {"C4", {'s', "Sample"}}, {"E4", {'s', "Pts AsIs"}},
        {"B5", {'n', "65.5"}}, {"C5", {'n', "4"}},     {"D5", {'n', "99"}}, {"E5", {'s', "NaN"}},
        {"C6", {'n', "2.5"}},  {"D6", {'s', "kPa"}},
    };
    for (const auto& [cell, value] : expected) {
        EXPECT_EQ(book.Kind(cell), value.first) << cell.toStdString();
        EXPECT_EQ(book.Text(cell), value.second) << cell.toStdString();
    }
    // These cells must not exist at all, which is stricter than holding an empty text.
    for (const char* empty : {"A1", "A2", "A3", "A4", "D1", "D2", "D4", "B6", "E6"})
        EXPECT_FALSE(book.Has(QString::fromLatin1(empty))) << empty;
    EXPECT_EQ(book.Kind("A5"), 'd');
    // The date cell holds a day number with the time as its fraction, so it can be compared
    // directly with what At returns.
    EXPECT_DOUBLE_EQ(book.Text("A5").toDouble(), At(2021, 5, 3, 14));
    EXPECT_EQ(book.RowCount(), 6);
    EXPECT_GT(book.ColumnWidths.at(0), 10);
}

TEST_F(ExportFiles, WorkbookWithoutRowsOrColumns)
{
    QString reason;
    // Kind 2 is the sample kind, so the row naming the kinds is left out here, whereas the text
    // file keeps it.
    ASSERT_TRUE(task->AddColumnOfKind(zone, rh, 2));
    ASSERT_TRUE(ExportToExcel(*task, Path("header.xlsx"), true, &reason));
    WorkbookContents book = ReadWorkbook(Path("header.xlsx"));
    EXPECT_EQ(book.RowCount(), 3) << "every column a sample: three header rows";
    EXPECT_EQ(book.Text("B3"), QStringLiteral("%"));

    // A fresh task gets rid of the column. The flag is cleared by hand because no column of
    // another kind is there to clear it.
    task = std::make_unique<TLogExportDataExTask>(session.get());
    task->AllItemsKind2 = false;
    Row(At(2021, 5, 3, 14));
    ASSERT_TRUE(ExportToExcel(*task, Path("times.xlsx"), true, &reason));
    book = ReadWorkbook(Path("times.xlsx"));
    EXPECT_EQ(book.RowCount(), 1) << "no columns: no kind row, the times from row 4";
    EXPECT_EQ(book.Kind("A4"), 'd');
}

TEST_F(ExportFiles, WorkbookRefusesMoreRowsThanASheetHolds)
{
    // A sheet ends at row 1048576. With the data starting in row 4, the last of these rows would
    // land in row 1048577, one too far.
    for (std::uint32_t i = 0; i < 1048574; ++i)
        task->Rows.push_back(std::make_unique<TDataRow>());
    QString reason;
    EXPECT_FALSE(ExportToExcel(*task, Path("big.xlsx"), true, &reason));
    EXPECT_TRUE(reason.contains(QStringLiteral("1048574"))) << reason.toStdString();
    // The refusal must leave nothing behind, neither the workbook nor a temporary file.
    EXPECT_TRUE(QDir(folder.path()).entryList(QDir::Files).isEmpty());
}

} // namespace

namespace {

TEST_F(ExportFiles, NumbersAreWrittenAsTheGeneralFloatForm)
{
    const double values[] = {65.5,   0.1,      1.0 / 3,  123456.789, 1e-4,     9.99999999999999e14,
                             -2.5,   0.000123, 1e15,     1.5e-5,     -1e20,    12345678901234567.0,
                             3.14159265358979, 100, 0.30000000000000004, 20.125, 999999.9999999999, 7e-4,
                             -1e-4,  10.05,    0.010203, 123456789.000001, 999999999.5, -40.000001,
                             // A double beside a short decimal, above it and just below a power of two.
                             std::nextafter(20.125, 21.0), std::nextafter(1.0, 0.0), std::nextafter(0.5, 1.0)};
    ASSERT_TRUE(task->AddColumn(zone, rh));
    // The rows share one time, so the lines differ only in the number.
    for (double v : values)
        SetCellValue(*Row(At(2021, 5, 3, 14)), 0, v);
    const rtl::FormatSettings dutch = Dutch();
    const QList<QByteArray> lines = ExportedLines("numbers.csv");
    // 27 values make 4 + 27 + 1 = 32 lines.
    ASSERT_EQ(lines.size(), 4 + std::size(values) + 1);
    for (std::size_t i = 0; i < std::size(values); ++i) {
        const QByteArray expected = "2021-05-03 14:00:00;" + rtl::FloatToStr(values[i], dutch).toLatin1() + ";\r";
        EXPECT_EQ(lines[static_cast<qsizetype>(4 + i)], expected) << values[i];
    }
}

// Texts already made are reused for values seen again: more values than are kept, short and
// long, each written twice and some in two places, all read as the general float form.
TEST_F(ExportFiles, RepeatedNumbersAreWrittenAsTheGeneralFloatForm)
{
    std::vector<double> values;
    // Odd k gives mostly long fractions (k = 1: 0.142857...), even k short decimals from -600 up
    // to 649.75.
    for (int k = 0; k < 10000; ++k)
        values.push_back(k % 2 != 0 ? k / 7.0 : k * 0.125 - 600);
    ASSERT_TRUE(task->AddColumn(zone, rh));
    ASSERT_TRUE(task->AddColumn(zone, rh));
    for (int pass = 0; pass < 2; ++pass)
        for (std::size_t i = 0; i < values.size(); ++i) {
            TDataRow* row = Row(At(2021, 5, 3, 14));
            SetCellValue(*row, 0, values[i]);
            // 7919 shares no factor with 10000, so the second column takes each value once per
            // pass but in another order: i = 1 reads value 7919, i = 2 value 5838.
            SetCellValue(*row, 1, values[(i * 7919) % values.size()]);
        }
    const rtl::FormatSettings dutch = Dutch();
    const QList<QByteArray> lines = ExportedLines("repeated.csv");
    ASSERT_EQ(lines.size(), 4 + 2 * values.size() + 1);
    int wrong = 0;
    for (std::size_t n = 0; n < 2 * values.size(); ++n) {
        const std::size_t i = n % values.size();
        const QByteArray expected = "2021-05-03 14:00:00;" + rtl::FloatToStr(values[i], dutch).toLatin1() + ";" +
                                    rtl::FloatToStr(values[(i * 7919) % values.size()], dutch).toLatin1() + ";\r";
        // A mismatch is counted each time but shown only for the first five, since one fault could
        // otherwise print up to 20000 lines.
        if (lines[static_cast<qsizetype>(4 + n)] != expected && ++wrong <= 5)
            ADD_FAILURE() << lines[static_cast<qsizetype>(4 + n)].toStdString() << " for " << expected.toStdString();
    }
    EXPECT_EQ(wrong, 0);
}

} // namespace

namespace {

// The text a row time must have: year, month, day, hours, minutes and the nearest second; a
// time without a calendar day as the regional settings write it.
QByteArray OneFormText(double local, const rtl::FormatSettings& formats)
{
    // Day 1 is 1899-12-31 and day 2958465 is 9999-12-31. The condition is negated as a whole so
    // that NaN, which fails both comparisons, also takes this branch.
    if (!(local >= 1 && local < 2958466))
        return rtl::DateTimeToStr(local, formats).toLatin1();
    const auto day = static_cast<qint64>(local);
    const double scaled = (local - static_cast<double>(day)) * 86400000.0;
    // Rounds to the nearest millisecond first and to the nearest second below. At 14:00 plus 999.6
    // ms, 50400999.6 becomes 50401000 and then second 50401, which is 14:00:01; plus 250 ms stays
    // at 14:00:00.
    auto ms = static_cast<qint64>(scaled);
    if (scaled - static_cast<double>(ms) >= 0.5)
        ++ms;
    // UTC keeps each day at 86400 seconds, free of clock changes. Second 86400 carries into the
    // next day, as 0.3 ms before midnight needs.
    const QDateTime at = QDateTime(QDate(1899, 12, 30).addDays(day), QTime(0, 0), Qt::UTC).addSecs((ms + 500) / 1000);
    return at.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).toLatin1();
}

// Row times in and beside the form kept by day and second: whole seconds across quarter hours
// forth and back, parts of a second that do or do not round to a whole one, midnight, the end of
// a day, days before the first and the last day; each in the one form, whatever the regional
// settings say.
TEST_F(ExportFiles, RowTimesAreWrittenInOneFormWhateverTheRegionalSettings)
{
    const double day = At(2021, 5, 3);
    const double ms = 1.0 / 86400000;
    const double times[] = {day + 14.0 / 24,
                            day + 14.25 / 24,
                            day + 14.0 / 24 + 59.0 / 1440,
                            day + 13.75 / 24,
                            day + 14.0 / 24 + 0.4 * ms,
                            day + 14.0 / 24 + 0.5 * ms,
                            day + 14.0 / 24 + 250 * ms,
                            day + 14.0 / 24 + 999.6 * ms,
                            day,
                            day + 1 - 0.3 * ms,
                            day + 1 - 1000 * ms,
                            0.5,
                            -1.25,
                            2958465.5,
                            At(2021, 5, 4, 0, 15)};
    ASSERT_TRUE(task->AddColumn(zone, rh));
    for (double t : times)
        SetCellValue(*Row(t), 0, 1);
    // Quoted words make any use of these regional formats easy to see in the output.
    rtl::FormatSettings wordy = Dutch();
    wordy.ShortDateFormat = QStringLiteral("'the day' d 'of month' M 'of the year' yyyy");
    wordy.LongTimeFormat = QStringLiteral("hh 'hours' nn 'minutes and' ss");
    for (const rtl::FormatSettings& formats : {Dutch(), wordy}) {
        const QList<QByteArray> lines = ExportedLines("times.csv", formats);
        ASSERT_EQ(lines.size(), 4 + std::size(times) + 1);
        for (std::size_t i = 0; i < std::size(times); ++i) {
            // The expected text starts from the stored universal time and not from the table, so
            // any rounding in the conversion affects both sides alike.
            const double local = UniversalToLocalTime(task->Rows[i]->Time);
            EXPECT_EQ(lines[static_cast<qsizetype>(4 + i)], OneFormText(local, formats) + ";1;\r") << i;
        }
    }
}

} // namespace
