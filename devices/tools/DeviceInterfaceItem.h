#pragma once
#include "foundation/BaseListItem.h"

#include <cstdint>

// One peripheral interface of a controller (a serial port, a CAN bus, an MP-Bus, DALI) as its
// interface table describes it. The list item's `ID` is the interface's bus number.
class TDeviceInterfaceItem : public TBaseListItem {
public:
    // `HardwareType` values.
    static constexpr std::uint16_t HardwareRS485 = 1;
    static constexpr std::uint16_t HardwareCAN = 2;
    static constexpr std::uint16_t HardwareMPBus = 3;
    static constexpr std::uint16_t HardwareRS232 = 4;
    static constexpr std::uint16_t HardwareRS232Galvanic = 5;
    static constexpr std::uint16_t HardwareDALI = 10;
    static constexpr std::uint16_t NoLabel = 0xFFFF;

    std::uint32_t BusNo() const { return static_cast<std::uint32_t>(ID); }
    void SetBusNo(std::uint32_t busNo) { ID = static_cast<std::int32_t>(busNo); }
    // A serial interface has line settings of its own.
    bool IsSerial() const;

    std::uint16_t HardwareNo = 0;
    std::uint16_t HardwareType = 0;
    std::uint16_t LabelID = NoLabel;
    std::uint16_t InterfaceType = 0;
    std::uint16_t ListIndex = 0;
    std::uint32_t BaudRate = 0;
    std::uint16_t DataBits = 0;
    std::uint16_t Parity = 0;
    std::uint16_t StopBits = 0;
};

// Bits per second of a serial port's baud code; 0 for an unknown code.
std::uint32_t BaudRateOfCode(std::uint16_t code);
