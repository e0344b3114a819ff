#pragma once
#include <cstdint>
#include <unordered_map>
#include <vector>

struct TGraphEdge;
struct TGraphNode;

// The number of crossing edge pairs of a drawing, kept current between calls: it remembers the
// ends' positions of the last count and, when few nodes moved since, corrects the count by the
// moved nodes' edges against the others, before and after. The result always equals a full count.
class TCrossingCounter {
public:
    std::int32_t Count(const std::vector<TGraphEdge*>& edges);
    // Every pair of edges of the list, tested anew.
    static std::int32_t CountAll(const std::vector<TGraphEdge*>& edges);

private:
    struct End {
        std::int32_t x;
        std::int32_t y;
        bool placed;
    };
    struct Ends {
        std::int32_t from; // index into `ends`
        std::int32_t to;
    };
    bool SameEdges(const std::vector<TGraphEdge*>& edges) const;
    void Reset(const std::vector<TGraphEdge*>& edges);
    bool Pair(std::size_t a, std::size_t b) const;
    // Counted pairs with at least one edge touching end `e`, at the remembered positions.
    std::int32_t Share(std::int32_t e) const;

    std::vector<TGraphEdge*> edgeList;
    std::vector<Ends> edgeEnds;
    std::vector<const TGraphNode*> nodes;
    std::vector<End> ends;
    std::vector<std::vector<std::int32_t>> edgesOfEnd; // each edge once per end
    std::unordered_map<const TGraphNode*, std::int32_t> endIndex;
    mutable std::vector<bool> ownEdge; // scratch of `Share`
    std::int32_t total = 0;
    bool valid = false;
};

// Whether segments a-b and c-d cross strictly inside both (shared or touching ends and parallel
// segments do not count).
bool SegmentsCross(std::int32_t ax, std::int32_t ay, std::int32_t bx, std::int32_t by, std::int32_t cx,
                   std::int32_t cy, std::int32_t dx, std::int32_t dy);
