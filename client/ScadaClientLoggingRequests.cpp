#include "client/ScadaClientLogging.h"

#include "client/GroupTerminalLookup.h"
#include "client/VuskSessionServices.h"
#include "foundation/DefinitionsServices.h"
#include "foundation/ParStamp.h"
#include "foundation/TimeUtils.h"
#include "model/GroupModel.h"
#include "platform/sys/TickCount.h"
#include "platform/sys/Timers.h"
#include "protocol/PayloadBytes.h"

#include <algorithm>
#include <cmath>
#include <optional>

using bkv::parvalue::TParValue3;

namespace {

constexpr std::uint32_t BlockFieldRange = 1024;
constexpr std::uint16_t NoLimit = 34464;

} // namespace

void TLogRequestEntry::NoteActivity()
{
    LastActivity = rtl::Now();
    LastActivityTick = sys::GetTickCount();
}

TScadaClientLogging::~TScadaClientLogging()
{
    if (watchTimer != 0)
        sys::KillTimer(watchTimer);
    if (Connection) {
        Connection->RemoveConnectionListener(&TScadaClientLogging::ConnectionListener, this);
        // A client that goes before its connection must not be reached by a late reply.
        Connection->UnregisterMessageHandlers(this);
    }
}

void TScadaClientLogging::ConnectionListener(void* object, TScadaConnection* connection, std::int32_t code,
                                             std::intptr_t)
{
    auto* client = static_cast<TScadaClientLogging*>(object);
    if (connection == client->Connection && code == TScadaConnection::EventLinkClosed)
        client->FailAllPending();
}

TLogRequestEntry* TScadaClientLogging::FindRequest(std::uint32_t key, std::size_t* index) const
{
    for (std::size_t i = 0; i < Requests.size(); ++i)
        if (Requests[i]->Key == key) {
            if (index)
                *index = i;
            return Requests[i].get();
        }
    return nullptr;
}

// ---- starting, sending, ending ----

std::uint32_t TScadaClientLogging::StartLogRequest(const TLogDataRequest& description,
                                                   const TLogRequestCallback& callback)
{
    if (description.TimeRanges.empty() || description.Parameters.empty() || !Connection)
        return 0;
    if (Requests.empty()) {
        Connection->RegisterMessageHandler('L', 15, TScadaMessageHandler(this, &TScadaClientLogging::OnLogData), this);
        Connection->RegisterMessageHandler('L', 3, TScadaMessageHandler(this, &TScadaClientLogging::OnLogError), this);
    }
    auto entry = std::make_unique<TLogRequestEntry>();
    entry->Key = Requests.empty() ? 1 : Requests.back()->Key + 1;
    entry->NoteActivity();
    entry->Callback = callback;
    entry->Description = description.FreshCopy();
    const std::uint32_t key = entry->Key;
    Requests.push_back(std::move(entry));
    if (SendNextBlock(key)) {
        UpdateWatch();
        return key;
    }
    RemoveRequest(Requests.size() - 1);
    return 0;
}

bool TScadaClientLogging::SendNextBlock(std::uint32_t key)
{
    TLogRequestEntry* entry = FindRequest(key);
    if (!entry)
        return false;
    TLogDataRequest& d = entry->Description;
    const std::int64_t total = std::int64_t(d.RangeCount()) * d.ParameterCount();
    const std::int32_t m = d.LastBlockIndex();
    if (total == 0 || m >= total || d.AllBlocksSent())
        return false;
    const auto [p, r] = d.NextBlockPosition();
    const TLogBlock block = d.BuildBlock(p, r);
    d.AppendBlock(block);
    std::vector<std::uint8_t> message = NewPayload('L', 12, 40);
    PutU32(&message[2], key * BlockFieldRange + static_cast<std::uint32_t>(m) % BlockFieldRange);
    PutU16(&message[6], 1);
    PutU16(&message[8], block.Flag ? static_cast<std::uint16_t>(d.LimitWord) : NoLimit);
    PutF64(&message[10], LocalToUniversalTime(block.Start));
    PutF64(&message[18], LocalToUniversalTime(block.End));
    PutU32(&message[26], block.Terminal);
    PutU32(&message[30], block.ScadaGroupID);
    PutU32(&message[34], block.ParID);
    message[38] = block.Flag ? 1 : 0;
    Connection->Send(message.data(), 40);
    return true;
}

