#include "app/explorer/ServerContent.h"

#include "app/explorer/ExpandedRecords.h"
#include "app/explorer/ExplorerSearches.h"
#include "app/explorer/NodeHost.h"
#include "app/explorer/NodeNodeBase.h"
#include "client/NodesList.h"
#include "client/VuskClient.h"
#include "client/VuskClientTables.h"

#include <QTreeWidgetItem>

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

} // namespace

void TServerContentBuilder::RecordExpansionChanged(TNodeServer&, std::int32_t code, TBaseNode* node)
{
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
