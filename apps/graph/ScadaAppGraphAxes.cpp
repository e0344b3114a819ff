/*
 * Paints the value axes in the strips beside the plot, using one series to stand for each axis.
 * PaintContent first clears the Drawn marks and copies the plot's height into the axes, because
 * PaintValueAxis turns values into pixels from that height. It then paints the axes of visible
 * series, leaving those of the side series for last. Nothing is painted for an axis that is not
 * valid or while the shared fonts are missing.
 */
#include "apps/graph/AppGraphArea.h"
#include "apps/graph/ScadaAppGraph.h"
#include "apps/graph/ScadaSerie.h"
#include "gfx/SharedFonts.h"
#include "model/ParValueTextContext.h"

#include <QPainter>

#include <cmath>

namespace {

// Red is in the lowest byte: 0xC08040 gives red 0x40, green 0x80 and blue 0xC0.
QColor AxisColor(std::uint32_t c)
{
    return QColor(static_cast<int>(c & 0xFF), static_cast<int>((c >> 8) & 0xFF), static_cast<int>((c >> 16) & 0xFF));
}

} // namespace

void TScadaAppGraph::PaintContent(QPainter& g, const rtl::TRect& update)
{
    TBrakvelControl::PaintContent(g, update);
    if (Series.empty() || !Area)
        return;
    for (TScadaAxis* a : OwnedAxes)
        a->Drawn = 0;
    for (TScadaSerie* s : Series)
        if (s->Axis) {
            s->Axis->Drawn = 0;
            s->Axis->Height = Area->GetHeight();
        }
    rtl::TRect leftStrip, rightStrip;
    GetChildRect(this, LeftAxisStrip, leftStrip);
    GetChildRect(this, RightAxisStrip, rightStrip);
    // Other axes first; the axes of the side series lie on top.
    for (TScadaSerie* s : Series) {
        if (!s->Visible || !s->Axis || s->Axis->Drawn)
            continue;
        // Series can share an axis, so the mark is set before the side series test: the first
        // visible series settles the axis for the others, even when painting is left to the calls
        // below.
        s->Axis->Drawn = 1;
        const bool right = s->Axis->RightSide;
        const TScadaSerie* side = right ? Area->RightAxisSerie : Area->LeftAxisSerie;
        if (side && side->Axis == s->Axis)
            continue;
        PaintValueAxis(g, GapHeight, !right, *s, AxisStripWidth, right ? rightStrip.Left : leftStrip.Left);
    }
    if (Area->LeftAxisSerie)
        PaintValueAxis(g, GapHeight, true, *Area->LeftAxisSerie, AxisStripWidth, leftStrip.Left);
    if (Area->RightAxisSerie && RightAxisShown)
        PaintValueAxis(g, GapHeight, false, *Area->RightAxisSerie, AxisStripWidth, rightStrip.Left);
}

void TScadaAppGraph::PaintValueAxis(QPainter& g, std::int32_t topMargin, bool leftSide, const TScadaSerie& s,
                                    std::int32_t stripWidth, std::int32_t stripLeft)
{
    if (!s.Axis || !s.Axis->Valid || !G_Font8Bold || !G_Font12Bold)
        return;
    const TScadaAxis& a = *s.Axis;
    const TScadaSerie* side = leftSide ? Area->LeftAxisSerie : Area->RightAxisSerie;
    const bool selected = side == &s || !side;
    bool shared = false;
    for (const TScadaSerie* d : Series)
        shared = shared || (d != &s && d->Visible && d->Axis && d->Axis->Valid && d->Axis != s.Axis &&
                            static_cast<bool>(d->Axis->RightSide) == !leftSide);
    // A label is 16 pixels high. Alone on its side it is centred on the tick (-8); beside other
    // axes the selected one sits above its tick (-16) and the rest below (0), so both stay
    // readable.
    const int offset = !shared ? -8 : selected ? -16 : 0;
    const int indent = selected ? 0 : 6;
    const QColor color = AxisColor(s.Color);
    const int markerX = stripLeft + (leftSide ? stripWidth - 7 : 1);
    const int inset = leftSide ? 0 : selected ? 9 : 15;
    const int textX = stripLeft + inset;
    const int textWidth = stripWidth - indent - 9;
    const Qt::Alignment align = Qt::AlignVCenter | (leftSide ? Qt::AlignRight : Qt::AlignLeft);
    ParValueTextContext context;
    context.Init(a.Template, s.Definition, -1);
    // The margin counts twice, for the gap above the graph row and the one above the plot. With 0
    // to 100 shown, a height of 201 and a margin of 6, the value 25 lands at 12 + 75 * 200 / 100 =
    // 162. Values that cannot be placed go to -20, where label and marker fall above the control's
    // top edge.
    const auto yOf = [&](double value) {
        const double range = a.ShownHigh - a.ShownLow;
        if (!(range > 0) || std::isnan(value) || value < a.ShownLow || value > a.ShownHigh)
            return -20;
        return topMargin * 2 + static_cast<int>(std::floor((a.ShownHigh - value) * (a.Height - 1) / range));
    };
    g.save();
    g.setRenderHint(QPainter::Antialiasing);
    g.setFont(*G_Font8Bold);
    for (int k = 0; k < a.TickCount; ++k) {
        const double value = a.ShownLow + k * a.Step;
        const int y = yOf(value);
        g.fillRect(QRect(stripLeft, y + offset, stripWidth, 16), Qt::white);
        g.setPen(QPen(color, 1));
        // This is the selection of the whole graph, narrower than `selected`, which also holds for
        // the side series of the other strip.
        if (Area->SelectedSerie == &s) {
            g.setBrush(color);
            g.drawEllipse(QRectF(markerX, y - 3, 6, 6));
        } else if (!shared) {
            g.drawLine(markerX, y, markerX + 6, y);
        }
        if (shared) {
            // The label is moved off its tick, so a bent line joins the tick's height y to the
            // label's middle c, 8 pixels above or below.
            const int c = y + offset + 8, m = markerX;
            if (leftSide)
                g.drawPolyline(QPolygon({QPoint(m, c), QPoint(m + 3, c), QPoint(m + 4, y), QPoint(m + 6, y)}));
            else
                g.drawPolyline(QPolygon({QPoint(m, y), QPoint(m + 2, y), QPoint(m + 3, c), QPoint(m + 6, c)}));
        }
        g.drawText(QRect(textX, y + offset, textWidth, 16), static_cast<int>(align), context.TickParts(value, a.Step).Value);
    }
    const QString unit = context.SetAndFormat(a.ShownLow).Unit;
    const int unitX = leftSide ? stripLeft + 3 : stripLeft + indent + 6;
    // 28 and 52 differ by the 24 pixels of the text's height, so the unit of a selected axis and
    // that of another one stand in separate lines.
    const int unitY = topMargin * 2 + yOf(a.ShownLow) + (selected ? 28 : 52);
    g.setFont(unit.size() <= 4 ? *G_Font12Bold : *G_Font8Bold);
    g.drawText(QRect(unitX, unitY, stripWidth - inset - 1, 24),
               static_cast<int>(Qt::AlignVCenter | (leftSide ? Qt::AlignLeft : Qt::AlignRight)), unit);
    g.restore();
}
