#pragma once
#include "apps/base/ScadaAppBase.h"
#include "foundation/BrakvelTimers.h"

#include <cstdint>
#include <vector>

class IFytoCellView;
class TFytoBaseControl;
class TFytoScadaAlarmImpl;
class TFytoZuzudEdir;
class TScadaGroupImpl;
class TZuzudEdirDidevoru;

// The climate-chamber application (application type 1): every climate chamber of every
// connected server as a tile on the dashboard's raster, with one shared alarm tile. Chamber group
// implementations attach and detach themselves; the dashboard tells it when servers come online
// or close; the core's channels bring rights, language and value changes. Main thread only.
class TScadaAppDidevoru : public TScadaAppBaseTR {
public:
    static constexpr std::int32_t ApplicationType = 1;
    static constexpr std::int32_t ChamberColSpan = 2;
    static constexpr std::int32_t ChamberRowSpan = 5;
    static constexpr std::int32_t AlarmColSpan = 5;
    static constexpr std::int32_t AlarmRowSpan = 3;

    TScadaAppDidevoru();
    ~TScadaAppDidevoru() override;
    // The application while one exists; a chamber that goes asks here, so as not to make one.
    static TScadaAppDidevoru* Instance();

    // Sessions that went offline and whose tiles are still to be hidden, one entry per session.
    std::vector<TVuskClient*> PendingSessions;
    // The chamber's cell view over the tiles; none until a chamber is first opened. A child of the
    // host raster, which frees it.
    IFytoCellView* CellView = nullptr;
    std::int32_t HideTimer = 0;
    // How long the tiles of a closed session stay: a lost link meant to come back, and a server
    // taken offline.
    std::uint32_t LostLinkHideMs = 30000;
    std::uint32_t OfflineHideMs = 5;

    void AttachChamber(TZuzudEdirDidevoru* impl, TVuskClient* session, std::int32_t terminalId);
    // The implementation goes: its tile, item and alarm watch go with it.
    void DetachChamber(TScadaGroupImpl* impl);

    TRasterGridSize GetGridSize(std::int32_t availableColumns, std::int32_t availableRows) override;
    void ServerStateChanged(TBrakvelRaster* host, TVuskClient* session, bool online, bool onlineWanted) override;
    void ReloadSettings() override;
    void ReloadSessionSettings(TVuskClient* session) override;
    void RefreshSession(TVuskClient* session) override;
    void UpdateVisibility() override;
    void HostGone(TBrakvelRaster* host) override;
    void ShowControls(bool show);

    TFytoScadaAlarmImpl* AlarmTile() const;
    TFytoZuzudEdir* ChamberTile(TScadaGroupImpl* impl) const;
    // Orders two tiles by server, site and chamber number.
    static int CompareChamberTiles(const TFytoBaseControl* a, const TFytoBaseControl* b);
    static void OnCoreEvent(void* data, std::uint32_t source, std::uint8_t channel, std::uint8_t code,
                            std::intptr_t argument);

private:
    bool TileVisible(const TFytoBaseControl* tile, bool show, bool needReadySession);
    void HideOfflineTimer(std::int32_t timerID, std::int32_t value, std::int32_t flags);
    TTimerCallback HideCallback() { return TTimerCallback(this, &TScadaAppDidevoru::HideOfflineTimer); }
    void OnRightsChanged();
    void RefreshShowingChambers();
    // After the session became ready or lost its link: the tiles' layout and values both follow.
    void RelayoutShowingChambers();
    // Builds the tiles of ready sessions that waited for their values, and places them.
    void BuildWaitingTiles();
    void ForgetSession(std::uint32_t serverID);
    void SortTiles();
};

// Registers the climate-chamber application (singleton 1) and lets chamber implementations
// attach to it; called once at start-up.
void RegisterClimateChamberApp();
