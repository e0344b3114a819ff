/*
 * Keeps two indexes, the button under the mouse and the pressed one, and paints freely placed
 * buttons from them. Mouse moves set the hot button, a left press copies it to the pressed one,
 * and a release reports the click before clearing it. A changed position, size or style repaints
 * the whole toolbar, while a change of either index asks for the buttons concerned.
 */
#include "controls/VuskToolbar.h"

#include "gfx/DrawFunctions.h"
#include "platform/ui/Canvas.h"

#include <QMouseEvent>
#include <QPainter>

TVuskToolbarItem::TVuskToolbarItem(rtl::TCollectionBase* collection) : rtl::TCollectionItem(collection) {}

void TVuskToolbarItem::Assign(const rtl::TCollectionItem& source)
{
    const auto* button = dynamic_cast<const TVuskToolbarItem*>(&source);
    if (!button) {
        rtl::TCollectionItem::Assign(source);
        return;
    }
    Caption = button->Caption;
    ButtonID = button->ButtonID;
    Enabled = button->Enabled;
    Tag = button->Tag;
    TextID = button->TextID;
    left = button->left;
    top = button->top;
    width = button->width;
    height = button->height;
    style = button->style;
    Changed(false);
}

// Shared by the position and size setters: field is the member to change, and an equal value
// causes no repaint.
void TVuskToolbarItem::Set(int& field, int value)
{
    if (value == field)
        return;
    field = value;
    Changed(false);
}

void TVuskToolbarItem::SetStyle(TVuskButtonStyle value)
{
    if (value == style)
        return;
    style = value;
    Changed(false);
}

void TVuskToolbarItems::Update(rtl::TCollectionItem*)
{
    owner->update();
}

TVuskToolbar::TVuskToolbar(QWidget* parent) : QWidget(parent)
{
    setMouseTracking(true);
    resize(105, 105);
    QFont arial = font();
    arial.setFamily(QStringLiteral("Arial"));
    setFont(arial);
}

rtl::TRect TVuskToolbar::ButtonRect(const TVuskToolbarItem* button) const
{
    return {button->Left(), button->Top(), button->Left() + button->Width(), button->Top() + button->Height()};
}

TVuskToolbarItem* TVuskToolbar::FindButtonByID(int id) const
{
    for (int i = 0; i < buttons.Count(); ++i)
        if (buttons.GetItem(i)->ID() == id)
            return buttons.GetItem(i);
    return nullptr;
}

void TVuskToolbar::DrawButton(int index)
{
    if (index < 0 || index >= buttons.Count())
        return;
    const rtl::TRect r = ButtonRect(buttons.GetItem(index));
    update(r.Left, r.Top, r.Width(), r.Height());
}

void TVuskToolbar::PaintButton(ui::TCanvas& c, int index)
{
    TVuskToolbarItem* button = buttons.GetItem(index);
    rtl::TRect rect = ButtonRect(button);
    c.Brush.Color = ui::FromQColor(palette().color(QPalette::Window));
    c.Brush.Style = ui::bsSolid;
    c.Font.Color = button->Enabled ? ui::FromQColor(palette().color(QPalette::WindowText)) : rtl::clSilver;
    unsigned state = 0;
    if (!button->Enabled)
        state |= odDisabled;
    if (index == hotButton)
        state |= odHotLight;
    if (index == pressedButton)
        state |= odSelected;
    switch (button->Style()) {
    case wbsButton: {
        // Pressed wins over hot: a pressed button under the mouse has state 0x41 and gets frame 2,
        // not 1.
        const int frame = (state & odSelected) ? 2 : (state & odHotLight) ? 1 : 0;
        c.FillRect(rect);
        rtl::TRect framed = rect;
        DrawGridButton(c, framed, frame);
        break;
    }
    case wbsHotLabel:
        c.FillRect(rect);
        break;
    case wbsFullOwnerDraw:
        break;
    }
    if (!OnDrawItem.IsEmpty())
        OnDrawItem(this, index, c, ButtonRect(button), state);
    else
        c.FillRect(ButtonRect(button));
}

void TVuskToolbar::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    ui::TCanvas c(painter);
    c.Font = ui::TFont::FromQFont(font());
    c.Brush.Color = ui::FromQColor(palette().color(QPalette::Window));
    // c lives only during this call, so the pointer that Canvas() hands out is set for the
    // handlers and cleared before c goes.
    canvas = &c;
    // OnPaint comes first so that the buttons are painted over the background it draws.
    if (!OnPaint.IsEmpty())
        OnPaint(this);
    for (int i = 0; i < buttons.Count(); ++i)
        PaintButton(c, i);
    canvas = nullptr;
}

void TVuskToolbar::SetHotButton(int index)
{
    if (index == hotButton)
        return;
    const int old = hotButton;
    hotButton = index;
    DrawButton(old);
    DrawButton(hotButton);
}

void TVuskToolbar::mousePressEvent(QMouseEvent* event)
{
    click.Press(event);
    // The button comes from the last mouse move, not from the position of the press. A disabled
    // button is not pressed, and a second press does not replace one still held.
    if (event->button() == Qt::LeftButton && pressedButton < 0 && hotButton >= 0 && hotButton < buttons.Count() &&
        buttons.GetItem(hotButton)->Enabled) {
        pressedButton = hotButton;
        DrawButton(pressedButton);
    }
    FireMouseEvent(OnMouseDown, this, event);
}

void TVuskToolbar::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint at = event->position().toPoint();
    // The handler runs before the hot button is updated, so HotButton() still gives the old one
    // there.
    FireMouseMoveEvent(OnMouseMove, this, event);
    int index = -1;
    for (int i = 0; i < buttons.Count() && index < 0; ++i)
        if (rtl::PtInRect(ButtonRect(buttons.GetItem(i)), at.x(), at.y()))
            index = i;
    SetHotButton(index);
}

void TVuskToolbar::mouseReleaseEvent(QMouseEvent* event)
{
    // Click reads pressedButton, so it has to run before the index is cleared.
    if (click.Release(this, event))
        Click();
    if (pressedButton >= 0) {
        const int released = pressedButton;
        pressedButton = -1;
        DrawButton(released);
    }
    FireMouseEvent(OnMouseUp, this, event);
}

void TVuskToolbar::Click()
{
    // OnClick is raised only for clicks with no pressed button, such as one on the background or
    // on a disabled button; the others go to OnClickItem.
    if (pressedButton < 0) {
        if (!OnClick.IsEmpty())
            OnClick(this);
        return;
    }
    if (!OnClickItem.IsEmpty() && pressedButton < buttons.Count())
        OnClickItem(this, pressedButton);
    update();
}

void TVuskToolbar::leaveEvent(QEvent* event)
{
    // pressedButton is kept: a held press ends with the release, not when the mouse leaves.
    SetHotButton(-1);
    QWidget::leaveEvent(event);
}
