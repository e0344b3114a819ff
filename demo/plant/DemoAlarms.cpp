#include "demo/plant/DemoAlarms.h"

#include "model/KPTObject.h"
#include "protocol/PayloadBytes.h"
#include "demo/plant/DemoPlant.h"

#include <algorithm>
#include <cmath>

namespace fake {

namespace {

constexpr double Minute = 1.0 / (24 * 60);
constexpr double HistoryStep = 2.0 / 24; // one stored event every two hours
constexpr std::uint32_t HistoryDays = 14;

// Codes of the sample definitions that every application of the plant knows: temperature too
// high, too low, sensor fault.
constexpr std::uint16_t Codes[] = {1, 2, 3};

// What the terminal read when the alarm came up, as the alarm texts of the sample definitions
// show it: the measured temperature in the low byte, the limit it crossed in the high byte. A
// sensor fault reads nothing. `seed` varies the reading from alarm to alarm.
std::uint16_t InfoOf(std::uint16_t code, std::uint32_t seed)
{
    constexpr std::uint16_t HighLimit = 28;
    constexpr std::uint16_t LowLimit = 12;
    switch (code) {
    case 1: return static_cast<std::uint16_t>(HighLimit << 8 | (HighLimit + 1 + seed % 4));
    case 2: return static_cast<std::uint16_t>(LowLimit << 8 | (LowLimit - 1 - seed % 4));
    default: return 0;
    }
}

// Where an alarm comes from: the temperatures from the first group, the sensor fault (an alarm
// of every application, defined without one) from the terminal itself.
std::uint32_t GroupOf(std::uint16_t code)
{
    return code == 3 ? 0 : 1;
}

} // namespace

DemoAlarms::DemoAlarms(const DemoPlant& p, double now) : plant(p)
{
    Raise(now - 95 * Minute);
    Raise(now - 20 * Minute);
    current.front().state = StateAcknowledged;
    current.front().change = now - 80 * Minute;
}

std::vector<DemoAlarms::Alarm> DemoAlarms::Current() const
{
    std::lock_guard lock(guard);
    return current;
}

void DemoAlarms::Raise(double now)
{
    const std::vector<DemoPlant::Terminal>& terminals = plant.Terminals();
    const DemoPlant::Terminal& terminal = terminals[nextID % terminals.size()];
    const std::uint16_t code = Codes[nextID % std::size(Codes)];
    current.push_back({nextID, terminal.number, GroupOf(code), code, InfoOf(code, nextID), nextPos, StateActive,
                       code == 3 ? LevelWarning : LevelAlarm, now, now});
    ++nextID;
    nextPos = static_cast<std::uint16_t>(nextPos % 0xFFFE + 1);
}

void DemoAlarms::Turn(double now)
{
    std::lock_guard lock(guard);
    if (turns++ % 2 == 0 || current.empty()) {
        if (current.size() < 8)
            Raise(now);
        return;
    }
    const auto acknowledged = std::find_if(current.begin(), current.end(),
                                           [](const Alarm& a) { return a.state == StateAcknowledged; });
    current.erase(acknowledged != current.end() ? acknowledged : current.begin());
}

bool DemoAlarms::Acknowledge(std::uint16_t terminal, std::uint16_t posID, double now)
{
    std::lock_guard lock(guard);
    for (Alarm& alarm : current)
        if (alarm.terminal == terminal && alarm.posID == posID) {
            alarm.state = StateAcknowledged;
            alarm.change = now;
            return true;
        }
    return false;
}

bool DemoAlarms::Reset(std::uint16_t terminal, std::uint16_t posID)
{
    std::lock_guard lock(guard);
    const auto found = std::find_if(current.begin(), current.end(),
                                    [&](const Alarm& a) { return a.terminal == terminal && a.posID == posID; });
    if (found == current.end())
        return false;
    current.erase(found);
    return true;
}

QByteArray DemoAlarms::ListTree(std::size_t skipped) const
{
    TKPTObject tree;
    std::lock_guard lock(guard);
    for (const Alarm& alarm : current) {
        if (skipped > 0) {
            --skipped;
            continue;
        }
        std::uint8_t r[44] = {};
        PutU32(r, alarm.id);
        PutU32(r + 4, alarm.terminal);
        PutU32(r + 12, alarm.group);
        PutU16(r + 16, alarm.code);
        PutU16(r + 18, alarm.info);
        PutU16(r + 20, alarm.posID);
        r[22] = alarm.state;
        r[23] = alarm.level;
        PutU16(r + 24, 0xFFFF); // the terminal itself
        PutF64(r + 28, alarm.start);
        PutF64(r + 36, alarm.change);
        tree.AddData(1, r, sizeof r);
    }
    return tree.SaveToBytes();
}

std::vector<QByteArray> DemoAlarms::HistoryPage(std::uint32_t first, std::uint32_t count, double now,
                                                std::uint32_t& total, Selection selection) const
{
    const std::vector<DemoPlant::Terminal>& terminals = plant.Terminals();
    const auto selected = [&](const DemoPlant::Terminal& terminal) {
        switch (selection.kind) {
        case Selection::Terminal: return terminal.number == selection.id;
        case Selection::Site: return terminal.site == selection.id;
        case Selection::All: break;
        }
        return true;
    };
    // Event i (0 the newest) belongs to terminal i mod n: the selection's events, newest first.
    std::vector<std::uint32_t> events;
    for (std::uint32_t i = 0; i < static_cast<std::uint32_t>(HistoryDays / HistoryStep); ++i)
        if (selected(terminals[i % terminals.size()]))
            events.push_back(i);
    total = static_cast<std::uint32_t>(events.size());
    std::vector<QByteArray> page;
    const double newest = std::floor(now / HistoryStep) * HistoryStep;
    for (std::uint32_t n = std::max<std::uint32_t>(first, 1); n < first + count && n <= total; ++n) {
        const std::uint32_t i = events[n - 1];
        const double start = newest - i * HistoryStep + 7 * Minute * (i % 5);
        const std::uint16_t code = Codes[i % std::size(Codes)];
        std::uint8_t r[50] = {};
        PutU32(r, 100000 - i);                           // record ID: older records have lower ones
        PutU32(r + 4, terminals[i % terminals.size()].number);
        PutU32(r + 8, GroupOf(code));                    // the group
        // The stored alarm's level goes in its state word; the device word 0xFFFF names the
        // terminal itself.
        PutU16(r + 12, code == 3 ? LevelWarning : LevelAlarm);
        PutU16(r + 14, code);
        PutU16(r + 16, InfoOf(code, i));
        PutU16(r + 18, 0xFFFF);
        PutU16(r + 20, 0xFFFF); // no group index
        PutF64(r + 26, start);
        PutF64(r + 34, start + 10 * Minute);             // acknowledged
        PutF64(r + 42, start + (25 + 5 * (i % 7)) * Minute); // gone
        page.emplace_back(reinterpret_cast<const char*>(r), static_cast<qsizetype>(sizeof r));
    }
    return page;
}

} // namespace fake
