/*
 * Keeps a simulated controller as a map of 16-bit words under property and index, and answers bus
 * requests from it. Answer drives it: it logs the request, applies the silence and busy knobs,
 * refreshes the readings, lets the fan and MP buses move on, and then looks the word up to read or
 * write it. The two buses work on the same map through the getter and putter they get at
 * construction. The public methods that touch changing state take the guard; the private helpers
 * take no lock and rely on their caller, because std::mutex cannot be locked twice by one thread.
 * DecodeBusRequest stands apart and turns a raw payload into the fields Answer needs.
 */
#include "demo/plant/DemoController.h"

#include "devices/tools/DeviceRestoreWord.h"
#include "demo/server/FakeFrames.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace fake {

namespace {

constexpr std::uint8_t BusDone = 12;
constexpr std::uint8_t BusRefused = 11;
// Sent with every plain refusal here, so a client cannot tell an unknown property from a read-only
// one.
constexpr std::uint32_t UnknownProperty = 2;
constexpr std::uint32_t JobFailed = 122;
constexpr std::uint8_t BusyWord = 16;
// A stored gain of 10000 is a factor of 1, since the calibration divides by this; the properties
// use 1000000000 the same way.
constexpr std::uint16_t UnitRegisterGain = 10000;
constexpr std::uint32_t UnitPropertyGain = 1000000000;
// The low ten bits of a fan's status word hold its target; the six above are flags that a changed
// target must leave alone.
constexpr std::uint16_t StatusTargetBits = 0x3FF;
// These four members hold 32-bit values, so each also takes the next property number: the offset
// is in 0x0E and 0x0F, the gain in 0x10 and 0x11.
constexpr std::uint32_t CalibratedOffset = 0x02;
constexpr std::uint32_t MeasuredOffset = 0x06;
constexpr std::uint32_t OffsetMember = 0x0E;
constexpr std::uint32_t GainMember = 0x10;
// The firmware before 4.20 takes the top three bits of an index for the interface.
constexpr std::uint16_t OldIndexBits = 0xE000;

QByteArray BusAnswerOf(std::uint8_t code, const QByteArray& word)
{
    QByteArray answer = Message('B', code, QByteArray(17, 0));
    // As many bytes go out as come in, so the answer keeps its length whether the word has two,
    // four or five bytes.
    answer.replace(11, word.size(), word);
    return answer;
}

QByteArray ControllerValueAnswer(std::uint16_t value)
{
    // The high byte goes first: 0x1234 is sent as 0x12, 0x34.
    QByteArray word(2, 0);
    word[0] = static_cast<char>(value >> 8);
    word[1] = static_cast<char>(value & 0xFF);
    return BusAnswerOf(BusDone, word);
}

QByteArray ControllerRefusedAnswer()
{
    return BusAnswerOf(BusRefused, U32(UnknownProperty));
}

QByteArray ControllerBusyAnswer()
{
    // The extra byte after the reason is what sets a busy answer apart from a plain refusal, as
    // both carry the code BusRefused.
    return BusAnswerOf(BusRefused, U32(JobFailed) + QByteArray(1, char(BusyWord)));
}

// The sensor's own error, which a calibration takes out.
double RegisterReading(double degrees)
{
    // Example: 20 degrees read 20 * 100 * 0.97 + 45 = 1985 instead of 2000.
    return degrees * 100 * 0.97 + 45;
}

double PropertyReading(double ohm)
{
    // Example: 1078 ohm read 1078000 * 1.002 - 300 = 1079856.
    return ohm * 1000 * 1.002 - 300;
}

} // namespace

// The getter and putter capture this, which holds because the mutex member keeps the object from
// being copied or moved. The store is declared before both buses, so it already exists when they
// are built; the defaults follow once every member is ready.
DemoController::DemoController(Identity id, std::vector<FunctionRow> rows)
    : identity(id), functions(std::move(rows)), references(static_cast<std::size_t>(id.measurementCount)),
      fanBus(StoreGetter(), StorePutter()), mpBus(StoreGetter(), StorePutter())
{
    FillDefaults();
}

