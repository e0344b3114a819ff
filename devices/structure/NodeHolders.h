#pragma once
#include <cstddef>
#include <unordered_map>
#include <vector>

struct TGraphNode;

// For each node, the nodes of a list whose `Children` hold it, in list order, each once; found
// in one pass instead of a scan of the list per question.
using TNodeHolders = std::unordered_map<const TGraphNode*, std::vector<TGraphNode*>>;

TNodeHolders FindNodeHolders(const std::vector<TGraphNode*>& list);
// The holder of `node` other than `node` itself after skipping `skip` of them, or none.
TGraphNode* HolderOtherThan(const TNodeHolders& holders, const TGraphNode* node, std::size_t skip = 0);
