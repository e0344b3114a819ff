#pragma once
#include "app/explorer/NodeServer.h"
#include "app/explorer/VuskTreeView.h"

// A server node in a shown explorer that lets every kind of node the server holds be seen.
inline TNodeServer* AddShownServerNode(TVuskTreeView& tree)
{
    tree.resize(300, 600);
    TKindSet kinds;
    for (int kind : {1, 2, 8, 10, 12, 13, 14, 20, 21, 50, 51})
        kinds.set(static_cast<std::size_t>(kind));
    tree.SetVisibleKinds(kinds);
    auto* server = new TNodeServer(tree.Root());
    server->TBaseNode::SetID(0x10001);
    tree.AddNode(tree.GetTopLevelNodes(), server);
    tree.show();
    return server;
}
