#pragma once
#include "controls/VuskComboBox.h"
#include "sessionui/OwnerDrawBox.h"

// The program's combo box as a list of terminal entries: the session's filler fills it and draws
// its items.
class TTerminalComboBox : public TVuskComboBox, public IOwnerDrawBox {
public:
    explicit TTerminalComboBox(QWidget* parent = nullptr);

    // ---- IOwnerDrawBox ----
    bool IsComboBox() const override { return true; }
    void BeginUpdate() override { Items().BeginUpdate(); }
    void EndUpdate() override { Items().EndUpdate(); }
    void Clear() override { Items().Clear(); }
    int AddItem(const QString& text, void* object) override;
    int Count() const override { return Items().Count(); }
    void* Object(int index) const override;
    int ItemIndex() const override { return GetItemIndex(); }
    void SetItemIndex(int index) override { TVuskComboBox::SetItemIndex(index); }
    void SetOwnerDrawVariable() override {}
    void SetDoubleBuffered(bool) override {}
    void SetDrawItem(TDrawItem handler) override { drawItem = std::move(handler); }
    void SetMeasureItem(TMeasureItem handler) override { measureItem = std::move(handler); }

protected:
    void MeasureItem(int position, int& height) override;

private:
    // `index` is a complete-list index, as the combo box hands it.
    void DrawTerminal(QWidget* sender, int index, const rtl::TRect& rect, unsigned state);

    TDrawItem drawItem;
    TMeasureItem measureItem;
};
