/*
 * Reads typed registry values, where a value of the wrong type comes back as an empty optional,
 * and translates between the session's root numbers and the platform's root keys.
 */
#include "app/explorer/ServerRegistryValues.h"

#include "client/VuskSessionHost.h"
#include "foundation/BrakvelRegistry.h"

std::optional<QString> ReadTextValue(TBrakvelRegistry& registry, const QString& name)
{
    if (registry.GetDataType(name) != sys::RegDataType::String)
        return std::nullopt;
    return registry.ReadString(name);
}

std::optional<std::int32_t> ReadIntegerValue(TBrakvelRegistry& registry, const QString& name)
{
    if (registry.GetDataType(name) != sys::RegDataType::Integer)
        return std::nullopt;
    return registry.ReadInteger(name);
}

std::optional<bool> ReadBooleanValue(TBrakvelRegistry& registry, const QString& name)
{
    // Goes through the integer reader: 2 gives true and 0 false, while the text "1" counts as
    // absent.
    const std::optional<std::int32_t> value = ReadIntegerValue(registry, name);
    if (!value)
        return std::nullopt;
    return *value != 0;
}

sys::HKEY RootKeyOfSession(int sessionRoot)
{
    // Every number other than the current user's root means the local machine.
    return sessionRoot == IVuskSessionHost::RootCurrentUser ? sys::HKEY_CURRENT_USER : sys::HKEY_LOCAL_MACHINE;
}

int SessionRootOfKey(sys::HKEY root)
{
    return root == sys::HKEY_CURRENT_USER ? IVuskSessionHost::RootCurrentUser : IVuskSessionHost::RootLocalMachine;
}

TRegistryKeyCloser::~TRegistryKeyCloser()
{
    if (registry)
        registry->CloseKey();
}
