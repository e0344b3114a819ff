#include "client/NodeDeviceType.h"

#include "client/BaseDeviceData.h"
#include "client/ExBaseDevice.h"
#include "client/TerminalsList.h"
#include "client/VuskClient.h"

namespace {
constexpr std::uint16_t UnknownDeviceType = 0xFFFF;
} // namespace

std::uint16_t GetNodeDeviceType(const TVuskClient* session, std::uint32_t terminal, std::uint16_t nodeAddress)
{
    const TExTerminalDevice* entry = session && session->Terminals ? session->Terminals->FindByID(terminal) : nullptr;
    if (!entry || !entry->SubDevices)
        return UnknownDeviceType;
    for (int i = 0; i < entry->SubDevices->Count(); ++i) {
        const TExBaseDevice* node = entry->GetSubDevice(i);
        if (node && node->GetData() && node->GetData()->Address == nodeAddress)
            return node->GetData()->DeviceType;
    }
    return UnknownDeviceType;
}
