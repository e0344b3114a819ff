/*
 * Lays a line edit over part of an owner control and shares keys, wheel and focus with that owner.
 * A key press passes through KeyDown, which may hand the key to the owner and set it to 0, then
 * through KeyPress, which may change or clear the typed character; what remains goes to the base
 * edit. OwnerControl has to be set first, because placement in owner coordinates and all
 * forwarding depend on it. Exceptions from key, double-click and wheel handling are caught in the
 * event handlers, so they do not unwind through Qt.
 */
#include "controls/InplaceEdit.h"

#include "gfx/BrakvelControl.h"
#include "gfx/BrakvelUIHost.h"
#include "gfx/InputRouting.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/sys/Beep.h"
#include "platform/sys/ErrorMessage.h"
#include "platform/ui/KeyCodes.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWheelEvent>

using BrakvelControls::TBrakvelControl;
using BrakvelControls::TBrakvelUIHost;

namespace bkv::controls::inplaceedit {
namespace {

constexpr std::uint16_t VK_F2 = ui::VK_F1 + 1;
constexpr std::uint16_t VK_F10 = ui::VK_F1 + 9;

// The tone of the platform's default message beep.
constexpr unsigned BeepFrequency = 750;
constexpr unsigned BeepDuration = 100;

// The character a key stroke types, as the platform reports it with its key press; null for a
// key that types nothing.
QChar TypedCharacter(const QKeyEvent& event, std::uint16_t virtualKey)
{
    if (const QString typed = ui::TypedText(event); !typed.isEmpty())
        return typed[0];
    // Ctrl with a letter becomes a control character from 1 to 26: Ctrl+V is 86 - 65 + 1 = 22, one
    // of the codes KeyPress checks.
    if ((event.modifiers() & Qt::ControlModifier) && virtualKey >= 'A' && virtualKey <= 'Z')
        return QChar(virtualKey - 'A' + 1);
    switch (virtualKey) {
    case ui::VK_BACK:
    case ui::VK_TAB:
    case ui::VK_RETURN:
    case ui::VK_ESCAPE: return QChar(virtualKey);
    default: return {};
    }
}

} // namespace

TBrakvelInplaceEdit::TBrakvelInplaceEdit(QWidget* parent) : ui::TCustomMaskEdit(parent)
{
    setFrame(false);
    // Focus comes by click or by code, not by tabbing.
    setFocusPolicy(Qt::ClickFocus);
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Base, Qt::white);
    setPalette(p);
    hide();
}

void TBrakvelInplaceEdit::SetEditRect(const rtl::TRect& rect)
{
    if (!OwnerControl)
        return;
    // Adds the owner's position, and the host's too when the editor is not a child of the host.
    // With the owner at (100,40) and the host at (0,20), {10,5,60,25} becomes {110,65,160,85}.
    const rtl::TRect origin = OwnerControl->GetAbsoluteRect();
    QPoint offset(origin.Left, origin.Top);
    if (TBrakvelUIHost* host = OwnerControl->GetUIHost(); host && host != parentWidget())
        offset += host->pos();
    Move(rtl::TRect(rect.Left + offset.x(), rect.Top + offset.y(), rect.Right + offset.x(), rect.Bottom + offset.y()),
         true);
}

void TBrakvelInplaceEdit::Move(const rtl::TRect& loc, bool redraw)
{
    if (rtl::IsRectEmpty(loc)) {
        HideEditor();
        return;
    }
    // Visibility has to be read before show() below changes it; an editor that was hidden is
    // always redrawn.
    redraw = redraw || !isVisible();
    setGeometry(loc.Left, loc.Top, loc.Width(), loc.Height());
    raise();
    show();
    BoundsChanged();
    if (redraw)
        Invalidate();
    // Takes the focus only from its own owner, so placing the editor does not pull it away from
    // another control.
    if (OwnerControl && OwnerControl->Focused())
        setFocus();
}

void TBrakvelInplaceEdit::HideEditor()
{
    if (!isVisible())
        return;
    // Must be read before hide(), since a hidden widget loses the focus.
    const bool hadFocus = hasFocus();
    hide();
    if (hadFocus && OwnerControl) {
        // The host widget gets the Qt focus first, then the owner becomes the focused control.
        if (TBrakvelUIHost* host = OwnerControl->GetUIHost())
            host->setFocus();
        OwnerControl->SetFocus();
    }
}

void TBrakvelInplaceEdit::Deselect()
{
    end(false);
}

void TBrakvelInplaceEdit::SetFocus()
{
    if (isVisible())
        setFocus();
}

