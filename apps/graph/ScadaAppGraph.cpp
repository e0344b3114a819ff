#include "apps/graph/ScadaAppGraph.h"

#include "app/core/EventChannels.h"
#include "apps/chambers/AppLookups.h"
#include "apps/chambers/ScadaAppBase.h"
#include "apps/graph/AppGraphArea.h"
#include "apps/graph/ScadaAxisDateTime.h"
#include "apps/graph/ScadaSerie.h"
#include "apps/graph/ValueAxes.h"
#include "client/ImplScadaGroupItem.h"
#include "client/VuskClient.h"
#include "foundation/ParStamp.h"
#include "foundation/TimeUtils.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

using bkv::parvalue::TParValue3;

namespace {

constexpr std::uint8_t ServerChannel = 2;
constexpr std::uint8_t TerminalValuesChanged = 1;
constexpr double Hour = 1.0 / 24;
constexpr double Minute = 1.0 / 1440;
constexpr std::int32_t GraphRowHeight = 500;
constexpr std::int32_t PeriodBarHeight = 24;

} // namespace

TScadaAppGraph::TScadaAppGraph(TBox* parent, std::int32_t graphNumber, TScadaAppBaseTR* app)
    : TBrakvelControl(parent), GraphNumber(graphNumber), App(app)
{
    TimeAxis = new TScadaAxisDateTime(this);
    Area = new TAppGraphArea(this, TimeAxis, &Series);
    Realign();
    const double now = NowUniversal();
    TimeAxis->SetRange(now - 1 - 6 * Hour, now + 4 * Hour);
    SubscribeEvent(ServerChannel, &TScadaAppGraph::OnServerEvent, this);
}

TScadaAppGraph::~TScadaAppGraph()
{
    UnsubscribeEvents(this);
    // Answers still under way must not reach a graph that is gone.
    for (TScadaSerie* s : Series)
        if (App)
            App->CancelSeriesRequest(TagOf(*s));
    for (TScadaSerie* s : Series)
        delete s;
    Series.clear();
}

void TScadaAppGraph::SetServerContext(TVuskClient* s, std::uint32_t t)
{
    session = s;
    terminal = t;
}

std::pair<std::int32_t, std::int32_t> TScadaAppGraph::LayoutRows(std::int32_t height, bool autoHeight,
                                                                 std::int32_t rowHeight, std::int32_t rows)
{
    const std::int32_t r = (rowHeight + 1) * rows;
    const std::int32_t e = GraphRowHeight + PeriodBarHeight - height + r;
    if (e < 0)
        return {autoHeight ? GraphRowHeight : height - PeriodBarHeight - r, r};
    const double f = e < 400 ? 0.5 : e < 500 ? 0.6 : e < 600 ? 0.7 : 0.8;
    const auto m = static_cast<std::int32_t>(std::min<double>(r - 20, e * (1 - f)));
    return {GraphRowHeight - (e - m), r - m};
}

void TScadaAppGraph::Realign()
{
    TBrakvelControl::Realign();
    if (!Area || !TimeAxis)
        return;
    const std::int32_t w = GetWidth(), h = GetHeight();
    const std::int32_t left = AxisStripWidth;
    const std::int32_t right = RightAxisShown ? AxisStripWidth : 0;
    const std::int32_t plotWidth = std::max(0, w - left - right);
    const std::int32_t plotHeight = std::max(0, h - TopGap * 2 - TimeAxisHeight);
    Area->SetBounds(rtl::TRect{left, TopGap * 2, left + plotWidth, TopGap * 2 + plotHeight});
    TimeAxis->SetBounds(rtl::TRect{left, TopGap * 2 + plotHeight, left + plotWidth, TopGap * 2 + plotHeight + TimeAxisHeight});
    if (TimeAxis->WindowEnd > TimeAxis->WindowStart)
        TimeAxis->SetRange(TimeAxis->WindowStart, TimeAxis->WindowEnd);
}

std::size_t TScadaAppGraph::IndexOf(const TScadaSerie& serie) const
{
    return static_cast<std::size_t>(std::find(Series.begin(), Series.end(), &serie) - Series.begin());
}

