/*
 * Relays each accepted link to a scripted server of its own, while the installations behind those
 * servers share one site. The acceptor thread runs AcceptLoop, which hands each new link to Serve
 * and clears ended sessions with Reap; a relay thread per station then copies bytes both ways
 * until one side ends. guard covers the station list and logCall the log. The settings are read as
 * a link is accepted, so a change reaches later links only.
 */
#include "demo/plant/DemoStations.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <stdexcept>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

namespace fake {

namespace {

sockaddr_in Loopback(std::uint16_t port)
{
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return address;
}

// Copies what one side has to the other; false once that side ended or failed.
bool Pass(int from, int to)
{
    char buffer[16384];
    const ssize_t n = ::recv(from, buffer, sizeof buffer, 0);
    if (n <= 0)
        return false;
    // send may take only part of the buffer, so the rest is offered again. MSG_NOSIGNAL turns a
    // closed peer into an error instead of a SIGPIPE, which by default ends the process.
    for (ssize_t sent = 0; sent < n;) {
        const ssize_t m = ::send(to, buffer + sent, static_cast<std::size_t>(n - sent), MSG_NOSIGNAL);
        if (m <= 0)
            return false;
        sent += m;
    }
    return true;
}

} // namespace

// One station's session: its own scripted server and installation, and the relay between the
// station's link and that server.
struct DemoStations::Station {
    int stationFd = -1;
    int sessionFd = -1;
    std::unique_ptr<FakeServer> server;
    std::unique_ptr<DemoInstallation> installation;
    std::thread relay;
    std::atomic<bool> ended{false};

