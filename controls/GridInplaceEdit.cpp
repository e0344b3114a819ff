#include "controls/GridInplaceEdit.h"

#include "controls/BrakvelCustomGrid.h"

namespace bkv::controls::grids {

namespace {
// A line edit's own ceiling, standing for "no limit".
constexpr int Unlimited = 32767;
} // namespace

TGridInplaceEdit::TGridInplaceEdit(QWidget* parent) : TBrakvelInplaceEdit(parent) {}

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
    setMaxLength(value > 0 ? value : Unlimited);
}

void TGridInplaceEdit::TypeCharacter(QChar ch)
{
    KeyPress(ch);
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

void TGridInplaceEdit::DropDown()
{
    if (ListVisible)
        return;
    ListVisible = true;
    Invalidate();
    SetFocus();
}

bool TGridInplaceEdit::IsOwnListWindow(const QObject* sender) const
{
    return sender == this;
}

void TGridInplaceEdit::CloseUp(bool)
{
    if (!ListVisible)
        return;
    ListVisible = false;
    Invalidate();
}

} // namespace bkv::controls::grids
