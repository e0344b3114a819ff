#include "protocol/FrameDataDecoder.h"

#include "protocol/ScadaFrame.h"

#include <algorithm>
#include <atomic>
#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#define ZUR_FRAME_BLOCKS_X86 1
#endif

namespace FrameDataDecoder {
namespace {

using Kernel = std::size_t (*)(const std::uint8_t*, std::size_t, std::uint8_t*, std::size_t, std::uint8_t&,
                               std::size_t&);

std::size_t DecodeNoBlocks(const std::uint8_t*, std::size_t, std::uint8_t*, std::size_t, std::uint8_t&,
                           std::size_t& written)
{
    written = 0;
    return 0;
}

#ifdef ZUR_FRAME_BLOCKS_X86
using namespace ScadaFrame;

// The section markers pair up with their neighbours under `| 1`: 0x68/0x69 (handle, id) and
// 0x7C/0x7D (stream, end). One comparison of the folded byte finds each pair.
constexpr char IdOrHandle = static_cast<char>(IdMarker);
constexpr char StreamOrEnd = static_cast<char>(End);

// The input advances by whole blocks whatever they hold, so that the next load never waits for the
// last one's bytes. An escape in a block's last place is carried over: its data byte is the next
// block's first; when the blocks stop there, the escape is given back to the byte-wise reader.

// Sixty-four bytes a block. The escapes are dropped by one compress of the block, after their
// data bytes have been put back by 4; the block's decoded bytes are then one store. The block
// that holds a stop (a byte with a meaning of its own, an escape whose byte is not data, the end
// of the input or of the room) is decoded up to it, read with a mask so nothing past the input is
// touched, and ends the call.
#define ZUR_AVX512_TARGET __attribute__((target("avx512f,avx512bw,avx512vbmi2,bmi,bmi2,popcnt")))

struct Avx512Scan {
    __m512i slash, open, close, idOrHandle, streamOrEnd, one, four;

    // The escapes of `block` and where it stops; `beyond` marks the places past the input.
    ZUR_AVX512_TARGET __mmask64 Stops(__m512i block, __mmask64 beyond, std::uint64_t carried,
                                      __mmask64& escapes) const
    {
        escapes = _mm512_cmpeq_epi8_mask(block, slash);
        const __mmask64 bounds = _mm512_cmpeq_epi8_mask(block, open) | _mm512_cmpeq_epi8_mask(block, close);
        const __m512i folded = _mm512_or_si512(block, one);
        const __mmask64 notData = escapes | bounds | beyond | _mm512_cmpeq_epi8_mask(folded, idOrHandle) |
                                  _mm512_cmpeq_epi8_mask(folded, streamOrEnd);
        // A carried escape whose byte is not data stops the blocks before this one.
        return bounds | beyond | (escapes & notData >> 1) | (carried & notData);
    }

