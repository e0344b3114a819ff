// The chamber's graph pages: which logged values the climate, light and water graphs show, the
// group tabs of the lamp groups and water circuits, and the switch of the climate mode series.
#include "apps/chambers/cellview/FytoCellView.h"

#include "apps/base/AppLookups.h"
#include "apps/chambers/FytoZuzudEdir.h"
#include "apps/chambers/ScadaAppDidevoru.h"
#include "apps/chambers/cellview/GroupParReads.h"
#include "apps/graph/ScadaAppGraph.h"
#include "apps/graph/ScadaSerie.h"
#include "client/ImplScadaGroupItem.h"
#include "foundation/ColorFunctions.h"
#include "gfx/TabSetSquare.h"

#include <QAction>
#include <QMenu>

#include <algorithm>
#include <cmath>

using bkv::parvalue::TParValue3;

namespace {

constexpr std::uint32_t ChamberDef = 462;
constexpr std::uint32_t LightingDef = 941;
constexpr std::uint32_t ClimateModeDef = 2295;
constexpr std::uint32_t HumidityDef = 268;
constexpr std::uint32_t PumpDef = 2007;
constexpr std::uint32_t WaterStrategyDef = 619;
constexpr std::uint32_t DayStrategyDef = 258;
constexpr std::uint32_t DosingChamberDef = 499;
constexpr std::uint32_t DosingSettingDef = 611;
constexpr std::uint32_t DosingChannelDef = 613;
constexpr std::uint16_t DosingDeviceType = 41;
constexpr std::uint32_t ModePar = 16;

constexpr std::uint32_t Red = 0x0000FF;
constexpr std::uint32_t Blue = 0xFF0000;
constexpr std::uint32_t Purple = 0x800080;
constexpr std::uint32_t Teal = 0x808000;
constexpr std::uint32_t Navy = 0x800000;

// The ParIDs of the two mode series by climate mode 0 to 4.
constexpr std::uint32_t ModeFirst[5] = {10, 12, 11, 7, 55};
// Both tables are indexed by the same climate mode, so they must keep the same length and order:
// mode 2 gives parameters 11 and 3. Callers test for 0 to 4 first, as another index would read
// outside the arrays.
constexpr std::uint32_t ModeSecond[5] = {5, 4, 3, 6, 19};

// The tab that stands for all groups carries no group.
const QString AllGroupsTab = QString(QChar(0x04FF));
// Given as the fallback of a read and compared exactly afterwards, so it must be a number that no
// real parameter value takes.
constexpr double NoValue = -1e23;

rtl::TObject* InstanceObject(std::int32_t instance)
{
    return reinterpret_cast<rtl::TObject*>(static_cast<std::intptr_t>(instance));
}

// The instance a reference value carries; -1 when it is not valid.
std::int32_t ReferredInstance(const TParValue3& value)
{
    if (!TParValue3::is_valid(&value))
        return -1;
    return static_cast<std::int32_t>(std::trunc(TParValue3::as_double(&value)));
}

// Makes a series of a group reference show the parameter `parID` of the referred groups.
void ShowReferredParameter(TScadaAppDidevoru* app, TScadaSerie* serie, std::int32_t parID)
{
    if (!serie)
        return;
    serie->RefDefinition = FindDefParameterOrNull(app, static_cast<std::uint32_t>(serie->RefGroupDefID),
                                                  static_cast<std::uint32_t>(parID));
    serie->SetReferenceParID(parID);
}

} // namespace

// Each fill calls this first. Clearing the series invalidates TScadaSerie pointers kept from an
// earlier fill, such as EditModeSerie, which is why EditModeClick looks its pointer up in the
// graph before using it.
void TFytoCellView::PrepareGraph(TScadaAppGraph& graph)
{
    graph.SetVisible(true);
    graph.SetVAlign(ui::alTop);
    graph.SetServerContext(Session(), Chamber ? Chamber->Implementation : nullptr);
    graph.ClearSeries();
}

