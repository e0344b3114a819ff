#include "demo/server/FakeServer.h"

#include <algorithm>
#include <arpa/inet.h>
#include <chrono>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <pthread.h>
#include <stdexcept>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <time.h>
#include <unistd.h>

namespace fake {

namespace {

std::int64_t NowMs()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

std::int64_t NowUs()
{
    using namespace std::chrono;
    return duration_cast<microseconds>(steady_clock::now().time_since_epoch()).count();
}

// A paced link is read in pieces of 20 ms of its rate.
int PacedPiece(int bytesPerSecond)
{
    return std::max(1, bytesPerSecond / 50);
}

std::uint16_t Key(char letter, std::uint8_t code)
{
    return static_cast<std::uint16_t>(static_cast<std::uint8_t>(letter) | (code << 8));
}

sockaddr_in Loopback(std::uint16_t port)
{
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK); // never anything but loopback
    address.sin_port = htons(port);
    return address;
}

// A listening loopback socket on `port` (0: any free port). A `held` port can be kept bound by
// `HoldPort` while nobody listens on it.
int ListenOnLoopback(std::uint16_t port, bool held)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        throw std::runtime_error("fake server: socket failed");
    const int one = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    if (held)
        ::setsockopt(fd, SOL_SOCKET, SO_REUSEPORT, &one, sizeof one);
    const sockaddr_in address = Loopback(port);
    if (::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 || ::listen(fd, 4) != 0) {
        ::close(fd);
        throw std::runtime_error("fake server: cannot listen on 127.0.0.1");
    }
    return fd;
}

// A socket bound to the held `port` of a listener, without listening: connects to the port are
// refused, and no other program is given the port (a free port is handed out by the system
// only when nothing is bound to it, and sharing a bound one takes the same option and user).
int HoldPort(std::uint16_t port)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        throw std::runtime_error("fake server: socket failed");
    const int one = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEPORT, &one, sizeof one);
    const sockaddr_in address = Loopback(port);
    if (::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        ::close(fd);
        throw std::runtime_error("fake server: cannot hold its port on 127.0.0.1");
    }
    return fd;
}

} // namespace

FakeServer::FakeServer() : FakeServer(std::uint16_t(0)) {}

FakeServer::FakeServer(std::uint16_t wantedPort) : holdsPort(wantedPort == 0)
{
    const int fd = ListenOnLoopback(wantedPort, holdsPort);
    sockaddr_in address{};
    socklen_t length = sizeof address;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    port = ntohs(address.sin_port);
    Start(fd);
}

FakeServer::FakeServer(const QString& unixSocketPath) : socketPath(unixSocketPath)
{
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray path = unixSocketPath.toLocal8Bit();
    if (fd < 0 || path.size() >= static_cast<qsizetype>(sizeof address.sun_path))
        throw std::runtime_error("fake server: bad unix socket path");
    std::copy(path.begin(), path.end(), address.sun_path);
    ::unlink(path.constData());
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || ::listen(fd, 4) != 0) {
        ::close(fd);
        throw std::runtime_error("fake server: cannot listen on the unix socket");
    }
    Start(fd);
}

void FakeServer::Start(int fd)
{
    listenFd = fd;
    wakeFd = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    thread = std::thread([this] { Loop(); });
}

FakeServer::~FakeServer()
{
    {
        std::lock_guard lock(guard);
        stopping = true;
    }
    WakeLoop();
    thread.join();
    if (linkFd >= 0)
        ::close(linkFd);
    if (listenFd >= 0)
        ::close(listenFd);
    if (heldFd >= 0)
        ::close(heldFd);
    ::close(wakeFd);
    if (!socketPath.isEmpty())
        ::unlink(socketPath.toLocal8Bit().constData());
}

void FakeServer::WakeLoop()
{
    const std::uint64_t one = 1;
    [[maybe_unused]] auto written = ::write(wakeFd, &one, sizeof one);
}

