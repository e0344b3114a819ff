#pragma once
#include "controls/BrakvelListBox.h"

#include <QPointer>
#include <QRgb>

#include <memory>

namespace BrakvelControls {
class TBrakvelPopupUIHost;
}

namespace bkv::controls {

namespace inplaceedit {
class TBrakvelInplaceEdit;
}

using TComboDrawTextEvent =
    rtl::TMethod<void(rtl::TObject* Sender, bkv::gfx::basecanvas_t& canvas, bkv::gfx::rect_t& rect, QString& text)>;

// A windowless drop-down selector: the closed box shows the selected item and an arrow; a click,
// or releasing Enter, Up or Down, opens its list box (which also holds the items) in a pop-up
// window under the box. While the list is open a zero-size in-place editor keeps the keyboard on
// the box's behalf and carries the picked text.
class TBrakvelComboBox : public BrakvelControls::TBrakvelControl {
public:
    explicit TBrakvelComboBox(TBox* owner = nullptr);
    ~TBrakvelComboBox() override;

    // The drop-down button at the right of the closed box; the text's area lies left of it.
    static constexpr int ButtonWidth = 20;

    // The closed box's background while the mouse is not over it, as ARGB (the base's colour is
    // not used).
    QRgb Color = 0xFFFFFFFF;
    bool Border = true;
    bool DropDownEnabled = true;
    bool DroppedDown = false;
    std::unique_ptr<TBrakvelListBox> ListBox;
    // Made at the first drop-down; a child of the box's host window.
    QPointer<BrakvelControls::TBrakvelPopupUIHost> PopupHost;
    // Made at first use; goes with the combo box.
    QPointer<inplaceedit::TBrakvelInplaceEdit> Editor;
    // The editor's text picked another item (only through EndEdit(true)).
    rtl::TNotifyEvent OnChange;
    // Replaces the drawing of the selected item's text.
    TComboDrawTextEvent OnDrawText;

    rtl::TStringList& GetItems() { return ListBox->Items; }
    void AddItem(const QString& text, rtl::TObject* object);
    int GetItemIndex() const { return ListBox->GetItemIndex(); }
    // -1 up to the item count less one; anything else is ignored. Never fires OnChange.
    void SetItemIndex(int index);
    // Hides the editor; with accept, first selects the item its text names.
    void EndEdit(bool accept);
    TBrakvelListBox* GetDropDownList();

    virtual void DropDown();
    virtual void CloseUp(bool accept);
    // Null while the box has no host window.
    virtual inplaceedit::TBrakvelInplaceEdit* GetEditor();

    void CancelMode(QObject* sender) override;
    void PaintCanvas(bkv::gfx::basecanvas_t& canvas) override;
    void DoKeyUp(std::uint16_t& Key, ui::TShiftState Shift) override;
    void DoMouseUp(ui::TMouseButton Button, ui::TShiftState Shift, int X, int Y) override;

private:
    void ListMouseUp(rtl::TObject* Sender, ui::TMouseButton Button, ui::TShiftState Shift, int X, int Y);
    void ToggleDropDown();
    void SelectByEditorText();
    void SizeDropDown();
};

} // namespace bkv::controls
