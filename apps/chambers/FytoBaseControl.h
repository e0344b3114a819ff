#pragma once
#include "gfx/BrakvelControl.h"

class TScadaAppDidevoru;
class TVuskClient;

// The common base of the climate-chamber application's tiles: what the application reads to
// decide visibility and grouping, and the operations through which it drives every tile alike.
class TFytoBaseControl : public BrakvelControls::TBrakvelControl {
public:
    TFytoBaseControl(TScadaAppDidevoru* app, TVuskClient* session) : App(app), Session(session) {}

    TScadaAppDidevoru* App = nullptr;
    // None for the alarm tile, which serves every session.
    TVuskClient* Session = nullptr;
    bool HasContent = true;
    bool HiddenByUser = false;

    virtual void SetShown(bool shown) { SetVisible(shown); }
    // Creates the tile's children under the host raster.
    virtual void Build(BrakvelControls::TBrakvelControl* parent) { (void)parent; }
    virtual void ReloadSettings() {}
    virtual void Refresh() {}
};
