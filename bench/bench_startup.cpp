// Start-up time of the program: from process start to its main window shown (the program leaves
// its loop there when ZUR_BENCH_QUIT_WHEN_SHOWN is set), with fresh settings and the sample
// definitions database, beside a bare Qt program that shows an empty main window (this benchmark's
// own executable started with --bare-window). Aim: under 1 s.
//
// Then the idle phase: the program with one ready server (a scripted server in this process) and
// no alarm, left alone once the server is ready and the splash is gone; its processor time over a
// quiet spell, in percent of one core, and how often its main thread woke. Aim: under 0.1 %, and
// wake-ups only for the program's own timers.
//
// And logged in: the demo installation in this process, operator logged in with the password the
// program remembered, the dashboard open, one standing alarm (its bell animates ten times a
// second) and nothing else changing. Aim: the bell's ten wake-ups a second and little beyond.
//
// And logged in with nothing to animate on screen: no alarm, or the standing alarm with the main
// window minimized, each also with the system set-up window open (a service engineer's log-in).
// The program is this benchmark's own executable started with --program: the program itself,
// with an operator who opens the set-up window and minimizes the window once logged in. Aim:
// under 0.1 % and at most 2 wake-ups a second.
//
// Every idle measure also runs a bare Qt program with one shown window (minimized beside a
// minimized program) over the same spell and gives the program's cost as a ratio to it (the
// machine may be busy), with the processor time and the wake-ups of the whole process (every
// thread), the main thread's, and the load average.
//
// And the program against a server of 20, 20,000 and 65,000 terminals that all alarm, and of
// 65,000 of which one alarms (the bell of the alarms tab rings), window shown: aim within 1.5
// times the cost with 20; and the 65,000 alarming with the window minimized: nothing animates,
// aim at most one wake-up a second.
#include "foundation/BrakvelRegistry.h"
#include "foundation/CryptedValue.h"
#include "platform/sys/Registry.h"
#include "demo/server/FakeAlarms.h"
#include "demo/server/FakeTables.h"
#include "demo/server/OpenServer.h"
#include "demo/plant/DemoInstallation.h"
#include "app/explorer/ExplorerSearches.h"
#include "app/explorer/NodeCanTerm.h"
#include "app/explorer/NodeServer.h"
#include "app/explorer/VuskTreeView.h"
#include "app/mainwindow/MainForm.h"
#include "client/VuskClient.h"
#include "main/ProgramMain.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMainWindow>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace {

QString selfPath;

// The environment of a program run with `home` as its fresh home folder, offscreen.
QProcessEnvironment FreshEnvironment(const QTemporaryDir& home)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("HOME", home.path());
    environment.insert("XDG_CONFIG_HOME", home.filePath("config"));
    environment.insert("XDG_DATA_HOME", home.filePath("data"));
    environment.insert("XDG_RUNTIME_DIR", home.path());
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    return environment;
}

// How long a start may take before it counts as hung: a start takes a second on a quiet machine,
// many on a loaded one.
constexpr int StartLimitMs = 90000;

// Runs the program once in a fresh home folder; the wall time from start to exit, or none with
// `failure` saying how the run ended.
std::optional<double> RunOnce(const QString& program, const QStringList& arguments, std::string& failure)
{
    QTemporaryDir home;
    QProcessEnvironment environment = FreshEnvironment(home);
    environment.insert("ZUR_BENCH_QUIT_WHEN_SHOWN", "1");
    QProcess process;
    process.setProcessEnvironment(environment);
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QElapsedTimer clock;
    clock.start();
    process.start(program, arguments);
    if (!process.waitForStarted(StartLimitMs)) {
        failure = "the program did not start: " + process.errorString().toStdString();
        return std::nullopt;
    }
    if (!process.waitForFinished(StartLimitMs)) {
        failure = "the program had not ended " + std::to_string(StartLimitMs / 1000) + " s after its start";
        process.kill();
        process.waitForFinished(5000);
        return std::nullopt;
    }
    if (process.exitStatus() == QProcess::CrashExit) {
        failure = "the program crashed";
        return std::nullopt;
    }
    if (process.exitCode() != 0) {
        failure = "the program ended with exit code " + std::to_string(process.exitCode());
        return std::nullopt;
    }
    return static_cast<double>(clock.nsecsElapsed()) / 1e9;
}

