// The alarm list with 100,000 alarms on 200 terminals: rebuilding its rows in each filter and
// display mode, sorted by start time and by message, and repainting it at 1280 x 1024.
#include "bench/ExplorerBenchMain.h"
#include "apps/alarms/FrameAlarms.h"
#include "client/ClientAlarmsEx.h"
#include "client/TerminalDeviceData.h"
#include "client/TerminalsList.h"
#include "client/VuskClient.h"
#include "client/VuskClientCanTerminals.h"
#include "foundation/TimeUtils.h"
#include "platform/rtl/DateTime.h"
#include "platform/sys/Registry.h"

#include <QApplication>
#include <QImage>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <memory>

namespace {

// Fills one in-memory session with terminals and alarms on first use and shares it between the two
// benchmarks, so making the data stays out of the timed loops. Each benchmark makes its own frame,
// attaches it to the session through SetSource, repeats one call in the loop and detaches the
// frame before it goes out of scope. The session outlives the frames because Installation keeps it
// as a function-local static.
constexpr int Terminals = 200;
constexpr int Alarms = 100000;

// A session without a server whose replicas hold the terminals and alarms.
struct TAlarmInstallation {
    TAlarmInstallation()
    {
        TVuskClientCanTerminals* terminals = TVuskClientCanTerminals::Of(&session);
        for (int t = 1; t <= Terminals; ++t) {
            TTerminalDeviceData* terminal = terminals->CreateItem();
            terminal->ID = DeviceKey(static_cast<std::uint32_t>(t), TerminalAddress);
            terminal->TerminalID = static_cast<std::uint16_t>(t);
            terminal->Name = QStringLiteral("Kas %1").arg(t);
            terminal->Tag8Value = static_cast<std::uint32_t>(t % 10 + 1);
            terminal->Online = true;
            terminals->InsertSorted(terminal);
        }
        session.Terminals->Valid = true;
        TScadaClientAlarmsEx& replica = *session.AlarmsClient;
        const double now = rtl::Now();
        replica.BeginUpdate();
        for (int i = 0; i < Alarms; ++i) {
            auto* alarm = new TAlarmExItem;
            alarm->ID = i + 1;
            // Terminal and position together are unique: alarm 0 gets terminal 1 and position 0,
            // alarm 199 gets terminal 200 and position 0, and alarm 200 gets terminal 1 and
            // position 1, up to position 499.
            alarm->TerminalID = static_cast<std::uint32_t>(i % Terminals + 1);
            alarm->PosID = static_cast<std::uint16_t>(i / Terminals);
            alarm->Level = static_cast<std::uint8_t>(i % 9);
            alarm->State = 2;
            alarm->SetCodeWord(static_cast<std::uint16_t>(i % 500));
            // Start times step back one minute per alarm (1/1440 day) and begin again after 7919
            // alarms, so alarms 0 and 7919 have the same start time and a sort by it meets ties.
            // The whole range is just under 5.5 days.
            alarm->StartTime = now - (i % 7919) / 1440.0;
            alarm->StartTimeUTC = LocalToUniversalTime(alarm->StartTime);
            alarm->ChangeTime = alarm->StartTime;
            alarm->AlarmText = QStringLiteral("Alarm %1 of the climate computer").arg(i % 997);
            alarm->StartText = QStringLiteral("15 Dec 2026 10:%1").arg(i % 60);
            replica.InsertSorted(alarm);
        }
        replica.EndUpdate();
    }
    TVuskClient session;
};

TAlarmInstallation& Installation()
{
    // Built on the first call, which comes from a benchmark body, so after main has entered
    // RunExplorerBenchmarks and not during static initialization.
    static TAlarmInstallation installation;
    return installation;
}

void RefreshRows(benchmark::State& state)
{
    TFrameAlarms frame(nullptr);
    frame.resize(1280, 1024);
    const int kind = static_cast<int>(state.range(0));
    frame.DisplayMode = static_cast<std::int32_t>(state.range(1));
    frame.SetSortColumn(frame.FindColumnById(static_cast<int>(state.range(2))));
    // The last argument is the object the filter kind applies to: terminal 17 for kind 2, 3 for
    // kind 1 and 0 for kind 0. Terminal 17 has 500 of the alarms (i = 16, 216, 416 and so on).
    frame.SetSource(&Installation().session, kind, kind == 2 ? 17 : kind == 1 ? 3 : 0);
    for (auto _ : state)
        frame.RefreshRows();
    // Counted while the source is still attached.
    state.counters["rows"] = frame.Rows().Count();
    frame.SetSource(nullptr, 0, 0);
}
// Filter kind (0 server, 1 site, 2 terminal), display mode (0, 1, 2), sort column (6 since, 2 message).
BENCHMARK(RefreshRows)
    ->ArgsProduct({{0, 1, 2}, {0, 1, 2}, {TFrameAlarms::ColSince, TFrameAlarms::ColMessage}})
    ->Unit(benchmark::kMillisecond);

void RepaintScreen(benchmark::State& state)
{
    TFrameAlarms frame(nullptr);
    frame.resize(1280, 1024);
    frame.SetSource(&Installation().session, 0, 0);
    QImage screen(frame.size(), QImage::Format_RGB32);
    for (auto _ : state)
        frame.render(&screen);
    frame.SetSource(nullptr, 0, 0);
}
BENCHMARK(RepaintScreen)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return RunExplorerBenchmarks(argc, argv);
}
