/*
 * Simulates the fan interfaces of a demo controller on top of a property store that it reaches
 * through the getter and putter it is given. Fill finds the interfaces and seeds the store; after
 * that Refuses judges a write and Written carries out what an accepted one sets off. Lasting work,
 * such as a timer, a scan or addressing, is only started there by noting a clock reading, and it
 * stands still until Advance brings it up to the present. What the store does not show, such as
 * fans still to be numbered or undisturbed live values, sits in maps that Fill empties.
 */
#include "demo/plant/DemoFanBus.h"

#include <algorithm>
#include <cmath>

namespace fake {

namespace {

constexpr std::uint32_t Family = 0x15000000;
constexpr std::uint32_t FanNumber = 0x15010001;
// The low 13 bits hold the segment or group, the top three the position: segment 1 at position 2
// is 0x4001.
constexpr std::uint32_t FanPlace = 0x15010003;
constexpr std::uint32_t FanCooler = 0x15010004;
// The low byte is the bus number, the high byte the fan's address.
constexpr std::uint32_t FanBus = 0x15010011;
constexpr std::uint16_t GroupSize = 8192;
constexpr std::uint16_t FlatTableSize = 64;
constexpr std::uint16_t Groups = 8;
// Interface registers (members of 0x1500xxxx).
constexpr std::uint16_t Count = 0x00;
constexpr std::uint16_t Measurements = 0x01;
constexpr std::uint16_t DeviceNo = 0x02;
constexpr std::uint16_t State = 0x04;
constexpr std::uint16_t FanNr = 0x09;
constexpr std::uint16_t Found = 0x0A;
constexpr std::uint16_t TestFan = 0x0B;
constexpr std::uint16_t TestTarget = 0x0C;
constexpr std::uint16_t SwitchFirst = 0x0D;
constexpr std::uint16_t SwitchSecond = 0x0E;
constexpr std::uint16_t ScanStart = 0x0F;
constexpr std::uint16_t Skip32 = 0x11;
constexpr std::uint16_t Segment = 0x12;
constexpr std::uint16_t Cooler = 0x14;
constexpr std::uint16_t Position = 0x16;
constexpr std::uint16_t Positions = 0x17;
constexpr std::uint16_t Timer = 0x21;
// Values written to ProgramState. Defaults, Switching and SkipOne finish within the write, Testing
// lasts until End, and Addressing and Converting are carried on by Advance.
constexpr std::uint16_t Defaults = 1;
constexpr std::uint16_t Testing = 2;
constexpr std::uint16_t Switching = 3;
constexpr std::uint16_t Addressing = 4;
constexpr std::uint16_t Stop = 5;
constexpr std::uint16_t SkipOne = 6;
constexpr std::uint16_t Converting = 7;
constexpr std::uint16_t MaxTarget = 1000;
// The target shares its register with higher bits that must survive a change of target. Ten bits
// reach 1023, so MaxTarget has to be checked separately.
constexpr std::uint16_t TargetBits = 0x3FF;
constexpr std::uint16_t CanSource = 0x8000;
constexpr std::uint16_t AllFans = 0xFFFF;
constexpr std::uint16_t FactoryAddress = 1;
constexpr std::uint16_t FactoryGroup = 1;
// Measurements: number, raw reading, value, gain (thousandths), offset (hundredths).
constexpr std::uint32_t MeasNumber = 0x15020000;
constexpr std::uint32_t MeasValue = 0x15020003;
constexpr std::uint32_t MeasGain = 0x15020004;
constexpr std::uint32_t MeasOffset = 0x15020005;
constexpr std::uint16_t UnitGain = 1000;
constexpr double LowOhm = 107;
constexpr double HighOhm = 138;
constexpr double LowReading = 1000;
constexpr double HighReading = 5000;
constexpr double SwingAmplitude = 400;
constexpr double SwingDecaySeconds = 0.6;
constexpr double SwingPeriodSeconds = 0.5;
constexpr std::chrono::milliseconds TurnTime{15000};
constexpr std::chrono::milliseconds ScanStep{1000};
} // namespace

DemoFanBus::DemoFanBus(Getter getter, Putter putter) : get(std::move(getter)), put(std::move(putter))
{
    SetClock({});
}

// An empty function selects the steady clock, so clock can be called from construction on. Timers,
// scans and programs store absolute readings of it, so a new clock belongs before they start.
void DemoFanBus::SetClock(Clock c)
{
    clock = c ? std::move(c) : Clock([] {
        return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch());
    });
}

