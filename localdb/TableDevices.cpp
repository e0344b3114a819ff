/*
 * Keeps the list of devices in step with the Devices table, whose key is the device type itself
 * and can be edited. ID is the key of the stored row and PendingDeviceType the one to be written;
 * SaveRecord finds the row by the first and then stores the second. Loading runs inside the
 * version table's index when there is one, and deleting a device also deletes the versions filed
 * under its type.
 */
#include "localdb/DeviceRecords.h"
#include "localdb/DeviceListItem.h"

#include "localdb/RowFields.h"
#include "localdb/SysDB.h"
#include <stdexcept>
#include "platform/db/Table.h"

using namespace rowfields;

void LoadDeviceFromDataSet(TDeviceRecord& device, db::TDataSet& row)
{
    device.ID = Int(row, "DeviceType");
    device.PendingDeviceType = device.ID;
    device.Created = Date(row, "Created");
    device.Modified = Date(row, "Modified");
    device.Name = Text(row, "Name");
    device.FK_MemoID = Int(row, "FK_MemoID");
    ReadOptional(row, "ExportedDate", device.ExportedDate);
}

void TTableDevices::Load()
{
    Table->TableName = QStringLiteral("Devices");
    Table->IndexName = QStringLiteral("idxPrimary");
    // Refresh runs once per device, so the whole read is wrapped in WithIndex: the versions are
    // grouped once and not searched again for each device.
    const auto read = [&] {
        ReadRows([&] {
            Clear();
            for (; !Table->Eof(); Table->Next()) {
                auto device = std::make_unique<TDeviceRecord>();
                LoadDeviceFromDataSet(*device, *Table);
                device->Versions.Refresh();
                InsertSorted(device.release());
            }
        });
    };
    if (SysDB && SysDB->DeviceVersions)
        SysDB->DeviceVersions->WithIndex(read);
    else
        read();
}

bool TTableDevices::SaveRecord(TBaseListItem* record)
{
    auto* device = static_cast<TDeviceRecord*>(record);
    // A device type of 0 is refused before anything is written.
    if (device->PendingDeviceType == 0)
        return false;
    const std::int32_t givenID = device->ID;
    const bool written = WriteRow([&] {
        if (Table->Locate(QStringLiteral("DeviceType"), {device->ID})) {
            Table->Edit();
            device->Modified = rtl::Now();
        } else {
            Table->Insert();
            device->Created = rtl::Now();
            SetDate(*Table, "Created", device->Created);
        }
        // The change of key must follow Locate. With ID 5 and PendingDeviceType 9, row 5 is found
        // and rewritten as 9; if the write fails, ID returns to 5 so that the row can still be
        // found.
        device->ID = device->PendingDeviceType;
        SetInt(*Table, "DeviceType", device->ID);
        SetDate(*Table, "Modified", device->Modified);
        SetText(*Table, "Name", device->Name);
        SetInt(*Table, "FK_MemoID", device->FK_MemoID);
        WriteOptional(*Table, "ExportedDate", device->ExportedDate);
        Table->Post();
    });
    if (!written)
        device->ID = givenID;
    return written;
}

bool TTableDevices::DeleteRecord(TBaseListItem* record)
{
    auto* device = static_cast<TDeviceRecord*>(record);
    return DeleteRows([&] {
        if (!Table->Locate(QStringLiteral("DeviceType"), {device->ID}))
            return false;
        Table->Delete();
        DeleteOwnedMemo(device->FK_MemoID, device);
        // Its versions are filed under it: they go with it, in the same savepoint.
        if (TTableDeviceVersions* versions = SysDB ? SysDB->DeviceVersions.get() : nullptr)
            for (int i = versions->Count() - 1; i >= 0; --i)
                if (auto* version = static_cast<TDeviceVersionRecord*>(versions->Get(i));
                    version->DeviceType == device->ID && !versions->DeleteItem(version))
                    throw std::runtime_error("a version of the device was not deleted");
        return true;
    });
}

TDeviceRecord* GetDeviceListItem(const TTableDevices& list, int index)
{
    // The casts check nothing at run time; they rely on the list holding TDeviceRecord objects, as
    // Load inserts them.
    return static_cast<TDeviceRecord*>(static_cast<rtl::TObject*>(list.Get(index)));
}
