// The layout driver: prepares the built graph, runs the case layout its multi-parent nodes
// choose, places what that left, turns cells into pixels and reports what it did.
#include "devices/structure/FrameNodesEdges.h"

#include "app/core/VuskCore.h"

#include <QAction>
#include <QLineEdit>
#include <QStringList>
#include <algorithm>

namespace {

// Start value for a minimum, above the grid positions it is compared with.
constexpr std::int32_t Unbounded = 99999;
constexpr std::int32_t ThreeHubLimit = 6;
constexpr std::int32_t CopyTextID = 24;

bool NeighbourPlaced(const TGraphEdge* edge, const TGraphNode* node)
{
    return edge->OtherEnd(node)->IsPlaced();
}

// Counts edges rather than distinct nodes: two edges to the same placed neighbour give 2.
std::int32_t PlacedNeighbourCount(const TGraphNode* node)
{
    std::int32_t count = 0;
    for (const TGraphEdge* edge : node->Edges)
        if (NeighbourPlaced(edge, node))
            ++count;
    return count;
}

void Compact(std::vector<TGraphNode*>& list)
{
    list.erase(std::remove(list.begin(), list.end(), nullptr), list.end());
}

// Leaves a null in the slot instead of erasing it, so the other indexes stay valid until Compact
// closes the gaps. The cast only gives std::replace two arguments of the same type; the node is
// not changed.
void TakeOut(std::vector<TGraphNode*>& list, const TGraphNode* node)
{
    std::replace(list.begin(), list.end(), const_cast<TGraphNode*>(node), static_cast<TGraphNode*>(nullptr));
}

} // namespace

// The steps depend on their order: cells come first, then pixels, then what needs pixels, such as
// off-grid nodes and crossings. The edge lists, and with details the captions, are appended to, so
// a graph must arrive with empty Edges lists and go through here once.
void TFrameNodesEdges::LayoutStructure()
{
    const std::vector<TGraphNode*>& nodes = LayoutNodes();
    const auto n0 = static_cast<std::int32_t>(nodes.size());
    const auto e0 = static_cast<std::int32_t>(LayoutEdges().size());
    mnuCopyToClipBoard->setText(CoreText(CopyTextID));
    FPositionCount = 0;
    for (TGraphEdge* edge : LayoutEdges()) {
        edge->From->Edges.push_back(edge);
        // An edge from a node to itself is one of its edges, once.
        if (edge->To != edge->From)
            edge->To->Edges.push_back(edge);
    }
    // The edge count joins the caption before MeasureNodes runs, so the measured width includes
    // it.
    if (FShowDetails)
        for (auto it = nodes.rbegin(); it != nodes.rend(); ++it)
            (*it)->Caption += QStringLiteral("(%1)").arg((*it)->Edges.size());
    MeasureNodes();
    for (TGraphNode* node : nodes) {
        node->ParentCount = 0;
        for (const TGraphEdge* edge : node->Edges) {
            TGraphNode* deeper = edge->From->Level > edge->To->Level ? edge->From : edge->To;
            ++deeper->ParentCount;
        }
    }
    edtStructure->setVisible(FShowDetails);
    edtCounts->setVisible(FShowDetails);
    FDefaultLayout = false;

    std::int32_t leafChains = 0;
    std::int32_t linkChains = 0;
    // Not initialised here: CountParents has to fill all 30 entries, since the case choice and the
    // statistics line read them.
    std::int32_t counters[30];
    const std::int32_t mayParents = CountParents(leafChains, linkChains, counters);
    FMaxColumn = 0;
    FMaxRow = 0;
    ChooseCaseLayout(mayParents, counters);
    // Comes after the case choice because the line shows the label set there.
    if (FShowDetails)
        edtCounts->setText(StatisticsLine(n0, e0, mayParents, linkChains, leafChains, counters));

    // The first node is the root in the drawing. If the case layout left it out, its parent chain
    // is placed starting from the first placed node, or from the last node when none is placed.
    if (!nodes.empty() && !nodes.front()->IsPlaced()) {
        const auto placed = std::find_if(nodes.begin(), nodes.end(), [](const TGraphNode* n) { return n->IsPlaced(); });
        PlaceParentChain(placed != nodes.end() ? *placed : nodes.back());
    }
    std::vector<TGraphNode*> work;
    for (TGraphNode* node : nodes)
        if (!node->IsPlaced())
            work.push_back(node);
    PlaceRest(work);

    // What the grid left out gets a pixel position beside its neighbours, with the nodes a
    // placement rule put off the grid before there were pixels to put them at.
    std::vector<TGraphNode*> offGrid;
    // Both -1 and -2 mean off the grid; from here on only -1 is used. The nodes are collected now
    // and placed once the others have pixel positions.
    for (TGraphNode* node : nodes)
        if (node->Column == -1 || node->Column == -2) {
            node->Column = -1;
            offGrid.push_back(node);
        }
    std::vector<std::uint16_t> widths;
    // The widths belong to column numbers, so they go through each step that removes or inserts
    // columns and must be handed on in this order.
    ComputeColumnWidths(&widths);
    RemoveEmptyColumns(widths);
    RemoveEmptyRows();
    widths = InsertGapColumns({}, {}, std::move(widths));
    // Noted after empty columns and rows are gone and gap columns are in. The axes are swapped
    // when the columns exceed six times the rows: with FMaxRow at 2, 13 columns swap and 12 do
    // not.
    const std::int32_t notedColumns = FMaxColumn;
    const std::int32_t notedRows = 6 * FMaxRow;
    ComputePixelPositions(std::move(widths));
    PlaceOffGridNodes(std::move(offGrid));
    NudgeNodesOffEdges(nodes);
    if (notedColumns > notedRows)
        SwapAxes();
    MarkColumnEdges();
    KeepDrawingInView();
    FCrossingCount = CountCrossings();
    --FPositionCount;
    edtStructure->setText(QStringLiteral("#SnyPt=%1,#CntPositions=%2\n").arg(FCrossingCount).arg(FPositionCount));
    PaintBoxPosition->update();
}

