#include "protocol/ScadaReply.h"

#include "protocol/ResultCodes.h"

#include <QBuffer>
#include <QDateTime>
#include <chrono>
#include <mutex>

void TScadaStreamDeleter::operator()(TScadaStream* stream) const
{
    delete stream;
}

TScadaStreamPtr NewScadaStream()
{
    TScadaStreamPtr stream(new TScadaStream);
    stream->open(QIODevice::ReadWrite);
    return stream;
}

TScadaReply* NewReply()
{
    return new TScadaReply;
}

void FreeReply(TScadaReply* reply)
{
    if (!reply)
        return;
    reply->Payload.reset();
    reply->Stream.reset();
    reply->PayloadLength = 0;
    reply->HandleWord = 0;
    reply->ReceivedAt = 0;
    reply->ReceivedAtUniversal = 0;
    reply->ReceivedOrder = 0;
    reply->InstanceID = 0;
    reply->Callback = {};
    reply->UserValue = 0;
    reply->RestartTimeout.store(0);
    reply->Failure.store(0);
    reply->RequestID.store(0);
    reply->Kind.store(0);
}

void DeleteReply(TScadaReply* reply)
{
    delete reply;
}

std::int32_t ReplyFailureResult(const TScadaReply* reply)
{
    if (reply->Kind.load() != TScadaReply::KindFailed)
        return EC_INVALIDPACKETSIZE;
    return reply->Failure.load() == TScadaReply::FailureTimedOut ? EC_TIMEOUT : EC_NOTCONNECTED;
}

std::uint64_t NextReceiveOrder()
{
    static std::atomic<std::uint64_t> last{0};
    return last.fetch_add(1, std::memory_order_relaxed) + 1;
}

constexpr double UnixEpochDay = 25569.0; // 1970-01-01 counted from 1899-12-30

double CurrentDateTime()
{
    // Every frame is stamped: the offset to local time is looked up once in each minute of the
    // universal clock, not per call. It changes only where a minute begins, so a frame read just
    // after the clock changes for summer time is not stamped with the offset of before.
    using namespace std::chrono;
    static std::mutex guard;
    static std::int64_t offsetMs = 0;
    static std::int64_t offsetCheckedAt = 0;
    static bool offsetKnown = false;
    const std::int64_t nowMs = duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
    std::int64_t offset;
    {
        std::lock_guard lock(guard);
        if (!offsetKnown || nowMs / 60000 != offsetCheckedAt / 60000) {
            offsetMs = std::int64_t(QDateTime::fromMSecsSinceEpoch(nowMs).offsetFromUtc()) * 1000;
            offsetCheckedAt = nowMs;
            offsetKnown = true;
        }
        offset = offsetMs;
    }
    return UnixEpochDay + double(nowMs + offset) / 86400000.0;
}

double CurrentUniversalDateTime()
{
    using namespace std::chrono;
    return UnixEpochDay + double(duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count()) / 86400000.0;
}
