#pragma once
#include "devices/structure/FrameNodesEdges.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <random>
#include <vector>

// A seeded structure of `count` nodes as the builder leaves it for the layout: a tree from the
// root with extra links between any two nodes (cycles, links back to the root, self-links
// included), each node's edges filled and its parent count the number of edges it is the deeper
// end of. `hubs` nodes (after the root) get at least that many parents.
inline void MakeRandomStructure(TFrameNodesEdges& frame, std::size_t count, std::uint32_t seed,
                                std::size_t hubs = 0)
{
    frame.FNodes = std::make_unique<TGraphNodes>();
    frame.FEdges = std::make_unique<TGraphEdges>();
    frame.FLayoutNodes = frame.FNodes.get();
    frame.FLayoutEdges = frame.FEdges.get();
    frame.FMaxColumn = frame.FMaxRow = 0;
    std::mt19937 random(seed);
    std::vector<TGraphNode*> nodes;
    for (std::size_t i = 0; i < count; ++i) {
        auto node = std::make_unique<TGraphNode>(frame.FHost, false);
        node->Width = 40 + static_cast<std::int32_t>(random() % 120);
        node->ParentCount = 0;
        nodes.push_back(frame.FNodes->Add(std::move(node)));
    }
    auto link = [&](TGraphNode* a, TGraphNode* b) {
        const std::int32_t before = frame.FEdges->Count();
        TGraphEdge* edge = frame.FEdges->FindOrAdd(a, b);
        edge->Visible = true;
        a->Children.push_back(b);
        if (frame.FEdges->Count() == before)
            return;
        a->Edges.push_back(edge);
        if (b != a)
            b->Edges.push_back(edge);
        ++edge->To->ParentCount;
    };
    for (std::size_t i = 1; i < count; ++i) {
        TGraphNode* parent = nodes[random() % i];
        nodes[i]->Level = parent->Level + 1;
        link(parent, nodes[i]);
    }
    for (std::size_t extra = count / 3; extra > 0; --extra)
        link(nodes[random() % count], nodes[random() % count]);
    for (std::size_t h = 1; h <= hubs && h < count; ++h)
        for (std::size_t parents = 0; parents < 3 + h; ++parents)
            link(nodes[random() % count], nodes[h]);
    for (TGraphNode* node : nodes)
        node->ParentCount = std::max(node->ParentCount, 1);
}

// The case layout the number of hubs chooses, as the layout driver does.
inline void LayoutByCase(TFrameNodesEdges& frame)
{
    const std::vector<TGraphNode*>& list = frame.FNodes->Items();
    std::vector<std::int32_t> hubCounts;
    for (const TGraphNode* node : list)
        if (node->ParentCount >= 2)
            hubCounts.push_back(node->ParentCount);
    std::sort(hubCounts.rbegin(), hubCounts.rend());
    switch (hubCounts.size()) {
    case 0: frame.LayoutCase0(list); break;
    case 1: frame.LayoutCase1(list); break;
    case 2: frame.LayoutCase2(list); break;
    case 3:
        if (hubCounts.front() <= 6) {
            frame.LayoutCase3(list, hubCounts[0], hubCounts[1], hubCounts[2]);
            break;
        }
        [[fallthrough]];
    default: frame.LayoutCaseDefault(list); break;
    }
}

// Places what the case layout left with the primitives, next to a placed neighbour where there
// is one, then closes empty columns and rows.
inline void PlaceRest(TFrameNodesEdges& frame)
{
    for (bool placedOne = true; placedOne;) {
        placedOne = false;
        for (TGraphNode* node : frame.FNodes->Items()) {
            if (node->Column >= 0)
                continue;
            for (const TGraphEdge* edge : node->Edges) {
                const TGraphNode* other = edge->OtherEnd(node);
                if (other->Column < 0)
                    continue;
                if (node->HasSingleEdge())
                    frame.PlaceBeside(node, other->Column, other->Row);
                else
                    frame.PlaceSubtree(node, other->Column + 1, false, other->Row + 1);
                placedOne = placedOne || node->Column >= 0;
                break;
            }
        }
    }
    for (TGraphNode* node : frame.FNodes->Items())
        if (node->Column < 0)
            frame.PlaceInColumn(node, 0, 0, 0);
    std::vector<std::uint16_t> widths;
    frame.ComputeColumnWidths(&widths);
    frame.RemoveEmptyColumns(widths);
    frame.RemoveEmptyRows();
}
