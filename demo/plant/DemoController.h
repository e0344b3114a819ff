#pragma once
#include "demo/plant/DemoFanBus.h"
#include "demo/plant/DemoMPBus.h"

#include <QByteArray>

#include <chrono>
#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <vector>

namespace fake {

// A controller on a demo terminal's bus as the device tools reach it through bus requests ('B'1):
// a store of 16-bit properties by property number and index that answers reads and writes (code
// 12) and refuses unknown or read-only properties (code 11), its function table, the restore
// word, and measurements whose readings swing and settle on a reference a test connects. Knobs
// make it busy now and then or leave a property unanswered. The server's thread answers; tests
// turn the knobs and read what it received from theirs.
class DemoController {
public:
    // How the controller keeps its measurements: plain registers (the calibratable types) or the
    // properties of family 0x0116.
    enum class Measurements { Registers, Properties };

    struct Identity {
        std::uint16_t terminal;
        std::uint8_t address;
        std::uint8_t controllerByte; // the extra byte of its requests
        std::uint16_t firmware;      // x 100
        Measurements measurements;
        int measurementCount;
    };
    struct Request {
        bool write;
        std::uint32_t property;
        std::uint16_t index; // as it came, with any top bits
        std::uint16_t value;
    };
    struct FunctionRow {
        std::uint16_t id, param1, param2, param3, version;
    };

    static constexpr std::uint32_t FunctionTable = 0x01130000;
    static constexpr std::uint32_t FunctionStatus = 0x011301FF;
    static constexpr std::uint32_t RestoreWord = 0x01030004;
    static constexpr std::uint16_t RawRegister = 120;
    static constexpr std::uint16_t CalibratedRegister = 130;
    static constexpr std::uint16_t GainRegister = 160;
    static constexpr std::uint16_t OffsetRegister = 190;
    static constexpr std::uint16_t ApplyRegister = 250;
    static constexpr std::uint32_t Family116 = 0x01160000;
    // Properties any controller keeps for the tools to read and write.
    static constexpr std::uint32_t SerialBaud = 0x010A0000;
    static constexpr std::uint32_t SerialBits = 0x010A0001;
    static constexpr std::uint32_t FanSetting = 0x15000021;
    // The interface tables: function 282's (4.22 on) and the legacy one, with the zone number.
    static constexpr std::uint32_t InterfaceTable = 0x011A0000;
    static constexpr std::uint32_t InterfaceType = 0x011A0001;
    static constexpr std::uint32_t InterfaceHardware = 0x011A0003;
    static constexpr std::uint32_t LegacyInterfaces = 0x10000000;
    static constexpr std::uint32_t LegacyType = 0x10000002;
    static constexpr std::uint32_t ZoneNumber = 0x15000002;
    // The fan table: a group's fan count (before 4.20), bus and address (4.20 on), the fan's
    // fields and its status word.
    static constexpr std::uint32_t FanGroupCount = 0x15000000;
    static constexpr std::uint32_t FanNumber = 0x15010001;
    static constexpr std::uint32_t FanSegment = 0x15010003;
    static constexpr std::uint32_t FanCooler = 0x15010004;
    static constexpr std::uint32_t FanStatus = 0x15010005;
    static constexpr std::uint32_t FanBus = 0x15010011;
    // The MP table: function 6401's status word names its free place; registers 0 to 3 take a
    // serial number and 4 := 3 enters it there as an actuator of family 1 on the MP-Bus.
    static constexpr std::uint16_t MPTableFunction = 6401;
    static constexpr std::uint16_t MPBusFunction = 6400;
    static constexpr std::uint32_t MPFamily1 = 0x19010000;
    static constexpr std::uint32_t MPCommitRegister = 4;
    static constexpr std::uint16_t MPCommitValue = 3;
    static constexpr std::uint16_t MPBusNumber = 3;
    // The service mailbox (0x1001xxxx at index 0): word 0 command and status, 1 and 2 the
    // lengths, data from word 3. Command 1 sends the request; the request's first byte says what
    // it asks: 1 answers the request's bytes reversed after 200 ms (status 0), others status 2.
    static constexpr std::uint32_t Mailbox = 0x10010000;
    static constexpr int MailboxWords = 16;
    static constexpr int MailboxDelayMs = 200;

    DemoController(Identity identity, std::vector<FunctionRow> functions);

    const Identity& Id() const { return identity; }

    // The answer to a request to this controller, or none when it stays silent.
    std::optional<QByteArray> Answer(bool write, std::uint32_t property, std::uint16_t index, std::uint16_t value);

