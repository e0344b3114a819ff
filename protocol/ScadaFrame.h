#pragma once
#include "protocol/ScadaReply.h"
#include "protocol/ScadaRequestItem.h"

#include <QByteArray>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

// The wire frame of the server protocol:
//   '{' ['/' 'i' id(4, LE) ['/' 'h' handle(4, LE)]] payload ['/' '|' stream] checksum '}' 0x00
// Data bytes 0x2F, 0x7B, 0x7D travel as 0x2F followed by the byte + 4; the checksum (the sum of
// all unescaped data bytes) is escaped the same way and, when 0, sent as 0x2F 0x04.
namespace ScadaFrame {
constexpr std::uint8_t Start = 0x7B;
constexpr std::uint8_t End = 0x7D;
constexpr std::uint8_t Escape = 0x2F;
constexpr std::uint8_t IdMarker = 0x69;
constexpr std::uint8_t HandleMarker = 0x68;
constexpr std::uint8_t StreamMarker = 0x7C;
constexpr std::uint8_t Trailer = 0x00;
constexpr std::int32_t DefaultBufferSize = 8192;
} // namespace ScadaFrame

// Turns request items into frames and hands them to the transport in pieces of at most
// `BufferSize` bytes.
class TScadaFrameWriter {
public:
    // Writes one piece; false when the transport did not take it.
    using Sink = std::function<bool(const std::uint8_t* bytes, std::int32_t length)>;

    explicit TScadaFrameWriter(std::int32_t bufferSize = ScadaFrame::DefaultBufferSize);

    // True when every piece of the frame was taken. The first piece the transport refuses ends
    // the frame: the rest is not sent and the frame counts as failed.
    bool WriteFrame(const TScadaRequestItem& item, const Sink& writeData);

    std::int32_t BufferSize() const { return static_cast<std::int32_t>(WriteBuffer.size()); }
    std::uint32_t BytesSent = 0;

private:
    bool Flush(const Sink& writeData);
    bool Reserve(std::int32_t count, const Sink& writeData);
    bool AppendData(const std::uint8_t* bytes, std::size_t count, const Sink& writeData);

    std::vector<std::uint8_t> WriteBuffer;
    std::int32_t Fill = 0;
    std::uint8_t Sum = 0;
};

// Reassembles frames from the bytes of the link, in pieces of any size, and hands each complete
// one to `Dispatch`. Malformed frames are dropped; a checksum error also sounds the two beeps.
class TScadaFrameReader {
public:
    static constexpr std::int32_t PayloadAreaSize = 0x88000; // 557,056 bytes
    // The most stream bytes one frame may bring; a frame with more is abandoned like one whose
    // payload overflows, before its stream can exhaust the memory.
    static constexpr std::size_t DefaultStreamLimit = std::size_t(256) << 20;

    // Takes a complete reply; returns true when it took ownership (else the reader frees it).
    using DispatchFn = std::function<bool(TScadaReply* reply)>;

    explicit TScadaFrameReader(DispatchFn dispatch, std::int32_t bufferSize = ScadaFrame::DefaultBufferSize,
                               std::size_t streamLimit = DefaultStreamLimit);
    ~TScadaFrameReader();
    TScadaFrameReader(const TScadaFrameReader&) = delete;
    TScadaFrameReader& operator=(const TScadaFrameReader&) = delete;

    void Feed(const std::uint8_t* bytes, std::size_t count);
    // Drops the frame being received (the link closed under it).
    void Reset();

    // Inspection for statistics and tests.
    std::uint32_t BytesReceived = 0;
    std::uint32_t ChecksumErrors = 0;
    // Every frame begun and never handed on, those with a checksum error included.
    std::uint32_t FramesAbandoned = 0;
    // Frames whose start was seen; tells a frame still open from a new one begun since.
    std::uint32_t FramesBegun = 0;
    // Frames read whole and handed on: only these show the peer still speaks.
    std::uint32_t FramesWhole = 0;
    std::int32_t RxState = 0;   // 0 outside a frame, 1 inside, 2 after '/'
    std::int32_t RxSection = 0; // 0 payload, 1 stream, 2 request id, 3 handle word

private:
    void HandleSpecial(std::uint8_t byte);
    void StoreByte(std::uint8_t byte);
    // Decodes the ordinary bytes and escaped data bytes at the start of `bytes` straight into the
    // payload area or the stream; returns how many it took.
    std::size_t DecodeData(const std::uint8_t* bytes, std::size_t count);
    // Room for `count` more stream bytes (never past the limit).
    std::uint8_t* StreamRoom(std::size_t count);
    void StartFrame();
    void EndFrame();
    void Abandon();
    // A reply the dispatcher gave back is kept, emptied, for the next frame, with its payload
    // buffer: a steady flow of frames then allocates nothing.
    void Recycle(TScadaReply* reply, std::size_t payloadCapacity);

    DispatchFn Dispatch;
    std::uint8_t RxSum = 0;
    std::uint8_t RxLastByte = 0;
    std::int32_t RxFieldCount = 0;
    std::int32_t PayloadLength = 0;
    // One byte beyond the area holds the checksum of a frame whose payload fills it exactly.
    std::unique_ptr<std::uint8_t[]> PayloadArea;
    // The stream of the frame being received, decoded in place: `StreamUsed` bytes of it are
    // the stream so far, its checksum included once the frame ends.
    QByteArray StreamBytes;
    std::size_t StreamUsed = 0;
    const std::size_t FirstStreamSize;
    const std::size_t StreamLimit;
    TScadaReply* CurrentReply = nullptr;
    TScadaReply* SpareReply = nullptr;
    double BlockTime = 0; // when the block being fed arrived; 0 until a frame starts in it
    double BlockUniversalTime = 0;
    std::unique_ptr<std::uint8_t[]> SparePayload;
    std::size_t SparePayloadCapacity = 0;
};
