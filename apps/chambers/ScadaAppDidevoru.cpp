/*
 * Runs the climate chamber overview: one tile per attached chamber and one alarm tile they share,
 * all kept as keyed items in Components. The hooks registered at the end add and remove chambers,
 * while the raster's calls and the core events build, refresh, show and hide the tiles. A closed
 * session goes into PendingSessions, and its tiles are hidden when the hide timer fires unless the
 * session is back by then. GetGridSize places chambers in list order, so the list is sorted before
 * the raster arranges them. DetailOpen and CellView track the detail view that takes the tiles'
 * place.
 */
#include "apps/chambers/ScadaAppDidevoru.h"

#include "app/core/EventChannels.h"
#include "apps/base/AppLookups.h"
#include "apps/base/BaseComponentList.h"
#include "apps/chambers/FytoCellViewSeam.h"
#include "apps/chambers/FytoScadaAlarmImpl.h"
#include "apps/chambers/FytoZuzudEdir.h"
#include "client/SessionUsable.h"
#include "client/VuskClient.h"
#include "client/ZuzudEdirDidevoru.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr std::int32_t HideTimerValue = 1;
constexpr std::uint8_t ApplicationChannel = 1;
constexpr std::uint8_t SessionChannel = 2;
// The same numbers mean different things on the two channels: 1 is a language change on the
// application channel but new values on the session channel. A code must therefore be tested
// together with its channel.
constexpr std::uint8_t LanguageCode = 1;
constexpr std::uint8_t RightsCode = 2;
constexpr std::uint8_t ValuesCode = 1;
constexpr std::uint8_t ReadyCode = 2;
constexpr std::uint8_t LinkClosedCode = 3;

TScadaAppDidevoru*& LiveInstance()
{
    // Returned by reference so that the constructor and destructor can set it as well as read it.
    static TScadaAppDidevoru* instance = nullptr;
    return instance;
}

TFytoBaseControl* TileOf(const TBaseComponentItem* item)
{
    // Gives null when the item has no control or one of another class, so callers test the result
    // before using it.
    return dynamic_cast<TFytoBaseControl*>(item->Control);
}

// x when above 4, else 5: the grid is at least as wide as the alarm tile.
double AtLeastFive(double x)
{
    // Chamber columns are 2 cells wide, so one or two of them (2 or 4 cells) widen to 5, while
    // three (6 cells) stay as they are.
    return x > 4 ? x : 5;
}

} // namespace

TScadaAppDidevoru::TScadaAppDidevoru()
{
    SubscribeEvent(SessionChannel, &TScadaAppDidevoru::OnCoreEvent, this);
    SubscribeEvent(ApplicationChannel, &TScadaAppDidevoru::OnCoreEvent, this);
    LiveInstance() = this;
}

TScadaAppDidevoru::~TScadaAppDidevoru()
{
    // Cleared only if it still names this object, so a newer instance stays reachable. Doing it
    // first means a detach hook called during the teardown finds no application.
    if (LiveInstance() == this)
        LiveInstance() = nullptr;
    // Timer and events go before the view and the tiles, since their handlers walk both.
    TBrakvelTimers::StopTimers(HideCallback());
    UnsubscribeEvents(this);
    // The view reaches this application through its graphs: it goes with it, not with the raster.
    if (CellView)
        delete CellView->Control();
    CellView = nullptr;
    // The tiles go first: the alarm tile's watch records and the chamber tiles' observers leave
    // their sessions while this application is still whole.
    Components.reset();
}

TScadaAppDidevoru* TScadaAppDidevoru::Instance()
{
    return LiveInstance();
}

TFytoScadaAlarmImpl* TScadaAppDidevoru::AlarmTile() const
{
    const TBaseComponentItem* item = Components ? Components->FindByKey(TBaseComponentItem::AlarmTileKey) : nullptr;
    return item ? dynamic_cast<TFytoScadaAlarmImpl*>(item->Control) : nullptr;
}

