// Loading the terminal list in the four forms the server generations speak.
#include "client/VuskClientCanTerminals.h"

#include "model/KPTObject.h"
#include "platform/rtl/AnsiString.h"
#include "protocol/AttachedTree.h"
#include "protocol/PayloadBytes.h"
#include "protocol/ResultCodes.h"
#include "protocol/ScadaConnection.h"


namespace {

constexpr std::uint16_t TerminalTable = 15;
constexpr std::size_t TableRow = 87;
constexpr std::uint32_t CountReplyLength = 373;
constexpr std::uint32_t RecordReplyLength = 317;
constexpr std::uint32_t StatusRecordLength = 53;
// Terminal numbers have 16 bits: a larger count is not a terminal list.
constexpr std::uint32_t MaxTerminals = 0x10000;

std::uint32_t Major(std::uint16_t major)
{
    return std::uint32_t(major) << 16;
}

} // namespace

void TVuskClientCanTerminals::RequestTerminals()
{
    const std::uint16_t protocol = Protocol();
    if (protocol < 130) {
        // Old servers reach one pseudo terminal; a new login finds it already there.
        TTerminalDeviceData* item = FindTerminal(0);
        const bool made = item == nullptr;
        if (made) {
            item = CreateItem();
            item->Owner = this;
            item->ID = DeviceKey(0, TerminalAddress);
        }
        WithinUpdate([&] {
            item->TerminalID = 0;
            item->SetName(QStringLiteral("Can-Terminal"));
            item->SetOnline(true);
            item->AddressKind = 0;
            item->SetWord2(0);
            item->SetVersion(0);
            if (made)
                InsertSorted(static_cast<rtl::TObject*>(item));
        });
        return;
    }
    if (protocol <= 136) {
        Connection->RegisterMessageHandler('c', 2, TScadaMessageHandler(this, &TVuskClientCanTerminals::OnTerminalClock), this);
        void* token = &TableHandlersToken;
        Connection->RegisterMessageHandler('t', 2, TScadaMessageHandler(this, &TVuskClientCanTerminals::OnTableStart), token);
        Connection->RegisterMessageHandler('t', 20, TScadaMessageHandler(this, &TVuskClientCanTerminals::OnTableRows), token);
        Connection->RegisterMessageHandler('t', 1, TScadaMessageHandler(this, &TVuskClientCanTerminals::OnTableEnd), token);
        std::vector<std::uint8_t> subscribe = NewPayload('t', 4, 28);
        PutU16(&subscribe[6], TerminalTable);
        Connection->Send(subscribe.data(), static_cast<std::uint32_t>(subscribe.size()));
        return;
    }
    if (protocol <= 139) {
        Connection->SendCallbackRequest('c', 40, 0, 0, 0,
                                        TScadaRequestCallback(this, &TVuskClientCanTerminals::OnTerminalCount), 0);
    } else {
        TreeRequestsLeft = TerminalTreeRetries;
        RequestTerminalTree();
    }

    Connection->RegisterMessageHandler('B', 13, TScadaMessageHandler(this, &TVuskClientCanTerminals::OnBusEvent), this);
    if (protocol >= 140) {
        Connection->RegisterMessageHandler('c', 12, TScadaMessageHandler(this, &TVuskClientCanTerminals::OnTerminalEvent), this);
        Connection->RegisterMessageHandler(
            'B', 4,
            TScadaMessageHandler(this, static_cast<void (TVuskClientCanTerminals::*)(TScadaConnection*, TScadaReply*)>(
                                           &TVuskClientCanTerminals::OnDeviceListTree)),
            this);
        std::vector<std::uint8_t> start = NewPayload('B', 14, 19);
        start[10] = 1;
        PutU32(&start[11], 1);
        Connection->Send(start.data(), static_cast<std::uint32_t>(start.size()));
    } else {
        Connection->RegisterMessageHandler('B', 10, TScadaMessageHandler(this, &TVuskClientCanTerminals::OnBusEvent), this);
        Connection->RegisterMessageHandler('B', 11, TScadaMessageHandler(this, &TVuskClientCanTerminals::OnBusEvent), this);
        Connection->AnswerFlag = 0;
        const std::vector<std::uint8_t> start = NewPayload('B', 9, 17);
        Connection->Send(start.data(), static_cast<std::uint32_t>(start.size()));
    }
}

