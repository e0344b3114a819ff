/*
 * Builds the alarm page of a chamber's cell view and makes it available in two ways. The
 * constructor creates the whole control tree in one pass, parents before the children that lie in
 * them, and ends by subscribing the page to server events, which the destructor takes back.
 * RegisterCellAlarmPage installs a factory that makes a page inside a given cell view, and
 * registers the same class as a standalone application.
 */
#include "apps/chambers/ScadaAppAlarm.h"

#include "app/core/EventChannels.h"
#include "apps/base/ControlAppSingleton.h"
#include "apps/chambers/FytoCellViewSeam.h"
#include "apps/chambers/ScadaAppDidevoru.h"
#include "controls/BrakvelButton.h"
#include "controls/BrakvelHeatmap.h"
#include "controls/BrakvelLabel.h"
#include "controls/BrakvelWindow.h"
#include "controls/GridVariants.h"
#include "gfx/ResourceImages.h"

using namespace bkv::controls;

namespace {

constexpr std::uint8_t ServerChannel = 2;
// A TColor keeps red in its low byte, so 0x1FC092 is red 0x92, green 0xC0 and blue 0x1F.
constexpr rtl::TColor ButtonColor = 0x1FC092;
constexpr rtl::TColor ButtonHotColor = 0x0A563E;

} // namespace

TScadaAppAlarm::TScadaAppAlarm(TBox* parent, BrakvelControls::TBrakvelControl* owner, TScadaAppBaseTR* app)
    : TBrakvelControl(parent), App(app), Owner(owner)
{
    SetScrollBars(ui::ssVertical);
    Layout = new TBox(this);

    LogWindow = new TBrakvelWindow(this);
    // The page is the window's constructor argument, but the window lies in Layout, so Layout has
    // to exist by now.
    LogWindow->SetParent(Layout);
    LogWindow->SetVAlign(ui::alTop);
    LogWindow->SetHAlign(ui::alNone);
    LogWindow->Caption = QStringLiteral("*Alarmen logboek - cel 4");
    LogWindow->SetHeight(500);
    LogWindow->SetShadowSize(8);

    LogGrid = new grids::TBrakvelListGrid(LogWindow);
    LogGrid->SetVAlign(ui::alNone);
    LogGrid->SetHAlign(ui::alNone);

    LogBar = new TBox(LogWindow);
    LogBar->SetVAlign(ui::alBottom);
    LogBar->SetHeight(25);

    HeatmapWindow = new TBrakvelWindow(this);
    HeatmapWindow->SetParent(Layout);
    HeatmapWindow->Caption = QStringLiteral("*HeatMap Cel 4 - Droge Bol te hoog");
    HeatmapWindow->SetVAlign(ui::alTop);
    HeatmapWindow->SetHAlign(ui::alNone);
    HeatmapWindow->SetHeight(212);
    HeatmapWindow->SetShadowSize(8);

    Heatmap = new TBrakvelHeatmap(HeatmapWindow);
    Heatmap->SetData(&AlarmDates);

    CollapseButton = new TBrakvelImgButton(this);
    CollapseButton->SetParent(LogBar);
    CollapseButton->SetRight(0);
    CollapseButton->SetColor(ButtonColor);
    CollapseButton->Image = GetResourceImage(QStringLiteral("APPGRAPH_ARROW_WHITE_UP"), 20, 20);
    CollapseButton->HotImage = GetResourceImage(QStringLiteral("APPGRAPH_ARROW_WHITE_UP_HOT"), 20, 20);
    CollapseButton->HotColor = ButtonHotColor;

    SearchLabel = new TBrakvelLabel(this);
    SearchLabel->SetParent(LogBar);
    SearchLabel->SetRight(50);
    SearchLabel->SetWidth(250);
    SearchLabel->Editable = true;
    SearchLabel->SetBorderWidth(2);
    SearchLabel->SetCaption(QStringLiteral("*Zoeken"));

    SubscribeEvent(ServerChannel, &TScadaAppAlarm::OnCoreEvent, this);
}

TScadaAppAlarm::~TScadaAppAlarm()
{
    // The subscription holds this page's raw pointer, so it must end before the page is gone.
    UnsubscribeEvents(this);
}

void TScadaAppAlarm::OnCoreEvent(void*, std::uint32_t, std::uint8_t, std::uint8_t, std::intptr_t)
{
}

void RegisterCellAlarmPage()
{
    InstallCellAlarmOverviewFactory([](BrakvelControls::TBrakvelControl* contentArea, IFytoCellView* view,
                                       TScadaAppDidevoru* app) -> BrakvelControls::TBrakvelControl* {
        return new TScadaAppAlarm(contentArea, view->Control(), app);
    });
    // The registry's page has no parent, owner or application: code that uses App or Owner must
    // expect null here.
    RegisterViewerSingleton(TScadaAppAlarm::ApplicationType, [] {
        return std::make_unique<TControlAppSingleton>(std::make_unique<TScadaAppAlarm>(nullptr, nullptr, nullptr));
    });
}