DemoFanBus::Getter DemoController::StoreGetter()
{
    // Takes no lock: the buses call it from inside methods that already hold the guard. A word
    // that is not stored comes back as none, not as 0.
    return [this](std::uint32_t property, std::uint16_t index) -> std::optional<std::uint16_t> {
        const auto it = store.find(KeyOf(property, index));
        return it == store.end() ? std::nullopt : std::optional<std::uint16_t>(it->second.value);
    };
}

DemoFanBus::Putter DemoController::StorePutter()
{
    return [this](std::uint32_t property, std::uint16_t index, std::uint16_t value, bool writable) {
        Put(property, index, value, writable);
    };
}

// The first row with the MP-Bus function decides. With a row version of 130, firmware 4.22 counts
// it as 0 and gets 0x19000009, while 4.23 gets 0x19000003. Without such a row the answer is that
// of the newest versions.
std::uint32_t DemoController::MPSearchProperty() const
{
    for (const FunctionRow& row : functions)
        if (row.id == MPBusFunction) {
            // The table's version column came with 4.23.
            const std::uint16_t version = identity.firmware >= 423 ? row.version : 0;
            return version < 117 ? 0x19000009 : version < 124 ? 0x19000002 : 0x19000003;
        }
    return 0x19000003;
}

void DemoController::ConnectFanReference(std::uint16_t measurement, double ohm)
{
    std::lock_guard lock(guard);
    fanBus.ConnectReference(measurement, ohm);
}

void DemoController::Put(std::uint32_t property, std::uint16_t index, std::uint16_t value, bool writable)
{
    // Replaces the whole entry, so the writable flag of an existing word changes with its value.
    store[KeyOf(property, index)] = {value, writable};
}

// The low half goes to the property and the high half to the next one: 1000000000 (0x3B9ACA00) is
// stored as 0xCA00 and 0x3B9A.
void DemoController::Put32(std::uint32_t property, std::uint16_t index, std::uint32_t value, bool writable)
{
    Put(property, index, static_cast<std::uint16_t>(value), writable);
    Put(property + 1, index, static_cast<std::uint16_t>(value >> 16), writable);
}

// The reverse of Put32. A half that is not stored counts as 0, and looking it up does not create
// it.
std::uint32_t DemoController::Get32(std::uint32_t property, std::uint16_t index) const
{
    const auto low = store.find(KeyOf(property, index));
    const auto high = store.find(KeyOf(property + 1, index));
    return (low == store.end() ? 0u : low->second.value) | ((high == store.end() ? 0u : high->second.value) << 16);
}

