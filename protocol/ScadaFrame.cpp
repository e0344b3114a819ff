#include "protocol/ScadaFrame.h"

#include "platform/sys/Beep.h"

#include <QBuffer>
#include <array>
#if defined(__x86_64__)
#include <immintrin.h>
#elif defined(__SSE2__)
#include <emmintrin.h>
#endif
#include <cstring>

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
      StreamStaging(static_cast<std::size_t>(bufferSize)),
      StreamLimit(streamLimit)
{
}

bool TScadaFrameReader::TakeStreamBytes(std::size_t count)
{
    StreamLength += count;
    if (StreamLength <= StreamLimit + 1) // the section's last byte is the checksum
        return true;
    Abandon();
    return false;
}

void TScadaFrameReader::Stage(const std::uint8_t* bytes, std::size_t count)
{
    if (!CurrentReply->Stream)
        CurrentReply->Stream = NewScadaStream();
    while (count > 0) {
        if (StagedCount == StreamStaging.size())
            FlushStaging();
        const std::size_t n = std::min(count, StreamStaging.size() - StagedCount);
        std::memcpy(StreamStaging.data() + StagedCount, bytes, n);
        StagedCount += n;
        bytes += n;
        count -= n;
    }
}

void TScadaFrameReader::FlushStaging()
{
    if (StagedCount > 0 && CurrentReply && CurrentReply->Stream)
        CurrentReply->Stream->buffer().append(reinterpret_cast<const char*>(StreamStaging.data()),
                                              static_cast<qsizetype>(StagedCount));
    StagedCount = 0;
}

TScadaFrameReader::~TScadaFrameReader()
{
    DeleteReply(CurrentReply);
}

void TScadaFrameReader::Reset()
{
    StagedCount = 0;
    StreamLength = 0;
    DeleteReply(CurrentReply);
    CurrentReply = nullptr;
    RxState = 0;
    RxSection = 0;
}

void TScadaFrameReader::Feed(const std::uint8_t* bytes, std::size_t count)
{
    BytesReceived += static_cast<std::uint32_t>(count);
    std::size_t i = 0;
    while (i < count) {
        while (RxState == 1 && (RxSection == 0 || RxSection == 1)) {
            // A run ends at the end of the block or at a byte with a meaning of its own; an
            // escaped data byte right after it is taken here too, without leaving the loop.
            i += StoreRun(bytes + i, count - i);
            if (i + 1 >= count || bytes[i] != Escape)
                break;
            const std::uint8_t next = bytes[i + 1];
            if (EscapeTable[next] || next == StreamMarker || next == IdMarker || next == HandleMarker)
                break;
            StoreByte(static_cast<std::uint8_t>(next - 4));
            i += 2;
        }
        if (i >= count)
            break;
        const std::uint8_t b = bytes[i++];
        if (EscapeTable[b])
            HandleSpecial(b);
        else if (RxState == 2) {
            RxState = 1;
            if (b == StreamMarker || b == IdMarker || b == HandleMarker)
                FlushStaging(); // staged stream bytes stay ahead of a later section's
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
    if (RxSection == 1)
        FlushStaging();
}

// Stores the ordinary bytes at the start of `bytes` into the payload area or the stream; returns
// how many it consumed.
std::size_t TScadaFrameReader::StoreRun(const std::uint8_t* bytes, std::size_t count)
{
    std::uint8_t sum = RxSum;
    const std::size_t run = OrdinaryRun(bytes, count, sum);
    if (run == 0)
        return 0;
    if (RxSection == 0) {
        if (static_cast<std::size_t>(PayloadLength) + run > static_cast<std::size_t>(PayloadAreaSize) + 1) {
            Abandon();
            return run;
        }
        std::memcpy(PayloadArea.get() + PayloadLength, bytes, run);
        PayloadLength += static_cast<std::int32_t>(run);
    } else {
        if (!TakeStreamBytes(run))
            return run;
        Stage(bytes, run);
    }
    RxSum = sum;
    RxLastByte = bytes[run - 1];
    return run;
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
        if (!TakeStreamBytes(1))
            return;
        if (StagedCount < StreamStaging.size() && CurrentReply->Stream)
            StreamStaging[StagedCount++] = byte;
        else
            Stage(&byte, 1);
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
    StagedCount = 0;
    StreamLength = 0;
    DeleteReply(CurrentReply);
    CurrentReply = NewReply();
    CurrentReply->ReceivedAt = CurrentDateTime();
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
    TScadaReply* reply = CurrentReply;
    CurrentReply = nullptr;
    RxState = 0;
    const std::int32_t section = RxSection;
    RxSection = 0;
    if (section == 1 && !reply->Stream) { // a stream marker right before '}': no checksum there
        ++FramesAbandoned;
        DeleteReply(reply);
        return;
    }
    if (section != 1)
        FlushStaging();
    if (section == 1) {
        // The checksum is the last stream byte: still staged, or appended with the last block.
        if (StagedCount > 0) {
            reply->Stream->buffer().append(reinterpret_cast<const char*>(StreamStaging.data()),
                                           static_cast<qsizetype>(StagedCount - 1));
            StagedCount = 0;
        } else {
            reply->Stream->buffer().chop(1);
        }
    }
    else if (section == 0)
        --PayloadLength;
    if (PayloadLength > PayloadAreaSize) { // the checksum did not land in the payload
        ++FramesAbandoned;
        DeleteReply(reply);
        return;
    }
    if (reply->Stream)
        reply->Stream->seek(0);
    reply->PayloadLength = static_cast<std::uint32_t>(PayloadLength);
    if (PayloadLength > 0) {
        reply->Payload = std::make_unique_for_overwrite<std::uint8_t[]>(static_cast<std::size_t>(PayloadLength));
        std::memcpy(reply->Payload.get(), PayloadArea.get(), static_cast<std::size_t>(PayloadLength));
    }
    if (!Dispatch(reply))
        DeleteReply(reply);
}
