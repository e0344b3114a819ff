/*
 * Runs the logging client against a fake server and checks its feature bits, period tables, repair
 * commands and block-by-block retrieval of logged values. The synchronous calls return a result
 * code, so their tests install a reply handler first and then compare the code, the rows and the
 * bytes received. The asynchronous tests start a request, feed it replies and read the outcome
 * from a collector that takes finished requests out of the client. The client object exists only
 * once the fixture has opened a session, and later changes to the session's version fields affect
 * the calls that follow.
 */
#include "client/ScadaClientLogging.h"
#include "foundation/TimeUtils.h"
#include "platform/sys/TestClock.h"
#include "protocol/PayloadBytes.h"
#include "protocol/ResultCodes.h"
#include "demo/server/FakeNames.h"
#include "tests/client/SessionFakes.h"
#include "tests/client/TableFixtures.h"

#include <QTimeZone>

#include <cmath>

using bkv::parvalue::TParValue3;

namespace {

using rtl::EncodeDate;

// A period-table reply: one parameter node per column, each with (day key, value) children.
Frame PeriodReply(const Frame& request, const std::vector<std::vector<std::pair<std::uint32_t, double>>>& columns)
{
    // A readable child has 12 bytes, a U32 day key and an F64 value. The 4-byte child at the end
    // of each column shows that a malformed entry is passed over without spoiling the rest of the
    // reply.
    std::vector<fake::TreeNode> nodes;
    for (const auto& column : columns) {
        fake::TreeNode node{2, {}, {}};
        for (const auto& [key, value] : column)
            node.children.push_back(Node(1, U32(key) + F64(value)));
        node.children.push_back(Node(1, U32(1))); // not 12 bytes: skipped
        nodes.push_back(node);
    }
    return Frame{request.requestId, 0, Message('L', 17, Zeros(4)), true, fake::EncodeTree(nodes)};
}

class LoggingClient : public TableFixture {
protected:
    // The client is built last, on a session whose versions are already set. The default 146.17 is
    // the version from which feature bit 4 is reported; 146.16 lacks it.
    void OpenSession(std::uint16_t protocol, std::uint16_t minor = 0, std::uint32_t full = MakeServerVersion(146, 17))
    {
        asServerSession = true;
        Open(protocol, full);
        session->ServerInfo.ProtocolMinor = minor;
        session->RequestTimeoutMs = 300;
        logging = std::make_unique<TScadaClientLogging>(session.get());
    }
    void TearDown() override
    {
        // The client goes first because it was given a raw pointer to the session. Clock and zone
        // are reset here and not in the tests, so a test that stops at a failed assertion leaves
        // neither behind.
        logging.reset();
        rtl::SetClock({});
        UseSystemTimeZone();
        TableFixture::TearDown();
    }
    std::int32_t Table(std::uint32_t kind, rtl::TDateTime start, rtl::TDateTime end, std::vector<TLogPeriodRow>& rows)
    {
        return logging->RequestPeriodTable(kind, {TLogTableItem{5, 100, 7, 0, 1}}, rows, start, end);
    }