void TFytoCellView::FillClimateGraph(TScadaAppGraph* graph)
{
    if (!graph)
        return;
    PrepareGraph(*graph);
    if (!Chamber)
        return;
    const std::uint32_t terminal = Terminal();
    const std::int32_t i = Chamber->Instance;
    // The second series of each pair shares the first one's axis (its own when the first is missing).
    if (Chamber->IsFirstValueShown(i)) {
        TScadaAxis* temperature = graph->AddSeries(terminal, ChamberDef, i, 1, Red, 3, 11, nullptr).second;
        graph->AddSeries(terminal, ChamberDef, i, 113, Red, 2, 0, temperature);
    }
    std::int32_t mode = -1;
    AddClimateModeSeries(*graph, i, mode);
    if (Chamber->IsSecondValueShown(i)) {
        TScadaAxis* light = graph->AddSeries(terminal, LightingDef, i, 1, Purple, 3, 3, nullptr).second;
        graph->AddSeries(terminal, LightingDef, i, 8, Purple, 2, 0, light);
    }
    // AddClimateModeSeries decides this case. Without a valid mode (-1) the graph shows parameters
    // 21 and 23 of the groups that parameter 95 refers to, the second on the first one's axis.
    // Modes 1 to 4 add one more teal series, and mode 0 adds none.
    if (mode == -1) {
        auto [humidifying, axis] = graph->AddSeries(terminal, ChamberDef, i, 95, Teal, 7, 0, nullptr);
        ShowReferredParameter(App, humidifying, 21);
        ShowReferredParameter(App, graph->AddSeries(terminal, ChamberDef, i, 95, Navy, 6, 0, axis).first, 23);
    } else if (mode >= 1) {
        graph->AddSeries(terminal, ClimateModeDef, i, 10, Teal, 7, mode == 4 ? 0 : 27, nullptr);
    }
}

// The mode series of the chamber's climate mode (P120) when its mode lies in 0..4, else its
// humidity and humidity wish; nothing without a climate mode. `mode` stays -1 without a valid mode.
void TFytoCellView::AddClimateModeSeries(TScadaAppGraph& graph, std::int32_t i, std::int32_t& mode)
{
    const std::uint32_t terminal = Terminal();
    TImplScadaGroupItem* chamberGroup = FindTerminalGroup(App, Session(), terminal, i, ChamberDef);
    // Two references are followed: parameter 120 of the chamber names the climate mode group r,
    // and parameter 16 of that group holds the mode. A missing chamber group or an invalid
    // reference gives -1, which ends the method just as an instance of 0 does.
    const std::int32_t r = chamberGroup ? ReferredInstance(chamberGroup->GetParValue(120)) : -1;
    if (r <= 0)
        return;
    TImplScadaGroupItem* modeGroup = FindTerminalGroup(App, Session(), terminal, r, ClimateModeDef);
    const TParValue3 w = modeGroup ? modeGroup->GetParValue(ModePar) : TParValue3{};
    if (!Chamber->IsThirdValueShown(r))
        return;
    const double m = TParValue3::is_valid(&w) ? std::trunc(TParValue3::as_double(&w)) : -1;
    // The value was cut to a whole number, so 3.7 counts as mode 3. A 5 or an invalid value ends
    // here with `mode` still -1, so FillClimateGraph adds its reference pair as well.
    if (m < 0 || m > 4) {
        TScadaAxis* humidity = graph.AddSeries(terminal, ChamberDef, i, 3, Blue, 7, 0, nullptr).second;
        graph.AddSeries(terminal, ChamberDef, i, 114, Blue, 6, 0, humidity);
        return;
    }
    mode = static_cast<std::int32_t>(m);
    const auto row = static_cast<std::size_t>(mode);
    auto [modeSerie, axis] = graph.AddSeries(terminal, ClimateModeDef, r, ModeFirst[row], Blue, 7, 27, nullptr);
    if (modeSerie) {
        modeSerie->ExtendedMenu = 1;
        // EditModeClick takes the series right after the mode series as this partner, so nothing
        // may be added between the two.
        graph.AddSeries(terminal, ClimateModeDef, r, ModeSecond[row], Blue, 6, 0, axis);
        return;
    }
    TImplScadaGroupItem* referring = FindTerminalGroup(App, Session(), terminal, r, ChamberDef);
    const TParValue3 control = referring ? referring->GetParValue(95) : TParValue3{};
    const std::int32_t k =
        TParValue3::is_valid(&control) ? static_cast<std::int32_t>(TParValue3::as_int64(&control)) : -1;
    // Reached when the mode's first parameter gave no series: parameter 23 of a humidity group
    // takes its place and hands its axis to the mode's second series.
    TScadaAxis* controlAxis = graph.AddSeries(terminal, HumidityDef, k, 23, Blue, 7, 0, nullptr).second;
    graph.AddSeries(terminal, ClimateModeDef, r, ModeSecond[row], Blue, 6, 0, controlAxis);
}

