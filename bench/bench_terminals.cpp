// A server with 20,000 CAN terminals in one list: loading the list into the session (replica and
// terminal list) and the explorer (one node per terminal), loading it again unchanged, and the
// work the status bar repeats every second with such a list (the alarm indicator's walk).
#include "ExplorerBenchMain.h"
#include "ShownServerNode.h"
#include "app/explorer/NodeCanTerm.h"
#include "app/explorer/NodeServer.h"
#include "app/explorer/ServerContent.h"
#include "app/explorer/VuskTreeView.h"
#include "client/ClientAlarmsEx.h"
#include "client/TerminalsList.h"
#include "client/VuskClient.h"
#include "client/VuskClientCanTerminals.h"
#include "client/VuskClientTables.h"
#include "model/KPTObject.h"
#include "protocol/ScadaUserInfo.h"

#include <QBuffer>
#include <benchmark/benchmark.h>

#include <memory>

namespace {

constexpr int Terminals = 20000;

// The tree-form answer to the terminal list request, as a server of protocol 146 sends it.
std::unique_ptr<TScadaReply, void (*)(TScadaReply*)> TerminalTreeReply(int count)
{
    TKPTObject tree;
    for (int i = 1; i <= count; ++i) {
        TKPTNode* terminal = tree.AddInt32(2, i);
        terminal->AddString(1, QStringLiteral("Terminal %1").arg(i));
        terminal->AddInt32(6, 0);
    }
    const QByteArray stream = tree.SaveToBytes();
    std::unique_ptr<TScadaReply, void (*)(TScadaReply*)> reply(NewReply(), [](TScadaReply* r) { DeleteReply(r); });
    reply->Kind = TScadaReply::KindReceived;
    reply->PayloadLength = 6;
    reply->Payload = std::make_unique<std::uint8_t[]>(6);
    reply->Payload[0] = 'c';
    reply->Payload[1] = 15;
    reply->Stream = NewScadaStream();
    reply->Stream->buffer() = stream;
    return reply;
}

// A shown explorer with one server node whose session speaks protocol 146 for a user without
// all rights, so that every terminal's visibility is decided on its own.
class TTerminalSetup {
public:
    TTerminalSetup()
    {
        server = AddShownServerNode(tree);
        session = server->Session();
        session->ServerInfo.ProtocolVersion = 146;
        user.UserID = 12;
        user.Level = 20;
        user.MaxLevel = 20;
        session->Session = &user;
    }
    ~TTerminalSetup() { session->Session = nullptr; }

    // The session takes the list in and the explorer follows it.
    void Load(TScadaReply& reply)
    {
        reply.Stream->seek(0);
        TVuskClientCanTerminals::Of(session)->OnTerminalTree(session, &reply, 0);
        builder.SyncTerminalNodes(*server);
    }
    int TerminalNodes() const
    {
        int nodes = 0;
        for (int i = 0; i < server->Children->Count(); ++i)
            nodes += dynamic_cast<TNodeCanTerm*>(server->Children->GetNode(i)) ? 1 : 0;
        return nodes;
    }

    TVuskTreeView tree;
    TNodeServer* server = nullptr;
    TVuskClient* session = nullptr;
    TScadaUserInfo user;
    TServerContentBuilder builder;
};

void LoadIntoSessionAndExplorer(benchmark::State& state)
{
    const auto reply = TerminalTreeReply(Terminals);
    int nodes = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto setup = std::make_unique<TTerminalSetup>();
        state.ResumeTiming();
        setup->Load(*reply);
        state.PauseTiming();
        nodes = setup->TerminalNodes();
        setup.reset();
        state.ResumeTiming();
    }
    state.counters["terminals"] = Terminals;
    state.counters["nodes"] = nodes;
}
BENCHMARK(LoadIntoSessionAndExplorer)->Unit(benchmark::kMillisecond)->Iterations(3);

void LoadAgainUnchanged(benchmark::State& state)
{
    const auto reply = TerminalTreeReply(Terminals);
    TTerminalSetup setup;
    setup.Load(*reply);
    for (auto _ : state)
        setup.Load(*reply);
    state.counters["nodes"] = setup.TerminalNodes();
}
BENCHMARK(LoadAgainUnchanged)->Unit(benchmark::kMillisecond)->Iterations(3);

// The status bar's alarm indicator walks the list once a second: its cost per walk over a
// second is the share of a core it takes while the program idles.
void AlarmIndicatorWalkPerSecond(benchmark::State& state)
{
    const auto reply = TerminalTreeReply(Terminals);
    TTerminalSetup setup;
    setup.Load(*reply);
    const TTerminalsList& terminals = *setup.session->Terminals;
    TScadaClientAlarms* alarms = setup.session->AlarmsClient.get();
    for (auto _ : state)
        benchmark::DoNotOptimize(terminals.AnyAllowedTerminalAlarmed(alarms));
    state.counters["terminals"] = terminals.Count();
}
BENCHMARK(AlarmIndicatorWalkPerSecond)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    return RunExplorerBenchmarks(argc, argv);
}
