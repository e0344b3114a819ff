// The value stream of the parameter handler: the subscription, the numbered packets with their
// full-refresh recovery, and the storage of each value into its group.
#include "client/ServerHandlerParameters.h"

#include "client/ClientCore.h"
#include "client/ParValueBuilding.h"
#include "foundation/NaNCodes.h"
#include "model/KPTObject.h"
#include "protocol/AttachedTree.h"
#include "protocol/PayloadBytes.h"
#include "protocol/ScadaConnection.h"

#include <utility>

using bkv::parvalue::TParValue3;

namespace {
constexpr std::uint8_t SubValueRefresh = 8;
constexpr std::uint16_t AllTargets = 0xFFFF;
constexpr std::uint8_t CodeFullPacket = 14;
constexpr std::uint8_t CodeAcknowledged = 13;
constexpr std::uint32_t PacketHeaderSize = 10;

// A terminal node of a value packet: 2 bytes read signed or 4 bytes; other lengths name none.
bool ValueTerminalId(const TKPTNode& node, std::uint32_t& terminal)
{
    if (node.Size() == 2)
        terminal = static_cast<std::uint32_t>(static_cast<std::int32_t>(node.AsInt16()));
    else if (node.Size() == 4)
        terminal = static_cast<std::uint32_t>(node.AsInt32());
    else
        return false;
    return true;
}
} // namespace

void StoreParValue(TScadaParDataList& values, std::uint32_t parId, const TParValue3& value,
                   const TValueReceipt& receipt)
{
    TScadaParDataItem* item = values.GetOrAddItem(parId);
    if (receipt.Order <= item->LastOrder)
        return;
    if (TParValue3::compare(&value, &item->Value) != 0) {
        item->Value = value;
        item->ValueChanged = true;
        if (TImplScadaGroupItem* group = values.Group())
            group->NormalizeParValue(item);
    }
    item->State = 0;
    item->LastTime = receipt.At;
    item->LastUniversalTime = receipt.Universal;
    item->LastOrder = receipt.Order;
}

void TServerHandlerParameters::SendValueRefresh()
{
    SendRequest10(AllTargets, SubValueRefresh, 0, true, true);
}

void TServerHandlerParameters::OnSubscribeReply(TScadaConnection* connection, TScadaReply* message, std::uint32_t)
{
    if (!message || !message->HasMessageID())
        return;
    if (message->PayloadLength == PacketHeaderSize && message->Payload[1] == CodeFullPacket) {
        OnParValues(connection, message);
    } else if (message->PayloadLength == 19 && message->Payload[1] == CodeAcknowledged) {
        RequestGroupTable(-1);
        SetValuesReceived(true);
    }
}

void TServerHandlerParameters::OnParValues(TScadaConnection*, TScadaReply* message)
{
    if (!message || message->PayloadLength < PacketHeaderSize)
        return;
    const std::uint8_t code = message->Payload[1];
    const std::uint32_t number = GetU32(message->Payload.get() + 6);
    if (code != CodeFullPacket && number != LastPacketNumber + 1) {
        SendValueRefresh();
        return;
    }
    // A packet whose tree cannot be read leaves the count where it was: its values are lost, so
    // the next packet asks for a full refresh.
    TKPTObject tree;
    if (!LoadStreamTree(message, tree))
        return;
    LastPacketNumber = number;
    ApplyValuePacket(tree, {message->ReceivedAt, message->ReceivedAtUniversal, message->ReceivedOrder});
    SetValuesReceived(true);
    if (std::exchange(ValuesUnsure, false))
        NotifyClientEvent(static_cast<std::uint32_t>(Connection->GetServerInfo().ServerNodeID),
                          IClientCore::ServerChannel, IClientCore::ValuesProvenCode, 0);
}

void TServerHandlerParameters::DoubtValues()
{
    if (!ValuesReceived || std::exchange(ValuesUnsure, true))
        return;
    NotifyClientEvent(static_cast<std::uint32_t>(Connection->GetServerInfo().ServerNodeID), IClientCore::ServerChannel,
                      IClientCore::ValuesUnsureCode, 0);
}

void TServerHandlerParameters::ApplyValuePacket(const TKPTObject& tree, const TValueReceipt& receipt)
{
    const ParStamp stamp = DateTimeToSeconds2000(receipt.At);
    for (const TKPTNode* terminalNode : tree.Children()) {
        std::uint32_t terminal = 0;
        if (terminalNode->ID != 1 || !ValueTerminalId(*terminalNode, terminal))
            continue;
        TImplScadaGroupsList* list = GetTerminalGroups(terminal);
        if (!list)
            continue;
        for (const TKPTNode* groupNode : terminalNode->Children()) {
            if (groupNode->ID != 11 || groupNode->Type != 0 || groupNode->Size() != 4)
                continue;
            TImplScadaGroupItem* group = list->FindGroup(groupNode->AsPointer());
            if (!group)
                continue;
            for (const TKPTNode* valueNode : groupNode->Children()) {
                if (valueNode->ID != 1)
                    continue;
                std::uint32_t parId = 0;
                const TWireValue wire = DecodeValueNode(*valueNode, parId);
                if (wire.form == TWireValue::None)
                    continue;
                const TDefParameter* def = GetDefParameter(group, parId);
                const TParValue3 value = def ? BuildParValue(*def, wire, stamp) : TParValue3{};
                StoreParValue(*group->Values, parId, value, receipt);
            }
            group->NotifyValuesChanged();
        }
        list->LastValuesTime = receipt.At;
        GroupsListChanged(list);
    }
}

void TServerHandlerParameters::SetValuesReceived(bool on)
{
    const bool turnedOn = on && !ValuesReceived;
    ValuesReceived = on;
    if (turnedOn)
        Connection->CheckOnline();
}

double TServerHandlerParameters::GetParDouble(TScadaParDataList& values, std::uint16_t parNumber, std::uint32_t* state)
{
    for (int i = 0; i < values.Count(); ++i) {
        const TScadaParDataItem* item = values.GetItem(i);
        if (item->ParNumber != parNumber)
            continue;
        if (state)
            *state = item->State;
        return TParValue3::as_double(&item->Value);
    }
    if (state)
        *state = 1;
    return MakeNaNDouble(1);
}
