// Commands to terminals and their devices, and writing a terminal's texts to the server.
#include "client/VuskClientCanTerminals.h"

#include "protocol/PayloadBytes.h"

namespace {

constexpr std::uint8_t CommandDone = 13;
constexpr std::size_t InfoTextOffset = 23;
constexpr std::size_t InfoTextBytes = 50;
constexpr std::size_t InfoTag6Offset = 73;

bool IsDoneReply(const TScadaReply* reply, std::uint32_t length)
{
    return reply && reply->PayloadLength == length && (reply->Payload[1] == 10 || reply->Payload[1] == 12);
}

// The 17-byte form of old servers: a code of its own and the arguments remapped.
struct OldCommand {
    std::uint8_t Code;
    std::uint32_t A;
    std::uint32_t B;
};

OldCommand MapCommand(std::uint8_t command, std::uint16_t a, std::uint16_t b)
{
    if (command == 1)
        return {9, 0, 0};
    if (command >= 20 && command <= 24)
        return {5, a, std::uint32_t(command - 20)};
    if (command == 25)
        return {7, a, 0};
    if (command == 26)
        return {6, std::uint32_t(a >> 8), std::uint32_t(a & 0xFF)};
    return {command, a, b};
}

} // namespace

bool TVuskClientCanTerminals::SendTerminalCommand(std::uint32_t terminal, std::uint8_t command, bool wait,
                                                  std::uint16_t a, std::uint16_t b)
{
    if (Protocol() >= 140) {
        std::vector<std::uint8_t> m = NewPayload('B', 14, 19);
        PutU32(&m[6], terminal);
        m[10] = command;
        PutU32(&m[11], b);
        PutU32(&m[15], a);
        if (!wait)
            return Connection->Send(m.data(), static_cast<std::uint32_t>(m.size()));
        TScadaReply* reply = Connection->SendAndWaitNoStream(m.data(), static_cast<std::uint32_t>(m.size()));
        const bool done = IsDoneReply(reply, 19);
        FLastOutcome = done ? TOutcome::Done : reply ? TOutcome::Refused : Unanswered();
        if (reply)
            FreeReply(reply);
        return done;
    }
    const OldCommand old = MapCommand(command, a, b);
    std::vector<std::uint8_t> m = NewPayload('B', old.Code, 17);
    PutU16(&m[6], static_cast<std::uint16_t>(terminal));
    PutU32(&m[9], old.B);
    PutU32(&m[13], old.A);
    Connection->AnswerFlag = 0;
    FLastOutcome = TOutcome::NoAnswer;
    if (!Connection->Send(m.data(), static_cast<std::uint32_t>(m.size())))
        return false;
    if (!wait)
        return true;
    Connection->WaitForAnswer();
    // The answer handler sets 1 for done and 2 for refused; the wait leaves 3 when none came.
    FLastOutcome = Connection->AnswerFlag == 1   ? TOutcome::Done
                   : Connection->AnswerFlag == 2 ? TOutcome::Refused
                                                 : TOutcome::NoAnswer;
    return FLastOutcome == TOutcome::Done;
}

bool TVuskClientCanTerminals::WriteTerminalInfo(const TTerminalDeviceData* record, std::uint32_t mask)
{
    if (!record)
        return false;
    std::vector<std::uint8_t> m = NewPayload('c', 44, 142);
    PutU32(&m[6], record->TerminalID);
    PutU32(&m[10], mask);
    const bool tag6 = (mask & 8) != 0;
    const QString* text = (mask & 16) ? &record->ShortName : (mask & 4) ? &record->Name : nullptr;
    if (text) {
        // The text keeps its closing zero also when the tag-6 value follows right after it.
        const QByteArray bytes = Utf8Prefix(*text, tag6 ? InfoTextBytes - 1 : InfoTextBytes);
        std::copy(bytes.begin(), bytes.end(), m.begin() + InfoTextOffset);
    }
    if (tag6)
        PutU32(&m[InfoTag6Offset], record->Tag6Value);
    TScadaReply* reply = Connection->SendAndWaitNoStream(m.data(), static_cast<std::uint32_t>(m.size()));
    const bool done = reply && reply->PayloadLength >= 2 && reply->Payload[1] == CommandDone;
    if (reply)
        FreeReply(reply);
    return done;
}

