#pragma once
#include "foundation/BaseListItem.h"
#include "platform/rtl/List.h"

#include <cstdint>

// One segment function of a terminal; its number is kept in `ID`.
class TParMgr_SF : public TBaseListItem {
public:
    std::uint16_t DefinitionVersion = 0; // version times 100
    std::uint16_t ThirdWord = 0;
    std::uint16_t Flags = 3;             // 3 when the server sends the short record

    std::uint16_t Number() const { return static_cast<std::uint16_t>(ID); }
    bool HasFlag(std::uint16_t mask) const { return (Flags & mask) != 0; }
};

// The stand-in for a segment function a terminal does not have: number 0, versions 0, flags 3.
const TParMgr_SF& DefaultSegmentFunction();

// The segment functions of one terminal in the order the server delivered them; owns its entries.
class TSegmentFunctionsList : public rtl::TList {
public:
    ~TSegmentFunctionsList() override;

    TParMgr_SF* GetItem(int index) const { return static_cast<TParMgr_SF*>(Get(index)); }
    // The first entry with that number, or none.
    TParMgr_SF* FindNumber(std::uint16_t number) const;
    void Append(std::uint16_t number, std::uint16_t version, std::uint16_t third, std::uint16_t flags);

protected:
    void Notify(void* item, rtl::TListNotification action) override;
};
