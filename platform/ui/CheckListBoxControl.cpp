/*
 * Adds check marks to the list box, kept by position and painted left of each text. Mouse and
 * keyboard input go through `Toggle`, which changes the mark and then reports it; a direct
 * `SetChecked` call reports nothing.
 */
#include "platform/ui/CheckListBoxControl.h"

#include "platform/ui/KeyCodes.h"

#include <QPainter>
#include <QStyle>
#include <QStyleOptionButton>

namespace ui {

TCheckListBox::TCheckListBox(QWidget* parent) : TListBox(parent) {}

bool TCheckListBox::Checked(int position) const
{
    // Positions the vector has not grown to yet read as unchecked.
    return position >= 0 && position < static_cast<int>(checked.size()) && checked[position];
}

void TCheckListBox::SetChecked(int position, bool value)
{
    if (position < 0 || position >= ShownCount() || Checked(position) == value)
        return;
    // With two marks stored, checking position 5 grows the vector to six and leaves 2 to 4
    // unchecked.
    if (position >= static_cast<int>(checked.size()))
        checked.resize(position + 1, false);
    checked[position] = value;
    InvalidateItemRect(position);
}

int TCheckListBox::CheckWidth() const
{
    // The two extra pixels leave one on each side of the box, which is drawn at `Left + 1`.
    return style()->pixelMetric(QStyle::PM_IndicatorWidth) + 2;
}

void TCheckListBox::DrawItem(int position, const rtl::TRect& rect, unsigned state)
{
    DefaultDrawItem(position, rect, state);
}

void TCheckListBox::DefaultDrawItem(int position, const rtl::TRect& rect, unsigned)
{
    TCanvas& drawing = *Canvas();
    drawing.FillRect(rtl::TRect{rect.Left, rect.Top, rect.Left + CheckWidth(), rect.Bottom});
    QStyleOptionButton box;
    box.initFrom(this);
    const int size = style()->pixelMetric(QStyle::PM_IndicatorWidth);
    // Centres the box vertically: a 13-pixel box in a 17-pixel row starts 2 pixels down.
    box.rect = QRect(rect.Left + 1, rect.Top + (rect.Height() - size) / 2, size, size);
    box.state = (Checked(position) ? QStyle::State_On : QStyle::State_Off) | QStyle::State_Enabled;
    style()->drawPrimitive(QStyle::PE_IndicatorCheckBox, &box, &drawing.Painter(), this);
    DrawItemText(ItemText(position), rtl::TRect{rect.Left + CheckWidth(), rect.Top, rect.Right, rect.Bottom});
}

void TCheckListBox::MouseDown(TMouseButton button, TShiftState shift, int x, int y)
{
    // The base class handles the press first, so the click handler runs after it.
    TListBox::MouseDown(button, shift, x, y);
    const int position = ItemAtPos(QPoint(x, y), true);
    if (button == mbLeft && position >= 0 && x < CheckWidth())
        Toggle(position);
}

void TCheckListBox::KeyDown(std::uint16_t& key, TShiftState shift)
{
    // Without a selected item, Space goes to the base class like other keys.
    if (key == VK_SPACE && GetItemIndex() >= 0)
        Toggle(GetItemIndex());
    else
        TListBox::KeyDown(key, shift);
}

void TCheckListBox::Toggle(int position)
{
    // The mark changes before the report, so a handler calling `Checked` reads the new state.
    SetChecked(position, !Checked(position));
    ClickCheck();
}

void TCheckListBox::ClickCheck()
{
    if (!OnClickCheck.IsEmpty())
        OnClickCheck(this);
}

} // namespace ui
