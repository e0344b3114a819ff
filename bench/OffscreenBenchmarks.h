#pragma once
#include <QApplication>
#include <benchmark/benchmark.h>

// The application object and the benchmark library of a benchmark program with a main() of its own.
// The application draws offscreen unless a platform is named; what the benchmarks share is made
// after this object and goes before it.
class TOffscreenBenchmarks {
public:
    TOffscreenBenchmarks(int& argc, char** argv)
        : App((PreferOffscreen(), argc), argv)
    {
        benchmark::Initialize(&argc, argv);
    }
    ~TOffscreenBenchmarks() { benchmark::Shutdown(); }
    TOffscreenBenchmarks(const TOffscreenBenchmarks&) = delete;
    TOffscreenBenchmarks& operator=(const TOffscreenBenchmarks&) = delete;

    // Runs the benchmarks the command line names; the program's exit code.
    int Run()
    {
        benchmark::RunSpecifiedBenchmarks();
        return 0;
    }

private:
    static void PreferOffscreen()
    {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
    }

    QApplication App;
};
