#pragma once
#include "platform/rtl/RtlObject.h"

#include <cstdint>

class TDefParameter;
class TScadaGroupItem;

// The value columns an exported parameter can have. The number is the bit in an entry's flags,
// the column kind the export task takes and, plus 10, the id of its check-box column.
enum TExpColumnKind : std::uint8_t { ckAvg = 0, ckSum = 1, ckSample = 2, ckMin = 3, ckMax = 4, ckPtsAsIs = 5 };
constexpr int ExpColumnKindCount = 6;

constexpr std::uint8_t ExpKindBit(int kind)
{
    return static_cast<std::uint8_t>(1u << kind);
}

// One parameter of a group on its way to an export: offered (numbered from 1) or chosen (0).
struct TExpParEntry : public rtl::TObject {
    std::int32_t Number = 0;
    const TDefParameter* ParDef = nullptr;
    TScadaGroupItem* Group = nullptr;
    std::uint8_t Flags = 0;

    bool Has(int kind) const { return (Flags & ExpKindBit(kind)) != 0; }
};

// A stored export row keeps the kinds in bits of its own; points as they are is never stored and
// bits the row has beyond these are ignored.
std::int32_t ExpFlagsToRowFlags(std::uint8_t flags);
std::uint8_t RowFlagsToExpFlags(std::int32_t rowFlags);
