#pragma once

#include <functional>

class TDeviceRecord;

// Whether the device may go, and with it the versions filed under it: the question (text 2896)
// names it and, when it has versions, names them too. The device grid and the device's tree node
// ask here alike.
bool ConfirmDeleteDevice(const TDeviceRecord& device);
// Runs `erase`, the delete of the device with its versions, and tells the user when it fails
// (refused, or thrown because a version would not go): the file and the lists are then as they
// were. True when the device went.
bool DeviceDeleted(const TDeviceRecord& device, const std::function<bool()>& erase);
