#pragma once
#include "platform/rtl/Rect.h"
#include "platform/ui/CancelModeNotifier.h"
#include "platform/ui/MaskEdit.h"
#include "platform/ui/VclTypes.h"

#include <cstdint>

namespace BrakvelControls {
class TBrakvelControl;
}

// The real edit window an owner-drawn control lays over part of itself so that the user can type
// in place. It belongs to one owner control, hands navigation keys to it and reports its keys,
// clicks and the wheel to it.
namespace bkv::controls::inplaceedit {

class TBrakvelInplaceEdit : public ui::TCustomMaskEdit, public ui::CancelModeClient {
public:
    // `parent` is the widget that carries the owner's host window; the editor starts hidden.
    explicit TBrakvelInplaceEdit(QWidget* parent);

    BrakvelControls::TBrakvelControl* OwnerControl = nullptr;
    // The keypad's decimal key types the decimal separator of the locale.
    bool UseLocaleDecimalSeparator = false;
    // The last key-down was the keypad's decimal key.
    bool DecimalKeyDown = false;
    // Time stamp (ms) of a press the owner recorded; a left press on the editor within the
    // double-click interval of it counts as a double click.
    std::uint32_t ClickTime = 0;

    void SetOwnerControl(BrakvelControls::TBrakvelControl* owner) { OwnerControl = owner; }
    // Places the editor over a rectangle in the owner's coordinates.
    void SetEditRect(const rtl::TRect& rect);
    // Shows the editor at a rectangle of its parent widget; an empty one hides it.
    void Move(const rtl::TRect& loc, bool redraw);
    void UpdateLoc(const rtl::TRect& loc) { Move(loc, false); }
    // Hides the editor; when it had the focus, the focus goes back to the owner.
    void HideEditor();
    void Invalidate() { update(); }
    // Caret at the end, nothing selected.
    void Deselect();
    void SetFocus();
    bool Visible() const { return isVisible(); }

    bool EditCanModify() const override { return true; }
    virtual void SetEditText(const QString& text) { setText(text); }
    // Text margins for the editor's current size.
    virtual void BoundsChanged();
    // Asked of editors that a grid hides; nothing here.
    virtual void RequestHide(bool) {}
    // Whether a printable character may be typed.
    virtual bool CanAcceptKey(QChar) const { return true; }
    // Reloads the contents from the owner: here only an empty text.
    virtual void UpdateContents() { SetEditText(QString()); }
    // Whether Left, Right, Home and End go to the owner once the caret stands at the text's edge.
    virtual bool ForwardMovement() const { return true; }

    // The key handling of the platform's key-down and key-press steps; a key set to 0 (or a
    // null character) is handled.
    void KeyDown(std::uint16_t& key, ui::TShiftState shift);
    void KeyPress(QChar& key);
    bool LeftSide() const;
    bool RightSide() const;

    void CancelMode(QWidget* sender) override;

protected:
    bool focusNextPrevChild(bool) override { return false; }
    void focusInEvent(QFocusEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    void SendToOwner(std::uint16_t& key, ui::TShiftState shift);
    void FireOwnerKeyDown(std::uint16_t& key, ui::TShiftState shift);
    void GetSelection(int& start, int& end) const;
};

} // namespace bkv::controls::inplaceedit
