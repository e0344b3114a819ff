#pragma once
#include "platform/sys/Registry.h"

#include <QString>

#include <cstdint>
#include <optional>

class TBrakvelRegistry;

// Reading the values of a server connection's keys with the shared settings registry: a value of
// another registry type than expected counts as absent, as the settings readers of the main
// window take it, so a damaged value never stops the load of a connection.

std::optional<QString> ReadTextValue(TBrakvelRegistry& registry, const QString& name);
std::optional<std::int32_t> ReadIntegerValue(TBrakvelRegistry& registry, const QString& name);
// An integer value; any non-zero value is true.
std::optional<bool> ReadBooleanValue(TBrakvelRegistry& registry, const QString& name);

// The session's registry roots as the platform's root keys, and back.
sys::HKEY RootKeyOfSession(int sessionRoot);
int SessionRootOfKey(sys::HKEY root);

// Closes the shared object's current key when it goes out of scope.
class TRegistryKeyCloser {
public:
    explicit TRegistryKeyCloser(TBrakvelRegistry* registry) : registry(registry) {}
    ~TRegistryKeyCloser();
    TRegistryKeyCloser(const TRegistryKeyCloser&) = delete;
    TRegistryKeyCloser& operator=(const TRegistryKeyCloser&) = delete;

private:
    TBrakvelRegistry* registry;
};
