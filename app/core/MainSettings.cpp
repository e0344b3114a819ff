#include "app/core/MainSettings.h"

#include "app/core/SettingsRegistry.h"

const QString LegacySettingsKey = QStringLiteral("\\Software\\Taskel\\Okrivel");

namespace {

constexpr std::int32_t MainFormID = 1;

// True when the copy was not needed or succeeded.
bool CopyLegacyKey(TBrakvelRegistry* registry, sys::HKEY root)
{
    registry->SetAccess(sys::KEY_READ);
    registry->SetRootKey(root);
    const QString viewerKey = GetRegKeyViewer(root);
    if (registry->KeyExists(viewerKey) || !registry->KeyExists(LegacySettingsKey))
        return true;
    registry->SetAccess(sys::KEY_ALL_ACCESS);
    registry->MoveKey(LegacySettingsKey, viewerKey, false);
    registry->SetAccess(sys::KEY_READ);
    return registry->KeyExists(viewerKey);
}

} // namespace

void MigrateLegacySettingsKey()
{
    TBrakvelRegistry* registry = GetSettingsRegistry();
    CopyLegacyKey(registry, sys::HKEY_CURRENT_USER);
    bool copied = false;
    try {
        copied = CopyLegacyKey(registry, sys::HKEY_LOCAL_MACHINE);
    } catch (const std::exception&) {
        copied = false;
    }
    if (!copied)
        SetMachineViewerKey(LegacySettingsKey);
    registry->CloseKey();
}

void MoveFormValueToUsers(const QString& name)
{
    TBrakvelRegistry* registry = GetSettingsRegistry();
    // Opened with creation allowed only once it is known to exist: the key is written to.
    if (!OpenFormSettingsKey(registry, MainFormID, false))
        return;
    // A value that does not read as text or number stays where it is.
    rtl::Variant value;
    if (!ReadRegistryValue(registry, name, value)) {
        registry->CloseKey();
        return;
    }
    OpenFormSettingsKey(registry, MainFormID, true);
    registry->DeleteValue(name);
    if (OpenGeneralSettingsKey(registry, QStringLiteral("Users"), true) && !registry->ValueExists(name))
        WriteRegistryValue(registry, name, value);
    registry->CloseKey();
}

void MoveLegacyFormValues()
{
    for (const char* name : {"LanguageID", "TreeWidth", "TemperatureScale", "DefaultUserLevel", "DefaultMgmtMode"})
        MoveFormValueToUsers(QString::fromLatin1(name));
}
