#pragma once
#include <QString>

#include <cstdint>
#include <optional>

class QByteArray;
class TCryptedValue;
namespace rtl {
class Variant;
}

// The one login panel all sessions share: it queues the sessions that wait for a login and
// shows them one at a time. Result 0 while open, 1 when the user confirmed.
class ILoginPanel {
public:
    virtual ~ILoginPanel() = default;
    // 1 when the panel must be shown now.
    virtual int AddNeedsLogin(const void* session, const QString& serverName, const QString& fullName,
                              const QString& userName) = 0;
    virtual void Show() = 0;
    virtual void RemoveNeedsLogin(const void* session) = 0;
    // Says `text` on the panel while the session waits in it (empty: nothing).
    virtual void ShowStatus(const void* session, const QString& text) = 0;
    // True while any session waits in the panel.
    virtual bool HasWaiting() const = 0;
    virtual int Result() const = 0;
    virtual bool Showing() const = 0;
    virtual QString UserName() const = 0;
    // Hands the typed password over and wipes the panel's copy.
    virtual QString TakePassword() = 0;
    virtual bool RememberPassword() const = 0;
};

// What the sessions use of the application core and the main window: the application user and
// its last remembered login, the level selection, the login panel, the login settings, the XML
// settings and the main window's user notices. The core installs it; tests install a fake.
class IVuskSessionHost {
public:
    // Registry roots of the per-server keys.
    static constexpr int RootCurrentUser = 1;
    static constexpr int RootLocalMachine = 2;
    // Main-window notices about a user.
    static constexpr int UserLoggedOffNotice = 53;
    static constexpr int UserLockedNotice = 54;

    virtual ~IVuskSessionHost() = default;

    virtual QString AppUserName() const = 0;
    virtual QString AppUserFullName() const = 0;
    virtual void GetLastLogin(QString& userName, QString& fullName) const = 0;
    virtual void SetLastLogin(const QString& userName, const QString& fullName) = 0;
    // -1 when no level is selected.
    virtual std::int32_t LevelSelection() const = 0;
    virtual std::int32_t LocalUserLevel() const = 0;
    virtual bool Terminating() const = 0;

    // The remembered login shared by all servers.
    virtual TCryptedValue& SharedCredential() = 0;

    // The shared panel; created when `create` is set and there is none.
    virtual ILoginPanel* LoginPanel(bool create) = 0;
    virtual void FreeLoginPanel() = 0;

    // Form settings of form id 1 of the current user (the login's values).
    virtual std::optional<QString> ReadLoginSetting(const QString& name) const = 0;
    virtual void WriteLoginSetting(const QString& name, const QString& value) = 0;
    virtual void WriteLoginSettingBinary(const QString& name, const QByteArray& value) = 0;
    virtual void DeleteLoginSetting(const QString& name) = 0;
    // Writes a binary value into a server's key of form id 1 below the root; false when the key
    // cannot be opened.
    virtual bool WriteServerLoginValue(int root, std::int32_t serverID, const QString& name, const QByteArray& value) = 0;

    // The viewer's settings key below that root.
    virtual QString ViewerKeyPath(int root) const = 0;

    // The settings registry below a root, one full key path per call; the key is made when it is
    // missing (also for reading) and closed again. A host without a registry reads nothing and
    // writes nothing, as when a key cannot be opened.
    // Reads a text or integer value by its registry type; false when the key does not open or
    // the value is absent.
    virtual bool ReadRegistryValue(int /*root*/, const QString& /*keyPath*/, const QString& /*name*/,
                                   rtl::Variant& /*value*/)
    {
        return false;
    }
    // Writes by the value's type (integer, float, text or boolean).
    virtual void WriteRegistryValue(int /*root*/, const QString& /*keyPath*/, const QString& /*name*/,
                                    const rtl::Variant& /*value*/)
    {
    }
    virtual void DeleteRegistryValue(int /*root*/, const QString& /*keyPath*/, const QString& /*name*/) {}
    // Empty when the key does not open or the value is absent or empty.
    virtual QByteArray ReadRegistryBinary(int root, const QString& keyPath, const QString& name);
    virtual void WriteRegistryBinary(int /*root*/, const QString& /*keyPath*/, const QString& /*name*/,
                                     const QByteArray& /*value*/)
    {
    }
    // The application user's setting that desktops keep their size and place.
    virtual bool RememberDesktopLocation() const { return false; }
    virtual QString ReadXmlSetting(const QString& section, const QString& key) const = 0;
    virtual void ShowUserNotice(int notice, const QString& userName) = 0;
};

// The installed host, or null (then sessions log in only with what they are given).
IVuskSessionHost* VuskSessionHost();
void SetVuskSessionHost(IVuskSessionHost* host);
