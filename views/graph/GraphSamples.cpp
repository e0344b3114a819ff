// Samples of the graph's lines: converting values into points, condensing dense replies into
// bins with a band of minima and maxima, and extending the lines with the pushed live values.
#include "views/graph/GraphViewInfo.h"

#include "client/GraphsPerFormList.h"
#include "client/ImplScadaGroupItem.h"
#include "client/ScadaGroupImpl.h"
#include "client/TerminalDeviceData.h"
#include "client/VuskClient.h"
#include "client/VuskClientCanTerminals.h"
#include "foundation/BrakvelTimers.h"
#include "foundation/DecimalWords.h"
#include "foundation/IntegerConversion.h"
#include "foundation/NaNCodes.h"
#include "foundation/ParStamp.h"
#include "foundation/RawValueFormat.h"
#include "foundation/TimeUtils.h"
#include "foundation/ValueDisplayFormat.h"
#include "localdb/DefParameter.h"
#include "platform/chart/Chart.h"
#include "platform/sys/TickCount.h"
#include "protocol/PayloadBytes.h"
#include "views/graph/FastLineNullSeries.h"
#include "views/graph/GraphCodes.h"
#include "views/graph/GraphItem.h"

#include <cmath>
#include <limits>

using bkv::parvalue::TParValue3;

namespace {

// AddSample treats this quantity like 0: a value that carries it gets no factor and may still go
// through the raw mapping.
constexpr std::uint16_t UnlimitedQuantity = 59;
// Times count in days, so this is ten seconds. The band edges use it when their owner has no
// positive TimeOffset.
constexpr double DefaultEdgeSpacing = 10.0 / 86400;
// 2^32 - 1, the largest number a 32-bit variant word can hold; a larger double in a condensed
// reply is no such word.
constexpr double MaxVariantWord = 4294967295.0;
// The last protocol version for which OnLineTimer itself puts a point at the period's start; from
// 140 on it adds none.
constexpr std::uint16_t ProtocolWithoutStartPoint = 139;

// The aux field counts as a quantity only while its flag is set and the content is neither binary
// nor enum. Otherwise the display format is asked for unit 0.
bool CarriesQuantity(const TParValue3& v)
{
    return (v.flags & bkv::parvalue::pvf_aux) != 0 && v.content_type != BinaryContent && v.content_type != EnumContent;
}

// The numbering crosses over: BandEdge2 is the lower edge and BandEdge1 the upper. Without edges,
// which EnableBandMode creates, the result is null and AddPoint drops the sample.
chart::TChartSeries* TargetSeries(TGraphItem* line, int target)
{
    TFastLineNullSeriesGDIPlus* series = line->Series.get();
    if (!series)
        return nullptr;
    switch (target) {
    case TGraphViewInfo::TargetLowerEdge:
        return series->BandEdge2.get();
    case TGraphViewInfo::TargetUpperEdge:
        return series->BandEdge1.get();
    default:
        return series;
    }
}

// The terminal's clock in universal time; a terminal that never reported its clock runs on the
// station's.
double TerminalClock(const TTerminalDeviceData& device)
{
    return device.DeviceTime != 0 ? LocalToUniversalTime(device.GetDeviceTime()) : LocalToUniversalTime(rtl::Now());
}

// The point of a value: its display number, or its NaN code with the gap colour.
void AddPoint(chart::TChartSeries* series, const TParValue3& value, double y, double time, double invalidY)
{
    if (!series)
        return;
    // The colour is what marks the gap: the statistics skip a clNone point whatever its y, so the
    // two calls must keep their colours apart.
    if (TParValue3::is_valid(&value))
        series->AddXY(time, y, rtl::clDefault);
    else
        series->AddXY(time, invalidY, rtl::clNone);
}

} // namespace