void FakeServer::Schedule(int delayMs, std::function<void()> run, bool needsLink, bool overtakesLinkWaits)
{
    if (std::this_thread::get_id() == thread.get_id())
        ++scheduledHere;
    {
        std::lock_guard lock(guard);
        actions.push_back({NowMs() + delayMs, actionOrder++, needsLink, std::move(run), overtakesLinkWaits});
    }
    WakeLoop();
}

void FakeServer::Loop()
{
    for (;;) {
        TakeWaitingLink();
        std::vector<std::function<void()>> due;
        int timeout = 200;
        {
            std::lock_guard lock(guard);
            if (stopping)
                return;
            ++rounds;
            changed.notify_all();
            const std::int64_t now = NowMs();
            std::stable_sort(actions.begin(), actions.end(), [](const Action& a, const Action& b) {
                return a.dueMs != b.dueMs ? a.dueMs < b.dueMs : a.order < b.order;
            });
            // In order, up to the first one that must wait for a client to connect.
            auto it = actions.begin();
            while (it != actions.end() && it->dueMs <= now && !(it->needsLink && linkFd < 0))
                due.push_back(std::move((it++)->run));
            actions.erase(actions.begin(), it);
            for (auto later = actions.begin(); later != actions.end();) {
                if (later->dueMs <= now && later->overtakesLinkWaits) {
                    due.push_back(std::move(later->run));
                    later = actions.erase(later);
                } else {
                    ++later;
                }
            }
            if (!actions.empty() && !(actions.front().needsLink && linkFd < 0))
                timeout = static_cast<int>(std::min<std::int64_t>(timeout, actions.front().dueMs - now));
        }
        for (auto& run : due)
            run();
        if (!due.empty())
            continue;

        const std::int64_t waitUs = pace > 0 ? readDueUs - NowUs() : 0;
        if (linkFd >= 0 && reading && waitUs > 0)
            timeout = std::min(timeout, static_cast<int>((waitUs + 999) / 1000));
        pollfd fds[3] = {{wakeFd, POLLIN, 0}, {listenFd, POLLIN, 0}, {linkFd, POLLIN, 0}};
        const int count = linkFd >= 0 && reading && waitUs <= 0 ? 3 : 2;
        if (::poll(fds, count, timeout) <= 0)
            continue;
        if (fds[0].revents) {
            std::uint64_t value;
            [[maybe_unused]] auto got = ::read(wakeFd, &value, sizeof value);
        }
        // The old link first: accepting a new one replaces it, and reading would then wait on the
        // new link instead.
        if (count == 3 && fds[2].revents)
            ReadLink();
        if (listenFd >= 0 && (fds[1].revents & POLLIN))
            AcceptLink();
    }
}

bool FakeServer::Readable(int fd)
{
    pollfd p{fd, POLLIN, 0};
    return fd >= 0 && ::poll(&p, 1, 0) > 0 && p.revents != 0;
}

void FakeServer::TakeWaitingLink()
{
    // A client whose connect has returned is already queued here: what a test sends next must
    // reach it, not the link it replaces. The old link's last frames are read first.
    if (!Readable(listenFd))
        return;
    for (int reads = 0; pace <= 0 && reads < 64 && Readable(linkFd); ++reads)
        ReadLink();
    AcceptLink();
}

void FakeServer::AcceptLink()
{
    const int fd = ::accept4(listenFd, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0)
        return;
    if (linkFd >= 0)
        DropLink(); // one link at a time: a new client replaces the old one
    linkFd = fd;
    if (socketPath.isEmpty()) {
        const int one = 1;
        ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    }
    decoder = Decoder();
    chopped = false;
    ApplyPaceToLink();
    std::function<void(FakeServer&)> greet;
    {
        std::lock_guard lock(guard);
        ++connections;
        linkOpen = true;
        greet = connectHandler;
    }
    changed.notify_all();
    if (greet)
        greet(*this);
}