// Returns the number of the case, 4 standing for the default. Case 3 returns 3 even when a large
// hub sends it to the default layout; FDefaultLayout, which brings up the hint line in the
// drawing, is set in the last branch only.
std::int32_t TFrameNodesEdges::ChooseCaseLayout(std::int32_t mayParents, const std::int32_t (&counters)[30])
{
    const std::vector<TGraphNode*>& nodes = LayoutNodes();
    switch (mayParents) {
    case 0: FLayoutLabel = QStringLiteral("Case0"); LayoutCase0(nodes); return 0;
    case 1: FLayoutLabel = QStringLiteral("Case1"); LayoutCase1(nodes); return 1;
    case 2: FLayoutLabel = QStringLiteral("Case2"); LayoutCase2(nodes); return 2;
    case 3: {
        std::int32_t top[3] = {-1, -1, -1};
        std::size_t slot = 0;
        // Lists the three highest indexes, each repeated as often as its counter says: counters[5]
        // = 1 and counters[2] = 2 give 5, 2, 2. The order is descending, so testing top[0] covers
        // all three. Slots with nothing to fill them stay -1.
        for (std::int32_t index = 29; index >= 2 && slot < 3; --index)
            for (std::int32_t k = 0; k < counters[index] && slot < 3; ++k)
                top[slot++] = index;
        if (top[0] > ThreeHubLimit) {
            FLayoutLabel = QStringLiteral("CaseDflt");
            LayoutCaseDefault(nodes);
        } else {
            FLayoutLabel = QStringLiteral("Case3");
            LayoutCase3(nodes, top[0], top[1], top[2]);
        }
        return 3;
    }
    default:
        FLayoutLabel = QStringLiteral("CaseDflt");
        FDefaultLayout = true;
        LayoutCaseDefault(nodes);
        return 4;
    }
}

QString TFrameNodesEdges::StatisticsLine(std::int32_t nodes, std::int32_t edges, std::int32_t mayParents,
                                         std::int32_t linkChains, std::int32_t leafChains,
                                         const std::int32_t (&counters)[30]) const
{
    const auto count = static_cast<std::int32_t>(LayoutNodes().size());
    // Each arg call fills the lowest marker left, so the calls must keep the order of %1 to %8,
    // and the label must not contain a marker itself.
    QString line = QStringLiteral("Nodes#=%1,Edge#=%2MayPar#=%3;%4,Other; %5 ;Tak; %6 ; leaf;  %7 ;Tot; %8;\n")
                       .arg(nodes)
                       .arg(edges)
                       .arg(mayParents)
                       .arg(FLayoutLabel)
                       .arg(count - linkChains - leafChains)
                       .arg(linkChains)
                       .arg(leafChains)
                       .arg(count);
    line += QStringLiteral(";    ;ParentsCnts; ");
    for (std::int32_t i = 0; i < 30; ++i)
        if (counters[i] > 0)
            line += QStringLiteral("%1=%2;").arg(i).arg(counters[i]);
    return line + QStringLiteral(";\n");
}

