/*
 * Adapts QComboBox to the platform's three styles and draws its rows, and the closed face of a
 * list-only box, through one owner-drawing path. The delegate and paintEvent both go to PaintItem,
 * which sets up a canvas and calls DrawItem, where a handler may replace the standard drawing.
 * BeginUpdate and EndUpdate must be paired around a refill: the outermost pair keeps the edit's
 * text and selection. Opening calls ListDropping before the list shows, while ListClosed runs
 * later from the event queue.
 */
#include "platform/ui/ComboBoxControl.h"

#include "platform/ui/KeyCodes.h"

#include <QAbstractItemDelegate>
#include <QAbstractItemView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QStyleOptionComboBox>
#include <QStylePainter>

namespace ui {

namespace {

constexpr int DataRole = Qt::UserRole + 1;

// Hands the drawing of every list item to the combo box's owner drawing.
class OwnerDrawDelegate : public QAbstractItemDelegate {
public:
    explicit OwnerDrawDelegate(TComboBox& combo) : QAbstractItemDelegate(&combo), combo(combo) {}

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        combo.PaintItem(*painter, option.rect, index.row(), (option.state & QStyle::State_Selected) ? odSelected : 0u);
    }
    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex& index) const override
    {
        // The height measured when the item was added wins; ItemHeight serves only items without
        // one.
        const QVariant height = index.data(Qt::SizeHintRole);
        return QSize(combo.width(), height.isValid() ? height.toSize().height() : combo.ItemHeight());
    }

private:
    TComboBox& combo;
};

} // namespace

TComboBox::TComboBox(QWidget* parent) : QComboBox(parent)
{
    SetStyle(csDropDown);
    setItemDelegate(new OwnerDrawDelegate(*this));
}

void TComboBox::SetStyle(TComboBoxStyle value)
{
    comboStyle = value;
    // Making the box editable creates its line edit, so the edit's settings below have to follow
    // this call.
    setEditable(value != csDropDownList);
    if (QLineEdit* edit = lineEdit()) {
        // The platform's edit neither completes nor adds what was typed on its own.
        setCompleter(nullptr);
        setInsertPolicy(QComboBox::NoInsert);
        edit->setFrame(false);
    }
}

int TComboBox::ItemData(int position) const
{
    const QVariant data = itemData(position, DataRole);
    // An item without an integer, or a position outside the list, reads as -1.
    return data.isValid() ? data.toInt() : -1;
}

void TComboBox::AddItem(const QString& text, int data)
{
    // The count before adding is the position the new item takes at the end.
    const int position = count();
    addItem(text);
    setItemData(position, data, DataRole);
    int height = itemHeight;
    // Text and integer are already stored, so a measuring handler can look them up by position.
    MeasureItem(position, height);
    setItemData(position, QSize(0, height), Qt::SizeHintRole);
}

void TComboBox::ClearItems()
{
    clear();
}

void TComboBox::BeginUpdate()
{
    // Brackets nest: with two BeginUpdate calls only the first saves, and only the second
    // EndUpdate restores.
    if (updateCount++ > 0)
        return;
    keptText = currentText();
    keptStart = SelStart();
    keptLength = SelLength();
}

void TComboBox::EndUpdate()
{
    if (updateCount == 0 || --updateCount > 0)
        return;
    // A refilled list selects nothing and leaves the edit as it was.
    setCurrentIndex(-1);
    if (isEditable()) {
        // Dropping the current index empties the edit, so the text goes back first and the
        // selection, which setting text resets, after it.
        SetText(keptText);
        SetSelection(keptStart, keptLength);
    }
}

void TComboBox::SetText(const QString& text)
{
    if (isEditable())
        setEditText(text);
    else
        setCurrentIndex(findText(text, Qt::MatchFixedString));
}

int TComboBox::SelStart() const
{
    const QLineEdit* edit = lineEdit();
    if (!edit)
        return 0;
    // Qt reports -1 as the start when nothing is selected, so the cursor position stands in.
    return edit->hasSelectedText() ? edit->selectionStart() : edit->cursorPosition();
}

int TComboBox::SelLength() const
{
    const QLineEdit* edit = lineEdit();
    return edit ? edit->selectionLength() : 0;
}

void TComboBox::SetSelection(int start, int length)
{
    if (QLineEdit* edit = lineEdit()) {
        if (length > 0)
            edit->setSelection(start, length);
        else
            edit->setCursorPosition(start);
    }
}

void TComboBox::SetDroppedDown(bool value)
{
    if (value == dropped)
        return;
    if (value)
        showPopup();
    else
        hidePopup();
}

void TComboBox::SetDroppedWidth(int width)
{
    view()->setMinimumWidth(width);
}

void TComboBox::PaintItem(QPainter& painter, const QRect& rect, int position, unsigned state)
{
    TCanvas drawing(painter);
    drawing.Font = Font;
    drawing.Brush = TBrush{Color, bsSolid};
    // DrawItem reaches its canvas through this member; the previous one is put back in case one
    // item is painted while another is being drawn.
    TCanvas* outer = canvas;
    canvas = &drawing;
    // QRect's right and bottom are inclusive: left 0 and width 10 give right() 9, which becomes
    // Right 10.
    DrawItem(position, rtl::TRect{rect.left(), rect.top(), rect.right() + 1, rect.bottom() + 1}, state);
    canvas = outer;
}

void TComboBox::DrawItem(int position, const rtl::TRect& rect, unsigned state)
{
    if (!OnDrawItem.IsEmpty()) {
        OnDrawItem(this, position, rect, state);
        return;
    }
    canvas->FillRect(rect);
    rtl::TRect textRect = rect;
    textRect.Left += 2;
    canvas->DrawText(ItemText(position), textRect, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
}

void TComboBox::MeasureItem(int position, int& height)
{
    if (!OnMeasureItem.IsEmpty())
        OnMeasureItem(this, position, height);
}

void TComboBox::KeyUp(std::uint16_t&, TShiftState) {}

void TComboBox::showPopup()
{
    if (dropped)
        return;
    // Runs before the list is shown, so that an override can still fill it.
    ListDropping();
    QComboBox::showPopup();
    dropped = true;
}

void TComboBox::hidePopup()
{
    QComboBox::hidePopup();
    if (!dropped)
        return;
    // Cleared at once, so ListClosed already sees DroppedDown() as false.
    dropped = false;
    // The list chooses the entry under the mouse only after it has hidden; the closing is handled
    // once that choice is made, so that it sees the chosen entry.
    QMetaObject::invokeMethod(this, [this] { ListClosed(); }, Qt::QueuedConnection);
}

void TComboBox::paintEvent(QPaintEvent* event)
{
    if (comboStyle != csDropDownList) {
        QComboBox::paintEvent(event);
        return;
    }
    QStylePainter painter(this);
    QStyleOptionComboBox option;
    initStyleOption(&option);
    option.currentText.clear();
    painter.drawComplexControl(QStyle::CC_ComboBox, option);
    const QRect face = style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, this);
    PaintItem(painter, face, currentIndex(), odSelected | (hasFocus() ? odFocused : 0u));
}

void TComboBox::keyReleaseEvent(QKeyEvent* event)
{
    QComboBox::keyReleaseEvent(event);
    std::uint16_t key = VirtualKeyOf(*event);
    KeyUp(key, ShiftOf(*event));
}

} // namespace ui
