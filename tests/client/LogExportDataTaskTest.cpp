/*
 * Runs log export tasks against a fake server and checks both the requests they send and the rows,
 * date format or failure code they end with. A test picks the dialect through the protocol
 * version, installs a handler for 'L'21, then starts a task and pumps events until the task is
 * destroyed. A started task deletes itself, so its overrides copy the results into an Outcome
 * owned by the fixture, and the assertions read that copy. Text exports may first send a probe for
 * a known date, whose reply shows the order in which the server writes day, month and year.
 */
#include "client/LogExportDataTask.h"

#include "foundation/NaNCodes.h"
#include "foundation/TimeUtils.h"
#include "foundation/UniversalClock.h"
#include "model/KPTObject.h"
#include "platform/rtl/AnsiString.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/DateTimeFormat.h"
#include "protocol/ResultCodes.h"
#include "demo/server/FakeNames.h"
#include "tests/protocol/ConnectionFixtures.h"

#include <QTimeZone>

#include <cmath>
#include <cstring>

namespace {

// Day 31 cannot be a month and 2000 can only be the year, so the order of the parts can be read
// off this date however the server writes it. The handlers also recognise a probe by this start
// time.
const double ProbeTime = rtl::EncodeDate(2000, 12, 31);
// The fixture freezes the clock at this moment. It lies at midnight, so a row of 2 March 10:00
// falls after a range that ends now.
const double Now = rtl::EncodeDate(2022, 3, 2);

double At(int year, int month, int day, int hour, int minute)
{
    return rtl::EncodeDate(year, month, day) + rtl::EncodeTime(hour, minute, 0, 0);
}

// Copies instead of casting a pointer, because fields sit at unaligned offsets such as 7 or 15.
// Nothing checks the bounds: the caller must know that offset plus the size of T fits in the
// bytes.
template <typename T>
T Read(const QByteArray& bytes, int offset)
{
    T value{};
    std::memcpy(&value, bytes.constData() + offset, sizeof value);
    return value;
}

// What a task left behind when it ended.
struct Outcome {
    bool completed = false;
    // Stays 0 unless Failed was called, which is how a test tells that no failure was reported.
    std::int32_t failure = 0;
    bool deleted = false;
    std::vector<TDataRow> rows;
    QString dateFormat;

    // Waits for destruction and not for `completed`, since Completed runs while the task still
    // exists. Once this is true the task no longer uses the connection or this outcome.
    bool Ended() const { return deleted; }
};

class TTestExportTask : public TLogExportDataTask {
public:
    TTestExportTask(TScadaConnection* connection, Outcome& outcome) : TLogExportDataTask(connection), outcome(outcome)
    {
        ReplyTimeoutMs = 5000;
    }
    // Writes through the reference on every deletion, also when a test deletes a task that never
    // started. The outcome must therefore outlive the task and be reset before it serves another
    // one.
    ~TTestExportTask() override { outcome.deleted = true; }

protected:
    void Completed() override
    {
        outcome.completed = true;
        Keep();
    }
    void Failed(std::int32_t code) override
    {
        outcome.failure = code;
        Keep();
    }
    // Fills only what the legacy test reads back: the low 16 bits of ParID at offset 0 and the
    // kind in byte 53, the last byte of a 54-byte descriptor.
    void FillLegacyDescriptor(const TLogParameterItem& item, std::uint8_t* destination) override
    {
        const auto number = static_cast<std::uint16_t>(item.ParID);
        std::memcpy(destination, &number, 2);
        destination[53] = item.Kind;
    }

private:
    // Copies the rows themselves and not the pointers in Rows, because the task is gone by the
    // time a test looks at them.
    void Keep()
    {
        for (const auto& row : Rows)
            outcome.rows.push_back(*row);
        outcome.dateFormat = DateFormat;
    }
    Outcome& outcome;
};

// A message 'L'21 with its data stream, for the task subscribed under `handle` (tree dialect) or
// as the reply to `request` (legacy dialect).
Frame DataFrame(const QByteArray& stream, std::uint32_t requestId, std::uint32_t handle = 0)
{
    Frame frame;
    frame.requestId = requestId;
    frame.handleWord = handle;
    frame.payload = Message('L', 21, {0, 0, 0, 0});
    frame.hasStream = true;
    frame.stream = stream;
    return frame;
}

Frame TaskData(const Frame& request, const QByteArray& stream)
{
    return DataFrame(stream, 0xFFFFFFF0, request.handleWord); // no request waits for it
}

QByteArray Text(const QString& text) { return rtl::StringToAnsi(text); }

// `fromOffset` is where the dialect keeps the range start: 7 in the tree dialect, 10 in the legacy
// one. Exact comparison works because the probe's date is sent without conversion to universal
// time.
bool IsProbe(const Frame& request, int fromOffset) { return Read<double>(request.payload, fromOffset) == ProbeTime; }

double Cell(const TDataRow& row, int i) { return row.Cells[static_cast<std::size_t>(i)].AsDouble(); }
// Tells an empty cell from one that was filled with 0.0 or a NaN, which the value alone does not
// show.
bool CellSet(const TDataRow& row, int i) { return row.Cells[static_cast<std::size_t>(i)].IsSet != 0; }

class LogExport : public ::testing::Test {
protected:
    void SetUp() override
    {
        rtl::SetClock([] { return Now; });
        connection = MakeTcpConnection(server);
        ASSERT_TRUE(Connect(*connection));
    }
    void TearDown() override
    {
        // The link goes down while the fixed clock is still in place; then the clock is dropped so
        // that it does not leak into later tests.
        connection->SetOnline(false);
        rtl::SetClock({});
    }