    ~Station()
    {
        // Ends the relay's poll, which then closes nothing it does not own.
        if (stationFd >= 0)
            ::shutdown(stationFd, SHUT_RDWR);
        // Joined before the closes, so the relay never polls a descriptor number that the system
        // has since given to another socket.
        if (relay.joinable())
            relay.join();
        if (stationFd >= 0)
            ::close(stationFd);
        if (sessionFd >= 0)
            ::close(sessionFd);
        // The installation was built on the server, so it goes first.
        installation.reset();
        server.reset();
    }
};

DemoStations::DemoStations(std::uint16_t listenPort, std::uint16_t protocolVersion) : protocol(protocolVersion)
{
    listenFd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (listenFd < 0)
        throw std::runtime_error("demo stations: socket failed");
    const int yes = 1;
    ::setsockopt(listenFd, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    sockaddr_in address = Loopback(listenPort);
    // The destructor does not run when a constructor throws, so the socket is closed here.
    if (::bind(listenFd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || ::listen(listenFd, 8) != 0) {
        ::close(listenFd);
        throw std::runtime_error("demo stations: cannot listen on 127.0.0.1");
    }
    // With port 0 the system picks the port, which is read back from the bound socket.
    socklen_t length = sizeof address;
    ::getsockname(listenFd, reinterpret_cast<sockaddr*>(&address), &length);
    port = ntohs(address.sin_port);
    wakeFd = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    acceptor = std::thread([this] { AcceptLoop(); });
}

DemoStations::~DemoStations()
{
    const std::uint64_t one = 1;
    [[maybe_unused]] const ssize_t written = ::write(wakeFd, &one, sizeof one);
    // Once the acceptor has ended, no station can be added after Reap has emptied the list.
    acceptor.join();
    Reap(true);
    ::close(listenFd);
    ::close(wakeFd);
}

void DemoStations::SetLog(std::function<void(const QString&)> lines)
{
    // Waiting for logCall lets a running log finish. The log must not call SetLog itself, because
    // the mutex is not recursive.
    std::lock_guard lock(logCall);
    log = std::move(lines);
}

int DemoStations::OpenLinks() const
{
    std::lock_guard lock(guard);
    int open = 0;
    for (const auto& station : stations)
        open += station->ended.load() ? 0 : 1;
    return open;
}

void DemoStations::DropLinks()
{
    // Reap takes stations out under the same lock before it closes them, so each descriptor here
    // is still open. The relays see the shutdown and end their sessions.
    std::lock_guard lock(guard);
    for (const auto& station : stations)
        ::shutdown(station->stationFd, SHUT_RDWR);
}

void DemoStations::AcceptLoop()
{
    int number = 0;
    for (;;) {
        pollfd fds[2] = {{listenFd, POLLIN, 0}, {wakeFd, POLLIN, 0}};
        // The timeout of one second lets ended stations be reaped even when nobody connects.
        if (::poll(fds, 2, 1000) < 0)
            continue;
        if (fds[1].revents != 0)
            return;
        Reap(false);
        if (!(fds[0].revents & POLLIN))
            continue;
        const int fd = ::accept4(listenFd, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0)
            continue;
        ++connections; // counted before the station can log in over it
        try {
            Serve(fd, ++number); // the station owns the link from here, also when this fails
        } catch (const std::exception&) {
        }
    }
}

void DemoStations::DamageEveryFrame(int delayMs, int lengthMs)
{
    damageSpell = std::make_shared<DemoInstallation::FrameDamageSpell>();
    damageSpell->DelayMs = delayMs;
    damageSpell->LengthMs = lengthMs;
}

void DemoStations::Serve(int stationFd, int number)
{
    auto station = std::make_unique<Station>();
    station->stationFd = stationFd;
    station->server = std::make_unique<FakeServer>();
    station->installation = std::make_unique<DemoInstallation>(*station->server, protocol, site);
    // The settings go in before the session socket connects, so they are in place when the session
    // begins.
    station->installation->DamageAfterLogin = damageAfterLogin.load();
    station->installation->DropLinkAfterLoginMs = dropAfterLoginMs.load();
    station->installation->DamageSpell = damageSpell;
    station->installation->Background = background;
    station->installation->LogBusWords = busWordsLogged.load();
    if (mailboxesHeld.load())
        for (const std::uint8_t address : {DemoBus::ControllerA, DemoBus::ControllerB})
            station->installation->Bus().Controller(DemoBus::ControllerTerminal, address)->HoldMailboxBusy(true);
    // Sessions log from their own threads; logCall lets one line through at a time.
    station->installation->SetLog([this, number](const QString& line) {
        std::lock_guard lock(logCall);
        if (log)
            log(QStringLiteral("station %1: %2").arg(number).arg(line));
    });
    station->sessionFd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address = Loopback(station->server->Port());
    if (station->sessionFd < 0 ||
        ::connect(station->sessionFd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0)
        throw std::runtime_error("demo stations: the session did not take the link");
    // Without this, small frames could wait in either socket for earlier data to be acknowledged.
    const int yes = 1;
    ::setsockopt(stationFd, IPPROTO_TCP, TCP_NODELAY, &yes, sizeof yes);
    ::setsockopt(station->sessionFd, IPPROTO_TCP, TCP_NODELAY, &yes, sizeof yes);
    // The list takes ownership, but the object stays where it is. Reap runs on this thread, or
    // after its join, so s cannot vanish while the relay is being started.
    Station* s = station.get();
    {
        std::lock_guard lock(guard);
        stations.push_back(std::move(station));
    }
    s->relay = std::thread([s] {
        for (;;) {
            pollfd fds[2] = {{s->stationFd, POLLIN, 0}, {s->sessionFd, POLLIN, 0}};
            if (::poll(fds, 2, -1) < 0)
                continue;
            // Hang-ups and errors also set revents; Pass then meets them in recv.
            if ((fds[0].revents != 0 && !Pass(s->stationFd, s->sessionFd)) ||
                (fds[1].revents != 0 && !Pass(s->sessionFd, s->stationFd)))
                break;
        }
        // Either side's end ends both: the station sees its link closed, the session its client gone.
        ::shutdown(s->stationFd, SHUT_RDWR);
        ::shutdown(s->sessionFd, SHUT_RDWR);
        // Set last, so that Reap's join has hardly anything left to wait for.
        s->ended = true;
    });
}

void DemoStations::Reap(bool all)
{
    std::list<std::unique_ptr<Station>> gone;
    {
        std::lock_guard lock(guard);
        for (auto it = stations.begin(); it != stations.end();) {
            if (all || (*it)->ended.load()) {
                gone.push_back(std::move(*it));
                it = stations.erase(it);
            } else {
                ++it;
            }
        }
    }
    // Destroyed outside the lock: a session's end waits for its threads.
    gone.clear();
}

} // namespace fake
