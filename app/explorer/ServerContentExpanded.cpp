#include "app/explorer/ServerContent.h"

#include "app/explorer/ExpandedRecords.h"
#include "app/explorer/ExplorerSearches.h"
#include "app/explorer/NodeHost.h"
#include "app/explorer/NodeNodeBase.h"
#include "app/explorer/NodeSite.h"
#include "client/NodesList.h"
#include "client/VuskClient.h"
#include "client/VuskClientTables.h"

#include <QTreeWidgetItem>

#include <algorithm>
#include <vector>

namespace {

// The Nodes record that keeps a node's expanded byte, with its session: a server record's own,
// or the record a host group ("Formulieren", "Rapporten") stands for.
TNodeRecord* ExpansionRecordOf(TBaseNode* node, TVuskClient*& session)
{
    if (auto* record = dynamic_cast<TNodeNodeBase*>(node)) {
        session = record->GetHostSession();
        if (!session || !session->Tables || !session->Tables->Nodes)
            return nullptr;
        return session->Tables->Nodes->FindByID(record->ID);
    }
    if (auto* group = dynamic_cast<TNodeHost*>(node)) {
        session = group->Session();
        return session ? group->FindHostRecord() : nullptr;
    }
    return nullptr;
}

// The server's site nodes, in the tree's order.
std::vector<TNodeSite*> SiteNodesOf(TNodeServer& server)
{
    std::vector<TNodeSite*> sites;
    for (int i = 0; i < server.Children->Count(); ++i)
        if (auto* site = dynamic_cast<TNodeSite*>(server.Children->GetNode(i)))
            sites.push_back(site);
    return sites;
}

void SaveOpenSites(TNodeServer& server)
{
    TVuskClient* session = server.Session();
    if (!session)
        return;
    std::vector<std::int32_t> open;
    for (const TNodeSite* site : SiteNodesOf(server))
        if (site->Expanded)
            open.push_back(site->ID);
    SaveExpandedSites(*session, open);
}

} // namespace

void TServerContentBuilder::RecordExpansionChanged(TNodeServer& server, std::int32_t code, TBaseNode* node)
{
    if (dynamic_cast<TNodeSite*>(node)) {
        SaveOpenSites(server);
        return;
    }
    TVuskClient* session = nullptr;
    TNodeRecord* row = ExpansionRecordOf(node, session);
    if (!row)
        return;
    row->Expanded = code == TBaseNode::ncExpanded;
    SaveExpandedRecords(*session);
}

void TServerContentBuilder::LoadExpandedNodes(TNodeServer& server)
{
    if (TVuskClient* session = server.Session())
        LoadExpandedRecords(*session);
}

void TServerContentBuilder::OpenHostGroupsAsLeft(TNodeServer& server)
{
    TNodeList groups;
    FindNodesOfClass<TNodeHost>(&server, groups, true);
    for (TBaseNode* group : groups) {
        TVuskClient* session = nullptr;
        if (const TNodeRecord* row = ExpansionRecordOf(group, session)) {
            group->Expanded = row->Expanded;
            if (group->Item && group->Item->childCount() > 0)
                group->Item->setExpanded(row->Expanded);
        }
    }
}

void TServerContentBuilder::OpenSitesAsLeft(TNodeServer& server)
{
    TVuskClient* session = server.Session();
    if (!session)
        return;
    const std::vector<std::int32_t> open = LoadExpandedSites(*session);
    for (TNodeSite* site : SiteNodesOf(server)) {
        site->Expanded = std::find(open.begin(), open.end(), site->ID) != open.end();
        // Its host groups come back as the user left them too; the site's first opening, which
        // opens its forms, was had in the session that left it open.
        if (site->Expanded)
            site->ExpandPending = false;
        if (site->Item && site->Item->childCount() > 0)
            site->Item->setExpanded(site->Expanded);
    }
}
