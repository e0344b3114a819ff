// Logged samples of the graph's lines: the 'L'12 request and its 'L'15 replies.
#include "views/graph/GraphViewInfo.h"

#include "app/core/PopupMessages.h"
#include "app/core/VuskCore.h"
#include "client/GraphsPerFormList.h"
#include "client/ImplScadaGroupItem.h"
#include "client/ScadaGroupImpl.h"
#include "client/VuskClient.h"
#include "foundation/BrakvelTimers.h"
#include "foundation/DecimalWords.h"
#include "foundation/IntegerConversion.h"
#include "foundation/ParStamp.h"
#include "foundation/RawValueFormat.h"
#include "foundation/TimeUtils.h"
#include "localdb/DefParameter.h"
#include "platform/chart/Chart.h"
#include "platform/rtl/DateTimeFormat.h"
#include "protocol/PayloadBytes.h"
#include "protocol/ScadaReply.h"
#include "views/graph/FastLineNullSeries.h"
#include "views/graph/GraphCodes.h"
#include "views/graph/GraphItem.h"
#include "views/graph/GraphNumbers.h"

#include <algorithm>
#include <cmath>
#include <limits>

using bkv::parvalue::TParValue3;

namespace {

// Servers below this protocol get the 32-byte request and exchange local times; from it on, times
// travel in UTC.
constexpr std::uint16_t UtcProtocol = 140;
constexpr std::uint32_t LegacyRequestSize = 32;
constexpr std::uint32_t RequestSize = 40;
constexpr std::size_t LegacyHeader = 16;
// A narrow record followed by the low value at offset 16 and the high value at offset 24.
constexpr std::size_t WideRecord = 32;
constexpr std::uint32_t WideFromServer = (146u << 16) | 16u; // wide records from servers above 146.16
// Times are in days, so four minutes are 4/1440.
constexpr double FourMinutes = 4.0 / (24 * 60);
// How far before the period a request reaches for the sample whose value holds at the period's
// start, which the line draws from there and the legend's figures count.
constexpr double HeldValueLookback = 1.0 / 24;
constexpr double EarliestSample = 36100.0; // 1998-11-01
constexpr double LatestAhead = 100.0;
// A reply with fewer records than this is drawn sample by sample, whatever its density.
constexpr std::uint32_t DenseFrom = 401;
constexpr std::int32_t SegmentPoints = 800;
constexpr std::int32_t LineTimerMs = 500;
constexpr std::int32_t LineTimerKey = 1;
constexpr std::int32_t InvalidDataTextID = 2231;
constexpr std::int32_t DetailLevel = 40;
constexpr double BandLimit = 1.7e308;

// The low 32 bits come first.
std::uint64_t GetU64(const std::uint8_t* p)
{
    return std::uint64_t(GetU32(p)) | std::uint64_t(GetU32(p + 4)) << 32;
}

bool HasIntervalOption(const TDefParameter* def)
{
    return def && (def->Options & IntervalOption) != 0;
}

// Clamps instead of wrapping: 70000 points are sent as 65535 and a negative count as 0.
std::uint16_t Points16(std::int32_t points)
{
    return static_cast<std::uint16_t>(std::clamp(points, 0, 0xFFFF));
}

// The 40-byte request: tag, points, period, terminal, group, parameter and flags.
std::vector<std::uint8_t> NewRequest(std::uint32_t tag, std::int32_t points, double start, double end,
                                     std::uint32_t terminal, std::uint32_t group, std::uint32_t parID, bool interval)
{
    // Zero-filled, so the last byte, which is not written below, goes out as 0.
    std::vector<std::uint8_t> m(RequestSize, 0);
    m[0] = 'L';
    m[1] = 12;
    PutU32(&m[2], tag);
    PutU16(&m[6], 1);
    PutU16(&m[8], Points16(points));
    PutF64(&m[10], start);
    PutF64(&m[18], end);
    PutU32(&m[26], terminal);
    PutU32(&m[30], group);
    PutU32(&m[34], parID);
    m[38] = interval ? 1 : 0;
    return m;
}

} // namespace

