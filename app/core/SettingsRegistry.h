#pragma once
#include "foundation/BrakvelRegistry.h"
#include "platform/rtl/Variant.h"

#include <QString>

#include <cstdint>

// The viewer's settings below "\Software\Brakvel\ZURAROVO\Viewer": one shared registry object,
// opened on one key at a time, and the operations through which every part reads and writes its
// settings below "\General\".

// The shared object, made on first use; each call puts it on the current user's root with full
// access. Callers open one key, and close it when done.
TBrakvelRegistry* GetSettingsRegistry();
// Frees the shared object when it was made (the core unit's shut-down).
void FreeSettingsRegistry();

// The viewer key of a root; any root but the current user's and the machine's raises
// "GetRegKeyViewer(); Bad Rootkey parameter".
QString GetRegKeyViewer(sys::HKEY root);
// Where the machine's viewer values are read for the rest of the run (empty: the viewer key).
void SetMachineViewerKey(const QString& path);

// Opens viewer key + "\General\" + subPath of `root` (created when `canCreate`; otherwise for
// reading only). False for a null registry or a key that does not open.
bool OpenGeneralSettingsKey(TBrakvelRegistry* registry, const QString& subPath, bool canCreate,
                            sys::HKEY root = sys::HKEY_CURRENT_USER);
// The same for "\General\Forms\" + the decimal form id.
bool OpenFormSettingsKey(TBrakvelRegistry* registry, std::int32_t formId, bool canCreate,
                         sys::HKEY root = sys::HKEY_CURRENT_USER);

// A text value gives a text, an integer value an integer; true. A missing value or one of
// another type gives false and leaves `value` as it was.
bool ReadRegistryValue(TBrakvelRegistry* registry, const QString& name, rtl::Variant& value);

// Writes by the value's type: integer and boolean as an integer (0 or 1), double as 8 binary
// bytes, text unchanged; an empty value or a date-time writes nothing.
void WriteRegistryValue(TBrakvelRegistry* registry, const QString& name, const rtl::Variant& value);

// A name kept in an 8-bit place (see rtl::EncodeUtf8AsAnsi): written as the bytes of its UTF-8
// form, each taken as one character.
struct TOleString {
    QString Text;
};
void WriteRegistryValue(TBrakvelRegistry* registry, const QString& name, const TOleString& value);

// Per-form values below "\General\Forms\<form id>". WriteFormSetting and DeleteFormSetting leave
// their key open until the shared object's next open.
void WriteFormSetting(std::int32_t formId, const QString& name, const rtl::Variant& value);
bool ReadFormSetting(std::int32_t formId, const QString& name, rtl::Variant& value);
void DeleteFormSetting(std::int32_t formId, const QString& name);