// Runs at construction and after a complete restore word, then with the guard held. It rebuilds
// the stored words, while the knobs, the connected references and the request log stay as they
// are.
void DemoController::FillDefaults()
{
    store.clear();
    if (identity.firmware >= 420) {
        // Index 0 holds the row count and the rows start at index 1, so three functions fill
        // indexes 0 to 3.
        Put(FunctionTable, 0, static_cast<std::uint16_t>(functions.size()), false);
        for (std::size_t r = 0; r < functions.size(); ++r) {
            const auto index = static_cast<std::uint16_t>(r + 1);
            const FunctionRow& row = functions[r];
            Put(FunctionTable, index, row.id, false);
            Put(FunctionTable + 1, index, row.param1, false);
            Put(FunctionTable + 2, index, row.param2, false);
            Put(FunctionTable + 3, index, row.param3, false);
            // The version column came with 4.23.
            if (identity.firmware >= 423)
                Put(FunctionTable + 4, index, row.version, false);
            Put(FunctionStatus, index, 1, false);
        }
    }
    for (std::uint16_t port = 0; port < 6; ++port) {
        Put(SerialBaud, port, 9600, true);
        Put(SerialBits, port, 8, true);
    }
    Put(FanSetting, 0, 0, true);
    if (identity.firmware >= 422)
        FillInterfaceTable();
    else if (identity.controllerByte == 23)
        FillLegacyInterfaces();
    // The interface fillers have to run after the serial defaults above, because the newer one
    // replaces some of those words.
    fanBus.Fill(identity.firmware >= 420);
    for (int i = 0; i < identity.measurementCount; ++i) {
        const auto m = static_cast<std::uint16_t>(i);
        if (identity.measurements == Measurements::Registers) {
            Put(GainRegister + m, 0, UnitRegisterGain, true);
            Put(OffsetRegister + m, 0, 0, true);
        } else {
            Put32(Family116 + OffsetMember, m, 0, true);
            Put32(Family116 + GainMember, m, UnitPropertyGain, true);
        }
        // Comes after the gain and offset are stored, as the calibrated reading is worked out from
        // them.
        UpdateReadings(i);
    }
    if (identity.measurements == Measurements::Registers)
        Put(ApplyRegister, 0, 0, true);
    for (std::uint32_t reg = 0; reg <= MPCommitRegister; ++reg)
        Put(reg, 0, 0, true);
    // Has to follow the row loop, which gave every function status 1, and the filling of the
    // MP-Bus, whose entries decide which place is free.
    PutMPStatus();
    for (int k = 0; k < MailboxWords; ++k)
        Put(Mailbox + static_cast<std::uint32_t>(k), 0, 0, true);
    // Drops a command that was still running. Otherwise the next read of word 0 after the delay
    // would end it on the cleared words, find a length of 0 and report status 2.
    mailboxRunning = false;
}

// A place counts as taken when member 4 of family 1 is stored at its index. The search starts at
// 0, so a gap is found first: with 0 and 2 taken it gives 1.
std::uint16_t DemoController::FreeMPIndex() const
{
    std::uint16_t index = 0;
    while (store.count(KeyOf(MPFamily1 + 4, index)))
        ++index;
    return index;
}

// Must be called again whenever a device enters the table, or the status word would still name the
// place just filled. Firmware before 4.20 has no function table and gets no status word.
void DemoController::PutMPStatus()
{
    for (std::size_t r = 0; r < functions.size(); ++r)
        if (functions[r].id == MPTableFunction && identity.firmware >= 420)
            Put(FunctionStatus, static_cast<std::uint16_t>(r + 1), FreeMPIndex(), false);
}

// Collects the serial number from the four words written to registers 0 to 3, so a client has to
// write those before the commit. The status word is renewed last, when the new device already
// occupies its place.
void DemoController::EnterMPDevice()
{
    std::uint16_t serial[4];
    for (std::uint32_t n = 0; n < 4; ++n)
        serial[n] = store[KeyOf(n, 0)].value;
    mpBus.AddDevice(serial, 1, MPBusNumber);
    PutMPStatus();
}

// Starting again while a command runs restarts the delay.
void DemoController::StartMailbox()
{
    mailboxRunning = true;
    mailboxStarted = std::chrono::steady_clock::now();
    store[KeyOf(Mailbox, 0)].value = 1;
}