// Sends one request for the line's samples in the form the server's protocol understands. The
// reply comes back separately through OnGraphDataReply and is matched to the line by its Tag.
void TGraphViewInfo::RequestLineData(TGraphItem* line, std::int32_t points, double start, double end)
{
    if (!line || !line->Record || !Connection)
        return;
    // Kept for HandleGraphData, which weighs the density of a reply against the number of points
    // asked for.
    PointCount = points;
    // A timer started by an earlier reply must not fire for the line while new data is on its way.
    if (line->Timer != 0) {
        TBrakvelTimers::StopTimerByID(line->Timer);
        line->Timer = 0;
    }
    const bool interval = HasIntervalOption(line->Parameter);
    if (Connection->GetServerInfo().ProtocolVersion < UtcProtocol) {
        std::uint8_t m[LegacyRequestSize] = {};
        m[0] = 'L';
        m[1] = 12;
        PutU32(m + 2, line->Tag);
        PutU16(m + 6, static_cast<std::uint16_t>(line->Record->TerminalID));
        PutU16(m + 8, line->ParameterNumber());
        PutU16(m + 10, 1);
        PutU16(m + 12, interval ? 1 : 0);
        PutU16(m + 14, Points16(points));
        // The old protocol works in local time, so both ends are converted; HandleGraphData
        // converts the sample times back.
        PutF64(m + 16, UniversalToLocalTime(start - HeldValueLookback));
        PutF64(m + 24, UniversalToLocalTime(end));
        Connection->Send(m, LegacyRequestSize);
        return;
    }
    const std::vector<std::uint8_t> m =
        NewRequest(line->Tag, points, start - HeldValueLookback, end + FourMinutes, static_cast<std::uint32_t>(line->Record->TerminalID),
                   line->Record->ScadaGroupID, line->Record->ParID, interval);
    if (line->Series) {
        // The offset is the time one point covers, counted only up to now if the period reaches
        // into the future. From six hours ago to eighteen hours ahead with 800 points, it is 0.25
        // / 800 day, or 27 seconds.
        if (HasIntervalOption(line->DisplayParameter) && points > 0)
            line->Series->ResetTimeOffset((std::min(end, LocalToUniversalTime(Now())) - start) / points);
        // Band edges of the previous data are hidden and emptied before sending; a wide or dense
        // reply turns them on again.
        for (auto* edge : {line->Series->BandEdge1.get(), line->Series->BandEdge2.get()})
            if (edge) {
                edge->Active = false;
                edge->Clear();
            }
    }
    Connection->Send(m.data(), RequestSize);
}

