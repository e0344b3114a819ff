// A graph form against the demo installation: the lines of its records, the requests for their
// logged samples and what the replies make of them.
#include "GraphFixtures.h"

#include "app/core/EventChannels.h"

#include "foundation/BrakvelTimers.h"
#include "foundation/DecimalWords.h"
#include "foundation/TimeUtils.h"
#include "localdb/DefParameter.h"
#include "platform/rtl/DateTime.h"
#include "platform/sys/TickCount.h"
#include "protocol/PayloadBytes.h"

#include <QTimeZone>

#include <algorithm>
#include <cmath>
#include <chrono>
#include <cstring>
#include <optional>
#include <thread>
#include <vector>
#include "client/ScadaClientParameters.h"
#include "client/ScadaGroupImpl.h"

namespace {

using Sample = fake::FakeLogging::Sample;

using fake::F64At;
using fake::U16At;
using fake::U32At;

// Follows a graph line's data from request to drawn point. A test opens the demo graph form, sets
// the samples the fake server returns or hands a made-up reply straight to the view, and then
// checks the request's bytes or the points in the line's series. Replies find their line by the
// tag sent with the request, and the server and protocol versions decide how both are laid out.
// Times are day numbers in universal time, except towards protocol 139, which uses local time.
// Several tests change the session's versions, the clock or the time zone and have to set them
// back.
void Feed(TGraphViewInfo* info, const QByteArray& payload)
{
    info->HandleGraphData(reinterpret_cast<const std::uint8_t*>(payload.constData()),
                          static_cast<std::size_t>(payload.size()));
}

class GraphData : public GraphFixture {
protected:
    void TearDown() override
    {
        // The form closes first, while the test's clock and time zone still apply; both go back to
        // the system's own after that.
        GraphFixture::TearDown();
        rtl::SetClock({});
        UseSystemTimeZone();
    }
};

TEST_F(GraphData, TheLastValuesOfALostSessionAreGreyedUntilItIsReadyAgain)
{
    const double now = LocalToUniversalTime(rtl::Now());
    // Eighteen samples 0.05 day apart, with values from 15 rising by 0.5, so the last one lies
    // 0.05 day before now.
    logging.SetSamples(Ramp(now - 0.9, 0.05, 18, 15, 0.5));
    OpenGraphForm();
    ASSERT_TRUE(AllLinesHold(18));
    TVuskDrawGrid* legend = graph->grdLegend;
    // The values under the cursor: each line's last sample, as the pointer leaves them.
    for (int i = 0; i < Info()->LineCount(); ++i)
        for (int k = 0; k < graph->Graph->SeriesCount(); ++k)
            if (graph->Graph->Series(k) == Line(i)->Series.get())
                graph->UpdateLineCursorValue(Line(i), k, Line(i)->Series.get(), Line(i)->Series->XValues.back());
    // Takes the second data row when the first is the current one, so the row measured is never
    // the current row.
    const int row = legend->Row() == legend->FixedRows() ? legend->FixedRows() + 1 : legend->FixedRows();
    graph->FitLegendHeight();
    // The legend's height has to be settled before its cells are measured, so this waits until the
    // timer has stopped.
    ASSERT_TRUE(PumpUntil([&] { return !graph->TimerRunning(TfrmGraph::LegendTimer); }, 5000));
    // Text pixels of the row's value cell: dark, or the grey of a value that is not current.
    const auto inks = [&](const char* name, bool dark) {
        const QImage picture = Picture(name).copy(legend->geometry());
        // The value column has id 3. Its place depends on which columns are shown, so the left
        // edge is added up from the widths before it.
        const int column = legend->IndexOfVisibleColumnId(3);
        int left = 0;
        for (int c = 0; c < column; ++c)
            left += legend->ColWidths(c);
        int top = 0;
        for (int r = 0; r < row; ++r)
            top += legend->RowHeights(r);
        int count = 0;
        // Leaves out a margin at the cell's edges, so grid lines are not counted as text.
        for (int x = left + 2; x < left + legend->ColWidths(column) - 2; ++x)
            for (int y = top + 1; y < top + legend->RowHeights(row) - 1; ++y) {
                const int level = qGray(picture.pixel(x, y));
                // Grey levels below 90 are a current value's text, and 111 to 149 that of a greyed
                // one. The gap between the two ranges leaves out blended pixels that could belong
                // to either.
                count += (dark ? level < 90 : level > 110 && level < 150) ? 1 : 0;
            }
        return count;
    };
    const auto server = static_cast<std::uint32_t>(session->ServerID());
    const int live = inks("graph_values_live", true);
    // Shows that there is text to lose; otherwise the count of 0 below would pass on an empty
    // cell.
    EXPECT_GT(live, 5);
    NotifyEvent(server, 2, 3, 0);
    EXPECT_EQ(inks("graph_values_lost", true), 0);
    EXPECT_GT(inks("graph_values_lost", false), 5);
    NotifyEvent(server, 2, 2, 0);
    // Exactly the same number of dark pixels, so the same value is back in its usual colour.
    EXPECT_EQ(inks("graph_values_back", true), live);
}

TEST_F(GraphData, TheFormsLinesAskForTheirSamplesAndDrawWhatTheServerSent)
{
    const double now = LocalToUniversalTime(rtl::Now());
    logging.SetSamples(Ramp(now - 0.9, 0.05, 18, 15, 0.5));
    OpenGraphForm();
    ASSERT_TRUE(AllLinesHold(18));
    // One request per visible line, each with its own tag and its record's keys.
    const std::vector<fake::Frame> requests = server.ReceivedWith('L', 12);
    ASSERT_EQ(requests.size(), 4u);
    for (int i = 0; i < 4; ++i) {
        const QByteArray& m = requests[static_cast<std::size_t>(i)].payload;
        ASSERT_EQ(m.size(), 40);
        const TGraphItem* line = nullptr;
        // Requests are matched to lines by their tag, so the order they went out in does not
        // matter.
        for (int l = 0; l < 4; ++l)
            line = Line(l)->Tag == U32At(m, 2) ? Line(l) : line;
        ASSERT_NE(line, nullptr);
        EXPECT_NE(line->Tag & TGraphViewInfo::TagBit, 0u);
        EXPECT_EQ(U16At(m, 6), 1);
        EXPECT_EQ(U32At(m, 26), static_cast<std::uint32_t>(line->Record->TerminalID));
        EXPECT_EQ(U32At(m, 30), line->Record->ScadaGroupID);
        EXPECT_EQ(U32At(m, 34), line->Record->ParID);
        // The request reaches beyond the period: from an hour before its start to four minutes
        // after its end.
        EXPECT_NEAR(F64At(m, 10), Info()->PeriodStart - 1.0 / 24, 1e-9);
        EXPECT_NEAR(F64At(m, 18), Info()->PeriodEnd + 4.0 / 1440, 1e-9);
    }
    // The tags differ, and the first line shows its axis on the left.
    EXPECT_NE(Line(0)->Tag, Line(1)->Tag);
    EXPECT_EQ(Info()->LeftAxisLineID, Line(0)->RecordID());
    EXPECT_TRUE(Line(0)->Series->CustomVertAxis->Visible);
    // The temperatures of the served ramp, and a picture with the lines on it.
    EXPECT_NEAR(Line(0)->Series->YValues.front(), 15.0, 0.01);
    // The last of the 18 samples: 15 + 17 * 0.5 = 23.5.
    EXPECT_NEAR(Line(0)->Series->YValues[17], 23.5, 0.01);
    const QImage image = Picture("graph-served-lines");
    // The record keeps red in the lowest byte, so 0x0000FF is red, while qRgb wants red first. The
    // bytes are taken apart and put in that order.
    const QRgb lineColour = qRgb(Line(0)->Record->Color & 0xFF, (Line(0)->Record->Color >> 8) & 0xFF,
                                 (Line(0)->Record->Color >> 16) & 0xFF);
    int coloured = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            coloured += image.pixel(x, y) == lineColour ? 1 : 0;
    EXPECT_GT(coloured, 50);
}

// When summer time ends the clock reads 02:00-02:59 twice: a line draws the samples of both
// readings on its universal time axis, in the order they were logged, each with its own value.
TEST_F(GraphData, BothReadingsOfTheHourTheClockRepeatsAreDrawnInTheirOrder)
{
    // The clocks go back on 31 October 2027 in this zone: 03:00 summer time becomes 02:00, which
    // is 01:00 universal time.
    SetLocalTimeZone(QTimeZone("Europe/Amsterdam"));
    const double lastDay = rtl::EncodeDate(2027, 10, 31);
    // Five in the morning local time, after the change, so the whole repeated hour is in the past.
    // The day is captured by value because the clock is called after this line has run.
    rtl::SetClock([lastDay] { return lastDay + 5.0 / 24; });
    // Every quarter of an hour from 01:00 summer time to 03:45 winter time.
    const double first = lastDay - 1.0 / 24;
    // Sixteen samples from 23:00 universal time, 1/96 day or 15 minutes apart, with values 1 to
    // 16, so each value names its place in the order.
    logging.SetSamples(Ramp(first, 1.0 / 96, 16, 1.0, 1.0));
    OpenGraphForm();
    ASSERT_TRUE(AllLinesHold(16));
    const TFastLineNullSeriesGDIPlus& series = *Line(0)->Series;
    // The points of those hours: a live value the plant pushes meanwhile carries the plant's own
    // clock, not the one set here, and stands outside them.
    std::vector<std::size_t> logged;
    // The upper limit is one step after the last sample, so all sixteen fit in with room for
    // rounding.
    for (std::size_t i = 0; i < series.XValues.size(); ++i)
        if (series.XValues[i] > first - 1e-9 && series.XValues[i] < first + 16.0 / 96)
            logged.push_back(i);
    ASSERT_EQ(logged.size(), 16u);
    std::vector<int> clockMinutes;
    for (std::size_t k = 0; k < 16; ++k) {
        const std::size_t i = logged[k];
        EXPECT_NEAR(series.XValues[i], first + static_cast<double>(k) / 96, 1e-9) << k;
        EXPECT_NEAR(series.YValues[i], 1.0 + static_cast<double>(k), 0.01) << k;
        // The fraction of the day times 1440 gives the minute of the day. Rounding is needed
        // because the sum can come out just below a whole minute, which a plain cast would turn
        // into the minute before.
        clockMinutes.push_back(static_cast<int>(std::lround(std::fmod(UniversalToLocalTime(series.XValues[i]), 1.0) * 1440)));
    }
    // Sample 4 is 00:00 universal time and reads 02:00, or 120. Sample 8 is an hour later and
    // reads 120 again, now in winter time. Sample 15 reads 03:45, or 225.
    EXPECT_EQ(clockMinutes, (std::vector<int>{60, 75, 90, 105, 120, 135, 150, 165, 120, 135, 150, 165, 180, 195, 210, 225}));
}

// The content of table 13 for the graph form, as the server pushes it, without some records.
fake::Frame LinesWithout(fake::DemoInstallation& plant, std::initializer_list<std::uint32_t> dropped)
{
    std::vector<fake::TreeNode> kept;
    for (const fake::TreeNode& record : plant.Tables().Records(13)) {
        // A record begins with its own id, and the id of the form it belongs to follows at byte 4.
        const std::uint32_t id = U32At(record.payload, 0);
        if (std::find(dropped.begin(), dropped.end(), id) == dropped.end() &&
            U32At(record.payload, 4) == fake::DemoInstallation::GraphFormID)
            kept.push_back(record);
    }
    // The view takes this as the form's full content, so a record left out here makes its line
    // disappear.
    return fake::FakeTables::Content(fake::DemoInstallation::GraphFormID, 13, fake::DemoInstallation::GraphFormID, 0,
                                     kept);
}

TEST_F(GraphData, RequestsInBothLayoutsByteForByte)
{
    OpenGraphForm();
    ASSERT_TRUE(PumpUntil([&] { return server.ReceivedWith('L', 12).size() == 4; }));
    // Opening the form sent four requests; they are cleared so that the two made here can be
    // counted and indexed.
    server.ClearReceived();
    TGraphItem* line = Line(0);
    const double start = 46000.25;
    const double end = 46001.25;
    // Protocol 139 gets the older layout: keys in 16 bits, times in local time and the end as
    // given. From 140 on the times are universal.
    session->ServerInfo.ProtocolVersion = 139;
    Info()->RequestLineData(line, 300, start, end);
    session->ServerInfo.ProtocolVersion = 140;
    // 70000 does not fit in 16 bits, and cutting it off would give 4464. The expected message
    // holds 0xFFFF instead.
    Info()->RequestLineData(line, 70000, start, end);
    // Set back before events are handled, so the rest of the session goes on with its usual
    // protocol.
    session->ServerInfo.ProtocolVersion = fake::DemoInstallation::DefaultProtocol;
    ASSERT_TRUE(PumpUntil([&] { return server.ReceivedWith('L', 12).size() == 2; }));
    const std::vector<fake::Frame> sent = server.ReceivedWith('L', 12);
    using fake::F64;
    using fake::U16;
    using fake::U32;
    // The hour is taken off in universal time and the result then converted, so the order matters
    // near a change of the clock.
    const QByteArray legacy = fake::Message('L', 12, U32(line->Tag) + U16(1) + U16(line->ParameterNumber()) + U16(1) +
                                                         U16(0) + U16(300) + F64(UniversalToLocalTime(start - 1.0 / 24)) +
                                                         F64(UniversalToLocalTime(end)));
    EXPECT_EQ(sent[0].payload.toHex(), legacy.toHex());
    // Both ask from an hour before the start, for the value that holds there. The point count
    // saturates at 16 bits; the end is 4 minutes later; keys in 32 bits.
    const QByteArray utc = fake::Message('L', 12, U32(line->Tag) + U16(1) + U16(0xFFFF) + F64(start - 1.0 / 24) +
                                                      F64(end + 4.0 / 1440) + U32(1) + U32(1) + U32(9) +
                                                      QByteArray(2, 0));
    // Compared as hex text, so a failure shows the two messages in readable form.
    EXPECT_EQ(sent[1].payload.toHex(), utc.toHex());
}

TEST_F(GraphData, RepliesAreReadNarrowOrWideAndFilteredByTime)
{
    OpenGraphForm();
    TGraphItem* line = Line(0);
    // Gives the line its two edge series, which the cases read even when they expect no points
    // there.
    Info()->EnableBandMode(line, graph->Graph);
    TFastLineNullSeriesGDIPlus* series = line->Series.get();
    const std::uint32_t group = line->Record->ScadaGroupID;
    const double now = Info()->Now();
    // Each sample is a time, a value, a minimum and a maximum.
    const std::vector<Sample> two = {{46000.0, 20, 18, 22}, {46000.1, 21, 19, 23}};
    struct Case {
        const char* name;
        std::uint32_t serverVersion;
        QByteArray payload;
        int points;
        int edgePoints;
    };
    // The version is packed as major times 65536 plus minor. A reply starts with 22 bytes and a
    // narrow record takes 16, so 21 bytes hold no full header, and 38 bytes hold one record
    // whatever the count says. Of the four times in the filter case, 36100.0 and 99.5 days ahead
    // are kept, which gives two points.
    const std::vector<Case> cases = {
        {"wide records from 146.16 are read narrow", (146u << 16) | 16, fake::FakeLogging::Reply(line->Tag, group, two, true), 1, 0},
        {"wide records from 146.17", (146u << 16) | 17, fake::FakeLogging::Reply(line->Tag, group, two, true), 2, 2},
        {"40 bytes of count 1 are narrow", (146u << 16) | 17,
         fake::FakeLogging::Reply(line->Tag, group, {{46000.0, 20}}, false) + QByteArray(2, 0), 1, 0},
        {"times before 1998-11-01 and beyond 100 days ahead are skipped", (146u << 16) | 17,
         fake::FakeLogging::Reply(line->Tag, group, {{36099.9, 1}, {36100.0, 2}, {now + 100.5, 3}, {now + 99.5, 4}}, false),
         2, 0},
        {"another tag matches no line", (146u << 16) | 17, fake::FakeLogging::Reply(0x12345, group, two, false), 0, 0},
        {"a short payload is ignored", (146u << 16) | 17, fake::FakeLogging::Reply(line->Tag, group, two, false).left(21), 0, 0},
        {"a count beyond the payload reads what is there", (146u << 16) | 17,
         fake::FakeLogging::Reply(line->Tag, group, two, false).left(22 + 16), 1, 0},
    };
    for (const Case& c : cases) {
        series->Clear();
        // Switched off in each round, so that a later reply has to switch the edges on by itself.
        series->BandEdge1->Active = series->BandEdge2->Active = false;
        session->ServerInfo.ServerVersion = c.serverVersion;
        Feed(Info(), c.payload);
        EXPECT_EQ(series->Count(), c.points) << c.name;
        EXPECT_EQ(series->BandEdge1->Count(), c.edgePoints) << c.name;
        EXPECT_EQ(series->BandEdge2->Count(), c.edgePoints) << c.name;
    }
    // The wide reply's minima went to the lower edge, maxima to the upper one.
    series->Clear();
    session->ServerInfo.ServerVersion = (146u << 16) | 17;
    Feed(Info(), fake::FakeLogging::Reply(line->Tag, group, two, true));
    EXPECT_TRUE(series->BandEdge1->Active);
    // BandEdge2 is the lower edge and holds the first minimum, 18; BandEdge1 is the upper one and
    // holds the second maximum, 23.
    EXPECT_NEAR(series->BandEdge2->YValues[0], 18, 0.01);
    EXPECT_NEAR(series->BandEdge1->YValues[1], 23, 0.01);
}

TEST_F(GraphData, AVariantLineSkipsSamplesOfOneOrLess)
{
    OpenGraphForm();
    TGraphItem* line = Line(0);
    auto* variant = new TDefParameter;
    variant->Typedef = 0x1100;
    variant->Factor = 1.0;
    // Takes a quantity number above the highest in use, so the parameter does not share one with
    // another line.
    line->SetDisplayParameter(variant, Info()->HighestQuantity + 1);
    EXPECT_TRUE(line->Variant);
    EXPECT_TRUE(line->Series->IsVariant);
    // Of 1.0, 2.0 and a NaN just 2.0 is drawn: 1.0 is not above the limit, and a NaN is no value
    // at all.
    Feed(Info(), fake::FakeLogging::Reply(line->Tag, line->Record->ScadaGroupID,
                                          {{46000.0, 1.0}, {46000.1, 2.0}, {46000.2, std::nan("")}}, false));
    ASSERT_EQ(line->Series->Count(), 1);
    EXPECT_DOUBLE_EQ(line->Series->XValues[0], 46000.1);
}

TEST_F(GraphData, ADenseReplyIsCondensedFrom401SamplesOn)
{
    OpenGraphForm();
    for (int count : {400, 401}) {
        // Each count gets a line of its own, so that one reply's condensing cannot carry over to
        // the other.
        TGraphItem* line = Line(count == 400 ? 1 : 2);
        Info()->PointCount = 800;
        // The samples are 0.0864 seconds apart, so 401 of them span about 35 seconds and crowd
        // into very little of the axis.
        std::vector<Sample> samples = Ramp(46000.0, 0.000001, count, 10, 0.01);
        session->ServerInfo.ServerVersion = (146u << 16) | 17;
        line->Series->Clear();
        Feed(Info(), fake::FakeLogging::Reply(line->Tag, line->Record->ScadaGroupID, samples, false));
        if (count == 400) {
            EXPECT_FALSE(line->Condensed);
            EXPECT_EQ(line->Series->Count(), 400);
        } else {
            EXPECT_TRUE(line->Condensed);
            // Condensing also gives the line its band: the line itself owns the two edges, and
            // these receive points although the reply was narrow.
            EXPECT_EQ(line->Series->BandKind, TFastLineNullSeriesGDIPlus::KindBandOwner);
            ASSERT_NE(line->Series->BandEdge1, nullptr);
            EXPECT_LT(line->Series->Count(), 401);
            EXPECT_GT(line->Series->BandEdge1->Count(), 0);
        }
    }
}

TEST_F(GraphData, BinsTakeTheRecordsUpToTheirLabelAndRepeatWhenEmpty)
{
    OpenGraphForm();
    TGraphItem* line = Line(0);
    Info()->EnableBandMode(line, graph->Graph);
    TFastLineNullSeriesGDIPlus* series = line->Series.get();
    Info()->PointCount = 1;
    Info()->PeriodStart = 0;
    Info()->PeriodEnd = 3; // bins 3 days wide
    const QByteArray payload =
        fake::FakeLogging::Reply(line->Tag, line->Record->ScadaGroupID, {{0, 1}, {1, 2}, {10, 3}}, false);
    series->Clear();
    // Called directly, because a reply through HandleGraphData loses times before day 36100, and
    // this test uses days 0 to 10.
    Info()->ProcessCondensedReply(line, reinterpret_cast<const std::uint8_t*>(payload.constData()),
                                  static_cast<std::size_t>(payload.size()));
    // The bin labelled 0 takes the record at 0, and the bin labelled 3 the one at 1, with value 2.
    // Bins 6 and 9 are empty and repeat that 2. The record at 10 lies past the last label and gets
    // no point here.
    EXPECT_EQ(series->XValues, (std::vector<double>{0, 3, 6, 9}));
    ASSERT_EQ(series->Count(), 4);
    for (int i = 0; i < 4; ++i) {
        const double expected = i == 0 ? 1 : 2;
        EXPECT_NEAR(series->YValues[i], expected, 0.01) << i;
        EXPECT_NEAR(series->BandEdge1->YValues[i], expected, 0.01) << i;
        EXPECT_NEAR(series->BandEdge2->YValues[i], expected, 0.01) << i;
    }
    // A bin whose records are all -5 gives -5 on both edges and on the line.
    const QByteArray minus =
        fake::FakeLogging::Reply(line->Tag, line->Record->ScadaGroupID, {{0, -5}, {0.5, -5}, {1, -5}, {4, -5}}, false);
    series->Clear();
    Info()->ProcessCondensedReply(line, reinterpret_cast<const std::uint8_t*>(minus.constData()),
                                  static_cast<std::size_t>(minus.size()));
    ASSERT_GE(series->Count(), 1);
    EXPECT_NEAR(series->YValues[0], -5, 0.01);
    EXPECT_NEAR(series->BandEdge1->YValues[0], -5, 0.01);
    // Values below zero show that minimum and maximum come from the records: a maximum that
    // started at 0 would stay there.
    EXPECT_NEAR(series->BandEdge2->YValues[0], -5, 0.01);
}

TEST_F(GraphData, AReplyForADestroyedLineFindsNoLineOnceItIsMadeAgain)
{
    plant.PushIntervalMs = 3600 * 1000; // no live values: the series holds only what is fed
    OpenGraphForm();
    const std::uint32_t oldTag = Line(0)->Tag;
    const std::int32_t id = Line(0)->RecordID();
    // The pushed table lacks this line's record, so the view drops the line; the full table after
    // it makes the line anew.
    server.Send(LinesWithout(plant, {static_cast<std::uint32_t>(id)}));
    ASSERT_TRUE(PumpUntil([&] { return Info()->LineCount() == 3; }));
    server.Send(LinesWithout(plant, {}));
    ASSERT_TRUE(PumpUntil([&] { return Info()->LineCount() == 4; }));
    // Looked up by record id, since the new line need not stand in its old place.
    TGraphItem* again = TGraphViewInfo::FindLineByRecordID(Info()->Lines.get(), id);
    ASSERT_NE(again, nullptr);
    EXPECT_NE(again->Tag, oldTag);
    // A live value pushed before the hold took effect may already stand in the new series.
    ASSERT_TRUE(PumpUntil([&] { return again->Series != nullptr; }));
    // Lets values still under way arrive before the points are counted, so they are not taken for
    // the stale reply's.
    PumpFor(100);
    const int before = again->Series->Count();
    // Carries the tag of the destroyed line with the group of the new one: the group alone must
    // not be enough to match.
    Feed(Info(), fake::FakeLogging::Reply(oldTag, again->Record->ScadaGroupID, {{46000.0, 20}}, false));
    EXPECT_EQ(again->Series->Count(), before);
}

TEST_F(GraphData, OfTwoRepliesWithinHalfASecondOnlyTheLaterLinesTimerRuns)
{
    OpenGraphForm();
    // Timers are compared by object and method, so an equal callback built here finds the view's
    // own timer.
    const TTimerCallback callback(Info(), &TGraphViewInfo::OnLineTimer);
    Feed(Info(), fake::FakeLogging::Reply(Line(0)->Tag, Line(0)->Record->ScadaGroupID, {{46000.0, 20}}, false));
    Feed(Info(), fake::FakeLogging::Reply(Line(1)->Tag, Line(1)->Record->ScadaGroupID, {{46000.0, 20}}, false));
    const TTimerItem* timer = TBrakvelTimers::FindTimer(1, callback);
    ASSERT_NE(timer, nullptr);
    // The timer carries the record id of the line it runs for, here that of the second reply.
    EXPECT_EQ(timer->Flags, Line(1)->RecordID());
    int running = 0;
    // Counts the whole list, because FindTimer returns one timer and would not show a second. The
    // list itself may be absent, so it is tested at each step.
    for (int i = 0; TBrakvelTimers::Timers() && i < TBrakvelTimers::Timers()->Count(); ++i) {
        auto* item = static_cast<TTimerItem*>(static_cast<rtl::TObject*>(TBrakvelTimers::Timers()->Get(i)));
        running += item->Callback == callback ? 1 : 0;
    }
    EXPECT_EQ(running, 1);
    // It fires once and stops itself.
    ASSERT_TRUE(PumpUntil([&] { return TBrakvelTimers::FindTimer(1, callback) == nullptr; }, 2000));
}

TEST_F(GraphData, AReferenceLineAsksForTheSegmentsOfItsReferenceValue)
{
    OpenGraphForm();
    TGraphItem* line = Line(0);
    TImplScadaGroupItem* other = session->ParametersClient->FindGroup(1, 2);
    ASSERT_NE(other, nullptr);
    TScadaGroupImpl implementation(session.get(), other);
    // Parameter 14 of another group becomes the line's reference. The request has to carry this
    // group and number, not the line's own.
    implementation.AddParNumber(14);
    line->Implementation = &implementation;
    line->ReferenceIndex = 1;
    graph->Graph->BottomAxis().SetMinMax(46000.0, 46001.0);
    // The requests from opening the form must be in before they are cleared, or a late one would
    // be counted below.
    ASSERT_TRUE(PumpUntil([&] { return server.ReceivedWith('L', 12).size() == 4; }));
    server.ClearReceived();
    Info()->SendReferenceSegmentRequest(line, 5, 45999.5); // before the axis: starts at its minimum
    Info()->SendReferenceSegmentRequest(line, 5, 46000.3); // the same value: nothing
    // The value changes from 5 to 0, which closes the segment held since the first call. One
    // request goes out for 46000.0 to 46000.6, and 0 becomes the value to compare with next.
    Info()->SendReferenceSegmentRequest(line, 0, 46000.6);
    EXPECT_DOUBLE_EQ(Info()->SegmentEnd, 46000.6);
    ASSERT_TRUE(PumpUntil([&] { return server.ReceivedWith('L', 12).size() == 1; }));
    const QByteArray m = server.ReceivedWith('L', 12)[0].payload;
    EXPECT_EQ(U16At(m, 8), 800);
    EXPECT_DOUBLE_EQ(F64At(m, 10), 46000.0);
    EXPECT_DOUBLE_EQ(F64At(m, 18), 46000.6);
    EXPECT_EQ(U32At(m, 30), other->GroupID());
    EXPECT_EQ(U32At(m, 34), 14u);
    EXPECT_EQ(Info()->ReferenceValue, 0);
    // The implementation is a local of this test and the line lives on after it, so the line must
    // let go of it first.
    line->Implementation = nullptr;
    line->ReferenceIndex = 0;
}

TEST_F(GraphData, OlderServersAnswerInLocalTimeWithRawWords)
{
    OpenGraphForm();
    ASSERT_TRUE(PumpUntil([&] { return server.ReceivedWith('L', 12).size() == 4; }));
    TGraphItem* line = Line(0);
    // Removes the points from opening the form, so they are not mistaken for the answer.
    line->Series->Clear();
    logging.SetSamples({{46000.25, 2150}, {46000.5, 2200}});
    session->ServerInfo.ProtocolVersion = 139;
    Info()->RequestLineData(line, 300, 46000.0, 46001.0);
    // Live values may come in meanwhile, placed at the present: the answer's points are found by
    // their times.
    const auto pointAt = [&](double time) -> std::optional<std::size_t> {
        const std::vector<double>& x = line->Series->XValues;
        for (std::size_t i = 0; i < x.size(); ++i)
            if (std::abs(x[i] - time) < 1e-9)
                return i;
        return std::nullopt;
    };
    // The server's times are read as local time, so the points are expected at their universal
    // equivalents.
    const double first = LocalToUniversalTime(46000.25);
    const double second = LocalToUniversalTime(46000.5);
    const bool answered = PumpUntil([&] { return pointAt(first) && pointAt(second); });
    // Set back before the assertion, which would leave the test at once on a failure.
    session->ServerInfo.ProtocolVersion = fake::DemoInstallation::DefaultProtocol;
    ASSERT_TRUE(answered) << "the answer's points at the times the server gave in local time";
    const std::vector<double>& y = line->Series->YValues;
    // The served values are raw words, so the test asks for finite results in the same order, not
    // for particular temperatures.
    EXPECT_TRUE(std::isfinite(y[*pointAt(first)]));
    EXPECT_LT(y[*pointAt(first)], y[*pointAt(second)]);
}

TEST_F(GraphData, ALiveValueOlderThanTheLastPointIsPlacedAtNow)
{
    OpenGraphForm();
    TGraphItem* line = Line(0);
    // There has to be a received value to append, so this waits for the group's parameter 9.
    ASSERT_TRUE(PumpUntil([&] { return line->Group->HasParValue(9); }));
    const double now = LocalToUniversalTime(rtl::Now());
    line->Series->Clear();
    // 1e-9 day is about 0.09 ms. The point is newer than the value, whose own time would put it
    // before the last point.
    line->Series->AddXY(now - 1e-9, 20); // after the value's receipt, before now
    Info()->AppendCurrentValue(line);
    ASSERT_EQ(line->Series->Count(), 2);
    // A minute of tolerance covers the time that passes between reading the clock and adding the
    // point.
    EXPECT_NEAR(line->Series->XValues[1], now, 1.0 / 1440);
}

// As after the station's clock was set back a day: the line's present is its last point, and it
// runs on from there by the monotonic clock, whatever the wall clock reads.
TEST_F(GraphData, ALiveValueIsNeverPlacedBeforeTheLinesLastPoint)
{
    OpenGraphForm();
    TGraphItem* line = Line(0);
    ASSERT_TRUE(PumpUntil([&] { return line->Group->HasParValue(9); }));
    // A full day ahead of the clock, so a point placed by the wall clock would land well before
    // the last one.
    const double ahead = LocalToUniversalTime(rtl::Now()) + 1;
    line->Series->Clear();
    line->Series->AddXY(ahead, 20);
    Info()->AppendCurrentValue(line);
    ASSERT_EQ(line->Series->Count(), 2);
    // Appended at once, the value stands at the same time as the last point, not before it.
    EXPECT_DOUBLE_EQ(line->Series->XValues[1], ahead);
    const std::uint32_t placed = sys::GetTickCount();
    // A plain sleep and not a pump: no events are handled, so the next point is the one appended
    // here.
    std::this_thread::sleep_for(std::chrono::milliseconds(300)); // no pushed value comes meanwhile
    Info()->AppendCurrentValue(line);
    const double passed = double(sys::GetTickCount() - placed) / rtl::MSecsPerDay;
    ASSERT_EQ(line->Series->Count(), 3);
    // The line's time moved on by the ticks that passed, about 300 ms, to within 50 ms. The wall
    // clock would have put the point a day back.
    EXPECT_NEAR(line->Series->XValues[2] - ahead, passed, 0.05 / rtl::SecsPerDay);
}

TEST_F(GraphData, ServersBefore140GetTheFirstPointCopiedToThePeriodStart)
{
    OpenGraphForm();
    TGraphItem* line = Line(0);
    for (std::uint16_t protocol : {139, 140}) {
        line->Series->Clear();
        // The single point lies half a day after the start, so a copy at the start is easy to tell
        // from it.
        line->Series->AddXY(Info()->PeriodStart + 0.5, 21);
        session->ServerInfo.ProtocolVersion = protocol;
        // Called as the timer would call it, with the line's record id as last argument, so there
        // is no reply to feed and no wait.
        Info()->OnLineTimer(0, 1, line->RecordID());
        session->ServerInfo.ProtocolVersion = fake::DemoInstallation::DefaultProtocol;
        // Protocol 139 puts a point at the period's start in front of the first one. With 140 the
        // first point stays where it was.
        if (protocol == 139)
            EXPECT_DOUBLE_EQ(line->Series->XValues.front(), Info()->PeriodStart);
        else
            EXPECT_DOUBLE_EQ(line->Series->XValues.front(), Info()->PeriodStart + 0.5);
    }
}

} // namespace
