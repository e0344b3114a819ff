// A terminal of 10,000 IO points: 3,000 inputs and 3,000 outputs on 200 boards, 3,000 references
// and 1,000 doubts. Gathering its lists, then writing them as the text report and the workbook.
#include "client/ImplScadaGroupsList.h"
#include "localdb/DefParameter.h"
#include "localdb/SysDB.h"
#include "platform/xlsx/ExcelAutomation.h"
#include "reports/iolist/IOListGenerator.h"
#include "tests/support/MapParameterList.h"

#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <map>
#include <memory>

using bkv::parvalue::TParValue3;

namespace {

// With 15 channels used on each board, 200 boards hold the 3,000 points of one kind.
constexpr int Boards = 200;
constexpr int PointsPerKind = 3000;
constexpr int ReferenceGroups = 400; // 10 parameters each: 7.5 references and 2.5 doubts


TParValue3 Value(unsigned type, std::uint64_t x)
{
    TParValue3 v{};
    TParValue3::create_uint64(type, 0, &v, x);
    return v;
}

// Packs a board and channel into one word: the board's address in the upper 16 bits, the channel
// in the lower. Board 199, channel 15 gives address 200 and the word 0x00C8000F. From board 250
// on, the address's second byte counts up and its low byte starts again at 1.
TParValue3 IO(int board, int channel)
{
    const std::uint32_t address = static_cast<std::uint32_t>(board % 250 + 1) | static_cast<std::uint32_t>(board / 250) << 8;
    return Value(bkv::parvalue::pvst_io32, address << 16 | static_cast<std::uint32_t>(channel));
}

// Members are destroyed in reverse order, which matters here: the groups point at definitions and
// so go before it, and the database goes before the temporary folder that holds its file.
struct Terminal {
    QTemporaryDir folder;
    std::unique_ptr<TSysDB> sysdb;
    MapParameterList definitions;
    TImplScadaGroupsList groups{nullptr};
    IOListGenerator::DeviceList devices;

    Terminal()
    {
        const QString copy = folder.filePath(QStringLiteral("sysDB.sqlite"));
        QFile::copy(QStringLiteral(ZUR_SYSDB_FILE), copy);
        // QFile::copy carries the source's permissions over, so a read-only source would otherwise
        // give a copy that cannot be written.
        QFile::setPermissions(copy, QFile::ReadOwner | QFile::WriteOwner);
        sysdb = std::make_unique<TSysDB>(true, copy);
        for (std::uint32_t p = 50; p < 60; ++p) {
            auto* def = new TDefParameter();
            // This reference is given back by the destructor; the map itself holds plain pointers.
            def->AddRef();
            def->ParID = p;
            // Units come out as 156, 158 and 160 for parameters 50 to 52, 157 for 53 to 56, and
            // 286 for 57 to 59.
            def->SystemUnitID = p < 53 ? 156 + static_cast<std::int32_t>(p - 50) * 2 : (p < 57 ? 157 : 286);
            def->Caption = QStringLiteral("Reference %1").arg(p);
            def->CaptionCurrent = true;
            definitions.defs[p] = def;
        }
        for (int b = 0; b < Boards; ++b) {
            // Must use the same formula as IO(), or the points would name boards missing from the
            // device list.
            const std::uint16_t address = static_cast<std::uint16_t>((b % 250 + 1) | (b / 250) << 8);
            devices.emplace_back(address, static_cast<std::uint16_t>(b % 2 ? 4 : 20));
        }
        std::uint32_t id = 1;
        const auto group = [&](std::uint16_t function) {
            TImplScadaGroupItem* g = groups.GetOrAddServerGroup(9, id++, 0);
            g->Kind = 1;
            g->Name = QStringLiteral("Group %1").arg(id);
            // The function sits in the upper half and the running group count in the lower. The
            // 6,400 groups made here fit its 16 bits; more than 65,535 would spill into the
            // function.
            g->IndexWord = static_cast<std::uint32_t>(function) << 16 | static_cast<std::uint32_t>(groups.Count());
            g->DefParameters = &definitions;
            g->Values = std::make_unique<TScadaParDataList>(g);
            return g;
        };
        // The inputs come first, then the outputs. Because n starts again at 0, an output takes
        // the same board and channel as the input with its n: n = 200 is board 0, channel 2.
        for (int i = 0; i < 2 * PointsPerKind; ++i) {
            const bool input = i < PointsPerKind;
            TImplScadaGroupItem* g = group(input ? 0x1F00 : 0x1F01);
            const int n = i % PointsPerKind;
            g->Values->GetOrAddItem(1)->Value = Value(bkv::parvalue::pvst_int32_std, 1);
            g->Values->GetOrAddItem(2)->Value = Value(bkv::parvalue::pvst_int32_std, 1);
            g->Values->GetOrAddItem(3)->Value = IO(n % Boards, n / Boards + 1);
            g->Values->GetOrAddItem(input ? 5 : 6)->Value = Value(bkv::parvalue::pvst_enum, n % 3 + 1);
            for (std::uint32_t p = 7; p <= 18; ++p)
                g->Values->GetOrAddItem(p)->Value = Value(bkv::parvalue::pvst_int32_std, p);
        }
        // Channels run from 10 to 23 while the points above use only 1 to 15, so some of these
        // values name a channel that no point has.
        for (int i = 0; i < ReferenceGroups; ++i) {
            TImplScadaGroupItem* g = group(0x0100);
            for (std::uint32_t p = 50; p < 60; ++p)
                g->Values->GetOrAddItem(p)->Value = IO((i * 7 + static_cast<int>(p)) % Boards, static_cast<int>(p) - 40 + i % 5);
        }
    }

    ~Terminal()
    {
        for (auto& [p, def] : definitions.defs)
            def->Release();
    }
};

// One terminal, built on the first call, serves all three benchmarks. Each fetches it before its
// loop, so the costly setup is not timed, and none of them should change it.
Terminal& Shared()
{
    static Terminal terminal;
    return terminal;
}

void BM_IOListBuild(benchmark::State& state)
{
    Terminal& t = Shared();
    IOListGenerator generator(t.groups, t.devices);
    for (auto _ : state) {
        generator.Build();
        benchmark::DoNotOptimize(generator.Inputs.data());
    }
    // What the terminal gave: records (references included) and doubts.
    state.counters["inputs"] = static_cast<double>(generator.Inputs.size());
    state.counters["outputs"] = static_cast<double>(generator.Outputs.size());
    state.counters["doubts"] = static_cast<double>(generator.Doubts.size());
}
BENCHMARK(BM_IOListBuild)->Unit(benchmark::kMillisecond);

void BM_IOListTextReport(benchmark::State& state)
{
    Terminal& t = Shared();
    IOListGenerator generator(t.groups, t.devices);
    // Gathered once before the loop, so only the writing is timed.
    generator.Build();
    for (auto _ : state) {
        QString text;
        generator.WriteTextReport(text);
        benchmark::DoNotOptimize(text.data());
    }
}
BENCHMARK(BM_IOListTextReport)->Unit(benchmark::kMillisecond);

void BM_IOListWorkbook(benchmark::State& state)
{
    Terminal& t = Shared();
    IOListGenerator generator(t.groups, t.devices);
    generator.Build();
    for (auto _ : state) {
        // Each pass opens and closes its own session, so the time covers that as well as filling
        // the sheets.
        ExcelAutomation session;
        session.NewHiddenWorkbook();
        generator.ExportToExcel(session);
    }
}
BENCHMARK(BM_IOListWorkbook)->Unit(benchmark::kMillisecond);

} // namespace
