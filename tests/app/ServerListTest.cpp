/*
 * Tests how the list of connections comes into being: from the numbered server keys in the
 * registry and from a default host in an XML settings file, along with the ordering of key names.
 * A test writes keys or XML first, runs the loader on the tree and then reads the top-level
 * servers, their sessions and the stored keys. Machine-wide connections have their key number as
 * ID and the user's own have 0x10000 added. The last test looks for the current user across
 * several connections.
 */
#include "app/explorer/ServerList.h"
#include "app/explorer/ServerNumbers.h"
#include "app/core/UserSettings.h"
#include "platform/rtl/AnsiString.h"
#include "protocol/LoginKeys.h"
#include "protocol/ScadaClientUsers.h"
#include "tests/app/ServerFixtures.h"

#include <algorithm>

namespace {

TEST(ServerNumbers, NumbersSortAndAMachinePrefixFollowsItsNumber)
{
    // LM7 stands ahead of 7 in the input, so a comparison that called them equal would leave the
    // stable sort with LM7 first. The expected order shows that the prefix breaks the tie.
    QStringList names{QStringLiteral("12"), QStringLiteral("LM7"), QStringLiteral("7")};
    std::stable_sort(names.begin(), names.end(),
                     [](const QString& a, const QString& b) { return CompareServerNumbers(a, b) < 0; });
    EXPECT_EQ(names, (QStringList{"7", "LM7", "12"}));
    EXPECT_EQ(CompareServerNumbers("General", "3"), 0);
    EXPECT_EQ(CompareServerNumbers("LM", "3"), 0);
    // The difference of these two is 4294967295, which does not fit in 32 bits, so a comparison by
    // plain subtraction could come out with the wrong sign.
    EXPECT_LT(CompareServerNumbers("-2147483648", "2147483647"), 0); // no overflow
}

class ServerList : public ServerFixture {};

TEST_F(ServerList, UserKeysBecomeNodesInNumberOrderAndOnlyOnce)
{
    WriteServerKey(sys::HKEY_CURRENT_USER, "12");
    WriteServerKey(sys::HKEY_CURRENT_USER, "3");
    WriteServerKey(sys::HKEY_CURRENT_USER, "General");
    WriteServerKey(sys::HKEY_CURRENT_USER, "7", QString());
    WriteServerKey(sys::HKEY_CURRENT_USER, "LM5");
    const QString viewer = GetRegKeyViewer(sys::HKEY_CURRENT_USER);

    // Of the five keys two count: 12, which becomes 0x1000C, and 3. General has no number, 7 was
    // written with an empty host and LM5 refers to a machine connection, so none of these becomes
    // a node of the user's list.
    EXPECT_EQ(LoadServersFromRegistry(tree.get(), sys::HKEY_CURRENT_USER, viewer), 2);
    auto servers = TopServers();
    ASSERT_EQ(servers.size(), 2u);
    EXPECT_EQ(servers[0]->ID, 0x10003);
    EXPECT_EQ(servers[1]->ID, 0x1000C);
    // The first new node became the main window's active connection; the second was not selected.
    EXPECT_EQ(GetSelectedNode(tree.get()), servers[0]);
    EXPECT_EQ(serverMainWindow->ActiveConnection(), servers[0]->Session());

    // The result counts the connections found, not the nodes added: a second load again gives 2
    // and leaves the two nodes as they are.
    EXPECT_EQ(LoadServersFromRegistry(tree.get(), sys::HKEY_CURRENT_USER, viewer), 2);
    EXPECT_EQ(TopServers().size(), 2u);
    EXPECT_EQ(LoadServersFromRegistry(tree.get(), sys::HKEY_CURRENT_USER, viewer + "\\Missing"), 0);
}

TEST_F(ServerList, KeyZeroIsAConnectionOnlyInTheUsersListAndMachineKeysComeFirst)
{
    WriteServerKey(sys::HKEY_LOCAL_MACHINE, "0");
    WriteServerKey(sys::HKEY_LOCAL_MACHINE, "4");
    WriteServerKey(sys::HKEY_CURRENT_USER, "0");
    WriteServerKey(sys::HKEY_CURRENT_USER, "2");
    // Key 0 is passed over in the machine list, leaving 4; in the user's list it counts and
    // becomes 0x10000.
    EXPECT_EQ(LoadServersFromRegistry(tree.get(), sys::HKEY_LOCAL_MACHINE, GetRegKeyViewer(sys::HKEY_LOCAL_MACHINE)), 1);
    EXPECT_EQ(LoadServersFromRegistry(tree.get(), sys::HKEY_CURRENT_USER, GetRegKeyViewer(sys::HKEY_CURRENT_USER)), 2);
    std::vector<std::int32_t> ids;
    for (TNodeServer* server : TopServers())
        ids.push_back(server->ID);
    EXPECT_EQ(ids, (std::vector<std::int32_t>{4, 0x10000, 0x10002}));
    EXPECT_EQ(TopServers()[0]->Session()->RegistryRoot, IVuskSessionHost::RootLocalMachine);
    EXPECT_EQ(TopServers()[1]->Session()->RegistryRoot, IVuskSessionHost::RootCurrentUser);
}

TEST_F(ServerList, TheDefaultConnectionOfTheSettingsFile)
{
    struct Case {
        const char* label;
        QByteArray xml;
        int port;
        bool readOnly, autoConnect;
    };
    // A port that is missing, not a number or negative falls back to 2685, while 4000 is taken.
    // For the booleans the text 1 counts after the spaces and line breaks around it are dropped,
    // and True does not, which is why the fourth case expects read-only but no automatic
    // connection.
    const Case cases[] = {
        {"port missing", "<DefaultHost>srv-a</DefaultHost>", 2685, false, false},
        {"port no number", "<DefaultHost>srv-a</DefaultHost><DefaultPort>x</DefaultPort>", 2685, false, false},
        {"port -1", "<DefaultHost>srv-a</DefaultHost><DefaultPort>-1</DefaultPort>", 2685, false, false},
        {"booleans", "<DefaultHost>srv-a</DefaultHost><DefaultPort>4000</DefaultPort>"
                     "<ConnectReadOnly> 1 </ConnectReadOnly><AutoConnect>True</AutoConnect>", 4000, true, false},
        {"boolean with a line break", "<DefaultHost>srv-a</DefaultHost><AutoConnect>\n1\n</AutoConnect>", 2685, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // A case must start with no connection. The key 1 made by the case before would otherwise
        // still be in the registry when the next list is loaded.
        tree->GetTopLevelNodes()->ClearNodes();
        {
            TBrakvelRegistry cleaner;
            cleaner.DeleteKey(GetRegKeyViewer(sys::HKEY_CURRENT_USER) + "\\1");
        }
        WriteXml(c.xml);
        LoadServerList(tree.get());
        ASSERT_EQ(TopServers().size(), 1u);
        TNodeServer* server = TopServers()[0];
        EXPECT_EQ(server->ID, 65537);
        TVuskClient* session = server->Session();
        EXPECT_EQ(session->Hosts, QStringList{"srv-a"});
        EXPECT_EQ(session->Port, c.port);
        EXPECT_EQ(session->ConnectReadOnly, c.readOnly);
        EXPECT_EQ(session->AutoConnect, c.autoConnect);
        EXPECT_EQ(session->KeyConnect, DefaultKeyConnect());
        EXPECT_EQ(session->KeyCanWrite, DefaultKeyCanWrite());
    }
}

TEST_F(ServerList, TheDefaultConnectionsKeysAndNameAsStored)
{
    WriteXml("<DefaultHost>a, b</DefaultHost><KeyConnect>11111</KeyConnect><KeyWriteCAN></KeyWriteCAN>"
             "<ServerName>Kas Zoë</ServerName>");
    LoadServerList(tree.get());
    ASSERT_EQ(TopServers().size(), 1u);
    auto key = OpenServerKey(sys::HKEY_CURRENT_USER, "1");
    EXPECT_EQ(key->ReadString("Host"), "a, b");
    EXPECT_EQ(key->ReadString("KeyConnect"), "11111");
    // An empty element is treated like a missing one: KeyWriteCAN was given without text and
    // KeyWrite not at all, and both are stored as their defaults.
    EXPECT_EQ(key->ReadString("KeyCanWrite"), DefaultKeyCanWrite());
    EXPECT_EQ(key->ReadString("KeyWrite"), DefaultKeyWrite());
    EXPECT_EQ(TopServers()[0]->Caption, QString::fromUtf8("Kas Zoë"));
    EXPECT_EQ(TopServers()[0]->Session()->Hosts, (QStringList{"a", "b"}));
}

TEST_F(ServerList, ANameSavedInTheCodePageOrInUtf8ShowsTheSame)
{
    const QString name = QString::fromUtf8("Kas Zoë");
    for (const QByteArray& saved : {name.toUtf8(), rtl::StringToAnsi(name)}) {
        tree->GetTopLevelNodes()->ClearNodes();
        TBrakvelRegistry cleaner;
        cleaner.DeleteKey(GetRegKeyViewer(sys::HKEY_CURRENT_USER) + "\\1");
        WriteXml("<DefaultHost>srv</DefaultHost><ServerName>" + saved + "</ServerName>");
        LoadServerList(tree.get());
        ASSERT_EQ(TopServers().size(), 1u);
        EXPECT_EQ(TopServers()[0]->Caption, name);
    }
}

TEST_F(ServerList, NoDefaultHostMakesNoConnectionAndTheNextNumberFollowsTheUsersList)
{
    WriteXml("<DefaultPort>1</DefaultPort>");
    LoadServerList(tree.get());
    EXPECT_TRUE(TopServers().empty());
    AddServerNode(0x10004);
    AddServerNode(9); // machine-wide: not counted for the user's list
    WriteXml("<DefaultHost>srv</DefaultHost>");
    LoadServerList(tree.get());
    EXPECT_TRUE(KeyExists(sys::HKEY_CURRENT_USER, "5"));
    // 4 is the highest number in the user's list, so the next is 5. Had the machine's 9 counted,
    // it would be 10.
    EXPECT_EQ(TopServers().back()->ID, 0x10005);
}

TEST_F(ServerList, AUserLoggedInOnAnotherConnection)
{
    TNodeServer* a = AddServerNode(0x10001);
    TNodeServer* b = AddServerNode(0x10002);
    CurrentUserSettings.UserName = QStringLiteral("Ann");
    auto logIn = [](TNodeServer* server, std::uint16_t protocol) {
        server->Session()->ServerInfo.ProtocolVersion = protocol;
        auto user = std::make_unique<TScadaUserInfo>();
        user->UserName = QStringLiteral("ann");
        server->Session()->UsersClient->Sessions.push_back(std::move(user));
    };
    logIn(a, 146);
    logIn(b, 146);
    // The ID names the connection to leave out: for 0x10001 the answer comes from b, for 0x10002
    // from a. The names Ann and ann match, so case does not count.
    EXPECT_TRUE(IsUserLoggedInElsewhere(tree.get(), 0x10001));
    EXPECT_TRUE(IsUserLoggedInElsewhere(tree.get(), 0x10002));
    b->Session()->UsersClient->Sessions.clear();
    EXPECT_FALSE(IsUserLoggedInElsewhere(tree.get(), 0x10001));
    EXPECT_TRUE(IsUserLoggedInElsewhere(tree.get(), 0x10002));
    // A server that does not manage user levels is never counted.
    a->Session()->ServerInfo.ProtocolVersion = 143;
    EXPECT_FALSE(IsUserLoggedInElsewhere(tree.get(), 0x10002));
    CurrentUserSettings.UserName.clear();
}

} // namespace
