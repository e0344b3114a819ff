#pragma once
#include <cstdint>

// The text id naming a user level in the status bar: levels 0 to 50 by tens from 124
// ("Spectator") to 129 ("Developer"); 0 for a level outside that range, which is shown as a number.
std::int32_t UserLevelTextID(std::int32_t level);