void FakeServer::DropLink()
{
    if (linkFd < 0)
        return;
    ::close(linkFd);
    linkFd = -1;
    {
        std::lock_guard lock(guard);
        linkOpen = false;
    }
    changed.notify_all();
}

void FakeServer::ApplyPaceToLink()
{
    if (linkFd < 0 || pace <= 0)
        return;
    // Room for a few pieces but more than a loopback segment, or the window opens only by probes.
    const int size = std::max(65536, 4 * PacedPiece(pace));
    ::setsockopt(linkFd, SOL_SOCKET, SO_RCVBUF, &size, sizeof size);
}

void FakeServer::ReadLink()
{
    char buffer[65536];
    const std::size_t wanted = pace > 0 ? std::min<std::size_t>(sizeof buffer, PacedPiece(pace)) : sizeof buffer;
    const ssize_t n = ::recv(linkFd, buffer, wanted, 0);
    if (n <= 0) {
        DropLink();
        return;
    }
    if (pace > 0)
        readDueUs = std::max(readDueUs, NowUs()) + n * 1000000LL / pace;
    const QByteArray bytes(buffer, n);
    decoder.Feed(bytes);
    std::vector<Frame> frames = decoder.Take();
    {
        std::lock_guard lock(guard);
        AppendGrowing(receivedBytes, bytes.constData(), bytes.size());
        checksumErrors = decoder.ChecksumErrors();
        received.insert(received.end(), frames.begin(), frames.end());
    }
    changed.notify_all();
    for (const Frame& frame : frames)
        Dispatch(frame);
}

// Every request passes here, so a request left without an answer is told whatever took it.
void FakeServer::Dispatch(const Frame& frame)
{
    Handler handler;
    Handler notServed;
    {
        std::lock_guard lock(guard);
        auto it = frame.payload.size() >= 2 ? handlers.find(Key(frame.letter(), frame.code())) : handlers.end();
        handler = it != handlers.end() ? it->second : otherHandler;
        notServed = notServedHandler;
    }
    const std::uint64_t before = scheduledHere;
    takenUnanswered = false;
    if (handler)
        handler(*this, frame);
    if (notServed && scheduledHere == before && !takenUnanswered)
        notServed(*this, frame);
}

namespace {

bool FrameByte(char c)
{
    return c == '{' || c == '}' || c == '/';
}

// The same frame with one data byte changed, so that its checksum no longer matches; nothing
// that opens, ends or escapes a frame is made or touched.
QByteArray WithWrongChecksum(QByteArray frame)
{
    for (qsizetype i = 1; i + 3 < frame.size(); ++i) {
        const char changed = static_cast<char>(frame[i] ^ 1);
        if (frame[i - 1] != '/' && !FrameByte(frame[i]) && !FrameByte(changed)) {
            frame[i] = changed;
            break;
        }
    }
    return frame;
}

} // namespace

bool FakeServer::DamagesNextFrame(bool pushed)
{
    const auto now = std::chrono::steady_clock::now();
    if (damageOneIn <= 0 || now < damageFrom || now >= damageUntil ||
        (damageTarget == DamageTarget::PushedFrames && !pushed))
        return false;
    return ++framesWritten % static_cast<std::uint64_t>(damageOneIn) == 0;
}

void FakeServer::DamageFrames(int oneIn, std::chrono::steady_clock::time_point from,
                              std::chrono::steady_clock::time_point until, DamageTarget target, int keepAliveMs)
{
    Schedule(0, [this, oneIn, from, until, target, keepAliveMs] {
        damageOneIn = oneIn;
        damageFrom = from;
        damageUntil = until;
        damageTarget = target;
        wholeKeepAliveMs = keepAliveMs;
        framesWritten = 0;
        if (keepAliveMs > 0)
            SendWholeKeepAlive(++damageSpells);
    }, false);
}

