#include "tests/protocol/ConnectionFixtures.h"

#include "protocol/ResultCodes.h"
#include "platform/sys/MainForm.h"
#include "protocol/ScadaPipeConnection.h"
#include "demo/server/FakeNames.h"

#include <QTemporaryDir>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace {

// A TCP connection that records the largest block its transport read handed over.
class TRecordingTcpConnection : public TScadaTCPConnection {
public:
    ~TRecordingTcpConnection() override { StopWorker(); }
    std::int32_t ReadData(std::uint8_t* buffer) override
    {
        const std::int32_t count = TScadaTCPConnection::ReadData(buffer);
        Largest = std::max(Largest.load(), count);
        return count;
    }
    std::atomic<std::int32_t> Largest{0};
};

// A TCP connection that notes, on the clock of its own time-keeping, when each connect attempt
// began and when its link came up.
class TTimedTcpConnection : public TScadaTCPConnection {
public:
    TTimedTcpConnection()
    {
        // Each attempt to reach a host by name resolves it first (the first attempt in choosing
        // the host, the later ones in connecting to the next host as written).
        Resolve = [this](const std::string&) {
            std::lock_guard lock(guard);
            attempts.push_back(TickCount());
            return std::optional<std::string>("127.0.0.1");
        };
    }
    ~TTimedTcpConnection() override { StopWorker(); }
    void Open() override
    {
        TScadaTCPConnection::Open();
        std::lock_guard lock(guard);
        if (LinkUp && !linkUpTick)
            linkUpTick = TickCount();
    }
    std::vector<std::uint32_t> Attempts() const
    {
        std::lock_guard lock(guard);
        return attempts;
    }
    std::optional<std::uint32_t> LinkUpTick() const
    {
        std::lock_guard lock(guard);
        return linkUpTick;
    }

private:
    mutable std::mutex guard;
    std::vector<std::uint32_t> attempts;
    std::optional<std::uint32_t> linkUpTick;
};

// A moment of the steady clock as the connection's tick count.
std::uint32_t TickOf(std::chrono::steady_clock::time_point moment)
{
    using namespace std::chrono;
    return static_cast<std::uint32_t>(duration_cast<milliseconds>(moment.time_since_epoch()).count());
}

TScadaTCPConnection::LocalAddressList Locals(std::vector<TScadaTCPConnection::TLocalAddress> list)
{
    return [list] { return list; };
}

} // namespace

TEST(ScadaTCPConnection, ParsesAddressTextsLeniently)
{
    const std::pair<const char*, std::array<int, 4>> cases[] = {
        {"10.1.2.3", {10, 1, 2, 3}},
        {"10.1", {10, 1, 1, 1}}, // missing parts repeat the last one
        {"a.b.c.d", {0, 0, 0, 0}},
        {"255.255.255.0", {255, 255, 255, 0}},
        {"", {0, 0, 0, 0}},
    };
    for (const auto& [text, octets] : cases)
        EXPECT_EQ(TScadaTCPConnection::ParseIPv4Octets(text), octets) << text;
}

TEST(ScadaTCPConnection, ChoosesAHostInTheLocalSubnetFirstAndRotatesAfterFailures)
{
    TScadaTCPConnection connection;
    std::vector<std::string> resolved;
    connection.Resolve = [&](const std::string& host) -> std::optional<std::string> {
        resolved.push_back(host);
        if (host == "far.example")
            return "192.0.2.7";
        if (host == "loop.example")
            return "127.0.0.1";
        return host;
    };
    connection.LocalAddresses = Locals({{"10.1.2.50", "255.255.255.0"}});

    EXPECT_EQ(connection.SelectServerAddress(), "localhost"); // no hosts at all

    connection.Hosts = {"far.example", "10.1.2.3", "10.9.9.9"};
    EXPECT_EQ(connection.SelectServerAddress(), "10.1.2.3");
    EXPECT_EQ(connection.HostIndex, 1);

    // Loopback is taken the moment it is reached.
    connection.Hosts = {"far.example", "loop.example", "10.1.2.3"};
    EXPECT_EQ(connection.SelectServerAddress(), "127.0.0.1");
    EXPECT_EQ(connection.HostIndex, 1);

    // Nothing local: the first entry as written.
    connection.LocalAddresses = Locals({{"172.16.0.1", "255.255.0.0"}});
    connection.Hosts = {"far.example", "10.1.2.3"};
    resolved.clear();
    EXPECT_EQ(connection.SelectServerAddress(), "far.example");
    EXPECT_EQ(resolved.size(), 2u);

    // After failures the next entries follow in turn, as written, without resolving.
    connection.Hosts = {"a", "b", "c"};
    connection.HostIndex = 0;
    connection.FailureCode = EC_TIMEOUT;
    std::vector<std::string> tried;
    for (int i = 0; i < 4; ++i)
        tried.push_back(connection.SelectServerAddress());
    EXPECT_EQ(tried, (std::vector<std::string>{"b", "c", "a", "b"}));
}

