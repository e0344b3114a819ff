// The climate-chamber application on the dashboard: 100 chamber tiles on 4 sessions. A value
// notification refreshes every showing tile; the raster arranges all 100.
#include "bench/ExplorerBenchMain.h"
#include "app/core/EventChannels.h"
#include "apps/base/BaseComponentList.h"
#include "apps/chambers/FytoZuzudEdir.h"
#include "apps/chambers/ScadaAppDidevoru.h"
#include "client/ImplScadaGroupsList.h"
#include "client/ScadaClientParameters.h"
#include "client/TerminalDeviceData.h"
#include "client/TerminalsList.h"
#include "client/VuskClient.h"
#include "client/VuskClientCanTerminals.h"
#include "client/ZuzudEdirDidevoru.h"
#include "gfx/SharedFonts.h"
#include "localdb/SysDB.h"
#include "views/desktop/BrakvelRaster.h"

#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <memory>

namespace {

// Sets up the chamber application with four sessions on one raster and times two things on the
// finished whole: an event notification and the arranging of the tiles. The fixture is built once,
// in a fixed order: fonts and definitions database, application, raster, sessions with their
// chambers, then the state changes, the arranging and the refresh. The benchmarks repeat one call
// on this shared state and read their counters after the loop.
constexpr int Sessions = 4;
constexpr int ChambersPerSession = 25;
constexpr std::uint32_t ChamberDefinition = 462;
constexpr std::uint32_t LightDefinition = 941;

using bkv::parvalue::TParValue3;

// As the value handler stores it: bound to its definition, temperatures with their quantity.
void SetValue(TImplScadaGroupItem* group, std::uint32_t parID, unsigned type, double value, std::uint16_t quantity = 0)
{
    // The item is found or added, so a repeated parameter is overwritten. Normalizing comes last
    // because it works on the value just stored.
    TScadaParDataItem* item = group->Values->GetOrAddItem(parID);
    TParValue3::create_from_double(type, quantity, 0, &item->Value, 1, 1.0, value);
    group->NormalizeParValue(item);
}

// Sessions without a server whose replicas hold one chamber and its lamps per terminal, with the
// sample definitions bound, made ready and online.
struct TChamberInstallation {
    TChamberInstallation()
    {
        CreateSharedFonts();
        // The run works on a copy in a temporary folder, so the source database stays as it is.
        // QFile::copy takes over the permissions of the source, so the copy of a read-only file
        // has to be made writable before it is opened.
        QFile::copy(QStringLiteral(ZUR_SYSDB_FILE), folder.filePath("sysDB.sqlite"));
        QFile::setPermissions(folder.filePath("sysDB.sqlite"), QFile::ReadOwner | QFile::WriteOwner);
        sysDB = std::make_unique<TSysDB>(true, folder.filePath("sysDB.sqlite"));
        RegisterClimateChamberApp();
        // The lookup relies on the registration one line earlier. The pointer is borrowed: the
        // destructor gives the application up through FreeViewerSingleton, not with delete.
        app = dynamic_cast<TScadaAppDidevoru*>(GetViewerSingleton(TScadaAppDidevoru::ApplicationType));
        root.SetBounds(rtl::TRect{0, 0, 1920, 1080});
        raster = new TBrakvelRaster(&root);
        for (int s = 0; s < Sessions; ++s) {
            auto session = std::make_unique<TVuskClient>();
            session->SetServerID(100 + s);
            // Takes the session by reference before it moves into the vector. Moving the
            // unique_ptr leaves the session at its address, so pointers to it taken in AddChambers
            // remain valid.
            AddChambers(*session);
            sessions.push_back(std::move(session));
        }
        // The sessions are reported online once all four exist and before the raster gets the
        // application. The refresh comes last, after the tiles have been arranged.
        for (const auto& session : sessions)
            app->ServerStateChanged(raster, session.get(), true, true);
        raster->SetApp(app);
        raster->Arrange();
        for (const auto& session : sessions)
            app->RefreshSession(session.get());
    }
    // Detaches the raster before the application is freed, so the raster is not left with a
    // pointer to it, and lets the sessions go after the application that was told about them.
    ~TChamberInstallation()
    {
        raster->SetApp(nullptr);
        FreeViewerSingleton(TScadaAppDidevoru::ApplicationType);
        sessions.clear();
    }

