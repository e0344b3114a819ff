#pragma once
#include <cstdint>

// The program's version as a session presents it to servers: the minor version number in the
// high 16 bits, the build number in the low 16 bits.
std::uint32_t ClientVersionWord();
