// Reads and writes of device properties over the terminal's bus: the five request slots the
// cyclic work shares, and the direct operations of user commands.
#include "devices/tools/BaseToolApp.h"

#include "client/BaseDeviceData.h"
#include "client/VuskClient.h"
#include "client/VuskClientCanTerminals.h"
#include "devices/tools/DeviceConfigCache.h"
#include "foundation/BrakvelTimers.h"
#include "platform/sys/ModalWait.h"

#include <QPointer>

namespace {

// The top four bits of the request flags carry the kind: `flags >> 28` gives 0 for a read and 1
// for a write.
constexpr std::uint32_t KindShift = 28;
constexpr std::uint32_t KindWrite = 1;
// A direct read waits in line apart from a queued read of the same register.
constexpr std::uint32_t KindDirectRead = 2;
constexpr std::uint16_t OldFirmwareIndexBits = 0xE000;

std::uint64_t RegisterKey(std::uint32_t property, std::uint16_t index)
{
    // Bits 16 to 31 stay zero, which leaves room for the kind in `AskerKey`. Property 0x01160002
    // with index 3 gives 0x0116000200000003.
    return (std::uint64_t(property) << 32) | index;
}

// A read and a write of one register are two askers at the pacer: one key for both would let
// the first of them to ask in a step take the turn of the other, a read asked after a write
// going out ahead of it.
std::uint64_t AskerKey(std::uint32_t kind, std::uint32_t property, std::uint16_t index)
{
    // The same register asked for as a write (kind 1) becomes 0x0116000200010003, so it stands
    // apart in the line.
    return RegisterKey(property, index) | (std::uint64_t(kind) << 16);
}

} // namespace

TVuskClientCanTerminals* TBaseToolApp::Bus() const
{
    return Connection ? TVuskClientCanTerminals::Of(Connection) : nullptr;
}

rtl::TMethod<void(TBusRequestItem*, bool, std::uint32_t)> TBaseToolApp::ReplyHandler()
{
    return TBusRequestCallback(this, &TBaseToolApp::RequestReply);
}

bool TBaseToolApp::IsReady() const
{
    return Connection && Connection->IsReady();
}

std::uint16_t TBaseToolApp::FirmwareVersion() const
{
    // Without a device the version is 0, which `DirectIndex` counts as old firmware.
    return Device ? Device->FirmwareGeneration() : 0;
}

std::uint8_t TBaseToolApp::ControllerByte() const
{
    return Device ? static_cast<std::uint8_t>(Device->Model) : 0;
}

std::uint8_t TBaseToolApp::AddressHigh() const
{
    // An address of 0x1234 gives 0x12 here and 0x34 from `AddressLow`; without a device the two
    // give 0xFF and 0.
    return Device ? static_cast<std::uint8_t>(Device->Address >> 8) : 0xFF;
}

std::uint8_t TBaseToolApp::AddressLow() const
{
    return Device ? static_cast<std::uint8_t>(Device->Address) : 0;
}

std::uint16_t TBaseToolApp::TerminalID() const
{
    return Device ? Device->TerminalID : 0;
}

std::uint16_t TBaseToolApp::DirectIndex(std::uint16_t index) const
{
    // Firmware up to 419 gets the index with its top three bits set: index 3 goes out as 0xE003,
    // and as plain 3 to newer firmware. Only the two direct word operations pass through here;
    // slot requests and `WriteWordRetry` send the index as given.
    return FirmwareVersion() <= 419 ? static_cast<std::uint16_t>(index | OldFirmwareIndexBits) : index;
}

// ---- slots ----

bool TBaseToolApp::ReadGivenUp(std::uint32_t property, std::uint16_t index) const
{
    // A register without an entry has no unanswered read since its last answer. At the limit the
    // slot reads return Failed at once, without taking a slot or a turn at the pacer.
    const auto found = UnansweredReads.find(RegisterKey(property, index));
    return found != UnansweredReads.end() && found->second >= MaxUnansweredReads;
}

