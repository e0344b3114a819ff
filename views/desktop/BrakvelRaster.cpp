/*
 * Lays out an application's tiles as a centred grid of cells and tells the applications that know
 * the raster when it is destroyed. Realign, a return to grid mode and the show-hidden switch all
 * lead to Arrange, which asks the attached application for the grid size, sets cell size and
 * origin, and then has it place the tiles. Without an attached application no grid is laid out.
 */
#include "views/desktop/BrakvelRaster.h"

#include <algorithm>

namespace {

TRasterFactory& Factory()
{
    // Being local, the factory is constructed on first use, so it can be installed during static
    // initialisation too.
    static TRasterFactory factory;
    return factory;
}

} // namespace

TBrakvelRaster::TBrakvelRaster(TBox* parent) : TBrakvelControl(parent)
{
    KindCode = RasterKind;
    SetScrollBars(ui::ssBoth);
}

TBrakvelRaster::~TBrakvelRaster()
{
    if (application)
        application->HostGone(this);
    // The loop runs over a copy, since a watcher may call Unwatch from HostGone. The attached
    // application has been told already and is skipped.
    for (IRasterApp* watcher : std::vector<IRasterApp*>(watchers))
        if (watcher != application)
            watcher->HostGone(this);
}

void TBrakvelRaster::Watch(IRasterApp* app)
{
    if (app && std::find(watchers.begin(), watchers.end(), app) == watchers.end())
        watchers.push_back(app);
}

void TBrakvelRaster::Unwatch(IRasterApp* app)
{
    std::erase(watchers, app);
}

void TBrakvelRaster::Realign()
{
    TBrakvelControl::Realign();
    Arrange();
    UpdateScrollBars();
}

void TBrakvelRaster::Arrange()
{
    // Without scroll bars the raster is in detail mode and has no grid to arrange.
    if (Arranging || ScrollBars == ui::ssNone)
        return;
    const bool inParent = Parent != nullptr;
    std::int32_t w = (inParent ? Parent->GetWidth() : GetWidth()) - 1;
    std::int32_t h = (inParent ? Parent->GetHeight() : GetHeight()) - 1;
    AvailableColumns = w / MinCellSize;
    AvailableRows = h / MinCellSize;
    CellWidth = CellHeight = MaxCellSize;
    if (!application || !application->AnyTileShowing())
        return;
    const TRasterGridSize needed = application->GetGridSize(AvailableColumns, AvailableRows);
    // A parent 401 by 301 gives 8 by 6 available cells. If 4 by 3 are needed, 100 is capped to 80,
    // the grid takes 320 by 240 and starts at 40, 30.
    if (needed.Columns < 1 || needed.Rows < 1)
        return;
    NeededColumns = needed.Columns;
    NeededRows = needed.Rows;
    std::int32_t heightCandidate = 0;
    // Too little room keeps cells at the minimum, so 10 columns of 50 widen a 400 raster to 500.
    if (AvailableColumns < NeededColumns || AvailableRows < NeededRows) {
        CellWidth = std::min(MinCellSize, CellWidth);
        heightCandidate = MinCellSize;
    } else {
        CellWidth = std::min(w / NeededColumns, CellWidth);
        heightCandidate = h / NeededRows;
    }
    CellHeight = std::min(CellHeight, heightCandidate);
    if (SquareCells)
        CellWidth = CellHeight = std::min(CellWidth, CellHeight);
    const std::int32_t totalW = CellWidth * NeededColumns;
    const std::int32_t totalH = CellHeight * NeededRows;
    if (inParent) {
        // Growing the raster realigns it; the flag keeps that from arranging again.
        Arranging = true;
        w = std::max(totalW, w);
        h = std::max(totalH, h);
        SetWidth(w);
        SetHeight(h);
        Arranging = false;
    }
    OriginX = (w - totalW) / 2;
    OriginY = (h - totalH) / 2;
    if (application->LayoutControls())
        Invalidate();
}

void TBrakvelRaster::SetMode(int mode)
{
    if (mode == 1) {
        SetScrollBars(ui::ssNone);
        SetWidth(BoxSizeAuto);
        SetHeight(BoxSizeAuto);
    } else if (mode == 0) {
        SetScrollBars(ui::ssBoth);
        Arrange();
    }
}

void TBrakvelRaster::ToggleShowHidden()
{
    ShowHidden = !ShowHidden;
    if (application)
        application->UpdateVisibility();
    Arrange();
}

void InstallRasterFactory(TRasterFactory factory)
{
    Factory() = std::move(factory);
}

TBrakvelRaster* NewBrakvelRaster(TBox* parent)
{
    return Factory() ? Factory()(parent) : new TBrakvelRaster(parent);
}