void FakeServer::SendWholeKeepAlive(std::uint64_t spell)
{
    if (spell != damageSpells || std::chrono::steady_clock::now() >= damageUntil)
        return;
    if (linkFd >= 0 && std::chrono::steady_clock::now() >= damageFrom) {
        Frame keepAlive;
        keepAlive.payload = Message('?', 3, QByteArray(4, 0));
        WriteLink(Encode(keepAlive), true, true);
    }
    Schedule(wholeKeepAliveMs, [this, spell] { SendWholeKeepAlive(spell); }, false);
}

void FakeServer::WriteLink(const QByteArray& bytes, bool pushed, bool spared)
{
    const QByteArray out =
        !spared && bytes.startsWith('{') && DamagesNextFrame(pushed) ? WithWrongChecksum(bytes) : bytes;
    if (chopped)
        WriteChopped(out);
    else
        WritePlain(out);
}

void FakeServer::WritePlain(const QByteArray& bytes)
{
    qsizetype done = 0;
    while (linkFd >= 0 && done < bytes.size()) {
        const ssize_t n = ::send(linkFd, bytes.constData() + done, static_cast<size_t>(bytes.size() - done), MSG_NOSIGNAL);
        if (n <= 0) {
            DropLink();
            return;
        }
        done += n;
    }
}

int FakeServer::NextChop(int low, int high)
{
    chopState = chopState * 1103515245u + 12345u;
    return low + static_cast<int>((chopState >> 16) % static_cast<std::uint32_t>(high - low + 1));
}

void FakeServer::WriteChopped(const QByteArray& bytes)
{
    QByteArray garbage;
    if (bytes.startsWith('{')) {
        // Bytes outside frames; none of them opens, ends or escapes one.
        static constexpr char noise[] = "\x01\x7F\xFE#A~z\x05";
        for (int i = NextChop(1, 3); i > 0; --i)
            garbage.append(noise[NextChop(0, int(sizeof noise) - 2)]);
    }
    const QByteArray all = garbage + bytes;
    for (qsizetype at = 0; at < all.size() && linkFd >= 0;) {
        const qsizetype piece = std::min<qsizetype>(NextChop(1, 7), all.size() - at);
        WritePlain(all.mid(at, piece));
        at += piece;
    }
}

void FakeServer::ChopFrames(bool on)
{
    Schedule(0, [this, on] { chopped = on; });
}

// ---- script ----

void FakeServer::On(char letter, std::uint8_t code, Handler handler, const void* owner)
{
    std::lock_guard lock(guard);
    handlers[Key(letter, code)] = std::move(handler);
    if (owner)
        handlerOwners[Key(letter, code)] = owner;
    else
        handlerOwners.erase(Key(letter, code));
}

void FakeServer::OnOther(Handler handler)
{
    std::lock_guard lock(guard);
    otherHandler = std::move(handler);
}

void FakeServer::OnNotServed(Handler handler)
{
    std::lock_guard lock(guard);
    notServedHandler = std::move(handler);
}

void FakeServer::TakeUnanswered()
{
    if (std::this_thread::get_id() == thread.get_id())
        takenUnanswered = true;
}

void FakeServer::OnConnect(std::function<void(FakeServer&)> handler)
{
    std::lock_guard lock(guard);
    connectHandler = std::move(handler);
}

void FakeServer::Reply(char letter, std::uint8_t code, const QByteArray& payload, int delayMs)
{
    On(letter, code, [payload, delayMs](FakeServer& server, const Frame& request) {
        server.Answer(request, payload, delayMs);
    });
}

void FakeServer::ReplyInTurn(char letter, std::uint8_t code, std::vector<QByteArray> payloads)
{
    if (payloads.empty()) {
        Ignore(letter, code);
        return;
    }
    // Only the server's thread counts the turns.
    auto next = std::make_shared<std::size_t>(0);
    On(letter, code, [payloads = std::move(payloads), next](FakeServer& server, const Frame& request) {
        server.Answer(request, payloads[std::min((*next)++, payloads.size() - 1)]);
    });
}