    std::unique_ptr<TScadaClientLogging> logging;
};

// Bits 1 and 2 come, go and come back with the protocol. Bit 1 is there at 138.53 and 139, gone at
// 140.0 and 143.5, and back at 143.6; bit 2 is there at 138.52, gone at 140.0 and back at 144.1. A
// plain "at least" comparison would claim features for servers in the gap.
TEST_F(LoggingClient, FeatureBitsByServerVersion)
{
    OpenSession(146);
    const struct {
        std::uint16_t major, minor;
        std::uint32_t bits;
    } cases[] = {{138, 52, 2}, {138, 53, 3}, {139, 65535, 3}, {140, 0, 0}, {143, 5, 0},
                 {143, 6, 1},  {144, 0, 1},  {144, 1, 3}};
    for (const auto& c : cases) {
        session->ServerInfo.ProtocolVersion = c.major;
        session->ServerInfo.ProtocolMinor = c.minor;
        session->ServerInfo.ServerVersion = MakeServerVersion(146, 16);
        // The argument is a mask. With 138.53 the bits are 3, so asking for 2 gives 2; with 143.6
        // they are 1, so asking for 2 gives 0. Bit 4 follows the full server version alone.
        EXPECT_EQ(logging->GetSupport(7), c.bits) << c.major << "." << c.minor;
        session->ServerInfo.ServerVersion = MakeServerVersion(146, 17);
        EXPECT_EQ(logging->GetSupport(7), c.bits | 4) << c.major << "." << c.minor;
        EXPECT_EQ(logging->GetSupport(2), c.bits & 2);
    }
    session->LinkUp = false;
    EXPECT_EQ(logging->GetSupport(7), 0u);
    std::vector<TLogPeriodRow> rows;
    EXPECT_EQ(logging->QueryPeriodTable(1, {}, rows, 0, 0), EC_NOTSUPPORTED);
    session->LinkUp = true;
}

TEST_F(LoggingClient, PeriodTablesByDayAndByMonth)
{
    OpenSession(146);
    const double march2 = EncodeDate(2024, 3, 2);
    // One reply serves the day and the month table. The key in column 2 is 11 March, past the end
    // of the day table, so that column still gets its cells but none of them is set.
    server.On('L', 17, [march2](FakeServer& s, const Frame& request) {
        s.Send(PeriodReply(request, {{{std::uint32_t(march2), 1.5}, {std::uint32_t(march2), 2.5}},
                                     {{std::uint32_t(march2 - 1), NAN}, {std::uint32_t(march2 + 1), 3.0}},
                                     {{std::uint32_t(march2 + 9), 4.0}}}));
    });
    std::vector<TLogPeriodRow> rows;
    // Both ends are cut to whole days, so 1 March 0.7 and 3 March 0.2 go out as the keys of 1 and
    // 3 March. Both ends get a row, which makes three.
    ASSERT_EQ(Table(1, EncodeDate(2024, 3, 1) + 0.7, EncodeDate(2024, 3, 3) + 0.2, rows), EC_OK);
    EXPECT_EQ(server.ReceivedWith('L', 17)[0].payload,
              Message('L', 17, U32(std::uint32_t(march2 - 1)) + U32(std::uint32_t(march2 + 1)) + U16(1) + U16(1) +
                                   U32(5) + U32(100) + U32(7) + U16(0) + QByteArray(1, 1)));
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].Time, EncodeDate(2024, 3, 1));
    EXPECT_EQ(rows[2].Time, EncodeDate(2024, 3, 3));
    ASSERT_EQ(rows[1].Cells.size(), 3u); // one cell per column of the reply
    EXPECT_EQ(rows[1].Cells[0].AsDouble(), 2.5); // the later of two values
    EXPECT_EQ(rows[0].Cells[1].IsSet, 0u);       // NaN leaves the cell absent
    EXPECT_EQ(rows[2].Cells[1].AsDouble(), 3.0);
    EXPECT_EQ(rows[1].Cells[2].IsSet, 0u);       // outside the table

    rows.clear();
    // Months are counted by the calendar with both ends included: 31 January to 1 March gives
    // January, February and March. The key of 2 March falls into the March row, hence 2.5 again.
    ASSERT_EQ(Table(3, EncodeDate(2024, 1, 31), EncodeDate(2024, 3, 1), rows), EC_OK);
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[1].Time, EncodeDate(2024, 2, 1));
    EXPECT_EQ(rows[2].Time, EncodeDate(2024, 3, 1));
    EXPECT_EQ(rows[2].Cells[0].AsDouble(), 2.5);

    rows.clear();
    // A range that ends before it starts is an empty table, not an error.
    EXPECT_EQ(Table(1, EncodeDate(2024, 3, 3), EncodeDate(2024, 3, 1), rows), EC_OK);
    EXPECT_TRUE(rows.empty());
    // Rows times columns are bounded before anything is allocated.
    EXPECT_EQ(Table(0, EncodeDate(1900, 1, 1), EncodeDate(2400, 1, 1), rows), EC_INVALIDPACKETSIZE);
    EXPECT_TRUE(rows.empty());
    EXPECT_EQ(Table(6, EncodeDate(2024, 3, 1), EncodeDate(2024, 3, 1), rows), EC_NOTSUPPORTED);
}

