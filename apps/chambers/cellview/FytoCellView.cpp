/*
 * Drives the detail view of one climate chamber: page tabs pick what fills the content area, and
 * the graphs, floor map and alarm page are made on first use, then hidden and shown again.
 * ShowChamber resets the state kept per chamber and ends in PageChange, which saves the switches
 * of the page being left, fills the new page and restores its switches. Selecting a tab in code
 * runs the same handlers as a click, so the pages use SelectTab to close the second graph and to
 * apply a group choice. The order of hiding, selecting and filling therefore matters.
 */
#include "apps/chambers/cellview/FytoCellView.h"

#include "apps/base/AppLookups.h"
#include "apps/chambers/FytoZuzudEdir.h"
#include "apps/chambers/ScadaAppDidevoru.h"
#include "apps/chambers/cellview/GraphSwitches.h"
#include "apps/graph/ScadaAppGraph.h"
#include "client/SessionUsable.h"
#include "client/VuskClient.h"
#include "client/ZuzudEdirDidevoru.h"
#include "controls/GridVariants.h"
#include "gfx/NotCurrentValue.h"
#include "gfx/TabSet.h"
#include "gfx/TabSetImage.h"
#include "gfx/TabSetSquare.h"

using BrakvelControls::TBrakvelControl;
using BrakvelControls::TBrakvelTabSet;
using BrakvelControls::TBrakvelTabSetImage;
using BrakvelControls::TBrakvelTabSetSquare;
using BrakvelControls::TInteractiveNotifyEvent;

namespace {

constexpr std::int32_t PageTabHeight = 30;
constexpr std::int32_t ClimateImageSize = 24;
constexpr std::int32_t TabsBelowPageTabs = 54;

// The tab sets' change events call the view's handlers, whoever changed the tab.
template <void (TFytoCellView::*Handler)()>
TInteractiveNotifyEvent ChangeHandler(TFytoCellView* view)
{
    // The handler is a template argument because a lambda turned into a plain function pointer by
    // the unary plus cannot capture it. The control and the flag are dropped; the handlers read
    // TabIndex themselves.
    return TInteractiveNotifyEvent(view, +[](TFytoCellView* v, TBrakvelControl*, bool) { (v->*Handler)(); });
}

} // namespace

TFytoCellView::TFytoCellView(TScadaAppDidevoru* app, TBrakvelControl* parent)
    : TBrakvelWindow(parent), App(app)
{
    SetTop(10);
    SetLeft(10);
    SetRight(10);
    GetAppText(App, CaptionText, Caption);
    SetTitleAlignment(StringAlignment::Center);
    SetShadowSize(6);
    OnClose = rtl::TNotifyEvent(this, &TFytoCellView::CloseClick);
    KindCode = ViewKind;

    PageTabs = new TBrakvelTabSet(this);
    PageTabs->SetVAlign(ui::alTop);
    ApplyPageNames();
    PageTabs->SetHeight(PageTabHeight);
    PageTabs->SetLeft(1);
    PageTabs->SetRight(2);
    PageTabs->SelectedColor = 0x249C66;
    PageTabs->HotColor = 0x637277;
    PageTabs->TabColor = 0x999594;
    PageTabs->TabColor2 = 0x999594;
    PageTabs->MinTabWidth = 150;
    PageTabs->KindCode = PageTabsKind;
    // Set only after ApplyPageNames has filled the tabs. PageChange puts its graphs into
    // ContentArea, which is made at the end of this constructor, so no page may be selected before
    // then.
    PageTabs->OnChange = ChangeHandler<&TFytoCellView::PageChange>(this);

    ImageTabs = new TBrakvelTabSetImage(this);
    ImageTabs->SetHAlign(ui::alLeft);
    ImageTabs->GlyphPrefix = QStringLiteral("APPCLIMATE");
    ImageTabs->Tabs.SetCommaText(QStringLiteral("*1,*2"));
    ImageTabs->SetImageSize(ClimateImageSize);
    ImageTabs->SetTop(PageTabHeight + TabsBelowPageTabs);
    ImageTabs->SetLeft(18);
    ImageTabs->SetWidth(ClimateImageSize);
    ImageTabs->SetHeight(2 * ClimateImageSize + 2);
    ImageTabs->SetVertical(1);
    ImageTabs->TabIndex = -1;
    ImageTabs->OnChange = ChangeHandler<&TFytoCellView::ExtraGraphChange>(this);
    ImageTabs->KindCode = ImageTabsKind;

    GroupTabs = new TBrakvelTabSetSquare(this);
    GroupTabs->SetHAlign(ui::alLeft);
    GroupTabs->SetVisible(false);
    GroupTabs->SetTop(PageTabHeight + TabsBelowPageTabs);
    GroupTabs->SetLeft(18);
    GroupTabs->SetVertical(1);
    GroupTabs->TabIndex = -1;
    GroupTabs->OnChange = ChangeHandler<&TFytoCellView::GroupTabChange>(this);

    ContentFrame = new TBrakvelWindow(this);
    ContentFrame->SetRight(20);
    ContentFrame->SetLeft(18 + ClimateImageSize);
    ContentFrame->SetTop(PageTabHeight + 18);
    ContentFrame->SetShadowSize(0);
    ContentFrame->SetTitleHeight(0);
    ContentFrame->KindCode = ContentFrameKind;

    ContentArea = new TBrakvelControl(ContentFrame);
    ContentArea->SetVAlign(ui::alTop);
}