void TFytoCellView::FillLightGraph(TScadaAppGraph* graph)
{
    if (!graph)
        return;
    PrepareGraph(*graph);
    GroupTabDefinition = LampGroupDefinition;
    GroupTabs->Tabs.Clear();
    GroupTabs->TabIndex = -1;
    GroupTabs->Tabs.AddObject(AllGroupsTab, nullptr);
    if (Chamber) {
        const std::uint32_t terminal = Terminal();
        // One axis per parameter, shared by the lamp groups: the first series that yields an axis
        // sets it and later ones are given it. If a group yields none, the slot stays open for the
        // next group.
        TScadaAxis* axes[3] = {};
        std::int32_t k = 0;
        std::int32_t n = 1;
        for (TImplScadaGroupItem* lamps :
             GetTerminalGroupsOfDefinition(App, Session(), terminal, static_cast<std::uint32_t>(LampGroupDefinition))) {
            TParValue3 link{};
            double time = 0;
            // A lamp group belongs to the chamber when the low 16 bits of its parameter 45, read
            // as a signed number, equal LinkNumber; 65537 would match 1. Groups whose value can't
            // be read or is empty are skipped.
            if (!GetGroupParValue(App, lamps, 45, time, link) || link.content_type == 0 ||
                static_cast<std::int16_t>(TParValue3::as_int64(&link)) != Chamber->LinkNumber)
                continue;
            const std::int32_t j = lamps->InstanceNumber;
            const struct {
                std::uint32_t parID;
                std::uint8_t options;
                std::uint32_t link;
            } lampSeries[3] = {{142, 11, 122}, {135, 11, 0}, {140, 15, 0}};
            for (int s = 0; s < 3; ++s) {
                auto [serie, axis] = graph->AddSeries(terminal, static_cast<std::uint32_t>(LampGroupDefinition), j,
                                                      lampSeries[s].parID, SeriesColor(k + s), lampSeries[s].options,
                                                      lampSeries[s].link, axes[s]);
                if (!axes[s])
                    axes[s] = axis;
            }
            // Tabs number the matching groups, not their instances: lamp groups 4 and 9 become
            // tabs 1 and 2, holding 4 and 9. The colour index grows by three per group, so the
            // second group starts at colour 3 even if a series of the first was not made.
            GroupTabs->Tabs.AddObject(QString::number(n), InstanceObject(j));
            ++n;
            k += 3;
        }
    }
    ShowGroupTabs(LightGroupChoice, GroupTabs->Tabs.Count(), 3);
}