// Works on a copy of the sample and adds one point to the line or to a band edge. On a strategy
// line the number is first brought to the parameter's scale, either by a factor handed to
// display_value or by mapping the raw value, never by both.
void TGraphViewInfo::AddSample(TGraphItem* line, const TParValue3& sample, double time, int target)
{
    if (!line || sample.content_type == 0 || !line->DisplayParameter)
        return;
    TParValue3 value = sample;
    double factor = 1.0;
    if (line->IsStrategyLine()) {
        const TDefParameter* parameter = line->Parameter;
        if (CarriesQuantity(value) && value.aux != 0 && value.aux != UnlimitedQuantity) {
            factor = parameter->GetFactor();
        } else if (value.flags & bkv::parvalue::pvf_set_double) {
            // A Kind of zero or above rebuilds the value as a variant of that kind. A negative one
            // cannot be passed as the unsigned kind, so the parameter's own content type and enum
            // are used.
            TDefParameter::TRawResult mapped;
            parameter->RawToValue(TParValue3::as_uint64(&value), mapped);
            const ParStamp stamp = DateTimeToSeconds2000(time);
            if (mapped.Kind >= 0)
                TParValue3::create_variant(static_cast<std::uint16_t>(mapped.Kind), stamp, &value, mapped.Value);
            else
                TParValue3::create_by_type(parameter->GetContentType(), 0, static_cast<std::uint16_t>(parameter->FK_EnumID),
                                           &value, stamp, parameter->Factor, mapped.Value);
        }
    }
    // Read only after the mapping, since rebuilding the value can change its flags and its
    // quantity.
    const std::uint16_t unit = CarriesQuantity(value) ? value.aux : 0;
    TValueDisplayFormat format;
    line->DisplayParameter->GetDisplayFormatForUnit(unit, format);
    const double y = TParValue3::display_value(&value, format, factor, line->Variant);
    AddPoint(TargetSeries(line, target), value, y, time, TParValue3::nan_code(&value));
}

// Adds one number of a bin. The pattern gives type, quantity and stamp while y gives the number,
// so ProcessCondensedReply can use one pattern for both edges and the line.
void TGraphViewInfo::AddBinSample(const TParValue3& pattern, TGraphItem* line, int target, double y, double time)
{
    if (!line || !line->DisplayParameter)
        return;
    TDefParameter* parameter = line->IsStrategyLine() ? line->Parameter : line->DisplayParameter;
    TParValue3 value = pattern;
    if (line->IsStrategyLine()) {
        if (pattern.flags & bkv::parvalue::pvf_set_double) {
            TRawValueFormat format;
            parameter->GetDefaultDisplayFormat(format);
            TParValue3::create_from_raw(parameter->GetContentType(), format, DateTimeToSeconds2000(time), &value,
                                        TruncToUInt64Bits(y));
        }
    } else {
        TParValue3::assign_double(&pattern, TParValue3::KeepStamp, &value, parameter->Factor, y);
    }
    const std::uint16_t unit = CarriesQuantity(value) ? value.aux : 0;
    TValueDisplayFormat format;
    line->DisplayParameter->GetDisplayFormatForUnit(unit, format);
    const double shown = TParValue3::display_value(&value, format, 1.0, line->Variant);
    // On a variant line y is a packed word, not a plain number, so an invalid value is stored just
    // as it came; other lines store the tag of their NaN.
    AddPoint(TargetSeries(line, target), value, shown, time, line->Variant ? shown : GetNaNTag(shown));
}

