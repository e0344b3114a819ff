/*
 * Checks the text form in which strategies are exported and imported. One half builds a
 * TStrategyTextFile through its setters and writes it with WriteStrategyText; the other half reads
 * lines back and checks which are accepted, which error code is kept and on which line. The head
 * has to be set before the points are added, and written lines carry line ends that must be
 * removed before reading. Days count from 0 in memory, but from 1 in the file for a week strategy.
 */
#include "apps/strategy/StrategyTextFile.h"
#include "foundation/NaNCodes.h"

#include <gtest/gtest.h>

namespace {

rtl::FormatSettings Dutch()
{
    rtl::FormatSettings fs;
    fs.DecimalSeparator = ',';
    fs.ThousandSeparator = '.';
    return fs;
}

// A file with the three leading data lines and the given point lines.
QStringList File(const QString& strategyData, const QStringList& points)
{
    // The head takes six lines, so the first point stands at index 6. Counted from 1, the data
    // lines are 1, 3 and 5, the numbers that appear in the error texts.
    QStringList lines{QStringLiteral("Brakvel;Strategy;Version;1.0"), QStringLiteral("-Parameter data: FK;ParID;Type"),
                      QStringLiteral("269;9;21"), QStringLiteral("-Strategy data: Type;ClockIdx;#Days;RunMode"),
                      strategyData, QString()};
    lines += points;
    return lines;
}

TStrategyTextFile ExportFile(int type)
{
    TStrategyTextFile file;
    file.SetHeader();
    file.SetParameterData(269, 9, 21);
    // The run mode is passed before the number of days, whereas the file writes the days first:
    // type 2 gives "2;1;7;0".
    file.SetStrategyData(type, 1, 0, type == 2 ? 7 : 1);
    return file;
}

} // namespace

TEST(StrategyTextFileTest, WritesEveryPointFormWithTheUsersSeparator)
{
    // Type 2 is a week, so stored days are one higher than those passed in: 0 to 6 is written as
    // 1;7.
    TStrategyTextFile file = ExportFile(2);
    file.AddNumberPoint(360, 0, 1, 6, 20.5);
    // The sun word is written as its plain number: 0x9000 is 36864, and 30 more makes 36894.
    file.AddNumberPoint(0x9000 + 30, 1, 1, 1, 20);
    file.AddNumberPoint(600, 2, 1, 2, -3.25);
    // A parameter code travels as a NaN with a tag; tag 31 is written as PARCODE;3.
    file.AddNumberPoint(700, 3, 1, 3, MakeTaggedNaN(31, true));
    // Here the second argument is the quantity and not the first day. The value becomes a mantissa
    // and a power of ten, 125000 times 10^-4 = 12.5; one more digit, 1250000, would pass the
    // mantissa limit of 524287.
    file.AddVariantPoint(720, 5, 1, 4, 4, 12.5);
    // Out of order: ignored.
    file.SetHeader();
    file.SetParameterData(1, 2, 3);

    QStringList english;
    ASSERT_TRUE(WriteStrategyText(file, &english, -1.0, rtl::FormatSettings()));
    // Fractions get two decimals and whole numbers none, so 20.5 is written as 20.50 but 20 as 20.
    EXPECT_EQ(english.join('|').toStdString(), QStringList({
                           "Brakvel;Strategy;Version;1.0\r\n",
                           "-Parameter data: FK;ParID;Type\r\n",
                           "269;9;21\r\n",
                           "-Strategy data: Type;ClockIdx;#Days;RunMode\r\n",
                           "2;1;7;0\r\n",
                           "-Points (Double) : Minutes after 0:00;1;[PARCODE;]Value;DayFrom;DayTo\r\n",
                           "360;1;20.50;1;7\r\n",
                           "36894;1;20;2;2\r\n",
                           "600;1;-3.25;3;3\r\n",
                           "700;1;PARCODE;3;4;4\r\n",
                           "720;3;125000;-4;5;5;5\r\n", // the variant word keeps the most digits
                       }).join('|').toStdString());
    QStringList dutch;
    ASSERT_TRUE(WriteStrategyText(file, &dutch, -1.0, Dutch()));
    EXPECT_EQ(dutch[6].toStdString(), "360;1;20,50;1;7\r\n");

    // A variant first point chooses the variant comment; no points, no lines.
    TStrategyTextFile variants = ExportFile(1);
    variants.AddVariantPoint(60, 0, 0, 0, 0, 3);
    variants.AddNumberPoint(90, 0, 0, 0, 4);
    QStringList lines;
    ASSERT_TRUE(WriteStrategyText(variants, &lines, -1.0));
    EXPECT_EQ(lines[5].toStdString(), "-Points (Variant): Minutes after 0:00;3;Value;Exp;Quantity;DayFrom;DayTo\r\n");
    // Six head lines and two points. The second point is a plain number, but the comment line was
    // already settled by the first.
    EXPECT_EQ(lines.size(), 8);
    TStrategyTextFile empty = ExportFile(1);
    QStringList none;
    EXPECT_FALSE(WriteStrategyText(empty, &none, -1.0));
    // A refused write leaves the caller's list empty and does not leave a head without points.
    EXPECT_TRUE(none.isEmpty());
    EXPECT_FALSE(WriteStrategyText(variants, nullptr, -1.0));
}

