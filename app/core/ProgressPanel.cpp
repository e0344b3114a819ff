/*
 * Draws a progress panel that keeps moving while a long command occupies the main thread. Bar
 * changes go through DrawBar, which paints at once and then runs pending events, while caption
 * changes only schedule a repaint. The first CenterInParent gives the bars their place and starts
 * a worker thread that counts flame frames. That thread never draws: it posts update requests, and
 * paintEvent reads the frame number through an atomic.
 */
#include "app/core/ProgressPanel.h"

#include "app/core/VuskCore.h"
#include "platform/sys/MessageTarget.h"

#include <QCoreApplication>
#include <QPainter>
#include <chrono>

namespace {
constexpr int ProgressFlameSize = 48;
const QColor BarColour(146, 192, 31);
const QColor BorderColour(199, 214, 216);
} // namespace

// The worker is the last member, so the mutex, flags and frame exist before the new thread touches
// them.
TAnimThread::TAnimThread(QWidget* panel) : worker([this, panel] { Execute(panel); }) {}

TAnimThread::~TAnimThread()
{
    {
        const std::lock_guard<std::mutex> lock(stopping);
        terminated = true;
    }
    // Notified after the lock is released, so the woken worker need not wait for it.
    stopped.notify_one();
    if (worker.joinable())
        worker.join();
}

void TAnimThread::Execute(QWidget* panel)
{
    // Held except while wait_for sleeps, so terminated cannot change between its test and the
    // wait, and no notification is missed.
    std::unique_lock<std::mutex> lock(stopping);
    while (!terminated) {
        // Queued with the panel as context: a repaint still queued when the panel goes is dropped.
        sys::PostQueued(panel, [panel] { panel->update(4, 4, ProgressFlameSize, ProgressFlameSize); });
        // Every panel of a long command ends this way: the command's end waits for no frame.
        if (stopped.wait_for(lock, std::chrono::milliseconds(50), [this] { return terminated; }))
            break;
        // Runs 0 to 27 and back to 0; only this thread writes it, so the separate load and store
        // lose no step.
        frame = (frame.load() + 1) % FrameCount;
    }
    finished = true;
}

TVuskProgressPanel::TVuskProgressPanel(QWidget* parent) : QWidget(parent)
{
    hide();
    resize(289, 89);
    setFont(QFont(QStringLiteral("Arial")));
}

TVuskProgressPanel::~TVuskProgressPanel()
{
    hide();
    // Joins the worker while the panel is still whole, as the worker posts to it.
    animation.reset();
}

void TVuskProgressPanel::SetCaption(const QString& text)
{
    if (text == caption)
        return;
    caption = text;
    update();
}

void TVuskProgressPanel::SetSubCaption(const QString& text)
{
    if (text == subCaption)
        return;
    subCaption = text;
    // A Maximum of 0 hides the sub bar with its caption; a new caption brings both back.
    if (subBar.Maximum == 0)
        subBar.Maximum = 1;
    update();
}

void TVuskProgressPanel::CenterInParent()
{
    if (QWidget* parent = parentWidget())
        move((parent->width() - width()) / 2, (parent->height() - height()) / 2);
    // Both corners are inclusive: at a width of 289 the bar runs from 60 to 281, 222 pixels.
    mainBar.Bounds = QRect(QPoint(60, 29), QPoint(width() - 8, 45));
    subBar.Bounds = QRect(QPoint(60, 68), QPoint(width() - 8, 80));
    show();
    update();
    if (!animation)
        animation = std::make_unique<TAnimThread>(this);
}

void TVuskProgressPanel::SetMainProgress(int position, int maximum)
{
    // Unchanged values return early, because every draw also runs pending events.
    if (position == mainBar.Position && maximum == mainBar.Maximum)
        return;
    mainBar.Position = position;
    mainBar.Maximum = maximum;
    DrawBar(mainBar);
}

void TVuskProgressPanel::SetSubProgress(int position, int maximum)
{
    if (position == subBar.Position && maximum == subBar.Maximum)
        return;
    subBar.Position = position;
    subBar.Maximum = maximum;
    DrawBar(subBar);
}

