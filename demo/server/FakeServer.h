#pragma once
#include "demo/server/FakeFrames.h"

#include <QByteArray>
#include <QString>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace fake {

// A scripted server for the client suites. It listens on 127.0.0.1 with an ephemeral port (or
// on a Unix socket in a folder the test names), serves one link at a time on a thread of its
// own, unframes what the client sends with its own decoder, records it, and answers from the
// script: handlers keyed by message id, plus raw actions (garbage, split frames, bad checksums,
// closing the link). Actions may be called from the test or from inside a handler.
class FakeServer {
public:
    using Handler = std::function<void(FakeServer& server, const Frame& request)>;

    FakeServer();                                   // TCP on 127.0.0.1, ephemeral port
    // TCP on 127.0.0.1 at `port` (0: ephemeral); for the demo server, never for a test.
    explicit FakeServer(std::uint16_t port);
    explicit FakeServer(const QString& unixSocketPath);
    ~FakeServer();
    FakeServer(const FakeServer&) = delete;
    FakeServer& operator=(const FakeServer&) = delete;

    std::uint16_t Port() const { return port; }

    // ---- script ----
    // Runs `handler` for every received frame with that message id (replacing an earlier one).
    // A service that lives shorter than the server names itself as `owner` and withdraws.
    void On(char letter, std::uint8_t code, Handler handler, const void* owner = nullptr);
    // Runs for frames no id handler took.
    void OnOther(Handler handler);
    // Runs after a request that was left unserved: its handler (or the lack of one) sent and
    // scheduled nothing on the server's thread and did not call `TakeUnanswered`.
    void OnNotServed(Handler handler);
    // From a handler: its request is served although nothing goes back, as the protocol has it
    // for a keep-alive or a command sent without waiting.
    void TakeUnanswered();
    // Runs on the server thread each time a client link is accepted (a greeting, say).
    void OnConnect(std::function<void(FakeServer& server)> handler);
    // Answers every request with that message id by `payload` (same request id), after `delayMs`.
    void Reply(char letter, std::uint8_t code, const QByteArray& payload, int delayMs = 0);
    // Answers the requests with that message id by `payloads` in turn, the last one again once
    // each has gone out (none: not at all).
    void ReplyInTurn(char letter, std::uint8_t code, std::vector<QByteArray> payloads);
    // Stops answering that message id.
    void Ignore(char letter, std::uint8_t code);
    // Removes the handlers `owner` still holds and returns once none of them runs any more: a
    // request read just before a service went must not reach it afterwards.
    void Withdraw(const void* owner);

    // ---- actions on the current link (held until a client is connected) ----
    void Send(const Frame& frame, int delayMs = 0, EncodeOptions options = {});
    // The reply frame to `request`: same request id.
    void Answer(const Frame& request, const QByteArray& payload, int delayMs = 0);
    // The same with an attached stream (a serialised tree); payload bytes 2-5 get its size.
    void AnswerWithStream(const Frame& request, QByteArray payload, const QByteArray& stream, int delayMs = 0);
    // A message with an attached stream, sent without request id; payload bytes 2-5 get its size.
    void SendWithStream(QByteArray payload, const QByteArray& stream, int delayMs = 0);
    void SendRaw(const QByteArray& bytes, int delayMs = 0);
    // How a frame goes out damaged: with a wrong checksum, or cut off after its first half (the
    // rest never comes; whatever the server sends next begins a new frame).
    enum class Damage { Checksum, Cut };
    void SendDamaged(const Frame& frame, Damage damage);
    void SendDamagedWithStream(QByteArray payload, const QByteArray& stream, Damage damage);
    // Sends `bytes` in the pieces that `cuts` (ascending offsets) mark, `gapMs` apart.
    void SendInPieces(const QByteArray& bytes, const std::vector<int>& cuts, int gapMs);
    void CloseLink(int delayMs = 0);
    // Aborts the link: the client sees a reset instead of an orderly end.
    void ResetLink(int delayMs = 0);
    // Stops accepting: connects made once it returns (from a handler: once the handler returns)
    // are refused until Listen is called again.
    void StopListening();
    // Listens again on the same port (a TCP server only), as a restarted server would. A server on
    // an ephemeral port keeps the port its own meanwhile.
    void Listen();
    // When Listen last began to listen (the clock's epoch until it has).
    std::chrono::steady_clock::time_point ListenedAt() const;
    // Takes no more bytes from any link, as a server that hangs would: the client's writes
    // fill the socket buffers and then wait.
    void StopReading();
    // Takes at most `bytesPerSecond` from the link from now on, with small socket buffers, as a
    // slow line would (0: as fast as the client sends).
    void PaceReading(int bytesPerSecond);
    // From now on, on the current link: every frame goes out after a few bytes of garbage, and
    // every write in pieces of 1 to 7 bytes, one send each, as a noisy line would bring them.
    // A new link starts plain again.
    void ChopFrames(bool on);
    // Which frames a spell of damage spoils: every one, or only those the server pushes (sent
    // without a request id), as a line that spoils long frames but not short answers would.
    enum class DamageTarget { AllFrames, PushedFrames };
    // From `from` until `until`, on this and later links: one frame in `oneIn` of the target goes
    // out with a wrong checksum (1: every one; 0: none), as a line that garbles them would bring
    // it; with `wholeKeepAliveMs` above 0, a keep-alive ('?'3) passes whole that often meanwhile,
    // as a gateway that makes its own would send it.
    void DamageFrames(int oneIn, std::chrono::steady_clock::time_point from, std::chrono::steady_clock::time_point until,
                      DamageTarget target = DamageTarget::AllFrames, int wholeKeepAliveMs = 0);
    // Runs `run` on the server thread after `delayMs`, once a client is connected.
    void Later(int delayMs, std::function<void()> run);
    // Returns once everything the server thread was running or had due has run: handlers
    // removed before it are not called after it.
    void Barrier();
    // The CPU time the server's thread has used, for measurements of the client alone.
    double CpuSeconds();

