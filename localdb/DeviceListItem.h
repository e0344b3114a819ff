#pragma once

class TDeviceRecord;
class TTableDevices;

// Item `index` of the device list as a device record; an index outside the list raises the list's
// `EListError`.
TDeviceRecord* GetDeviceListItem(const TTableDevices& list, int index);
