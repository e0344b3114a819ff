/*
 * Builds the logging requests as byte messages, sends them over the connection and turns the
 * outcome into EC_ result codes. A period table passes from the feature test through the request
 * to the parser, which lays out all rows from the asked range before it fills in the values of the
 * reply. A repair command has two layouts, chosen by the server's protocol: the newer one waits
 * for an answer, the older one is sent without waiting. Replies obtained here are freed here, once
 * they have been read.
 */
#include "client/ScadaClientLogging.h"

#include "client/PeriodTable.h"
#include "model/KPTObject.h"
#include "protocol/AttachedTree.h"
#include "protocol/PayloadBytes.h"
#include "protocol/ResultCodes.h"

#include <cmath>

namespace {

// The major version sits in the upper 16 bits: 0x8C is 140, 0x90 is 144.
constexpr std::uint32_t Protocol140 = 0x008C0000;
constexpr std::uint32_t Protocol144 = 0x00900000;
// Both sizes are fixed and leave room for 20 items: 34 + 20 * 32 = 674 here and 32 + 20 * 4 = 112
// in the legacy form.
constexpr std::size_t RepairSize = 674;
constexpr std::size_t LegacyRepairSize = 112;

} // namespace

std::uint32_t TLogRepairRequest::ItemCount() const
{
    // The four option bytes double as one 32-bit number, which is a count for kind 1 only.
    return GetU32(Options);
}

TScadaClientLogging::TScadaClientLogging(TScadaConnection* connection) : Connection(connection)
{
    if (Connection)
        Connection->AddConnectionListener(&TScadaClientLogging::ConnectionListener, this);
}

// ---- feature test ----

std::uint32_t TScadaClientLogging::GetSupport(std::uint32_t mask)
{
    // Without a connected server no feature is reported, whatever the mask asks for.
    if (!Connection || !Connection->IsConnected())
        return 0;
    const std::uint32_t p = Connection->GetServerInfo().PackedProtocol();
    const std::uint32_t f = Connection->GetServerInfo().ServerVersion;
    std::uint32_t bits = 0;
    // Holds above 143.5, and from 138.53 up to but not including 140. Protocol 140.0 itself gives
    // no bit.
    if ((mask & 1) && (p > 0x008F0005 || (p >= 0x008A0035 && p < Protocol140)))
        bits |= 1;
    // Both ends of the gap from 140.0 to 144.0 are excluded, so 144.1 is the first version after
    // it to qualify.
    if ((mask & 2) && (p < Protocol140 || p > Protocol144))
        bits |= 2;
    // Unlike the other two, this bit depends on the server version: it must be above 146.16.
    if ((mask & 4) && f > 0x00920010)
        bits |= 4;
    return bits;
}

// ---- period table ----

std::int32_t TScadaClientLogging::QueryPeriodTable(std::uint32_t kind, const std::vector<TLogTableItem>& items,
                                                   std::vector<TLogPeriodRow>& rows, rtl::TDateTime start,
                                                   rtl::TDateTime end)
{
    // The feature test is made here alone; a direct call of RequestPeriodTable skips it. On
    // refusal rows is left untouched.
    if (GetSupport(2) != 2)
        return EC_NOTSUPPORTED;
    return RequestPeriodTable(kind, items, rows, start, end);
}

std::int32_t TScadaClientLogging::RequestPeriodTable(std::uint32_t kind, const std::vector<TLogTableItem>& items,
                                                     std::vector<TLogPeriodRow>& rows, rtl::TDateTime start,
                                                     rtl::TDateTime end)
{
    // The item count travels in 16 bits.
    if (!Connection || items.size() > 0xFFFF)
        return EC_BADPARAMETER;
    // A header of 14 bytes and 15 for each item: 3 items make 59.
    std::vector<std::uint8_t> message = NewPayload('L', 17, 14 + 15 * items.size());
    // Whole days are sent, so 45000.75 goes out as 45000. The step through a signed integer keeps
    // dates before day zero valid.
    PutU32(&message[2], static_cast<std::uint32_t>(static_cast<std::int32_t>(std::trunc(start))));
    PutU32(&message[6], static_cast<std::uint32_t>(static_cast<std::int32_t>(std::trunc(end))));
    PutU16(&message[10], static_cast<std::uint16_t>(items.size()));
    PutU16(&message[12], static_cast<std::uint16_t>(kind));
    for (std::size_t i = 0; i < items.size(); ++i) {
        std::uint8_t* at = &message[14 + 15 * i];
        PutU32(at, items[i].Terminal);
        PutU32(at + 4, items[i].ScadaGroupID);
        PutU32(at + 8, items[i].ParOffset);
        PutU16(at + 12, items[i].SubIndex);
        at[14] = items[i].ValueCode;
    }
    TScadaReply* reply = Connection->SendAndWaitNoStream(message.data(), static_cast<std::uint32_t>(message.size()));
    if (!reply)
        return EC_UNKNOWNERROR;
    std::int32_t result = EC_UNKNOWNERROR;
    // Byte 1 tells the replies apart: 3 is an error, 17 the table. It is read only after
    // HasMessageID, and any other reply leaves EC_UNKNOWNERROR.
    if (reply->HasMessageID() && reply->Payload[1] == 3)
        result = EC_ERROR;
    else if (reply->HasMessageID() && reply->Payload[1] == 17)
        result = ParsePeriodTable(reply, kind, rows, start, end);
    // Must follow the parsing, which reads the reply's stream.
    FreeReply(reply);
    return result;
}

