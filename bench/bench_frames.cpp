// Frame writing and reading throughput, beside a plain copy of the same bytes as the bound.
#include "protocol/FrameDataDecoder.h"
#include "protocol/ScadaFrame.h"

#include <QBuffer>
#include <benchmark/benchmark.h>
#include <cstring>
#include <random>
#include <vector>

namespace {

constexpr std::size_t SmallPayload = 20;
constexpr std::size_t LargeStream = 500 * 1024;
// With 20 bytes of payload each, a batch carries 81,920 bytes of data.
constexpr std::size_t SmallFramesPerBatch = 4096;

// Random bytes escape about one byte in 85; `plain` leaves out the three that need escaping.
QByteArray RandomBytes(std::size_t count, bool plain = false)
{
    // The fixed seed gives the same bytes on every run, so the number of escapes does not change
    // between measurements.
    std::mt19937 random(42);
    QByteArray bytes(static_cast<qsizetype>(count), 0);
    for (auto& b : bytes) {
        b = static_cast<char>(random());
        // The byte is replaced, not dropped, so the length stays as asked and only the escaping
        // goes away.
        if (plain && (b == '/' || b == '{' || b == '}'))
            b = 'x';
    }
    return bytes;
}

// `plain` applies to the stream only; the payload may still hold bytes that need escaping. A
// stream size of 0 leaves the item without a stream.
std::unique_ptr<TScadaRequestItem> MakeItem(std::size_t payloadSize, std::size_t streamSize, bool plain = false)
{
    auto item = std::make_unique<TScadaRequestItem>();
    const QByteArray payload = RandomBytes(payloadSize);
    item->RequestID = 12345;
    item->PayloadLength = static_cast<std::uint32_t>(payload.size());
    item->Payload = std::make_unique<std::uint8_t[]>(payload.size());
    std::memcpy(item->Payload.get(), payload.constData(), payload.size());
    if (streamSize) {
        item->Stream = NewScadaStream();
        item->Stream->buffer() = RandomBytes(streamSize, plain);
    }
    return item;
}

// The sink appends whatever it is given, so a frame handed over in several pieces still comes out
// whole and in order.
QByteArray Encode(const std::unique_ptr<TScadaRequestItem>& item)
{
    TScadaFrameWriter writer;
    QByteArray wire;
    writer.WriteFrame(*item, [&](const std::uint8_t* bytes, std::int32_t length) {
        wire.append(reinterpret_cast<const char*>(bytes), length);
        return true;
    });
    return wire;
}

// One item and one writer serve all the rounds. The sink only counts bytes, so the time is that of
// forming the frames, without any cost of storing or sending them.
void WriteFrames(benchmark::State& state, std::size_t payloadSize, std::size_t streamSize, std::size_t framesPerRound,
                 bool plain = false)
{
    const auto item = MakeItem(payloadSize, streamSize, plain);
    TScadaFrameWriter writer;
    std::size_t written = 0;
    auto sink = [&](const std::uint8_t* bytes, std::int32_t length) {
        benchmark::DoNotOptimize(bytes);
        written += static_cast<std::size_t>(length);
        return true;
    };
    for (auto _ : state)
        for (std::size_t i = 0; i < framesPerRound; ++i)
            writer.WriteFrame(*item, sink);
    // The rate counts payload and stream bytes before framing and escaping, which makes it
    // comparable with the plain copy.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * framesPerRound * (payloadSize + streamSize)));
    // Bytes on the wire for each byte of data: 20 bytes of payload that went out as 30 would give
    // 1.5. What lies above 1 is framing and escapes.
    state.counters["wire/data"] = double(written) / double(state.iterations() * framesPerRound * (payloadSize + streamSize));
}

// A single frame is encoded once and repeated to form the wire bytes, all before the timed loop,
// so only the reader is measured.
void ReadFrames(benchmark::State& state, std::size_t payloadSize, std::size_t streamSize, std::size_t framesPerRound,
                bool plain = false)
{
    const QByteArray one = Encode(MakeItem(payloadSize, streamSize, plain));
    QByteArray wire;
    for (std::size_t i = 0; i < framesPerRound; ++i)
        wire += one;
    std::size_t frames = 0;
    // The handler just counts the frames; it neither keeps the reply nor frees it.
    TScadaFrameReader reader([&](TScadaReply*) {
        ++frames;
        return false;
    });
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(wire.constData());
    constexpr std::size_t Block = 8188; // what one socket read hands over at most
    // The blocks cut the bytes without regard to frame borders, so the reader has to carry an
    // unfinished frame from one Feed to the next. A large frame of more than 512,000 bytes takes
    // at least 63 calls.
    for (auto _ : state)
        for (std::size_t at = 0; at < static_cast<std::size_t>(wire.size()); at += Block)
            reader.Feed(bytes + at, std::min<std::size_t>(Block, wire.size() - at));
    // The same reader runs through all the rounds, so the count covers them together: 50 rounds of
    // 1,000 frames must give 50,000. A missing or surplus frame fails the benchmark, since its
    // rate would be meaningless.
    if (frames != state.iterations() * framesPerRound)
        state.SkipWithError("frames lost");
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * framesPerRound * (payloadSize + streamSize)));
}

