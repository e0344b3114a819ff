/*
 * Keeps each terminal entry beside its text and passes drawing and measuring on to the handlers
 * installed through IOwnerDrawBox. With no handler set, an item is just its filled background and
 * keeps the height the base class gave it.
 */
#include "sessionui/TerminalComboBox.h"

#include "client/ExBaseDevice.h"
#include "platform/ui/Canvas.h"

TTerminalComboBox::TTerminalComboBox(QWidget* parent) : TVuskComboBox(parent)
{
    OnDrawItem = ui::TDrawItemEvent(this, &TTerminalComboBox::DrawTerminal);
}

int TTerminalComboBox::AddItem(const QString& text, void* object)
{
    return Items().AddObject(text, static_cast<TExBaseDevice*>(object));
}

void* TTerminalComboBox::Object(int index) const
{
    // The caller casts this void pointer back to TExBaseDevice*, so it must leave here as exactly
    // that type.
    return static_cast<TExBaseDevice*>(static_cast<TBaseListItem*>(Items().Objects(index)));
}

void TTerminalComboBox::DrawTerminal(QWidget*, int index, const rtl::TRect& rect, unsigned)
{
    ui::TCanvas& canvas = *Canvas();
    canvas.FillRect(rect);
    if (drawItem)
        drawItem(canvas.Painter(), QRect(rect.Left, rect.Top, rect.Right - rect.Left, rect.Bottom - rect.Top),
                 index);
}

void TTerminalComboBox::MeasureItem(int position, int& height)
{
    TVuskComboBox::MeasureItem(position, height);
    if (measureItem)
        measureItem(ShownToItemIndex(position), height);
}
