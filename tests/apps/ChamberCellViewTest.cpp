// A chamber of the demo installation opened in its cell view from its tile: the page tabs in both
// languages, the series each graph page takes from the fake server's groups, the group tabs, the
// switches kept per page, the climate page's second graph and the climate mode's edit item.
#include "ChamberFixtures.h"

#include "app/core/MessageDialogs.h"
#include "app/core/VuskCore.h"
#include "apps/base/AppLookups.h"
#include "apps/chambers/FytoScadaAlarmImpl.h"
#include "apps/chambers/FytoZuzudEdir.h"
#include "apps/chambers/ScadaAppDidevoru.h"
#include "apps/chambers/cellview/FytoCellView.h"
#include "apps/chambers/floormap/ScadaAppFloormap.h"
#include "apps/graph/AppGraphArea.h"
#include "apps/graph/ScadaAppGraph.h"
#include "apps/graph/ScadaAxisDateTime.h"
#include "apps/graph/ScadaSerie.h"
#include "apps/strategy/ZuzudEdirStrategy.h"
#include "client/BaseDeviceData.h"
#include "client/ExBaseDevice.h"
#include "client/GroupImplRegistry.h"
#include "client/ImplScadaGroupItem.h"
#include "client/ScadaClientParameters.h"
#include "client/TerminalsList.h"
#include "controls/BrakvelButton.h"
#include "controls/ControlColors.h"
#include "controls/GridVariants.h"
#include "demo/plant/DemoPlant.h"
#include "foundation/ColorFunctions.h"
#include "foundation/ParStamp.h"
#include "foundation/TimeUtils.h"
#include "gfx/BrakvelUIHost.h"
#include "gfx/NotCurrentValue.h"
#include "gfx/TabSet.h"
#include "gfx/TabSetImage.h"
#include "gfx/TabSetSquare.h"
#include "localdb/DefParameter.h"
#include "protocol/PayloadBytes.h"

#include <QAction>
#include <QDialog>
#include <QImage>
#include <QMenu>
#include <QPainter>

#include <algorithm>
#include <cmath>

using bkv::parvalue::TParValue3;

namespace {

// One series as the page made it: group definition, instance, ParID, colour, switched on.
struct SerieRow {
    std::int32_t definition, instance, parID;
    std::uint32_t color;
    bool on;
    bool operator==(const SerieRow&) const = default;
};

std::ostream& operator<<(std::ostream& out, const SerieRow& r)
{
    return out << "{" << r.definition << "/" << r.instance << " P" << r.parID << " colour " << std::hex << r.color
               << std::dec << (r.on ? " on" : " off") << "}";
}

std::vector<SerieRow> Rows(const TScadaAppGraph& graph)
{
    std::vector<SerieRow> rows;
    for (const TScadaSerie* s : graph.Series)
        rows.push_back({s->GroupDefID, s->Instance, s->ParID, s->Color, s->Visible != 0});
    return rows;
}

QStringList TabTexts(const BrakvelControls::TBrakvelTabSet& tabs)
{
    QStringList texts;
    for (int i = 0; i < tabs.Tabs.Count(); ++i)
        texts << tabs.Tabs.Strings(i);
    return texts;
}

constexpr std::uint32_t Red = 0x0000FF, Blue = 0xFF0000, Purple = 0x800080, Teal = 0x808000, Navy = 0x800000;
const QString AllGroups = QString(QChar(0x04FF));

class ChamberCell : public ChamberSessionFixture {
protected:
    static constexpr rtl::TRect Page{0, 0, 1200, 800};

    void SetUp() override
    {
        ChamberSessionFixture::SetUp();
        if (HasFatalFailure())
            return;
        RegisterChamberCellView();
        root.SetBounds(Page);
        raster->SetBounds(Page);
        GoOnline();
        ASSERT_NE(Chamber(1), nullptr);
    }
    void TearDown() override
    {
        rtl::SetClock({});
        SetDialogRunner({});
        InstallCellFloorMapFactory({});
        ChamberSessionFixture::TearDown();
    }
    // The groups of the graph pages have their values.
    bool SessionHolds() const override
    {
        return Has(1, 2295, 1, 16) && Has(1, 2007, 1, 22) && Has(1, 615, 3, 2) && Has(5, 499, 1, 30) &&
               Has(5, 611, 1, 27) && Has(1, 619, 1, 38);
    }

