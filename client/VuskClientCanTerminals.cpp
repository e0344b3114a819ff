/*
 * Keeps the client's list of terminals, and each terminal's list of bus devices, in step with what
 * the server reports. Device lists are asked for in one of two reply forms, chosen by protocol
 * version; both are parsed into the same record type and merged inside a refresh bracket. Bus,
 * terminal and clock messages then change the state, flags and times of terminals already in the
 * list. When the link closes, the message handlers are removed, a half-done load is abandoned and
 * the list is marked as not loaded.
 */
#include "client/VuskClientCanTerminals.h"

#include "model/KPTObject.h"
#include "platform/rtl/AnsiString.h"
#include "protocol/AttachedTree.h"
#include "protocol/PayloadBytes.h"
#include "protocol/ResultCodes.h"
#include "protocol/ScadaConnection.h"


namespace {

// A short reply is this header plus fixed records of 12 bytes of fields and a 31-byte name: two
// devices make 16 + 2 x 43 = 102 bytes.
constexpr std::size_t ShortHeader = 16;
constexpr std::size_t ShortRecord = 43;
// The last field read from a tree record is a 32-bit word at offset 16, so 20 bytes must be there.
constexpr std::size_t TreeRecordMin = 20;

// A full refresh of a terminal's devices: the ones `fill` does not confirm go; the list is
// valid once it has been filled.
template <typename Fill>
void RefreshDevices(TDevicesList& devices, Fill fill)
{
    // The bracket is closed on both paths, so an exception from `fill` does not leave the list in
    // the middle of a refresh. `Valid` then keeps its earlier value and the exception travels on.
    devices.BeginRefresh();
    try {
        fill();
        devices.Valid = true;
    } catch (...) {
        devices.EndRefresh();
        throw;
    }
    devices.EndRefresh();
}

} // namespace

TVuskClientCanTerminals::TVuskClientCanTerminals(TScadaConnection* connection) : Connection(connection)
{
    Valid = false;
    Connection->RegisterInstance(this);
    Connection->AddConnectionListener(&TVuskClientCanTerminals::OnConnectionEvent, this);
}

// The timer, the connection listener and both sets of message handlers hold a pointer to this
// object, so they are withdrawn before it goes.
TVuskClientCanTerminals::~TVuskClientCanTerminals()
{
    TBrakvelTimers::StopTimers(RecheckCallback());
    Connection->RemoveConnectionListener(&TVuskClientCanTerminals::OnConnectionEvent, this);
    Connection->UnregisterMessageHandlers(this);
    Connection->UnregisterMessageHandlers(&TableHandlersToken);
    Connection->UnregisterInstance(this);
}

TVuskClientCanTerminals* TVuskClientCanTerminals::Of(const TScadaConnection* connection)
{
    // Null for a null connection, for one without a replica, and for a replica of another class.
    return connection ? dynamic_cast<TVuskClientCanTerminals*>(connection->CanTerminals.get()) : nullptr;
}

TTerminalDeviceData* TVuskClientCanTerminals::CreateItem()
{
    return new TTerminalDeviceData();
}

std::uint16_t TVuskClientCanTerminals::Protocol() const
{
    return Connection->ServerInfo.ProtocolVersion;
}

TTerminalDeviceData* TVuskClientCanTerminals::FindTerminal(std::uint32_t terminal)
{
    if (terminal > 0xFFFF)
        return nullptr; // terminal numbers have 16 bits; a wider word must not match another
    return static_cast<TTerminalDeviceData*>(FindByID(DeviceKey(terminal, TerminalAddress)));
}

TDeviceData* TVuskClientCanTerminals::FindDevice(TDevicesList* devices, std::uint32_t terminal,
                                                 std::uint16_t address)
{
    return devices ? static_cast<TDeviceData*>(devices->FindByID(DeviceKey(terminal, address))) : nullptr;
}

TTerminalDeviceData* TVuskClientCanTerminals::ConfirmTerminal(std::uint32_t terminal)
{
    TTerminalDeviceData* item = FindTerminal(terminal);
    if (item) {
        // Leaving RefreshList is what confirms an item: those still in it when the refresh ends
        // are dropped.
        RefreshList.Remove(static_cast<rtl::TObject*>(item));
        return item;
    }
    item = CreateItem();
    item->Owner = this;
    item->TerminalID = static_cast<std::uint16_t>(terminal);
    // The key is set before the insert, since FindTerminal looks the item up by it in the ordered
    // list.
    item->ID = DeviceKey(terminal, TerminalAddress);
    InsertSorted(static_cast<rtl::TObject*>(item));
    return item;
}

