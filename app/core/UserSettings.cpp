/*
 * Keeps user settings at three levels: registry keys, one record per user in UserSettingsList, and
 * CurrentUserSettings, a copy by value that takes the running changes. AddUserSettings fills a new
 * record from the registry. SwitchUserSettings saves the copy into the old user's record, copies
 * the new record over it and then raises the events. Changes kept in a record do not reach the
 * registry by themselves: that takes WriteUserSetting, which RemoveUserSettings calls for the tree
 * width. Loading a record can also change the global station and default levels.
 */
#include "app/core/UserSettings.h"

#include "app/core/EventChannels.h"
#include "app/core/SettingsRegistry.h"
#include "app/core/VuskCore.h"

#include <algorithm>
#include <optional>

TUserSettings CurrentUserSettings;
std::vector<std::unique_ptr<TUserSettings>> UserSettingsList;
std::int32_t DefaultUserLevel = 0;
std::int32_t StationUserLevel = 0;
std::int32_t EffectiveUserLevel = 0;

namespace {

const QString UsersKey = QStringLiteral("Users");

bool IsNameless(const QString& name)
{
    return name.isEmpty() || name == QLatin1String(" ");
}

// Both the empty name and one blank give "Users"; a name such as "Anna" gives "Users\Anna".
QString UserKeyPath(const QString& name)
{
    return IsNameless(name) ? UsersKey : UsersKey + QLatin1Char('\\') + name;
}

// The value as an integer; a text that is no number counts as absent.
std::optional<std::int32_t> ReadInteger(TBrakvelRegistry* registry, const QString& valueName)
{
    rtl::Variant value;
    if (!ReadRegistryValue(registry, valueName, value))
        return std::nullopt;
    try {
        return value.ToInt32();
    } catch (const rtl::Exception&) {
        return std::nullopt;
    }
}

std::optional<bool> ReadFlag(TBrakvelRegistry* registry, const QString& valueName)
{
    const auto number = ReadInteger(registry, valueName);
    // An absent value stays absent instead of turning into false, so the caller can keep its
    // default.
    return number ? std::optional<bool>(*number != 0) : std::nullopt;
}

// The names, both user level fields, the pressure text and the tree filter are left alone, so what
// the caller put there before loading survives.
void ResetToDefaults(TUserSettings& record)
{
    record.LanguageID = 1;
    record.LocaleID = 1043;
    record.DefaultMgmtMode = false;
    record.RememDesktopLoc = false;
    record.ShowHints = true;
    record.TemperatureScale = -1;
    record.TreeWidth = 153;
    record.DefaultFormID = -1;
    record.DefaultFormServerID = 0xFFFFFFFF;
    record.StartMenuTag = 5;
    record.PressureScaleIndex = 0;
}

void ReadValues(TBrakvelRegistry* registry, TUserSettings& record)
{
    // Each field is assigned only when its value could be read; otherwise the default set before
    // this call remains.
    if (auto v = ReadInteger(registry, QStringLiteral("LanguageID")))
        record.LanguageID = *v;
    if (auto v = ReadFlag(registry, QStringLiteral("DefaultMgmtMode")))
        record.DefaultMgmtMode = *v;
    if (auto v = ReadFlag(registry, QStringLiteral("ShowHints")))
        record.ShowHints = *v;
    if (auto v = ReadInteger(registry, QStringLiteral("TemperatureScale")))
        record.TemperatureScale = *v;
    if (auto v = ReadInteger(registry, QStringLiteral("TreeWidth")))
        record.TreeWidth = *v;
    if (auto v = ReadFlag(registry, QStringLiteral("RememDesktopLoc")))
        record.RememDesktopLoc = *v;
    if (auto v = ReadInteger(registry, QStringLiteral("DefaultFormID")))
        record.DefaultFormID = *v;
    // The number is read as signed, and the cast restores the unsigned one: a stored -1 becomes
    // 0xFFFFFFFF, which is also the default.
    if (auto v = ReadInteger(registry, QStringLiteral("DefaultFormServerID")))
        record.DefaultFormServerID = static_cast<std::uint32_t>(*v);
    // Management mode takes the station to level 50, keeping the level it had for later; a stored
    // default level still decides the record's own.
    if (record.DefaultMgmtMode) {
        // The station level has to be saved before it is overwritten with 50: at level 20 the
        // record keeps 20. Once the current user holds a saved level, the record's own is not
        // touched.
        if (CurrentUserSettings.SavedUserLevel == 0)
            record.SavedUserLevel = StationUserLevel;
        StationUserLevel = 50;
        record.DefaultUserLevel = 50;
    }
    // This must come after the management mode step so that a stored 30 replaces the 50. Only a
    // stored value reaches the global default level; the 50 does not.
    if (auto v = ReadInteger(registry, QStringLiteral("DefaultUserLevel"))) {
        record.DefaultUserLevel = *v;
        DefaultUserLevel = *v;
    }
    rtl::Variant pressure;
    if (ReadRegistryValue(registry, QStringLiteral("PressureScale"), pressure)) {
        // A text is kept as it is, and a number is turned into text, so 2 becomes "2". The index
        // then changes from its default 0 to -1, which tells that the text came from the registry.
        const auto* text = pressure.TryGet<QString>();
        record.PressureScaleText = text ? *text : QString::number(pressure.ToInt32());
        record.PressureScaleIndex = -1;
    }
}

// The comparison is exact, including case. The list holds owning pointers, so the returned record
// stays in place when the list grows and is valid until it is erased.
TUserSettings* FindExact(const QString& name)
{
    for (const auto& record : UserSettingsList)
        if (record->UserName == name)
            return record.get();
    return nullptr;
}

// Keeps the current user's changes in his record before another record takes over.
void StoreCurrentIntoRecord()
{
    // When the current user has no record in the list, nothing is saved.
    if (TUserSettings* record = FindUserSettings(CurrentUserSettings.UserName))
        record->AssignExceptPressure(CurrentUserSettings);
}

} // namespace

