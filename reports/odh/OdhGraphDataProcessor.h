#pragma once
#include "client/LogDataRequest.h"
#include "platform/rtl/Method.h"
#include "reports/odh/OdhPeriodFigures.h"

#include <cstdint>
#include <vector>

class IScadaGroupItem;
class TScadaClientLogging;
class TServerHandlerParameters;
struct TLogRequestEntry;

namespace bkv {

class OdhGraphDataProcessor;

// What a run hands back besides the figures.
struct OdhResultBlock {
    std::int32_t Tag = 0;
    // The request last waited for; 0 when the logging client refused a request (the run failed)
    // or when there was nothing to request.
    std::int32_t RequestID = 0;
    std::uint16_t Year = 0;
};

using OdhCompletion = rtl::TMethod<void(OdhGraphDataProcessor* processor, OdhResultBlock* result)>;

// A year of an installation's flow figures from the server's logged values: one request per
// period (a day, a week, a month or the year), one figures record per day, summed into 12
// months, 4 quarters and the year. Replies arrive on the main thread; a run spans many passes of
// the message loop and ends with one call of the completion.
class OdhGraphDataProcessor {
public:
    static constexpr std::uint32_t InstallationGroup = 133;

    OdhGraphDataProcessor(TScadaClientLogging* logging, std::int32_t dumpMode, bool timingOn,
                          std::int32_t periodKind, TServerHandlerParameters* groupLists);
    // Withdraws a pending request, so its reply reaches nothing.
    ~OdhGraphDataProcessor();
    OdhGraphDataProcessor(const OdhGraphDataProcessor&) = delete;
    OdhGraphDataProcessor& operator=(const OdhGraphDataProcessor&) = delete;

    // Begins a run for the calendar year; a run in progress is dropped.
    void Start(std::int32_t tag, std::uint16_t year, OdhCompletion completion);
    // The logging client's call when a request is complete; a reply to any other request than
    // the one waited for is ignored.
    void OnReply(TScadaClientLogging* client, TLogRequestEntry* entry);

    TServerHandlerParameters* const GroupLists;
    TScadaClientLogging* const Logging;
    TLogDataRequest Request;
    OdhCompletion Completion;
    IScadaGroupItem* FirstGroup936 = nullptr;
    OdhResultBlock Result;
    std::int32_t RequestCount = 0;
    rtl::TDateTime YearStart = 0;
    rtl::TDateTime YearEnd = 0;
    rtl::TDateTime Cursor = 0;
    rtl::TDateTime NextBoundary = 0;
    std::vector<OdhPeriodFigures> Days;
    std::vector<OdhPeriodFigures> Months;
    std::vector<OdhPeriodFigures> Quarters;
    OdhPeriodFigures YearTotal;
    const std::int32_t PeriodKind;
    const bool TimingOn;
    const std::int32_t DumpMode;
    std::int32_t DaysInYear = 0;
    rtl::TDateTime StartedAt = 0;
    rtl::TDateTime FinishedAt = 0;
    // A tick: the times summed are durations, which the calendar moved an hour must not change.
    std::uint32_t LastMark = 0;
    rtl::TDateTime ProcessingTime = 0;
    rtl::TDateTime WaitingTime = 0;
    const std::uint32_t SampleInterval;

private:
    // False when the connection has no installation group.
    bool BuildSeriesTemplate();
    void AddInstallationSeries(const IScadaGroupItem& installation, std::uint32_t terminal);
    rtl::TDateTime BoundaryAfter(rtl::TDateTime cursor) const;
    void NextRequest();
    void Complete();
    void Finish();
    void Mark(rtl::TDateTime& total);

    std::uint32_t pendingKey = 0;
};

} // namespace bkv
