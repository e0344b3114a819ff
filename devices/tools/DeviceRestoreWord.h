#pragma once

// The eight ASCII characters a controller wants, two to a 16-bit value and the first of each pair
// in the high byte, before it restores its factory defaults.
inline constexpr char DeviceRestoreWord[9] = "RESTORE!";