std::int32_t TScadaClientLogging::ParsePeriodTable(const TScadaReply* reply, std::uint32_t kind,
                                                   std::vector<TLogPeriodRow>& rows, rtl::TDateTime start,
                                                   rtl::TDateTime end)
{
    // The table starts empty; an answer without a readable tree leaves it so.
    rows.clear();
    if (kind > 5)
        return EC_NOTSUPPORTED;
    TKPTObject tree;
    if (!reply->Stream || !LoadStreamTree(reply, tree))
        return EC_OK;
    // The pointers refer to nodes inside tree, which has to outlive them. A column's number is its
    // place among the nodes with ID 2.
    std::vector<TKPTNode*> columns;
    for (TKPTNode* node : tree.Children())
        if (node->ID == 2)
            columns.push_back(node);
    const TPeriodLayout layout = PeriodLayout(kind, start, end);
    // The reply decides rows and columns: bound the table before anything is allocated.
    if (static_cast<std::uint64_t>(layout.Count) * std::max<std::uint64_t>(columns.size(), 1) > MaxPeriodCells)
        return EC_INVALIDPACKETSIZE;
    const std::size_t first = rows.size();
    rows.reserve(first + static_cast<std::size_t>(layout.Count));
    // Every period gets a row with all its cells, including those for which the reply has no
    // value.
    for (std::int64_t i = 0; i < layout.Count; ++i) {
        TLogPeriodRow row;
        row.Time = PeriodRowTime(kind, layout.First, i);
        ResizeCells(row.Cells, columns.size());
        rows.push_back(std::move(row));
    }
    // Keys outside the table are dropped before any calendar arithmetic on them.
    const rtl::TDateTime after = layout.Count > 0 ? PeriodRowTime(kind, layout.First, layout.Count) : layout.First;
    for (std::size_t j = 0; j < columns.size(); ++j) {
        for (TKPTNode* value : columns[j]->Children()) {
            // A value is 12 bytes: a 32-bit time key, then a 64-bit float.
            if (value->ID != 1 || value->Size() != 12 || !value->Data())
                continue;
            const double x = GetU32(value->Data());
            const double v = GetF64(value->Data() + 4);
            if (x < layout.First || x >= after)
                continue;
            const std::int64_t k = PeriodRowIndex(kind, layout.First, x);
            // A NaN is skipped, so its cell stays as ResizeCells made it.
            if (k < 0 || k >= layout.Count || std::isnan(v))
                continue;
            SetCellValue(rows[first + static_cast<std::size_t>(k)], static_cast<int>(j), v);
        }
    }
    return EC_OK;
}

// ---- repair ----

std::int32_t TScadaClientLogging::RequestLogRepair(const TLogRepairRequest& request, std::uint32_t kind)
{
    if (!Connection)
        return EC_UNKNOWNERROR;
    const std::uint32_t count = request.ItemCount();
    // More than 20 items would run past the end of either fixed-size message.
    if (kind == 1 && count > TLogRepairRequest::MaxItems)
        return EC_BADPARAMETER;
    const std::uint8_t* area = request.Area;
    if (Connection->GetServerInfo().PackedProtocol() >= Protocol144) {
        if (kind != 1 && kind != 2)
            return EC_BADPARAMETER;
        std::vector<std::uint8_t> message = NewPayload('L', 18, RepairSize);
        PutU32(&message[6], request.Terminal);
        PutF64(&message[10], request.Start);
        PutF64(&message[18], request.End);
        PutU32(&message[26], request.Mode);
        std::copy(request.Options, request.Options + 4, &message[30]);
        if (kind == 1) {
            // Of each 36-byte item the first 32 bytes are sent. The last four are what the legacy
            // layout sends instead.
            for (std::uint32_t i = 0; i < count; ++i)
                std::copy(area + i * TLogRepairRequest::ItemSize, area + i * TLogRepairRequest::ItemSize + 32,
                          &message[34 + 32 * i]);
        } else {
            // Words 1 to 3 and 5 to 7 of the area are sent; words 0 and 4 are not. Bytes 46 to 49
            // of the message are not written here.
            std::copy(area + 4, area + 16, &message[34]);
            std::copy(area + 20, area + 32, &message[50]);
        }
        TScadaReply* reply = Connection->SendAndWaitNoStream(message.data(), RepairSize);
        // No answer (or none could be sent) is no confirmation.
        if (!reply)
            return EC_UNKNOWNERROR;
        // Any answer other than an error counts as confirmation.
        const bool refused = reply->HasMessageID() && reply->Payload[1] == 3;
        FreeReply(reply);
        return refused ? EC_ERROR : EC_OK;
    }
    std::vector<std::uint8_t> message = NewPayload('L', 18, LegacyRepairSize);
    PutU16(&message[6], static_cast<std::uint16_t>(request.Terminal));
    PutF64(&message[8], request.Start);
    PutF64(&message[16], request.End);
    // The fourth option byte has no place of its own in this layout and travels as bit 16 of the
    // mode.
    PutU32(&message[24], request.Mode | (request.Options[3] != 0 ? 0x10000u : 0u));
    if (kind == 1) {
        PutU32(&message[28], count);
        for (std::uint32_t i = 0; i < count; ++i) {
            const std::uint8_t* item = area + i * TLogRepairRequest::ItemSize;
            PutU16(&message[32 + 4 * i], GetU16(item + 32));
            PutU16(&message[34 + 4 * i], GetU16(item + 34));
        }
    } else if (kind == 2) {
        // The three remaining option bytes fill 28 to 30, so the word after them starts at the odd
        // offset 31.
        std::copy(request.Options, request.Options + 3, &message[28]);
        PutU32(&message[31], GetU32(area));
    }
    // Nothing is awaited here, so EC_OK says that the command was sent, not that the server
    // accepted it.
    if (!Connection->Send(message.data(), LegacyRepairSize))
        return EC_UNKNOWNERROR;
    return kind == 1 || kind == 2 ? EC_OK : EC_BADPARAMETER;
}
