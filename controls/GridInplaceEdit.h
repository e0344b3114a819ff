#pragma once
#include "controls/BrakvelListBox.h"
#include "controls/InplaceEdit.h"

#include <QPointer>

#include <memory>

namespace BrakvelControls {
class TBrakvelPopupUIHost;
}

namespace bkv::controls::grids {

class TBrakvelCustomGrid;

using TGetPickListItemsEvent = rtl::TMethod<void(int ACol, int ARow, rtl::TStringList& AItems)>;
using TCloseUpEvent = rtl::TMethod<void(rtl::TObject* Sender, bool& Accept)>;

// The grid's editor: it loads the current cell's mask, text and length from its grid, hands
// hiding and modification questions back to it, and drops a pick list down under itself.
class TGridInplaceEdit : public inplaceedit::TBrakvelInplaceEdit, public rtl::TObject {
public:
    explicit TGridInplaceEdit(QWidget* parent);
    ~TGridInplaceEdit() override;

    TBrakvelCustomGrid* Grid = nullptr;
    int DropDownRows = 8;
    BrakvelControls::TBrakvelControl* ActiveList = nullptr;
    QPointer<BrakvelControls::TBrakvelPopupUIHost> PopupHost;
    bool ListVisible = false;
    bool PickListLoaded = false; // the owner clears it when the items must be fetched again
    rtl::TObject* SelectedObject = nullptr; // while the chosen text is being stored
    // The column's maximum length as loaded; -1 refuses modification, 0 has no limit.
    int MaxLength = 0;
    TGetPickListItemsEvent OnGetPickListItems;
    TCloseUpEvent OnCloseUp;
    TListDrawItemEvent OnDrawPickListItem;

    // Made on first use; hands its row drawing to OnDrawPickListItem each time.
    TBrakvelListBox* GetPickList();
    bool EditCanModify() const override;
    void RequestHide(bool writeBack) override;
    void UpdateContents() override;
    bool ForwardMovement() const override;
    void SetMaxLength(int value);
    virtual void DoGetPickListItems();
    // A character typed on the grid that opened the editor, handled as if typed here.
    void TypeCharacter(QChar ch);

    // Opens the pick list under the editor (above it near the bottom of the screen).
    void DropDown();
    // Closes the pick list; an accepted item different from the text is stored in the cell.
    void CloseUp(bool accept);
    // Whether `sender` is this editor or its drop-down window (their presses keep the list open).
    bool IsOwnListWindow(const QObject* sender) const;
    void CancelMode(QWidget* sender) override;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void ListMouseUp(rtl::TObject* sender, ui::TMouseButton button, ui::TShiftState shift, int X, int Y);
    void SizeDropDown();
    // The keys of an open drop-down; true when the key was used here.
    bool DropDownKey(std::uint16_t key, ui::TShiftState shift);

    std::unique_ptr<TBrakvelListBox> pickList;
};

} // namespace bkv::controls::grids
