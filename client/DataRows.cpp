#include "client/DataRows.h"

#include "platform/rtl/Exceptions.h"

#include <cmath>
#include <cstring>
#include <new>
#include <stdexcept>

double TDataCell::AsDouble() const
{
    double value;
    std::memcpy(&value, Value.data(), sizeof value);
    return value;
}

void SetCellRaw(TDataRow& row, int i, const std::uint8_t* bytes)
{
    if (i < 0 || static_cast<std::size_t>(i) >= row.Cells.size())
        return;
    TDataCell& cell = row.Cells[static_cast<std::size_t>(i)];
    std::memcpy(cell.Value.data(), bytes, cell.Value.size());
    cell.IsSet = 1;
}

void SetCellValue(TDataRow& row, int i, double value)
{
    std::uint8_t bytes[8];
    std::memcpy(bytes, &value, sizeof bytes);
    SetCellRaw(row, i, bytes);
}

void ResizeCells(std::vector<TDataCell>& cells, std::size_t n)
{
    if (n > MaxDataRowCells)
        throw std::length_error("ResizeCells: too many cells");
    try {
        cells.resize(n);
    } catch (const std::bad_alloc&) {
        throw rtl::EOutOfMemory("Out of memory");
    }
}

bool IsAtOrBefore(double t, double limit)
{
    return !std::isnan(t) && !std::isnan(limit) && limit >= t;
}

bool IsNaNCell(const TDataCell& cell)
{
    return cell.IsSet == 1 && std::isnan(cell.AsDouble());
}

TDataRowsList::TDataRowsList() : SpareRow(new TDataRow) {}

TDataRowsList::~TDataRowsList()
{
    delete SpareRow;
    Clear();
}

std::int32_t TDataRowsList::Compare(void* a, void* b)
{
    const double ta = static_cast<TDataRow*>(a)->Time;
    const double tb = static_cast<TDataRow*>(b)->Time;
    if (ta < tb)
        return -1;
    if (ta > tb)
        return 1;
    return 0;
}

void TDataRowsList::Notify(void* item, rtl::TListNotification action)
{
    TSortedList::Notify(item, action);
    if (action == rtl::lnDeleted && item)
        delete static_cast<TDataRow*>(item);
}
