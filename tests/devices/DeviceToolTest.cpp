// Device tools against the demo controllers: the start-up with the function table, the request
// slots, the writes a user's level allows and the device tasks.
#include "DeviceToolFixture.h"

#include "controls/TaskItems.h"
#include "devices/tools/DeviceConfigCache.h"
#include "devices/tools/FrameToolCalibration.h"
#include "devices/tools/RequestPacer.h"
#include "devices/tools/TickTimer.h"
#include "platform/sys/TickCount.h"
#include "platform/sys/TestClock.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>

#include <gtest/gtest.h>
#include <string>

namespace {

using C = fake::DemoController;

class DeviceTools : public DeviceToolFixture {};

TEST(TickTimer, ExpiresOnceItsIntervalIsOverAcrossTheTickCountsWrap)
{
    for (const std::uint32_t start : {1000u, 0xFFFFF000u}) {
        SCOPED_TRACE(start);
        sys::TestClock clock(start);
        TTickTimer timer(5000);
        timer.Restart();
        clock.Advance(4999);
        EXPECT_FALSE(timer.Check());
        clock.Advance(1);
        EXPECT_TRUE(timer.Check());
        clock.Advance(1000);
        EXPECT_TRUE(timer.Check()); // it stays over until restarted
        timer.Restart();
        EXPECT_FALSE(timer.Check());
        timer.Force();
        EXPECT_TRUE(timer.Check());
    }
}

// A restart keeps the wake-up armed by the start before; the loop must still turn at the new due
// tick, or a poll waiting on a lost reply would sleep until something else woke it.
TEST(TickTimer, ARestartWhileArmedStillWakesTheLoopAtTheNewDueTick)
{
    constexpr std::uint32_t interval = 300;
    TTickTimer timer(interval);
    timer.Restart();
    QElapsedTimer since;
    since.start();
    while (since.elapsed() < 100)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    // Read on the timer's own clock: a finer clock may see a millisecond less than its ticks.
    const std::uint32_t restarted = sys::GetTickCount();
    timer.Restart();
    // Only the timer's own wake-up ends the sleeps below; the fallback ends a test that failed.
    QTimer fallback;
    fallback.setSingleShot(true);
    fallback.start(15000);
    while (!timer.Check() && fallback.isActive())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    EXPECT_TRUE(fallback.isActive()) << "no wake-up came";
    EXPECT_GE(sys::GetTickCount() - restarted, interval);
}

// Loops that ask in every step, the same one always first: each gets its turn in the order it
// came, one word per interval, and a loop that stops asking leaves the line after a step.
TEST(RequestPacer, TurnsGoInTheOrderTheAskersCameOnePerInterval)
{
    sys::TestClock clock(1000);
    TRequestPacer pacer(100);
    std::string went;
    const auto step = [&](const std::string& askers) {
        pacer.NewStep();
        for (const char asker : askers)
            if (pacer.MayGo(static_cast<std::uint64_t>(asker))) {
                pacer.Went(static_cast<std::uint64_t>(asker));
                went += asker;
            }
    };
    for (int i = 0; i < 6; ++i) {
        step("abc");
        step("abc"); // within the interval nobody goes
        clock.Advance(100);
    }
    EXPECT_EQ(went, "abcabc");
    // b, next in line, stops asking: after one step without it, c has the turn.
    step("ac");
    clock.Advance(100);
    step("ac");
    EXPECT_EQ(went, "abcabcac");
}

TEST_F(DeviceTools, StartUpReadsTheFunctionTableAsTheFirmwareOffersIt)
{
    ASSERT_TRUE(Start());
    // A: 4.23 reads every column.
    TBaseToolApp& a = Tool(Bus::ControllerA);
    ASSERT_TRUE(RunUntilState(a, TBaseToolApp::StateRunning));
    EXPECT_EQ(a.Phase, TBaseToolApp::PhaseDone);
    ASSERT_EQ(a.FunctionCount, 4);
    EXPECT_EQ(a.FindFunction(5378)->Param2, 4);
    EXPECT_EQ(a.FindFunction(6400)->Version, 124);
    EXPECT_EQ(a.FindFunction(282)->Param1, 1);
    EXPECT_TRUE(a.HasFunction(6401));
    EXPECT_FALSE(a.HasFunction(7000));
    const std::vector<std::uint32_t> asked = Asked(Bus::ControllerA);
    EXPECT_EQ(std::count(asked.begin(), asked.end(), C::FunctionTable + 4), 4);

    struct Case {
        const char* what;
        std::uint8_t address;
        std::uint16_t firmware;
        std::function<void()> prepare;
        int rows;
        std::vector<std::uint32_t> asked; // of the function table's members
    };
    const std::vector<Case> cases = {
        // Below 4.20 there is no table at all.
        {"4.19", Bus::ControllerB, 419, [] {}, 0, {}},
        // 4.20 to 4.22: no version column; every row's version is 100.
        {"4.21", Bus::ControllerA, 421, [] {}, 4, {C::FunctionTable, C::FunctionTable + 2, C::FunctionTable + 1, C::FunctionTable + 3}},
        {"no rows", Bus::ControllerA, 423, [this] { Controller(Bus::ControllerA).Set(C::FunctionTable, 0, 0); }, 0,
         {C::FunctionTable}},
        // The controller refuses the count: no table, no modules, and the tool still runs.
        {"refused count", Bus::ControllerB, 420, [] {}, 0, {C::FunctionTable}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.prepare();
        Record(c.address)->SetFirmwareVersion(std::uint32_t(c.firmware) << 16);
        Controller(c.address).ClearRequests();
        TBaseToolApp& tool = Tool(c.address);
        ASSERT_TRUE(RunUntilState(tool, TBaseToolApp::StateRunning));
        EXPECT_EQ(tool.FunctionCount, c.rows);
        for (int r = 0; r < tool.FunctionCount; ++r)
            EXPECT_EQ(tool.Functions[static_cast<std::size_t>(r)].Version, 100);
        std::vector<std::uint32_t> asked = Asked(c.address);
        std::sort(asked.begin(), asked.end());
        asked.erase(std::unique(asked.begin(), asked.end()), asked.end());
        std::vector<std::uint32_t> expected = c.asked;
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(asked, expected);
    }
}

TEST_F(DeviceTools, OfflineStopsANewConnectionStartsAgainAndTheDialogAlwaysEndsRunning)
{
    ASSERT_TRUE(Start());
    TBaseToolApp& tool = Tool(Bus::ControllerA);
    ASSERT_TRUE(RunUntilState(tool, TBaseToolApp::StateRunning));
    bool idle = true;
    tool.Poll(TBaseToolApp::PollOffline, idle);
    EXPECT_EQ(tool.State, TBaseToolApp::StateStopped);
    tool.Poll(TBaseToolApp::PollStep, idle);
    EXPECT_EQ(tool.State, TBaseToolApp::StateStopped);
    // The connection is there again: the tool starts on it by itself.
    tool.Poll(TBaseToolApp::PollStart, idle);
    ASSERT_TRUE(RunUntilState(tool, TBaseToolApp::StateRunning));

    // "Vernieuwen" empties the cache and starts again.
    tool.Cache->Put(0x010A0000, 0, 1);
    tool.DeviceTasks->Tasks()[0]->Execute();
    EXPECT_EQ(tool.Cache->Count(), 0);
    EXPECT_EQ(tool.DeviceTasks->Tasks()[0]->Caption(), Text(99701));
    ASSERT_TRUE(RunUntilState(tool, TBaseToolApp::StateRunning));

    // The calibration dialog opened while the count is read: afterwards the tool runs, without a
    // table.
    TBaseToolApp& fresh = Tool(Bus::ControllerA);
    ASSERT_TRUE(RunUntilState(fresh, 5));
    int seenState = 0;
    AnswerDialogs(mrOk, [&](QDialog&) {
        seenState = fresh.State;
        return mrCancel;
    });
    fresh.TaskClick(TBaseToolApp::TaskCalibrate);
    EXPECT_EQ(seenState, TBaseToolApp::StateCalibrating);
    EXPECT_EQ(fresh.State, TBaseToolApp::StateRunning);
    EXPECT_EQ(fresh.FunctionCount, 0);
}

TEST_F(DeviceTools, SlotsAreSharedAgedAndTakeOnlyTheirOwnReply)
{
    ASSERT_TRUE(Start());
    sys::TestClock clock(1000);
    TBaseToolApp& tool = Tool(Bus::ControllerA);
    C& a = Controller(Bus::ControllerA);

    // Two callers of one property and index share a slot: one request goes out.
    std::uint16_t first = 0;
    std::uint16_t second = 0;
    EXPECT_EQ(tool.DeviceParamRequest(C::SerialBaud, 1, first, 0), TBaseToolApp::Pending);
    EXPECT_EQ(tool.DeviceParamRequest(C::SerialBaud, 1, second, 0), TBaseToolApp::Pending);
    ASSERT_TRUE(PumpUntil([&] { return tool.DeviceParamRequest(C::SerialBaud, 1, first, 0) == TBaseToolApp::Done; }));
    EXPECT_EQ(first, a.Value(C::SerialBaud, 1));
    EXPECT_EQ(Asked(Bus::ControllerA).size(), 1u);

    // A crossed read and write of one property: each takes its own reply.
    a.ClearRequests();
    std::uint16_t read = 1;
    EXPECT_EQ(tool.DeviceParamRequest(C::FanSetting, 0, read, 0), TBaseToolApp::Pending);
    EXPECT_EQ(tool.WriteParam(C::FanSetting, 0, 7, 0), TBaseToolApp::Pending);
    int wrote = TBaseToolApp::Pending;
    int gotRead = TBaseToolApp::Pending;
    ASSERT_TRUE(PumpUntil([&] {
        if (gotRead == TBaseToolApp::Pending)
            gotRead = tool.DeviceParamRequest(C::FanSetting, 0, read, 0);
        if (wrote == TBaseToolApp::Pending)
            wrote = tool.WriteParam(C::FanSetting, 0, 7, 0);
        return gotRead != TBaseToolApp::Pending && wrote != TBaseToolApp::Pending;
    }));
    EXPECT_EQ(gotRead, TBaseToolApp::Done);
    EXPECT_EQ(read, 0); // the value before the write, not the write's echo
    EXPECT_EQ(wrote, TBaseToolApp::Done);
    EXPECT_EQ(a.Value(C::FanSetting, 0), 7);
    std::uint16_t cached = 0;
    EXPECT_TRUE(tool.Cache->Lookup(C::FanSetting, 0, cached));
    EXPECT_EQ(cached, 7);

    // Four silent properties hold slots 1 to 4; a fifth request waits until the first is older
    // than 5000 ms, and a wake-up at that tick lets the waiting caller in without polling.
    const std::uint32_t silent[] = {0x010A0005, 0x010A0006, 0x010A0007, 0x010A0008};
    a.ClearRequests();
    for (std::uint32_t p : silent) {
        a.Silence(p, true);
        std::uint16_t v = 0;
        EXPECT_EQ(tool.DeviceParamRequest(p, 0, v, 0), TBaseToolApp::Pending);
    }
    ASSERT_TRUE(PumpUntil([&] { return Asked(Bus::ControllerA).size() == 4; }));
    a.ClearRequests();
    std::uint16_t fifth = 0;
    EXPECT_EQ(tool.DeviceParamRequest(C::SerialBits, 0, fifth, 0), TBaseToolApp::Pending);
    clock.Advance(4999);
    EXPECT_EQ(tool.DeviceParamRequest(C::SerialBits, 0, fifth, 0), TBaseToolApp::Pending);
    PumpFor(50);
    EXPECT_TRUE(a.Requests().empty());
    clock.Advance(1);
    ASSERT_TRUE(PumpUntil([&] { return tool.DeviceParamRequest(C::SerialBits, 0, fifth, 0) == TBaseToolApp::Done; }));
    EXPECT_EQ(fifth, 8);
    EXPECT_TRUE(tool.Requests[1].Property == C::SerialBits || !tool.Requests[1].Busy);

    // The silent property is asked again once its request is given up; a late reply of the old
    // request would belong to no slot.
    a.ClearRequests();
    std::uint16_t v = 0;
    EXPECT_EQ(tool.DeviceParamRequest(silent[1], 0, v, 0), TBaseToolApp::Pending);
    clock.Advance(5000);
    EXPECT_EQ(tool.DeviceParamRequest(silent[1], 0, v, 0), TBaseToolApp::Pending);
    // Both askings travel to the bus on their own: wait for the second before reading them.
    PumpUntil([&] { return Asked(Bus::ControllerA).size() >= 2; });
    EXPECT_EQ(Asked(Bus::ControllerA), (std::vector<std::uint32_t>{silent[1], silent[1]}));
}

// Paced words of one register go out in the order they were asked, whichever of them a step asks
// first, and the send order tells which answer is the newer: a read that went out after the
// write sees the written value, one that went out before it does not and is the older.
TEST_F(DeviceTools, PacedWordsOfARegisterGoInTheOrderAskedAndTheLaterSentIsTheNewer)
{
    ASSERT_TRUE(Start());
    sys::TestClock clock(1000);
    TBaseToolApp& tool = Tool(Bus::ControllerA);
    C& a = Controller(Bus::ControllerA);
    constexpr std::uint32_t Paced = TBaseToolApp::FlagsQueued;
    constexpr int Pending = TBaseToolApp::Pending;
    for (const bool writeFirst : {true, false}) {
        SCOPED_TRACE(writeFirst ? "the write asked first" : "the read asked first");
        const std::uint16_t before = a.Value(C::FanSetting, 0).value_or(0);
        const auto written = static_cast<std::uint16_t>(before + 1);
        std::uint16_t read = 0;
        int readResult = Pending;
        int writeResult = Pending;
        const auto askRead = [&] {
            if (readResult == Pending)
                readResult = tool.DeviceParamRequest(C::FanSetting, 0, read, Paced);
        };
        const auto askWrite = [&] {
            if (writeResult == Pending)
                writeResult = tool.WriteParam(C::FanSetting, 0, written, Paced);
        };
        // Another register's word has just taken the turn: both wait in line.
        std::uint16_t other = 0;
        clock.Advance(TBaseToolApp::PacedRequestMs);
        ASSERT_EQ(UntilDone([&] { return tool.DeviceParamRequest(C::SerialBaud, 0, other, Paced); }), TBaseToolApp::Done);
        a.ClearRequests();
        writeFirst ? askWrite() : askRead();
        // From now on every step asks the later one first.
        ASSERT_TRUE(PumpUntil([&] {
            if (std::none_of(tool.Requests.begin(), tool.Requests.end(), [](const TToolRequest& r) { return r.Busy; }))
                clock.Advance(TBaseToolApp::PacedRequestMs);
            writeFirst ? (askRead(), askWrite()) : (askWrite(), askRead());
            return readResult != Pending && writeResult != Pending;
        }));
        ASSERT_EQ(readResult, TBaseToolApp::Done);
        ASSERT_EQ(writeResult, TBaseToolApp::Done);
        const auto asked = a.Requests();
        ASSERT_EQ(asked.size(), 2u);
        EXPECT_EQ(asked[0].write, writeFirst);
        EXPECT_EQ(read, writeFirst ? written : before);
        EXPECT_EQ(static_cast<std::int32_t>(tool.LastReadOrder - tool.LastWriteOrder) > 0, writeFirst);
    }
}

// A register the controller never answers, refused or left silent, is asked a bounded number of
// times however often a step repeats its read: then the read fails at once without going out,
// the trace says so, and only a new start of the tool asks again.
TEST_F(DeviceTools, AnUnansweredRegisterIsAskedABoundedNumberOfTimes)
{
    ASSERT_TRUE(Start());
    sys::TestClock clock(1000);
    TBaseToolApp& tool = Tool(Bus::ControllerA);
    C& a = Controller(Bus::ControllerA);
    constexpr std::uint32_t Refused = 0x010A0042;
    constexpr std::uint32_t Silent = 0x010A0005;
    a.Silence(Silent, true);
    a.ClearRequests();
    std::uint16_t word = 0;
    for (int i = 0; i < 3 * TBaseToolApp::MaxUnansweredReads; ++i)
        EXPECT_EQ(UntilDone([&] { return tool.DeviceParamRequest(Refused, 0, word, 0); }), TBaseToolApp::Failed);
    for (int i = 0; i < 3 * TBaseToolApp::MaxUnansweredReads; ++i) {
        // Counted before the request: the controller may have it before the call returns.
        const std::size_t asked = Asked(Bus::ControllerA).size();
        if (tool.DeviceParamRequest(Silent, 0, word, 0) == TBaseToolApp::Failed)
            break;
        ASSERT_TRUE(PumpUntil([&] { return Asked(Bus::ControllerA).size() > asked; })) << "the silent register asked";
        clock.Advance(TToolRequest::MaxAgeMs);
    }
    EXPECT_EQ(tool.DeviceParamRequest(Silent, 0, word, 0), TBaseToolApp::Failed);
    const std::vector<std::uint32_t> asked = Asked(Bus::ControllerA);
    EXPECT_EQ(std::count(asked.begin(), asked.end(), Refused), TBaseToolApp::MaxUnansweredReads);
    EXPECT_EQ(std::count(asked.begin(), asked.end(), Silent), TBaseToolApp::MaxUnansweredReads);
    EXPECT_EQ(tool.LogText.filter(QStringLiteral("unanswered 5 times")).size(), 2) << tool.LogText.join('\n').toStdString();
    // Another register is still asked; a new start asks the refused one again.
    EXPECT_EQ(UntilDone([&] { return tool.DeviceParamRequest(C::SerialBaud, 1, word, 0); }), TBaseToolApp::Done);
    tool.Restart();
    a.ClearRequests();
    EXPECT_EQ(UntilDone([&] { return tool.DeviceParamRequest(Refused, 0, word, 0); }), TBaseToolApp::Failed);
    EXPECT_EQ(Asked(Bus::ControllerA), std::vector<std::uint32_t>{Refused});
}

TEST_F(DeviceTools, BusyAndRefusingControllersAndTheIndexOfOldFirmware)
{
    ASSERT_TRUE(Start());
    TBaseToolApp& a = Tool(Bus::ControllerA);
    TBaseToolApp& b = Tool(Bus::ControllerB);
    Controller(Bus::ControllerA).SetBusyEvery(2);
    std::uint32_t value = 0;
    EXPECT_EQ(UntilDone([&] { return a.ReadParam32(C::SerialBaud, 0, value, 0); }), TBaseToolApp::Done);
    EXPECT_EQ(value, 7u + 65536u * 8u);
    Controller(Bus::ControllerA).SetBusyEvery(0);
    // Unknown and read-only properties are refused.
    std::uint16_t word = 0;
    EXPECT_EQ(UntilDone([&] { return a.DeviceParamRequest(0x010A0042, 0, word, 0); }), TBaseToolApp::Failed);
    EXPECT_EQ(UntilDone([&] { return a.WriteParam(C::FunctionTable, 1, 5, 0); }), TBaseToolApp::Failed);

    // Direct reads of 4.19 carry the index with its top bits set.
    Controller(Bus::ControllerB).ClearRequests();
    ASSERT_TRUE(b.ReadWordDirect(0x01, 0x0A, 0x0000, word, 5));
    EXPECT_EQ(word, 9600);
    Record(Bus::ControllerB)->SetFirmwareVersion(420u << 16);
    ASSERT_TRUE(b.ReadWordDirect(0x01, 0x0A, 0x0000, word, 5));
    const auto requests = Controller(Bus::ControllerB).Requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].index, 0xE005);
    EXPECT_EQ(requests[1].index, 5);

