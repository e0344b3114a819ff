// One value packet of 10,000 parameter values (10 terminals x 100 groups x 10 values) through the
// parameter handler from its serialised tree, with every value changed and with every value
// unchanged; and the state memory each live parameter costs.
#include "ValuePacket.h"
#include "client/ServerHandlerParameters.h"
#include "model/KPTObject.h"
#include "protocol/ScadaConnection.h"
#include "tests/client/FakeParameterDefinitions.h"

#include <QBuffer>
#include <QCoreApplication>
#include <benchmark/benchmark.h>

#include <cstring>

namespace {

// Setup and PacketTree both count from 1 to these limits; the ids must agree for the packet's
// values to land in the prepared groups.
constexpr std::uint32_t Terminals = 10, Groups = 100, ValuesPerGroup = 10;

struct Setup {
    FakeParameterDefinitions db;
    TScadaConnection connection;
    // Declared after the connection it is given, so it is destroyed first.
    std::unique_ptr<TServerHandlerParameters> handler;

    Setup()
    {
        for (std::uint32_t p = 1; p <= ValuesPerGroup; ++p)
            db.AddParameter(1, p, static_cast<std::uint16_t>(p), 22, 0.1);
        connection.ServerInfo.ProtocolVersion = 146;
        handler = std::make_unique<TServerHandlerParameters>(&connection);
        for (std::uint32_t t = 1; t <= Terminals; ++t) {
            TImplScadaGroupsList* list = handler->GetOrCreateTerminalGroups(t);
            for (std::uint32_t g = 1; g <= Groups; ++g) {
                TImplScadaGroupItem* group = list->GetOrAddServerGroup(t, g, 0);
                group->Kind = 1;
                // All groups share definition 1, whose ten parameters were registered above,
                // before the handler was made.
                group->DefParameters = handler->GetDefinitionParameters(1, 0);
            }
        }
    }
};

// Nests value records in groups and groups in terminals, then serialises the whole. Parameter 3
// carries 3 with base 0 and 103 with base 100.
QByteArray PacketTree(double base)
{
    TKPTObject tree;
    for (std::uint32_t t = 1; t <= Terminals; ++t) {
        TKPTNode* terminal = tree.AddInt32(1, static_cast<std::int32_t>(t));
        for (std::uint32_t g = 1; g <= Groups; ++g) {
            TKPTNode* group = terminal->AddInt32(11, static_cast<std::int32_t>(g));
            for (std::uint32_t p = 1; p <= ValuesPerGroup; ++p) {
                AddValueRecord(*group, p, base + p);
            }
        }
    }
    return tree.SaveToBytes();
}

void RunPackets(benchmark::State& state, bool changing)
{
    Setup setup;
    // Passes alternate between the two trees. With bases 0 and 100 every value differs from the
    // packet before; with equal bases none does. Setup stores no values, so the first packet
    // brings new ones in either run.
    const QByteArray trees[2] = {PacketTree(0), PacketTree(changing ? 100 : 0)};
    double at = 45000;
    std::uint32_t n = 0;
    for (auto _ : state) {
        // The number is read afresh each pass so that it follows the handler's last one. Building
        // the packet falls inside the timed loop and is part of the result.
        auto reply = ValuePacket(trees[n & 1], setup.handler->LastPacketNumber + 1, at += 1e-5);
        setup.handler->OnParValues(&setup.connection, reply.get());
        ++n;
    }
    state.SetItemsProcessed(state.iterations() * Terminals * Groups * ValuesPerGroup);
}

void BM_ValuePacketChanged(benchmark::State& state)
{
    RunPackets(state, true);
}
BENCHMARK(BM_ValuePacketChanged)->Unit(benchmark::kMillisecond);

void BM_ValuePacketUnchanged(benchmark::State& state)
{
    RunPackets(state, false);
}
BENCHMARK(BM_ValuePacketUnchanged)->Unit(benchmark::kMillisecond);

// The heap a stored value takes (its item and its list slot), reported as a counter.
void BM_StateMemoryPerParameter(benchmark::State& state)
{
    for (auto _ : state) {
        TScadaParDataList values(nullptr);
        for (std::uint32_t p = 1; p <= 1000; ++p)
            values.GetOrAddItem(p);
        benchmark::DoNotOptimize(values.Count());
    }
    // These are compile-time sizes, not measurements: allocator overhead and anything an item
    // holds elsewhere on the heap are not counted.
    state.counters["item_bytes"] = sizeof(TScadaParDataItem);
    state.counters["slot_bytes"] = sizeof(void*);
}
BENCHMARK(BM_StateMemoryPerParameter);

} // namespace

int main(int argc, char** argv)
{
    // Made before the benchmarks run and kept until they have finished, since Qt expects the
    // application object to exist first.
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