void Measure(benchmark::State& state, const QString& program, const QStringList& arguments)
{
    for (auto _ : state) {
        std::string failure;
        const std::optional<double> seconds = RunOnce(program, arguments, failure);
        if (!seconds) {
            state.SkipWithError(failure.c_str());
            return;
        }
        state.SetIterationTime(*seconds);
    }
}

void BM_ViewerStartup(benchmark::State& state)
{
    Measure(state, QStringLiteral(ZUR_VIEWER_EXE), {});
}
BENCHMARK(BM_ViewerStartup)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_BareQtWindowStartup(benchmark::State& state)
{
    Measure(state, selfPath, {QStringLiteral("--bare-window")});
}
BENCHMARK(BM_BareQtWindowStartup)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

// A settings key of the user's settings file: its name, values and sub-keys.
QJsonObject SettingsKey(const QString& name, const QJsonArray& values, const QJsonArray& keys = {})
{
    return QJsonObject{{"name", name}, {"values", values}, {"keys", keys}};
}

// The user's settings file of a fresh home naming one connection: the local server at `port`.
bool WriteOneConnection(const QTemporaryDir& home, std::uint16_t port)
{
    const QJsonArray values{QJsonObject{{"name", "Host"}, {"type", "string"}, {"data", "127.0.0.1"}},
                            QJsonObject{{"name", "Port"}, {"type", "integer"}, {"data", port}}};
    QJsonObject key = SettingsKey("1", values);
    for (const char* name : {"Viewer", "ZURAROVO", "Brakvel", "Software"})
        key = SettingsKey(name, {}, {key});
    const QJsonObject root = SettingsKey({}, {}, {key});
    QDir().mkpath(home.filePath("config/Brakvel"));
    QFile file(home.filePath("config/Brakvel/registry.json"));
    return file.open(QIODevice::WriteOnly) && file.write(QJsonDocument(root).toJson()) > 0;
}

// Processor time of a process so far (all its threads), in seconds, to the nanosecond the
// scheduler counts; negative when unknown.
double ProcessorSeconds(qint64 pid)
{
    const QDir tasks(QStringLiteral("/proc/%1/task").arg(pid));
    const QStringList threads = tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    if (threads.isEmpty())
        return -1;
    double seconds = 0;
    for (const QString& thread : threads) {
        QFile stat(tasks.filePath(thread + QStringLiteral("/schedstat")));
        if (!stat.open(QIODevice::ReadOnly))
            continue; // a thread that ended meanwhile
        seconds += static_cast<double>(stat.readAll().split(' ').value(0).toLongLong()) / 1e9;
    }
    return seconds;
}

// Times a thread of the process was woken so far (its voluntary context switches: each one is a
// sleep that something ended); negative when unknown.
long long ThreadWakeUps(qint64 pid, const QString& thread)
{
    QFile status(QStringLiteral("/proc/%1/task/%2/status").arg(pid).arg(thread));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("voluntary_ctxt_switches:"))
            return line.mid(line.indexOf(':') + 1).trimmed().toLongLong();
    return -1;
}

// What a process has used so far: processor seconds and wake-ups of all its threads, wake-ups of
// its main thread, and the wake-ups of each thread by "name/id".
struct TProcessSample {
    double Seconds = -1;
    long long WakeUps = -1;
    long long MainWakeUps = -1;
    std::map<QString, long long> ThreadWakeUps;
    bool Known() const { return Seconds >= 0 && WakeUps >= 0 && MainWakeUps >= 0; }
};

TProcessSample Sample(qint64 pid)
{
    TProcessSample sample;
    sample.Seconds = ProcessorSeconds(pid);
    const QDir tasks(QStringLiteral("/proc/%1/task").arg(pid));
    long long total = 0;
    for (const QString& thread : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        const long long woken = ThreadWakeUps(pid, thread);
        if (woken < 0)
            continue; // a thread that ended meanwhile
        total += woken;
        QFile comm(tasks.filePath(thread + QStringLiteral("/comm")));
        const QString name = comm.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(comm.readAll().trimmed()) : QString();
        sample.ThreadWakeUps[name + QLatin1Char('/') + thread] = woken;
    }
    sample.WakeUps = sample.ThreadWakeUps.empty() ? -1 : total;
    sample.MainWakeUps = ThreadWakeUps(pid, QString::number(pid));
    return sample;
}

