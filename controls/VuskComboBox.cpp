/*
 * Runs a filtered drop-down over a separate complete list. Changes to the list or the filter text
 * end in Refill, which fills the base combo box anew; shown positions and complete-list indexes
 * are then matched through each shown entry's ItemData. Opening the list refills it, resets the
 * hover levels and hooks the list's mouse movement, and closing undoes the hook and the filter.
 * Hovering raises an entry's level by timer steps while the entries left behind fade out. Key
 * releases feed the filter, whereas key presses try to complete the typed text first.
 */
#include "controls/VuskComboBox.h"

#include "controls/HighlightColors.h"
#include "platform/ui/HintManager.h"
#include "platform/ui/KeyCodes.h"
#include "platform/ui/ScreenSources.h"
#include "platform/ui/WindowTimers.h"

#include <QAbstractItemView>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QToolTip>

namespace {

constexpr int HighlightStepMs = 50;
constexpr int DefaultDropDownCount = 8;

} // namespace

TVuskComboBox::TVuskComboBox(QWidget* parent) : ui::TComboBox(parent)
{
    Font.Name = QStringLiteral("Arial");
    // A change of the complete list drops the filter text and refills the shown entries, so no
    // shown entry keeps an outdated index.
    items.OnChange = rtl::TNotifyEvent(this, &TVuskComboBox::ItemsChanged);
    SetDropDownCount(DefaultDropDownCount);
}

TVuskComboBox::~TVuskComboBox()
{
    // Detached first, so that the list cannot call back into a box that is being destroyed.
    items.OnChange = {};
    HideItemHint();
    ui::StopWindowTimer(this, HighlightTimer);
}

void TVuskComboBox::SetItems(const rtl::TStringList& source)
{
    // The bracket gathers the clearing and the additions, so the shown entries need not be
    // refilled for each added string.
    items.BeginUpdate();
    items.Clear();
    for (int i = 0; i < source.Count(); ++i)
        items.AddObject(source[i], source.Objects(i));
    items.EndUpdate();
}

void TVuskComboBox::SetFilterText(const QString& text)
{
    if (text == filterText)
        return;
    filterText = text;
    Refill();
}

void TVuskComboBox::ItemsChanged(rtl::TObject*)
{
    filterText.clear();
    Refill();
}

void TVuskComboBox::Refill()
{
    FilterTargetOf<ui::TComboBox> shown(*this);
    FilterStrings(items, shown, filterText, OnCanFilter);
}

void TVuskComboBox::SetSorted(bool value)
{
    if (value != items.Sorted())
        items.SetSorted(value);
}

int TVuskComboBox::GetItemIndex() const
{
    return ShownToItemIndex(ui::TComboBox::GetItemIndex());
}

void TVuskComboBox::SetItemIndex(int index)
{
    ui::TComboBox::SetItemIndex(ShownPositionOf(index));
}

int TVuskComboBox::ShownPositionOf(int index) const
{
    // If the filter shows just the entries 1 and 4, index 4 gives position 1 and index 2 gives -1.
    for (int p = 0; p < ShownCount(); ++p)
        if (ItemData(p) == index)
            return p;
    return -1;
}

int TVuskComboBox::ShownToItemIndex(int position) const
{
    return ShownCount() == 0 || position < 0 || position >= ShownCount() ? -1 : ItemData(position);
}

int TVuskComboBox::HighlightLevel(int position) const
{
    return position >= 0 && position < static_cast<int>(levels.size()) ? levels[position] : 0;
}

void TVuskComboBox::DefaultDrawItem(int index, const rtl::TRect& rect, unsigned)
{
    ui::TCanvas& canvas = *Canvas();
    canvas.FillRect(rect);
    // Without a matching entry, for example when nothing is chosen, only the background is
    // painted.
    if (index < 0 || index >= items.Count())
        return;
    rtl::TRect textRect{rect.Left + 2, rect.Top, rect.Right - 2, rect.Bottom};
    canvas.DrawText(items[index], textRect, ui::DT_SINGLELINE | ui::DT_VCENTER | ui::DT_NOPREFIX | ui::DT_END_ELLIPSIS);
}

void TVuskComboBox::DrawItem(int position, const rtl::TRect& rect, unsigned state)
{
    ui::TCanvas& canvas = *Canvas();
    // The hovered entry is not drawn as selected, because the selection colours would hide its
    // hover level.
    bool selectionColours = position != hotItem && (state & ui::odSelected);
    if (!selectionColours) {
        canvas.Font.Color = rtl::clBlack;
        // While the list is closed the face shows the chosen entry in the selection colours.
        selectionColours = !DroppedDown() || position < 0 || position >= ShownCount();
    }
    if (selectionColours) {
        canvas.Brush.Color = highlight::SelectionBack;
        canvas.Font.Color = highlight::SelectionText;
    } else if (!levels.empty()) {
        canvas.Brush.Color = highlight::LevelColor(HighlightLevel(position));
    }
    if (!OnDrawItem.IsEmpty())
        OnDrawItem(this, ShownToItemIndex(position), rect, state);
    else
        DefaultDrawItem(ShownToItemIndex(position), rect, state);
}

