/*
 * Feeds the alarm replica with messages from a fake server and checks the alarms, flags, counters
 * and notifications that result. The protocol number given to Open selects the message form: 146
 * for the tree, 138 and 139 for the second list form, 136 for the first. Server versions are set
 * after Open and before the records arrive, since they decide how levels, states and addresses are
 * read. Deliver and DeliverTree return once a marker sent after the message has been handled, so
 * the checks that follow see its full effect.
 */
#include "tests/client/AlarmFixtures.h"
#include "tests/support/CapturedErrors.h"

#include "foundation/TimeUtils.h"
#include "platform/rtl/DateTime.h"
#include "demo/server/FakeNames.h"

#include <QBuffer>
#include <numeric>

namespace {

// Lets the expected flags be written by member number, so that Bit(0) | Bit(2) is the set holding
// members 0 and 2.
constexpr std::uint8_t Bit(int member) { return TAlarmItem::Bit(member); }

// The alarm number of the list forms: terminal x 65536 + position.
constexpr std::uint32_t ListID(std::uint32_t terminal, std::uint16_t pos) { return (terminal << 16) | pos; }

// Times are counted in days: Start + 0.01 is 14.4 minutes later and Start - 1 the day before. The
// fixed date keeps expected times independent of when the test runs.
const double Start = rtl::EncodeDate(2024, 5, 1) + rtl::EncodeTime(8, 0, 0, 0);

class AlarmReplica : public AlarmFixture {};

// One long sequence in which each delivery builds on the list left by the one before, so the order
// of the steps matters.
TEST_F(AlarmReplica, TreeFormFollowsTheServerAndKeepsCountersAndFlags)
{
    Open(146);
    session->ServerInfo.ServerVersion2 = MakeServerVersion(147, 1);
    session->ServerInfo.ServerVersion = MakeServerVersion(146, 16);
    server.On('E', 10, [](FakeServer& s, const Frame& request) {
        s.Answer(request, ShortAnswer(2, 0, 10, 0));
    });
    ListWatcher watcher;
    alarms->RegisterNotify(watcher.Method());

    alarms->Activate();
    ASSERT_TRUE(PumpUntil([&] { return alarms->AlarmsReceived; }));
    const auto subscriptions = server.ReceivedWith('E', 10);
    ASSERT_EQ(subscriptions.size(), 1u);
    // The tree form subscribes with 17 zero bytes, where the first form further down sends 10.
    EXPECT_EQ(subscriptions[0].payload, Message('E', 10, Zeros(17)));

    // Packs several conversions into one record: state 0x82 is state 2 plus bit 7, a parList of
    // 0xFFFFFFFF is stored as 0, and code 0xC123 splits into class 3 (top two bits) and alarm code
    // 0x0123.
    const ServerAlarm unacknowledged{.id = 1000, .terminal = 5, .parList = 0xFFFFFFFF, .group = 77, .code = 0xC123,
                                     .pos = 3, .state = 0x82, .level = 6, .address = 0, .start = Start,
                                     .change = Start + 0.01};
    const ServerAlarm high{.id = 1001, .terminal = 5, .pos = 4, .state = 4, .level = 9, .start = Start};
    const ServerAlarm other{.id = 2000, .terminal = 6, .group = 0xFFFFFFFF, .pos = 1, .state = 3, .level = 2,
                            .address = 12, .start = Start};
    // Taken after activation, so that notifications sent up to here are not counted against the
    // list.
    const int notified = watcher.Calls;
    // The last node is 40 bytes of filler. It must yield no alarm and must not spoil the three
    // records before it.
    DeliverTree({TreeRecord(unacknowledged), TreeRecord(high), ShortTreeRecord(other), QByteArray(40, 1)});
    EXPECT_EQ(watcher.Calls, notified + 1); // one notification for the whole list
    ASSERT_EQ(alarms->Count(), 3);

    TAlarmItem* a = Alarm(1000);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->State, 2);
    EXPECT_EQ(a->Level, 6);
    EXPECT_EQ(a->ParListID, 0u);
    EXPECT_EQ(a->ScadaGroupID, 77u);
    EXPECT_EQ(a->AlarmCode, 0x0123);
    EXPECT_EQ(a->Class, 3);
    EXPECT_EQ(a->Address, 0); // servers from 146.16 give the address as it is
    EXPECT_EQ(a->StartTime, UniversalToLocalTime(Start));
    EXPECT_EQ(a->ChangeTime, UniversalToLocalTime(Start + 0.01));
    // Online terminal, state 2 at level 6, first-form reset: acknowledge, active reset, protocol.
    EXPECT_EQ(a->Flags, Bit(0) | Bit(1) | Bit(2) | Bit(4) | Bit(5) | Bit(6));
    const TAlarmItem* b = Alarm(2000);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->State, 3);
    EXPECT_EQ(b->Level, 5); // the short node's level is always mapped
    EXPECT_EQ(b->ScadaGroupID, 0u);
    EXPECT_EQ(b->Address, 12);
    EXPECT_EQ(b->Flags, Bit(2) | Bit(3) | Bit(4));

    const TTerminalAlarmDataItem* t5 = alarms->FindTerminalAlarms(5);
    ASSERT_NE(t5, nullptr);
    EXPECT_EQ(t5->LevelCounts[6], 1u);
    EXPECT_EQ(std::accumulate(std::begin(t5->LevelCounts), std::end(t5->LevelCounts), 0u), 1u); // level 9 uncounted
    EXPECT_EQ(alarms->FindTerminalAlarms(6)->LevelCounts[5], 1u);

    alarms->SetHideCleared(false);
    DeliverTree({TreeRecord(unacknowledged), TreeRecord(high)});
    EXPECT_EQ(alarms->Count(), 2); // missing from the tree: gone, whatever HideCleared says
    EXPECT_EQ(Alarm(2000), nullptr);
    EXPECT_EQ(alarms->FindTerminalAlarms(6)->LevelCounts[5], 0u); // its counter goes with it
    EXPECT_FALSE(Alarm(1000)->HasFlag(TAlarmItem::FlagNew));
    // The same records again: a state byte with bit 7 counts as a change every time.
    const int before = watcher.Calls;
    DeliverTree({TreeRecord(unacknowledged), TreeRecord(high)});
    EXPECT_EQ(watcher.Calls, before + 1);
    // Now the state byte is 2 without bit 7. The first delivery lets the replica settle on it;
    // only the identical second one must stay silent.
    DeliverTree({TreeRecord(high), TreeRecord({unacknowledged.id, 5, 0, 77, 0xC123, 0, 3, 2, 6, 0, Start,
                                               Start + 0.01})});
    const int settled = watcher.Calls;
    DeliverTree({TreeRecord(high), TreeRecord({unacknowledged.id, 5, 0, 77, 0xC123, 0, 3, 2, 6, 0, Start,
                                               Start + 0.01})});
    EXPECT_EQ(watcher.Calls, settled); // nothing changed

    // Action broadcasts: 17 acknowledges, 18 removes, an unknown alarm changes nothing.
    Deliver(ShortAnswer(3, 5, 17, 3));
    // A broadcast names an alarm by terminal and position, not by ID: position 3 on terminal 5 is
    // alarm 1000, which goes from state 2 to 4.
    EXPECT_EQ(Alarm(1000)->State, 4);
    Deliver(ShortAnswer(3, 5, 18, 99, false));
    EXPECT_EQ(alarms->Count(), 2);
    Deliver(ShortAnswer(3, 5, 18, 4, false));
    EXPECT_EQ(Alarm(1001), nullptr);

    // Terminal flags: the 10-byte form carries only the indicator.
    Deliver(Message('E', 9, Zeros(4) + fake::U32(6) + U8(0x07)));
    const TTerminalAlarmDataItem* t6 = alarms->FindTerminalAlarms(6);
    EXPECT_TRUE(t6->HasAlarms && t6->Overflow && t6->AlarmIndicator);
    Deliver(Message('E', 9, Zeros(4) + fake::U16(6) + U8(0x07) + U8(0)));
    // The same flag byte 0x07 that set three flags above now leaves only the indicator. The
    // pointer t6 is read again without a new lookup, so the entry must be updated in place.
    EXPECT_FALSE(t6->HasAlarms || t6->Overflow);
    EXPECT_TRUE(t6->AlarmIndicator);

    // A list without its tree empties the replica.
    Deliver(Message('E', 13, Zeros(4)));
    EXPECT_EQ(alarms->Count(), 0);
    // The watcher is a local and is gone before TearDown destroys the replica, so it has to be
    // unregistered here.
    alarms->UnregisterNotify(watcher.Method());
}

