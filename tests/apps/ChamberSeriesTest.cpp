// Logged series of a chamber's parameters asked of the demo installation: the request's bytes,
// the answers read as plain, extended or averaged records, and late answers that belong to an
// earlier window, a cancelled series or another server.
#include "tests/views/table/TableFixtures.h"

#include "apps/base/ScadaAppBase.h"
#include "client/ImplScadaGroupItem.h"
#include "client/ImplScadaGroupsList.h"
#include "foundation/DecimalWords.h"
#include "foundation/ParStamp.h"
#include "foundation/TimeUtils.h"
#include "protocol/PayloadBytes.h"
#include "protocol/ScadaReply.h"

#include <cmath>

using bkv::parvalue::TParValue3;

namespace {

constexpr std::uint32_t Chamber = 462;
constexpr std::uint32_t Temperature = 1;
constexpr std::uint32_t Humidity = 3; // interpolated
constexpr std::uint32_t Co2 = 20;     // a variant
constexpr std::uint32_t LightGroup = 22; // a plain reference

class ChamberSeries : public OperatorSessionFixture {
protected:
    void SetUp() override
    {
        OperatorSessionFixture::SetUp();
        if (HasFatalFailure())
            return;
        app = std::make_unique<TScadaAppBaseTR>();
        ASSERT_TRUE(WaitOnline([&] { return session->ParametersClient->FindGroupByDefinition(1, Chamber, 1); }));
    }
    void TearDown() override
    {
        rtl::SetClock({});
        app.reset();
        OperatorSessionFixture::TearDown();
    }

    // Asks for a parameter of chamber 1 on terminal 1; answers land in `answers`.
    void Ask(std::uint32_t tag, std::uint32_t parID, std::int32_t resolution = 500, TVuskClient* on = nullptr)
    {
        const double now = NowUniversal();
        app->RequestLoggedSeries(on ? on : session.get(), 1, [this](std::unique_ptr<TSeriesAnswerItemCrt> item) {
            answers.push_back(std::move(item));
        }, tag, now, now - 1, resolution, parID, 1, Chamber, now);
    }
    // Hands the application an 'L'15 as the session's dispatch would.
    void Deliver(std::uint32_t tag, const QByteArray& records, std::uint16_t count, TScadaConnection* from = nullptr)
    {
        const QByteArray payload = fake::Message('L', 15, fake::U32(tag) + QByteArray(14, 0) + fake::U16(count)) + records;
        TScadaReply reply;
        reply.PayloadLength = static_cast<std::uint32_t>(payload.size());
        reply.Payload = std::make_unique<std::uint8_t[]>(reply.PayloadLength);
        std::memcpy(reply.Payload.get(), payload.constData(), reply.PayloadLength);
        app->OnLoggedSeriesAnswer(from ? from : session.get(), &reply);
    }
    static QByteArray Plain(double t, double v) { return fake::F64(t) + fake::F64(v); }
    static QByteArray Wide(double t, double v, double lo, double hi)
    {
        return Plain(t, v) + fake::F64(lo) + fake::F64(hi);
    }
    static double At(const TParValue3& v) { return TParValue3::as_double(&v); }

    // Made after the main window, which clears the event subscriptions when it starts.
    std::unique_ptr<TScadaAppBaseTR> app;
    std::vector<std::unique_ptr<TSeriesAnswerItemCrt>> answers;
};

} // namespace

TEST_F(ChamberSeries, RequestCarriesTheWindowResolutionAndInterpolationFlag)
{
    const double fixed = rtl::Now();
    rtl::SetClock([fixed] { return fixed; });
    const double nowUtc = NowUniversal();
    server.ClearReceived();
    app->RequestLoggedSeries(session.get(), 1, {}, 7, nowUtc + 1, nowUtc - 1, 0, Temperature, 1, Chamber, nowUtc);
    Ask(8, Humidity);
    rtl::SetClock({});
    ASSERT_TRUE(PumpUntil([&] { return server.ReceivedWith('L', 12).size() == 2; }, 3000));
    const std::vector<fake::Frame> sent = server.ReceivedWith('L', 12);
    const auto* p = reinterpret_cast<const std::uint8_t*>(sent[0].payload.constData());
    ASSERT_EQ(sent[0].payload.size(), 40);
    EXPECT_EQ(GetU32(p + 2), 7u);
    EXPECT_EQ(GetU16(p + 6), 1);
    EXPECT_EQ(GetU16(p + 8), 100) << "resolution 0 asks for 100 points";
    EXPECT_DOUBLE_EQ(GetF64(p + 10), nowUtc - 1);
    EXPECT_DOUBLE_EQ(GetF64(p + 18), nowUtc) << "a window ending later ends now";
    EXPECT_EQ(GetU32(p + 26), 1u);
    EXPECT_EQ(GetU32(p + 30), session->ParametersClient->FindGroupByDefinition(1, Chamber, 1)->GroupID());
    EXPECT_EQ(GetU32(p + 34), Temperature);
    EXPECT_EQ(GetU16(p + 38), 0);
    EXPECT_EQ(GetU16(reinterpret_cast<const std::uint8_t*>(sent[1].payload.constData()) + 38), 1);
    EXPECT_EQ(app->SeriesSession, session.get());
    ASSERT_EQ(app->SeriesRequests.size(), 2u);

    // Unknown groups and parameters, and old servers, are not asked.
    app->RequestLoggedSeries(session.get(), 1, {}, 9, nowUtc, nowUtc - 1, 10, 999, 1, Chamber, nowUtc);
    app->RequestLoggedSeries(session.get(), 1, {}, 9, nowUtc, nowUtc - 1, 10, Temperature, 7, Chamber, nowUtc);
    session->ServerInfo.ProtocolVersion = 139;
    app->RequestLoggedSeries(session.get(), 1, {}, 9, nowUtc, nowUtc - 1, 10, Temperature, 1, Chamber, nowUtc);
    session->ServerInfo.ProtocolVersion = fake::DemoInstallation::DefaultProtocol;
    EXPECT_EQ(app->SeriesRequests.size(), 2u);
}

