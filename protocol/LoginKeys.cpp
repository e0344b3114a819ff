#include "protocol/LoginKeys.h"

#include "foundation/BrakvelRegistry.h"

#include <QByteArray>

namespace {

constexpr int PasswordKeyLength = 32;

// The key part the servers expect unless the setting says otherwise.
constexpr std::uint8_t DefaultPasswordKey[PasswordKeyLength] = {
    0x5B, 0x8E, 0x21, 0xD4, 0x07, 0x9A, 0x63, 0xF1, 0x3C, 0xB8, 0x42, 0x1D, 0xE6, 0x75, 0x0F, 0x98,
    0xA3, 0x2E, 0xC9, 0x54, 0x17, 0x8B, 0xF0, 0x6D, 0x31, 0xCA, 0x85, 0x4E, 0xB2, 0x09, 0x7C, 0xE3,
};

// Opens the viewer's settings key and tells whether it holds `name` with the type asked for.
bool HasSetting(TBrakvelRegistry& registry, const QString& name, sys::RegDataType type)
{
    return registry.OpenKey(ViewerSettingsKey, false) && registry.ValueExists(name) &&
           registry.GetDataType(name) == type;
}

QString KeySetting(const QString& name, const QString& fallback)
{
    TBrakvelRegistry registry(sys::KEY_READ);
    if (!HasSetting(registry, name, sys::RegDataType::String))
        return fallback;
    try {
        return registry.ReadString(name);
    } catch (const sys::ERegistryException&) {
        return fallback;
    }
}

} // namespace

QString DefaultKeyConnect()
{
    return KeySetting(QStringLiteral("KeyConnect"), QStringLiteral("61739"));
}

QString DefaultKeyWrite()
{
    return KeySetting(QStringLiteral("KeyWrite"), QStringLiteral("96284"));
}

QString DefaultKeyCanWrite()
{
    return KeySetting(QStringLiteral("KeyCanWrite"), QStringLiteral("96284"));
}

TByteBuffer LoginPasswordKey()
{
    TBrakvelRegistry registry(sys::KEY_READ);
    const QString name = QStringLiteral("PasswordKey");
    if (HasSetting(registry, name, sys::RegDataType::Binary)) {
        try {
            const QByteArray bytes = registry.ReadBinaryData(name);
            if (bytes.size() == PasswordKeyLength)
                return TByteBuffer::FromBytes(bytes.constData(), PasswordKeyLength);
        } catch (const sys::ERegistryException&) {
        }
    }
    return TByteBuffer::FromBytes(DefaultPasswordKey, PasswordKeyLength);
}