// Makes the line the owner of a band by giving it two further series. This has to happen before
// AddBinSample targets an edge, or those samples are dropped; a second call replaces both edges
// with new, empty ones.
void TGraphViewInfo::EnableBandMode(TGraphItem* line, chart::TChart* target)
{
    TFastLineNullSeriesGDIPlus* series = line ? line->Series.get() : nullptr;
    if (!series)
        return;
    series->BandKind = TFastLineNullSeriesGDIPlus::KindBandOwner;
    series->BandPath.reset();
    chart::TChart* owner = target ? target : series->ParentChart();
    const TDefParameter* display = line->DisplayParameter;
    auto makeEdge = [&](int kind) {
        auto edge = std::make_unique<TFastLineNullSeriesGDIPlus>();
        edge->BandKind = kind;
        edge->BandPath = std::make_unique<QPainterPath>();
        edge->Definition = display;
        edge->IsVariant = series->IsVariant;
        edge->IsBinary = series->IsBinary;
        edge->SeriesColor = series->SeriesColor;
        edge->SetParentChart(owner);
        edge->SetTimeOffset(series->TimeOffset > 0 ? series->TimeOffset : DefaultEdgeSpacing);
        if (owner) {
            // Each edge has an invisible axis of its own, which must keep the owner's range or the
            // band would be drawn to another scale than the line. The range is copied here, and
            // SetRange later sets all three axes together.
            chart::TChartAxis* axis = owner->AddCustomAxis();
            axis->Visible = false;
            axis->LabelStyle = chart::talValue;
            axis->GridPen.setStyle(Qt::DotLine);
            if (series->CustomVertAxis)
                axis->SetMinMax(series->CustomVertAxis->Minimum(), series->CustomVertAxis->Maximum());
            edge->CustomVertAxis = axis;
        }
        return edge;
    };
    series->BandEdge1 = makeEdge(TFastLineNullSeriesGDIPlus::KindUpperEdge);
    series->BandEdge2 = makeEdge(TFastLineNullSeriesGDIPlus::KindLowerEdge);
}

// Condenses the reply's records, each a time and a value of eight bytes, into bins one point wide.
// A bin yields its minimum for the lower edge, its maximum for the upper edge and one value
// between them for the line.
void TGraphViewInfo::ProcessCondensedReply(TGraphItem* line, const std::uint8_t* p, std::size_t length)
{
    if (!line || !line->DisplayParameter || !line->Record || length < SamplesHeader || PointCount <= 0)
        return;
    // The count in the header is capped by the records that fit into the bytes received, so no
    // index below it reads past the reply. The length check above keeps the subtraction from
    // wrapping.
    const std::size_t count = std::min<std::size_t>(GetU16(p + 20), (length - SamplesHeader) / NarrowRecord);
    // A shown day with 1440 points gives bins of one minute.
    const double width = (PeriodEnd - PeriodStart) / PointCount;
    auto timeOf = [&](std::size_t i) { return GetF64(p + SamplesHeader + i * NarrowRecord); };
    auto valueOf = [&](std::size_t i) { return GetF64(p + SamplesHeader + i * NarrowRecord + 8); };
    // The order matters: with no records, count - 1 would wrap. A width of zero would never
    // advance the loop over s.
    if (count == 0 || width == 0 || !(timeOf(count - 1) > timeOf(0)))
        return;
    const TDefParameter* display = line->DisplayParameter;
    const bool carriesGroup = GetU32(p + 10) == line->Record->ScadaGroupID;
    const bool reference = line->Implementation && line->ReferenceIndex != 0 && carriesGroup;
    const std::uint16_t typeClass = display->TypeClass();
    // For these type classes the line takes a bin's last value, never the mean of its extremes.
    const bool lastValueShown = typeClass == 2 || typeClass == 6 || typeClass == 18;
    constexpr double Highest = std::numeric_limits<double>::max();
    const double lastTime = timeOf(count - 1);
    // These three live across the bins: a later bin that brings no quantity or no number uses the
    // last one found, and next makes the records a single forward pass.
    std::uint16_t quantity = 0;
    double carried = 0;
    std::size_t next = 0;
    // A bin holds the samples after the previous s up to and including s. With a width of 5 and
    // samples at 0, 3, 5 and 12, s = 0 takes the first, s = 5 takes those at 3 and 5, and s = 10
    // finds none and repeats the value from 5.
    for (double s = timeOf(0); s < lastTime; s += width) {
        double minimum = Highest;
        double maximum = -Highest;
        double last = Highest;
        bool took = false;
        std::size_t lastTaken = next;
        for (; next < count && timeOf(next) <= s; ++next) {
            double value = valueOf(next);
            // Set before the checks, so a NaN that ends the bin stays in last although the minimum
            // and maximum pass over it.
            last = value;
            if (std::isnan(value))
                continue;
            if (line->Variant && (value <= 1.0 || value > MaxVariantWord))
                continue;
            // On a reference line the number is not drawn: it goes out with the bin's time in a
            // request for the segment it refers to.
            if (reference) {
                SendReferenceSegmentRequest(line, value, s);
                continue;
            }
            took = true;
            lastTaken = next;
            if (line->Variant) {
                // The word packs a number with its quantity. last has to be replaced too, because
                // the minimum and maximum are taken from it.
                const TVariantValue decoded = TVariant32::Decode(value);
                value = decoded.value;
                last = value;
                if (decoded.quantity != 0)
                    quantity = decoded.quantity;
            }
            if (!std::isnan(last)) {
                minimum = std::min(minimum, last);
                maximum = std::max(maximum, last);
                carried = last;
            }
        }
        // With nothing taken, the last good number stands for all three, so the line runs on level
        // and the band has no height there.
        if (!took) {
            minimum = maximum = last = carried;
        }
        // A start value still in place means that no usable number came, as when each word taken
        // decodes to NaN; such a bin adds no point.
        const bool hasMinimum = minimum != Highest;
        const bool hasMaximum = maximum != -Highest;
        if (!hasMinimum && !hasMaximum)
            continue;
        TParValue3 pattern{};
        TParValue3::create_by_type(display->GetContentType(), quantity, static_cast<std::uint16_t>(display->FK_EnumID),
                                   &pattern, DateTimeToSeconds2000(s), display->Factor,
                                   hasMinimum ? minimum : maximum);
        line->LastValue = pattern;
        if (hasMinimum)
            AddBinSample(pattern, line, TargetLowerEdge, minimum, s);
        if (hasMaximum)
            AddBinSample(pattern, line, TargetUpperEdge, maximum, s);
        if (hasMinimum && hasMaximum && !std::isnan(minimum) && !std::isnan(maximum)) {
            // True when the next sample comes a full bin width or more after the last one taken.
            // The reply's final sample does not count as the end of such a silence.
            const bool gapFollows = took && next < count && next != 0 && next != count - 1 &&
                                    timeOf(next) >= timeOf(lastTaken) + width;
            // With a minimum of 2, a maximum of 8 and a last value of 3 the line shows 5, but 3
            // before a silence, so that it enters the silence at the value that really came last.
            const double y = lastValueShown || gapFollows ? last : (minimum + maximum) * 0.5;
            AddBinSample(pattern, line, TargetLine, y, s);
        }
    }
}