void FakeServer::Ignore(char letter, std::uint8_t code)
{
    std::lock_guard lock(guard);
    handlers.erase(Key(letter, code));
    handlerOwners.erase(Key(letter, code));
}

void FakeServer::Withdraw(const void* owner)
{
    {
        std::lock_guard lock(guard);
        std::erase_if(handlerOwners, [&](const auto& entry) {
            if (entry.second != owner)
                return false;
            handlers.erase(entry.first);
            return true;
        });
    }
    Barrier();
}

// ---- actions ----

void FakeServer::Send(const Frame& frame, int delayMs, EncodeOptions options)
{
    const bool pushed = frame.requestId == 0;
    Schedule(delayMs, [this, bytes = Encode(frame, options), pushed] { WriteLink(bytes, pushed); });
}

void FakeServer::Answer(const Frame& request, const QByteArray& payload, int delayMs)
{
    Frame reply;
    reply.requestId = request.requestId;
    reply.payload = payload;
    Send(reply, delayMs);
}

namespace {

Frame StreamFrame(std::uint32_t requestId, QByteArray payload, const QByteArray& stream)
{
    if (payload.size() < 6)
        payload.resize(6, 0);
    payload.replace(2, 4, U32(static_cast<std::uint32_t>(stream.size())));
    Frame frame;
    frame.requestId = requestId;
    frame.payload = payload;
    frame.hasStream = true;
    frame.stream = stream;
    return frame;
}

} // namespace

void FakeServer::AnswerWithStream(const Frame& request, QByteArray payload, const QByteArray& stream, int delayMs)
{
    Send(StreamFrame(request.requestId, std::move(payload), stream), delayMs);
}

void FakeServer::SendWithStream(QByteArray payload, const QByteArray& stream, int delayMs)
{
    Send(StreamFrame(0, std::move(payload), stream), delayMs);
}

void FakeServer::SendDamaged(const Frame& frame, Damage damage)
{
    if (damage == Damage::Checksum) {
        Send(frame, 0, {.corruptChecksum = true});
        return;
    }
    const QByteArray bytes = Encode(frame);
    SendRaw(bytes.left(bytes.size() / 2));
}

void FakeServer::SendDamagedWithStream(QByteArray payload, const QByteArray& stream, Damage damage)
{
    SendDamaged(StreamFrame(0, std::move(payload), stream), damage);
}

void FakeServer::SendRaw(const QByteArray& bytes, int delayMs)
{
    Schedule(delayMs, [this, bytes] { WriteLink(bytes); });
}

void FakeServer::SendInPieces(const QByteArray& bytes, const std::vector<int>& cuts, int gapMs)
{
    int from = 0;
    int delay = 0;
    for (int cut : cuts) {
        SendRaw(bytes.mid(from, cut - from), delay);
        from = cut;
        delay += gapMs;
    }
    SendRaw(bytes.mid(from), delay);
}

void FakeServer::CloseLink(int delayMs)
{
    Schedule(delayMs, [this] { DropLink(); });
}

void FakeServer::ResetLink(int delayMs)
{
    Schedule(delayMs, [this] {
        if (linkFd < 0)
            return;
        const linger abort{1, 0};
        ::setsockopt(linkFd, SOL_SOCKET, SO_LINGER, &abort, sizeof abort);
        DropLink();
    });
}

void FakeServer::Later(int delayMs, std::function<void()> run)
{
    Schedule(delayMs, std::move(run));
}

void FakeServer::Barrier()
{
    if (std::this_thread::get_id() == thread.get_id())
        return;
    std::uint64_t seen;
    {
        std::lock_guard lock(guard);
        seen = rounds;
    }
    // Two new rounds of the loop: the one running now, if any, has ended. Each is woken, so
    // neither waits out the poll's time-out.
    WakeLoop();
    WaitUntil(5000, [&] { return rounds >= seen + 1 || stopping; });
    WakeLoop();
    WaitUntil(5000, [&] { return rounds >= seen + 2 || stopping; });
}

