#pragma once
#include "demo/plant/DemoController.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <tuple>
#include <vector>

namespace fake {

// The CAN buses behind the demo terminals: the boards each terminal reports, with their identity,
// and whether the terminal's bus answers. The server's thread reads it while it answers device
// list requests; tests change it from theirs.
class DemoBus {
public:
    static constexpr std::uint8_t NoSubAddress = 255;

    struct Device {
        std::uint8_t address;
        std::uint8_t subAddress = NoSubAddress;
        std::uint8_t type;             // Devices.DeviceType of the bus definitions
        std::uint16_t hardware;        // revision x 100 (DeviceVersions.Version)
        std::uint16_t kernel;          // kernel version x 100
        std::uint16_t application;     // Applications.AT, 0 for none
        std::uint32_t appVersion;      // version x 100 in the high half, the build in the low half
        std::uint32_t serial;
        QString name;
        bool configInvalid = false;    // the configuration must be made valid
        bool present = true;
    };

    DemoBus();

    // The boards of a terminal's bus; none for an unknown terminal.
    std::vector<Device> Devices(std::uint16_t terminal) const;
    bool Knows(std::uint16_t terminal) const;
    // A terminal whose bus is off reports an empty list.
    void SetOnline(std::uint16_t terminal, bool online);
    bool Online(std::uint16_t terminal) const;
    void SetDevices(std::uint16_t terminal, std::vector<Device> devices);

    // The device list answers: the tree form of protocol 141 on (payload and stream) and the short
    // form before (payload only).
    QByteArray TreeList(std::uint16_t terminal) const;
    QByteArray ShortList(std::uint16_t terminal) const;
    // The terminal's memory manager as the 'B'45 tree: its pool of 10,000 bytes in six blocks.
    QByteArray MemoryPool(std::uint16_t terminal) const;

    // Two controllers on terminal 5's bus answer the device tools: A (address 20, firmware 4.23,
    // device type 4, eight register measurements, a function table) and B (address 21, firmware
    // 4.19, controller type 23, measurements in family 0x0116).
    static constexpr std::uint16_t ControllerTerminal = 5;
    static constexpr std::uint8_t ControllerA = 20;
    static constexpr std::uint8_t ControllerB = 21;
    // The controller at that address; null for none.
    DemoController* Controller(std::uint16_t terminal, std::uint8_t address) const;
    // The controller addressed by a bus request ('B'1) and its answer (none: it stays silent);
    // false when the request addresses no controller.
    bool AnswerBusRequest(const QByteArray& payload, std::optional<QByteArray>& answer) const;
    // A write of 1 to segment 1, function 3, PN 7 makes the addressed device's configuration
    // valid again.
    void ApplyDeviceCommand(const QByteArray& payload);
    // A boot-block write to the device at that address word (sub-address in the high byte); mask
    // bits 1 type, 2 serial, 4 hardware revision, 8 address (the sub-address of a board below
    // another, else the bus address). False for no such device.
    bool WriteBootblock(std::uint16_t terminal, std::uint16_t address, std::uint32_t mask, std::uint16_t type,
                        std::uint32_t serial, std::uint16_t hardware, std::uint8_t newAddress);
    // Every other register of a bus device keeps what was written to it (1 until then); the
    // answer to a read or write ('B'1), or a refusal while the device is busy or silent.
    QByteArray AnswerRegister(const QByteArray& payload);
    // The next `count` register requests are answered "busy" (code 11, reason 122/16).
    void SetBusyReplies(int count);
    // A silent device refuses every register request; a silent controller answers nothing at all.
    void SetSilent(std::uint16_t terminal, std::uint8_t address, bool silent);
    // The register as written (segment, function and PN as the request packs them), or none.
    std::optional<std::uint16_t> Register(std::uint16_t terminal, std::uint8_t address, std::uint32_t property,
                                          std::uint16_t index) const;

private:
    void AddControllers();

    std::vector<std::unique_ptr<DemoController>> controllers;

    struct Terminal {
        bool online = true;
        std::vector<Device> devices;
    };
    mutable std::mutex guard;
    std::map<std::uint16_t, Terminal> terminals;
    using RegisterKey = std::tuple<std::uint16_t, std::uint8_t, std::uint32_t, std::uint16_t>;
    std::map<RegisterKey, std::uint16_t> registers;
    std::set<std::pair<std::uint16_t, std::uint8_t>> silent;
    int busyReplies = 0;
};

} // namespace fake
