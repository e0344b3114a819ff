// Drawing the laid-out structure: a plain background, a line per visible edge with its end
// marks, and every node's caption in its box.
#include "devices/structure/FrameNodesEdges.h"

#include "app/core/VuskCore.h"
#include "gfx/SharedFonts.h"
#include "platform/rtl/Color.h"
#include "platform/ui/Canvas.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPainter>
#include <cmath>
#include <numbers>

namespace {

constexpr std::uint32_t HighlightedColor = 0xFF0000;
constexpr std::uint32_t RootColor = 255;
constexpr double MarkLength = 9;
constexpr std::int32_t HintTextID = 99860;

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

// One line of text in the box, cut with an ellipsis when it does not fit, never wrapped.
void DrawCaption(QPainter& painter, const QRectF& box, const QString& text)
{
    const QFontMetricsF metrics(painter.font());
    const QString shown = metrics.elidedText(text, Qt::ElideRight, box.width());
    painter.drawText(box, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine | Qt::TextDontClip, shown);
}

struct Ends {
    std::int32_t x1, y1, x2, y2;
};

Ends EdgeEnds(const TGraphEdge& e)
{
    const TGraphNode& f = *e.From;
    const TGraphNode& t = *e.To;
    Ends p{};
    if (e.FromSide == 2) {
        p.y1 = f.Y + 6;
        p.x1 = f.X < t.X ? f.X + f.Width + 5 : f.X - 4;
    } else if (e.FromSide == 1) {
        p.x1 = f.X + (f.Width + 5) / 2;
        p.y1 = f.Y < t.Y ? f.Y + 20 : f.Y - 4;
    } else {
        p.x1 = f.X;
        p.y1 = f.Y;
    }
    if (e.ToSide == 2) {
        p.y2 = t.Y + 6;
        p.x2 = t.X < p.x1 ? t.X + t.Width + 5 : t.X - 4;
    } else if (e.ToSide == 1) {
        p.x2 = t.X + (t.Width + 5) / 2;
        p.y2 = t.Y < p.y1 ? t.Y + 20 : t.Y - 4;
    } else {
        p.x2 = t.X;
        p.y2 = t.Y;
    }
    return p;
}

// A dot at the end and a short stroke at angle `a` from (px, py).
void DrawMark(QPainter& painter, std::int32_t x, std::int32_t y, double px, double py, double a)
{
    painter.save();
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::black);
    painter.drawEllipse(QRectF(x - 2, y - 2, 4, 4));
    painter.restore();
    const auto ex = static_cast<std::int32_t>(std::trunc(px + MarkLength * std::cos(a)));
    const auto ey = static_cast<std::int32_t>(std::trunc(py + MarkLength * std::sin(a)));
    painter.drawLine(QPointF(px, py), QPointF(ex, ey));
}

} // namespace

double TFrameNodesEdges::EdgeAngle(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2)
{
    double th = x2 != x1 ? std::atan(double(y2 - y1) / double(x2 - x1)) : std::numbers::pi / 4;
    if (x2 - x1 < 0)
        th += std::numbers::pi;
    return th;
}

void TFrameNodesEdges::PaintBoxPositionPaint()
{
    if (!FLayoutEdges)
        return;
    QPainter painter(PaintBoxPosition);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillRect(QRect(0, 0, width(), height()), ui::ToQColor(rtl::clBtnFace));
    for (const TGraphEdge* e : LayoutEdges()) {
        if (!e->Visible || e->From->X == -1 || e->To->X == -1)
            continue;
        const Ends p = EdgeEnds(*e);
        painter.setPen(QPen(Opaque(e->Color), 1.0));
        painter.drawLine(p.x1, p.y1, p.x2, p.y2);
        const double th = EdgeAngle(p.x1, p.y1, p.x2, p.y2);
        if (e->FromMark)
            DrawMark(painter, p.x1, p.y1, (p.x2 + 2 * p.x1) / 3, (p.y2 + 2 * p.y1) / 3, th - std::numbers::pi / 8);
        if (e->ToMark)
            DrawMark(painter, p.x2, p.y2, (p.x1 + 2 * p.x2) / 3, (p.y1 + 2 * p.y2) / 3,
                     th + 7 * std::numbers::pi / 8);
    }
    QFont lastFont = NodeFont(false);
    QColor lastColor = Qt::black;
    const std::vector<TGraphNode*>& nodes = LayoutNodes();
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
        const std::int32_t w = n->Color == HighlightedColor ? n->TextWidth : n->Width;
        DrawCaption(painter, QRectF(n->X, n->Y, w, n->Height), n->Caption);
    }
    if (FDefaultLayout) {
        painter.setFont(lastFont);
        painter.setPen(lastColor);
        DrawCaption(painter, QRectF(1, FShowDetails ? 40 : 10, 250, 20), CoreText(HintTextID));
    }
}
