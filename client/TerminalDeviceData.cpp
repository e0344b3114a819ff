/*
 * Keeps the state of one terminal: its flags, its connection state, its running clocks and the raw
 * limit its firmware takes. SetConnectionState moves the flags and the online mark together inside
 * one update of the owning list. NoteReceived stores the tick from which both clock getters count
 * on.
 */
#include "client/TerminalDeviceData.h"

#include "foundation/NotificationList.h"
#include "platform/sys/TickCount.h"

namespace {
constexpr double MillisecondsPerDay = 86400000.0;
} // namespace

bool IsCalibratableType(std::uint16_t type)
{
    switch (type) {
    case 4:
    case 5:
    case 6:
    case 8:
    case 9:
    case 11:
    case 12:
    case 13:
        return true;
    default:
        return false;
    }
}

TTerminalDeviceData::TTerminalDeviceData() : Devices(std::make_unique<TDevicesList>())
{
    Address = TerminalAddress;
}

void TTerminalDeviceData::SetFlags(std::uint8_t flags)
{
    // Offline, 0x41 becomes 0x01. The mask comes before the comparison, so an alarm bit that is
    // dropped causes no change report.
    if (!Online)
        flags &= static_cast<std::uint8_t>(~Bit(FlagActiveAlarms));
    if (flags == Flags)
        return;
    Flags = flags;
    Changed();
}

void TTerminalDeviceData::ChangeFlag(int member, bool on)
{
    const std::uint8_t flags = on ? (Flags | Bit(member)) : (Flags & ~Bit(member));
    if (flags == Flags)
        return;
    Flags = flags;
    Changed();
}

void TTerminalDeviceData::SetConnectionState(std::int32_t state)
{
    if (state == ConnectionState)
        return;
    constexpr std::uint8_t pulses = Bit(FlagCameOnline) | Bit(FlagWentOffline);
    TNotificationList* list = TBaseListItem::Owner;
    bool open = list != nullptr;
    if (open)
        list->BeginUpdate();
    // Going from state 3 to 2 with flags 0x50 shows the observers 0x08 and leaves 0 afterwards.
    try {
        if (state == StateOnline) {
            Flags = static_cast<std::uint8_t>((Flags | Bit(FlagCameOnline)) & ~Bit(FlagWentOffline));
        } else {
            Flags &= static_cast<std::uint8_t>(~(Bit(FlagCameOnline) | Bit(FlagActiveAlarms) | Bit(FlagBus)));
            Flags |= Bit(FlagWentOffline);
        }
        ConnectionState = state;
        Changed();
        SetOnline(state > StateUnreachable);
        // Cleared before EndUpdate, so that an exception thrown by it does not make the handler
        // end the update a second time.
        open = false;
        if (list)
            list->EndUpdate(); // the observers run here and see the pulse
    } catch (...) {
        if (open)
            list->EndUpdate();
        Flags &= static_cast<std::uint8_t>(~pulses);
        throw;
    }
    Flags &= static_cast<std::uint8_t>(~pulses);
}

void TTerminalDeviceData::NoteReceived()
{
    ReceiveTime = rtl::Now();
    ReceiveTick = sys::GetTickCount();
}

rtl::TDateTime TTerminalDeviceData::GetDeviceTime() const
{
    // The unsigned difference survives a wrap of the 32-bit tick: received at 0xFFFFFFF0 and read
    // at 0x10 gives 32 ms.
    return DeviceTime + (sys::GetTickCount() - ReceiveTick) / MillisecondsPerDay;
}

rtl::TDateTime TTerminalDeviceData::GetDeviceTime2() const
{
    return DeviceTime2 + (sys::GetTickCount() - ReceiveTick) / MillisecondsPerDay;
}

bool TTerminalDeviceData::IsCalibratable(const TBaseDeviceData* record)
{
    return record && IsCalibratableType(record->DeviceType);
}

std::uint16_t TTerminalDeviceData::ComputeLimit() const
{
    if (ConnectionState != StateOnline)
        return 0;
    // Tested from the newest generation down, so each test needs only a lower bound: 350 gives
    // 24999, 301 gives 0x3FFF.
    const std::uint16_t generation = FirmwareGeneration();
    if (generation >= 400)
        return DeviceType == 13 ? 0xFFFF : 0x7FFF;
    if (generation >= 302)
        return 24999;
    if (generation >= 300)
        return 0x3FFF;
    return 0;
}
