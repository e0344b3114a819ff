/*
 * Puts a strip of text entries behind an optional caption in one widget. The widget measures and
 * draws the caption; layout, painting, hit testing and selection of the entries are the strip's
 * work. Mouse moves go to its hit test, and a completed click goes to its Click. LayoutStrip gives
 * the strip the room right of the caption, so it runs after a resize and after a caption change.
 */
#include "controls/VuskSimpleMenu.h"

#include "platform/rtl/Exceptions.h"
#include "platform/ui/Canvas.h"

#include <QFontMetrics>
#include <algorithm>
#include <QMouseEvent>
#include <QPainter>

TVuskSimpleMenu::TVuskSimpleMenu(QWidget* parent) : TBrakvelCustomSwipeControl(parent)
{
    setMouseTracking(true);
    resize(100, 14);
}

TVuskSimpleMenu::~TVuskSimpleMenu() = default;

void TVuskSimpleMenu::SetCaption(const QString& value)
{
    if (value == caption)
        return;
    caption = value;
    update();
    LayoutStrip();
    updateGeometry();
}

void TVuskSimpleMenu::SetMenuItems(const rtl::TStringList& items)
{
    rtl::TStringList& own = strip.Strings();
    // items must be another list than the strip's own, because Clear runs before the copy.
    own.BeginUpdate();
    own.Clear();
    for (int i = 0; i < items.Count(); ++i)
        own.AddObject(items[i], items.Objects(i));
    own.EndUpdate();
    strip.Rebuild(); // also when nothing changed
}

void TVuskSimpleMenu::SetShowCloseBtn(bool value)
{
    if (value == strip.ShowCloseMarks)
        return;
    strip.ShowCloseMarks = value;
    strip.Rebuild();
}

rtl::TRect TVuskSimpleMenu::GetItemRect(int index) const
{
    rtl::TRect rect;
    // Arrows are asked for by index too, starting at LeftArrow, so the lower bound is not 0.
    // ItemRect can still refuse an index that has no rectangle.
    const bool known = index >= TSimpleMenuStrip::LeftArrow && index < strip.Strings().Count();
    if (!known || !strip.ItemRect(index, rect, false))
        throw rtl::EListError("List out of bounds");
    return rect;
}

rtl::TObject* TVuskSimpleMenu::SelectedObject() const
{
    const int index = strip.Selected();
    return index >= 0 && index < strip.Strings().Count() ? strip.Strings().Objects(index) : nullptr;
}

void TVuskSimpleMenu::SelectByObject(const rtl::TObject* object)
{
    const int index = strip.Strings().IndexOfObject(object);
    if (index >= 0)
        strip.SetSelected(index);
}

int TVuskSimpleMenu::TextWidth(const QString& text, bool bold) const
{
    QFont f = ui::TFont::FromQFont(font()).ToQFont();
    if (bold)
        f.setBold(true);
    return QFontMetrics(f, this).horizontalAdvance(text);
}

int TVuskSimpleMenu::CaptionWidth() const
{
    // The 8 has to match the margin paintEvent adds to the caption: a text 40 wide gives 48, which
    // is where the strip begins.
    return parentWidget() && !caption.isEmpty() ? TextWidth(caption, font().bold()) + 8 : 0;
}

QSize TVuskSimpleMenu::sizeHint() const
{
    return {CaptionWidth() + strip.TotalWidth(), fontMetrics().height() + 4};
}

QSize TVuskSimpleMenu::minimumSizeHint() const
{
    // Squeezed, the entries scroll behind the two arrows: the first entry stays whole.
    const QSize whole = sizeHint();
    if (strip.Strings().Count() < 2)
        return whole;
    // The min keeps the minimum from passing the size hint when the entries are so short that two
    // arrow zones would need more room than the entries they replace.
    return {std::min(whole.width(), CaptionWidth() + strip.EntryWidth(0) + 2 * TSimpleMenuStrip::ArrowZone),
            whole.height()};
}

void TVuskSimpleMenu::LayoutStrip()
{
    rtl::TRect r{0, 0, width(), height()};
    r.Left += CaptionWidth();
    strip.SetBounds(r);
}

void TVuskSimpleMenu::resizeEvent(QResizeEvent* event)
{
    TBrakvelCustomSwipeControl::resizeEvent(event);
    LayoutStrip();
}

void TVuskSimpleMenu::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    ui::TCanvas canvas(painter);
    canvas.Font = ui::TFont::FromQFont(font());
    canvas.Font.Color = ui::FromQColor(palette().color(QPalette::WindowText));
    canvas.Brush.Color = ui::FromQColor(palette().color(QPalette::Window));
    if (!caption.isEmpty()) {
        rtl::TRect r{0, 0, canvas.TextWidth(caption) + 8, height()};
        canvas.FillRect(r);
        canvas.DrawText(caption, r, ui::DT_LEFT | ui::DT_SINGLELINE | ui::DT_VCENTER | ui::DT_NOPREFIX);
    }
    const QRect clip = event->rect();
    // QRect's right and bottom are the last pixels inside, hence the 1 added: a clip at 10 with a
    // width of 20 has right() 29 and is passed on as 30.
    strip.Paint(canvas, {clip.left(), clip.top(), clip.right() + 1, clip.bottom() + 1});
}

void TVuskSimpleMenu::mousePressEvent(QMouseEvent* event)
{
    click.Press(event);
}

void TVuskSimpleMenu::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint at = event->position().toPoint();
    strip.HitTest(at.x(), at.y());
}

void TVuskSimpleMenu::mouseReleaseEvent(QMouseEvent* event)
{
    if (click.Release(this, event))
        strip.Click();
}

void TVuskSimpleMenu::leaveEvent(QEvent* event)
{
    // No more moves arrive once the mouse is outside, so the hot entry has to be cleared here.
    strip.SetHot(TSimpleMenuStrip::NoItem, false);
    TBrakvelCustomSwipeControl::leaveEvent(event);
}

void TVuskSimpleMenu::Click()
{
    if (!OnClick.IsEmpty())
        OnClick(this);
}
