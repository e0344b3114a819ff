#pragma once
#include "views/desktop/BrakvelRaster.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class TBaseComponentList;
class TRemoteBlobObject;
class TRemoteGdiImageObject;
class TScadaGroupDragObject;
namespace bkv::controls {
class TBrakvelImage;
}

// A remote image requested or uploaded for an image control and not yet arrived, with the change
// handler to give its object back once it has.
struct TPendingImage {
    bkv::controls::TBrakvelImage* Target = nullptr;
    TRemoteGdiImageObject* Source = nullptr;
    std::function<void(TRemoteBlobObject*)> SavedHandler;
};

// The common part of the non-visual control applications (climate chambers, holidays): one
// instance per application type from the view registry, the tiles it shows on a host raster, and
// the operations through which the dashboard, the explorer and the raster drive it. Main thread
// only.
class TScadaAppBaseTR : public IRasterApp {
public:
    TScadaAppBaseTR();
    ~TScadaAppBaseTR() override;
    TScadaAppBaseTR(const TScadaAppBaseTR&) = delete;
    TScadaAppBaseTR& operator=(const TScadaAppBaseTR&) = delete;

    // The drag object of the last group opened in the desktop.
    std::unique_ptr<TScadaGroupDragObject> GroupDragObject;
    std::vector<std::unique_ptr<TPendingImage>> PendingImages;
    bool Shown = false;
    std::unique_ptr<TBaseComponentList> Components;
    // 1 while a detail view covers the raster.
    std::int32_t DetailOpen = 0;
    TBrakvelRaster* Host = nullptr;

    virtual void SetShown(bool shown);
    TRasterGridSize GetGridSize(std::int32_t availableColumns, std::int32_t availableRows) override;
    void Execute(TVuskClient* session) override;
    void ServerStateChanged(TBrakvelRaster* host, TVuskClient* session, bool online, bool onlineWanted) override;
    // Sets each tile's bounds from its cells, less the raster's gap on every side.
    bool LayoutControls() override;
    virtual void ReloadSettings() {}
    virtual void ReloadSessionSettings(TVuskClient* session);
    void RefreshSession(TVuskClient* session) override;
    void UpdateVisibility() override {}
    bool AnyTileShowing() const override;
    // The raster goes: its tiles leave it before it frees its children, as the application owns them.
    void HostGone(TBrakvelRaster* host) override;
    // Keeps the raster as the tiles' host and hears when it goes.
    void SetHost(TBrakvelRaster* host);
};
