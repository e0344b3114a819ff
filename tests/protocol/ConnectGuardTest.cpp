#include "demo/server/FakeServer.h"
#include "protocol/ResultCodes.h"
#include "protocol/SocketLink.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <netinet/in.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace {

// A loopback port that no socket of this process holds: one the system handed out and took back.
std::uint16_t ReleasedPort()
{
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    EXPECT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), size), 0);
    EXPECT_EQ(::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size), 0);
    ::close(fd);
    return ntohs(address.sin_port);
}

// A session's worker connects off the test's thread: its failure still names the test, and the
// connect never leaves the process.
TEST(ConnectGuard, AConnectToAPortNoServerOfTheTestHoldsIsRefusedAndFailsTheTest)
{
    const std::uint16_t port = ReleasedPort();
    const std::string named = "ConnectGuard.AConnectToAPortNoServerOfTheTestHoldsIsRefusedAndFailsTheTest connected to "
                              "127.0.0.1:" + std::to_string(port);
    TSocketLink link;
    int result = EC_OK;
    EXPECT_NONFATAL_FAILURE_ON_ALL_THREADS(
        std::thread([&] { result = link.ConnectTcp("127.0.0.1", port, 2000, -1); }).join(), named.c_str());
    EXPECT_EQ(result, EC_SOCKETERROR10061);
    EXPECT_FALSE(link.IsOpen());
}

TEST(ConnectGuard, TheTestsOwnServerIsReachedListeningAndRefusesWhileItHoldsItsPort)
{
    fake::FakeServer server;
    TSocketLink link;
    EXPECT_EQ(link.ConnectTcp("127.0.0.1", server.Port(), 2000, -1), EC_OK);
    EXPECT_TRUE(server.WaitForConnections(1));
    link.Close();
    server.StopListening();
    EXPECT_EQ(link.ConnectTcp("127.0.0.1", server.Port(), 2000, -1), EC_SOCKETERROR10061);
}

} // namespace
