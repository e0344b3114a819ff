/*
 * Walks one calendar year in consecutive periods, asking the logging client for one period at a
 * time. Start resets the run and builds the list of series, NextRequest asks for the span from
 * Cursor to NextBoundary, and OnReply turns the reply into day records, moves the span on and asks
 * again. Once Cursor reaches the year's end, Complete adds the days up to months, quarters and the
 * year. A refused request, or a connection without installations, goes straight to Finish.
 * pendingKey links a reply to its request; 0 means none is awaited.
 */
#include "reports/odh/OdhGraphDataProcessor.h"

#include "client/ScadaClientLogging.h"
#include "client/ServerHandlerParameters.h"
#include "foundation/DateHelpers.h"
#include "foundation/DefinitionsServices.h"
#include "foundation/ParStamp.h"
#include "foundation/TimeUtils.h"
#include "model/ReportLookups.h"
#include "platform/sys/TickCount.h"
#include "reports/logdata/LogDataRequestBuild.h"
#include "reports/odh/OdhDailyFigures.h"
#include "reports/odh/OdhReplyDump.h"

#include <QLoggingCategory>

#include <cmath>

// Debug output is off by default at this level, so a dump needs both a DumpMode and this
// category's debug level switched on.
Q_LOGGING_CATEGORY(lcOdhReply, "zur.reports.odh.reply", QtInfoMsg)

using bkv::parvalue::TParValue3;

