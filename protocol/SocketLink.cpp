/*
 * Runs a stream link on a non-blocking socket. Both connect methods fill in an address and pass it
 * to Connect, which drops the old socket, waits with poll and stores the new descriptor only once
 * the connection stands. Read and Write use that descriptor until Close takes it away. The mutex
 * protects the descriptor and is not held during a poll, so Close can get in from another thread
 * while a writer waits for room.
 */
#include "protocol/SocketLink.h"

#include <algorithm>
#include <atomic>
#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

// Shared by the links of the whole process, and atomic so that it can be set while another thread
// connects. Null lets a connect go ahead unchecked.
std::atomic<TSocketLink::ConnectCheck> connectCheck{nullptr};

} // namespace

void TSocketLink::SetConnectCheck(ConnectCheck check)
{
    connectCheck.store(check);
}

int TSocketLink::MapError(int systemError)
{
    // EPIPE is what a send gives once the link is gone, so it counts as an aborted link just as a
    // reset does. An errno without a case here ends as EC_UNKNOWNERROR.
    switch (systemError) {
    case ECONNREFUSED:
        return EC_SOCKETERROR10061;
    case EHOSTUNREACH:
    case ENETUNREACH:
        return EC_SOCKETERROR10065;
    case ETIMEDOUT:
        return EC_TIMEOUT;
    case ECONNRESET:
    case ECONNABORTED:
    case EPIPE:
        return EC_SOCKETERROR10053;
    default:
        return EC_UNKNOWNERROR;
    }
}

int TSocketLink::ConnectTcp(const std::string& address, std::uint16_t port, int timeoutMs, int wakeFd)
{
    sockaddr_in target{};
    target.sin_family = AF_INET;
    target.sin_port = htons(port);
    if (::inet_pton(AF_INET, address.c_str(), &target.sin_addr) != 1)
        return EC_UNKNOWNERROR;
    // Loaded once into a local, so that the null test and the call use the same pointer even if it
    // is replaced in between. The refusal closes the present socket because Connect, which would
    // have done so, is not reached.
    if (const ConnectCheck check = connectCheck.load(); check && !check(address, port)) {
        Close();
        return MapError(ECONNREFUSED);
    }
    return Connect(AF_INET, &target, sizeof target, timeoutMs, wakeFd, nullptr);
}

int TSocketLink::ConnectUnix(const std::string& path, int timeoutMs, int wakeFd, int* systemError)
{
    sockaddr_un target{};
    target.sun_family = AF_UNIX;
    // The path needs room for its terminating zero: where sun_path has 108 bytes, 107 characters
    // fit and 108 are turned down.
    if (path.size() >= sizeof target.sun_path) {
        if (systemError)
            *systemError = ENAMETOOLONG;
        return EC_UNKNOWNERROR;
    }
    std::memcpy(target.sun_path, path.c_str(), path.size() + 1);
    return Connect(AF_UNIX, &target, sizeof target, timeoutMs, wakeFd, systemError);
}

