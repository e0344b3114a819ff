/*
 * Stands in for the login panel, the stored settings and the registry that sessions use, keeping
 * everything in public fields and maps. A test sets the fields, lets a session call in through the
 * host registered by the constructor, and reads the results back from the same members. The panel
 * is made on the first request that asks for creation and belongs to the host. Settings, server
 * values and registry values are kept in separate maps, so a write to one is not seen through
 * another.
 */
#pragma once
#include "client/VuskSessionHost.h"
#include "foundation/CryptedValue.h"
#include "platform/rtl/Variant.h"

#include <QByteArray>
#include <QString>
#include <map>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

// The shared login panel: a test decides what the user types and when the panel closes.
class FakeLoginPanel : public ILoginPanel {
public:
    struct Waiting {
        // Serves as an identity for RemoveNeedsLogin; it is compared, never followed.
        const void* Session;
        QString ServerName, FullName, UserName;
    };
    std::vector<Waiting> Queue;
    int Shows = 0;
    // Stays 0 until Confirm sets it to 1 or a test assigns another value.
    int ResultValue = 0;
    bool ShowingNow = false;
    QString TypedUser;
    QString TypedPassword;
    bool Remember = false;
    QString Status;

    int AddNeedsLogin(const void* session, const QString& serverName, const QString& fullName,
                      const QString& userName) override
    {
        Queue.push_back({session, serverName, fullName, userName});
        // Answers 1 just for the entry that finds the queue empty: the first session gets 1, a
        // second one 0. Once the queue has been emptied, the next session gets 1 again.
        return Queue.size() == 1 ? 1 : 0;
    }
    void Show() override
    {
        ++Shows;
        // Stays true until a test clears it or the panel is freed; Confirm does not touch it.
        ShowingNow = true;
    }
    void RemoveNeedsLogin(const void* session) override
    {
        // Removes each entry of this session, even if it was added twice. An unknown session
        // changes nothing.
        std::erase_if(Queue, [session](const Waiting& w) { return w.Session == session; });
    }
    // Keeps the latest text alone, whichever session it came from.
    void ShowStatus(const void*, const QString& text) override { Status = text; }
    bool HasWaiting() const override { return !Queue.empty(); }
    int Result() const override { return ResultValue; }
    bool Showing() const override { return ShowingNow; }
    QString UserName() const override { return TypedUser; }
    // Taking the password clears the band's edit, as the real band does.
    QString TakePassword() override { return std::exchange(TypedPassword, QString()); }
    bool RememberPassword() const override { return Remember; }
    // The user confirms with that name and password.
    void Confirm(const QString& user, const QString& password)
    {
        TypedUser = user;
        TypedPassword = password;
        // Changes the result but neither the queue nor ShowingNow: waiting sessions stay queued
        // until they are removed.
        ResultValue = 1;
    }
};

// The application core and main window as the sessions see them. Installed for its lifetime.
class FakeSessionHost : public IVuskSessionHost {
public:
    FakeSessionHost() { SetVuskSessionHost(this); }
    // Clears the registration whichever host set it, so hosts must not overlap. The members still
    // exist at this point, as they are destroyed after the body has run.
    ~FakeSessionHost() override { SetVuskSessionHost(nullptr); }

    QString AppUser, AppFullName, LastUser, LastFullName;
    std::int32_t Selection = -1;
    std::int32_t LocalLevel = 20;
    bool Ending = false;
    // SharedCredential returns a reference to this object, so what a session writes there is
    // visible to the test and to other sessions.
    TCryptedValue Shared;
    std::unique_ptr<FakeLoginPanel> Panel;
    int PanelsMade = 0;
    // Counts calls of FreeLoginPanel, including calls made when there is no panel, so it can
    // exceed PanelsMade.
    int PanelsFreed = 0;
    std::map<QString, QString> Settings;
    std::map<QString, QByteArray> BinarySettings;
    std::map<QString, QByteArray> ServerValues;
    std::map<QString, QString> Xml;
    std::vector<std::pair<int, QString>> Notices;

