/*
 * Keeps the graph's list of series and fills it with values logged on the server. AddSeries builds
 * a series with its axis, legend row and switch, then asks for its values; ClearSeries undoes all
 * of that in one go. Each request gives its series a new generation, which becomes part of the
 * request's tag, and OnSerieAnswer accepts an answer only while its tag still matches. The
 * generations and the segmented flags lie in vectors parallel to Series, so the three must grow
 * and be emptied together. Accepted answers are merged, after which the value axes are worked out
 * again and the graph is repainted.
 */
#include "apps/base/AppLookups.h"
#include "apps/base/ScadaAppBase.h"
#include "apps/graph/AppGraphArea.h"
#include "apps/graph/ScadaAppGraph.h"
#include "apps/graph/ScadaAxisDateTime.h"
#include "apps/graph/ScadaSerie.h"
#include "apps/graph/ValueAxes.h"
#include "client/ImplScadaGroupItem.h"
#include "controls/BrakvelCalendar.h"
#include "controls/BrakvelImage.h"
#include "controls/BrakvelLabel.h"
#include "controls/BrakvelOnOffSlider.h"
#include "controls/BrakvelWindow.h"
#include "controls/GridVariants.h"
#include "foundation/ParStamp.h"
#include "foundation/TimeUtils.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

using bkv::controls::TBrakvelOnOffSlider;
using bkv::parvalue::TParValue3;

namespace {

// Place of the first series' switch within the legend; AddSeries puts the later ones below it.
constexpr std::int32_t SwitchLeft = 16;
constexpr std::int32_t SwitchTop = 38;

} // namespace

std::size_t TScadaAppGraph::IndexOf(const TScadaSerie& serie) const
{
    // A series that is not in the list gives Series.size(), so a caller has to check for that
    // before using the result as an index.
    return static_cast<std::size_t>(std::find(Series.begin(), Series.end(), &serie) - Series.begin());
}

std::uint32_t TScadaAppGraph::TagOf(const TScadaSerie& serie) const
{
    const std::size_t i = IndexOf(serie);
    // The tag changes with every new request of the series, which is what makes the answers to its
    // earlier requests recognisable as outdated.
    return TScadaAppBaseTR::SeriesTag(serie.Id, i < serieGenerations.size() ? serieGenerations[i] : 0);
}

// Returns two nulls and changes nothing when the group or the parameter is not found. With a null
// axis the series comes with one of its own, which is returned as the second value, so that a
// caller can pass it on for further series to share.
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
    // With GraphNumber 3 and the ids 301 and 303 in use, k starts at 5 and 303 - 300 + 2 gives 5
    // as well, so the new series becomes 305 and 306 stays free.
    std::int32_t k = 2 * static_cast<std::int32_t>(Series.size()) + 1;
    for (const TScadaSerie* s : Series)
        k = std::max(k, s->Id - base + 2);
    // Bits 1 and 8 of options go to the constructor; bit 4 puts the axis on the right and bit 2
    // makes the series visible. Options 6 therefore means a visible series on the right.
    auto* serie = new TScadaSerie(App, base + k, static_cast<std::int32_t>(terminalID), static_cast<std::int32_t>(groupDefID),
                                  instance, static_cast<std::int32_t>(parID), color, (options & 1) != 0,
                                  (options & 8) != 0, axis);
    serie->BindDefinition(definition);
    // The link is optional: without a definition LinkGroup is not set, and RequestSerieValues
    // builds planned values only when both are there.
    serie->LinkDefinition = GetGroupDefParameter(App, group, linkParID);
    if (serie->LinkDefinition)
        serie->LinkGroup = group;
    serie->Group = group;
    // The side is kept in the axis, so a series added to a shared axis sets it for the others
    // drawn against it too.
    serie->Axis->RightSide = (options & 4) != 0 ? 1 : 0;
    serie->Visible = (options & 2) != 0 ? 1 : 0;
    Invalidate();
    if ((options & 4) != 0 && !RightAxisShown) {
        RightAxisShown = true;
        RightAxisStrip->SetVisible(true);
    }
    // An axis that was passed in is not listed here; one that an earlier series brought along
    // would otherwise be entered twice.
    if (!axis)
        OwnedAxes.push_back(serie->Axis);
    // The entry is a number dressed as a pointer and must not be dereferenced. It is taken before
    // the series joins the list, so the first series gets 1, the same as its legend row.
    LegendRows.push_back(reinterpret_cast<void*>(static_cast<std::intptr_t>(Series.size() + 1)));
    Series.push_back(serie);
    // Every series needs its entry in both vectors, since they are read with the index found in
    // Series.
    serieGenerations.push_back(0);
    serieSegmented.push_back(false);
    if (serie->Visible)
        SelectSerie(serie);
    // One row more than there are series: the series at index i stands in row i + 1.
    Legend->SetRowCount(static_cast<int>(Series.size()) + 1);
    const int row = static_cast<int>(Series.size());
    auto* toggle = new TBrakvelOnOffSlider(Legend);
    toggle->SetOnColor(serie->Color);
    toggle->Checked = serie->Visible != 0;
    toggle->UserValue = row;
    // With a DefaultRowHeight of 24 the rows are 25 pixels apart, so the switch of row 1 starts at
    // 38 and that of row 2 at 63.
    toggle->SetBounds(rtl::TRect{SwitchLeft, (row - 1) * (Legend->DefaultRowHeight + 1) + SwitchTop, SwitchLeft + 35,
                                 (row - 1) * (Legend->DefaultRowHeight + 1) + SwitchTop + 18});
    // Connected after the switch has got its first state, so that setting it up does not run
    // SwitchChanged.
    toggle->OnChange = rtl::TNotifyEvent(this, &TScadaAppGraph::SwitchChanged);
    LayoutRows();
    // Has to come after the series is in the list, because the request looks up its index and
    // stores the generation there. A hidden series is not asked for.
    RequestSerieValues(serie, TimeAxis->WindowEnd, TimeAxis->WindowStart);
    return {serie, serie->Axis};
}

