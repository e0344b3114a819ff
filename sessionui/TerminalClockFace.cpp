/*
 * Turns a time of day into three line end points and draws them over an optional face picture.
 * ComputeClockHands does the geometry without painting. PaintTerminalClock splits the date-time,
 * asks it for the ends and draws seconds, minutes and hours in that order, so the hours hand lies
 * on top.
 */
#include "sessionui/TerminalClockFace.h"

#include "platform/rtl/DateTime.h"

#include <QImage>
#include <QPainter>
#include <QTime>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

constexpr QRgb HandColour = 0x680082; // red 0x68, green 0, blue 0x82

// The end of a hand: the hours hand rounds its y up, the others down, as the face was drawn.
QPoint HandEnd(QPoint centre, double angle, int length, double yRounding)
{
    const int x = static_cast<int>(std::trunc(std::sin(angle) * length + centre.x() + 0.5));
    // In a 100 x 100 box the centre is (50, 50). At midnight the seconds hand, 38 long, ends at y
    // = trunc(11.5) = 11 and the hours hand, 14 long, at trunc(36.5) = 36.
    const int y = static_cast<int>(std::trunc(centre.y() - std::cos(angle) * length + yRounding));
    return {x, y};
}

} // namespace

TClockHands ComputeClockHands(QSize box, int hour, int minute, int second)
{
    TClockHands hands;
    hands.Centre = QPoint((box.width() + 1) / 2, (box.height() + 1) / 2);
    hands.Radius = std::min(hands.Centre.x(), hands.Centre.y());
    const double pi = std::numbers::pi;
    hands.Seconds = HandEnd(hands.Centre, pi * 6 * second / 180, hands.Radius - 12, -0.5);
    hands.Minutes = HandEnd(hands.Centre, pi * 6 * minute / 180, hands.Radius - 24, -0.5);
    // The minutes move the hours hand between two marks: 3:30 gives 3.5 * 30 = 105 degrees. Hour
    // 15 is one full turn more and lands on the same point.
    hands.Hours = HandEnd(hands.Centre, (minute / 60.0 + hour) * pi / 6, hands.Radius - 36, 0.5);
    return hands;
}

void PaintTerminalClock(QPainter& painter, QSize box, const QImage* face, double time)
{
    if (face)
        painter.drawImage(0, 0, *face);
    QDate date;
    QTime clock;
    // A value that cannot be split is shown as midnight.
    if (!rtl::ToDateAndTime(time, date, clock))
        clock = QTime(0, 0);
    const TClockHands hands = ComputeClockHands(box, clock.hour(), clock.minute(), clock.second());
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(QPen(Qt::black, 1));
    painter.drawLine(hands.Centre, hands.Seconds);
    painter.setPen(QPen(QColor(HandColour), 2));
    painter.drawLine(hands.Centre, hands.Minutes);
    painter.setPen(QPen(QColor(HandColour), 3));
    painter.drawLine(hands.Centre, hands.Hours);
    painter.restore();
}