bool TScadaClientLogging::RemoveRequest(std::size_t index)
{
    if (index >= Requests.size())
        return false;
    Requests.erase(Requests.begin() + static_cast<std::ptrdiff_t>(index));
    if (Requests.empty()) {
        Connection->UnregisterTask(TScadaMessageHandler(this, &TScadaClientLogging::OnLogData));
        Connection->UnregisterTask(TScadaMessageHandler(this, &TScadaClientLogging::OnLogError));
    }
    UpdateWatch();
    return true;
}

bool TScadaClientLogging::TakeRequest(std::uint32_t key, TLogDataRequest& description)
{
    std::size_t index = 0;
    TLogRequestEntry* entry = FindRequest(key, &index);
    if (!entry)
        return false;
    std::swap(entry->Description, description);
    return RemoveRequest(index);
}

bool TScadaClientLogging::CancelRequest(std::uint32_t key)
{
    std::size_t index = 0;
    return FindRequest(key, &index) && RemoveRequest(index);
}

void TScadaClientLogging::Finish(std::uint32_t key)
{
    std::size_t index = 0;
    TLogRequestEntry* entry = FindRequest(key, &index);
    if (!entry)
        return;
    if (!entry->Callback.IsEmpty())
        entry->Callback(this, entry);
    else
        RemoveRequest(index);
}

void TScadaClientLogging::Advance(std::uint32_t key)
{
    TLogRequestEntry* entry = FindRequest(key);
    if (!entry)
        return;
    if (entry->Description.AllBlocksSent() || !SendNextBlock(key))
        Finish(key);
}

// ---- replies ----

TLogRequestEntry* TScadaClientLogging::EntryOfTag(std::uint32_t tag) const
{
    TLogRequestEntry* entry = FindRequest(tag / BlockFieldRange);
    if (!entry || static_cast<std::int32_t>(tag % BlockFieldRange) > entry->Description.LastBlockIndex())
        return nullptr;
    return entry;
}

std::vector<TParValue3> TScadaClientLogging::DecodeValues(const TScadaReply* reply, const IScadaGroupItem& group,
                                                          std::uint32_t parID)
{
    std::vector<TParValue3> values;
    const TDefParameter* definition = group.GetDefParameter(parID);
    unsigned contentType = 22;
    std::uint16_t aux = 0;
    double factor = 1.0;
    if (definition) {
        const TDefParameterFields fields = DefParameterFields(*definition);
        contentType = DefParameterContentType(*definition);
        aux = fields.SystemUnitID != 0 && fields.SystemUnitQuantityID != 0 ? fields.SystemUnitQuantityID
                                                                            : fields.EnumID;
        factor = fields.Factor == 0 ? 1.0 : fields.Factor;
    }
    const std::uint8_t* p = reply->Payload.get();
    const std::uint32_t length = reply->PayloadLength;
    const bool legacy = Connection->GetServerInfo().ProtocolVersion < 140;
    std::uint32_t count = legacy ? GetU16(p + 14) : GetU16(p + 20);
    const std::uint32_t first = legacy ? 16 : 22;
    std::uint32_t size = 16;
    if (!legacy && Connection->GetServerInfo().ServerVersion > 0x00920010 && length == count * 32 + 22)
        size = 32;
    // However many records the count claims, only those the payload holds are read.
    count = std::min(count, (length - first) / size);
    const rtl::TDateTime earliest = rtl::EncodeDate(2000, 1, 1);
    const rtl::TDateTime latest = rtl::Date() + 100;
    // Records are ordered by their universal time: the local clock reads an hour twice when
    // summer time ends, and the samples of its second reading are the server's own.
    std::optional<ParStamp> lastSecond;
    for (std::uint32_t i = 0; i < count; ++i) {
        const std::uint8_t* record = p + first + i * size;
        const rtl::TDateTime universal = GetF64(record);
        const rtl::TDateTime t = UniversalToLocalTime(universal);
        if (!(t >= earliest && t <= latest))
            continue;
        const ParStamp second = DateTimeToSeconds2000(universal);
        if (lastSecond && second <= *lastSecond)
            continue;
        lastSecond = second;
        const ParStamp s = DateTimeToSeconds2000(t);
        // Older servers give the stamps only.
        if (legacy)
            continue;
        const double value = GetF64(record + 8);
        if (std::isnan(value))
            continue;
        TParValue3 v;
        TParValue3::create_numeric(contentType, aux, s, &v, factor, value);
        values.push_back(v);
    }
    return values;
}

