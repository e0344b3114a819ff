#pragma once
#include "protocol/ScadaConnection.h"
#include "protocol/ScadaReply.h"

#include <QBuffer>
#include <QByteArray>
#include <QCoreApplication>
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>

// A received message as the frame reader hands it to a handler: the payload (message letter and
// code first) and, when `withStream`, the frame's stream section holding `stream`.
using FuzzReplyPtr = std::unique_ptr<TScadaReply, void (*)(TScadaReply*)>;

inline FuzzReplyPtr FuzzReply(const QByteArray& payload, const std::uint8_t* stream = nullptr,
                              std::size_t streamSize = 0, bool withStream = true)
{
    FuzzReplyPtr reply(NewReply(), &DeleteReply);
    reply->PayloadLength = static_cast<std::uint32_t>(payload.size());
    reply->Payload = std::make_unique<std::uint8_t[]>(static_cast<std::size_t>(payload.size()) + 1);
    std::memcpy(reply->Payload.get(), payload.constData(), static_cast<std::size_t>(payload.size()));
    if (withStream) {
        reply->Stream = NewScadaStream();
        reply->Stream->write(reinterpret_cast<const char*>(stream), static_cast<qint64>(streamSize));
        reply->Stream->seek(0);
    }
    reply->ReceivedAt = reply->ReceivedAtUniversal = 45000.0;
    reply->ReceivedOrder = NextReceiveOrder();
    reply->Kind = TScadaReply::KindReceived;
    return reply;
}

// A payload of `length` bytes: the message's letter and code, then zeros.
inline QByteArray FuzzPayload(char letter, std::uint8_t code, std::size_t length)
{
    QByteArray payload(static_cast<qsizetype>(length), '\0');
    payload[0] = letter;
    payload[1] = static_cast<char>(code);
    return payload;
}

inline void PutFuzzU16(QByteArray& bytes, int at, std::uint16_t value)
{
    for (int i = 0; i < 2; ++i)
        bytes[at + i] = static_cast<char>(value >> (8 * i));
}

inline void PutFuzzU32(QByteArray& bytes, int at, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        bytes[at + i] = static_cast<char>(value >> (8 * i));
}

// The connection the messages of a whole fuzzing run arrive on: building one costs far more than
// an input does, and a handler made for each input leaves nothing on it.
inline TScadaConnection& FuzzConnection()
{
    static auto* connection = new TScadaConnection; // lives for the whole run, never torn down
    return *connection;
}

// Deletes what the objects of one input left to the event loop (a connection's timers go that way):
// a fuzzing run has no loop, and every input would leave them behind.
inline void FuzzDeleteLeftovers()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// One message of an input that is a row of them: each a kind byte, a 3-byte length and that many
// bytes holding a 2-byte payload length, the payload after its letter (code first) and, in the
// bytes left, the stream. A payload of 6 bytes or more with a stream gets the stream's size in
// bytes 2-5, as a server's sender puts it there, unless the kind's top bit asks for the bytes as
// they stand.
struct FuzzMessage {
    std::uint8_t Kind = 0;
    QByteArray Payload; // after the letter
    QByteArray Stream;

    // The reply under `letter`; it has a stream section only when there are stream bytes.
    FuzzReplyPtr Reply(char letter) const
    {
        QByteArray payload = QByteArray(1, letter) + Payload;
        if (!(Kind & 0x80) && !Stream.isEmpty() && payload.size() >= 6)
            PutFuzzU32(payload, 2, static_cast<std::uint32_t>(Stream.size()));
        return FuzzReply(payload, reinterpret_cast<const std::uint8_t*>(Stream.constData()),
                         static_cast<std::size_t>(Stream.size()), !Stream.isEmpty());
    }
};

template <typename Handle>
void ForEachFuzzMessage(const std::uint8_t* data, std::size_t size, Handle handle)
{
    std::size_t at = 0;
    while (at + 4 <= size) {
        FuzzMessage message;
        message.Kind = data[at];
        const std::size_t stated = data[at + 1] | (std::size_t(data[at + 2]) << 8) | (std::size_t(data[at + 3]) << 16);
        const std::size_t length = std::min(stated, size - at - 4);
        const auto* body = reinterpret_cast<const char*>(data + at + 4);
        at += 4 + length;
        const std::size_t payloadLength =
            length < 2 ? 0 : std::min<std::size_t>(std::uint8_t(body[0]) | (std::size_t(std::uint8_t(body[1])) << 8), length - 2);
        const std::size_t used = std::min<std::size_t>(length, 2);
        message.Payload = QByteArray(body + used, static_cast<qsizetype>(payloadLength));
        message.Stream = QByteArray(body + used + payloadLength, static_cast<qsizetype>(length - used - payloadLength));
        handle(message);
    }
}
