/*
 * Simulates the device tables of one bus by writing them through put and reading them through get,
 * since the values themselves are kept outside the class. Fill must come first: it sets the bus
 * number and search property that Written checks. A write to that property starts a timed search,
 * and a later call of Advance, not a timer, completes it. PutDevice's interface value doubles as
 * the mark by which FreeIndex sees a place as taken.
 */
#include "demo/plant/DemoMPBus.h"

namespace fake {

namespace {

constexpr std::uint16_t Communicating = 1;
constexpr std::uint16_t Scanning = 2;
constexpr std::uint32_t SerialWords = 4;
constexpr std::uint32_t InterfaceValue = 4;
constexpr std::uint32_t TypeValue = 7;
constexpr std::uint32_t Value16 = 16;
constexpr std::uint32_t Family5 = 0x19050000;

} // namespace

DemoMPBus::DemoMPBus(Getter getter, Putter putter) : get(std::move(getter)), put(std::move(putter))
{
    SetClock({});
}

void DemoMPBus::SetClock(Clock c)
{
    // An empty function selects the steady clock, so clock can be called from construction on.
    clock = c ? std::move(c) : Clock([] {
        return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch());
    });
}

void DemoMPBus::Fill(std::uint16_t busNo, std::uint32_t searchProperty)
{
    bus = busNo;
    search = searchProperty;
    searching = false;
    put(DriverId, 0, bus, false);
    put(DriverState, 0, Communicating, false);
    put(search, 0, 0, true);
    // A VAV, an EPIV and a plain MP actuator; a sensor in family 2.
    PutDevice(Family1, 0, {919, 30293, 142, 126}, 2, bus);
    PutDevice(Family1, 1, {920, 30311, 142, 127}, 4, bus);
    PutDevice(Family1, 2, {1021, 1500, 7, 3}, 1, bus);
    PutDevice(Family2, 0, {12, 407, 7, 3}, 3, bus);
    // Must equal the number of devices put above; Advance counts on from here.
    put(DeviceCount, 0, 4, false);
    put(ActiveCount, 0, 4, false);
}

void DemoMPBus::PutDevice(std::uint32_t family, std::uint16_t index, const std::uint16_t (&serial)[4],
                          std::uint16_t type, std::uint16_t busNo)
{
    for (std::uint32_t n = 0; n < SerialWords; ++n)
        put(family + n, index, serial[n], true);
    put(family + InterfaceValue, index, busNo, false);
    // Values 5 to 11 as the actuator reports them: 8 is its link quality (2 and up is fine).
    const std::uint16_t values[] = {100, 0, type, 3, 24, 150, 0};
    // Value n sits at n - 5, so value 8 is values[3] = 3.
    for (std::uint32_t n = 5; n <= 11; ++n)
        put(family + n, index, values[n - 5], false);
    if (family != Family2)
        put(family + Value16, index, static_cast<std::uint16_t>(4000 + 100 * index), false);
}

std::uint16_t DemoMPBus::FreeIndex(std::uint32_t family) const
{
    std::uint16_t index = 0;
    // Presence counts, not the value: a stored 0 still takes the place. After Fill, family 1 gives
    // 3.
    while (get(family + InterfaceValue, index))
        ++index;
    return index;
}

void DemoMPBus::Advance()
{
    if (!searching || clock() < foundAt)
        return;
    // Cleared first, so one search adds one device however often Advance is called.
    searching = false;
    // The free index is read before the device is put: after Fill the second serial word is 103.
    AddDevice({2001, static_cast<std::uint16_t>(100 + FreeIndex(Family1)), 9, 9}, 2, bus);
    for (const std::uint32_t count : {DeviceCount, ActiveCount})
        put(count, 0, static_cast<std::uint16_t>(get(count, 0).value_or(0) + 1), false);
}

void DemoMPBus::AddDevice(const std::uint16_t (&serial)[4], std::uint16_t type, std::uint16_t busNo)
{
    PutDevice(Family1, FreeIndex(Family1), serial, type, busNo);
}

bool DemoMPBus::Refuses(std::uint32_t property, std::uint16_t value) const
{
    // The high half is the family and the low half the value number: 0x19010002 is value 2 of
    // Family1.
    const std::uint32_t family = property & 0xFFFF0000u;
    const std::uint32_t n = property & 0xFFFFu;
    return family >= Family1 && family <= Family5 && n < SerialWords && value == 0;
}

void DemoMPBus::Written(std::uint32_t property, std::uint16_t value)
{
    if (property != search || bus == 0)
        return;
    put(DriverState, 0, value ? Scanning : Communicating, false);
    searching = value != 0;
    // Writing a nonzero value again during a search restarts the full wait.
    foundAt = clock() + SearchTime;
}

} // namespace fake
