/*
 * Draws an analogue clock on a child widget and refreshes it from a one-second timer. The child is
 * a plain QWidget, so its paint events are caught by the frame's event filter, which calls
 * PaintBox1Paint. That method reads the current time itself and gets the hand positions from
 * HandsAt, so a late tick delays the picture but adds no error. Towards its parent the frame
 * speaks in messages: mouse activity, a menu request passed on, and a notice when a new view
 * record has been taken.
 */
#include "views/desktop/FrameClock.h"

#include "app/core/ViewOpenRecord.h"
#include "app/core/ViewRegistry.h"
#include "client/FormsList.h"
#include "gfx/ResourceImages.h"
#include "platform/rtl/DateTime.h"
#include "platform/sys/Timers.h"

#include <QEvent>
#include <QImage>
#include <QPainter>
#include <QTime>

#include <algorithm>
#include <cmath>

namespace {

constexpr unsigned WM_MOUSE_ACTIVE = sys::WM_APP + 511;
constexpr unsigned WM_MOUSE_PRESSED = sys::WM_APP + 512;
constexpr unsigned WM_SEND_MENU = sys::WM_APP + 515;
constexpr unsigned WM_VIEW_MADE = sys::WM_APP + 532;
constexpr double Pi = 3.141592653589793;
// The hand colour: VCL colour 0x820068, opaque.
const QColor HandColour(104, 0, 130);

// The second and minute hands round the end's y once; the hour hand adds the half after the
// subtraction. The two rules differ by up to a pixel, as the dial was drawn for them.
QPoint HandEnd(QPoint centre, int length, double angle, bool hourRule)
{
    const int x = static_cast<int>(std::trunc(centre.x() + length * std::sin(angle) + 0.5));
    const double y = hourRule ? centre.y() - length * std::cos(angle) + 0.5
                              : centre.y() - (length * std::cos(angle) + 0.5);
    return {x, static_cast<int>(std::trunc(y))};
}

} // namespace

TClockFrame::TClockFrame(QObject* owner)
    : QFrame(qobject_cast<QWidget*>(owner)),
      messages([this](unsigned m, sys::WParam w, sys::LParam l) { return WndProc(m, w, l); })
{
    setObjectName(QStringLiteral("ClockFrame"));
    resize(130, 129);
    PaintBox1 = new QWidget(this);
    PaintBox1->setObjectName(QStringLiteral("PaintBox1"));
    PaintBox1->setGeometry(rect());
    // The frame takes the mouse for the paint box: one place tells the panel.
    PaintBox1->setAttribute(Qt::WA_TransparentForMouseEvents);
    // The filter is what paints the box; without it the child would stay blank.
    PaintBox1->installEventFilter(this);
    // Without tracking, Qt reports mouse moves only while a button is held down.
    setMouseTracking(true);
    // The picture may be missing, so painting checks the pointer. The clock only borrows the image
    // and does not free it.
    Dial = GetResourceImage(QStringLiteral("CLOCK_BG"), 125, 125);
    Timer1 = sys::SetTimer(1000, [this](std::uint32_t) { Timer1Timer(); });
}

TClockFrame::~TClockFrame()
{
    // The timer's callback holds a bare pointer to this frame, so it must stop before the frame is
    // gone.
    sys::KillTimer(Timer1);
}

void TClockFrame::Timer1Timer()
{
    // Only asks for a repaint; the time is read when the paint event arrives.
    PaintBox1->update();
}

// Each length follows from the one before. The starting size of 130 x 129 gives centre (65, 65)
// and radius 65, a second hand of 53, a minute hand of trunc(47.7) = 47 and an hour hand of
// trunc(37.6) = 37. It uses no state of the frame, so it can be called for any box and time.
TClockFrame::THands TClockFrame::HandsAt(QSize box, int hour, int minute, int second)
{
    THands hands;
    hands.Centre = QPoint((box.width() + 1) / 2, (box.height() + 1) / 2);
    hands.Radius = std::min(hands.Centre.x(), hands.Centre.y());
    hands.SecondLength = hands.Radius - 12;
    hands.MinuteLength = static_cast<int>(std::trunc(hands.SecondLength * 0.9));
    hands.HourLength = static_cast<int>(std::trunc(hands.MinuteLength * 0.8));
    hands.Second = HandEnd(hands.Centre, hands.SecondLength, second * 6 * Pi / 180, false);
    hands.Minute = HandEnd(hands.Centre, hands.MinuteLength, minute * 6 * Pi / 180, false);
    // The 24-hour value enters unchanged: the angle repeats every 12 hours.
    hands.Hour = HandEnd(hands.Centre, hands.HourLength, (minute / 60.0 + hour) * Pi / 6, true);
    return hands;
}

