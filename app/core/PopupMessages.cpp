/*
 * Shows short messages as rows of one shared strip, which sits on the main form or on a hosted
 * modal dialog wide enough for it. A new text goes through Placed, which finds or builds its row,
 * and AnimateTo, which picks the parent and the target place. Timers then drive everything through
 * TimerCallback: one timer value means an animation step, the others the end of a row's display
 * time. A row's State is 1 while it grows, 0 while it stands and -1 while it leaves, and
 * AnimationTick moves it on.
 */
#include "app/core/PopupMessages.h"

#include "app/core/MainWindowLink.h"
#include "app/core/VuskCore.h"

#include <QApplication>
#include <QPainter>
#include <QPointer>

namespace {

// Becomes null when the strip's parent deletes it, so the next request makes a new strip instead
// of using a dead one.
QPointer<TPopupMsgPanel> popupStrip;

constexpr double CurveOffset = 0.001;
constexpr double CurveSteepness = 1.3;
constexpr int IconSize = 20;
constexpr int MinimumWidth = 80;
constexpr int WindowMargin = 16; // kept free on each side of the main window

std::unique_ptr<EaseCurve> NewPopupCurve()
{
    return NewEaseCurve(CurveSteepness, CurveOffset);
}

const char* IconName(int kind)
{
    switch (kind) {
    case 1: return "SPRITE_INFO_WHITE_ICON";
    case 2: return "SPRITE_WARNING_WHITE_ICON";
    case 3: return "SPRITE_ERROR_WHITE_ICON";
    default: return nullptr;
    }
}

std::uint32_t DisplayTime(int kind)
{
    // Kind 3 gets 7500, kinds 0 to 2 get 2500.
    return kind > 2 ? 7500 : 2500;
}

QWidget* ModalHostForm()
{
    QWidget* active = QApplication::activeModalWidget();
    // Matches the object name TfrmModal gives itself; under another modal window the strip goes to
    // the main form.
    return active && active->objectName() == QLatin1String("frmModal") ? active : nullptr;
}

int Truncate(double value)
{
    return static_cast<int>(value);
}

// The widest the strip may be and still fit within the main window; 0 without one.
int RoomForStrip()
{
    const QWidget* mainForm = MainFormWidget();
    // A main window 1000 wide leaves 968. One only 150 wide would leave 118, so the floor of 160
    // applies.
    return mainForm ? std::max(mainForm->frameGeometry().width() - 2 * WindowMargin, 2 * MinimumWidth) : 0;
}

} // namespace

TPopupMsgPanel::TPopupMsgPanel(QWidget* owner) : QWidget(owner)
{
    QPalette colours = palette();
    colours.setColor(QPalette::Window, QColor(119, 114, 99));
    colours.setColor(QPalette::WindowText, Qt::white);
    setPalette(colours);
    setAutoFillBackground(true);
    QFont strip(QStringLiteral("Arial"));
    strip.setBold(true);
    setFont(strip);
}

TPopupMsgPanel::~TPopupMsgPanel()
{
    // A timer left running would call back into a destroyed strip.
    TBrakvelTimers::StopTimers(Callback());
}

TPopupMsgItem* TPopupMsgPanel::FindMessage(const QString& text) const
{
    // Leaving rows do not count, so a text that returns while its old row shrinks gets a fresh
    // one.
    for (const auto& item : messages)
        if (item->State != -1 && item->Text == text)
            return item.get();
    return nullptr;
}

TPopupMsgItem* TPopupMsgPanel::Placed(const QString& text, int kind, const QString& detail)
{
    if (TPopupMsgItem* item = FindMessage(text))
        return item;
    const QFontMetrics metrics(font());
    // Matches paintEvent: 16 on each side of the text makes 32, and the 26 by which an icon shifts
    // the text makes 58.
    const int besideText = kind == 0 ? 32 : 58;
    QRect measured = metrics.boundingRect(QRect(), Qt::TextExpandTabs, text);
    auto added = std::make_unique<TPopupMsgItem>();
    // A line wider than the main window would run off both its edges: it is broken into lines that fit.
    if (const int room = RoomForStrip() - besideText; room > 0 && measured.width() > room) {
        measured = metrics.boundingRect(QRect(0, 0, room, 0), Qt::TextExpandTabs | Qt::TextWordWrap, text);
        added->Wrapped = true;
    }
    added->Kind = kind;
    added->Text = text;
    added->Detail = detail;
    added->Curve = NewPopupCurve();
    // Six pixels above and below: a text 15 high needs 27 alone, but 32 beside the 20 pixel icon.
    added->FullHeight = std::max(measured.height(), kind != 0 ? IconSize : 0) + 12;
    added->Width = std::max(measured.width() + besideText, MinimumWidth);
    added->TimerValue = nextTimerValue++;
    TPopupMsgItem* item = added.get();
    messages.push_back(std::move(added));
    AnimateTo(std::max(targetWidth, item->Width));
    return item;
}

