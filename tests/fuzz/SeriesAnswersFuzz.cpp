#include "apps/base/ScadaAppBase.h"
#include "client/VuskClient.h"
#include "localdb/DefParameter.h"
#include "localdb/TableParameters.h"
#include "protocol/PayloadBytes.h"
#include "tests/fuzz/FuzzReply.h"
#include "tests/fuzz/FuzzSampleDefinitions.h"

#include <algorithm>
#include <cstdlib>
#include <memory>

// The logged series of the dashboard's chambers and of graphs as an application reads the answers
// ('L'15): plain, extended and averaged records of the sample definitions' parameters. The first
// byte picks the server's protocol and version; then messages follow (see `ForEachFuzzMessage`):
// kind 0 and 1 an answer, 2 a request (payload: tag, parameter, resolution, group definition, what
// the answer's handler does next, which session), 3 a cancelled request (payload: tag). Whatever
// the input, nothing crashes, hangs or leaks, and an answer reaches only its own series' handler,
// with a band for every sample or none and no more samples than its records and buckets allow.
namespace {

constexpr std::uint16_t Protocols[] = {139, 140, 146};
constexpr std::uint32_t Servers[] = {0x00920010, 0x00920011};
constexpr std::uint32_t PlainRecord = 16;

// Sessions that never link: nothing may start a link's worker.
TVuskClient& Session(int which)
{
    static auto* sessions = [] {
        auto* made = new TVuskClient[2]; // live for the whole run
        for (int i = 0; i < 2; ++i)
            made[i].Terminate();
        return made;
    }();
    return sessions[which];
}

const TDefParameter* Parameter(std::uint16_t index)
{
    static TSysDB& sys = *definitionsfuzz::OpenSampleCopy().release(); // lives for the whole run
    const int count = sys.Parameters->Count();
    return count > 0 ? static_cast<const TDefParameter*>(sys.Parameters->Get(index % count)) : nullptr;
}

std::uint8_t Byte(const QByteArray& bytes, int at)
{
    return at < bytes.size() ? std::uint8_t(bytes[at]) : 0;
}

std::uint32_t Word32(const QByteArray& bytes, int at)
{
    return Byte(bytes, at) | Byte(bytes, at + 1) << 8 | Byte(bytes, at + 2) << 16 | std::uint32_t(Byte(bytes, at + 3)) << 24;
}

class SeriesRun {
public:
    explicit SeriesRun(std::uint8_t first)
    {
        for (int i = 0; i < 2; ++i) {
            Session(i).ServerInfo.ProtocolVersion = Protocols[first % std::size(Protocols)];
            Session(i).ServerInfo.ServerVersion = Servers[first >> 2 & 1];
        }
    }

    void Read(const FuzzMessage& message)
    {
        switch (message.Kind & 3) {
        case 2: Ask(message.Payload); break;
        case 3: app.CancelSeriesRequest(Word32(message.Payload, 0)); break;
        default: Answer(message); break;
        }
    }

private:
    TScadaAppBaseTR app;
    std::uint32_t answering = 0;
    std::uint32_t recordsBound = 0;

    // As the request of a series is recorded, the latest one of its series in place of the earlier.
    void Ask(const QByteArray& p)
    {
        const std::uint32_t tag = Word32(p, 0);
        TSeriesRequest request;
        request.Tag = tag;
        request.Definition = Parameter(static_cast<std::uint16_t>(Byte(p, 4) | Byte(p, 5) << 8));
        request.Resolution = static_cast<std::int16_t>(Byte(p, 6) | Byte(p, 7) << 8);
        if (request.Resolution < 1)
            request.Resolution = 100;
        request.GroupDefID = Byte(p, 8);
        request.Session = &Session(Byte(p, 10) & 1);
        const std::uint8_t next = Byte(p, 9);
        const std::uint32_t nextTag = Word32(p, 11);
        request.OnAnswer = [this, tag, next, nextTag](std::unique_ptr<TSeriesAnswerItemCrt> item) {
            Check(tag, *item);
            // A handler asks again or gives up, as the graph does when its window moves.
            if (next % 3 == 1)
                app.CancelSeriesRequest(tag);
            else if (next % 3 == 2)
                app.SeriesRequests.push_back({nextTag, 100, 0, Parameter(0), {}, &Session(0)});
        };
        if (TSeriesRequest* earlier = Find(tag))
            *earlier = std::move(request);
        else
            app.SeriesRequests.push_back(std::move(request));
    }

    void Answer(const FuzzMessage& message)
    {
        FuzzReplyPtr reply = message.Reply('L');
        answering = reply->PayloadLength >= 6 ? GetU32(reply->Payload.get() + 2) : 0;
        recordsBound = reply->PayloadLength / PlainRecord;
        app.OnLoggedSeriesAnswer(&Session(message.Kind >> 7), reply.get());
    }

    TSeriesRequest* Find(std::uint32_t tag)
    {
        const auto it = std::find_if(app.SeriesRequests.begin(), app.SeriesRequests.end(), [tag](const TSeriesRequest& r) {
            return TScadaAppBaseTR::SeriesKey(r.Tag) == TScadaAppBaseTR::SeriesKey(tag);
        });
        return it == app.SeriesRequests.end() ? nullptr : &*it;
    }

    void Check(std::uint32_t tag, const TSeriesAnswerItemCrt& item)
    {
        const TSeriesRequest* request = Find(tag);
        if (TScadaAppBaseTR::SeriesKey(tag) != TScadaAppBaseTR::SeriesKey(answering) || item.Tag != tag || !request)
            std::abort();
        if (!item.Bands.empty() && item.Bands.size() != item.Samples.size())
            std::abort();
        if (item.Samples.size() > recordsBound + static_cast<std::uint32_t>(request->Resolution) + 1)
            std::abort();
    }
};

} // namespace

int FuzzSeriesAnswers(const std::uint8_t* data, std::size_t size)
{
    if (size < 1)
        return 0;
    SeriesRun run(data[0]);
    ForEachFuzzMessage(data + 1, size - 1, [&](const FuzzMessage& message) { run.Read(message); });
    return 0;
}
