#pragma once
#include "app/explorer/NodeHost.h"
#include "app/explorer/NodeRecordClasses.h"
#include "app/explorer/NodeServer.h"
#include "client/FormsList.h"
#include "client/TerminalsList.h"
#include "client/VuskClient.h"
#include "client/VuskClientTables.h"

// Marks the server's session ready (linked, its terminals in) or no longer ready.
inline void SetServerReady(TNodeServer* server, bool ready)
{
    TVuskClient* session = server->Session();
    session->ServerInfo.ProtocolVersion = 141;
    session->LinkUp = ready;
    session->Terminals->Valid = ready;
}

// A forms host of that number below the server node.
inline TNodeHost* AddFormsHost(TNodeServer* server, std::int32_t number)
{
    auto* host = new TNodeHost(server);
    host->SetParent(server);
    host->SetHostNumber(number);
    server->Children->InsertNode(host, nullptr);
    return host;
}

// A form of the server's Forms list, and its node numbered `nodeId` below the host.
inline TNodeForm* AddFormNode(TNodeHost* host, std::int32_t id, std::uint16_t type, const QString& name,
                              std::int32_t nodeId)
{
    auto* form = new TFormsRecord();
    form->ID = id;
    form->SetFormType(type);
    form->Caption = name;
    host->Session()->Tables->Forms->Add(static_cast<rtl::TObject*>(form));
    auto* node = new TNodeForm(host);
    node->SetParent(host);
    node->SetID(nodeId);
    node->SetCaption(name);
    node->SetLink(id);
    host->Children->InsertNode(node, nullptr);
    return node;
}
