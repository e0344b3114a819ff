#pragma once
#include "platform/sys/Registry.h"

// True when `key` is empty or does not begin with a backslash.
bool IsRelative(const QString& key);

// The registry object for all of the program's settings. A key that is only opened, not created,
// is opened with read access whatever the object's access mask, so reading settings never needs
// write permission; write access is asked only where a key is created.
class TBrakvelRegistry : public sys::TRegistry {
public:
    using sys::TRegistry::TRegistry;

    // Opens `key` with the object's access mask; the handle belongs to the caller; 0 on failure.
    sys::HKEY GetKey(const QString& key);
    // Whether `key` opens with read access; the access mask is left as it was.
    bool KeyExistsReadOnly(const QString& key);
    // With `create` and a non-empty key: create or open it with the object's access mask.
    // Otherwise: open the existing key with read access. An empty key is the base key itself.
    bool OpenKey(const QString& key, bool create);
    // OpenKey with a registry-view flag added to the read access: view 1 adds KEY_WOW64_32KEY,
    // 2 KEY_WOW64_64KEY, 3 both. With `create` the key is created as by OpenKey, with the view flags.
    bool OpenKeyView(const QString& key, bool create, int view);
};