void TVuskClientCanTerminals::RequestTerminalTree()
{
    const std::uint16_t protocol = Protocol();
    std::vector<std::uint8_t> request = NewPayload('c', protocol == 140 ? 14 : 21, 17);
    if (protocol == 140) {
        request[8] = 11;
        PutU32(&request[9], 1);
    } else {
        PutU32(&request[9], 6);
    }
    Connection->PostMessageCB(request.data(), static_cast<std::uint32_t>(request.size()), 0,
                              TScadaRequestCallback(this, &TVuskClientCanTerminals::OnTerminalTree));
}

void TVuskClientCanTerminals::TerminalTreeUnreadable()
{
    Connection->ReportFailure(EC_TERMINALLISTUNREADABLE);
    if (TreeRequestsLeft-- > 0) {
        RequestTerminalTree();
        return;
    }
    AbandonLoading();
    CompleteLoading(); // tables and values are still worth having
}

void TVuskClientCanTerminals::CompleteLoading()
{
    Valid = true;
    if (LoadingRefresh) {
        LoadingRefresh = false;
        EndRefresh();
    }
    SetLoaded(true);
}

void TVuskClientCanTerminals::RemoveTableHandlers()
{
    Connection->UnregisterMessageHandlers(&TableHandlersToken);
}

// ---- table form ----

void TVuskClientCanTerminals::OnTableStart(TScadaConnection*, TScadaReply* reply)
{
    if (reply->PayloadLength != 16 || GetU16(reply->Payload.get() + 6) != TerminalTable)
        return;
    AbandonLoading(); // a list that started again replaces the one left unfinished
    BeginRefresh();
    LoadingRefresh = true;
}

void TVuskClientCanTerminals::OnTableRows(TScadaConnection*, TScadaReply* reply)
{
    if (reply->PayloadLength < 12)
        return;
    const std::uint8_t* p = reply->Payload.get();
    const std::uint32_t rows = GetU32(p + 8);
    if (GetU16(p + 6) != TerminalTable || rows < 1 || rows > MaxTerminals ||
        reply->PayloadLength < rows * TableRow + 12)
        return;
    WithinUpdate([&] {
        for (std::uint32_t i = 0; i < rows; ++i) {
            const std::uint8_t* r = p + 12 + i * TableRow;
            const std::uint32_t number = GetU32(r);
            if (number > 0xFFFF)
                continue;
            TTerminalDeviceData* item = ConfirmTerminal(number);
            item->Flags = 0;
            item->SetName(QString::fromUtf8(FieldBytes(r + 4, 21)));
            item->SetVersion(Major(100));
            item->AddressKind = 0;
            item->AddressPort = GetU16(r + 28);
            item->AddressValue = GetU32(r + 30);
            const bool online = r[25] != 0;
            item->SetOnline(online);
            if (online) {
                item->SetConnectionState(TTerminalDeviceData::StateOnline);
                std::vector<std::uint8_t> clock = NewPayload('c', 2, 16);
                PutU16(&clock[6], static_cast<std::uint16_t>(number));
                Connection->Send(clock.data(), static_cast<std::uint32_t>(clock.size()));
            } else {
                item->SetConnectionState(TTerminalDeviceData::StateAbsent);
            }
        }
    });
}

void TVuskClientCanTerminals::OnTableEnd(TScadaConnection*, TScadaReply* reply)
{
    // Only the end of the terminal table ends the loading; an earlier end of another table
    // would leave the list unloaded for good.
    if (reply->PayloadLength != 16 || GetU16(reply->Payload.get() + 6) != TerminalTable)
        return;
    if (LoadingRefresh)
        CompleteLoading();
    RemoveTableHandlers();
}

// ---- count and records ----

void TVuskClientCanTerminals::OnTerminalCount(TScadaConnection*, TScadaReply* reply, std::uint32_t)
{
    if (reply->Kind != TScadaReply::KindReceived || reply->PayloadLength != CountReplyLength)
        return;
    const std::uint32_t count = GetU32(reply->Payload.get() + 369);
    if (count > MaxTerminals)
        return;
    AbandonLoading();
    BeginRefresh();
    LoadingRefresh = true;
    InfoRepliesLeft = static_cast<std::int32_t>(count);
    if (count == 0) {
        CompleteLoading();
        return;
    }
    for (std::uint32_t i = 0; i < count; ++i) {
        std::vector<std::uint8_t> request = NewPayload('c', 43, 17);
        PutU32(&request[9], i);
        Connection->PostMessageCB(request.data(), static_cast<std::uint32_t>(request.size()), i,
                                  TScadaRequestCallback(this, &TVuskClientCanTerminals::OnTerminalRecord));
    }
}