void TFytoCellView::FillWaterGraph(TScadaAppGraph* graph)
{
    if (!graph)
        return;
    PrepareGraph(*graph);
    GroupTabDefinition = WaterGroupDefinition;
    GroupTabs->Tabs.Clear();
    GroupTabs->TabIndex = -1;
    GroupTabs->Tabs.AddObject(AllGroupsTab, nullptr);
    if (Chamber) {
        const std::uint32_t terminal = Terminal();
        std::vector<TImplScadaGroupItem*> circuits =
            GetTerminalGroupsOfDefinition(App, Session(), terminal, static_cast<std::uint32_t>(WaterGroupDefinition));
        // Circuits with a 0 in parameter 2, 3 or 29 go before the count below, so they get no tab
        // and don't affect the options.
        std::erase_if(circuits, [](TImplScadaGroupItem* g) {
            return IsParValueEqual(g, 2, 0) || IsParValueEqual(g, 3, 0) || IsParValueEqual(g, 29, 0);
        });
        // A working list: a pump found for a circuit is removed from it, so it is drawn only with
        // the first circuit it serves.
        std::vector<TImplScadaGroupItem*> pumps = GetTerminalGroupsOfDefinition(App, Session(), terminal, PumpDef);
        const std::uint8_t captions = circuits.size() >= 2 ? 8 : 0;
        const std::uint8_t optionsA = 3 | captions, optionsB = 7 | captions;
        TScadaAxis* waterAxis = nullptr;
        TScadaAxis* pumpAxes[2] = {};
        std::int32_t k = 0;
        std::int32_t n = 1;
        for (TImplScadaGroupItem* circuit : circuits) {
            const std::int32_t j = circuit->InstanceNumber;
            auto [water, axis] = graph->AddSeries(terminal, static_cast<std::uint32_t>(WaterGroupDefinition), j, 36,
                                                  SeriesColorShort(k), optionsA, 0, waterAxis);
            if (!waterAxis)
                waterAxis = axis;
            if (water) {
                const auto [strategyGroup, strategyDefinition] = FindStrategyLink(terminal, circuit);
                water->LinkGroup = strategyGroup;
                water->LinkDefinition = strategyDefinition;
            }
            GroupTabs->Tabs.AddObject(QString::number(n), InstanceObject(j));
            ++k;
            for (auto pump = pumps.begin(); pump != pumps.end(); ++pump) {
                bool settled = false;
                bool serves = false;
                // Parameters 21 to 45 list the circuits of a pump, and a 0 ends the list early.
                // The fallback j + 1 differs from j, so an unread value can't pass for a match.
                // With j = 3 and the values 1, 3, 0 the second entry matches and the search stops
                // there.
                for (std::uint32_t p = 21; p <= 45 && !serves; ++p) {
                    const std::int32_t circuitNumber = GetGroupParInt(*pump, p, settled, j + 1);
                    if (circuitNumber == 0)
                        break;
                    serves = circuitNumber == j;
                }
                if (!serves)
                    continue;
                const std::int32_t q = (*pump)->InstanceNumber;
                const double first = GetGroupParIntAsDouble(*pump, 1, settled, 0);
                // A parameter that is 0 or unread gives no series and uses no colour. If the first
                // circuit has both pump series, they take colours 1 and 2 after the circuit's 0,
                // and the next circuit starts at 3.
                if (settled && first != 0) {
                    auto [serie, axis] = graph->AddSeries(terminal, PumpDef, q, 19, SeriesColorShort(k), optionsA, 0, pumpAxes[0]);
                    if (!pumpAxes[0])
                        pumpAxes[0] = axis;
                    ++k;
                }
                const double second = GetGroupParIntAsDouble(*pump, 2, settled, 0);
                if (settled && second != 0) {
                    auto [serie, axis] = graph->AddSeries(terminal, PumpDef, q, 20, SeriesColorShort(k), optionsB, 0, pumpAxes[1]);
                    if (!pumpAxes[1])
                        pumpAxes[1] = axis;
                    ++k;
                }
                // Erasing invalidates the iterator, so the loop must be left at once. This also
                // limits a circuit to one pump.
                pumps.erase(pump);
                break;
            }
            ++n;
        }
    }
    ShowGroupTabs(WaterGroupChoice, GroupTabs->Tabs.Count(), 4);
    // Comes after the group tab was selected, so a remembered circuit is applied to the circuit
    // and pump series before the dosing series exist, and these start with their own options.
    AddDosingSeries(*graph);
}

// The dosing channels of the chamber on each dosing computer the user may see, switched off at
// first.
void TFytoCellView::AddDosingSeries(TScadaAppGraph& graph)
{
    if (!Chamber)
        return;
    constexpr std::uint8_t DosingOptions = 13;
    for (std::uint32_t t : GetTerminalsOfDeviceType(App, Session(), DosingDeviceType)) {
        for (TImplScadaGroupItem* dosing : GetTerminalGroupsOfDefinition(App, Session(), t, DosingChamberDef)) {
            bool settled = false;
            // Each fallback is the wanted number plus one, so an unread value can't pass for a
            // match. Both the chamber number and the link number must agree.
            if (GetGroupParInt(dosing, 1, settled, Chamber->ChamberNumber + 1) != Chamber->ChamberNumber ||
                GetGroupParInt(dosing, 30, settled, Chamber->LinkNumber + 1) != Chamber->LinkNumber)
                continue;
            if (TImplScadaGroupItem* setting = FindTerminalGroup(App, Session(), t, 1, DosingSettingDef)) {
                const double acid = GetGroupParIntAsDouble(setting, 26, settled, NoValue);
                const double nutrient = GetGroupParIntAsDouble(setting, 27, settled, NoValue);
                if (acid != NoValue)
                    graph.AddSeries(t, DosingChannelDef, static_cast<std::int32_t>(acid), 6, Red, DosingOptions, 0, nullptr);
                if (nutrient != NoValue)
                    graph.AddSeries(t, DosingChannelDef, static_cast<std::int32_t>(nutrient), 6, Blue, DosingOptions, 0,
                                    nullptr);
            }
            // The first match ends the search on this dosing computer, even if it has no settings
            // group; the next computer is still searched.
            break;
        }
    }
}

