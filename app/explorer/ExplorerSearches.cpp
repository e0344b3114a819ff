/*
 * Searches the nodes below a given node, which is itself not tested. The list-filling searches
 * share one walk that puts a parent before its children and appends to the caller's list without
 * clearing it. The single-node search stops at its first match.
 */
#include "app/explorer/ExplorerSearches.h"

void FindNodesMatching(TBaseNode* node, TNodeList& list, const std::function<bool(TBaseNode*)>& match, bool recursive)
{
    for (int i = 0; i < node->Children->Count(); ++i) {
        TBaseNode* child = node->Children->GetNode(i);
        if (match(child))
            list.push_back(child);
        if (recursive)
            FindNodesMatching(child, list, match, true);
    }
}

void FindNodesOfKind(TBaseNode* node, TNodeList& list, std::int32_t kind, bool recursive)
{
    FindNodesMatching(node, list, [kind](TBaseNode* n) { return n->Kind == kind; }, recursive);
}

void CollectNodesByKindSet(TBaseNode* node, TNodeList& list, const TKindSet& kinds, bool recursive)
{
    FindNodesMatching(node, list, [&](TBaseNode* n) { return kinds.test(static_cast<std::size_t>(n->Kind)); },
                      recursive);
}

std::int32_t CountNodesOfKinds(TBaseNode* node, const TKindSet& kinds, bool recursive)
{
    std::int32_t count = 0;
    for (int i = 0; i < node->Children->Count(); ++i) {
        TBaseNode* child = node->Children->GetNode(i);
        // Unlike the list searches, a child outside the set also ends the descent: with A in the
        // set, B below it outside and C below B inside, this counts 1 while CollectNodesByKindSet
        // lists A and C.
        if (!kinds.test(static_cast<std::size_t>(child->Kind)))
            continue;
        ++count;
        if (recursive)
            count += CountNodesOfKinds(child, kinds, true);
    }
    return count;
}

TBaseNode* FindNodeMatching(TBaseNode* node, const std::function<bool(TBaseNode*)>& match)
{
    for (int i = 0; i < node->Children->Count(); ++i) {
        TBaseNode* child = node->Children->GetNode(i);
        if (match(child))
            return child;
        // A child's whole subtree is searched before its next sibling, so a deep match can win
        // over a nearer one.
        if (TBaseNode* found = FindNodeMatching(child, match))
            return found;
    }
    return nullptr;
}

TBaseNode* FindNodeByKey(TBaseNode* node, std::int32_t id, std::int32_t kind)
{
    return FindNodeMatching(node, [&](TBaseNode* n) { return n->ID == id && n->Kind == kind; });
}

TBaseNode* FindAncestorOfKind(TBaseNode* node, std::int32_t kind)
{
    // The search starts at the parent; a null node gives null.
    for (TBaseNode* up = node ? node->Parent : nullptr; up; up = up->Parent)
        if (up->Kind == kind)
            return up;
    return nullptr;
}
