/*
 * Lays fixed-width panels side by side and paints them through an off-screen image. PanelRect
 * derives each position from the widths on demand, and painting, hit testing and tool tips rely on
 * it, so no position is stored. Mouse moves set hotPanel, which DrawPanel uses for the text colour
 * and Click for the panel to report. A left press in the grip column starts a drag instead, and
 * later moves there resize the window until a release ends it.
 */
#include "controls/VuskStatusBar.h"

#include "platform/ui/Canvas.h"
#include "platform/ui/ScreenSources.h"

#include <QHelpEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QToolTip>

namespace {

constexpr rtl::TColor SeparatorColor = rtl::RGBColor(216, 214, 199);
constexpr rtl::TColor HotTextColor = rtl::RGBColor(102, 156, 36);

} // namespace

TVuskStatusBarPanel::TVuskStatusBarPanel(rtl::TCollectionBase* collection) : rtl::TCollectionItem(collection) {}

// The fields are copied directly and not through the setters, so the bar is told once and not once
// per changed setting. A source of another type is left to the base class.
void TVuskStatusBarPanel::Assign(const rtl::TCollectionItem& source)
{
    const auto* panel = dynamic_cast<const TVuskStatusBarPanel*>(&source);
    if (!panel) {
        rtl::TCollectionItem::Assign(source);
        return;
    }
    HotTracking = panel->HotTracking;
    PanelID = panel->PanelID;
    TextID = panel->TextID;
    Hint = panel->Hint;
    alignment = panel->alignment;
    caption = panel->caption;
    style = panel->style;
    width = panel->width;
    Changed(false);
}

void TVuskStatusBarPanel::SetAlignment(ui::TAlignment value)
{
    if (value == alignment)
        return;
    alignment = value;
    Changed(false);
}

void TVuskStatusBarPanel::SetCaption(const QString& value)
{
    if (value == caption)
        return;
    caption = value;
    Changed(false);
}

void TVuskStatusBarPanel::SetStyle(TStatusPanelStyle value)
{
    if (value == style)
        return;
    style = value;
    Changed(false);
}

void TVuskStatusBarPanel::SetWidth(int value)
{
    if (value == width)
        return;
    width = value;
    Changed(false);
}

// The whole bar is repainted whichever item changed, because a new width also shifts the panels to
// its right.
void TVuskStatusBarItems::Update(rtl::TCollectionItem*)
{
    owner->update();
}

TVuskStatusBar::TVuskStatusBar(QWidget* parent) : QWidget(parent)
{
    setMouseTracking(true);
    // The bar fills every pixel it paints: the window behind it is not painted again for each
    // frame of an animated panel.
    setAttribute(Qt::WA_OpaquePaintEvent);
    resize(width(), 19);
}

void TVuskStatusBar::SetSizeGrip(bool value)
{
    if (value == sizeGrip)
        return;
    sizeGrip = value;
    update();
}

// Adds up the widths from the first panel on, with a gap of 3 between panels. Widths 64 and 50
// give panel 0 from 2 to 66 and panel 1 from 69 to 119. A negative index gives an empty rectangle
// at the left margin; one past the end gives the last panel's, if there is one.
rtl::TRect TVuskStatusBar::PanelRect(int index) const
{
    rtl::TRect r{2, 2, 2, height() - 2};
    for (int i = 0; i <= index && i < panels.Count(); ++i) {
        if (i > 0)
            r.Left = r.Right + 3;
        r.Right = r.Left + panels.GetItem(i)->Width();
    }
    return r;
}

int TVuskStatusBar::PanelIndexAt(int X, int Y) const
{
    for (int i = 0; i < panels.Count(); ++i)
        if (rtl::PtInRect(PanelRect(i), X, Y))
            return i;
    return -1;
}

TVuskStatusBarPanel* TVuskStatusBar::PanelAt(int X, int Y) const
{
    const int index = PanelIndexAt(X, Y);
    return index < 0 ? nullptr : panels.GetItem(index);
}

// The grip works only while its window can be resized by dragging: the bar must lie in another
// window, which is visible and neither maximized, minimized nor full screen.
bool TVuskStatusBar::SizeGripActive() const
{
    const QWidget* form = window();
    return sizeGrip && form != this && form->isVisible() &&
           !(form->windowState() & (Qt::WindowMaximized | Qt::WindowMinimized | Qt::WindowFullScreen));
}

void TVuskStatusBar::paintEvent(QPaintEvent* event)
{
    // Painted off screen and copied in one piece, so the bar does not flicker. Only the panels in
    // the damaged part are drawn: an animated panel repaints several times a second.
    const QRect dirty = event->rect();
    QImage buffer(size(), QImage::Format_RGB32);
    {
        QPainter bufferPainter(&buffer);
        bufferPainter.setClipRect(dirty);
        ui::TCanvas canvas(bufferPainter);
        canvas.Font = ui::TFont::FromQFont(font());
        canvas.Brush.Color = ui::FromQColor(palette().color(QPalette::Window));
        const int R = width();
        const int B = height();
        canvas.FillRect({0, 0, R, B});
        if (SizeGripActive()) {
            // Rows of one, two and three dots form a triangle in the corner. In a bar 200 by 19
            // the top dot is at (196, 7) and the bottom row starts at (188, 15).
            const QPoint dots[] = {{R - 4, B - 12}, {R - 8, B - 8}, {R - 4, B - 8},
                                   {R - 12, B - 4}, {R - 8, B - 4}, {R - 4, B - 4}};
            for (const QPoint& dot : dots)
                bufferPainter.fillRect(dot.x(), dot.y(), 2, 2, Qt::white);
        }
        for (int i = 0; i < panels.Count(); ++i) {
            const rtl::TRect r = PanelRect(i);
            if (dirty.intersects(QRect(r.Left, r.Top, r.Right - r.Left, r.Bottom - r.Top)))
                DrawPanel(canvas, panels.GetItem(i), r);
        }
        canvas.Pen.Color = SeparatorColor;
        for (int i = 0; i + 1 < panels.Count(); ++i) {
            // The line runs in the middle of the gap: after a panel ending at 66 it is at 67, and
            // the next panel starts at 69.
            const int x = PanelRect(i).Right + 1;
            canvas.MoveTo(x, 3);
            canvas.LineTo(x, B - 3);
        }
    }
    QPainter(this).drawImage(dirty.topLeft(), buffer, dirty);
}