namespace bkv {

namespace {

constexpr std::int32_t YearRangeLimit = 370;
constexpr std::uint32_t TemplateValuesWanted = 1000000;
constexpr std::int32_t ConciseEdgeLines = 3;
constexpr double MillisecondsPerDay = 86400000.0;

std::int32_t KnownPeriodKind(std::int32_t kind)
{
    return kind >= 1 && kind <= 4 ? kind : 4;
}

// Seconds between samples. They widen with the period, which keeps replies at a similar size:
// 86400 / 15 = 5760 samples for a day, 604800 / 120 = 5040 for a week, 31536000 / 5400 = 5840 for
// 365 days.
std::uint32_t IntervalOfKind(std::int32_t kind)
{
    switch (kind) {
    case 1: return 15;
    case 2: return 120;
    case 3: return 480;
    default: return 5400;
    }
}

std::int64_t WholeDays(rtl::TDateTime t)
{
    return static_cast<std::int64_t>(std::trunc(t));
}

// The low 16 bits of a group's parameter: an instance number.
std::uint16_t InstanceParameter(const IScadaGroupItem& group, std::uint32_t parNumber)
{
    TParValue3 v{};
    group.GetParValue(parNumber, v);
    return static_cast<std::uint16_t>(TParValue3::as_int64(&v));
}

} // namespace

OdhGraphDataProcessor::OdhGraphDataProcessor(TScadaClientLogging* logging, std::int32_t dumpMode, bool timingOn,
                                             std::int32_t periodKind, TServerHandlerParameters* groupLists)
    : GroupLists(groupLists), Logging(logging), PeriodKind(KnownPeriodKind(periodKind)), TimingOn(timingOn),
      DumpMode(dumpMode), SampleInterval(IntervalOfKind(KnownPeriodKind(periodKind)))
{
}

OdhGraphDataProcessor::~OdhGraphDataProcessor()
{
    if (pendingKey != 0 && Logging)
        Logging->CancelRequest(pendingKey);
}

void OdhGraphDataProcessor::Mark(rtl::TDateTime& total)
{
    if (!TimingOn)
        return;
    const std::uint32_t now = sys::GetTickCount();
    // The unsigned subtraction stays right when the tick count wraps to 0: from 4294967000 to 704
    // gives 1000 ms. Moving the mark on each call puts every stretch of time into just one total.
    total += (now - LastMark) / MillisecondsPerDay;
    LastMark = now;
}

rtl::TDateTime OdhGraphDataProcessor::BoundaryAfter(rtl::TDateTime cursor) const
{
    switch (PeriodKind) {
    case 1: return cursor + 1;
    // The last week is cut at the year's end: 52 weeks cover 364 days, so request 53 asks for the
    // remaining one or two.
    case 2: return cursor + 7 < YearEnd ? cursor + 7 : YearEnd;
    case 3: return StartOfMonthOffset(1, cursor);
    default: return YearEnd;
    }
}

void OdhGraphDataProcessor::Start(std::int32_t tag, std::uint16_t year, OdhCompletion completion)
{
    if (pendingKey != 0 && Logging)
        Logging->CancelRequest(pendingKey);
    // Dropping the key along with the request keeps a late reply of the old run from being taken
    // for one of the new run.
    pendingKey = 0;
    YearStart = rtl::EncodeDate(year, 1, 1);
    YearEnd = rtl::EncodeDate(year + 1, 1, 1);
    DaysInYear = static_cast<std::int32_t>(WholeDays(YearEnd - YearStart));
    Days.clear();
    Months.clear();
    Quarters.clear();
    YearTotal = OdhPeriodFigures{};
    Days.reserve(static_cast<std::size_t>(DaysInYear));
    Months.reserve(12);
    Quarters.reserve(4);
    if (TimingOn) {
        StartedAt = FinishedAt = rtl::Now();
        LastMark = sys::GetTickCount();
        ProcessingTime = WaitingTime = 0;
    }
    Result = OdhResultBlock{tag, 0, year};
    Completion = completion;
    Cursor = YearStart;
    NextBoundary = BoundaryAfter(Cursor);
    // Completion and Result are set by now because Finish may call the completion from inside
    // Start, before any request was sent.
    if (!BuildSeriesTemplate()) {
        Finish();
        return;
    }
    NextRequest();
}

bool OdhGraphDataProcessor::BuildSeriesTemplate()
{
    RequestCount = 0;
    FirstGroup936 = nullptr;
    if (!GroupLists)
        return false;
    // The installations with their terminals, in collection order.
    std::vector<std::pair<IScadaGroupItem*, std::uint32_t>> installations;
    for (IScadaGroupItem* group : CollectGroupsByDefinition(*GroupLists, InstallationGroup))
        if (const auto* known = dynamic_cast<const TImplScadaGroupItem*>(group))
            installations.emplace_back(group, known->Terminal);
    if (installations.empty())
        return false;
    for (const auto& [group, terminal] : installations)
        if (!FirstGroup936)
            FirstGroup936 = GroupLists->FindGroupByDefinition(terminal, 936, 1);
    // The single day and the sample count are placeholders; NextRequest supplies the limits and
    // the count of each period.
    logdata::Init(Request, 1, YearStart, YearStart + 1, YearRangeLimit, TemplateValuesWanted);
    for (const auto& [group, terminal] : installations)
        AddInstallationSeries(*group, terminal);
    return true;
}

// Adds up to twelve series whose order has to match the positions in odhseries: three of flow,
// four of direction at 3 to 6, four of the wells at 7 to 10 and the selector at 11. An
// installation lacking a flow, direction or well group adds nothing, since a gap would shift the
// later positions.
void OdhGraphDataProcessor::AddInstallationSeries(const IScadaGroupItem& installation, std::uint32_t terminal)
{
    const auto find = [&](std::uint32_t definition, std::uint16_t instance) -> IScadaGroupItem* {
        return GroupLists->FindGroupByDefinition(terminal, definition, instance);
    };
    IScadaGroupItem* flow = find(51, 1);
    IScadaGroupItem* direction = find(60, InstanceParameter(installation, 110));
    IScadaGroupItem* wellA = find(269, InstanceParameter(installation, 111));
    IScadaGroupItem* wellB = find(269, InstanceParameter(installation, 112));
    // The fallback replaces both wells together; with just one of the two found it is not tried,
    // and the installation is skipped.
    if (!wellA && !wellB) {
        wellA = find(921, 1);
        wellB = find(921, 2);
    }
    if (!flow || !direction || !wellA || !wellB)
        return;
    IScadaGroupItem* selector = find(488, 1);
    // Decided before the fallback below, because the parameter number depends on which definition
    // was found.
    const std::uint32_t selectorPar = selector ? 52 : 4;
    if (!selector)
        selector = find(410, 1);

    const auto add = [&](const IScadaGroupItem& group, std::uint32_t parID) {
        const TDefParameter* def = group.GetDefParameter(parID);
        const bool flag = def && (DefParameterFields(*def).Options & 0x02);
        logdata::AddSeries(Request, {terminal, group.GroupDefinitionID(), group.Index()}, group.ScadaGroupID(), parID,
                           flag ? 1 : 0, 1, 0, 1.0, 0, 0);
    };
    for (std::uint32_t parID : {2u, 3u, 4u})
        add(*flow, parID);
    for (std::uint32_t parID : {5u, 12u, 13u, 17u})
        add(*direction, parID);
    for (IScadaGroupItem* well : {wellA, wellB})
        for (std::uint32_t parID : {15u, 19u})
            add(*well, parID);
    if (selector)
        add(*selector, selectorPar);
}

void OdhGraphDataProcessor::NextRequest()
{
    if (!(Cursor < YearEnd)) {
        Complete();
        return;
    }
    Mark(ProcessingTime);
    ++RequestCount;
    // The period's own length: a day of 23 or 25 hours asks for as many samples as it has
    // intervals, so that they come at the interval of its kind.
    const ParStamp start = UniversalStampAfter(DateTimeToSeconds2000(Cursor), 0);
    const ParStamp end = UniversalStampAfter(DateTimeToSeconds2000(NextBoundary), start);
    // For a day at 15 seconds: 86400 / 15 = 5760, with 23 hours 82800 / 15 = 5520, with 25 hours
    // 6000.
    const std::uint32_t wanted = (end - start) / SampleInterval;
    logdata::InitFrom(Request, static_cast<std::uint32_t>(RequestCount), Cursor, NextBoundary, YearRangeLimit, wanted,
                      Request);
    const std::uint32_t key =
        Logging ? Logging->StartLogRequest(Request, TLogRequestCallback(this, &OdhGraphDataProcessor::OnReply)) : 0;
    Result.RequestID = static_cast<std::int32_t>(key);
    pendingKey = key;
    // A refused request ends the run, marked failed by its request id 0.
    if (key == 0)
        Finish();
}

void OdhGraphDataProcessor::OnReply(TScadaClientLogging* client, TLogRequestEntry* entry)
{
    if (!entry || pendingKey == 0 || entry->Key != pendingKey)
        return;
    TLogDataRequest reply;
    client->TakeRequest(pendingKey, reply);
    pendingKey = 0;
    Mark(WaitingTime);
    // Dumped before ComputeDays, which merges the reply's rows and so would change what is shown.
    if (DumpMode != OdhReplyDump::None && lcOdhReply().isDebugEnabled()) {
        const OdhReplyDump dump(GroupLists, PeriodKind);
        for (const QString& line : dump.Lines(reply, static_cast<OdhReplyDump::Mode>(DumpMode), ConciseEdgeLines))
            qCDebug(lcOdhReply).noquote() << line;
    }
    ComputeDays(reply, Cursor, NextBoundary, Days);
    Cursor = NextBoundary;
    NextBoundary = BoundaryAfter(Cursor);
    NextRequest();
}

void OdhGraphDataProcessor::Complete()
{
    // boundary[m] is the index in Days of the first record of month m + 1 and boundary[12] the
    // end, so a month is the half-open range between two neighbours: in a full common year January
    // is 0 to 31 and February 31 to 59.
    std::size_t boundary[13] = {};
    int highest = 0;
    for (std::size_t i = 0; i < Days.size(); ++i) {
        const int month = MonthOf(Seconds2000ToDateTime(Days[i].FirstTime));
        if (month > highest && month <= 12) {
            boundary[month - 1] = i;
            highest = month;
        }
    }
    boundary[12] = Days.size();
    if (highest >= 1 && highest <= 12)
        for (int m = 1; m <= 12; ++m)
            if (boundary[m] < boundary[m - 1])
                boundary[m] = boundary[m - 1];
    Months.assign(12, OdhPeriodFigures{});
    for (int m = 0; m < 12; ++m)
        for (std::size_t d = boundary[m]; d < boundary[m + 1]; ++d)
            Months[static_cast<std::size_t>(m)].Accumulate(Days[d]);
    Quarters.assign(4, OdhPeriodFigures{});
    for (int q = 0; q < 4; ++q) {
        for (int m = 3 * q; m < 3 * q + 3; ++m)
            Quarters[static_cast<std::size_t>(q)].Accumulate(Months[static_cast<std::size_t>(m)]);
        YearTotal.Accumulate(Quarters[static_cast<std::size_t>(q)]);
    }
    Mark(ProcessingTime);
    if (TimingOn)
        FinishedAt = rtl::Now();
    Finish();
}

// The completion gets a pointer to the member Result, which the next Start overwrites, so a
// receiver that needs it longer has to copy it. The callers of Finish touch no member afterwards.
void OdhGraphDataProcessor::Finish()
{
    if (!Completion.IsEmpty())
        Completion(this, &Result);
}

} // namespace bkv