void TPopupMsgPanel::AddMessage(const QString& text, int kind, const QString& detail)
{
    TPopupMsgItem* item = Placed(text, kind, detail);
    item->Lasting = false;
    // Uses the row's kind, not the argument: a text already shown as kind 3 and added again as
    // kind 1 keeps its 7500.
    item->DisplayTimer = TBrakvelTimers::StartTimer(DisplayTime(item->Kind), item->TimerValue, 0, Callback());
}

void TPopupMsgPanel::AddLastingMessage(const QString& text, int kind)
{
    TPopupMsgItem* item = Placed(text, kind, QString());
    item->Lasting = true;
    // The text may already stand as a timed row, whose running timer would otherwise take it away.
    TBrakvelTimers::StopTimer(item->TimerValue, Callback());
}

void TPopupMsgPanel::WithdrawMessage(const QString& text)
{
    // Timed rows are left to run out; DismissMessage removes either sort.
    if (TPopupMsgItem* item = FindMessage(text); item && item->Lasting)
        StartLeaving(*item);
}

void TPopupMsgPanel::DismissMessage(const QString& text)
{
    if (TPopupMsgItem* item = FindMessage(text)) {
        TBrakvelTimers::StopTimer(item->TimerValue, Callback());
        StartLeaving(*item);
    }
}

void TPopupMsgPanel::AnimateTo(int width)
{
    // The strip keeps the width of its widest message, but not past a main window made narrower since.
    const int room = RoomForStrip();
    targetWidth = room > 0 ? std::min(width, room) : width;
    QWidget* host = ModalHostForm();
    // A dialog narrower than the strip would cut its messages at both ends and cover its fields:
    // they are shown on the main window instead, which the dialog leaves room around.
    if (host && host->frameGeometry().width() < targetWidth && MainFormWidget())
        host = nullptr;
    modalFlag = host != nullptr;
    if (!host)
        host = MainFormWidget();
    // Reparenting hides the widget, so the strip starts afresh at its target below instead of
    // sliding from coordinates that belonged to the old parent.
    if (host && parentWidget() != host) {
        setParent(host); // the parent is chosen here, never while painting
        hide();
    }
    const QSize outer = host ? host->frameGeometry().size() : QSize();
    // Centres the strip: 300 in a host 1000 wide starts at 350.
    targetLeft = (outer.width() - targetWidth) / 2;
    targetTop = outer.height() - (modalFlag ? ModalGap : MainFormGap);
    // A hidden strip starts at its final place with no height and grows from there; a visible one
    // moves on from where it stands.
    if (!isVisible())
        setGeometry(targetLeft, targetTop, targetWidth, 0);
    startBounds = geometry();
    layoutCurve = NewPopupCurve();
    TBrakvelTimers::StartTimer(AnimationInterval, AnimationValue, 0, Callback());
    show();
    raise();
}

void TPopupMsgPanel::TimerCallback(std::int32_t timerID, std::int32_t value, std::int32_t)
{
    if (value == AnimationValue)
        AnimationTick();
    else
        DisplayTimeEnded(timerID, value);
}

void TPopupMsgPanel::DisplayTimeEnded(std::int32_t timerID, std::int32_t value)
{
    TBrakvelTimers::StopTimerByID(timerID);
    // Each row has its own TimerValue, so the value alone finds it. If the row has gone meanwhile,
    // nothing happens.
    for (const auto& item : messages)
        if (item->TimerValue == value) {
            StartLeaving(*item);
            return;
        }
}

void TPopupMsgPanel::StartLeaving(TPopupMsgItem& item)
{
    item.State = -1;
    // The curve has already run while the row grew; it must start from zero again for the row to
    // shrink.
    item.Curve->Step = 0;
    item.Curve->Value = 0;
    TBrakvelTimers::StartTimer(AnimationInterval, AnimationValue, 0, Callback());
}