TEST_F(ChamberSeries, TheDemoAnswerReachesTheHandlerOnce)
{
    Ask(11, Temperature);
    Ask(11, Temperature); // the same tag: one record, one handler on the session
    EXPECT_EQ(app->SeriesRequests.size(), 1u);
    ASSERT_TRUE(PumpUntil([&] { return answers.size() == 2; }, 3000));
    PumpFor(200);
    ASSERT_EQ(answers.size(), 2u);
    const TSeriesAnswerItemCrt& item = *answers[0];
    EXPECT_EQ(item.Tag, 11u);
    EXPECT_EQ(item.GroupDefID, 462);
    ASSERT_GT(item.Samples.size(), 200u) << "a day in five-minute steps";
    EXPECT_TRUE(item.Bands.empty());
    for (std::size_t i = 1; i < item.Samples.size(); ++i)
        ASSERT_NEAR(double(item.Samples[i].stamp) - item.Samples[i - 1].stamp, 300, 1);
}

// A window that holds more logged values than asked for comes thinned over its whole length, as
// a server answers, never cut off after the number asked: a graph would hold the last value
// across the rest of the window. The window is the day up to yesterday 16:00 local time: the
// phytotron logs nothing from 10:01 to 10:59 local time, so a day ending in that hour (or just
// after it) has no value near its end in any zone, and this one has its gap in the middle on any
// day and at any hour the suite runs.
TEST_F(ChamberSeries, TheDemoThinsAWindowOfMoreValuesThanAskedOverItsWholeLength)
{
    struct Case {
        const char* what;
        std::uint32_t terminal, definition, parID;
        double stepSeconds;
        std::int32_t resolution;
    } cases[] = {
        {"five-minute log", 1, Chamber, Temperature, 300, 50},
        {"minute log of the phytotron's measuring box", 21, 268, 1, 60, 100},
    };
    // The instance of a terminal's first group of a definition.
    const auto instanceOf = [&](std::uint32_t terminal, std::uint32_t definition) {
        TImplScadaGroupsList* groups = session->ParametersClient->TServerHandlerParameters::GetTerminalGroups(terminal);
        for (int i = 0; groups && i < groups->Count(); ++i)
            if (groups->GetGroup(i)->GroupDefID == definition)
                return static_cast<std::int32_t>(groups->GetGroup(i)->InstanceNumber);
        return -1;
    };
    ASSERT_TRUE(WaitOnline([&] { return instanceOf(21, 268) >= 0; })) << "the phytotron's measuring box";
    std::uint32_t tag = 20;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        answers.clear();
        const double end = LocalToUniversalTime(std::floor(rtl::Now()) - 1 + 16.0 / 24);
        app->RequestLoggedSeries(session.get(), c.terminal, [this](std::unique_ptr<TSeriesAnswerItemCrt> item) {
            answers.push_back(std::move(item));
        }, ++tag, end, end - 1, c.resolution, c.parID, static_cast<std::uint16_t>(instanceOf(c.terminal, c.definition)),
           c.definition, NowUniversal());
        ASSERT_TRUE(PumpUntil([&] { return !answers.empty(); }, 3000)) << "the answer";
        const std::vector<TParValue3>& samples = answers[0]->Samples;
        ASSERT_FALSE(samples.empty());
        EXPECT_LE(samples.size(), static_cast<std::size_t>(c.resolution));
        // Every stride-th logged value: as many of them as the day holds, over the resolution.
        const double stride = std::ceil(86400 / c.stepSeconds / c.resolution) * c.stepSeconds;
        const double first = DateTimeToSeconds2000(end - 1), last = DateTimeToSeconds2000(end);
        EXPECT_LE(samples.front().stamp - first, stride) << "the first near the window's start";
        EXPECT_LE(last - samples.back().stamp, stride) << "the last near its end";
        if (c.terminal == 1)
            for (std::size_t i = 1; i < samples.size(); ++i)
                ASSERT_NEAR(double(samples[i].stamp) - samples[i - 1].stamp, stride, 1) << i;
    }
}

