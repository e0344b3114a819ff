#pragma once
#include "devices/structure/GraphNode.h"

#include <memory>
#include <vector>

// The nodes of one structure, root first; owns them.
class TGraphNodes {
public:
    TGraphNode* Add(std::unique_ptr<TGraphNode> node);
    std::int32_t Count() const { return static_cast<std::int32_t>(items.size()); }
    TGraphNode* GetNode(std::int32_t index) const { return items[static_cast<std::size_t>(index)]; }
    const std::vector<TGraphNode*>& Items() const { return items; }

    // Stores `item` at `index` of a work list; callers store null to take a node out of it.
    static void Put(std::vector<TGraphNode*>& list, std::int32_t index, TGraphNode* item);

private:
    std::vector<std::unique_ptr<TGraphNode>> owned;
    std::vector<TGraphNode*> items;
};