// A property the store does not have reads as 0, so callers cannot tell it from a stored 0.
std::uint16_t DemoFanBus::Reg(std::uint16_t index, std::uint16_t member) const
{
    return get(Family + member, index).value_or(0);
}

void DemoFanBus::SetReg(std::uint16_t index, std::uint16_t member, std::uint16_t value)
{
    // Counts, identification and guard state are results of the simulation, so they are stored as
    // not writable.
    const bool writable = member != Count && member != Found &&
                          member != (Identification & 0xFF) && member != (DeltaPState & 0xFF);
    put(Family + member, index, value, writable);
}

// Runs before the other methods have an effect, since most of them look an interface up by index.
// In the flat table an interface's index is its rank among the bus numbers found; in the grouped
// one it is the index of its first fan.
void DemoFanBus::Fill(bool flatTable)
{
    interfaces.clear();
    liveBase.clear();
    targetBase.clear();
    references.clear();
    if (flatTable) {
        std::map<std::uint16_t, std::vector<std::uint16_t>> byBus;
        for (std::uint16_t i = 0; i < FlatTableSize; ++i)
            if (const auto bus = get(FanBus, i))
                byBus[*bus & 0xFF].push_back(i);
        std::uint16_t position = 0;
        // The first bus runs the fans of type 2, the others type 3.
        for (auto& [bus, fans] : byBus) {
            AddInterface(position, bus, position == 0 ? 2 : 3, std::move(fans));
            ++position;
        }
        if (!interfaces.empty())
            AddMeasurements();
        return;
    }
    // Group n starts at n * 8192, so the third has index 16384 and becomes bus 3. A group without
    // a count entry has no interface, while a count of 0 still makes one without fans.
    for (std::uint16_t n = 0; n < Groups; ++n) {
        const auto first = static_cast<std::uint16_t>(n * GroupSize);
        const auto count = get(Family + Count, first);
        if (!count)
            continue;
        std::vector<std::uint16_t> fans;
        for (std::uint16_t k = 0; k < *count; ++k)
            fans.push_back(static_cast<std::uint16_t>(first + k));
        AddInterface(first, n + 1, 3, std::move(fans));
    }
}

void DemoFanBus::AddInterface(std::uint16_t index, std::uint16_t bus, std::uint16_t type,
                              std::vector<std::uint16_t> fans)
{
    struct Default {
        std::uint16_t member, value;
    };
    // Counts, program start values, settings and the guard; what the table already keeps stays.
    const Default defaults[] = {
        {Count, static_cast<std::uint16_t>(fans.size())}, {Measurements, 2}, {DeviceNo, static_cast<std::uint16_t>(bus)},
        {State, 0}, {0x07, 800}, {0x08, 1}, {FanNr, 1}, {Found, 0}, {Skip32, 0}, {Segment, 1}, {0x13, 1},
        {Cooler, 1}, {0x15, 1}, {Position, 1}, {Positions, 6}, {TestFan, 0}, {TestTarget, 0}, {SwitchFirst, 0},
        {SwitchSecond, 0}, {ScanStart, 1},
        {Identification & 0xFF, static_cast<std::uint16_t>((type << 8) | bus)}, {0x19, 10}, {0x1A, 1000},
        {0x1B, 400}, {0x1C, 180}, {0x1D, 0x0001}, {DeltaPState & 0xFF, 0}, {Trigger & 0xFF, 0}, {Timer, 0}};
    // Only absent members are written, so settings already in the store survive another Fill.
    for (const Default& d : defaults)
        if (!get(Family + d.member, index))
            SetReg(index, d.member, d.value);
    for (const std::uint16_t fan : fans)
        AddLiveValues(fan);
    interfaces[index].fans = std::move(fans);
}

