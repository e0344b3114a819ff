#pragma once
#include "platform/sys/Registry.h"

#include <QApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

// Runs the explorer benchmarks in an offscreen application whose settings live in a scratch folder.
inline int RunExplorerBenchmarks(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir folder;
    sys::SetRegistryFolders(folder.filePath("registry-user"), folder.filePath("registry-machine"));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