void TVuskClientCanTerminals::OnTerminalRecord(TScadaConnection*, TScadaReply* reply, std::uint32_t)
{
    if (reply->Kind == TScadaReply::KindReceived && reply->PayloadLength == RecordReplyLength) {
        const std::uint8_t* p = reply->Payload.get();
        const std::uint16_t number = GetU16(p + 6);
        TTerminalDeviceData* item = ConfirmTerminal(number);
        const std::uint8_t oldFlags = item->Flags;
        item->Flags = 0;
        item->NoteReceived();
        item->SetName(QString::fromUtf8(FieldBytes(p + 8, 50)));
        item->AddressKind = p[58];
        if (item->AddressKind == 0) {
            item->AddressPort = GetU16(p + 59);
            item->AddressValue = GetU32(p + 63);
        } else if (item->AddressKind == 1) {
            item->HostText = rtl::AnsiToString(FieldBytes(p + 59, 128));
            item->HostPort = GetU16(p + 187);
        }
        item->SetWord2(GetU16(p + 199));
        const std::uint16_t major = GetU16(p + 201);
        item->SetVersion(Major(major == 0 ? 100 : major));
        item->SetFirmwareVersion(Major(GetU16(p + 195)));
        item->SetWord1(GetU16(p + 235));
        item->Property = GetU16(p + 197);
        item->DeviceTime = GetF64(p + 211);
        item->DeviceTime2 = GetF64(p + 219);
        item->DeviceTime3 = GetF64(p + 227);
        item->StatusWord = GetU32(p + 203);

        const std::uint8_t s = p[189];
        const std::uint8_t mode = p[239];
        std::int32_t state = TTerminalDeviceData::StateUnreachable;
        if ((s & 3) == 0)
            state = TTerminalDeviceData::StateAbsent;
        else if ((s & 3) == 2)
            state = (mode & 2) ? 5 : (mode & 1) ? 4 : TTerminalDeviceData::StateOnline;
        item->SetConnectionState(state);

        using T = TTerminalDeviceData;
        std::uint8_t flags = 0;
        if (s & 0x08)
            flags |= T::Bit(T::FlagStatus0);
        if (s & 0x04)
            flags |= T::Bit(T::FlagStatus1);
        if (s & 0x10)
            flags |= T::Bit(T::FlagStatus5);
        if (s & 0x20)
            flags |= T::Bit(T::FlagActiveAlarms);
        if (s & 0x40)
            flags |= T::Bit(T::FlagAlarmOverflow);
        if (!item->Online)
            flags &= static_cast<std::uint8_t>(~(T::Bit(T::FlagCameOnline) | T::Bit(T::FlagWentOffline) |
                                                 T::Bit(T::FlagBus) | T::Bit(T::FlagActiveAlarms)));
        item->Flags = flags;
        if (flags != oldFlags)
            item->Changed();
        item->Limit = item->ComputeLimit();
        RequestDevices(number);
    }
    // Every answer counts, a timed-out one too, so that the loading always ends. A request lost
    // with the link ends this loading unfinished: the next connect loads again and must be told.
    if (reply->Kind == TScadaReply::KindFailed && reply->Failure == TScadaReply::FailureLinkDown) {
        AbandonLoading();
        return;
    }
    if (InfoRepliesLeft == 1)
        CompleteLoading();
    if (InfoRepliesLeft != 0)
        --InfoRepliesLeft;
}

// ---- tree form ----

void TVuskClientCanTerminals::ApplyStatusRecord(TTerminalDeviceData* item, const std::uint8_t* record)
{
    using T = TTerminalDeviceData;
    const std::uint8_t f = record[4];
    item->StatusWord = GetU32(record + 19);
    item->DeviceTime = GetF64(record + 27);
    item->DeviceTime2 = GetF64(record + 35);
    item->DeviceTime3 = GetF64(record + 43);
    switch (f & 3) {
    case 0:
        item->SetConnectionState(T::StateAbsent);
        break;
    case 2:
        item->SetConnectionState(T::StateOnline);
        if (f & 0x08)
            item->SetConnectionState(4);
        if (f & 0x10)
            item->SetConnectionState(5);
        break;
    default:
        item->SetConnectionState(T::StateUnreachable);
        break;
    }
    if (f & 0x04)
        item->Flags |= T::Bit(T::FlagStatus0);
    if (f & 0x20)
        item->Flags |= T::Bit(T::FlagStatus5);
    std::uint8_t alarms = 0;
    if (f & 0x40)
        alarms |= T::Bit(T::FlagActiveAlarms);
    if (f & 0x80)
        alarms |= T::Bit(T::FlagAlarmOverflow);
    item->SetFlags(item->Flags | alarms);
    item->NoteReceived();
    item->Limit = item->ComputeLimit();
}

