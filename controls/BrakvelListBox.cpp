/*
 * Shows a filtered list of texts, scrolled by whole rows, with a hover fade and drag events. A
 * change to Items or to the filter goes through ItemsChanged, which rebuilds Shown and ShownItems
 * side by side. SelectedRow, HotRow, Anchor and TopRow count shown rows, whereas Checked is
 * indexed by item, so RowToItem has to stand between them. Mouse moves set HotRow, a press selects
 * it, and keys and wheel move SelectedRow. ScrollChanged turns the bar's position into TopRow, and
 * UpdateScrollPos does the reverse.
 */
#include "controls/BrakvelListBox.h"

#include "controls/HighlightColors.h"
#include "gfx/BrakvelUIHost.h"
#include "gfx/GdiCanvas.h"
#include "gfx/GdiUtils.h"
#include "platform/ui/KeyCodes.h"

#include <QPainter>

#include <algorithm>
#include <cstdlib>

namespace bkv::controls {

using namespace BrakvelControls;

namespace {

constexpr std::uint16_t VK_NUMPAD2 = ui::VK_NUMPAD0 + 2;
constexpr std::uint16_t VK_NUMPAD8 = ui::VK_NUMPAD0 + 8;
constexpr int WheelStep = 120;
constexpr int DragDistance = 5;

// ceil(a / b) for a positive divisor.
int CeilDiv(int a, int b)
{
    // The first branch rounds up by adding b - 1: 50 / 20 becomes 69 / 20 = 3. C++ division drops
    // the fraction, which for a negative a is already rounding up: -50 / 20 gives -2.
    return a >= 0 ? (a + b - 1) / b : -(-a / b);
}

// The shown list that the filter fills: texts and their item indexes side by side.
class ShownRowsTarget final : public FilterTarget {
public:
    ShownRowsTarget(rtl::TStringList& texts, std::vector<int>& items) : texts(texts), items(items) {}
    void BeginUpdate() override { texts.BeginUpdate(); }
    void EndUpdate() override { texts.EndUpdate(); }
    void ClearItems() override
    {
        texts.Clear();
        items.clear();
    }
    void AddItem(const QString& text, int completeIndex) override
    {
        texts.Add(text);
        items.push_back(completeIndex);
    }

private:
    rtl::TStringList& texts;
    std::vector<int>& items;
};

} // namespace

TBrakvelListBox::TBrakvelListBox(TBox* owner) : TBrakvelControl(owner)
{
    Items.OnChange = rtl::TNotifyEvent(this, &TBrakvelListBox::ItemsChanged);
    Color = rtl::clWhite;
    // The list scrolls by whole rows, never by pixels.
    HorzBar.Viewport = false;
    VertBar.Viewport = false;
    SetScrollBars(ui::ssVertical);
    KindCode = 13;
}

TBrakvelListBox::~TBrakvelListBox()
{
    TBrakvelTimers::StopTimers(FadeCallback());
}

// ---- items, rows and filter ----

void TBrakvelListBox::ItemsChanged(rtl::TObject*)
{
    // Read before the rebuild, while the selected row still maps to its item through the old
    // ShownItems.
    const int previous = GetItemIndex();
    BuildShownList();
    // A new item count clears all checks, as their indexes may no longer fit; a filter change
    // leaves the count, and so the checks, alone.
    if (MultiSelect && static_cast<int>(Checked.size()) != Items.Count())
        Checked.assign(static_cast<std::size_t>(Items.Count()), 0);
    // A selected item that the filter hides takes its selection with it: the row number would
    // otherwise select another item, which a pick list would then accept.
    if (previous >= 0 && previous < Items.Count() && std::find(ShownItems.begin(), ShownItems.end(), previous) == ShownItems.end())
        SelectedRow = -1;
    // Puts the selection on the item's new row: item 4 moves to row 1 when the filter leaves items
    // 1, 4 and 7.
    SetItemIndex(previous);
    SetHint(QString());
    UpdateScrollBars();
    Invalidate();
}

void TBrakvelListBox::BuildShownList()
{
    ShownRowsTarget target(Shown, ShownItems);
    FilterStrings(Items, target, FilterEnabled ? FilterText : QString(), OnFilterItem, FilterMatch::Plain);
}

// Takes an item index, not a row; -1 clears the selection, and an item that the filter hides is
// ignored. The bar's position is computed from TopRow, so ScrollIntoView has to come first.
void TBrakvelListBox::SetItemIndex(int item)
{
    const auto at = std::find(ShownItems.begin(), ShownItems.end(), item);
    const int row = at == ShownItems.end() ? -1 : static_cast<int>(at - ShownItems.begin());
    if ((row == -1 && item != -1) || row == SelectedRow)
        return;
    SelectedRow = row;
    ScrollIntoView(row);
    UpdateScrollPos();
}

void TBrakvelListBox::Clear()
{
    Items.Clear();
    TopRow = 0;
}

void TBrakvelListBox::SetItemHeight(int value)
{
    if (value == ItemHeight)
        return;
    ItemHeight = value;
    UpdateScrollBars();
    Invalidate();
}

void TBrakvelListBox::SetBorder(bool value)
{
    if (value == Border)
        return;
    Border = value;
    Invalidate();
}

void TBrakvelListBox::SetFilterEnabled(bool value)
{
    if (value == FilterEnabled)
        return;
    FilterEnabled = value;
    ItemsChanged(this);
}

void TBrakvelListBox::SetFilterText(const QString& text)
{
    if (text == FilterText)
        return;
    FilterText = text;
    ItemsChanged(this);
}

// Gives -1 for a row outside the list, which lets IsChecked and SetCheckedOfRow take a SelectedRow
// of -1.
int TBrakvelListBox::RowToItem(int row) const
{
    return row < 0 || row >= RowCount() ? -1 : ShownItems[static_cast<std::size_t>(row)];
}

bool TBrakvelListBox::IsChecked(int row) const
{
    const int item = RowToItem(row);
    return item >= 0 && item < static_cast<int>(Checked.size()) && Checked[static_cast<std::size_t>(item)] != 0;
}

void TBrakvelListBox::SetCheckedOfRow(int row, bool value)
{
    const int item = RowToItem(row);
    if (item >= 0 && item < static_cast<int>(Checked.size()))
        Checked[static_cast<std::size_t>(item)] = value ? 1 : 0;
}

// Qt allows one active painter per image, so this must not run while the back buffer is being
// painted. The scratch image is declared before the painter so that it is destroyed after it.
int TBrakvelListBox::GetTextWidth(const QString& text)
{
    QImage scratch;
    QImage* surface = GetBackBuffer();
    if (!surface || surface->isNull()) {
        scratch = QImage(1, 1, QImage::Format_RGB32);
        surface = &scratch;
    }
    QPainter g(surface);
    bkv::gfx::gdiplus_canvas_t canvas(g);
    return canvas.text_width(text);
}

// ---- geometry ----

void TBrakvelListBox::MeasureItem(int row, int& height)
{
    if (!OnMeasureItem.IsEmpty())
        OnMeasureItem(this, row, height);
}

int TBrakvelListBox::MeasuredHeight(int row)
{
    int h = ItemHeight;
    MeasureItem(row, h);
    return h;
}

// A shorter list can leave TopRow past the end; row 0 then stands in without changing TopRow. The
// -1 for an empty list ends the loops that start here.
int TBrakvelListBox::GetTopRow() const
{
    if (RowCount() == 0)
        return -1;
    return TopRow < RowCount() ? TopRow : 0;
}

// Adds up heights from the top row: with a border, rows of 20 and top row 3, row 5 spans 41 to 61.
// A row outside the visible part gets an empty rectangle at the upper or lower edge.
rtl::TRect TBrakvelListBox::GetRowRect(int row)
{
    const int inset = Border ? 1 : 0;
    const int right = GetWidth() - inset;
    const int height = GetHeight();
    int top = inset;
    for (int r = GetTopRow(); r >= 0 && r < RowCount() && top < height; ++r) {
        const int h = MeasuredHeight(r);
        if (r == row)
            return {inset, top, right, top + h};
        top += h;
    }
    const int edge = row < GetTopRow() ? inset : top;
    return {inset, edge, right, edge};
}

void TBrakvelListBox::InvalidateRow(int row)
{
    if (row >= 0 && row < RowCount())
        InvalidateRect(this, GetRowRect(row));
}

// Counts only rows that fit whole: a height of 100 with rows of 30 leaves 70, 40, 10, then -20, so
// 3.
int TBrakvelListBox::VisibleRowCount()
{
    int remaining = GetHeight();
    int count = 0;
    for (int r = TopRow; r >= 0 && r < RowCount(); ++r) {
        remaining -= MeasuredHeight(r);
        if (remaining < 0)
            break;
        ++count;
    }
    return count;
}

int TBrakvelListBox::RowAtPoint(const QPoint& point)
{
    int bottom = 0;
    for (int r = GetTopRow(); r >= 0 && r < RowCount(); ++r) {
        bottom += MeasuredHeight(r);
        if (bottom > point.y())
            return r;
    }
    return -1;
}

void TBrakvelListBox::ScrollIntoView(int row)
{
    if (row < 0)
        return;
    if (row < GetTopRow()) {
        SetTopRow(row);
        return;
    }
    // The row becomes the last whole one: with 5 visible from row 0, row 7 gives a top row of 7 -
    // 5 + 1 = 3.
    const int visible = VisibleRowCount();
    if (row >= TopRow + visible)
        SetTopRow(row - visible + 1);
}

void TBrakvelListBox::SetTopRow(int row)
{
    if (row == TopRow)
        return;
    TopRow = row;
    Invalidate();
}

// ---- scrolling ----

int TBrakvelListBox::Overflow() const
{
    // Rows beyond the control's height, counted at ItemHeight: 20 rows of 20 in a height of 110
    // leave 290, rounded up to 15 rows. The result is zero or negative when they fit.
    const int step = std::max(1, ItemHeight);
    return CeilDiv(RowCount() * ItemHeight - GetHeight(), step);
}

void TBrakvelListBox::UpdateScrollBars()
{
    TBrakvelControl::UpdateScrollBars();
    // Rows scroll through TopRow, so a pixel offset left in place would move them a second time.
    ScrollY = 0;
    int total = 0;
    for (int r = 0; r < RowCount(); ++r)
        total += MeasuredHeight(r);
    VertBar.Shown = GetHeight() < total;
    if (VertBar.Shown && RowCount() > 0)
        UpdateVertBar(static_cast<double>(Slots()) / RowCount());
    ResizeHotLevels();
}

void TBrakvelListBox::UpdateScrollPos()
{
    if (!VertBar.Shown)
        return;
    int top = TopRow;
    const int highest = RowCount() - VisibleRowCount();
    if (top > highest)
        top = highest;
    if (top < 0)
        top = 0;
    SetTopRow(top);
    const int overflow = Overflow();
    // A percentage that ScrollChanged turns back into a row: TopRow 3 with an overflow of 15 gives
    // 20, and 15 * 20 / 100 is 3 again.
    VertBar.Position = static_cast<std::uint8_t>(overflow > 0 ? std::clamp(TopRow * 100 / overflow, 0, 100) : 0);
}

void TBrakvelListBox::ScrollChanged(int kind, int delta)
{
    if (kind == 2) {
        const int newTop = Overflow() * VertBar.Position / 100;
        if (newTop != TopRow) {
            ShiftHotLevels(newTop - TopRow);
            TopRow = newTop;
            Invalidate();
        }
        ScrollY = 0;
    }
    TBox::ScrollChanged(kind, delta);
}

// ---- hover fade ----

int TBrakvelListBox::Slots() const
{
    // Rounds up so that a row cut off at the bottom has a slot too: a height of 110 with rows of
    // 20 gives 6.
    return std::max(0, CeilDiv(GetHeight(), std::max(1, ItemHeight)));
}

void TBrakvelListBox::ResizeHotLevels()
{
    const int count = Slots();
    if (count != static_cast<int>(HotLevels.size()))
        HotLevels.assign(static_cast<std::size_t>(count), 0);
}

// Moves each level along with its row: after scrolling down by 2, slot 0 takes the level of slot
// 2, and rows that come into view start at 0.
void TBrakvelListBox::ShiftHotLevels(int rows)
{
    const int n = static_cast<int>(HotLevels.size());
    std::vector<int> shifted(HotLevels.size(), 0);
    for (int i = 0; i < n; ++i)
        if (i + rows >= 0 && i + rows < n)
            shifted[static_cast<std::size_t>(i)] = HotLevels[static_cast<std::size_t>(i + rows)];
    HotLevels = std::move(shifted);
}

void TBrakvelListBox::SetHotRow(int row)
{
    ResizeHotLevels();
    HotRow = row;
    if (row != -1) {
        // A row still fading out starts over at level 1. The previous hot row needs no work here,
        // as FadeStep lowers and repaints it.
        const int slot = row - GetTopRow();
        if (slot >= 0 && slot < static_cast<int>(HotLevels.size()) && HotLevels[static_cast<std::size_t>(slot)] != 0)
            HotLevels[static_cast<std::size_t>(slot)] = 1;
        InvalidateRow(row);
    }
    if (FadeTimerId == 0)
        FadeTimerId = TBrakvelTimers::StartTimer(FadeInterval, FadeTimer, 0, FadeCallback());
}

// Each tick moves the hot row one level up towards FullLevel and the others one down towards 0.
void TBrakvelListBox::FadeStep(std::int32_t, std::int32_t value, std::int32_t)
{
    if (value != FadeTimer)
        return;
    bool changed = false;
    for (std::size_t i = 0; i < HotLevels.size(); ++i) {
        int& level = HotLevels[i];
        const int row = TopRow + static_cast<int>(i);
        if (row == HotRow && level < highlight::FullLevel) {
            ++level;
        } else if (row != HotRow && level > 0) {
            --level;
        } else {
            continue;
        }
        changed = true;
        InvalidateRow(row);
    }
    // Once the levels have settled the timer stops, and the zero id lets SetHotRow start it again.
    if (!changed) {
        TBrakvelTimers::StopTimerByID(FadeTimerId);
        FadeTimerId = 0;
    }
}

void TBrakvelListBox::MouseLeave()
{
    SetHotRow(-1);
    TBrakvelControl::MouseLeave();
}

// ---- painting ----

void TBrakvelListBox::Realign()
{
    TBrakvelControl::Realign();
    Invalidate();
}

void TBrakvelListBox::PaintCanvas(bkv::gfx::basecanvas_t& canvas)
{
    bkv::gfx::rect_t r(0, 0, GetWidth(), GetHeight());
    canvas.brush()->set_color(GdipColorFromTColor(Color, 255));
    canvas.fill_rect(r);
    if (Border) {
        canvas.draw_rect(r);
        r = {r.x + 1, r.y + 1, r.width - 2, r.height - 2};
    }
    int y = r.y;
    for (int row = GetTopRow(); row >= 0 && row < RowCount(); ++row) {
        int h = ItemHeight;
        TOwnerDrawState state;
        if (row == HotRow)
            state.Include(odHotLight);
        if (row == SelectedRow)
            state.Include(odSelected);
        MeasureItem(row, h);
        DrawItem(canvas, row, {r.x, y, r.width, h}, state);
        y += h;
        if (y > r.height)
            break;
    }
}

void TBrakvelListBox::DrawItem(bkv::gfx::basecanvas_t& canvas, int row, bkv::gfx::rect_t rect, TOwnerDrawState state)
{
    rtl::TColor back = Color;
    const int slot = row - GetTopRow();
    // Selected and checked rows take precedence over the fade, and the range test keeps LevelColor
    // to levels 1 to FullLevel.
    if (row == SelectedRow || (MultiSelect && IsChecked(row)))
        back = highlight::SelectionBack;
    else if (slot >= 0 && slot < static_cast<int>(HotLevels.size()) && HotLevels[static_cast<std::size_t>(slot)] >= 1 &&
             HotLevels[static_cast<std::size_t>(slot)] <= highlight::FullLevel)
        back = highlight::LevelColor(HotLevels[static_cast<std::size_t>(slot)]);
    canvas.brush()->set_color(GdipColorFromTColor(back, 255));
    // The brush already has the row's colour here, but a handler has to fill the row and draw its
    // text itself.
    if (!OnDrawItem.IsEmpty()) {
        OnDrawItem(this, canvas, row, rect, state);
        return;
    }
    canvas.fill_rect(rect);
    canvas.font()->set_color(state.Contains(odSelected) ? 0xFFFFFFFFu : 0xFF000000u);
    canvas.draw_text(Shown[row], rect);
}

// ---- keys ----

int TBrakvelListBox::ClampRow(int row) const
{
    // The upper bound first: an empty list clamps to row 0 of nothing.
    if (row > RowCount() - 1)
        row = RowCount() - 1;
    return row < 0 ? 0 : row;
}

// Repaints the row that loses the selection as well as the one that gains it, hence a call on each
// side of the change.
void TBrakvelListBox::MoveSelection(int target)
{
    InvalidateRow(SelectedRow);
    SelectedRow = ClampRow(target);
    InvalidateRow(SelectedRow);
    ScrollIntoView(SelectedRow);
    UpdateScrollPos();
}

void TBrakvelListBox::DoKeyDown(std::uint16_t& Key, ui::TShiftState Shift, bool passedUp)
{
    TBrakvelControl::DoKeyDown(Key, Shift, passedUp);
    int target = SelectedRow;
    const int page = VisibleRowCount();
    switch (Key) {
    case ui::VK_CONTROL:
        // CtrlDown keeps a held Ctrl, which repeats, from checking the row again after Space has
        // unchecked it.
        if (MultiSelect && SelectedRow >= 0 && !CtrlDown)
            SetCheckedOfRow(SelectedRow, true);
        CtrlDown = true;
        break;
    case ui::VK_ESCAPE:
        if (TBrakvelUIHost* host = GetUIHost())
            host->ClearDragSource();
        break;
    case ui::VK_SPACE:
        if (MultiSelect && SelectedRow >= 0) {
            SetCheckedOfRow(SelectedRow, !IsChecked(SelectedRow));
            InvalidateRow(SelectedRow);
        }
        break;
    // Targets may run past either end, as MoveSelection clamps them: from row 0, Up gives -1,
    // which becomes 0 again.
    case ui::VK_PRIOR: target -= page; break;
    case ui::VK_NEXT: target += page; break;
    case ui::VK_END: target = RowCount() - 1; break;
    case ui::VK_HOME: target = 0; break;
    case ui::VK_UP:
    case VK_NUMPAD8: target -= 1; break;
    case ui::VK_DOWN:
    case VK_NUMPAD2: target += 1; break;
    default: break;
    }
    if (target != SelectedRow)
        MoveSelection(target);
}

void TBrakvelListBox::DoKeyUp(std::uint16_t& Key, ui::TShiftState Shift)
{
    TBrakvelControl::DoKeyUp(Key, Shift);
    if (Key == ui::VK_CONTROL)
        CtrlDown = false;
}

// ---- mouse ----

void TBrakvelListBox::DoMouseDown(ui::TMouseButton Button, ui::TShiftState Shift, int X, int Y)
{
    const TBrakvelUIHost* host = GetUIHost();
    const bool onPressedBar = host && host->ScrollCapture == this && VertBar.Shown && rtl::PtInRect(VertBar.TrackRect, X, Y);
    if (!onPressedBar) {
        Dragging = false;
        // The pressed row is taken from HotRow as kept by DoMouseMove, not from X and Y; below the
        // last row it is -1 and the selection is cleared.
        if (SelectedRow != HotRow) {
            InvalidateRow(SelectedRow);
            SelectedRow = HotRow;
            InvalidateRow(SelectedRow);
        }
        if (MultiSelect) {
            if (Shift.Contains(ui::ssShift)) {
                // Anchor stays put, so repeated Shift presses extend from the same row: Anchor 2
                // and a press on row 5 check rows 2 to 5. Other checks are cleared first, those of
                // hidden items included.
                int lo = std::min(Anchor, SelectedRow);
                const int hi = std::max(Anchor, SelectedRow);
                if (lo < 0)
                    lo = hi;
                if (lo >= 0) {
                    std::fill(Checked.begin(), Checked.end(), 0);
                    for (int row = lo; row <= hi; ++row)
                        SetCheckedOfRow(row, true);
                }
            } else {
                Anchor = SelectedRow;
                if (SelectedRow >= 0) {
                    SetCheckedOfRow(SelectedRow, !IsChecked(SelectedRow));
                    // Unchecking also drops the selection, since DrawItem would otherwise go on
                    // highlighting the row as selected.
                    if (!IsChecked(SelectedRow))
                        SelectedRow = -1;
                }
            }
            Invalidate();
        }
    }
    TBrakvelControl::DoMouseDown(Button, Shift, X, Y);
}

void TBrakvelListBox::DoMouseMove(ui::TShiftState Shift, int X, int Y)
{
    TBrakvelUIHost* host = GetUIHost();
    const bool overBar = VertBar.Shown && rtl::PtInRect(VertBar.TrackRect, X, Y);
    if (!overBar && !(host && host->ScrollCapture == this)) {
        const QPoint down = MouseDownPoint;
        // A drag needs a handler, the left button and more than 5 pixels on either axis: 5 is not
        // enough, 6 is. Dragging keeps it to one start per press.
        if (!Dragging && !OnStartDrag.IsEmpty() && Shift.Contains(ui::ssLeft) &&
            (std::abs(X - down.x()) > DragDistance || std::abs(Y - down.y()) > DragDistance) && host) {
            Dragging = true;
            host->BeginDragControl(this, true, -1);
        }
        const int row = RowAtPoint(QPoint(X, Y));
        if (row != HotRow)
            SetHotRow(row);
    }
    TBrakvelControl::DoMouseMove(Shift, X, Y);
}

bool TBrakvelListBox::DoMouseWheel(ui::TShiftState, int wheelDelta, const QPoint&)
{
    // One step per 120 of delta: 240 moves the selection by 2 rows, and less than 120 moves
    // nothing but still returns true.
    const int steps = std::abs(wheelDelta / WheelStep);
    if (steps == 0)
        return true;
    const int target = ClampRow(wheelDelta < 0 ? SelectedRow + steps : SelectedRow - steps);
    if (target != SelectedRow)
        MoveSelection(target);
    return true;
}

// ---- drag and drop ----

void TBrakvelListBox::DragDrop(QObject* source, int X, int Y)
{
    if (!OnDragDrop.IsEmpty())
        OnDragDrop(this, source, X, Y);
}

// Without a handler, accept keeps the value it came in with.
void TBrakvelListBox::DragOver(QObject* source, int X, int Y, ui::TDragState state, bool& accept)
{
    if (!OnDragOver.IsEmpty())
        OnDragOver(this, source, X, Y, state, accept);
}

void TBrakvelListBox::DoEndDrag(QObject* target, int X, int Y)
{
    if (!OnEndDrag.IsEmpty())
        OnEndDrag(this, target, X, Y);
}

void TBrakvelListBox::DoStartDrag(ui::TDragObject*& dragObject)
{
    if (!OnStartDrag.IsEmpty())
        OnStartDrag(this, dragObject);
}

} // namespace bkv::controls
