/*
 * Runs OdhGraphDataProcessor over a whole year against the demo plant and checks the requests it
 * sends and the figures it builds. Start takes a tag, a year and a completion; OdhRun::Done
 * records the completion, and PumpUntil waits until it has come or the time is up. On the server
 * side a log callback notes how many values were asked for. Where no request can be made, the
 * completion arrives inside Start with RequestID 0.
 */
#include "OperatorSessionFixtures.h"

#include "client/ImplScadaGroupItem.h"
#include "client/ImplScadaGroupsList.h"
#include "client/ScadaClientLogging.h"
#include "foundation/ParStamp.h"
#include "reports/odh/OdhGraphDataProcessor.h"
#include "tests/reports/LogDataSamples.h"

#include <QRegularExpression>

#include <mutex>

using namespace bkv;

namespace {

constexpr std::uint16_t LeapYear = 2024;

// The flow report's runs against the demo installation's flow installation on terminal 1.
class OdhRun : public OperatorSessionFixture {
public:
    void Done(OdhGraphDataProcessor*, OdhResultBlock* result)
    {
        ++completions;
        last = *result;
    }

protected:
    void SetUp() override
    {
        OperatorSessionFixture::SetUp();
        // A fatal assertion in the base SetUp returns from that function and not from this one, so
        // without this check the lines below would run on a half-made session.
        if (HasFatalFailure())
            return;
        plant.SetLog([this](const QString& line) {
            static const QRegularExpression wanted(QStringLiteral("group (\\d+) parameter (\\d+): (\\d+) values"));
            const QRegularExpressionMatch m = wanted.match(line);
            std::lock_guard lock(guard);
            if (!m.hasMatch())
                return;
            ++blocksAsked;
            if (m.captured(1) == QLatin1String("42") && m.captured(2) == QLatin1String("5"))
                directionWanted.push_back(m.captured(3).toInt());
        });
        ASSERT_TRUE(WaitOnline([&] { return InstallationReady(); }))
            << session->LoginState.load() << " values " << session->ParametersClient->ValuesReceived << " terminals "
            << session->Terminals->Valid << Groups().toStdString();
        session->GetLoggingClient()->ReplyTimeoutMs = 5000;
    }
    void TearDown() override
    {
        // The callback captures this, so it is taken away before the base class shuts the rest
        // down.
        plant.SetLog({});
        OperatorSessionFixture::TearDown();
    }

    // Where the first terminal's groups stand, when they are not what the test waits for.
    QString Groups() const
    {
        QString text;
        // The qualified name calls that class's own version, even if the method is virtual and
        // overridden. A null list gives an empty text.
        TImplScadaGroupsList* list = session->ParametersClient->TServerHandlerParameters::GetTerminalGroups(1);
        for (int i = 0; list && i < list->Count(); ++i) {
            const TImplScadaGroupItem* g = list->GetGroup(i);
            text += QStringLiteral(" [%1 def %2 inst %3 app %4 v %5]")
                        .arg(g->GroupID()).arg(g->GroupDefID).arg(g->InstanceNumber).arg(g->AppGroup != nullptr)
                        .arg(g->GetParValue(112).content_type);
        }
        return text;
    }
    bool InstallationReady() const
    {
        TScadaClientParameters& p = *session->ParametersClient;
        // Finding the group is not enough: its parameter 112 must also have a content type before
        // a run may start.
        const TImplScadaGroupItem* installation = p.FindGroupByDefinition(1, 133, 1);
        return installation && installation->GetParValue(112).content_type != 0 &&
               p.FindGroupByDefinition(1, 60, 1) && p.FindGroupByDefinition(1, 921, 2) &&
               p.FindGroupByDefinition(1, 410, 1) && p.FindGroupByDefinition(1, 936, 1);
    }
    std::unique_ptr<OdhGraphDataProcessor> Processor(std::int32_t kind)
    {
        return std::make_unique<OdhGraphDataProcessor>(session->GetLoggingClient(), 0, true, kind,
                                                       session->ParametersClient.get());
    }
    // Runs a year; true once the completion came.
    bool Run(OdhGraphDataProcessor& processor, int timeoutMs = YearOfSamplesWaitMs)
    {
        // completions must be 0 on entry, or the wait ends at once on the completion of an earlier
        // run.
        processor.Start(7, LeapYear, OdhCompletion(this, &OdhRun::Done));
        return PumpUntil([&] { return completions > 0; }, timeoutMs);
    }
    std::vector<int> DirectionWanted()
    {
        std::lock_guard lock(guard);
        return directionWanted;
    }

