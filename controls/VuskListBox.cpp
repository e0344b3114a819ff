/*
 * Keeps a complete list of entries and shows the ones that pass a filter, translating between
 * complete-list indexes and shown positions. A change of the list or the filter leads to
 * Refilter(), which refills the window and rebuilds that translation; selection, drawing and
 * events all rely on it. In multi-selection the marks live here by complete-list index, while the
 * base class only tracks the current entry. Hover levels are kept by shown position and driven by
 * two timers that take turns: one steps the fade, the other waits for the cursor to leave.
 */
#include "controls/VuskListBox.h"

#include "controls/HighlightColors.h"
#include "platform/ui/HintManager.h"
#include "platform/ui/ScreenSources.h"
#include "platform/ui/WindowTimers.h"

#include <QFontMetrics>
#include <QLoggingCategory>
#include <QPainter>

#include <algorithm>
#include <exception>

namespace {

Q_LOGGING_CATEGORY(lcListBox, "zur.controls.listbox")

constexpr int ListHighlightStepMs = 50;
// Interval of the check that waits for the cursor to leave a fully lit entry; nothing is animated
// meanwhile, so it can be slow.
constexpr int LeaveWatchMs = 500;

} // namespace

TVuskListBox::TVuskListBox(QWidget* parent) : ui::TListBox(parent)
{
    items.Duplicates = rtl::dupIgnore;
    // Callers may edit the list directly through Items(), so the box learns of changes through
    // this event.
    items.OnChange = rtl::TNotifyEvent(this, &TVuskListBox::ItemsChanged);
    Font.Name = QStringLiteral("Arial");
    SetStyle(ui::lbOwnerDrawFixed);
}

TVuskListBox::~TVuskListBox()
{
    // The timer callbacks capture this object, so they must be stopped before it goes. The change
    // event is cut off next, so the list cannot call back during destruction.
    DestroyWnd();
    items.OnChange = {};
}

void TVuskListBox::DestroyWnd()
{
    highlightTimerRunning = false;
    ui::StopWindowTimer(this, HighlightTimer);
    ui::StopWindowTimer(this, LeaveTimer);
}

void TVuskListBox::SetItems(const rtl::TStringList& source)
{
    // The update bracket joins the clearing and all additions into one change, instead of
    // refiltering for every entry.
    items.BeginUpdate();
    items.Clear();
    for (int i = 0; i < source.Count(); ++i)
        items.AddObject(source[i], source.Objects(i));
    items.EndUpdate();
    Refilter();
}

void TVuskListBox::Clear()
{
    items.Clear();
}

void TVuskListBox::SetFilterText(const QString& text)
{
    if (text == filterText)
        return;
    filterText = text;
    Refilter();
}

// Indexes kept from before the change may now mean other entries, so marks, anchor and a pending
// narrowing are dropped before the list is filtered again.
void TVuskListBox::ItemsChanged(rtl::TObject*)
{
    filterText.clear();
    if (multiSelect)
        marks.assign(items.Count(), 0);
    anchor = -1;
    narrowOnRelease = -1;
    Refilter();
}

void TVuskListBox::Refilter()
{
    // Remembered as a complete-list index, since the position in the window may differ after
    // filtering.
    const int remembered = GetItemIndex();
    FilterTargetOf<ui::TListBox> shown(*this);
    FilterStrings(items, shown, filterText, OnCanFilter);
    indexMap.assign(items.Count(), -1);
    // ItemData() of a shown entry is its complete-list index, in ascending order, so one pass is
    // enough. If entries 1 and 3 of four are shown, indexMap becomes -1, 0, -1, 1.
    for (int c = 0, p = 0; c < items.Count(); ++c)
        if (p < ShownCount() && ItemData(p) == c)
            indexMap[c] = p++;
    // A hidden entry leaves the selection, so that nothing unseen is dragged or acted on.
    for (int c = 0; c < static_cast<int>(marks.size()); ++c)
        if (indexMap[c] < 0)
            marks[c] = 0;
    SetItemIndex(remembered);
    // Forgetting the hinted position makes the next mouse move work out the hint afresh, as
    // another entry may now be there.
    hintItem = -1;
    hint.clear();
}

