#pragma once
#include "app/explorer/ExplorerSearches.h"

#include <cstdint>
#include <unordered_map>
#include <vector>

// An index by ID of the record nodes and host groups of one server, for the length of a content
// build: the build looks up every record's node and parent, which would otherwise each walk the
// whole subtree. Only one is active at a time; the indexed classes keep it current as they are
// renumbered and freed.
class TRecordNodeIndex {
public:
    // Indexes every record node and host group below the scope and becomes the active index.
    explicit TRecordNodeIndex(TBaseNode* scope);
    ~TRecordNodeIndex();
    TRecordNodeIndex(const TRecordNodeIndex&) = delete;
    TRecordNodeIndex& operator=(const TRecordNodeIndex&) = delete;

    static TRecordNodeIndex* Active();
    // Gives an indexed node its new ID, in the active index too.
    static void Renumber(TBaseNode* node, std::int32_t id);
    void Add(TBaseNode* node);
    void Remove(TBaseNode* node);
    // The first indexed node of class T (or derived) with that ID below `start`, in depth-first order.
    template <typename T>
    T* Find(TBaseNode* start, std::int32_t id) const;

private:
    static bool Indexed(const TBaseNode* node);
    void AddSubtree(TBaseNode* node);
    // Position of a node in a depth-first walk from the scope: the path of child indexes.
    static std::vector<int> PathOf(const TBaseNode* node);

    TRecordNodeIndex* previous;
    std::unordered_map<std::int32_t, std::vector<TBaseNode*>> byID;
};

template <typename T>
T* TRecordNodeIndex::Find(TBaseNode* start, std::int32_t id) const
{
    const auto found = byID.find(id);
    if (found == byID.end())
        return nullptr;
    T* best = nullptr;
    std::vector<int> bestPath;
    for (TBaseNode* node : found->second) {
        auto* typed = dynamic_cast<T*>(node);
        if (!typed || !node->HasAncestor(start))
            continue;
        if (!best) {
            best = typed;
            continue;
        }
        // Several nodes of one ID: the one a depth-first walk meets first.
        if (bestPath.empty())
            bestPath = PathOf(best);
        std::vector<int> path = PathOf(node);
        if (path < bestPath) {
            best = typed;
            bestPath = std::move(path);
        }
    }
    return best;
}

// A node of class T (or derived) with that ID below `start`: through the active index while a
// build runs, else by a depth-first walk.
template <typename T>
T* FindRecordNode(TBaseNode* start, std::int32_t id)
{
    if (TRecordNodeIndex* index = TRecordNodeIndex::Active())
        return index->Find<T>(start, id);
    return static_cast<T*>(FindNodeByData<T>(start, id));
}
