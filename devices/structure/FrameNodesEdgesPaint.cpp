// Drawing the laid-out structure: a plain background, a line per visible edge with its end
// marks, and every node as a framed box with its caption; all of it made smaller when the
// room it is shown in cannot hold it, down to a readable size, beyond which it scrolls.
#include "devices/structure/FrameNodesEdges.h"

#include "app/core/VuskCore.h"
#include "gfx/SharedFonts.h"
#include "platform/rtl/Color.h"
#include "platform/ui/Canvas.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QPolygon>
#include <QScrollArea>
#include <QScrollBar>
#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace {

constexpr std::uint32_t HighlightedColor = 0xFF0000;
constexpr std::uint32_t RootColor = 255;
constexpr double MarkLength = 9;
constexpr std::int32_t HintTextID = 99860;
const QColor FrameColor(0x80, 0x80, 0x80);

// The box reaches 4 pixels left of and above the caption's corner, 5 pixels right of its width
// and 20 below its top: there the edges of its sides, top and bottom end.
constexpr std::int32_t BoxLeft = 4;
constexpr std::int32_t BoxTop = 4;
constexpr std::int32_t BoxRight = 5;
constexpr std::int32_t BoxBottom = 20;
// Side edges meet a box 6 pixels below the caption's top; a node's loop to itself leaves its
// right side this much higher and returns as much lower, reaching this far out.
constexpr std::int32_t SideEdgeY = 6;
constexpr std::int32_t LoopSpan = 6;
constexpr std::int32_t LoopReach = 12;
// Kept free around the drawing within the paint box.
constexpr std::int32_t DrawingMargin = 2;

QColor Opaque(std::uint32_t color)
{
    return QColor(static_cast<int>(color & 0xFF), static_cast<int>((color >> 8) & 0xFF),
                  static_cast<int>((color >> 16) & 0xFF));
}

QFont NodeFont(bool root)
{
    QFont font(QStringLiteral("Arial"));
    font.setPointSizeF(8);
    font.setUnderline(true);
    font.setBold(root);
    return font;
}

QRect HintRect(bool details)
{
    return QRect(1, details ? 40 : 10, 250, 20);
}

// One line of text in the box, cut with an ellipsis when it does not fit, never wrapped.
void DrawCaption(QPainter& painter, const QRectF& box, const QString& text)
{
    const QFontMetricsF metrics(painter.font());
    const QString shown = metrics.elidedText(text, Qt::ElideRight, box.width());
    painter.drawText(box, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine | Qt::TextDontClip, shown);
}

QPainterPath LoopPath(const QLine& line)
{
    QPainterPath path(line.p1());
    path.cubicTo(QPointF(line.x1() + LoopReach, line.y1()), QPointF(line.x2() + LoopReach, line.y2()), line.p2());
    return path;
}

void DrawDot(QPainter& painter, const QPoint& at)
{
    painter.save();
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::black);
    painter.drawEllipse(QRectF(at.x() - 2, at.y() - 2, 4, 4));
    painter.restore();
}

// The short stroke of an end mark, from (px, py) at angle `a`.
QLineF MarkStroke(double px, double py, double a)
{
    const auto ex = static_cast<std::int32_t>(std::trunc(px + MarkLength * std::cos(a)));
    const auto ey = static_cast<std::int32_t>(std::trunc(py + MarkLength * std::sin(a)));
    return QLineF(px, py, ex, ey);
}

// The strokes of the edge's end marks on its route: the From mark a third along the first leg,
// the To mark two thirds along the last; a loop has its dots only.
std::vector<QLineF> MarkStrokes(const TGraphEdge& e, const QPolygon& route)
{
    std::vector<QLineF> strokes;
    if (e.From == e.To || route.size() < 2)
        return strokes;
    const QPoint p1 = route.first();
    const QPoint q1 = route[1];
    const QPoint p2 = route.last();
    const QPoint q2 = route[route.size() - 2];
    if (e.FromMark)
        strokes.push_back(MarkStroke((q1.x() + 2 * p1.x()) / 3, (q1.y() + 2 * p1.y()) / 3,
                                     TFrameNodesEdges::EdgeAngle(p1.x(), p1.y(), q1.x(), q1.y()) - std::numbers::pi / 8));
    if (e.ToMark)
        strokes.push_back(MarkStroke((q2.x() + 2 * p2.x()) / 3, (q2.y() + 2 * p2.y()) / 3,
                                     TFrameNodesEdges::EdgeAngle(q2.x(), q2.y(), p2.x(), p2.y()) +
                                         7 * std::numbers::pi / 8));
    return strokes;
}

// A node highlighted as a neighbour of the hovered one shows its whole caption.
std::int32_t CaptionWidth(const TGraphNode& n)
{
    return n.Color == HighlightedColor ? n.TextWidth : n.Width;
}