// Seeds the fan's readings and remembers each in liveBase, the fixed centre from which Drift and
// RunTest work. The values vary with the fan's place in its group, so fans can be told apart: the
// first gets target bits 560, the second 575.
void DemoFanBus::AddLiveValues(std::uint16_t fan)
{
    const auto base = [&](std::uint32_t property, int value) {
        liveBase[{property, fan}] = static_cast<std::uint16_t>(value);
        put(property, fan, static_cast<std::uint16_t>(value), false);
    };
    const int k = fan % GroupSize;
    // Automatic (function 1) at a target around 60 %; Ebm Papst fans (maker 1) without correction.
    base(FanTarget, (1 << 10) | (560 + 15 * k));
    put(FanConfig, fan, static_cast<std::uint16_t>(1 << 10), true);
    base(0x15010006, 325 + k);
    base(0x15010007, 410 + 7 * k);
    base(0x15010008, 1180 + 20 * k);
    base(0x15010009, 3512 + 40 * k);
    base(0x1501000A, 4120 + 55 * k);
    base(0x1501000B, 0);
    base(0x1501000C, 0);
    base(0x1501000D, 1450);
    base(0x1501000E, 325);
    base(0x1501000F, 420);
}

// Computes from the stored base and not from the last value, so repeated reads within a second
// agree and the value cannot wander off. Properties without a base are left alone.
void DemoFanBus::Drift(std::uint32_t property, std::uint16_t index, bool held)
{
    const auto base = liveBase.find({property, index});
    if (held || base == liveBase.end() || property == 0x1501000B || property == 0x1501000C)
        return;
    // A few steps up and down, one every second.
    const auto step = static_cast<int>(clock().count() / 1000 % 6);
    const int swing = property == FanTarget ? 10 : property == 0x15010008 ? 15 : 1;
    // Steps 0 to 5 give offsets 0, 1, 2, 3, 2, 1 times the swing, so a target of 560 climbs to 590
    // and comes back.
    put(property, index, static_cast<std::uint16_t>(base->second + (step < 3 ? step : 6 - step) * swing), false);
}

bool DemoFanBus::Refuses(std::uint32_t property, std::uint16_t index, std::uint16_t value) const
{
    switch (property) {
    case Family + SwitchFirst:
    // Number 0 means a fan without a number and is refused here too.
    case Family + SwitchSecond: return !HasFanNumber(index, value);
    case Family + Measurements: return value != 0;
    case Family + TestTarget:
    case Family + 0x07:
    case Family + 0x1A:
    case Family + 0x1B: return value > MaxTarget;
    // Only the target bits are judged: 1024 + 1000 passes, 1024 + 1001 does not.
    case FanConfig: return (value & TargetBits) > MaxTarget;
    default: return false;
    }
}

