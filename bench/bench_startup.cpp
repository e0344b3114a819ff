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
#include "foundation/BrakvelRegistry.h"
#include "foundation/CryptedValue.h"
#include "platform/sys/Registry.h"
#include "demo/server/OpenServer.h"
#include "demo/plant/DemoInstallation.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMainWindow>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <cstring>
#include <optional>
#include <string>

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

// Times the process's main thread was woken so far (its voluntary context switches: each one is
// a sleep in the event loop that something ended); negative when unknown.
long long MainThreadWakeUps(qint64 pid)
{
    QFile status(QStringLiteral("/proc/%1/task/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("voluntary_ctxt_switches:"))
            return line.mid(line.indexOf(':') + 1).trimmed().toLongLong();
    return -1;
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

// Starts the program in `home`, waits until it has asked `server` for the terminals and then
// `settleMs` more, and measures a quiet spell; false with the state skipped when it failed.
bool MeasureQuietSpell(benchmark::State& state, fake::FakeServer& server, const QTemporaryDir& home, int settleMs)
{
    server.ClearReceived();
    QProcess process;
    process.setProcessEnvironment(FreshEnvironment(home));
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.start(QStringLiteral(ZUR_VIEWER_EXE), {});
    QElapsedTimer clock;
    clock.start();
    while (server.ReceivedWith('c', 21).empty() && clock.elapsed() < 30000)
        QThread::msleep(50);
    if (server.ReceivedWith('c', 21).empty()) {
        process.kill();
        process.waitForFinished();
        state.SkipWithError("the program did not ask the server for its terminals");
        return false;
    }
    QThread::msleep(settleMs);
    const double before = ProcessorSeconds(process.processId());
    const long long wakeUpsBefore = MainThreadWakeUps(process.processId());
    QThread::msleep(QuietMs);
    const double after = ProcessorSeconds(process.processId());
    const long long wakeUpsAfter = MainThreadWakeUps(process.processId());
    process.kill();
    process.waitForFinished();
    if (before < 0 || after < 0 || wakeUpsBefore < 0 || wakeUpsAfter < 0) {
        state.SkipWithError("the program ended before the quiet spell was over");
        return false;
    }
    state.SetIterationTime(QuietMs / 1000.0);
    state.counters["cpu_percent_of_one_core"] = (after - before) * 100000.0 / QuietMs;
    state.counters["main_thread_wakeups_per_s"] = double(wakeUpsAfter - wakeUpsBefore) * 1000.0 / QuietMs;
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
        if (!MeasureQuietSpell(state, server, home, SettleMs))
            return;
    }
}
BENCHMARK(BM_IdleMainWindowCpu)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_IdleLoggedInCpu(benchmark::State& state)
{
    fake::FakeServer server;
    fake::DemoInstallation plant(server);
    // The standing alarm stays; no value and no alarm changes during the spell.
    plant.PushIntervalMs = 3600000;
    plant.AlarmIntervalMs = 3600000;
    for (auto _ : state) {
        QTemporaryDir home;
        if (!WriteOneConnection(home, server.Port()) ||
            !RememberLogin(home, QStringLiteral("operator"), QStringLiteral("operator"))) {
            state.SkipWithError("the settings file could not be written");
            return;
        }
        if (!MeasureQuietSpell(state, server, home, LoggedInSettleMs))
            return;
        if (server.ReceivedWith('U', 51).empty()) {
            state.SkipWithError("the program did not log in");
            return;
        }
    }
}
BENCHMARK(BM_IdleLoggedInCpu)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

int BareWindow(int argc, char** argv)
{
    QApplication app(argc, argv);
    QMainWindow window;
    window.showMaximized();
    QTimer::singleShot(0, &app, &QCoreApplication::quit);
    return QApplication::exec();
}

} // namespace

int main(int argc, char** argv)
{
    if (argc > 1 && std::strcmp(argv[1], "--bare-window") == 0)
        return BareWindow(argc, argv);
    selfPath = QString::fromLocal8Bit(argv[0]);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