void TVuskStatusBar::DrawPanel(ui::TCanvas& canvas, TVuskStatusBarPanel* panel, const rtl::TRect& rect)
{
    const bool hot = hotPanel >= 0 && hotPanel < panels.Count() && panels.GetItem(hotPanel) == panel;
    canvas.Font.Color = hot ? HotTextColor : ui::FromQColor(palette().color(QPalette::WindowText));
    canvas.Brush.Color = ui::FromQColor(palette().color(QPalette::Window));
    if (panel->Style() == psText) {
        rtl::TRect r{rect.Left + 2, rect.Top, rect.Right - 2, rect.Bottom};
        unsigned flags = ui::DT_SINGLELINE | ui::DT_VCENTER | ui::DT_NOPREFIX | ui::DT_END_ELLIPSIS;
        if (panel->Alignment() == ui::taRightJustify)
            flags |= ui::DT_RIGHT;
        else if (panel->Alignment() == ui::taCenter)
            flags |= ui::DT_CENTER;
        canvas.DrawText(panel->Caption(), r, flags);
    } else if (!OnPanelDraw.IsEmpty()) {
        OnPanelDraw(this, canvas, panel, rect, hot);
    }
}

void TVuskStatusBar::SetHotPanel(int index)
{
    if (index == hotPanel)
        return;
    // The old panel's area is marked before hotPanel changes. Both areas need painting, one to
    // lose the hot colour and one to gain it.
    if (hotPanel >= 0)
        update(QRect(PanelRect(hotPanel).Left, 0, PanelRect(hotPanel).Width(), height()));
    hotPanel = index;
    if (hotPanel >= 0)
        update(QRect(PanelRect(hotPanel).Left, 0, PanelRect(hotPanel).Width(), height()));
}

void TVuskStatusBar::mousePressEvent(QMouseEvent* event)
{
    click.Press(event);
    const int x = event->position().toPoint().x();
    if (event->button() == Qt::LeftButton && SizeGripActive() && InGripColumn(x)) {
        dragging = true;
        lastCursorPos = ui::CursorPos();
        return;
    }
    dragging = false;
    FireMouseEvent(OnMouseDown, this, event);
}

void TVuskStatusBar::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint at = event->position().toPoint();
    if (InGripColumn(at.x()) && (dragging || SizeGripActive())) {
        setCursor(Qt::SizeFDiagCursor);
        QWidget* form = window();
        if (dragging && form != this) {
            const QPoint p = ui::CursorPos();
            // The window grows by the cursor's travel since the last move: from (500, 400) to
            // (510, 395) it gets 10 wider and 5 lower. lastCursorPos must then move on, or the
            // same travel would be added again.
            form->resize(form->width() + p.x() - lastCursorPos.x(), form->height() + p.y() - lastCursorPos.y());
            form->update();
            lastCursorPos = p;
        }
        return;
    }
    unsetCursor();
    const int index = PanelIndexAt(at.x(), at.y());
    SetHotPanel(index >= 0 && panels.GetItem(index)->HotTracking ? index : -1);
    FireMouseMoveEvent(OnMouseMove, this, event);
}

void TVuskStatusBar::mouseReleaseEvent(QMouseEvent* event)
{
    dragging = false;
    if (click.Release(this, event))
        Click();
    FireMouseEvent(OnMouseUp, this, event);
}

// QWidget's own handler would pass the event to mousePressEvent. As it is not called, the second
// press of a double click raises OnDblClick and not OnMouseDown.
void TVuskStatusBar::mouseDoubleClickEvent(QMouseEvent*)
{
    if (!OnDblClick.IsEmpty())
        OnDblClick(this);
}

void TVuskStatusBar::Click()
{
    // HotTracking is a plain field that can be switched off while the panel is hot, hence the test
    // here. OnClick follows a panel click too.
    if (hotPanel >= 0 && hotPanel < panels.Count() && !OnPanelClick.IsEmpty() &&
        panels.GetItem(hotPanel)->HotTracking)
        OnPanelClick(this, hotPanel);
    if (!OnClick.IsEmpty())
        OnClick(this);
}

void TVuskStatusBar::leaveEvent(QEvent* event)
{
    SetHotPanel(-1);
    QWidget::leaveEvent(event);
}

bool TVuskStatusBar::event(QEvent* event)
{
    if (event->type() == QEvent::ToolTip) {
        const auto* help = static_cast<QHelpEvent*>(event);
        const int index = PanelIndexAt(help->pos().x(), help->pos().y());
        const TVuskStatusBarPanel* panel = index >= 0 ? panels.GetItem(index) : nullptr;
        if (panel && !panel->Hint.isEmpty()) {
            const rtl::TRect r = PanelRect(index);
            // The rectangle makes the tip vanish when the mouse leaves this panel. Returning true
            // keeps the base class from showing the bar's own tip instead.
            QToolTip::showText(help->globalPos(), panel->Hint, this, QRect(r.Left, r.Top, r.Width(), r.Height()));
            return true;
        }
    }
    return QWidget::event(event);
}
