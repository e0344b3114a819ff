#pragma once
#include "apps/chambers/FytoCellViewSeam.h"
#include "controls/BrakvelWindow.h"

#include <array>
#include <cstdint>
#include <utility>

class QMenu;
class TDefParameter;
class TImplScadaGroupItem;
class TScadaAppGraph;
class TScadaSerie;
class TVuskClient;
struct TScadaAxis;
namespace BrakvelControls {
class TBrakvelTabSet;
class TBrakvelTabSetImage;
class TBrakvelTabSetSquare;
} // namespace BrakvelControls

// One climate chamber in detail over the tiles: page tabs for climate, light, water and the floor
// map (an alarm page where the texts offer a fifth tab), a graph of the chamber's logged values on
// the graph pages with a second graph of its light or water on the climate page, and the group
// tabs that show one lamp group or water circuit at a time. One view per application, reused for
// every chamber; the switches of the graphs' series and the group choices are kept per page for
// the chamber shown. Main thread only.
class TFytoCellView : public bkv::controls::TBrakvelWindow, public IFytoCellView {
public:
    static constexpr std::int32_t ViewKind = 6000;
    static constexpr std::int32_t PageTabsKind = 6001;
    static constexpr std::int32_t ImageTabsKind = 6002;
    static constexpr std::int32_t ContentFrameKind = 6003;
    static constexpr std::int32_t SecondGraphKind = 9998;
    static constexpr std::int32_t CaptionText = 3611;
    static constexpr std::int32_t PageNamesText = 3612;
    static constexpr std::int32_t LampGroupDefinition = 471;
    static constexpr std::int32_t WaterGroupDefinition = 615;
    enum TPage { ClimatePage, LightPage, WaterPage, FloorMapPage, AlarmPage };

    TFytoCellView(TScadaAppDidevoru* app, BrakvelControls::TBrakvelControl* parent);
    ~TFytoCellView() override;

    TScadaAppDidevoru* App = nullptr;
    TScadaAppGraph* MainGraph = nullptr;
    TScadaAppGraph* SecondGraph = nullptr;
    TFytoZuzudEdir* Chamber = nullptr; // not owned
    BrakvelControls::TBrakvelControl* ContentArea = nullptr;
    bool FreshChamber = false;
    bkv::controls::TBrakvelWindow* ContentFrame = nullptr;
    std::int32_t LightGroupChoice = 0;
    TScadaSerie* EditModeSerie = nullptr;
    std::int32_t GroupTabDefinition = 0;
    BrakvelControls::TBrakvelTabSet* PageTabs = nullptr;
    std::int32_t PreviousPage = -1;
    BrakvelControls::TBrakvelTabSetImage* ImageTabs = nullptr;
    BrakvelControls::TBrakvelTabSetSquare* GroupTabs = nullptr;
    BrakvelControls::TBrakvelControl* AlarmOverview = nullptr;
    IFytoCellFloorMap* FloorMap = nullptr;
    // The series switches of the climate, light and water graphs, first series in the highest
    // used bit.
    std::array<std::int32_t, 3> PageSwitches{};
    std::int32_t WaterGroupChoice = 0;
    // Whether the shown chamber's session has its link: the floor map and group tabs grey
    // otherwise.
    bool ValuesCurrent = true;

    // ---- the cell view's seam to the application ----
    BrakvelControls::TBrakvelControl* Control() override { return this; }
    void ShowChamber(TFytoZuzudEdir* chamber) override;
    TFytoZuzudEdir* ShownChamber() const override { return Chamber; }
    void Retranslate() override;
    void EndFloorMapEdit() override;
    void LeaveFloorMapEditMode() override;
    void ApplyFloorMapRights() override;
    void FollowSessionEvent(std::uint32_t serverID, std::uint8_t code) override;

    // ---- handlers ----
    void PageChange();
    void ExtraGraphChange();
    void GroupTabChange();
    void RemoveExtraGraph();
    void CloseClick(rtl::TObject* sender = nullptr);
    void Realign() override;

    // ---- the graph pages ----
    void FillClimateGraph(TScadaAppGraph* graph);
    void FillLightGraph(TScadaAppGraph* graph);
    void FillWaterGraph(TScadaAppGraph* graph);
    // The popup of the mode series gains "Edit " and the name of the climate mode parameter.
    void AddEditModeItem(QMenu* popup, TScadaSerie* serie);
    void EditModeClick();
    // The water strategy of a water circuit, when its day strategy runs: the strategy group and
    // the definition of its day-strategy parameter; none otherwise.
    std::pair<TImplScadaGroupItem*, const TDefParameter*> FindStrategyLink(std::uint32_t terminal,
                                                                           TImplScadaGroupItem* group);

private:
    TScadaAppGraph* NewGraph(std::int32_t graphNumber);
    void PrepareGraph(TScadaAppGraph& graph);
    void ShowGraphPage(std::int32_t page);
    void ShowFloorMapPage();
    void ShowAlarmPage();
    void FitMainGraphAboveSecond();
    // The page tabs' texts from their comma text in the current language.
    void ApplyPageNames();
    // Selects the remembered group tab, or the all-groups tab, as the group tabs are shown.
    void ShowGroupTabs(std::int32_t choice, std::int32_t tabCount, std::int32_t tabHeightLess);
    void AddClimateModeSeries(TScadaAppGraph& graph, std::int32_t chamberInstance, std::int32_t& mode);
    void AddDosingSeries(TScadaAppGraph& graph);
    // The group tabs and the floor map show the values as current or greyed.
    void ApplyValuesCurrent();
    TVuskClient* Session() const;
    std::uint32_t Terminal() const;
};

// Installs the factory that the chamber tiles' "Open cell" reaches; called once at start-up.
void RegisterChamberCellView();