void TVuskComboBox::MeasureItem(int position, int& height)
{
    // Items are added only by the filter, which names the entry being added.
    if (!OnMeasureItem.IsEmpty())
        OnMeasureItem(this, position == -1 ? -1 : FilterSourceIndex, height);
}

void TVuskComboBox::ListDropping()
{
    // A short list lowers the count to the entries shown, and CloseUp puts the saved count back.
    // With 3 entries and a count of 8, the list opens with 3 rows and 8 is restored afterwards.
    if (ShownCount() < DropDownCount()) {
        savedDropDownCount = DropDownCount();
        SetDropDownCount(ShownCount());
    }
    ui::TComboBox::ListDropping();
}

void TVuskComboBox::DropDown()
{
    if (!OnDropDown.IsEmpty())
        OnDropDown(this);
    // Refilling can move the chosen entry to another position, so its complete-list index is kept
    // across it. If the entry no longer passes the filter, SetItemIndex finds no position and
    // clears the selection.
    const int remembered = GetItemIndex();
    Refill();
    if (!filterText.isEmpty())
        SetText(filterText);
    if (remembered != -1)
        SetItemIndex(remembered);
    if (Style() != ui::csSimple)
        SetDroppedWidth(DropDownWidth);
    hotItem = -1;
    // One level per shown entry, all at 0. Once this is not empty, DrawItem takes the background
    // of unselected entries from the levels.
    levels.assign(ShownCount(), 0);
    // The hook waits for the event loop, because the list need not be open yet while this method
    // runs. HookDropDownList checks again, since the list may also have closed by then.
    QMetaObject::invokeMethod(this, [this] { HookDropDownList(); }, Qt::QueuedConnection);
}

void TVuskComboBox::HookDropDownList()
{
    // A list that is already hooked is left alone until CloseUp releases it.
    if (Style() == ui::csSimple || !DroppedDown() || hookedList)
        return;
    hookedList = view()->viewport();
    hookedList->setMouseTracking(true);
    hookedList->installEventFilter(this);
}

bool TVuskComboBox::eventFilter(QObject* watched, QEvent* event)
{
    // The movement is only observed; the event still goes on to the base class.
    if (watched == hookedList && event->type() == QEvent::MouseMove)
        ListMouseMove(static_cast<QMouseEvent*>(event)->position().toPoint());
    return ui::TComboBox::eventFilter(watched, event);
}

void TVuskComboBox::ListMouseMove(const QPoint& point)
{
    const QModelIndex at = hookedList->rect().contains(point) ? view()->indexAt(point) : QModelIndex();
    const int r = at.isValid() ? at.row() : -1;
    if (r < 0 || r >= ShownCount()) {
        HideItemHint();
        if (hotItem != -1) {
            hotItem = -1;
            StartHighlightTimer();
        }
        lastHintItem = -1;
        return;
    }
    hotItem = r;
    // Entries may have been added to the shown list since it opened, so the levels are matched to
    // its size before they are indexed.
    if (levels.size() != static_cast<std::size_t>(ShownCount()))
        levels.assign(ShownCount(), 0);
    // The first hover sets level 1 at once and the timer does the rest. An entry with a higher
    // level is already full or still being stepped, so it needs no new start.
    if (levels[r] == 0) {
        levels[r] = 1;
        InvalidateListItem(r);
        StartHighlightTimer();
    }
    // The hint is decided once per entry, so moving the mouse within the same entry does not raise
    // it again.
    if (r != lastHintItem) {
        const QString text = ItemText(r);
        if (hookedList->width() < QFontMetrics(Font.ToQFont()).horizontalAdvance(text))
            ShowItemHint(point, text);
        else
            HideItemHint();
    }
    lastHintItem = r;
}

void TVuskComboBox::ShowItemHint(const QPoint& point, const QString& text)
{
    // The text wraps at twice DropDownWidth, 290 pixels by default, and the large height leaves
    // the number of lines practically unlimited.
    const QRect size = QFontMetrics(QToolTip::font())
                           .boundingRect(QRect(0, 0, 2 * DropDownWidth, 0x7FFF), Qt::TextWordWrap, text);
    const int left = mapToGlobal(QPoint(0, 0)).x() + point.x() + 10;
    const int top = hookedList->mapToGlobal(QPoint(0, 0)).y() + size.height() + point.y();
    ui::HintManager::ActivateHintBeside(this, QRect(left, top, size.width() + 5, size.height() + 2), text);
    itemHintShown = true;
}

void TVuskComboBox::HideItemHint()
{
    if (!itemHintShown)
        return;
    itemHintShown = false;
    ui::HintManager::CancelHint();
}

void TVuskComboBox::InvalidateListItem(int position)
{
    const QRect rect = view()->visualRect(model()->index(position, modelColumn()));
    if (rect.isValid())
        view()->viewport()->update(rect);
}

