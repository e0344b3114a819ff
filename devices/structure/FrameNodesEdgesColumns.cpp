// From grid cells to pixels: gap columns between columns that hidden edges join, the pixel
// positions (fitting the host to the drawing), the nodes the grid left out, the swapped axes.
#include "devices/structure/FrameNodesEdges.h"

#include <QLineEdit>
#include <algorithm>
#include <numeric>

namespace {

constexpr std::int32_t ColumnSpacing = 100;
// The least room between one column's widest box and the next column: a line with its marks.
constexpr std::int32_t LeastSpacing = 40;
constexpr std::int32_t LargestRowStep = 50;
constexpr std::int32_t Margin = 10;
constexpr std::int32_t DetailTop = 44;
constexpr std::int32_t ProbeStepY = 20;
constexpr std::int32_t ProbeStepX = 50;
constexpr double TwoThirds = 0.6667;
// Far more columns to the right than any drawing has boxes; a free spot turns up long before.
constexpr std::int32_t ProbeColumns = 10000;

} // namespace

// Opens an empty column wherever a hidden edge joins two neighbouring columns, then adds the extra
// nodes and edges and returns widths for the widened grid. It reads the hidden edges, so it has to
// run before DropHiddenEdges. The extra nodes join after the inserts, so their columns must
// already allow for the gap columns.
std::vector<std::uint16_t> TFrameNodesEdges::InsertGapColumns(std::vector<std::unique_ptr<TGraphNode>> extraNodes,
                                                             std::vector<std::unique_ptr<TGraphEdge>> extraEdges,
                                                             std::vector<std::uint16_t> widths)
{
    std::vector<std::int32_t> gaps;
    for (const TGraphEdge* edge : LayoutEdges()) {
        if (edge->Visible)
            continue;
        // A gap is named by the left of its two columns: ends in columns 2 and 3 give gap 2,
        // whichever way the edge runs.
        const std::int32_t d = edge->From->Column - edge->To->Column;
        if (d == -1)
            gaps.push_back(edge->From->Column);
        else if (d == 1 && std::find(gaps.begin(), gaps.end(), edge->To->Column) == gaps.end())
            gaps.push_back(edge->To->Column);
    }
    std::sort(gaps.begin(), gaps.end(), [](std::int32_t a, std::int32_t b) { return CompareIntegers(a, b) < 0; });
    if (!gaps.empty()) {
        const std::size_t columns = static_cast<std::size_t>(std::max(FMaxColumn, 0)) + 1;
        widths.resize(columns, 0);
        const std::uint16_t smallest = *std::min_element(widths.begin(), widths.end());
        widths.resize(columns + gaps.size(), 0);
        // The rightmost gap goes first: an insert moves only the columns right of it, so the
        // smaller gap numbers stay valid. With widths 50, 30, 80 and gaps 0 and 1 the smallest is
        // 30; gap 1 gives 50, 30, 30, 80 and gap 0 then gives 50, 30, 30, 30, 80.
        for (auto it = gaps.rbegin(); it != gaps.rend(); ++it) {
            const std::int32_t gap = *it;
            InsertColumn(gap);
            const auto at = static_cast<std::size_t>(gap + 1);
            if (at < widths.size()) {
                std::copy_backward(widths.begin() + static_cast<std::ptrdiff_t>(at), widths.end() - 1, widths.end());
                widths[at] = smallest;
            }
        }
    }
    for (auto& node : extraNodes)
        if (node && FLayoutNodes)
            FLayoutNodes->Add(std::move(node));
    for (auto& made : extraEdges) {
        if (!made || !FLayoutEdges)
            continue;
        // Both ends must list the edge, since the placing passes walk node->Edges. An end that
        // lists it already is left alone, so the edge does not count twice there.
        TGraphEdge* edge = FLayoutEdges->Add(std::move(made));
        for (TGraphNode* end : {edge->From, edge->To})
            if (std::find(end->Edges.begin(), end->Edges.end(), edge) == end->Edges.end())
                end->Edges.push_back(edge);
    }
    return widths;
}

std::vector<std::int32_t> TFrameNodesEdges::ColumnReach(std::int32_t lastColumn) const
{
    std::vector<std::int32_t> reach(static_cast<std::size_t>(std::max(lastColumn, 0)) + 1, 0);
    for (const TGraphNode* node : LayoutNodes())
        if (node->Column >= 0 && node->Column <= lastColumn) {
            std::int32_t& entry = reach[static_cast<std::size_t>(node->Column)];
            entry = std::max(entry, node->XOffset + node->Width);
        }
    return reach;
}

