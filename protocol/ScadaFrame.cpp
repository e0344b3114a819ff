#include "protocol/ScadaFrame.h"

#include "protocol/FrameDataDecoder.h"

#include "platform/sys/Beep.h"

#include <QBuffer>
#include <algorithm>
#include <array>
#if defined(__x86_64__)
#include <immintrin.h>
#elif defined(__SSE2__)
#include <emmintrin.h>
#endif
#include <cstring>
#include <new>

namespace {

using namespace ScadaFrame;

constexpr bool NeedsEscape(std::uint8_t byte)
{
    return byte == Escape || byte == Start || byte == End;
}

constexpr std::array<bool, 256> EscapeTable = [] {
    std::array<bool, 256> table{};
    for (int b = 0; b < 256; ++b)
        table[b] = NeedsEscape(static_cast<std::uint8_t>(b));
    return table;
}();

// Length of the run of ordinary bytes at the start of `bytes` (it ends before the first byte that
// needs an escape), with their sum added to `sum`. Sixteen bytes are tested and summed at a time.
std::size_t OrdinaryRunSse2(const std::uint8_t* bytes, std::size_t count, std::uint8_t& sum)
{
    std::size_t i = 0;
    std::uint8_t s = sum;
#if defined(__SSE2__)
    // Loading at `Prefix + 16 - n` gives a mask of the first n bytes.
    alignas(16) static constexpr std::uint8_t Prefix[32] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
                                                            0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
    const __m128i slash = _mm_set1_epi8(static_cast<char>(Escape));
    const __m128i open = _mm_set1_epi8(static_cast<char>(Start));
    const __m128i close = _mm_set1_epi8(static_cast<char>(End));
    const __m128i zero = _mm_setzero_si128();
    __m128i total = zero;
    auto fold = [&] {
        return static_cast<std::uint8_t>(s + _mm_cvtsi128_si32(total) + _mm_cvtsi128_si32(_mm_unpackhi_epi64(total, total)));
    };
    for (; i + 16 <= count; i += 16) {
        const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + i));
        const __m128i special = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(chunk, slash), _mm_cmpeq_epi8(chunk, open)),
                                             _mm_cmpeq_epi8(chunk, close));
        if (const int mask = _mm_movemask_epi8(special); mask != 0) {
            const int n = __builtin_ctz(static_cast<unsigned>(mask));
            const __m128i keep = _mm_loadu_si128(reinterpret_cast<const __m128i*>(Prefix + 16 - n));
            total = _mm_add_epi64(total, _mm_sad_epu8(_mm_and_si128(chunk, keep), zero));
            sum = fold();
            return i + static_cast<std::size_t>(n);
        }
        total = _mm_add_epi64(total, _mm_sad_epu8(chunk, zero));
    }
    s = fold();
#endif
    for (; i < count; ++i) {
        const std::uint8_t b = bytes[i];
        if (EscapeTable[b])
            break;
        s = static_cast<std::uint8_t>(s + b);
    }
    sum = s;
    return i;
}

#if defined(__x86_64__) && defined(__GNUC__)
// The same, 32 bytes at a time, on processors that have AVX2.
__attribute__((target("avx2"))) std::size_t OrdinaryRunAvx2(const std::uint8_t* bytes, std::size_t count,
                                                             std::uint8_t& sum)
{
    alignas(32) static constexpr std::uint8_t Prefix[64] = {
        0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
        0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
    const __m256i slash = _mm256_set1_epi8(static_cast<char>(Escape));
    const __m256i open = _mm256_set1_epi8(static_cast<char>(Start));
    const __m256i close = _mm256_set1_epi8(static_cast<char>(End));
    const __m256i zero = _mm256_setzero_si256();
    __m256i total = zero;
    std::size_t i = 0;
    std::size_t run = count;
    for (; i + 32 <= count; i += 32) {
        const __m256i chunk = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(bytes + i));
        const __m256i special = _mm256_or_si256(
            _mm256_or_si256(_mm256_cmpeq_epi8(chunk, slash), _mm256_cmpeq_epi8(chunk, open)),
            _mm256_cmpeq_epi8(chunk, close));
        if (const unsigned mask = static_cast<unsigned>(_mm256_movemask_epi8(special)); mask != 0) {
            const int n = __builtin_ctz(mask);
            const __m256i keep = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(Prefix + 32 - n));
            total = _mm256_add_epi64(total, _mm256_sad_epu8(_mm256_and_si256(chunk, keep), zero));
            run = i + static_cast<std::size_t>(n);
            break;
        }
        total = _mm256_add_epi64(total, _mm256_sad_epu8(chunk, zero));
    }
    // Folded here, not in a helper, which would not share this function's target.
    const __m128i half = _mm_add_epi64(_mm256_castsi256_si128(total), _mm256_extracti128_si256(total, 1));
    sum = static_cast<std::uint8_t>(sum + _mm_cvtsi128_si32(half) + _mm_cvtsi128_si32(_mm_unpackhi_epi64(half, half)));
    if (run != count)
        return run;
    return i + OrdinaryRunSse2(bytes + i, count - i, sum);
}
#endif

