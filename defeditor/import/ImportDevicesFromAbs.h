#pragma once
namespace db {
class TDatabase;
}

class IDefinitionsEditor;

// Merges the devices and device versions of a device export file (open as `file`) into the local
// definitions: a device by its type, a version by its version number within the device; a match
// is overwritten, the rest added, nothing deleted; memos come along. A file without "Devices" or
// "DeviceVersions" is refused with an EImportError that says "Wrong import file selected." and
// names it; it changes nothing. Whole or not at all, as the application import.
void ImportDevicesFromAbs(IDefinitionsEditor* editor, db::TDatabase& file);