void TScadaClientLogging::OnLogData(TScadaConnection*, TScadaReply* reply)
{
    if (reply->PayloadLength < 15)
        return;
    const std::uint32_t tag = GetU32(reply->Payload.get() + 2);
    TLogRequestEntry* entry = EntryOfTag(tag);
    if (!entry || !SessionServicesOf(Connection))
        return;
    const std::uint32_t minimum = Connection->GetServerInfo().ProtocolVersion < 140 ? 16 : 22;
    if (reply->PayloadLength < minimum)
        return;
    const std::uint32_t key = entry->Key;
    TLogDataRequest& d = entry->Description;
    const TLogBlockPosition position = d.LastBlockPosition();
    const TLogBlock block = d.BlockAt(position).Block;
    if (const IScadaGroupItem* group = FindSessionGroup(Connection, block.Terminal, block.ScadaGroupID)) {
        d.StoreBlockResult(position, TLogBlockResult::MarkReceived, DecodeValues(reply, *group, block.ParID));
        entry->NoteActivity();
    }
    Advance(key);
}

void TScadaClientLogging::OnLogError(TScadaConnection*, TScadaReply* reply)
{
    if (reply->PayloadLength != 15)
        return;
    TLogRequestEntry* entry = EntryOfTag(GetU32(reply->Payload.get() + 2));
    if (!entry)
        return;
    entry->Description.StoreBlockResult(entry->Description.LastBlockPosition(), TLogBlockResult::MarkFailed, {});
    entry->NoteActivity();
    Advance(entry->Key);
}

// ---- silent servers and lost links ----

void TScadaClientLogging::UpdateWatch()
{
    if (Requests.empty()) {
        if (watchTimer != 0)
            sys::KillTimer(watchTimer);
        watchTimer = 0;
        return;
    }
    if (watchTimer == 0) {
        const std::uint32_t interval = std::clamp<std::uint32_t>(ReplyTimeoutMs / 4, sys::MinimumInterval, 5000);
        watchTimer = sys::SetTimer(interval, [this](std::uint32_t) { CheckSilentRequests(); });
    }
}

void TScadaClientLogging::CheckSilentRequests()
{
    const std::uint32_t now = sys::GetTickCount();
    std::vector<std::uint32_t> silent;
    for (const auto& entry : Requests) {
        const TLogDataRequest& d = entry->Description;
        if (d.BlockAt(d.LastBlockPosition()).Mark == TLogBlockResult::MarkOutstanding && !d.Results.empty() &&
            now - entry->LastActivityTick >= ReplyTimeoutMs)
            silent.push_back(entry->Key);
    }
    for (std::uint32_t key : silent) {
        TLogRequestEntry* entry = FindRequest(key);
        if (!entry)
            continue;
        entry->Description.StoreBlockResult(entry->Description.LastBlockPosition(), TLogBlockResult::MarkFailed, {});
        entry->NoteActivity();
        Advance(key);
    }
}

void TScadaClientLogging::FailAllPending()
{
    std::vector<std::uint32_t> keys;
    for (const auto& entry : Requests)
        keys.push_back(entry->Key);
    for (std::uint32_t key : keys) {
        TLogRequestEntry* entry = FindRequest(key);
        if (!entry)
            continue;
        TLogDataRequest& d = entry->Description;
        const TLogBlockPosition last = d.LastBlockPosition();
        if (d.BlockAt(last).Mark == TLogBlockResult::MarkOutstanding)
            d.StoreBlockResult(last, TLogBlockResult::MarkFailed, {});
        while (!d.AllBlocksSent()) {
            const auto [p, r] = d.NextBlockPosition();
            if (!d.AppendBlock(d.BuildBlock(p, r)))
                break;
            d.StoreBlockResult(d.LastBlockPosition(), TLogBlockResult::MarkFailed, {});
        }
        Finish(key);
    }
}
