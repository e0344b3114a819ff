/*
 * Checks the text OdhReplyDump makes of a logging reply in its Concise, Verbose and FlowDir forms.
 * Reply and Counting build replies with predictable times and values, Lines turns them into text,
 * and ValueLines picks out the sample numbers to show which samples were written. No session is
 * needed: the dump is given a null pointer.
 */
#include "foundation/ParStamp.h"
#include "reports/odh/OdhReplyDump.h"
#include "tests/reports/LogDataSamples.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace bkv;

namespace {

// A reply of `series` series on terminal 4, series i holding `rows[i]`.
TLogDataRequest Reply(std::uint32_t number, const std::vector<TLogBlockResult>& rows)
{
    TLogDataRequest reply;
    reply.RequestWord = number;
    reply.TimeRanges.push_back({0, 1});
    for (std::size_t i = 0; i < rows.size(); ++i) {
        TLogParItem item;
        item.Terminal = 4;
        item.Words[0] = 60;
        item.Words[1] = 1;
        item.ScadaGroupID = 42;
        item.ParID = static_cast<std::uint32_t>(i + 1);
        reply.Parameters.push_back({item});
        reply.Results.push_back({rows[i]});
    }
    return reply;
}

TLogBlockResult Counting(int n)
{
    std::vector<std::pair<ParStamp, double>> samples;
    // Sample j lies j minutes after 86400, which is 2000-01-02 00:00, so the tenth stands at 86400
    // + 540 = 86940, or 00:09.
    for (int j = 0; j < n; ++j)
        samples.emplace_back(86400 + 60 * j, j);
    return Row(samples);
}

QStringList ValueLines(const QStringList& lines)
{
    QStringList values;
    // A sample line has four blanks, a four-digit number and a colon at index 8. The size is
    // tested first because at(8) needs nine characters.
    for (const QString& line : lines)
        if (line.size() > 8 && line.startsWith(QLatin1String("    0")) && line.at(8) == QLatin1Char(':'))
            values << line.mid(4, 4);
    return values;
}

TEST(OdhReplyDump, ConciseWritesTheFirstAndLastLines)
{
    const OdhReplyDump dump(nullptr, 3);
    const QStringList five = dump.Lines(Reply(2, {Counting(5)}), OdhReplyDump::Concise, 3);
    // Three from each end overlap at 0003 when there are five samples, and it is written once; ten
    // samples leave out 0004 to 0007.
    EXPECT_EQ(ValueLines(five), QStringList({"0001", "0002", "0003", "0004", "0005"}));
    const QStringList ten = dump.Lines(Reply(2, {Counting(10)}), OdhReplyDump::Concise, 3);
    EXPECT_EQ(ValueLines(ten), QStringList({"0001", "0002", "0003", "0008", "0009", "0010"}));
    EXPECT_EQ(ten.mid(0, 4), QStringList({"OdhGraphDataProcessor::output_reply concise", "  requestid: 2",
                                          "  #series  : 1", "  ------------------"}));
    EXPECT_TRUE(ten.contains(QStringLiteral("    from       : 2000-01-02 00.00.00")));
    EXPECT_TRUE(ten.contains(QStringLiteral("    till       : 2000-01-02 00.09.00")));
    EXPECT_TRUE(ten.filter(QStringLiteral("    0010: 86940 => ")).size() == 1) << ten.join('\n').toStdString();
    EXPECT_EQ(ValueLines(dump.Lines(Reply(2, {Counting(10)}), OdhReplyDump::Verbose, 3)).size(), 10);
}

TEST(OdhReplyDump, RowsNotOkayOrEmpty)
{
    TLogBlockResult failed = Counting(3);
    failed.Mark = TLogBlockResult::MarkFailed;
    // A failed row shows neither count nor values although it holds three samples, and a lone NAN
    // counts as no value.
    const QStringList lines =
        OdhReplyDump(nullptr, 3).Lines(Reply(1, {failed, Row({{100, NAN}})}), OdhReplyDump::Verbose, 3);
    const QStringList expected = {
        "OdhGraphDataProcessor::output_reply verbose", "  requestid: 1", "  #series  : 2", "  ------------------",
        "    series     : 1", "    terminalid : 4", "    fk_groupid : 60", "    scadagrpid : 42",
        "    groupno    : 1", "    parameterid: 1", "    not okay   ", "    --------------------------",
        "    series     : 2", "    terminalid : 4", "    fk_groupid : 60", "    scadagrpid : 42",
        "    groupno    : 1", "    parameterid: 2", "    #values    : 0", "    --------------------------"};
    EXPECT_EQ(lines, expected);
}

TEST(OdhReplyDump, FlowDirOnlyForTheDayAndWeekWindows)
{
    std::vector<TLogBlockResult> rows(12, Counting(2));
    // The week and day windows agree: week 48 starts on day 47 * 7 + 1 = 330 and ends on day 336,
    // so 330 is written and 337 is not. Series 4 and 7 are positions 3 and 6 counted from 0, the
    // flow direction and flow of the daily figures.
    EXPECT_TRUE(OdhReplyDump(nullptr, 3).Lines(Reply(48, rows), OdhReplyDump::FlowDir, 3).isEmpty());
    EXPECT_TRUE(OdhReplyDump(nullptr, 2).Lines(Reply(47, rows), OdhReplyDump::FlowDir, 3).isEmpty());
    EXPECT_TRUE(OdhReplyDump(nullptr, 1).Lines(Reply(337, rows), OdhReplyDump::FlowDir, 3).isEmpty());
    const QStringList week = OdhReplyDump(nullptr, 2).Lines(Reply(48, rows), OdhReplyDump::FlowDir, 3);
    EXPECT_EQ(week.filter(QStringLiteral("    series     : ")),
              QStringList({"    series     : 4", "    series     : 7"}));
    EXPECT_FALSE(week.join('\n').contains(QStringLiteral("#series")));
    EXPECT_FALSE(OdhReplyDump(nullptr, 1).Lines(Reply(330, rows), OdhReplyDump::FlowDir, 3).isEmpty());
}

} // namespace
