#pragma once
#include "app/core/ViewRegistry.h"
#include "gfx/BrakvelControl.h"

#include <cstdint>
#include <functional>
#include <vector>

class TBrakvelRaster;
class TVuskClient;

// Columns and rows of grid cells an application asks of its raster; (-1, -1) places nothing.
struct TRasterGridSize {
    std::int32_t Columns = -1;
    std::int32_t Rows = -1;
};

// What the dashboard and its raster drive of a control application (singleton 1). The control
// applications lie above the views and implement it; the dashboard reaches the application
// through the view registry.
class IRasterApp : public IViewerSingleton {
public:
    // Keeps the raster for the tiles and takes the session's change to online or closed.
    virtual void ServerStateChanged(TBrakvelRaster* host, TVuskClient* session, bool online, bool onlineWanted) = 0;
    // Refreshes the tiles of that session.
    virtual void RefreshSession(TVuskClient* session) = 0;
    // The grid the showing tiles need when that many minimum-size cells fit the raster.
    virtual TRasterGridSize GetGridSize(std::int32_t availableColumns, std::int32_t availableRows) = 0;
    // Places the tiles on the raster's cells; false when the raster need not repaint.
    virtual bool LayoutControls() = 0;
    // Applies the raster's show-hidden mode to the tiles.
    virtual void UpdateVisibility() = 0;
    // Whether any tile of the application is showing.
    virtual bool AnyTileShowing() const = 0;
    // The raster is being freed: tiles the application owns must leave it first.
    virtual void HostGone(TBrakvelRaster* host) = 0;
};

// The owner-drawn container in which an application shows its tiles (kind 999): it divides its
// room into square cells, asks the application how many columns and rows the tiles need, takes
// the largest cell size that fits them, centres the grid and has the application place its tiles.
// In detail mode (a chamber opened over the tiles) it simply fills its parent.
class TBrakvelRaster : public BrakvelControls::TBrakvelControl {
public:
    static constexpr std::int32_t RasterKind = 999;

    explicit TBrakvelRaster(TBox* parent = nullptr);
    ~TBrakvelRaster() override;

    std::uint8_t Alignment = 0;
    std::int32_t CellWidth = 0;
    std::int32_t CellHeight = 0;
    std::int32_t AvailableColumns = 0;
    std::int32_t AvailableRows = 0;
    std::int32_t NeededColumns = 0;
    std::int32_t NeededRows = 0;
    std::int32_t OriginX = 0;
    std::int32_t OriginY = 0;
    std::int32_t Gap = 7;
    std::int32_t MaxCellSize = 80;
    std::int32_t MinCellSize = 50;
    bool SquareCells = true;
    bool ShowHidden = false;
    bool Arranging = false;

    void SetApp(IRasterApp* app) { application = app; }
    // An application that keeps this raster as its host before the raster shows it hears when
    // the raster goes, as the shown application does.
    void Watch(IRasterApp* app);
    void Unwatch(IRasterApp* app);
    // Null while no application is attached.
    IRasterApp* App() const { return application; }
    void Realign() override;
    // Recalculates the grid and lets the application place its tiles.
    virtual void Arrange();
    // 1: a detail view covers the tiles and the raster fills its parent; 0: the scrolling grid
    // of tiles, arranged at once. Other values change nothing.
    void SetMode(int mode);
    void ToggleShowHidden();

private:
    IRasterApp* application = nullptr;
    std::vector<IRasterApp*> watchers;
};

// Makes the dashboard's raster under that parent; tests install their own. Without a factory the
// dashboard gets a plain raster.
using TRasterFactory = std::function<TBrakvelRaster*(TBox* parent)>;
void InstallRasterFactory(TRasterFactory factory);
TBrakvelRaster* NewBrakvelRaster(TBox* parent);