void TVuskClientCanTerminals::SetLoaded(bool loaded)
{
    // The connection is told only on the change from not loaded to loaded, and `Loaded` is already
    // true when it is. Marking the list not loaded clears the active-alarm flag of each terminal,
    // even if it was not loaded before.
    const bool was = Loaded;
    Loaded = loaded;
    if (loaded) {
        if (!was) {
            Connection->TerminalsLoaded();
            Connection->CheckOnline();
        }
        return;
    }
    for (int i = 0; i < Count(); ++i)
        TerminalAt(i)->ChangeFlag(TTerminalDeviceData::FlagActiveAlarms, false);
}

void TVuskClientCanTerminals::OnConnectionEvent(void* object, TScadaConnection* /*connection*/, std::int32_t code,
                                                std::intptr_t /*value*/)
{
    if (code != TScadaConnection::EventLinkClosed)
        return;
    auto* self = static_cast<TVuskClientCanTerminals*>(object);
    self->Connection->UnregisterMessageHandlers(self);
    self->Connection->UnregisterMessageHandlers(&self->TableHandlersToken);
    self->AbandonLoading();
    // Besides clearing the alarm flags, this lets the next successful load count as a change, so
    // the connection hears of it again.
    self->SetLoaded(false);
}

void TVuskClientCanTerminals::AbandonLoading()
{
    InfoRepliesLeft = 0;
    if (!LoadingRefresh)
        return;
    LoadingRefresh = false;
    // Emptying RefreshList first makes EndRefresh keep the terminals the broken load had not yet
    // confirmed. Otherwise a lost link would remove them.
    RefreshList.Clear();
    EndRefresh();
}

void TVuskClientCanTerminals::RequestDevices(std::uint32_t terminal)
{
    // Up to protocol 140 the reply has fixed records, from 141 a tree. The terminal number is sent
    // in the request and also handed to the callback, which needs it to judge the reply. The cast
    // below picks one of two overloads.
    if (Protocol() <= 140)
        Connection->SendCallbackRequest('B', 3, terminal, 0, 0,
                                        TScadaRequestCallback(this, &TVuskClientCanTerminals::OnDeviceListShort),
                                        terminal);
    else
        Connection->SendCallbackRequest(
            'B', 3, terminal, 0, 0,
            TScadaRequestCallback(
                this, static_cast<void (TVuskClientCanTerminals::*)(TScadaConnection*, TScadaReply*, std::uint32_t)>(
                          &TVuskClientCanTerminals::OnDeviceListTree)),
            terminal);
}

void TVuskClientCanTerminals::ApplyBusFlag(TTerminalDeviceData* terminal, std::uint16_t flagWord)
{
    // Terminals below generation 400 keep their flag as it is. For the others it is set only by a
    // zero word while the terminal is online, and cleared otherwise.
    if (terminal->FirmwareGeneration() >= 400)
        terminal->ChangeFlag(TTerminalDeviceData::FlagBus,
                             flagWord == 0 && terminal->ConnectionState == TTerminalDeviceData::StateOnline);
}

void TVuskClientCanTerminals::ApplyDeviceFields(TBaseDeviceData* device, const DeviceRecord& record)
{
    device->SetDeviceType(record.DeviceType);
    std::uint16_t model = record.ModelWord;
    // A word above 399 is a firmware version and the model comes from the second word: 427 sets
    // firmware 427.0. A word such as 300 is the model itself and leaves the firmware alone. Model
    // 0 is stored as 100.
    if (record.ModelWord > 399) {
        device->SetFirmwareVersion(std::uint32_t(record.ModelWord) << 16);
        model = record.ModelWord2;
    }
    device->SetModel(model == 0 ? 100 : model);
    device->SetWord2(record.Word2);
    device->SetVersion(record.Version);
    // Short records do not carry these two words, so the device keeps the values it had.
    if (record.Tree) {
        device->SetWord3(record.Word3);
        device->SetWord4(record.Word4);
    }
}