    // Function status: nothing goes out for a function the table lacks.
    ASSERT_TRUE(RunUntilState(a, TBaseToolApp::StateRunning));
    Controller(Bus::ControllerA).ClearRequests();
    EXPECT_FALSE(a.ReadFunctionStatus(9999, word));
    EXPECT_TRUE(Controller(Bus::ControllerA).Requests().empty());
    ASSERT_TRUE(a.ReadFunctionStatus(6400, word));
    EXPECT_EQ(word, 1);
    EXPECT_TRUE(a.Cache->Lookup(C::FunctionStatus, 3, word));
}

TEST_F(DeviceTools, EveryPropertyTheToolsUseReachesTheControllerAsItself)
{
    ASSERT_TRUE(Start());
    TBaseToolApp& a = Tool(Bus::ControllerA);
    C& controller = Controller(Bus::ControllerA);
    const std::uint32_t properties[] = {0x01130000, 0x01130001, 0x01130002, 0x01130003, 0x01130004, 0x011301FF,
                                        0x01030004, 0x010A0000, 0x010A0001, 0x011A0001, 0x10000002, 0x10010000,
                                        0x15000021, 0x15010005, 0x15010007, 0x15020003, 0x01160010, 0x1901000A,
                                        0x19050001, 120,        190,        250};
    for (std::uint32_t p : properties) {
        SCOPED_TRACE(p);
        controller.ClearRequests();
        std::uint16_t value = 0;
        UntilDone([&] { return a.DeviceParamRequest(p, 1, value, 0); }); // queued: the long form
        a.ReadWordDirect(static_cast<std::uint8_t>(p >> 24), static_cast<std::uint8_t>(p >> 16),
                         static_cast<std::uint16_t>(p), value, 1); // waited for
        // Refused ones are asked again by the direct read: every request names the property.
        const std::vector<std::uint32_t> asked = Asked(Bus::ControllerA);
        EXPECT_GE(asked.size(), 2u);
        EXPECT_EQ(std::count(asked.begin(), asked.end(), p), static_cast<std::ptrdiff_t>(asked.size()));
    }
}

