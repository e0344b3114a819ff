#pragma once
#include "model/KPTObject.h"
#include "protocol/ScadaReply.h"

#include <QBuffer>
#include <QByteArray>

#include <cstdint>
#include <cstring>
#include <memory>

// Value packets as the server pushes them, for the benchmarks that feed a parameter handler.

using ValuePacketReply = std::unique_ptr<TScadaReply, void (*)(TScadaReply*)>;

// Adds one value record (parameter id and the number) to a group node of a value tree.
inline void AddValueRecord(TKPTNode& group, std::uint32_t parId, double x)
{
    std::uint8_t payload[12];
    std::memcpy(payload, &parId, 4);
    std::memcpy(payload + 4, &x, 8);
    group.AddData(1, payload, sizeof payload);
}

// A numbered 'P'16 packet around a value tree, received at `at`.
inline ValuePacketReply ValuePacket(const QByteArray& tree, std::uint32_t number, double at)
{
    ValuePacketReply reply(NewReply(), &DeleteReply);
    reply->PayloadLength = 10;
    reply->Payload = std::make_unique<std::uint8_t[]>(10);
    std::memset(reply->Payload.get(), 0, 10);
    reply->Payload[0] = 'P';
    reply->Payload[1] = 16;
    std::memcpy(reply->Payload.get() + 6, &number, 4);
    reply->Stream = NewScadaStream();
    reply->Stream->write(tree);
    reply->ReceivedAt = reply->ReceivedAtUniversal = at;
    reply->ReceivedOrder = NextReceiveOrder();
    return reply;
}
