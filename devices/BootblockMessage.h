#pragma once
#include <QByteArray>
#include <cstdint>

// What a boot-block write changes in a device: the values whose bit is in `Mask` (1 device type,
// 2 serial number, 4 hardware version, 8 address) are taken, the others are sent as zero.
struct TBootblockWrite {
    static constexpr std::uint32_t DeviceTypeBit = 1;
    static constexpr std::uint32_t SerialBit = 2;
    static constexpr std::uint32_t HardwareBit = 4;
    static constexpr std::uint32_t AddressBit = 8;

    std::uint16_t Terminal = 0;
    std::uint16_t Address = 0; // the device's address word
    std::uint32_t Mask = 0;
    std::uint16_t DeviceType = 0;
    std::uint32_t Serial = 0;
    std::uint16_t Hardware = 0;
    std::uint8_t NewAddress = 0;
};

// 'B'20: 25 bytes from protocol 140 on (a 32-bit terminal number), 23 bytes before.
QByteArray BootblockMessage(const TBootblockWrite& write, std::uint16_t protocol);