std::uint32_t TScadaAppGraph::TagOf(const TScadaSerie& serie) const
{
    const std::size_t i = IndexOf(serie);
    return TScadaAppBaseTR::SeriesTag(serie.Id, i < serieGenerations.size() ? serieGenerations[i] : 0);
}

std::pair<TScadaSerie*, TScadaAxis*> TScadaAppGraph::AddSeries(std::uint32_t terminalID, std::uint32_t groupDefID,
                                                               std::int32_t instance, std::uint32_t parID,
                                                               std::uint32_t color, std::uint8_t options,
                                                               std::uint32_t linkParID, TScadaAxis* axis)
{
    TImplScadaGroupItem* group = FindTerminalGroup(App, session, terminalID, instance, groupDefID);
    const TDefParameter* definition = GetGroupDefParameter(App, group, parID);
    if (!group || !definition)
        return {nullptr, nullptr};
    // Odd local numbers above every one in use: the id plus one is never another series'.
    const std::int32_t base = GraphNumber * 100;
    std::int32_t k = 2 * static_cast<std::int32_t>(Series.size()) + 1;
    for (const TScadaSerie* s : Series)
        k = std::max(k, s->Id - base + 2);
    auto* serie = new TScadaSerie(App, base + k, static_cast<std::int32_t>(terminalID), static_cast<std::int32_t>(groupDefID),
                                  instance, static_cast<std::int32_t>(parID), color, (options & 1) != 0,
                                  (options & 8) != 0, axis);
    serie->BindDefinition(definition);
    serie->LinkDefinition = GetGroupDefParameter(App, group, linkParID);
    if (serie->LinkDefinition)
        serie->LinkGroup = group;
    serie->Group = group;
    serie->Axis->RightSide = (options & 4) != 0 ? 1 : 0;
    serie->Visible = (options & 2) != 0 ? 1 : 0;
    if ((options & 4) != 0 && !RightAxisShown) {
        RightAxisShown = true;
        Realign();
    }
    if (!axis)
        OwnedAxes.push_back(serie->Axis);
    Series.push_back(serie);
    serieGenerations.push_back(0);
    serieSegmented.push_back(false);
    if (serie->Visible)
        SelectSerie(serie);
    Invalidate();
    RequestSerieValues(serie, TimeAxis->WindowEnd, TimeAxis->WindowStart);
    return {serie, serie->Axis};
}

bool TScadaAppGraph::IsSerieVisible(int index) const
{
    return index >= 0 && index < static_cast<int>(Series.size()) && Series[static_cast<std::size_t>(index)]->Visible;
}

void TScadaAppGraph::SelectSerie(TScadaSerie* s)
{
    if (!Area || s == Area->SelectedSerie)
        return;
    if (!s) {
        if (TScadaSerie* old = Area->SelectedSerie)
            (old->Axis && old->Axis->RightSide ? Area->RightAxisSerie : Area->LeftAxisSerie) = nullptr;
        Area->SelectedSerie = nullptr;
        return;
    }
    const bool same = Area->SelectedSerie && Area->SelectedSerie->Axis == s->Axis;
    (s->Axis->RightSide ? Area->RightAxisSerie : Area->LeftAxisSerie) = s;
    Area->SelectedSerie = s;
    if (!same) {
        Area->Invalidate();
        Invalidate();
    }
}

void TScadaAppGraph::ClearSeries()
{
    Area->SelectedSerie = Area->LeftAxisSerie = Area->RightAxisSerie = nullptr;
    for (auto it = Series.rbegin(); it != Series.rend(); ++it)
        if (App)
            App->CancelSeriesRequest(TagOf(**it));
    for (auto it = Series.rbegin(); it != Series.rend(); ++it)
        delete *it;
    Series.clear();
    serieGenerations.clear();
    serieSegmented.clear();
    OwnedAxes.clear();
    ++generation;
    Area->Invalidate();
    Invalidate();
}