// Works greedily: each pass places the node with the most edges to placed nodes, since every
// placement can raise the count of the others. On a tie the earlier one in the list wins, so
// counts 1, 3, 3 pick the second.
void TFrameNodesEdges::PlaceRest(std::vector<TGraphNode*>& work)
{
    if (!FOptPlaceRest)
        return;
    // Every cell below is written through the grid operations: one look at the grid serves all.
    GridOperation operation(*this);
    // One pass per node is enough when each pass takes one out; the bound ends the loop even if a
    // pass takes out none.
    const std::size_t bound = work.size() + 1;
    for (std::size_t pass = 0; pass < bound && !work.empty(); ++pass) {
        TGraphNode* candidate = work.front();
        std::int32_t most = candidate ? PlacedNeighbourCount(candidate) : -1;
        for (std::size_t i = 1; i < work.size(); ++i) {
            TGraphNode* node = work[i];
            if (!node || node->IsPlaced())
                continue;
            if (const std::int32_t count = PlacedNeighbourCount(node); count > most || !candidate) {
                candidate = node;
                most = count;
            }
        }
        if (!candidate)
            break;
        std::int32_t minCol = Unbounded, minRow = Unbounded, maxCol = 0, maxRow = 0;
        for (const TGraphEdge* edge : candidate->Edges) {
            const TGraphNode* other = edge->OtherEnd(candidate);
            if (!other->IsPlaced())
                continue;
            minCol = std::min(minCol, other->Column);
            maxCol = std::max(maxCol, other->Column);
            minRow = std::min(minRow, other->Row);
            maxRow = std::max(maxRow, other->Row);
        }
        // No remaining node touches the placed part, so further passes would change nothing. These
        // nodes stay off the grid and get pixel positions later.
        if (most <= 0)
            break;
        if (most == 1) {
            if (!PlaceAcross(work, candidate)) {
                // Overlap avoidance is forced on for this one placement, and the caller's setting
                // comes back afterwards.
                const bool saved = FOptAvoidOverlap;
                FOptAvoidOverlap = true;
                PlaceBeside(candidate, minCol, minRow);
                TakeOut(work, candidate);
                FOptAvoidOverlap = saved;
            }
        } else {
            // Taken out whether or not a cell is found, so the list shrinks and the same node is
            // not tried again.
            TakeOut(work, candidate);
            PlaceByNeighbours(candidate, minCol, maxCol, minRow, maxRow);
        }
        Compact(work);
    }
}

// Tries the closest fit first and gives up precision step by step: between the neighbours in their
// leftmost column, in a new first column, in the middle of their box, then anywhere in a growing
// box.
void TFrameNodesEdges::PlaceByNeighbours(TGraphNode* candidate, std::int32_t minCol, std::int32_t maxCol,
                                         std::int32_t minRow, std::int32_t maxRow)
{
    const std::int32_t midRow = (minRow + maxRow) / 2;
    // A gap of two rows is the least that has a cell in between. For rows 2 and 5 the cells 3 and
    // 4 must be free in minCol, and the node takes row 3; for rows 1 and 2 the middle would be row
    // 1 itself.
    if (maxRow - minRow >= 2) {
        bool free = true;
        for (std::int32_t row = minRow + 1; row < maxRow && free; ++row)
            free = !IsCellUsed(minCol, row);
        if (free) {
            PlaceInColumn(candidate, minCol, 0, midRow);
            return;
        }
    }
    // Nothing lies left of column 0, so a column is opened there. Inserting a column leaves the
    // rows alone, so midRow still holds.
    if (minCol == 0) {
        InsertColumn(-1);
        PlaceInColumn(candidate, 0, 0, midRow);
        return;
    }
    if (TryPlace(candidate, (minCol + maxCol) / 2, 0, midRow))
        return;
    // A box grown far enough holds more cells than there are nodes, so it always has a free one.
    const auto limit = static_cast<std::int32_t>(LayoutNodes().size()) + 2;
    // The box grows by one cell on each side per round: columns 2 to 4 and rows 1 to 3 become
    // columns 1 to 5 and rows 0 to 4 at k = 1.
    for (std::int32_t k = 0; k <= limit; ++k)
        if (PlaceInBox(candidate, minCol - k, maxRow + k, maxCol + k, minRow - k))
            return;
}
