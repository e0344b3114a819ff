// Exploring the drawing with the mouse: the hovered node's hint and highlights, dragging a node,
// a click that opens the node's group in the parameter table view, and the copy as a picture.
#include "devices/structure/FrameNodesEdges.h"

#include "app/core/MainWindowLink.h"
#include "app/core/MessageForm.h"
#include "app/core/VuskCore.h"
#include "client/ScadaGroupDragObject.h"
#include "client/ScadaGroupsList.h"

#include <QToolTip>
#include <cstdlib>

namespace {

constexpr std::uint32_t Normal = 0;
// The low byte of a colour is red when painted, so this is blue and Marked, at 255, is red.
constexpr std::uint32_t Highlighted = 0xFF0000;
constexpr std::uint32_t Marked = 255;
// A release more than this many pixels away on either axis is a drag, otherwise a click.
constexpr std::int32_t ClickSlack = 4;

} // namespace

void TFrameNodesEdges::PaintBoxPositionMouseMove(Qt::KeyboardModifiers shift, std::int32_t x, std::int32_t y)
{
    if (!FLayoutNodes)
        return;
    TGraphNode* prev = FHotNode;
    FHotNode = nullptr;
    FMouseX = x;
    FMouseY = y;
    bool noHint = true;
    // The first node containing the point wins, borders included. Only a clipped caption needs a
    // hint, since the others can be read in full.
    for (TGraphNode* n : LayoutNodes())
        if (n->X <= x && x <= n->X + n->Width && n->Y <= y && y <= n->Y + n->Height) {
            FHotNode = n;
            if (n->Clipped) {
                PaintBoxPosition->setToolTip(n->Caption);
                noHint = false;
            }
            break;
        }
    const bool ctrl = shift.testFlag(Qt::ControlModifier);
    // Runs only when the node or the Ctrl state changes. The old colours are reset first even if
    // the node is the same, which is how releasing Ctrl removes the highlights.
    if (FHotNode != prev || FCtrlDown != ctrl) {
        if (prev) {
            for (TGraphEdge* edge : prev->Edges) {
                edge->OtherEnd(prev)->Color = Normal;
                edge->Color = Normal;
            }
            PaintBoxPosition->update();
            prev->Color = Normal;
        }
        if (FHotNode) {
            if (shift.testFlag(Qt::AltModifier) || FShowDetails)
                MarkCrossingEdges(FHotNode);
            // Has to come after MarkCrossingEdges, which resets the colour of every edge and would
            // wipe these highlights.
            if (ctrl) {
                for (TGraphEdge* edge : FHotNode->Edges) {
                    edge->OtherEnd(FHotNode)->Color = Highlighted;
                    edge->Color = Highlighted;
                }
                PaintBoxPosition->update();
            }
        }
        FCtrlDown = ctrl;
        PaintBoxPosition->update();
    }
    if (noHint) {
        PaintBoxPosition->setToolTip(QString());
        QToolTip::hideText();
    } else {
        QToolTip::showText(PaintBoxPosition->mapToGlobal(QPoint(x, y)), PaintBoxPosition->toolTip(), PaintBoxPosition);
    }
}

// Marks the visible edges that cross more than half of the node's own edges, and the node with
// them. The test uses straight lines between the nodes' X and Y, not the drawn routes.
void TFrameNodesEdges::MarkCrossingEdges(TGraphNode* node)
{
    for (TGraphEdge* edge : LayoutEdges())
        edge->Color = Normal;
    node->Color = Normal;
    const auto k = static_cast<std::int32_t>(node->Edges.size());
    // More than half of k: 1 edge needs 1 crossing, 3 need 2, 4 need 3.
    const std::int32_t threshold = k - (k - 1) / 2;
    for (TGraphEdge* p : LayoutEdges()) {
        if (!p->Visible || p->From == node || p->To == node)
            continue;
        std::int32_t count = 0;
        for (const TGraphEdge* s : node->Edges) {
            // Cross product of the two directions; zero means parallel lines, which have no single
            // crossing point to divide for.
            const double d = double(s->To->X - s->From->X) * (p->To->Y - p->From->Y) -
                             double(s->To->Y - s->From->Y) * (p->To->X - p->From->X);
            if (d == 0)
                continue;
            const double t = (double(p->From->X - s->From->X) * (p->To->Y - p->From->Y) -
                              double(p->From->Y - s->From->Y) * (p->To->X - p->From->X)) /
                             d;
            const double u = (double(s->To->Y - s->From->Y) * (s->From->X - p->From->X) -
                              double(s->To->X - s->From->X) * (s->From->Y - p->From->Y)) /
                             -d;
            // t and u are the positions of the crossing along s and p. Lines (0,0)-(10,10) and
            // (0,10)-(10,0) give d = -200 and 0.5 for both. The strict limits leave out edges that
            // merely share an end.
            if (t > 0 && t < 1 && u > 0 && u < 1)
                ++count;
        }
        if (count >= threshold) {
            p->Color = Marked;
            node->Color = Marked;
        }
    }
}

// The pressed node is the one found by the last mouse move, as no search is made here.
void TFrameNodesEdges::PaintBoxPositionMouseDown(std::int32_t x, std::int32_t y)
{
    FDownX = x;
    FDownY = y;
    FDragNode = FHotNode;
}

void TFrameNodesEdges::PaintBoxPositionMouseUp(std::int32_t x, std::int32_t y)
{
    if (!FDragNode)
        return;
    const std::int32_t dx = x - FDownX;
    const std::int32_t dy = y - FDownY;
    if (std::abs(dx) > ClickSlack || std::abs(dy) > ClickSlack) {
        TGraphNode* d = FDragNode;
        d->X += dx;
        d->Y += dy;
        const std::int32_t c = d->X + d->Width / 2;
        // Side 1 joins an edge to the top or bottom of a box, side 2 to its left or right. Side 1
        // is chosen when either centre lies within the other's width: a centre at 120 is within a
        // box from 90 to 140.
        for (TGraphEdge* edge : d->Edges) {
            const TGraphNode* o = edge->OtherEnd(d);
            std::int32_t side = 2;
            if (o->X <= c && c <= o->X + o->Width)
                side = 1;
            else if (const std::int32_t oc = o->X + o->Width / 2; d->X <= oc && oc <= d->X + d->Width)
                side = 1;
            edge->FromSide = side;
            edge->ToSide = side;
        }
        FCrossingCount = CountCrossings();
        --FPositionCount;
        PaintBoxPosition->update();
        return;
    }
    if (!FSession || !FDragNode->GroupItem)
        return;
    // The message carries a bare pointer, so the request is kept in a member and lives on until a
    // later click replaces it.
    FOpenRequest = std::make_unique<TScadaGroupDragObject>(FHost);
    FOpenRequest->Groups.emplace_back(FDragNode->GroupItem);
    FOpenRequest->Session = FSession;
    FOpenRequest->StartGroup = nullptr;
    if (QWidget* main = MainFormWidget())
        SendFormMessage(main, TScadaGroupDragObject::ShowGroupsMessage, reinterpret_cast<sys::WParam>(FOpenRequest.get()),
                        TScadaGroupDragObject::ParameterTableView);
}

void TFrameNodesEdges::PaintBoxPositionDblClick()
{
    // A double click closes the view only where the host is sized to fit the drawing.
    if (FFitHost && FHost)
        FHost->hide();
}

void TFrameNodesEdges::mnuCopyToClipBoardClick()
{
    if (VuskCore && PaintBoxPosition && FHost)
        VuskCore->CopyControlToClipboard(FHost, FHost->width(), FHost->height());
}
