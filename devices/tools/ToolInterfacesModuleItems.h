#pragma once
#include "devices/tools/ToolInterfacesList.h"

// The interfaces of the interfaces module: the controller list's discovery, but a pass keeps the
// items it finds again (their nodes keep showing them) and lets the others go at its end; the
// table's hardware types count only for RS-485, CAN, MP-Bus, RS-232 (plain and galvanic) and 10,
// and no serial settings are read.
class TTool_InterfacesModuleItems : public TTool_InterfacesList {
public:
    using TTool_InterfacesList::TTool_InterfacesList;
    ~TTool_InterfacesModuleItems() override;

    // Empties the list and ends an open pass.
    void Empty();

protected:
    void OpenPass() override;
    void ClosePass() override;
    std::uint16_t HardwareTypeOf(std::uint16_t value) const override;
    bool ReadsSerial(const TDeviceInterfaceItem&) const override { return false; }

private:
    bool refreshing = false;
};