    // ---- records ----
    std::vector<Frame> Received() const;
    std::vector<Frame> ReceivedWith(char letter, std::uint8_t code) const;
    QByteArray ReceivedBytes() const;
    void ClearReceived();
    int ChecksumErrors() const;
    int Connections() const;
    bool LinkOpen() const;
    // Wait on the test thread (no event loop needed: the server runs on its own thread).
    bool WaitForFrames(std::size_t count, int timeoutMs = 5000) const;
    bool WaitForConnections(int count, int timeoutMs = 5000) const;
    bool WaitForLinkClosed(int timeoutMs = 5000) const;

private:
    struct Action {
        std::int64_t dueMs;
        std::uint64_t order;
        bool needsLink; // waits for a client when none is connected yet
        std::function<void()> run;
        // Runs when due although earlier actions wait for a client: listening again is what lets
        // that client come.
        bool overtakesLinkWaits = false;
    };

    void Start(int listenFd);
    void Loop();
    void Schedule(int delayMs, std::function<void()> run, bool needsLink = true, bool overtakesLinkWaits = false);
    void WakeLoop();
    static bool Readable(int fd);
    void TakeWaitingLink();
    void AcceptLink();
    void ReadLink();
    // `pushed`: a frame sent without a request id; `spared`: one no damage spoils.
    void WriteLink(const QByteArray& bytes, bool pushed = false, bool spared = false);
    void SendWholeKeepAlive(std::uint64_t spell);
    void WritePlain(const QByteArray& bytes);
    void WriteChopped(const QByteArray& bytes);
    // Whether the frame about to be written is one `DamageFrames` damages.
    bool DamagesNextFrame(bool pushed);
    // The next of a fixed pseudo-random sequence, in [low, high].
    int NextChop(int low, int high);
    void DropLink();
    void ApplyPaceToLink();
    void Dispatch(const Frame& frame);
    template <class Pred>
    bool WaitUntil(int timeoutMs, Pred pred) const;

    mutable std::mutex guard;
    mutable std::condition_variable changed;
    std::map<std::uint16_t, Handler> handlers;
    std::map<std::uint16_t, const void*> handlerOwners;
    Handler otherHandler;
    Handler notServedHandler;
    std::function<void(FakeServer&)> connectHandler;
    std::vector<Action> actions;
    std::uint64_t actionOrder = 0;
    std::vector<Frame> received;
    QByteArray receivedBytes;
    int connections = 0;
    int checksumErrors = 0;
    bool linkOpen = false;
    bool stopping = false;
    std::chrono::steady_clock::time_point listenedAt;
    std::uint64_t rounds = 0; // turns of the server loop, for Barrier

    // Owned by the server thread.
    Decoder decoder;
    int listenFd = -1;
    int heldFd = -1; // the port's placeholder while nobody listens
    int linkFd = -1;
    bool reading = true;
    int pace = 0;                 // bytes per second; 0: unpaced
    bool chopped = false;
    std::uint32_t chopState = 1;
    int damageOneIn = 0;
    DamageTarget damageTarget = DamageTarget::AllFrames;
    int wholeKeepAliveMs = 0;
    std::uint64_t damageSpells = 0; // a newer spell ends the keep-alives of an older one
    std::uint64_t framesWritten = 0;
    std::chrono::steady_clock::time_point damageFrom;
    std::chrono::steady_clock::time_point damageUntil;
    std::int64_t readDueUs = 0;   // a paced link is read again from then on
    std::uint64_t scheduledHere = 0; // actions the server's own thread scheduled
    bool takenUnanswered = false;    // the request being dispatched wants no answer
    int wakeFd = -1;
    std::uint16_t port = 0;
    bool holdsPort = false; // an ephemeral TCP port, kept while nobody listens
    QString socketPath;
    std::thread thread;
};

} // namespace fake
