/*
 * Files tree nodes under their ID and keeps track of which index is active. Construction walks the
 * scope's subtree and makes the new index active; destruction puts the previous one back, so
 * nested indexes have to end in the reverse order of their creation. An entry sits under the ID
 * its node had when it was added, so an ID change while an index is active has to go through
 * Renumber.
 */
#include "app/explorer/RecordNodeIndex.h"

#include "app/explorer/NodeHost.h"
#include "app/explorer/NodeNodeBase.h"

#include <algorithm>

namespace {

TRecordNodeIndex* activeIndex = nullptr;

} // namespace

TRecordNodeIndex::TRecordNodeIndex(TBaseNode* scope) : previous(activeIndex)
{
    if (scope)
        AddSubtree(scope);
    activeIndex = this;
}

TRecordNodeIndex::~TRecordNodeIndex()
{
    activeIndex = previous;
}

TRecordNodeIndex* TRecordNodeIndex::Active()
{
    return activeIndex;
}

void TRecordNodeIndex::Renumber(TBaseNode* node, std::int32_t id)
{
    if (id == node->ID)
        return;
    TRecordNodeIndex* index = Active();
    // Taken out before the ID changes: Remove searches under node->ID, so afterwards it would miss
    // the old entry and leave it behind.
    if (index)
        index->Remove(node);
    // The qualified call runs the base's SetID directly and bypasses overrides.
    node->TBaseNode::SetID(id);
    if (index)
        index->Add(node);
}

bool TRecordNodeIndex::Indexed(const TBaseNode* node)
{
    return dynamic_cast<const TNodeNodeBase*>(node) || dynamic_cast<const TNodeHost*>(node);
}

void TRecordNodeIndex::AddSubtree(TBaseNode* node)
{
    // The walk starts with the children, so the scope node itself is not indexed.
    for (int i = 0; i < node->Children->Count(); ++i) {
        TBaseNode* child = node->Children->GetNode(i);
        Add(child);
        AddSubtree(child);
    }
}

void TRecordNodeIndex::Add(TBaseNode* node)
{
    if (node && Indexed(node))
        byID[node->ID].push_back(node);
}

void TRecordNodeIndex::Remove(TBaseNode* node)
{
    const auto found = byID.find(node->ID);
    if (found == byID.end())
        return;
    std::vector<TBaseNode*>& nodes = found->second;
    nodes.erase(std::remove(nodes.begin(), nodes.end(), node), nodes.end());
    if (nodes.empty())
        byID.erase(found);
}

std::vector<int> TRecordNodeIndex::PathOf(const TBaseNode* node)
{
    std::vector<int> path;
    for (; node->Parent; node = node->Parent)
        path.push_back(node->Parent->Children->IndexOf(node));
    // Collected from the node upwards, then turned round to read from the root: the first child of
    // the root's second child gives {1, 0}. Compared element by element, the smaller path is the
    // one a depth-first walk meets first, and a parent comes before its children.
    std::reverse(path.begin(), path.end());
    return path;
}