TEST_F(LoggingClient, PeriodTableFailures)
{
    OpenSession(146);
    std::vector<TLogPeriodRow> rows;
    server.On('L', 17, [](FakeServer& s, const Frame& request) { s.Answer(request, Message('L', 3, Zeros(13))); });
    EXPECT_EQ(Table(1, 45000, 45001, rows), EC_ERROR);
    server.On('L', 17, [](FakeServer& s, const Frame& request) { s.Answer(request, Message('L', 17, Zeros(6))); });
    // Two stale rows are put in, so an empty vector afterwards proves that the call cleared it.
    rows.resize(2);
    // An answer without a readable table is an empty one, never the rows of an earlier answer.
    EXPECT_EQ(Table(1, 45000, 45001, rows), EC_OK);
    EXPECT_TRUE(rows.empty());
    server.Ignore('L', 17);
    EXPECT_EQ(Table(1, 45000, 45001, rows), EC_UNKNOWNERROR);
    EXPECT_TRUE(rows.empty());
}

// Builds items that can be told apart in both wire forms: item 2, for example, is thirty-two bytes
// of 3 followed by the words 102 and 1. The count goes into Options only. The loop fills MaxItems
// slots whatever the count is, so RepairOf(21) carries an excessive count but no 21st item.
TLogRepairRequest RepairOf(std::uint32_t items)
{
    TLogRepairRequest r;
    r.Terminal = 0x00010005;
    r.Start = 45000.25;
    r.End = 45001.75;
    r.Mode = 3;
    PutU32(r.Options, items);
    for (std::uint32_t i = 0; i < TLogRepairRequest::MaxItems; ++i) {
        std::uint8_t* item = r.Area + i * TLogRepairRequest::ItemSize;
        std::fill(item, item + 32, static_cast<std::uint8_t>(i + 1));
        PutU16(item + 32, static_cast<std::uint16_t>(100 + i));
        PutU16(item + 34, static_cast<std::uint16_t>(1 + i % 2));
    }
    return r;
}

TEST_F(LoggingClient, RepairCommandsInBothForms)
{
    OpenSession(144);
    server.On('L', 18, [](FakeServer& s, const Frame& request) { s.Answer(request, Message('L', 18)); });
    EXPECT_EQ(logging->RequestLogRepair(RepairOf(20), 1), EC_OK);
    // The head takes 34 bytes: message 2, zeros 4, terminal 4, two times of 8, mode 4 and count 4.
    // Twenty items of 32 bytes add 640, which makes 674. The two words behind each item's 32 bytes
    // are not sent in this form.
    QByteArray full = Message('L', 18, Zeros(4) + U32(0x00010005) + F64(45000.25) + F64(45001.75) + U32(3) + U32(20));
    for (int i = 0; i < 20; ++i)
        full += QByteArray(32, char(i + 1));
    EXPECT_EQ(WaitFor('L', 18).back().payload, full);
    EXPECT_EQ(full.size(), 674);

    EXPECT_EQ(logging->RequestLogRepair(RepairOf(21), 1), EC_BADPARAMETER);
    EXPECT_EQ(logging->RequestLogRepair(RepairOf(1), 3), EC_BADPARAMETER);
    server.On('L', 18, [](FakeServer& s, const Frame& request) { s.Answer(request, Message('L', 3, Zeros(13))); });
    EXPECT_EQ(logging->RequestLogRepair(RepairOf(2), 1), EC_ERROR);
    server.Ignore('L', 18);
    EXPECT_EQ(logging->RequestLogRepair(RepairOf(2), 1), EC_UNKNOWNERROR);
    // Three and not five: the calls with 20, 2 and 2 items arrived, while the two refused with
    // EC_BADPARAMETER were never sent.
    EXPECT_EQ(server.ReceivedWith('L', 18).size(), 3u);

    session->ServerInfo.ProtocolVersion = 143;
    server.ClearReceived();
    EXPECT_EQ(logging->RequestLogRepair(RepairOf(20), 1), EC_OK);
    // Protocol 143 gets the low word of the terminal, 5 out of 0x00010005, so the head shrinks to
    // 32 bytes. Each item is just its two words, and 32 + 20 x 4 makes 112.
    QByteArray legacy = Message('L', 18, Zeros(4) + U16(5) + F64(45000.25) + F64(45001.75) + U32(3) + U32(20));
    for (int i = 0; i < 20; ++i)
        legacy += U16(static_cast<std::uint16_t>(100 + i)) + U16(static_cast<std::uint16_t>(1 + i % 2));
    EXPECT_EQ(WaitFor('L', 18).back().payload, legacy);
    EXPECT_EQ(legacy.size(), 112);
}

