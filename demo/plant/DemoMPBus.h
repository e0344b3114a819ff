#pragma once
#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>

namespace fake {

// The MP-Bus of a demo controller as its MP properties (0x19xxxxxx) show it: one driver (index 0)
// for the bus, with its state, counts and device search switch, and the device tables: three
// actuators in family 1 and one device in family 2, which keeps no value 16. Switching the search
// on puts the driver in state 2; 5 s later (bus clock) one more actuator answers in family 1.
// Serial words take any value but 0. The controller calls it under its own guard.
class DemoMPBus {
public:
    using Clock = std::function<std::chrono::milliseconds()>;
    using Getter = std::function<std::optional<std::uint16_t>(std::uint32_t property, std::uint16_t index)>;
    using Putter = std::function<void(std::uint32_t property, std::uint16_t index, std::uint16_t value, bool writable)>;

    static constexpr std::uint32_t DriverId = 0x19000000;
    static constexpr std::uint32_t DeviceCount = 0x19000004;
    static constexpr std::uint32_t ActiveCount = 0x19000005;
    static constexpr std::uint32_t DriverState = 0x19000008;
    static constexpr std::uint32_t Family1 = 0x19010000;
    static constexpr std::uint32_t Family2 = 0x19020000;
    static constexpr std::chrono::milliseconds SearchTime{5000};

    DemoMPBus(Getter get, Putter put);

    // The driver of bus `bus` and its devices; `searchProperty` is the switch the controller's
    // MP-Bus function version asks for.
    void Fill(std::uint16_t bus, std::uint32_t searchProperty);
    void Advance();
    // One more actuator in family 1, at its first free place on bus `busNo`.
    void AddDevice(const std::uint16_t (&serial)[4], std::uint16_t type, std::uint16_t busNo);
    bool Refuses(std::uint32_t property, std::uint16_t value) const;
    void Written(std::uint32_t property, std::uint16_t value);
    void SetClock(Clock clock);

private:
    void PutDevice(std::uint32_t family, std::uint16_t index, const std::uint16_t (&serial)[4], std::uint16_t type,
                   std::uint16_t busNo);
    std::uint16_t FreeIndex(std::uint32_t family) const;

    Getter get;
    Putter put;
    Clock clock;
    std::uint16_t bus = 0;
    std::uint32_t search = 0;
    bool searching = false;
    std::chrono::milliseconds foundAt{0};
};

} // namespace fake
