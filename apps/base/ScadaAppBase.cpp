/*
 * Ties an application to one host raster and passes visibility, layout and teardown on to its
 * tiles. SetHost swaps the raster being watched, LayoutControls turns tile cells into pixel bounds
 * on it, and HostGone detaches the tiles when it goes. The constructor subscribes to session
 * events, and the destructor ends that before it drops the answer handlers.
 */
#include "apps/base/ScadaAppBase.h"

#include "apps/base/BaseComponentList.h"
#include "app/core/EventChannels.h"
#include "client/ScadaGroupDragObject.h"
#include "client/VuskClient.h"

#include <algorithm>

namespace {

// Clears the window the control and its child controls found through their owners.
void ForgetHost(BrakvelControls::TBrakvelControl* control)
{
    control->UIHost = nullptr;
    for (BrakvelControls::TBrakvelControl* child : control->Controls)
        ForgetHost(child);
}

} // namespace

TScadaAppBaseTR::TScadaAppBaseTR() : Components(std::make_unique<TBaseComponentList>())
{
    SubscribeEvent(TVuskClient::SessionChannel, &TScadaAppBaseTR::OnSessionEvent, this);
}

TScadaAppBaseTR::~TScadaAppBaseTR()
{
    Components.reset();
    // The remote image objects are their owners' to free.
    while (!PendingImages.empty())
        PendingImages.pop_back();
    GroupDragObject.reset();
    UnsubscribeEvents(this);
    ForgetSeriesSessions();
    if (Host) {
        Host->Unwatch(this);
        // Another application may have taken the raster by now; only this one's own place is
        // cleared.
        if (Host->App() == this)
            Host->SetApp(nullptr);
    }
}

void TScadaAppBaseTR::SetHost(TBrakvelRaster* host)
{
    if (host == Host)
        return;
    if (Host)
        Host->Unwatch(this);
    Host = host;
    if (Host)
        Host->Watch(this);
}

void TScadaAppBaseTR::SetShown(bool shown)
{
    Shown = shown;
    for (int i = 0; i < Components->Count(); ++i)
        Components->GetItem(i)->SetVisible(shown);
}

TRasterGridSize TScadaAppBaseTR::GetGridSize(std::int32_t, std::int32_t)
{
    return {};
}

void TScadaAppBaseTR::Execute(TVuskClient*) {}

void TScadaAppBaseTR::ServerStateChanged(TBrakvelRaster*, TVuskClient*, bool, bool) {}

void TScadaAppBaseTR::ReloadSessionSettings(TVuskClient*) {}

void TScadaAppBaseTR::RefreshSession(TVuskClient*) {}

bool TScadaAppBaseTR::LayoutControls()
{
    if (!Host)
        return false;
    const std::int32_t cw = Host->CellWidth;
    const std::int32_t ch = Host->CellHeight;
    const std::int32_t ox = Host->OriginX;
    const std::int32_t oy = Host->OriginY;
    const std::int32_t g = Host->Gap;
    for (int i = 0; i < Components->Count(); ++i) {
        const TBaseComponentItem* item = Components->GetItem(i);
        if (!item->Control)
            continue;
        const std::int32_t c = item->Col, r = item->Row, w = item->ColSpan, h = item->RowSpan;
        // The left edge lies Gap inside the first cell and the right edge Gap inside the end of
        // the last: with OriginX 0, CellWidth 100, Gap 2, Col 1 and ColSpan 2 that is 102 to 298.
        // An edge at a negative cell moves one pixel further per cell, so Col -1 starts at 2 - 100
        // - 1 = -99.
        item->Control->SetBounds(rtl::TRect{ox + g + c * cw + std::min(c, 0), oy + g + r * ch + std::min(r, 0),
                                            ox - g + (c + w) * cw + std::min(c + w, 0),
                                            oy - g + (r + h) * ch + std::min(r + h, 0)});
    }
    // The bounds are set in either case; an open detail view only turns the result to false.
    return DetailOpen == 0;
}

bool TScadaAppBaseTR::AnyTileShowing() const
{
    for (int i = 0; i < Components->Count(); ++i)
        if (Components->GetItem(i)->IsShowing())
            return true;
    return false;
}

void TScadaAppBaseTR::HostGone(TBrakvelRaster* host)
{
    // A notice from a raster that is no longer the host must not detach the tiles.
    if (host != Host)
        return;
    for (int i = 0; i < Components->Count(); ++i)
        if (BrakvelControls::TBrakvelControl* control = Components->GetItem(i)->Control) {
            control->SetParent(nullptr);
            // Nothing of the tile may reach the raster or its window once they are gone.
            control->OwnerControl = nullptr;
            ForgetHost(control);
        }
    Host->Unwatch(this);
    Host = nullptr;
}
