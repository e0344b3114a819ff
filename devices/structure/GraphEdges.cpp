#include "devices/structure/GraphEdges.h"

TGraphEdge* TGraphEdges::FindOrAdd(TGraphNode* a, TGraphNode* b)
{
    if (TGraphEdge* edge = Find(a, b))
        return edge;
    if (TGraphEdge* edge = Find(b, a))
        return edge;
    owned.push_back(std::make_unique<TGraphEdge>(a, b));
    items.push_back(owned.back().get());
    return items.back();
}

TGraphEdge* TGraphEdges::Find(const TGraphNode* a, const TGraphNode* b) const
{
    for (auto it = items.rbegin(); it != items.rend(); ++it)
        if ((*it)->From == a && (*it)->To == b)
            return *it;
    return nullptr;
}