TEST(ScadaTCPConnection, MapsConnectFailuresAndMovesToTheNextHost)
{
    FakeServer gone; // a server that keeps its port while nobody listens there
    gone.StopListening();
    FakeServer server;
    auto connection = MakeTcpConnection(server);
    connection->Port = gone.Port();
    connection->Hosts = {"127.0.0.1", "localhost"};
    connection->LoginStateMachine(0);
    ASSERT_TRUE(PumpUntil([&] { return connection->FailureCode.load() != 0; }));
    EXPECT_EQ(connection->FailureCode.load(), EC_SOCKETERROR10061);
    EXPECT_FALSE(connection->LinkUp);

    // Pointed at the live server (while the worker rests), the next run connects and clears the
    // failure.
    connection->Logout();
    ASSERT_TRUE(PumpUntil([&] { return connection->Suspended(); }));
    connection->Port = server.Port();
    connection->FailureCode = 0;
    ASSERT_TRUE(Connect(*connection));
    EXPECT_EQ(connection->FailureCode.load(), 0);
    connection->SetOnline(false);
}

// Taken offline while its worker still chooses the address of a connect it has begun on, a
// connection makes no connect: a station that closes, and so takes its servers offline, asks
// nothing more of them.
TEST(ScadaTCPConnection, GoingOfflineWhileTheAddressIsChosenMakesNoConnect)
{
    // The host's resolution, on the worker's thread, holds until the test has gone offline.
    struct Gate {
        std::mutex guard;
        std::condition_variable changed;
        bool entered = false;
        bool open = false;
    };
    const auto gate = std::make_shared<Gate>(); // shared with the worker's thread
    FakeServer server;
    auto connection = MakeTcpConnection(server);
    connection->Hosts = {"plant-server"};
    connection->Resolve = [gate](const std::string&) -> std::optional<std::string> {
        std::unique_lock lock(gate->guard);
        gate->entered = true;
        gate->changed.notify_all();
        gate->changed.wait_for(lock, std::chrono::seconds(5), [&] { return gate->open; });
        return "127.0.0.1";
    };
    connection->SetOnline(true);
    ASSERT_TRUE(PumpUntil([&] {
        std::lock_guard lock(gate->guard);
        return gate->entered;
    })) << "the worker choosing the address";
    connection->SetOnline(false);
    {
        std::lock_guard lock(gate->guard);
        gate->open = true;
    }
    gate->changed.notify_all();
    ASSERT_TRUE(PumpUntil([&] { return connection->Suspended(); })) << "the worker at rest";
    server.Barrier(); // a connect made would have been taken by now
    EXPECT_EQ(server.Connections(), 0);
    EXPECT_FALSE(connection->LinkUp);
}

TEST(ScadaTCPConnection, AResetLinkFailsTheRunWith502)
{
    std::vector<sys::LParam> reported;
    sys::MessageTarget mainForm([&](unsigned message, sys::WParam, sys::LParam code) {
        if (message == TScadaConnection::ConnectionMessage)
            reported.push_back(code);
        return sys::LResult(0);
    });
    sys::SetMainFormTarget(&mainForm);
    FakeServer server;
    auto connection = MakeTcpConnection(server);
    ASSERT_TRUE(Connect(*connection));
    ASSERT_TRUE(server.WaitForConnections(1));
    server.ResetLink();
    ASSERT_TRUE(PumpUntil([&] { return !reported.empty() && connection->Suspended(); }));
    sys::SetMainFormTarget(nullptr);
    EXPECT_EQ(reported, std::vector<sys::LParam>{EC_SOCKETERROR10053});
    EXPECT_EQ(connection->FailureCode.load(), EC_SOCKETERROR10053);
    EXPECT_FALSE(connection->LinkUp);
    connection->SetOnline(false);
}