// Turns a run of reference values into requests for segments. A value is held with its start time
// until a different one arrives; that closes the segment, requests its samples and opens the next.
void TGraphViewInfo::SendReferenceSegmentRequest(TGraphItem* line, double value, double time)
{
    if (!line)
        return;
    // The held value belongs to one line at a time, so another line starts with none held.
    if (line != ReferenceLine) {
        ReferenceLine = line;
        ReferenceValue = 0;
    }
    // A repeated value just lengthens the open segment.
    if (static_cast<double>(ReferenceValue) == value)
        return;
    // Segments are cut to the visible time axis; a line without a chart uses the view's period
    // instead.
    const chart::TChart* owner = line->Series ? line->Series->ParentChart() : nullptr;
    const double axisMin = owner ? const_cast<chart::TChart*>(owner)->BottomAxis().Minimum() : PeriodStart;
    const double axisMax = owner ? const_cast<chart::TChart*>(owner)->BottomAxis().Maximum() : PeriodEnd;
    // Zero means that no segment is open, so the first value after it only marks a start.
    if (ReferenceValue != 0) {
        SegmentEnd = std::min(time, axisMax);
        TScadaGroupImpl* implementation = line->Implementation;
        if (implementation && implementation->GetGroup() && line->Record && Connection) {
            const bool interval = HasIntervalOption(line->ResolvedParameter);
            const std::int32_t parNumber = implementation->GetParNumber(line->ReferenceIndex);
            const std::vector<std::uint8_t> m = NewRequest(
                line->Tag, SegmentPoints, SegmentStart, SegmentEnd, static_cast<std::uint32_t>(line->Record->TerminalID),
                implementation->GetGroup()->GroupID(), static_cast<std::uint32_t>(parNumber), interval);
            // Samples of an interval parameter are not shown condensed, so the flag and the band
            // edges are reset before the reply arrives.
            if (interval) {
                line->Condensed = false;
                if (line->Series)
                    for (auto* edge : {line->Series->BandEdge1.get(), line->Series->BandEdge2.get()})
                        if (edge)
                            edge->Active = false;
            }
            // A parameter number of -1 sends nothing, yet the next segment is still opened below.
            if (parNumber != -1)
                Connection->Send(m.data(), RequestSize);
        }
    }
    ReferenceValue = SaturatedUInt16(value);
    SegmentStart = std::max(time, axisMin);
}

void TGraphViewInfo::OnGraphDataReply(TScadaConnection*, TScadaReply* reply)
{
    if (reply && reply->Payload)
        HandleGraphData(reply->Payload.get(), reply->PayloadLength);
}

// ErrorShown latches on the first call, so a reply with many bad samples gives one popup and not
// one for each. The record, parameter and time are added only for sessions of DetailLevel or
// higher.
void TGraphViewInfo::ShowInvalidDataPopup(const TGraphItem* line, double time)
{
    if (ErrorShown)
        return;
    ErrorShown = true;
    QString text = VuskCore ? VuskCore->GetText(InvalidDataTextID) : QString();
    if (Connection && Connection->GetSessionLevel() >= DetailLevel)
        text += QStringLiteral(":  GraphRec.ID %1, Parameter.ID %2, Stamp %3")
                    .arg(line ? line->RecordID() : 0)
                    .arg(line && line->DisplayParameter ? line->DisplayParameter->ID : 0)
                    .arg(rtl::DateTimeToStr(time));
    ShowPopupMessage(text, 3, QString());
}

