// Start-up time of the program: from process start to its main window shown (the program leaves
// its loop there when ZUR_BENCH_QUIT_WHEN_SHOWN is set), with fresh settings and the sample
// definitions database, beside a bare Qt program that shows an empty main window (this benchmark's
// own executable started with --bare-window). Aim: under 1 s.
#include <QApplication>
#include <QElapsedTimer>
#include <QMainWindow>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <cstring>

namespace {

QString selfPath;

// Runs the program once in a fresh home folder; the wall time from start to exit.
double RunOnce(const QString& program, const QStringList& arguments)
{
    QTemporaryDir home;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("HOME", home.path());
    environment.insert("XDG_CONFIG_HOME", home.filePath("config"));
    environment.insert("XDG_DATA_HOME", home.filePath("data"));
    environment.insert("XDG_RUNTIME_DIR", home.path());
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    environment.insert("ZUR_BENCH_QUIT_WHEN_SHOWN", "1");
    QProcess process;
    process.setProcessEnvironment(environment);
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QElapsedTimer clock;
    clock.start();
    process.start(program, arguments);
    if (!process.waitForFinished(30000) || process.exitCode() != 0)
        return -1;
    return static_cast<double>(clock.nsecsElapsed()) / 1e9;
}

void Measure(benchmark::State& state, const QString& program, const QStringList& arguments)
{
    for (auto _ : state) {
        const double seconds = RunOnce(program, arguments);
        if (seconds < 0) {
            state.SkipWithError("the program did not end cleanly");
            return;
        }
        state.SetIterationTime(seconds);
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