void TVuskClientCanTerminals::ApplyTerminalNode(TTerminalDeviceData* item, const TKPTNode& node)
{
    QString text;
    if (node.GetChildString(1, text))
        item->SetName(text);
    if (node.GetChildString(7, text))
        item->ShortName = text;
    std::int32_t number = 0;
    if (node.GetChildInt32(8, number))
        item->Tag8Value = static_cast<std::uint32_t>(number);

    if (const TKPTNode* address = node.FindChild(2); address && address->Size() == 10) {
        const std::uint8_t* a = address->Data();
        item->AddressKind = a[0];
        if (a[0] == 0) {
            item->AddressPort = GetU16(a + 1);
            item->AddressValue = GetU32(a + 5);
        } else if (a[0] == 1) {
            item->HostPort = GetU16(a + 1);
            if (node.GetChildString(4, text))
                item->HostText = text;
        }
    }

    if (const TKPTNode* info = node.FindChild(3); info && (info->Size() == 22 || info->Size() == 30)) {
        const std::uint8_t* d = info->Data();
        item->Property = GetU16(d);
        item->SetDeviceType(GetU16(d + 2));
        item->SetWord4(GetU32(d + 4));
        std::uint32_t firmware = Major(GetU16(d + 8));
        item->SetWord3(GetU16(d + 10));
        item->SetModel(GetU16(d + 12));
        item->SetWord1(GetU16(d + 14));
        item->SetWord2(GetU16(d + 16));
        item->SetVersion(Major(GetU16(d + 18)) | GetU16(d + 20));
        if (info->Size() == 30) {
            item->SetVersion2(Major(GetU16(d + 22)));
            firmware |= GetU16(d + 24);
            item->Word5 = GetU16(d + 26);
            item->Word6 = GetU16(d + 28);
        }
        item->SetFirmwareVersion(firmware);
    }

    if (const TKPTNode* status = node.FindChild(5); status && status->Size() == StatusRecordLength) {
        item->SetOnline((status->Data()[4] & 3) == 2);
        ApplyStatusRecord(item, status->Data());
    }

    item->Tag6Value = node.GetChildInt32(6, number) ? static_cast<std::uint32_t>(number) : 0;
}

void TVuskClientCanTerminals::OnTerminalTree(TScadaConnection*, TScadaReply* reply, std::uint32_t)
{
    if (reply->Kind != TScadaReply::KindReceived)
        return; // a lost or stalled link is told and mended by the connection
    if (reply->PayloadLength < 6) {
        TerminalTreeUnreadable();
        return;
    }
    const std::uint8_t code = reply->Payload[1];
    if (code == 10) {
        Connection->Close(); // the server refuses this client
        return;
    }
    TKPTObject tree;
    if (code != 15 || !reply->Stream || !LoadStreamTree(reply, tree)) {
        TerminalTreeUnreadable();
        return;
    }

    if (tree.HasChild(2)) {
        AbandonLoading();
        BeginRefresh();
        LoadingRefresh = true;
        try {
            for (const TKPTNode* node : tree.Children()) {
                if (node->ID != 2 || node->Size() != 4)
                    continue;
                const auto number = static_cast<std::uint32_t>(node->AsInt32());
                if (number > 0xFFFF)
                    continue;
                ApplyTerminalNode(ConfirmTerminal(number), *node);
            }
        } catch (...) {
            AbandonLoading();
            throw;
        }
        Changed = true;
        RequestDevices(AllTerminals);
        CompleteLoading();
    }

    for (const TKPTNode* node : tree.Children()) {
        if (node->ID != 5 || node->Size() != StatusRecordLength)
            continue;
        if (TTerminalDeviceData* item = FindTerminal(GetU32(node->Data())))
            ApplyStatusRecord(item, node->Data());
    }
}