    int completions = 0;
    OdhResultBlock last;
    // Held wherever directionWanted and blocksAsked are touched, by the log callback and by the
    // tests; completions and last are used without it.
    std::mutex guard;
    std::vector<int> directionWanted;
    int blocksAsked = 0;
};

TEST_F(OdhRun, AMonthARequestOverALeapYear)
{
    auto processor = Processor(3);
    ASSERT_TRUE(Run(*processor)) << "the run's completion";
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(last.Tag, 7);
    EXPECT_EQ(last.Year, LeapYear);
    EXPECT_NE(last.RequestID, 0);
    EXPECT_EQ(processor->RequestCount, 12);
    // 480 s gives 86400 / 480 = 180 samples a day, hence 31 * 180 = 5580 values for January and
    // 5220 for the 29 days of February.
    EXPECT_EQ(processor->SampleInterval, 480u);
    EXPECT_EQ(processor->Request.ParameterCount(), 12);
    EXPECT_NE(processor->FirstGroup936, nullptr);
    const std::vector<int> wanted = DirectionWanted();
    ASSERT_EQ(wanted.size(), 12u);
    EXPECT_EQ(wanted[0], 31 * 180);
    EXPECT_EQ(wanted[1], 29 * 180);
    ASSERT_EQ(processor->Days.size(), 366u);
    ASSERT_EQ(processor->Months.size(), 12u);
    ASSERT_EQ(processor->Quarters.size(), 4u);

    // February: pumping one way 06:00-14:00, the other 14:00-20:00; on the 15th the log misses
    // the morning, so the still night holds until noon.
    const OdhPeriodFigures& february = processor->Months[1];
    EXPECT_EQ(february.FirstTime, DateTimeToSeconds2000(rtl::EncodeDate(LeapYear, 2, 1)));
    EXPECT_EQ(february.LastTime, DateTimeToSeconds2000(rtl::EncodeDate(LeapYear, 3, 1)));
    // Direction 1 runs 8 hours on 28 days and 2 hours on the 15th, 226 hours together. The slack
    // of 600 s is wider than one sample step of 480 s. The sum of the three counters gets no
    // slack, as each second of the month must land in one of them.
    EXPECT_NEAR(february.Direction1Seconds, (28 * 8 + 2) * 3600.0, 600);
    EXPECT_NEAR(february.Direction2Seconds, 29 * 6 * 3600.0, 600);
    EXPECT_EQ(february.StillSeconds + february.Direction1Seconds + february.Direction2Seconds, 29u * 86400);
    EXPECT_GT(february.Direction1Volume, 0);
    for (const OdhPairStats* pair : {&february.PairA, &february.PairB, &february.PairC})
        for (const OdhDirectionStats& d : pair->Direction) {
            EXPECT_GT(d.MeanOfSecond, d.MeanOfFirst);
            EXPECT_GT(d.LowestMovingMean, 0);
            EXPECT_GE(d.HighestMovingMean, d.LowestMovingMean);
        }
    std::uint32_t still = 0;
    for (const OdhPeriodFigures& q : processor->Quarters)
        still += q.StillSeconds;
    EXPECT_EQ(processor->YearTotal.StillSeconds, still);
    EXPECT_EQ(processor->YearTotal.StillSeconds + processor->YearTotal.Direction1Seconds +
                  processor->YearTotal.Direction2Seconds,
              366u * 86400);
}

TEST_F(OdhRun, KindsOutsideTheTableAskForTheWholeYear)
{
    for (std::int32_t kind : {0, 5}) {
        // Reset so that the second round waits for its own completion. directionWanted keeps
        // growing, which is why back() is read for the latest request.
        completions = 0;
        auto processor = Processor(kind);
        EXPECT_EQ(processor->PeriodKind, 4);
        ASSERT_TRUE(Run(*processor)) << kind;
        EXPECT_EQ(processor->RequestCount, 1) << kind;
        EXPECT_EQ(processor->SampleInterval, 5400u);
        EXPECT_EQ(DirectionWanted().back(), 366 * 16);
        EXPECT_EQ(processor->Days.size(), 366u);
    }
}

TEST_F(OdhRun, TheLastWeekEndsAtTheYearsEnd)
{
    auto processor = Processor(2);
    ASSERT_TRUE(Run(*processor)) << "the run's completion";
    // 52 full weeks cover 364 of the 366 days, so the 53rd request holds the two days left, 30 and
    // 31 December, at 720 samples each.
    EXPECT_EQ(processor->RequestCount, 53);
    EXPECT_EQ(processor->Request.OverallEnd, rtl::EncodeDate(LeapYear + 1, 1, 1));
    EXPECT_EQ(processor->Request.OverallStart, rtl::EncodeDate(LeapYear + 1, 1, 1) - 2);
    EXPECT_EQ(DirectionWanted().back(), 2 * 720);
    EXPECT_EQ(processor->Days.size(), 366u);
}

TEST_F(OdhRun, RepliesToOtherRequestsChangeNothing)
{
    auto processor = Processor(3);
    processor->Start(1, LeapYear, OdhCompletion(this, &OdhRun::Done));
    ASSERT_NE(processor->Result.RequestID, 0);
    TLogRequestEntry stranger;
    // This key is not that of the pending request, so OnReply must leave the run as it is: no next
    // request, no days filled. The true reply still completes the run afterwards.
    stranger.Key = static_cast<std::uint32_t>(processor->Result.RequestID) + 100;
    processor->OnReply(session->GetLoggingClient(), &stranger);
    EXPECT_EQ(processor->RequestCount, 1);
    EXPECT_TRUE(processor->Days.empty());
    EXPECT_TRUE(PumpUntil([&] { return completions > 0; }, YearOfSamplesWaitMs)) << "the run's completion";
}

TEST_F(OdhRun, FreedWithARequestPendingTheReplyReachesNothing)
{
    TScadaClientLogging* logging = session->GetLoggingClient();
    auto processor = Processor(3);
    processor->Start(1, LeapYear, OdhCompletion(this, &OdhRun::Done));
    // One entry although the year takes twelve requests: the next one goes out after a reply.
    ASSERT_EQ(logging->Requests.size(), 1u);
    processor.reset();
    // Destroying the processor withdraws its pending request, so a late reply finds no entry that
    // leads to the freed object.
    EXPECT_TRUE(logging->Requests.empty());
    // The server answers the withdrawn request; nothing is left to reach.
    EXPECT_TRUE(PumpUntil([&] {
        std::lock_guard lock(guard);
        return blocksAsked > 0;
    }, 10000));
    // There is no completion to wait for, so the test waits until the server has been asked and
    // then gives a late reply 300 ms to arrive.
    PumpFor(300);
    EXPECT_EQ(completions, 0);
}

TEST_F(OdhRun, ARefusedRequestCompletesMarkedFailed)
{
    // The installation names a flow direction group the terminal does not have: no series.
    plant.Plant().Write(*plant.Plant().FindGroup(1, 40), 110, 9);
    TImplScadaGroupItem* installation = session->ParametersClient->FindGroupByDefinition(1, 133, 1);
    // The write is made at the plant, while the processor works from the client's parameters, so
    // the new 9 has to come through before Start.
    ASSERT_TRUE(PumpUntil([&] { return installation->GetParValueAsInt(110, 0) == 9; }, 10000));
    auto processor = Processor(3);
    processor->Start(3, LeapYear, OdhCompletion(this, &OdhRun::Done));
    EXPECT_EQ(completions, 1) << "called back from within Start";
    EXPECT_EQ(last.RequestID, 0);
    EXPECT_EQ(last.Tag, 3);
    EXPECT_TRUE(processor->Days.empty());
}

TEST_F(OdhRun, NoInstallationCallsBackBeforeStartReturns)
{
    // Without a parameters client no request is built and RequestCount stays 0, yet the caller
    // still gets one completion, with RequestID 0 marking the failure.
    OdhGraphDataProcessor processor(session->GetLoggingClient(), 0, false, 3, nullptr);
    processor.Start(5, LeapYear, OdhCompletion(this, &OdhRun::Done));
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(last.RequestID, 0);
    EXPECT_EQ(processor.RequestCount, 0);
    EXPECT_TRUE(processor.Days.empty());
    EXPECT_EQ(processor.Months.size(), 0u);
}

} // namespace