bool TVuskClientCanTerminals::WriteTerminalName(std::uint32_t terminal)
{
    return WriteTerminalInfo(FindTerminal(terminal), 4);
}

bool TVuskClientCanTerminals::WriteTerminalShortName(std::uint32_t terminal)
{
    return WriteTerminalInfo(FindTerminal(terminal), 16);
}

bool TVuskClientCanTerminals::WriteTerminalTag6(std::uint32_t terminal)
{
    return WriteTerminalInfo(FindTerminal(terminal), 8);
}

// ---- the records' actions ----

bool TBaseDeviceData::SendCommand23()
{
    return Owner && Owner->SendTerminalCommand(TerminalID, 23, true, Address, 0);
}

bool TDeviceData::WriteOne(std::uint32_t reg)
{
    return Owner && Owner->SendBusWrite(0, TerminalID, 1, 511, reg, static_cast<std::uint8_t>(Address >> 8),
                                        static_cast<std::uint8_t>(Address), static_cast<std::uint8_t>(DeviceType));
}

bool TDeviceData::DeviceAction1()
{
    return WriteOne(0x010D0052);
}

bool TDeviceData::DeviceAction2()
{
    return WriteOne(0x010D0050);
}

bool TTerminalDeviceData::DeviceAction1()
{
    if (!Owner || !Owner->SendTerminalCommand(TerminalID, 25, true, 0xFFFF, 0))
        return false;
    Devices->Clear();
    return true;
}

bool TTerminalDeviceData::DeviceAction2()
{
    if (!Owner || !Owner->SendTerminalCommand(TerminalID, 21, true, 0, 0))
        return false;
    ChangeFlag(FlagBus, true);
    if (!Online)
        ChangeFlag(FlagActiveAlarms, false);
    return true;
}

bool TTerminalDeviceData::DeviceAction3()
{
    const bool busOn = HasFlag(FlagBus);
    if (!Owner || !Owner->SendTerminalCommand(TerminalID, busOn ? 20 : 22, true, 0, 0))
        return false;
    ChangeFlag(FlagBus, !busOn);
    return true;
}

bool TVuskClientCanTerminals::EnableConnection(TTerminalDeviceData* record)
{
    return record && record->SetUnreachable();
}

bool TVuskClientCanTerminals::DisableConnection(TTerminalDeviceData* record)
{
    return record && record->SetAbsent();
}

bool TTerminalDeviceData::SetAbsent()
{
    return SendOutOfService(9, StateAbsent);
}

bool TTerminalDeviceData::SetUnreachable()
{
    return SendOutOfService(8, StateUnreachable);
}

bool TTerminalDeviceData::SendOutOfService(std::uint8_t kind, std::int32_t newState)
{
    if (!Owner || Owner->Connection->ServerInfo.ProtocolVersion < 141)
        return false;
    std::vector<std::uint8_t> m = NewPayload('c', 14, 17);
    PutU16(&m[6], TerminalID);
    m[8] = kind;
    // While the server takes a terminal away it is shown absent; the former state comes back
    // until the answer confirms.
    const std::int32_t former = ConnectionState;
    const bool showAbsent = newState == StateAbsent;
    if (showAbsent)
        SetConnectionState(StateAbsent);
    TScadaReply* reply = nullptr;
    try {
        reply = Owner->Connection->SendAndWaitNoStream(m.data(), static_cast<std::uint32_t>(m.size()));
    } catch (...) {
        if (showAbsent)
            SetConnectionState(former);
        throw;
    }
    if (showAbsent)
        SetConnectionState(former);
    const bool done = reply && reply->PayloadLength == 17 && reply->Payload[1] == CommandDone;
    if (reply)
        FreeReply(reply);
    if (done)
        SetConnectionState(newState);
    return done;
}