void TVuskClientCanTerminals::ApplyDeviceRecord(TTerminalDeviceData* terminal, const DeviceRecord& record)
{
    // Must run inside a refresh of the terminal's device list. The terminal's own entry is no bus
    // device: it updates the terminal up to protocol 139 and is ignored from 140 on.
    if (record.Address == TerminalAddress) {
        if (Protocol() > 139)
            return;
        WithinUpdate([&] { ApplyDeviceFields(terminal, record); });
        return;
    }
    TDevicesList* devices = terminal->Devices.get();
    TDeviceData* device = FindDevice(devices, terminal->TerminalID, record.Address);
    if (device) {
        devices->RefreshList.Remove(static_cast<rtl::TObject*>(device));
    } else {
        device = new TDeviceData();
        // The owner is this object, although the device is kept in its terminal's list.
        device->Owner = this;
        device->TerminalID = terminal->TerminalID;
        device->Address = record.Address;
        device->ID = DeviceKey(terminal->TerminalID, record.Address);
        devices->InsertSorted(static_cast<rtl::TObject*>(device));
    }
    device->SetName(record.Name);
    device->SetDeviceFlags(record.DeviceFlags);
    ApplyDeviceFields(device, record);
}

void TVuskClientCanTerminals::OnDeviceListShort(TScadaConnection*, TScadaReply* reply, std::uint32_t terminal)
{
    if (reply->Kind != TScadaReply::KindReceived || reply->PayloadLength <= 15)
        return;
    const std::uint8_t* p = reply->Payload.get();
    const std::uint16_t named = GetU16(p + 6);
    TTerminalDeviceData* item = FindTerminal(named);
    const std::uint32_t count = GetU16(p + 12);
    // The reply must name the terminal that was asked for and have exactly the length its count
    // implies; otherwise it is dropped whole and the list stays as it was. A count of 0 with 16
    // bytes is valid and empties the list.
    if (!item || named != static_cast<std::uint16_t>(terminal) || p[1] != 4 ||
        reply->PayloadLength != count * ShortRecord + ShortHeader)
        return;
    ApplyBusFlag(item, GetU16(p + 14));
    RefreshDevices(*item->Devices, [&] {
        for (std::uint32_t i = 0; i < count; ++i) {
            const std::uint8_t* r = p + ShortHeader + i * ShortRecord;
            // Values follow the member order of DeviceRecord. The 16-bit version moves to the high
            // half, so 117 becomes 117.0, the form the tree sends in 32 bits.
            DeviceRecord record{GetU16(r), r[2], r[3], GetU16(r + 4), GetU16(r + 6), GetU16(r + 8),
                                std::uint32_t(GetU16(r + 10)) << 16, false, 0, 0,
                                rtl::AnsiToString(FieldBytes(r + 12, 31))};
            ApplyDeviceRecord(item, record);
        }
    });
}

void TVuskClientCanTerminals::OnDeviceListTree(TScadaConnection* connection, TScadaReply* reply)
{
    // Passes 0 as the terminal, which differs from `AllTerminals`, so a refusal arriving this way
    // does not start requests for each terminal.
    OnDeviceListTree(connection, reply, 0);
}

void TVuskClientCanTerminals::OnDeviceListTree(TScadaConnection*, TScadaReply* reply, std::uint32_t terminal)
{
    if (reply->Kind != TScadaReply::KindReceived)
        return;
    const std::uint8_t* p = reply->Payload.get();
    // A refusal has its code at offset 1, the terminal at 6 and the error at 11. The single
    // requests sent below carry a 16-bit terminal number, so a refusal of one of them cannot start
    // the loop again.
    if (reply->PayloadLength == 19 && p[1] == 11 && GetU32(p + 11) == EC_INVALIDTERMINALID && GetU32(p + 6) == 0) {
        // The server takes no request for all terminals: ask terminal by terminal.
        if (terminal == AllTerminals)
            for (int i = 0; i < Count(); ++i)
                RequestDevices(TerminalAt(i)->TerminalID);
        return;
    }
    if (reply->PayloadLength != 10 || !reply->Stream)
        return;
    TKPTObject tree;
    if (!LoadStreamTree(reply, tree))
        return;
    const TKPTNode* list = tree.FindChild(1);
    std::uint8_t head[10];
    if (!list || !list->ReadData(head, sizeof head))
        return;
    // The terminal is taken from the head of the list, not from the callback's value.
    TTerminalDeviceData* item = FindTerminal(GetU16(head));
    if (!item)
        return;
    ApplyBusFlag(item, GetU16(head + 8));
    RefreshDevices(*item->Devices, [&] {
        for (const TKPTNode* node : list->Children()) {
            // A device whose node is skipped here stays unconfirmed and goes when the refresh
            // ends.
            if (node->ID != 2 || node->Size() < TreeRecordMin)
                continue;
            const std::uint8_t* r = node->Data();
            // Unlike the short form, offset 8 holds Word3 and Word2 follows at 10. The name is a
            // child node and is read separately.
            DeviceRecord record{GetU16(r), r[2], r[3], GetU16(r + 4), GetU16(r + 6), GetU16(r + 10),
                                GetU32(r + 12), true, GetU16(r + 8), GetU32(r + 16), QString()};
            node->GetChildString(3, record.Name);
            ApplyDeviceRecord(item, record);
        }
    });
}

