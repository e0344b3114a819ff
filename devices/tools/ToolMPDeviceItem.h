#pragma once
#include "devices/tools/ToolBasePeripheral.h"

#include <QString>
#include <iterator>

// A device on a controller's MP-Bus, with the values of its property family.
class TTool_MPDeviceItem : public TTool_BasePeripheral {
public:
    static constexpr std::uint16_t MPDeviceKind = 281;
    // The family of the non-actuator devices (high byte of `Kind`), whose `Value16` means nothing.
    static constexpr std::uint8_t SensorFamily = 3;
    static constexpr std::uint16_t Value16Limit = 65500;
    static constexpr std::uint16_t Value8Minimum = 2;

    explicit TTool_MPDeviceItem(std::uint16_t index) : TTool_BasePeripheral(index) { SetKind(MPDeviceKind); }

    bool HasWarning() const
    {
        return ((Kind >> 8) != SensorFamily && Value16 > Value16Limit) || Value8 < Value8Minimum;
    }

    std::uint16_t Serial1 = 0;
    std::uint16_t Serial2 = 0;
    std::uint16_t Serial3 = 0;
    std::uint16_t Serial4 = 0;
    std::uint16_t Value5 = 0;
    std::uint16_t Value6 = 0;
    std::uint16_t DeviceType = 0;
    std::uint16_t Value8 = 0;
    std::uint16_t Value9 = 0;
    std::uint16_t Value10 = 0;
    std::uint16_t Value11 = 0;
    std::uint16_t Value16 = 0;
};

// The kind of MP-Bus device a type code names; "Unknown" for codes it does not know.
inline QString MPDeviceTypeName(std::uint16_t type)
{
    static const char* const Names[] = {"Unknown", "MP", "VAV", "MPL", "EPIV", "EV"};
    return QLatin1String(type < std::size(Names) ? Names[type] : Names[0]);
}
