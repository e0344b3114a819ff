#pragma once
#include "platform/rtl/Collection.h"
#include "platform/ui/VclTypes.h"

#include <QString>

#include <cstdint>

namespace bkv::controls::grids {

class TBrakvelCustomGrid;

enum TEditStyle { esEdit, esCheckBox, esEditPickList, esPickList, esEllipsis, esBrakvelControl };

// One column of the owner-drawn grid: caption, alignments, editor style, the application's
// identifiers and the width rules. Setters repaint or re-lay out only on a real change.
class TBrakvelColumn : public rtl::TCollectionItem {
public:
    // Takes the owning grid's DefaultColWidth as its width.
    explicit TBrakvelColumn(rtl::TCollectionBase* collection);
    ~TBrakvelColumn() override;

    bool AllowSorting = false;
    std::int32_t ColumnID = 0;
    TEditStyle EditStyle = esEdit;
    // The editor's maximum text length; -1 makes the cells refuse modification.
    std::int32_t MaxLength = 0;
    std::int32_t TextID = 0;
    void* Data = nullptr; // the application's; never dereferenced here

    const QString& Caption() const { return caption; }
    void SetCaption(const QString& value);
    bool AutoSize() const { return autoSize; }
    // Switching it on stops the column stretching and lays the grid out again.
    void SetAutoSize(bool value);
    bool AutoStretch() const { return autoStretch; }
    // At most one column stretches: switching it on clears it on every other column.
    void SetAutoStretch(bool value);
    bool DirectionVertical() const { return directionVertical; }
    void SetDirectionVertical(bool value);
    ui::TAlignment HeaderAlignment() const { return headerAlignment; }
    void SetHeaderAlignment(ui::TAlignment value);
    std::uint16_t MinWidth() const { return minWidth; }
    // Widens an auto-sized column that is narrower than the new minimum.
    void SetMinWidth(std::uint16_t value);
    ui::TAlignment TextAlignment() const { return textAlignment; }
    void SetTextAlignment(ui::TAlignment value);
    bool Visible() const { return visible; }
    void SetVisible(bool value);
    std::int32_t Width() const { return width; }
    void SetWidth(std::int32_t value);

    QString GetDisplayName() const override;
    TBrakvelCustomGrid* Grid() const;
    // The column's index among the grid's visible columns.
    bool GetGridIndex(int& index) const;
    void InvalidateHeader();

private:
    QString caption;
    bool autoSize = false;
    bool autoStretch = false;
    bool directionVertical = false;
    ui::TAlignment headerAlignment = ui::taLeftJustify;
    std::uint16_t minWidth = 0;
    ui::TAlignment textAlignment = ui::taLeftJustify;
    bool visible = true;
    std::int32_t width = 0;
};

// The columns of one grid; a change of the collection reaches the grid's ColumnsUpdated.
class TBrakvelColumns : public rtl::TCollection<TBrakvelColumn> {
public:
    explicit TBrakvelColumns(TBrakvelCustomGrid* grid) : Grid(grid) {}
    // Frees the columns while the collection can still name its grid, without change reports.
    ~TBrakvelColumns() override;

    TBrakvelCustomGrid* const Grid;
    std::int16_t CaptionCounter = 0;

    // Appends a column; an empty caption becomes "C" and the next counter value.
    TBrakvelColumn* Add(const QString& caption, void* data);
    // Frees the column; its former index, or -1 when it is not here.
    int Remove(TBrakvelColumn* column);
    int TotalVisibleWidth() const;

protected:
    void Update(rtl::TCollectionItem* item) override;
};

} // namespace bkv::controls::grids