TEST_F(AlarmReplica, ActionBroadcastsChangeTheAlarmTheyName)
{
    Open(146);
    session->ServerInfo.ServerVersion2 = MakeServerVersion(147, 1);
    alarms->Activate();
    struct Case {
        std::uint8_t state;
        std::uint8_t command;
        bool wide;
        int expected; // the state afterwards, -1: removed
    };
    const Case cases[] = {
        {250, 12, true, 251}, // reset of the older form: kept, marked reset
        {251, 12, false, -1}, // any other state: removed (17-byte form widened first)
        {250, 15, true, 252},
        {2, 17, false, 4},
        {2, 13, true, 2}, // 13, 14 and 16 change nothing
        {2, 16, true, 2},
    };
    std::vector<QByteArray> records;
    // Case n gets position n + 1 and the same number as its ID, which lets the loops below go from
    // a position back to its case.
    for (std::uint16_t pos = 1; pos <= std::size(cases); ++pos)
        records.push_back(TreeRecord({.id = pos, .terminal = 5, .pos = pos, .state = 2, .level = 2}));
    DeliverTree(records);
    ASSERT_EQ(alarms->Count(), static_cast<int>(std::size(cases)));
    // States are written straight into the items, so the starting point does not depend on how a
    // tree record's state byte is converted.
    for (std::uint16_t pos = 1; pos <= std::size(cases); ++pos)
        Alarm(pos)->State = cases[pos - 1].state;

    for (std::uint16_t pos = 1; pos <= std::size(cases); ++pos)
        Deliver(ShortAnswer(3, 5, cases[pos - 1].command, pos, cases[pos - 1].wide));
    // Checked in a second pass, after the last broadcast, so that a broadcast changing some other
    // alarm in the table would show as well.
    for (std::uint16_t pos = 1; pos <= std::size(cases); ++pos) {
        SCOPED_TRACE(pos);
        const Case& c = cases[pos - 1];
        if (c.expected < 0) {
            EXPECT_EQ(Alarm(pos), nullptr);
        } else {
            ASSERT_NE(Alarm(pos), nullptr);
            EXPECT_EQ(Alarm(pos)->State, c.expected);
        }
    }

    // Another terminal, or a message of another length, touches nothing.
    Deliver(ShortAnswer(3, 6, 18, 1));
    Deliver(ShortAnswer(3, 5, 18, 1) + U8(0));
    // Both messages carry command 18, which would have removed alarm 1 had either been accepted.
    EXPECT_NE(Alarm(1), nullptr);
}

