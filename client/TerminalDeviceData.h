#pragma once
#include "client/BaseDeviceData.h"
#include "platform/rtl/DateTime.h"

#include <memory>

// Whether devices of this type can be calibrated.
bool IsCalibratableType(std::uint16_t type);

// One CAN terminal of the replica with the devices on its bus.
class TTerminalDeviceData : public TBaseDeviceData {
public:
    // Members of `Flags`.
    static constexpr int FlagStatus0 = 0;      // status bit of the terminal record
    static constexpr int FlagStatus1 = 1;      // status bit of the 'c'43 record
    static constexpr int FlagCameOnline = 2;   // set while the change to state 3 is told
    static constexpr int FlagWentOffline = 3;  // set while a change away from state 3 is told
    static constexpr int FlagBus = 4;          // bus flag
    static constexpr int FlagStatus5 = 5;      // status bit of the terminal record
    static constexpr int FlagActiveAlarms = 6; // kept only while the terminal is online
    static constexpr int FlagAlarmOverflow = 7;

    static constexpr std::uint8_t Bit(int member) { return static_cast<std::uint8_t>(1u << member); }

    // Connection states.
    static constexpr std::int32_t StateAbsent = 1;
    static constexpr std::int32_t StateUnreachable = 2;
    static constexpr std::int32_t StateOnline = 3;

    TTerminalDeviceData();

    std::int32_t ConnectionState = 0;
    std::unique_ptr<TDevicesList> Devices;
    std::uint8_t Flags = 0;
    std::uint16_t Property = 0;
    std::uint16_t AddressKind = 0; // 0 numeric address, 1 host text
    std::uint16_t AddressPort = 0;
    std::uint32_t AddressValue = 0;
    QString HostText;
    std::uint16_t HostPort = 0;
    rtl::TDateTime DeviceTime = 0;
    rtl::TDateTime DeviceTime2 = 0;
    rtl::TDateTime DeviceTime3 = 0;
    rtl::TDateTime ReceiveTime = 0;
    // The tick at the same moment: the terminal's clocks run on from their report by the tick,
    // which a PC clock set for summer time does not move.
    std::uint32_t ReceiveTick = 0;
    std::uint16_t Word5 = 0;
    std::uint16_t Word6 = 0;
    std::uint32_t StatusWord = 0;
    std::uint16_t Limit = 0;

    bool HasFlag(int member) const { return (Flags & Bit(member)) != 0; }
    // Member 6 is dropped unless the terminal is online; a change report when the set differs.
    void SetFlags(std::uint8_t flags);
    // Sets or clears one member with a change report when it differs.
    void ChangeFlag(int member, bool on);
    // Observers of the replica see member 2 (now online) or 3 (no longer online) while they are
    // told of the change; both are clear again afterwards.
    void SetConnectionState(std::int32_t state);

    // The terminal's times were received now.
    void NoteReceived();
    // The terminal's clocks as they run now, from the times last reported.
    rtl::TDateTime GetDeviceTime() const;
    rtl::TDateTime GetDeviceTime2() const;

    static bool IsCalibratable(const TBaseDeviceData* record);
    // The highest raw value the terminal's firmware takes; 0 unless it is online in state 3.
    std::uint16_t ComputeLimit() const;

    // Command 25 to the terminal; when done its device list is emptied.
    bool DeviceAction1() override;
    // Command 21; when done the bus flag is set.
    bool DeviceAction2() override;
    // Switches the bus flag: command 20 clears it, command 22 sets it.
    bool DeviceAction3() override;
    // Take the terminal out of service at the server (protocol 141 and above).
    bool SetAbsent();
    bool SetUnreachable();

private:
    bool SendOutOfService(std::uint8_t kind, std::int32_t newState);
};