void TGraphViewInfo::OnTerminalValues(std::uint32_t terminal)
{
    TVuskClientCanTerminals* terminals = Connection ? TVuskClientCanTerminals::Of(Connection) : nullptr;
    if (!terminals || !terminals->FindTerminal(terminal))
        return;
    // The server sends only the values that changed: what the other terminals last sent still
    // holds now, so every line takes its current value, each by its own terminal's clock.
    for (int i = 0; i < LineCount(); ++i) {
        TGraphItem* line = LineAt(i);
        const TTerminalDeviceData* device = line->Group ? terminals->FindTerminal(line->Group->Terminal) : nullptr;
        if (!device)
            continue;
        const double clock = TerminalClock(*device);
        // The end is exclusive: with a period up to 12:00, a clock at exactly 12:00 adds nothing.
        // A graph of a past period therefore does not grow.
        if (clock >= PeriodStart && clock < PeriodEnd) {
            LastUpdate = sys::GetTickCount();
            AppendCurrentValue(line);
        }
    }
    // A separate pass, because a line's statistics also read the other lines to find a shared axis
    // range; all of them need their new points first.
    for (int i = 0; i < LineCount(); ++i)
        UpdateLineStatistics(LineAt(i));
}

// Adds the value now held in the group's list to the line. A missing entry, a State other than 0
// or an empty content type adds nothing.
void TGraphViewInfo::AppendCurrentValue(TGraphItem* line)
{
    if (!line || !line->Group || !line->DisplayParameter)
        return;
    // Declared outside the try so that the handler can still report the entry's own time; it is
    // null if the failure came before the lookup succeeded.
    const TScadaParDataItem* entry = nullptr;
    try {
        // A reference line looks its value up in its implementation's group, under the number
        // stored at ReferenceIndex, not under the display parameter's ParID.
        if (line->Implementation && line->ReferenceIndex != 0) {
            if (line->Implementation->GetParNumberCount() == 0 || !line->Implementation->GetGroup())
                return;
            TImplScadaGroupItem* group = line->Implementation->GetGroup();
            entry = group->Values ? group->Values->FindItem(static_cast<std::uint32_t>(
                                        line->Implementation->GetParNumber(line->ReferenceIndex)))
                                  : nullptr;
        } else {
            entry = line->Group->Values ? line->Group->Values->FindItem(line->DisplayParameter->ParID) : nullptr;
        }
        if (!entry || entry->State != 0 || entry->Value.content_type == 0)
            return;
        const double received = LocalToUniversalTime(TParValue3::stamp_as_datetime(&entry->Value));
        // A value the server has not changed since the last point still holds: it is shown at
        // the line's present, which the station's clock being set back or ahead does not move.
        const TFastLineNullSeriesGDIPlus* series = line->Series.get();
        const bool hasPoints = series && series->Count() > 0;
        // Minus infinity lies before any time, so an empty series sets no lower limit for the new
        // point.
        const double last = hasPoints ? series->XValues.back() : -std::numeric_limits<double>::infinity();
        const double lead = hasPoints && (line->DisplayParameter->Options & IntervalOption) ? series->TimeOffset : 0;
        AddSample(line, entry->Value, line->Live.Place(received, last, LocalToUniversalTime(Now()), lead), 0);
    } catch (const std::exception&) {
        ShowInvalidDataPopup(line, entry ? TParValue3::stamp_as_datetime(&entry->Value) : Now());
    }
}

