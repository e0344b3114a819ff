#pragma once
#include "platform/ui/ListBoxControl.h"

#include <vector>

// The platform's check-list box: a list box whose items carry a check box at their left; a left
// press on the check box, or Space, toggles the item and reports a check click.
namespace ui {

class TCheckListBox : public TListBox {
public:
    explicit TCheckListBox(QWidget* parent = nullptr);

    bool Checked(int position) const;
    void SetChecked(int position, bool value);
    // The width the check box takes at each item's left.
    int CheckWidth() const;

    TControlNotifyEvent OnClickCheck;

protected:
    void DrawItem(int position, const rtl::TRect& rect, unsigned state) override;
    // The check box, then the text, in the canvas colours set before.
    void DefaultDrawItem(int position, const rtl::TRect& rect, unsigned state);
    void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
    void KeyDown(std::uint16_t& key, TShiftState shift) override;
    void ClickCheck();

private:
    void Toggle(int position);
    std::vector<bool> checked; // by position, grown on demand
};

} // namespace ui
