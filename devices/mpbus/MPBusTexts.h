#pragma once
#include "app/core/VuskCore.h"

#include <QString>
#include <cstdint>

// The text ids the MP-Bus windows use, and their look-up.
namespace mptext {

constexpr std::int32_t BusGroup = 5400;
constexpr std::int32_t StartCommissioning = 5402;
constexpr std::int32_t DeviceGroup = 5403;
constexpr std::int32_t StopCommissioning = 5406;
constexpr std::int32_t RefreshList = 5407;
constexpr std::int32_t Replace = 5408;
constexpr std::int32_t Ok = 1117;
constexpr std::int32_t Cancel = 10111;
constexpr std::int32_t Information = 98510;
constexpr std::int32_t Read = 98523;
constexpr std::int32_t Settings = 98524;
constexpr std::int32_t SerialNo = 98525;
constexpr std::int32_t Defaults = 98537;
constexpr std::int32_t Apply = 98538;
constexpr std::int32_t SerialPrompt = 98544;
constexpr std::int32_t SerialCaption = 98545;
constexpr std::int32_t SerialNotWritten = 98546;
// The driver's state in the header, for the developer.
constexpr std::int32_t DebugDriver = 139440;
constexpr std::int32_t DebugState = 139441;
constexpr std::int32_t DebugDevices = 139442;
constexpr std::int32_t DebugSearch = 139443;

inline QString Text(std::int32_t id)
{
    return VuskCore ? VuskCore->GetText(id) : QString();
}

} // namespace mptext
