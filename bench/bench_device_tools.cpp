// A device tool's property cache at the size of a large controller: 10,000 properties with 16
// indexes each written to its tree (and the blob's bytes) and merged back, a look-up, and a 32-bit
// read served from the cache (two calls, one per word).
#include "client/BaseDeviceData.h"
#include "devices/tools/BaseToolApp.h"
#include "devices/tools/DeviceConfigCache.h"
#include "model/KPTObject.h"
#include "protocol/ScadaConnection.h"

#include <benchmark/benchmark.h>

namespace {

constexpr std::uint32_t Properties = 10000;
constexpr std::uint16_t Indexes = 16;

void Fill(TDeviceConfigCache& cache)
{
    for (std::uint32_t p = 0; p < Properties; ++p)
        for (std::uint16_t i = 0; i < Indexes; ++i)
            cache.Put(0x01000000 + p, i, static_cast<std::uint16_t>(p + i));
}

// The blob is not on line: the store ends at once, after the tree and its bytes were made.
void BM_WriteToKPT(benchmark::State& state)
{
    TScadaConnection connection;
    TDeviceConfigCache cache(&connection);
    Fill(cache);
    for (auto _ : state)
        benchmark::DoNotOptimize(cache.WriteToKPT());
}
BENCHMARK(BM_WriteToKPT)->Unit(benchmark::kMillisecond);

void BM_ReadFromKPT(benchmark::State& state)
{
    TScadaConnection connection;
    TDeviceConfigCache source(&connection);
    Fill(source);
    TKPTObject tree;
    source.FillKPT(tree);
    for (auto _ : state) {
        state.PauseTiming();
        auto cache = std::make_unique<TDeviceConfigCache>(&connection);
        state.ResumeTiming();
        cache->ReadFromKPT(tree);
        state.PauseTiming();
        cache.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ReadFromKPT)->Unit(benchmark::kMillisecond);

void BM_Lookup(benchmark::State& state)
{
    TScadaConnection connection;
    TDeviceConfigCache cache(&connection);
    Fill(cache);
    std::uint32_t p = 0;
    std::uint16_t value = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(cache.Lookup(0x01000000 + p, 7, value));
        p = (p + 7919) % Properties;
    }
}
BENCHMARK(BM_Lookup);

void BM_CachedReadParam32(benchmark::State& state)
{
    TScadaConnection connection;
    TDeviceData device;
    TBaseToolApp tool(nullptr);
    tool.Device = &device;
    tool.Cache = new TDeviceConfigCache(&connection);
    Fill(*tool.Cache);
    std::uint32_t value = 0;
    for (auto _ : state) {
        tool.ReadParam32(0x01000010, 3, value, 0);
        benchmark::DoNotOptimize(tool.ReadParam32(0x01000010, 3, value, 0));
    }
}
BENCHMARK(BM_CachedReadParam32);

} // namespace
