#pragma once
#include "devices/tools/ToolBasePeripheral.h"

// A fan on one of a controller's RS-485 buses, with the status word the fan list polls.
class TTool_FanItem : public TTool_BasePeripheral {
public:
    static constexpr std::uint16_t FanKind = 277;
    // Status words above this carry a warning; the low 10 bits are the target in tenths of a per cent.
    static constexpr std::uint16_t WarningAbove = 1023;
    static constexpr std::uint16_t TargetMask = 0x3FF;

    explicit TTool_FanItem(std::uint16_t index) : TTool_BasePeripheral(index) { SetKind(FanKind); }

    bool HasWarning() const { return FanStatus > WarningAbove; }
    // The target in whole per cent, half a per cent rounded up.
    int TargetPercent() const { return ((FanStatus & TargetMask) + 5) / 10; }

    std::uint8_t BusAddress = 0;
    std::uint16_t FanNr = 0;
    std::uint16_t SegmentNr = 0;
    std::uint16_t CoolerPos = 0;
    std::uint16_t CoolerNr = 0;
    std::uint16_t FanStatus = 0;
};
