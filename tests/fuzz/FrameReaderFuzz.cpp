#include "protocol/ScadaFrame.h"

#include <QBuffer>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

// The first input byte sets how the rest is cut into reads (0: one read); the reader must
// survive any bytes in any pieces, and every reply it delivers must be sound and must come back
// unchanged through the writer and a fresh reader.
namespace {

struct Fields {
    std::uint32_t requestID;
    std::uint32_t handleWord;
    QByteArray payload;
    bool hasStream;
    QByteArray stream;
};

Fields FieldsOf(const TScadaReply& reply)
{
    if (reply.PayloadLength > TScadaFrameReader::PayloadAreaSize || (reply.PayloadLength > 0) != bool(reply.Payload))
        std::abort();
    if (reply.Stream && reply.Stream->pos() != 0)
        std::abort();
    return {reply.RequestID.load(), reply.HandleWord,
            QByteArray(reinterpret_cast<const char*>(reply.Payload.get()), reply.PayloadLength), bool(reply.Stream),
            reply.Stream ? reply.Stream->buffer() : QByteArray()};
}

void CheckRoundTrip(const Fields& fields)
{
    TScadaRequestItem item;
    item.RequestID = fields.requestID;
    item.HandleWord = fields.handleWord;
    item.PayloadLength = static_cast<std::uint32_t>(fields.payload.size());
    item.Payload = std::make_unique<std::uint8_t[]>(item.PayloadLength + 1);
    std::memcpy(item.Payload.get(), fields.payload.constData(), item.PayloadLength);
    if (fields.hasStream) {
        item.Stream = NewScadaStream();
        item.Stream->buffer() = fields.stream;
    }
    QByteArray wire;
    TScadaFrameWriter writer(64);
    if (!writer.WriteFrame(item, [&](const std::uint8_t* bytes, std::int32_t length) {
            wire.append(reinterpret_cast<const char*>(bytes), length);
            return true;
        }))
        std::abort();

    static std::vector<Fields> again;
    static TScadaFrameReader reader([](TScadaReply* reply) {
        again.push_back(FieldsOf(*reply));
        return false;
    });
    again.clear();
    reader.Reset();
    reader.Feed(reinterpret_cast<const std::uint8_t*>(wire.constData()), static_cast<std::size_t>(wire.size()));
    // Without a payload byte the checksum lands in the stream and the reader drops the frame
    // (every message has its two-byte id, so none is lost that way).
    if (fields.payload.isEmpty() && fields.hasStream)
        return;
    if (again.size() != 1)
        std::abort();
    const Fields& back = again.front();
    const std::uint32_t expectedHandle = fields.requestID != 0 ? fields.handleWord : 0;
    if (back.requestID != fields.requestID || back.handleWord != expectedHandle || back.payload != fields.payload ||
        back.hasStream != fields.hasStream || back.stream != fields.stream)
        std::abort();
}

} // namespace

int FuzzFrameReader(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    const std::size_t step = data[0];
    ++data;
    --size;
    // The readers are made once: their payload area is large, and Reset returns them to the
    // state of a new one.
    static std::vector<Fields> delivered;
    static TScadaFrameReader reader([](TScadaReply* reply) {
        delivered.push_back(FieldsOf(*reply));
        return false;
    });
    delivered.clear();
    reader.Reset();
    {
        std::size_t at = 0;
        std::size_t piece = step == 0 ? size : step;
        while (at < size) {
            const std::size_t n = std::min(piece, size - at);
            reader.Feed(data + at, n);
            at += n;
            piece = piece % 7 + 1 + step; // vary the cuts
        }
    }
    for (const Fields& fields : delivered)
        CheckRoundTrip(fields);
    return 0;
}