void CopyBytes(benchmark::State& state, std::size_t size)
{
    const QByteArray source = RandomBytes(size);
    std::vector<char> target(size);
    for (auto _ : state) {
        std::memcpy(target.data(), source.constData(), size);
        benchmark::DoNotOptimize(target.data());
        // Makes the compiler assume that the target is read, so it cannot drop the copy as having
        // no effect.
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * size));
}

void BM_WriteSmall(benchmark::State& state) { WriteFrames(state, SmallPayload, 0, SmallFramesPerBatch); }
void BM_ReadSmall(benchmark::State& state) { ReadFrames(state, SmallPayload, 0, SmallFramesPerBatch); }
// Copies as many bytes as one round of the small frames carries, but in a single block.
void BM_MemcpySmall(benchmark::State& state) { CopyBytes(state, SmallPayload * SmallFramesPerBatch); }
// The steady flow of a busy link: a thousand frames of a hundred bytes each.
void BM_ReadHundredByteFrames(benchmark::State& state) { ReadFrames(state, 100, 0, 1000); }
void BM_MemcpyHundredByteFrames(benchmark::State& state) { CopyBytes(state, 100 * 1000); }
// Nearly all the data is in the 500 KiB stream; the payload is only 6 bytes, and a round is one
// frame.
void BM_WriteLarge(benchmark::State& state) { WriteFrames(state, 6, LargeStream, 1); }
void BM_ReadLarge(benchmark::State& state) { ReadFrames(state, 6, LargeStream, 1); }
// Set beside BM_WriteLarge, this shows what the escapes in the stream cost.
void BM_WriteLargeNoEscapes(benchmark::State& state) { WriteFrames(state, 6, LargeStream, 1, true); }
void BM_ReadLargeNoEscapes(benchmark::State& state) { ReadFrames(state, 6, LargeStream, 1, true); }
void BM_MemcpyLarge(benchmark::State& state) { CopyBytes(state, LargeStream); }

// The large frames and the hundred-byte ones again with each block decoder this processor runs.
void ReadWithPath(benchmark::State& state, std::size_t payloadSize, std::size_t streamSize, std::size_t frames)
{
    // The number comes from the DenseRange at the end of the file and is cast straight to the
    // enum, so the two must keep the same order.
    const auto path = static_cast<FrameDataDecoder::Path>(state.range(0));
    // The choice is not tied to one reader, so it is made before ReadFrames creates its own.
    if (!FrameDataDecoder::UsePath(path)) {
        // Said, not failed: `scripts/bench` counts a benchmark whose error begins so as skipped.
        state.SkipWithError(path == FrameDataDecoder::Path::Avx512 ? "skipped: this processor has no AVX-512"
                                                                   : "skipped: this processor has no AVX2");
        return;
    }
    ReadFrames(state, payloadSize, streamSize, frames);
    // Goes back to the best decoder, or the benchmarks that run later would inherit the one forced
    // here.
    FrameDataDecoder::UsePath(FrameDataDecoder::BestPath());
}
void BM_ReadLargeByPath(benchmark::State& state) { ReadWithPath(state, 6, LargeStream, 1); }
void BM_ReadHundredByteFramesByPath(benchmark::State& state) { ReadWithPath(state, 100, 0, 1000); }

} // namespace

BENCHMARK(BM_WriteSmall);
BENCHMARK(BM_ReadSmall);
BENCHMARK(BM_MemcpySmall);
BENCHMARK(BM_ReadHundredByteFrames);
BENCHMARK(BM_MemcpyHundredByteFrames);
BENCHMARK(BM_WriteLarge);
BENCHMARK(BM_ReadLarge);
BENCHMARK(BM_WriteLargeNoEscapes);
BENCHMARK(BM_ReadLargeNoEscapes);
BENCHMARK(BM_MemcpyLarge);
// 0 the byte-wise reader alone, 1 AVX2 blocks, 2 AVX-512 blocks.
BENCHMARK(BM_ReadLargeByPath)->DenseRange(0, 2);
// Registers three runs, with the arguments 0, 1 and 2; those this processor cannot run end as
// skipped in ReadWithPath.
BENCHMARK(BM_ReadHundredByteFramesByPath)->DenseRange(0, 2);
