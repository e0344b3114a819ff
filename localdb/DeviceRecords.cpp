#include "localdb/DeviceRecords.h"

#include "localdb/SysDB.h"

#include <algorithm>
#include <cmath>

bool TDeviceVersionRecord::NamesText(std::int32_t id) const
{
    if (id == 0)
        return false;
    for (const TDevicePage& page : Pages)
        if (page.LabelTextID == id)
            return true;
    return false;
}

TDeviceVersionRecord* TDeviceRecord::FindVersion(std::uint16_t version) const
{
    for (int i = 0; i < Versions.Count(); ++i) {
        auto* record = static_cast<TDeviceVersionRecord*>(Versions.Get(i));
        if (record->Version == static_cast<std::uint32_t>(version) << 16)
            return record;
    }
    return SysDB->FallbackDeviceVersion;
}

rtl::TDateTime TDeviceRecord::GetLastChange() const
{
    return std::max(Modified, LatestVersionChange);
}

void TDeviceRecord::SetLatestVersionChange(rtl::TDateTime time)
{
    if (std::trunc(time) == 0 || time > LatestVersionChange)
        LatestVersionChange = time;
}

TDeviceRecord* FindDevice(std::int32_t deviceType)
{
    if (auto* device = static_cast<TDeviceRecord*>(SysDB->Devices->FindByID(deviceType)))
        return device;
    return SysDB->UnknownDevice;
}

QString GetDeviceName(std::int32_t deviceType)
{
    const auto* device = static_cast<const TDeviceRecord*>(SysDB->Devices->FindByID(deviceType));
    return device ? device->Name : QString();
}
