/*
 * Turns captions into box widths, condenses these into one width per column, and counts the shapes
 * that parents and chains form. MeasureNodes has to run before ComputeColumnWidths, which reads
 * the Width it stores; RemoveEmptyColumns, InsertGapColumns and ComputePixelPositions take a width
 * list of that form. The other steps need placed nodes: they push nodes off straight lines, set
 * the sides of edges inside one column and count crossings.
 */
#include "devices/structure/FrameNodesEdges.h"

#include "gfx/SharedFonts.h"

#include <QFont>
#include <QFontMetricsF>
#include <algorithm>
#include <cmath>

namespace {

constexpr std::int32_t WidestCaption = 220;
constexpr std::int32_t ClippedBoxWidth = 225;
constexpr std::int32_t NudgeStep = 20;
constexpr std::int32_t LongestChain = 101;

bool Between(std::int32_t value, std::int32_t a, std::int32_t b)
{
    return value >= std::min(a, b) && value <= std::max(a, b);
}

} // namespace

double TFrameNodesEdges::MeasureCaption(const QString& caption, bool root) const
{
    if (FCaptionMeasurer)
        return FCaptionMeasurer(caption, root);
    const QFont* shared = root ? G_Font8Bold : G_Font8;
    const QFontMetricsF metrics(shared ? *shared : QFont());
    return metrics.boundingRect(QRectF(0, 0, 1000, 1000), Qt::TextSingleLine | Qt::TextDontClip, caption).width();
}

void TFrameNodesEdges::MeasureNodes()
{
    const std::vector<TGraphNode*>& nodes = LayoutNodes();
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        TGraphNode* node = nodes[i];
        if (!node)
            continue;
        const double measured = MeasureCaption(node->Caption, i == 0);
        // Casting a value that is not finite would be undefined, hence the 10. A measured 100
        // gives a box of 105; 230 is over 220, so the box is held at 225 while TextWidth keeps
        // 235.
        const auto w = std::isfinite(measured) ? static_cast<std::int32_t>(std::trunc(measured)) : 10;
        node->TextWidth = w + 5;
        node->Clipped = w > WidestCaption;
        node->Width = node->Clipped ? ClippedBoxWidth : w + 5;
    }
}

// A column without boxes keeps 0, which RemoveEmptyColumns takes as the sign to remove it. With
// FMaxColumn below 0 the caller's list stays as it was.
void TFrameNodesEdges::ComputeColumnWidths(std::vector<std::uint16_t>* widths) const
{
    if (!widths)
        return;
    if (FMaxColumn < 0)
        return;
    widths->assign(static_cast<std::size_t>(FMaxColumn) + 1, 0);
    for (const TGraphNode* node : LayoutNodes())
        if (node && node->Column >= 0 && node->Column <= FMaxColumn) {
            std::uint16_t& entry = (*widths)[static_cast<std::size_t>(node->Column)];
            if (node->Width > entry)
                entry = static_cast<std::uint16_t>(node->Width);
        }
}

std::int32_t TFrameNodesEdges::CountParents(std::int32_t& leafChains, std::int32_t& linkChains,
                                            std::int32_t (&counters)[30]) const
{
    leafChains = 0;
    linkChains = 0;
    std::fill(std::begin(counters), std::end(counters), 0);
    for (const TGraphNode* node : LayoutNodes())
        if (node)
            ++counters[std::clamp(node->ParentCount, 0, 29)];
    std::int32_t hubs = 0;
    for (std::size_t i = 2; i < 30; ++i)
        hubs += counters[i];
    // Chains of single children hang below nodes of one parent or none; one that ends at a node
    // with a single edge ends at a leaf, any other joins the rest of the structure.
    for (const TGraphNode* start : LayoutNodes()) {
        if (!start || start->ParentCount > 1 || start->HasSingleEdge() || start->Children.size() != 1)
            continue;
        const TGraphNode* node = start->Children.front();
        bool leaf = false;
        // The step limit ends a walk through a ring of single children, which then counts as a
        // link chain. Each inner node is a start of its own: with a hub of several children, then
        // B, C and a leaf D in a line, both B and C count, so leafChains is 2.
        for (std::int32_t step = 0; step < LongestChain && node; ++step) {
            if (node->HasSingleEdge()) {
                leaf = true;
                break;
            }
            if (node->ParentCount > 1 || node->Children.size() != 1)
                break;
            node = node->Children.front();
        }
        ++(leaf ? leafChains : linkChains);
    }
    return hubs;
}

// Compares exact pixels, so the positions must be set first. A node at 110, 60 on an edge from
// 110, 10 to 110, 110 moves to X 130. The first edge that moves a node ends its search, so its new
// spot is not tested against the others.
void TFrameNodesEdges::NudgeNodesOffEdges(const std::vector<TGraphNode*>& list)
{
    if (!FOptNudge)
        return;
    for (auto it = list.rbegin(); it != list.rend(); ++it) {
        TGraphNode* p = *it;
        if (!p)
            continue;
        for (const TGraphEdge* edge : LayoutEdges()) {
            const TGraphNode* a = edge->From;
            const TGraphNode* b = edge->To;
            if (a == p || b == p || !a->IsPlaced() || !b->IsPlaced())
                continue;
            bool moved = false;
            if (a->X == p->X && b->X == a->X && Between(p->Y, a->Y, b->Y) && a->XOffset == 0 && b->XOffset == 0) {
                p->X = a->X + NudgeStep;
                moved = true;
            }
            if (a->Y == p->Y && b->Y == a->Y && Between(p->X, a->X, b->X)) {
                p->Y += NudgeStep;
                moved = true;
            }
            if (moved)
                break;
        }
    }
}

void TFrameNodesEdges::MarkColumnEdges()
{
    // Two off-grid nodes both carry -2 without sharing a column, so the test for equal columns
    // must not see them.
    for (TGraphEdge* edge : LayoutEdges())
        if (edge->From->PlaceRule != 1 && edge->From->Column != -2 && edge->To->Column == edge->From->Column) {
            edge->FromSide = 1;
            edge->ToSide = 1;
        }
}

std::int32_t TFrameNodesEdges::CountCrossings()
{
    ++FPositionCount;
    return FCrossings.Count(LayoutEdges());
}