// ---- asynchronous retrieval ----

TLogDataRequest Request(int parameters, int ranges)
{
    TLogDataRequest d;
    // Ranges are consecutive days and parameters count up from 10, so start time and parameter
    // number identify a block; Request(3, 2) makes six of them.
    for (int r = 0; r < ranges; ++r)
        d.TimeRanges.push_back({EncodeDate(2024, 3, 1) + r, EncodeDate(2024, 3, 2) + r});
    for (int p = 0; p < parameters; ++p) {
        TLogParItem item;
        item.Terminal = 5;
        item.ScadaGroupID = 100;
        item.ParID = 10 + static_cast<std::uint32_t>(p);
        d.Parameters.push_back({item});
    }
    d.DefaultItem.Numbers[0] = 1.0;
    return d;
}

// A data reply of 16-byte records (stamp as UTC, value).
QByteArray DataReply(std::uint32_t tag, const std::vector<std::pair<double, double>>& records, int count = -1)
{
    QByteArray body;
    for (const auto& [stamp, value] : records)
        body += F64(LocalToUniversalTime(stamp)) + F64(value);
    // The head is 22 bytes, with the tag at byte 2 and the record count at byte 20. A negative
    // count writes the true number of records; any other is written as given, so a test can claim
    // more than follow.
    return Message('L', 15, U32(tag) + Zeros(14) + U16(count < 0 ? records.size() : count) + body);
}

// Collects requests in the order in which they complete. The callback holds a pointer to this
// object, which therefore has to stay in place and alive while a request can still complete.
struct Completions {
    std::vector<std::uint32_t> keys;
    std::vector<TLogDataRequest> results;
    TScadaClientLogging* client = nullptr;
    void Done(TScadaClientLogging* c, TLogRequestEntry* entry)
    {
        // The key is noted before TakeRequest removes the request from the pending ones; the entry
        // is not used after that.
        keys.push_back(entry->Key);
        TLogDataRequest taken;
        c->TakeRequest(entry->Key, taken);
        results.push_back(std::move(taken));
    }
    TLogRequestCallback Method() { return TLogRequestCallback(this, &Completions::Done); }
};

TEST_F(LoggingClient, BlocksGoOutOneByOneInParameterOrder)
{
    OpenSession(146);
    const double t = EncodeDate(2024, 3, 1) + 0.5;
    // The tag is copied back from bytes 2 to 4 of the request. Three bytes are enough here, as the
    // tags of key 1 start at 1024 and grow by single steps.
    server.On('L', 12, [t](FakeServer& s, const Frame& request) {
        s.Send(Unsolicited(DataReply(static_cast<std::uint8_t>(request.payload[2]) |
                                         (static_cast<std::uint8_t>(request.payload[3]) << 8) |
                                         (static_cast<std::uint8_t>(request.payload[4]) << 16),
                                     {{t, 1.0}, {t, 2.0}, {t + 1.0 / 24, NAN}, {t + 2.0 / 24, 3.0}})));
    });
    Completions done;
    const std::uint32_t key = logging->StartLogRequest(Request(3, 2), done.Method());
    EXPECT_EQ(key, 1u);
    ASSERT_TRUE(PumpUntil([&] { return done.keys.size() == 1; }));
    const auto blocks = server.ReceivedWith('L', 12);
    ASSERT_EQ(blocks.size(), 6u);
    // The number added to key x 1024 lags behind: the first two blocks both carry 0, the third
    // carries 1 and the sixth 4, tag 1028. This is why a reply to a second block still uses tag
    // 1024.
    const std::uint32_t fields[] = {0, 0, 1, 2, 3, 4};
    const std::pair<std::uint32_t, int> order[] = {{10, 0}, {10, 1}, {11, 0}, {11, 1}, {12, 0}, {12, 1}};
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(blocks[i].payload.mid(2, 4), U32(1024 + fields[i])) << i;
        EXPECT_EQ(blocks[i].payload.mid(34, 4), U32(order[i].first)) << i;
        EXPECT_EQ(blocks[i].payload.mid(10, 8),
                  F64(LocalToUniversalTime(EncodeDate(2024, 3, 1) + order[i].second))) << i;
    }
    EXPECT_EQ(blocks[0].payload, Message('L', 12, U32(1024) + U16(1) + U16(34464) +
                                                      F64(LocalToUniversalTime(EncodeDate(2024, 3, 1))) +
                                                      F64(LocalToUniversalTime(EncodeDate(2024, 3, 2))) + U32(5) +
                                                      U32(100) + U32(10) + Zeros(2)));
    const TLogDataRequest& result = done.results[0];
    ASSERT_EQ(result.Results.size(), 3u);
    const TLogBlockResult& first = result.Results[0][0];
    EXPECT_EQ(first.Mark, TLogBlockResult::MarkReceived);
    ASSERT_EQ(first.Values.size(), 2u); // the repeated stamp and the NaN are skipped
    EXPECT_EQ(TParValue3::as_double(&first.Values[1]), 3.0);
    EXPECT_EQ(first.Values[0].stamp, DateTimeToSeconds2000(t));
    EXPECT_TRUE(logging->Requests.empty());
}