// Called when word 0 is read, so a command ends at the first such read after the delay. A client
// that reads the data words without polling word 0 still sees its own request.
void DemoController::UpdateMailbox()
{
    if (!mailboxRunning || mailboxHeld ||
        std::chrono::steady_clock::now() - mailboxStarted < std::chrono::milliseconds(mailboxDelayMs))
        return;
    mailboxRunning = false;
    const auto word = [this](int k) -> std::uint16_t& { return store[KeyOf(Mailbox + static_cast<std::uint32_t>(k), 0)].value; };
    // The length comes from the client, so it is capped at the 26 bytes that the 13 data words can
    // hold.
    const int length = std::min<int>(word(1), 2 * (MailboxWords - 3));
    std::vector<std::uint8_t> request;
    // Each word carries its low byte first: 0x0201 in word 3 gives the bytes 1 and 2.
    for (int i = 0; i < length; ++i)
        request.push_back(static_cast<std::uint8_t>(i % 2 ? word(3 + i / 2) >> 8 : word(3 + i / 2) & 0xFF));
    if (request.empty() || request[0] != 1) {
        word(0) = 2;
        return;
    }
    // The request was copied out above, so its words can be overwritten here. The bytes 1, 2, 3
    // become 3, 2, 1: word 3 turns into 0x0203 and the low byte of word 4 into 1. With an odd
    // length the high byte of the last word stays as it was.
    for (int i = 0; i < length; ++i) {
        const std::uint8_t byte = request[static_cast<std::size_t>(length - 1 - i)];
        std::uint16_t& target = word(3 + i / 2);
        target = i % 2 ? static_cast<std::uint16_t>((target & 0x00FF) | (byte << 8))
                       : static_cast<std::uint16_t>((target & 0xFF00) | byte);
    }
    // Words 1 and 2 keep what the client wrote there.
    word(0) = 0;
}

void DemoController::FillInterfaceTable()
{
    struct Row {
        std::uint16_t bus, type, port, hardware, label;
    };
    // Two fan buses, the MP-Bus, the Modbus slave on RS-232 and the CAN-Bus; the next position
    // is refused.
    const Row rows[] = {{1, 3, 1, 1, 1}, {2, 8, 2, 1, 2}, {3, 9, 3, 3, 1}, {4, 13, 4, 4, 1}, {5, 0, 5, 2, 1}};
    for (std::uint16_t i = 0; i < std::size(rows); ++i) {
        const Row& r = rows[i];
        Put(InterfaceTable, i, r.bus, false);
        // The type is the one column a client may write, subject to RefusesWrite.
        Put(InterfaceType, i, r.type, true);
        Put(InterfaceTable + 2, i, r.port, false);
        Put(InterfaceHardware, i, r.hardware, false);
        Put(InterfaceTable + 4, i, r.label, false);
    }
    // Ports 1, 2 and 4 (indexes 0, 1, 3): baud code, data bits, parity, stop bits.
    const std::uint16_t serial[][4] = {{7, 8, 1, 1}, {6, 8, 3, 1}, {0, 0, 0, 0}, {10, 7, 2, 2}};
    // Replaces the 9600 and 8 that FillDefaults put at ports 0 to 3; ports 4 and 5 keep them.
    for (std::uint16_t port = 0; port < std::size(serial); ++port)
        for (std::uint16_t m = 0; m < 4; ++m)
            Put(SerialBaud + m, port, serial[port][m], true);
    mpBus.Fill(MPBusNumber, MPSearchProperty());
    // A flat fan table: six fans on bus 1, three on bus 2, one warning.
    for (std::uint16_t i = 0; i < 9; ++i)
        PutFan(i, i < 6 ? 1 : 2, static_cast<std::uint16_t>(i < 6 ? i + 1 : i - 5),
               static_cast<std::uint16_t>(i == 4 ? 1024 + 650 : 400 + 50 * i));
}

// Here the interface sits in the top three bits of the index and the fan's position in the low 13,
// so the second fan of interface 2 is at index 8193.
void DemoController::FillLegacyInterfaces()
{
    // Interface n at index (n - 1) x 8192: its bus number, port and type.
    const std::uint16_t types[] = {3, 2};
    for (std::uint16_t n = 0; n < 2; ++n) {
        const auto at = static_cast<std::uint16_t>(n * 8192);
        Put(LegacyInterfaces, at, n + 1, false);
        Put(LegacyInterfaces + 1, at, n + 1, false);
        Put(LegacyType, at, types[n], true);
    }
    Put(ZoneNumber, 0, 12, true);
    // Grouped fans: four on interface 1, two on interface 2.
    const std::uint16_t counts[] = {4, 2};
    for (std::uint16_t n = 0; n < 2; ++n) {
        const auto first = static_cast<std::uint16_t>(n * 8192);
        Put(FanGroupCount, first, counts[n], false);
        for (std::uint16_t k = 0; k < counts[n]; ++k)
            PutFan(first + k, n + 1, k + 1, static_cast<std::uint16_t>(300 + 100 * k));
    }
}