void TBrakvelInplaceEdit::BoundsChanged()
{
    setTextMargins(3, 2, 3, 0);
}

void TBrakvelInplaceEdit::GetSelection(int& start, int& end) const
{
    if (hasSelectedText()) {
        start = selectionStart();
        end = selectionEnd();
    } else {
        // Without a selection both ends are the caret position.
        start = end = cursorPosition();
    }
}

// True with the caret at the front and either nothing or the whole text selected. In "abcd" a
// selection of 0 to 2 does not count, so the arrow key still works inside the editor.
bool TBrakvelInplaceEdit::LeftSide() const
{
    int start = 0, end = 0;
    GetSelection(start, end);
    const int length = static_cast<int>(text().size());
    return cursorPosition() == 0 && start == 0 && (end == 0 || end == length);
}

bool TBrakvelInplaceEdit::RightSide() const
{
    int start = 0, end = 0;
    GetSelection(start, end);
    const int length = static_cast<int>(text().size());
    // Mirrors LeftSide: in "abcd" the caret must be at 4 with nothing or 0 to 4 selected; 2 to 4
    // fails.
    return cursorPosition() == length && (start == 0 || start == end) && end == length;
}

void TBrakvelInplaceEdit::SendToOwner(std::uint16_t& key, ui::TShiftState shift)
{
    if (OwnerControl)
        BrakvelControls::PassKey(OwnerControl, key, shift);
    // The key counts as handled whatever the owner did with it, so the edit never acts on it as
    // well.
    key = 0;
}

void TBrakvelInplaceEdit::FireOwnerKeyDown(std::uint16_t& key, ui::TShiftState shift)
{
    if (OwnerControl && !OwnerControl->OnKeyDown.IsEmpty())
        OwnerControl->OnKeyDown(OwnerControl, key, shift);
}

// Sorts keys between owner and edit. A key still nonzero at the end is offered to the owner's
// OnKeyDown, which may clear it too.
void TBrakvelInplaceEdit::KeyDown(std::uint16_t& key, ui::TShiftState shift)
{
    using namespace ui;
    // Remembered for KeyPress, which sees only a '.' and could not tell the keypad from the main
    // keys.
    DecimalKeyDown = key == VK_DECIMAL;
    const bool ctrl = shift.Contains(ssCtrl);
    const bool alt = shift.Contains(ssAlt);
    const bool noModifier = !ctrl && !alt && !shift.Contains(ssShift);
    switch (key) {
    case VK_TAB:
    case VK_F10:
        if (!alt)
            SendToOwner(key, shift);
        break;
    case VK_ESCAPE:
    case VK_PRIOR:
    case VK_NEXT:
    case VK_UP:
    case VK_DOWN: SendToOwner(key, shift); break;
    case VK_END:
    case VK_RIGHT:
        // With Ctrl the key goes to the owner from any caret position, otherwise only at the end
        // of the text.
        if (ForwardMovement() && (ctrl || RightSide()))
            SendToOwner(key, shift);
        break;
    case VK_HOME:
    case VK_LEFT:
        if (ForwardMovement() && (ctrl || LeftSide()))
            SendToOwner(key, shift);
        break;
    case VK_INSERT:
        // Plain Insert belongs to the owner; Shift+Insert pastes, so it is swallowed when the text
        // may not change.
        if (noModifier)
            SendToOwner(key, shift);
        else if (shift.Contains(ssShift) && !ctrl && !alt && !EditCanModify())
            key = 0;
        break;
    case VK_DELETE:
        if (ctrl)
            SendToOwner(key, shift);
        else if (!EditCanModify())
            key = 0;
        break;
    case VK_F2:
        FireOwnerKeyDown(key, shift);
        // If the owner's handler leaves F2 as it is, the editor drops the selection and the key
        // ends here.
        if (key == VK_F2) {
            Deselect();
            key = 0;
            return;
        }
        break;
    default: break;
    }
    if (key != 0)
        FireOwnerKeyDown(key, shift);
}

// The owner sees the character first, so the checks below apply to whatever it leaves.
void TBrakvelInplaceEdit::KeyPress(QChar& key)
{
    if (OwnerControl)
        BrakvelControls::PassKeyPress(OwnerControl, key);
    if (key.unicode() >= 32 && !CanAcceptKey(key)) {
        key = QChar();
        sys::Beep(BeepFrequency, BeepDuration);
    }
    switch (key.unicode()) {
    case 9:
    case 27: key = QChar(); break;
    case 13: {
        int start = 0, end = 0;
        GetSelection(start, end);
        // Enter switches between the whole text selected and the caret at the end, and is never
        // typed.
        if (start == 0 && end == text().size())
            Deselect();
        else
            selectAll();
        key = QChar();
        break;
    }
    case '.':
        if (DecimalKeyDown && UseLocaleDecimalSeparator)
            key = rtl::ThreadFormatSettings().DecimalSeparator;
        break;
    default: break;
    }
    const ushort c = key.unicode();
    // Backspace (8), paste (22), cut (24) and printable characters would change the text; others,
    // such as copy (3), still pass when it may not be modified.
    if ((c == 8 || c == 22 || c == 24 || c >= 32) && !EditCanModify())
        key = QChar();
}

