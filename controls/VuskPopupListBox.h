#pragma once
#include "controls/VuskListBox.h"
#include "platform/rtl/Method.h"

// The pick list of the data grid's editor: a bordered top-level tool window that shows without
// taking the focus. A typed character selects the first shown entry that begins with the filter
// text; a button release closes the list through its owner, accepting inside the list.
class TVuskPopupListBox : public TVuskListBox {
public:
    using TListMouseEvent = rtl::TMethod<void(ui::TMouseButton Button, int X, int Y)>;
    using TCloseUpEvent = rtl::TMethod<void(bool Accept)>;

    explicit TVuskPopupListBox(QWidget* owner);

    // The owner's handling of a release in the list, and its close-up.
    TListMouseEvent OnMouseUp;
    TCloseUpEvent OnCloseUp;

protected:
    void MouseUp(ui::TMouseButton button, ui::TShiftState shift, int x, int y) override;
    void keyPressEvent(QKeyEvent* event) override;
};
