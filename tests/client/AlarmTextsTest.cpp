/*
 * Checks the texts, lookups, flags and counts that the client's alarm list works out for its
 * items. Start() opens a session with one online terminal, number 5, and fills the tables behind
 * the lookups; Add() then hands the list an alarm, and Changed(), RefreshTexts() or a core event
 * has the results worked out anew. Times and durations are doubles counted in days, and a test
 * that depends on the present puts its own clock in place of the real one. The last test stands
 * apart and compares the support answers of two logging clients.
 */
#include "client/ClientAlarmsEx.h"
#include "client/ClientLoggingEx.h"
#include "platform/rtl/DateTime.h"
#include "tests/client/ExtensionFixtures.h"

#include <gtest/gtest.h>

namespace {

TEST(AlarmDurationText, DaysHoursAndMinutes)
{
    // Durations count days, so a minute is 1/1440 of one. Leading parts that are zero are left
    // out, while the minutes stay: 59 * minute gives "59m", 2.0 / 24 gives "2h 0m" and 0 gives
    // "0m".
    const double minute = 1.0 / 1440;
    const struct {
        double duration;
        const char* text;
    } cases[] = {
        {1 + 2.0 / 24 + 3 * minute, "1d 2h 3m"},
        {59 * minute, "59m"},
        {2.0 / 24, "2h 0m"},
        {2 + 3.0 / 24 + 5 * minute, "2d 3h 5m"},
        {0, "0m"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(AlarmDurationText(c.duration), QString::fromLatin1(c.text)) << c.duration;
}

class AlarmTexts : public ExtensionFixture {
protected:
    std::unique_ptr<TScadaClientAlarmsEx> alarms;
    // Both definitions are declared after the list and so are destroyed before it, while the
    // session's table points at them. TearDown() therefore drops the list by hand, while they
    // still exist.
    TDefAlarm overheat{QStringLiteral("Overheat [%i]")};
    TDefAlarm deviceFault{QStringLiteral("Device fault")};

    void Start()
    {
        OpenSession(146);
        AddTerminal(session->Terminals(), 5)->SetConnectionState(TTerminalDeviceData::StateOnline);
        FakeDeviceEntry terminal(40);
        // Terminal 5 is of type 40 and its device 3 of type 77. Definitions are keyed by type and
        // code word, so code word 12, which Add() gives to its items, means "Overheat" at the
        // terminal and "Device fault" at the device.
        terminal.Devices.emplace(3, FakeDeviceEntry(77));
        Ext().TerminalEntries.emplace(5, terminal);
        Ext().AlarmDefinitions[{40, 12}] = &overheat;
        Ext().AlarmDefinitions[{77, 12}] = &deviceFault;
        alarms = std::make_unique<TScadaClientAlarmsEx>(session.get());
    }
    void TearDown() override
    {
        // A test's clock may capture a local of the test body, which is gone by now. It is taken
        // out first, so that nothing in the steps below can call it.
        rtl::SetClock({});
        alarms.reset();
        ExtensionFixture::TearDown();
    }
    // Makes an alarm of terminal 5 and passes it to the list; it is not deleted here. Address
    // 0xFFFF stands for the terminal itself, and Info 7 is the number that ends the alarm texts.
    // The last change comes half a day after the start, hence the "12h 0m" in several tests.
    TAlarmExItem* Add(std::uint32_t id, std::uint8_t level, double start, std::uint8_t state = 2,
                      std::uint16_t address = 0xFFFF, std::uint32_t group = 0, std::uint32_t parList = 0)
    {
        auto* item = new TAlarmExItem;
        item->ID = static_cast<std::int32_t>(id);
        item->TerminalID = 5;
        item->SetCodeWord(12);
        item->Info = 7;
        item->Level = level;
        item->State = state;
        item->Address = address;
        item->ScadaGroupID = group;
        item->ParListID = parList;
        item->StartTime = start;
        item->ChangeTime = start + 0.5;
        alarms->InsertSorted(static_cast<rtl::TObject*>(item));
        return item;
    }
};

TEST_F(AlarmTexts, ResolvesDeviceGroupAndDefinition)
{
    Start();
    TScadaGroupItem* byId = Group(5, 100, 0, QStringLiteral("Zone 1"));
    byId->InstanceNumber = 3;
    TScadaGroupItem* byOffset = Group(5, 101, 200, QStringLiteral("Zone 2"));

    TAlarmExItem* terminalAlarm = Add(1, 7, 100, 2, 0xFFFF, 100);
    // Without a group ID the group is found by the low word of the parameter list ID: 0x00C8 is
    // 200, the offset given to Zone 2.
    TAlarmExItem* offsetAlarm = Add(2, 7, 100, 2, 0xFFFF, 0, 0x00AB00C8);
    TAlarmExItem* plain = Add(3, 7, 100);
    TAlarmExItem* device = Add(4, 7, 100, 2, 3, 100);
    // Terminal 5 has no device 9, so neither a type nor a definition can be found: the type stays
    // 0 and the definition null.
    TAlarmExItem* missingDevice = Add(5, 7, 100, 2, 9, 100);

    EXPECT_EQ(terminalAlarm->Group.get(), byId);
    EXPECT_EQ(offsetAlarm->Group.get(), byOffset);
    EXPECT_EQ(plain->Group.get(), nullptr);
    EXPECT_EQ(device->Group.get(), nullptr) << "a device's alarm keeps the group it had";
    EXPECT_EQ(terminalAlarm->DeviceType, 40);
    EXPECT_EQ(device->DeviceType, 77);
    EXPECT_EQ(device->Definition(), &deviceFault);
    EXPECT_EQ(terminalAlarm->TerminalDataWord, 50u);
    EXPECT_EQ(missingDevice->Definition(), nullptr);
    EXPECT_EQ(missingDevice->DeviceType, 0);

    // The clock stands at 100.5, which is also the ChangeTime of these alarms, so end and duration
    // come out the same whichever of the two they are taken from. The next test tells them apart.
    rtl::SetClock([] { return 100.5; });
    for (TAlarmExItem* item : {terminalAlarm, plain, device})
        item->Changed();
    EXPECT_EQ(plain->AlarmText, QStringLiteral("Overheat [%i] 7")) << "no group: the plain definition text";
    EXPECT_EQ(terminalAlarm->AlarmText, QStringLiteral("Overheat 3 7"));
    EXPECT_EQ(device->AlarmText, QStringLiteral("Device fault 7"));
    EXPECT_EQ(plain->StartText, QStringLiteral("at 100.0000"));
    EXPECT_EQ(plain->EndText, QStringLiteral("at 100.5000"));
    EXPECT_EQ(plain->DurationText, QStringLiteral("12h 0m"));
}

TEST_F(AlarmTexts, AStandingAlarmLastsUntilNowAndAClearedOneUntilItsLastChange)
{
    Start();
    double now = 100.75;
    // The clock reads the local through a reference, so assigning to now later moves the time.
    rtl::SetClock([&now] { return now; });
    TAlarmExItem* standing = Add(1, 7, 100);
    TAlarmExItem* cleared = Add(2, 7, 100);
    cleared->SetFlag(TAlarmItem::FlagCleared, true);
    TAlarmExItem* notification = Add(3, TAlarmItem::NotificationLevel, 100);
    for (TAlarmExItem* item : {standing, cleared, notification})
        item->Changed();
    EXPECT_EQ(standing->DurationText, QStringLiteral("18h 0m")) << "started 18 hours ago and still standing";
    EXPECT_EQ(cleared->DurationText, QStringLiteral("12h 0m")) << "from its start to its clearing";
    EXPECT_EQ(notification->DurationText, QStringLiteral("12h 0m"));
    now = 101.5;
    // DurationAt() works from the time passed in, with no new Changed(): 101.5 - 100 is a day and
    // a half for the standing alarm, while the cleared one stays at its 12 hours.
    EXPECT_EQ(AlarmDurationText(standing->DurationAt(rtl::Now())), QStringLiteral("1d 12h 0m"));
    EXPECT_EQ(AlarmDurationText(cleared->DurationAt(rtl::Now())), QStringLiteral("12h 0m"));
}

// The server's clock ahead of the station's: an alarm may start after the station's now. It has
// lasted none until the station's clock reaches its start, then counts on from there.
TEST_F(AlarmTexts, AnAlarmThatStartsAfterTheStationsNowHasLastedNoneUntilTheClockCatchesUp)
{
    Start();
    const double minute = 1.0 / 1440;
    double now = 100;
    rtl::SetClock([&now] { return now; });
    TAlarmExItem* standing = Add(1, 7, 100 + 69 * minute);
    TAlarmExItem* cleared = Add(2, 7, 100 + 69 * minute);
    // Replaces the half day that Add() set, so that the clearing lies 3 minutes before the start
    // and the plain difference would be negative.
    cleared->ChangeTime = standing->StartTime - 3 * minute;
    cleared->SetFlag(TAlarmItem::FlagCleared, true);
    for (TAlarmExItem* item : {standing, cleared})
        item->Changed();
    EXPECT_EQ(standing->Duration, 0.0);
    EXPECT_EQ(standing->DurationText, QStringLiteral("0m")) << "not 1h 9m counted the wrong way round";
    EXPECT_EQ(cleared->DurationText, QStringLiteral("0m")) << "cleared before its start by the server's word";
    const struct {
        double now;
        const char* text;
    } clock[] = {{100 + 68 * minute, "0m"}, {100 + 69 * minute, "0m"}, {100 + 75 * minute, "6m"}, {101 + 69 * minute, "1d 0h 0m"}};
    // At minute 75 the alarm, which started at minute 69, has lasted 6. Neither sum is exact in a
    // double, so the text has to come out right in spite of a tiny rounding error.
    for (const auto& c : clock) {
        now = c.now;
        EXPECT_EQ(AlarmDurationText(standing->DurationAt(rtl::Now())), QString::fromLatin1(c.text)) << (c.now - 100) / minute;
    }
}

TEST_F(AlarmTexts, UsersBelowLevelTenLoseTheCommandBits)
{
    Start();
    TAlarmExItem* item = Add(1, 7, 100);
    // The same item goes from level 9 to level 10, so Changed() must work the bits 0x08, 0x10 and
    // 0x20 out afresh: bits that were once taken away have to come back.
    for (int level : {9, 10}) {
        user.Level = user.MaxLevel = level;
        item->Changed();
        const std::uint8_t commandBits = item->Flags & 0x38;
        if (level == 9)
            EXPECT_EQ(commandBits, 0) << level;
        else
            EXPECT_NE(commandBits, 0) << level;
    }
}

TEST_F(AlarmTexts, CountsWhatCameInSinceTheUserLastLooked)
{
    Start();
    // The two times differ so that a mix-up shows in the counts: with the alarms' time, event 2
    // (started at 1999) would count as new, and with the events' time, alarms 3 and 4 (started at
    // 1001) would not.
    const double alarmsSeen = 1000, eventsSeen = 2000;
    Ext().LastSeen[{5, IVuskSessionServices::LastSeenAlarms}] = alarmsSeen;
    Ext().LastSeen[{5, IVuskSessionServices::LastSeenEvents}] = eventsSeen;
    alarms->BeginUpdate();
    Add(1, 3, eventsSeen + 1);      // a new event
    Add(2, 3, eventsSeen - 1);      // a seen event, though after the alarms' time
    Add(3, 7, alarmsSeen + 1, 2);   // a new severe alarm
    Add(4, 5, alarmsSeen + 1, 250); // new, not severe: level below 6
    Add(5, 7, alarmsSeen, 2);       // started exactly when last seen: not new
    alarms->EndUpdate();
    const auto& counts = alarms->FindTerminalAlarms(5)->SubclassCounts;
    EXPECT_EQ(counts.Counts[TScadaClientAlarmsEx::NewEventsCount], 1u);
    EXPECT_EQ(counts.Counts[TScadaClientAlarmsEx::NewAlarmsCount], 2u);
    EXPECT_TRUE(counts.Flag);

    // Now the user has looked at 1002, after the alarms of 1001. The reference taken above sees
    // the new counts, because they are updated in place.
    Ext().LastSeen[{5, IVuskSessionServices::LastSeenAlarms}] = alarmsSeen + 2;
    alarms->RefreshTexts();
    EXPECT_EQ(counts.Counts[TScadaClientAlarmsEx::NewAlarmsCount], 0u);
    EXPECT_FALSE(counts.Flag);
}

// A new link's list is loaded into an emptied list: a terminal it holds no alarm of counts none,
// as does one whose last alarm went.
TEST_F(AlarmTexts, ATerminalWithoutAlarmsAnyMoreCountsNone)
{
    Start();
    Ext().LastSeen[{5, IVuskSessionServices::LastSeenAlarms}] = 1000;
    Ext().LastSeen[{5, IVuskSessionServices::LastSeenEvents}] = 1000;
    alarms->BeginUpdate();
    Add(1, 3, 1001);
    Add(2, 7, 1001);
    alarms->EndUpdate();
    // Taken while the terminal still has alarms and read after Delete() and Clear(), so the
    // terminal's entry must outlive its last alarm.
    const auto& counts = alarms->FindTerminalAlarms(5)->SubclassCounts;
    ASSERT_EQ(counts.Counts[TScadaClientAlarmsEx::NewAlarmsCount], 1u);
    ASSERT_EQ(counts.Counts[TScadaClientAlarmsEx::NewEventsCount], 1u);

    for (int i = 0; i < alarms->Count(); ++i)
        if (alarms->AlarmAt(i)->ID == 2)
            alarms->Delete(i);
    EXPECT_EQ(counts.Counts[TScadaClientAlarmsEx::NewAlarmsCount], 0u);
    EXPECT_FALSE(counts.Flag);
    alarms->Clear();
    EXPECT_EQ(counts.Counts[TScadaClientAlarmsEx::NewEventsCount], 0u);
}

TEST_F(AlarmTexts, CoreEventsRefreshAndResolveAgain)
{
    Start();
    TAlarmExItem* item = Add(1, 7, 100, 2, 0xFFFF, 100);
    // The group is added only after the alarm, so the alarm starts without one and gets it only
    // through an event that looks it up again.
    ASSERT_EQ(item->Group.get(), nullptr);
    TScadaGroupItem* group = Group(5, 100, 0, QStringLiteral("Zone 1"));
    const struct {
        std::uint8_t channel, code;
        std::intptr_t argument;
        bool texts, resolved;
    } cases[] = {
        {1, 4, 0, false, false}, {1, 8, 0, false, false}, {2, 7, 0, false, false},
        {1, 2, 0, true, false},  {1, 10, 0, true, false},  {2, 7, 1, true, true},
    };
    for (const auto& c : cases) {
        // Both results are wiped before each event; otherwise what an earlier event left behind
        // would pass for the work of this one.
        item->AlarmText.clear();
        item->Group.reset();
        extCore.NotifyEvent(0, c.channel, c.code, c.argument);
        EXPECT_EQ(!item->AlarmText.isEmpty(), c.texts) << int(c.channel) << "/" << int(c.code);
        EXPECT_EQ(item->Group.get() == group, c.resolved) << int(c.channel) << "/" << int(c.code);
    }
    item->Group.reset();
    extCore.NotifyEvent(0, 1, 20, 0);
    EXPECT_EQ(item->Group.get(), group);
}

TEST_F(AlarmTexts, TerminalSummaryMarksTheTerminalAndTellsTheCore)
{
    Start();
    ExtensionSession& s = Ext();
    s.ConnectionID = 3;
    TTerminalDeviceData* terminal = session->Terminals().FindTerminal(5);
    TTerminalAlarmDataItem* summary = alarms->GetTerminalAlarms(5, true);
    summary->Overflow = true;
    // Drops earlier events, so that the last one recorded comes from the Add() below.
    extCore.Events.clear();
    Add(1, 7, 100);
    EXPECT_TRUE(terminal->HasFlag(TTerminalDeviceData::FlagActiveAlarms));
    ASSERT_FALSE(extCore.Events.empty());
    EXPECT_EQ(extCore.Events.back(), (FakeCore::Event{3, 3, 1, 5}));

    // The alarm itself is still in the list. The terminal's flag goes because it follows these
    // summary fields when the counters are updated.
    summary->Overflow = summary->HasAlarms = summary->AlarmIndicator = false;
    alarms->UpdateTerminalCounters();
    EXPECT_FALSE(terminal->HasFlag(TTerminalDeviceData::FlagActiveAlarms));
}

TEST(LoggingClientEx, ReportsTheBaseFeatures)
{
    TFakeSession connection;
    TScadaClientLoggingEx extended(&connection);
    TScadaClientLogging plain(&connection);
    for (std::uint32_t mask : {1u, 2u, 4u, 0xFFu})
        EXPECT_EQ(extended.GetSupport(mask), plain.GetSupport(mask)) << mask;
}

} // namespace
