#include "controls/BrakvelColumn.h"

#include "controls/BrakvelCustomGrid.h"

namespace bkv::controls::grids {

TBrakvelColumn::TBrakvelColumn(rtl::TCollectionBase* collection) : rtl::TCollectionItem(collection)
{
    if (TBrakvelCustomGrid* grid = Grid())
        width = grid->DefaultColWidth;
}

TBrakvelColumn::~TBrakvelColumn()
{
    if (TBrakvelCustomGrid* grid = Grid())
        grid->ForgetColumn(this);
}

TBrakvelCustomGrid* TBrakvelColumn::Grid() const
{
    auto* owner = static_cast<TBrakvelColumns*>(Collection());
    return owner ? owner->Grid : nullptr;
}

bool TBrakvelColumn::GetGridIndex(int& index) const
{
    const TBrakvelCustomGrid* grid = Grid();
    if (!grid)
        return false;
    for (std::size_t i = 0; i < grid->VisibleColumns.size(); ++i)
        if (grid->VisibleColumns[i] == this) {
            index = static_cast<int>(i);
            return true;
        }
    return false;
}

void TBrakvelColumn::InvalidateHeader()
{
    int index = 0;
    if (GetGridIndex(index))
        Grid()->InvalidateCell(index, 0);
}

void TBrakvelColumn::SetCaption(const QString& value)
{
    if (value == caption)
        return;
    caption = value;
    InvalidateHeader();
}

void TBrakvelColumn::SetAutoSize(bool value)
{
    if (value == autoSize)
        return;
    if (value) {
        autoStretch = false;
        Changed(true);
    }
    autoSize = value;
}

void TBrakvelColumn::SetAutoStretch(bool value)
{
    if (value == autoStretch)
        return;
    if (value)
        for (int i = 0; i < Collection()->Count(); ++i)
            static_cast<TBrakvelColumn*>(Collection()->ItemAt(i))->autoStretch = false;
    autoStretch = value;
}

void TBrakvelColumn::SetDirectionVertical(bool value)
{
    if (value == directionVertical)
        return;
    directionVertical = value;
    InvalidateHeader();
}

void TBrakvelColumn::SetHeaderAlignment(ui::TAlignment value)
{
    if (value == headerAlignment)
        return;
    headerAlignment = value;
    InvalidateHeader();
}

void TBrakvelColumn::SetMinWidth(std::uint16_t value)
{
    minWidth = value;
    int index = 0;
    if (autoSize && GetGridIndex(index) && index < Grid()->ColCount() && Grid()->GetColWidth(index) < value)
        Grid()->SetColWidth(index, value);
}

void TBrakvelColumn::SetTextAlignment(ui::TAlignment value)
{
    if (value == textAlignment)
        return;
    textAlignment = value;
    int index = 0;
    if (GetGridIndex(index))
        Grid()->InvalidateCol(index);
}

void TBrakvelColumn::SetVisible(bool value)
{
    if (value == visible)
        return;
    visible = value;
    Changed(true);
}

void TBrakvelColumn::SetWidth(std::int32_t value)
{
    width = value;
    int index = 0;
    if (GetGridIndex(index) && index < Grid()->ColCount())
        Grid()->SetColWidth(index, value);
}

QString TBrakvelColumn::GetDisplayName() const
{
    return caption.isEmpty() ? rtl::TCollectionItem::GetDisplayName() : caption;
}

TBrakvelColumn* TBrakvelColumns::Add(const QString& caption, void* data)
{
    TBrakvelColumn* column = TCollection::Add();
    if (caption.isEmpty())
        column->SetCaption(QStringLiteral("C%1").arg(CaptionCounter++));
    else
        column->SetCaption(caption);
    column->Data = data;
    if (Grid)
        Grid->UpdateScrollBars();
    return column;
}

TBrakvelColumns::~TBrakvelColumns()
{
    BeginUpdate();
    Clear();
}

int TBrakvelColumns::Remove(TBrakvelColumn* column)
{
    const int index = IndexOf(column);
    if (index >= 0)
        delete column;
    return index;
}

int TBrakvelColumns::TotalVisibleWidth() const
{
    int total = 0;
    for (int i = 0; i < Count(); ++i)
        if (GetItem(i)->Visible())
            total += GetItem(i)->Width();
    return total;
}

void TBrakvelColumns::Update(rtl::TCollectionItem* item)
{
    if (Grid && !Grid->ComponentState.Contains(csLoading) && !item)
        Grid->ColumnsUpdated();
}

} // namespace bkv::controls::grids
