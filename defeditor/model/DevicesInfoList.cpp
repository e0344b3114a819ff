#include "defeditor/model/DevicesInfoList.h"

#include "defeditor/model/DeviceDeletion.h"
#include "defeditor/model/GridOrder.h"
#include "foundation/SmallValueHelpers.h"
#include "localdb/DeviceRecords.h"
#include "localdb/SysDB.h"

TDeviceVersionRecord* NewestDeviceVersion(const TDeviceRecord& device)
{
    TDeviceVersionRecord* newest = nullptr;
    for (int i = 0; i < device.Versions.Count(); ++i) {
        auto* version = static_cast<TDeviceVersionRecord*>(device.Versions.Get(i));
        if (!newest || VersionGreater(version->Version, newest->Version))
            newest = version;
    }
    return newest;
}

TDeviceRecord& TDevicesInfoList::DeviceOf(const TRecordRow& row)
{
    return *static_cast<TDeviceRecord*>(row.Record);
}

TDevicesInfoList::TDevicesInfoList(TVuskDrawGrid* grid, IDefinitionsEditor* editor)
    : TBrakvelExDrawGridList(grid, editor)
{
    OnCompare = TVuskCompareEvent(this, &TDevicesInfoList::CompareRows);
    WatchTable(SysDB->Devices.get());
}

bool TDevicesInfoList::DeleteItem(void* item)
{
    // One key must not take a device and the versions filed under it unasked: the grid asks what
    // the device's tree node asks.
    const auto* row = static_cast<TRecordRow*>(item);
    if (!row || !row->Record)
        return false;
    const TDeviceRecord& device = DeviceOf(*row);
    return ConfirmDeleteDevice(device) && DeviceDeleted(device, [&] { return DeleteRecordRow(item); });
}

TBaseTableList* TDevicesInfoList::RecordTable() const
{
    return SysDB->Devices.get();
}

TBaseRecordItem* TDevicesInfoList::CreateRecord() const
{
    return new TDeviceRecord;
}

TBrakvelExDrawGridList::TTextFields TDevicesInfoList::TextFields(TBaseListItem& record) const
{
    return {nullptr, &static_cast<TDeviceRecord&>(record).FK_MemoID, nullptr, nullptr};
}

void TDevicesInfoList::Refresh()
{
    TTableDevices& devices = *SysDB->Devices;
    Rebuild(devices.Count(), [&] {
        for (int i = 0; i < devices.Count(); ++i) {
            auto* device = static_cast<TDeviceRecord*>(devices.Get(i));
            auto* row = static_cast<TDeviceRow*>(AddRecordRow(device));
            row->NewestVersion = NewestDeviceVersion(*device);
        }
    });
}

int TDevicesInfoList::CompareRows(void* a, void* b)
{
    const TDeviceRecord& x = DeviceOf(*static_cast<TRecordRow*>(a));
    const TDeviceRecord& y = DeviceOf(*static_cast<TRecordRow*>(b));
    switch (SortColumnID(Grid)) {
    case 2:
        return CompareTextNoCase(x.Name, y.Name);
    case 1:
        return CompareNumbers(x.ID, y.ID);
    default:
        return 0;
    }
}
