#pragma once
#include "client/SourceIndexedList.h"

#include <cstdint>

// A link parameter's current target: where the value of the parameter (group, ParID) points.
struct TLinkByValue {
    std::uint32_t Group = 0;
    std::uint32_t ParID = 0;
    std::uint32_t Kind = 0; // 0 link in, 1 link out; implementations use further kinds
    std::uint32_t TargetAddress = 0;
    std::uint16_t TargetParNumber = 0;
};

// A link to a parameter number of the terminal itself has no address. It is kept packed, so entries
// stay comparable by (address, parameter number): the address becomes 0x0122_00HH with HH the
// parameter number's high byte, which keeps only its low byte. Addresses with a high half stay.
constexpr std::uint32_t LocalLinkMarker = 290;
void PackLocalLinkAddress(std::uint32_t& address, std::uint16_t& parNumber);
void UnpackLocalLinkAddress(std::uint32_t& address, std::uint16_t& parNumber);

// The links by value of one terminal, owned as plain records: by target (the list's order) and by
// source (view 1).
class TLinkByValueList : public TSourceIndexedList<TLinkByValue> {
public:
    std::int32_t Compare(void* a, void* b) override { return CompareTargets(a, b); }
    std::int32_t CompareTargets(void* a, void* b);

    TLinkByValue* FindLink(std::uint32_t group, std::uint32_t parId) { return FindSource(group, parId); }
    // The first entry (in target order) pointing at that target, with its position there; the
    // following entries may point at it too.
    TLinkByValue* FindByTarget(std::uint32_t address, std::uint16_t parNumber, std::int32_t& position);
    TLinkByValue* GetItem(std::int32_t index) const { return static_cast<TLinkByValue*>(Get(index)); }

    // Packs the target; an entry of (group, ParID) takes a new target and moves (its kind stays),
    // a missing one is added.
    void SetLink(std::uint32_t group, std::uint32_t parId, std::uint16_t parNumber, std::uint32_t address,
                 std::uint32_t kind);
    void RemoveLink(std::uint32_t group, std::uint32_t parId);
};
