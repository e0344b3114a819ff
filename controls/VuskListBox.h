#pragma once
#include "controls/ItemFilter.h"
#include "platform/rtl/StringList.h"
#include "platform/ui/ListBoxControl.h"

#include <QString>

#include <vector>

// The owner-drawn list box of the program's forms. The program fills the complete list
// (`Items`); the window shows the entries that pass the filter text, and every index the box
// takes or gives is a complete-list index. A hovered entry fades to a green tint in four 50 ms
// steps and back, and an entry too wide for the list offers its cut-off end as a hint.
// With `MultiSelect` any number of entries are selected beside the current one: a click selects
// one entry, Ctrl+click adds or removes one, Shift+click or Shift+arrow selects the range from the
// last plainly clicked entry; setting the item index then only moves the current entry.
class TVuskListBox : public ui::TListBox {
public:
    explicit TVuskListBox(QWidget* parent = nullptr);
    ~TVuskListBox() override;

    // Any change of the complete list clears the filter text.
    rtl::TStringList& Items() { return items; }
    const rtl::TStringList& Items() const { return items; }
    void SetItems(const rtl::TStringList& source);
    void Clear();

    QString FilterText() const { return filterText; }
    void SetFilterText(const QString& text);

    int GetItemIndex() const override;
    // An entry that is not shown (and -1) leaves the selection as it is.
    void SetItemIndex(int index) override;
    bool Selected(int index) const;
    void SetSelected(int index, bool value);
    bool MultiSelect() const { return multiSelect; }
    void SetMultiSelect(bool value);
    bool Sorted() const { return items.Sorted(); }
    void SetSorted(bool value);
    rtl::TDuplicates Duplicates() const { return items.Duplicates; }
    void SetDuplicates(rtl::TDuplicates value) { items.Duplicates = value; }

    int ObjectAtPos(const QPoint& point, bool existing) const;
    int ShownCount() const { return ui::TListBox::ShownCount(); }
    rtl::TObject* ShownObject(int position) const;
    int ShownToItemIndex(int position) const;
    int ItemToShownIndex(int index) const;
    // The plain drawing of a complete-list entry for draw-item handlers: the rectangle filled
    // with the brush, the text at its top left, clipped to it.
    void DefaultDrawItem(int index, const rtl::TRect& rect, unsigned state);
    virtual void InvalidateItem(int position);

    // The text the hint shows for the entry under the mouse; empty when it fits.
    QString Hint() const { return hint; }
    int HighlightLevel(int position) const;
    static constexpr int HighlightTimer = 10;
    static constexpr int LeaveTimer = 11;

    TVuskCanFilterEvent OnCanFilter;

protected:
    void DrawItem(int position, const rtl::TRect& rect, unsigned state) override;
    void MeasureItem(int position, int& height) override;
    void MouseMove(ui::TShiftState shift, int x, int y) override;
    void MouseDown(ui::TMouseButton button, ui::TShiftState shift, int x, int y) override;
    void MouseUp(ui::TMouseButton button, ui::TShiftState shift, int x, int y) override;
    void KeyDown(std::uint16_t& key, ui::TShiftState shift) override;

private:
    void SelectOnly(int index);
    void SelectRange(int from, int to);
    void ItemsChanged(rtl::TObject* sender);
    void Refilter();
    void EnsureHighlightLevels();
    void ShowItemHint(int position, int y);
    int VisibleItemCount();
    QPoint CursorInClient() const;
    void StartHighlightTimer();
    void HighlightStep();
    void LeaveWatch();
    void DestroyWnd();

    rtl::TStringList items;
    QString filterText;
    std::vector<int> indexMap;
    int hintItem = -1;
    QString hint;
    std::vector<int> levels;
    bool highlightTimerRunning = false;
    bool multiSelect = false;
    std::vector<char> marks; // by complete-list index, while `multiSelect`
    int anchor = -1;
    // A plain click on an entry of a larger selection narrows it only when no drag followed.
    int narrowOnRelease = -1;
};