int TVuskListBox::GetItemIndex() const
{
    return ShownToItemIndex(ui::TListBox::GetItemIndex());
}

void TVuskListBox::SetItemIndex(int index)
{
    for (int p = 0; p < ShownCount(); ++p)
        if (ItemData(p) == index) {
            ui::TListBox::SetItemIndex(p);
            return;
        }
}

bool TVuskListBox::Selected(int index) const
{
    const int position = ItemToShownIndex(index);
    if (multiSelect)
        return position >= 0 && marks[index] != 0;
    return position >= 0 && ItemSelected(position);
}

void TVuskListBox::SetSelected(int index, bool value)
{
    const int position = ItemToShownIndex(index);
    // A hidden entry cannot be selected, which keeps its mark at 0.
    if (position < 0)
        return;
    if (!multiSelect) {
        SetItemSelected(position, value);
        return;
    }
    if ((marks[index] != 0) != value) {
        marks[index] = value ? 1 : 0;
        InvalidateItem(position);
    }
}

void TVuskListBox::SetMultiSelect(bool value)
{
    if (value == multiSelect)
        return;
    multiSelect = value;
    marks.assign(value ? items.Count() : 0, 0);
    // The current entry is carried over as the first mark and as the anchor for a later Shift
    // range.
    if (value && GetItemIndex() >= 0)
        marks[GetItemIndex()] = 1;
    anchor = GetItemIndex();
    viewport()->update();
}

void TVuskListBox::SelectOnly(int index)
{
    for (int i = 0; i < items.Count(); ++i)
        SetSelected(i, i == index);
}

// Only shown entries join a range; hidden ones keep their marks.
void TVuskListBox::SelectRange(int from, int to)
{
    // The ends are compared as shown positions, so the range works in both directions. If an end
    // is hidden, low is -1 and the loop deselects every shown entry.
    const int low = std::min(ItemToShownIndex(from), ItemToShownIndex(to));
    const int high = std::max(ItemToShownIndex(from), ItemToShownIndex(to));
    for (int p = 0; p < ShownCount(); ++p)
        SetSelected(ShownToItemIndex(p), low >= 0 && p >= low && p <= high);
}

void TVuskListBox::MouseDown(ui::TMouseButton button, ui::TShiftState shift, int x, int y)
{
    ui::TListBox::MouseDown(button, shift, x, y);
    narrowOnRelease = -1;
    const int index = ObjectAtPos(QPoint(x, y), true);
    if (!multiSelect || button != ui::mbLeft || index < 0)
        return;
    // The anchor stays put here, so further Shift+clicks stretch or shrink the range from the same
    // entry. A hidden anchor is ignored and the click counts as an ordinary one.
    if (shift.Contains(ui::ssShift) && anchor >= 0 && ItemToShownIndex(anchor) >= 0) {
        SelectRange(anchor, index);
        return;
    }
    anchor = index;
    if (shift.Contains(ui::ssCtrl))
        SetSelected(index, !Selected(index));
    else if (Selected(index))
        narrowOnRelease = index;
    else
        SelectOnly(index);
}

void TVuskListBox::MouseUp(ui::TMouseButton button, ui::TShiftState shift, int x, int y)
{
    // Narrowing needs the release to be on the entry that was pressed; releasing elsewhere keeps
    // the larger selection.
    if (narrowOnRelease >= 0 && button == ui::mbLeft && ObjectAtPos(QPoint(x, y), true) == narrowOnRelease)
        SelectOnly(narrowOnRelease);
    narrowOnRelease = -1;
    ui::TListBox::MouseUp(button, shift, x, y);
}

void TVuskListBox::KeyDown(std::uint16_t& key, ui::TShiftState shift)
{
    const int before = GetItemIndex();
    ui::TListBox::KeyDown(key, shift);
    const int now = GetItemIndex();
    // Keys that leave the current entry where it is do not touch the marks.
    if (!multiSelect || now < 0 || now == before)
        return;
    if (shift.Contains(ui::ssShift) && anchor >= 0 && ItemToShownIndex(anchor) >= 0) {
        SelectRange(anchor, now);
        return;
    }
    anchor = now;
    SelectOnly(now);
}

