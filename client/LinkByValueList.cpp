#include "client/LinkByValueList.h"

void PackLocalLinkAddress(std::uint32_t& address, std::uint16_t& parNumber)
{
    if ((address >> 16) != 0)
        return;
    address = (LocalLinkMarker << 16) | (parNumber >> 8);
    parNumber &= 0xFF;
}

void UnpackLocalLinkAddress(std::uint32_t& address, std::uint16_t& parNumber)
{
    if ((address >> 16) != LocalLinkMarker)
        return;
    parNumber = static_cast<std::uint16_t>(parNumber + (address & 0xFFFF) * 256);
    address = 0;
}

std::int32_t TLinkByValueList::CompareTargets(void* a, void* b)
{
    const auto* x = static_cast<const TLinkByValue*>(a);
    const auto* y = static_cast<const TLinkByValue*>(b);
    if (const std::int32_t r = Diff32(x->TargetAddress, y->TargetAddress))
        return r;
    return std::int32_t(x->TargetParNumber) - std::int32_t(y->TargetParNumber);
}

TLinkByValue* TLinkByValueList::FindByTarget(std::uint32_t address, std::uint16_t parNumber, std::int32_t& position)
{
    PackLocalLinkAddress(address, parNumber);
    key.TargetAddress = address;
    key.TargetParNumber = parNumber;
    auto* found = static_cast<TLinkByValue*>(Find(&key, 0));
    position = found ? FoundIndex : -1;
    return found;
}

void TLinkByValueList::SetLink(std::uint32_t group, std::uint32_t parId, std::uint16_t parNumber,
                               std::uint32_t address, std::uint32_t kind)
{
    PackLocalLinkAddress(address, parNumber);
    if (TLinkByValue* entry = FindLink(group, parId)) {
        if (entry->TargetAddress == address && entry->TargetParNumber == parNumber)
            return;
        entry->TargetAddress = address;
        entry->TargetParNumber = parNumber;
        Reposition(entry);
        ItemChanged();
        return;
    }
    InsertSorted(new TLinkByValue{group, parId, kind, address, parNumber});
}

void TLinkByValueList::RemoveLink(std::uint32_t group, std::uint32_t parId)
{
    if (TLinkByValue* entry = FindLink(group, parId))
        Remove(entry);
}
