/*
 * Applies a device's status bits as one change and sets a new device list's starting state.
 */
#include "client/BaseDeviceData.h"

void TBaseDeviceData::SetDeviceFlags(std::uint8_t flags)
{
    const bool online = (flags & 0x01) != 0;
    const bool bit2 = (flags & 0x04) != 0;
    const bool high = (flags & 0x80) != 0;
    if (online == Online && bit2 == FlagBit2 && high == FlagHigh)
        return;
    // All three are stored before the single report.
    Online = online;
    FlagBit2 = bit2;
    FlagHigh = high;
    Changed();
}

TDevicesList::TDevicesList()
{
    Valid = false;
    Changed = true;
}