TFytoZuzudEdir* TScadaAppDidevoru::ChamberTile(TScadaGroupImpl* impl) const
{
    const TBaseComponentItem* item = Components ? Components->FindByKey(reinterpret_cast<std::intptr_t>(impl)) : nullptr;
    return item ? dynamic_cast<TFytoZuzudEdir*>(item->Control) : nullptr;
}

// Can be called again for the same chamber: its tile is made only once, and the alarm tile comes
// with the first chamber. The new tile is not built or shown here; ServerStateChanged or
// BuildWaitingTiles does that later.
void TScadaAppDidevoru::AttachChamber(TZuzudEdirDidevoru* impl, TVuskClient* session, std::int32_t terminalId)
{
    if (!Components)
        return;
    // The key is the address of the TScadaGroupImpl base. DetachChamber and ChamberTile get only
    // that base pointer, and a derived pointer can hold another address, so the cast must come
    // before the conversion to a number.
    const auto key = reinterpret_cast<std::intptr_t>(static_cast<TScadaGroupImpl*>(impl));
    if (!Components->FindByKey(key)) {
        auto item = std::make_unique<TBaseComponentItem>(key, new TFytoZuzudEdir(this, terminalId, session, impl));
        item->ColSpan = ChamberColSpan;
        item->RowSpan = ChamberRowSpan;
        Components->Add(std::move(item));
    }
    if (!Components->FindByKey(TBaseComponentItem::AlarmTileKey)) {
        auto item = std::make_unique<TBaseComponentItem>(TBaseComponentItem::AlarmTileKey, new TFytoScadaAlarmImpl(this));
        item->ColSpan = AlarmColSpan;
        item->RowSpan = AlarmRowSpan;
        Components->Add(std::move(item));
    }
    AlarmTile()->AddChamber(impl, session, terminalId);
}

void TScadaAppDidevoru::DetachChamber(TScadaGroupImpl* impl)
{
    if (!Components)
        return;
    // The alarm tile lets go of the chamber before the chamber's own item is removed. It stays in
    // the list itself, even after the last chamber has left.
    if (TFytoScadaAlarmImpl* alarms = AlarmTile())
        alarms->RemoveChamber(impl);
    if (Components->Remove(reinterpret_cast<std::intptr_t>(impl)) && Host)
        Host->Arrange();
}