// The one-minute load average of the machine.
double LoadAverage()
{
    QFile file(QStringLiteral("/proc/loadavg"));
    return file.open(QIODevice::ReadOnly) ? file.readAll().split(' ').value(0).toDouble() : -1;
}

// Makes the program of a fresh home log `user` in by itself, as after a log-in whose password it
// was asked to remember: the user's name and the password sealed for this machine.
bool RememberLogin(const QTemporaryDir& home, const QString& user, const QString& password)
{
    sys::SetRegistryFolders(home.filePath("config/Brakvel"), QString());
    TCryptedValue sealed;
    TBrakvelRegistry registry;
    registry.SetRootKey(sys::HKEY_CURRENT_USER);
    const bool written = sealed.Encrypt(user, password) &&
                         registry.OpenKey(QStringLiteral("\\Software\\Brakvel\\ZURAROVO\\Viewer\\General\\Forms\\1"), true) &&
                         (registry.WriteString(QStringLiteral("Username"), user), sealed.Write(registry, QStringLiteral("UserData")));
    registry.CloseKey();
    sys::SetRegistryFolders(QString(), QString());
    return written;
}

constexpr int SettleMs = 4000; // the splash goes 2.5 s after the loop starts
constexpr int LoggedInSettleMs = 8000; // the dashboard and the session's tables load after the log-in
constexpr int QuietMs = 10000;
constexpr int ArrangeLimitMs = 60000;

// What the program runs and how its run is prepared: the viewer itself, or this executable as the
// program with an operator's steps (`--program` and its options), which says "arranged" once done.
struct TIdleRun {
    QString Program = QStringLiteral(ZUR_VIEWER_EXE);
    QStringList Arguments;
    bool Arranged = false;
    int SettleMs = ::SettleMs;
};

// Waits until the program's standard output has the line "arranged"; false after the limit.
bool WaitForArranged(QProcess& process)
{
    QElapsedTimer clock;
    clock.start();
    QByteArray said;
    while (clock.elapsed() < ArrangeLimitMs && process.state() == QProcess::Running) {
        process.waitForReadyRead(200);
        said += process.readAllStandardOutput();
        if (said.contains("arranged\n"))
            return true;
    }
    return false;
}