void TVuskListBox::SetSorted(bool value)
{
    if (value == items.Sorted())
        return;
    items.SetSorted(value);
    Refilter();
}

int TVuskListBox::ObjectAtPos(const QPoint& point, bool existing) const
{
    return ShownToItemIndex(ItemAtPos(point, existing));
}

rtl::TObject* TVuskListBox::ShownObject(int position) const
{
    const int index = ShownToItemIndex(position);
    return index >= 0 && index < items.Count() ? items.Objects(index) : nullptr;
}

int TVuskListBox::ShownToItemIndex(int position) const
{
    // Also turns the -1 of a miss in ItemAtPos() into -1, so callers can pass it on unchecked.
    return position < 0 || position >= ShownCount() ? -1 : ItemData(position);
}

int TVuskListBox::ItemToShownIndex(int index) const
{
    return index >= 0 && index < static_cast<int>(indexMap.size()) ? indexMap[index] : -1;
}

int TVuskListBox::HighlightLevel(int position) const
{
    return position >= 0 && position < static_cast<int>(levels.size()) ? levels[position] : 0;
}

void TVuskListBox::DefaultDrawItem(int index, const rtl::TRect& rect, unsigned)
{
    ui::TCanvas& canvas = *Canvas();
    canvas.FillRect(rect);
    if (index < 0 || index >= items.Count())
        return;
    QPainter& painter = canvas.Painter();
    painter.save();
    painter.setClipRect(QRect(rect.Left, rect.Top, rect.Width(), rect.Height()));
    // The text is drawn without a background of its own, over the rectangle filled above; the
    // solid style is put back for later fills.
    canvas.Brush.Style = ui::bsClear;
    canvas.TextOut(rect.Left, rect.Top, items[index]);
    canvas.Brush.Style = ui::bsSolid;
    painter.restore();
}

void TVuskListBox::InvalidateItem(int position)
{
    InvalidateItemRect(position);
}

void TVuskListBox::EnsureHighlightLevels()
{
    // Sized by the complete list, which is never shorter than the shown part, so every shown
    // position has a slot. A changed count resets all levels to 0.
    if (static_cast<int>(levels.size()) != items.Count())
        levels.assign(items.Count(), 0);
}

void TVuskListBox::DrawItem(int position, const rtl::TRect& rect, unsigned state)
{
    ui::TCanvas& canvas = *Canvas();
    canvas.Font = Font;
    canvas.Brush = ui::TBrush{Color, ui::bsSolid};
    // The base class's selected flag covers only its own selection, so in multi-selection it is
    // replaced by the entry's mark.
    if (multiSelect)
        state = (state & ~ui::odSelected) | (Selected(ShownToItemIndex(position)) ? ui::odSelected : 0u);
    const bool selected = position != -1 && (state & ui::odSelected);
    if (selected) {
        canvas.Brush.Color = highlight::SelectionBack;
        canvas.Font.Color = highlight::SelectionText;
    }
    if (position < 0 || position >= ShownCount()) {
        canvas.FillRect(rect);
        return;
    }
    if (!selected) {
        try {
            EnsureHighlightLevels();
            canvas.Brush.Color = highlight::LevelColor(HighlightLevel(position));
        } catch (const std::exception& error) {
            // Drawing goes on in the default colours; a message box here would stop the paint.
            qCWarning(lcListBox) << "highlight level of item" << position << "unavailable:" << error.what();
        }
    }
    if (!OnDrawItem.IsEmpty()) {
        // Colours and font are set by now, so a handler can draw with them; it gets the
        // complete-list index, not the position.
        OnDrawItem(this, ShownToItemIndex(position), rect, state);
        return;
    }
    DrawItemText(ItemText(position), rect);
}

void TVuskListBox::MeasureItem(int position, int& height)
{
    if (!OnMeasureItem.IsEmpty())
        OnMeasureItem(this, ShownToItemIndex(position), height);
}