void TPopupMsgPanel::AnimationTick()
{
    bool allFinished = true;
    int total = 0;
    // Runs backwards so that erasing a row leaves the indices still to come valid.
    for (std::size_t i = messages.size(); i-- > 0;) {
        TPopupMsgItem& item = *messages[i];
        if (item.State == 0) {
            total += item.FullHeight;
            continue;
        }
        allFinished = EaseStep(item.Curve.get()) && allFinished;
        const double v = item.Curve->Value;
        // For a row of 32 and a curve value of 0.25, a growing row is 8 high and a leaving one 24.
        item.Height = item.State == 1 ? Truncate(item.FullHeight * v) : item.FullHeight - Truncate(item.FullHeight * v);
        total += item.Height;
        if (!allFinished)
            continue;
        if (item.State == 1)
            item.State = 0;
        else
            messages.erase(messages.begin() + static_cast<std::ptrdiff_t>(i));
    }
    const bool layoutFinished = EaseStep(layoutCurve.get());
    const double w = layoutCurve->Value;
    // Place and width run from startBounds to the target, so a left edge going from 100 to 60 is
    // at 80 when the curve is at 0.5. The height is not eased here: it is the sum of the rows,
    // which follow their own curves.
    setGeometry(startBounds.left() + Truncate((targetLeft - startBounds.left()) * w),
                startBounds.top() + Truncate((targetTop - startBounds.top()) * w),
                startBounds.width() + Truncate((targetWidth - startBounds.width()) * w), total);
    update();
    if (layoutFinished && allFinished)
        TBrakvelTimers::StopTimer(AnimationValue, Callback());
}

void TPopupMsgPanel::ClearMessages()
{
    TBrakvelTimers::StopTimers(Callback());
    messages.clear();
    resize(width(), 0);
    hide();
}

// A click anywhere on the strip removes all rows at once, lasting ones included.
void TPopupMsgPanel::mouseReleaseEvent(QMouseEvent* event)
{
    QWidget::mouseReleaseEvent(event);
    ClearMessages();
}

void TPopupMsgPanel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setFont(font());
    QRect row(0, 0, width(), height());
    for (const auto& item : messages) {
        // A leaving row is no longer drawn, but its shrinking height still counts below, so the
        // rows under it slide up smoothly.
        if (item->State != -1) {
            if (row.top() != 0) {
                painter.setPen(Qt::white);
                painter.drawLine(row.left() + 4, row.top(), row.right() - 4, row.top());
            }
            if (const char* icon = IconName(item->Kind); icon && VuskCore) {
                if (QImage* picture = VuskCore->GetPngImage(QLatin1String(icon))) {
                    painter.drawImage(QRect(row.left() + 16, row.top() + 6, IconSize, IconSize), *picture);
                    // Moves only this row's text past the icon; the left edge is reset to 0 at the
                    // end of the loop.
                    row.setLeft(26);
                }
            }
            const QRect text(row.left() + 16, row.top() + 6, row.right() - row.left() - 16,
                             item->FullHeight - 12);
            // TextSingleLine would ignore line breaks, so it is used only for text that has none
            // and was not wrapped.
            const int flags = item->Wrapped ? Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap
                              : item->Text.contains(QLatin1Char('\n'))
                                  ? Qt::AlignLeft | Qt::AlignTop
                                  : Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine;
            painter.setPen(Qt::white);
            painter.drawText(text, flags, item->Text);
        }
        row.setTop(row.top() + item->Height);
        row.setLeft(0);
    }
}

namespace {

// Gives null without a main form, and the message is then dropped. Withdrawing and dismissing do
// not come through here, as without a strip there is no row to remove.
TPopupMsgPanel* MadeStrip()
{
    if (!popupStrip) {
        QWidget* mainForm = MainFormWidget();
        if (!mainForm)
            return nullptr;
        popupStrip = new TPopupMsgPanel(mainForm);
        popupStrip->hide();
    }
    return popupStrip;
}

} // namespace

void ShowPopupMessage(const QString& text, int kind, const QString& detail)
{
    if (TPopupMsgPanel* strip = MadeStrip())
        strip->AddMessage(text, kind, detail);
}

void ShowLastingPopupMessage(const QString& text, int kind)
{
    if (TPopupMsgPanel* strip = MadeStrip())
        strip->AddLastingMessage(text, kind);
}

void WithdrawPopupMessage(const QString& text)
{
    if (popupStrip)
        popupStrip->WithdrawMessage(text);
}

void DismissPopupMessage(const QString& text)
{
    if (popupStrip)
        popupStrip->DismissMessage(text);
}

TPopupMsgPanel* PopupStrip()
{
    return popupStrip;
}

// TfrmModal's destructor calls this because a strip still parented to the dialog would be deleted
// with it, along with its messages.
void PopupStripBackToMainForm()
{
    if (popupStrip && MainFormWidget() && popupStrip->parentWidget() != MainFormWidget()) {
        const bool visible = popupStrip->isVisible();
        popupStrip->setParent(MainFormWidget());
        popupStrip->setVisible(visible);
    }
}
