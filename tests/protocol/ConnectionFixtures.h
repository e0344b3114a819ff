#pragma once
#include "protocol/ScadaConnection.h"
#include "protocol/ScadaTCPConnection.h"
#include "demo/server/FakeServer.h"
#include "tests/support/EventPump.h"

#include <QBuffer>
#include <gtest/gtest.h>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

// Points the connection at the fake server over loopback TCP, with the time-outs shortened.
inline void LinkToFakeServer(TScadaTCPConnection& connection, const fake::FakeServer& server)
{
    connection.Port = server.Port();
    connection.Hosts << QStringLiteral("127.0.0.1");
    connection.ShutdownWaitMs = 1000;
    connection.ConnectTimeoutMs = 2000;
}

// A connection to the fake server over loopback TCP, with the time-outs shortened.
inline std::unique_ptr<TScadaTCPConnection> MakeTcpConnection(const fake::FakeServer& server)
{
    auto connection = std::make_unique<TScadaTCPConnection>();
    LinkToFakeServer(*connection, server);
    connection->ServerInfo.ProtocolVersion = 146;
    return connection;
}

// Wakes the worker and waits until the link is up (the connection stays offline: a dropped link
// is not reconnected).
inline bool Connect(TScadaConnection& connection)
{
    connection.LoginStateMachine(0);
    return PumpUntil([&] { return connection.LinkUp.load(); }, 3000);
}

// A message the server sends of itself (no request id).
inline fake::Frame Unsolicited(const QByteArray& payload)
{
    fake::Frame frame;
    frame.payload = payload;
    return frame;
}

inline QByteArray PayloadOf(const TScadaReply* reply)
{
    return QByteArray(reinterpret_cast<const char*>(reply->Payload.get()), reply->PayloadLength);
}

// What reached a handler or a callback, copied out of the reply.
struct Seen {
    QByteArray payload;
    std::int32_t kind = 0;
    std::int32_t failure = 0;
    std::uint32_t userValue = 0;
    std::uint32_t handleWord = 0;
    QByteArray stream;
    bool hasStream = false;
};

// Records every message and request outcome it is given, by name.
class ReplyRecorder {
public:
    std::vector<std::pair<std::string, Seen>> seen;

    void Record(const std::string& name, TScadaReply* reply, std::uint32_t userValue = 0)
    {
        Seen s;
        s.payload = PayloadOf(reply);
        s.kind = reply->Kind;
        s.failure = reply->Failure;
        s.userValue = userValue;
        s.handleWord = reply->HandleWord;
        s.hasStream = bool(reply->Stream);
        if (reply->Stream)
            s.stream = reply->Stream->readAll();
        seen.emplace_back(name, s);
    }
    void First(TScadaConnection*, TScadaReply* reply) { Record("first", reply); }
    void Second(TScadaConnection*, TScadaReply* reply) { Record("second", reply); }
    void Answered(TScadaConnection*, TScadaReply* reply, std::uint32_t userValue) { Record("callback", reply, userValue); }
    std::size_t Count(const std::string& name) const
    {
        std::size_t n = 0;
        for (const auto& entry : seen)
            n += entry.first == name;
        return n;
    }
};

// A connection whose transport is memory: the test feeds what the "server" sends and decides
// whether each written piece is taken.
class TMemoryConnection : public TScadaConnection {
public:
    ~TMemoryConnection() override { StopWorker(); }

    std::atomic<int> Opens{0};
    // Called on the worker for every piece; true takes it. Set before the worker runs.
    std::function<bool(const std::uint8_t*, std::int32_t)> OnWrite;

    void Open() override
    {
        ++Opens;
        ConnectAttempted = true;
        LinkConnected();
    }
    void Close() override
    {
        if (LinkUp.load())
            LinkDisconnected();
        ConnectAttempted = false;
    }
    std::int32_t ReadData(std::uint8_t* buffer) override
    {
        std::lock_guard lock(guard);
        const int n = static_cast<int>(std::min<qsizetype>(inbound.size(), BufferSize - 4));
        std::copy_n(inbound.constData(), n, buffer);
        inbound.remove(0, n);
        return n;
    }
    bool WriteData(const std::uint8_t* bytes, std::int32_t length) override
    {
        return OnWrite ? OnWrite(bytes, length) : true;
    }
    void Inject(const QByteArray& bytes)
    {
        {
            std::lock_guard lock(guard);
            // Copied, never shared: the worker's buffer holds no block the test's thread may free
            // once the worker has let go of it inside Qt, where the thread checker sees no order.
            inbound.append(bytes.constData(), bytes.size());
        }
        Wake();
    }

private:
    std::mutex guard;
    QByteArray inbound;
};