TEST(StrategyTextFileTest, AnExportReadsBackToTheSameValues)
{
    // The separator used for writing must also be used for reading, since -12.75 is written as
    // -12,75 in the Dutch form.
    for (const rtl::FormatSettings& fs : {rtl::FormatSettings(), Dutch()}) {
        SCOPED_TRACE(QString(fs.DecimalSeparator).toStdString());
        TStrategyTextFile file = ExportFile(2);
        file.AddNumberPoint(360, 0, 1, 0, -12.75);
        file.AddNumberPoint(420, 6, 1, 6, 20);
        file.AddVariantPoint(480, 7, 1, 3, 3, -0.5);
        QStringList lines;
        ASSERT_TRUE(WriteStrategyText(file, &lines, -1.0, fs));
        for (QString& line : lines)
            line.chop(2); // the loader splits at the line ends

        TStrategyTextFile back;
        ASSERT_TRUE(back.Read(lines, fs));
        ASSERT_EQ(back.GetPointCount(), 3);
        EXPECT_EQ(back.GetPointValue(0), -12.75);
        EXPECT_EQ(back.GetPointValue(1), 20);
        EXPECT_EQ(back.GetPointValue(2), -0.5);
        EXPECT_EQ(back.GetPointQuantity(2), 7);
        int from = 0, to = 0;
        back.GetPointDays(1, from, to);
        // The day is back to counting from 0, although the file held 7.
        EXPECT_EQ(from, 6);
        EXPECT_EQ(to, 6);
        EXPECT_EQ(back.GetPointMinutes(2), 480);
        EXPECT_EQ(back.FK, 269);
        EXPECT_EQ(back.StrategyType, 2);
        EXPECT_EQ(back.GetMinPointValue(), -12.75);
        EXPECT_EQ(back.GetMaxPointValue(), 20);
    }
}