void TVuskComboBox::StartHighlightTimer()
{
    if (!highlightTimerRunning)
        highlightTimerRunning = ui::StartWindowTimer(this, HighlightTimer, HighlightStepMs, [this] { HighlightStep(); });
}

void TVuskComboBox::HighlightStep()
{
    if (!hookedList) {
        // Nothing to fade without an open list; the next hover starts the timer again.
        ui::StopWindowTimer(this, HighlightTimer);
        highlightTimerRunning = false;
        return;
    }
    // The cursor is read afresh at each step, so entries also fade when the mouse has left the
    // list without a further move event.
    const QPoint cursor = hookedList->mapFromGlobal(ui::CursorPos());
    const QModelIndex at = hookedList->rect().contains(cursor) ? view()->indexAt(cursor) : QModelIndex();
    const int r = at.isValid() ? at.row() : -1;
    bool changed = false;
    // Each step moves a level by one: up to FullLevel for the entry under the cursor, down to 0
    // for the others. An entry left at level n therefore needs n steps of 50 ms to fade out.
    for (int i = 0; i < static_cast<int>(levels.size()); ++i) {
        int& level = levels[i];
        if (level == 0)
            continue;
        if (r != i)
            --level;
        else if (level != highlight::FullLevel)
            ++level;
        else
            continue;
        InvalidateListItem(i);
        changed = true;
    }
    // When no level moved, all are at 0 or full, and the timer stops until ListMouseMove starts it
    // again.
    if (!changed) {
        highlightTimerRunning = false;
        ui::StopWindowTimer(this, HighlightTimer);
    }
}

void TVuskComboBox::ListClosed()
{
    // The list reports its closing twice, as the platform's combo box does.
    ui::TComboBox::ListClosed();
    CloseUp();
    update();
}

void TVuskComboBox::CloseUp()
{
    HideItemHint();
    // On a repeated closing the pointer is already null and the unhooking is skipped.
    if (hookedList) {
        hookedList->removeEventFilter(this);
        hookedList = nullptr;
    }
    // The index must be read before the filter is cleared, since positions change with the refill.
    // Entry 4 may be at position 1 while filtered and at position 4 in the full list.
    const int remembered = GetItemIndex();
    SetFilterText(QString());
    if (remembered != -1)
        ui::TComboBox::SetItemIndex(ShownPositionOf(remembered));
    if (!OnCloseUp.IsEmpty())
        OnCloseUp(this);
    if (savedDropDownCount >= 1)
        SetDropDownCount(savedDropDownCount);
}

void TVuskComboBox::KeyUp(std::uint16_t& key, ui::TShiftState shift)
{
    ui::TComboBox::KeyUp(key, shift);
    // Only the editable style with a list filters by typing. Codes below 32, such as Enter or
    // Escape, are ignored except for Backspace.
    if (Style() != ui::csDropDown || (key < 32 && key != ui::VK_BACK))
        return;
    // Text and selection are taken before the list opens, because DropDown refills the entries and
    // may set both anew.
    const QString text = Text();
    const int start = SelStart();
    const int length = SelLength();
    if (!DroppedDown())
        SetDroppedDown(true);
    // Page and arrow keys, Home, End and Insert only open the list.
    if (key != ui::VK_SPACE && key != ui::VK_DELETE && key != ui::VK_BACK && key < 48)
        return;
    const bool noFilterBefore = filterText.isEmpty();
    SetText(text);
    SetFilterText(Text());
    // When filtering begins with the selection at 0, the cursor goes behind the typed text, so
    // that the next letter is appended. Otherwise the saved selection returns.
    if (start == 0 && noFilterBefore)
        SetSelection(static_cast<int>(filterText.size()), 0);
    else
        SetSelection(start, length);
}

void TVuskComboBox::keyPressEvent(QKeyEvent* event)
{
    const QString typed = event->text();
    const bool printable = typed.size() == 1 && typed[0].isPrint();
    if (isEditable() && printable) {
        QString after = Text();
        after.replace(SelStart(), SelLength(), typed);
        // The attempt ends right after the new character. With "Berlin" in the edit, "rlin"
        // selected and r typed, "Ber" is looked up. On success the base class never sees the key,
        // so the letter is not entered twice.
        if (AutoComplete(after.left(SelStart() + 1))) {
            event->accept();
            return;
        }
    }
    ui::TComboBox::keyPressEvent(event);
}

bool TVuskComboBox::AutoComplete(const QString& typed)
{
    for (int p = 0; p < ShownCount(); ++p) {
        const QString entry = ItemText(p);
        if (!entry.startsWith(typed, Qt::CaseInsensitive))
            continue;
        ui::TComboBox::SetItemIndex(p);
        // The typed letters keep their case and the added rest is selected, so the next key
        // replaces it. Typing "ber" with the entry "Berlin" gives "berlin" with the last three
        // letters selected.
        SetText(typed + entry.mid(typed.size()));
        SetSelection(static_cast<int>(typed.size()), static_cast<int>(entry.size() - typed.size()));
        return true;
    }
    return false;
}
