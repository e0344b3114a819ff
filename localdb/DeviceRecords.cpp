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

TDeviceRecord::TDeviceRecord() : Versions(SysDB ? SysDB->DeviceVersions.get() : nullptr, this) {}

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

void TDeviceRecord::AssignTo(rtl::TObject* destination) const
{
    TDeviceRecord* target = &AssignRecordBase(*this, destination);
    target->Name = Name;
    target->FK_MemoID = FK_MemoID;
    target->PendingDeviceType = PendingDeviceType;
}

void TDeviceVersionRecord::AssignTo(rtl::TObject* destination) const
{
    auto* target = dynamic_cast<TDeviceVersionRecord*>(destination);
    if (!target)
        RaiseCannotAssign(*this, destination);
    target->DeviceType = DeviceType;
    target->Version = Version;
    target->KernelVersion = KernelVersion;
    target->FK_MemoID = FK_MemoID;
    if (target == this)
        return;
    target->Capabilities = Capabilities;
    target->MemoryAreaCount = MemoryAreaCount;
    target->AreaStart = AreaStart;
    target->AreaEnd = AreaEnd;
    for (const auto& selection : Selections) {
        auto copy = std::make_unique<TParSelection>();
        copy->Owner = target;
        copy->Identifier = selection->Identifier;
        copy->Words = selection->Words;
        target->Selections.push_back(std::move(copy));
    }
    target->Pages = Pages;
}
