#include "demo/server/FakeNames.h"
#include "tests/protocol/ConnectionFixtures.h"

#include <QElapsedTimer>
#include <QTimer>
#include <chrono>
#include <thread>

namespace {

// A memory transport the test can break from the worker's side: a read that raises, or a link
// that goes down by itself and lingers between clearing `LinkUp` and reporting the close.
class TBreakableConnection : public TMemoryConnection {
public:
    ~TBreakableConnection() override { StopWorker(); }

    // The next read waits (the worker inside it) until `Release`, then raises.
    std::atomic<bool> RaiseOnRead{false};
    std::atomic<bool> InRead{false};
    std::atomic<bool> Released{false};
    // The next read finds the link ended; the close then pauses `CloseDelayMs` before its notice.
    std::atomic<bool> DropOnRead{false};
    int CloseDelayMs = 0;

    std::int32_t ReadData(std::uint8_t* buffer) override
    {
        if (RaiseOnRead.exchange(false)) {
            InRead = true;
            while (!Released)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            throw std::runtime_error("transport broke");
        }
        if (DropOnRead.exchange(false)) {
            Close();
            return 0;
        }
        return TMemoryConnection::ReadData(buffer);
    }
    void Close() override
    {
        if (LinkUp.load() && CloseDelayMs > 0) {
            LinkUp = false;
            std::this_thread::sleep_for(std::chrono::milliseconds(CloseDelayMs));
            LinkDisconnected();
            ConnectAttempted = false;
            return;
        }
        TMemoryConnection::Close();
    }
};

struct LinkListener {
    int closed = 0;
    static void Heard(void* object, TScadaConnection*, std::int32_t code, std::intptr_t)
    {
        if (code == TScadaConnection::EventLinkClosed)
            ++static_cast<LinkListener*>(object)->closed;
    }
};

QByteArray Framed(std::uint32_t requestID, const QByteArray& payload)
{
    fake::Frame frame;
    frame.requestId = requestID;
    frame.payload = payload;
    return fake::Encode(frame);
}

} // namespace

TEST(ConnectionFaults, AWriteToAPeerThatTakesNothingEndsAtItsTimeOutOrAtOnceWhenGoingOffline)
{
    struct Case {
        const char* name;
        std::uint32_t requestTimeoutMs;
        bool logoutDuringWrite;
    };
    for (const Case& c : {Case{"request time-out", 300, false}, Case{"going offline", 60000, true}}) {
        SCOPED_TRACE(c.name);
        FakeServer server;
        auto connection = MakeTcpConnection(server);
        connection->RequestTimeoutMs = c.requestTimeoutMs;
        ASSERT_TRUE(Connect(*connection));
        server.StopReading();
        ASSERT_TRUE(server.WaitForConnections(1));
        // Whatever happens, the hung server lets go after a while, so a stuck write fails the
        // test instead of hanging it.
        server.ResetLink(8000);
        if (c.logoutDuringWrite)
            QTimer::singleShot(300, [&] { connection->Logout(); });

        const QByteArray payload = Message('T', 1);
        auto stream = NewScadaStream();
        stream->buffer() = QByteArray(48 << 20, 'x'); // far more than the socket buffers hold
        QElapsedTimer clock;
        clock.start();
        EXPECT_EQ(connection->SendAndWait(payload.constData(), payload.size(), stream.get()), nullptr);
        EXPECT_LT(clock.elapsed(), 3000);
        EXPECT_TRUE(PumpUntil([&] { return !connection->LinkUp.load(); }, 1000));
        connection->SetOnline(false);
    }
}

