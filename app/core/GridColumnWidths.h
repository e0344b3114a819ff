#pragma once
#include <cstdint>

// What the stored column widths need of a grid: its columns in collection order (visible or not)
// with their identifiers and widths, and the look-up of a column by identifier. The grid control
// implements it.
class IGridColumnWidths {
public:
    virtual ~IGridColumnWidths() = default;
    virtual int ColumnCount() const = 0;
    virtual std::int32_t ColumnIdentifier(int index) const = 0;
    virtual std::int32_t ColumnWidth(int index) const = 0;
    // Gives the column of that identifier the width; false when no column has it.
    virtual bool SetColumnWidthByIdentifier(std::int32_t identifier, std::int32_t width) = 0;
};

// The widths of grid n of a form, kept as the binary value "GridColWidths<n>" of the form's
// settings key: a version byte 1, then per column its identifier and width (4 bytes each,
// little-endian).
void SaveGridColumnWidths(std::int32_t formId, int n, const IGridColumnWidths& grid);
// Applies the stored widths to the columns they name. A missing value, another version, a value
// that is not binary or a trailing part of a record changes nothing.
void LoadGridColumnWidths(std::int32_t formId, int n, IGridColumnWidths& grid);