TEST_F(LoggingClient, KeysCountFromOneWhileRequestsArePending)
{
    OpenSession(146);
    Completions done;
    EXPECT_EQ(logging->StartLogRequest(Request(1, 1), done.Method()), 1u);
    EXPECT_EQ(logging->StartLogRequest(Request(1, 1), done.Method()), 2u);
    TLogDataRequest out;
    EXPECT_TRUE(logging->TakeRequest(1, out));
    EXPECT_TRUE(logging->TakeRequest(2, out));
    EXPECT_FALSE(logging->TakeRequest(2, out));
    // With nothing pending, numbering starts again at 1. An empty description starts nothing and
    // returns 0, which cannot be mistaken for a key because keys begin at 1.
    EXPECT_EQ(logging->StartLogRequest(Request(1, 1), done.Method()), 1u);
    EXPECT_EQ(logging->StartLogRequest(TLogDataRequest(), done.Method()), 0u);
}

TEST_F(LoggingClient, RepliesOutOfRangeShortOrFailedAndSilentServers)
{
    OpenSession(146);
    // A wall clock that stands on 10 March 2024 until the test moves it, and a tick that moves
    // only with the test.
    auto clock = std::make_shared<double>(EncodeDate(2024, 3, 10));
    // The function stays installed until TearDown, when this test's locals are gone; sharing the
    // value keeps it alive that long.
    rtl::SetClock([clock] { return *clock; });
    sys::TestClock ticks;
    logging->ReplyTimeoutMs = 400;
    Completions done;
    const std::uint32_t key = logging->StartLogRequest(Request(1, 4), done.Method());
    ASSERT_EQ(key, 1u);
    WaitFor('L', 12);
    const double now = EncodeDate(2024, 3, 10);
    // Ahead of the request, unknown key, too short: ignored.
    Deliver(Unsolicited(DataReply(1024 + 5, {{now, 1}})));
    Deliver(Unsolicited(DataReply(9 * 1024, {{now, 1}})));
    Deliver(Unsolicited(Message('L', 15, U32(1024) + Zeros(12))));
    // The next block goes out only when the current one is settled, so a count still at 1 shows
    // that none of the three replies was accepted. The last one has 18 bytes and ends before the
    // count field at byte 20.
    EXPECT_EQ(server.ReceivedWith('L', 12).size(), 1u);
    // Stamps before 2000 or more than 100 days ahead are skipped; the count claims more records
    // than the payload holds.
    Deliver(Unsolicited(DataReply(1024, {{EncodeDate(1999, 12, 31), 1}, {now - 1, 2}, {now + 101, 3}}, 9)));
    ASSERT_EQ(WaitFor('L', 12, 2).size(), 2u);
    // An error reply fails its block and the request goes on.
    Deliver(Unsolicited(Message('L', 3, U32(1024) + Zeros(9))));
    ASSERT_EQ(WaitFor('L', 12, 3).size(), 3u);
    // The server falls silent: the block fails once the reply time-out has passed by the tick, and
    // the next goes out. The wall clock set an hour forward, as when summer time begins, fails no
    // block early; set back, as when it ends, holds none late.
    const auto blocksSent = [&] { return logging->Requests.at(0)->Description.Results.at(0).size(); };
    *clock += 1.0 / 24;
    // With the time-out at 400, 399 leaves the third block open and one more fails it. Sending the
    // fourth then adds its entry to Results.
    ticks.Advance(399);
    EXPECT_EQ(blocksSent(), 3u) << "the third block failed before its time-out";
    ticks.Advance(1);
    EXPECT_EQ(blocksSent(), 4u);
    ASSERT_EQ(WaitFor('L', 12, 4).size(), 4u);
    *clock -= 1.0 / 24;
    ticks.Advance(400);
    // Completion takes the request out of Requests, so from here the outcome is read from the
    // collector and no longer through blocksSent.
    ASSERT_TRUE(PumpUntil([&] { return done.keys.size() == 1; })) << "the fourth block did not fail on time";
    const auto& blocks = done.results[0].Results[0];
    ASSERT_EQ(blocks.size(), 4u);
    EXPECT_EQ(blocks[0].Mark, TLogBlockResult::MarkReceived);
    // Only the record of 9 March, a day before the clock, is kept. The six further records that
    // the count of 9 claims add nothing.
    ASSERT_EQ(blocks[0].Values.size(), 1u);
    EXPECT_EQ(TParValue3::as_double(&blocks[0].Values[0]), 2.0);
    EXPECT_EQ(blocks[1].Mark, TLogBlockResult::MarkFailed);
    EXPECT_EQ(blocks[2].Mark, TLogBlockResult::MarkFailed);
    EXPECT_EQ(blocks[3].Mark, TLogBlockResult::MarkFailed);
}

