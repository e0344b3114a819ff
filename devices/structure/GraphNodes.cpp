/*
 * Appends nodes to an owning list and a matching pointer list.
 */
#include "devices/structure/GraphNodes.h"

TGraphNode* TGraphNodes::Add(std::unique_ptr<TGraphNode> node)
{
    items.push_back(node.get());
    owned.push_back(std::move(node));
    return items.back();
}

void TGraphNodes::Put(std::vector<TGraphNode*>& list, std::int32_t index, TGraphNode* item)
{
    // An index outside the list is ignored; the list never grows.
    if (index >= 0 && static_cast<std::size_t>(index) < list.size())
        list[static_cast<std::size_t>(index)] = item;
}
