#pragma once
#include <cstdint>

namespace picture {

// The most bytes a picture from outside may take: the largest uncompressed picture the program
// draws (4,096 pixels square at 32 bits) fits with room. Content beyond it is refused as it
// comes, before anything keeps or decodes it.
constexpr std::int64_t MaxPictureBytes = 64 * 1024 * 1024;

} // namespace picture
