// Firmware files: reading and checking a 1 MB Intel HEX file, and shading the debug page's memory
// strip for a pool of 10,000 blocks.
#include "client/IntelHexImage.h"
#include "devices/DeviceMemoryTable.h"
#include "model/KPTObject.h"

#include <benchmark/benchmark.h>

#include <QByteArray>

namespace {

QByteArray HexLine(std::uint8_t type, std::uint16_t offset, const std::uint8_t* bytes, int count)
{
    std::uint8_t sum = static_cast<std::uint8_t>(count + (offset >> 8) + (offset & 0xFF) + type);
    QByteArray raw;
    raw.append(static_cast<char>(count));
    raw.append(static_cast<char>(offset >> 8));
    raw.append(static_cast<char>(offset & 0xFF));
    raw.append(static_cast<char>(type));
    for (int i = 0; i < count; ++i) {
        raw.append(static_cast<char>(bytes[i]));
        sum = static_cast<std::uint8_t>(sum + bytes[i]);
    }
    raw.append(static_cast<char>(static_cast<std::uint8_t>(-sum)));
    return ":" + raw.toHex().toUpper() + "\r\n";
}

// About 1 MB of text: 16-byte records from 0x4000 on, a linear address record every 64 kB.
QByteArray MegabyteFile()
{
    QByteArray file;
    std::uint8_t data[16];
    std::uint32_t upper = 0;
    for (std::uint32_t address = 0x4000; file.size() < 1024 * 1024; address += 16) {
        if (address >> 16 != upper) {
            upper = address >> 16;
            const std::uint8_t word[2] = {static_cast<std::uint8_t>(upper >> 8), static_cast<std::uint8_t>(upper)};
            file += HexLine(4, 0, word, 2);
        }
        for (int i = 0; i < 16; ++i)
            data[i] = static_cast<std::uint8_t>(address + i * 7);
        file += HexLine(0, static_cast<std::uint16_t>(address), data, 16);
    }
    return file + ":00000001FF\r\n";
}

void BM_ReadAndCheckMegabyteHex(benchmark::State& state)
{
    const QByteArray file = MegabyteFile();
    for (auto _ : state) {
        TIntelHexImage image;
        const bool ok = image.Read(file) && image.CheckBanks({{0x4000, 0x3FFFFF}});
        benchmark::DoNotOptimize(ok);
        if (!ok)
            state.SkipWithError("the file was refused");
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * file.size());
}
BENCHMARK(BM_ReadAndCheckMegabyteHex)->Unit(benchmark::kMillisecond);

void BM_ShadeStripOfTenThousandBlocks(benchmark::State& state)
{
    TKPTObject tree;
    tree.AddInt16(1, 1);
    std::uint8_t summary[16] = {0x88, 0x13, 0x88, 0x13, 0, 0, 0, 0, 0, 0, 0, 0};
    const std::uint32_t pool = 10000 * 50;
    for (int i = 0; i < 4; ++i)
        summary[12 + i] = static_cast<std::uint8_t>(pool >> (8 * i));
    TKPTNode* list = tree.AddData(10, summary, sizeof summary);
    list->Type = 1;
    for (int i = 0; i < 10000; ++i)
        list->AddInt32(2, static_cast<std::int32_t>((i % 2 ? 0u : 1u << 31) | 50));
    const auto table = TDeviceMemoryTable::FromTree(tree, 1);
    for (auto _ : state)
        benchmark::DoNotOptimize(table->Shades(473));
}
BENCHMARK(BM_ShadeStripOfTenThousandBlocks)->Unit(benchmark::kMicrosecond);

} // namespace
