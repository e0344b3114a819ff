#pragma once
#include "platform/rtl/Color.h"
#include "platform/sys/MessageTarget.h"

#include <cstdint>

namespace rtl {
class TObject;
}

// The messages, record types, grid columns and text ids the definitions window's parts share.

constexpr std::int32_t AlarmsMode = 8;
constexpr std::uint8_t ApplicationChannel = 1;
constexpr std::int32_t ApplicationMode = 3;
constexpr int BrowseState = 0;
constexpr std::int32_t ChangeNotStoredText = 98600;
constexpr std::int16_t ConfirmCaption = 10113;
constexpr std::uint8_t DefinitionsChangedCode = 20;
constexpr std::int32_t DefinitionsLanguage = 1;
constexpr std::int32_t DeviceMode = 5;
constexpr int EditState = 1;
constexpr int FirstTextColumn = 2000;
constexpr int FullOpacity = 255;
constexpr rtl::TColor Grey = 0x808080;
constexpr std::int32_t GroupMode = 7;
constexpr std::uint16_t GroupType = 0;
constexpr std::int16_t QuestionCaption = 10113;
constexpr std::uint16_t SegmentFunctionType = 5;
constexpr std::uint16_t SubApplicationType = 4;
constexpr int VersionEndColumn = 114;
constexpr int VersionStartColumn = 113;
constexpr unsigned WM_CLOSE_VIEW = sys::WM_APP + 504;
// The end of a version range that has none.
constexpr std::uint32_t OpenEnd = 0xFFFFFFFFu;

// A number or a version word kept in a list's object slot.
inline rtl::TObject* NumberObject(std::intptr_t number)
{
    return reinterpret_cast<rtl::TObject*>(number);
}

inline rtl::TObject* WordObject(std::uint32_t word)
{
    return reinterpret_cast<rtl::TObject*>(static_cast<std::uintptr_t>(word));
}