using RunScanner = std::size_t (*)(const std::uint8_t*, std::size_t, std::uint8_t&);

RunScanner ChooseRunScanner()
{
#if defined(__x86_64__) && defined(__GNUC__)
    __builtin_cpu_init();
    if (__builtin_cpu_supports("avx2"))
        return OrdinaryRunAvx2;
#endif
    return OrdinaryRunSse2;
}

std::size_t OrdinaryRun(const std::uint8_t* bytes, std::size_t count, std::uint8_t& sum)
{
    static const RunScanner scanner = ChooseRunScanner();
    return scanner(bytes, count, sum);
}

// Makes a reply that no one else holds new again, without the fences of the shared reset.
void Renew(TScadaReply* reply)
{
    reply->~TScadaReply();
    new (reply) TScadaReply;
}

void AppendLittleEndian(std::uint8_t* out, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        out[i] = static_cast<std::uint8_t>(value >> (8 * i));
}

} // namespace

// ---- writing ----

TScadaFrameWriter::TScadaFrameWriter(std::int32_t bufferSize) : WriteBuffer(static_cast<std::size_t>(bufferSize))
{
}

bool TScadaFrameWriter::Flush(const Sink& writeData)
{
    if (Fill == 0)
        return true;
    if (!writeData(WriteBuffer.data(), Fill))
        return false;
    BytesSent += static_cast<std::uint32_t>(Fill);
    Fill = 0;
    return true;
}

bool TScadaFrameWriter::Reserve(std::int32_t count, const Sink& writeData)
{
    return Fill + count <= BufferSize() || Flush(writeData);
}

bool TScadaFrameWriter::AppendData(const std::uint8_t* bytes, std::size_t count, const Sink& writeData)
{
    std::uint8_t* buffer = WriteBuffer.data();
    while (count > 0) {
        // Ordinary bytes go over in runs; an escaped byte needs two bytes of room.
        const std::size_t room = static_cast<std::size_t>(BufferSize() - Fill);
        const std::size_t run = OrdinaryRun(bytes, room < count ? room : count, Sum);
        std::memcpy(buffer + Fill, bytes, run);
        Fill += static_cast<std::int32_t>(run);
        bytes += run;
        count -= run;
        if (count > 0 && EscapeTable[*bytes] && BufferSize() - Fill >= 2) {
            Sum = static_cast<std::uint8_t>(Sum + *bytes);
            buffer[Fill++] = Escape;
            buffer[Fill++] = static_cast<std::uint8_t>(*bytes + 4);
            ++bytes;
            --count;
        } else if (count > 0 && !Flush(writeData)) {
            return false;
        }
    }
    return true;
}

bool TScadaFrameWriter::WriteFrame(const TScadaRequestItem& item, const Sink& writeData)
{
    Fill = 0;
    Sum = 0;
    WriteBuffer[Fill++] = Start;

    auto marker = [&](std::uint8_t code) {
        if (!Reserve(2, writeData))
            return false;
        WriteBuffer[Fill++] = Escape;
        WriteBuffer[Fill++] = code;
        return true;
    };
    auto word = [&](std::uint32_t value) {
        std::uint8_t bytes[4];
        AppendLittleEndian(bytes, value);
        return AppendData(bytes, 4, writeData);
    };

    if (item.RequestID != 0) {
        if (!marker(IdMarker) || !word(item.RequestID))
            return false;
        if (item.HandleWord != 0 && (!marker(HandleMarker) || !word(item.HandleWord)))
            return false;
    }
    if (item.PayloadLength > 0 && !AppendData(item.Payload.get(), item.PayloadLength, writeData))
        return false;
    if (item.Stream) {
        if (!marker(StreamMarker))
            return false;
        const QByteArray& content = item.Stream->buffer();
        if (!AppendData(reinterpret_cast<const std::uint8_t*>(content.constData()),
                        static_cast<std::size_t>(content.size()), writeData))
            return false;
    }

    if (!Reserve(4, writeData))
        return false;
    if (Sum == 0 || NeedsEscape(Sum)) {
        WriteBuffer[Fill++] = Escape;
        WriteBuffer[Fill++] = static_cast<std::uint8_t>(Sum + 4);
    } else {
        WriteBuffer[Fill++] = Sum;
    }
    WriteBuffer[Fill++] = End;
    WriteBuffer[Fill++] = Trailer;
    return Flush(writeData);
}

// ---- reading ----

