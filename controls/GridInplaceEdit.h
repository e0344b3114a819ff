#pragma once
#include "controls/InplaceEdit.h"

namespace bkv::controls::grids {

class TBrakvelCustomGrid;

// The grid's editor: it loads the current cell's mask, text and length from its grid and hands
// hiding and modification questions back to it.
class TGridInplaceEdit : public inplaceedit::TBrakvelInplaceEdit {
public:
    explicit TGridInplaceEdit(QWidget* parent);

    TBrakvelCustomGrid* Grid = nullptr;
    int DropDownRows = 8;
    bool ListVisible = false;
    // The column's maximum length as loaded; -1 refuses modification, 0 has no limit.
    int MaxLength = 0;

    bool EditCanModify() const override;
    void RequestHide(bool writeBack) override;
    void UpdateContents() override;
    bool ForwardMovement() const override;
    void SetMaxLength(int value);
    // A character typed on the grid that opened the editor, handled as if typed here.
    void TypeCharacter(QChar ch);

    // Opens the pick list under the editor.
    void DropDown();
    // Closes the pick list; an accepted item different from the text is stored in the cell.
    void CloseUp(bool accept);
    // Whether `sender` is the pick list's own window (its presses do not close it).
    bool IsOwnListWindow(const QObject* sender) const;
};

} // namespace bkv::controls::grids