void TBrakvelInplaceEdit::keyPressEvent(QKeyEvent* event)
{
    try {
        std::uint16_t key = ui::VirtualKeyOf(*event);
        const std::uint16_t pressed = key;
        KeyDown(key, ui::ShiftOf(*event));
        if (key == 0)
            return;
        // Uses the key as pressed, because handlers called by KeyDown may have changed the other
        // variable.
        QChar typed = TypedCharacter(*event, pressed);
        if (typed.isNull()) {
            ui::TCustomMaskEdit::keyPressEvent(event);
            return;
        }
        const QChar original = typed;
        KeyPress(typed);
        if (typed.isNull())
            return;
        if (typed == original) {
            ui::TCustomMaskEdit::keyPressEvent(event);
            return;
        }
        // The text of a key event cannot be altered, so a changed character, such as ',' for '.',
        // travels in a new event with the same key and modifiers.
        QKeyEvent replaced(event->type(), event->key(), event->modifiers(), QString(typed), event->isAutoRepeat(),
                           event->count());
        ui::TCustomMaskEdit::keyPressEvent(&replaced);
    } catch (...) {
        sys::ShowEscapedException();
    }
}

void TBrakvelInplaceEdit::keyReleaseEvent(QKeyEvent* event)
{
    try {
        ui::TCustomMaskEdit::keyReleaseEvent(event);
        std::uint16_t key = ui::VirtualKeyOf(*event);
        if (OwnerControl)
            BrakvelControls::PassKeyUp(OwnerControl, key, ui::ShiftOf(*event));
    } catch (...) {
        sys::ShowEscapedException();
    }
}

void TBrakvelInplaceEdit::focusInEvent(QFocusEvent* event)
{
    if (OwnerControl)
        ui::TCustomMaskEdit::focusInEvent(event);
}

void TBrakvelInplaceEdit::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        // Unsigned subtraction stays right when the 32-bit time wraps. With ClickTime 1000, a
        // press at 1200 has elapsed 200 and is a double click if the interval is 400; a ClickTime
        // of 0 means no recorded press.
        const auto elapsed = static_cast<std::uint32_t>(event->timestamp()) - ClickTime;
        const bool doubleClick = ClickTime != 0 && elapsed < static_cast<std::uint32_t>(QApplication::doubleClickInterval());
        // Cleared on each left press, so one recorded press can make at most one double click.
        ClickTime = 0;
        if (doubleClick) {
            QMouseEvent dbl(QEvent::MouseButtonDblClick, event->position(), event->scenePosition(),
                            event->globalPosition(), event->button(), event->buttons(), event->modifiers());
            // The constructor takes no time stamp, so it is copied over.
            dbl.setTimestamp(event->timestamp());
            mouseDoubleClickEvent(&dbl);
            return;
        }
    }
    ui::TCustomMaskEdit::mousePressEvent(event);
}

void TBrakvelInplaceEdit::mouseDoubleClickEvent(QMouseEvent* event)
{
    ui::TCustomMaskEdit::mouseDoubleClickEvent(event);
    try {
        if (OwnerControl)
            OwnerControl->DblClick();
    } catch (...) {
        sys::ShowEscapedException();
    }
}

void TBrakvelInplaceEdit::wheelEvent(QWheelEvent* event)
{
    // Accepted even without an owner, so the wheel does not travel on to the parent widget.
    event->accept();
    if (!OwnerControl)
        return;
    try {
        // Turns the screen position into the owner's coordinates before passing the wheel on.
        const QPoint origin = OwnerControl->ClientOriginOnScreen(OwnerControl);
        const QPoint at = event->globalPosition().toPoint() - origin;
        OwnerControl->DoMouseWheel(ui::ShiftFromQt(event->modifiers(), event->buttons()), event->angleDelta().y(), at);
    } catch (...) {
        sys::ShowEscapedException();
    }
}

void TBrakvelInplaceEdit::CancelMode(QWidget* sender)
{
    if (OwnerControl)
        OwnerControl->CancelMode(sender);
}

} // namespace bkv::controls::inplaceedit