TScadaFrameReader::TScadaFrameReader(DispatchFn dispatch, std::int32_t bufferSize, std::size_t streamLimit)
    : Dispatch(std::move(dispatch)),
      PayloadArea(std::make_unique_for_overwrite<std::uint8_t[]>(PayloadAreaSize + 1)),
      FirstStreamSize(static_cast<std::size_t>(std::max(bufferSize, 16))),
      StreamLimit(streamLimit)
{
}

TScadaFrameReader::~TScadaFrameReader()
{
    DeleteReply(CurrentReply);
    DeleteReply(SpareReply);
}

void TScadaFrameReader::Recycle(TScadaReply* reply, std::size_t payloadCapacity)
{
    if (reply->Payload && payloadCapacity > SparePayloadCapacity) {
        SparePayload = std::move(reply->Payload);
        SparePayloadCapacity = payloadCapacity;
    }
    if (SpareReply) {
        DeleteReply(reply);
        return;
    }
    Renew(reply);
    SpareReply = reply;
}

void TScadaFrameReader::Reset()
{
    // A dropped frame's stream may have grown to the limit: its room goes with it.
    StreamBytes = QByteArray();
    StreamUsed = 0;
    if (CurrentReply)
        Recycle(CurrentReply, 0);
    CurrentReply = nullptr;
    RxState = 0;
    RxSection = 0;
}

std::uint8_t* TScadaFrameReader::StreamRoom(std::size_t count)
{
    const std::size_t need = std::min(StreamUsed + count, StreamLimit + 1);
    if (need > static_cast<std::size_t>(StreamBytes.size()))
        // Grows geometrically, keeping what it holds.
        StreamBytes.resize(static_cast<qsizetype>(std::max(need, FirstStreamSize)));
    return reinterpret_cast<std::uint8_t*>(StreamBytes.data());
}

void TScadaFrameReader::Feed(const std::uint8_t* bytes, std::size_t count)
{
    BytesReceived += static_cast<std::uint32_t>(count);
    BlockTime = 0;
    std::size_t i = 0;
    while (i < count) {
        // A byte with a meaning of its own is taken here, one at a time, the data after it in bulk.
        if (RxState == 1 && (RxSection == 0 || RxSection == 1) && !EscapeTable[bytes[i]]) {
            i += DecodeData(bytes + i, count - i);
            if (i >= count)
                break;
        }
        const std::uint8_t b = bytes[i++];
        if (EscapeTable[b])
            HandleSpecial(b);
        else if (RxState == 2) {
            RxState = 1;
            switch (b) {
            case StreamMarker:
                RxSection = 1;
                break;
            case IdMarker:
                RxSection = 2;
                RxFieldCount = 0;
                break;
            case HandleMarker:
                RxSection = 3;
                RxFieldCount = 0;
                break;
            default:
                StoreByte(static_cast<std::uint8_t>(b - 4));
                break;
            }
        } else if (RxState == 1)
            StoreByte(b);
    }
}

std::size_t TScadaFrameReader::DecodeData(const std::uint8_t* bytes, std::size_t count)
{
    // What is decoded is never longer than what came in: room for all of it is made at once.
    const bool payload = RxSection == 0;
    std::uint8_t* out = payload ? PayloadArea.get() : StreamRoom(count);
    std::size_t used = payload ? static_cast<std::size_t>(PayloadLength) : StreamUsed;
    const std::size_t limit = payload ? static_cast<std::size_t>(PayloadAreaSize) + 1 : StreamLimit + 1;
    const std::size_t capacity = payload ? limit : static_cast<std::size_t>(StreamBytes.size());
    std::uint8_t sum = RxSum;
    std::uint8_t last = RxLastByte;
    std::size_t i = 0;
    for (;;) {
        // Whole blocks of plain data go first; what they stop at is taken byte-wise below.
        std::size_t written = 0;
        i += FrameDataDecoder::DecodeBlocks(bytes + i, count - i, out + used, capacity - used, sum, written);
        used += written;
        if (written > 0)
            last = out[used - 1];
        // A run ends at the end of the block or at a byte with a meaning of its own; an escaped
        // data byte right after it is taken here too.
        const std::size_t run = i < count && !EscapeTable[bytes[i]] ? OrdinaryRun(bytes + i, count - i, sum) : 0;
        if (used + run > limit) {
            Abandon();
            return i + run;
        }
        std::memcpy(out + used, bytes + i, run);
        used += run;
        i += run;
        if (run > 0)
            last = bytes[i - 1];
        if (i + 1 >= count || bytes[i] != Escape)
            break;
        const std::uint8_t next = bytes[i + 1];
        if (EscapeTable[next] || next == StreamMarker || next == IdMarker || next == HandleMarker)
            break;
        if (used + 1 > limit) {
            Abandon();
            return i;
        }
        last = static_cast<std::uint8_t>(next - 4);
        out[used++] = last;
        sum = static_cast<std::uint8_t>(sum + last);
        i += 2;
    }
    RxSum = sum;
    RxLastByte = last;
    if (payload)
        PayloadLength = static_cast<std::int32_t>(used);
    else
        StreamUsed = used;
    return i;
}

