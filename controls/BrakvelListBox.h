#pragma once
#include "controls/ItemFilter.h"
#include "foundation/BrakvelTimers.h"
#include "gfx/BrakvelControl.h"
#include "gfx/Canvas.h"
#include "platform/rtl/StringList.h"

#include <cstdint>
#include <vector>

namespace bkv::controls {

enum TOwnerDrawStateElement { odSelected, odGrayed, odDisabled, odChecked, odFocused, odDefault, odHotLight };
using TOwnerDrawState = rtl::TSet<TOwnerDrawStateElement>;

// Per item while filtering: the item index and the verdict of the words, which the handler may change.
using TListFilterItemEvent = TVuskCanFilterEvent;
using TListDrawItemEvent = rtl::TMethod<void(rtl::TObject* Sender, bkv::gfx::basecanvas_t& canvas, int row,
                                             bkv::gfx::rect_t& rect, TOwnerDrawState state)>;
using TListMeasureItemEvent = rtl::TMethod<void(rtl::TObject* Sender, int row, int& height)>;
using TDragDropEvent = rtl::TMethod<void(rtl::TObject* Sender, QObject* source, int X, int Y)>;
using TDragOverEvent =
    rtl::TMethod<void(rtl::TObject* Sender, QObject* source, int X, int Y, ui::TDragState state, bool& accept)>;
using TEndDragEvent = rtl::TMethod<void(rtl::TObject* Sender, QObject* target, int X, int Y)>;
using TStartDragEvent = rtl::TMethod<void(rtl::TObject* Sender, ui::TDragObject*& dragObject)>;

// A windowless list of texts, one row per item that passes the word filter, with single selection
// by mouse, keys and wheel, optional check flags, a fading hover tint and drag events. Combo
// boxes and pick lists open it as their drop-down. An *item* is an entry of `Items`; a *row* is
// a shown item, counted from the first shown one.
class TBrakvelListBox : public BrakvelControls::TBrakvelControl {
public:
    static constexpr std::int32_t FadeTimer = 10;
    static constexpr std::uint32_t FadeInterval = 50;

    explicit TBrakvelListBox(TBox* owner = nullptr);
    ~TBrakvelListBox() override;

    // Every change of the items rebuilds the rows.
    rtl::TStringList Items;
    // The rows: the texts shown, and for each the index of its item.
    rtl::TStringList Shown;
    std::vector<int> ShownItems;
    int SelectedRow = -1;
    int HotRow = -1;
    int TopRow = 0;
    int ItemHeight = 18;
    bool Border = true;
    bool FilterEnabled = true;
    QString FilterText;
    bool MultiSelect = false;
    // One check flag per item while MultiSelect is on (made at the next rebuild).
    std::vector<std::uint8_t> Checked;
    int Anchor = 0;
    bool CtrlDown = false;
    bool Dragging = false;
    // Hover tint level 0..4 of each visible slot (row - top row).
    std::vector<int> HotLevels;
    std::int32_t FadeTimerId = 0;

    TListFilterItemEvent OnFilterItem;
    TListDrawItemEvent OnDrawItem;
    TListMeasureItemEvent OnMeasureItem;
    TDragDropEvent OnDragDrop;
    TDragOverEvent OnDragOver;
    TEndDragEvent OnEndDrag;
    // Also what lets a move with the left button held start a drag.
    TStartDragEvent OnStartDrag;

    int GetItemIndex() const { return RowToItem(SelectedRow); }
    // Selects the first row showing the item; an item that is not shown changes nothing.
    void SetItemIndex(int item);
    // Clears the items and scrolls to the top; the selected row number stays.
    void Clear();
    void SetItemHeight(int value);
    void SetBorder(bool value);
    void SetFilterEnabled(bool value);
    void SetFilterText(const QString& text);
    void SetTopRow(int row);
    // The width of the text in the font rows are drawn in.
    int GetTextWidth(const QString& text);
    int RowToItem(int row) const;
    int RowCount() const { return Shown.Count(); }
    bool IsChecked(int row) const;

    // Row geometry, with the heights the measure step gives.
    int GetTopRow() const;
    rtl::TRect GetRowRect(int row);
    int VisibleRowCount();
    int RowAtPoint(const QPoint& point);
    void ScrollIntoView(int row);
    void InvalidateRow(int row);
    void SetHotRow(int row);

    void Realign() override;
    void UpdateScrollBars() override;
    void ScrollChanged(int kind, int delta) override;
    void MouseLeave() override;
    void PaintCanvas(bkv::gfx::basecanvas_t& canvas) override;
    void DoEndDrag(QObject* target, int X, int Y) override;
    void DoStartDrag(ui::TDragObject*& dragObject) override;
    void DoKeyDown(std::uint16_t& Key, ui::TShiftState Shift, bool passedUp = false) override;
    void DoKeyUp(std::uint16_t& Key, ui::TShiftState Shift) override;
    void DoMouseDown(ui::TMouseButton Button, ui::TShiftState Shift, int X, int Y) override;
    void DoMouseMove(ui::TShiftState Shift, int X, int Y) override;
    bool DoMouseWheel(ui::TShiftState Shift, int wheelDelta, const QPoint& mousePos) override;
    void DragDrop(QObject* source, int X, int Y) override;
    void DragOver(QObject* source, int X, int Y, ui::TDragState state, bool& accept) override;

    virtual void DrawItem(bkv::gfx::basecanvas_t& canvas, int row, bkv::gfx::rect_t rect, TOwnerDrawState state);
    virtual void MeasureItem(int row, int& height);

private:
    void ItemsChanged(rtl::TObject* sender);
    void BuildShownList();
    void UpdateScrollPos();
    int MeasuredHeight(int row);
    // Rows that scroll past when the bar moves from 0 to 100.
    int Overflow() const;
    int Slots() const;
    void ResizeHotLevels();
    void ShiftHotLevels(int rows);
    int ClampRow(int row) const;
    // Makes `target` (clamped to the rows) the selected row and brings it into view.
    void MoveSelection(int target);
    void SetCheckedOfRow(int row, bool value);
    void FadeStep(std::int32_t timerID, std::int32_t value, std::int32_t flags);
    TTimerCallback FadeCallback() { return TTimerCallback(this, &TBrakvelListBox::FadeStep); }
};

} // namespace bkv::controls
