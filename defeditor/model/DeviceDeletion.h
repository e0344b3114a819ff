#pragma once

class TDeviceRecord;

// Whether the device may go, and with it the versions filed under it: the question (text 2896)
// names it and, when it has versions, names them too. The device grid and the device's tree node
// ask here alike.
bool ConfirmDeleteDevice(const TDeviceRecord& device);
