/*
 * Edits a grid cell in a masked edit laid over the grid's viewport, with the grid deciding what
 * may be typed. A key event passes through KeyDown, then KeyPress, then the base edit, and a stage
 * stops it by setting the key or character to zero. Navigation keys are handed to the grid's own
 * KeyDown. The focus moves between grid and editor in Move and Hide, while losing it to a widget
 * outside the grid triggers the grid's DoExit.
 */
#include "platform/ui/GridInplaceEdit.h"

#include "platform/ui/CustomDrawGrid.h"
#include "platform/ui/KeyCodes.h"

#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>

namespace ui {

// As a child of the viewport the editor is placed in cell-area coordinates and is deleted with the
// viewport.
TInplaceEdit::TInplaceEdit(TCustomDrawGrid* grid) : TCustomMaskEdit(grid->viewport()), grid(grid)
{
    setFrame(false);
    hide();
}

void TInplaceEdit::Move(const rtl::TRect& rect)
{
    setGeometry(rect.Left, rect.Top, rect.Width(), rect.Height());
    BoundsChanged();
    show();
    if (grid->window()->focusWidget() == grid)
        setFocus(Qt::OtherFocusReason);
}

void TInplaceEdit::Hide()
{
    if (!isVisible())
        return;
    // Has to be asked before hide(), because hiding a widget takes the focus away from it.
    const bool hadFocus = window()->focusWidget() == this;
    hide();
    if (hadFocus)
        grid->setFocus(Qt::OtherFocusReason);
}

void TInplaceEdit::UpdateContents()
{
    // Emptied first, so that the new mask does not meet the previous cell's text.
    setText(QString());
    SetEditMask(grid->GetEditMask(grid->Col(), grid->Row()));
    setText(grid->GetEditText(grid->Col(), grid->Row()));
    // Loading does not count as an edit.
    setModified(false);
}

bool TInplaceEdit::EditCanModify() const
{
    return grid->CanEditModify();
}

void TInplaceEdit::KeyDown(std::uint16_t& key, TShiftState shift)
{
    // The zeroed key tells keyPressEvent that nothing is left for the edit to do.
    const auto sendToParent = [&] {
        grid->KeyDown(key, shift);
        key = 0;
    };
    const bool forwardMovement = grid->Options().Contains(goAlwaysShowEditor);
    const bool ctrl = shift.Contains(ssCtrl);
    // Without a selection both ends are the cursor position, so the tests below cover caret and
    // selection alike.
    const int start = hasSelectedText() ? selectionStart() : cursorPosition();
    const int end = hasSelectedText() ? selectionEnd() : cursorPosition();
    const int length = static_cast<int>(text().size());
    switch (key) {
    case VK_UP:
    case VK_DOWN:
    case VK_PRIOR:
    case VK_NEXT:
    case VK_ESCAPE: sendToParent(); break;
    case VK_INSERT:
        if (shift == TShiftState{})
            sendToParent();
        else if (shift == TShiftState{ssShift} && !grid->CanEditModify())
            key = 0;
        break;
    case VK_LEFT:
    case VK_HOME:
        // Left and Home leave the cell only when the editor is always shown, and then with Ctrl,
        // with the caret at the start or with the whole text selected. In "abc" a caret after "a"
        // keeps the key in the edit.
        if ((ctrl || (start == 0 && (end == 0 || end == length))) && forwardMovement)
            sendToParent();
        break;
    case VK_RIGHT:
    case VK_END:
        if ((ctrl || ((start == 0 || end == start) && end == length)) && forwardMovement)
            sendToParent();
        break;
    case VK_F2:
        if (!grid->OnKeyDown.IsEmpty())
            grid->OnKeyDown(grid, key, shift);
        // The handler may have changed the key. If it is still F2, returning here keeps the
        // handler from being called a second time below.
        if (key == VK_F2) {
            Deselect();
            return;
        }
        break;
    case VK_TAB:
        if (!shift.Contains(ssAlt))
            sendToParent();
        break;
    case VK_DELETE:
        if (ctrl)
            sendToParent();
        break;
    default: break;
    }
    if (key == VK_DELETE && !grid->CanEditModify())
        key = 0;
    if (key != 0 && !grid->OnKeyDown.IsEmpty())
        grid->OnKeyDown(grid, key, shift);
}

void TInplaceEdit::KeyPress(QChar& key)
{
    grid->KeyPress(key);
    // The grid has seen the character first and may have replaced it; control characters below 32
    // skip the acceptance test.
    if (key.unicode() >= 32 && !grid->CanEditAcceptKey(key)) {
        key = QChar(0);
        QApplication::beep();
    }
    switch (key.unicode()) {
    case 9:
    case 27: key = QChar(0); break;
    case 13:
        // Enter switches between the whole text selected and nothing selected, and is never
        // inserted.
        if (selectionStart() == 0 && selectedText().size() == text().size())
            Deselect();
        else
            selectAll();
        key = QChar(0);
        break;
    default:
        // Backspace, Ctrl+V and Ctrl+X arrive as control characters but change the text, so they
        // are refused like printable ones when the cell cannot be modified; other control
        // characters still pass.
        if ((key == QChar(8) || key == QChar(0x16) || key == QChar(0x18) || key.unicode() >= 32) &&
            !grid->CanEditModify())
            key = QChar(0);
        break;
    }
}

void TInplaceEdit::keyPressEvent(QKeyEvent* event)
{
    std::uint16_t key = VirtualKeyOf(*event);
    if (key != 0) {
        KeyDown(key, ShiftOf(*event));
        if (key == 0)
            return;
    }
    QString text = TypedText(*event);
    if (key == VK_RETURN)
        text = QString(QChar(13));
    else if (key == VK_ESCAPE)
        text = QString(QChar(27));
    // Keys that carry no character go straight to the edit, without KeyPress.
    if (text.isEmpty()) {
        TCustomMaskEdit::keyPressEvent(event);
        return;
    }
    QChar ch = text.front();
    KeyPress(ch);
    if (!ch.isNull())
        EditKeyPress(event, ch);
}

void TInplaceEdit::EditKeyPress(QKeyEvent* event, QChar ch)
{
    if (const QString typed = TypedText(*event); !typed.isEmpty() && ch == typed.front()) {
        TCustomMaskEdit::keyPressEvent(event);
        return;
    }
    // An event's text cannot be replaced, so a changed character travels in a copy: if a handler
    // turned "a" into "A", the edit receives "A".
    QKeyEvent copy(event->type(), event->key(), event->modifiers(), QString(ch));
    TCustomMaskEdit::keyPressEvent(&copy);
}

void TInplaceEdit::focusOutEvent(QFocusEvent* event)
{
    TCustomMaskEdit::focusOutEvent(event);
    // A popup such as a context menu takes the focus only for a while and does not count as
    // leaving the grid.
    if (event->reason() == Qt::PopupFocusReason)
        return;
    QWidget* next = QApplication::focusWidget();
    // A null `next` means no widget of the program has the focus, which does not count as leaving
    // either.
    if (next && next != grid && !grid->isAncestorOf(next))
        grid->DoExit();
}

} // namespace ui