void TUserSettings::AssignExceptPressure(const TUserSettings& source)
{
    // The two pressure fields are set aside around a whole assignment, so a field added to the
    // struct later is carried over without a change here.
    const QString text = PressureScaleText;
    const std::int32_t index = PressureScaleIndex;
    *this = source;
    PressureScaleText = text;
    PressureScaleIndex = index;
}

TUserSettings* FindUserSettings(const QString& name)
{
    return FindExact(name == QLatin1String(" ") ? QString() : name);
}

bool AddUserSettings(const QString& name, const QString& fullName)
{
    if (FindUserSettings(name))
        return false;
    auto record = std::make_unique<TUserSettings>();
    record->UserName = name;
    record->FullName = fullName;
    // Set before loading, which replaces it only for management mode or a stored level. If it
    // stays -1, GetEffectiveUserLevel falls back to the last announced level.
    record->DefaultUserLevel = -1;
    LoadUserSettings(*record, name);
    UserSettingsList.push_back(std::move(record));
    return true;
}

void LoadUserSettings(TUserSettings& record, const QString& name)
{
    // The defaults come first, so the record is usable even when the key cannot be opened.
    ResetToDefaults(record);
    TBrakvelRegistry* registry = GetSettingsRegistry();
    if (!OpenGeneralSettingsKey(registry, UsersKey, true))
        return;
    // A user without a key of his own reads the nameless user's values.
    if (!IsNameless(name) && registry->KeyExistsReadOnly(name))
        registry->OpenKey(name, false);
    ReadValues(registry, record);
    registry->CloseKey();
}

bool ReadUserSetting(const QString& name, const QString& valueName, rtl::Variant& value)
{
    TBrakvelRegistry* registry = GetSettingsRegistry();
    if (!OpenGeneralSettingsKey(registry, UserKeyPath(name), false))
        return false;
    ReadRegistryValue(registry, valueName, value);
    registry->CloseKey();
    return true;
}

void WriteUserSetting(const QString& name, const QString& valueName, const rtl::Variant& value)
{
    TBrakvelRegistry* registry = GetSettingsRegistry();
    // The caller is not told when the key cannot be opened; the value is then not written.
    if (!OpenGeneralSettingsKey(registry, UserKeyPath(name), true))
        return;
    WriteRegistryValue(registry, valueName, value);
    registry->CloseKey();
}

void DeleteUserSettingValue(const QString& name, const QString& valueName)
{
    const QString path = name.isEmpty() ? UsersKey : UsersKey + QLatin1Char('\\') + name;
    TBrakvelRegistry* registry = GetSettingsRegistry();
    registry->SetAccess(sys::KEY_ALL_ACCESS);
    // The first open fails for a key that does not exist, so the second open and the deletion are
    // reached only for an existing one.
    if (OpenGeneralSettingsKey(registry, path, false) && OpenGeneralSettingsKey(registry, path, true))
        registry->DeleteValue(valueName);
    registry->CloseKey();
}

void SwitchUserSettings(const QString& name, bool force)
{
    if (name == CurrentUserSettings.UserName)
        return;
    // Saving comes before the checks below, so the current changes are kept even when the switch
    // is then refused.
    StoreCurrentIntoRecord();
    if (name.isEmpty() && !CurrentUserSettings.UserName.isEmpty() && !force)
        return;
    TUserSettings* record = FindUserSettings(name);
    if (!record)
        return;
    // Must be read before the assignment, which overwrites the language.
    const std::int32_t oldLanguage = CurrentUserSettings.LanguageID;
    CurrentUserSettings.AssignExceptPressure(*record);
    if (CurrentUserSettings.LanguageID != oldLanguage) {
        // The core takes the new language before the event goes out, so listeners that fetch texts
        // from it get the new ones. Without a core only the event is raised.
        if (VuskCore)
            VuskCore->SetLanguage(CurrentUserSettings.LanguageID);
        NotifyEvent(0, 1, 1, 0);
    }
    // The argument points at the new name as a null-terminated UTF-16 text.
    static const char16_t emptyName[] = u"";
    // The pointer leads into the current user's own name string and is valid only until that
    // string changes; a listener that needs the name for longer must copy it.
    const char16_t* characters =
        CurrentUserSettings.UserName.isEmpty() ? emptyName
                                               : reinterpret_cast<const char16_t*>(CurrentUserSettings.UserName.utf16());
    NotifyEvent(0, 1, 8, reinterpret_cast<std::intptr_t>(characters));
}

void RemoveUserSettings(const QString& name)
{
    const QString& current = CurrentUserSettings.UserName;
    // With "Anna" current, removing "Ben" first saves her changes into her record, while removing
    // "Anna" or one blank skips that step.
    if (!(name == current || (!current.isEmpty() && name == QLatin1String(" "))))
        StoreCurrentIntoRecord();
    const auto it = std::find_if(UserSettingsList.begin(), UserSettingsList.end(),
                                 [&](const auto& record) { return record->UserName == name; });
    if (it == UserSettingsList.end())
        return;
    // The width is read from the record, so it must be written before the erase frees it.
    WriteUserSetting(name, QStringLiteral("TreeWidth"), (*it)->TreeWidth);
    UserSettingsList.erase(it);
}
