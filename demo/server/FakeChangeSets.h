#pragma once
#include "demo/server/FakeFrames.h"

#include <cstdint>
#include <vector>

namespace fake {

// One parameter change of a change set ('P' 17) as the server received it: group, ParID and
// the value, whichever of its three wire forms it came in.
struct SentChange {
    std::uint32_t group;
    std::uint32_t parID;
    double value;
    bool operator==(const SentChange&) const = default;
};

// The changes of terminal 1 in a change set, in the order they were sent.
std::vector<SentChange> ChangesOf(const Frame& frame);

} // namespace fake