// Tries the chambers in rows below the alarm tile and then to its right, and keeps the arrangement
// with the largest cell, the smaller of width per column and height per row. Example: 4 chambers
// on 20 by 12. One row below the alarm tile gives min(20/8, 12/8) = 1.5, two rows give 12/13, and
// one row to its right gives min(20/13, 12/5) = 1.54, which wins. The chambers then start at
// columns 5, 7, 9 and 11, and the result is 13 by 5.
TRasterGridSize TScadaAppDidevoru::GetGridSize(std::int32_t availableColumns, std::int32_t availableRows)
{
    std::vector<TBaseComponentItem*> chambers;
    for (int i = 0; i < Components->Count(); ++i) {
        TBaseComponentItem* item = Components->GetItem(i);
        if (!item->IsShowing())
            continue;
        if (item->Key == TBaseComponentItem::AlarmTileKey) {
            // The alarm tile keeps the top left cell in both arrangements; only the chambers move
            // around it.
            item->Col = item->Row = 0;
        } else {
            item->Col = 2 * static_cast<std::int32_t>(chambers.size());
            item->Row = 3;
            chambers.push_back(item);
        }
    }
    const auto n = static_cast<std::int32_t>(chambers.size());
    if (n == 0)
        return {0, 0};
    const double w = availableColumns;
    const double h = availableRows;
    // The 8 rows are 3 for the alarm tile and 5 for one row of chambers.
    double best = std::min(w / AtLeastFive(2.0 * n), h / 8);
    std::int32_t rows = 1;
    std::int32_t columns = n;
    bool alarmLeft = false;
    // Rounds to the nearest row count instead of down: 12 rows give 9/5 = 1.8, so two chamber rows
    // are tried although they need 13.
    const std::int32_t topRows = std::max(1, static_cast<std::int32_t>(std::floor((h - 3) / 5 + 0.5)));
    for (std::int32_t r = 2; r <= topRows; ++r) {
        const auto c = static_cast<std::int32_t>(std::ceil(static_cast<double>(n) / r));
        const double size = std::min(w / AtLeastFive(2.0 * c), h / (5.0 * r + 3));
        // On a tie the arrangement with more rows wins here. The loop below asks for a strictly
        // larger cell, so a tie there leaves the alarm tile on top.
        if (size >= best) {
            best = size;
            rows = r;
            columns = c;
        }
    }
    const std::int32_t leftRows = std::max(1, availableRows / 5);
    for (std::int32_t r = 1; r <= leftRows; ++r) {
        const auto c = static_cast<std::int32_t>(std::ceil(static_cast<double>(n) / r));
        const double size = std::min(w / (2.0 * c + 5), h / (5.0 * r));
        if (size > best) {
            best = size;
            rows = r;
            columns = c;
            alarmLeft = true;
        }
    }
    const std::int32_t x0 = alarmLeft ? 5 : 0;
    const std::int32_t y0 = alarmLeft ? 0 : 3;
    for (std::int32_t k = 0; k < n; ++k) {
        // Fills row by row: with 3 columns below the alarm tile, k = 4 lands at column 2, row 8.
        chambers[static_cast<std::size_t>(k)]->Col = x0 + 2 * (k % columns);
        chambers[static_cast<std::size_t>(k)]->Row = y0 + 5 * (k / columns);
    }
    return {static_cast<std::int32_t>(AtLeastFive(x0 + 2.0 * columns)), 5 * rows + y0};
}

bool TScadaAppDidevoru::TileVisible(const TFytoBaseControl* tile, bool show, bool needReadySession)
{
    if (!show || !tile->HasContent)
        return false;
    const bool alarmTile = dynamic_cast<const TFytoScadaAlarmImpl*>(tile) != nullptr;
    // The alarm tile is exempt because it gathers chambers of several sessions, so no single
    // session can decide for it.
    if (needReadySession && !alarmTile && !IsSessionReady(this, tile->Session))
        return false;
    // The raster's ShowHidden overrides the user's hiding, but not the checks above.
    return (Host && Host->ShowHidden) || !tile->HiddenByUser;
}

// Swaps the tiles and the cell view: showing one hides the other. Unlike UpdateVisibility, it also
// leaves out chambers whose session is not ready.
void TScadaAppDidevoru::ShowControls(bool show)
{
    for (int i = 0; i < Components->Count(); ++i)
        if (TFytoBaseControl* tile = TileOf(Components->GetItem(i)))
            tile->SetShown(TileVisible(tile, show, true));
    if (CellView)
        CellView->Control()->SetVisible(!show);
}

void TScadaAppDidevoru::HostGone(TBrakvelRaster* host)
{
    // The raster frees the cell view with its children.
    if (host == Host)
        CellView = nullptr;
    TScadaAppBaseTR::HostGone(host);
}

void TScadaAppDidevoru::UpdateVisibility()
{
    // Session readiness is not asked for here, so a tile whose link has just dropped is not hidden
    // before the timer has run.
    for (int i = 0; i < Components->Count(); ++i)
        if (TFytoBaseControl* tile = TileOf(Components->GetItem(i)))
            tile->SetShown(TileVisible(tile, DetailOpen == 0, false));
}