// Expects the value to be in the store already, because RunTest and SwitchFans read their
// parameters back from there. Each branch returns, so a write sets off one reaction at most.
void DemoFanBus::Written(std::uint32_t property, std::uint16_t index, std::uint16_t value)
{
    const auto found = interfaces.find(index);
    if (property == Trigger && found != interfaces.end()) {
        SetReg(index, DeltaPState & 0xFF, value ? CanSource : 0);
        return;
    }
    if (property == ProgramTimer) {
        Interface& bus = interfaces[index];
        // Writing 0 disarms the timer without ending a running program.
        bus.timerArmed = value > 0;
        bus.armedAt = clock();
        bus.armedValue = value;
        return;
    }
    // A change of test fan or target during a test takes effect at once; outside a test RunTest
    // merely puts the fans' own targets again.
    if (found != interfaces.end() && (property == Family + TestFan || property == Family + TestTarget)) {
        RunTest(index, found->second);
        return;
    }
    if (found != interfaces.end() && property == Family + Measurements) {
        found->second.scanning = true;
        found->second.scanStarted = clock();
        return;
    }
    if (property != ProgramState || found == interfaces.end())
        return;
    Interface& bus = found->second;
    switch (value) {
    case Testing:
        bus.testing = true;
        RunTest(index, bus);
        break;
    case Switching:
        SwitchFans(index, bus);
        SetReg(index, State, 0);
        break;
    case Defaults:
        FactoryDefaults(index, bus);
        SetReg(index, State, 0);
        break;
    case Addressing:
    case Converting:
        bus.running = value;
        // Fans that already have a number are queued too, so the whole interface is numbered anew.
        bus.unnumbered = bus.fans;
        bus.nextStep = clock() + StepTime;
        SetReg(index, Found, 0);
        break;
    case SkipOne:
        NextFanNumber(index);
        // The write has replaced the program's state with 6, so the state of the program still
        // running is put back.
        SetReg(index, State, bus.running);
        break;
    case Stop: End(index, bus, 0); break;
    default: break;
    }
}

// Handles the timer before the numbering steps, so a program whose time has run out numbers no
// further fan in the same call.
void DemoFanBus::Advance()
{
    const std::chrono::milliseconds now = clock();
    for (auto& [index, bus] : interfaces) {
        if (bus.timerArmed) {
            // Whole seconds are counted: 3.9 s after writing 10 the timer shows 7. The value is
            // derived from the start each time, so irregular calls add no error.
            const auto elapsed = static_cast<int>((now - bus.armedAt).count() / 1000);
            const int left = std::max(0, bus.armedValue - elapsed);
            SetReg(index, Timer, static_cast<std::uint16_t>(left));
            if (left == 0) {
                bus.timerArmed = false;
                if (bus.running)
                    End(index, bus, 0);
            }
        }
        AdvanceScan(index, bus);
        // Catches up on every step that fell due. Called first 7 s after the start, it numbers
        // three fans, for 2, 4 and 6 s, and leaves the next step at 8 s. End clears running, which
        // stops the loop.
        while (bus.running && now >= bus.nextStep) {
            NumberNext(index, bus);
            bus.nextStep += StepTime;
        }
    }
}

// Gives the first waiting fan the current registers and then moves them on for the next one. The
// registers themselves are the counters, so a value written between two steps applies to the next
// fan.
void DemoFanBus::NumberNext(std::uint16_t index, Interface& bus)
{
    if (bus.unnumbered.empty()) {
        End(index, bus, 0);
        return;
    }
    const std::uint16_t fan = bus.unnumbered.front();
    bus.unnumbered.erase(bus.unnumbered.begin());
    const std::uint16_t position = Reg(index, Position);
    put(FanNumber, fan, Reg(index, FanNr), true);
    put(FanPlace, fan, static_cast<std::uint16_t>((Reg(index, Segment) & 0x1FFF) | (position << 13)), true);
    put(FanCooler, fan, Reg(index, Cooler), true);
    NextFanNumber(index);
    // With six positions the seventh fan starts again at position 1 of the next cooler.
    if (position >= Reg(index, Positions)) {
        SetReg(index, Position, 1);
        SetReg(index, Cooler, static_cast<std::uint16_t>(Reg(index, Cooler) + 1));
    } else {
        SetReg(index, Position, static_cast<std::uint16_t>(position + 1));
    }
    SetReg(index, Found, static_cast<std::uint16_t>(Reg(index, Found) + 1));
    // Must follow the write of the fan's number, or this fan would be missing from the count.
    Recount(index, bus);
    if (bus.unnumbered.empty())
        End(index, bus, 0);
}