    // Decodes the first `taken` places of `block` to `out` (only the decoded bytes are written).
    ZUR_AVX512_TARGET std::size_t Decode(__m512i block, __mmask64 escapes, std::uint64_t carried, __mmask64 taken,
                                         std::uint8_t* out, __m512i& total) const
    {
        const __mmask64 keep = ~escapes & taken;
        const __mmask64 escaped = (escapes << 1 | carried) & taken;
        const __m512i decoded = _mm512_maskz_compress_epi8(keep, _mm512_mask_sub_epi8(block, escaped, block, four));
        const auto produced = static_cast<std::size_t>(__builtin_popcountll(keep));
        _mm512_mask_storeu_epi8(out, _bzhi_u64(~0ull, static_cast<unsigned>(produced)), decoded);
        total = _mm512_add_epi64(total, _mm512_sad_epu8(decoded, _mm512_setzero_si512()));
        return produced;
    }
};

// GCC 12's headers narrow vectors through an undefined one, which its own flow analysis flags.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wuninitialized"
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
ZUR_AVX512_TARGET std::size_t DecodeBlocksAvx512(const std::uint8_t* in, std::size_t count, std::uint8_t* out,
                                                 std::size_t room, std::uint8_t& sum, std::size_t& written)
{
    const Avx512Scan scan{_mm512_set1_epi8(static_cast<char>(Escape)), _mm512_set1_epi8(static_cast<char>(Start)),
                          _mm512_set1_epi8(static_cast<char>(End)),    _mm512_set1_epi8(IdOrHandle),
                          _mm512_set1_epi8(StreamOrEnd),               _mm512_set1_epi8(1),
                          _mm512_set1_epi8(4)};
    __m512i total = _mm512_setzero_si512();
    std::size_t i = 0;
    std::size_t o = 0;
    std::uint64_t carried = 0;
    __m512i block;
    __mmask64 escapes;
    __mmask64 stops;
    for (;;) {
        if (count - i >= 64 && room - o >= 64) {
            block = _mm512_loadu_si512(in + i);
            stops = scan.Stops(block, 0, carried, escapes);
            if (stops != 0)
                break;
            o += scan.Decode(block, escapes, carried, ~0ull, out + o, total);
            carried = escapes >> 63;
            i += 64;
            continue;
        }
        const std::size_t left = std::min(count - i, room - o);
        const __mmask64 inside = _bzhi_u64(~0ull, static_cast<unsigned>(left));
        block = _mm512_maskz_loadu_epi8(inside, in + i);
        stops = scan.Stops(block, ~inside, carried, escapes);
        break;
    }
    const auto stop = static_cast<unsigned>(_tzcnt_u64(stops));
    if (stop > 0) {
        o += scan.Decode(block, escapes, carried, _bzhi_u64(~0ull, stop), out + o, total);
        carried = 0;
        i += stop;
    }
    if (o > 0) { // a frame's marker often comes first: nothing to fold then
        total = _mm512_add_epi64(total, _mm512_shuffle_i64x2(total, total, 0x4E));
        total = _mm512_add_epi64(total, _mm512_shuffle_i64x2(total, total, 0xB1));
        const __m128i lanes = _mm512_castsi512_si128(total);
        sum = static_cast<std::uint8_t>(sum + _mm_cvtsi128_si64(lanes) + _mm_extract_epi64(lanes, 1));
    }
    written = o;
    return i - carried;
}
#pragma GCC diagnostic pop
#undef ZUR_AVX512_TARGET

// Thirty-two bytes a block, stored whole; the bytes after each escape are then stored again from
// the input, one place further back, with the escaped byte put back by 4. Those stores read up
// to 32 bytes past the block and write up to 32 past its output, so a block is decoded only with
// 64 bytes of input and of room ahead.
__attribute__((target("avx2,bmi,popcnt"))) std::size_t DecodeBlocksAvx2(const std::uint8_t* in, std::size_t count,
                                                                          std::uint8_t* out, std::size_t room,
                                                                          std::uint8_t& sum, std::size_t& written)
{
    const __m256i slash = _mm256_set1_epi8(static_cast<char>(Escape));
    const __m256i open = _mm256_set1_epi8(static_cast<char>(Start));
    const __m256i close = _mm256_set1_epi8(static_cast<char>(End));
    const __m256i idOrHandle = _mm256_set1_epi8(IdOrHandle);
    const __m256i streamOrEnd = _mm256_set1_epi8(StreamOrEnd);
    const __m256i one = _mm256_set1_epi8(1);
    const __m256i firstByteFour = _mm256_setr_epi8(4, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                                                   0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
    const __m256i zero = _mm256_setzero_si256();
    __m256i total = zero;
    std::uint8_t removed = 0; // escape bytes summed by the blocks, and 4 for each escaped byte
    std::size_t i = 0;
    std::size_t o = 0;
    std::uint32_t carried = 0;
    while (count - i >= 64 && room - o >= 64) {
        const __m256i block = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(in + i));
        const __m256i escapeBytes = _mm256_cmpeq_epi8(block, slash);
        const __m256i boundBytes = _mm256_or_si256(_mm256_cmpeq_epi8(block, open), _mm256_cmpeq_epi8(block, close));
        const __m256i folded = _mm256_or_si256(block, one);
        const __m256i markerBytes =
            _mm256_or_si256(_mm256_cmpeq_epi8(folded, idOrHandle), _mm256_cmpeq_epi8(folded, streamOrEnd));
        const auto escapes = static_cast<std::uint32_t>(_mm256_movemask_epi8(escapeBytes));
        const auto bounds = static_cast<std::uint32_t>(_mm256_movemask_epi8(boundBytes));
        const auto notData = static_cast<std::uint32_t>(
            _mm256_movemask_epi8(_mm256_or_si256(_mm256_or_si256(escapeBytes, boundBytes), markerBytes)));
        const std::uint32_t escaped = escapes << 1 | carried;
        if ((bounds | (escaped & notData)) != 0)
            break;
        // The data byte of an escape carried over from the last block is this block's first.
        const __m256i first = _mm256_and_si256(firstByteFour, _mm256_set1_epi8(static_cast<char>(-carried)));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + o), _mm256_sub_epi8(block, first));
        total = _mm256_add_epi64(total, _mm256_sad_epu8(block, zero));
        std::size_t back = 0;
        for (std::uint32_t left = escapes & 0x7FFFFFFFu; left != 0; left &= left - 1) {
            const auto at = static_cast<std::size_t>(__builtin_ctz(left));
            const __m256i rest = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(in + i + at + 1));
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + o + at - back), _mm256_sub_epi8(rest, firstByteFour));
            ++back;
        }
        const int escapeCount = __builtin_popcount(escapes);
        removed = static_cast<std::uint8_t>(removed + escapeCount * Escape + __builtin_popcount(escaped) * 4);
        o += static_cast<std::size_t>(32 - escapeCount);
        carried = escapes >> 31;
        i += 32;
    }
    const __m128i half = _mm_add_epi64(_mm256_castsi256_si128(total), _mm256_extracti128_si256(total, 1));
    sum = static_cast<std::uint8_t>(sum + _mm_cvtsi128_si32(half) + _mm_cvtsi128_si32(_mm_unpackhi_epi64(half, half)) -
                                    removed);
    written = o;
    return i - carried;
}
#endif