void TScadaAppDidevoru::ServerStateChanged(TBrakvelRaster* host, TVuskClient* session, bool online, bool onlineWanted)
{
    SetHost(host);
    // The hide timer is not stopped when a session returns. It finds the session no longer pending
    // and leaves its tiles alone.
    if (online) {
        // A session closed more than once before it returned is listed as often: all entries go.
        std::erase(PendingSessions, session);
        for (int i = 0; i < Components->Count(); ++i)
            if (TFytoBaseControl* tile = TileOf(Components->GetItem(i)))
                tile->Build(host);
        for (int i = 0; i < Components->Count(); ++i) {
            TFytoBaseControl* tile = TileOf(Components->GetItem(i));
            // Tiles without a session belong to no single server and are shown again with
            // whichever comes online.
            if (tile && (tile->Session == session || !tile->Session))
                tile->SetShown(TileVisible(tile, DetailOpen == 0, false));
        }
        SortTiles();
        return;
    }
    PendingSessions.push_back(session);
    const bool shownSession = CellView && CellView->ShownChamber() && CellView->ShownChamber()->Session == session;
    // The floor map's edit mode ends with the login, also when the cell was closed before.
    if (shownSession)
        CellView->LeaveFloorMapEditMode();
    if (DetailOpen == 1 && shownSession) {
        DetailOpen = 0;
        ShowControls(true);
        if (Host)
            Host->SetMode(0);
    }
    // One timer serves all pending sessions, so a further loss restarts the wait for those already
    // listed.
    if (HideTimer != 0)
        TBrakvelTimers::StopTimerByID(HideTimer);
    HideTimer = TBrakvelTimers::StartTimer(onlineWanted ? LostLinkHideMs : OfflineHideMs, HideTimerValue, 0,
                                           HideCallback());
}

void TScadaAppDidevoru::SortTiles()
{
    Components->Sort([](const TBaseComponentItem* a, const TBaseComponentItem* b) {
        // The comparison gives -1, 0 or 1 and accepts the null that TileOf may return.
        return CompareChamberTiles(TileOf(a), TileOf(b));
    });
}

void TScadaAppDidevoru::HideOfflineTimer(std::int32_t timerID, std::int32_t value, std::int32_t)
{
    if (value != HideTimerValue)
        return;
    TBrakvelTimers::StopTimerByID(timerID);
    // A newer timer may have been started since; its ID must not be lost.
    if (HideTimer == timerID)
        HideTimer = 0;
    TBaseComponentItem* alarmItem = Components->FindByKey(TBaseComponentItem::AlarmTileKey);
    // Counts the items that keep the alarm tile on screen. With two chambers on a closed session
    // and one on a live session it ends at 1 and the alarm tile stays; once both sessions are
    // pending it is 0 and the alarm tile goes too. PendingSessions is not emptied here: an entry
    // stays until its session returns or is destroyed.
    int others = 0;
    for (int i = 0; i < Components->Count(); ++i) {
        TBaseComponentItem* item = Components->GetItem(i);
        const TFytoBaseControl* tile = TileOf(item);
        const bool pending = tile && tile->Session &&
                             std::find(PendingSessions.begin(), PendingSessions.end(), tile->Session) !=
                                 PendingSessions.end();
        if (pending)
            item->SetVisible(false);
        else if (item != alarmItem)
            ++others;
    }
    if (alarmItem && others == 0)
        alarmItem->SetVisible(false);
    if (Host)
        Host->Realign();
}

