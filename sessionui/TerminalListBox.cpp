/*
 * Shows terminal entries through installed draw and measure handlers and tells the form when the
 * user picks one. Mouse and key input goes to the base class first, so OnClick can read the
 * resulting selection through SelectedTerminal.
 */
#include "sessionui/TerminalListBox.h"

#include "client/ExBaseDevice.h"
#include "platform/ui/Canvas.h"

#include <QPainter>

TTerminalListBox::TTerminalListBox(QWidget* parent) : TVuskListBox(parent)
{
    // 48 is the lowest height at which DrawListItem uses its large layout with the glyph above the
    // name.
    SetItemHeight(48);
    OnDrawItem = ui::TDrawItemEvent(this, &TTerminalListBox::DrawTerminal);
}

TExTerminalDevice* TTerminalListBox::SelectedTerminal() const
{
    const int index = GetItemIndex();
    if (index < 0 || index >= Count())
        return nullptr;
    // The result is also null when the stored object is not a TExTerminalDevice.
    return dynamic_cast<TExTerminalDevice*>(Items().Objects(index));
}

int TTerminalListBox::AddItem(const QString& text, void* object)
{
    return Items().AddObject(text, static_cast<TExBaseDevice*>(object));
}

void* TTerminalListBox::Object(int index) const
{
    return static_cast<TExBaseDevice*>(static_cast<TBaseListItem*>(Items().Objects(index)));
}

void TTerminalListBox::DrawTerminal(QWidget*, int index, const rtl::TRect& rect, unsigned)
{
    ui::TCanvas& canvas = *Canvas();
    canvas.FillRect(rect);
    if (!drawItem)
        return;
    // The item is drawn on the list's colours for it, so that the picked terminal shows.
    QPainter& painter = canvas.Painter();
    painter.save();
    painter.setBackground(ui::ToQColor(canvas.Brush.Color));
    painter.setPen(ui::ToQColor(canvas.Font.Color));
    drawItem(painter, QRect(rect.Left, rect.Top, rect.Right - rect.Left, rect.Bottom - rect.Top), index);
    painter.restore();
}

void TTerminalListBox::MeasureItem(int position, int& height)
{
    TVuskListBox::MeasureItem(position, height);
    // `position` counts the shown rows, while the handler expects an index into the complete list.
    if (measureItem)
        measureItem(ShownToItemIndex(position), height);
}

void TTerminalListBox::MouseUp(ui::TMouseButton button, ui::TShiftState shift, int x, int y)
{
    TVuskListBox::MouseUp(button, shift, x, y);
    if (button == ui::mbLeft && OnClick)
        OnClick();
}

void TTerminalListBox::KeyDown(std::uint16_t& key, ui::TShiftState shift)
{
    // A key that leaves the index as it was raises no click.
    const int before = GetItemIndex();
    TVuskListBox::KeyDown(key, shift);
    if (GetItemIndex() != before && OnClick)
        OnClick();
}
