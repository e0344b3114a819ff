#include "ConnectGuard.h"

#include "RunningTest.h"

#include "protocol/SocketLink.h"

#include <arpa/inet.h>
#include <dirent.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>
#include <mutex>
#include <set>

#include <gtest/gtest.h>

namespace {

std::mutex allowedGuard;
std::set<std::uint16_t> allowedPorts;

bool Allowed(std::uint16_t port)
{
    std::lock_guard lock(allowedGuard);
    return allowedPorts.count(port) != 0;
}

// Whether `fd` is a socket bound to `port` at `address` (or at any address) with no peer: a
// listener, or a port held while nobody listens on it.
bool HoldsPort(int fd, in_addr address, std::uint16_t port)
{
    struct stat status {};
    if (::fstat(fd, &status) != 0 || !S_ISSOCK(status.st_mode))
        return false;
    sockaddr_in bound{};
    socklen_t size = sizeof bound;
    if (::getsockname(fd, reinterpret_cast<sockaddr*>(&bound), &size) != 0 || bound.sin_family != AF_INET ||
        ntohs(bound.sin_port) != port)
        return false;
    if (bound.sin_addr.s_addr != address.s_addr && bound.sin_addr.s_addr != htonl(INADDR_ANY))
        return false;
    sockaddr_in peer{};
    size = sizeof peer;
    return ::getpeername(fd, reinterpret_cast<sockaddr*>(&peer), &size) != 0 && errno == ENOTCONN;
}

bool ProcessHolds(const std::string& address, std::uint16_t port)
{
    in_addr target{};
    if (::inet_pton(AF_INET, address.c_str(), &target) != 1)
        return false;
    DIR* fds = ::opendir("/proc/self/fd");
    if (!fds)
        return false;
    bool held = false;
    while (const dirent* entry = ::readdir(fds)) {
        char* end = nullptr;
        const long fd = std::strtol(entry->d_name, &end, 10);
        if (end != entry->d_name && *end == '\0' && fd != ::dirfd(fds) && HoldsPort(static_cast<int>(fd), target, port)) {
            held = true;
            break;
        }
    }
    ::closedir(fds);
    return held;
}

bool CheckConnect(const std::string& address, std::uint16_t port)
{
    if (Allowed(port))
        return true;
    // A fake server that listens again opens its listener before it lets go of the socket that
    // held the port, so the port is held at every moment; but a walk of the descriptors that
    // runs across that swap can pass the listener's number before it opens and the holder's
    // after it closes. A second walk does not meet the same swap.
    for (int walk = 0; walk < 2; ++walk)
        if (ProcessHolds(address, port))
            return true;
    ADD_FAILURE() << RunningTestName() << " connected to " << address << ':' << port
                  << ", a port no server of this test listens on; the connect was refused";
    return false;
}

} // namespace

void GuardConnects()
{
    TSocketLink::SetConnectCheck(&CheckConnect);
}

void AllowConnectsTo(std::uint16_t port)
{
    std::lock_guard lock(allowedGuard);
    allowedPorts.insert(port);
}