// The mask in the address removes the interface bits of a legacy index: 8193 on bus 2 gives
// address 17 and the word 0x1102, and addresses start at 16 on each interface.
void DemoController::PutFan(std::uint16_t index, std::uint16_t bus, std::uint16_t number, std::uint16_t status)
{
    // The bus address (high byte) counts on from 16 per fan.
    Put(FanBus, index, static_cast<std::uint16_t>(((16 + (index & 0x1FFF)) << 8) | bus), false);
    Put(FanNumber, index, number, true);
    // Two fields share the word: a number from 1 to 3 in the low bits and one from 0 to 3 from bit
    // 13 up. Index 5 gives 0x2003.
    Put(FanSegment, index, static_cast<std::uint16_t>((1 + index % 3) | ((index % 4) << 13)), true);
    Put(FanCooler, index, static_cast<std::uint16_t>(100 + number), true);
    Put(FanStatus, index, status, false);
    // DriftFanStatus works from this copy, so the drift does not add up from read to read.
    fanBase[index] = status;
}

// Types 2, 3 and 8 are turned down where the hardware word is 2, which in the default table is
// index 4. An index without a hardware word accepts any type.
bool DemoController::RefusesWrite(std::uint32_t property, std::uint16_t index, std::uint16_t value) const
{
    if (property != InterfaceType)
        return false;
    const auto hardware = store.find(KeyOf(InterfaceHardware, index));
    const bool fanProtocol = value == 2 || value == 3 || value == 8;
    return fanProtocol && hardware != store.end() && hardware->second.value == 2;
}

void DemoController::DriftFanStatus(std::uint16_t index)
{
    const auto base = fanBase.find(index);
    if (fansHeld || base == fanBase.end())
        return;
    // A fan under test runs at the test target, which its status word's target shows.
    if (const auto tested = fanBus.TestTargetOf(index)) {
        // Keeps the flags of the base word and swaps the target: a base of 1674 (1024 + 650) with
        // a test target of 300 gives 1324.
        Put(FanStatus, index, static_cast<std::uint16_t>((base->second & ~StatusTargetBits) | *tested), false);
        return;
    }
    // A step of one per cent every five seconds, in a cycle of eight.
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(
                             std::chrono::steady_clock::now().time_since_epoch())
                             .count();
    // A base of 400 moves through 400, 410 and so on to 470 and then starts over. This replaces
    // the stored word, so a status given through Set lasts only while the fans are held.
    Put(FanStatus, index, static_cast<std::uint16_t>(base->second + (seconds / 5 % 8) * 10), false);
}

void DemoController::Forget(std::uint32_t property, std::uint16_t index)
{
    std::lock_guard lock(guard);
    store.erase(KeyOf(property, index));
}

void DemoController::SetFanClock(DemoFanBus::Clock clock)
{
    std::lock_guard lock(guard);
    // The MP-Bus gets its copy first, because the next line moves the clock away.
    mpBus.SetClock(clock);
    fanBus.SetClock(std::move(clock));
}

void DemoController::HoldFans(bool hold)
{
    std::lock_guard lock(guard);
    fansHeld = hold;
}

// The locking entry for tests; UpdateReadings calls Settled directly, as it already runs under the
// guard.
int DemoController::SettledReading(int measurement) const
{
    std::lock_guard lock(guard);
    return Settled(measurement);
}

