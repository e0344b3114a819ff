// Importing a connection settings file of 250 and of 3,000 connections into an explorer that shows none yet,
// in the older file format (each line is compared with every connection before it) and in the
// newer one. Aim: under 5 s for either.
#include "ExplorerBenchMain.h"
#include "app/core/CoreGlobals.h"
#include "app/explorer/ExplorerSearches.h"
#include "app/explorer/NodeServer.h"
#include "app/explorer/VuskTreeView.h"
#include "app/mainwindow/ConnectionSettingsImport.h"
#include "app/mainwindow/MainSessionHost.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

QByteArray ConnectionLine(int n, const QByteArray& prefix)
{
    return prefix + "\"Kas " + QByteArray::number(n) + "\";\"kas" + QByteArray::number(n) +
           ".local\";\"2685\";\"k\";\"k\";\"k\";\"0\"\r\n";
}

QByteArray ConnectionFile(int connections, const QByteArray& header, const QByteArray& linePrefix)
{
    QByteArray file = header + "\r\n";
    for (int n = 1; n <= connections; ++n)
        file += ConnectionLine(n, linePrefix);
    return file;
}

void Import(benchmark::State& state, const QByteArray& content)
{
    QTemporaryDir folder;
    const QString path = folder.filePath("connections.txt");
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size()) {
        state.SkipWithError("the connection file could not be written");
        return;
    }
    file.close();
    for (auto _ : state) {
        state.PauseTiming();
        sys::SetRegistryFolders(folder.filePath("user"), folder.filePath("machine"));
        auto tree = std::make_unique<TVuskTreeView>();
        tree->resize(300, 600);
        tree->show();
        state.ResumeTiming();
        ImportConnectionSettingsFile(tree.get(), path);
        state.PauseTiming();
        TNodeList servers;
        FindNodesOfKind(tree->Root(), servers, TNodeServer::NodeKind, true);
        state.counters["servers_shown"] = static_cast<double>(servers.size());
        tree.reset();
        QDir(folder.filePath("user")).removeRecursively();
        state.ResumeTiming();
    }
}

void BM_ImportOlderFormat(benchmark::State& state)
{
    Import(state, ConnectionFile(static_cast<int>(state.range(0)), "Brakvel version: 1.0", {}));
}
BENCHMARK(BM_ImportOlderFormat)->Arg(250)->Arg(3000)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_ImportNewerFormat(benchmark::State& state)
{
    Import(state, ConnectionFile(static_cast<int>(state.range(0)), "Brakvel version: 1.1", "\"1\";\"1\";"));
}
BENCHMARK(BM_ImportNewerFormat)->Arg(250)->Arg(3000)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

int main(int argc, char** argv)
{
    StartCoreUnit();
    // The connections read their settings through the program's own session host.
    TMainSessionHost host;
    const int result = RunExplorerBenchmarks(argc, argv);
    ShutdownCoreUnit();
    return result;
}
