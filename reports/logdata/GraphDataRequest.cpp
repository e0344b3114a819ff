#include "reports/logdata/GraphDataExporter.h"

#include "client/ScadaClientLogging.h"
#include "foundation/ParStamp.h"
#include "foundation/SeriesResampling.h"
#include "foundation/TimeUtils.h"
#include "model/GroupModel.h"
#include "reports/logdata/LogDataRequestBuild.h"
#include "reports/logdata/LogDataRows.h"
#include "reports/logdata/LogSampleCursor.h"

#include <QLoggingCategory>

#include <algorithm>
#include <cmath>
#include <exception>
#include <limits>
#include <new>

Q_LOGGING_CATEGORY(lcGraphExport, "zur.reports.graphexport", QtInfoMsg)

using bkv::parvalue::TParValue3;

namespace bkv {

namespace {

constexpr std::int32_t RangeLimit = 6;
constexpr std::uint32_t ValuesWanted = 8640;
constexpr std::uint32_t LongestSpan = 600;
constexpr std::int32_t CounterFlags = 0x18;
constexpr std::int32_t OnOffFlag = 0x4000;

// The grid runs on universal time, so a day has the 23 or 25 hours of the days summer time
// begins and ends; its points are written with the local clock's stamps, which skip an hour
// on the first and read one twice on the second.
TimeSeries OnLocalClock(TimeSeries series, const std::vector<ParStamp>& localGrid)
{
    series.Stamps = localGrid;
    return series;
}

} // namespace

void GraphDataExporter::RequestData(std::int32_t mode, std::int32_t interval, Completion completion,
                                    rtl::TDateTime end, rtl::TDateTime start)
{
    Withdraw();
    RequestMode = mode;
    OnComplete = std::move(completion);
    Reply.From = start;
    Reply.To = end;
    Reply.SampleInterval = interval;
    Failure.clear();
    BuildRequest(end, start);
    RequestId = Logging ? Logging->StartLogRequest(Request, TLogRequestCallback(this, &GraphDataExporter::OnDataReply))
                        : 0;
    pendingKey = RequestId;
}

void GraphDataExporter::BuildRequest(rtl::TDateTime end, rtl::TDateTime start)
{
    logdata::Init(Request, 1, start, end, RangeLimit, ValuesWanted);
    for (const ExporterItem& item : Items) {
        const std::vector<std::uint32_t> parIds = item.ParIDs;
        const std::vector<double> scales = VariantUnitFactors(item.Group, parIds);
        const auto terminal = static_cast<std::int32_t>(item.Key.TerminalID);
        const auto definition = static_cast<std::int32_t>(item.Key.GroupDefID);
        for (std::size_t k = 0; k < parIds.size(); ++k) {
            const std::uint32_t p = parIds[k];
            const auto uses = [&](const ExportColumn& c) { return c.Uses(terminal, definition, item.Key.Instance, p); };
            const auto counter = std::find_if(Columns.begin(), Columns.end(), [&](const ExportColumn& c) {
                return uses(c) && (c.Flags & CounterFlags) == CounterFlags;
            });
            const auto onOff = std::find_if(Columns.begin(), Columns.end(),
                                            [&](const ExportColumn& c) { return uses(c) && (c.Flags & OnOffFlag); });
            const bool isOnOff = onOff != Columns.end();
            const std::uint8_t interpolation = isOnOff ? 0 : EntryParameterHasOption2(item, p) ? 1 : 0;
            logdata::AddSeries(Request, {item.Key.TerminalID, item.Key.GroupDefID, static_cast<std::uint32_t>(item.Key.Instance)},
                               item.Group ? item.Group->ScadaGroupID() : 0, p, 0, interpolation,
                               counter != Columns.end() ? 1 : 0, scales[k], 0.0, isOnOff ? 1.0 : 0.0);
        }
    }
}

std::vector<std::int32_t> GraphDataExporter::ItemParameterCounts() const
{
    std::vector<std::int32_t> counts;
    counts.reserve(Items.size());
    for (const ExporterItem& item : Items)
        counts.push_back(static_cast<std::int32_t>(item.ParIDs.size()));
    return counts;
}

void GraphDataExporter::OnDataReply(TScadaClientLogging* client, TLogRequestEntry* entry)
{
    if (!entry || pendingKey == 0 || entry->Key != pendingKey)
        return;
    TLogDataRequest finished;
    if (client)
        client->TakeRequest(pendingKey, finished);
    pendingKey = 0;
    // The reply arrives in the logging client's dispatch: nothing may escape into it, and the
    // user hears of an export that could not be made.
    try {
        FillReply(finished);
        // A period that reaches past the present has nothing logged there: those rows stay
        // empty, also where an off signal, a day's running sum or a counter's start would fill them.
        const ParStamp present = DateTimeToSeconds2000(NowUniversal());
        for (ExportColumn& column : Columns) {
            if (!column.SumSources.empty())
                column.EvaluateSum(Reply);
            else if (!column.SeriesSources.empty())
                column.EvaluateSeries(Reply);
            column.ClearAfter(present);
        }
    } catch (const std::exception& error) {
        Failure = QString::fromUtf8(error.what());
        qCWarning(lcGraphExport) << "phytotron data not evaluated:" << Failure;
    }
    if (!OnComplete)
        return;
    try {
        OnComplete(this, &RequestMode);
    } catch (const std::exception& error) {
        qCWarning(lcGraphExport) << "phytotron data not saved:" << error.what();
    }
}

void GraphDataExporter::FillReply(const TLogDataRequest& finished)
{
    const ParStamp start = UniversalStampAfter(DateTimeToSeconds2000(Reply.From), 0);
    const ParStamp end = UniversalStampAfter(DateTimeToSeconds2000(Reply.To), start);
    const auto interval = static_cast<std::uint32_t>(std::max(0, Reply.SampleInterval));
    std::vector<ParStamp> localGrid = ResampleSeries({}, start, end, interval, {}).Stamps;
    for (ParStamp& stamp : localGrid)
        stamp = LocalStampOf(stamp);
    const std::vector<std::int32_t> counts = ItemParameterCounts();
    std::int32_t sum = 0;
    for (const std::int32_t c : counts)
        sum += c;
    const std::int32_t total = std::min({sum, finished.ParameterCount(), static_cast<std::int32_t>(finished.Results.size())});
    Reply.ItemSeries.assign(counts.size(), {});
    for (std::size_t i = 0; i < counts.size(); ++i)
        Reply.ItemSeries[i].resize(static_cast<std::size_t>(counts[i]));
    std::int32_t s = 0;
    for (std::size_t i = 0; i < counts.size() && s < total; ++i) {
        for (std::size_t j = 0; j < static_cast<std::size_t>(counts[i]) && s < total; ++j, ++s) {
            TimeSeries& target = Reply.ItemSeries[i][j];
            TLogSampleCursor cursor(finished.Results[static_cast<std::size_t>(s)]);
            cursor.From = Reply.From;
            cursor.Till = Reply.To;
            // Every sample, the invalid ones as missing values: a gap the server marks stays empty.
            cursor.ThroughIndex = false;
            cursor.Reset();
            if (cursor.Positions.empty()) {
                target = OnLocalClock(FillSeries(ResampleSeries(target, start, end, interval, {}),
                                                 std::numeric_limits<double>::quiet_NaN()),
                                      localGrid);
                continue;
            }
            // The samples come in time order; their local stamps repeat an hour when summer
            // time ends, their universal ones do not.
            target.Reserve(cursor.Positions.size());
            ParStamp previous = 0;
            for (std::size_t n = 0; n < cursor.Positions.size(); ++n) {
                TParValue3 v = cursor.Next();
                previous = UniversalStampAfter(v.stamp, previous);
                target.Append(previous, TParValue3::is_valid(&v) ? TParValue3::as_double(&v)
                                                                 : std::numeric_limits<double>::quiet_NaN());
            }
            // The values at the period's ends stand in for samples the server did not log: more
            // than the longest span from the nearest sample they are missing, not held.
            const std::size_t n = target.Size();
            if (n >= 2 && target.Stamps[1] - target.Stamps[0] > LongestSpan)
                target.Values[0] = std::numeric_limits<double>::quiet_NaN();
            if (n >= 2 && target.Stamps[n - 1] - target.Stamps[n - 2] > LongestSpan)
                target.Values[n - 1] = std::numeric_limits<double>::quiet_NaN();
            ResampleOptions options;
            options.Interpolate = logdata::RowOption1(finished, s) != 0;
            options.Counter = logdata::RowOption2(finished, s) != 0;
            options.Low = logdata::RowLow(finished, s);
            options.High = logdata::RowHigh(finished, s);
            options.LongestSpan = LongestSpan;
            options.DayStamps = &localGrid;
            const double scale = logdata::RowScale(finished, s);
            target = OnLocalClock(ResampleSeries(target, start, end, interval, options), localGrid);
            if (!(scale == 1.0))
                target = ScaleSeries(std::move(target), 1.0 / scale);
        }
    }
}

} // namespace bkv
