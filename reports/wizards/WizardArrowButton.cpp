/*
 * Paints the flat button through its base class, then a filled triangle over its centre in the
 * button text colour, pointing the way the constructor fixed.
 */
#include "reports/wizards/WizardArrowButton.h"

#include <QPainter>
#include <QPolygonF>

namespace {

// The arrow's width and height, in pixels, as the bold 21-pixel arrow of the move buttons.
constexpr double ArrowWidth = 13.0;
constexpr double ArrowHeight = 11.0;

} // namespace

TWizardArrowButton::TWizardArrowButton(TDirection direction, QWidget* parent)
    : TVuskButton(parent), direction(direction)
{
}

void TWizardArrowButton::paintEvent(QPaintEvent* event)
{
    TVuskButton::paintEvent(event);
    const QPointF centre = QRectF(rect()).center();
    const double halfWidth = ArrowWidth / 2;
    const double halfHeight = ArrowHeight / 2;
    // Widget y grows downwards, so Up puts the tip at -5.5 from the centre and the two base
    // corners, which use the negated value, at +5.5; Down mirrors this.
    const double tip = direction == Up ? -halfHeight : halfHeight;
    const QPolygonF arrow({QPointF(centre.x(), centre.y() + tip),
                           QPointF(centre.x() + halfWidth, centre.y() - tip),
                           QPointF(centre.x() - halfWidth, centre.y() - tip)});
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::ButtonText));
    painter.drawPolygon(arrow);
}