int TSocketLink::Connect(int family, const void* address, unsigned length, int timeoutMs, int wakeFd, int* systemError)
{
    Close();
    // Non-blocking, so that connect returns at once and the time-out and wake-up handle govern the
    // wait.
    const int s = ::socket(family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    auto fail = [&](int error) {
        if (systemError)
            *systemError = error;
        ::close(s);
        return MapError(error);
    };
    if (s < 0)
        return MapError(errno);
    if (::connect(s, static_cast<const sockaddr*>(address), length) != 0) {
        if (errno != EINPROGRESS && errno != EAGAIN)
            return fail(errno);
        pollfd fds[2] = {{s, POLLOUT, 0}, {wakeFd, POLLIN, 0}};
        int ready;
        do
            ready = ::poll(fds, wakeFd >= 0 ? 2 : 1, timeoutMs);
        while (ready < 0 && errno == EINTR);
        if (ready == 0)
            return fail(ETIMEDOUT);
        if (ready < 0)
            return fail(errno);
        // The poll returned but the socket has nothing to report, so it was the wake-up handle. If
        // both are ready the socket wins. The handle is not read here, so it stays signalled for
        // its owner.
        if (!(fds[0].revents & (POLLOUT | POLLERR | POLLHUP))) {
            ::close(s);
            return Cancelled;
        }
        // A writable socket only says that the attempt has ended; SO_ERROR tells whether it
        // succeeded.
        int error = 0;
        socklen_t size = sizeof error;
        ::getsockopt(s, SOL_SOCKET, SO_ERROR, &error, &size);
        if (error != 0)
            return fail(error);
    }
    if (family == AF_INET) {
        // Sends small blocks at once instead of holding them back until earlier data is
        // acknowledged.
        const int one = 1;
        ::setsockopt(s, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    }
    std::lock_guard lock(guard);
    fd = s;
    return EC_OK;
}

int TSocketLink::Read(std::uint8_t* buffer, int capacity, int& error)
{
    error = 0;
    std::lock_guard lock(guard);
    if (fd < 0)
        return -1;
    ssize_t n;
    do
        n = ::recv(fd, buffer, static_cast<size_t>(capacity), MSG_DONTWAIT);
    while (n < 0 && errno == EINTR);
    if (n > 0)
        return static_cast<int>(n);
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
        return 0;
    if (n < 0)
        error = MapError(errno);
    // Reached with `error` still 0 when recv returned 0, the orderly end by the peer.
    return -1;
}

bool TSocketLink::Write(const std::uint8_t* bytes, int length, const WriteBounds& bounds)
{
    using Clock = std::chrono::steady_clock;
    int done = 0;
    while (done < length) {
        int s;
        ssize_t n;
        {
            // The lock is taken anew for each send and the descriptor read again, so a Close
            // between two sends is noticed.
            std::lock_guard lock(guard);
            s = fd;
            if (s < 0)
                return false;
            // MSG_NOSIGNAL turns the SIGPIPE of a broken link, which would end the process by
            // default, into an error return.
            n = ::send(s, bytes + done, static_cast<size_t>(length - done), MSG_DONTWAIT | MSG_NOSIGNAL);
        }
        if (n > 0) {
            done += static_cast<int>(n);
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK))
            return false;
        // The peer is not reading: wait for room, but not past the deadline nor through a wake-up
        // that cancels. A close from another thread shuts the socket down, which ends the wait at once.
        const Clock::time_point now = Clock::now();
        if (now >= bounds.Deadline || (bounds.Cancelled && bounds.Cancelled()))
            return false;
        // Rounded up, so that 0.4 ms left waits 1 ms rather than spinning with 0. The cap of 1000
        // keeps a far deadline within an int and has `Cancelled` asked again at least about once a
        // second.
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(bounds.Deadline - now).count();
        const int waitMs = static_cast<int>(std::min<decltype(left)>(left, 1000));
        pollfd fds[2] = {{s, POLLOUT, 0}, {bounds.WakeFd, POLLIN, 0}};
        const int ready = ::poll(fds, bounds.WakeFd >= 0 ? 2 : 1, waitMs);
        if (ready < 0 && errno != EINTR)
            return false;
        if (ready > 0 && (fds[1].revents & POLLIN)) {
            // Taken here so the poll does not spin; the worker looks at everything again after
            // the write anyway.
            std::uint64_t count;
            [[maybe_unused]] auto got = ::read(bounds.WakeFd, &count, sizeof count);
        }
    }
    return true;
}

bool TSocketLink::Close()
{
    std::lock_guard lock(guard);
    if (fd < 0)
        return false;
    ::shutdown(fd, SHUT_RDWR);
    ::close(fd);
    fd = -1;
    return true;
}

bool TSocketLink::IsOpen() const
{
    std::lock_guard lock(guard);
    return fd >= 0;
}

int TSocketLink::Handle() const
{
    std::lock_guard lock(guard);
    return fd;
}