TEST_F(ChamberSeries, AnswersAreReadByLayoutAndRule)
{
    const double t0 = NowUniversal() - 0.5;
    const double s = 1.0 / 86400;
    const std::uint32_t bands = 0x00920011, noBands = 0x00920010;
    struct Case {
        const char* what;
        std::uint32_t parID;
        std::uint32_t serverVersion;
        QByteArray records;
        std::uint16_t count;
        std::vector<double> values;     // sample values, NaN as given
        std::vector<double> bandLows;   // the bands' minimums
    };
    const double nan = NAN;
    const std::vector<Case> cases = {
        {"plain", Temperature, bands, Plain(t0, 20.5) + Plain(t0 + 60 * s, 21), 2, {20.5, 21}, {}},
        {"extended", Temperature, bands, Wide(t0, 20, 19, 21) + Wide(t0 + 60 * s, 22, 21, 23), 2, {20, 22}, {19, 21}},
        {"extended layout from an older server", Temperature, noBands,
         Wide(t0, 20, 19, 21) + Wide(t0 + 60 * s, 22, 21, 23), 2, {20}, {}}, // the second record's time reads 19
        {"short payload", Temperature, bands, Plain(t0, 1) + Plain(t0 + s, 2), 3, {1, 2}, {}},
        {"NaN kept", Temperature, bands, Plain(t0, nan) + Plain(t0 + s, 3), 2, {nan, 3}, {}},
        {"time limits", Temperature, bands,
         Plain(36099.0, 1) + Plain(36100.0, 2) + Plain(rtl::Now() + 100.5, 3) + Plain(t0, 4), 4, {2, 4}, {}},
        {"repeats once, two values at one time both", Temperature, bands,
         Plain(t0, 5) + Plain(t0, 5) + Plain(t0, 6) + Plain(t0 + s, nan) + Plain(t0 + s, nan), 5, {5, 6, nan, nan}, {}},
        {"variant rounding", Co2, bands, Plain(t0, 1234567.891), 1, {TVariant32::RoundValue(1234567.891)}, {}},
        {"reference gives nothing", LightGroup, bands, Plain(t0, 3), 1, {}, {}},
    };
    std::uint32_t tag = 100;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        session->ServerInfo.ServerVersion = c.serverVersion;
        answers.clear();
        Ask(++tag, c.parID);
        Deliver(tag, c.records, c.count);
        ASSERT_EQ(answers.size(), 1u);
        const TSeriesAnswerItemCrt& item = *answers[0];
        ASSERT_EQ(item.Samples.size(), c.values.size());
        for (std::size_t i = 0; i < c.values.size(); ++i) {
            if (std::isnan(c.values[i]))
                EXPECT_FALSE(TParValue3::is_valid(&item.Samples[i])) << i;
            else
                EXPECT_NEAR(At(item.Samples[i]), c.values[i], 1e-9) << i;
        }
        ASSERT_EQ(item.Bands.size(), c.bandLows.size());
        for (std::size_t i = 0; i < c.bandLows.size(); ++i)
            EXPECT_EQ(At(item.Bands[i].first), c.bandLows[i]);
        if (!item.Samples.empty())
            EXPECT_EQ(item.Samples[0].stamp, DateTimeToSeconds2000(c.what == std::string("time limits") ? 36100.0 : t0));
    }

    // Too short, unknown tags and old servers are ignored.
    answers.clear();
    Deliver(tag, QByteArray(), 0);
    EXPECT_EQ(answers.size(), 1u) << "an empty answer still reaches the handler";
    answers.clear();
    Deliver(999, Plain(t0, 1), 1);
    session->ServerInfo.ProtocolVersion = 139;
    Deliver(tag, Plain(t0, 1), 1);
    session->ServerInfo.ProtocolVersion = fake::DemoInstallation::DefaultProtocol;
    TScadaReply tiny;
    tiny.PayloadLength = 21;
    tiny.Payload = std::make_unique<std::uint8_t[]>(21);
    app->OnLoggedSeriesAnswer(session.get(), &tiny);
    EXPECT_TRUE(answers.empty());
}

