#pragma once
#include "foundation/SortedList.h"

#include <array>
#include <cstdint>
#include <vector>

// One cell of a logged-data row: a double, or the 8 payload bytes of a tree value node copied
// unchanged. An empty cell has `IsSet` 0 and a zero value; a NaN-coded double is still set.
struct TDataCell {
    std::uint32_t IsSet = 0;
    std::array<std::uint8_t, 8> Value{};

    double AsDouble() const;
};

// One logged moment with one cell per requested parameter.
struct TDataRow {
    double Time = 0; // universal time when it comes from a server reply
    std::vector<TDataCell> Cells;
};

// The most cells a row may have; more raise `std::length_error`.
constexpr std::size_t MaxDataRowCells = 268435455;

void SetCellRaw(TDataRow& row, int i, const std::uint8_t* bytes);
void SetCellValue(TDataRow& row, int i, double value);
// Surplus cells are dropped, new cells are empty. Allocation failure raises `rtl::EOutOfMemory`.
void ResizeCells(std::vector<TDataCell>& cells, std::size_t n);
// True when `limit` is not earlier than `t`; false when either is not a number.
bool IsAtOrBefore(double t, double limit);
// True for a cell that holds a sample whose value is a NaN (an invalid logged value).
bool IsNaNCell(const TDataCell& cell);

// Rows kept in time order. It owns its rows: deleting one frees it, extracting one does not.
class TDataRowsList : public TSortedList {
public:
    TDataRow* SpareRow;

    TDataRowsList();
    ~TDataRowsList() override;

    TDataRow* Row(int index) const { return static_cast<TDataRow*>(Get(index)); }
    std::int32_t Compare(void* a, void* b) override;

protected:
    void Notify(void* item, rtl::TListNotification action) override;
};
