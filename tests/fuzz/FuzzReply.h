#pragma once
#include "protocol/ScadaConnection.h"
#include "protocol/ScadaReply.h"

#include <QBuffer>
#include <QByteArray>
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
    reply->ReceivedAt = 45000.0;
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
