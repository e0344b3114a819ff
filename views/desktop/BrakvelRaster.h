#pragma once
#include "app/core/ViewRegistry.h"
#include "gfx/BrakvelControl.h"

#include <functional>

class TVuskClient;

// What the dashboard needs of the control applications, which lie above the views and install
// themselves at start-up: the raster on which an application lays out its cells, and the climate
// application (singleton 1).

// A control on which an application lays out its cell controls (kind 999).
class TBrakvelRaster : public BrakvelControls::TBrakvelControl {
public:
    static constexpr std::int32_t RasterKind = 999;

    explicit TBrakvelRaster(TBox* owner) : TBrakvelControl(owner) { KindCode = RasterKind; }

    virtual void SetApplication(IViewerSingleton* application) = 0;
    // Null while no application is attached.
    virtual IViewerSingleton* GetApplication() const = 0;
    // Lays the application's cells out in a grid of the raster's cell size within its parent.
    virtual void ArrangeCells() = 0;
};

// Makes a raster under that owner; installed by the control applications.
using TRasterFactory = std::function<TBrakvelRaster*(TBox* owner)>;
void InstallRasterFactory(TRasterFactory factory);
// A new raster, or null while no factory is installed.
TBrakvelRaster* NewBrakvelRaster(TBox* owner);

// The climate application, reached from singleton 1 of the view registry.
class TScadaAppDidevoru : public IViewerSingleton {
public:
    // Keeps the raster for its cells and takes the session's change to on-line or closed.
    virtual void SessionStateChanged(TBrakvelRaster* raster, TVuskClient* session, bool online, bool wantedOnline) = 0;
    // Refreshes the cells of that session.
    virtual void RefreshSession(TVuskClient* session) = 0;
};
