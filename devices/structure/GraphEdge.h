#pragma once
#include <cstdint>

struct TGraphNode;

// One line of the structure drawing between two group boxes. Made only by
// `TGraphEdges::FindOrAdd`, so two nodes share at most one edge whatever its direction.
struct TGraphEdge {
    TGraphEdge(TGraphNode* from, TGraphNode* to) : From(from), To(to) {}

    // Where the line leaves a box: 2 on its left or right side, 1 at the middle of its top or
    // bottom, any other value at its top-left corner.
    std::int32_t FromSide = 2;
    bool FromMark = false;
    TGraphNode* From;
    bool Visible = false;
    std::int32_t ToSide = 2;
    bool ToMark = true;
    TGraphNode* To;
    std::uint32_t Color = 0; // 0 normal, 0xFF0000 highlighted, 255 marked

    // The end that is not `node` (`From` for any other node).
    TGraphNode* OtherEnd(const TGraphNode* node) const { return From == node ? To : From; }
    bool Joins(const TGraphNode* a, const TGraphNode* b) const
    {
        return (From == a && To == b) || (From == b && To == a);
    }
};