bool TScadaAppGraph::IsSerieVisible(int index) const
{
    return index >= 0 && index < static_cast<int>(Series.size()) && Series[static_cast<std::size_t>(index)]->Visible;
}

// Makes s the selected series and the one shown on its axis' side. Null drops the selection and
// empties the slot on the side of the series selected until then.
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
    // Compared before SelectedSerie is overwritten. A change between two series on the same axis
    // needs no repaint here.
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
    // The range window may be working on the axis of one of these series, so it is closed before
    // they go.
    CloseRangeWindow();
    // The area must not keep pointers to series that are deleted below.
    Area->SelectedSerie = Area->LeftAxisSerie = Area->RightAxisSerie = nullptr;
    // Cancelling needs the tags, which are made from the series and their generations, so it is
    // done while both still exist.
    for (auto it = Series.rbegin(); it != Series.rend(); ++it)
        if (App)
            App->CancelSeriesRequest(TagOf(**it));
    Legend->SetRowCount(Legend->FixedRows);
    // Counted down, so that deleting a switch does not shift the controls still to be looked at.
    for (int i = Legend->GetControlCount() - 1; i >= 0; --i)
        if (auto* toggle = dynamic_cast<TBrakvelOnOffSlider*>(Legend->GetControl(i)))
            delete toggle;
    for (auto it = Series.rbegin(); it != Series.rend(); ++it) {
        delete *it;
        LegendRows.pop_back();
    }
    Series.clear();
    serieGenerations.clear();
    serieSegmented.clear();
    OwnedAxes.clear();
    // Answers to the requests of the cleared series belong to no generation of the new ones.
    ++generation;
    askedWithoutWidth = false;
    // Drops whatever the answers of the old series had moved the present to.
    TimeAxis->RestartPresent();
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
    // Read once, so that the logged values and the planned ones meet at the same moment.
    const double present = TimeAxis->Present();
    serie->Samples.clear();
    serie->Bands.clear();
    // Must be set before TagOf is called below: from here on, answers to the earlier requests of
    // this series no longer match.
    serieGenerations[i] = ++generation;
    // The first answer to the new request may again hold reference values.
    serieSegmented[i] = false;
    // Without a width (the graph not laid out yet, behind another page) the server would thin the
    // lines to a stand-in resolution: they are asked again once the plot has its width.
    if (Area->GetWidth() < 1)
        askedWithoutWidth = true;
    // A series of another terminal (a dosing computer's) asks that terminal.
    App->RequestLoggedSeries(session, static_cast<std::uint32_t>(serie->TerminalID),
                             [this](std::unique_ptr<TSeriesAnswerItemCrt> a) { OnSerieAnswer(std::move(a)); },
                             TagOf(*serie), end, start, Area->GetWidth(), static_cast<std::uint32_t>(serie->ParID),
                             static_cast<std::uint16_t>(serie->Instance), static_cast<std::uint32_t>(serie->GroupDefID),
                             present);
    // Planned values matter only when the window reaches beyond the present, as with one that ends
    // tomorrow.
    if (end > present && serie->LinkDefinition && serie->LinkGroup) {
        serie->PlannedValues.clear();
        serie->PlannedStraight = App->BuildStrategyDaySeries(session, serie->LinkGroup, serie->PlannedValues,
                                                             Area->GetWidth(), serie->LinkDefinition, present);
    }
}

