// Drawing the laid-out structure: a plain background, a line per visible edge with its end
// marks, and every node as a framed box with its caption; all of it made smaller when the
// paint box cannot hold it.
#include "devices/structure/FrameNodesEdges.h"

#include "app/core/VuskCore.h"
#include "gfx/SharedFonts.h"
#include "platform/rtl/Color.h"
#include "platform/ui/Canvas.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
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

// The strokes of the edge's end marks; a loop has its dots only.
std::vector<QLineF> MarkStrokes(const TGraphEdge& e, const QLine& line)
{
    std::vector<QLineF> strokes;
    if (e.From == e.To)
        return strokes;
    const double th = TFrameNodesEdges::EdgeAngle(line.x1(), line.y1(), line.x2(), line.y2());
    if (e.FromMark)
        strokes.push_back(MarkStroke((line.x2() + 2 * line.x1()) / 3, (line.y2() + 2 * line.y1()) / 3,
                                     th - std::numbers::pi / 8));
    if (e.ToMark)
        strokes.push_back(MarkStroke((line.x1() + 2 * line.x2()) / 3, (line.y1() + 2 * line.y2()) / 3,
                                     th + 7 * std::numbers::pi / 8));
    return strokes;
}

bool Drawn(const TGraphEdge& e)
{
    return e.Visible && e.From->X != -1 && e.To->X != -1;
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
    for (const TGraphEdge* e : LayoutEdges()) {
        if (!Drawn(*e))
            continue;
        const QLine line = EdgeLine(*e);
        bounds |= e->From == e->To ? LoopPath(line).boundingRect().adjusted(0, 0, 1, 1) : LineBounds(line);
        for (const QLineF& stroke : MarkStrokes(*e, line))
            bounds |= LineBounds(stroke);
    }
    return bounds.toAlignedRect();
}

double TFrameNodesEdges::DrawingScale() const
{
    const QRect bounds = DrawingBounds();
    if (bounds.isEmpty())
        return 1;
    const double across = double(PaintBoxPosition->width()) / (bounds.right() + 1 + DrawingMargin);
    const double down = double(PaintBoxPosition->height()) / (bounds.bottom() + 1 + DrawingMargin);
    return std::clamp(std::min(across, down), 0.05, 1.0);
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
    if (!FFitHost || !FHost || FMaxHostWidth <= 0 || FMaxHostHeight <= 0)
        return;
    const QRect drawn = DrawingBounds();
    const std::int32_t width = std::max(FHost->width(), drawn.right() + 1 + DrawingMargin);
    const std::int32_t height = std::max(FHost->height(), drawn.bottom() + 1 + DrawingMargin);
    FHost->resize(std::min(width, FMaxHostWidth), std::min(height, FMaxHostHeight));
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
    for (const TGraphEdge* e : LayoutEdges()) {
        if (!Drawn(*e))
            continue;
        const QLine line = EdgeLine(*e);
        painter.setPen(QPen(Opaque(e->Color), 1.0));
        if (e->From == e->To) {
            painter.setBrush(Qt::NoBrush);
            painter.drawPath(LoopPath(line));
        } else {
            painter.drawLine(line);
        }
        for (const QLineF& stroke : MarkStrokes(*e, line))
            painter.drawLine(stroke);
        if (e->FromMark)
            DrawDot(painter, line.p1());
        if (e->ToMark)
            DrawDot(painter, line.p2());
    }
    QFont lastFont = NodeFont(false);
    QColor lastColor = Qt::black;
    const std::vector<TGraphNode*>& nodes = LayoutNodes();
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        const TGraphNode* n = nodes[i];
        const bool root = i == 0;
        lastColor = Opaque(root ? RootColor : n->Color);
        lastFont = NodeFont(root);
        const std::int32_t w = n->Color == HighlightedColor ? n->TextWidth : n->Width;
        // The box hides what runs behind it; the lines end on its outline.
        QRect box = NodeBox(*n);
        box.setRight(box.right() + w - n->Width);
        painter.setPen(QPen(root ? lastColor : FrameColor, 1.0));
        painter.setBrush(Qt::white);
        painter.drawRect(QRectF(box).adjusted(0.5, 0.5, -0.5, -0.5));
        // Off the hovered node the captions take the fonts they were measured with.
        const QFont* font = n == FHotNode ? &lastFont : (root ? G_Font8Bold : G_Font8);
        if (!font)
            continue;
        painter.setFont(*font);
        painter.setPen(lastColor);
        DrawCaption(painter, QRectF(n->X, n->Y, w, n->Height), n->Caption);
    }
    if (FDefaultLayout) {
        painter.setFont(lastFont);
        painter.setPen(lastColor);
        DrawCaption(painter, HintRect(FShowDetails), CoreText(HintTextID));
    }
}