void TBaseToolApp::NoteRead(std::uint32_t property, std::uint16_t index, bool answered)
{
    // One answer wipes the count, so only unanswered reads in a row lead to giving up.
    if (answered) {
        UnansweredReads.erase(RegisterKey(property, index));
        return;
    }
    // A missing entry starts at 0. Comparing with == rather than >= puts the message in the trace
    // once, at the step that reaches the limit.
    if (++UnansweredReads[RegisterKey(property, index)] == MaxUnansweredReads)
        Trace(QStringLiteral("Register 0x%1 index %2 unanswered %3 times: not asked again until the tool starts again")
                  .arg(property, 8, 16, QLatin1Char('0'))
                  .arg(index)
                  .arg(MaxUnansweredReads));
}

void TBaseToolApp::GiveUpStaleRequests()
{
    // `Age` is restarted when a slot is taken, not for each word, so the time limit covers the
    // whole request. A reply that comes after the slot was freed finds it not busy, or busy with
    // another sequence number, and is dropped. Writes are freed the same way but not counted.
    for (TToolRequest& r : Requests)
        if (r.Busy && r.Age.Check()) {
            r.Busy = false;
            if (r.Kind == 0)
                NoteRead(r.Property, static_cast<std::uint16_t>(r.Index), false);
        }
}

// Returns the slot that already runs this very request, or a fresh one, or -1 when none can be had
// now. Callers repeat the same call until it ends, and the match on kind, property and index is
// what leads each repeat back to its running request.
int TBaseToolApp::AllocRequest(std::uint32_t flags, std::uint32_t property, std::uint16_t index)
{
    GiveUpStaleRequests();
    const std::uint32_t kind = flags >> KindShift;
    // Slot 0 belongs to requests with `FlagSlotZero`; all others share slots 1 to 4, so they
    // cannot hold it up.
    const int first = (flags & FlagSlotZero) ? 0 : 1;
    const int last = (flags & FlagSlotZero) ? 0 : 4;
    int remembered = -1;
    for (int slot = first; slot <= last; ++slot) {
        TToolRequest& r = Requests[static_cast<std::size_t>(slot)];
        if (r.Busy && r.Kind == kind && r.Property == property && r.Index == index)
            return slot;
        // The search goes on after a free slot is found, because the running request may sit in a
        // later one. Stopping here would open a second request for the same register.
        if (!r.Busy && remembered < 0)
            remembered = slot;
    }
    // A paced request takes a slot only when its word may go out at once: waiting for its turn in
    // a slot, it would keep the slot from the requests that need no turn. It asks for its turn
    // even when no slot is free, to keep its place in line.
    const bool turn = !(flags & FlagPaced) || RequestPacer.MayGo(AskerKey(kind, property, index));
    // The callers have set `LastResult` to Pending before, so -1 tells whoever asked to come back
    // later.
    if (remembered < 0 || !turn)
        return -1;
    TToolRequest& r = Requests[static_cast<std::size_t>(remembered)];
    r.Kind = kind;
    r.Age.Restart();
    r.Busy = true;
    r.WordNo = 0;
    r.SendState = 0;
    r.Property = property;
    r.Index = index;
    // The reply fields are cleared so that nothing left by the slot's previous request can
    // complete this one.
    r.ReplyOK = false;
    r.ReplyReceived = false;
    r.Sequence = 0;
    return remembered;
}

int TBaseToolApp::DeviceParamRequest(std::uint32_t property, std::uint16_t index, std::uint16_t& value,
                                     std::uint32_t flags)
{
    // Stale requests go first: that pass may add the very miss that brings this register to its
    // limit. `value` is written only when the result is Done.
    GiveUpStaleRequests();
    if (ReadGivenUp(property, index))
        return LastResult = Failed;
    LastResult = Pending;
    // A single-word read neither looks in the cache nor stores its result there, whatever flags
    // the caller gave.
    flags |= FlagNoCache;
    const int slot = AllocRequest(flags, property, index);
    if (slot < 0)
        return LastResult;
    TToolRequest& r = Requests[static_cast<std::size_t>(slot)];
    r.Flags = flags;
    r.Count = 1;
    LastResult = ProcessRequest(slot);
    // Pending is neither an answer nor a miss; only a final result changes the count.
    if (LastResult != Pending)
        NoteRead(property, index, LastResult == Done);
    if (LastResult != Done)
        return LastResult;
    value = r.Values[0];
    // This number comes from the same counter as `LastWriteOrder`, so comparing the two tells
    // which word went out later.
    LastReadOrder = r.SendOrder;
    return Done;
}