int DemoController::Settled(int measurement) const
{
    const Reference& r = references.at(static_cast<std::size_t>(measurement));
    const bool registers = identity.measurements == Measurements::Registers;
    // Without a reference each measurement rests at its own level, so they can be told apart:
    // register measurement 2 settles at 1985 + 14 = 1999, property measurement 1 at 1079856 + 900
    // = 1080756.
    const double base = registers ? RegisterReading(20) + 7 * measurement : PropertyReading(1078) + 900 * measurement;
    if (!r.connected)
        return static_cast<int>(std::lround(base));
    return static_cast<int>(std::lround(registers ? RegisterReading(r.value) : PropertyReading(r.value)));
}

// Works the readings out anew from the clock, the reference, the gain and the offset, so a gain or
// offset just written shows in the next calibrated reading.
void DemoController::UpdateReadings(int measurement)
{
    const Reference& r = references.at(static_cast<std::size_t>(measurement));
    const bool registers = identity.measurements == Measurements::Registers;
    const int settled = Settled(measurement);
    // A damped swing after the reference was connected, and a flicker of one step that never ends.
    const double t = r.connected ? std::chrono::duration<double>(std::chrono::steady_clock::now() - r.since).count() : 1e6;
    // The swing starts at 300 or 30000 and fades with a time constant of 0.8 s: after one full
    // period of 0.6 s about 142 of the 300 are left. Without a reference t is so large that
    // nothing remains.
    const double swing = (registers ? 300 : 30000) * std::exp(-t / 0.8) * std::cos(2 * M_PI * t / 0.6);
    const auto flickerTick = std::chrono::duration_cast<std::chrono::milliseconds>(
                                 std::chrono::steady_clock::now().time_since_epoch())
                                 .count() / 137;
    const int reading = settled + static_cast<int>(std::lround(swing)) + (flickerTick % 2 ? 1 : -1);
    const auto m = static_cast<std::uint16_t>(measurement);
    if (registers) {
        const double gain = store[KeyOf(GainRegister + m, 0)].value;
        // Stored unsigned but meant signed: 0xFFF6 is an offset of -10.
        const double offset = static_cast<std::int16_t>(store[KeyOf(OffsetRegister + m, 0)].value);
        Put(RawRegister + m, 0, static_cast<std::uint16_t>(reading), false);
        const double calibrated = reading * gain / UnitRegisterGain + offset;
        // The calibrated register has a tenth of the raw resolution: raw 4896 with gain 10000 and
        // offset -46 gives 4850, stored as 485.
        Put(CalibratedRegister + m, 0, static_cast<std::uint16_t>(std::lround(calibrated / 10)), false);
    } else {
        const double gain = static_cast<std::int32_t>(Get32(Family116 + GainMember, m));
        const double offset = static_cast<std::int32_t>(Get32(Family116 + OffsetMember, m));
        Put32(Family116 + MeasuredOffset, m, static_cast<std::uint32_t>(reading), false);
        Put(Family116, m, static_cast<std::uint16_t>(reading / 100), false);
        const double calibrated = reading * gain / UnitPropertyGain + offset;
        Put32(Family116 + CalibratedOffset, m, static_cast<std::uint32_t>(std::lround(calibrated)), false);
    }
}

// Takes the restore word in four writes of two characters each, the first character in the high
// byte. Other requests in between do not disturb the sequence.
std::optional<QByteArray> DemoController::Restore(std::uint16_t value)
{
    const auto expected = static_cast<std::uint16_t>((std::uint8_t(DeviceRestoreWord[2 * restorePosition]) << 8) |
                                                     std::uint8_t(DeviceRestoreWord[2 * restorePosition + 1]));
    // A wrong piece sends the sequence back to the start and is not itself tried as a first piece,
    // so the client has to begin again.
    if (value != expected) {
        restorePosition = 0;
        return ControllerRefusedAnswer();
    }
    // The position goes back to 0 after the fourth piece, which keeps the lookup above within
    // eight characters and lets a further restore follow.
    if (++restorePosition == 4) {
        restorePosition = 0;
        ++restores;
        FillDefaults();
    }
    return ControllerValueAnswer(value);
}

