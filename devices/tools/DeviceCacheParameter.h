#pragma once
#include "foundation/BaseListItem.h"

#include <cstdint>
#include <vector>

// One cached device property: its number as `ID` and one entry per index, 0x10000 + value when a
// value is known, 0 when none is.
class TDeviceCacheParameter : public TBaseListItem {
public:
    static constexpr std::uint32_t KnownBit = 0x10000;

    explicit TDeviceCacheParameter(std::uint32_t property) { ID = static_cast<std::int32_t>(property); }

    std::vector<std::uint32_t> Values;
};