bool Drawn(const TGraphEdge& e)
{
    return e.Visible && e.From->X != -1 && e.To->X != -1;
}

// The box as drawn, widened with its caption.
QRect ShownBox(const TGraphNode& n)
{
    QRect box = TFrameNodesEdges::NodeBox(n);
    box.setRight(box.right() + CaptionWidth(n) - n.Width);
    return box;
}

QRectF LineBounds(const QLineF& line)
{
    return QRectF(line.p1(), line.p2()).normalized().adjusted(0, 0, 1, 1);
}

} // namespace

double TFrameNodesEdges::EdgeAngle(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2)
{
    double th = x2 != x1 ? std::atan(double(y2 - y1) / double(x2 - x1)) : std::numbers::pi / 4;
    if (x2 - x1 < 0)
        th += std::numbers::pi;
    return th;
}

QRect TFrameNodesEdges::NodeBox(const TGraphNode& node)
{
    return QRect(QPoint(node.X - BoxLeft, node.Y - BoxTop), QPoint(node.X + node.Width + BoxRight, node.Y + BoxBottom));
}

QLine TFrameNodesEdges::EdgeLine(const TGraphEdge& e)
{
    const TGraphNode& f = *e.From;
    const TGraphNode& t = *e.To;
    if (&f == &t) {
        const std::int32_t right = NodeBox(f).right();
        return QLine(right, f.Y + SideEdgeY - LoopSpan, right, f.Y + SideEdgeY + LoopSpan);
    }
    std::int32_t x1 = f.X, y1 = f.Y, x2 = t.X, y2 = t.Y;
    if (e.FromSide == 2) {
        y1 = f.Y + SideEdgeY;
        x1 = f.X < t.X ? f.X + f.Width + BoxRight : f.X - BoxLeft;
    } else if (e.FromSide == 1) {
        x1 = f.X + (f.Width + BoxRight) / 2;
        y1 = f.Y < t.Y ? f.Y + BoxBottom : f.Y - BoxTop;
    }
    if (e.ToSide == 2) {
        y2 = t.Y + SideEdgeY;
        x2 = t.X < x1 ? t.X + t.Width + BoxRight : t.X - BoxLeft;
    } else if (e.ToSide == 1) {
        x2 = t.X + (t.Width + BoxRight) / 2;
        y2 = t.Y < y1 ? t.Y + BoxBottom : t.Y - BoxTop;
    }
    return QLine(x1, y1, x2, y2);
}

QRect TFrameNodesEdges::DrawingBounds() const
{
    QRect bounds = ContentBounds();
    if (FDefaultLayout)
        bounds |= HintRect(FShowDetails);
    return bounds;
}

QRect TFrameNodesEdges::ContentBounds() const
{
    QRectF bounds;
    for (const TGraphNode* n : LayoutNodes())
        bounds |= QRectF(NodeBox(*n));
    const std::vector<TGraphEdge*>& edges = LayoutEdges();
    const std::vector<QPolygon>& routes = EdgeRoutes();
    for (std::size_t i = 0; i < edges.size(); ++i) {
        const TGraphEdge* e = edges[i];
        if (!Drawn(*e))
            continue;
        bounds |= e->From == e->To ? LoopPath(EdgeLine(*e)).boundingRect().adjusted(0, 0, 1, 1)
                                   : QRectF(routes[i].boundingRect());
        for (const QLineF& stroke : MarkStrokes(*e, routes[i]))
            bounds |= LineBounds(stroke);
    }
    return bounds.toAlignedRect();
}

double TFrameNodesEdges::DrawingScale() const
{
    const QRect bounds = DrawingBounds();
    if (bounds.isEmpty())
        return 1;
    const QSize room = FDrawingArea ? FDrawingArea->maximumViewportSize() : PaintBoxPosition->size();
    const double across = double(room.width()) / (bounds.right() + 1 + DrawingMargin);
    const double down = double(room.height()) / (bounds.bottom() + 1 + DrawingMargin);
    return std::clamp(std::min(across, down), LeastScale, 1.0);
}

void TFrameNodesEdges::FitPaintBoxToDrawing()
{
    if (!FDrawingArea)
        return;
    const QSize room = FDrawingArea->maximumViewportSize();
    const QRect bounds = DrawingBounds();
    const double scale = DrawingScale();
    const auto scaled = [scale](std::int32_t extent) { return static_cast<std::int32_t>(std::ceil(extent * scale)); };
    const QSize drawing = bounds.isEmpty() ? QSize()
                                           : QSize(scaled(bounds.right() + 1 + DrawingMargin),
                                                   scaled(bounds.bottom() + 1 + DrawingMargin));
    PaintBoxPosition->resize(room.expandedTo(drawing));
}

