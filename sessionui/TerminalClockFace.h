#pragma once
#include <QPoint>
#include <QSize>

class QImage;
class QPainter;

// The analog clock of the terminal time page: the face picture, then the seconds, minutes and
// hours hands of a 12-hour dial, each a line from the centre.
struct TClockHands {
    QPoint Centre;
    int Radius = 0;
    QPoint Seconds, Minutes, Hours;
};

// Where the hands of a box of that size end at that time of day.
TClockHands ComputeClockHands(QSize box, int hour, int minute, int second);
// Paints the face (when given) at the origin and the hands; `time` is a date-time.
void PaintTerminalClock(QPainter& painter, QSize box, const QImage* face, double time);
