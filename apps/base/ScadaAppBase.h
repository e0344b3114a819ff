#pragma once
#include "apps/base/SeriesAnswerItem.h"
#include "views/desktop/BrakvelRaster.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class TBaseComponentList;
class TDefParameter;
class TImplScadaGroupItem;
class TScadaConnection;
struct TScadaReply;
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

// An open logged-series request: the latest request of one series, whose answers go to `OnAnswer`.
struct TSeriesRequest {
    // The tag on the wire; its series key names the record.
    std::uint32_t Tag = 0;
    std::int32_t Resolution = 0;
    std::int32_t GroupDefID = 0;
    const TDefParameter* Definition = nullptr;
    TSeriesAnswerHandler OnAnswer;
    // The connection the latest request went to; answers from any other are not this request's.
    TScadaConnection* Session = nullptr;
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

    // ---- logged series of the graphs ----
    // A series tag: the series id in the low 16 bits, the window's generation above it and the top
    // bit set, so that it never equals a tag of the logging client (key x 1024 + block) and a late
    // answer for an earlier window is known as such.
    static constexpr std::uint32_t SeriesTag(std::int32_t id, std::uint32_t generation)
    {
        return 0x80000000u | ((generation & 0x7FFFu) << 16) | (static_cast<std::uint32_t>(id) & 0xFFFFu);
    }
    // The record key of a tag: the series id of a series tag, else the tag itself.
    static constexpr std::uint32_t SeriesKey(std::uint32_t tag) { return (tag & 0x80000000u) ? tag & 0xFFFFu : tag; }

    // The first session the answer handler was registered on.
    TVuskClient* SeriesSession = nullptr;
    std::vector<TSeriesRequest> SeriesRequests;
    // Asks the server for the logged values of one parameter over [start, end] (UTC date-times),
    // the end no later than `present` (UTC: the asking graph's now), at `resolution` points (below
    // 1: 100); the answer reaches `onAnswer`. Dropped for servers below protocol 140 and for
    // groups or parameters not found.
    void RequestLoggedSeries(TVuskClient* session, std::uint32_t terminalId, TSeriesAnswerHandler onAnswer,
                             std::uint32_t tag, double end, double start, std::int32_t resolution, std::uint32_t parID,
                             std::uint16_t instance, std::uint32_t groupDefID, double present);
    // The handler of 'L'15 on every session asked.
    void OnLoggedSeriesAnswer(TScadaConnection* session, TScadaReply* message);
    // Forgets the request of the tag's series; its later answers are ignored.
    void CancelSeriesRequest(std::uint32_t tag);
    // Appends the planned values of the rest of the day from `now` (universal: the asking graph's present)
    // from the day strategy the parameter `definition` of `group` refers to; `width` is not used.
    // True when the strategy runs in a straight line from each value to the next, false when each
    // holds until the next (or none was appended).
    bool BuildStrategyDaySeries(TVuskClient* session, TImplScadaGroupItem* group,
                                std::vector<bkv::parvalue::TParValue3>& values, std::int32_t width,
                                const TDefParameter* definition, rtl::TDateTime now);

private:
    TSeriesRequest* FindSeriesRequest(std::uint32_t tag);
    void ForgetSeriesSessions();
    // A session going away takes its answer handler and its requests with it.
    static void OnSessionEvent(void* data, std::uint32_t source, std::uint8_t channel, std::uint8_t code,
                               std::intptr_t argument);
    // The sessions the answer handler is registered on; unregistered when the application goes.
    std::vector<TScadaConnection*> seriesHandlerSessions;
};