TEST_F(AlarmReplica, TreeFormOfOlderServersMapsLevelsAndStates)
{
    Open(146);
    // Both versions lie one step below those of the first test, 147.1 and 146.16, which pins the
    // limits from the other side.
    session->ServerInfo.ServerVersion2 = MakeServerVersion(147, 0);
    session->ServerInfo.ServerVersion = MakeServerVersion(146, 15);
    alarms->Activate();
    // State 2 at level 6 comes out as state 3 at level 7, where the first test's newer server kept
    // both values.
    const ServerAlarm raised{.id = 1, .terminal = 5, .pos = 1, .state = 2, .level = 6, .address = 0, .start = Start};
    // Level 2 would become 5, as for the short node in the first test, but bit 15 of the code
    // turns that into 3.
    const ServerAlarm mapped{.id = 2, .terminal = 5, .code = 0x8000, .pos = 2, .state = 0, .level = 2,
                             .address = 9};
    DeliverTree({TreeRecord(raised), TreeRecord(mapped)});
    const TAlarmItem* a = Alarm(1);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->State, 3);
    EXPECT_EQ(a->Level, 7);
    EXPECT_TRUE(a->HasFlag(TAlarmItem::FlagFirstFormReset));
    EXPECT_EQ(a->Address, 0xFFFF); // older servers: an address of 0 is the terminal
    const TAlarmItem* b = Alarm(2);
    EXPECT_EQ(b->State, 0);
    EXPECT_EQ(b->Level, 3); // level 5 with code bit 15
    EXPECT_EQ(b->Address, 9);
}

TEST_F(AlarmReplica, AMalformedTreeIsIgnoredAndLeavesTheListAlone)
{
    Open(146);
    alarms->Activate();
    DeliverTree({TreeRecord({.id = 1, .terminal = 5, .pos = 1, .state = 2, .level = 6})});
    ASSERT_EQ(alarms->Count(), 1);

    CapturedErrors errors;
    server.SendWithStream(fake::Message('E', 13), QByteArray("\x10\x02\x01", 3)); // ends inside a node
    Sync();
    EXPECT_EQ(alarms->Count(), 1);
    EXPECT_NE(Alarm(1), nullptr);
    // Giving up on a broken tree must not leave an update open.
    EXPECT_FALSE(alarms->IsUpdating());
    EXPECT_TRUE(errors.texts.isEmpty()); // malformed input, not an error of the program

    // A good tree afterwards replaces the list as usual: alarm 1 goes and alarm 2 comes, so the
    // count stays 1.
    DeliverTree({TreeRecord({.id = 2, .terminal = 6, .pos = 1, .state = 2, .level = 6})});
    EXPECT_EQ(alarms->Count(), 1);
    EXPECT_NE(Alarm(2), nullptr);
}

