// Throughput of the parameter value model: making values of every content type from doubles and
// integers, and decoding batches of raw controller words as a server message handler does.
#include "foundation/RawValueFormat.h"
#include "model/ParValue3.h"

#include <benchmark/benchmark.h>

#include <random>
#include <vector>

using namespace bkv::parvalue;

namespace {

// Feeds TParValue3 from inputs prepared before timing starts, so the loops measure the model and
// not the random generator. The two creation benchmarks run once per content type and cycle
// through a small table. The two batch benchmarks share MakeBatch and the Kinds table, one timing
// the decoding and the other the reading of values already decoded. Fixed seeds repeat the same
// input on each run.
constexpr std::size_t Batch = 100000;

std::vector<double> Doubles()
{
    std::mt19937_64 rng(1);
    // The range passes both ends of the 16-bit types, below -32768 and above 65535, so
    // out-of-range input is part of the mix.
    std::uniform_real_distribution<double> d(-40000, 70000);
    std::vector<double> xs(1024);
    for (double& x : xs)
        x = d(rng);
    return xs;
}

std::vector<std::uint64_t> Words()
{
    std::mt19937_64 rng(2);
    std::vector<std::uint64_t> vs(1024);
    // The random shift of 0 to 63 spreads the magnitudes: a shift of 63 leaves 0 or 1, a shift of
    // 0 a full word. Unshifted words would nearly all be huge.
    for (std::uint64_t& v : vs)
        v = rng() >> (rng() % 64);
    return vs;
}

void BM_CreateNumeric(benchmark::State& state)
{
    const auto t = static_cast<unsigned>(state.range(0));
    const std::vector<double> xs = Doubles();
    TParValue3 v;
    std::size_t i = 0;
    for (auto _ : state) {
        // The mask wraps the index, 1024 becoming 0 again. It works only while the table's size is
        // a power of two and the mask is one less.
        TParValue3::create_numeric(t, 0, 1000, &v, 0.1, xs[i++ & 1023]);
        benchmark::DoNotOptimize(v);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_CreateNumeric)->DenseRange(0, 48);

void BM_CreateInteger(benchmark::State& state)
{
    const auto t = static_cast<unsigned>(state.range(0));
    const std::vector<std::uint64_t> vs = Words();
    TParValue3 v;
    std::size_t i = 0;
    for (auto _ : state) {
        TParValue3::create_integer(t, 0, 1000, &v, vs[i++ & 1023]);
        benchmark::DoNotOptimize(v);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_CreateInteger)->DenseRange(0, 46);

// A batch of raw words of a typical mix of parameter kinds: 16-bit values with NaN codes and
// factors, signed temperatures, 32-bit counters, variant words and bit sets.
struct RawBatch {
    std::vector<std::uint64_t> raw;
    std::vector<std::uint8_t> kind;
};

struct RawKind {
    unsigned contentType;
    TRawValueFormat format;
};

// MakeBatch draws evenly from these rows, about 12,500 of each in a batch of 100,000. Adding or
// removing a row changes the mix, and timings no longer compare with earlier ones.
const RawKind Kinds[] = {
    {pvst_uint16_nan, TRawValueFormat::FromDefinition(0x0010, 0, 0.1)},
    {pvst_temp_val16, TRawValueFormat::FromDefinition(0x0011, 0, 0.1)},
    {pvst_uint32_nan, TRawValueFormat::FromDefinition(0x0012, 0, 1)},
    {pvst_variant, TRawValueFormat::FromDefinition(0x1104, 0, 1)},
    {pvst_binary, TRawValueFormat::FromDefinition(0x0000, 0, 1)},
    {pvst_uint8_std, TRawValueFormat::FromDefinition(0x0004, 0x00F0, 1)},
    {pvst_time16, TRawValueFormat::FromDefinition(0x0010, 0, 1)},
    {pvst_double, TRawValueFormat::FromDefinition(0x000C, 0, 1)},
};

RawBatch MakeBatch()
{
    std::mt19937_64 rng(3);
    RawBatch b;
    b.raw.resize(Batch);
    b.kind.resize(Batch);
    for (std::size_t i = 0; i < Batch; ++i) {
        b.kind[i] = static_cast<std::uint8_t>(rng() % std::size(Kinds));
        b.raw[i] = rng() & 0xFFFFFFFF;
    }
    return b;
}

void BM_DecodeRawBatch(benchmark::State& state)
{
    const RawBatch b = MakeBatch();
    // Sized once, so the timed loop overwrites existing elements and allocates nothing for the
    // vector.
    std::vector<TParValue3> out(Batch);
    for (auto _ : state) {
        for (std::size_t i = 0; i < Batch; ++i) {
            const RawKind& k = Kinds[b.kind[i]];
            TParValue3::create_from_raw(k.contentType, k.format, 1000, &out[i], b.raw[i]);
        }
        benchmark::DoNotOptimize(out.data());
        // Together with the escaped pointer above, this makes the compiler treat the written
        // values as read, so the decoding cannot be dropped.
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * Batch);
}
BENCHMARK(BM_DecodeRawBatch)->Unit(benchmark::kMillisecond);

void BM_ReadBatchAsDouble(benchmark::State& state)
{
    const RawBatch b = MakeBatch();
    std::vector<TParValue3> values(Batch);
    for (std::size_t i = 0; i < Batch; ++i) {
        const RawKind& k = Kinds[b.kind[i]];
        TParValue3::create_from_raw(k.contentType, k.format, 1000, &values[i], b.raw[i]);
    }
    for (auto _ : state) {
        double sum = 0;
        std::size_t valid = 0;
        for (const TParValue3& v : values) {
            // Only valid values are converted and summed. Keeping both the sum and the count
            // observable preserves the check and the conversion.
            if (TParValue3::is_valid(&v)) {
                sum += TParValue3::as_double(&v);
                ++valid;
            }
        }
        benchmark::DoNotOptimize(sum);
        benchmark::DoNotOptimize(valid);
    }
    // One iteration handles the whole batch, so the rate is per value and not per pass.
    state.SetItemsProcessed(state.iterations() * Batch);
}
BENCHMARK(BM_ReadBatchAsDouble)->Unit(benchmark::kMillisecond);

} // namespace
