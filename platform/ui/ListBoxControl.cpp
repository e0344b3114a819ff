/*
 * Shows a scrolling list of text items with at most one selected, drawn by the list itself or by
 * an OnDrawItem handler. The scroll bar counts items, not pixels: its value is the first item
 * shown, and drawing, hit testing and item rectangles all add up row heights from there. Changes
 * to the items end in ItemsChanged, which recomputes the scroll range and repaints, or waits for
 * the outermost EndUpdate. Qt's mouse and key events are translated to platform terms and passed
 * to MouseDown, KeyDown and their like, which select through SetItemIndex.
 */
#include "platform/ui/ListBoxControl.h"

#include "platform/ui/KeyCodes.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>

#include <algorithm>

namespace ui {

TListBox::TListBox(QWidget* parent) : QAbstractScrollArea(parent)
{
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // Without tracking, Qt reports moves only while a button is held, and MouseMove would miss the
    // others.
    viewport()->setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
}

QString TListBox::ItemText(int position) const
{
    return position >= 0 && position < ShownCount() ? items[position].text : QString();
}

int TListBox::ItemData(int position) const
{
    return position >= 0 && position < ShownCount() ? items[position].data : -1;
}

void TListBox::SetItemText(int position, const QString& text)
{
    if (position < 0 || position >= ShownCount())
        return;
    items[position].text = text;
    InvalidateItemRect(position);
}

// The item is appended before it is measured, so a handler finds it in the list. Its height starts
// as itemHeight and stays so when no handler changes it. Later changes of text do not measure it
// again.
void TListBox::AddItem(const QString& text, int data)
{
    int height = itemHeight;
    const int position = ShownCount();
    items.push_back({text, data, height});
    if (listStyle == lbOwnerDrawVariable) {
        MeasureItem(position, height);
        items[position].height = height;
    }
    ItemsChanged();
}

void TListBox::ClearItems()
{
    items.clear();
    selected = -1;
    ItemsChanged();
}

void TListBox::BeginUpdate()
{
    ++updateCount;
}

// Calls nest, and only the one that brings the count back to 0 refreshes the list; a call without
// a matching BeginUpdate does nothing.
void TListBox::EndUpdate()
{
    if (updateCount > 0 && --updateCount == 0)
        ItemsChanged();
}

void TListBox::ItemsChanged()
{
    if (updateCount > 0)
        return;
    // Counts the whole rows that fit when the list is scrolled to its end, going up from the last
    // item. With a viewport of 100 and ten rows of 30, three fit, so the top index runs from 0 to
    // 7. Counting from the end matters when heights differ.
    int rows = 0;
    for (int budget = viewport()->height(), p = ShownCount() - 1; p >= 0 && budget >= HeightOf(p); --p, ++rows)
        budget -= HeightOf(p);
    verticalScrollBar()->setRange(0, std::max(0, ShownCount() - rows));
    verticalScrollBar()->setPageStep(std::max(1, rows));
    viewport()->update();
}

int TListBox::GetItemIndex() const
{
    return selected;
}

// Accepts -1 for no selection and ignores positions out of range or already selected. Both the old
// and the new row are repainted; for -1 the rectangle is empty and nothing is.
void TListBox::SetItemIndex(int position)
{
    if (position < -1 || position >= ShownCount() || position == selected)
        return;
    InvalidateItemRect(selected);
    selected = position;
    InvalidateItemRect(selected);
    // A list not laid out yet has no room to measure: scrolling it would hide its first items.
    if (selected >= 0 && selected < TopIndex())
        SetTopIndex(selected);
    else if (selected >= 0 && isVisible() && !viewport()->rect().contains(ItemRect(selected).bottomLeft()))
        SetTopIndex(TopIndex() + 1);
}

void TListBox::SetItemSelected(int position, bool value)
{
    if (position < 0 || position >= ShownCount())
        return;
    // The qualified name keeps the call in this class even if a derived class has its own
    // SetItemIndex. Deselecting an item that is not the selected one changes nothing.
    if (value)
        TListBox::SetItemIndex(position);
    else if (position == selected)
        TListBox::SetItemIndex(-1);
}

int TListBox::TopIndex() const
{
    return verticalScrollBar()->value();
}

// The scroll bar clamps the position to the range last set by ItemsChanged, which is still the old
// one during an update.
void TListBox::SetTopIndex(int position)
{
    verticalScrollBar()->setValue(position);
}

void TListBox::SetItemHeight(int height)
{
    if (height <= 0 || height == itemHeight)
        return;
    itemHeight = height;
    // Items of variable height keep what was measured for them; the new height is then just the
    // starting value for items added later.
    for (auto& item : items)
        if (listStyle == lbOwnerDrawFixed)
            item.height = height;
    ItemsChanged();
}

int TListBox::HeightOf(int position) const
{
    return listStyle == lbOwnerDrawVariable ? items[position].height : itemHeight;
}

// Takes viewport coordinates. With `existing`, a point beside or below the rows gives -1; without
// it, a point below them gives the last position, which is -1 for an empty list.
int TListBox::ItemAtPos(const QPoint& point, bool existing) const
{
    int top = 0;
    for (int p = TopIndex(); p < ShownCount(); ++p) {
        const int bottom = top + HeightOf(p);
        if (point.y() >= top && point.y() < bottom)
            return existing && (point.x() < 0 || point.x() >= viewport()->width()) ? -1 : p;
        top = bottom;
    }
    return existing ? -1 : ShownCount() - 1;
}

// The rectangle is not cut to the viewport, and rows above the top get negative positions: with
// item 5 on top and rows of 20, item 3 starts at -40.
QRect TListBox::ItemRect(int position) const
{
    if (position < 0 || position >= ShownCount())
        return {};
    int top = 0;
    if (position >= TopIndex())
        for (int p = TopIndex(); p < position; ++p)
            top += HeightOf(p);
    else
        for (int p = position; p < TopIndex(); ++p)
            top -= HeightOf(p);
    return QRect(0, top, viewport()->width(), HeightOf(position));
}

void TListBox::InvalidateItemRect(int position)
{
    const QRect rect = ItemRect(position);
    if (!rect.isEmpty())
        viewport()->update(rect);
}

// A handler replaces the default drawing completely, the background fill included.
void TListBox::DrawItem(int position, const rtl::TRect& rect, unsigned state)
{
    if (OnDrawItem.IsEmpty()) {
        DrawItemText(ItemText(position), rect);
        return;
    }
    OnDrawItem(this, position, rect, state);
}

// Needs `canvas`, which is set only while paintEvent runs.
void TListBox::DrawItemText(const QString& text, const rtl::TRect& rect)
{
    canvas->FillRect(rect);
    rtl::TRect textRect = rect;
    textRect.Left += 2;
    canvas->DrawText(text, textRect, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
}

void TListBox::MeasureItem(int position, int& height)
{
    if (!OnMeasureItem.IsEmpty())
        OnMeasureItem(this, position, height);
}

void TListBox::MouseDown(TMouseButton button, TShiftState, int x, int y)
{
    if (button != mbLeft)
        return;
    const int position = ItemAtPos(QPoint(x, y), true);
    if (position >= 0)
        TListBox::SetItemIndex(position);
}

void TListBox::MouseMove(TShiftState, int, int) {}

void TListBox::MouseUp(TMouseButton, TShiftState, int, int) {}

// SetItemIndex does the final range check, so Home in an empty list asks for 0 and is ignored.
// With nothing selected, Up and Down both go to the first item.
void TListBox::KeyDown(std::uint16_t& key, TShiftState)
{
    int target = selected;
    switch (key) {
    case VK_UP: target = std::max(0, selected - 1); break;
    case VK_DOWN: target = std::min(ShownCount() - 1, selected + 1); break;
    case VK_HOME: target = 0; break;
    case VK_END: target = ShownCount() - 1; break;
    default: return;
    }
    TListBox::SetItemIndex(target);
}

void TListBox::paintEvent(QPaintEvent*)
{
    QPainter painter(viewport());
    TCanvas drawing(painter);
    canvas = &drawing;
    int top = 0;
    const int height = viewport()->height();
    for (int p = TopIndex(); p < ShownCount() && top < height; ++p) {
        const int bottom = top + HeightOf(p);
        // Set anew for each row, so that what a handler changed while drawing one does not carry
        // over to the next.
        drawing.Font = Font;
        drawing.Brush = TBrush{Color, bsSolid};
        DrawItem(p, rtl::TRect{0, top, viewport()->width(), bottom}, ItemSelected(p) ? odSelected : 0u);
        top = bottom;
    }
    // The rows left this strip below the last item uncovered, so it is filled here.
    if (top < height) {
        drawing.Brush = TBrush{Color, bsSolid};
        drawing.FillRect(rtl::TRect{0, top, viewport()->width(), height});
    }
    canvas = nullptr;
}

void TListBox::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    // The number of rows that fit depends on the viewport's height, and the scroll range with it.
    ItemsChanged();
}

void TListBox::mousePressEvent(QMouseEvent* event)
{
    const QPoint point = event->position().toPoint();
    MouseDown(MouseButtonFromQt(event->button()), ShiftFromQt(event->modifiers(), event->buttons()), point.x(),
              point.y());
}

void TListBox::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint point = event->position().toPoint();
    MouseMove(ShiftFromQt(event->modifiers(), event->buttons()), point.x(), point.y());
}

void TListBox::mouseReleaseEvent(QMouseEvent* event)
{
    const QPoint point = event->position().toPoint();
    MouseUp(MouseButtonFromQt(event->button()), ShiftFromQt(event->modifiers(), event->buttons()), point.x(),
            point.y());
}

void TListBox::keyPressEvent(QKeyEvent* event)
{
    std::uint16_t key = VirtualKeyOf(*event);
    KeyDown(key, ShiftOf(*event));
}

// The distances count items here, so they cannot serve to shift pixels; the whole viewport is
// redrawn from the new top index.
void TListBox::scrollContentsBy(int, int)
{
    viewport()->update();
}

} // namespace ui