void TVuskClientCanTerminals::OnBusEvent(TScadaConnection*, TScadaReply* reply)
{
    // Both lengths are brought to the 19-byte layout, so the offsets below hold for either: code
    // at 1, terminal at 6, event at 11, its value at 15.
    std::uint8_t m[19];
    if (reply->PayloadLength == 17)
        TScadaConnection::WidenRecord17To19(reply->Payload.get(), m);
    else if (reply->PayloadLength == 19)
        std::memcpy(m, reply->Payload.get(), sizeof m);
    else
        return;
    switch (m[1]) {
    case 10:
    case 12:
        Connection->AnswerFlag = 1;
        return;
    case 11:
        Connection->AnswerFlag = 2;
        return;
    case 13:
        break;
    default:
        return;
    }
    const std::uint32_t terminal = GetU32(m + 6);
    if (m[10] != 0 && m[10] != 15)
        return;
    TTerminalDeviceData* item = FindTerminal(terminal);
    switch (GetU32(m + 11)) {
    // Asked even for a terminal not in the list; the reply is ignored if it is still unknown by
    // then.
    case 1:
        RequestDevices(terminal);
        break;
    case 2:
        if (!item)
            return;
        item->SetConnectionState(TTerminalDeviceData::StateOnline);
        TBrakvelTimers::StartTimer(static_cast<std::uint32_t>(TerminalRecheckMs), static_cast<std::int32_t>(terminal),
                                   0, RecheckCallback());
        break;
    case 3:
        if (item)
            item->SetConnectionState(TTerminalDeviceData::StateUnreachable);
        break;
    case 5:
    case 6:
        if (!item)
            return;
        // Only event 6 with value 0 sets the flag; event 5, or any other value, clears it.
        item->ChangeFlag(TTerminalDeviceData::FlagBus, GetU32(m + 11) == 6 && GetU32(m + 15) == 0);
        if (!item->Online)
            item->ChangeFlag(TTerminalDeviceData::FlagActiveAlarms, false);
        break;
    default:
        break;
    }
}

void TVuskClientCanTerminals::OnRecheckTimer(std::int32_t timerID, std::int32_t terminal, std::int32_t)
{
    // Stopped by its ID first, so that one start leads to one request.
    TBrakvelTimers::StopTimerByID(timerID);
    Connection->SendCallbackRequest('c', 43, 0, static_cast<std::uint32_t>(terminal), 0,
                                    TScadaRequestCallback(this, &TVuskClientCanTerminals::OnTerminalRecord),
                                    static_cast<std::uint32_t>(terminal));
}

void TVuskClientCanTerminals::OnTerminalEvent(TScadaConnection*, TScadaReply* reply)
{
    if (reply->PayloadLength != 17 && reply->PayloadLength != 19)
        return;
    const std::uint8_t* p = reply->Payload.get();
    // The fields after the terminal start at 8 in the 17-byte form and at 10 in the 19-byte form,
    // whose terminal word is two bytes wider.
    const std::uint8_t* rest = p + (reply->PayloadLength == 17 ? 8 : 10);
    const std::uint8_t e = rest[0];
    const std::uint32_t d = GetU32(rest + 1);
    const std::uint32_t c = GetU32(rest + 5);
    TTerminalDeviceData* item = FindTerminal(GetU16(p + 6));
    if (d != 1 || e != 1 || !item)
        return;
    switch (c) {
    case 3:
        item->SetConnectionState(TTerminalDeviceData::StateAbsent);
        break;
    case 2:
        item->SetConnectionState(TTerminalDeviceData::StateUnreachable);
        break;
    case 1:
        // Relies on the numeric order of the states: only a terminal at unreachable or below is
        // raised to online, a higher state is left alone.
        if (item->ConnectionState <= TTerminalDeviceData::StateUnreachable)
            item->SetConnectionState(TTerminalDeviceData::StateOnline);
        break;
    default:
        break;
    }
}

void TVuskClientCanTerminals::OnTerminalClock(TScadaConnection*, TScadaReply* reply)
{
    if (reply->PayloadLength != 16)
        return;
    const std::uint8_t* p = reply->Payload.get();
    TTerminalDeviceData* item = FindTerminal(GetU16(p + 6));
    if (!item)
        return;
    item->NoteReceived();
    item->DeviceTime = item->DeviceTime2 = GetF64(p + 8);
}
