#pragma once
#include "sessionui/OwnerDrawBox.h"
#include "controls/VuskListBox.h"

#include <functional>

class TExTerminalDevice;

// The program's list box as a list of terminal entries: the session's filler draws its items, and
// a click (a mouse release or a key that moves the selection) is reported as the form's click
// event.
class TTerminalListBox : public TVuskListBox, public IOwnerDrawBox {
public:
    explicit TTerminalListBox(QWidget* parent = nullptr);

    std::function<void()> OnClick;
    // The terminal entry of the selected item; null when none is selected.
    TExTerminalDevice* SelectedTerminal() const;

    // ---- IOwnerDrawBox ----
    bool IsComboBox() const override { return false; }
    void BeginUpdate() override { Items().BeginUpdate(); }
    void EndUpdate() override { Items().EndUpdate(); }
    void Clear() override { TVuskListBox::Clear(); }
    int AddItem(const QString& text, void* object) override;
    int Count() const override { return Items().Count(); }
    void* Object(int index) const override;
    int ItemIndex() const override { return GetItemIndex(); }
    void SetItemIndex(int index) override { TVuskListBox::SetItemIndex(index); }
    void SetOwnerDrawVariable() override { SetStyle(ui::lbOwnerDrawVariable); }
    void SetDoubleBuffered(bool) override {}
    void SetDrawItem(TDrawItem handler) override { drawItem = std::move(handler); }
    void SetMeasureItem(TMeasureItem handler) override { measureItem = std::move(handler); }

protected:
    void MeasureItem(int position, int& height) override;
    void MouseUp(ui::TMouseButton button, ui::TShiftState shift, int x, int y) override;
    void KeyDown(std::uint16_t& key, ui::TShiftState shift) override;

private:
    void DrawTerminal(QWidget* control, int index, const rtl::TRect& rect, unsigned state);

    TDrawItem drawItem;
    TMeasureItem measureItem;
};