void TVuskListBox::MouseMove(ui::TShiftState shift, int x, int y)
{
    const int position = ItemAtPos(QPoint(x, y), true);
    if (position != -1) {
        EnsureHighlightLevels();
        // Only an unlit entry is started here; one already fading is picked up by the running
        // timer.
        if (levels[position] == 0) {
            levels[position] = 1;
            InvalidateItem(position);
            StartHighlightTimer();
        }
    }
    if (position != hintItem)
        ShowItemHint(position, y);
    ui::TListBox::MouseMove(shift, x, y);
}

void TVuskListBox::ShowItemHint(int position, int y)
{
    QString text;
    if (position != -1) {
        const QString shown = ItemText(position);
        const int textWidth = QFontMetrics(Font.ToQFont()).horizontalAdvance(shown);
        const int clientWidth = viewport()->width();
        if (clientWidth < textWidth) {
            // Keeps slightly less than the share of characters that fits. For 40 characters 400
            // pixels wide in a 200 pixel list, 40 * 0.95 * 200 / 400 gives the last 19. The
            // enclosing test ensures the text width is above zero.
            const int n = static_cast<int>(shown.size() * 0.95 * clientWidth / textWidth);
            text = QStringLiteral("...") + shown.right(n);
            ui::HintManager::ActivateHint(this, viewport()->mapToGlobal(QPoint(0, y)), text);
        }
    }
    if (text.isEmpty())
        ui::HintManager::HideHint();
    hint = text;
    hintItem = position;
}

void TVuskListBox::StartHighlightTimer()
{
    // The flag takes the result of the start, so if that is false the next hover tries again.
    if (!highlightTimerRunning)
        highlightTimerRunning = ui::StartWindowTimer(this, HighlightTimer, ListHighlightStepMs, [this] { HighlightStep(); });
}

QPoint TVuskListBox::CursorInClient() const
{
    return viewport()->mapFromGlobal(ui::CursorPos());
}

// Counts entries from the top until their heights exceed the control's, including the one cut off
// at the bottom: at height 100 with entries of 30, the rest runs 70, 40, 10, -20 and the count is
// 4.
int TVuskListBox::VisibleItemCount()
{
    int count = 0;
    for (int p = TopIndex(), budget = height(); p < ShownCount(); ++p) {
        ++count;
        int itemHeight = ItemHeight();
        MeasureItem(p, itemHeight);
        budget -= itemHeight;
        if (budget < 0)
            break;
    }
    return count;
}

// Steps each lit entry in view: up for the one under the cursor, down for the others. The first
// tick without a change ends the fade timer and, with the cursor inside, starts the leave check.
void TVuskListBox::HighlightStep()
{
    const QPoint cursor = CursorInClient();
    const bool inside = viewport()->rect().contains(cursor);
    const int hot = ItemAtPos(cursor, true);
    EnsureHighlightLevels();
    bool changed = false;
    const int end = std::min(TopIndex() + VisibleItemCount(), ShownCount());
    for (int p = TopIndex(); p < end; ++p) {
        int& level = levels[p];
        if (level == 0)
            continue;
        InvalidateItem(p);
        if (!inside || p != hot) {
            --level;
            changed = true;
        } else if (level != highlight::FullLevel) {
            ++level;
            changed = true;
        }
    }
    if (changed) {
        ui::StopWindowTimer(this, LeaveTimer);
        return;
    }
    ui::StopWindowTimer(this, HighlightTimer);
    highlightTimerRunning = false;
    if (inside)
        ui::StartWindowTimer(this, LeaveTimer, LeaveWatchMs, [this] { LeaveWatch(); });
}

// While the cursor stays inside, the check just repeats. Once it is gone, the fade timer starts so
// that HighlightStep() can bring the lit entry back to 0.
void TVuskListBox::LeaveWatch()
{
    if (viewport()->rect().contains(CursorInClient()))
        return;
    highlightTimerRunning = ui::StartWindowTimer(this, HighlightTimer, ListHighlightStepMs, [this] { HighlightStep(); });
    ui::StopWindowTimer(this, LeaveTimer);
}
