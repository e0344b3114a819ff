#include "devices/BootblockMessage.h"

namespace {

void Put(QByteArray& bytes, int at, std::uint32_t value, int width)
{
    for (int i = 0; i < width; ++i)
        bytes[at + i] = static_cast<char>((value >> (8 * i)) & 0xFF);
}

} // namespace

QByteArray BootblockMessage(const TBootblockWrite& write, std::uint16_t protocol)
{
    const bool wide = protocol >= 140;
    QByteArray m(wide ? 25 : 23, '\0');
    m[0] = 'B';
    m[1] = 20;
    const int terminalWidth = wide ? 4 : 2;
    int at = 6;
    Put(m, at, write.Terminal, terminalWidth);
    at += terminalWidth;
    const auto field = [&](std::uint32_t bit, std::uint32_t value, int width) {
        Put(m, at, (write.Mask & bit) ? value : 0, width);
        at += width;
    };
    Put(m, at, write.Address, 2);
    at += 2;
    Put(m, at, write.Mask, 4);
    at += 4;
    field(TBootblockWrite::DeviceTypeBit, write.DeviceType, 2);
    field(TBootblockWrite::SerialBit, write.Serial, 4);
    field(TBootblockWrite::HardwareBit, write.Hardware, 2);
    field(TBootblockWrite::AddressBit, write.NewAddress, 1);
    return m;
}
