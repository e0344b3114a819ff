#pragma once
#include "protocol/ResultCodes.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>

// A stream socket (TCP or Unix domain) driven by the connection's worker: connects with a
// time-out, reads what has arrived without blocking, writes whole blocks, and can be closed
// from any thread. Every blocking wait is a `poll` that also watches the owner's wake-up handle,
// so a close or a shutdown request ends it at once.
class TSocketLink {
public:
    // Outcomes of a connect or a read are result codes (EC_OK, EC_TIMEOUT, EC_UNKNOWNERROR,
    // EC_SOCKETERROR10053 for an aborted or reset link, ...10061 refused, ...10065 unreachable),
    // or this one: the wake-up handle fired during the connect.
    static constexpr int Cancelled = -1;

    TSocketLink() = default;
    ~TSocketLink() { Close(); }
    TSocketLink(const TSocketLink&) = delete;
    TSocketLink& operator=(const TSocketLink&) = delete;

    // `address` is a dotted IPv4 address.
    int ConnectTcp(const std::string& address, std::uint16_t port, int timeoutMs, int wakeFd);
    int ConnectUnix(const std::string& path, int timeoutMs, int wakeFd, int* systemError = nullptr);

    // Bytes available now, up to `capacity`: the count, 0 when none has arrived, -1 when the link
    // ended (then `error` is 0 for an orderly end by the peer, else a result code).
    int Read(std::uint8_t* buffer, int capacity, int& error);
    // How long a write may wait for a peer that takes nothing: until `Deadline`, or until the
    // wake-up handle fires while `Cancelled` holds.
    struct WriteBounds {
        std::chrono::steady_clock::time_point Deadline = std::chrono::steady_clock::time_point::max();
        int WakeFd = -1;
        std::function<bool()> Cancelled;
    };

    // Waits until the whole block is taken; false when the link failed or was closed, or when
    // the bounds ended the wait first (the link then holds part of a block: the caller closes it).
    bool Write(const std::uint8_t* bytes, int length, const WriteBounds& bounds);
    // Any thread. Wakes a worker blocked on the socket. True when it closed an open socket.
    bool Close();

    bool IsOpen() const;
    // The handle to poll for incoming bytes; -1 when closed.
    int Handle() const;

    static int MapError(int systemError);

    // Sees every TCP connect before it is made; one it answers false to is refused as a port
    // nobody listens on refuses it. The program sets none; a test program sets one so that no
    // test reaches a server it did not start.
    using ConnectCheck = bool (*)(const std::string& address, std::uint16_t port);
    static void SetConnectCheck(ConnectCheck check);

private:
    int Connect(int family, const void* address, unsigned length, int timeoutMs, int wakeFd, int* systemError);

    mutable std::mutex guard;
    int fd = -1;
};
