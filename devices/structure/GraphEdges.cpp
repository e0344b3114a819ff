/*
 * Holds each edge twice: `owned` keeps it alive and `items` gives readers plain pointers, so
 * adding and deleting change both.
 */
#include "devices/structure/GraphEdges.h"

#include <algorithm>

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

TGraphEdge* TGraphEdges::Add(std::unique_ptr<TGraphEdge> edge)
{
    // The pointer is read before the move, which leaves `edge` null.
    items.push_back(edge.get());
    owned.push_back(std::move(edge));
    return items.back();
}

// Compares pointers only, so an edge not held here changes nothing. The nodes' own `Edges` lists
// are not touched.
void TGraphEdges::Delete(TGraphEdge* edge)
{
    items.erase(std::remove(items.begin(), items.end(), edge), items.end());
    owned.erase(std::remove_if(owned.begin(), owned.end(), [edge](const auto& held) { return held.get() == edge; }),
                owned.end());
}