TEST(ConnectionFaults, TerminatingEndsAWorkerStuckInAWrite)
{
    FakeServer server;
    auto connection = MakeTcpConnection(server);
    connection->RequestTimeoutMs = 60000;
    ASSERT_TRUE(Connect(*connection));
    server.StopReading();
    server.ResetLink(8000);
    const QByteArray payload = Message('T', 1);
    auto stream = NewScadaStream();
    stream->buffer() = QByteArray(48 << 20, 'x');
    ASSERT_NE(connection->SendMessage(payload.constData(), payload.size(), stream.get()), 0u);
    PumpFor(300); // the worker is inside the write now
    QElapsedTimer clock;
    clock.start();
    connection->Terminate();
    EXPECT_TRUE(PumpUntil([&] { return connection->WorkerEnded.load(); }, 3000));
    EXPECT_LT(clock.elapsed(), 2000);
}

TEST(ConnectionFaults, AWorkerThatRaisesClosesTheLinkFailsEveryRequestAndANewWorkerTakesOver)
{
    TBreakableConnection connection;
    connection.ServerInfo.ProtocolVersion = 146;
    ReplyRecorder recorder;
    connection.RegisterInstance(&recorder);
    LinkListener listener;
    connection.AddConnectionListener(&LinkListener::Heard, &listener);
    const TScadaRequestCallback callback(&recorder, &ReplyRecorder::Answered);
    const QByteArray request = Message('T', 1);
    auto post = [&](std::uint32_t userValue) {
        return connection.PostMessageCB(request.constData(), request.size(), userValue, callback);
    };
    ASSERT_TRUE(Connect(connection));

    // One request written and awaiting its reply, one still queued while the worker breaks.
    ASSERT_NE(post(1), 0u);
    ASSERT_TRUE(PumpUntil([&] { return connection.PendingCount() == 1; }));
    connection.RaiseOnRead = true;
    connection.Wake();
    ASSERT_TRUE(PumpUntil([&] { return connection.InRead.load(); }));
    ASSERT_NE(post(2), 0u);
    connection.Released = true;

    ASSERT_TRUE(PumpUntil([&] { return recorder.seen.size() == 2 && listener.closed > 0; }));
    std::map<std::uint32_t, std::int32_t> failures;
    for (const auto& [name, seen] : recorder.seen) {
        EXPECT_EQ(seen.kind, TScadaReply::KindFailed);
        failures[seen.userValue] = seen.failure;
    }
    EXPECT_EQ(failures[1], TScadaReply::FailureLinkDown);
    EXPECT_EQ(failures[2], TScadaReply::FailureNotSent);
    EXPECT_FALSE(connection.IsConnected());
    EXPECT_EQ(connection.FatalException, "transport broke");

    // The next connect runs on a new worker that works.
    ASSERT_TRUE(Connect(connection));
    EXPECT_EQ(connection.Opens.load(), 2);
    const std::uint32_t id = post(3);
    ASSERT_NE(id, 0u);
    // Its reply can only be taken once the worker has written it: on a loaded machine an earlier
    // reply found no request and was dropped.
    ASSERT_TRUE(PumpUntil([&] { return connection.PendingCount() == 1; }));
    connection.Inject(Framed(id, Message('T', 2)));
    ASSERT_TRUE(PumpUntil([&] { return recorder.seen.size() == 3; }));
    EXPECT_EQ(recorder.seen[2].second.kind, TScadaReply::KindReceived);
    connection.SetOnline(false);
}

TEST(ConnectionFaults, AStartThatComesWhileTheLinkIsClosingIsKeptUntilItHasClosed)
{
    TBreakableConnection connection;
    connection.CloseDelayMs = 100;
    ASSERT_TRUE(Connect(connection));
    connection.DropOnRead = true;
    connection.Wake();
    ASSERT_TRUE(PumpUntil([&] { return !connection.LinkUp.load(); }));
    connection.RestartLogin(); // the link-closed notice is still on its way
    ASSERT_TRUE(PumpUntil([&] { return connection.LinkUp.load() && connection.Opens.load() == 2; }, 3000));
    EXPECT_EQ(connection.LoginState.load(), TScadaConnection::StateWaitingForServer);
    connection.SetOnline(false);
}
