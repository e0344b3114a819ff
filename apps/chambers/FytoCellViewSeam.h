#pragma once
#include <cstdint>
#include <functional>

class TFytoZuzudEdir;
class TScadaAppDidevoru;
namespace BrakvelControls {
class TBrakvelControl;
}

// What the climate-chamber application asks of the chamber's cell view. The view hosts the
// graphs, which are built on top of this library, so it is made through a factory that its own
// library installs at start-up.
class IFytoCellView {
public:
    virtual ~IFytoCellView() = default;
    // The view as a control of the host raster's tree (which frees it).
    virtual BrakvelControls::TBrakvelControl* Control() = 0;
    virtual void ShowChamber(TFytoZuzudEdir* chamber) = 0;
    // The chamber tile shown; none before the first.
    virtual TFytoZuzudEdir* ShownChamber() const = 0;
    virtual void Retranslate() = 0;
    // The floor-map page, when made, closes its editors and hides its resizer.
    virtual void EndFloorMapEdit() = 0;
    // The floor-map page, when made, also leaves its edit mode: the login that switched it on ended.
    virtual void LeaveFloorMapEditMode() = 0;
    // The floor-map page, when made, follows the user's rights.
    virtual void ApplyFloorMapRights() = 0;
    // A server event of the session `serverID`: a lost link greys the chamber's values, a ready
    // session shows them as current again.
    virtual void FollowSessionEvent(std::uint32_t serverID, std::uint8_t code) = 0;
};

// Makes the cell view under the host raster; none installed: "Open cell" leaves the tiles.
using TCellViewFactory = std::function<IFytoCellView*(TScadaAppDidevoru* app, BrakvelControls::TBrakvelControl* parent)>;
void InstallCellViewFactory(TCellViewFactory factory);
IFytoCellView* NewCellView(TScadaAppDidevoru* app, BrakvelControls::TBrakvelControl* parent);

// The floor-map page of the cell view, made on its first showing as a child of the view's content
// area, which frees it (the page object is its control or lives as long). The floor map installs
// its factory; without one the page shows nothing.
class IFytoCellFloorMap {
public:
    virtual ~IFytoCellFloorMap() = default;
    virtual BrakvelControls::TBrakvelControl* Control() = 0;
    virtual void LoadChamber(TFytoZuzudEdir* chamber) = 0;
    virtual void EndEditMode() = 0;
    virtual void LeaveEditMode() = 0;
    virtual void ApplyTexts() = 0;
    virtual void ApplyRights() = 0;
    // Whether the chamber's values are current; they are greyed while they are not.
    virtual void ShowValuesCurrent(bool current) = 0;
};

using TCellFloorMapFactory = std::function<IFytoCellFloorMap*(BrakvelControls::TBrakvelControl* contentArea,
                                                              TScadaAppDidevoru* app, IFytoCellView* view)>;
void InstallCellFloorMapFactory(TCellFloorMapFactory factory);
IFytoCellFloorMap* NewCellFloorMap(BrakvelControls::TBrakvelControl* contentArea, TScadaAppDidevoru* app,
                                   IFytoCellView* view);

// The alarm overview of the cell view's alarm page, made on its first showing as a child of the
// view's content area; without a factory the page shows nothing.
using TCellAlarmOverviewFactory = std::function<BrakvelControls::TBrakvelControl*(
    BrakvelControls::TBrakvelControl* contentArea, IFytoCellView* view, TScadaAppDidevoru* app)>;
void InstallCellAlarmOverviewFactory(TCellAlarmOverviewFactory factory);
BrakvelControls::TBrakvelControl* NewCellAlarmOverview(BrakvelControls::TBrakvelControl* contentArea,
                                                       IFytoCellView* view, TScadaAppDidevoru* app);
