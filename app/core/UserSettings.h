#pragma once
#include "platform/rtl/Variant.h"

#include <QString>

#include <cstdint>
#include <memory>
#include <vector>

// The settings of one user, stored below "\General\Users\<user name>" (the nameless user, the
// empty name or one blank, directly in "\General\Users").
struct TUserSettings {
    // Zero and empty as made; `LoadUserSettings` puts in the defaults.
    QString UserName;
    std::int32_t LanguageID = 0;
    std::int32_t LocaleID = 0;
    QString PressureScaleText;
    std::int32_t PressureScaleIndex = 0;
    std::int32_t TemperatureScale = 0;
    bool ShowHints = false;
    std::int32_t TreeWidth = 0;
    std::int32_t DefaultUserLevel = 0;
    bool DefaultMgmtMode = false;
    std::int32_t SavedUserLevel = 0;
    std::uint32_t DefaultFormServerID = 0;
    std::int32_t DefaultFormID = 0;
    QString FullName;
    std::int32_t StartMenuTag = 0; // kept by the main window, never stored
    void* TreeFilter = nullptr;    // the main window's explorer filter, not owned, never stored
    bool RememDesktopLoc = false;

    // Every field but the pressure scale text and index (which a switch does not carry).
    void AssignExceptPressure(const TUserSettings& source);
};

// The settings of the user in charge; the rest of the program reads and changes its fields.
extern TUserSettings CurrentUserSettings;
// The records of the users met while the viewer runs, at most one per name; made and freed by
// the main window.
extern std::vector<std::unique_ptr<TUserSettings>> UserSettingsList;
// "DefaultUserLevel" of the last loaded record that had it.
extern std::int32_t DefaultUserLevel;
// The granted level: the highest level chosen without a password where the server does not
// manage levels (20 at start, 50 in management mode, a raised level for a while).
extern std::int32_t StationUserLevel;
// The effective level last announced on channel 1 code 2; kept by the main window.
extern std::int32_t EffectiveUserLevel;

// The record of the name (one blank is the nameless user), or null.
TUserSettings* FindUserSettings(const QString& name);
// Adds and loads the record of a name not yet in the list; false (nothing changed) otherwise.
bool AddUserSettings(const QString& name, const QString& fullName);
// Fills the record from the registry over its defaults. A user without a key of his own gets the
// nameless user's values; a value of the wrong kind counts as absent.
void LoadUserSettings(TUserSettings& record, const QString& name);

// One value of a user's key: false when the key does not exist, else true whether or not the
// value was found.
bool ReadUserSetting(const QString& name, const QString& valueName, rtl::Variant& value);
void WriteUserSetting(const QString& name, const QString& valueName, const rtl::Variant& value);
// Here a name of one blank is a user of that name, not the nameless user.
void DeleteUserSettingValue(const QString& name, const QString& valueName);

// Makes the record of `name` current: the current record is kept in the list first; leaving a
// named user for the nameless one needs `force`. Raises channel 1 code 1 when the language
// changed and code 8 with the new name.
void SwitchUserSettings(const QString& name, bool force);
// Writes the tree width of a user's record and drops the record.
void RemoveUserSettings(const QString& name);
