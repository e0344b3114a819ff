/*
 * Describes a climate chamber as fixed terminals and groups, and computes their values from the
 * time alone, so the same moment gives the same sample again. Groups stores each instance in the
 * group's offset, and Value reads it back to set sister groups apart. DemoPlant adds these lists
 * to its own and hands over to Value for the terminals that IsChamberTerminal accepts. Value knows
 * nothing of missing samples: a caller has to ask InMinuteGap and MarkedMissing itself.
 */
#include "demo/plant/DemoPhytotron.h"

#include <cmath>
#include <numbers>

namespace fake::phytotron {

namespace {

// The group definitions of the chamber's device kinds that only the chamber has.
enum : std::uint32_t {
    LightChannel = 2253,
    Volume = 2004,
    Pulses = 2003,
    HeatExchanger = 2028,
    Recirculation = 473,
    HeatMeter = 637,
    Humidifier = 2291,
    Meteo = 924,
    WaterTank = 618,
};

double MinuteOfDay(double time)
{
    // Rounding absorbs the error of a day fraction held in a double, which the exact comparisons
    // in MarkedMissing rely on. The last half minute of a day gives 1440, not 0.
    return std::round((time - std::floor(time)) * 1440);
}

double Curve(double time)
{
    // Runs from -1 at 05:00 to 1 at 17:00, twelve hours later.
    return -std::cos(2 * std::numbers::pi * (time - std::floor(time) - 5.0 / 24));
}

double Round(double v, double step)
{
    return std::round(v / step) * step;
}

} // namespace

std::vector<DemoPlant::Terminal> Terminals()
{
    return {{ChamberTerminal, QStringLiteral("Fytotron F202"), 2, 1, 2, 100},
            {TankTerminal, QStringLiteral("Fytotron water"), 2, 1, 2, 100},
            {MeteoTerminal, QStringLiteral("Meteo"), 2, 1, 2, 100}};
}

std::vector<DemoPlant::Group> Groups()
{
    // The instance of a group is its index + 1: the low half of its offset.
    std::vector<DemoPlant::Group> groups;
    // Ids follow the order of the add calls, across all three terminals: the tanks get 127 to 137
    // and the meteo station 138. A group inserted in between shifts the ids after it.
    std::uint32_t id = 100;
    const auto add = [&](std::uint16_t terminal, std::uint32_t definition, std::uint32_t instance, const QString& label) {
        groups.push_back({terminal, id++, definition, instance - 1, label});
    };
    add(ChamberTerminal, DemoPlant::HumidityGroup, 1, QStringLiteral("Meetbox 1"));
    add(ChamberTerminal, DemoPlant::HumidityGroup, 2, QStringLiteral("Meetbox 2"));
    // Here this definition is a light control: Value answers 1 while the lights are on and 0
    // otherwise.
    add(ChamberTerminal, DemoPlant::WaterGroup, 1, QStringLiteral("Lichtregeling 1"));
    add(ChamberTerminal, DemoPlant::WaterGroup, 2, QStringLiteral("Lichtregeling 2"));
    for (std::uint32_t k = 1; k <= 4; ++k)
        add(ChamberTerminal, LightChannel, k, QStringLiteral("Lichtkanaal %1").arg(k));
    add(ChamberTerminal, Volume, 1, QStringLiteral("Condensaat"));
    add(ChamberTerminal, Volume, 2, QStringLiteral("CO2 volume"));
    add(ChamberTerminal, Pulses, 1, QStringLiteral("CO2 pulsen"));
    for (std::uint32_t k = 1; k <= 6; ++k)
        add(ChamberTerminal, HeatExchanger, k, QStringLiteral("Warmtewisselaar %1").arg(k));
    add(ChamberTerminal, Recirculation, 1, QStringLiteral("Recirculatie"));
    add(ChamberTerminal, DemoPlant::ClimateModeGroup, 1, QStringLiteral("Klimaatregeling F202"));
    add(ChamberTerminal, HeatMeter, 1, QStringLiteral("Warmtemeter"));
    add(ChamberTerminal, Humidifier, 1, QStringLiteral("Bevochtiger"));
    for (std::uint32_t k = 1; k <= 5; ++k)
        add(ChamberTerminal, DemoPlant::CircuitGroup, k, QStringLiteral("Watergift %1").arg(k));
    add(ChamberTerminal, ExportGroup, 1, QStringLiteral("Fytotron export"));
    for (std::uint32_t k = 1; k <= 11; ++k)
        add(TankTerminal, WaterTank, k, QStringLiteral("Watertank %1").arg(k));
    add(MeteoTerminal, Meteo, 1, QStringLiteral("Meteostation"));
    return groups;
}

bool IsChamberTerminal(std::uint16_t terminal)
{
    return terminal == ChamberTerminal || terminal == TankTerminal || terminal == MeteoTerminal;
}

const std::vector<DemoPlant::Parameter>* ParametersOf(std::uint32_t definition)
{
    using P = std::vector<DemoPlant::Parameter>;
    constexpr std::uint8_t Admin = 40; // the level the definitions give their UserPrivilege
    // The lists are static because callers get pointers to them, which must outlive the call.
    static const P channel = {{15, Admin}, {11, Admin}};
    static const P volume = {{7, Admin}};
    static const P pulses = {{18, Admin}};
    static const P exchanger = {{11, Admin}};
    static const P recirculation = {{6, Admin}};
    static const P heatMeter = {{24, Admin}};
    static const P humidifier = {{8, Admin}};
    static const P meteo = {{2, Admin}, {3, Admin}};
    static const P tank = {{25, Admin}};
    static const P none;
    switch (definition) {
    case LightChannel: return &channel;
    case Volume: return &volume;
    case Pulses: return &pulses;
    case HeatExchanger: return &exchanger;
    case Recirculation: return &recirculation;
    case HeatMeter: return &heatMeter;
    case Humidifier: return &humidifier;
    case Meteo: return &meteo;
    case WaterTank: return &tank;
    // An empty list, not null: null would send DemoPlant::ParametersOf on to its own switch.
    case ExportGroup: return &none;
    // Definitions shared with the other terminals, such as HumidityGroup, end here and take their
    // lists from DemoPlant.
    default: return nullptr;
    }
}

double Value(const DemoPlant::Group& group, std::uint32_t parID, double time)
{
    const double c = Curve(time);
    const double minute = MinuteOfDay(time);
    // Undoes the "instance - 1" of Groups: offset 0 is instance 1.
    const double instance = (group.offset & 0xFFFF) + 1;
    // On from 06:00 up to, but not including, 22:00.
    const bool lightsOn = minute >= 6 * 60 && minute < 22 * 60;
    switch (group.definition) {
    case DemoPlant::HumidityGroup:
        switch (parID) {
        // Box 2 at 17:00 gives 21 + 2 + 0.6 = 23.6.
        case 1: return Round(21 + 2 * c + 0.3 * instance, 0.01);
        case 2: return Round(19 + 2 * c, 0.01);
        // The minus sign lets this fall while value 1 rises: 78 at 05:00, 62 at 17:00.
        case 16: return Round(70 - 8 * c, 0.01);
        case 3: return std::round(800 + 100 * c);
        case 21: return Round(12 + 2 * c, 0.01);
        case 23: return Round(4 + c, 0.01);
        case 25: return Round(45 + 5 * c, 0.01);
        default: return 0;
        }
    case DemoPlant::WaterGroup: return lightsOn ? 1 : 0;
    case LightChannel: return lightsOn ? 250 + 20 * instance : 0;
    // A running total that starts again at midnight: instance 2 at 12:00 gives 12 * 2.5 = 30.
    case Volume: return Round(minute / 60 * (0.5 + instance), 0.0001);
    case Pulses: return minute;
    case HeatExchanger: return Round(2 + c + 0.1 * instance, 0.01);
    case Recirculation: return Round(40 + 10 * c, 0.01);
    case DemoPlant::ClimateModeGroup:
        switch (parID) {
        case 45: return Round(50 + 10 * c, 0.01);
        case 50: return Round(3 + c, 0.001);
        case 51: return Round(1.5 + 0.5 * c, 0.001);
        case 34: return lightsOn ? 2 : 1;
        default: return 0;
        }
    case HeatMeter: return Round(1500 + 500 * c, 0.1);
    case Humidifier: return Round(30 + 10 * c, 0.01);
    // Grows every two minutes: circuit 3 at 10:01 gives floor(601 / 2) * 3 = 900.
    case DemoPlant::CircuitGroup: return std::floor(minute / 2) * instance; // litres given today
    case Meteo: return parID == 2 ? Round(8 + 5 * c, 0.01) : Round(80 - 10 * c, 0.01);
    // Tank 1 holds 5090 at 05:00 and 4890 at 17:00; each further tank holds 10 less.
    case WaterTank: return Round(5000 - 100 * c - 10 * instance, 0.001);
    default: return 0;
    }
}

bool LogsEveryMinute(const DemoPlant::Group& group)
{
    // The terminal has to be checked as well, since groups of definitions such as CircuitGroup
    // also stand on terminals outside the chamber.
    return IsChamberTerminal(group.terminal) && group.definition != ExportGroup;
}

bool InMinuteGap(double time)
{
    const double minute = MinuteOfDay(time);
    // Both ends are excluded: 10:01 to 10:59 have no sample, 10:00 is left to MarkedMissing and
    // 11:00 is logged again.
    return minute > 10 * 60 && minute < 11 * 60;
}

bool MarkedMissing(double time)
{
    const double minute = MinuteOfDay(time);
    return minute == 10 * 60 || minute == 14 * 60 + 30;
}

} // namespace fake::phytotron