void TScadaFrameReader::StoreByte(std::uint8_t byte)
{
    RxSum = static_cast<std::uint8_t>(RxSum + byte);
    RxLastByte = byte;
    switch (RxSection) {
    case 0:
        if (PayloadLength > PayloadAreaSize) {
            Abandon();
            return;
        }
        PayloadArea[PayloadLength++] = byte;
        break;
    case 1:
        if (StreamUsed >= StreamLimit + 1) {
            Abandon();
            return;
        }
        StreamRoom(1)[StreamUsed++] = byte;
        break;
    case 2:
    case 3: {
        const std::uint32_t shifted = static_cast<std::uint32_t>(byte) << (8 * RxFieldCount);
        if (RxSection == 2)
            CurrentReply->RequestID.store(CurrentReply->RequestID.load(std::memory_order_relaxed) | shifted,
                                          std::memory_order_relaxed);
        else
            CurrentReply->HandleWord |= shifted;
        if (++RxFieldCount == 4)
            RxSection = 0;
        break;
    }
    }
}

void TScadaFrameReader::HandleSpecial(std::uint8_t byte)
{
    switch (byte) {
    case Escape:
        if (RxState == 1)
            RxState = 2;
        break;
    case Start:
        StartFrame();
        break;
    case End:
        EndFrame();
        break;
    }
}

void TScadaFrameReader::StartFrame()
{
    if (RxState != 0)
        ++FramesAbandoned; // the frame before lost its end: the new start cuts it off
    ++FramesBegun;
    StreamUsed = 0;
    if (!CurrentReply) {
        CurrentReply = SpareReply ? SpareReply : NewReply();
        SpareReply = nullptr;
    } else {
        Renew(CurrentReply);
    }
    // Frames of one read arrived together: the clock is read once for all of them.
    if (BlockTime == 0) {
        BlockUniversalTime = CurrentUniversalDateTime();
        BlockTime = CurrentDateTime();
    }
    CurrentReply->ReceivedAt = BlockTime;
    CurrentReply->ReceivedAtUniversal = BlockUniversalTime;
    CurrentReply->ReceivedOrder = NextReceiveOrder(); // each frame its own, also within one read
    PayloadLength = 0;
    RxSection = 0;
    RxState = 1;
    RxSum = 0;
    RxFieldCount = 0;
}

void TScadaFrameReader::Abandon()
{
    if (CurrentReply)
        ++FramesAbandoned;
    Reset();
}

void TScadaFrameReader::EndFrame()
{
    if (RxState != 1 || PayloadLength == 0) {
        Abandon();
        return;
    }
    if (static_cast<std::uint8_t>(RxSum - RxLastByte) != RxLastByte) {
        ++ChecksumErrors;
        sys::Beep(500, 500);
        sys::Beep(1000, 500);
        Abandon();
        return;
    }
    const std::int32_t section = RxSection;
    if (section == 1 && StreamUsed == 0) { // a stream marker right before '}': no checksum there
        Abandon();
        return;
    }
    // The checksum is the last byte of the section the frame ended in.
    if (section == 1)
        --StreamUsed;
    else if (section == 0)
        --PayloadLength;
    if (PayloadLength > PayloadAreaSize) { // the checksum did not land in the payload
        Abandon();
        return;
    }
    TScadaReply* reply = CurrentReply;
    CurrentReply = nullptr;
    RxState = 0;
    RxSection = 0;
    if (StreamUsed > 0 || section == 1) {
        StreamBytes.resize(static_cast<qsizetype>(StreamUsed));
        reply->Stream = NewScadaStream();
        reply->Stream->buffer() = std::move(StreamBytes);
        StreamBytes = QByteArray();
        reply->Stream->seek(0);
    }
    StreamUsed = 0;
    reply->PayloadLength = static_cast<std::uint32_t>(PayloadLength);
    std::size_t payloadCapacity = 0;
    if (PayloadLength > 0) {
        const auto length = static_cast<std::size_t>(PayloadLength);
        if (SparePayload && SparePayloadCapacity >= length) {
            reply->Payload = std::move(SparePayload);
            payloadCapacity = SparePayloadCapacity;
            SparePayloadCapacity = 0;
        } else {
            reply->Payload = std::make_unique_for_overwrite<std::uint8_t[]>(length);
            payloadCapacity = length;
        }
        std::memcpy(reply->Payload.get(), PayloadArea.get(), length);
    }
    ++FramesWhole;
    if (!Dispatch(reply))
        Recycle(reply, payloadCapacity);
}