int TBaseToolApp::ReadParam32(std::uint32_t property, std::uint16_t index, std::uint32_t& value, std::uint32_t flags)
{
    GiveUpStaleRequests();
    if (ReadGivenUp(property, index))
        return LastResult = Failed;
    LastResult = Pending;
    // Unlike the single-word read, this one may be answered from the cache unless the caller
    // passes `FlagNoCache`.
    const int slot = AllocRequest(flags, property, index);
    if (slot < 0)
        return LastResult;
    TToolRequest& r = Requests[static_cast<std::size_t>(slot)];
    r.Flags = flags;
    r.Count = 2;
    LastResult = ProcessRequest(slot);
    if (LastResult != Pending)
        NoteRead(property, index, LastResult == Done);
    if (LastResult != Done)
        return LastResult;
    // The low word is at `property` and the high word at `property + 1`: 10000 and 1 give 75536.
    value = r.Values[0] + 65536u * r.Values[1];
    LastReadOrder = r.SendOrder;
    return Done;
}

int TBaseToolApp::WriteParam(std::uint32_t property, std::uint16_t index, std::uint16_t value, std::uint32_t flags)
{
    // Below the level nothing goes out, and the refusal is final for a caller that repeats.
    if (!MayWrite())
        return LastResult = Failed;
    LastResult = Pending;
    // Kind bits that the caller left in the flags are cleared before the write kind goes in. The
    // slot keeps the flags without them, as its `Kind` field already tells a write from a read.
    const std::uint32_t plain = flags & ~(0xFu << KindShift);
    const int slot = AllocRequest(plain | (KindWrite << KindShift), property, index);
    if (slot < 0)
        return LastResult;
    TToolRequest& r = Requests[static_cast<std::size_t>(slot)];
    r.Flags = plain;
    r.Count = 1;
    r.Values[0] = value;
    LastResult = ProcessRequest(slot);
    if (LastResult == Done)
        LastWriteOrder = r.SendOrder;
    return LastResult;
}

bool TBaseToolApp::QueueWord(TToolRequest& r)
{
    TVuskClientCanTerminals* bus = Bus();
    // Every refusal leaves the slot as it was. `ProcessRequest` ignores the result, because
    // `SendState` is then still 0 and its next call tries the same word again.
    if (!bus || !Device)
        return false;
    const bool paced = (r.Flags & FlagPaced) != 0;
    const std::uint64_t asker = AskerKey(r.Kind, r.Property, static_cast<std::uint16_t>(r.Index));
    // The turn that `AllocRequest` checked covers taking the slot; here each word, also the second
    // of a 32-bit request, needs a turn of its own.
    if (paced && !RequestPacer.MayGo(asker))
        return false;
    // The second word of a request lies at the next property number, under the same index.
    const std::uint32_t property = r.Property + static_cast<std::uint32_t>(r.WordNo);
    const auto index = static_cast<std::uint16_t>(r.Index);
    const std::uint32_t sequence =
        r.Kind != 0 ? bus->QueueWriteRequest(TerminalID(), AddressLow(), ReplyHandler(),
                                             r.Values[static_cast<std::size_t>(r.WordNo)], index, property,
                                             ControllerByte(), AddressHigh())
                    : bus->QueueRequest(TerminalID(), AddressLow(), ReplyHandler(), index, property, ControllerByte(),
                                        AddressHigh());
    if (sequence == 0)
        return false;
    // The pacer hears of the word only after the bus has accepted it, so a refused word does not
    // use up the turn.
    if (paced)
        RequestPacer.Went(asker);
    r.SendOrder = ++WordsSent;
    // `RequestReply` finds the slot by this number.
    r.Sequence = sequence;
    r.ReplyReceived = false;
    r.ReplyOK = false;
    r.SendState = 1;
    return true;
}