TEST_F(ChamberSeries, LongPlainAnswersAreAveragedIntoBuckets)
{
    const double t0 = NowUniversal() - 1;
    const double s = 1.0 / 86400;
    const auto records = [&](int n) {
        QByteArray bytes;
        for (int i = 0; i < n; ++i)
            bytes += Plain(t0 + i * 10 * s, i % 2 ? 30 : 10);
        return bytes;
    };
    // 400 records are never averaged; 401 over 4,000 s at 100 points give 40-second buckets.
    Ask(201, Temperature, 100);
    Deliver(201, records(400), 400);
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0]->Samples.size(), 400u);
    EXPECT_TRUE(answers[0]->Bands.empty());
    Deliver(201, records(401), 401);
    ASSERT_EQ(answers.size(), 2u);
    const TSeriesAnswerItemCrt& averaged = *answers[1];
    ASSERT_GE(averaged.Samples.size(), 100u);
    ASSERT_LE(averaged.Samples.size(), 101u);
    ASSERT_EQ(averaged.Bands.size(), averaged.Samples.size());
    EXPECT_EQ(At(averaged.Samples[0]), 10) << "the first bucket holds the first time only";
    EXPECT_GT(At(averaged.Samples[1]), 10);
    EXPECT_LT(At(averaged.Samples[1]), 30);
    EXPECT_EQ(At(averaged.Bands[1].first), 10) << "the running minimum is not reset";
    EXPECT_EQ(At(averaged.Bands[1].second), 30);
    EXPECT_NEAR(double(averaged.Samples[1].stamp) - averaged.Samples[0].stamp, 40, 1);

    // The interpolated humidity is never averaged.
    Ask(203, Humidity, 100);
    Deliver(203, records(401), 401);
    EXPECT_EQ(answers.back()->Samples.size(), 401u);

    // A bucket without records repeats the last value as a band of no width.
    QByteArray gap = Plain(t0, 10);
    for (int i = 1; i < 401; ++i)
        gap += Plain(t0 + (i < 200 ? i : i + 2000) * s, i < 200 ? 12 : 14);
    Ask(205, Temperature, 100);
    Deliver(205, gap, 401);
    const TSeriesAnswerItemCrt& gapped = *answers.back();
    bool flat = false;
    for (const TValueBand& band : gapped.Bands)
        flat = flat || (At(band.first) == 12 && At(band.second) == 12);
    EXPECT_TRUE(flat);
}

TEST_F(ChamberSeries, LateAnswersOfAnotherWindowSeriesOrServerMergeNothing)
{
    const double t0 = NowUniversal() - 0.5;
    const std::uint32_t first = TScadaAppBaseTR::SeriesTag(101, 1);
    const std::uint32_t second = TScadaAppBaseTR::SeriesTag(101, 2);
    EXPECT_NE(first & 0x80000000u, 0u);
    EXPECT_EQ(TScadaAppBaseTR::SeriesKey(first), 101u);
    Ask(first, Temperature);
    Ask(second, Temperature); // a new window of the same series
    EXPECT_EQ(app->SeriesRequests.size(), 1u);
    Deliver(first, Plain(t0, 1), 1);
    EXPECT_TRUE(answers.empty()) << "an answer for the earlier window";
    TVuskClient other;
    other.ServerInfo.ProtocolVersion = fake::DemoInstallation::DefaultProtocol;
    Deliver(second, Plain(t0, 1), 1, &other);
    EXPECT_TRUE(answers.empty()) << "the same tag from another connection";
    Deliver(second, Plain(t0, 1), 1);
    EXPECT_EQ(answers.size(), 1u);

    app->CancelSeriesRequest(second);
    EXPECT_TRUE(app->SeriesRequests.empty());
    Deliver(second, Plain(t0, 1), 1);
    EXPECT_EQ(answers.size(), 1u) << "a cleared series";

    // A session that goes away takes its handler and requests along.
    Ask(TScadaAppBaseTR::SeriesTag(103, 1), Temperature);
    ASSERT_EQ(app->SeriesRequests.size(), 1u);
    NotifyEvent(static_cast<std::uint32_t>(session->ServerID()), TVuskClient::SessionChannel,
                TVuskClient::SessionDestroyedCode, 0);
    EXPECT_TRUE(app->SeriesRequests.empty());
    EXPECT_EQ(app->SeriesSession, nullptr);
}

TEST_F(ChamberSeries, AveragedAnswerWithTimesBeyondTheirPrecisionEnds)
{
    // Around 1e17 days the times are 16 apart: buckets 3.2 wide never moved the end on, and the
    // answer held the program for ever.
    QByteArray records;
    for (int i = 0; i < 401; ++i)
        records += Plain(1e17 + (i == 400 ? 320 : 0), 10);
    Ask(207, Temperature, 100);
    Deliver(207, records, 401);
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_LE(answers[0]->Samples.size(), 101u);
}
