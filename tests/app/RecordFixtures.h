#pragma once
#include "app/explorer/ExplorerSearches.h"
#include "app/core/MessageDialogs.h"
#include "app/explorer/NodeHost.h"
#include "app/explorer/NodeRecordClasses.h"
#include "app/explorer/PendingRecords.h"
#include "client/AclsList.h"
#include "client/CommaText.h"
#include "client/FormsList.h"
#include "client/NodesList.h"
#include "client/ParameterInfoList.h"
#include "client/ScadaClientParameters.h"
#include "client/ServerVersion.h"
#include "client/SitesList.h"
#include "client/TerminalsList.h"
#include "client/UserGroupsList.h"
#include "client/UsersList.h"
#include "client/VuskClientTables.h"
#include "protocol/ScadaClientUsers.h"
#include "tests/app/ServerFixtures.h"
#include "tests/client/RightsFixtures.h"
#include "tests/protocol/ConnectionFixtures.h"

#include <QMessageBox>
#include <QtEndian>

#include <optional>

// A Nodes record node with its name and Name=Value properties.
inline fake::TreeNode RecordNode(std::uint32_t id, std::uint32_t parent, std::uint16_t kind, std::uint32_t link = 0,
                                 std::uint32_t acl = 0, const QStringList& properties = {})
{
    fake::TreeNode node = NodeNode(id, parent, kind, link, acl);
    if (!properties.isEmpty())
        node.children.push_back(TextNode(2, JoinCommaText(properties)));
    return node;
}

// A server node whose session is online on the fake server's table service, with one logged-in
// user (ID 7, member of group 5) and the server's Nodes, Forms, Sites, Users, UserGroups and Acls
// tables loaded. Writes to the Nodes and Forms tables change the fake server's tables.
class RecordFixture : public ServerFixture {
protected:
    static constexpr std::uint32_t UserID = 7;

    void SetUp() override
    {
        ServerFixture::SetUp();
        TKindSet kinds = tree->VisibleKinds();
        for (int kind : {8, 9, 20, 21, 10, 12, 13, 14})
            kinds.set(static_cast<std::size_t>(kind));
        tree->SetVisibleKinds(kinds);
        RegisterNodeType(TNodeNodeFolder::NodeKind, NodeClassOf<TNodeNodeFolder>(), 2014);
        RegisterNodeType(TNodeForm::NodeKind, NodeClassOf<TNodeForm>(), 2015);
        RegisterNodeType(TNodeReport::NodeKind, NodeClassOf<TNodeReport>(), 2031);
        RegisterNodeType(TNodeExportDef::NodeKind, NodeClassOf<TNodeExportDef>(), 2040);
        tables.KeepWrites(TNodesList::NodesTableID);
        tables.KeepWrites(TFormsList::FormsTableID);
    }
    void TearDown() override
    {
        SetDialogRunner({});
        for (TNodeServer* node : TopServers()) {
            node->Session()->Session = nullptr;
            node->Session()->Online = false;
        }
        ServerFixture::TearDown();
    }

