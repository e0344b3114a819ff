#include "defeditor/model/FlashBanksInfoList.h"

#include "app/core/DeletionQuestion.h"
#include "localdb/DeviceRecords.h"
#include "localdb/SysDB.h"

#include <algorithm>

namespace {

constexpr std::int32_t DeleteBankQuestion = 28796;

} // namespace

QString FlashAddressText(std::uint32_t address)
{
    return QStringLiteral("0x") + QString::number(address, 16).toUpper().rightJustified(8, QLatin1Char('0'));
}

int TFlashBanksInfoList::PlaceOf(std::uint32_t start, const TFlashBankRow* row) const
{
    int place = 0;
    for (int i = 0; i < Count(); ++i) {
        const TFlashBankRow* other = RowAt(i);
        if (other == row)
            continue;
        if (other->Start >= start)
            return place;
        ++place;
    }
    return place;
}

void TFlashBanksInfoList::Load(TDeviceVersionRecord* version)
{
    BeginUpdate();
    Clear();
    Version = version;
    const int count = version ? std::min<int>(version->MemoryAreaCount, MaxBanks) : 0;
    for (int i = 0; i < count; ++i) {
        auto* row = new TFlashBankRow{static_cast<std::uint32_t>(version->AreaStart[i]),
                                      static_cast<std::uint32_t>(version->AreaEnd[i])};
        Insert(PlaceOf(row->Start, nullptr), row);
    }
    if (Grid)
        Grid->SetShowClickNewLine(Count() == 0);
    EndUpdate();
}

bool TFlashBanksInfoList::StoreBanks()
{
    if (!Version)
        return false;
    const std::int16_t count = Version->MemoryAreaCount;
    const auto starts = Version->AreaStart;
    const auto ends = Version->AreaEnd;
    Version->MemoryAreaCount = static_cast<std::int16_t>(Count());
    for (int i = 0; i < Count(); ++i) {
        Version->AreaStart[i] = static_cast<std::int32_t>(RowAt(i)->Start);
        Version->AreaEnd[i] = static_cast<std::int32_t>(RowAt(i)->End);
    }
    if (SysDB->DeviceVersions->SaveItem(Version))
        return true;
    Version->MemoryAreaCount = count;
    Version->AreaStart = starts;
    Version->AreaEnd = ends;
    return false;
}

bool TFlashBanksInfoList::NewItem(bool append, int index)
{
    if (Count() >= MaxBanks)
        return false;
    AddRow(new TFlashBankRow, append, index);
    return true;
}

bool TFlashBanksInfoList::EditItem(void* item)
{
    if (!item)
        return false;
    editCopy = *static_cast<TFlashBankRow*>(item);
    return true;
}

void TFlashBanksInfoList::CancelItem(void* item)
{
    auto* row = static_cast<TFlashBankRow*>(item);
    if (!row || !Grid)
        return;
    if (Grid->EditState() == 1) {
        *row = editCopy;
        InvalidateRowOf(row);
    } else if (Grid->EditState() == 2) {
        Remove(row);
    }
}

bool TFlashBanksInfoList::PostItem(void* item)
{
    auto* row = static_cast<TFlashBankRow*>(item);
    if (!row)
        return true;
    const int current = IndexOf(row);
    if (row->Start >= row->End || current < 0 || current >= MaxBanks)
        return false;
    const int place = PlaceOf(row->Start, row);
    if (place == current) {
        InvalidateRowOf(row);
    } else {
        Move(current, place);
        if (Grid) {
            Grid->InvalidateGrid();
            Grid->SetRow(place + Grid->FixedRows());
        }
    }
    return StoreBanks();
}

bool TFlashBanksInfoList::DeleteItem(void* item)
{
    auto* row = static_cast<TFlashBankRow*>(item);
    const int index = IndexOf(row);
    if (index < 0 ||
        !DeletionConfirmed(DeleteBankQuestion, FlashAddressText(row->Start) + QStringLiteral(" - ") + FlashAddressText(row->End)))
        return false;
    Extract(row);
    if (StoreBanks()) {
        delete row;
        return true;
    }
    Insert(index, row);
    return false;
}