// When summer time ends the clock reads 02:00-02:59 twice; the samples of both readings come in
// their universal order, each with its own value, stamped with the local clock's time.
TEST_F(LoggingClient, BothReadingsOfTheHourTheClockRepeatsAreKept)
{
    SetLocalTimeZone(QTimeZone("Europe/Amsterdam"));
    // The clock stands a day after the samples, because stamps more than 100 days ahead of it are
    // dropped. The request asks for 1 March 2024, yet the samples of 2027 are kept: its range does
    // not filter them.
    rtl::SetClock([] { return EncodeDate(2027, 11, 1); });
    OpenSession(146);
    Completions done;
    const std::uint32_t key = logging->StartLogRequest(Request(1, 1), done.Method());
    ASSERT_EQ(key, 1u);
    WaitFor('L', 12);
    // 00:00-01:45 UTC every quarter of an hour, the second record again: 02:00-02:45 summer time,
    // then 02:00-02:45 winter time.
    const double quarter = 1.0 / 96;
    QByteArray body;
    std::vector<double> sent;
    for (int i = 0; i < 8; ++i) {
        // A quarter of an hour is not exact as a fraction of a day; the added half second keeps a
        // stamp from falling into the minute before.
        const double universal = EncodeDate(2027, 10, 31) + i * quarter + 0.5 / 86400;
        body += F64(universal) + F64(10.0 + i);
        sent.push_back(10.0 + i);
        // This repeat has the same universal stamp as the record before it, so its 99.0 is
        // dropped. The sample at i = 4 shares only its clock time with i = 0, as 01:00 UTC in
        // winter and 00:00 UTC in summer both read 02:00. Dropping every repeated local stamp
        // would lose it.
        if (i == 1)
            body += F64(universal) + F64(99.0);
    }
    Deliver(Unsolicited(Message('L', 15, U32(key * 1024) + Zeros(14) + U16(9) + body)));
    ASSERT_EQ(done.results.size(), 1u);
    const TLogBlockResult& block = done.results[0].Results[0][0];
    std::vector<double> values;
    std::vector<ParStamp> clockMinutes;
    for (const TParValue3& v : block.Values) {
        values.push_back(TParValue3::as_double(&v));
        clockMinutes.push_back(v.stamp % 86400 / 60);
    }
    EXPECT_EQ(values, sent);
    EXPECT_EQ(clockMinutes, (std::vector<ParStamp>{120, 135, 150, 165, 120, 135, 150, 165}));
    EXPECT_EQ(block.Values.front().stamp / 86400, block.Values.back().stamp / 86400);
}