Kernel KernelOf(Path path)
{
    switch (path) {
#ifdef ZUR_FRAME_BLOCKS_X86
    case Path::Avx2:
        return DecodeBlocksAvx2;
    case Path::Avx512:
        return DecodeBlocksAvx512;
#endif
    default:
        return DecodeNoBlocks;
    }
}

std::atomic<Kernel>& ActiveKernel()
{
    static std::atomic<Kernel> kernel{KernelOf(BestPath())};
    return kernel;
}

} // namespace

bool Runs(Path path)
{
    switch (path) {
    case Path::Portable:
        return true;
#ifdef ZUR_FRAME_BLOCKS_X86
    case Path::Avx2:
        __builtin_cpu_init();
        return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("bmi") && __builtin_cpu_supports("popcnt");
    case Path::Avx512:
        __builtin_cpu_init();
        return __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
               __builtin_cpu_supports("avx512vbmi2") && __builtin_cpu_supports("popcnt");
#endif
    default:
        return false;
    }
}

Path BestPath()
{
    static const Path best = Runs(Path::Avx512) ? Path::Avx512 : Runs(Path::Avx2) ? Path::Avx2 : Path::Portable;
    return best;
}

bool UsePath(Path path)
{
    if (!Runs(path))
        return false;
    ActiveKernel().store(KernelOf(path), std::memory_order_relaxed);
    return true;
}

std::size_t DecodeBlocks(const std::uint8_t* in, std::size_t count, std::uint8_t* out, std::size_t room,
                         std::uint8_t& sum, std::size_t& written)
{
    return ActiveKernel().load(std::memory_order_relaxed)(in, count, out, room, sum, written);
}

} // namespace FrameDataDecoder