    TImplScadaGroupItem* Group(std::uint32_t terminal, std::uint32_t definition, std::int32_t instance) const
    {
        return FindTerminalGroup(app, session.get(), terminal, instance, definition);
    }
    bool Has(std::uint32_t terminal, std::uint32_t definition, std::int32_t instance, std::uint32_t parID) const
    {
        TImplScadaGroupItem* g = FindTerminalGroup(nullptr, session.get(), terminal, instance, definition);
        return g && g->GetParValue(parID).content_type != 0;
    }
    // Puts a value in the session's copy of the group, as a value message would.
    void SetValue(std::uint32_t terminal, std::uint32_t definition, std::int32_t instance, std::uint32_t parID, double x)
    {
        TImplScadaGroupItem* g = Group(terminal, definition, instance);
        ASSERT_NE(g, nullptr);
        TParValue3 v{};
        TParValue3::create_numeric(22, 0, 0, &v, 1.0, x);
        g->Values->GetOrAddItem(parID)->Value = v;
    }
    TFytoCellView* Open(int number)
    {
        Chamber(number)->DblClick();
        return app->CellView ? static_cast<TFytoCellView*>(app->CellView->Control()) : nullptr;
    }
    void SelectPage(TFytoCellView& view, int page) { view.PageTabs->SelectTab(page); }
    QImage Grab(int w = 1200, int h = 800)
    {
        QImage picture(w, h, QImage::Format_ARGB32_Premultiplied);
        picture.fill(Qt::white);
        QPainter painter(&picture);
        root.PaintTo(painter, ui::Region(QRect(0, 0, w, h)));
        return picture;
    }
};

TEST_F(ChamberCell, OpenCellCoversTheTilesWithOneViewAndCloseBringsThemBack)
{
    TFytoCellView* view = Open(1);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(app->DetailOpen, 1);
    EXPECT_TRUE(view->Visible);
    EXPECT_FALSE(Chamber(1)->Visible);
    EXPECT_FALSE(app->AlarmTile()->Visible);
    EXPECT_EQ(view->Caption, QStringLiteral("Cel 1"));
    EXPECT_EQ(view->KindCode, 6000);
    ASSERT_NE(view->MainGraph, nullptr);
    EXPECT_EQ(view->MainGraph->Session(), session.get());

    view->CloseClick();
    EXPECT_EQ(app->DetailOpen, 0);
    EXPECT_FALSE(view->Visible);
    EXPECT_TRUE(Chamber(1)->Visible);
    EXPECT_TRUE(app->AlarmTile()->Visible);

    // The next chamber reuses the view and its graph.
    TScadaAppGraph* graph = view->MainGraph;
    EXPECT_EQ(Open(2), view);
    EXPECT_EQ(view->MainGraph, graph);
    EXPECT_EQ(view->Caption, QStringLiteral("Cel 2"));
    EXPECT_TRUE(view->Visible);

    // The chamber's server going offline closes the view too.
    app->ServerStateChanged(raster, session.get(), false, true);
    EXPECT_EQ(app->DetailOpen, 0);
    EXPECT_FALSE(view->Visible);
}

TEST_F(ChamberCell, ALostLinkGreysTheGroupTabsAndTheFloorMapUntilTheSessionIsReadyAgain)
{
    RegisterCellFloorMap();
    TFytoCellView* view = Open(1);
    ASSERT_NE(view, nullptr);
    SelectPage(*view, TFytoCellView::FloorMapPage);
    ASSERT_NE(view->FloorMap, nullptr);
    auto* map = dynamic_cast<TScadaAppFloormap*>(view->FloorMap->Control());
    ASSERT_NE(map, nullptr);
    ASSERT_TRUE(PumpUntil([&] { return !map->Surfaces.empty(); }, 10000));
    SelectPage(*view, TFytoCellView::LightPage);
    const QColor white(Qt::white), grey = bkv::controls::OpaqueColor(NotCurrentValueColor);
    const auto look = [&](const QColor& ink) {
        EXPECT_EQ(view->GroupTabs->TextColor, ink == white ? rtl::clWhite : NotCurrentValueColor);
        for (const TFloormapItem* surface : map->Surfaces)
            EXPECT_EQ(surface->TitleTextBrush.color(), ink) << surface->Caption.toStdString();
    };
    look(white);

    session->SetOnline(false);
    ASSERT_TRUE(PumpUntil([&] { return view->GroupTabs->TextColor == NotCurrentValueColor; }, 10000));
    look(grey);
    // A map built while the link is down greys its surfaces from the start.
    map->BuildMap(QStringLiteral("1,2,3"));
    look(grey);

    session->SetOnline(true);
    ASSERT_TRUE(PumpUntil([&] { return session->IsReady() && view->GroupTabs->TextColor == rtl::clWhite; }, 15000));
    look(white);
}

TEST_F(ChamberCell, FourPageTabsInBothLanguages)
{
    TFytoCellView* view = Open(1);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(TabTexts(*view->PageTabs),
              (QStringList{"Climate", "Light", "Water", "Floor map"}));
    VuskCore->SetLanguage(1);
    view->Retranslate();
    EXPECT_EQ(TabTexts(*view->PageTabs), (QStringList{"Klimaat", "Licht", "Water", "Plattegrond"}));
    EXPECT_EQ(view->MainGraph->TodayButton->Caption, QStringLiteral("Vandaag")) << "the graph speaks it too";
    // Without a floor map in this program its page shows no graph and nothing else.
    SelectPage(*view, TFytoCellView::FloorMapPage);
    EXPECT_FALSE(view->MainGraph->Visible);
    EXPECT_FALSE(view->ImageTabs->Visible);
    SelectPage(*view, TFytoCellView::ClimatePage);
    EXPECT_TRUE(view->MainGraph->Visible);
    EXPECT_TRUE(view->ImageTabs->Visible);
}

TEST_F(ChamberCell, TheClimatePageFollowsTheChambersClimateMode)
{
    TFytoCellView* view = Open(1);
    ASSERT_NE(view, nullptr);
    // Chamber 1 runs climate mode 1 (P120 refers to climate mode group 1).
    const std::vector<SerieRow> mode1 = {{462, 1, 1, Red, true},    {462, 1, 113, Red, true},
                                         {2295, 1, 12, Blue, true}, {2295, 1, 4, Blue, true},
                                         {941, 1, 1, Purple, true}, {941, 1, 8, Purple, true},
                                         {2295, 1, 10, Teal, true}};
    EXPECT_EQ(Rows(*view->MainGraph), mode1);
    EXPECT_TRUE(view->MainGraph->Series[2]->ExtendedMenu);
    EXPECT_NE(view->MainGraph->Series[6]->LinkDefinition, nullptr) << "mode 1 plans with P27";

    struct Case {
        double mode;
        std::vector<std::int32_t> parIDs; // of the series after the first pair
        bool lastLinked;
    };
    const Case cases[] = {
        {0, {10, 5, 1, 8}, false},     // nothing after the lighting
        {2, {11, 3, 1, 8, 10}, true},
        {3, {7, 6, 1, 8, 10}, true},
        {4, {55, 19, 1, 8, 10}, false}, // no planned values in mode 4
        {7, {3, 114, 1, 8, 95, 95}, true}, // no mode: humidity, its wish and the humidity control
    };
    for (const Case& c : cases) {
        SetValue(1, 2295, 1, 16, c.mode);
        view->FillClimateGraph(view->MainGraph);
        std::vector<std::int32_t> parIDs;
        for (std::size_t i = 2; i < view->MainGraph->Series.size(); ++i)
            parIDs.push_back(view->MainGraph->Series[i]->ParID);
        EXPECT_EQ(parIDs, c.parIDs) << "mode " << c.mode;
        if (c.mode >= 1 && c.mode <= 4) {
            EXPECT_EQ(view->MainGraph->Series.back()->LinkDefinition != nullptr, c.lastLinked) << "mode " << c.mode;
        }
    }

    // Chamber 2 has no climate mode (P120 = 0): its humidity control's two referred series.
    Open(2);
    const std::vector<SerieRow> noMode = {{462, 2, 1, Red, true}, {462, 2, 113, Red, true},
                                          {462, 2, 95, Teal, true}, {462, 2, 95, Navy, true}};
    EXPECT_EQ(Rows(*view->MainGraph), noMode);
    EXPECT_EQ(view->MainGraph->Series[2]->RefParID, 21);
    EXPECT_EQ(view->MainGraph->Series[3]->RefParID, 23);
    EXPECT_TRUE(view->MainGraph->Series[2]->IsReferenceSeries());
    // An invalid reference is no climate mode either.
    Open(1);
    TParValue3 invalid{};
    TParValue3::create_numeric(22, 0, 0, &invalid, 1.0, std::nan(""));
    Group(1, 462, 1)->Values->GetOrAddItem(120)->Value = invalid;
    view->FillClimateGraph(view->MainGraph);
    EXPECT_EQ(view->MainGraph->Series.back()->ParID, 95);
}

// The planned line of the first chamber's temperature is the strategy that sets its wanted
// temperature: up to the day's end it stands where the plant's wanted temperature stands, in a
// straight line from point to point under the strategy's value mode 0 and held from point to point
// under mode 1 (the last value, at midnight, is tomorrow's first point), and the measured line
// ends near it. The other chambers follow no temperature strategy and plan nothing.
class ChamberPlan : public ChamberCell {
protected:
    void SetUp() override
    {
        RegisterStrategyImpls();
        ChamberCell::SetUp();
    }
    void TearDown() override
    {
        ChamberCell::TearDown();
        ClearGroupImplRegistry();
    }
};

TEST_F(ChamberPlan, TheTemperaturePlanIsTheStrategyTheChamberFollows)
{
    // The temperature strategy (group 25 of terminal 1) with its four points.
    const auto strategy = [&]() -> TZuzudEdirStrategy* {
        TImplScadaGroupItem* group = FindTerminalGroup(nullptr, session.get(), 1, 2, 258);
        return group ? dynamic_cast<TZuzudEdirStrategy*>(group->Implementation) : nullptr;
    };
    ASSERT_TRUE(PumpUntil([&] { return strategy() && strategy()->PointCount == 4; }, 5000))
        << "the temperature strategy's points";
    fake::DemoPlant& demo = plant.Plant();
    const fake::DemoPlant::Group* chamber = demo.FindGroup(1, 10);
    const fake::DemoPlant::Group* strategyGroup = demo.FindGroup(1, 25);
    ASSERT_NE(chamber, nullptr);
    ASSERT_NE(strategyGroup, nullptr);
    // The plant's wanted temperature from a value's second on (a point's value holds from its own).
    const auto wantedAt = [&](const TParValue3& v) {
        return demo.Value(*chamber, 113, UniversalToLocalTime(Seconds2000ToDateTime(v.stamp + 1)));
    };
    for (const int mode : {0, 1}) {
        SCOPED_TRACE(testing::Message() << "value mode " << mode);
        demo.Write(*strategyGroup, 8, mode); // the output options, as the controller holds them
        ASSERT_TRUE(PumpUntil([&] { return strategy()->ValueMode == mode; }, 5000)) << "the pushed value mode";
        TFytoCellView* view = Open(1);
        ASSERT_NE(view, nullptr);
        TScadaSerie* temperature = view->MainGraph->Series.front();
        ASSERT_EQ(temperature->ParID, 1);
        ASSERT_TRUE(PumpUntil([&] { return temperature->Loaded && !temperature->Samples.empty(); }, 8000))
            << "the chamber temperature's samples";
        EXPECT_EQ(temperature->PlannedStraight, mode == 0);
        const std::vector<TParValue3>& planned = temperature->PlannedValues;
        ASSERT_GE(planned.size(), 2u);
        for (std::size_t i = 0; i + 1 < planned.size(); ++i) {
            // Of two values at one moment (the present on a point) the later holds from then on.
            if (planned[i + 1].stamp == planned[i].stamp)
                continue;
            // The plant keeps tenths.
            EXPECT_NEAR(TParValue3::as_double(&planned[i]), wantedAt(planned[i]), 0.051) << "planned value " << i;
        }
        // Halfway from the present to the next value the plan and the plant agree as well (the
        // first value stands at the present's whole minute, which may be all but gone).
        const double present = view->MainGraph->TimeAxis->Present();
        const double from = std::max(Seconds2000ToDateTime(planned[0].stamp), present);
        const auto next = std::find_if(planned.begin(), planned.end(),
                                       [&](const TParValue3& v) { return Seconds2000ToDateTime(v.stamp) > from; });
        ASSERT_NE(next, planned.end()) << "a planned value after the present";
        const double halfway = (from + Seconds2000ToDateTime(next->stamp)) / 2;
        TAppGraphArea::UpdatePointerValue(*temperature, halfway, present);
        EXPECT_NEAR(TParValue3::as_double(&temperature->PointerValue), demo.Value(*chamber, 113, UniversalToLocalTime(halfway)), 0.051)
            << "halfway";
        EXPECT_NEAR(TParValue3::as_double(&temperature->Samples.back()), TParValue3::as_double(&planned.front()), 1.0)
            << "the measured temperature's end against the plan at the present";
        view->CloseClick();
    }

    TFytoCellView* view = nullptr;
    for (int other : {2, 3}) {
        view = Open(other);
        TScadaSerie* own = view->MainGraph->Series.front();
        ASSERT_TRUE(PumpUntil([&] { return own->Loaded != 0; }, 8000)) << "chamber " << other;
        EXPECT_TRUE(own->PlannedValues.empty()) << "chamber " << other;
    }
}

TEST_F(ChamberCell, TheLightPageShowsTheChambersLampGroupsWithATabEach)
{
    TFytoCellView* view = Open(1);
    ASSERT_NE(view, nullptr);
    SelectPage(*view, TFytoCellView::LightPage);
    EXPECT_FALSE(view->ImageTabs->Visible);
    // Both lamp groups linked to the first chamber, each with its three series.
    const std::vector<SerieRow> lamps = {{471, 1, 142, SeriesColor(0), true}, {471, 1, 135, SeriesColor(1), true},
                                         {471, 1, 140, SeriesColor(2), true}, {471, 2, 142, SeriesColor(3), true},
                                         {471, 2, 135, SeriesColor(4), true}, {471, 2, 140, SeriesColor(5), true}};
    EXPECT_EQ(Rows(*view->MainGraph), lamps);
    EXPECT_TRUE(view->MainGraph->Series[2]->Axis->RightSide);
    EXPECT_TRUE(view->MainGraph->Series[0]->ShowGroupCaption);
    EXPECT_EQ(TabTexts(*view->GroupTabs), (QStringList{AllGroups, "1", "2"}));
    EXPECT_TRUE(view->GroupTabs->Visible);
    EXPECT_EQ(view->GroupTabs->TabIndex, 0);
    EXPECT_EQ(view->GroupTabs->GetHeight(), 81);

    // Lamps of another chamber's link: only the all-groups tab.
    SetValue(1, 471, 1, 45, 5);
    SetValue(1, 471, 2, 45, 5);
    view->FillLightGraph(view->MainGraph);
    EXPECT_TRUE(view->MainGraph->Series.empty());
    EXPECT_EQ(TabTexts(*view->GroupTabs), (QStringList{AllGroups}));
    EXPECT_EQ(view->GroupTabs->GetHeight(), 25);
}

TEST_F(ChamberCell, TheWaterPageShowsCircuitsInUseTheirPumpsOnceAndTheDosingSwitchedOff)
{
    TFytoCellView* view = Open(1);
    ASSERT_NE(view, nullptr);
    SelectPage(*view, TFytoCellView::WaterPage);
    // Circuit 3 is not present (P2 = 0); pump group A serves circuit 1 by its second circuit
    // number and is not matched again for circuit 2, which it names first; B serves none.
    const std::vector<SerieRow> water = {{615, 1, 36, SeriesColorShort(0), true},
                                         {2007, 1, 19, SeriesColorShort(1), true},
                                         {2007, 1, 20, SeriesColorShort(2), true},
                                         {615, 2, 36, SeriesColorShort(3), true},
                                         {613, 1, 6, Red, false},
                                         {613, 2, 6, Blue, false}};
    EXPECT_EQ(Rows(*view->MainGraph), water);
    EXPECT_TRUE(view->MainGraph->Series[0]->ShowGroupCaption) << "two circuits: group captions";
    EXPECT_TRUE(view->MainGraph->Series[2]->Axis->RightSide);
    EXPECT_TRUE(view->MainGraph->Series[4]->Axis->RightSide);
    EXPECT_EQ(view->MainGraph->Series[4]->TerminalID, 5);
    // Circuit 1 plans with its water strategy's running day strategy; circuit 2 has none.
    EXPECT_EQ(view->MainGraph->Series[0]->LinkGroup, Group(1, 619, 1));
    ASSERT_NE(view->MainGraph->Series[0]->LinkDefinition, nullptr);
    EXPECT_EQ(view->MainGraph->Series[0]->LinkDefinition->ParID, 38);
    EXPECT_EQ(view->MainGraph->Series[3]->LinkGroup, nullptr);
    EXPECT_EQ(TabTexts(*view->GroupTabs), (QStringList{AllGroups, "1", "2"}));
    EXPECT_EQ(view->GroupTabs->GetHeight(), 80);

    // One circuit left: no group captions; a dosing computer the user may not see: no dosing.
    SetValue(1, 615, 2, 29, 0);
    session->Terminals->FindByID(5)->GetData()->Tag6Value = 999;
    view->FillWaterGraph(view->MainGraph);
    ASSERT_EQ(view->MainGraph->Series.size(), 3u);
    EXPECT_FALSE(view->MainGraph->Series[0]->ShowGroupCaption);
    EXPECT_EQ(TabTexts(*view->GroupTabs), (QStringList{AllGroups, "1"}));
}

TEST_F(ChamberCell, SwitchesAndGroupChoicesAreKeptPerPageForTheChamberShown)
{
    TFytoCellView* view = Open(1);
    ASSERT_NE(view, nullptr);
    TScadaAppGraph& graph = *view->MainGraph;
    graph.SetSerieVisible(graph.Series[0], false);
    graph.SetSerieVisible(graph.Series[3], false);
    SelectPage(*view, TFytoCellView::WaterPage);
    // Circuit 2 only.
    view->GroupTabs->SelectTab(2);
    EXPECT_EQ(view->WaterGroupChoice, 2);
    EXPECT_EQ(Rows(graph)[0].on, false);
    EXPECT_EQ(Rows(graph)[3].on, true);
    SelectPage(*view, TFytoCellView::ClimatePage);
    EXPECT_EQ(view->PageSwitches[0], 0b0110111);
    EXPECT_FALSE(graph.IsSerieVisible(0));
    EXPECT_TRUE(graph.IsSerieVisible(1));
    EXPECT_FALSE(graph.IsSerieVisible(3));
    SelectPage(*view, TFytoCellView::WaterPage);
    EXPECT_EQ(view->GroupTabs->TabIndex, 2);
    EXPECT_FALSE(graph.IsSerieVisible(0));
    EXPECT_TRUE(graph.IsSerieVisible(3));

    // Everything switched off is kept as nothing: the page comes back as made.
    SelectPage(*view, TFytoCellView::ClimatePage);
    for (TScadaSerie* s : graph.Series)
        graph.SetSerieVisible(s, false);
    SelectPage(*view, TFytoCellView::LightPage);
    SelectPage(*view, TFytoCellView::ClimatePage);
    EXPECT_EQ(view->PageSwitches[0], 0);
    EXPECT_TRUE(graph.IsSerieVisible(0));
    EXPECT_TRUE(graph.IsSerieVisible(3));

    // Another chamber forgets them.
    SelectPage(*view, TFytoCellView::WaterPage);
    Open(2);
    EXPECT_EQ(view->PageSwitches, (std::array<std::int32_t, 3>{}));
    EXPECT_EQ(view->WaterGroupChoice, 0);
    EXPECT_EQ(view->GroupTabs->TabIndex, 0);
}

TEST_F(ChamberCell, TheSunAndDropTabsShowOneSecondGraphUnderTheClimateGraph)
{
    TFytoCellView* view = Open(1);
    ASSERT_NE(view, nullptr);
    server.ClearReceived();
    view->ImageTabs->SelectTab(0);
    view->ExtraGraphChange();
    ASSERT_NE(view->SecondGraph, nullptr);
    int graphs = 0;
    for (TBox* child : view->ContentArea->Children)
        graphs += dynamic_cast<TScadaAppGraph*>(child) != nullptr;
    EXPECT_EQ(graphs, 2) << "the sun twice keeps one second graph";
    EXPECT_EQ(view->SecondGraph->KindCode, 9998);
    EXPECT_EQ(Rows(*view->SecondGraph).size(), 6u) << "three series of each of the two lamp groups";
    EXPECT_EQ(view->SecondGraph->Series[0]->GroupDefID, 471);
    EXPECT_EQ(view->MainGraph->GetHeight(), 2 * view->ContentArea->GetHeight() / 5);
    EXPECT_EQ(view->SecondGraph->TimeAxis->WindowEnd, view->MainGraph->TimeAxis->WindowEnd);
    EXPECT_TRUE(view->GroupTabs->Visible);
    EXPECT_EQ(view->GroupTabs->GetTop(), view->SecondGraph->GetTop() + 54);
    ASSERT_TRUE(PumpUntil([&] { return server.ReceivedWith('L', 12).size() >= 3; }, 3000));
    // The main graph folds its legend for the second, which has no period bar of its own.
    EXPECT_EQ(view->MainGraph->Legend->RowCount(), 1);
    EXPECT_FALSE(view->SecondGraph->PeriodBar->Visible);

    // Each graph follows the other's window and asks its own series for it.
    EXPECT_EQ(view->MainGraph->Area->LinkedGraph, view->SecondGraph);
    EXPECT_EQ(view->SecondGraph->Area->LinkedGraph, view->MainGraph);
    const auto visibleSeries = [](const TScadaAppGraph& g) {
        return static_cast<std::size_t>(std::count_if(g.Series.begin(), g.Series.end(), [](auto* s) { return s->Visible; }));
    };
    const std::size_t asked = visibleSeries(*view->MainGraph) + visibleSeries(*view->SecondGraph);
    view->MainGraph->NavButtonClick(view->MainGraph->BackButton);
    EXPECT_EQ(view->SecondGraph->TimeAxis->WindowStart, view->MainGraph->TimeAxis->WindowStart);
    // Requests sent before the button may reach the server after it, on a slowed link.
    const auto askedForWindow = [&, start = view->MainGraph->TimeAxis->WindowStart] {
        const std::vector<fake::Frame> requests = server.ReceivedWith('L', 12);
        return static_cast<std::size_t>(std::count_if(requests.begin(), requests.end(), [start](const fake::Frame& f) {
            return fake::F64At(f.payload, 10) == start;
        }));
    };
    ASSERT_TRUE(PumpUntil([&] { return askedForWindow() >= asked; }, 3000)) << "the series asked for the window the button moved to";
    PumpFor(200);
    EXPECT_EQ(askedForWindow(), asked);
    const double now = NowUniversal();
    view->SecondGraph->SetTimeWindow(now - 2, now - 1);
    EXPECT_EQ(view->MainGraph->TimeAxis->WindowStart, now - 2);

    // The group tab picks the lamp group on the second graph and is remembered.
    view->GroupTabs->SelectTab(1);
    EXPECT_EQ(view->LightGroupChoice, 1);
    view->ImageTabs->SelectTab(1);
    EXPECT_EQ(view->SecondGraph->Series[0]->GroupDefID, 615);
    EXPECT_EQ(view->GroupTabDefinition, 615);

    view->ImageTabs->SelectTab(-1);
    EXPECT_FALSE(view->SecondGraph->Visible);
    EXPECT_TRUE(view->MainGraph->Height.IsAuto());
    EXPECT_FALSE(view->GroupTabs->Visible);
    EXPECT_EQ(view->MainGraph->Area->LinkedGraph, nullptr);
    EXPECT_EQ(view->SecondGraph->Area->LinkedGraph, nullptr);
    EXPECT_EQ(view->MainGraph->Legend->RowCount(), static_cast<int>(view->MainGraph->Series.size()) + 1);
}

TEST_F(ChamberCell, ADosingSeriesAsksTheDosingComputersTerminal)
{
    TFytoCellView* view = Open(1);
    ASSERT_NE(view, nullptr);
    SelectPage(*view, TFytoCellView::WaterPage);
    TScadaAppGraph& graph = *view->MainGraph;
    ASSERT_EQ(graph.Series.size(), 6u);
    TScadaSerie* dosing = graph.Series[4];
    ASSERT_EQ(dosing->TerminalID, 5);
    // The page's own series are answered first: their requests may reach the server late.
    ASSERT_TRUE(PumpUntil([&] {
        return std::all_of(graph.Series.begin(), graph.Series.end(), [](const TScadaSerie* s) { return !s->Visible || s->Loaded; });
    }, 5000)) << "the page's series loaded";
    server.ClearReceived();
    graph.SetSerieVisible(dosing, true);
    ASSERT_TRUE(PumpUntil([&] { return dosing->Loaded != 0; }, 3000));
    EXPECT_FALSE(dosing->Samples.empty());
    const std::vector<fake::Frame> sent = server.ReceivedWith('L', 12);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(GetU32(reinterpret_cast<const std::uint8_t*>(sent[0].payload.constData()) + 26), 5u);
}

TEST_F(ChamberCell, AGraphPageHandsTheHoverToItsLegend)
{
    BrakvelControls::TBrakvelUIHost window(nullptr, &root);
    TFytoCellView* view = Open(1);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(window.HoverControl, view->MainGraph->Legend);
    window.SetHoverControl(nullptr);
    SelectPage(*view, TFytoCellView::LightPage);
    EXPECT_EQ(window.HoverControl, view->MainGraph->Legend);
    view->CloseClick();
}

TEST_F(ChamberCell, TheClimatePageWithTheSunGraphInDutchAndEnglish)
{
    TFytoCellView* view = Open(1);
    ASSERT_NE(view, nullptr);
    view->ImageTabs->SelectTab(0);
    for (TScadaAppGraph* graph : {view->MainGraph, view->SecondGraph})
        for (TScadaSerie* s : graph->Series)
            if (s->Visible) {
                ASSERT_TRUE(PumpUntil([&] { return s->Loaded != 0; }, 5000)) << s->GroupDefID << " P" << s->ParID;
            }
    const QImage english = Grab();
    SavePicture(english, "cell-climate-en");
    VuskCore->SetLanguage(1);
    view->Retranslate();
    const QImage dutch = Grab();
    SavePicture(dutch, "cell-climate-nl");
    EXPECT_NE(english, dutch) << "the page tabs speak the language";
    // The tabs are drawn over a framed view, and the climate graph draws its series.
    const QRect graphRect(view->MainGraph->GetAbsoluteRect().Left, view->MainGraph->GetAbsoluteRect().Top,
                          view->MainGraph->GetWidth(), view->MainGraph->GetHeight());
    int coloured = 0;
    for (int y = graphRect.top(); y < graphRect.bottom(); y += 2)
        for (int x = graphRect.left(); x < graphRect.right(); x += 2)
            coloured += english.pixelColor(x, y) == QColor(255, 0, 0);
    EXPECT_GT(coloured, 20) << "the red chamber temperature";
}

TEST_F(ChamberCell, TheModeSeriesOffersItsEditorAndFollowsTheNewMode)
{
    TFytoCellView* view = Open(1);
    ASSERT_NE(view, nullptr);
    TScadaSerie* modeSerie = view->MainGraph->Series[2];
    ASSERT_TRUE(modeSerie->ExtendedMenu);
    // The legend menu of the mode series' row offers the editor, once however often it opens.
    TScadaAppGraph& graph = *view->MainGraph;
    const auto editItems = [&] {
        int n = 0;
        for (QAction* item : graph.LegendMenu->actions())
            n += item->text() == QStringLiteral("Edit Control mode");
        return n;
    };
    graph.Legend->PopupCell = {0, 3};
    graph.LegendMenuPopup();
    graph.LegendMenuPopup();
    EXPECT_EQ(editItems(), 1);
    graph.Legend->PopupCell = {0, 1};
    graph.LegendMenuPopup();
    EXPECT_EQ(editItems(), 0) << "not for another series";
    QMenu popup;
    view->AddEditModeItem(&popup, modeSerie);
    view->AddEditModeItem(nullptr, modeSerie);
    ASSERT_EQ(popup.actions().size(), 1);
    EXPECT_EQ(popup.actions()[0]->text(), QStringLiteral("Edit Control mode"));
    EXPECT_EQ(popup.actions()[0]->property("Tag").toInt(), -1);
    EXPECT_EQ(view->EditModeSerie, modeSerie);

    // The editor leaves mode 3 behind: the two mode series show P7 and P6.
    int editors = 0;
    SetDialogRunner([&](QDialog&) {
        ++editors;
        SetValue(1, 2295, 1, 16, 3);
        return mrCancel;
    });
    popup.actions()[0]->trigger();
    EXPECT_EQ(editors, 1);
    EXPECT_EQ(modeSerie->ParID, 7);
    EXPECT_EQ(view->MainGraph->Series[3]->ParID, 6);

    // Unchanged: nothing moves.
    modeSerie->ParID = 12;
    view->EditModeClick();
    EXPECT_EQ(editors, 2);
    EXPECT_EQ(modeSerie->ParID, 12);
}

} // namespace

