/*
 * Sets up the surroundings in which tests run server nodes: a session host, a main window that
 * records messages, scratch settings and an explorer tree. SetUp puts the host in place before it
 * makes the tree, and TearDown removes them the other way round, because the sessions of the
 * tree's nodes reach the host through a process-wide pointer. Between the two, a test writes
 * registry keys or the settings file, adds server nodes and runs their commands by caption ID. The
 * host answers setting reads from that same registry and file, while login data is neither stored
 * nor returned.
 */
#pragma once
#include "reports/report/ReportRegistration.h"
#include "reports/wizards/WizardRegistration.h"
#include "app/explorer/NodeServer.h"
#include "app/core/SettingsRegistry.h"
#include "tests/support/FixtureViews.h"
#include "app/core/MessageForm.h"
#include "app/core/ViewRegistry.h"
#include "app/explorer/VuskTreeView.h"
#include "app/core/XmlSettings.h"
#include "client/VuskClient.h"
#include "client/VuskSessionHost.h"
#include "foundation/BrakvelRegistry.h"
#include "foundation/CryptedValue.h"
#include "tests/client/ClientFixtures.h"
#include "demo/server/OpenServer.h"
#include "tests/app/PanelFixtures.h"
#include "tests/support/EventPump.h"

#include <QAction>
#include <QFile>

// The application as the sessions see it: the viewer keys of the settings registry, the settings
// file, and the login band a test gives (none unless a server demands a login).
class TServerTestHost : public IVuskSessionHost {
public:
    // The host registers itself on construction, and the destructor clears the pointer whichever
    // host it holds. Keep one host alive at a time: destroying a second one would leave the first
    // unregistered.
    TServerTestHost() { SetVuskSessionHost(this); }
    ~TServerTestHost() override { SetVuskSessionHost(nullptr); }

    QString AppUserName() const override { return {}; }
    QString AppUserFullName() const override { return {}; }
    void GetLastLogin(QString&, QString&) const override {}
    void SetLastLogin(const QString&, const QString&) override {}
    std::int32_t LevelSelection() const override { return -1; }
    std::int32_t LocalUserLevel() const override { return LocalLevel; }
    bool Terminating() const override { return false; }
    TCryptedValue& SharedCredential() override { return shared; }
    // The argument is ignored and the test's own pointer is returned. As FreeLoginPanel does
    // nothing, the test keeps ownership of the panel and must keep it alive while sessions can ask
    // for it.
    ILoginPanel* LoginPanel(bool) override { return Panel; }
    void FreeLoginPanel() override {}
    std::optional<QString> ReadLoginSetting(const QString&) const override { return std::nullopt; }
    void WriteLoginSetting(const QString&, const QString&) override {}
    void WriteLoginSettingBinary(const QString&, const QByteArray&) override {}
    void DeleteLoginSetting(const QString&) override {}
    // Reports success although nothing is written.
    bool WriteServerLoginValue(int, std::int32_t, const QString&, const QByteArray&) override { return true; }
    QString ViewerKeyPath(int root) const override
    {
        return GetRegKeyViewer(root == RootCurrentUser ? sys::HKEY_CURRENT_USER : sys::HKEY_LOCAL_MACHINE);
    }
    QString ReadXmlSetting(const QString& section, const QString& key) const override
    {
        // The leading :: is needed: without it the call would resolve to this member, which takes
        // the same arguments, and recurse without end.
        return ::ReadXmlSetting(section, key);
    }
    void ShowUserNotice(int, const QString&) override {}
    bool ReadRegistryValue(int root, const QString& keyPath, const QString& name, rtl::Variant& value) override
    {
        TBrakvelRegistry registry;
        registry.SetRootKey(root == RootCurrentUser ? sys::HKEY_CURRENT_USER : sys::HKEY_LOCAL_MACHINE);
        // A key that does not open gives false before any read, so the value stays as the caller
        // passed it.
        return registry.OpenKeyReadOnly(keyPath) && ::ReadRegistryValue(&registry, name, value);
    }

    std::int32_t LocalLevel = 50;
    // The login band a test answers for a server that demands a login; none by default.
    ILoginPanel* Panel = nullptr;

private:
    TCryptedValue shared;
};

// The main window as the server nodes see it: its active connection follows WM_APP+410.
class TServerTestMainWindow : public TTestMainWindow {
public:
    TVuskClient* ActiveConnection() override
    {
        // The state is worked out afresh from all recorded messages on each call. Activating A,
        // then B, then closing A leaves B active; closing B after that gives null, not A again.
        TVuskClient* active = nullptr;
        for (const TMessage& m : received)
            if (m.Message == sys::WM_APP + 410) {
                // The session address is only compared here, not followed, so a message about a
                // session since destroyed does no harm.
                auto* session = reinterpret_cast<TVuskClient*>(m.WParam);
                if (m.LParam == 0)
                    active = session;
                else if (session == active)
                    active = nullptr;
            }
        return active;
    }
};