TFytoCellView::~TFytoCellView() = default;

TVuskClient* TFytoCellView::Session() const
{
    return Chamber ? Chamber->Session : nullptr;
}

std::uint32_t TFytoCellView::Terminal() const
{
    return Chamber ? static_cast<std::uint32_t>(Chamber->TerminalID) : 0;
}

void TFytoCellView::ApplyPageNames()
{
    QString names;
    GetAppText(App, PageNamesText, names);
    PageTabs->Tabs.SetCommaText(names);
}

// The group choices and switches belong to one chamber, so they return to their start values
// before PageChange fills the page for the new one. The page tab is not touched, so the chamber
// opens on the page last chosen. A null chamber is stored and nothing else changes.
void TFytoCellView::ShowChamber(TFytoZuzudEdir* chamber)
{
    Chamber = chamber;
    if (!Chamber || !App)
        return;
    GetGroupCaption(App, Chamber->Implementation, Caption);
    FrameDirty = true;
    LightGroupChoice = WaterGroupChoice = 0;
    PageSwitches = {};
    // The main graph still holds the former chamber's series. This flag makes PageChange skip
    // saving their switches, which would otherwise be applied to the new chamber.
    FreshChamber = true;
    ValuesCurrent = !Session() || SessionUsableAtOpen(*Session());
    ApplyValuesCurrent();
    for (TScadaAppGraph* graph : {MainGraph, SecondGraph})
        if (graph)
            graph->SetServerContext(Session(), Chamber->Implementation);
    PageChange();
}

TScadaAppGraph* TFytoCellView::NewGraph(std::int32_t graphNumber)
{
    auto* graph = new TScadaAppGraph(ContentArea, graphNumber, App);
    graph->SetVAlign(ui::alTop);
    graph->SetServerContext(Session(), Chamber ? Chamber->Implementation : nullptr);
    graph->AddLegendMenuItems = [this](QMenu& menu, TScadaSerie& serie) { AddEditModeItem(&menu, &serie); };
    return graph;
}

void TFytoCellView::PageChange()
{
    if (!MainGraph) {
        MainGraph = NewGraph(1);
    } else if (!FreshChamber && PreviousPage >= ClimatePage && PreviousPage <= WaterPage) {
        // PreviousPage still names the page whose series are in the graph, as it moves on only
        // after the switch below. The save must precede the fill, which clears the series. With
        // three series of which only the first is on, the mask is binary 100, so 4.
        PageSwitches[static_cast<std::size_t>(PreviousPage)] = SeriesSwitchMask(*MainGraph);
    }
    FreshChamber = false;
    EndFloorMapEdit();
    const std::int32_t page = PageTabs->TabIndex;
    switch (page) {
    case ClimatePage:
    case LightPage:
    case WaterPage:
        ShowGraphPage(page);
        break;
    case FloorMapPage:
        ShowFloorMapPage();
        break;
    case AlarmPage:
        ShowAlarmPage();
        break;
    default:
        break;
    }
    PreviousPage = page;
    const bool graphPage = page >= ClimatePage && page <= WaterPage;
    MainGraph->SetVisible(graphPage);
    if (graphPage) {
        // A mask of 0 is also the start value, so it counts as nothing kept and the series stay as
        // the fill made them. Any other mask goes on after the fill, and so over what the group
        // tab's choice set.
        if (PageSwitches[static_cast<std::size_t>(page)] > 0 && !MainGraph->Series.empty())
            ApplySeriesSwitchMask(*MainGraph, PageSwitches[static_cast<std::size_t>(page)]);
        MainGraph->TakeHover();
    }
    if (FloorMap)
        FloorMap->Control()->SetVisible(page == FloorMapPage);
    if (AlarmOverview) {
        AlarmOverview->SetVisible(PageTabs->TabIndex == AlarmPage);
        Invalidate();
    }
    ContentArea->Invalidate();
    Invalidate();
}

