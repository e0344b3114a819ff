#pragma once
#include "client/ScadaClientAlarms.h"
#include "client/ServerVersion.h"
#include "client/VuskClientCanTerminals.h"
#include "model/KPTObject.h"
#include "tests/client/ClientFixtures.h"

#include <vector>

// An alarm as the server's lists carry it.
struct ServerAlarm {
    std::uint32_t id = 0;
    std::uint32_t terminal = 5;
    std::uint32_t parList = 0;
    std::uint32_t group = 0;
    std::uint16_t code = 0;
    std::uint16_t info = 0;
    std::uint16_t pos = 0;
    std::uint8_t state = 0;
    std::uint8_t level = 0;
    std::uint16_t address = 0;
    double start = 0;
    double change = 0;
};

inline QByteArray U8(std::uint8_t value)
{
    return QByteArray(1, static_cast<char>(value));
}

// The 44-byte node of the tree form.
inline QByteArray TreeRecord(const ServerAlarm& a)
{
    return fake::U32(a.id) + fake::U32(a.terminal) + fake::U32(a.parList) + fake::U32(a.group) + fake::U16(a.code) +
           fake::U16(a.info) + fake::U16(a.pos) + U8(a.state) + U8(a.level) + fake::U16(a.address) + Zeros(2) +
           F64(a.start) + F64(a.change);
}

// The 38-byte node of the tree form.
inline QByteArray ShortTreeRecord(const ServerAlarm& a)
{
    return fake::U16(static_cast<std::uint16_t>(a.terminal)) + fake::U16(a.code) + fake::U16(a.info) +
           fake::U16(a.pos) + U8(a.state) + U8(a.level) + Zeros(2) + fake::U16(a.address) + F64(a.start) +
           F64(a.change) + fake::U32(a.group) + fake::U32(a.id);
}

// The 30-byte record of the second list form (34 bytes with `parList` when `wide`).
inline QByteArray ListRecord(const ServerAlarm& a, bool wide)
{
    QByteArray r = fake::U16(static_cast<std::uint16_t>(a.terminal)) + fake::U16(a.code) + fake::U16(a.info) +
                   fake::U16(a.pos) + U8(a.state) + U8(a.level) + Zeros(2) + fake::U16(a.address) + F64(a.start) +
                   F64(a.change);
    return wide ? r + fake::U32(a.parList) : r;
}

inline QByteArray AlarmListMessage(const std::vector<ServerAlarm>& alarms, bool wide, bool valid = true)
{
    QByteArray payload = fake::Message('E', 13, Zeros(4) + U8(valid ? 1 : 0) +
                                                    fake::U16(static_cast<std::uint16_t>(alarms.size())));
    for (const ServerAlarm& a : alarms)
        payload += ListRecord(a, wide);
    return payload;
}

// A short command answer: 19 bytes (word A the terminal, byte 10 the command, word B the result)
// or its 17-byte form.
inline QByteArray ShortAnswer(std::uint8_t code, std::uint32_t terminal, std::uint8_t command, std::uint32_t result,
                              bool wide = true)
{
    if (wide)
        return fake::Message('E', code, Zeros(4) + fake::U32(terminal) + U8(command) + fake::U32(result) + Zeros(4));
    return fake::Message('E', code, Zeros(4) + fake::U16(static_cast<std::uint16_t>(terminal)) + U8(command) +
                                        fake::U32(result) + Zeros(4));
}

template <typename T>
T ReadAt(const QByteArray& bytes, int offset)
{
    T value{};
    std::memcpy(&value, bytes.constData() + offset, sizeof value);
    return value;
}

// A session with two online terminals (5 and 6), its alarm replica, and a marker message that
// shows when everything the server sent before it has been handled.
class AlarmFixture : public ::testing::Test {
protected:
    void Open(std::uint16_t protocol, std::uint16_t minor = 0)
    {
        session = MakeSession(server, protocol);
        session->ServerInfo.ProtocolMinor = minor;
        session->RequestTimeoutMs = 300;
        session->RegisterMessageHandler('Z', 1, TScadaMessageHandler(&marker, &Recorder::First), &marker);
        ASSERT_TRUE(Connect(*session));
        AddTerminal(5);
        AddTerminal(6);
        alarms = std::make_unique<TScadaClientAlarms>(session.get());
    }
    void TearDown() override
    {
        alarms.reset();
        if (session)
            session->SetOnline(false);
    }

    TTerminalDeviceData* AddTerminal(std::uint32_t number, std::int32_t state = TTerminalDeviceData::StateOnline)
    {
        TVuskClientCanTerminals& terminals = session->Terminals();
        TTerminalDeviceData* terminal = terminals.CreateItem();
        terminal->ID = DeviceKey(number, TerminalAddress);
        terminal->TerminalID = static_cast<std::uint16_t>(number);
        terminals.InsertSorted(terminal);
        terminal->SetConnectionState(state);
        return terminal;
    }

    // Sends `payload` (with `stream` when given) and waits until the session has handled it.
    void Deliver(const QByteArray& payload)
    {
        server.Send(fake::Frame{0, 0, payload, false, {}});
        Sync();
    }
    void DeliverTree(const std::vector<QByteArray>& records)
    {
        TKPTObject tree;
        for (const QByteArray& r : records)
            tree.AddData(1, r.constData(), static_cast<std::uint32_t>(r.size()));
        server.SendWithStream(fake::Message('E', 13), tree.SaveToBytes());
        Sync();
    }
    void Sync()
    {
        const std::size_t seen = marker.Count("first");
        server.Send(fake::Frame{0, 0, fake::Message('Z', 1), false, {}});
        ASSERT_TRUE(PumpUntil([&] { return marker.Count("first") > seen; }, 3000));
    }

    TAlarmItem* Alarm(std::uint32_t id) { return alarms->FindAlarm(id); }

    fake::FakeServer server;
    // Before the session: its shutdown runs the event loop, which may still deliver a marker.
    Recorder marker;
    std::unique_ptr<TFakeSession> session;
    std::unique_ptr<TScadaClientAlarms> alarms;
};