void TVuskProgressPanel::SetSubPosition(int position)
{
    if (position == subBar.Position)
        return;
    subBar.Position = position;
    DrawBar(subBar);
}

void TVuskProgressPanel::StepMain()
{
    if (mainBar.Position >= mainBar.Maximum)
        return;
    ++mainBar.Position;
    DrawBar(mainBar);
}

void TVuskProgressPanel::StepSub()
{
    if (subBar.Position >= subBar.Maximum)
        return;
    ++subBar.Position;
    DrawBar(subBar);
}

// Maximum must not be 0, which PaintBarFilling checks first. For Bounds from 60 to 281, 5 of 10
// gives 61 + 110 = 171; a position beyond Maximum stops at 281, inside the frame.
int TVuskProgressPanel::FillRight(const TBar& bar)
{
    // Bounds are inclusive corners: the outer right edge is Bounds.right() + 1.
    const int outerRight = bar.Bounds.right() + 1;
    const int innerLeft = bar.Bounds.left() + 1;
    const int innerWidth = bar.Bounds.width() - 2;
    const int fill = innerLeft + static_cast<int>(static_cast<double>(bar.Position) / bar.Maximum * innerWidth);
    return std::min(fill, outerRight - 1);
}

void TVuskProgressPanel::DrawBar(const TBar& bar)
{
    ++barDraws;
    // Paints now rather than on return to the event loop, which a long command delays. The events
    // run next include the worker's flame updates, and their handlers finish before the caller
    // goes on.
    repaint(bar.Bounds);
    QCoreApplication::processEvents();
}

void TVuskProgressPanel::PaintBarFilling(QPainter& painter, const TBar& bar)
{
    if (bar.Maximum == 0)
        return;
    const int top = bar.Bounds.top() + 1;
    const int bottom = bar.Bounds.bottom(); // exclusive inner bottom
    const int left = bar.Bounds.left() + 1;
    const int fillRight = FillRight(bar);
    const int outerRight = bar.Bounds.right() + 1;
    painter.fillRect(QRect(QPoint(left, top), QPoint(fillRight - 1, bottom - 1)), BarColour);
    // Whitens the unfilled rest; for a full bar the left edge lies one past the right, so nothing
    // is drawn.
    painter.fillRect(QRect(QPoint(fillRight, top), QPoint(outerRight - 2, bottom - 1)), Qt::white);
}

void TVuskProgressPanel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
    painter.setPen(BorderColour);
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
    if (animation && VuskCore) {
        // The frames lie side by side in one image: frame 3 starts at x = 144.
        if (const QImage* flame = VuskCore->GetPngImage(QStringLiteral("FLAME_ANIMATION_48")))
            painter.drawImage(QRect(4, 4, ProgressFlameSize, ProgressFlameSize), *flame,
                              QRect(animation->Frame() * ProgressFlameSize, 0, ProgressFlameSize, ProgressFlameSize));
    }
    QFont captionFont = font();
    captionFont.setPointSize(12);
    painter.setFont(captionFont);
    painter.setPen(Qt::black);
    painter.drawText(QRect(QPoint(60, 4), QPoint(width(), 30)), Qt::AlignVCenter | Qt::TextSingleLine, caption);
    painter.setPen(Qt::black);
    painter.setBrush(Qt::white);
    // The white brush also fills the inside, so the frames must come before the fillings.
    for (const TBar* bar : {&mainBar, &subBar})
        if (!bar->Bounds.isNull())
            painter.drawRect(bar->Bounds.adjusted(0, 0, -1, -1));
    PaintBarFilling(painter, mainBar);
    if (subBar.Maximum != 0) {
        QFont subFont = font();
        subFont.setPointSize(8);
        painter.setFont(subFont);
        painter.setPen(QColor(0xC0, 0xC0, 0xC0));
        painter.drawText(QRect(QPoint(60, 50), QPoint(width(), 68)), Qt::AlignVCenter | Qt::TextSingleLine, subCaption);
        PaintBarFilling(painter, subBar);
    }
}