TEST(ScadaTCPConnection, ConnectAttemptsBackOffWhileTheServerIsAwayYetFindItWithinASecond)
{
    FakeServer server;
    server.StopListening();
    TTimedTcpConnection connection;
    LinkToFakeServer(connection, server);
    connection.Hosts = {"plant-server"};
    connection.LoginStateMachine(0);
    PumpFor(10000);
    EXPECT_FALSE(connection.LinkUp);
    const std::vector<std::uint32_t> away = connection.Attempts();
    EXPECT_GE(away.size(), 5u);
    // The gaps are the program's pauses, which a loaded machine can only lengthen.
    for (std::size_t i = 1; i < away.size(); ++i)
        EXPECT_GE(away[i] - away[i - 1], 500u) << "attempt " << i;

    // Back just after an attempt, the server waits out a whole pause: the longest it can wait.
    ASSERT_TRUE(PumpUntil([&] { return connection.Attempts().size() > away.size(); })) << "the next attempt";
    server.Listen();
    ASSERT_TRUE(PumpUntil([&] { return connection.LinkUpTick().has_value(); })) << "the link to the server back";
    // Timed from the moment the server listened to the connect that found it, on the clock the
    // connection keeps its pauses by, so the test's own turns do not count.
    const std::int32_t found = std::int32_t(*connection.LinkUpTick() - TickOf(server.ListenedAt()));
    EXPECT_LE(found, 1000) << connection.Attempts().size() << " attempts";
    connection.SetOnline(false);
}

TEST(ScadaTCPConnection, ReadsAtMost8188BytesAtATime)
{
    FakeServer server;
    TRecordingTcpConnection connection;
    connection.Port = server.Port();
    connection.Hosts << "127.0.0.1";
    ReplyRecorder recorder;
    connection.RegisterMessageHandler('L', 21, TScadaMessageHandler(&recorder, &ReplyRecorder::First), &recorder);
    ASSERT_TRUE(Connect(connection));
    Frame big;
    big.payload = Message('L', 21) + QByteArray(200000, 'v');
    server.Send(big);
    ASSERT_TRUE(PumpUntil([&] { return recorder.seen.size() == 1; }));
    EXPECT_EQ(recorder.seen[0].second.payload, big.payload);
    EXPECT_EQ(connection.Largest.load(), 8188);
    EXPECT_GE(connection.BytesReceived.load(), 200000u);
    connection.SetOnline(false);
}

TEST(ScadaPipeConnection, TalksOverALocalSocket)
{
    QTemporaryDir folder;
    const QString path = folder.filePath("BrakvelVodOdudevSVC");
    TScadaPipeConnection connection;
    connection.PipePath = path;
    connection.LoginStateMachine(0);
    ASSERT_TRUE(PumpUntil([&] { return connection.LastPipeError.load() != 0; }));
    EXPECT_FALSE(connection.LinkUp); // nobody listens yet

    FakeServer server(path);
    server.Reply('U', 53, Message('U', 8));
    ASSERT_TRUE(PumpUntil([&] { return connection.LinkUp.load(); }));
    EXPECT_GE(connection.PipeHandle(), 0);
    const QByteArray request = Message('U', 53);
    TScadaReply* answer = connection.SendAndWaitNoStream(request.constData(), request.size());
    ASSERT_NE(answer, nullptr);
    EXPECT_EQ(PayloadOf(answer), Message('U', 8));
    FreeReply(answer);

    server.CloseLink(); // a broken pipe closes the connection's end
    ASSERT_TRUE(PumpUntil([&] { return !connection.LinkUp.load(); }));
    EXPECT_EQ(connection.PipeHandle(), -1);
    connection.SetOnline(false);
}