// With Skip32 at 1, 31 is followed by 33. Only the number moved to is checked, not one written by
// hand.
void DemoFanBus::NextFanNumber(std::uint16_t index)
{
    auto next = static_cast<std::uint16_t>(Reg(index, FanNr) + 1);
    if (Reg(index, Skip32) == 1 && next % 32 == 0)
        ++next;
    SetReg(index, FanNr, next);
}

void DemoFanBus::End(std::uint16_t index, Interface& bus, std::uint16_t state)
{
    bus.running = 0;
    bus.unnumbered.clear();
    if (bus.testing) {
        // Cleared before RunTest, which then finds no fan under test and restores their own
        // targets.
        bus.testing = false;
        RunTest(index, bus);
    }
    SetReg(index, State, state);
}

// The fans under test run at the test target; the others, and all once the test ends, at their own.
void DemoFanBus::RunTest(std::uint16_t index, const Interface& bus)
{
    for (const std::uint16_t fan : bus.fans) {
        auto& live = liveBase[{FanTarget, fan}];
        // The first call saves the fan's own target and later ones find it there, because emplace
        // does not overwrite. Otherwise a second call would take the test target for the fan's
        // own.
        const auto own = targetBase.emplace(fan, live).first->second;
        // Changing liveBase makes Drift swing around the test target. Own 1584 (1024 + 560) with
        // test target 800 becomes 1824, keeping the upper bits.
        live = Tested(index, bus, fan) ? static_cast<std::uint16_t>((own & ~TargetBits) | Reg(index, TestTarget)) : own;
        put(FanTarget, fan, live, false);
    }
}

// A fan without a number entry matches no chosen number, since an empty optional equals none;
// AllFans still includes it.
bool DemoFanBus::Tested(std::uint16_t index, const Interface& bus, std::uint16_t fan) const
{
    const std::uint16_t chosen = Reg(index, TestFan);
    return bus.testing && (chosen == AllFans || get(FanNumber, fan) == chosen);
}

std::optional<std::uint16_t> DemoFanBus::TestTargetOf(std::uint16_t fan) const
{
    for (const auto& [index, bus] : interfaces)
        if (std::find(bus.fans.begin(), bus.fans.end(), fan) != bus.fans.end() && Tested(index, bus, fan))
            return Reg(index, TestTarget);
    return std::nullopt;
}

bool DemoFanBus::HasFanNumber(std::uint16_t index, std::uint16_t number) const
{
    const auto found = interfaces.find(index);
    if (found == interfaces.end() || number == 0)
        return false;
    for (const std::uint16_t fan : found->second.fans)
        if (get(FanNumber, fan) == number)
            return true;
    return false;
}

// Each fan is read and rewritten once, so a number just swapped is not swapped back. All fans
// sharing a number change together.
void DemoFanBus::SwitchFans(std::uint16_t index, const Interface& bus)
{
    const std::uint16_t first = Reg(index, SwitchFirst);
    const std::uint16_t second = Reg(index, SwitchSecond);
    for (const std::uint16_t fan : bus.fans) {
        const std::uint16_t number = get(FanNumber, fan).value_or(0);
        if (number == first)
            put(FanNumber, fan, second, true);
        else if (number == second)
            put(FanNumber, fan, first, true);
    }
}

// Keeps the bus number and the position: bus 3 becomes 0x0103. The fans stay in bus.fans, where
// addressing finds them again.
void DemoFanBus::FactoryDefaults(std::uint16_t index, const Interface& bus)
{
    for (const std::uint16_t fan : bus.fans) {
        const std::uint16_t busNo = get(FanBus, fan).value_or(0) & 0xFF;
        put(FanBus, fan, static_cast<std::uint16_t>((FactoryAddress << 8) | busNo), false);
        const std::uint16_t place = get(FanPlace, fan).value_or(0);
        put(FanPlace, fan, static_cast<std::uint16_t>((place & ~0x1FFF) | FactoryGroup), true);
        put(FanNumber, fan, 0, true);
    }
    // The table keeps no fans of the interface until they are addressed again.
    Recount(index, bus);
}

