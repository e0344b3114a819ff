/*
 * Reads and writes viewer settings through one shared registry object, whose root, access and open
 * key are state common to all callers. The form functions fetch that object, open the form's key
 * and then handle one value. Because each open replaces the key in use, a caller must finish with
 * its key before another function here opens one.
 */
#include "app/core/SettingsRegistry.h"

#include "platform/rtl/Utf8AnsiText.h"

#include <QtEndian>

#include <memory>

namespace {

std::unique_ptr<TBrakvelRegistry> sharedRegistry;

const QString ViewerKey = QStringLiteral("\\Software\\Brakvel\\ZURAROVO\\Viewer");
// Must stay below ViewerKey, which has to be initialised before it is copied.
QString machineViewerKey = ViewerKey;

} // namespace

TBrakvelRegistry* GetSettingsRegistry()
{
    if (!sharedRegistry)
        sharedRegistry = std::make_unique<TBrakvelRegistry>();
    // Set on every call, since OpenGeneralSettingsKey may have left the object on another root.
    sharedRegistry->SetRootKey(sys::HKEY_CURRENT_USER);
    sharedRegistry->SetAccess(sys::KEY_ALL_ACCESS);
    return sharedRegistry.get();
}

void SetMachineViewerKey(const QString& path)
{
    machineViewerKey = path.isEmpty() ? ViewerKey : path;
}

void FreeSettingsRegistry()
{
    // Pointers handed out earlier end here; the next GetSettingsRegistry makes a new object.
    sharedRegistry.reset();
}

QString GetRegKeyViewer(sys::HKEY root)
{
    if (root != sys::HKEY_CURRENT_USER && root != sys::HKEY_LOCAL_MACHINE)
        throw rtl::Exception("GetRegKeyViewer(); Bad Rootkey parameter");
    return root == sys::HKEY_LOCAL_MACHINE ? machineViewerKey : ViewerKey;
}

bool OpenGeneralSettingsKey(TBrakvelRegistry* registry, const QString& subPath, bool canCreate, sys::HKEY root)
{
    if (!registry)
        return false;
    registry->SetRootKey(root);
    return registry->OpenKey(GetRegKeyViewer(root) + QStringLiteral("\\General\\") + subPath, canCreate);
}

bool OpenFormSettingsKey(TBrakvelRegistry* registry, std::int32_t formId, bool canCreate, sys::HKEY root)
{
    // Form 12 of the current user gives "\Software\Brakvel\ZURAROVO\Viewer\General\Forms\12".
    return OpenGeneralSettingsKey(registry, QStringLiteral("Forms\\") + QString::number(formId), canCreate, root);
}

bool ReadRegistryValue(TBrakvelRegistry* registry, const QString& name, rtl::Variant& value)
{
    // The stored type alone decides, so a boolean written as 1 comes back as the integer 1.
    switch (registry->GetDataType(name)) {
    case sys::RegDataType::String:
        value = registry->ReadString(name);
        return true;
    case sys::RegDataType::Integer:
        value = registry->ReadInteger(name);
        return true;
    default:
        return false;
    }
}

void WriteRegistryValue(TBrakvelRegistry* registry, const QString& name, const rtl::Variant& value)
{
    if (const auto* number = value.TryGet<std::int32_t>())
        registry->WriteInteger(name, *number);
    else if (const auto* flag = value.TryGet<bool>())
        registry->WriteBool(name, *flag);
    else if (const auto* real = value.TryGet<double>()) {
        QByteArray bytes(sizeof(double), Qt::Uninitialized);
        // A fixed byte order keeps the stored bytes the same on every processor.
        qToLittleEndian(*real, bytes.data());
        registry->WriteBinaryData(name, bytes);
    } else if (const auto* text = value.TryGet<QString>())
        registry->WriteString(name, *text);
}

void WriteRegistryValue(TBrakvelRegistry* registry, const QString& name, const TOleString& value)
{
    registry->WriteString(name, rtl::EncodeUtf8AsAnsi(value.Text));
}

void WriteFormSetting(std::int32_t formId, const QString& name, const rtl::Variant& value)
{
    TBrakvelRegistry* registry = GetSettingsRegistry();
    // Creates the key when missing; if it does not open, the value is dropped without notice.
    if (OpenFormSettingsKey(registry, formId, true))
        WriteRegistryValue(registry, name, value);
}

bool ReadFormSetting(std::int32_t formId, const QString& name, rtl::Variant& value)
{
    TBrakvelRegistry* registry = GetSettingsRegistry();
    if (!OpenFormSettingsKey(registry, formId, false))
        return false;
    // The result is kept so that the key can be closed before returning.
    const bool found = ReadRegistryValue(registry, name, value);
    registry->CloseKey();
    return found;
}

void DeleteFormSetting(std::int32_t formId, const QString& name)
{
    TBrakvelRegistry* registry = GetSettingsRegistry();
    // The first open finds out whether the key exists, so deleting never creates an empty one; the
    // second reopens it for writing.
    if (OpenFormSettingsKey(registry, formId, false) && OpenFormSettingsKey(registry, formId, true))
        registry->DeleteValue(name);
}
