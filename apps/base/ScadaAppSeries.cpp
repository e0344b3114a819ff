/*
 * Fetches logged values for graphs: RequestLoggedSeries sends an 'L' 12 request and keeps one
 * record per series, and OnLoggedSeriesAnswer matches the 'L' 15 answer to that record, turns its
 * bytes into a series item and hands this to the record's handler. The answer handler is
 * registered once per session, and the session's end removes it along with its requests. Records
 * are found by series key, so a request for a newer window reuses the record of the older one.
 */
#include "apps/base/AppLookups.h"
#include "apps/base/ScadaAppBase.h"

#include "client/ImplScadaGroupItem.h"
#include "client/VuskClient.h"
#include "foundation/TimeUtils.h"
#include "protocol/PayloadBytes.h"
#include "protocol/ScadaReply.h"

#include <algorithm>

namespace {

constexpr std::uint16_t FirstSeriesProtocol = 140;
// Servers after 1.46 build 16 send the interval's minimum and maximum with each record.
constexpr std::uint32_t FirstBandsServer = 0x00920010;
constexpr std::uint32_t RequestLength = 40;
constexpr std::uint32_t HeaderLength = 22;
constexpr std::uint32_t PlainRecord = 16;
constexpr std::uint32_t ExtendedRecord = 32;
constexpr std::int32_t DefaultResolution = 100;
// Only answers this long are thinned here; the server thins the rest.
constexpr std::uint32_t AveragedFrom = 401;

} // namespace

TSeriesRequest* TScadaAppBaseTR::FindSeriesRequest(std::uint32_t tag)
{
    // The window's generation is left out of the match: tags 0x80020005 and 0x80030005 both give
    // key 5. The pointer returned goes into SeriesRequests, so adding or erasing a record can
    // invalidate it.
    const std::uint32_t key = SeriesKey(tag);
    const auto it = std::find_if(SeriesRequests.begin(), SeriesRequests.end(),
                                 [key](const TSeriesRequest& r) { return SeriesKey(r.Tag) == key; });
    return it == SeriesRequests.end() ? nullptr : &*it;
}

void TScadaAppBaseTR::ForgetSeriesSessions()
{
    for (TScadaConnection* session : seriesHandlerSessions)
        session->UnregisterMessageHandlers(this);
    seriesHandlerSessions.clear();
    SeriesSession = nullptr;
}

void TScadaAppBaseTR::OnSessionEvent(void* data, std::uint32_t source, std::uint8_t channel, std::uint8_t code,
                                     std::intptr_t)
{
    if (channel != TVuskClient::SessionChannel || code != TVuskClient::SessionDestroyedCode)
        return;
    auto* app = static_cast<TScadaAppBaseTR*>(data);
    std::vector<TScadaConnection*>& sessions = app->seriesHandlerSessions;
    for (auto it = sessions.begin(); it != sessions.end();) {
        auto* client = dynamic_cast<TVuskClient*>(*it);
        // The event names its session by server id alone, so an entry without that id, or one that
        // is no TVuskClient, stays.
        if (!client || static_cast<std::uint32_t>(client->ServerID()) != source) {
            ++it;
            continue;
        }
        client->UnregisterMessageHandlers(app);
        // No record may keep a pointer to a destroyed session, as a later one at the same address
        // would then match it.
        std::erase_if(app->SeriesRequests, [client](const TSeriesRequest& r) { return r.Session == client; });
        if (app->SeriesSession == client)
            app->SeriesSession = nullptr;
        it = sessions.erase(it);
    }
}

void TScadaAppBaseTR::RequestLoggedSeries(TVuskClient* session, std::uint32_t terminalId, TSeriesAnswerHandler onAnswer,
                                          std::uint32_t tag, double end, double start, std::int32_t resolution,
                                          std::uint32_t parID, std::uint16_t instance, std::uint32_t groupDefID,
                                          double present)
{
    if (!session || session->GetServerInfo().ProtocolVersion < FirstSeriesProtocol)
        return;
    // The definition lookup gives none for a missing group, so one test covers both.
    TImplScadaGroupItem* group = FindTerminalGroup(this, session, terminalId, instance, groupDefID);
    const TDefParameter* definition = GetGroupDefParameter(this, group, parID);
    if (!group || !definition)
        return;
    // The list keeps registration to once per session and tells ForgetSeriesSessions where to undo
    // it.
    if (std::find(seriesHandlerSessions.begin(), seriesHandlerSessions.end(), session) == seriesHandlerSessions.end()) {
        session->RegisterMessageHandler('L', 15, TScadaMessageHandler(this, &TScadaAppBaseTR::OnLoggedSeriesAnswer),
                                        this);
        seriesHandlerSessions.push_back(session);
        if (!SeriesSession)
            SeriesSession = session;
    }
    if (resolution < 1)
        resolution = DefaultResolution;

    // The fields start at offset 2 and the last, two bytes at 38, ends exactly at RequestLength
    // 40; a further field needs a greater length.
    std::vector<std::uint8_t> message = NewPayload('L', 12, RequestLength);
    PutU32(&message[2], tag);
    PutU16(&message[6], 1);
    // Capped because the field has 16 bits: 70000 would otherwise go out as 4464. The record keeps
    // the uncapped number.
    PutU16(&message[8], static_cast<std::uint16_t>(std::min(resolution, 0xFFFF)));
    PutF64(&message[10], start);
    PutF64(&message[18], std::min(end, present));
    PutU32(&message[26], terminalId);
    PutU32(&message[30], group->GroupID());
    PutU32(&message[34], parID);
    PutU16(&message[38], IsInterpolated(this, definition) ? 1 : 0);

    TSeriesRequest* record = FindSeriesRequest(tag);
    if (!record) {
        SeriesRequests.push_back({});
        record = &SeriesRequests.back();
        record->OnAnswer = std::move(onAnswer);
    }
    // Filled in before Send, so that the answer finds its record; the new tag makes answers for
    // the earlier window stale.
    record->Tag = tag;
    record->Session = session;
    record->Definition = definition;
    record->GroupDefID = static_cast<std::int32_t>(groupDefID);
    record->Resolution = resolution;
    session->Send(message.data(), RequestLength);
}

