#pragma once
#include "app/explorer/ExplorerNode.h"

#include <vector>

// Searches below a node (never the node itself): depth first, a node before its descendants,
// children in list order.

using TNodeList = std::vector<TBaseNode*>;

void FindNodesOfKind(TBaseNode* node, TNodeList& list, std::int32_t kind, bool recursive);
void CollectNodesByKindSet(TBaseNode* node, TNodeList& list, const TKindSet& kinds, bool recursive);
void FindNodesMatching(TBaseNode* node, TNodeList& list, const std::function<bool(TBaseNode*)>& match, bool recursive);
std::int32_t CountNodesOfKinds(TBaseNode* node, const TKindSet& kinds, bool recursive);
TBaseNode* FindNodeByKey(TBaseNode* node, std::int32_t id, std::int32_t kind);
TBaseNode* FindNodeMatching(TBaseNode* node, const std::function<bool(TBaseNode*)>& match);
TBaseNode* FindAncestorOfKind(TBaseNode* node, std::int32_t kind);

// Nodes of class T or a class derived from it.
template <typename T>
void FindNodesOfClass(TBaseNode* node, TNodeList& list, bool recursive)
{
    FindNodesMatching(node, list, [](TBaseNode* n) { return dynamic_cast<T*>(n) != nullptr; }, recursive);
}

template <typename T>
TBaseNode* FindNodeByData(TBaseNode* node, std::int32_t id)
{
    return FindNodeMatching(node, [id](TBaseNode* n) { return n->ID == id && dynamic_cast<T*>(n) != nullptr; });
}
