#pragma once
#include "platform/rtl/Collection.h"
#include "platform/ui/VclTypes.h"

#include <QString>

class TVuskDrawGrid;
class TVuskGridColumns;

// What the in-place editor offers in a column's cells.
enum TColumnEditControl {
    cecText, cecComboBox, cecListBox, cecCustomDropDown, cecEllipsis, cecVariant, cecCheckBox, cecVariantEnum,
    cecBrakvelControl,
};

// One column of the data grid: header caption, alignments, width rules, the application's
// identifier and the editor kind of its cells. Only visible columns take part in the grid.
class TVuskColumn : public rtl::TCollectionItem {
public:
    explicit TVuskColumn(rtl::TCollectionBase* collection);

    QString GetDisplayName() const override;
    void Assign(const rtl::TCollectionItem& source) override;

    bool AllowSorting = false;
    int ColumnID = 0;
    TColumnEditControl EditControl = cecText;
    int MaxLength = 0;
    int TextID = 0;

    bool AutoSize() const { return autoSize; }
    // True clears this column's stretch and rebuilds the grid's columns.
    void SetAutoSize(bool value);
    bool AutoStretch() const { return autoStretch; }
    // True takes the stretch from every other column of the collection.
    void SetAutoStretch(bool value);
    const QString& Caption() const { return caption; }
    void SetCaption(const QString& value);
    ui::TAlignment HeaderAlignment() const { return headerAlignment; }
    void SetHeaderAlignment(ui::TAlignment value);
    ui::TAlignment TextAlignment() const { return textAlignment; }
    void SetTextAlignment(ui::TAlignment value);
    bool Visible() const { return visible; }
    void SetVisible(bool value);
    int Width() const { return width; }
    // Always stored, and handed to the grid while the column is shown.
    void SetWidth(int value);

    // The grid column that shows this column; false while it is hidden or not listed yet.
    bool GetGridIndex(int& index) const;
    void MakeCurrent();
    void InvalidateHeader();
    TVuskDrawGrid* Grid() const;

private:
    bool autoSize = false;
    bool autoStretch = false;
    QString caption;
    ui::TAlignment headerAlignment = ui::taLeftJustify;
    ui::TAlignment textAlignment = ui::taLeftJustify;
    bool visible = true;
    int width = 64;
};

// The data grid's columns; changes of the whole collection rebuild the grid's visible columns.
class TVuskGridColumns : public rtl::TCollection<TVuskColumn> {
public:
    explicit TVuskGridColumns(TVuskDrawGrid* grid) : grid(grid) {}

    TVuskDrawGrid* Grid() const { return grid; }
    // Frees the column when it belongs here; its former index or -1.
    int Remove(TVuskColumn* column);
    // Replaces the columns by copies of another collection's.
    void Assign(const TVuskGridColumns& source);

protected:
    void Update(rtl::TCollectionItem* item) override;

private:
    TVuskDrawGrid* grid;
};
