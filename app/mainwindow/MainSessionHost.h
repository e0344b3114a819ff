/*
 * Declares the two objects through which client sessions reach the application: a host that
 * implements both the session and the client-core interface, and a bridge to the login panel that
 * the host makes on request. The bridge knows a session by its untyped address, which serves as
 * the key from adding to removing. The host owns the bridge and the bridge owns the adapters,
 * while the panel gets only plain pointers to them.
 */
#pragma once
#include "client/ClientCore.h"
#include "client/VuskSessionHost.h"

#include <map>
#include <memory>

class TLoginPanel;
class TSessionLoginEntry;

// The core's side of the shared login panel for the sessions: it hands each waiting session to
// the process's login panel and reads the panel's answer back.
class TLoginPanelBridge : public ILoginPanel {
public:
    // Constructor and destructor are defined in the source file, because destroying the map needs
    // the complete TSessionLoginEntry, which is only declared here.
    TLoginPanelBridge();
    ~TLoginPanelBridge() override;

    // Full name comes before user name; both are strings, so swapped arguments would compile
    // unnoticed.
    int AddNeedsLogin(const void* session, const QString& serverName, const QString& fullName,
                      const QString& userName) override;
    void Show() override;
    void RemoveNeedsLogin(const void* session) override;
    void ShowStatus(const void* session, const QString& text) override;
    bool HasWaiting() const override;
    int Result() const override;
    bool Showing() const override;
    QString UserName() const override;
    // More than a getter: it empties the panel's password edit, so the caller must keep the
    // returned text.
    QString TakePassword() override;
    bool RememberPassword() const override;

private:
    TLoginPanel* Panel() const;
    // Held by pointer, so an adapter's address stays the same while other sessions come and go.
    std::map<const void*, std::unique_ptr<TSessionLoginEntry>> entries;
};

// What the sessions and the parameter groups use of the application: the station's user values
// kept by the main window, the login settings of the main form, the XML settings, the event
// channels, texts and popup messages. Installed for the program's run.
class TMainSessionHost : public IVuskSessionHost, public IClientCore {
public:
    TMainSessionHost();
    ~TMainSessionHost() override;
    // Not copyable, because the globals hold this object's address and the destructor compares
    // against it.
    TMainSessionHost(const TMainSessionHost&) = delete;
    TMainSessionHost& operator=(const TMainSessionHost&) = delete;

    // IVuskSessionHost
    QString AppUserName() const override;
    QString AppUserFullName() const override;
    void GetLastLogin(QString& userName, QString& fullName) const override;
    void SetLastLogin(const QString& userName, const QString& fullName) override;
    std::int32_t LevelSelection() const override;
    std::int32_t LocalUserLevel() const override;
    bool Terminating() const override;
    TCryptedValue& SharedCredential() override;
    // The host keeps ownership; the returned pointer is invalid after FreeLoginPanel.
    ILoginPanel* LoginPanel(bool create) override;
    void FreeLoginPanel() override;
    std::optional<QString> ReadLoginSetting(const QString& name) const override;
    void WriteLoginSetting(const QString& name, const QString& value) override;
    void WriteLoginSettingBinary(const QString& name, const QByteArray& value) override;
    void DeleteLoginSetting(const QString& name) override;
    // The one write here that reports whether its key could be opened.
    bool WriteServerLoginValue(int root, std::int32_t serverID, const QString& name, const QByteArray& value) override;
    QString ViewerKeyPath(int root) const override;
    bool ReadRegistryValue(int root, const QString& keyPath, const QString& name, rtl::Variant& value) override;
    void WriteRegistryValue(int root, const QString& keyPath, const QString& name, const rtl::Variant& value) override;
    void DeleteRegistryValue(int root, const QString& keyPath, const QString& name) override;
    // An empty array stands alike for a value without bytes, a key that did not open and a failed
    // read.
    QByteArray ReadRegistryBinary(int root, const QString& keyPath, const QString& name) override;
    void WriteRegistryBinary(int root, const QString& keyPath, const QString& name, const QByteArray& value) override;
    bool RememberDesktopLocation() const override;
    QString ReadXmlSetting(const QString& section, const QString& key) const override;
    void ShowUserNotice(int notice, const QString& userName) override;

    // IClientCore
    void SubscribeEvent(std::uint8_t channel, TEventCallback callback, void* data) override;
    void UnsubscribeEvents(void* data) override;
    void NotifyEvent(std::uint32_t source, std::uint8_t channel, std::uint8_t code, std::intptr_t argument) override;
    QString GetText(std::int32_t textId) const override;
    void ShowPopupMessage(const QString& text, int kind, const QString& caption) override;
    QString RelativeDateTimeText(double dateTime) const override;
    bool ReadFormSetting(std::int32_t formId, const QString& name, QString& value) const override;
    void WriteFormSetting(std::int32_t formId, const QString& name, const QString& value) override;

private:
    // Null until LoginPanel is called with `create` set, and again after FreeLoginPanel.
    std::unique_ptr<TLoginPanelBridge> loginPanel;
    // Lives as long as the host, so SharedCredential has an object to refer to even while
    // StoredUserData is null.
    std::unique_ptr<TCryptedValue> fallbackCredential;
};
