#pragma once
#include <cstdint>
#include <vector>

class TDevicesList;

// A device of a terminal as the IO overview takes it.
struct TDevicePair {
    std::uint16_t Address = 0;
    std::uint16_t DeviceType = 0;
    bool operator==(const TDevicePair&) const = default;
};

// One pair per device of the list, in list order.
std::vector<TDevicePair> CollectDevicePairs(const TDevicesList& devices);
