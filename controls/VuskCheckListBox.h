#pragma once
#include "platform/ui/CheckListBoxControl.h"

// The check-list box of the program's forms: drawn in the program's selection colours, and a
// left click on an entry's text reports a check click too (without changing the check mark).
class TVuskCheckListBox : public ui::TCheckListBox {
public:
    explicit TVuskCheckListBox(QWidget* parent = nullptr);

    using ui::TCheckListBox::DefaultDrawItem;

protected:
    void DrawItem(int position, const rtl::TRect& rect, unsigned state) override;
    void MouseDown(ui::TMouseButton button, ui::TShiftState shift, int x, int y) override;
    void MouseUp(ui::TMouseButton button, ui::TShiftState shift, int x, int y) override;

private:
    int EntryUnderCursor() const;

    int pressedItem = -1;
};
