#pragma once
#include "client/ScadaClientAlarms.h"
#include "client/ServerVersion.h"
#include "client/VuskClientCanTerminals.h"
#include "model/KPTObject.h"
#include "tests/client/ClientFixtures.h"
#include "demo/server/FakeAlarms.h"

#include <vector>

// The server's alarm records and answers come from the fake server's alarm service.
using fake::AlarmListMessage;
using fake::ListRecord;
using fake::ServerAlarm;
using fake::ShortAnswer;
using fake::ShortTreeRecord;
using fake::TreeRecord;
using fake::U8;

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
        session->RegisterMessageHandler('Z', 1, TScadaMessageHandler(&marker, &ReplyRecorder::First), &marker);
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
    ReplyRecorder marker;
    std::unique_ptr<TFakeSession> session;
    std::unique_ptr<TScadaClientAlarms> alarms;
};
