/*
 * Ties each station password to a registry value name and a built-in default, then compares an
 * entry with it or prompts for it. The registry is read again at each check, so a changed value
 * counts from the next one.
 */
#include "app/mainwindow/StationPasswords.h"

#include "app/core/MessageDialogs.h"
#include "app/core/SettingsRegistry.h"
#include "app/core/VuskCore.h"

namespace {

struct TPasswordSetting {
    const char* ValueName;
    const char* Default;
};

// The value names are what an installation has set in its registry: after a renaming, the old
// value would no longer be found.
TPasswordSetting SettingOf(TStationPassword which)
{
    switch (which) {
    case TStationPassword::Administrator:
        return {"AdministratorPassword", "brosk"};
    case TStationPassword::Developer:
        return {"DeveloperPassword", "quintar"};
    case TStationPassword::UserLevel:
        return {"UserLevelPassword", "tovek"};
    case TStationPassword::ManagementMode:
        return {"ManagementModePassword", "quibral"};
    }
    return {"", ""};
}

// A registry object of its own: the shared one may be open on another key of the caller.
QString ReadPassword(TStationPassword which)
{
    const TPasswordSetting setting = SettingOf(which);
    const QString name = QString::fromLatin1(setting.ValueName);
    QString password;
    TBrakvelRegistry registry;
    registry.SetRootKey(sys::HKEY_LOCAL_MACHINE);
    // The false keeps a missing key from being created; the password then stays empty and the
    // default applies.
    if (registry.OpenKey(GetRegKeyViewer(sys::HKEY_LOCAL_MACHINE), false)) {
        if (registry.GetDataType(name) == sys::RegDataType::String)
            password = registry.ReadString(name);
        registry.CloseKey();
    }
    // An empty password would let anyone in with an empty answer.
    return password.isEmpty() ? QString::fromLatin1(setting.Default) : password;
}

} // namespace

QString StationPasswordValueName(TStationPassword which)
{
    return QString::fromLatin1(SettingOf(which).ValueName);
}

bool StationPasswordMatches(TStationPassword which, const QString& entered)
{
    return PasswordEntryMatches(entered, ReadPassword(which), QString());
}

bool AskStationPassword(TStationPassword which, bool* refused)
{
    // The expected password is read before the prompt opens, so a change made while it is showing
    // has no effect on that prompt.
    return InputPasswordDialog(CoreText(130), CoreText(131), ReadPassword(which), QString(), refused);
}
