#pragma once
#include "controls/ItemFilter.h"
#include "platform/rtl/StringList.h"
#include "platform/ui/ComboBoxControl.h"

#include <QPointer>
#include <QString>

#include <vector>

// The combo box of the program's forms. The program fills the complete list (`Items`); the
// drop-down shows the entries that pass the filter text, and every index it takes or gives is a
// complete-list index. Typing into the edit drops the list down and narrows it to the typed
// words; hovered entries fade in as in the list box, and an entry too wide for the list shows
// its text in a hint beside the mouse.
class TVuskComboBox : public ui::TComboBox {
public:
    explicit TVuskComboBox(QWidget* parent = nullptr);
    ~TVuskComboBox() override;

    rtl::TStringList& Items() { return items; }
    const rtl::TStringList& Items() const { return items; }
    void SetItems(const rtl::TStringList& source);

    QString FilterText() const { return filterText; }
    void SetFilterText(const QString& text);

    int GetItemIndex() const override;
    // An entry that is not shown clears the selection.
    void SetItemIndex(int index) override;
    bool Sorted() const { return items.Sorted(); }
    void SetSorted(bool value);
    // An entry of the shown list only; the next filtering drops it.
    void AddShownItem(const QString& text, int data) { AddItem(text, data); }
    int ShownToItemIndex(int position) const;
    // Fills the rectangle with the brush, then the entry's text 2 pixels in on both sides, one
    // line, vertically centred, with an ellipsis when it does not fit.
    void DefaultDrawItem(int index, const rtl::TRect& rect, unsigned state);

    int DropDownWidth = 145;
    // Stored only; nothing here depends on it.
    int DroppedDownItemHeight = 0;
    ui::TControlNotifyEvent OnCloseUp;
    TVuskCanFilterEvent OnCanFilter;
    // Raised at the start of every drop-down.
    ui::TControlNotifyEvent OnDropDown;

    // The shown position under the mouse in the open list (-1 for none) and its hover level.
    int HotItem() const { return hotItem; }
    int HighlightLevel(int position) const;
    // Whether the hint beside the mouse shows a cut-off entry.
    bool ItemHintShown() const { return itemHintShown; }
    // Whether the open list's mouse movement is being watched.
    bool ListHooked() const { return hookedList != nullptr; }
    static constexpr int HighlightTimer = 10;

protected:
    void ListDropping() override;
    void ListClosed() override;
    void DropDown() override;
    void CloseUp() override;
    void DrawItem(int position, const rtl::TRect& rect, unsigned state) override;
    void MeasureItem(int position, int& height) override;
    void KeyUp(std::uint16_t& key, ui::TShiftState shift) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void ItemsChanged(rtl::TObject* sender);
    void Refill();
    int ShownPositionOf(int index) const;
    void HookDropDownList();
    void ListMouseMove(const QPoint& point);
    void ShowItemHint(const QPoint& point, const QString& text);
    void HideItemHint();
    void InvalidateListItem(int position);
    void StartHighlightTimer();
    void HighlightStep();
    bool AutoComplete(const QString& typed);

    rtl::TStringList items;
    QString filterText;
    int lastHintItem = 0;
    bool itemHintShown = false;
    int hotItem = -1;
    std::vector<int> levels;
    QPointer<QWidget> hookedList;
    bool highlightTimerRunning = false;
    int savedDropDownCount = 0;
};