void TFytoCellView::ShowGraphPage(std::int32_t page)
{
    if (page == ClimatePage) {
        ImageTabs->SelectTab(-1);
        ImageTabs->SetVisible(true);
        GroupTabs->SetVisible(false);
        GroupTabs->TabIndex = -1;
        FillClimateGraph(MainGraph);
        return;
    }
    ImageTabs->SetVisible(false);
    // Must come before the fill: RemoveExtraGraph hides the group tabs, which the fill shows again
    // at its end.
    RemoveExtraGraph();
    if (page == LightPage)
        FillLightGraph(MainGraph);
    else
        FillWaterGraph(MainGraph);
    GroupTabs->SetTop(PageTabHeight + TabsBelowPageTabs);
}

void TFytoCellView::ShowFloorMapPage()
{
    // Nothing selected: the climate page's second graph goes with its tab.
    ImageTabs->SelectTab(-1);
    ImageTabs->SetVisible(false);
    GroupTabs->SetVisible(false);
    if (!FloorMap)
        FloorMap = NewCellFloorMap(ContentArea, App, this);
    if (!FloorMap)
        return;
    FloorMap->Control()->SetVisible(true);
    FloorMap->LoadChamber(Chamber);
    FloorMap->ShowValuesCurrent(ValuesCurrent);
}

void TFytoCellView::ShowAlarmPage()
{
    ImageTabs->SetVisible(false);
    ImageTabs->SelectTab(-1);
    GroupTabs->SetVisible(false);
    if (!AlarmOverview)
        AlarmOverview = NewCellAlarmOverview(ContentArea, this, App);
    if (AlarmOverview)
        AlarmOverview->SetVisible(true);
}

void TFytoCellView::ExtraGraphChange()
{
    const std::int32_t choice = ImageTabs->TabIndex;
    if (choice == -1) {
        RemoveExtraGraph();
        return;
    }
    if (choice != 0 && choice != 1)
        return;
    // RemoveExtraGraph only hides this graph, so a later choice reuses it. It has to exist before
    // the fill, which selects a group tab that GroupTabChange then applies to SecondGraph.
    if (!SecondGraph)
        SecondGraph = NewGraph(2);
    SecondGraph->SetVisible(true);
    FitMainGraphAboveSecond();
    if (choice == 1)
        FillWaterGraph(SecondGraph);
    else
        FillLightGraph(SecondGraph);
    // Each graph follows the other's window.
    SecondGraph->LinkTimeAxis(MainGraph);
    if (MainGraph)
        MainGraph->LinkTimeAxis(SecondGraph);
    SecondGraph->PeriodBar->SetVisible(false);
    SecondGraph->KindCode = SecondGraphKind;
    GroupTabs->SetTop(SecondGraph->GetTop() + TabsBelowPageTabs);
}

// Undoes ExtraGraphChange: both time links are cut, the main graph returns to automatic height,
// and its legend is toggled back if it is down to one row.
void TFytoCellView::RemoveExtraGraph()
{
    if (!SecondGraph)
        return;
    SecondGraph->LinkTimeAxis(nullptr);
    SecondGraph->SetVisible(false);
    if (MainGraph) {
        MainGraph->LinkTimeAxis(nullptr);
        MainGraph->SetHeight(BoxSizeAuto);
        if (MainGraph->Legend->RowCount() == 1)
            MainGraph->ToggleLegend();
    }
    GroupTabs->SetVisible(false);
    GroupTabs->TabIndex = -1;
}

void TFytoCellView::FitMainGraphAboveSecond()
{
    if (!MainGraph)
        return;
    // The main graph gets two fifths by integer division: a content height of 504 gives 201.
    // Realign calls this again and again, and the legend is a toggle, so the row test below keeps
    // a folded legend from opening again.
    MainGraph->SetHeight(2 * ContentArea->GetHeight() / 5);
    // The second graph takes the room of the main graph's legend rows.
    if (MainGraph->Legend->RowCount() >= 2)
        MainGraph->ToggleLegend();
}

