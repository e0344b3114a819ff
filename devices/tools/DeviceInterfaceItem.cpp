/*
 * Tells which hardware types are serial ports and turns a baud code into bits per second: code 7
 * gives 19200, code 11 gives 0.
 */
#include "devices/tools/DeviceInterfaceItem.h"

#include <array>

bool TDeviceInterfaceItem::IsSerial() const
{
    return HardwareType == HardwareRS485 || HardwareType == HardwareRS232 || HardwareType == HardwareRS232Galvanic;
}

std::uint32_t BaudRateOfCode(std::uint16_t code)
{
    static constexpr std::array<std::uint32_t, 11> Rates{0, 300, 600, 1200, 2400, 4800, 9600, 19200, 38400, 57600, 115200};
    return code < Rates.size() ? Rates[code] : 0;
}