std::optional<QByteArray> DemoController::Answer(bool write, std::uint32_t property, std::uint16_t index,
                                                 std::uint16_t value)
{
    std::lock_guard lock(guard);
    // Logged before any knob applies, so tests also see the requests that got no answer or a busy
    // one, with the index as it came.
    received.push_back({write, property, index, value});
    if (silenced.count(property))
        return std::nullopt;
    // With 3 every third request is busy and changes nothing but the log and this count. Silenced
    // requests have already left and are not counted.
    if (busyEvery > 0 && ++requestCount % busyEvery == 0)
        return ControllerBusyAnswer();
    // All three top bits mark a direct request; fewer carry an interface number.
    if (identity.firmware < 420 && (index & OldIndexBits) == OldIndexBits)
        index &= static_cast<std::uint16_t>(~OldIndexBits);
    // Handled ahead of the store lookup, so the pieces need no stored entry and RefuseWrites does
    // not reach them.
    if (write && property == RestoreWord && index == 0)
        return Restore(value);
    // All refreshing comes before the lookup below, because it writes into the store and the
    // answer has to carry the fresh word.
    for (int i = 0; i < identity.measurementCount; ++i)
        UpdateReadings(i);
    fanBus.Advance();
    mpBus.Advance();
    if (!write)
        fanBus.Measure(property, index);
    if (!write && property == FanStatus)
        DriftFanStatus(index);
    if (!write)
        fanBus.Drift(property, index, fansHeld);
    if (!write && property == Mailbox && index == 0)
        UpdateMailbox();
    const auto it = store.find(KeyOf(property, index));
    if (it == store.end())
        return ControllerRefusedAnswer();
    if (!write)
        return ControllerValueAnswer(it->second.value);
    // Every refusal is decided before anything is stored, so a refused write leaves the old value
    // in place.
    if (!it->second.writable || refused.count(property) || RefusesWrite(property, index, value) ||
        fanBus.Refuses(property, index, value) || mpBus.Refuses(property, value))
        return ControllerRefusedAnswer();
    // Stored first, so the buses and the commands below find the new value when they read the
    // store.
    it->second.value = value;
    fanBus.Written(property, index, value);
    mpBus.Written(property, value);
    // Any other value written to this register is just stored.
    if (property == MPCommitRegister && value == MPCommitValue)
        EnterMPDevice();
    if (property == Mailbox && index == 0 && value == 1)
        StartMailbox();
    return ControllerValueAnswer(value);
}

void DemoController::HoldMailboxBusy(bool hold)
{
    // The delay goes on running during a hold: once it is over, the first read of word 0 after the
    // release ends the command.
    std::lock_guard lock(guard);
    mailboxHeld = hold;
}

void DemoController::SetMailboxDelay(int ms)
{
    // Compared when word 0 is read, so it also applies to a command already running.
    std::lock_guard lock(guard);
    mailboxDelayMs = ms;
}

void DemoController::SetBusyEvery(int n)
{
    std::lock_guard lock(guard);
    busyEvery = n;
    // The count starts afresh, so the first busy answer comes n counted requests after this call.
    requestCount = 0;
}

void DemoController::Silence(std::uint32_t property, bool silent)
{
    // Applies to the property at every index, for reads and writes alike.
    std::lock_guard lock(guard);
    if (silent)
        silenced.insert(property);
    else
        silenced.erase(property);
}

void DemoController::RefuseWrites(std::uint32_t property, bool refuse)
{
    std::lock_guard lock(guard);
    if (refuse)
        refused.insert(property);
    else
        refused.erase(property);
}