// Takes a request at most one step further per call. `SendState` 0 means a word is to be fetched
// or sent, 1 that its reply is awaited. A two-word read over the bus queues word 0, sees its reply
// in a later call and returns Pending, queues word 1 in the next, and returns Done once that is
// answered. Even two cached words need two calls.
int TBaseToolApp::ProcessRequest(int slot)
{
    TToolRequest& r = Requests[static_cast<std::size_t>(slot)];
    if (r.SendState == 1) {
        if (!r.ReplyReceived)
            return Pending;
        r.ReplyReceived = false;
        if (!r.ReplyOK) {
            // One failed word ends the whole request; a first word that did arrive is not cached.
            r.Busy = false;
            return Failed;
        }
        r.SendState = 0;
    } else {
        const auto word = static_cast<std::size_t>(r.WordNo);
        if (r.Kind != 0) {
            // A write outside slot 0 is queued and waits for its reply like a read. In slot 0 it
            // is sent directly, and its outcome is known within this call.
            if (!(r.Flags & FlagSlotZero)) {
                QueueWord(r);
                return Pending;
            }
            TVuskClientCanTerminals* bus = Bus();
            r.SendOrder = ++WordsSent;
            if (!bus || !Device ||
                !bus->SendBusWrite(0, TerminalID(), r.Values[word], static_cast<std::uint16_t>(r.Index),
                                   r.Property + static_cast<std::uint32_t>(r.WordNo), AddressHigh(), AddressLow(),
                                   ControllerByte())) {
                // The write is over: the slot is free for the next one at once.
                r.Busy = false;
                return Failed;
            }
            r.ReplyOK = true;
        } else {
            std::uint16_t cached = 0;
            // The cache is asked for each word, so one half of a 32-bit value may come from it and
            // the other from the device.
            if (!(r.Flags & FlagNoCache) && Cache &&
                Cache->Lookup(r.Property + static_cast<std::uint32_t>(r.WordNo), static_cast<std::uint16_t>(r.Index),
                              cached)) {
                r.Values[word] = cached;
            } else {
                QueueWord(r);
                return Pending;
            }
        }
    }
    // The word is done.
    ++r.WordNo;
    if (r.WordNo < r.Count)
        return Pending;
    r.Busy = false;
    // A read served wholly from the cache still has `ReplyOK` false from `AllocRequest`, so it is
    // not stored again and starts no save timer.
    if ((r.Flags & FlagNoCache) || !r.ReplyOK)
        return Done;
    StoreCompleted(r);
    return Done;
}

void TBaseToolApp::StoreCompleted(const TToolRequest& r)
{
    if (!Cache)
        return;
    for (int i = 0; i < r.Count; ++i)
        Cache->Put(r.Property + static_cast<std::uint32_t>(i), static_cast<std::uint16_t>(r.Index),
                   r.Values[static_cast<std::size_t>(i)]);
    // Storing a value does not write the server blob itself; that is left to the timer.
    const std::int32_t id = TBrakvelTimers::StartTimer(CacheSaveDelayMs, CacheSaveTimerValue, 0,
                                                       TTimerCallback(this, &TBaseToolApp::TimerProc));
    Trace(QStringLiteral("CACHE StartTimer: TimerID = %1").arg(id));
}

void TBaseToolApp::RequestReply(TBusRequestItem* request, bool ok, std::uint32_t value)
{
    if (!request)
        return;
    // A slot takes only the reply of the word it queued: a crossed write and read of the same
    // property, or the late reply of an abandoned request, belong to no other slot.
    for (TToolRequest& r : Requests) {
        if (!r.Busy || r.SendState != 1 || r.Sequence != request->Sequence)
            continue;
        // The value in a write's reply is ignored: the slot keeps what was written, and that is
        // what `StoreCompleted` puts in the cache.
        if (r.Kind == 0)
            r.Values[static_cast<std::size_t>(r.WordNo)] = static_cast<std::uint16_t>(value);
        r.ReplyOK = ok;
        // The reply is only noted here. The request moves on when its caller asks again and
        // `ProcessRequest` runs.
        r.ReplyReceived = true;
        return;
    }
}

// ---- direct operations ----

bool TBaseToolApp::Attempt(const std::function<bool()>& send)
{
    for (int attempt = 0; attempt < DirectAttempts; ++attempt) {
        // These are checked before every try, because the connection may go between two tries and
        // the passed functions use `Bus()` without a check.
        if (!IsReady() || !Device || !Bus())
            return false;
        if (send())
            return true;
    }
    return false;
}

bool TBaseToolApp::WriteWordRetry(std::uint32_t property, std::uint16_t index, std::uint16_t value)
{
    // Checked once, before the first try. The cache is not updated by this write.
    if (!MayWrite())
        return false;
    return Attempt([&] {
        return Bus()->SendBusWrite(0, TerminalID(), value, index, property, AddressHigh(), AddressLow(),
                                   ControllerByte());
    });
}

