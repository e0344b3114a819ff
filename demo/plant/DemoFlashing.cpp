/*
 * Plays a controller that flashes boards on a terminal's bus. Upload checks the request and builds
 * the whole list of notifications in advance, and Restart, called with its outcome, then gives the
 * updated boards their new version. Between the two the plan waits in pending, which each accepted
 * upload replaces. Setters prepare faults: those for the next upload are used up once they apply,
 * while boards set to fail or time out do so in later uploads too. The shared state is read and
 * changed under guard, as calls may come from several threads.
 */
#include "demo/plant/DemoFlashing.h"

#include "client/FlashUploadMessages.h"
#include "client/IntelHexImage.h"
#include "demo/server/FakeFrames.h"

#include <algorithm>
#include <utility>

namespace fake {

namespace {

// Bus statuses of command 8.
enum : std::uint32_t {
    HaltingMainApp = 10,
    MainAppHalted = 11,
    CommSuspended = 12,
    CommResumed = 13,
    TerminalReset = 14,
    Done = 15,
    Progress = 16,
    GoingBootMode = 20,
    InBootMode = 21,
    Erase = 22,
    InFlashStart = 23,
    GoEnd = 24,
    CheckingCrc = 25,
    ChecksumFail = 26,
    ChecksumOk = 27,
    Reset = 28,
    BoardTimeout = 30,
    BoardHalting = 31,
    BoardHalted = 32,
    BoardReset = 33,
};
constexpr std::uint8_t UploadCommand = 8;

// The wide form has a terminal of four bytes instead of two, which moves command, status and value
// back by two: the status starts at 11 instead of 9.
QByteArray Notification(std::uint8_t code, std::uint16_t terminal, std::uint32_t status, std::uint32_t value,
                        bool wide)
{
    if (wide) {
        QByteArray p = Message('B', code, QByteArray(17, 0));
        p.replace(6, 4, U32(terminal));
        p[10] = static_cast<char>(UploadCommand);
        p.replace(11, 4, U32(status));
        p.replace(15, 4, U32(value));
        return p;
    }
    QByteArray p = Message('B', code, QByteArray(15, 0));
    p.replace(6, 2, U16(terminal));
    p[8] = static_cast<char>(UploadCommand);
    p.replace(9, 4, U32(status));
    p.replace(13, 4, U32(value));
    return p;
}

// Terminal 2 with address 0x0105 gives 0x00020105, so equal addresses on different terminals stay
// apart.
std::uint32_t Key(std::uint16_t terminal, std::uint16_t address)
{
    return static_cast<std::uint32_t>(terminal) << 16 | address;
}

bool OnBus(const std::vector<DemoBus::Device>& devices, std::uint16_t address)
{
    return std::any_of(devices.begin(), devices.end(), [&](const DemoBus::Device& d) {
        // The sub-address is the high byte: address 5 with sub-address 1 is 0x0105, the form used
        // in the upload header.
        return static_cast<std::uint16_t>(d.address | d.subAddress << 8) == address;
    });
}

} // namespace

DemoFlashing::Outcome DemoFlashing::Upload(const QByteArray& header, const QByteArray& file, bool wide)
{
    Outcome out;
    // The fixed part has to be complete before fields are read from it, the terminal for an answer
    // included.
    if (header.size() < static_cast<int>(flashmsg::HeaderSize))
        return {true};
    const auto terminal = U16At(header, 6);
    const int count = static_cast<std::uint8_t>(header[8]);
    const int banks = std::min<int>(static_cast<std::uint8_t>(header[13]), flashmsg::MaxBanks);
    out.terminal = terminal;
    std::vector<TIntelHexImage::TBank> table;
    // Bank i is a pair from two parallel arrays at 14 and 46; the 32 bytes between them hold eight
    // entries.
    for (int i = 0; i < banks; ++i)
        table.emplace_back(U32At(header, 14 + 4 * i), U32At(header, 46 + 4 * i));
    std::vector<std::uint16_t> addresses;
    for (int i = 0; i < count; ++i)
        addresses.push_back(U16At(header, static_cast<int>(flashmsg::HeaderSize) + 2 * i));
    TIntelHexImage image;
    const std::vector<DemoBus::Device> devices = bus.Devices(terminal);
    std::lock_guard lock(guard);
    // The order matters: the file is parsed only once its size matches the header, and the banks
    // are checked only against an image that could be read.
    const bool sound = header.size() == static_cast<int>(flashmsg::HeaderSize) + 2 * count && count > 0 &&
                       U32At(header, 9) == static_cast<std::uint32_t>(file.size()) && image.Read(file) &&
                       image.CheckBanks(table);
    const bool reachable = bus.Online(terminal) && std::all_of(addresses.begin(), addresses.end(), [&](std::uint16_t a) {
        return OnBus(devices, a);
    });
    // The exchange stands first so that a prepared refusal is used up even if the request would
    // have been refused anyway. A refusal leaves the counters, pending and the other prepared
    // faults as they were.
    if (std::exchange(refuseNext, false) || !sound || !reachable) {
        out.refused = true;
        out.notifications.push_back(Notification(flashmsg::FailureCode, terminal, 0, 0, wide));
        return out;
    }
    ++uploads;
    lastDestinations = addresses;
    std::uint32_t version = 0;
    // The version is the first four bytes of the first bank, lowest byte first: 04 03 02 01 gives
    // 0x01020304. A negative result from ByteAt counts as 0.
    for (int i = 3; i >= 0; --i)
        version = version << 8 | static_cast<std::uint8_t>(std::max(0, image.ByteAt(table.front().first + i)));
    pending = {terminal, addresses, version};

    // The value depends on the status: a board's address, a percentage, the number of failures in
    // Done, or 0.
    auto say = [&](std::uint32_t status, std::uint32_t value) {
        out.notifications.push_back(Notification(flashmsg::StatusCode, terminal, status, value, wide));
    };
    for (std::uint32_t status : {HaltingMainApp, MainAppHalted, CommSuspended})
        say(status, 0);
    for (std::uint16_t a : addresses) {
        say(BoardHalting, a);
        // A board left in its boot loader by an earlier upload does not have to enter it again.
        if (!inBootLoader.count(Key(terminal, a)))
            say(GoingBootMode, a);
        say(InBootMode, a);
        say(BoardHalted, a);
        inBootLoader.insert(Key(terminal, a));
    }
    for (std::uint16_t a : addresses)
        say(Erase, a);
    for (std::uint16_t a : addresses)
        say(InFlashStart, a);
    for (std::uint32_t percent = 0; percent <= 100; percent += 10)
        say(Progress, percent);
    std::uint32_t failures = 0;
    for (std::uint16_t a : addresses) {
        // A board that times out never reaches the checksum, so one set for both faults counts as
        // a single failure.
        if (timingOut.count(a)) {
            ++failures;
            say(BoardTimeout, a);
            continue;
        }
        say(GoEnd, a);
        say(CheckingCrc, a);
        const bool fails = failing.count(a) != 0;
        failures += fails ? 1 : 0;
        say(fails ? ChecksumFail : ChecksumOk, a);
        if (!fails) {
            say(Reset, a);
            say(BoardReset, a);
        }
    }
    for (std::uint32_t status : {TerminalReset, CommResumed})
        say(status, 0);
    say(Done, std::exchange(doneWithoutFailures, false) ? 0 : failures);
    // What an earlier upload still owed goes out in the middle of this one.
    if (!late.empty()) {
        // With lateAfter at 3, three notifications of this upload come first, then the held ones,
        // then the rest.
        const auto at = out.notifications.begin() + std::min<std::ptrdiff_t>(lateAfter, std::ssize(out.notifications));
        out.notifications.insert(at, late.begin(), late.end());
        late.clear();
    }
    // Comes after the late ones are inserted, so they count towards the limit, and late is free to
    // take a new remainder. Returning here sets no restart and leaves the boards in their boot
    // loader; a prepared pause waits for a later upload.
    if (stallAfter >= 0) {
        const auto kept = std::min<std::size_t>(out.notifications.size(), static_cast<std::size_t>(stallAfter));
        if (std::exchange(delayRest, false))
            late.assign(out.notifications.begin() + static_cast<std::ptrdiff_t>(kept), out.notifications.end());
        out.notifications.resize(kept);
        stallAfter = -1;
        return out;
    }
    out.restart = true;
    out.pauseBefore = std::exchange(pauseAfter, -1);
    out.pauseMs = pauseMs;
    // Boards that failed stay in their boot loader; the others run the new image.
    for (std::uint16_t a : addresses)
        if (!failing.count(a) && !timingOut.count(a))
            inBootLoader.erase(Key(terminal, a));
    return out;
}

void DemoFlashing::Restart(const Outcome& outcome)
{
    Plan plan;
    {
        std::lock_guard lock(guard);
        if (!outcome.restart || pending.terminal != outcome.terminal)
            return;
        plan = pending;
        // Boards that failed keep their old version, in line with Upload, which leaves them in the
        // boot loader.
        std::erase_if(plan.addresses, [&](std::uint16_t a) { return failing.count(a) != 0 || timingOut.count(a) != 0; });
    }
    // The guard is already released here; the copied plan is enough to update the bus.
    std::vector<DemoBus::Device> devices = bus.Devices(plan.terminal);
    for (DemoBus::Device& d : devices)
        if (std::count(plan.addresses.begin(), plan.addresses.end(), static_cast<std::uint16_t>(d.address | d.subAddress << 8)))
            d.appVersion = plan.version;
    bus.SetDevices(plan.terminal, std::move(devices));
}

void DemoFlashing::RefuseNext()
{
    std::lock_guard lock(guard);
    refuseNext = true;
}

void DemoFlashing::FailChecksum(std::uint16_t address)
{
    std::lock_guard lock(guard);
    failing.insert(address);
}

void DemoFlashing::TimeOutBoard(std::uint16_t address)
{
    std::lock_guard lock(guard);
    timingOut.insert(address);
}

void DemoFlashing::DoneWithoutFailuresNext()
{
    std::lock_guard lock(guard);
    doneWithoutFailures = true;
}

// With 0 the next accepted upload sends nothing at all; a negative number means no stall.
void DemoFlashing::StallNextAfter(int notifications)
{
    std::lock_guard lock(guard);
    stallAfter = notifications;
}

void DemoFlashing::PauseNextAfter(int notifications, int ms)
{
    std::lock_guard lock(guard);
    pauseAfter = notifications;
    pauseMs = ms;
}

// Uses the stall to cut the next upload short, but keeps the remainder. With 5 and 3, that upload
// sends five, and the one after it sends the remainder behind its own first three.
void DemoFlashing::DelayRestOfNextAfter(int notifications, int after)
{
    std::lock_guard lock(guard);
    stallAfter = notifications;
    delayRest = true;
    lateAfter = after;
}

int DemoFlashing::StepMs() const
{
    std::lock_guard lock(guard);
    return stepMs;
}

void DemoFlashing::SetStepMs(int ms)
{
    std::lock_guard lock(guard);
    stepMs = ms;
}

// Counts accepted uploads only, including those that stall or end with failed boards.
int DemoFlashing::Uploads() const
{
    std::lock_guard lock(guard);
    return uploads;
}

// Returns a copy made under the guard, so a later upload does not change what the caller holds.
std::vector<std::uint16_t> DemoFlashing::LastDestinations() const
{
    std::lock_guard lock(guard);
    return lastDestinations;
}

} // namespace fake
