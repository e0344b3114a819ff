#include "controls/VuskButton.h"

#include "platform/ui/Canvas.h"

#include <QAction>
#include <QImage>
#include <QPainter>

namespace {

int Red(rtl::TColor c) { return c & 0xFF; }
int Green(rtl::TColor c) { return (c >> 8) & 0xFF; }
int Blue(rtl::TColor c) { return (c >> 16) & 0xFF; }

// The white outside the rounded corners is left out when the picture is drawn.
QImage WithoutKeyColor(const QImage& picture, QRgb key)
{
    QImage result = picture.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < result.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(result.scanLine(y));
        for (int x = 0; x < result.width(); ++x)
            if ((row[x] & 0xFFFFFF) == (key & 0xFFFFFF))
                row[x] = 0;
    }
    return result;
}

} // namespace

TVuskButton::TVuskButton(QWidget* parent) : QAbstractButton(parent)
{
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_Hover);
    // Connected first, so the form has its result before any handler of the click runs.
    connect(this, &QAbstractButton::clicked, this, [this] { Click(); });
}

void TVuskButton::SetCaption(const QString& value)
{
    if (value == text())
        return;
    setText(value);
    update();
}

void TVuskButton::SetGradientColor1(rtl::TColor value)
{
    if (value == gradientColor1)
        return;
    gradientColor1 = value;
    update();
}

void TVuskButton::SetGradientColor2(rtl::TColor value)
{
    if (value == gradientColor2)
        return;
    gradientColor2 = value;
    update();
}

TVuskButton::TButtonState TVuskButton::State() const
{
    if (!isEnabled())
        return bsDisabled;
    if (isDown())
        return bsDown;
    return isChecked() ? bsExclusive : bsUp;
}

void TVuskButton::SetAction(QAction* action)
{
    disconnect(actionChanged);
    linkedAction = action;
    if (!action)
        return;
    actionChanged = connect(action, &QAction::changed, this, [this] {
        if (linkedAction)
            ActionChange(linkedAction, false);
    });
    ActionChange(action, true);
}

void TVuskButton::ActionChange(QAction* sender, bool)
{
    if (sender)
        SetCaption(sender->text());
}

void TVuskButton::Click()
{
    if (parentWidget())
        ui::SetModalResult(this, ModalResult);
    if (linkedAction)
        linkedAction->trigger();
}

void TVuskButton::GradientFill(QImage& bitmap, rtl::TColor C1, rtl::TColor C2)
{
    const int height = bitmap.height();
    if (height == 0)
        return; // the step would divide by zero
    int r = Red(C1) * 256;
    int g = Green(C1) * 256;
    int b = Blue(C1) * 256;
    const int dr = (r - Red(C2) * 256) / height;
    const int dg = (g - Green(C2) * 256) / height;
    const int db = (b - Blue(C2) * 256) / height;
    for (int y = 0; y < height; ++y) {
        auto* row = reinterpret_cast<QRgb*>(bitmap.scanLine(y));
        for (int x = 0; x < bitmap.width(); ++x)
            if (qBlue(row[x]) == 0)
                row[x] = qRgb(r / 256, g / 256, b / 256);
        r -= dr;
        g -= dg;
        b -= db;
    }
}

void TVuskButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const TButtonState state = State();
    const int w = width();
    const int h = height();
    if (state == bsDown || (mouseInControl && state != bsDisabled)) {
        QImage picture(w, h, QImage::Format_RGB32);
        picture.fill(Qt::white);
        {
            QPainter bitmapPainter(&picture);
            ui::TCanvas canvas(bitmapPainter);
            canvas.Brush.Color = rtl::clBlack;
            canvas.Pen.Color = rtl::clSilver;
            canvas.RoundRect(0, 0, w, h, 6, 6);
        }
        GradientFill(picture, gradientColor1, gradientColor2);
        if (h > 0)
            painter.drawImage(0, 0, WithoutKeyColor(picture, picture.pixel(0, h - 1)));
    }
    ui::TCanvas canvas(painter);
    canvas.Font = ui::TFont::FromQFont(font());
    canvas.Font.Color = ui::FromQColor(palette().color(QPalette::ButtonText));
    canvas.Brush.Style = ui::bsClear;
    constexpr unsigned flags = ui::DT_SINGLELINE | ui::DT_VCENTER | ui::DT_CENTER;
    rtl::TRect r{0, 0, w, h};
    if (state == bsDisabled) {
        rtl::TRect shifted = rtl::OffsetRect(r, 1, 1);
        canvas.Font.Color = rtl::clBtnHighlight;
        canvas.DrawText(text(), shifted, flags);
        canvas.Font.Color = rtl::clBtnShadow;
        canvas.DrawText(text(), r, flags);
    } else if (state == bsDown || state == bsExclusive) {
        rtl::TRect shifted = rtl::OffsetRect(r, 1, 1);
        canvas.DrawText(text(), shifted, flags);
    } else {
        canvas.DrawText(text(), r, flags);
    }
}

void TVuskButton::enterEvent(QEnterEvent* event)
{
    mouseInControl = true;
    update();
    QAbstractButton::enterEvent(event);
}

void TVuskButton::leaveEvent(QEvent* event)
{
    mouseInControl = false;
    update();
    QAbstractButton::leaveEvent(event);
}