// The demo installation restarted twice with the chamber's view open, the machine's clock (the
// station's and the server's) set back an hour between, and the view reopened after its page was
// laid out behind another tab: the graph draws the day the server logged up to the station's
// present, and holds no value across a stretch it never got.
TEST_F(ChamberCell, AReopenedGraphDrawsWhatTheServerLoggedAfterRestartsAndAClockSetBack)
{
    constexpr double Hour = 1.0 / 24;
    constexpr double LogStepSeconds = 300; // the demo logs every five minutes
    TFytoCellView* view = Open(1);
    ASSERT_NE(view, nullptr);
    TScadaAppGraph* graph = view->MainGraph;
    const auto visibleSeries = [&] {
        std::vector<const TScadaSerie*> on;
        for (const TScadaSerie* s : graph->Series)
            if (s->Visible)
                on.push_back(s);
        return on;
    };
    // Every visible line as the server logged it: from the window's start to the graph's present
    // (the station's), never two samples further apart than the server's logging step.
    const auto wholeDay = [&](std::string* why) {
        const ParStamp start = DateTimeToSeconds2000(graph->TimeAxis->WindowStart);
        const ParStamp present = DateTimeToSeconds2000(graph->TimeAxis->Present());
        for (const TScadaSerie* s : visibleSeries()) {
            const std::string name = "P" + std::to_string(s->ParID);
            if (!s->Loaded || s->Samples.empty())
                return *why = name + " not loaded", false;
            if (double(s->Samples.front().stamp) - start > LogStepSeconds + 1)
                return *why = name + " starts late", false;
            for (std::size_t i = 1; i < s->Samples.size(); ++i)
                if (double(s->Samples[i].stamp) - s->Samples[i - 1].stamp > LogStepSeconds + 1)
                    return *why = name + " holds " + std::to_string((s->Samples[i].stamp - s->Samples[i - 1].stamp) / 60) +
                                  " min", false;
            if (double(present) - s->Samples.back().stamp > LogStepSeconds + 1)
                return *why = name + " ends " + std::to_string((present - s->Samples.back().stamp) / 60) +
                              " min before the present", false;
        }
        return !visibleSeries().empty();
    };
    std::string why;
    ASSERT_TRUE(PumpUntil([&] { return wholeDay(&why); }, 8000)) << "the first day: " << why;

    // The set-up window's tab in front: the dashboard's page, with the view open, is laid out
    // without a size.
    root.SetBounds(rtl::TRect{0, 0, 0, 0});
    raster->SetBounds(rtl::TRect{0, 0, 0, 0});
    // A restart: the link goes, the dashboard closes the view, the server listens again.
    const auto restart = [&] {
        server.StopListening();
        server.CloseLink();
        ASSERT_TRUE(PumpUntil([&] { return session->LoginState.load() != TScadaConnection::StateOnline; }, 8000))
            << "the lost link";
        app->ServerStateChanged(raster, session.get(), false, true);
        EXPECT_FALSE(view->Visible) << "closed with the link";
        server.Listen();
        ASSERT_TRUE(PumpUntil([&] {
            return session->LoginState.load() == TScadaConnection::StateOnline && session->IsReady() && AllValuesIn() &&
                   SessionHolds();
        }, 15000)) << "the link back";
        GoOnline();
    };
    restart();
    if (HasFatalFailure())
        return;
    // The machine's clock set back an hour: the station's and the server's with it.
    rtl::SetClock([] {
        const QDateTime now = QDateTime::currentDateTime();
        return rtl::FromDateAndTime(now.date(), now.time()) - Hour;
    });
    plant.ClockShift = -Hour;
    restart();
    if (HasFatalFailure())
        return;
    // The dashboard in front again, at its size.
    root.SetBounds(Page);
    raster->SetBounds(Page);
    if (HasFatalFailure())
        return;

    server.ClearReceived();
    ASSERT_EQ(Open(1), view);
    ASSERT_TRUE(PumpUntil([&] { return wholeDay(&why); }, 8000)) << "the reopened day: " << why;
    EXPECT_NEAR((graph->TimeAxis->Present() - NowUniversal()) * 1440, 0, 0.5) << "the station's present";
    // Asked while the plot had no width (the stand-in of 100 points), then again at its width.
    const std::vector<fake::Frame> asked = server.ReceivedWith('L', 12);
    ASSERT_FALSE(asked.empty());
    const auto pointsOf = [](const fake::Frame& f) {
        return GetU16(reinterpret_cast<const std::uint8_t*>(f.payload.constData()) + 8);
    };
    EXPECT_EQ(pointsOf(asked.front()), 100);
    EXPECT_GT(pointsOf(asked.back()), 100);
}
