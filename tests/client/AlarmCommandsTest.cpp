/*
 * Checks the commands a client sends for alarms against a fake server: acknowledge, reset,
 * suspend, the terminal command and the terminal settings. Each test opens a session with a chosen
 * protocol, delivers a few alarms, tells the server how to answer a command code, issues the
 * command and then inspects both the alarm and the bytes received. Some commands return at once
 * and settle when the answer arrives, others wait for it within the call. Protocols 136, 140 and
 * 141 differ in message length and in which commands exist.
 */
#include "tests/client/AlarmFixtures.h"

#include "foundation/SmallValueHelpers.h"
#include "platform/rtl/DateTime.h"
#include "protocol/ResultCodes.h"
#include "demo/server/FakeNames.h"

namespace {

// How the fake server treats a command: it confirms it, refuses it with a result code, or never
// answers, so that the client has to run into its time-out.
enum class Reply { Done, Refused, Silent };

class AlarmCommands : public AlarmFixture {
protected:
    // The four alarms cover the states the tests need: 1 and 4 are active, 2 is active with the
    // extra bit 0x80 that permits an active reset, and 3 is in state 3, which can be reset. The
    // positions 11 to 14 differ from the ids, so a test can tell which of the two was sent. A
    // failed assertion leaves only this helper; the calling test goes on.
    void OpenWithAlarms(std::uint16_t protocol)
    {
        Open(protocol);
        session->ServerInfo.ServerVersion2 = MakeServerVersion(147, 1);
        alarms->Activate();
        DeliverTree({TreeRecord({.id = 1, .terminal = 5, .pos = 11, .state = 2, .level = 6}),
                     TreeRecord({.id = 2, .terminal = 5, .pos = 12, .state = 0x82, .level = 6}),
                     TreeRecord({.id = 3, .terminal = 6, .pos = 13, .state = 3, .level = 2}),
                     TreeRecord({.id = 4, .terminal = 6, .pos = 14, .state = 2, .level = 7})});
        ASSERT_EQ(alarms->Count(), 4);
    }
    // From protocol 141 terminals take four bytes instead of two, so requests grow from 17 to 19
    // bytes and everything after the terminal moves by two.
    bool Wide() const { return session->ServerInfo.ProtocolVersion >= 141; }

