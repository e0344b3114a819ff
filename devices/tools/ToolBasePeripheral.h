#pragma once
#include "foundation/BaseListItem.h"

#include <cstdint>

// A device behind one of a controller's interfaces. Its list ID is `Kind` x 65536 + `Index`.
class TTool_BasePeripheral : public TBaseListItem {
public:
    explicit TTool_BasePeripheral(std::uint16_t index) : Index(index) { UpdateID(); }

    void SetKind(std::uint16_t kind)
    {
        Kind = kind;
        UpdateID();
    }

    // Its place in the controller's table: the index of its property reads.
    const std::uint16_t Index;
    std::uint16_t Kind = 0;
    // The bus number of the interface it hangs on.
    std::uint16_t InterfaceNr = 0;

private:
    void UpdateID() { ID = static_cast<std::int32_t>((std::uint32_t(Kind) << 16) | Index); }
};