TEST_F(AlarmReplica, SecondFormWidensOldRecordsAndKeepsDroppedAlarmsWhenAsked)
{
    Open(138, 66);
    alarms->Activate();
    // The clock is set one minute after the fresh alarm began and a day and a minute after the
    // other two, so the age of each alarm is fixed for the test.
    rtl::SetClock([] { return Start + 1.0 / rtl::MinsPerDay; });
    const ServerAlarm fresh{.terminal = 5, .code = 0x4005, .info = 8, .pos = 1, .state = 250, .level = 7,
                            .address = 0, .start = Start};
    // The records of this form are given no ID; the replica numbers them itself, so the checks
    // below find them through ListID.
    const ServerAlarm old{.terminal = 5, .pos = 2, .state = 251, .level = 3, .address = 4, .start = Start - 1};
    const ServerAlarm odd{.terminal = 6, .pos = 1, .state = 99, .level = 8, .start = Start - 1};
    Deliver(AlarmListMessage({fresh, old, odd}, false));
    // The clock is shared by the whole program, so the override is taken back as soon as the list
    // has been handled.
    rtl::SetClock({});
    ASSERT_EQ(alarms->Count(), 3);

    const TAlarmItem* a = Alarm(ListID(5, 1));
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->State, 2);
    EXPECT_EQ(a->Level, 7);
    EXPECT_EQ(a->CodeWord(), 0x4005);
    EXPECT_EQ(a->Address, 0xFFFF);
    EXPECT_EQ(a->ParListID, 0u);
    EXPECT_EQ(a->Flags, Bit(0) | Bit(1) | Bit(2) | Bit(4) | Bit(5) | Bit(6));
    const TAlarmItem* b = Alarm(ListID(5, 2));
    EXPECT_EQ(b->State, 0);
    EXPECT_EQ(b->Level, 1); // old state 251 whatever the level byte said
    EXPECT_FALSE(b->HasFlag(TAlarmItem::FlagNew)); // started long ago
    const TAlarmItem* c = Alarm(ListID(6, 1));
    EXPECT_EQ(c->State, 0); // unknown state byte: unchanged
    EXPECT_EQ(c->Level, 2);

    // An invalid list, and one whose count disagrees with its length, change nothing.
    Deliver(AlarmListMessage({fresh}, false, false));
    // The message still announces two records but is one byte short of holding them.
    QByteArray cut = AlarmListMessage({fresh, old}, false);
    cut.chop(1);
    Deliver(cut);
    EXPECT_EQ(alarms->Count(), 3);

    alarms->SetHideCleared(false);
    Deliver(AlarmListMessage({fresh, odd}, false));
    const TAlarmItem* kept = Alarm(ListID(5, 2));
    ASSERT_NE(kept, nullptr);
    // The dropped alarm loses its position but is still found under the number built from it, so
    // the number must not be recomputed from PosID.
    EXPECT_EQ(kept->PosID, 0xFFFF);
    EXPECT_TRUE(kept->HasFlag(TAlarmItem::FlagCleared));
    alarms->SetHideCleared(true);
    // Switching the option on removes cleared alarms at once, without waiting for another list.
    EXPECT_EQ(Alarm(ListID(5, 2)), nullptr);
    EXPECT_EQ(alarms->Count(), 2);
}

TEST_F(AlarmReplica, SecondFormWithParameterAddressesFromNewerServers)
{
    Open(139, 0);
    alarms->Activate();
    // The last argument makes the records carry the parameter address, which must arrive whole.
    // State 1 at level 4 becomes state 2 at level 7.
    Deliver(AlarmListMessage({{.terminal = 6, .parList = 0x01020304, .pos = 7, .state = 1, .level = 4}}, true));
    const TAlarmItem* a = Alarm(ListID(6, 7));
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->ParListID, 0x01020304u);
    EXPECT_EQ(a->State, 2);
    EXPECT_EQ(a->Level, 7);
}