TEST_F(LoggingClient, ADroppedLinkCompletesEveryPendingRequest)
{
    OpenSession(146);
    Completions done;
    logging->StartLogRequest(Request(2, 2), done.Method());
    logging->StartLogRequest(Request(1, 1), done.Method());
    WaitFor('L', 12, 2);
    server.CloseLink();
    ASSERT_TRUE(PumpUntil([&] { return done.keys.size() == 2; }, 3000));
    EXPECT_EQ(done.keys, (std::vector<std::uint32_t>{1, 2}));
    for (const TLogDataRequest& r : done.results)
        for (const auto& parameter : r.Results)
            for (const TLogBlockResult& block : parameter)
                EXPECT_EQ(block.Mark, TLogBlockResult::MarkFailed);
    // Only the first block of each request had gone out, yet all 2 x 2 results are present and
    // marked failed, including those of blocks never sent.
    EXPECT_EQ(done.results[0].Results.size(), 2u);
    EXPECT_EQ(done.results[0].Results[1].size(), 2u);
    EXPECT_TRUE(logging->Requests.empty());
}

} // namespace

namespace {

TEST_F(LoggingClient, RecordLayoutsFollowTheServerGeneration)
{
    rtl::SetClock([] { return EncodeDate(2024, 3, 10); });
    const double t = EncodeDate(2024, 3, 9);
    const auto record = [](double stamp, double value) { return F64(LocalToUniversalTime(stamp)) + F64(value); };
    const struct {
        std::uint16_t protocol;
        std::uint32_t full;
        // At protocol 146 six bytes come before the count, at 139 none. The first body makes a
        // message of 14 + 8 + 64 = 86 bytes, which equals 2 x 32 + 22; the second makes 14 + 8 +
        // 33 = 55 and is read as 16-byte records.
        QByteArray body; // from byte 14
        std::vector<double> values;
    } cases[] = {
        // From 146.17 a length of count x 32 + 22 means 32-byte records.
        {146, MakeServerVersion(146, 17), Zeros(6) + U16(2) + record(t, 1) + Zeros(16) + record(t + 0.1, 2) + Zeros(16),
         {1, 2}},
        // Any other length: 16-byte records.
        {146, MakeServerVersion(146, 17), Zeros(6) + U16(2) + record(t, 1) + record(t + 0.1, 2) + Zeros(1), {1, 2}},
        {146, MakeServerVersion(146, 16), Zeros(6) + U16(1) + record(t, 1) + Zeros(16), {1}},
        // Below protocol 140 the records carry their stamps only.
        {139, MakeServerVersion(146, 17), U16(2) + record(t, 1) + record(t + 0.1, 2), {}},
    };
    OpenSession(146);
    for (const auto& c : cases) {
        session->ServerInfo.ProtocolVersion = c.protocol;
        session->ServerInfo.ServerVersion = c.full;
        Completions done;
        // The request is pending as soon as this returns, so the reply can be delivered without
        // waiting for the block to reach the server.
        const std::uint32_t key = logging->StartLogRequest(Request(1, 1), done.Method());
        Deliver(Unsolicited(Message('L', 15, U32(key * 1024) + Zeros(8) + c.body)));
        ASSERT_EQ(done.results.size(), 1u);
        const TLogBlockResult& block = done.results[0].Results[0][0];
        // A reply without values, as in the protocol 139 case, still counts as received and not as
        // failed.
        EXPECT_EQ(block.Mark, TLogBlockResult::MarkReceived);
        std::vector<double> values;
        for (const TParValue3& v : block.Values)
            values.push_back(TParValue3::as_double(&v));
        EXPECT_EQ(values, c.values) << c.protocol << " " << c.body.size();
    }
}

} // namespace