// Completes a line after its timer has run: takes in the current value, adds a start point for
// older servers and ends the timer.
void TGraphViewInfo::OnLineTimer(std::int32_t timer, std::int32_t, std::int32_t recordID)
{
    TGraphItem* line = FindLineByRecordID(Lines.get(), recordID);
    TVuskClientCanTerminals* terminals = Connection ? TVuskClientCanTerminals::Of(Connection) : nullptr;
    if (!line || !terminals)
        return;
    if (line->Record) {
        if (TTerminalDeviceData* device = terminals->FindTerminal(static_cast<std::uint32_t>(line->Record->TerminalID))) {
            const double clock = TerminalClock(*device);
            const TScadaParDataItem* entry =
                line->Group && line->Group->Values && line->DisplayParameter
                    ? line->Group->Values->FindItem(line->DisplayParameter->ParID)
                    : nullptr;
            const double valueTime =
                entry ? LocalToUniversalTime(TParValue3::stamp_as_datetime(&entry->Value)) : clock;
            // Only a value stamped within the shown period or later, and already past by the
            // terminal's own clock, is added.
            if (entry && clock > valueTime && valueTime >= PeriodStart)
                AppendCurrentValue(line);
        }
        TFastLineNullSeriesGDIPlus* series = line->Series.get();
        // If the first sample comes after the period's start, its value is drawn back to that
        // start. With a period from 8:00 and a first sample of 7 at 8:20, a point of 7 is added at
        // 8:00.
        if (series && series->Count() > 0 && Connection->GetServerInfo().ProtocolVersion <= ProtocolWithoutStartPoint &&
            series->XValues.front() > PeriodStart)
            series->AddXY(PeriodStart, series->YValues.front(), rtl::clDefault);
    }
    // One run per start: the timer is stopped and its number cleared, so the line does not keep
    // the number of a timer that has ended.
    TBrakvelTimers::StopTimerByID(timer);
    line->Timer = 0;
}