// Walks from the circuit over parameter 4 to its strategy, and over parameter 38 to the day
// strategy, whose parameter 1 must be nonzero and parameter 3 above zero. A missing group or
// unread value on the way gives a pair of nulls.
std::pair<TImplScadaGroupItem*, const TDefParameter*> TFytoCellView::FindStrategyLink(std::uint32_t terminal,
                                                                                        TImplScadaGroupItem* group)
{
    const std::pair<TImplScadaGroupItem*, const TDefParameter*> none{nullptr, nullptr};
    if (!group || !IsParSettled(group, 4) ||
        GetDefReferredGroupDef(App, GetGroupDefParameter(App, group, 4)) != static_cast<std::int32_t>(WaterStrategyDef))
        return none;
    TImplScadaGroupItem* strategy =
        FindTerminalGroup(App, Session(), terminal, ReferredInstance(group->GetParValue(4)), WaterStrategyDef);
    if (!strategy || !IsParSettled(strategy, 38))
        return none;
    TImplScadaGroupItem* day =
        FindTerminalGroup(App, Session(), terminal, ReferredInstance(strategy->GetParValue(38)), DayStrategyDef);
    bool settled = false;
    // The read must stand left of the test of `settled`, since || works from left to right and the
    // read sets the flag. Without a day strategy nothing is read.
    if (!day || GetGroupParIntAsDouble(day, 1, settled, 0) == 0 || !settled)
        return none;
    if (!(GetGroupParIntAsDouble(day, 3, settled, 0) > 0) || !settled)
        return none;
    return {strategy, GetGroupDefParameter(App, strategy, 38)};
}

void TFytoCellView::AddEditModeItem(QMenu* popup, TScadaSerie* serie)
{
    if (!popup || !serie)
        return;
    const TDefParameter* mode = GetGroupDefParameter(App, serie->Group, ModePar);
    if (!mode)
        return;
    QString name;
    GetDefCaption(App, mode, name);
    auto* item = new QAction(QStringLiteral("Edit ") + name, popup);
    item->setProperty("Tag", -1);
    // With the popup as context object, Qt drops the connection when the popup is destroyed.
    QObject::connect(item, &QAction::triggered, popup, [this] { EditModeClick(); });
    popup->addAction(item);
    EditModeSerie = serie;
}

// Lets the user edit the mode, then switches the two mode series in place without filling the
// graph again. Going from mode 1 to 3 changes their parameters from 12 and 4 to 7 and 6. A series
// of the second graph is not found in MainGraph, so nothing is edited for it.
void TFytoCellView::EditModeClick()
{
    TScadaSerie* serie = EditModeSerie;
    if (!serie || !MainGraph)
        return;
    const auto inMain = std::find(MainGraph->Series.begin(), MainGraph->Series.end(), serie);
    // A series of an earlier fill is gone with its group.
    if (inMain == MainGraph->Series.end())
        return;
    TImplScadaGroupItem* group = serie->Group;
    bool wasSettled = false;
    const double before = GetGroupParIntAsDouble(group, ModePar, wasSettled, NoValue);
    EditGroupParameter(App, Session(), group, ModePar);
    bool settled = false;
    const double after = GetGroupParIntAsDouble(group, ModePar, settled, NoValue);
    // An unread, unchanged or out-of-range mode leaves the series as they are. If the earlier
    // value was not settled there is nothing to compare with, and a valid new mode is taken.
    if (!settled || (wasSettled && after == before) || after < 0 || after > 4)
        return;
    // The graph may have been filled again while the editor was open.
    const auto at = std::find(MainGraph->Series.begin(), MainGraph->Series.end(), serie);
    if (at == MainGraph->Series.end())
        return;
    const auto row = static_cast<std::size_t>(after);
    MainGraph->SetSerieParameter(serie, ModeFirst[row]);
    if (std::next(at) != MainGraph->Series.end())
        MainGraph->SetSerieParameter(*std::next(at), ModeSecond[row]);
}
