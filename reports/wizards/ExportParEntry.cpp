/*
 * Translates an entry's kind flags to a stored row's bits and back, both through one table.
 */
#include "reports/wizards/ExportParEntry.h"

namespace {

struct TRowBit {
    TExpColumnKind Kind;
    std::int32_t Bit;
};

// The two layouts differ: average and sample are 0x01 | 0x04 = 0x05 in an entry but 0x02 | 0x01 =
// 0x03 in a row.
constexpr TRowBit RowBits[] = {{ckAvg, 0x02}, {ckSum, 0x04}, {ckSample, 0x01}, {ckMin, 0x08}, {ckMax, 0x10}};

} // namespace

std::int32_t ExpFlagsToRowFlags(std::uint8_t flags)
{
    std::int32_t row = 0;
    for (const TRowBit& bit : RowBits)
        if (flags & ExpKindBit(bit.Kind))
            row |= bit.Bit;
    return row;
}

std::uint8_t RowFlagsToExpFlags(std::int32_t rowFlags)
{
    std::uint8_t flags = 0;
    for (const TRowBit& bit : RowBits)
        if (rowFlags & bit.Bit)
            flags |= ExpKindBit(bit.Kind);
    return flags;
}
