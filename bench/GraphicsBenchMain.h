#pragma once
#include "OffscreenBenchmarks.h"
#include "gfx/BrakvelGraphics.h"

// Runs the drawing benchmarks in an offscreen application with the graphics toolkit started.
inline int RunGraphicsBenchmarks(int argc, char** argv)
{
    TOffscreenBenchmarks benchmarks(argc, argv);
    StartBrakvelGraphics();
    benchmarks.Run();
    StopBrakvelGraphics();
    return 0;
}
