#pragma once
#include <QString>

#include <cstdint>

class TDeviceRecord;

// The export of one device definition to a definitions database of its own: its `Devices` row,
// its `DeviceVersions` rows, their memos and the texts of the versions' manual pages, with empty
// `Memos`, `Texts` and `Images` tables made first. The file is written beside the chosen one and
// put in its place once whole; the device's export date is stamped with it (so the exported row
// carries it) and put back when nothing was written.

// The command: asks for the file (proposing the device's name, the database form only), then
// exports to it.
void ExportDeviceDefinition(TDeviceRecord& device);
// True when the file was written; a name of another form or a failure writes and stamps nothing
// and tells the user.
bool ExportDeviceToFile(TDeviceRecord& device, const QString& path);
