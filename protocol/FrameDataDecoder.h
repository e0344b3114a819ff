#pragma once
#include <cstddef>
#include <cstdint>

// Decodes the data section of received frames in whole vector blocks: ordinary bytes are copied
// and each escaped data byte (0x2F, byte + 4) becomes the byte. A block that holds anything else
// (a frame bound, a section marker, an escape whose byte is not data) is left to the byte-wise
// reader, as is a tail shorter than a block.
namespace FrameDataDecoder {

enum class Path {
    Portable, // no block decoding: the byte-wise reader does it all
    Avx2,
    Avx512,   // with the byte compress of VBMI2
};

// Decodes blocks from the start of `in` (`count` bytes) to `out`, which has room for `room`
// bytes and may be written up to that room beyond what is decoded. Returns the input bytes taken;
// `written` gets the bytes decoded, whose sum is added to `sum`.
std::size_t DecodeBlocks(const std::uint8_t* in, std::size_t count, std::uint8_t* out, std::size_t room,
                         std::uint8_t& sum, std::size_t& written);

// The fastest path this processor runs; chosen once, on first use.
Path BestPath();
bool Runs(Path path);
// Makes every reader use `path` from now on (tests compare the paths on one machine); false,
// and nothing changed, when this processor cannot run it.
bool UsePath(Path path);

} // namespace FrameDataDecoder