    // Fills the terminal list first and then gives each terminal its two groups, 10 for the
    // chamber and 11 for the lamps.
    void AddChambers(TVuskClient& session)
    {
        TVuskClientCanTerminals* terminals = TVuskClientCanTerminals::Of(&session);
        for (int t = 1; t <= ChambersPerSession; ++t) {
            TTerminalDeviceData* terminal = terminals->CreateItem();
            terminal->ID = DeviceKey(static_cast<std::uint32_t>(t), TerminalAddress);
            terminal->TerminalID = static_cast<std::uint16_t>(t);
            terminal->Name = QStringLiteral("Kas %1").arg(t);
            terminal->Online = true;
            terminals->InsertSorted(terminal);
        }
        // No server answers here, so the marks for a valid terminal list, received values and a
        // working link are set by hand.
        session.Terminals->Valid = true;
        session.ParametersClient->ValuesReceived = true;
        session.LinkUp = true;
        for (int t = 1; t <= ChambersPerSession; ++t) {
            const auto terminal = static_cast<std::uint32_t>(t);
            TImplScadaGroupsList* list = session.ParametersClient->GetOrCreateTerminalGroups(terminal);
            TImplScadaGroupItem* chamber = list->GetOrAddServerGroup(terminal, 10, 0);
            TImplScadaGroupItem* light = list->GetOrAddServerGroup(terminal, 11, 0);
            // Both groups get their definition and its parameters here, ahead of the SetValue
            // calls below, because each of those ends with NormalizeParValue on the group.
            for (auto [group, definition] : {std::pair{chamber, ChamberDefinition}, {light, LightDefinition}}) {
                group->Kind = 1;
                group->GroupDefID = definition;
                group->InstanceNumber = 1;
                group->DefParameters = session.ParametersClient->GetDefinitionParameters(definition, 0x00640000);
            }
            chamber->Name = QStringLiteral("Cel %1").arg(t);
            SetValue(chamber, 0, 5, 1);
            // The temperature differs per chamber, from 21.6 for terminal 1 to 24.0 for terminal
            // 25.
            SetValue(chamber, 1, 26, 21.5 + t * 0.1, 43);
            SetValue(chamber, 3, 5, 70);
            SetValue(chamber, 30, 5, 0);
            SetValue(chamber, 51, 5, t);
            SetValue(light, 0, 5, 1);
            SetValue(light, 1, 5, 55);
            SetValue(light, 8, 5, 1);
            SetValue(light, 24, 5, 1);
            // One implementation per chamber group, 25 for a session and 100 in total, made after
            // the group has its values.
            implementations.push_back(std::make_unique<TZuzudEdirDidevoru>(&session, chamber));
        }
    }

    // Asks each component whether it is showing, so the result can be lower than the number of
    // tiles. As a counter it tells how many tiles the notification time covers.
    int ShowingTiles() const
    {
        int showing = 0;
        for (int i = 0; i < app->Components->Count(); ++i)
            showing += app->Components->GetItem(i)->IsShowing() ? 1 : 0;
        return showing;
    }

    QTemporaryDir folder;
    std::unique_ptr<TSysDB> sysDB;
    BrakvelControls::TBrakvelControl root;
    TBrakvelRaster* raster = nullptr;
    TScadaAppDidevoru* app = nullptr;
    // Held by unique_ptr so that the addresses handed to the application do not change when the
    // vector grows.
    std::vector<std::unique_ptr<TVuskClient>> sessions;
    std::vector<std::unique_ptr<TZuzudEdirDidevoru>> implementations;
};

TChamberInstallation& Installation()
{
    static TChamberInstallation installation;
    return installation;
}

void ValueNotification(benchmark::State& state)
{
    TChamberInstallation& installation = Installation();
    for (auto _ : state)
        NotifyEvent(100, 2, 1, 1);
    state.counters["showing"] = installation.ShowingTiles();
}
BENCHMARK(ValueNotification)->Unit(benchmark::kMillisecond);

void ArrangeTiles(benchmark::State& state)
{
    TChamberInstallation& installation = Installation();
    // The fixture has already arranged the raster once, so this measures arranging a set of tiles
    // that does not change between rounds.
    for (auto _ : state)
        installation.raster->Arrange();
    state.counters["tiles"] = installation.app->Components->Count();
}
BENCHMARK(ArrangeTiles)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    return RunExplorerBenchmarks(argc, argv);
}
