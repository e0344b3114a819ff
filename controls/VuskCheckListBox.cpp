/*
 * Draws entries in the selection colours and turns a left press and release on the same entry's
 * text into a check click. The press stores the entry in pressedItem, and the release compares it
 * with the entry then under the cursor before it raises ClickCheck. Both handlers end by passing
 * the event to the base class.
 */
#include "controls/VuskCheckListBox.h"

#include "controls/HighlightColors.h"
#include "platform/ui/ScreenSources.h"

namespace {

// Presses right of the check box count as presses on the text.
constexpr int TextStartX = 14;

} // namespace

TVuskCheckListBox::TVuskCheckListBox(QWidget* parent) : ui::TCheckListBox(parent) {}

void TVuskCheckListBox::DrawItem(int position, const rtl::TRect& rect, unsigned state)
{
    ui::TCanvas& canvas = *Canvas();
    canvas.Font = Font;
    canvas.Brush = ui::TBrush{Color, ui::bsSolid};
    if (position != -1 && (state & ui::odSelected)) {
        canvas.Brush.Color = highlight::SelectionBack;
        canvas.Font.Color = highlight::SelectionText;
    }
    DefaultDrawItem(position, rect, state);
}

int TVuskCheckListBox::EntryUnderCursor() const
{
    return ItemAtPos(viewport()->mapFromGlobal(ui::CursorPos()), true);
}

void TVuskCheckListBox::MouseDown(ui::TMouseButton button, ui::TShiftState shift, int x, int y)
{
    pressedItem = button == ui::mbLeft ? EntryUnderCursor() : -1;
    ui::TCheckListBox::MouseDown(button, shift, x, y);
}

void TVuskCheckListBox::MouseUp(ui::TMouseButton button, ui::TShiftState shift, int x, int y)
{
    if (pressedItem >= 0) {
        const QPoint cursor = viewport()->mapFromGlobal(ui::CursorPos());
        // The comparison is strict, so a release at x = 14 does nothing here, while one at x = 15
        // counts as the text.
        if (ItemAtPos(cursor, true) == pressedItem && cursor.x() > TextStartX)
            ClickCheck();
    }
    ui::TCheckListBox::MouseUp(button, shift, x, y);
}