    // Answers every command `code` as told; the answer names the command and the request's
    // terminal, and a refusal carries `result`.
    void Serve(std::uint8_t code, Reply reply, std::int32_t result = EC_ACCESSDENIED, bool wide = true)
    {
        if (reply == Reply::Silent) {
            server.Ignore('E', code);
            return;
        }
        // The handler runs after this function has returned, so it captures its values by copy. It
        // reads the terminal's width from the request's length, while `wide` sets only the form of
        // the answer; the two can therefore differ.
        server.On('E', code, [=](FakeServer& s, const Frame& request) {
            const std::uint32_t terminal = request.payload.size() == 19 ? ReadAt<std::uint32_t>(request.payload, 6)
                                                                        : ReadAt<std::uint16_t>(request.payload, 6);
            s.Answer(request, ShortAnswer(reply == Reply::Done ? 2 : 1, terminal, code,
                                          static_cast<std::uint32_t>(result), wide));
        });
    }
    std::vector<Frame> Sent(std::uint8_t code) { return server.ReceivedWith('E', code); }
    // Keeps events running until the answer or a time-out has ended the command, for three seconds
    // at most.
    bool Settled(TAlarmItem* alarm)
    {
        return PumpUntil([&] { return !alarm->Pending; }, 3000);
    }
};

class AlarmCallbackCommands : public AlarmCommands, public ::testing::WithParamInterface<std::uint16_t> {};

TEST_P(AlarmCallbackCommands, AcknowledgeAndResetFollowTheAnswer)
{
    OpenWithAlarms(GetParam());
    const bool wide = Wide();
    TAlarmItem* acknowledged = Alarm(1);
    TAlarmItem* activeReset = Alarm(2);
    TAlarmItem* resettable = Alarm(3);
    TAlarmItem* silent = Alarm(4);

    // Acknowledge: done, and nothing more while it is under way.
    Serve(17, Reply::Done, 0, wide);
    // A leftover result, which the new command has to clear.
    acknowledged->LastResult = 55;
    ASSERT_TRUE(alarms->AcknowledgeAlarm(acknowledged));
    EXPECT_TRUE(acknowledged->Pending);
    EXPECT_EQ(acknowledged->LastResult, 0);
    // A second command for the same alarm is refused while the first is pending; the count of one
    // received message below shows that it was not sent either.
    EXPECT_FALSE(alarms->AcknowledgeAlarm(acknowledged));
    ASSERT_TRUE(Settled(acknowledged));
    EXPECT_EQ(acknowledged->State, 4);
    const auto acks = Sent(17);
    ASSERT_EQ(acks.size(), 1u);
    const QByteArray& ack = acks[0].payload;
    ASSERT_EQ(ack.size(), wide ? 19 : 17);
    EXPECT_EQ(wide ? ReadAt<std::uint32_t>(ack, 6) : ReadAt<std::uint16_t>(ack, 6), 5u);
    // The alarm is named by its position, 11, and not by its id, 1.
    EXPECT_EQ(ReadAt<std::uint32_t>(ack, wide ? 11 : 9), 11u);

    // Reset refused: the result code stays with the alarm, which stays.
    Serve(18, Reply::Refused, EC_ACCESSDENIED, wide);
    ASSERT_TRUE(alarms->ResetAlarm(resettable));
    ASSERT_TRUE(Settled(resettable));
    EXPECT_EQ(resettable->LastResult, EC_ACCESSDENIED);
    // The same object must still be in the list, not merely one with the same id.
    ASSERT_EQ(Alarm(3), resettable);
    // A refusal whose result is 0 is refused all the same, and shows as failed.
    Serve(18, Reply::Refused, EC_OK, wide);
    ASSERT_TRUE(alarms->ResetAlarm(resettable));
    ASSERT_TRUE(Settled(resettable));
    EXPECT_EQ(resettable->LastResult, EC_FAILEDWITHOUTCAUSE);
    ASSERT_EQ(Alarm(3), resettable);
    Serve(22, Reply::Refused, EC_OK, wide);
    // Suspending waits for its answer, so the result is there without pumping.
    EXPECT_FALSE(alarms->SuspendAlarm(resettable, 10));
    EXPECT_EQ(resettable->LastResult, EC_FAILEDWITHOUTCAUSE);
    // Refused because the server no longer has it: as good as done.
    Serve(18, Reply::Refused, EC_RECORDNOTFOUND, wide);
    ASSERT_TRUE(alarms->ResetAlarm(resettable));
    // The alarm leaves the list here, so the pointer held for it is not used again.
    ASSERT_TRUE(PumpUntil([&] { return Alarm(3) == nullptr; }));

    // Active reset: only for alarms marked for it; 'E'18 from protocol 141, else 'E'12.
    EXPECT_FALSE(alarms->ResetActiveAlarm(silent));
    // With cleared alarms hidden, the alarm would leave the list and its flag could not be checked
    // afterwards.
    alarms->SetHideCleared(false);
    Serve(wide ? 18 : 12, Reply::Done, 0, wide);
    // The refused resets above used the same code 18, so only the increase counts.
    const std::size_t resets = Sent(18).size();
    ASSERT_TRUE(alarms->ResetActiveAlarm(activeReset));
    ASSERT_TRUE(Settled(activeReset));
    EXPECT_TRUE(activeReset->HasFlag(TAlarmItem::FlagCleared)); // kept, marked cleared
    EXPECT_EQ(Sent(18).size(), resets + (wide ? 1 : 0));
    EXPECT_EQ(Sent(12).size(), wide ? 0u : 1u);

    // No answer: the command ends with a time-out, the alarm as it was.
    Serve(17, Reply::Silent);
    ASSERT_TRUE(alarms->AcknowledgeAlarm(silent));
    ASSERT_TRUE(Settled(silent));
    EXPECT_EQ(silent->LastResult, EC_TIMEOUT);
    // A time-out changes the result but not the state, since the client cannot know what the
    // server did.
    EXPECT_EQ(silent->State, 2);
    EXPECT_TRUE(alarms->AcknowledgeAlarm(silent)); // and it takes commands again

    // A link that is down takes no command.
    server.CloseLink();
    ASSERT_TRUE(PumpUntil([&] { return !session->LinkUp.load(); }));
    // The command fails at once and leaves an error on the alarm; nothing becomes pending.
    EXPECT_FALSE(alarms->ResetAlarm(Alarm(1)));
    EXPECT_EQ(Alarm(1)->LastResult, EC_UNKNOWNERROR);
}

// The two protocols on either side of the change in message length.
INSTANTIATE_TEST_SUITE_P(Protocols, AlarmCallbackCommands, ::testing::Values(140, 141));

// One way the server may respond. The width of the answer is given apart from the protocol,
// because requests and answers do not have to share a form.
struct SyncCase {
    const char* name;
    std::uint16_t protocol;
    Reply reply;
    bool wideAnswer;
    bool result;
};

class AlarmSyncCommands : public AlarmCommands, public ::testing::WithParamInterface<SyncCase> {};

TEST_P(AlarmSyncCommands, SuspendTerminalCommandAndSettingsSayWhetherTheServerTookThem)
{
    const SyncCase c = GetParam();
    OpenWithAlarms(c.protocol);
    const bool wide = Wide();
    TAlarmItem* alarm = Alarm(4);

    Serve(22, c.reply, EC_ACCESSDENIED, c.wideAnswer);
    // The call returns only after the answer or the time-out, so state and result can be checked
    // straight away.
    EXPECT_EQ(alarms->SuspendAlarm(alarm, 90), c.result);
    EXPECT_EQ(alarm->State, c.result ? 3 : 2);
    // Silence leaves the result at 0 here, unlike an acknowledgement, which ends with EC_TIMEOUT;
    // the return value is the only sign of failure.
    EXPECT_EQ(alarm->LastResult, c.reply == Reply::Refused ? EC_ACCESSDENIED : 0);
    const QByteArray suspend = Sent(22).back().payload;
    ASSERT_EQ(suspend.size(), wide ? 19 : 17);
    // The position comes after the terminal and is followed by the 90 passed in.
    EXPECT_EQ(ReadAt<std::uint32_t>(suspend, wide ? 11 : 9), 14u);
    EXPECT_EQ(ReadAt<std::uint32_t>(suspend, wide ? 15 : 13), 90u);

    // The terminal command is judged by an answer of its own length.
    Serve(14, c.reply, EC_ACCESSDENIED, wide);
    EXPECT_EQ(alarms->SendTerminalAlarmCommand(-1), c.result);
    const QByteArray all = Sent(14).back().payload;
    // For all terminals, passed as -1, the message carries terminal 0 and a 1 in the next number.
    EXPECT_EQ(wide ? ReadAt<std::uint32_t>(all, 6) : ReadAt<std::uint16_t>(all, 6), 0u);
    EXPECT_EQ(ReadAt<std::uint32_t>(all, wide ? 11 : 9), 1u);

    Serve(20, c.reply, EC_ACCESSDENIED, c.wideAnswer);
    TTerminalAlarmSettings settings;
    settings.TerminalID = 6;
    // No field is marked valid, although a time and minutes are filled in; this is what separates
    // the two forms below.
    settings.ValidFlags = 0;
    settings.TimeFrom = rtl::EncodeTime(7, 30, 0, 0);
    settings.Minutes = 15;
    EXPECT_EQ(alarms->WriteTerminalSettings(&settings), c.result);
    // A null pointer is refused without sending, so the last message received is still the one
    // from the call before.
    EXPECT_FALSE(alarms->WriteTerminalSettings(nullptr));
    const QByteArray write = Sent(20).back().payload;
    if (wide) {
        ASSERT_EQ(write.size(), 22);
        EXPECT_EQ(ReadAt<std::uint32_t>(write, 10), 0u); // nothing marked valid: nothing sent
        EXPECT_EQ(ReadAt<std::uint16_t>(write, 16), 0);
        EXPECT_EQ(ReadAt<std::uint16_t>(write, 20), 0);
    } else {
        ASSERT_EQ(write.size(), 16);
        // Times travel as hours times 100 plus minutes, so 7:30 is 730.
        EXPECT_EQ(ReadAt<std::uint16_t>(write, 10), 730); // the older form always sends all three
        EXPECT_EQ(ReadAt<std::uint16_t>(write, 14), 15);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Answers, AlarmSyncCommands,
    ::testing::Values(SyncCase{"Done141", 141, Reply::Done, true, true},
                      SyncCase{"Refused141", 141, Reply::Refused, true, false},
                      SyncCase{"Silent141", 141, Reply::Silent, true, false},
                      SyncCase{"NarrowAnswerDone140", 140, Reply::Done, false, true},
                      SyncCase{"Refused140", 140, Reply::Refused, false, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(AlarmCommands, ReadTerminalSettingsInBothForms)
{
    OpenWithAlarms(141);
    server.On('E', 19, [](FakeServer& s, const Frame& request) {
        const std::uint32_t terminal = ReadAt<std::uint32_t>(request.payload, 6);
        // After four zero bytes come the terminal, the valid flags, the status word, both times
        // and the minutes, the order in which the checks below expect them.
        s.Answer(request, Message('E', 19, Zeros(4) + fake::U32(terminal) + fake::U32(0x01000003) + fake::U16(77) +
                                               fake::U16(730) + fake::U16(1815) + fake::U16(45)));
    });
    const TTerminalAlarmSettings* read = alarms->ReadTerminalSettings(6);
    // The result points into the alarm list's own storage, so the next read overwrites it.
    ASSERT_EQ(read, &alarms->TerminalSettings);
    EXPECT_EQ(read->TerminalID, 6u);
    EXPECT_EQ(read->StatusWord, 77);
    EXPECT_EQ(read->ValidFlags, 0x01000003u);
    EXPECT_EQ(read->TimeFrom, HhmmToTime(730));
    EXPECT_EQ(read->TimeTo, HhmmToTime(1815));
    EXPECT_EQ(read->Minutes, 45);

    // An answer for another terminal is no answer.
    server.On('E', 19, [](FakeServer& s, const Frame& request) {
        s.Answer(request, Message('E', 19, Zeros(4) + fake::U32(9) + Zeros(12)));
    });
    EXPECT_EQ(alarms->ReadTerminalSettings(6), nullptr);
    // The rejected answer also clears the stored settings, so nothing of the earlier read remains.
    EXPECT_EQ(alarms->TerminalSettings.TerminalID, 0u);
}

TEST_F(AlarmCommands, OlderServersSendSettingsAsSixteenBytes)
{
    OpenWithAlarms(140);
    struct Case {
        std::uint16_t from, to;
        // The old form carries no flags, so the client derives them. It starts from 3 and loses
        // the lowest bit when a time is impossible, such as 1260 with its 60 minutes. 2400 is
        // still valid and becomes time 0.
        std::uint32_t flags;
        // An impossible end leaves the start at 7:30, but an impossible start also sets the end to
        // 0, although 730 would be readable.
        double timeFrom, timeTo;
    };
    const double half = rtl::EncodeTime(7, 30, 0, 0);
    for (const Case& c : {Case{730, 2400, 3, half, 0}, Case{730, 1260, 2, half, 0}, Case{1260, 730, 2, 0, 0}}) {
        server.On('E', 19, [c](FakeServer& s, const Frame& request) {
            // Six zero bytes come before the status word, so the answer does not name terminal 6
            // and is accepted all the same.
            s.Answer(request, Message('E', 19, Zeros(6) + fake::U16(5) + fake::U16(c.from) + fake::U16(c.to) +
                                                   fake::U16(20)));
        });
        const TTerminalAlarmSettings* read = alarms->ReadTerminalSettings(6);
        ASSERT_NE(read, nullptr);
        EXPECT_EQ(read->StatusWord, 5);
        EXPECT_EQ(read->ValidFlags, c.flags);
        EXPECT_EQ(read->TimeFrom, c.timeFrom);
        EXPECT_EQ(read->TimeTo, c.timeTo);
        EXPECT_EQ(read->Minutes, 20);
    }
    const QByteArray request = Sent(19).back().payload;
    ASSERT_EQ(request.size(), 17);
    EXPECT_EQ(ReadAt<std::uint16_t>(request, 6), 6);

    // Silence gives a null pointer, just as an answer for the wrong terminal does.
    server.Ignore('E', 19);
    EXPECT_EQ(alarms->ReadTerminalSettings(6), nullptr);
}

TEST_F(AlarmCommands, OldAcknowledgementWaitsForTheServerFromProtocol137)
{
    OpenWithAlarms(141);
    TAlarmItem* alarm = Alarm(3);
    // The old state is what makes the client choose code 15 instead of 17, even on protocol 141.
    alarm->State = TAlarmItem::StateOldActive;
    Serve(15, Reply::Refused, EC_ACCESSDENIED, false);
    EXPECT_FALSE(alarms->AcknowledgeAlarm(alarm));
    // The state changes only once the server agrees; a refusal leaves it active.
    EXPECT_EQ(alarm->State, TAlarmItem::StateOldActive);
    Serve(15, Reply::Done, 0, false);
    EXPECT_TRUE(alarms->AcknowledgeAlarm(alarm));
    EXPECT_EQ(alarm->State, TAlarmItem::StateOldAcknowledged);
    const QByteArray request = Sent(15).back().payload;
    // This command keeps the 17-byte form on protocol 141, so the position stands at offset 9.
    ASSERT_EQ(request.size(), 17);
    EXPECT_EQ(ReadAt<std::uint32_t>(request, 9), 13u);
    EXPECT_FALSE(alarms->AcknowledgeAlarm(alarm)); // no command for state 252
}

TEST_F(AlarmCommands, FirstFormCommandsChangeTheAlarmAtOnce)
{
    Open(136);
    alarms->Activate();
    // A record of the first form: position, two further words, the state word and two numbers left
    // at 0. The message puts the terminal and the number of records before them.
    const auto record = [](std::uint16_t pos, std::uint16_t stateWord) {
        return fake::U16(pos) + fake::U16(1) + fake::U16(0) + fake::U16(stateWord) + F64(0) + F64(0);
    };
    Deliver(Message('E', 13, fake::U16(5) + fake::U16(2) + record(1, 0x0200) + record(2, 0x0200)));
    TAlarmItem* acknowledged = Alarm(1);
    TAlarmItem* reset = Alarm(2);
    ASSERT_TRUE(acknowledged && reset);

    EXPECT_FALSE(alarms->ResetAlarm(reset)); // not below protocol 137
    EXPECT_FALSE(alarms->SuspendAlarm(reset, 5));
    EXPECT_TRUE(alarms->AcknowledgeAlarm(acknowledged));
    // No answer was set up, so the new state can come only from the client itself.
    EXPECT_EQ(acknowledged->State, TAlarmItem::StateOldAcknowledged);
    EXPECT_TRUE(alarms->ResetActiveAlarm(reset));
    EXPECT_EQ(reset->State, TAlarmItem::StateOldReset);
    EXPECT_TRUE(alarms->SendTerminalAlarmCommand(5));
    // Code 14 was sent last, so once it has arrived the two earlier messages are there as well and
    // can be read without waiting.
    ASSERT_TRUE(PumpUntil([&] { return !Sent(14).empty(); }));
    EXPECT_EQ(Sent(15)[0].payload, Message('E', 15, Zeros(4) + fake::U16(5) + fake::U32(1)));
    EXPECT_EQ(Sent(12)[0].payload, Message('E', 12, Zeros(4) + fake::U16(5) + fake::U32(2)));
    EXPECT_EQ(Sent(14)[0].payload, Message('E', 14, Zeros(10))); // the terminal is not sent

    // Nothing answers these: a link that is down is the only way to tell they did not go.
    server.CloseLink();
    ASSERT_TRUE(PumpUntil([&] { return !session->LinkUp.load(); }));
    EXPECT_FALSE(alarms->SendTerminalAlarmCommand(5));
    // Put back to active so that the reset would otherwise be allowed; the closed link is then the
    // only reason for it to fail, and the state must stay as it is.
    reset->State = TAlarmItem::StateOldActive;
    EXPECT_FALSE(alarms->ResetActiveAlarm(reset));
    EXPECT_EQ(reset->State, TAlarmItem::StateOldActive);
}

} // namespace