TEST_F(AlarmReplica, FirstFormReplacesOneTerminalsAlarms)
{
    Open(136);
    alarms->Activate();
    ASSERT_TRUE(PumpUntil([&] { return !server.ReceivedWith('E', 10).empty(); }));
    const auto subscriptions = server.ReceivedWith('E', 10);
    ASSERT_EQ(subscriptions.size(), 1u);
    EXPECT_EQ(subscriptions[0].payload, Message('E', 10, Zeros(10)));
    // The first form subscribes without a request ID.
    EXPECT_EQ(subscriptions[0].requestId, 0u);

    // A record is four 16-bit words and two doubles, 24 bytes. The high byte of the state word
    // selects the state: 0x0200 gives 250, 0x0100 gives 251 and 0x0300 gives 252.
    const auto record = [](std::uint16_t pos, std::uint16_t code, std::uint16_t stateWord) {
        return fake::U16(pos) + fake::U16(code) + fake::U16(3) + fake::U16(stateWord) + F64(Start) + F64(Start + 1);
    };
    Deliver(Message('E', 13, fake::U16(5) + fake::U16(3) + record(1, 0xC001, 0x0200) + record(2, 2, 0x0100) +
                                 record(3, 3, 0x0000)));
    ASSERT_EQ(alarms->Count(), 3);
    // In this form an alarm is found under its bare position, not under ListID.
    const TAlarmItem* active = Alarm(1);
    EXPECT_EQ(active->State, 250);
    EXPECT_EQ(active->Level, 6);
    EXPECT_EQ(active->AlarmCode, 1);
    // The top bits of 0xC001 are dropped; the tree form would read class 3 from them.
    EXPECT_EQ(active->Class, 0);
    EXPECT_EQ(active->Flags, Bit(0) | Bit(1) | Bit(5) | Bit(6)); // below 137: no member 4
    EXPECT_EQ(Alarm(2)->State, 251);
    EXPECT_EQ(Alarm(3)->Level, 0);
    // The time is stored as sent, whereas the tree form converts it from universal to local time.
    EXPECT_EQ(Alarm(3)->ChangeTime, Start + 1);
    const TTerminalAlarmDataItem* t5 = alarms->FindTerminalAlarms(5);
    EXPECT_TRUE(t5->HasAlarms && t5->AlarmIndicator); // an alarm waits for acknowledgement
    EXPECT_EQ(t5->LevelCounts[6], 2u);

    Deliver(Message('E', 13, fake::U16(5) + fake::U16(1) + record(9, 9, 0x0300)));
    ASSERT_EQ(alarms->Count(), 1);
    EXPECT_EQ(Alarm(9)->State, 252);
    // State 252 no longer waits for acknowledgement, so both flags fall. The entry t5 found
    // earlier must still be the live one.
    EXPECT_FALSE(t5->HasAlarms || t5->AlarmIndicator);
    Deliver(Message('E', 13, fake::U16(5) + fake::U16(2) + record(9, 9, 0x0300))); // count too high
    EXPECT_EQ(alarms->Count(), 1);
}

TEST_F(AlarmReplica, TerminalStatesAndTheLinkReduceTheFlags)
{
    Open(146);
    session->ServerInfo.ServerVersion2 = MakeServerVersion(147, 1);
    alarms->Activate();
    DeliverTree({TreeRecord({.id = 1, .terminal = 5, .pos = 1, .state = 2, .level = 6}),
                 TreeRecord({.id = 2, .terminal = 6, .pos = 1, .state = 2, .level = 6})});
    TVuskClientCanTerminals& terminals = session->Terminals();
    ASSERT_EQ(Alarm(1)->Flags & Bit(0), Bit(0));

    // A terminal that is not online (state 4 included) keeps only members 1, 2 and 7.
    terminals.FindTerminal(5)->SetConnectionState(4);
    // The alarm itself stays in the list; only its flags shrink.
    EXPECT_EQ(Alarm(1)->Flags, Bit(2));
    EXPECT_FALSE(alarms->FindTerminalAlarms(5)->HasAlarms);

    // Coming online again drops the terminal's alarms until the server lists them again.
    terminals.FindTerminal(5)->SetConnectionState(3);
    EXPECT_EQ(Alarm(1), nullptr);
    // The drop is limited to the terminal that came online.
    ASSERT_NE(Alarm(2), nullptr);

    // A terminal that leaves the replica loses its alarms.
    terminals.Remove(terminals.FindTerminal(6));
    EXPECT_EQ(Alarm(2), nullptr);

    // The link going down reduces the flags and keeps the alarms.
    AddTerminal(6);
    DeliverTree({TreeRecord({.id = 3, .terminal = 6, .pos = 2, .state = 2, .level = 7})});
    ASSERT_EQ(Alarm(3)->Flags, Bit(0) | Bit(2) | Bit(3) | Bit(4) | Bit(6));
    server.CloseLink();
    // The closed link is noticed only while events are pumped, hence the wait. Member 6 survives
    // here, while the alarm of the offline terminal above was left with member 2 alone.
    ASSERT_TRUE(PumpUntil([&] { return Alarm(3)->Flags == (Bit(2) | Bit(6)); }));
    EXPECT_EQ(alarms->Count(), 1);
}

} // namespace