// Needs the final columns and rows. Nodes outside columns 0 to FMaxColumn keep the X and Y they
// had; PlaceOffGridNodes works from the pixels set here, so it comes later.
void TFrameNodesEdges::ComputePixelPositions(std::vector<std::uint16_t> widths)
{
    const std::int32_t n = std::max(FMaxColumn, 0);
    widths.resize(static_cast<std::size_t>(n) + 1, 0);
    // The start value 0 is an int, so the sum of the 16-bit widths can pass 65535. Widths 60, 80
    // and 40 with n = 2 give 180 + 200 + 100 = 480.
    const std::int32_t sum =
        std::accumulate(widths.begin(), widths.end(), 0) + ColumnSpacing * n + ColumnSpacing;
    if (FFitHost && FMaxHostWidth != 0 && FMaxHostHeight != 0 && FHost) {
        std::int32_t most = FMaxHostHeight;
        if (!edtStructure->isHidden())
            most -= 2 * edtStructure->height();
        FHost->resize(std::min(FMaxHostWidth, sum + 30) + 20, std::min(most, 50 * FMaxRow + 50) + 38);
    }
    // Read after the resize, because the largest host size may have cut the wanted size short.
    const std::int32_t hostWidth = FHost ? FHost->width() : width();
    const std::int32_t hostHeight = FHost ? FHost->height() : height();

    // A host narrower than the drawing closes the gaps between the columns, down to the least
    // spacing; the boxes keep their widths, so no caption is cut.
    std::int32_t shrink = 0;
    // The missing width is shared among the n gaps, rounded up. With sum 480, a host of 400 and n
    // = 2 it is (80 + 1) / 2 = 40, so the spacing drops from 100 to 60. The cap of 60 can leave
    // the drawing wider than the host.
    if (n >= 1 && hostWidth < sum)
        shrink = std::min((sum - hostWidth + n - 1) / n, ColumnSpacing - LeastSpacing);
    const std::vector<std::int32_t> reach = ColumnReach(n);
    std::vector<std::int32_t> left(static_cast<std::size_t>(n) + 1, 0);
    // The second term wins when a box with an XOffset sticks out of its column: the next column
    // still starts 40 pixels to the right of it.
    for (std::size_t i = 0; i + 1 < left.size(); ++i)
        left[i + 1] = left[i] + std::max(widths[i] + ColumnSpacing - shrink, reach[i] + LeastSpacing);

    std::int32_t top = 0;
    if (FShowDetails && FHost) {
        // In Qt setParent hides a widget, so both fields need the show calls below.
        edtStructure->setParent(FHost);
        edtStructure->move(0, 0);
        edtCounts->setParent(FHost);
        edtCounts->move(0, edtStructure->y() + 20);
        edtStructure->show();
        edtCounts->show();
        top = DetailTop;
    }
    if (FMaxRow == 0)
        FMaxRow = 1;
    // A host height of 300, top 44 and FMaxRow 5 give 226 / 6 = 37, and row 5 lands at 5 * 37 + 44
    // + 10 = 239.
    const std::int32_t rowStep = std::min((hostHeight - 30 - top) / (FMaxRow + 1), LargestRowStep);

    for (TGraphNode* node : LayoutNodes()) {
        if (node->Column < 0 || node->Column > n)
            continue;
        node->X = left[static_cast<std::size_t>(node->Column)] + node->XOffset + Margin;
        node->Y = node->Row * rowStep + top + Margin;
    }
}

// Repeats pass 0 until it places nothing more, then passes 1 and 2 likewise, since a node placed
// now can be the neighbour another one waits for. The loop ends because every repeat shortens the
// list. Hidden edges go last, as pass 0 still looks at them.
void TFrameNodesEdges::PlaceOffGridNodes(std::vector<TGraphNode*> list)
{
    int pass = 0;
    for (;;) {
        const bool placed = PlaceOffGridPass(list, pass);
        list.erase(std::remove(list.begin(), list.end(), nullptr), list.end());
        if (placed)
            continue;
        if (pass == 2)
            break;
        ++pass;
    }
    PlaceOffGridLeaves(list);
    DropHiddenEdges();
}