// The core in English, a main window, a session host, scratch registry trees and the explorer's
// tree with the server kinds at its top.
class ServerFixture : public PanelFixture {
protected:
    void SetUp() override
    {
        PanelFixture::SetUp();
        mainWindow.reset();
        auto window = std::make_unique<TServerTestMainWindow>();
        // Kept before the move so that tests can use the derived type; mainWindow remains the
        // owner.
        serverMainWindow = window.get();
        mainWindow = std::move(window);
        host = std::make_unique<TServerTestHost>();
        SetXmlSettingsFolder(folder.filePath("xml"));
        RegisterFixtureViews();
        RegisterWizardViews();
        RegisterReportView();
        RegisterNodeType(TNodeServer::NodeKind, NodeClassOf<TNodeServer>(), 2003);
        tree = std::make_unique<TVuskTreeView>();
        tree->resize(400, 300);
        tree->Root()->CreatableKinds.set(1);
        tree->Root()->CreatableKinds.set(2);
        TKindSet kinds;
        kinds.set(1);
        kinds.set(2);
        kinds.set(50);
        kinds.set(51);
        tree->SetVisibleKinds(kinds);
    }
    void TearDown() override
    {
        // The nodes go while the host is still registered, since ending their sessions may call
        // it.
        tree.reset();
        host.reset();
        SetXmlSettingsFolder(QString());
        PanelFixture::TearDown();
    }

    // Writes a connection key with a host (and the given extra values) under that root.
    static void WriteServerKey(sys::HKEY root, const QString& name, const QString& hostText = QStringLiteral("127.0.0.1"),
                               std::uint16_t port = 0)
    {
        TBrakvelRegistry registry;
        registry.SetRootKey(root);
        ASSERT_TRUE(registry.OpenKey(GetRegKeyViewer(root) + "\\" + name, true));
        // A null host text leaves the Host value out, whereas an empty but non-null one is
        // written.
        if (!hostText.isNull())
            registry.WriteString(QStringLiteral("Host"), hostText);
        if (port != 0)
            registry.WriteInteger(QStringLiteral("Port"), port);
        registry.CloseKey();
    }
    // Opens a connection key (for reading and writing its values).
    static std::unique_ptr<TBrakvelRegistry> OpenServerKey(sys::HKEY root, const QString& name)
    {
        auto registry = std::make_unique<TBrakvelRegistry>();
        registry->SetRootKey(root);
        // EXPECT, not ASSERT, because ASSERT cannot be used in a function that returns a value.
        // The caller owns the returned registry.
        EXPECT_TRUE(registry->OpenKey(GetRegKeyViewer(root) + "\\" + name, true));
        return registry;
    }
    static bool KeyExists(sys::HKEY root, const QString& name)
    {
        TBrakvelRegistry registry;
        registry.SetRootKey(root);
        return registry.KeyExists(GetRegKeyViewer(root) + "\\" + name);
    }
    void WriteXml(const QByteArray& serverSection)
    {
        // Each call replaces the whole file. The section is inserted unescaped, so it must already
        // be well-formed XML.
        QDir().mkpath(folder.filePath("xml"));
        QFile file(folder.filePath("xml/ZurArovoViewer.xml"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("<?xml version=\"1.0\"?>\n<ZurArovoViewer><Server>" + serverSection + "</Server></ZurArovoViewer>");
    }
    std::vector<TNodeServer*> TopServers() const
    {
        std::vector<TNodeServer*> servers;
        for (int i = 0; i < tree->GetTopLevelNodes()->Count(); ++i)
            if (auto* server = dynamic_cast<TNodeServer*>(tree->GetTopLevelNodes()->GetNode(i)))
                servers.push_back(server);
        return servers;
    }
    // A server node below the root, numbered without loading settings.
    TNodeServer* AddServerNode(std::int32_t id)
    {
        auto* node = new TNodeServer(tree->Root());
        // The qualified call skips TNodeServer's own SetID, so the session's ID and registry root
        // have to be set by hand below, before the node joins the tree.
        node->TBaseNode::SetID(id);
        node->Session()->SetServerID(id);
        node->Session()->RegistryRoot =
            (id & TNodeServer::UserListBit) ? IVuskSessionHost::RootCurrentUser : IVuskSessionHost::RootLocalMachine;
        tree->AddNode(tree->Root()->Children.get(), node);
        return node;
    }

    // The action the tree makes for that command of the node, updated as before a popup.
    QAction* Command(TBaseNode* node, std::int32_t captionTextId)
    {
        for (const auto& command : node->Commands)
            if (command->CaptionTextID == captionTextId) {
                QAction* item = tree->MakeCommandItem(*command); // the tree's popup menu owns it
                if (!command->OnUpdate.IsEmpty())
                    command->OnUpdate(item);
                return item;
            }
        // Null means that the node has no command with that caption ID.
        return nullptr;
    }
    // The command's update runs first, but its outcome is not checked: OnClick is called even if
    // the item was left disabled or hidden. An unknown caption ID does nothing, without failing
    // the test.
    void Click(TBaseNode* node, std::int32_t captionTextId)
    {
        for (const auto& command : node->Commands)
            if (command->CaptionTextID == captionTextId)
                command->OnClick(Command(node, captionTextId));
    }

    TServerTestMainWindow* serverMainWindow = nullptr;
    // Declared before the tree, so that member destruction too ends the tree first.
    std::unique_ptr<TServerTestHost> host;
    std::unique_ptr<TVuskTreeView> tree;
};