// Starts the program of `run` in `home`, waits until it has asked `server` for the terminals (and
// has arranged itself, where it does), then its settling time, and measures a quiet spell beside a
// bare Qt window started with it; false with the state skipped when it failed.
bool MeasureQuietSpell(benchmark::State& state, fake::FakeServer& server, const QTemporaryDir& home, const TIdleRun& run)
{
    server.ClearReceived();
    QTemporaryDir bareHome;
    QProcess bare;
    bare.setProcessEnvironment(FreshEnvironment(bareHome));
    bare.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // Beside a minimized program the bare window is minimized too.
    QStringList bareArguments{QStringLiteral("--bare-window-idle")};
    if (run.Arguments.contains(QStringLiteral("--minimized")))
        bareArguments << QStringLiteral("--minimized");
    bare.start(selfPath, bareArguments);
    QProcess process;
    process.setProcessEnvironment(FreshEnvironment(home));
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.start(run.Program, run.Arguments);
    process.waitForStarted(StartLimitMs);
    bare.waitForStarted(StartLimitMs);
    QElapsedTimer clock;
    clock.start();
    while (server.ReceivedWith('c', 21).empty() && clock.elapsed() < 30000)
        QThread::msleep(50);
    const auto end = [&] {
        for (QProcess* p : {&process, &bare}) {
            p->kill();
            p->waitForFinished();
        }
    };
    const auto fail = [&](const char* why) {
        end();
        state.SkipWithError(why);
        return false;
    };
    if (server.ReceivedWith('c', 21).empty())
        return fail("the program did not ask the server for its terminals");
    if (run.Arranged && !WaitForArranged(process))
        return fail("the program's operator did not get to open and arrange its windows");
    QThread::msleep(run.SettleMs);
    const TProcessSample before = Sample(process.processId());
    const TProcessSample bareBefore = Sample(bare.processId());
    QThread::msleep(QuietMs);
    const TProcessSample after = Sample(process.processId());
    const TProcessSample bareAfter = Sample(bare.processId());
    end();
    if (!before.Known() || !after.Known() || !bareBefore.Known() || !bareAfter.Known()) {
        state.SkipWithError("the program or the bare window ended before the quiet spell was over");
        return false;
    }
    const double cpu = (after.Seconds - before.Seconds) * 100000.0 / QuietMs;
    const double bareCpu = (bareAfter.Seconds - bareBefore.Seconds) * 100000.0 / QuietMs;
    state.SetIterationTime(QuietMs / 1000.0);
    state.counters["cpu_percent_of_one_core"] = cpu;
    state.counters["wakeups_per_s"] = double(after.WakeUps - before.WakeUps) * 1000.0 / QuietMs;
    state.counters["main_thread_wakeups_per_s"] = double(after.MainWakeUps - before.MainWakeUps) * 1000.0 / QuietMs;
    state.counters["bare_window_cpu_percent"] = bareCpu;
    state.counters["bare_window_wakeups_per_s"] = double(bareAfter.WakeUps - bareBefore.WakeUps) * 1000.0 / QuietMs;
    // A bare window that never ran over the spell gives no ratio: a 0 would read as "no cost".
    if (bareCpu > 0)
        state.counters["cpu_ratio_to_bare_window"] = cpu / bareCpu;
    state.counters["load_1min"] = LoadAverage();
    // Who woke: each thread's wake-ups over the spell.
    QStringList threads;
    for (const auto& [thread, woken] : after.ThreadWakeUps) {
        const auto was = before.ThreadWakeUps.find(thread);
        if (const long long spell = woken - (was == before.ThreadWakeUps.end() ? 0 : was->second); spell > 0)
            threads << QStringLiteral("%1 %2").arg(thread).arg(spell);
    }
    std::fprintf(stderr, "wake-ups over %d s by thread: %s\n", QuietMs / 1000,
                 qPrintable(threads.join(QStringLiteral(", "))));
    return true;
}

void BM_IdleMainWindowCpu(benchmark::State& state)
{
    fake::FakeServer server;
    ServeOpenServer(server, {{1, QStringLiteral("Kas 1")}});
    for (auto _ : state) {
        QTemporaryDir home;
        if (!WriteOneConnection(home, server.Port())) {
            state.SkipWithError("the settings file could not be written");
            return;
        }
        if (!MeasureQuietSpell(state, server, home, {}))
            return;
    }
}
BENCHMARK(BM_IdleMainWindowCpu)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

// The logged-in program of `run` on the demo installation, with `user` logged in and the plant's
// standing alarm kept or cleared.
void MeasureLoggedIn(benchmark::State& state, const QString& user, bool standingAlarm, TIdleRun run)
{
    fake::FakeServer server;
    fake::DemoInstallation plant(server);
    // No value and no alarm changes during the spell.
    plant.PushIntervalMs = 3600000;
    plant.AlarmIntervalMs = 3600000;
    if (!standingAlarm)
        for (const fake::DemoAlarms::Alarm& alarm : plant.Alarms().Current())
            plant.Alarms().Reset(alarm.terminal, alarm.posID);
    run.SettleMs = LoggedInSettleMs;
    for (auto _ : state) {
        QTemporaryDir home;
        if (!WriteOneConnection(home, server.Port()) || !RememberLogin(home, user, user)) {
            state.SkipWithError("the settings file could not be written");
            return;
        }
        if (!MeasureQuietSpell(state, server, home, run))
            return;
        if (server.ReceivedWith('U', 51).empty()) {
            state.SkipWithError("the program did not log in");
            return;
        }
    }
}

void BM_IdleLoggedInCpu(benchmark::State& state)
{
    MeasureLoggedIn(state, QStringLiteral("operator"), true, {});
}
BENCHMARK(BM_IdleLoggedInCpu)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

// What the operator does once logged in, and whether the plant keeps its standing alarm.
struct TIdleScene {
    bool StandingAlarm = false;
    bool Setup = false;
    bool Minimized = false;
};

