#include "devices/structure/NodeHolders.h"

#include "devices/structure/GraphNode.h"

TNodeHolders FindNodeHolders(const std::vector<TGraphNode*>& list)
{
    TNodeHolders holders;
    for (TGraphNode* node : list) {
        if (!node)
            continue;
        for (const TGraphNode* child : node->Children) {
            std::vector<TGraphNode*>& of = holders[child];
            if (of.empty() || of.back() != node)
                of.push_back(node);
        }
    }
    return holders;
}

TGraphNode* HolderOtherThan(const TNodeHolders& holders, const TGraphNode* node, std::size_t skip)
{
    auto it = holders.find(node);
    if (it == holders.end())
        return nullptr;
    for (TGraphNode* holder : it->second)
        if (holder != node && skip-- == 0)
            return holder;
    return nullptr;
}
