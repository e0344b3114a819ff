/*
 * Turns the numbered connection keys of the registry into server nodes below the tree's root. The
 * default connection of the settings file takes the same path: LoadServerList first writes it as a
 * key of the current user's list and then has LoadServersFromRegistry read that list. The login
 * check only walks the nodes already in the tree and looks at the users of their sessions.
 */
#include "app/explorer/ServerList.h"

#include "app/explorer/ExplorerSearches.h"
#include "app/core/MainWindowLink.h"
#include "app/explorer/NodeServer.h"
#include "app/explorer/ServerNumbers.h"
#include "app/explorer/ServerRegistryValues.h"
#include "app/core/SettingsRegistry.h"
#include "app/core/UserSettings.h"
#include "app/explorer/VuskTreeView.h"
#include "app/core/XmlSettings.h"
#include "client/VuskClient.h"
#include "foundation/BrakvelRegistry.h"
#include "platform/rtl/FloatFormat.h"
#include "protocol/LoginKeys.h"
#include "protocol/ScadaClientUsers.h"

#include <QStringList>

#include <algorithm>
#include <memory>

namespace {

const QString ServerSection = QStringLiteral("Server");
constexpr int DefaultPort = 2685;
constexpr int ManagedLevelsFeature = 1001;

// The names of connection keys: decimal numbers (not "-1"), in the order of their numbers.
QStringList ConnectionKeyNames(QStringList names)
{
    names.removeIf([](const QString& name) {
        bool number = false;
        name.toInt(&number, 10);
        return !number || name == QLatin1String("-1");
    });
    // The comparison is numeric, so "9" comes before "10"; names that compare as equal keep the
    // order in which the registry gave them.
    std::stable_sort(names.begin(), names.end(),
                     [](const QString& a, const QString& b) { return CompareServerNumbers(a, b) < 0; });
    return names;
}

bool HasActiveConnection()
{
    IMainWindowLink* link = MainWindowLink();
    return link && link->ActiveConnection();
}

// The settings file's boolean: "true", "waar" or "1" after trimming, with the case as written.
bool XmlFlag(const QString& key)
{
    return XmlBoolean(ReadXmlSetting(ServerSection, key), true, false);
}

QString XmlTextOr(const QString& key, const QString& fallback)
{
    const QString text = ReadXmlSetting(ServerSection, key);
    return text.isEmpty() ? fallback : text;
}

} // namespace

int LoadServersFromRegistry(TVuskTreeView* tree, sys::HKEY root, const QString& keyPath)
{
    TBrakvelRegistry registry;
    registry.SetRootKey(root);
    if (!registry.OpenKeyReadOnly(keyPath))
        return 0;
    const QStringList names = ConnectionKeyNames(registry.GetKeyNames());
    // The same registry object opens each connection's key by its full path next, so the list key
    // is closed first.
    registry.CloseKey();
    int count = 0;
    for (const QString& name : names) {
        if (!registry.OpenKeyReadOnly(keyPath + QLatin1Char('\\') + name))
            continue;
        std::int32_t id = name.toInt();
        // Marks numbers from the user's own list, so that key 3 there and key 3 under the other
        // root do not pass for one server.
        if (root == sys::HKEY_CURRENT_USER)
            id |= TNodeServer::UserListBit;
        const bool hasHost = registry.ValueExists(QStringLiteral("Host"));
        registry.CloseKey();
        if (id == 0 || !hasHost)
            continue;
        // Counted before the search for an existing node: loading an unchanged list again returns
        // the same count and adds nothing.
        ++count;
        TRootNode* treeRoot = tree->Root();
        if (FindNodeByData<TNodeServer>(treeRoot, id))
            continue;
        // SetID can abort the load of a connection. Until release() hands the node to the tree,
        // the unique_ptr owns it and deletes it when the loop moves on.
        auto node = std::make_unique<TNodeServer>(treeRoot);
        try {
            node->SetID(id);
        } catch (const rtl::EAbort&) {
            continue; // not shown for this user, or reported while loading
        }
        TNodeServer* added = node.release();
        tree->AddNode(treeRoot->Children.get(), added);
        // Asked again for each added node, so the selecting stops once a connection has become
        // active.
        if (!HasActiveConnection())
            added->Select();
    }
    return count;
}