void TScadaAppBaseTR::OnLoggedSeriesAnswer(TScadaConnection* session, TScadaReply* message)
{
    if (!session || !message || session->GetServerInfo().ProtocolVersion < FirstSeriesProtocol ||
        message->PayloadLength < HeaderLength)
        return;
    const std::uint8_t* p = message->Payload.get();
    const std::uint32_t length = message->PayloadLength;
    const std::uint32_t count = GetU16(p + 20);
    // The length decides between the layouts: 3 records take 22 + 96 = 118 bytes with minimum and
    // maximum, and 22 + 48 = 70 without. As the count has 16 bits, the product cannot overflow.
    const bool extended =
        session->GetServerInfo().ServerVersion > FirstBandsServer && length == HeaderLength + ExtendedRecord * count;
    const std::uint32_t tag = GetU32(p + 2);
    TSeriesRequest* record = FindSeriesRequest(tag);
    // An answer for an earlier window or from another server than the one last asked is stale.
    if (!record || record->Tag != tag || record->Session != session)
        return;

    // However many records the count claims, only those the payload holds are read.
    const std::uint32_t size = extended ? ExtendedRecord : PlainRecord;
    // The header check above keeps the subtraction from wrapping. A count of 10 in a plain payload
    // of 70 bytes gives min(10, 48 / 16) = 3 records.
    const std::uint32_t n = std::min(count, (length - HeaderLength) / size);
    std::vector<TLoggedRecord> records(n);
    for (std::uint32_t i = 0; i < n; ++i) {
        const std::uint8_t* r = p + HeaderLength + i * size;
        records[i].Time = GetF64(r);
        records[i].Value = GetF64(r + 8);
        if (extended) {
            records[i].Minimum = GetF64(r + 16);
            records[i].Maximum = GetF64(r + 24);
        }
    }

    auto item = std::make_unique<TSeriesAnswerItemCrt>();
    item->Tag = record->Tag;
    item->GroupDefID = record->GroupDefID;
    const double now = rtl::Now();
    if (extended) {
        graphlog_create_serie_bands(record->Definition, *item, records, now);
    } else {
        double bucket = 0;
        // Averaging is for series not joined by lines, and only when a bucket is wider than three
        // mean record intervals. 1200 records over one day at resolution 100 give w = 0.01 against
        // 0.0025, so they are averaged; at resolution 500 w is 0.002 and the records go on
        // unaveraged.
        if (!IsInterpolated(this, record->Definition) && n >= AveragedFrom && record->Resolution > 0) {
            const double span = records.back().Time - records.front().Time;
            const double w = span / record->Resolution;
            if (w > 3.0 * span / n)
                bucket = w;
        }
        if (bucket > 0)
            graphlog_create_serie_averaged(record->Definition, *item, bucket, records, now);
        else
            graphlog_create_serie_only(record->Definition, *item, records, now);
    }
    // The handler may ask again or cancel, which moves the records: it gets its own copy.
    const TSeriesAnswerHandler handler = record->OnAnswer;
    if (handler)
        handler(std::move(item));
}

void TScadaAppBaseTR::CancelSeriesRequest(std::uint32_t tag)
{
    // A tag from any window of the series cancels it, and an unknown one changes nothing.
    const std::uint32_t key = SeriesKey(tag);
    const auto it = std::find_if(SeriesRequests.begin(), SeriesRequests.end(),
                                 [key](const TSeriesRequest& r) { return SeriesKey(r.Tag) == key; });
    if (it != SeriesRequests.end())
        SeriesRequests.erase(it);
}