void TFrameNodesEdges::KeepDrawingInView()
{
    const QRect content = ContentBounds();
    if (content.isEmpty())
        return;
    // The hint line goes above the boxes, not over them.
    const std::int32_t top = (FDefaultLayout ? HintRect(FShowDetails).bottom() + 1 : 0) + DrawingMargin;
    const std::int32_t dx = std::max(0, DrawingMargin - content.left());
    const std::int32_t dy = std::max(0, top - content.top());
    for (TGraphNode* n : LayoutNodes()) {
        n->X += dx;
        n->Y += dy;
    }
    MoveEdgeRoutes(dx, dy);
    FitHostToDrawing();
    FitPaintBoxToDrawing();
}

std::int32_t TFrameNodesEdges::LeastHostWidth() const
{
    return static_cast<std::int32_t>(std::ceil((DrawingBounds().right() + 1 + DrawingMargin) * LeastScale));
}

void TFrameNodesEdges::FitHostToDrawing()
{
    if (!FFitHost || !FHost || FMaxHostWidth <= 0 || FMaxHostHeight <= 0)
        return;
    // A drawing shown smaller to keep within the bounds leaves no room beside or below it.
    const QRect drawn = DrawingBounds();
    const double width = drawn.right() + 1 + DrawingMargin;
    const double height = drawn.bottom() + 1 + DrawingMargin;
    const double scale = std::clamp(std::min(FMaxHostWidth / width, FMaxHostHeight / height), LeastScale, 1.0);
    const auto across = static_cast<std::int32_t>(std::ceil(width * scale));
    auto down = static_cast<std::int32_t>(std::ceil(height * scale));
    // A drawing wider than the host scrolls sideways: the scroll bar takes room below it.
    if (across > FMaxHostWidth && FDrawingArea)
        down += FDrawingArea->horizontalScrollBar()->sizeHint().height();
    FHost->resize(std::min(FMaxHostWidth, across), std::min(FMaxHostHeight, down));
}

void TFrameNodesEdges::PaintBoxPositionPaint()
{
    if (!FLayoutEdges)
        return;
    QPainter painter(PaintBoxPosition);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillRect(PaintBoxPosition->rect(), ui::ToQColor(rtl::clBtnFace));
    const double scale = DrawingScale();
    painter.scale(scale, scale);
    const std::vector<TGraphNode*>& nodes = LayoutNodes();
    // Boxes first, the lines over them, so a line that no bend can lead round a box still shows;
    // the captions go on top.
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        const TGraphNode* n = nodes[i];
        const bool root = i == 0;
        painter.setPen(QPen(root ? Opaque(RootColor) : FrameColor, 1.0));
        painter.setBrush(Qt::white);
        painter.drawRect(QRectF(ShownBox(*n)).adjusted(0.5, 0.5, -0.5, -0.5));
    }
    const std::vector<TGraphEdge*>& edges = LayoutEdges();
    const std::vector<QPolygon>& routes = EdgeRoutes();
    for (std::size_t i = 0; i < edges.size(); ++i) {
        const TGraphEdge* e = edges[i];
        if (!Drawn(*e))
            continue;
        const QPolygon& route = routes[i];
        painter.setPen(QPen(Opaque(e->Color), 1.0));
        painter.setBrush(Qt::NoBrush);
        if (e->From == e->To)
            painter.drawPath(LoopPath(EdgeLine(*e)));
        else if (route.size() == 2)
            painter.drawLine(route.first(), route.last());
        else
            painter.drawPolyline(route);
        for (const QLineF& stroke : MarkStrokes(*e, route))
            painter.drawLine(stroke);
        if (e->FromMark)
            DrawDot(painter, route.first());
        if (e->ToMark)
            DrawDot(painter, route.last());
    }
    QFont lastFont = NodeFont(false);
    QColor lastColor = Qt::black;
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        const TGraphNode* n = nodes[i];
        const bool root = i == 0;
        lastColor = Opaque(root ? RootColor : n->Color);
        lastFont = NodeFont(root);
        // Off the hovered node the captions take the fonts they were measured with.
        const QFont* font = n == FHotNode ? &lastFont : (root ? G_Font8Bold : G_Font8);
        if (!font)
            continue;
        painter.setFont(*font);
        painter.setPen(lastColor);
        DrawCaption(painter, QRectF(n->X, n->Y, CaptionWidth(*n), n->Height), n->Caption);
    }
    if (FDefaultLayout) {
        painter.setFont(lastFont);
        painter.setPen(lastColor);
        DrawCaption(painter, HintRect(FShowDetails), CoreText(HintTextID));
    }
}
