/*
 * Holds the column settings of the grid and reports their changes to it. A column reaches its grid
 * through the collection that holds it, so the setters also work without a grid. Changes that
 * affect which columns are shown go through Changed(true) to the collection's Update, which asks
 * the grid to rebuild. Smaller changes repaint just the header cell or the column concerned.
 */
#include "controls/VuskColumn.h"

#include "controls/VuskDrawGrid.h"

TVuskColumn::TVuskColumn(rtl::TCollectionBase* collection) : rtl::TCollectionItem(collection)
{
    // Without an owning grid the width stays at 64.
    if (TVuskDrawGrid* grid = Grid())
        width = grid->DefaultColWidth();
}

TVuskDrawGrid* TVuskColumn::Grid() const
{
    const auto* owner = dynamic_cast<const TVuskGridColumns*>(Collection());
    return owner ? owner->Grid() : nullptr;
}

QString TVuskColumn::GetDisplayName() const
{
    return caption.isEmpty() ? rtl::TCollectionItem::GetDisplayName() : caption;
}

void TVuskColumn::Assign(const rtl::TCollectionItem& source)
{
    const auto* other = dynamic_cast<const TVuskColumn*>(&source);
    if (!other) {
        rtl::TCollectionItem::Assign(source);
        return;
    }
    // The fields are copied directly, not through the setters, so the copying causes no repaint or
    // resizing per field. The single Changed(true) at the end reports them together.
    AllowSorting = other->AllowSorting;
    ColumnID = other->ColumnID;
    EditControl = other->EditControl;
    MaxLength = other->MaxLength;
    TextID = other->TextID;
    autoSize = other->autoSize;
    autoStretch = other->autoStretch;
    caption = other->caption;
    headerAlignment = other->headerAlignment;
    textAlignment = other->textAlignment;
    visible = other->visible;
    width = other->width;
    Changed(true);
}

void TVuskColumn::SetAutoSize(bool value)
{
    if (value == autoSize)
        return;
    // Switching off leaves the column at its current width, so there is no change to report.
    if (!value) {
        autoSize = false;
        return;
    }
    autoStretch = false;
    autoSize = true;
    Changed(true);
}

void TVuskColumn::SetAutoStretch(bool value)
{
    if (value == autoStretch)
        return;
    if (value) {
        const auto* owner = static_cast<const TVuskGridColumns*>(Collection());
        for (int i = 0; owner && i < owner->Count(); ++i)
            owner->GetItem(i)->autoStretch = false;
    }
    autoStretch = value;
}

void TVuskColumn::SetCaption(const QString& value)
{
    if (value == caption)
        return;
    caption = value;
    // A column sized to its texts is sized to its head too: another language may need more room.
    if (TVuskDrawGrid* grid = Grid(); grid && autoSize)
        grid->AutoSizeColumn(this);
    InvalidateHeader();
}

void TVuskColumn::SetHeaderAlignment(ui::TAlignment value)
{
    if (value == headerAlignment)
        return;
    headerAlignment = value;
    InvalidateHeader();
}

void TVuskColumn::SetTextAlignment(ui::TAlignment value)
{
    if (value == textAlignment)
        return;
    textAlignment = value;
    int index;
    if (GetGridIndex(index))
        Grid()->InvalidateColumn(index);
}

void TVuskColumn::SetVisible(bool value)
{
    if (value == visible)
        return;
    visible = value;
    Changed(true);
}

void TVuskColumn::SetWidth(int value)
{
    width = value;
    int index;
    if (GetGridIndex(index) && index < Grid()->ColCount())
        Grid()->SetColWidths(index, value);
}

bool TVuskColumn::GetGridIndex(int& index) const
{
    TVuskDrawGrid* grid = Grid();
    if (!grid)
        return false;
    // The result counts shown columns, not collection places. With A, a hidden B and C in the
    // collection, C has index 2 there but grid index 1 here.
    for (int i = 0; i < grid->ColCount(); ++i) {
        if (grid->GetGridColumn(i) == this) {
            index = i;
            return true;
        }
    }
    return false;
}

void TVuskColumn::MakeCurrent()
{
    int index;
    if (GetGridIndex(index))
        Grid()->SetCol(index);
}

void TVuskColumn::InvalidateHeader()
{
    int index;
    if (GetGridIndex(index))
        Grid()->InvalidateCell(index, 0);
}

int TVuskGridColumns::Remove(TVuskColumn* column)
{
    const int index = IndexOf(column);
    if (index >= 0)
        Delete(index);
    return index;
}

void TVuskGridColumns::Assign(const TVuskGridColumns& source)
{
    if (&source == this)
        return;
    BeginUpdate();
    // The destructor closes the update, so it is also closed when copying a column throws.
    struct End {
        TVuskGridColumns* self;
        ~End() { self->EndUpdate(); }
    } end{this};
    Clear();
    for (int i = 0; i < source.Count(); ++i)
        Add()->Assign(*source.GetItem(i));
}

void TVuskGridColumns::Update(rtl::TCollectionItem* item)
{
    // A null item stands for a change of the whole collection; a change that names one column does
    // not rebuild the grid.
    if (grid && !item)
        grid->ColumnsChanged();
}