void FakeServer::PaceReading(int bytesPerSecond)
{
    Schedule(0, [this, bytesPerSecond] {
        pace = std::max(0, bytesPerSecond);
        readDueUs = 0;
        ApplyPaceToLink();
    }, false);
}

double FakeServer::CpuSeconds()
{
    clockid_t clock;
    timespec used{};
    if (::pthread_getcpuclockid(thread.native_handle(), &clock) != 0 ||
        ::clock_gettime(clock, &used) != 0)
        return 0;
    return static_cast<double>(used.tv_sec) + static_cast<double>(used.tv_nsec) / 1e9;
}

void FakeServer::StopReading()
{
    Schedule(0, [this] { reading = false; }, false);
}

void FakeServer::StopListening()
{
    Schedule(
        0,
        [this] {
            if (listenFd < 0)
                return;
            // Held first, so the port is never free: a client trying again meanwhile must be
            // refused, not reach another program's server, and listening again must not fail.
            if (holdsPort)
                heldFd = HoldPort(port);
            ::close(listenFd);
            listenFd = -1;
        },
        false);
    Barrier(); // a test's next connect must find the port refusing
}

void FakeServer::Listen()
{
    Schedule(
        0,
        [this] {
            if (listenFd >= 0)
                return;
            {
                // Noted first: no client can be linked before it.
                std::lock_guard lock(guard);
                listenedAt = std::chrono::steady_clock::now();
            }
            listenFd = ListenOnLoopback(port, holdsPort);
            if (heldFd >= 0)
                ::close(heldFd);
            heldFd = -1;
        },
        false, true);
}

// ---- records ----

std::vector<Frame> FakeServer::Received() const
{
    std::lock_guard lock(guard);
    return received;
}

std::vector<Frame> FakeServer::ReceivedWith(char letter, std::uint8_t code) const
{
    std::vector<Frame> out;
    for (const Frame& f : Received())
        if (f.is(letter, code))
            out.push_back(f);
    return out;
}

QByteArray FakeServer::ReceivedBytes() const
{
    std::lock_guard lock(guard);
    return receivedBytes;
}

void FakeServer::ClearReceived()
{
    std::lock_guard lock(guard);
    received.clear();
    receivedBytes.clear();
}

int FakeServer::ChecksumErrors() const
{
    std::lock_guard lock(guard);
    return checksumErrors;
}

int FakeServer::Connections() const
{
    std::lock_guard lock(guard);
    return connections;
}

bool FakeServer::LinkOpen() const
{
    std::lock_guard lock(guard);
    return linkOpen;
}

std::chrono::steady_clock::time_point FakeServer::ListenedAt() const
{
    std::lock_guard lock(guard);
    return listenedAt;
}

// The limit is at least 15 seconds, as with the tests' event pump: on a loaded two-core machine the
// program under test can take seconds for what comes at once on a quiet one, and no caller waits
// for something that should not come.
template <class Pred>
bool FakeServer::WaitUntil(int timeoutMs, Pred pred) const
{
    std::unique_lock lock(guard);
    return changed.wait_for(lock, std::chrono::milliseconds(std::max(timeoutMs, 15000)), pred);
}

bool FakeServer::WaitForFrames(std::size_t count, int timeoutMs) const
{
    return WaitUntil(timeoutMs, [&] { return received.size() >= count; });
}

bool FakeServer::WaitForConnections(int count, int timeoutMs) const
{
    return WaitUntil(timeoutMs, [&] { return connections >= count; });
}

bool FakeServer::WaitForLinkClosed(int timeoutMs) const
{
    return WaitUntil(timeoutMs, [&] { return !linkOpen; });
}

} // namespace fake
