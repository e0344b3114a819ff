#pragma once
#include <cstdint>

// Shifts the sort positions of a legacy move of the row at `from` to `to`: rows at `from` take
// `to`, the rows between move one place towards `from`.
template <typename Row, typename List>
void ShiftSortIndexes(List& list, std::uint32_t from, std::uint32_t to)
{
    for (int i = 0; i < list.Count(); ++i) {
        auto* row = static_cast<Row*>(list.RecordAt(i));
        const std::uint32_t c = row->SortIndex;
        if (c == from)
            row->SortIndex = static_cast<std::uint16_t>(to);
        else if (from > to && c >= to && c < from)
            row->SortIndex = static_cast<std::uint16_t>(c + 1);
        else if (from < to && c > from && c <= to)
            row->SortIndex = static_cast<std::uint16_t>(c - 1);
    }
}
