// The commands the alarm list sends about one alarm or a terminal, against the fake server's
// alarm service: an acknowledgement ticks only on the server's done.
#include "AlarmScreenFixtures.h"

#include "app/core/ModalHost.h"
#include "foundation/BrakvelTimers.h"

#include <QApplication>
#include <QComboBox>
#include <QPushButton>
#include <QTimer>

namespace {

using Answer = fake::FakeAlarmService::Answer;

// Puts one alarm, position 7 on terminal 4, into the frame's list and selects that terminal as the
// source, so the tests can take row 0 as their subject. The tests call the frame's handlers
// directly, then compare the frames the fake server received with the state of the row.
class AlarmCommands : public AlarmFrameFixture {
protected:
    void SetUp() override
    {
        AlarmFrameFixture::SetUp();
        // A failed ASSERT in the base SetUp returns from that function alone, so without this test
        // the lines below would go on with a fixture that is half built.
        if (HasFatalFailure())
            return;
        Deliver({Alarm(7, 4, 6, now)});
        frame->SetSource(session, 2, 4);
    }

    // Runs `step` once the next modal dialog is up.
    void OnModal(std::function<void(TfrmModal&)> step)
    {
        // A modal dialog blocks its caller, so the step has to run from a timer inside the
        // dialog's own event loop. Call this before the click that opens the dialog. As a child of
        // the frame, the timer goes with it if no dialog comes up.
        auto* timer = new QTimer(frame.get());
        QObject::connect(timer, &QTimer::timeout, timer, [timer, step] {
            if (auto* modal = dynamic_cast<TfrmModal*>(QApplication::activeModalWidget())) {
                // Stopped before the step, so that an event loop started by the step can't run it
                // twice. The deletion is deferred because this lambda is still running from the
                // timer's own signal.
                timer->stop();
                step(*modal);
                timer->deleteLater();
            }
        });
        timer->start(10);
    }
};

TEST_F(AlarmCommands, AcknowledgementTicksOnlyOnTheServersDone)
{
    struct Case {
        Answer answer;
        std::uint32_t result;
        std::int32_t lastResult;
        bool ticked;
        int status; // the label the row shows afterwards
    };
    // Done clears the flag and leaves label 0. A refusal with 5 keeps the flag and stores that 5.
    // Silence has no result to store, so LastResult becomes the client's own 80, and the label
    // differs from the refusal's.
    const Case cases[] = {{Answer::Done, 0, 0, true, 0}, {Answer::Refused, 5, 5, false, 3},
                          {Answer::Silent, 0, 80, false, 4}};
    for (const Case& c : cases) {
        // The empty list takes the previous case's row away, so the alarm delivered next starts
        // unacknowledged again.
        Deliver({});
        Deliver({Alarm(7, 4, 6, now)});
        server.ClearReceived();
        alarmService.Script(17, c.answer, c.result);
        TAlarmExItem* alarm = frame->RowAlarm(0);
        ASSERT_NE(alarm, nullptr);
        ASSERT_TRUE(alarm->HasFlag(TAlarmItem::FlagUnacknowledged));
        frame->SetCurrentAlarm(alarm);
        frame->ConfirmCurrentAlarm();
        // These checks must come before events are pumped: the answer is handled in PumpUntil,
        // which would end the pending state.
        EXPECT_TRUE(alarm->Pending);
        EXPECT_EQ(TFrameAlarms::StatusIndex(alarm), 1);
        EXPECT_TRUE(alarm->HasFlag(TAlarmItem::FlagUnacknowledged)); // no tick before the answer
        // The silent case also has to end within these 3 seconds, through the client giving up on
        // the answer.
        ASSERT_TRUE(PumpUntil([&] { return !alarm->Pending; }, 3000));
        const std::vector<fake::Frame> sent = server.ReceivedWith('E', 17);
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(WordAt(sent[0].payload, 6), 4u);  // the terminal
        EXPECT_EQ(WordAt(sent[0].payload, 11), 7u); // its position
        EXPECT_EQ(!alarm->HasFlag(TAlarmItem::FlagUnacknowledged), c.ticked);
        EXPECT_EQ(alarm->LastResult, c.lastResult);
        EXPECT_EQ(TFrameAlarms::StatusIndex(alarm), c.status);
        // The next round empties the list, so the frame lets go of the row first.
        frame->SetCurrentAlarm(nullptr);
    }
}

TEST_F(AlarmCommands, ResetGoesOutByProtocolAndTheClearedRowStaysAWhile)
{
    struct Case {
        std::uint16_t protocol;
        bool firstForm;
        std::uint8_t command;
    };
    // Protocols 146 and 141 both reset with command 18, the latter even for an alarm flagged for
    // the first form; at 137 the flagged alarm goes out as command 12.
    const Case cases[] = {{146, false, 18}, {141, true, 18}, {137, true, 12}};
    for (const Case& c : cases) {
        session->ServerInfo.ProtocolVersion = 146; // the list in the tree form
        Deliver({});
        Deliver({Alarm(7, 4, 6, now)});
        // Switched after the delivery, so the old protocol affects the reset and not the way the
        // list is read.
        session->ServerInfo.ProtocolVersion = c.protocol;
        server.ClearReceived();
        TAlarmExItem* alarm = frame->RowAlarm(0);
        ASSERT_NE(alarm, nullptr);
        if (c.firstForm) {
            // The list came in the tree form, so the flag is set by hand for the older protocols.
            alarm->SetFlag(TAlarmItem::FlagFirstFormReset, true);
            alarm->Changed();
        }
        frame->SetCurrentAlarm(alarm);
        frame->RemoveOrResetClick();
        ASSERT_TRUE(PumpUntil([&] { return alarm->HasFlag(TAlarmItem::FlagCleared); }, 3000)) << c.protocol;
        EXPECT_EQ(server.ReceivedWith('E', c.command).size(), 1u) << c.protocol;
        // Struck out with its label while the wait runs; then the replica lets it go.
        EXPECT_EQ(frame->Rows().Count(), 1);
        EXPECT_EQ(TFrameAlarms::StatusIndex(alarm), 2);
        // The wait is looked up by its number and callback together, so the same pair must be used
        // here as where the frame starts it.
        const TTimerCallback wait(frame.get(), &TFrameAlarms::HideClearedTimer);
        TTimerItem* timer = TBrakvelTimers::FindTimer(1, wait);
        ASSERT_NE(timer, nullptr);
        frame->SetCurrentAlarm(nullptr);
        // Calling the handler directly spares the test the real wait; it must both end the timer
        // and drop the row.
        frame->HideClearedTimer(timer->ID, 1, 0);
        EXPECT_EQ(TBrakvelTimers::FindTimer(1, wait), nullptr);
        EXPECT_EQ(frame->Rows().Count(), 0);
    }
    // The loop ends on 137, which would otherwise stay in the session.
    session->ServerInfo.ProtocolVersion = 146;
}

TEST_F(AlarmCommands, SuspendSendsTheChosenMinutes)
{
    // Tomorrow at nine seen from half past eleven at night.
    EXPECT_EQ(TFrameAlarms::MinutesTillTomorrowNine(rtl::EncodeDate(2026, 12, 15) + 23.5 / 24), 570);
    // Tomorrow means the next calendar day, not the next nine o'clock: from midnight it is 24 + 9
    // = 33 hours. From 23:30 it is 30 + 540 = 570 minutes.
    EXPECT_EQ(TFrameAlarms::MinutesTillTomorrowNine(rtl::EncodeDate(2026, 12, 15)), 33 * 60);

    frame->SetCurrentAlarm(frame->RowAlarm(0));
    OnModal([](TfrmModal& modal) {
        modal.findChild<QComboBox*>(QStringLiteral("cmbSuspend"))->setCurrentIndex(1); // 3 hours
        modal.cmdOK->click();
    });
    frame->SuspendClick();
    const std::vector<fake::Frame> sent = server.ReceivedWith('E', 22);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(WordAt(sent[0].payload, 6), 4u);
    // Index 1 stands for 3 hours, and the command carries it as minutes: 3 * 60 = 180.
    EXPECT_EQ(WordAt(sent[0].payload, 15), 180u);
    EXPECT_EQ(frame->RowAlarm(0)->State, 3);

    // Cancel sends nothing.
    OnModal([](TfrmModal& modal) { modal.cmdCancel->click(); });
    frame->SuspendClick();
    // The received frames were not cleared, so the count of 1 is still the first suspend.
    EXPECT_EQ(server.ReceivedWith('E', 22).size(), 1u);
    frame->SetCurrentAlarm(nullptr);
}

TEST_F(AlarmCommands, ClearReadGoesOnlyToOneTerminal)
{
    // SetUp chose source kind 2 with terminal 4, so this click has one terminal to name in its
    // command.
    frame->ClearReadClick();
    ASSERT_EQ(server.ReceivedWith('E', 14).size(), 1u);
    EXPECT_EQ(WordAt(server.ReceivedWith('E', 14)[0].payload, 6), 4u);
    for (std::int32_t kind : {0, 1}) {
        frame->SetSource(session, kind, 2);
        frame->ClearReadClick();
    }
    // Kinds 0 and 1 added nothing to the frame sent for terminal 4.
    EXPECT_EQ(server.ReceivedWith('E', 14).size(), 1u);
}

} // namespace
