#pragma once
#include "platform/rtl/Method.h"
#include "protocol/ScadaMessageID.h"

class QBuffer;

#include <atomic>
#include <cstdint>
#include <memory>

class TScadaConnection;
struct TScadaReply;

// A handler of received messages (main thread or worker), and the callback of a request, which
// also gets back the value given with the request. Both compare by routine and object.
using TScadaMessageHandler = rtl::TMethod<void(TScadaConnection*, TScadaReply*)>;
using TScadaRequestCallback = rtl::TMethod<void(TScadaConnection*, TScadaReply*, std::uint32_t)>;

// The memory stream that rides along with a message (the frame's stream section). Kept out of
// this header so that it pulls in no QObject header (whose keyword macros clash with names in
// headers included after it); users of the stream include <QBuffer>.
using TScadaStream = QBuffer;
struct TScadaStreamDeleter {
    void operator()(TScadaStream* stream) const;
};
using TScadaStreamPtr = std::unique_ptr<TScadaStream, TScadaStreamDeleter>;

// Makes an empty memory stream, open for reading and writing.
TScadaStreamPtr NewScadaStream();

// A received message or the failure of a request. The worker makes it and frees it; in between
// the main thread reads it. The words the synchronous wait shares between the two threads
// (RequestID, Kind, Failure, RestartTimeout) are atomic.
struct TScadaReply {
    static constexpr std::int32_t KindIdle = 0;
    static constexpr std::int32_t KindWaiting = 1;
    static constexpr std::int32_t KindReceived = 2;
    static constexpr std::int32_t KindFailed = 3;

    static constexpr std::int32_t FailureTimedOut = 1;
    static constexpr std::int32_t FailureNotSent = 2;
    static constexpr std::int32_t FailureLinkDown = 3;
    static constexpr std::int32_t FailureCancelled = 4; // the user stopped waiting
    // Not sent: another synchronous wait of the connection was still running.
    static constexpr std::int32_t FailureWaitRunning = 5;

    std::atomic<std::uint32_t> RequestID{0};
    std::uint32_t HandleWord = 0;
    std::atomic<std::int32_t> Kind{0};
    std::atomic<std::int32_t> Failure{0};
    std::atomic<std::uint32_t> RestartTimeout{0};
    std::uint32_t PayloadLength = 0;
    std::unique_ptr<std::uint8_t[]> Payload;
    TScadaStreamPtr Stream;
    double ReceivedAt = 0; // date-time: days since 1899-12-30, local time
    // The same moment in universal time, taken with it.
    double ReceivedAtUniversal = 0;
    // The frame's place in the order frames began to arrive, over every link of the process: which
    // of two messages is newer is decided by it, never by the wall clock, which may be set back or
    // forward at any time or repeat an hour. 0 for a message that came by no link.
    std::uint64_t ReceivedOrder = 0;
    std::uint32_t InstanceID = 0;
    TScadaRequestCallback Callback;
    std::uint32_t UserValue = 0;

    bool HasMessageID() const { return PayloadLength >= 2; }
    // Meaningful only when HasMessageID.
    ScadaMessageID MessageID() const { return static_cast<ScadaMessageID>(Payload[0] | (Payload[1] << 8)); }
    bool Is(char letter, std::uint8_t code) const
    {
        return HasMessageID() && Payload[0] == static_cast<std::uint8_t>(letter) && Payload[1] == code;
    }
};

TScadaReply* NewReply();
// Frees payload and stream and zeroes the record (a synchronous wait is idle again).
void FreeReply(TScadaReply* reply);
void DeleteReply(TScadaReply* reply);
// The result code of a request that came back without a usable answer: a failed request's cause
// (timed out, or the link is gone), otherwise an answer of the wrong size.
std::int32_t ReplyFailureResult(const TScadaReply* reply);

// The next place in the order of arrival: each call gives a larger number than the one before,
// from any thread.
std::uint64_t NextReceiveOrder();

// The current local date and time as a day count since 1899-12-30.
double CurrentDateTime();
// The current universal date and time as a day count since 1899-12-30.
double CurrentUniversalDateTime();