void BM_IdleLoggedInShowingNothing(benchmark::State& state, TIdleScene scene)
{
    TIdleRun run;
    run.Program = selfPath;
    run.Arguments = {QStringLiteral("--program")};
    if (scene.Setup)
        run.Arguments << QStringLiteral("--setup");
    if (scene.Minimized)
        run.Arguments << QStringLiteral("--minimized");
    run.Arranged = true;
    // The set-up window asks for a service engineer's level.
    MeasureLoggedIn(state, scene.Setup ? QStringLiteral("service") : QStringLiteral("operator"), scene.StandingAlarm, run);
}
BENCHMARK_CAPTURE(BM_IdleLoggedInShowingNothing, no_alarm, TIdleScene{false, false, false})
    ->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_CAPTURE(BM_IdleLoggedInShowingNothing, alarm_minimized, TIdleScene{true, false, true})
    ->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_CAPTURE(BM_IdleLoggedInShowingNothing, setup_no_alarm, TIdleScene{false, true, false})
    ->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_CAPTURE(BM_IdleLoggedInShowingNothing, setup_alarm_minimized, TIdleScene{true, true, true})
    ->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

// A server without a login of `terminals` CAN terminals, the first `alarming` of them with an
// active alarm (all of them: a plant-wide fault, a bus down): the server flags them as soon as
// the program subscribes to the alarms.
void ServeTerminalsWithAlarms(fake::FakeServer& server, int terminals, int alarming)
{
    std::vector<std::pair<int, QString>> list;
    for (int number = 1; number <= terminals; ++number)
        list.emplace_back(number, QStringLiteral("Terminal %1").arg(number));
    ServeOpenServer(server, std::move(list));
    server.On('E', 10, [alarming](fake::FakeServer& s, const fake::Frame& f) {
        s.Answer(f, fake::Message('E', 2, QByteArray(15, 0)));
        fake::SendTerminalAlarmFlags(s, 1, static_cast<std::uint32_t>(alarming), 0x07);
    });
}

// The program against a server of `terminals` terminals (range 0) of which `alarming` (range 1)
// alarm, the bell of the alarms tab ringing, the explorer showing the terminals beside the
// dashboard, the main window shown or, when range 2 is 1, minimized.
void BM_IdleTerminalsAlarmStanding(benchmark::State& state)
{
    fake::FakeServer server;
    // Empty tables: the server node builds its content (its terminals) once its sites and nodes
    // are loaded.
    fake::FakeTables tables(server);
    const auto alarming = static_cast<int>(state.range(1));
    ServeTerminalsWithAlarms(server, static_cast<int>(state.range(0)), alarming);
    TIdleRun run;
    run.Program = selfPath;
    run.Arguments = {QStringLiteral("--program"), QStringLiteral("--bell"), QStringLiteral("--terminals"),
                     QStringLiteral("--alarming"), QString::number(alarming)};
    if (state.range(2) != 0)
        run.Arguments << QStringLiteral("--minimized");
    run.Arranged = true;
    for (auto _ : state) {
        QTemporaryDir home;
        if (!WriteOneConnection(home, server.Port())) {
            state.SkipWithError("the settings file could not be written");
            return;
        }
        if (!MeasureQuietSpell(state, server, home, run))
            return;
    }
}
BENCHMARK(BM_IdleTerminalsAlarmStanding)
    ->ArgNames({"terminals", "alarming", "minimized"})
    ->Args({20, 20, 0})
    ->Args({20000, 20000, 0})
    ->Args({65000, 65000, 0})
    ->Args({65000, 1, 0})
    ->Args({65000, 65000, 1})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

// The server node whose session is ready (with its user logged in when `loggedIn`), or null.
TNodeServer* ReadyServer(TfrmMain& form, bool loggedIn)
{
    if (!form.ExplorerTree())
        return nullptr;
    TNodeList servers;
    FindNodesOfKind(form.ExplorerTree()->Root(), servers, TNodeServer::NodeKind, true);
    for (TBaseNode* node : servers)
        if (auto* server = dynamic_cast<TNodeServer*>(node);
            server && server->Session()->IsReady() && (!loggedIn || server->Session()->Session))
            return server;
    return nullptr;
}

