#pragma once
#include "devices/structure/GraphEdge.h"

#include <memory>
#include <vector>

// The edges of one structure; owns them.
class TGraphEdges {
public:
    // The edge between a and b in either direction (the last one from a to b first, then the last
    // from b to a), else a new edge from a to b.
    TGraphEdge* FindOrAdd(TGraphNode* a, TGraphNode* b);
    // The last edge from a to b; the reverse direction does not count.
    TGraphEdge* Find(const TGraphNode* a, const TGraphNode* b) const;

    // Takes over an edge made elsewhere.
    TGraphEdge* Add(std::unique_ptr<TGraphEdge> edge);
    // Takes the edge out of the list and frees it.
    void Delete(TGraphEdge* edge);

    std::int32_t Count() const { return static_cast<std::int32_t>(items.size()); }
    TGraphEdge* GetEdge(std::int32_t index) const { return items[static_cast<std::size_t>(index)]; }
    const std::vector<TGraphEdge*>& Items() const { return items; }

private:
    std::vector<std::unique_ptr<TGraphEdge>> owned;
    std::vector<TGraphEdge*> items;
};
