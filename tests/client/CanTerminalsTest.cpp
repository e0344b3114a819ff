#include "tests/client/ClientFixtures.h"

#include "platform/rtl/DateTime.h"
#include "platform/sys/TestClock.h"
#include "protocol/PayloadBytes.h"
#include "demo/server/FakeNames.h"

using T = TTerminalDeviceData;

namespace {

// Records the pulse members each notification of the replica shows for one terminal.
struct PulseWatcher {
    T* terminal = nullptr;
    std::vector<std::uint8_t> seen;
    void Notified(TNotificationList*)
    {
        seen.push_back(terminal->Flags & (T::Bit(T::FlagCameOnline) | T::Bit(T::FlagWentOffline)));
    }
};

// A 43-byte device record of the short device list.
QByteArray ShortDevice(std::uint16_t address, std::uint8_t type, std::uint8_t flags, std::uint16_t model,
                       std::uint16_t model2, std::uint16_t major, const QByteArray& name)
{
    QByteArray r = Zeros(43);
    Poke(r, 0, U16(address));
    r[2] = static_cast<char>(type);
    r[3] = static_cast<char>(flags);
    Poke(r, 4, U16(model));
    Poke(r, 6, U16(model2));
    Poke(r, 8, U16(7));
    Poke(r, 10, U16(major));
    Poke(r, 12, name.left(31));
    return r;
}

QByteArray ShortDeviceList(std::uint16_t terminal, std::uint16_t busFlagWord, const std::vector<QByteArray>& records)
{
    QByteArray p = Message('B', 4, Zeros(14));
    Poke(p, 6, U16(terminal));
    Poke(p, 12, U16(static_cast<std::uint16_t>(records.size())));
    Poke(p, 14, U16(busFlagWord));
    for (const QByteArray& r : records)
        p += r;
    return p;
}

// The 19-byte form of a bus message: word A terminal, byte 10, word B, word C.
QByteArray Bus19(std::uint8_t code, std::uint32_t a, std::uint8_t b10, std::uint32_t b, std::uint32_t c)
{
    QByteArray p = Message('B', code, Zeros(17));
    Poke(p, 6, U32(a));
    p[10] = static_cast<char>(b10);
    Poke(p, 11, U32(b));
    Poke(p, 15, U32(c));
    return p;
}

} // namespace

TEST(CanTerminalRecords, ConnectionStatePulsesReachTheObserversOnce)
{
    TFakeSession session;
    TVuskClientCanTerminals& replica = session.Terminals();
    T* terminal = AddTerminal(replica, 5);
    terminal->SetConnectionState(T::StateUnreachable);
    terminal->Flags |= T::Bit(T::FlagBus) | T::Bit(T::FlagStatus0);

    PulseWatcher watcher{terminal, {}};
    replica.RegisterNotify(TListNotifyMethod(&watcher, &PulseWatcher::Notified));
    watcher.seen.clear();

    terminal->SetConnectionState(T::StateOnline);
    ASSERT_EQ(watcher.seen, std::vector<std::uint8_t>{T::Bit(T::FlagCameOnline)});
    EXPECT_TRUE(terminal->Online);
    EXPECT_EQ(terminal->Flags & (T::Bit(T::FlagCameOnline) | T::Bit(T::FlagWentOffline)), 0);
    terminal->SetConnectionState(T::StateOnline); // unchanged: nothing told
    EXPECT_EQ(watcher.seen.size(), 1u);

    // Leaving state 3 shows member 3 and drops the bus and alarm members.
    terminal->Flags |= T::Bit(T::FlagActiveAlarms);
    terminal->SetConnectionState(T::StateAbsent);
    ASSERT_EQ(watcher.seen.size(), 2u);
    EXPECT_EQ(watcher.seen[1], T::Bit(T::FlagWentOffline));
    EXPECT_FALSE(terminal->Online);
    EXPECT_EQ(terminal->Flags, T::Bit(T::FlagStatus0));
    replica.UnregisterOwner(&watcher);
}