void TScadaAppGraph::RequestAllSeries()
{
    // Runs over a copy, so the loop's iterators do not depend on Series staying unchanged during
    // the requests.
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
        Legend->Invalidate();
        return;
    }
    if (!mergeNothing) {
        // Reference values come first, with the series' own group; the segments asked for them
        // are merged, never segmented again (also when the referred group is the series' own).
        const bool referenceValues = !answer->Samples.empty() && target->GroupDefID == answer->GroupDefID &&
                                     target->RefGroupDefID > 0 && target->RefParID > 0 &&
                                     !serieSegmented[IndexOf(*target)];
        if (referenceValues) {
            // These values are not drawn: they only say which instances to ask for, and the
            // segments come back through this same method.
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
    if (!target->Samples.empty()) {
        // Takes the last sample as the latest, which relies on Samples being in order of time.
        target->LastSampleTime = Seconds2000ToDateTime(target->Samples.back().stamp);
        // Values the server logged later than the graph's present show where the plant's present
        // is: the station's clock was set back, or was behind when the graph was opened.
        TimeAxis->ReachPresent(target->LastSampleTime);
    }
    Invalidate();
    Area->Invalidate();
    Legend->Invalidate();
}

// Reads the answer's values as instance numbers and asks for the referred parameter once for each
// run of equal values. For a window from 0 to 10 with the values 3 at 0, 3 at 2 and 5 at 6, it
// asks instance 3 for 0 to 6 and instance 5 for 6 to 10.
void TScadaAppGraph::RequestReferenceSegments(TScadaSerie& serie, const TSeriesAnswerItemCrt& answer)
{
    if (!session || !App || !serie.Visible || answer.Samples.empty())
        return;
    // Set before the first request goes out, so that the segments are merged when they arrive.
    serieSegmented[IndexOf(serie)] = true;
    const auto handler = [this](std::unique_ptr<TSeriesAnswerItemCrt> a) { OnSerieAnswer(std::move(a)); };
    const auto instanceOf = [](const TParValue3& v) {
        const double x = TParValue3::as_double(&v);
        return std::isnan(x) ? -1.0 : std::trunc(x);
    };
    double current = instanceOf(answer.Samples.front());
    double segmentStart = TimeAxis->WindowStart;
    // All segments share the tag of the current request, so each passes the check in OnSerieAnswer
    // until the series is asked anew.
    const std::uint32_t tag = TagOf(serie);
    const auto request = [&](double end) {
        App->RequestLoggedSeries(session, static_cast<std::uint32_t>(serie.TerminalID), handler, tag, end,
                                 segmentStart, Area->GetWidth(),
                                 static_cast<std::uint32_t>(serie.RefParID), static_cast<std::uint16_t>(current),
                                 static_cast<std::uint32_t>(serie.RefGroupDefID), TimeAxis->Present());
    };
    for (const TParValue3& v : answer.Samples) {
        const double x = TParValue3::as_double(&v);
        if (x == current)
            continue;
        const double time = Seconds2000ToDateTime(v.stamp);
        // Closes the run that ends here. The lambda reads current and segmentStart by reference,
        // so it has to be called before they move on to the next run.
        request(time);
        current = instanceOf(v);
        segmentStart = time;
    }
    // No change of value closes the last run, so the window's end does; with one value throughout,
    // this is the only request.
    request(TimeAxis->WindowEnd);
}

void TScadaAppGraph::SetSerieParameter(TScadaSerie* serie, std::uint32_t parID)
{
    if (!serie || static_cast<std::uint32_t>(serie->ParID) == parID)
        return;
    // Looked up before anything is changed, so an unknown parameter leaves the series as it was.
    const TDefParameter* definition = GetGroupDefParameter(App, serie->Group, parID);
    if (!definition)
        return;
    serie->ParID = static_cast<std::int32_t>(parID);
    serie->BindDefinition(definition);
    RequestSerieValues(serie, TimeAxis->WindowEnd, TimeAxis->WindowStart);
}

// Returns the number of series that can be switched, whatever the index, so an index of -1 merely
// asks for that number.
int TScadaAppGraph::SetSerieSwitch(int index, bool on)
{
    const int n = std::min(Legend->GetControlCount(), static_cast<int>(Series.size()));
    if (index < 0 || index >= n)
        return n;
    if (TBrakvelOnOffSlider* toggle = SwitchOf(index))
        toggle->SetChecked(on);
    return n;
}

// Switches on the series of one group instance and the others off; instance 0 switches all of them
// on.
void TScadaAppGraph::ShowGroupSeries(std::int32_t groupDefID, std::int32_t instance)
{
    // Remembered because working the switches can move the selection to another series.
    TScadaSerie* selected = Area->SelectedSerie;
    for (std::size_t i = 0; i < Series.size(); ++i) {
        const TScadaSerie& s = *Series[i];
        const bool wanted = instance == 0 || (s.GroupDefID == groupDefID && s.Instance == instance);
        TBrakvelOnOffSlider* toggle = SwitchOf(static_cast<int>(i));
        if (toggle && toggle->Checked != wanted)
            toggle->SetChecked(wanted);
    }
    UpdateValueAxes();
    Area->Invalidate();
    // Puts the earlier selection back if its series is still visible, and repaints only when the
    // axis differs from that of the series selected in between.
    if (selected && selected->Visible && Area->SelectedSerie != selected) {
        const TScadaSerie* moved = Area->SelectedSerie;
        Area->SelectedSerie = selected;
        (selected->Axis->RightSide ? Area->RightAxisSerie : Area->LeftAxisSerie) = selected;
        if (moved && moved->Axis != selected->Axis) {
            Area->Invalidate();
            Invalidate();
        }
    }
}

// The leading :: in the call is needed: inside the class the plain name would find this method
// instead of the free function.
void TScadaAppGraph::UpdateValueAxes()
{
    ::UpdateValueAxes(Series, OwnedAxes, TimeAxis->WindowEnd, TimeAxis->WindowStart, TimeAxis->Present());
}