    // A new server node (0x10000 + number) online with the tables as they are set.
    // A fake server serves one link at a time: a second server node needs `other`.
    TNodeServer* StartServer(std::int32_t number = 1, int level = 50, std::uint16_t protocol = 147,
                             fake::FakeServer* other = nullptr)
    {
        TNodeServer* node = AddServerNode(TNodeServer::UserListBit | number);
        TVuskClient* s = node->Session();
        LinkToFakeServer(*s, other ? *other : server);
        s->ServerInfo.ProtocolVersion = protocol;
        s->ServerInfo.ServerVersion = MakeServerVersion(147, 1);
        s->ServerInfo.ServerVersion2 = MakeServerVersion(147, 1);
        s->RequestTimeoutMs = 1000;
        s->AnswerWaitMs = 1000;
        EXPECT_TRUE(Connect(*s));
        s->Online = true;
        auto person = std::make_unique<TScadaUserInfo>();
        person->UserID = UserID;
        person->UserName = QStringLiteral("ann");
        person->Level = level;
        person->MaxLevel = level;
        s->Session = person.get();
        s->UsersClient->Sessions.push_back(std::move(person));
        s->Terminals->Valid = true;
        s->ParametersClient->ValuesReceived = true;
        TVuskClientTables& t = *s->Tables;
        std::vector<TDBNotificationList*> lists{t.Nodes.get(), t.Forms.get(), t.Sites.get(), t.Users.get()};
        if (protocol >= 146) // older servers have no access-control entries and no user groups
            lists.insert(lists.end(), {t.UserGroups.get(), t.Acls.get()});
        for (TDBNotificationList* list : lists)
            list->RegisterHandlers();
        EXPECT_TRUE(PumpUntil([&] { return std::all_of(lists.begin(), lists.end(), [](auto* l) { return l->Loaded; }); },
                              3000));
        return node;
    }
    static void StopServer(TNodeServer* node)
    {
        node->Session()->Session = nullptr;
        node->Session()->Online = false;
        delete node;
    }
    // The server's tables: the records, the forms, the access-control entries; one site, group 5
    // holding the user, the user at `level`.
    void SetTables(std::vector<fake::TreeNode> nodes, std::vector<fake::TreeNode> forms = {},
                   std::vector<fake::TreeNode> acls = {}, std::uint16_t level = 50, fake::FakeTables* other = nullptr)
    {
        fake::FakeTables& t = other ? *other : tables;
        t.SetRecords(TNodesList::NodesTableID, std::move(nodes));
        t.SetRecords(TFormsList::FormsTableID, std::move(forms));
        t.SetRecords(TAclsList::AclsTableID, std::move(acls));
        t.SetRecords(TSitesList::SitesTableID, {SiteNode(1, 0, QStringLiteral("Main"))});
        t.SetRecords(TUserGroupsList::UserGroupsTableID, {GroupNode(5, QStringLiteral("U7,"))});
        t.SetRecords(TUsersList::UsersTableID, {UserNode(UserID, level)});
    }
    // A host group below the server node, its own record found.
    static TNodeHost* AddHost(TNodeServer* node, std::int32_t number)
    {
        auto* host = new TNodeHost(node);
        host->SetParent(node);
        host->SetHostNumber(number);
        node->Tree->AddNode(node->Children.get(), host);
        TPendingRecords pending(*node->Session()->Tables->Nodes);
        host->LoadStructure(pending);
        return host;
    }
    // Places every record of the session's Nodes list below the host whose parent is there.
    static void PlaceRecords(TNodeHost* host)
    {
        const TNodesList& nodes = *host->Session()->Tables->Nodes;
        for (bool placed = true; placed;) {
            placed = false;
            for (int i = 0; i < nodes.Count(); ++i)
                placed |= TNodeNodeBase::CreateForRecord(host, nodes.NodeAt(i)) != nullptr;
        }
    }
    static TNodeNodeBase* NodeOfID(TBaseNode* below, std::int32_t id)
    {
        return static_cast<TNodeNodeBase*>(FindNodeByData<TNodeNodeBase>(below, id));
    }
    // Answers every question with `answer` and keeps its text.
    void AnswerQuestions(int answer)
    {
        SetDialogRunner([this, answer](QDialog& dialog) {
            if (auto* box = qobject_cast<QMessageBox*>(&dialog))
                questions << box->text();
            return answer;
        });
    }
    // The record of that ID on the fake server, or none.
    std::optional<fake::TreeNode> ServerRecord(std::uint16_t table, std::uint32_t id)
    {
        for (const fake::TreeNode& record : tables.Records(table))
            if (record.payload.size() >= 4 && qFromLittleEndian<quint32>(record.payload.constData()) == id)
                return record;
        return std::nullopt;
    }

    // A property of that Nodes record on the fake server; "<none>" without the record.
    QString ServerProperty(std::uint32_t id, const QString& name)
    {
        std::optional<fake::TreeNode> record = ServerRecord(TNodesList::NodesTableID, id);
        if (!record)
            return QStringLiteral("<none>");
        for (const fake::TreeNode& child : record->children)
            if (child.id == 2) {
                rtl::TStringList list;
                list.SetCommaText(QString::fromUtf8(child.payload));
                return list.Values(name);
            }
        return {};
    }

    fake::FakeServer server;
    fake::FakeTables tables{server};
    fake::FakeServer secondServer;
    fake::FakeTables secondTables{secondServer};
    QStringList questions;
};