void TScadaAppGraph::RequestSerieValues(TScadaSerie* serie, double end, double start)
{
    if (!serie || !serie->Visible || !session || !App)
        return;
    const std::size_t i = IndexOf(*serie);
    if (i == Series.size())
        return;
    serie->Samples.clear();
    serie->Bands.clear();
    serieGenerations[i] = ++generation;
    serieSegmented[i] = false;
    App->RequestLoggedSeries(session, terminal, [this](std::unique_ptr<TSeriesAnswerItemCrt> a) { OnSerieAnswer(std::move(a)); },
                             TagOf(*serie), end, start, Area->GetWidth(), static_cast<std::uint32_t>(serie->ParID),
                             static_cast<std::uint16_t>(serie->Instance), static_cast<std::uint32_t>(serie->GroupDefID));
    if (end > NowUniversal() && serie->LinkDefinition && serie->LinkGroup) {
        serie->PlannedValues.clear();
        App->BuildStrategyDaySeries(session, serie->LinkGroup, serie->PlannedValues, Area->GetWidth(),
                                    serie->LinkDefinition);
    }
}

void TScadaAppGraph::RequestAllSeries()
{
    for (TScadaSerie* s : std::vector<TScadaSerie*>(Series))
        RequestSerieValues(s, TimeAxis->WindowEnd, TimeAxis->WindowStart);
}

void TScadaAppGraph::OnSerieAnswer(std::unique_ptr<TSeriesAnswerItemCrt> answer)
{
    if (!answer)
        return;
    const std::uint32_t key = TScadaAppBaseTR::SeriesKey(answer->Tag);
    TScadaSerie* target = nullptr;
    bool mergeNothing = false;
    for (TScadaSerie* s : Series) {
        if (static_cast<std::uint32_t>(s->Id) == key) {
            target = s;
            break;
        }
        if (static_cast<std::uint32_t>(s->Id + 1) == key) {
            target = s;
            mergeNothing = true;
            break;
        }
    }
    // Only the answer to the series' latest request is its own.
    if (target && answer->Tag != TagOf(*target))
        target = nullptr;
    if (!target) {
        Area->Invalidate();
        return;
    }
    if (!mergeNothing) {
        // Reference values come first, with the series' own group; the segments asked for them
        // are merged, never segmented again (also when the referred group is the series' own).
        const bool referenceValues = !answer->Samples.empty() && target->GroupDefID == answer->GroupDefID &&
                                     target->RefGroupDefID > 0 && target->RefParID > 0 &&
                                     !serieSegmented[IndexOf(*target)];
        if (referenceValues) {
            RequestReferenceSegments(*target, *answer);
            return;
        }
        try {
            target->MergeAnswer(*answer);
        } catch (const std::length_error&) {
            return; // an answer too large for the series is left out whole
        }
    }
    UpdateValueAxes();
    target->Loaded = 1;
    if (!target->Samples.empty())
        target->LastSampleTime = Seconds2000ToDateTime(target->Samples.back().stamp);
    Invalidate();
    Area->Invalidate();
}

void TScadaAppGraph::RequestReferenceSegments(TScadaSerie& serie, const TSeriesAnswerItemCrt& answer)
{
    if (!session || !App || !serie.Visible || answer.Samples.empty())
        return;
    serieSegmented[IndexOf(serie)] = true;
    const auto handler = [this](std::unique_ptr<TSeriesAnswerItemCrt> a) { OnSerieAnswer(std::move(a)); };
    const auto instanceOf = [](const TParValue3& v) {
        const double x = TParValue3::as_double(&v);
        return std::isnan(x) ? -1.0 : std::trunc(x);
    };
    double current = instanceOf(answer.Samples.front());
    double segmentStart = TimeAxis->WindowStart;
    const std::uint32_t tag = TagOf(serie);
    const auto request = [&](double end) {
        App->RequestLoggedSeries(session, terminal, handler, tag, end, segmentStart, Area->GetWidth(),
                                 static_cast<std::uint32_t>(serie.RefParID), static_cast<std::uint16_t>(current),
                                 static_cast<std::uint32_t>(serie.RefGroupDefID));
    };
    for (const TParValue3& v : answer.Samples) {
        const double x = TParValue3::as_double(&v);
        if (x == current)
            continue;
        const double time = Seconds2000ToDateTime(v.stamp);
        request(time);
        current = instanceOf(v);
        segmentStart = time;
    }
    request(TimeAxis->WindowEnd);
}