void LoadServerList(TVuskTreeView* tree)
{
    const QString host = ReadXmlSetting(ServerSection, QStringLiteral("DefaultHost"));
    // -1 stands for a missing or unreadable port, and a written "-1" is treated the same way: all
    // three give 2685.
    std::int32_t port = rtl::StrToIntDef(ReadXmlSetting(ServerSection, QStringLiteral("DefaultPort")), -1);
    if (port == -1)
        port = DefaultPort;
    if (host.isEmpty())
        return;
    const QString name = ReadXmlSetting(ServerSection, QStringLiteral("ServerName"));
    const QString keyConnect = XmlTextOr(QStringLiteral("KeyConnect"), DefaultKeyConnect());
    const QString keyWrite = XmlTextOr(QStringLiteral("KeyWrite"), DefaultKeyWrite());
    const QString keyCanWrite = XmlTextOr(QStringLiteral("KeyWriteCAN"), DefaultKeyCanWrite());
    const bool readOnly = XmlFlag(QStringLiteral("ConnectReadOnly"));
    const bool autoConnect = XmlFlag(QStringLiteral("AutoConnect"));

    // Just the low 16 bits of the count go into the key name: 0x10003, for example, gives "3".
    const std::int32_t number = tree->Root()->NumberChildren(true) & 0xFFFF;
    TBrakvelRegistry* registry = GetSettingsRegistry();
    registry->SetRootKey(sys::HKEY_CURRENT_USER);
    const QString viewerKey = GetRegKeyViewer(sys::HKEY_CURRENT_USER);
    if (!registry->OpenKey(viewerKey + QLatin1Char('\\') + QString::number(number), true))
        return;
    try {
        // Closes the shared registry's key at the end of the block and also when a write throws,
        // so the key is shut before the list is read again or the function returns.
        TRegistryKeyCloser closer(registry);
        // The empty value name addresses the key's default value, which holds the connection's
        // name.
        WriteRegistryValue(registry, QString(), TOleString{name});
        registry->WriteString(QStringLiteral("Host"), host);
        registry->WriteInteger(QStringLiteral("Port"), port);
        registry->WriteString(QStringLiteral("KeyConnect"), keyConnect);
        registry->WriteString(QStringLiteral("KeyWrite"), keyWrite);
        registry->WriteString(QStringLiteral("KeyCanWrite"), keyCanWrite);
        registry->WriteBool(QStringLiteral("ConnectReadOnly"), readOnly);
        registry->WriteBool(QStringLiteral("AutoConnect"), autoConnect);
    } catch (const sys::ERegistryException&) {
        return; // without rights to write the key, the default connection is not made
    }
    // Reads the whole list, not just the new key, so other connections of the user that have no
    // node yet appear as well.
    LoadServersFromRegistry(tree, sys::HKEY_CURRENT_USER, viewerKey);
}

bool IsUserLoggedInElsewhere(TVuskTreeView* tree, std::uint32_t serverNumber)
{
    const QString user = CurrentUserSettings.UserName;
    try {
        TNodeList servers;
        FindNodesOfKind(tree->Root(), servers, TNodeServer::NodeKind, true);
        for (TBaseNode* node : servers) {
            auto* server = dynamic_cast<TNodeServer*>(node);
            TVuskClient* session = server ? server->Session() : nullptr;
            // The ID is compared as an unsigned number, so the caller's number must carry the
            // user-list bit when the node's ID has it.
            if (!session || !session->ServerSupports(ManagedLevelsFeature) ||
                static_cast<std::uint32_t>(server->ID) == serverNumber)
                continue;
            for (const auto& entry : session->UsersClient->Sessions)
                if (QString::compare(entry->UserName, user, Qt::CaseInsensitive) == 0)
                    return true;
        }
    } catch (const std::exception&) {
        // The walk's answer so far stands.
    }
    // Reached when no session matched and also when the walk threw, since a match returns at once.
    return false;
}