void DemoController::Set(std::uint32_t property, std::uint16_t index, std::uint16_t value)
{
    std::lock_guard lock(guard);
    const auto it = store.find(KeyOf(property, index));
    // An existing word keeps its writable flag and a new one is read-only. The buses are not told
    // and no command starts: setting mailbox word 0 to 1 this way only stores the value.
    Put(property, index, value, it != store.end() && it->second.writable);
}

void DemoController::ConnectReference(int measurement, double reference)
{
    std::lock_guard lock(guard);
    // A measurement outside the range throws std::out_of_range.
    Reference& r = references.at(static_cast<std::size_t>(measurement));
    r.connected = true;
    r.value = reference;
    // Restarts the swing, even when the same reference is connected again.
    r.since = std::chrono::steady_clock::now();
}

std::vector<DemoController::Request> DemoController::Requests() const
{
    std::lock_guard lock(guard);
    return received;
}

void DemoController::ClearRequests()
{
    std::lock_guard lock(guard);
    received.clear();
}

// Gives the word as it is stored, without refreshing readings or drift, so a live value dates from
// the last request that updated it.
std::optional<std::uint16_t> DemoController::Value(std::uint32_t property, std::uint16_t index) const
{
    std::lock_guard lock(guard);
    const auto it = store.find(KeyOf(property, index));
    return it == store.end() ? std::nullopt : std::optional<std::uint16_t>(it->second.value);
}

int DemoController::Restores() const
{
    std::lock_guard lock(guard);
    return restores;
}

// ---- the request form ----

std::optional<DemoBusRequest> DecodeBusRequest(const QByteArray& payload)
{
    // The wide form has a 32-bit terminal number and the other a 16-bit one, which moves
    // everything behind it by two bytes.
    const bool wide = payload.size() == 22;
    if (!wide && payload.size() != 20)
        return std::nullopt;
    const int at = wide ? 10 : 8;
    DemoBusRequest r{};
    r.terminal = static_cast<std::uint16_t>(wide ? U32At(payload, 6) : U16At(payload, 6));
    // Bits 0 to 3 are the command, 4 to 11 the address and 16 to 19 the data length: 0x00080140 is
    // a write to address 20 with eight data bytes.
    const std::uint32_t control = U32At(payload, at);
    // Indexes 0 to 7 end exactly at the last byte in both forms, so the size check above covers
    // every access.
    const auto d = [&](int i) { return static_cast<std::uint8_t>(payload[at + 4 + i]); };
    const std::uint32_t command = control & 0x0F;
    const std::uint32_t length = (control >> 16) & 0x0F;
    r.address = static_cast<std::uint8_t>(control >> 4);
    if (command != 0 && command != 4)
        return std::nullopt; // the paged forms: not served here
    r.write = command == 0;
    r.extra = d(0);
    const auto word = static_cast<std::uint16_t>((d(1) << 8) | d(2));
    // The length tells the forms apart: a long write has eight data bytes and a long read six, as
    // a read carries no value.
    const bool longForm = length == (r.write ? 8u : 6u);
    if (r.write)
        r.value = static_cast<std::uint16_t>((d(3) << 8) | d(4));
    // The short form has no index, so it stays 0 from the initialisation, as does the value of a
    // read.
    if (!longForm) {
        r.property = word;
        return r;
    }
    // The family byte rides above the member: member | family x 512.
    const std::uint8_t top = r.write ? d(5) : d(3);
    // The index comes low byte first, unlike the property word and the value.
    r.index = static_cast<std::uint16_t>(r.write ? d(6) | (d(7) << 8) : d(4) | (d(5) << 8));
    // Example: top byte 0x01 and word 0x27FF split into family 0x13 and member 0x1FF, which gives
    // 0x011301FF.
    r.property = (std::uint32_t(top) << 24) | (std::uint32_t(word >> 9) << 16) | (word & 0x1FFu);
    return r;
}

} // namespace fake
