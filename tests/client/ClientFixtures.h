#pragma once
#include "client/VuskClientCanTerminals.h"
#include "model/KPTObject.h"
#include "tests/protocol/ConnectionFixtures.h"

// The session layer's stand-in: a TCP connection that owns a terminal replica and counts the
// hook calls the replica makes.
class TFakeSession : public TScadaTCPConnection {
public:
    TFakeSession() { CanTerminals = std::make_unique<TVuskClientCanTerminals>(this); }
    ~TFakeSession() override { StopWorker(); }

    int TerminalsLoadedCalls = 0;
    int CheckOnlineCalls = 0;

    void TerminalsLoaded() override
    {
        ++TerminalsLoadedCalls;
        TScadaConnection::TerminalsLoaded();
    }
    void CheckOnline() override { ++CheckOnlineCalls; }

    TVuskClientCanTerminals& Terminals() { return *TVuskClientCanTerminals::Of(this); }
};

inline TTerminalDeviceData* AddTerminal(TVuskClientCanTerminals& replica, std::uint16_t number)
{
    TTerminalDeviceData* item = replica.CreateItem();
    item->Owner = &replica;
    item->TerminalID = number;
    item->ID = DeviceKey(number, TerminalAddress);
    replica.InsertSorted(static_cast<rtl::TObject*>(item));
    return item;
}

inline TDeviceData* AddDevice(TTerminalDeviceData& terminal, std::uint16_t address, std::uint16_t type)
{
    auto* device = new TDeviceData();
    device->Owner = terminal.Owner;
    device->TerminalID = terminal.TerminalID;
    device->Address = address;
    device->DeviceType = type;
    device->ID = DeviceKey(terminal.TerminalID, address);
    terminal.Devices->InsertSorted(static_cast<rtl::TObject*>(device));
    return device;
}

template <typename Session = TFakeSession>
std::unique_ptr<Session> MakeSession(const fake::FakeServer& server, std::uint16_t protocol)
{
    auto session = std::make_unique<Session>();
    LinkToFakeServer(*session, server);
    session->ServerInfo.ProtocolVersion = protocol;
    return session;
}

// Counts the notifications of a list.
struct ListWatcher {
    int Calls = 0;
    void Notified(TNotificationList*) { ++Calls; }
    TListNotifyMethod Method() { return TListNotifyMethod(this, &ListWatcher::Notified); }
};

inline QByteArray Zeros(int n)
{
    return QByteArray(n, 0);
}

// Writes `bytes` into `payload` at `offset`.
inline void Poke(QByteArray& payload, int offset, const QByteArray& bytes)
{
    payload.replace(offset, bytes.size(), bytes);
}

inline QByteArray F64(double value)
{
    QByteArray out(8, 0);
    std::memcpy(out.data(), &value, 8);
    return out;
}