bool TBaseToolApp::WriteParam32Retry(std::uint32_t property, std::uint16_t index, std::uint32_t value)
{
    // The low word goes first: 1000000000 (0x3B9ACA00) is sent as 0xCA00 and then 0x3B9A. The high
    // word is skipped when the low one fails, so false can also mean that half of the value was
    // written.
    return WriteWordRetry(property, index, static_cast<std::uint16_t>(value)) &&
           WriteWordRetry(property + 1, index, static_cast<std::uint16_t>(value >> 16));
}

bool TBaseToolApp::ReadWordDirect(std::uint8_t top, std::uint8_t second, std::uint16_t low, std::uint16_t& value,
                                  std::uint16_t index)
{
    // Top 0x01, second 0x16 and low 0x0010 make property 0x01160010.
    const std::uint32_t property = (std::uint32_t(top) << 24) | (std::uint32_t(second) << 16) | low;
    return Attempt([&] {
        return Bus()->ReadBusWord(0, TerminalID(), value, DirectIndex(index), property, AddressHigh(), AddressLow(),
                                  ControllerByte());
    });
}

bool TBaseToolApp::WriteWordDirect(std::uint8_t top, std::uint8_t second, std::uint16_t value, std::uint16_t low,
                                   std::uint16_t index)
{
    if (!MayWrite())
        return false;
    const std::uint32_t property = (std::uint32_t(top) << 24) | (std::uint32_t(second) << 16) | low;
    return Attempt([&] {
        return Bus()->SendBusWrite(0, TerminalID(), value, DirectIndex(index), property, AddressHigh(), AddressLow(),
                                   ControllerByte());
    });
}

bool TBaseToolApp::QueueRawRead(std::uint8_t top, std::uint8_t second,
                                const rtl::TMethod<void(TBusRequestItem*, bool, std::uint32_t)>& handler,
                                std::uint16_t low, std::uint16_t index)
{
    TVuskClientCanTerminals* bus = Bus();
    if (!bus || !Device)
        return false;
    const std::uint32_t property = (std::uint32_t(top) << 24) | (std::uint32_t(second) << 16) | low;
    // This bypasses slots, pacer and the count of unanswered reads: the reply goes straight to the
    // caller's handler. True means only that the request was queued.
    return bus->QueueRequest(TerminalID(), AddressLow(), handler, index, property, ControllerByte(), AddressHigh()) != 0;
}

bool TBaseToolApp::AwaitPacedTurn(std::uint32_t property, std::uint16_t index, int limitMs)
{
    const std::uint64_t asker = AskerKey(KindDirectRead, property, index);
    // The loop runs the window's polls too: the tool may go meanwhile.
    const QPointer<TBaseToolApp> alive(this);
    // `alive` is tested first, so the pacer, a member of the tool, is not touched once the tool is
    // gone. That case ends the wait too and is told apart below.
    const bool turn = sys::ModalWait::Run([&] { return !alive || RequestPacer.MayGo(asker); }, limitMs);
    if (!alive)
        return false;
    if (!turn) {
        // An asker that gives up must leave the line, or it would keep its place without ever
        // going.
        RequestPacer.Left(asker);
        return false;
    }
    // The turn counts as used from here, although this method sends nothing itself.
    RequestPacer.Went(asker);
    return true;
}

bool TBaseToolApp::ReadFunctionStatus(std::uint16_t id, std::uint16_t& value)
{
    int row = 0;
    for (int i = 0; i < FunctionCount && i < static_cast<int>(Functions.size()); ++i)
        if (Functions[static_cast<std::size_t>(i)].FunctionId == id) {
            // Rows on the device count from 1: a function found at position 2 is read at index 3,
            // and 0 is left to mean not found.
            row = i + 1;
            break;
        }
    if (row == 0)
        return false;
    const auto index = static_cast<std::uint16_t>(row);
    if (!Attempt([&] {
            return Bus()->ReadBusWord(0, TerminalID(), value, index, FunctionStatusProperty, AddressHigh(),
                                      AddressLow(), ControllerByte());
        }))
        return false;
    // Stored under the same row index that was read, so a later cached read of this status finds
    // it.
    if (Cache)
        Cache->Put(FunctionStatusProperty, index, value);
    SaveCache();
    return true;
}
