#pragma once
#include "devices/structure/FrameNodesEdges.h"

#include <QWidget>
#include <gtest/gtest.h>
#include <initializer_list>
#include <memory>
#include <utility>
#include <vector>

// A structure view on a host of its own, with helpers that make small graphs by hand: nodes in
// list order (the first is the root) and links that give both ends the edge, as the layout
// driver does before it places anything.
class StructureFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        host = std::make_unique<QWidget>();
        host->resize(800, 400);
        frame = new TFrameNodesEdges(host.get());
        frame->FLayoutNodes = frame->FNodes.get();
        frame->FLayoutEdges = frame->FEdges.get();
    }

    TGraphNode* Node(std::int32_t width = 60)
    {
        auto node = std::make_unique<TGraphNode>(host.get(), false);
        node->Caption = QString::number(frame->FNodes->Count());
        node->Width = width;
        return frame->FNodes->Add(std::move(node));
    }
    std::vector<TGraphNode*> Nodes(int count)
    {
        std::vector<TGraphNode*> made;
        for (int i = 0; i < count; ++i)
            made.push_back(Node());
        return made;
    }
    // An edge from a to b, known to both ends; b becomes one of a's children.
    TGraphEdge* Link(TGraphNode* a, TGraphNode* b, bool child = true)
    {
        const std::int32_t before = frame->FEdges->Count();
        TGraphEdge* edge = frame->FEdges->FindOrAdd(a, b);
        edge->Visible = true;
        if (frame->FEdges->Count() != before) {
            a->Edges.push_back(edge);
            if (b != a)
                b->Edges.push_back(edge);
        }
        if (child)
            a->Children.push_back(b);
        return edge;
    }
    void Links(std::initializer_list<std::pair<TGraphNode*, TGraphNode*>> pairs)
    {
        for (const auto& [a, b] : pairs)
            Link(a, b);
    }
    static void Put(TGraphNode* node, std::int32_t column, std::int32_t row)
    {
        node->Column = column;
        node->Row = row;
    }
    static void At(TGraphNode* node, std::int32_t x, std::int32_t y)
    {
        node->X = x;
        node->Y = y;
        if (node->Column == -1)
            node->Column = 0;
    }
    const std::vector<TGraphNode*>& List() const { return frame->FNodes->Items(); }

    std::unique_ptr<QWidget> host;
    TFrameNodesEdges* frame = nullptr; // owned by the host
};

// The cell a node holds, for comparing placements in one expression.
inline std::pair<std::int32_t, std::int32_t> Cell(const TGraphNode* node)
{
    return {node->Column, node->Row};
}
using CellList = std::vector<std::pair<std::int32_t, std::int32_t>>;
inline CellList Cells(std::initializer_list<const TGraphNode*> nodes)
{
    CellList cells;
    for (const TGraphNode* node : nodes)
        cells.push_back(Cell(node));
    return cells;
}