TEST_F(DeviceTools, TheOperatorsWritesSendNothingAndSayWhy)
{
    ASSERT_TRUE(Start(QStringLiteral("operator")));
    TBaseToolApp& a = Tool(Bus::ControllerA);
    C& controller = Controller(Bus::ControllerA);
    AnswerDialogs(mrYes);
    EXPECT_EQ(a.WriteParam(C::SerialBaud, 0, 19200, 0), TBaseToolApp::Failed);
    EXPECT_EQ(a.WriteParam(C::SerialBaud, 0, 19200, TBaseToolApp::FlagSlotZero), TBaseToolApp::Failed);
    EXPECT_FALSE(a.WriteWordRetry(C::SerialBaud, 0, 19200));
    EXPECT_FALSE(a.WriteParam32Retry(C::SerialBaud, 0, 19200));
    EXPECT_FALSE(a.WriteWordDirect(0x01, 0x0A, 19200, 0, 0));
    a.TaskClick(TBaseToolApp::TaskDefaults);
    a.TaskClick(TBaseToolApp::TaskCalibrate);
    PumpFor(100);
    EXPECT_TRUE(controller.Requests().empty());
    EXPECT_EQ(messages, (QStringList{Text(5013), Text(99703), Text(99703)}));
    EXPECT_EQ(controller.Value(C::SerialBaud, 0), 7);
}

