#pragma once
#include "OffscreenBenchmarks.h"
#include "platform/sys/Registry.h"

#include <QTemporaryDir>

// Runs the explorer benchmarks in an offscreen application whose settings live in a scratch folder.
inline int RunExplorerBenchmarks(int argc, char** argv)
{
    TOffscreenBenchmarks benchmarks(argc, argv);
    QTemporaryDir folder;
    sys::SetRegistryFolders(folder.filePath("registry-user"), folder.filePath("registry-machine"));
    return benchmarks.Run();
}