void TScadaAppGraph::SetSerieParameter(TScadaSerie* serie, std::uint32_t parID)
{
    if (!serie || static_cast<std::uint32_t>(serie->ParID) == parID)
        return;
    const TDefParameter* definition = GetGroupDefParameter(App, serie->Group, parID);
    if (!definition)
        return;
    serie->ParID = static_cast<std::int32_t>(parID);
    serie->BindDefinition(definition);
    RequestSerieValues(serie, TimeAxis->WindowEnd, TimeAxis->WindowStart);
}

void TScadaAppGraph::SetSerieVisible(TScadaSerie* s, bool visible)
{
    if (!s || static_cast<bool>(s->Visible) == visible)
        return;
    s->Visible = visible ? 1 : 0;
    Invalidate();
    if (visible) {
        RequestSerieValues(s, TimeAxis->WindowEnd, TimeAxis->WindowStart);
        if (s != Area->SelectedSerie)
            SelectSerie(s);
        UpdateValueAxes();
    } else if (s == Area->SelectedSerie) {
        SelectSerie(nullptr);
        const bool right = s->Axis && s->Axis->RightSide;
        for (TScadaSerie* d : Series)
            if (d != s && d->Visible && (d->Axis && d->Axis->RightSide) == right && !Area->SelectedSerie)
                SelectSerie(d);
        if (!Area->SelectedSerie)
            for (TScadaSerie* d : Series)
                if (d->Visible) {
                    SelectSerie(d);
                    break;
                }
        UpdateValueAxes();
    }
    Area->Invalidate();
    TimeAxis->Invalidate();
}

void TScadaAppGraph::UpdateValueAxes()
{
    ::UpdateValueAxes(Series, OwnedAxes, TimeAxis->WindowEnd, TimeAxis->WindowStart);
}

void TScadaAppGraph::SetTimeWindow(double a, double b)
{
    TimeAxis->SetRange(a, b);
    Area->Invalidate();
}

void TScadaAppGraph::OnServerEvent(void* data, std::uint32_t, std::uint8_t channel, std::uint8_t code,
                                   std::intptr_t parameter)
{
    if (channel == ServerChannel && code == TerminalValuesChanged)
        static_cast<TScadaAppGraph*>(data)->AppendLiveValues(static_cast<std::uint32_t>(parameter));
}

void TScadaAppGraph::AppendLiveValues(std::uint32_t terminalID)
{
    const double now = NowUniversal();
    if (!session || !(now < TimeAxis->WindowEnd))
        return;
    bool appended = false;
    for (TScadaSerie* s : Series) {
        if (static_cast<std::uint32_t>(s->TerminalID) != terminalID)
            continue;
        double time = 0;
        TParValue3 value{};
        if (!GetTerminalGroupParValue(App, session, terminalID, time, value, static_cast<std::uint32_t>(s->ParID),
                                      s->Instance, static_cast<std::uint32_t>(s->GroupDefID)))
            continue;
        const ParStamp stamp = DateTimeToSeconds2000(time);
        if (stamp <= DateTimeToSeconds2000(s->LastSampleTime))
            continue;
        s->LastSampleTime = time;
        TParValue3::with_stamp(&value, stamp, &value);
        s->Samples.push_back(value);
        appended = true;
    }
    if (!appended)
        return;
    UpdateValueAxes();
    if (TimeAxis->EndOffset > 0) {
        const double d = now + TimeAxis->EndOffset - TimeAxis->WindowEnd;
        if (d > Minute)
            SetTimeWindow(TimeAxis->WindowEnd + d, TimeAxis->WindowStart + d);
    }
    Area->Invalidate();
}