// Adds the CAN terminals (kind 50) to the kinds the explorer shows and opens the server's row
// on them.
void ShowTerminalsInExplorer(TVuskTreeView& tree, TNodeServer& server)
{
    TKindSet kinds = tree.VisibleKinds();
    kinds.set(TNodeCanTerm::NodeKind);
    tree.SetVisibleKinds(kinds);
    tree.SetAlarmSummaryFlag(true);
    if (server.Item)
        server.Item->setExpanded(true);
}

// The terminal nodes below the server whose blink flag is set.
int BlinkingTerminals(TNodeServer& server)
{
    int count = 0;
    const std::function<void(TBaseNode*)> walk = [&](TBaseNode* parent) {
        for (int i = 0; i < parent->Children->Count(); ++i) {
            TBaseNode* child = parent->Children->GetNode(i);
            if (auto* terminal = dynamic_cast<TNodeCanTerm*>(child))
                count += terminal->BlinkFlag ? 1 : 0;
            else
                walk(child);
        }
    };
    walk(&server);
    return count;
}

// The program, with an operator who, once logged in, opens the server's system set-up window as
// its popup command does (`--setup`) and minimizes the main window (`--minimized`), then says
// "arranged" on the standard output. With `--bell` the server asks no login and the operator
// waits, instead, until the alarms tab's bell rings and (`--alarming N`) N terminal nodes carry
// their alarm. With `--terminals` the explorer shows the terminals (kind 50) whatever the
// dashboard asks, and sums their alarms on the rows, as the alarm screen sets them.
int ProgramWithOperator(int argc, char** argv)
{
    const QStringList steps = [&] {
        QStringList list;
        for (int i = 1; i < argc; ++i)
            list << QString::fromLocal8Bit(argv[i]);
        return list;
    }();
    const qsizetype alarmingAt = steps.indexOf(QStringLiteral("--alarming"));
    const int alarming = alarmingAt < 0 ? 0 : steps.value(alarmingAt + 1).toInt();
    // The definitions database the build put beside the viewer.
    TfrmMain::SetSysDBPath(QFileInfo(QStringLiteral(ZUR_VIEWER_EXE)).dir().filePath(QStringLiteral("sysDB/sysDB.sqlite")));
    TViewerStartOptions options;
    options.WhenShown = [steps, alarming](TfrmMain& form) {
        auto* watch = new QTimer(&form);
        watch->setInterval(100);
        QObject::connect(watch, &QTimer::timeout, &form, [&form, watch, steps, alarming] {
            const bool bell = steps.contains(QStringLiteral("--bell"));
            TNodeServer* server = ReadyServer(form, !bell);
            if (!server || (bell && (!form.AlarmBellOn() || BlinkingTerminals(*server) < alarming)))
                return;
            watch->stop();
            watch->deleteLater();
            if (steps.contains(QStringLiteral("--setup")))
                server->ShowSystemSetup(nullptr);
            if (steps.contains(QStringLiteral("--terminals")))
                ShowTerminalsInExplorer(*form.ExplorerTree(), *server);
            if (steps.contains(QStringLiteral("--minimized")))
                form.showMinimized();
            std::fputs("arranged\n", stdout);
            std::fflush(stdout);
        });
        watch->start();
    };
    return RunProgram(argc, argv, options);
}

// A bare Qt program showing an empty main window (minimized after `--minimized`); it ends at once
// unless `idle`.
int BareWindow(int argc, char** argv, bool idle)
{
    QApplication app(argc, argv);
    QMainWindow window;
    window.showMaximized();
    if (argc > 2 && std::strcmp(argv[2], "--minimized") == 0)
        window.showMinimized();
    if (!idle)
        QTimer::singleShot(0, &app, &QCoreApplication::quit);
    return QApplication::exec();
}

} // namespace

int main(int argc, char** argv)
{
    if (argc > 1 && std::strcmp(argv[1], "--bare-window") == 0)
        return BareWindow(argc, argv, false);
    if (argc > 1 && std::strcmp(argv[1], "--bare-window-idle") == 0)
        return BareWindow(argc, argv, true);
    if (argc > 1 && std::strcmp(argv[1], "--program") == 0)
        return ProgramWithOperator(argc, argv);
    selfPath = QString::fromLocal8Bit(argv[0]);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
