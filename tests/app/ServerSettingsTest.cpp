/*
 * Loads and saves server connections against registry keys that the tests write first. A test
 * fills keys under the user or machine root, Load runs the registry loader over that root, and the
 * checks then read the new node's Caption and the fields of its Session(). Settings that are
 * missing or of the wrong type must end as the session's defaults, and a user's "LM" key can hide
 * or adjust a machine connection. The last test goes the other way: one node saves and a second
 * node with the same ID reads the result.
 */
#include "app/explorer/ServerList.h"
#include "platform/rtl/Utf8AnsiText.h"
#include "protocol/LoginKeys.h"
#include "tests/app/ServerFixtures.h"

namespace {

class ServerSettings : public ServerFixture {
protected:
    // The node returned is the last one at the top level, so after a second load it is the newly
    // added one. With no nodes at all the result is nullptr, which is why callers assert on it
    // before touching Session().
    TNodeServer* Load(sys::HKEY root)
    {
        LoadServersFromRegistry(tree.get(), root, GetRegKeyViewer(root));
        return TopServers().empty() ? nullptr : TopServers().back();
    }
};

TEST_F(ServerSettings, AKeyWithOnlyAHostKeepsTheSessionsDefaults)
{
    // One string holds the whole host list: the comma separates hosts and the quotes keep the
    // space inside one, so this gives the two hosts a and b c.
    WriteServerKey(sys::HKEY_CURRENT_USER, "3", "a,\"b c\"");
    TNodeServer* server = Load(sys::HKEY_CURRENT_USER);
    ASSERT_NE(server, nullptr);
    TVuskClient* session = server->Session();
    EXPECT_EQ(session->Hosts, (QStringList{"a", "b c"}));
    EXPECT_EQ(session->Port, TVuskClient::DefaultPort);
    EXPECT_EQ(session->KeyConnect, DefaultKeyConnect());
    EXPECT_EQ(session->KeyWrite, DefaultKeyWrite());
    EXPECT_EQ(session->KeyCanWrite, DefaultKeyCanWrite());
    EXPECT_TRUE(session->AutoConnect);
    EXPECT_FALSE(session->ConnectReadOnly);
    EXPECT_EQ(server->Caption, "");
}

TEST_F(ServerSettings, StoredValuesReachTheSessionAndTheCaption)
{
    WriteServerKey(sys::HKEY_CURRENT_USER, "3", "srv", 4001);
    auto key = OpenServerKey(sys::HKEY_CURRENT_USER, "3");
    // The caption is stored as UTF-8 bytes inside an ANSI string. Loading has to decode it, or the
    // é would come out as two characters.
    key->WriteString("", rtl::EncodeUtf8AsAnsi(QString::fromUtf8("Kassen Noord é")));
    // A write key is cut to five characters on loading: 12345678 becomes 12345.
    key->WriteString("KeyWrite", "12345678");
    key->WriteString("KeyConnect", "");
    key->WriteInteger("AutoConnect", 0);
    // 7 must load as true, so the flag may not be tested by comparing it with 1.
    key->WriteInteger("ConnectReadOnly", 7);
    key->CloseKey();
    TNodeServer* server = Load(sys::HKEY_CURRENT_USER);
    ASSERT_NE(server, nullptr);
    TVuskClient* session = server->Session();
    EXPECT_EQ(server->Caption, QString::fromUtf8("Kassen Noord é"));
    EXPECT_EQ(session->ServerInfo.ServerName, server->Caption);
    EXPECT_EQ(session->Port, 4001);
    EXPECT_EQ(session->KeyWrite, "12345");
    EXPECT_EQ(session->KeyConnect, "");
    EXPECT_FALSE(session->AutoConnect);
    EXPECT_TRUE(session->ConnectReadOnly);
}

TEST_F(ServerSettings, ValuesOfAnotherTypeCountAsAbsent)
{
    WriteServerKey(sys::HKEY_CURRENT_USER, "3");
    auto key = OpenServerKey(sys::HKEY_CURRENT_USER, "3");
    // Text is not converted to a number here: "4001" leaves the default port. The "0" and "1"
    // below are chosen against the defaults, so a conversion would show up as AutoConnect false or
    // ConnectReadOnly true.
    key->WriteString("Port", "4001");
    key->WriteInteger("KeyWrite", 5);
    key->WriteString("AutoConnect", "0");
    key->WriteString("ConnectReadOnly", "1");
    key->WriteInteger("", 12);
    key->CloseKey();
    auto forms = OpenServerKey(sys::HKEY_CURRENT_USER, "3\\Forms\\1");
    // Text stands where the loader expects other data. The load still has to yield a node and
    // leave the errors list empty.
    forms->WriteString("UserData", "not a block");
    forms->CloseKey();
    TNodeServer* server = Load(sys::HKEY_CURRENT_USER);
    ASSERT_NE(server, nullptr);
    EXPECT_EQ(server->Session()->Port, TVuskClient::DefaultPort);
    EXPECT_EQ(server->Session()->KeyWrite, DefaultKeyWrite());
    EXPECT_TRUE(server->Session()->AutoConnect);
    EXPECT_FALSE(server->Session()->ConnectReadOnly);
    EXPECT_TRUE(errors.isEmpty());
}

TEST_F(ServerSettings, AMissingKeyOrADeletedMachineConnectionGivesNoNode)
{
    TNodeServer node(tree->Root());
    // The low part of the ID names the key, here 8, which has not been written. SetID reports that
    // by raising EAbort.
    EXPECT_THROW(node.SetID(0x10008), rtl::EAbort);

    WriteServerKey(sys::HKEY_LOCAL_MACHINE, "2");
    // "LM" plus the number of the machine's key, here 2, is where the user's own marks on that
    // machine connection are kept.
    auto mark = OpenServerKey(sys::HKEY_CURRENT_USER, "LM2");
    mark->WriteBool("Deleted", true);
    mark->CloseKey();
    // The loader returns 1 although no node comes of it, so its result can't be used as the number
    // of nodes added.
    EXPECT_EQ(LoadServersFromRegistry(tree.get(), sys::HKEY_LOCAL_MACHINE, GetRegKeyViewer(sys::HKEY_LOCAL_MACHINE)), 1);
    EXPECT_TRUE(TopServers().empty());
    EXPECT_TRUE(errors.isEmpty());
}

TEST_F(ServerSettings, TheUsersChoiceOfAutoConnectOverridesAMachineConnectionOnly)
{
    WriteServerKey(sys::HKEY_LOCAL_MACHINE, "2");
    auto machine = OpenServerKey(sys::HKEY_LOCAL_MACHINE, "2");
    machine->WriteBool("AutoConnect", true);
    machine->CloseKey();
    auto mark = OpenServerKey(sys::HKEY_CURRENT_USER, "LM2");
    mark->WriteBool("Deleted", false);
    // This contradicts the machine's own value of true written above, and the user's false has to
    // win.
    mark->WriteBool("AutoConnect", false);
    mark->CloseKey();
    auto perUser = OpenServerKey(sys::HKEY_CURRENT_USER, "LM2\\Forms\\1");
    perUser->WriteInteger("AutoDefUpdate", 1);
    perUser->CloseKey();
    TNodeServer* server = Load(sys::HKEY_LOCAL_MACHINE);
    ASSERT_NE(server, nullptr);
    EXPECT_FALSE(server->Session()->AutoConnect);
    EXPECT_EQ(server->Session()->AutoDefUpdate, 1); // the user's definition-update setting is read last

    // A user's own connection never looks at an "LM" key.
    WriteServerKey(sys::HKEY_CURRENT_USER, "2");
    // LM2 still says AutoConnect false at this point. The user's connection has the same number 2,
    // yet it loads with the default true. Its ID 0x10002 carries 1 in the high part for the user's
    // root.
    TNodeServer* own = Load(sys::HKEY_CURRENT_USER);
    ASSERT_NE(own, nullptr);
    EXPECT_EQ(own->ID, 0x10002);
    EXPECT_TRUE(own->Session()->AutoConnect);
}

TEST_F(ServerSettings, SavedSettingsLoadBackUnchanged)
{
    TNodeServer* server = AddServerNode(0x10006);
    TVuskClient* session = server->Session();
    // Only the session's ConnectionName is set. The second node must find it again as its Caption.
    session->ServerInfo.ConnectionName = QString::fromUtf8("Kas Zoë");
    session->Hosts = QStringList{"one", "two three"};
    session->Port = 3000;
    session->KeyConnect = "ABCDE";
    session->ConnectReadOnly = true;
    session->AutoConnect = false;
    server->SaveSettings();

    // A separate node with the same ID gets its values from the registry rather than from the
    // first session. KeyWrite was never changed, so it must still be the default after the round
    // trip.
    TNodeServer copy(tree->Root());
    copy.SetID(0x10006);
    EXPECT_EQ(copy.Caption, QString::fromUtf8("Kas Zoë"));
    EXPECT_EQ(copy.Session()->Hosts, session->Hosts);
    EXPECT_EQ(copy.Session()->Port, 3000);
    EXPECT_EQ(copy.Session()->KeyConnect, "ABCDE");
    EXPECT_EQ(copy.Session()->KeyWrite, DefaultKeyWrite());
    EXPECT_TRUE(copy.Session()->ConnectReadOnly);
    EXPECT_FALSE(copy.Session()->AutoConnect);
}

} // namespace