// Orders by server, then site, then chamber number. The alarm tile and null have all keys 0, so
// they come before chambers with positive numbers.
int TScadaAppDidevoru::CompareChamberTiles(const TFytoBaseControl* a, const TFytoBaseControl* b)
{
    struct TKeys {
        std::int32_t Server = 0, Site = 0, Chamber = 0;
    };
    const auto keysOf = [](const TFytoBaseControl* tile) {
        TKeys keys;
        // The const is cast away because SiteID is not a const method: it looks the site up on
        // demand.
        auto* chamber = const_cast<TFytoZuzudEdir*>(dynamic_cast<const TFytoZuzudEdir*>(tile));
        if (!chamber)
            return keys;
        keys.Server = chamber->Session ? chamber->Session->ServerID() : 0;
        keys.Site = chamber->SiteID();
        keys.Chamber = chamber->ChamberNumber;
        return keys;
    };
    const TKeys ka = keysOf(a), kb = keysOf(b);
    // The first differing key decides: 1, 2, 5 comes before 1, 3, 1 because of the site, and the
    // chamber numbers are not compared. Comparing instead of subtracting cannot overflow.
    for (const auto& [x, y] : {std::pair{ka.Server, kb.Server}, {ka.Site, kb.Site}, {ka.Chamber, kb.Chamber}})
        if (x != y)
            return x < y ? -1 : 1;
    return 0;
}

void TScadaAppDidevoru::ReloadSettings()
{
    if (!Host)
        return;
    for (int i = 0; i < Components->Count(); ++i)
        if (TFytoBaseControl* tile = TileOf(Components->GetItem(i)))
            tile->ReloadSettings();
}

void TScadaAppDidevoru::ReloadSessionSettings(TVuskClient* session)
{
    if (!Host)
        return;
    // Takes exact matches only, whereas RefreshSession also includes tiles without a session.
    for (int i = 0; i < Components->Count(); ++i)
        if (TFytoBaseControl* tile = TileOf(Components->GetItem(i)); tile && tile->Session == session)
            tile->ReloadSettings();
}

void TScadaAppDidevoru::RefreshSession(TVuskClient* session)
{
    if (!Host)
        return;
    for (int i = 0; i < Components->Count(); ++i)
        if (TFytoBaseControl* tile = TileOf(Components->GetItem(i)); tile && (tile->Session == session || !tile->Session))
            tile->Refresh();
}

void TScadaAppDidevoru::RefreshShowingChambers()
{
    for (int i = 0; i < Components->Count(); ++i) {
        TBaseComponentItem* item = Components->GetItem(i);
        if (auto* chamber = dynamic_cast<TFytoZuzudEdir*>(item->Control); chamber && item->IsShowing())
            chamber->Refresh();
    }
}

void TScadaAppDidevoru::RelayoutShowingChambers()
{
    for (int i = 0; i < Components->Count(); ++i) {
        TBaseComponentItem* item = Components->GetItem(i);
        if (auto* chamber = dynamic_cast<TFytoZuzudEdir*>(item->Control); chamber && item->IsShowing()) {
            chamber->Realign();
            chamber->Refresh();
        }
    }
}

// Runs on each values event, so it skips built tiles and leaves the raster alone when nothing new
// was built.
void TScadaAppDidevoru::BuildWaitingTiles()
{
    if (!Host)
        return;
    bool built = false;
    for (int i = 0; i < Components->Count(); ++i) {
        auto* chamber = dynamic_cast<TFytoZuzudEdir*>(Components->GetItem(i)->Control);
        if (!chamber || chamber->IsBuilt() || !IsSessionReady(this, chamber->Session))
            continue;
        chamber->Build(Host);
        // Build may decline while the chamber's values are still missing; the tile then waits for
        // the next event.
        if (!chamber->IsBuilt())
            continue;
        chamber->SetShown(TileVisible(chamber, DetailOpen == 0, false));
        // The alarm tile may have been hidden while there was no chamber to show, so its
        // visibility is worked out again too.
        if (TFytoScadaAlarmImpl* alarms = AlarmTile())
            alarms->SetShown(TileVisible(alarms, DetailOpen == 0, false));
        built = true;
    }
    if (!built)
        return;
    SortTiles();
    Host->Arrange();
}

