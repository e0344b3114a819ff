#pragma once
#include "model/ParValue3.h"
#include "platform/rtl/Rect.h"

#include <cstdint>

class TDefParameter;
class TGroupPerFormRecordEx;
class TParPerFormRecordEx;
class TScadaGroupImpl;

// Link state bits of a cell's value.
enum TCellLinkFlag : std::uint8_t {
    lfStrategy = 0x02,
    lfReference = 0x04,
    lfRefMissing = 0x08,
    lfReferencedBy = 0x10,
    lfLinkedBy = 0x20,
    lfRefFound = 0x40,
    lfStrategyMissing = 0x80,
};

// Everything the view needs about one cell of the main grid or of a sub-grid. `Grid` keeps the
// grid it was resolved for, so that a cached description never serves a cell of another grid.
struct TCellInfo {
    const void* Grid = nullptr;
    std::int32_t Row = -1;
    std::int32_t Col = -1;
    rtl::TRect ButtonRect;
    bool HasButton = false;
    std::uint8_t LinkFlags = 0;
    bool DrawnValue = false;
    bool TerminalOnline = false;
    bool InGroup = false;
    bool HasValue = false;
    TGroupPerFormRecordEx* GroupRecord = nullptr;
    TParPerFormRecordEx* ParRecord = nullptr;
    const TDefParameter* DefParameter = nullptr;
    bkv::parvalue::TParValue3 Value{};
    TScadaGroupImpl* LinkImpl = nullptr;

    void Assign(const TCellInfo& source) { *this = source; }
    bool Is(const void* grid, int col, int row) const { return Grid == grid && Col == col && Row == row; }
};