TEST_F(DeviceTools, TheServiceEngineerRestoresTheDefaultsAndHearsOfAFailedWord)
{
    ASSERT_TRUE(Start());
    TBaseToolApp& a = Tool(Bus::ControllerA);
    C& controller = Controller(Bus::ControllerA);
    ASSERT_EQ(UntilDone([&] { return a.WriteParam(C::SerialBaud, 0, 19200, 0); }), TBaseToolApp::Done);
    EXPECT_EQ(controller.Value(C::SerialBaud, 0), 19200);

    // "No" sends nothing.
    AnswerDialogs(mrNo);
    controller.ClearRequests();
    a.TaskClick(TBaseToolApp::TaskDefaults);
    EXPECT_TRUE(controller.Requests().empty());

    AnswerDialogs(mrYes);
    a.TaskClick(TBaseToolApp::TaskDefaults);
    EXPECT_EQ(controller.Restores(), 1);
    EXPECT_EQ(controller.Value(C::SerialBaud, 0), 7);
    EXPECT_EQ(messages, (QStringList{Text(5013), Text(5013), Text(99702)}));

    // A word the controller does not take (five attempts) is told, not passed over.
    messages.clear();
    controller.Silence(C::RestoreWord, true);
    session->RequestTimeoutMs = 200;
    a.TaskClick(TBaseToolApp::TaskDefaults);
    EXPECT_EQ(controller.Restores(), 1);
    EXPECT_EQ(messages, (QStringList{Text(5013), Text(99704).arg(1)}));
}

} // namespace
