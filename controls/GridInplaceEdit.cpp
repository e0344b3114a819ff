/*
 * Loads the grid's current cell into a line edit and runs a pick list that drops down under it.
 * DropDown makes the popup window on first use, has SizeDropDown fill and measure the list, then
 * positions and shows it. While ListVisible is set, key presses go to the list before the text.
 * Enter, Alt with an arrow, a left release, a cancelled mode and loss of focus end in CloseUp,
 * which hides the window and may store the chosen item in the grid.
 */
#include "controls/GridInplaceEdit.h"

#include "controls/BrakvelCustomGrid.h"
#include "controls/DropDownPlacement.h"
#include "gfx/BrakvelUIHost.h"
#include "gfx/InputRouting.h"
#include "platform/sys/ErrorMessage.h"
#include "platform/ui/KeyCodes.h"

#include <QKeyEvent>

#include <algorithm>

using BrakvelControls::TBrakvelPopupUIHost;

namespace bkv::controls::grids {

namespace {

// A line edit's own ceiling, standing for "no limit".
constexpr int Unlimited = 32767;

bool IsPickStyle(TEditStyle style)
{
    return style == esEditPickList || style == esPickList;
}

} // namespace

TGridInplaceEdit::TGridInplaceEdit(QWidget* parent) : TBrakvelInplaceEdit(parent) {}

TGridInplaceEdit::~TGridInplaceEdit()
{
    // The window shows the list: it goes first.
    delete PopupHost.data();
}

TBrakvelListBox* TGridInplaceEdit::GetPickList()
{
    if (!pickList) {
        pickList = std::make_unique<TBrakvelListBox>();
        pickList->SetBorder(false);
        pickList->OnMouseUp = BrakvelControls::TMouseEvent(this, &TGridInplaceEdit::ListMouseUp);
    }
    // Assigned on every call, not just at creation, so a handler set after the list was made still
    // takes effect at the next drop-down.
    pickList->OnDrawItem = OnDrawPickListItem;
    return pickList.get();
}

bool TGridInplaceEdit::EditCanModify() const
{
    return Grid && Grid->CanEditModify();
}

void TGridInplaceEdit::RequestHide(bool writeBack)
{
    if (Grid)
        Grid->HideEditor(writeBack);
}

bool TGridInplaceEdit::ForwardMovement() const
{
    return Grid && Grid->GridOptions.Contains(ui::goAlwaysShowEditor);
}

void TGridInplaceEdit::SetMaxLength(int value)
{
    MaxLength = value;
    // Zero and negative values lift the edit's own limit, while MaxLength keeps the raw number so
    // that -1 can still be told from 0.
    setMaxLength(value > 0 ? value : Unlimited);
}

void TGridInplaceEdit::TypeCharacter(QChar ch)
{
    KeyPress(ch);
    // A null or a control character such as 13 is offered to KeyPress but not inserted as text.
    if (!ch.isNull() && ch.unicode() >= 32)
        insert(QString(ch));
}

void TGridInplaceEdit::UpdateContents()
{
    if (!Grid)
        return;
    const int col = Grid->Col, row = Grid->Row;
    const TBrakvelColumn* column = Grid->GetColumn(col);
    QString mask;
    Grid->GetEditMask(col, row, mask);
    SetEditMask(mask);
    QString text;
    Grid->GetEditText(col, row, text);
    SetEditText(text);
    SetMaxLength(column ? column->MaxLength : 0);
}

void TGridInplaceEdit::DoGetPickListItems()
{
    if (PickListLoaded)
        return;
    TBrakvelListBox* list = GetPickList();
    if (!OnGetPickListItems.IsEmpty() && Grid)
        OnGetPickListItems(Grid->Col, Grid->Row, list->Items);
    // An empty answer leaves the flag clear, so the items are asked for again at the next
    // drop-down; a filled list is kept until the flag is cleared.
    PickListLoaded = list->Items.Count() > 0;
}

// ---- the drop-down ----

void TGridInplaceEdit::DropDown()
{
    ActiveList = GetPickList();
    if (ListVisible)
        return;
    if (!PopupHost) {
        PopupHost = new TBrakvelPopupUIHost(this, ActiveList);
        PopupHost->hide();
    }
    PopupHost->Repaint();
    // Sizing comes before the move because DropDownPosition needs the final popup height to choose
    // a place.
    SizeDropDown();
    PopupHost->move(DropDownPosition(mapToGlobal(QPoint(0, 0)), height(), PopupHost->height()));
    PopupHost->show();
    ListVisible = true;
    Invalidate();
    SetFocus();
}

void TGridInplaceEdit::SizeDropDown()
{
    // A hidden window hears of its new size only when shown: the list takes it at once.
    const auto resize = [this](int w, int h) {
        PopupHost->resize(w, h);
        ActiveList->SetBounds({0, 0, w, h});
    };
    resize(width(), PopupHost->height());
    if (ActiveList != pickList.get())
        return;
    DoGetPickListItems();
    const int count = pickList->Items.Count();
    // With DropDownRows 8, 20 items give 8 rows and 3 items give 3; a DropDownRows below 1 shows
    // them all. Eight rows of 16 pixels make a height of 8 * 16 + 2 = 130.
    const int rows = DropDownRows >= 1 && count >= DropDownRows ? DropDownRows : count;
    resize(width(), rows * pickList->ItemHeight + 2);
    const QString current = text();
    if (current.isEmpty())
        pickList->SelectedRow = -1;
    else
        pickList->SetItemIndex(pickList->Items.IndexOf(current));
    int w = pickList->GetClientWidth();
    for (int i = 0; i < count; ++i)
        w = std::max(w, pickList->GetTextWidth(pickList->Items[i]));
    resize(w + 4, PopupHost->height());
}

void TGridInplaceEdit::CloseUp(bool accept)
{
    if (!ListVisible)
        return;
    QString value;
    bool chosen = false;
    if (ActiveList && ActiveList == pickList.get()) {
        BrakvelControls::SetMouseCapture(pickList.get(), false);
        // OnCloseUp takes accept by reference and runs before the index is read, so a handler can
        // turn the choice down or change the selected item.
        if (!OnCloseUp.IsEmpty())
            OnCloseUp(this, accept);
        const int index = pickList->GetItemIndex();
        if (index >= 0 && index < pickList->Items.Count()) {
            value = pickList->Items[index];
            SelectedObject = pickList->Items.Objects(index);
            chosen = true;
        }
    }
    if (PopupHost)
        PopupHost->hide();
    // Cleared before the value is stored, so a CloseUp reached from within SetEditText returns at
    // once.
    ListVisible = false;
    Invalidate();
    // Picking the text already shown writes nothing. SelectedObject stays set during SetEditText,
    // so the receiver can reach the item's object, and is cleared straight after.
    if (accept && chosen && value != text()) {
        setText(value);
        setModified(true);
        if (Grid)
            Grid->SetEditText(Grid->InplaceCol, Grid->InplaceRow, value, true);
    }
    SelectedObject = nullptr;
}

void TGridInplaceEdit::ListMouseUp(rtl::TObject*, ui::TMouseButton button, ui::TShiftState, int X, int Y)
{
    if (button == ui::mbLeft && ListVisible)
        CloseUp(rtl::PtInRect(pickList->GetClientRect(), X, Y));
}

bool TGridInplaceEdit::IsOwnListWindow(const QObject* sender) const
{
    return sender && (sender == this || sender == PopupHost.data());
}

void TGridInplaceEdit::CancelMode(QWidget* sender)
{
    if (!IsOwnListWindow(sender))
        CloseUp(false);
    TBrakvelInplaceEdit::CancelMode(sender);
}

// ---- keys ----

bool TGridInplaceEdit::DropDownKey(std::uint16_t key, ui::TShiftState shift)
{
    const bool alt = shift.Contains(ui::ssAlt);
    if ((key == ui::VK_RETURN || key == ui::VK_ESCAPE) && !alt) {
        CloseUp(key == ui::VK_RETURN);
        return true;
    }
    if (alt && (key == ui::VK_UP || key == ui::VK_DOWN)) {
        CloseUp(true);
        return true;
    }
    if (key == ui::VK_UP || key == ui::VK_DOWN) {
        // By shown rows, so that items the filter hides are stepped over.
        const int row = pickList->SelectedRow + (key == ui::VK_UP ? -1 : 1);
        if (row >= 0 && row < pickList->RowCount())
            pickList->SetItemIndex(pickList->RowToItem(row));
        pickList->Invalidate();
        return true;
    }
    return false;
}

void TGridInplaceEdit::keyPressEvent(QKeyEvent* event)
{
    try {
        const std::uint16_t key = ui::VirtualKeyOf(*event);
        const ui::TShiftState shift = ui::ShiftOf(*event);
        if (!ListVisible) {
            const bool pickStyle = Grid && IsPickStyle(Grid->GetEditStyle(Grid->Col, Grid->Row));
            if (shift.Contains(ui::ssAlt) && key == ui::VK_DOWN && pickStyle) {
                DropDown();
                return;
            }
            TBrakvelInplaceEdit::keyPressEvent(event);
            return;
        }
        if (ActiveList == pickList.get() && DropDownKey(key, shift))
            return;
        // The edit handles the key first, so text() already holds the new character when it
        // becomes the list's filter.
        TBrakvelInplaceEdit::keyPressEvent(event);
        if (ActiveList == pickList.get() && !event->text().isEmpty()) {
            pickList->SetFilterText(text());
            for (QChar ch : event->text())
                BrakvelControls::PassKeyPress(ActiveList, ch);
        }
    } catch (...) {
        sys::ShowEscapedException();
    }
}

void TGridInplaceEdit::focusOutEvent(QFocusEvent* event)
{
    TBrakvelInplaceEdit::focusOutEvent(event);
    try {
        CloseUp(false);
    } catch (...) {
        sys::ShowEscapedException();
    }
}

} // namespace bkv::controls::grids