TEST(StrategyTextFileTest, ReaderCodesByLine)
{
    struct Case {
        const char* what;
        QStringList lines;
        bool accepted;
        // Acceptance and error code are separate: a file without points is refused with code 0, so
        // a caller must look at the result as well as the code.
        int lastError;
        // Only errors in the head are named here. A faulty point leaves the text empty and shows
        // up through its code alone.
        QString errorLines;
    } cases[] = {
        {"a fifth identification field is fine", File("1;1;1;0", {"60;1;20;0;0"}).replaceInStrings("1.0", "1.0;x"), true, 0, ""},
        {"maker word in lower case", File("1;1;1;0", {"60;1;20;0;0"}).replaceInStrings("Brakvel", "brakvel"), false, 1, "1=header,"},
        {"version 1.00", File("1;1;1;0", {"60;1;20;0;0"}).replaceInStrings("1.0", "1.00"), false, 1, "1=header,"},
        {"parameter data missing", File("1;1;1;0", {"60;1;20;0;0"}).replaceInStrings("269;9;21", "x;;-5"), false, 4, "3=Parameter-data,"},
        {"no point line", File("1;1;1;0", {}), false, 0, ""},
        {"one day of three days", File("1;1;3;0", {"60;1;20;0;0"}), false, 8, "5=Strategy-data,"},
        {"type 5", File("5;1;1;0", {"60;1;20;0;0"}), false, 6, "5=Strategy-data,"},
        {"clock index as text", File("1;x;1;0", {"60;1;20;0;0"}), false, 7, "5=Strategy-data,"},
        {"run mode missing", File("1;1;1", {"60;1;20;0;0"}), false, 9, "5=Strategy-data,"},
        {"week day 0", File("2;1;7;0", {"60;1;20;0;0"}), false, 16, ""},
        {"week days 1..7", File("2;1;7;0", {"60;1;20;1;1", "60;1;20;7;7"}), true, 0, ""},
        {"value 1000000", File("1;1;1;0", {"60;1;1000000;0;0"}), false, 12, ""},
        {"PARCODE 1000000", File("1;1;1;0", {"60;1;PARCODE;1000000;0;0"}), false, 12, ""},
        {"PARCODE too short", File("1;1;1;0", {"60;1;PARCODE;3;0"}), false, 12, ""},
        {"value unreadable", File("1;1;1;0", {"60;1;warm;0;0"}), false, 12, ""},
        {"mantissa 524288", File("1;1;1;0", {"60;3;524288;0;1;0;0"}), false, 12, ""},
        {"exponent 16", File("1;1;1;0", {"60;3;5;16;1;0;0"}), false, 13, ""},
        {"quantity 128", File("1;1;1;0", {"60;3;5;0;128;0;0"}), false, 14, ""},
        {"lowest mantissa and exponent", File("1;1;1;0", {"60;3;-524288;-16;127;0;0"}), true, 0, ""},
        {"variant with six fields", File("1;1;1;0", {"60;3;5;0;1;0"}), false, 0, ""},
        {"three fields", File("1;1;1;0", {"60;1;20"}), false, 10, ""},
        {"minutes missing", File("1;1;1;0", {";1;20;0;0"}), false, 10, ""},
        {"kind 2", File("1;1;1;0", {"60;2;20;0;0"}), false, 11, ""},
        {"range under type 4", File("4;1;7;0", {"60;1;20;2;5"}), true, 0, ""},
        {"range under type 3", File("3;1;7;0", {"60;1;20;2;5"}), false, 15, ""},
        {"day to 9", File("4;1;7;0", {"60;1;20;2;9"}), false, 16, ""},
        {"comments between points", File("1;1;1;0", {"60;1;20;0;0", "-note", "", "\"90\";\"1\";21;0;0"}), true, 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TStrategyTextFile file;
        // This limit decides the quantity rows: 127 passes and 128 gives code 14. The mantissa may
        // run from -524288 to 524287 and the exponent from -16 to 15, so the lowest pair is
        // accepted while 524288 or 16 is not.
        file.SetMaxQuantity(127);
        // A new object is used for each case, so no code can carry over from the case before.
        EXPECT_EQ(file.Read(c.lines), c.accepted);
        EXPECT_EQ(file.GetLastError(), c.lastError);
        EXPECT_EQ(file.GetErrorLines().toStdString(), c.errorLines.toStdString());
    }
}

TEST(StrategyTextFileTest, ErrorsAcrossTheFileAndTheImportsChecks)
{
    QStringList lines = File("7;1;1;0", {"60;1;20;0;0", "90;1;30;0;0", "120;1;PARCODE;3;0;0"});
    lines[0] = "Brakvel;Strategy";
    TStrategyTextFile file;
    EXPECT_FALSE(file.Read(lines));
    // Reading goes on after a bad head line, so both faults are reported in one pass. The last
    // error is the later one, 6 from the strategy line.
    EXPECT_EQ(file.GetErrorLines().toStdString(), "1=header,5=Strategy-data,");
    EXPECT_EQ(file.GetLineErrors(TStrategyTextFile::StrategyLine, 0), std::vector<int>{6});
    EXPECT_EQ(file.GetLastError(), 6);

    ASSERT_TRUE(file.Read(File("1;1;1;0", {"60;1;20;0;0", "90;1;30;0;0", "120;1;PARCODE;3;0;0"})));
    EXPECT_EQ(file.GetMaxPointValue(), 30); // the parameter code does not count
    EXPECT_TRUE(file.CheckPointRange(0, 10, 25));
    // Point 2 holds a parameter code, which has no number to compare and so passes any range.
    EXPECT_TRUE(file.CheckPointRange(2, 10, 25));
    EXPECT_FALSE(file.CheckPointRange(1, 10, 25));
    // The check also changes the point: the 30 that was out of range is replaced by 0.
    EXPECT_EQ(file.GetPointValue(1), 0);
    EXPECT_EQ(file.GetLineErrors(TStrategyTextFile::PointLine, 1), std::vector<int>{12});
    EXPECT_EQ(file.GetLastError(), 12);
    EXPECT_TRUE(file.MarkNoStrategy());
    EXPECT_FALSE(file.MarkNoStrategy());
    EXPECT_EQ(file.GetErrorLines().toStdString(), "3=Parameter-data,");
    EXPECT_EQ(file.GetPointQuantity(2), 0);
    // An index past the last point yields 0.
    EXPECT_EQ(file.GetPointValue(7), 0);
}

TEST(StrategyTextFileTest, APointOutOfRangeIsMarkedOnItsOwnLineAmongComments)
{
    TStrategyTextFile file;
    ASSERT_TRUE(file.Read(File("1;1;1;0", {"-first", "60;1;20;0;0", "", "-second", "90;1;30;0;0", "120;1;40;0;0"})));
    EXPECT_TRUE(file.CheckPointRange(0, 10, 35));
    EXPECT_FALSE(file.CheckPointRange(2, 10, 35));
    EXPECT_TRUE(file.GetLineErrors(TStrategyTextFile::PointLine, 1).empty());
    EXPECT_EQ(file.GetLineErrors(TStrategyTextFile::PointLine, 2), std::vector<int>{12});

    // Points built for an export are found the same way.
    TStrategyTextFile built = ExportFile(1);
    built.AddNumberPoint(60, 0, 0, 0, 20);
    built.AddNumberPoint(90, 0, 0, 0, 50);
    EXPECT_FALSE(built.CheckPointRange(1, 10, 35));
    EXPECT_EQ(built.GetLineErrors(TStrategyTextFile::PointLine, 1), std::vector<int>{12});
}
