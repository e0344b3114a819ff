#include "client/VuskClient.h"
#include "client/VuskClientCanTerminals.h"
#include "protocol/PayloadBytes.h"
#include "tests/fuzz/FuzzReply.h"

#include <cstdlib>
#include <set>

// A session's CAN terminal replica as it reads the server's terminal messages in the form of the
// server's protocol: the terminal table ('t'2, 't'20, 't'1) and clocks ('c'2) up to protocol 136;
// the terminal count and records ('c'40, 'c'43), bus events ('B'13, 'B'10, 'B'11) and short device
// lists ('B'3) up to 139 or 140; from 140 the terminal tree ('c'14, 'c'21), terminal events
// ('c'12) and device trees ('B'4, 'B'3); and the answers to bus register requests. The first byte
// picks the protocol; then messages follow (see `ForEachFuzzMessage`). A kind's bit 6 makes a
// device list the answer to the request for all terminals, or a bus answer one to an earlier
// request; bit 5 makes an answer the failure of its request. Whatever the input, nothing crashes
// or leaks, every terminal and device is found under its own number, and a bus request hears of
// its end once.
namespace {

constexpr std::uint16_t Protocols[] = {136, 138, 139, 140, 141, 146};

enum Reader : std::uint8_t {
    Clock,
    TableStart,
    TableRows,
    TableEnd,
    Count,
    Record,
    BusEvent,
    ShortDevices,
    TerminalEvent,
    DeviceTree,
    DeviceTreeAnswer,
    TerminalTree,
    BusAnswer,
    ReaderCount
};

// Which readers a replica has registered or asked for at the server's protocol.
bool Reads(Reader reader, std::uint16_t protocol)
{
    switch (reader) {
    case Clock:
    case TableStart:
    case TableRows:
    case TableEnd:
        return protocol <= 136;
    case Count:
        return protocol > 136 && protocol <= 139;
    case ShortDevices:
        return protocol > 136 && protocol <= 140;
    case Record:
    case BusEvent:
    case BusAnswer:
        return protocol > 136;
    case DeviceTreeAnswer:
        return protocol > 140;
    default:
        return protocol >= 140;
    }
}

class BusCaller {
public:
    void Answered(TBusRequestItem* item, bool, std::uint32_t)
    {
        if (!answered.insert(item->Sequence).second)
            std::abort();
    }
    TBusRequestCallback Callback() { return TBusRequestCallback(this, &BusCaller::Answered); }

private:
    std::set<std::uint32_t> answered;
};

void CheckFound(TVuskClientCanTerminals& replica)
{
    for (int i = 0; i < replica.Count(); ++i) {
        TTerminalDeviceData* terminal = replica.TerminalAt(i);
        if (terminal->ID != DeviceKey(terminal->TerminalID, TerminalAddress) ||
            replica.FindTerminal(terminal->TerminalID) != terminal)
            std::abort();
        TDevicesList* devices = terminal->Devices.get();
        for (int j = 0; j < devices->Count(); ++j) {
            TDeviceData* device = devices->DeviceAt(j);
            if (device->TerminalID != terminal->TerminalID ||
                replica.FindDevice(devices, terminal->TerminalID, device->Address) != device)
                std::abort();
        }
    }
}

// A bus register request waiting for its answer, as a queued read leaves it.
std::uint32_t PendingBusRequest(TVuskClientCanTerminals& replica, BusCaller& caller)
{
    auto item = std::make_unique<TBusRequestItem>();
    item->Sequence = ++replica.LastSequence;
    item->TerminalID = replica.Count() > 0 ? replica.TerminalAt(0)->TerminalID : 1;
    item->AddressLow = 3;
    item->Register = 40;
    item->Callback = caller.Callback();
    replica.PendingBusRequests.push_back(std::move(item));
    return replica.LastSequence;
}

void Read(TVuskClientCanTerminals& replica, BusCaller& caller, const FuzzMessage& message)
{
    const auto reader = static_cast<Reader>((message.Kind & 0x1F) % ReaderCount);
    const std::uint16_t protocol = replica.Connection->ServerInfo.ProtocolVersion;
    if (!Reads(reader, protocol))
        return;
    const bool other = message.Kind & 0x40;
    const char letter = reader == TableStart || reader == TableRows || reader == TableEnd ? 't'
                        : reader == BusEvent || reader == ShortDevices || reader == DeviceTree ||
                                reader == DeviceTreeAnswer || reader == BusAnswer
                            ? 'B'
                            : 'c';
    FuzzReplyPtr reply = message.Reply(letter);
    if (message.Kind & 0x20) {
        reply->Kind = TScadaReply::KindFailed;
        reply->Failure = 1 + (message.Kind & 3);
    }
    // The terminal a device list was asked for: the one it names, or all of them.
    const std::uint32_t asked = other ? TVuskClientCanTerminals::AllTerminals
                                      : reply->PayloadLength >= 8 ? GetU16(reply->Payload.get() + 6) : 0;
    TScadaConnection* connection = replica.Connection;
    switch (reader) {
    case Clock:
        replica.OnTerminalClock(connection, reply.get());
        break;
    case TableStart:
        replica.OnTableStart(connection, reply.get());
        break;
    case TableRows:
        replica.OnTableRows(connection, reply.get());
        break;
    case TableEnd:
        replica.OnTableEnd(connection, reply.get());
        break;
    case Count:
        replica.OnTerminalCount(connection, reply.get(), 0);
        break;
    case Record:
        replica.OnTerminalRecord(connection, reply.get(), 0);
        break;
    case BusEvent:
        replica.OnBusEvent(connection, reply.get());
        break;
    case ShortDevices:
        replica.OnDeviceListShort(connection, reply.get(), asked);
        break;
    case TerminalEvent:
        replica.OnTerminalEvent(connection, reply.get());
        break;
    case DeviceTree:
        replica.OnDeviceListTree(connection, reply.get());
        break;
    case DeviceTreeAnswer:
        replica.OnDeviceListTree(connection, reply.get(), asked);
        break;
    case TerminalTree:
        replica.OnTerminalTree(connection, reply.get(), 0);
        break;
    default: {
        const std::uint32_t sequence = PendingBusRequest(replica, caller);
        replica.OnRequestReply(connection, reply.get(), other ? sequence - 1 : sequence);
        break;
    }
    }
}

void ReadTerminals(const std::uint8_t* data, std::size_t size)
{
    TVuskClient session;
    // A session never links here: nothing may start the link's worker.
    session.Terminate();
    session.ServerInfo.ProtocolVersion = Protocols[data[0] % std::size(Protocols)];
    session.ServerInfo.ProtocolMinor = 70;
    TVuskClientCanTerminals& replica = *TVuskClientCanTerminals::Of(&session);
    replica.RequestTerminals();
    BusCaller caller;
    ForEachFuzzMessage(data + 1, size - 1, [&](const FuzzMessage& message) {
        Read(replica, caller, message);
        CheckFound(replica);
    });
    replica.CancelRequests(caller.Callback());
}

} // namespace

int FuzzTerminalAnswers(const std::uint8_t* data, std::size_t size)
{
    if (size < 1)
        return 0;
    ReadTerminals(data, size);
    FuzzDeleteLeftovers();
    return 0;
}