// Finds the line a reply belongs to, turns its records into samples and refreshes the line's
// statistics. A reply that is too short or matches no usable line is dropped before anything is
// changed. The newer format has three ways on: condensed drawing for dense data, segment requests
// for reference values, and plain samples.
void TGraphViewInfo::HandleGraphData(const std::uint8_t* p, std::size_t length)
{
    if (!Connection || !Lines)
        return;
    const double now = Now();
    const ParStamp stamp = DateTimeToSeconds2000(now);
    const bool legacy = Connection->GetServerInfo().ProtocolVersion < UtcProtocol;
    TGraphItem* line = nullptr;
    double spacing = 1.0;
    bool wide = false;
    bool carriesGroup = false;

    if (legacy) {
        if (length < LegacyHeader)
            return;
        const std::uint32_t tag = GetU32(p + 2);
        const std::uint16_t terminal = GetU16(p + 6);
        const std::uint16_t number = GetU16(p + 8);
        // The old reply is matched by terminal and parameter number as well as by tag; the
        // terminal is compared in the 16 bits that were sent.
        for (int i = 0; i < LineCount() && !line; ++i) {
            TGraphItem* candidate = LineAt(i);
            if (candidate->Tag == tag && candidate->Record &&
                static_cast<std::uint16_t>(candidate->Record->TerminalID) == terminal &&
                candidate->ParameterNumber() == number)
                line = candidate;
        }
        if (!line || !line->DisplayParameter)
            return;
        // The stated count is limited to the records that fit in the payload, so the loop stays
        // inside the buffer.
        const std::size_t count = std::min<std::size_t>(GetU16(p + 14), (length - LegacyHeader) / NarrowRecord);
        TRawValueFormat format;
        line->DisplayParameter->GetDefaultDisplayFormat(format);
        for (std::size_t i = 0; i < count; ++i) {
            const std::uint8_t* r = p + LegacyHeader + i * NarrowRecord;
            const double time = LocalToUniversalTime(GetF64(r));
            TParValue3 value{};
            TParValue3::create_from_raw(line->DisplayParameter->GetContentType(), format,
                                        DateTimeToSeconds2000(GetF64(r)), &value, GetU64(r + 8));
            // Caught inside the loop, so one bad sample is reported and the following ones are
            // still added.
            try {
                AddSample(line, value, time, TargetLine);
            } catch (const std::exception&) {
                ShowInvalidDataPopup(line, time);
            }
        }
    } else {
        if (length < SamplesHeader)
            return;
        const std::uint32_t tag = GetU32(p + 2);
        const std::uint32_t replyGroup = GetU32(p + 10);
        const std::uint32_t count = GetU16(p + 20);
        // Wide records are recognised by the exact length: ten records make 342 bytes when wide
        // and 182 when narrow. The server version must agree as well.
        wide = length == std::size_t(count) * WideRecord + SamplesHeader &&
               Connection->GetServerInfo().ServerVersion > WideFromServer;
        const std::size_t size = wide ? WideRecord : NarrowRecord;
        // A count of 100 in a narrow reply of 662 bytes yields (662 - 22) / 16 = 40 records.
        const std::size_t records = std::min<std::size_t>(count, (length - SamplesHeader) / size);
        for (int i = 0; i < LineCount() && !line; ++i)
            if (LineAt(i)->Tag == tag)
                line = LineAt(i);
        if (!line || !line->DisplayParameter || !line->Record)
            return;
        TDefParameter* display = line->DisplayParameter;
        TFastLineNullSeriesGDIPlus* series = line->Series.get();
        // Tells replies about the line's own group from replies about another one, such as the
        // group asked for by SendReferenceSegmentRequest.
        carriesGroup = replyGroup == line->Record->ScadaGroupID;
        const bool bandOwner = series && series->BandKind == TFastLineNullSeriesGDIPlus::KindBandOwner;
        const bool edges = bandOwner && series->BandEdge1 && series->BandEdge2;
        if (wide && edges)
            series->BandEdge1->Active = series->BandEdge2->Active = true;
        bool dense = false;
        if (!wide && !HasIntervalOption(display) && series && records >= DenseFrom && PointCount > 0) {
            const double first = GetF64(p + SamplesHeader);
            const double last = GetF64(p + SamplesHeader + (records - 1) * NarrowRecord);
            // True when a requested point spans more than three times the average record spacing.
            // One day at 800 points gives 108 seconds per point: 4800 records over that day lie 18
            // seconds apart, and 54 is less, so they are condensed; 1600 records give 3 * 54 = 162
            // and are not.
            dense = (PeriodEnd - PeriodStart) / PointCount > 3 * (last - first) / double(records);
        }
        if (dense) {
            if (edges && !series->BandEdge2->Active)
                series->BandEdge1->Active = series->BandEdge2->Active = true;
            if (!bandOwner)
                EnableBandMode(line, Chart);
            line->Condensed = true;
            ProcessCondensedReply(line, p, SamplesHeader + records * NarrowRecord);
        } else {
            const bool strategy = line->IsStrategyLine();
            for (std::size_t i = 0; i < records; ++i) {
                const std::uint8_t* r = p + SamplesHeader + i * size;
                const double time = GetF64(r);
                const double raw = GetF64(r + 8);
                try {
                    // Finds the smallest step between neighbouring records. It starts at one day,
                    // and equal times are ignored, so spacing stays 1.0 when no shorter step is
                    // found.
                    if (i > 0 && HasIntervalOption(display)) {
                        const double d = time - GetF64(r - size);
                        if (d != 0 && d < spacing)
                            spacing = d;
                    }
                    // Written as a negated comparison so that a NaN time is skipped too.
                    if (!(time >= EarliestSample) || time > now + LatestAhead)
                        continue;
                    // These samples are references and not values to draw: each number goes to the
                    // segment logic, and the samples themselves come with later replies.
                    if (line->Implementation && line->ReferenceIndex != 0 && carriesGroup) {
                        if (!std::isnan(raw))
                            SendReferenceSegmentRequest(line, raw, time);
                        continue;
                    }
                    // For a variant line the raw number holds a packed word, so NaN and anything
                    // up to 1.0 is skipped before unpacking.
                    if (line->Variant && (std::isnan(raw) || raw <= 1.0))
                        continue;
                    std::uint16_t unit = display->ResolveUnitID(0);
                    double number = raw;
                    // The word carries its own quantity, which replaces the unit of the display
                    // parameter.
                    if (line->Variant) {
                        const std::uint32_t word = TVariant32::FromBits(raw);
                        unit = TVariant32::QuantityOf(word);
                        number = TVariant32::ValueOf(word);
                    }
                    TParValue3 value{};
                    // Strategy values are truncated to whole bits and built with factor 1.0, so
                    // the parameter's own scaling is not applied to them.
                    if (strategy) {
                        TRawValueFormat format;
                        display->GetDefaultDisplayFormat(format);
                        format.Factor = 1.0;
                        TParValue3::create_from_raw(display->GetContentType(), format, stamp, &value,
                                                    TruncToUInt64Bits(number));
                    } else {
                        TParValue3::create_by_type(display->GetContentType(), unit,
                                                   static_cast<std::uint16_t>(display->FK_EnumID), &value, stamp,
                                                   display->Factor, number);
                    }
                    // The last value is remembered only for an unscaled parameter.
                    if (display->Factor == 1.0) {
                        line->LastValue = value;
                        line->LastValueValid = true;
                    }
                    AddSample(line, value, time, TargetLine);
                    if (wide && edges) {
                        double low = GetF64(r + 16);
                        double high = GetF64(r + 24);
                        const double fallback =
                            line->Variant ? static_cast<double>(TParValue3::as_variant_word(&value)) : 0.0;
                        // NaN and numbers at or beyond BandLimit mean that the record has no low
                        // value, and the fallback is drawn; the high value is tested the same way
                        // at the negative limit.
                        if (std::isnan(low) || low >= BandLimit)
                            low = fallback;
                        if (std::isnan(high) || high <= -BandLimit)
                            high = fallback;
                        // BandEdge2 takes the low values and BandEdge1 the high ones.
                        series->BandEdge2->AddXY(time, low, rtl::clDefault);
                        series->BandEdge1->AddXY(time, high, rtl::clDefault);
                    }
                } catch (const std::exception&) {
                    ShowInvalidDataPopup(line, time);
                }
            }
        }
        if (spacing < 1.0 && HasIntervalOption(display) && series)
            series->SetTimeOffset(spacing);
        if (wide && edges) {
            series->BandEdge1->Repaint();
            series->BandEdge2->Repaint();
        }
        // A closing value of 0 at the current time requests the segment still open. For 5 at t1, 5
        // at t2 and 7 at t3, the loop requests t1 to t3, and this call requests t3 to now and
        // leaves no segment open.
        if (line->Implementation && carriesGroup)
            SendReferenceSegmentRequest(line, 0, now);
    }
    // The timer's ID is kept so that the next RequestLineData can stop it.
    line->Timer = TBrakvelTimers::StartTimer(LineTimerMs, LineTimerKey, line->RecordID(),
                                             TTimerCallback(this, &TGraphViewInfo::OnLineTimer));
    UpdateLineStatistics(line);
}