TEST(CanTerminalRecords, FlagsLimitsAndTypeTests)
{
    TFakeSession session;
    T* terminal = AddTerminal(session.Terminals(), 1);
    terminal->SetFlags(T::Bit(T::FlagActiveAlarms) | T::Bit(T::FlagAlarmOverflow));
    EXPECT_EQ(terminal->Flags, T::Bit(T::FlagAlarmOverflow)); // member 6 only while online
    terminal->SetOnline(true);
    terminal->SetFlags(T::Bit(T::FlagActiveAlarms));
    EXPECT_EQ(terminal->Flags, T::Bit(T::FlagActiveAlarms));

    struct LimitCase {
        std::int32_t state;
        std::uint16_t generation, type, limit;
    };
    for (const LimitCase& c : {LimitCase{3, 400, 13, 0xFFFF}, {3, 401, 12, 0x7FFF}, {3, 399, 0, 24999},
                               {3, 302, 0, 24999}, {3, 301, 0, 0x3FFF}, {3, 300, 0, 0x3FFF}, {3, 299, 0, 0},
                               {4, 400, 13, 0}, {5, 400, 13, 0}, {2, 400, 13, 0}}) {
        terminal->ConnectionState = c.state;
        terminal->FirmwareVersion = std::uint32_t(c.generation) << 16;
        terminal->DeviceType = c.type;
        EXPECT_EQ(terminal->ComputeLimit(), c.limit) << c.state << " " << c.generation;
    }

    std::vector<std::uint16_t> calibratable;
    for (std::uint16_t type = 0; type < 300; ++type)
        if (IsCalibratableType(type))
            calibratable.push_back(type);
    EXPECT_EQ(calibratable, (std::vector<std::uint16_t>{4, 5, 6, 8, 9, 11, 12, 13}));
    EXPECT_FALSE(T::IsCalibratable(nullptr));
    terminal->DeviceType = 9;
    EXPECT_TRUE(T::IsCalibratable(terminal));

    // The clocks run on from their report by the tick: the PC clock set an hour forward, as when
    // summer time begins, moves neither.
    sys::TestClock ticks;
    terminal->NoteReceived();
    terminal->DeviceTime = 2000.0;
    terminal->DeviceTime2 = 3000.0;
    const rtl::TDateTime hourOn = rtl::Now() + 1.0 / 24;
    rtl::SetClock([hourOn] { return hourOn; });
    ticks.Advance(6 * 3600 * 1000);
    EXPECT_DOUBLE_EQ(terminal->GetDeviceTime(), 2000.25);
    EXPECT_DOUBLE_EQ(terminal->GetDeviceTime2(), 3000.25);
    rtl::SetClock(nullptr);
}

namespace {

// A replica of protocol 139 linked to the fake server, with terminal 3 online and of firmware
// generation 400.
class CanTerminalEvents : public ::testing::Test {
protected:
    FakeServer server;
    std::unique_ptr<TFakeSession> session = MakeSession(server, 139);
    T* terminal = nullptr;

    void SetUp() override
    {
        ASSERT_TRUE(Connect(*session));
        ASSERT_TRUE(server.WaitForConnections(1)); // the server writes only to a link it took
        TVuskClientCanTerminals& replica = session->Terminals();
        terminal = AddTerminal(replica, 3);
        terminal->SetConnectionState(T::StateOnline);
        terminal->FirmwareVersion = 400u << 16;
        replica.TerminalRecheckMs = 20;
        session->ServerInfo.ProtocolVersion = 139;
    }
    void TearDown() override
    {
        session->SetOnline(false);
        session.reset();
    }
    void RequestDevices() { session->Terminals().RequestDevices(3); }
};

} // namespace

