#include "client/DevicePairs.h"

#include "client/BaseDeviceData.h"

std::vector<TDevicePair> CollectDevicePairs(const TDevicesList& devices)
{
    std::vector<TDevicePair> pairs;
    pairs.reserve(static_cast<std::size_t>(devices.Count()));
    for (int i = 0; i < devices.Count(); ++i) {
        const TDeviceData* device = devices.DeviceAt(i);
        pairs.push_back({device->Address, device->DeviceType});
    }
    return pairs;
}
