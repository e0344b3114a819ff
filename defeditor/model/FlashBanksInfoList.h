#pragma once
#include "defeditor/model/ValueRowsList.h"

#include <QString>

#include <cstdint>

class TDeviceVersionRecord;

// One flash memory bank of a device version.
struct TFlashBankRow {
    std::uint32_t Start = 0;
    std::uint32_t End = 0;
};

// A bank address as the grid shows it: 0x and eight upper-case hex digits.
QString FlashAddressText(std::uint32_t address);

// The flash banks grid: the banks of one device version, ascending by start. Every change writes
// all rows back into the version and stores it; a version has room for eight banks. A refused
// store puts the version's banks back and leaves the row in its edit.
class TFlashBanksInfoList : public TValueRowsList<TFlashBankRow> {
public:
    static constexpr int MaxBanks = 8;

    explicit TFlashBanksInfoList(TVuskDrawGrid* grid) : TValueRowsList(grid) {}

    TDeviceVersionRecord* Version = nullptr;

    // Shows the banks of `version` (null: none).
    void Load(TDeviceVersionRecord* version);

    void CancelItem(void* item) override;
    bool DeleteItem(void* item) override;
    bool NewItem(bool append, int index) override;
    bool PostItem(void* item) override;
    bool EditItem(void* item) override;

private:
    // The place before the first row other than `row` whose start is at least `start`.
    int PlaceOf(std::uint32_t start, const TFlashBankRow* row) const;
    bool StoreBanks();

    TFlashBankRow editCopy;
};