    // A task over [2022-03-01 00:00, `to`] with items A, B, C (keys 1, 2, 1).
    TTestExportTask* NewTask(double to = Now)
    {
        // The caller holds a raw pointer only until a successful start; from then on the task owns
        // itself.
        auto* task = new TTestExportTask(connection.get(), outcome);
        task->FromTime = rtl::EncodeDate(2022, 3, 1);
        task->ToTime = to;
        // Times are in days, so this is one hour.
        task->Interval = 1.0 / 24;
        // The arguments are key, a second number, kind and ParID. A and C share key 1 on purpose,
        // so that grouping by key in the legacy dialect has two items to join that are not
        // neighbours.
        task->AddParameter(1, 11, 2, 101);
        task->AddParameter(2, 12, 3, 102);
        task->AddParameter(1, 13, 4, 103);
        return task;
    }
    // Returns false when the start is refused, after deleting the task, and also when the task has
    // not ended within 5 seconds. After true the pointer dangles, so tests read `outcome` and
    // leave the task alone.
    bool StartAndWait(TTestExportTask* task)
    {
        if (!task->Start()) {
            delete task;
            return false;
        }
        return PumpUntil([&] { return outcome.Ended(); }, 5000);
    }

    // Members are destroyed in reverse order, so the connection goes before the server it talks
    // to.
    FakeServer server;
    std::unique_ptr<TScadaTCPConnection> connection;
    Outcome outcome;
};

TEST_F(LogExport, TreeDialectSendsTheRangeInUniversalTimeAndReadsTreeRows)
{
    connection->ServerInfo.ProtocolVersion = 146;
    server.On('L', 21, [](FakeServer& s, const Frame& request) {
        // 'L'4 only says that the request was taken. The data follows in a separate frame
        // addressed by the task's handle.
        s.Answer(request, Message('L', 4));
        TKPTObject reply;
        TKPTNode* row = reply.AddChild(1);
        row->AddDouble(1, At(2022, 3, 1, 10, 0));
        for (double v : {1.5, 2.5, 3.5}) // one value more than items: ignored
            row->AddDouble(2, v);
        reply.AddChild(1)->AddDouble(2, 9.0); // no time: skipped
        TKPTNode* shortRow = reply.AddChild(1);
        shortRow->AddDouble(1, At(2022, 3, 1, 11, 0));
        const std::uint8_t half[4] = {1, 2, 3, 4};
        shortRow->AddData(2, half, sizeof half); // copies only the bytes it has
        shortRow->AddChild(2);                   // no payload: the cell stays empty
        shortRow->AddDouble(2, 7.0);
        s.Send(TaskData(request, reply.SaveToBytes()), 20);
    });

    TTestExportTask* task = NewTask(Now + 5); // a range end in the future becomes now
    task->ReplyMode = 1;
    task->Probe = false;
    ASSERT_TRUE(StartAndWait(task));
    EXPECT_TRUE(outcome.completed);
    EXPECT_EQ(outcome.failure, 0);

    const auto requests = server.ReceivedWith('L', 21);
    ASSERT_EQ(requests.size(), 1u);
    const Frame& request = requests[0];
    // 2 bytes of message code, 4 of stream size, 1 of reply mode and three 8-byte doubles (start,
    // end, interval) make 31.
    ASSERT_EQ(request.payload.size(), 31);
    EXPECT_EQ(Read<std::uint32_t>(request.payload, 2), static_cast<std::uint32_t>(request.stream.size()));
    EXPECT_EQ(request.payload[6], 1);
    EXPECT_EQ(Read<double>(request.payload, 7), LocalToUniversalTime(rtl::EncodeDate(2022, 3, 1)));
    EXPECT_EQ(Read<double>(request.payload, 15), LocalToUniversalTime(Now));
    EXPECT_EQ(Read<double>(request.payload, 23), 1.0 / 24);
    EXPECT_NE(request.handleWord, 0u);
    TKPTObject sent;
    sent.LoadFromBytes(request.stream);
    ASSERT_EQ(sent.Children().Count(), 3);
    // Three 32-bit numbers and a kind byte. For item C, added as (1, 13, 4, 103), the order on the
    // wire is 1, 13, 103 and then 4.
    ASSERT_EQ(sent.Children()[2]->Size(), 13u);
    const QByteArray third(reinterpret_cast<const char*>(sent.Children()[2]->Data()), 13);
    EXPECT_EQ(Read<std::uint32_t>(third, 0), 1u);
    EXPECT_EQ(Read<std::uint32_t>(third, 4), 13u);
    EXPECT_EQ(Read<std::uint32_t>(third, 8), 103u);
    EXPECT_EQ(third[12], 4);

    ASSERT_EQ(outcome.rows.size(), 2u);
    const TDataRow& first = outcome.rows[0];
    // The server writes local time and the row holds universal time.
    EXPECT_EQ(first.Time, LocalToUniversalTime(At(2022, 3, 1, 10, 0)));
    ASSERT_EQ(first.Cells.size(), 3u);
    EXPECT_EQ(Cell(first, 0), 1.5);
    EXPECT_EQ(Cell(first, 2), 3.5);
    const TDataRow& second = outcome.rows[1];
    // The four bytes land at the front of the 8-byte cell and the rest stays zero.
    EXPECT_EQ(second.Cells[0].Value, (std::array<std::uint8_t, 8>{1, 2, 3, 4, 0, 0, 0, 0}));
    // A value node without payload still uses up its column, which is why the 7.0 after it lands
    // in the third cell and not here.
    EXPECT_FALSE(CellSet(second, 1));
    EXPECT_EQ(Cell(second, 2), 7.0);
}

// The probe's reply comes before the server has taken the probe, so it is handled inside the
// probe's own wait; the data pass must still go out, once that wait is over.
struct DateCase {
    const char* name;
    // A line of the probe's reply with 31 December 2000 in the server's notation. The date may
    // stand in a later field and behind a prefix.
    const char* probeLine;
    // The date format the task should end with, keeping the separator of the probe line:
    // "12/31/2000" gives "M/d/yyyy".
    const char* format;
    const char* dataTime;   // 2022-03-01 10:00 written the server's way
    const char* lateTime;   // 2022-03-02 10:00, after the range
    bool utf8Bom;
};

class LogExportDates : public LogExport, public ::testing::WithParamInterface<DateCase> {};

TEST_P(LogExportDates, ProbeTellsTheDateOrderOfTheTextLines)
{
    const DateCase c = GetParam();
    connection->ServerInfo.ProtocolVersion = 146;
    server.On('L', 21, [c](FakeServer& s, const Frame& request) {
        QString text;
        if (IsProbe(request, 7)) {
            // The header and the ";Avg" line carry no date, so the search has to pass over them to
            // reach the probe line.
            text = QStringLiteral("Time;A;B;C\r\n;Avg\r\n") + QString::fromLatin1(c.probeLine) + "\r\n";
        } else {
            // The first row covers the three kinds of field: a number, an empty one and a lone
            // hyphen. The second row is dated after the range and has to be dropped.
            text = QStringLiteral("Time;A;B;C\r\n%1;1.5;;-\r\n%2;4;5;6\r\n").arg(c.dataTime, c.lateTime);
        }
        QByteArray bytes = c.utf8Bom ? "\xEF\xBB\xBF" + text.toUtf8() : Text(text);
        s.Send(TaskData(request, bytes));
        s.Answer(request, Message('L', 4), 100);
    });

    TTestExportTask* task = NewTask();
    ASSERT_TRUE(StartAndWait(task));
    EXPECT_TRUE(outcome.completed);
    EXPECT_EQ(outcome.dateFormat, QString::fromLatin1(c.format));

    const auto requests = server.ReceivedWith('L', 21);
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(Read<double>(requests[0].payload, 15), ProbeTime); // not converted
    TKPTObject probeItems;
    probeItems.LoadFromBytes(requests[0].stream);
    EXPECT_EQ(probeItems.Children().Count(), 3); // the probe lists every item
    // Mode 0 asks for text lines; the tree tests use 1.
    EXPECT_EQ(requests[1].payload[6], 0);

    ASSERT_EQ(outcome.rows.size(), 1u);
    const TDataRow& row = outcome.rows[0];
    // Fails if the parts are read in the wrong order: "03/01/2022" from the month-first server
    // would become 3 January instead of 1 March.
    EXPECT_EQ(row.Time, LocalToUniversalTime(At(2022, 3, 1, 10, 0)));
    EXPECT_EQ(Cell(row, 0), 1.5);
    // An empty text field yields a NaN with code 1, not an unset cell and not zero.
    EXPECT_TRUE(IsNaN(Cell(row, 1)));
    EXPECT_EQ(NaNCodeOfDouble(Cell(row, 1)), 1u);
    EXPECT_TRUE(CellSet(row, 2));
    EXPECT_EQ(Cell(row, 2), 0.0); // a lone hyphen does not convert
}

INSTANTIATE_TEST_SUITE_P(
    Orders, LogExportDates,
    ::testing::Values(
        DateCase{"DayFirst", "31-12-2000 00:00;1", "d-M-yyyy h:mm", "01-03-2022 10:00", "02-03-2022 10:00", false},
        DateCase{"MonthFirstAfterPrefix", ";Sample12/31/2000 00:00;1", "M/d/yyyy h:mm", "03/01/2022 10:00",
                 "03/02/2022 10:00", false},
        DateCase{"YearFirstUtf8", "2000-12-31 00:00;1", "yyyy-M-d h:mm", "2022-03-01 10:00", "2022-03-02 10:00", true},
        DateCase{"MonthName", "31-Dec-2000 00:00;1", "d-MMM-yyyy h:mm", "01-Mar-2022 10:00", "02-Mar-2022 10:00",
                 false}),
    [](const auto& info) { return std::string(info.param.name); });

// An export of 31 October 2027, the day summer time ends in Amsterdam, made at 02:42 in either
// reading of the hour the clock repeats. The server answers as one does: a row every quarter of
// an hour of the universal range asked for, written on the local clock, each value the row's step
// number, so the rows tell which readings came and in what order.
struct RepeatedHourCase {
    const char* name;
    int presentHourUtc; // 02:42 local: 0 in summer time, 1 in winter time
    // 1 asks for tree rows, 0 for text lines. Only the text cases send a probe, as tree rows carry
    // their time as a number.
    std::uint8_t mode;
    int rows; // the quarters from local midnight (22:00 UTC the day before) up to the present
};

class LogExportRepeatedHour : public LogExport, public ::testing::WithParamInterface<RepeatedHourCase> {
protected:
    void SetUp() override
    {
        LogExport::SetUp();
        // Set after the base fixture has connected and undone after it has disconnected, so the
        // zone changes only around the test itself.
        SetLocalTimeZone(QTimeZone("Europe/Amsterdam"));
    }
    void TearDown() override
    {
        LogExport::TearDown();
        UseSystemTimeZone();
    }
};

TEST_P(LogExportRepeatedHour, TodaysExportHoldsEveryReadingBeforeThePresentInOrder)
{
    const RepeatedHourCase c = GetParam();
    const double present = At(2027, 10, 31, c.presentHourUtc, 42);
    // The universal clock has to be fixed as well, because 02:42 on the local clock names two
    // moments that day and cannot say which one is the present.
    SetUniversalClock([present] { return present; });
    connection->ServerInfo.ProtocolVersion = 146;
    const double quarter = 1.0 / 96;
    server.On('L', 21, [quarter](FakeServer& s, const Frame& request) {
        s.Answer(request, Message('L', 4));
        const double from = Read<double>(request.payload, 7);
        const double to = Read<double>(request.payload, 15);
        const auto local = [](double universal) { return UniversalToLocalTime(universal); };
        if (request.payload[6] == 1) {
            TKPTObject reply;
            // The small tolerance, under a tenth of a millisecond, keeps a step that falls right
            // on the end from being lost to rounding.
            for (int k = 0; from + k * quarter <= to + 1e-9; ++k) {
                TKPTNode* row = reply.AddChild(1);
                row->AddDouble(1, local(from + k * quarter));
                for (int item = 0; item < 3; ++item)
                    row->AddDouble(2, k);
            }
            s.Send(TaskData(request, reply.SaveToBytes()), 20);
            return;
        }
        QString text = QStringLiteral("Time;A;B;C\r\n");
        if (IsProbe(request, 7))
            text += QStringLiteral("31-12-2000 00:00;1\r\n");
        else
            for (int k = 0; from + k * quarter <= to + 1e-9; ++k)
                text += rtl::FormatDateTime(QStringLiteral("dd-mm-yyyy hh:nn"), local(from + k * quarter)) +
                        QStringLiteral(";%1;%1;%1\r\n").arg(k);
        s.Send(TaskData(request, Text(text)), 20);
    });

    // The end asked for is 23:59:59, later than the present in each case, so the request must show
    // it cut back to the present.
    TTestExportTask* task = NewTask(At(2027, 10, 31, 23, 59) + rtl::EncodeTime(0, 0, 59, 0));
    task->FromTime = rtl::EncodeDate(2027, 10, 31);
    task->Interval = quarter;
    task->ReplyMode = c.mode;
    task->Probe = c.mode == 0;
    ASSERT_TRUE(StartAndWait(task)) << "the end of the export";
    EXPECT_TRUE(outcome.completed);

    const auto requests = server.ReceivedWith('L', 21);
    ASSERT_FALSE(requests.empty());
    // Local midnight is 22:00 UTC the day before, since summer time (UTC+2) still holds when the
    // day begins.
    EXPECT_EQ(Read<double>(requests.back().payload, 7), At(2027, 10, 30, 22, 0));
    EXPECT_EQ(Read<double>(requests.back().payload, 15), present);
    ASSERT_EQ(outcome.rows.size(), static_cast<std::size_t>(c.rows));
    for (int k = 0; k < c.rows; ++k) {
        const TDataRow& row = outcome.rows[static_cast<std::size_t>(k)];
        const double local = UniversalToLocalTime(At(2027, 10, 30, 22, 0) + k * quarter);
        // Compares clock text, which is the same for both readings of the repeated hour. The cell
        // value below tells them apart: 02:15 is step 9 in summer time and step 13 in winter time.
        EXPECT_EQ(rtl::FormatDateTime(QStringLiteral("hh:nn"), UniversalToLocalTime(row.Time)),
                  rtl::FormatDateTime(QStringLiteral("hh:nn"), local))
            << "row " << k;
        EXPECT_EQ(Cell(row, 0), k) << "row " << k << " holds the reading of its place";
    }
}

// From 22:00 to 00:42 UTC is 162 minutes: 10 whole quarters and the row at the start, so 11 rows.
// Up to 01:42 it is 222 minutes: 14 quarters and the start, so 15.
INSTANTIATE_TEST_SUITE_P(
    Readings, LogExportRepeatedHour,
    ::testing::Values(RepeatedHourCase{"SummerTimeTree", 0, 1, 11}, RepeatedHourCase{"WinterTimeTree", 1, 1, 15},
                      RepeatedHourCase{"SummerTimeText", 0, 0, 11}, RepeatedHourCase{"WinterTimeText", 1, 0, 15}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(LogExport, LegacyDialectGroupsItemsByKeyAndFillsEachItemsCell)
{
    connection->ServerInfo.ProtocolVersion = 143;
    connection->ServerInfo.ProtocolMinor = 5;
    server.On('L', 21, [](FakeServer& s, const Frame& request) {
        QString text = QStringLiteral("Time;Values\r\n");
        if (IsProbe(request, 10))
            text += QStringLiteral(";Sample31-12-2000 0:00;1\r\n");
        else if (Read<std::uint32_t>(request.payload, 6) == 1)
            text += QStringLiteral("01-03-2022 10:00;1,5;2.5;99\r\n"); // items A and C; a surplus field
        else
            text += QStringLiteral("01-03-2022 11:00;7\r\n"); // item B
        // Here the data is itself the reply, matched by request ID; no 'L'4 comes first and no
        // handle is used.
        s.Send(DataFrame(Text(text), request.requestId));
    });

    TTestExportTask* task = NewTask();
    ASSERT_TRUE(StartAndWait(task));
    EXPECT_TRUE(outcome.completed);
    EXPECT_EQ(outcome.dateFormat, QStringLiteral("d-M-yyyy h:mm"));

    const auto requests = server.ReceivedWith('L', 21);
    // One probe and one data request for each distinct key, 1 and 2.
    ASSERT_EQ(requests.size(), 3u);
    const QByteArray& probe = requests[0].payload;
    // A 38-byte header and 54-byte descriptors. The header keeps the key at 6, start at 10, end at
    // 18, interval at 26 and the descriptor count at 34. The probe carries a single item.
    ASSERT_EQ(probe.size(), 38 + 54);
    EXPECT_EQ(Read<std::uint32_t>(probe, 34), 1u);
    EXPECT_EQ(Read<double>(probe, 18), ProbeTime);
    for (int i : {1, 2}) {
        const QByteArray& data = requests[static_cast<std::size_t>(i)].payload;
        // Each data request has room for all three descriptors, however many its key uses. The
        // count at offset 34 tells how many are filled: 2 for key 1, 1 for key 2.
        ASSERT_EQ(data.size(), 38 + 3 * 54);
        EXPECT_EQ(Read<double>(data, 10), rtl::EncodeDate(2022, 3, 1)); // local, unconverted
        EXPECT_EQ(Read<double>(data, 18), Now);
        EXPECT_EQ(Read<double>(data, 26), 1.0 / 24);
    }
    const QByteArray& keyA = requests[1].payload;
    EXPECT_EQ(Read<std::uint32_t>(keyA, 6), 1u);
    EXPECT_EQ(Read<std::uint32_t>(keyA, 34), 2u);
    EXPECT_EQ(Read<std::uint16_t>(keyA, 38), 101);
    EXPECT_EQ(keyA[38 + 53], 2);
    // C is the second descriptor of key 1, at 38 + 54, though it is the task's third item.
    EXPECT_EQ(Read<std::uint16_t>(keyA, 38 + 54), 103);
    const QByteArray& keyB = requests[2].payload;
    EXPECT_EQ(Read<std::uint32_t>(keyB, 6), 2u);
    EXPECT_EQ(Read<std::uint32_t>(keyB, 34), 1u);
    EXPECT_EQ(Read<std::uint16_t>(keyB, 38), 102);

    ASSERT_EQ(outcome.rows.size(), 2u);
    // The replies may come in either order.
    const bool aFirst = outcome.rows[0].Time < outcome.rows[1].Time;
    const TDataRow& ac = outcome.rows[aFirst ? 0 : 1];
    const TDataRow& b = outcome.rows[aFirst ? 1 : 0];
    EXPECT_EQ(Cell(ac, 0), 1.5);
    EXPECT_FALSE(CellSet(ac, 1));
    // The reply's second value goes to the third cell: fields follow the order within the key and
    // are mapped back to the task's items.
    EXPECT_EQ(Cell(ac, 2), 2.5);
    EXPECT_FALSE(CellSet(b, 0));
    EXPECT_EQ(Cell(b, 1), 7.0);
    EXPECT_FALSE(CellSet(b, 2));
}

// A server that stops answering, or refuses the data pass, ends the task with a failure.
struct SilenceCase {
    const char* name;
    std::uint16_t protocol;
    bool answerProbe;  // the probe is answered, the data pass is not
    bool refuseData;   // the tree dialect's data request is refused outright
    std::int32_t failure;
};

class LogExportSilence : public LogExport, public ::testing::WithParamInterface<SilenceCase> {};

TEST_P(LogExportSilence, EndsWithAFailure)
{
    const SilenceCase c = GetParam();
    connection->ServerInfo.ProtocolVersion = c.protocol;
    // Protocol versions above 143 speak the tree dialect; 143 and below speak the legacy one.
    const bool tree = c.protocol > 143;
    server.On('L', 21, [c, tree](FakeServer& s, const Frame& request) {
        const bool probe = IsProbe(request, tree ? 7 : 10);
        // 'L'4 takes the request and 'L'1 refuses it. The legacy dialect has no such step, so
        // there silence is simply the lack of a data reply.
        if (tree)
            s.Answer(request, Message('L', !probe && c.refuseData ? 1 : 4));
        if (probe && c.answerProbe) {
            const QByteArray text = Text(QStringLiteral("Time\r\n31-12-2000 0:00\r\n"));
            s.Send(tree ? TaskData(request, text) : DataFrame(text, request.requestId));
        }
    });

    TTestExportTask* task = NewTask();
    // Short enough that the timeout strikes well within the 5 seconds StartAndWait allows.
    task->ReplyTimeoutMs = 150;
    ASSERT_TRUE(StartAndWait(task));
    EXPECT_FALSE(outcome.completed);
    EXPECT_EQ(outcome.failure, c.failure);
}

INSTANTIATE_TEST_SUITE_P(
    Servers, LogExportSilence,
    ::testing::Values(SilenceCase{"TreeSilentAfterTakingTheProbe", 146, false, false, EC_TIMEOUT},
                      SilenceCase{"TreeSilentAfterTheProbe", 146, true, false, EC_TIMEOUT},
                      SilenceCase{"TreeRefusesTheData", 146, true, true, EC_JOBFAILED},
                      SilenceCase{"LegacySilentAfterTheProbe", 140, true, false, EC_TIMEOUT}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(LogExport, LinkLossWhileTheDataIsAwaitedFailsAtOnce)
{
    connection->ServerInfo.ProtocolVersion = 146;
    server.On('L', 21, [](FakeServer& s, const Frame& request) {
        s.Answer(request, Message('L', 4));
        s.CloseLink(50);
    });
    TTestExportTask* task = NewTask();
    task->ReplyMode = 1;
    task->Probe = false;
    ASSERT_TRUE(StartAndWait(task));
    // The failure code shows that the lost link ended the task and not the reply timer, which
    // would give EC_TIMEOUT.
    EXPECT_EQ(outcome.failure, EC_NOTCONNECTED);
}

TEST_F(LogExport, DataWithoutAStreamOrWithADamagedTreeFailsTheTask)
{
    struct Case {
        const char* name;
        bool hasStream;
        QByteArray stream;
        std::int32_t failure;
    };
    for (const Case& c : {Case{"no stream", false, {}, EC_STREAMNOTFOUND},
                          Case{"damaged tree", true, QByteArray("\x10\x02\x01", 3), EC_INVALIDPACKETSIZE}}) {
        SCOPED_TRACE(c.name);
        // Needed for each case: `deleted` left over from the previous task would end the next wait
        // at once, before the new task had done anything.
        outcome = Outcome();
        connection->ServerInfo.ProtocolVersion = 146;
        server.On('L', 21, [c](FakeServer& s, const Frame& request) {
            s.Answer(request, Message('L', 4));
            Frame data = TaskData(request, c.stream);
            // Clears only the flag in the first case, so the frame arrives as a valid 'L'21
            // message that has no stream at all.
            data.hasStream = c.hasStream;
            s.Send(data, 20);
        });
        TTestExportTask* task = NewTask();
        task->ReplyMode = 1;
        task->Probe = false;
        ASSERT_TRUE(StartAndWait(task));
        EXPECT_FALSE(outcome.completed);
        EXPECT_EQ(outcome.failure, c.failure);
        EXPECT_TRUE(outcome.rows.empty());
    }
}

TEST_F(LogExport, RangesThatCannotBeAskedForAndTasksWithoutItems)
{
    connection->ServerInfo.ProtocolVersion = 140;
    TTestExportTask* reversed = NewTask();
    reversed->FromTime = Now + 1; // later than the range end once that is clamped to now
    // A refused start returns false, sends nothing and leaves the task with the caller, who must
    // delete it.
    EXPECT_FALSE(reversed->Start());
    delete reversed;
    EXPECT_TRUE(server.ReceivedWith('L', 21).empty());
    // Deleting the refused task has set `deleted`, which would make the wait below return
    // immediately.
    outcome = Outcome();

    // The legacy dialect sends nothing for no items and the task ends by itself.
    auto* empty = new TTestExportTask(connection.get(), outcome);
    empty->ToTime = Now;
    // With no items Start still succeeds, and the task reports completion and deletes itself as
    // after a normal export.
    ASSERT_TRUE(StartAndWait(empty));
    EXPECT_TRUE(outcome.completed);
    EXPECT_TRUE(server.ReceivedWith('L', 21).empty());
}

} // namespace
