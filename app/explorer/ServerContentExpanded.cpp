#include "app/explorer/ServerContent.h"

#include "app/explorer/ExpandedRecords.h"
#include "app/explorer/NodeNodeBase.h"
#include "client/NodesList.h"
#include "client/VuskClient.h"
#include "client/VuskClientTables.h"

void TServerContentBuilder::RecordExpansionChanged(TNodeServer&, std::int32_t code, TBaseNode* node)
{
    auto* record = dynamic_cast<TNodeNodeBase*>(node);
    TVuskClient* session = record ? record->GetHostSession() : nullptr;
    if (!session || !session->Tables || !session->Tables->Nodes)
        return;
    TNodeRecord* row = session->Tables->Nodes->FindByID(record->ID);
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