void TScadaAppDidevoru::OnRightsChanged()
{
    for (int i = 0; i < Components->Count(); ++i)
        if (auto* chamber = dynamic_cast<TFytoZuzudEdir*>(Components->GetItem(i)->Control))
            chamber->UpdateRights();
    if (CellView) {
        TFytoZuzudEdir* shown = CellView->ShownChamber();
        // This can hide the cell view but not bring it up: the last condition is false for a view
        // that is not showing, even if the user has the level again.
        CellView->Control()->SetVisible(shown && HasUserLevel10(this, shown->Session) &&
                                        BrakvelControls::TBrakvelControl::IsShowing(CellView->Control()));
        CellView->ApplyFloorMapRights();
    }
    if (Host)
        Host->Arrange();
}

void TScadaAppDidevoru::ForgetSession(std::uint32_t serverID)
{
    // The event names a server, not a session object, so entries are matched by server ID. A stale
    // pointer left here could later match a new session at the same address, and the timer would
    // hide its tiles.
    std::erase_if(PendingSessions,
                  [serverID](TVuskClient* s) { return static_cast<std::uint32_t>(s->ServerID()) == serverID; });
}

void TScadaAppDidevoru::OnCoreEvent(void* data, std::uint32_t source, std::uint8_t channel, std::uint8_t code,
                                    std::intptr_t)
{
    // The data pointer is the application given to SubscribeEvent.
    auto* app = static_cast<TScadaAppDidevoru*>(data);
    if (channel == ApplicationChannel && code == RightsCode) {
        app->OnRightsChanged();
    } else if (channel == ApplicationChannel && code == LanguageCode) {
        app->RefreshShowingChambers();
        if (TFytoScadaAlarmImpl* alarms = app->AlarmTile())
            alarms->Invalidate();
        if (app->CellView)
            app->CellView->Retranslate();
    } else if (channel == SessionChannel && code == ValuesCode) {
        // Building comes first so that tiles made by this event are refreshed with the others.
        app->BuildWaitingTiles();
        // These two codes are tested before ChangesSessionUsable, so they get the full relayout
        // even if that test would accept them as well.
        app->RefreshShowingChambers();
    } else if (channel == SessionChannel && (code == ReadyCode || code == LinkClosedCode)) {
        // The tiles lay out and show their values anew: a lost link must not leave them looking live.
        app->RelayoutShowingChambers();
        if (app->CellView)
            app->CellView->FollowSessionEvent(source, code);
    } else if (channel == SessionChannel && ChangesSessionUsable(code)) {
        // Unsure values grey on the tiles as in the cell view, and take the normal look once proved.
        app->RefreshShowingChambers();
        if (app->CellView)
            app->CellView->FollowSessionEvent(source, code);
    } else if (channel == SessionChannel && code == TVuskClient::SessionDestroyedCode) {
        app->ForgetSession(source);
    }
}

void RegisterClimateChamberApp()
{
    RegisterViewerSingleton(TScadaAppDidevoru::ApplicationType, [] { return std::make_unique<TScadaAppDidevoru>(); });
    TClimateChamberHooks hooks;
    hooks.Attach = [](TScadaGroupImpl* implementation, TScadaConnection* connection, std::uint32_t terminal) {
        auto* session = dynamic_cast<TVuskClient*>(connection);
        auto* chamber = dynamic_cast<TZuzudEdirDidevoru*>(implementation);
        auto* app = dynamic_cast<TScadaAppDidevoru*>(GetViewerSingleton(TScadaAppDidevoru::ApplicationType));
        // If any of the three casts fails, the call is ignored: groups of other kinds and
        // connections of other classes get no tile.
        if (session && chamber && app)
            app->AttachChamber(chamber, session, static_cast<std::int32_t>(terminal));
    };
    // Only an application that exists has anything to forget.
    hooks.Detach = [](TScadaGroupImpl* implementation) {
        if (TScadaAppDidevoru* app = TScadaAppDidevoru::Instance())
            app->DetachChamber(implementation);
    };
    SetClimateChamberHooks(std::move(hooks));
}
