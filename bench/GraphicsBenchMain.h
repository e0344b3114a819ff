#pragma once
#include "gfx/BrakvelGraphics.h"

#include <QApplication>
#include <benchmark/benchmark.h>

// Runs the drawing benchmarks in an offscreen application with the graphics toolkit started.
inline int RunGraphicsBenchmarks(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    StartBrakvelGraphics();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    StopBrakvelGraphics();
    return 0;
}