    QString AppUserName() const override { return AppUser; }
    QString AppUserFullName() const override { return AppFullName; }
    void GetLastLogin(QString& userName, QString& fullName) const override
    {
        userName = LastUser;
        fullName = LastFullName;
    }
    void SetLastLogin(const QString& userName, const QString& fullName) override
    {
        LastUser = userName;
        LastFullName = fullName;
    }
    std::int32_t LevelSelection() const override { return Selection; }
    std::int32_t LocalUserLevel() const override { return LocalLevel; }
    bool Terminating() const override { return Ending; }
    TCryptedValue& SharedCredential() override { return Shared; }
    // Returns null if there is no panel and create is false. The pointer is borrowed and becomes
    // invalid with FreeLoginPanel.
    ILoginPanel* LoginPanel(bool create) override
    {
        if (!Panel && create) {
            Panel = std::make_unique<FakeLoginPanel>();
            ++PanelsMade;
        }
        return Panel.get();
    }
    void FreeLoginPanel() override
    {
        // The queue, the typed texts and the result go with the panel; the next one made starts
        // blank.
        Panel.reset();
        ++PanelsFreed;
    }
    std::optional<QString> ReadLoginSetting(const QString& name) const override
    {
        const auto it = Settings.find(name);
        // An empty optional means the setting does not exist, while a setting stored as empty text
        // still comes back as a value.
        return it == Settings.end() ? std::nullopt : std::optional<QString>(it->second);
    }
    void WriteLoginSetting(const QString& name, const QString& value) override { Settings[name] = value; }
    // Goes to a map that ReadLoginSetting and DeleteLoginSetting do not look at.
    void WriteLoginSettingBinary(const QString& name, const QByteArray& value) override { BinarySettings[name] = value; }
    void DeleteLoginSetting(const QString& name) override { Settings.erase(name); }
    bool WriteServerLoginValue(int root, std::int32_t serverID, const QString& name, const QByteArray& value) override
    {
        // Root 1, server 7 and name "Key" give the key "1/7/Key".
        ServerValues[QStringLiteral("%1/%2/%3").arg(root).arg(serverID).arg(name)] = value;
        return true;
    }
    QString ViewerKeyPath(int root) const override
    {
        return root == RootCurrentUser ? QStringLiteral("HKCU\\Viewer") : QStringLiteral("HKLM\\Viewer");
    }
    QString ReadXmlSetting(const QString& section, const QString& key) const override
    {
        const auto it = Xml.find(section + QLatin1Char('/') + key);
        // A missing entry reads as an empty string, just like an entry stored empty.
        return it == Xml.end() ? QString() : it->second;
    }
    void ShowUserNotice(int notice, const QString& userName) override { Notices.emplace_back(notice, userName); }

    // The registry: values by "root|key path|name".
    std::map<QString, rtl::Variant> Registry;
    std::map<QString, QByteArray> RegistryBinary;
    // Counts WriteRegistryValue and DeleteRegistryValue calls; binary writes are left out.
    int RegistryWrites = 0;
    bool RememberDesktops = true;
    static QString RegistryName(int root, const QString& keyPath, const QString& name)
    {
        // Path and name go in with a single call, so a percent sign followed by a digit inside the
        // path is not taken for a placeholder. Root 1, path "HKCU\Viewer" and name "Last" give
        // "1|HKCU\Viewer|Last".
        return QStringLiteral("%1|%2|%3").arg(root).arg(keyPath, name);
    }
    bool ReadRegistryValue(int root, const QString& keyPath, const QString& name, rtl::Variant& value) override
    {
        const auto it = Registry.find(RegistryName(root, keyPath, name));
        if (it == Registry.end())
            return false;
        value = it->second;
        return true;
    }
    void WriteRegistryValue(int root, const QString& keyPath, const QString& name, const rtl::Variant& value) override
    {
        ++RegistryWrites;
        Registry[RegistryName(root, keyPath, name)] = value;
    }
    void DeleteRegistryValue(int root, const QString& keyPath, const QString& name) override
    {
        // Counted even if the value did not exist.
        ++RegistryWrites;
        Registry.erase(RegistryName(root, keyPath, name));
    }
    QByteArray ReadRegistryBinary(int root, const QString& keyPath, const QString& name) override
    {
        const auto it = RegistryBinary.find(RegistryName(root, keyPath, name));
        // An empty array stands both for a missing value and for one stored empty.
        return it == RegistryBinary.end() ? QByteArray() : it->second;
    }
    void WriteRegistryBinary(int root, const QString& keyPath, const QString& name, const QByteArray& value) override
    {
        RegistryBinary[RegistryName(root, keyPath, name)] = value;
    }
    bool RememberDesktopLocation() const override { return RememberDesktops; }
};