TEST_F(CanTerminalEvents, ShortDeviceListFillsAndRefreshesTheDevices)
{
    server.ReplyInTurn('B', 3, {
        ShortDeviceList(3, 0,
                        {ShortDevice(0, 7, 0x85, 12, 0, 2, "Zero"), ShortDevice(0xFFFF, 13, 0, 400, 9, 3, "Self"),
                         ShortDevice(9, 10, 0x01, 400, 0, 4, QByteArray(40, 'n'))}),
        ShortDeviceList(3, 1, {ShortDevice(9, 10, 0x00, 0, 0, 4, "Nine")}),
        ShortDeviceList(4, 0, {}), // names another terminal than the one asked for
    });

    RequestDevices();
    TDevicesList* devices = terminal->Devices.get();
    ASSERT_TRUE(PumpUntil([&] { return devices->Valid; }));
    const Frame request = server.ReceivedWith('B', 3).at(0);
    EXPECT_EQ(request.payload, Message('B', 3, {0, 0, 0, 0, 3, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));

    ASSERT_EQ(devices->Count(), 2);
    TDeviceData* zero = devices->DeviceAt(0);
    EXPECT_EQ(zero->ID, DeviceKey(3, 0));
    EXPECT_EQ(zero->Name, "Zero");
    EXPECT_TRUE(zero->Online);
    EXPECT_TRUE(zero->FlagBit2);
    EXPECT_TRUE(zero->FlagHigh);
    EXPECT_EQ(zero->Model, 12);
    EXPECT_EQ(zero->DeviceType, 7);
    EXPECT_EQ(zero->Word2, 7);
    EXPECT_EQ(zero->Version, 2u << 16);
    TDeviceData* nine = devices->DeviceAt(1);
    EXPECT_EQ(nine->FirmwareVersion, 400u << 16);
    EXPECT_EQ(nine->Model, 100); // from the second word, 0 shown as 100
    // The last record's name fills its 31 bytes up to the payload's end, with no terminating zero.
    EXPECT_EQ(nine->Name, QString(31, 'n'));
    // Below protocol 140 the record of address 0xFFFF describes the terminal itself.
    EXPECT_EQ(terminal->DeviceType, 13);
    EXPECT_EQ(terminal->Model, 9);
    EXPECT_EQ(terminal->Version, 3u << 16);
    EXPECT_TRUE(terminal->HasFlag(T::FlagBus)); // flag word 0, state 3, generation 400

    RequestDevices();
    ASSERT_TRUE(PumpUntil([&] { return devices->Count() == 1; }));
    EXPECT_EQ(devices->DeviceAt(0), nine);
    EXPECT_EQ(nine->Name, "Nine");
    EXPECT_EQ(nine->Model, 100);
    EXPECT_FALSE(terminal->HasFlag(T::FlagBus));

    RequestDevices();
    ASSERT_TRUE(server.WaitForFrames(3));
    PumpFor(100);
    EXPECT_EQ(devices->Count(), 1);
}

TEST_F(CanTerminalEvents, BusEventsChangeStatesFlagsAndAnswerFlag)
{
    TVuskClientCanTerminals& replica = session->Terminals();
    replica.RequestTerminals(); // registers the event handlers of protocol 139
    ASSERT_TRUE(server.WaitForFrames(2));
    server.On('c', 43, [](FakeServer&, const Frame&) {});

    struct Case {
        QByteArray message;
        std::int32_t answerFlag;
    };
    QByteArray narrow10 = Message('B', 10, Zeros(15)); // 17 bytes, widened before use
    for (const Case& c : {Case{narrow10, 1}, {Bus19(11, 0, 0, 0, 0), 2}, {Bus19(10, 0, 0, 0, 0), 1}}) {
        session->AnswerFlag = 0;
        server.Send(Unsolicited(c.message));
        ASSERT_TRUE(PumpUntil([&] { return session->AnswerFlag.load() == c.answerFlag; }));
    }

    server.Send(Unsolicited(Bus19(13, 3, 0, 3, 0))); // kind 3: not reachable
    ASSERT_TRUE(PumpUntil([&] { return terminal->ConnectionState == T::StateUnreachable; }));
    EXPECT_FALSE(terminal->Online);

    server.ClearReceived();
    server.Send(Unsolicited(Bus19(13, 3, 15, 2, 0))); // kind 2: online, record asked again later
    ASSERT_TRUE(PumpUntil([&] { return terminal->ConnectionState == T::StateOnline; }));
    ASSERT_TRUE(PumpUntil([&] { return !server.ReceivedWith('c', 43).empty(); }));
    Frame recheck = server.ReceivedWith('c', 43).at(0);
    EXPECT_EQ(recheck.payload.mid(9, 4), U32(3));

    server.Send(Unsolicited(Bus19(13, 3, 0, 6, 0))); // kind 6 with word C 0: bus flag on
    ASSERT_TRUE(PumpUntil([&] { return terminal->HasFlag(T::FlagBus); }));
    server.Send(Unsolicited(Bus19(13, 3, 0, 6, 1))); // kind 6 with word C: as kind 5
    ASSERT_TRUE(PumpUntil([&] { return !terminal->HasFlag(T::FlagBus); }));
    server.Send(Unsolicited(Bus19(13, 3, 7, 3, 0))); // byte 10 neither 0 nor 15: ignored
    server.Send(Unsolicited(Bus19(13, 0x10003, 0, 3, 0))); // no such terminal
    server.ClearReceived();
    server.Send(Unsolicited(Bus19(13, 3, 0, 1, 0))); // kind 1: device list asked for
    ASSERT_TRUE(PumpUntil([&] { return !server.ReceivedWith('B', 3).empty(); }));
    EXPECT_EQ(terminal->ConnectionState, T::StateOnline);
}

TEST_F(CanTerminalEvents, TerminalEventsOfNewerServers)
{
    session->ServerInfo.ProtocolVersion = 141;
    session->Terminals().RequestTerminals(); // protocol 141: 'c'12 and 'B'4 handlers too
    ReplyRecorder marks;
    session->RegisterMessageHandler('Z', 1, TScadaMessageHandler(&marks, &ReplyRecorder::First), &marks);
    // Sends the message and a marker after it: once the marker is handled, so is the message.
    auto deliver = [&](const QByteArray& message) {
        const std::size_t before = marks.seen.size();
        server.Send(Unsolicited(message));
        server.Send(Unsolicited(Message('Z', 1)));
        return PumpUntil([&] { return marks.seen.size() > before; });
    };
    auto event = [](int length, std::uint8_t e, std::uint32_t d, std::uint32_t c) {
        QByteArray p = Message('c', 12, Zeros(length - 2));
        Poke(p, 6, U16(3));
        const int at = length == 17 ? 8 : 10;
        p[at] = static_cast<char>(e);
        Poke(p, at + 1, U32(d));
        Poke(p, at + 5, U32(c));
        p.truncate(length);
        return p;
    };
    struct Case {
        QByteArray message;
        std::int32_t state;
    };
    for (const Case& c : {Case{event(19, 1, 1, 3), 1}, {event(17, 1, 1, 2), 2}, {event(19, 1, 1, 1), 3},
                          {event(19, 1, 1, 2), 2}, {event(19, 0, 1, 1), 2}, {event(19, 1, 0, 1), 2},
                          {event(18, 1, 1, 1), 2}}) {
        ASSERT_TRUE(deliver(c.message));
        EXPECT_EQ(terminal->ConnectionState, c.state) << c.message.toHex().toStdString();
    }
    // Online again only from state 2 or lower: state 4 stays.
    terminal->SetConnectionState(4);
    ASSERT_TRUE(deliver(event(19, 1, 1, 1)));
    EXPECT_EQ(terminal->ConnectionState, 4);
    session->UnregisterMessageHandlers(&marks);
}
