#pragma once
#include "platform/sys/MessageTarget.h"

#include <cstdint>

// The numbers a desktop speaks in: its messages and the ids of the views it hosts.
namespace desktop {

constexpr unsigned App(unsigned n)
{
    return sys::WM_APP + n;
}

// The form type of a desktop form.
constexpr std::uint16_t DesktopFormType = 6;
constexpr std::int32_t ClockView = 200;
constexpr std::int32_t GraphView = 201;
constexpr std::int32_t TableView = 202;
constexpr std::int32_t AlarmsView = 203;
constexpr std::int32_t VisualView = 204;

} // namespace desktop
