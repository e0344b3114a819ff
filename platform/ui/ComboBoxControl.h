#pragma once
#include "platform/ui/ListBoxControl.h"

#include <QComboBox>

class QAbstractItemView;

// The platform's combo box with owner-drawn items: `csDropDown` (an edit with a list),
// `csDropDownList` (a list only; its closed face is owner-drawn too) and `csSimple` (an edit whose
// list never drops down as a pop-up; no item of its own is owner-drawn). Items carry a text and
// an integer; positions are positions in the shown list. Refilling the list inside an update
// bracket keeps what the edit shows, as the platform's list does.
namespace ui {

enum TComboBoxStyle { csDropDown, csSimple, csDropDownList };

class TComboBox : public QComboBox {
public:
    explicit TComboBox(QWidget* parent = nullptr);

    TComboBoxStyle Style() const { return comboStyle; }
    void SetStyle(TComboBoxStyle value);

    int ShownCount() const { return count(); }
    QString ItemText(int position) const { return itemText(position); }
    int ItemData(int position) const;
    void AddItem(const QString& text, int data);
    void ClearItems();
    void BeginUpdate();
    void EndUpdate();

    virtual int GetItemIndex() const { return currentIndex(); }
    virtual void SetItemIndex(int position) { setCurrentIndex(position); }

    QString Text() const { return currentText(); }
    void SetText(const QString& text);
    int SelStart() const;
    int SelLength() const;
    void SetSelection(int start, int length);

    int DropDownCount() const { return maxVisibleItems(); }
    void SetDropDownCount(int value) { setMaxVisibleItems(value); }
    bool DroppedDown() const { return dropped; }
    void SetDroppedDown(bool value);
    int ItemHeight() const { return itemHeight; }
    void SetItemHeight(int value) { itemHeight = value; }
    // The drop-down list's minimum width; the list is never narrower than the box.
    void SetDroppedWidth(int width);

    TFont Font;
    rtl::TColor Color = rtl::clWindow;
    TCanvas* Canvas() const { return canvas; }

    TDrawItemEvent OnDrawItem;
    TMeasureItemEvent OnMeasureItem;

    // Draws one item with the canvas made for it (the delegate and the closed face use it).
    void PaintItem(QPainter& painter, const QRect& rect, int position, unsigned state);

protected:
    // The list is about to drop down (the standard handling runs `DropDown`) and has closed up
    // (runs `CloseUp`).
    virtual void ListDropping() { DropDown(); }
    virtual void ListClosed() { CloseUp(); }
    virtual void DropDown() {}
    virtual void CloseUp() {}
    virtual void DrawItem(int position, const rtl::TRect& rect, unsigned state);
    virtual void MeasureItem(int position, int& height);
    virtual void KeyUp(std::uint16_t& key, TShiftState shift);

    void showPopup() override;
    void hidePopup() override;
    void paintEvent(QPaintEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;

private:
    TComboBoxStyle comboStyle = csDropDown;
    int itemHeight = 16;
    bool dropped = false;
    int updateCount = 0;
    QString keptText;
    int keptStart = 0;
    int keptLength = 0;
    TCanvas* canvas = nullptr;
};

} // namespace ui
