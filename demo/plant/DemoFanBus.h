#pragma once
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <vector>

namespace fake {

// The RS-485 fan buses of a demo controller as its fan interface properties (0x1500xxxx, one
// index per interface), the fans' live values (0x1501xxxx) and the measurements (0x1502xxxx, one
// index per measurement) show them: identification, counts, settings, the Delta-P guard and the
// programs. The test program (2) runs the test fan (0x1500000B: 0xFFFF all) at the test target
// (0x1500000C); the switch (3) swaps the numbers of the fans named in 0x1500000D/0E, which must be
// numbers of the interface's fans; factory defaults (1) put every fan at address 1 and group 1 and
// empty the interface's fan table, which counts each fan again once addressing gives it a number.
// Writing 0 to the measurement count starts a scan that finds one
// measurement more every second, numbered from 0x1500000F. A measurement's raw reading settles in
// a damped swing on the reference connected to it (1000 at 107 ohm, 5000 at 138 ohm) and turns by
// one on every read; unconnected ones see the two references in turn, 15 s each. While the program addresses (4) or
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
    // A write the controller refuses: a target above 100 %, a switch of a fan number the interface
    // does not have, a measurement count other than 0.
    bool Refuses(std::uint32_t property, std::uint16_t index, std::uint16_t value) const;
    // A write the controller took.
    void Written(std::uint32_t property, std::uint16_t index, std::uint16_t value);
    // A live value moves a little with the clock unless the fans are held.
    void Drift(std::uint32_t property, std::uint16_t index, bool held);
    void SetClock(Clock clock);
    // Brings a measurement's readings up to the clock before a read.
    void Measure(std::uint32_t property, std::uint16_t index);
    // Connects a reference resistor to measurement `index` (0-based); 0 ohm takes it off again.
    void ConnectReference(std::uint16_t index, double ohm);

    // The target (0.1 %) a fan runs at while the test program runs it; none while it runs at its
    // own.
    std::optional<std::uint16_t> TestTargetOf(std::uint16_t fan) const;

    static constexpr std::uint16_t FanMeasurements = 4;
    static constexpr std::uint32_t MeasurementRaw = 0x15020002;

private:
    struct Interface {
        std::vector<std::uint16_t> fans;
        std::vector<std::uint16_t> unnumbered;
        std::uint16_t running = 0;
        std::chrono::milliseconds nextStep{0};
        bool timerArmed = false;
        std::chrono::milliseconds armedAt{0};
        std::uint16_t armedValue = 0;
        bool testing = false;
        bool scanning = false;
        std::chrono::milliseconds scanStarted{0};
    };
    struct Reference {
        double ohm = 0;
        std::chrono::milliseconds since{0};
        bool turn = false;
    };

    std::uint16_t Reg(std::uint16_t index, std::uint16_t member) const;
    void SetReg(std::uint16_t index, std::uint16_t member, std::uint16_t value);
    void AddInterface(std::uint16_t index, std::uint16_t bus, std::uint16_t type, std::vector<std::uint16_t> fans);
    void AddLiveValues(std::uint16_t fan);
    void NumberNext(std::uint16_t index, Interface& bus);
    void NextFanNumber(std::uint16_t index);
    void End(std::uint16_t index, Interface& bus, std::uint16_t state);
    void RunTest(std::uint16_t index, const Interface& bus);
    bool Tested(std::uint16_t index, const Interface& bus, std::uint16_t fan) const;
    void SwitchFans(std::uint16_t index, const Interface& bus);
    void FactoryDefaults(std::uint16_t index, const Interface& bus);
    // The interface's fan count: the fans of its table that have a number.
    void Recount(std::uint16_t index, const Interface& bus);
    bool HasFanNumber(std::uint16_t index, std::uint16_t number) const;
    void AddMeasurements();
    void AdvanceScan(std::uint16_t index, Interface& bus);

    Getter get;
    Putter put;
    Clock clock;
    std::map<std::uint16_t, Interface> interfaces;
    std::map<std::pair<std::uint32_t, std::uint16_t>, std::uint16_t> liveBase;
    std::map<std::uint16_t, std::uint16_t> targetBase;
    std::map<std::uint16_t, Reference> references;
};

} // namespace fake