    // ---- knobs ----
    // Every nth request is answered busy (0: never).
    void SetBusyEvery(int n);
    // Requests of the property get no answer while set.
    void Silence(std::uint32_t property, bool silent);
    // Writes of the property are refused while set.
    void RefuseWrites(std::uint32_t property, bool refuse);
    // Sets a stored value as the controller itself would (a new function count, a reading).
    void Set(std::uint32_t property, std::uint16_t index, std::uint16_t value);
    // Takes a property out of the store: reads of it are refused from now on.
    void Forget(std::uint32_t property, std::uint16_t index);
    // Holds the fans' status words and live values at their stored values (they drift while not
    // held).
    void HoldFans(bool hold);
    // The clock of the fan buses' program and timers (none: the steady clock).
    void SetFanClock(DemoFanBus::Clock clock);
    // Keeps the mailbox busy (word 0 at 1) while set.
    void HoldMailboxBusy(bool hold);
    // How long a mailbox command takes (200 ms unless told).
    void SetMailboxDelay(int ms);
    // Connects a reference resistor to the fan interface's measurement i (0-based); 0 ohm takes it
    // off again.
    void ConnectFanReference(std::uint16_t measurement, double ohm);
    // Connects a reference to measurement i: a temperature in degrees for register measurements, a
    // resistance in ohm for the others; the reading swings and settles on it.
    void ConnectReference(int measurement, double reference);
    // The raw reading a connected reference settles on.
    int SettledReading(int measurement) const;

    // ---- what it received ----
    std::vector<Request> Requests() const;
    void ClearRequests();
    // The stored value, when the property and index exist.
    std::optional<std::uint16_t> Value(std::uint32_t property, std::uint16_t index) const;
    // How often the restore word came complete and right.
    int Restores() const;

private:
    struct Entry {
        std::uint16_t value = 0;
        bool writable = false;
    };
    using Key = std::uint64_t;
    static Key KeyOf(std::uint32_t property, std::uint16_t index) { return (Key(property) << 16) | index; }

    void Put(std::uint32_t property, std::uint16_t index, std::uint16_t value, bool writable);
    void Put32(std::uint32_t property, std::uint16_t index, std::uint32_t value, bool writable);
    std::uint32_t Get32(std::uint32_t property, std::uint16_t index) const;
    void FillDefaults();
    // The interfaces and fans of a controller from 4.22 (function 282) or of a legacy one.
    void FillInterfaceTable();
    void FillLegacyInterfaces();
    void PutFan(std::uint16_t index, std::uint16_t bus, std::uint16_t number, std::uint16_t status);
    // A write the controller turns down: a fan protocol on a CAN-Bus.
    bool RefusesWrite(std::uint32_t property, std::uint16_t index, std::uint16_t value) const;
    void DriftFanStatus(std::uint16_t index);
    int Settled(int measurement) const;
    // The live readings of measurement i, brought up to date (the caller holds the guard).
    void UpdateReadings(int measurement);
    std::optional<QByteArray> Restore(std::uint16_t value);
    // The MP table's first free place in family 1, named by function 6401's status word.
    std::uint16_t FreeMPIndex() const;
    void PutMPStatus();
    // The MP-Bus's device search switch for the controller's MP-Bus function version.
    std::uint32_t MPSearchProperty() const;
    DemoFanBus::Getter StoreGetter();
    DemoFanBus::Putter StorePutter();
    void EnterMPDevice();
    void StartMailbox();
    // Ends a command whose time has come (the caller holds the guard).
    void UpdateMailbox();

    const Identity identity;
    const std::vector<FunctionRow> functions;
    mutable std::mutex guard;
    std::map<Key, Entry> store;
    std::vector<Request> received;
    std::set<std::uint32_t> silenced;
    std::set<std::uint32_t> refused;
    int busyEvery = 0;
    bool fansHeld = false;
    // The status word each fan drifts around.
    std::map<std::uint16_t, std::uint16_t> fanBase;
    int requestCount = 0;
    int restorePosition = 0;
    int restores = 0;
    struct Reference {
        bool connected = false;
        double value = 0;
        std::chrono::steady_clock::time_point since;
    };
    std::vector<Reference> references;
    DemoFanBus fanBus;
    DemoMPBus mpBus;
    bool mailboxHeld = false;
    int mailboxDelayMs = MailboxDelayMs;
    bool mailboxRunning = false;
    std::chrono::steady_clock::time_point mailboxStarted;
};

// A bus request as the station sends it: the terminal, the device's address, the extra byte and the
// property number with its index; none for a form the demo does not serve.
struct DemoBusRequest {
    std::uint16_t terminal;
    std::uint8_t address;
    std::uint8_t extra;
    bool write;
    std::uint32_t property;
    std::uint16_t index;
    std::uint16_t value;
};
std::optional<DemoBusRequest> DecodeBusRequest(const QByteArray& payload);

} // namespace fake