void TFytoCellView::GroupTabChange()
{
    const std::int32_t choice = GroupTabs->TabIndex;
    // Ignoring a hidden tab set lets ShowGroupTabs select the all-groups tab without touching the
    // series. The range test covers the -1 that the fills set.
    if (!TBrakvelControl::IsShowing(GroupTabs) || choice < 0 || choice >= GroupTabs->Tabs.Count())
        return;
    // The tab's object is the group's instance number in pointer form: a tab made for instance 7
    // gives 7, and the all-groups tab, which holds null, gives 0.
    const auto instance = static_cast<std::int32_t>(reinterpret_cast<std::intptr_t>(GroupTabs->Tabs.Objects(choice)));
    switch (PageTabs->TabIndex) {
    case ClimatePage:
        // The second graph may show lamps or water, and GroupTabDefinition, set by the latest
        // fill, tells which. The choice is remembered under that kind, so it carries over to the
        // light or water page.
        if (SecondGraph)
            SecondGraph->ShowGroupSeries(GroupTabDefinition, instance);
        if (GroupTabDefinition == WaterGroupDefinition)
            WaterGroupChoice = choice;
        else if (GroupTabDefinition == LampGroupDefinition)
            LightGroupChoice = choice;
        break;
    case LightPage:
        MainGraph->ShowGroupSeries(LampGroupDefinition, instance);
        LightGroupChoice = choice;
        break;
    case WaterPage:
        MainGraph->ShowGroupSeries(WaterGroupDefinition, instance);
        WaterGroupChoice = choice;
        break;
    default:
        break;
    }
}

void TFytoCellView::ShowGroupTabs(std::int32_t choice, std::int32_t tabCount, std::int32_t tabHeightLess)
{
    // Three tabs make 84 - 3 = 81 for lamp groups and 84 - 4 = 80 for water circuits.
    GroupTabs->SetHeight(28 * tabCount - tabHeightLess);
    if (choice != 0) {
        // A remembered group needs the tabs shown first; otherwise GroupTabChange would return
        // early and the freshly filled series would not be narrowed to that group.
        GroupTabs->SetVisible(true);
        GroupTabs->SelectTab(choice);
        return;
    }
    // Selected while still hidden, the all-groups tab leaves every series as it was made.
    GroupTabs->SelectTab(0);
    GroupTabs->SetVisible(true);
}

void TFytoCellView::Realign()
{
    if (MainGraph && SecondGraph && TBrakvelControl::IsShowing(SecondGraph))
        FitMainGraphAboveSecond();
    TBrakvelWindow::Realign();
}

void TFytoCellView::Retranslate()
{
    ApplyPageNames();
    for (TScadaAppGraph* graph : {MainGraph, SecondGraph})
        if (graph)
            graph->ApplyTexts();
    if (FloorMap)
        FloorMap->ApplyTexts();
    Invalidate();
}

void TFytoCellView::EndFloorMapEdit()
{
    if (FloorMap)
        FloorMap->EndEditMode();
}

void TFytoCellView::LeaveFloorMapEditMode()
{
    if (FloorMap)
        FloorMap->LeaveEditMode();
}

void TFytoCellView::ApplyFloorMapRights()
{
    if (FloorMap)
        FloorMap->ApplyRights();
}

void TFytoCellView::FollowSessionEvent(std::uint32_t serverID, std::uint8_t code)
{
    TVuskClient* session = Session();
    if (!session || static_cast<std::uint32_t>(session->ServerID()) != serverID)
        return;
    if (const bool current = SessionUsableAfter(*session, code, ValuesCurrent); current != ValuesCurrent) {
        ValuesCurrent = current;
        ApplyValuesCurrent();
    }
}

void TFytoCellView::ApplyValuesCurrent()
{
    GroupTabs->TextColor = ValuesCurrent ? rtl::clWhite : NotCurrentValueColor;
    GroupTabs->Invalidate();
    if (FloorMap)
        FloorMap->ShowValuesCurrent(ValuesCurrent);
}

// Chamber and the page controls stay in place for the next opening. Edit mode is ended here as
// well, because closing does not pass through PageChange, which ends it on a change of page.
void TFytoCellView::CloseClick(rtl::TObject*)
{
    if (!App)
        return;
    App->DetailOpen = 0;
    App->ShowControls(true);
    EndFloorMapEdit();
    if (App->Host)
        App->Host->SetMode(0);
}

void RegisterChamberCellView()
{
    InstallCellViewFactory([](TScadaAppDidevoru* app, TBrakvelControl* parent) -> IFytoCellView* {
        return new TFytoCellView(app, parent);
    });
}