bool TFrameNodesEdges::PlaceOffGridPass(std::vector<TGraphNode*>& list, int pass)
{
    bool any = false;
    for (TGraphNode*& node : list) {
        if (!node)
            continue;
        std::vector<TGraphEdge*> visible;
        for (TGraphEdge* edge : node->Edges)
            if (edge->Visible)
                visible.push_back(edge);
        bool done = false;
        if (pass == 0 && visible.size() >= 3) {
            std::int32_t i = 0, j = 0;
            // Only placed neighbours on visible edges enter the average. Neighbours at 100, 50 and
            // 200, 50 and 150, 140 give the point 150, 80; if that is blocked, the node stays in
            // the list.
            std::int64_t sumX = 0, sumY = 0;
            TGraphNode* hiddenEnd = nullptr;
            for (const TGraphEdge* edge : node->Edges) {
                TGraphNode* other = edge->OtherEnd(node);
                if (!other->IsPlaced())
                    continue;
                if (edge->Visible) {
                    ++i;
                    sumX += other->X;
                    sumY += other->Y;
                } else {
                    ++j;
                    if (!hiddenEnd)
                        hiddenEnd = other;
                }
            }
            if (i > 1) {
                const auto x = static_cast<std::int32_t>(sumX / i);
                const auto y = static_cast<std::int32_t>(sumY / i);
                if (!IsPointBlockedFor(node, x, y)) {
                    PutAt(node, x, y);
                    done = true;
                }
            } else if (i == 1 && j >= 1) {
                PlaceBetween(node, visible.front()->OtherEnd(node), TwoThirds, hiddenEnd);
                done = true;
            }
        } else if (pass == 1 && visible.size() == 2) {
            TGraphNode* r = visible[0]->OtherEnd(node);
            TGraphNode* q = visible[1]->OtherEnd(node);
            if (r->IsPlaced() && q->IsPlaced()) {
                PlaceBetween(node, r, 0.5, q);
                for (TGraphEdge* edge : visible)
                    if (edge->OtherEnd(node)->Column == 0) {
                        edge->FromSide = 2;
                        edge->ToSide = 2;
                    }
                done = true;
            }
        } else if (pass == 2 && visible.size() == 2) {
            TGraphNode* r = visible[0]->OtherEnd(node);
            TGraphNode* q = visible[1]->OtherEnd(node);
            const TGraphNode* anchor = r->IsPlaced() ? r : q->IsPlaced() ? q : nullptr;
            done = anchor && PlaceOffGridAbove(node, anchor);
        }
        if (done) {
            // -2 marks a node with a pixel position but no grid column. The entry becomes null
            // instead of being erased, which keeps the loop over the list valid; the caller
            // removes it.
            node->Column = -2;
            node = nullptr;
            any = true;
        }
    }
    return any;
}

// Tries steps of 20 from the anchor, first toward the nearer of the host's top and bottom. With a
// height of 400 and the anchor at Y 100, v is -20 and the tries are 80, 60, 40, then 120, 140,
// 160; an anchor in the lower half starts downward. On false the node has not moved.
bool TFrameNodesEdges::PlaceOffGridAbove(TGraphNode* node, const TGraphNode* anchor)
{
    const std::int32_t hostHeight = FHost ? FHost->height() : height();
    const std::int32_t v = 2 * std::int64_t{anchor->Y} < hostHeight ? -ProbeStepY : ProbeStepY;
    // The first free of the six offsets beside the anchor; then, column by column to the right,
    // the first free of the seven from -3v to 3v.
    for (const std::int32_t k : {1, 2, 3, -1, -2, -3})
        if (!IsPointBlockedFor(node, anchor->X, anchor->Y + k * v)) {
            PutAt(node, anchor->X, anchor->Y + k * v);
            return true;
        }
    for (std::int32_t column = 1; column <= ProbeColumns; ++column) {
        const std::int32_t x = anchor->X + column * ProbeStepX;
        for (std::int32_t k = -3; k <= 3; ++k)
            if (!IsPointBlockedFor(node, x, anchor->Y + k * v)) {
                PutAt(node, x, anchor->Y + k * v);
                return true;
            }
    }
    return false;
}

// A single-edge node waits in the list until its one neighbour is placed. What is left at the end
// has no placed neighbour or not exactly one edge.
void TFrameNodesEdges::PlaceOffGridLeaves(std::vector<TGraphNode*>& list)
{
    for (bool placed = true; placed;) {
        placed = false;
        for (auto it = list.rbegin(); it != list.rend(); ++it) {
            TGraphNode*& node = *it;
            if (!node || !node->HasSingleEdge())
                continue;
            TGraphEdge* edge = node->Edges.front();
            TGraphNode* other = edge->OtherEnd(node);
            if (!other->IsPlaced())
                continue;
            PlaceNear(node, other);
            edge->FromSide = 2;
            edge->ToSide = 2;
            node = nullptr;
            placed = true;
        }
        list.erase(std::remove(list.begin(), list.end(), nullptr), list.end());
    }
}

void TFrameNodesEdges::DropHiddenEdges()
{
    if (!FLayoutEdges)
        return;
    const std::vector<TGraphEdge*> edges = LayoutEdges();
    for (auto it = edges.rbegin(); it != edges.rend(); ++it) {
        TGraphEdge* edge = *it;
        if (edge->Visible)
            continue;
        // Both ends let go of the edge before it is deleted, or their lists would keep a dangling
        // pointer.
        for (TGraphNode* end : {edge->From, edge->To})
            end->Edges.erase(std::remove(end->Edges.begin(), end->Edges.end(), edge), end->Edges.end());
        FLayoutEdges->Delete(edge);
    }
}

// Mirrors the finished drawing at its diagonal. Column and Row of the nodes stay as they were
// while the two maxima trade places, so grid steps and ComputePixelPositions belong before this
// call.
void TFrameNodesEdges::SwapAxes()
{
    for (TGraphNode* node : LayoutNodes())
        std::swap(node->X, node->Y);
    std::swap(FMaxColumn, FMaxRow);
    const std::vector<TGraphNode*>& nodes = LayoutNodes();
    if (!nodes.empty() && nodes.front()->PlaceRule == 1)
        for (TGraphEdge* edge : LayoutEdges()) {
            edge->FromSide = 2;
            edge->ToSide = 2;
        }
}
