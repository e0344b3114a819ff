#pragma once
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <vector>

namespace fake {

// The RS-485 fan buses of a demo controller as its fan interface properties (0x1500xxxx, one
// index per interface) and the fans' live values (0x1501xxxx) show them: identification, counts,
// settings, the Delta-P guard and the addressing program. While the program addresses (4) or
// converts (7), every 2 s of the bus clock the next fan not yet numbered gets the current fan
// number, segment, cooler number and position, which then move on (past multiples of 32 while
// 0x15000011 is 1); the program ends (0) when no fan is left. 6 skips a number, 5 stops, and the
// program timer 0x15000021 counts down from what was written and stops a running program at 0.
// The controller calls it under its own guard; the store is the controller's.
class DemoFanBus {
public:
    using Clock = std::function<std::chrono::milliseconds()>;
    using Getter = std::function<std::optional<std::uint16_t>(std::uint32_t property, std::uint16_t index)>;
    using Putter = std::function<void(std::uint32_t property, std::uint16_t index, std::uint16_t value, bool writable)>;

    static constexpr std::uint32_t ProgramState = 0x15000004;
    static constexpr std::uint32_t ProgramTimer = 0x15000021;
    static constexpr std::uint32_t Identification = 0x15000018;
    static constexpr std::uint32_t DeltaPState = 0x1500001F;
    static constexpr std::uint32_t Trigger = 0x15000020;
    static constexpr std::uint32_t FanTarget = 0x15010000;
    static constexpr std::uint32_t FanConfig = 0x15010002;
    static constexpr std::chrono::milliseconds StepTime{2000};

    DemoFanBus(Getter get, Putter put);

    // Finds the interfaces in the controller's fan table (flat from 4.20, grouped by 8192 before)
    // and gives them and their fans their properties.
    void Fill(bool flatTable);
    // Brings the program and the timers up to the clock.
    void Advance();
    // A write the controller refuses: a target above 100 %.
    bool Refuses(std::uint32_t property, std::uint16_t value) const;
    // A write the controller took.
    void Written(std::uint32_t property, std::uint16_t index, std::uint16_t value);
    // A live value moves a little with the clock unless the fans are held.
    void Drift(std::uint32_t property, std::uint16_t index, bool held);
    void SetClock(Clock clock);

private:
    struct Interface {
        std::vector<std::uint16_t> fans;
        std::vector<std::uint16_t> unnumbered;
        std::uint16_t running = 0;
        std::chrono::milliseconds nextStep{0};
        bool timerArmed = false;
        std::chrono::milliseconds armedAt{0};
        std::uint16_t armedValue = 0;
    };

    std::uint16_t Reg(std::uint16_t index, std::uint16_t member) const;
    void SetReg(std::uint16_t index, std::uint16_t member, std::uint16_t value);
    void AddInterface(std::uint16_t index, std::uint16_t bus, std::uint16_t type, std::vector<std::uint16_t> fans);
    void AddLiveValues(std::uint16_t fan);
    void NumberNext(std::uint16_t index, Interface& bus);
    void NextFanNumber(std::uint16_t index);
    void End(std::uint16_t index, Interface& bus, std::uint16_t state);

    Getter get;
    Putter put;
    Clock clock;
    std::map<std::uint16_t, Interface> interfaces;
    std::map<std::pair<std::uint32_t, std::uint16_t>, std::uint16_t> liveBase;
};

} // namespace fake
