#pragma once
#include <QString>

#include <cstdint>

// The text of a version word (version x 100 in the high half, the build in the low half):
// "1.13", or "1.13.5" for build 5.
QString FormatVersionText(std::uint32_t versionWord);