void DemoFanBus::Recount(std::uint16_t index, const Interface& bus)
{
    const auto numbered = std::count_if(bus.fans.begin(), bus.fans.end(),
                                        [&](std::uint16_t fan) { return get(FanNumber, fan).value_or(0) != 0; });
    put(Family + Count, index, static_cast<std::uint16_t>(numbered), false);
}

void DemoFanBus::AddMeasurements()
{
    for (std::uint16_t m = 0; m < FanMeasurements; ++m) {
        put(MeasNumber, m, static_cast<std::uint16_t>(m + 1), true);
        put(MeasGain, m, UnitGain, true);
        put(MeasOffset, m, 0, true);
        // Has to exist before Measure, which ignores an index without a reference.
        references[m] = {};
        Measure(MeasurementRaw, m);
    }
}

void DemoFanBus::AdvanceScan(std::uint16_t index, Interface& bus)
{
    if (!bus.scanning)
        return;
    // The first answers half a second after the start, the next ones a second apart.
    const auto found = std::min<long long>(FanMeasurements, (clock() - bus.scanStarted + ScanStep / 2) / ScanStep);
    const std::uint16_t start = Reg(index, ScanStart);
    for (std::uint16_t m = 0; m < found; ++m)
        put(MeasNumber, m, static_cast<std::uint16_t>(start + m), true);
    put(Family + Measurements, index, static_cast<std::uint16_t>(found), true);
    if (found == FanMeasurements)
        bus.scanning = false;
}

// Noting the time starts a fresh swing, even if the same resistance is connected again.
void DemoFanBus::ConnectReference(std::uint16_t index, double ohm)
{
    references[index] = {ohm, clock(), false};
}

// Works out raw reading and value together, so the value always belongs to the raw reading stored
// beside it. Other properties and unknown indexes leave the store untouched.
void DemoFanBus::Measure(std::uint32_t property, std::uint16_t index)
{
    const auto found = references.find(index);
    if ((property != MeasurementRaw && property != MeasValue) || found == references.end())
        return;
    Reference& r = found->second;
    const std::chrono::milliseconds now = clock();
    double ohm = r.ohm;
    std::chrono::milliseconds since = r.since;
    if (ohm == 0) {
        // No resistor of a test's: the two references in turn.
        const long long turns = now / TurnTime;
        ohm = turns % 2 ? HighOhm : LowOhm;
        // The swing starts anew at each change of reference, as if it had just been connected.
        since = turns * TurnTime;
    }
    // A straight line through both references: 122.5 ohm settles at 3000. The swing adds 400 at
    // the start and about -264 after a quarter of a second.
    const double settled = LowReading + (ohm - LowOhm) * (HighReading - LowReading) / (HighOhm - LowOhm);
    const double t = std::chrono::duration<double>(now - since).count();
    const double swing = SwingAmplitude * std::exp(-t / SwingDecaySeconds) * std::cos(2 * M_PI * t / SwingPeriodSeconds);
    // One up, one down, read by read: ten readings in a row average to the settled value.
    if (property == MeasurementRaw)
        r.turn = !r.turn;
    const int raw = static_cast<int>(std::lround(settled + swing)) + (r.turn ? 1 : -1);
    put(MeasurementRaw, index, static_cast<std::uint16_t>(raw), false);
    const double gain = get(MeasGain, index).value_or(UnitGain);
    // The offset is stored unsigned but meant signed: 65486 is -50. Raw 3000 with gain 1100 then
    // gives 3300 - 50 = 3250, and a negative result becomes 0.
    const double offset = static_cast<std::int16_t>(get(MeasOffset, index).value_or(0));
    put(MeasValue, index, static_cast<std::uint16_t>(std::max(0L, std::lround(raw * gain / UnitGain + offset))), false);
}

} // namespace fake
