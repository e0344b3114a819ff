#pragma once
#include "app/explorer/ServerContent.h"
#include "client/AclsList.h"
#include "client/NodesList.h"
#include "client/SitesList.h"
#include "client/TerminalsList.h"
#include "client/VuskClientTables.h"
#include "tests/app/ServerFixtures.h"
#include "demo/server/FakeTables.h"

// Records of the server's Nodes table (table 14, with the access-control object) and Sites table
// (table 23) as the fake server sends them.
inline fake::TreeNode NodesRecord(std::uint32_t id, std::uint32_t parent, std::uint16_t kind, const QString& name,
                                  const QString& properties = {}, std::uint32_t link = 0, std::uint32_t acl = 0)
{
    fake::TreeNode node{1, fake::U32(id) + fake::U32(parent) + fake::U16(kind) + fake::U32(link) + fake::U32(acl), {}};
    node.children.push_back(fake::TreeNode{1, name.toUtf8(), {}});
    if (!properties.isEmpty())
        node.children.push_back(fake::TreeNode{2, properties.toUtf8(), {}});
    return node;
}

inline fake::TreeNode SitesRecord(std::uint32_t id, std::uint32_t aclObject, const QString& name)
{
    return fake::TreeNode{1, fake::U32(id) + fake::U32(aclObject), {fake::TreeNode{1, name.toUtf8(), {}}}};
}

// An access-control entry for this object only: subject kind ('U' user, 'G' group), subject and
// the rights it allows.
inline fake::TreeNode AclsRecord(std::uint32_t id, std::uint32_t object, char kind, std::uint32_t subject,
                                 std::uint32_t allow)
{
    return fake::TreeNode{1, fake::U32(id) + fake::U32(object) + QByteArray(1, kind) + QByteArray(1, 0) +
                                 fake::U32(subject) + fake::U32(allow) + fake::U32(0), {}};
}

// The subtree as text: kind:ID of each node, its children in parentheses.
inline QString ExplorerOutline(TBaseNode* node)
{
    QStringList parts;
    for (int i = 0; i < node->Children->Count(); ++i) {
        TBaseNode* child = node->Children->GetNode(i);
        QString part = QString("%1:%2").arg(child->Kind).arg(child->ID);
        if (child->Children->Count() > 0)
            part += "(" + ExplorerOutline(child) + ")";
        parts << part;
    }
    return parts.join(' ');
}

// A server of version 147.1 (it keeps sites) speaking protocol 146.10 that demands no login and answers
// the terminal list.
inline void ServeContentServer(fake::FakeServer& server, std::vector<std::pair<int, QString>> terminals = {})
{
    ServeOpenServer(server, std::move(terminals));
    server.OnConnect([](fake::FakeServer& s) {
        TKPTObject info;
        QByteArray words = Zeros(13);
        Poke(words, 0, fake::U16(147));
        Poke(words, 2, fake::U16(1));
        Poke(words, 4, fake::U16(147));
        Poke(words, 6, fake::U16(1));
        info.AddData(6, words.constData(), 13);
        QByteArray protocol = Zeros(12);
        Poke(protocol, 0, fake::U16(10));
        Poke(protocol, 6, fake::U16(146));
        info.AddData(1, protocol.constData(), 12);
        s.SendWithStream(fake::Message('?', 2), info.SaveToBytes());
    });
}

// A server node connected to the fake server, with the program's content builder installed.
class ContentFixture : public ServerFixture {
protected:
    void SetUp() override
    {
        ServerFixture::SetUp();
        SetServerContentBuilder(&builder);
        TKindSet kinds = tree->VisibleKinds();
        for (int kind : {8, 9, 10, 12, 13, 14, 20, 21})
            kinds.set(static_cast<std::size_t>(kind));
        tree->SetVisibleKinds(kinds);
        tree->show();
    }
    void TearDown() override
    {
        if (server)
            server->Session()->SetOnline(false);
        tree.reset();
        SetServerContentBuilder(nullptr);
        ServerFixture::TearDown();
    }
    // Connects a server node to the fake server holding these tables; true once the node has
    // built its content from them.
    bool Connect(std::vector<fake::TreeNode> sites, std::vector<fake::TreeNode> records,
                 std::vector<std::pair<int, QString>> terminals = {}, std::vector<fake::TreeNode> acls = {})
    {
        tables.SetRecords(TAclsList::AclsTableID, std::move(acls));
        tables.SetRecords(TSitesList::SitesTableID, std::move(sites));
        tables.SetRecords(TNodesList::NodesTableID, std::move(records));
        ServeContentServer(fake, std::move(terminals));
        server = AddServerNode(0x10001);
        session = server->Session();
        session->Port = fake.Port();
        session->Hosts = QStringList{"127.0.0.1"};
        session->ShutdownWaitMs = 1000;
        server->Open();
        return PumpUntil([&] { return session->Tables->Sites->Loaded && session->Tables->Nodes->Loaded &&
                                      session->Tables->Acls->Loaded && session->Terminals->Valid; }, 4000);
    }
    // The subtree as text: kind:ID of each node, its children in parentheses.
    static std::string Outline(TBaseNode* node) { return OutlineText(node).toStdString(); }
    static QString OutlineText(TBaseNode* node) { return ExplorerOutline(node); }

    fake::FakeServer fake;
    fake::FakeTables tables{fake};
    TServerContentBuilder builder;
    TNodeServer* server = nullptr;
    TVuskClient* session = nullptr;
};