void TClockFrame::PaintBox1Paint(QPainter& painter)
{
    const QSize box = PaintBox1->size();
    QDate date;
    QTime now;
    // If the clock value cannot be converted, the hands show midnight.
    if (!rtl::ToDateAndTime(rtl::Now(), date, now))
        now = QTime(0, 0);
    const THands hands = HandsAt(box, now.hour(), now.minute(), now.second());
    painter.setRenderHint(QPainter::Antialiasing, true);
    const QRect all(0, 0, box.width(), box.height());
    // White is the ground when there is no dial picture, and it shows through where a picture is
    // transparent.
    painter.fillRect(all, Qt::white);
    if (Dial)
        painter.drawImage(all, *Dial);
    painter.setPen(QPen(Qt::black, 1));
    painter.setBrush(Qt::NoBrush);
    // The half pixel puts the one-pixel pen on pixel centres. With antialiasing on, a border at
    // whole coordinates would blur over two pixels.
    painter.drawRect(QRectF(0.5, 0.5, box.width() - 1, box.height() - 1));
    painter.setPen(QPen(Qt::black, 1.5));
    // The drawing order sets the overlap: the second hand lies at the bottom and the hour hand on
    // top.
    painter.drawLine(hands.Centre, hands.Second);
    painter.setPen(QPen(HandColour, 2.5));
    painter.drawLine(hands.Centre, hands.Minute);
    painter.setPen(QPen(HandColour, 3.5));
    painter.drawLine(hands.Centre, hands.Hour);
}

bool TClockFrame::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == PaintBox1 && event->type() == QEvent::Paint) {
        // Qt allows painting on a widget only during its own paint event, which is the moment this
        // filter sees. Returning true ends the event here.
        QPainter painter(PaintBox1);
        PaintBox1Paint(painter);
        return true;
    }
    return QFrame::eventFilter(watched, event);
}

void TClockFrame::resizeEvent(QResizeEvent* event)
{
    QFrame::resizeEvent(event);
    PaintBox1->setGeometry(rect());
}

// The base handler is not called, so the event counts as accepted and does not travel on to the
// parent widget. The parent hears of it through the message instead.
void TClockFrame::mousePressEvent(QMouseEvent*)
{
    GeneralMouseDown();
}

void TClockFrame::mouseMoveEvent(QMouseEvent*)
{
    GeneralMouseMove();
}

void TClockFrame::GeneralMouseDown()
{
    // The press message carries the frame in lParam, while the move message below carries it in
    // wParam. A receiver has to read the right one.
    SendFormMessage(parent(), WM_MOUSE_PRESSED, 0, reinterpret_cast<sys::LParam>(this));
}

void TClockFrame::GeneralMouseMove()
{
    SendFormMessage(parent(), WM_MOUSE_ACTIVE, reinterpret_cast<sys::WParam>(this), 0);
}

sys::LResult TClockFrame::WndProc(unsigned message, sys::WParam wParam, sys::LParam)
{
    if (message == WM_SEND_MENU)
        SendFormMessage(parent(), WM_SEND_MENU, 0, 0);
    else if (message == WM_VIEW_OPEN_RECORD && wParam)
        TakeViewRecord(*reinterpret_cast<const TViewOpenRecord*>(wParam));
    return 0;
}

// A record with the session and form ID already held is ignored, so the parent gets no second
// notice for it. Held is needed because a first record with a null session and form ID 0 would
// otherwise match the empty fields and be dropped.
void TClockFrame::TakeViewRecord(const TViewOpenRecord& record)
{
    if (viewData.Held && viewData.Session == record.Session && viewData.FormID == record.FormID)
        return;
    viewData.Held = true;
    viewData.Session = record.Session;
    viewData.FormID = record.FormID;
    viewData.FormRecord = TListItemRef<TFormsRecord>(record.FormRecord);
    // Sent only after all fields are set, so a receiver that reads ViewData() while handling it
    // finds the new record.
    SendFormMessage(parent(), WM_VIEW_MADE, reinterpret_cast<sys::WParam>(this), 0);
}

void RegisterClockView()
{
    // The remaining fields are set through the returned reference to the entry.
    TViewerObjectDef& entry = RegisterViewerObject(
        TClockFrame::ClockViewID, {[](QObject* owner) -> QObject* { return new TClockFrame(owner); }, false});
    entry.CaptionTextID = 3000;
    entry.Glyph = QStringLiteral("MENUGLYPH_DESKTOP");
    entry.WizardHintTextID = 3001;
}
