// Firmware files: reading and checking a 1 MB Intel HEX file, and shading the debug page's memory
// strip for a pool of 10,000 blocks. Uploads of that file from the flash page to the demo
// installation on loopback: unpaced, against the connection sending a 1 MB stream frame on its
// own; and over a link paced at 100 kB/s, where the program's share of the CPU is what counts.
#include "OffscreenBenchmarks.h"
#include "tests/devices/FlashPageFixture.h"

#include "client/FlashUploadMessages.h"
#include "client/IntelHexImage.h"
#include "devices/DeviceMemoryTable.h"
#include "model/KPTObject.h"

#include <QApplication>
#include <QBuffer>
#include <QByteArray>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <benchmark/benchmark.h>

#include <sys/resource.h>

namespace {

// The IO board's flash banks and the version word (1.14) its firmware holds at their start.
const std::vector<TIntelHexImage::TBank> IoBanks = {{0x4000, 0x3FFFF}, {0x80000, 0x9FFFF}};
constexpr std::uint32_t IoVersionWord = 0x00720000;
constexpr int PacedBytesPerSecond = 100 * 1000;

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

// About 1 MB of text: 16-byte records through the IO board's banks, a linear address record
// every 64 kB, the version word first.
QByteArray MegabyteFile()
{
    QByteArray file;
    std::uint8_t data[16];
    std::uint32_t upper = 0;
    for (const auto& [first, last] : IoBanks)
        for (std::uint32_t address = first; address + 15 <= last && file.size() < 1024 * 1024; address += 16) {
            if (address >> 16 != upper) {
                upper = address >> 16;
                const std::uint8_t word[2] = {static_cast<std::uint8_t>(upper >> 8), static_cast<std::uint8_t>(upper)};
                file += HexLine(4, 0, word, 2);
            }
            for (int i = 0; i < 16; ++i)
                data[i] = static_cast<std::uint8_t>(address + i * 7);
            if (address == IoBanks.front().first)
                for (int i = 0; i < 4; ++i)
                    data[i] = static_cast<std::uint8_t>(IoVersionWord >> (8 * i));
            file += HexLine(0, static_cast<std::uint16_t>(address), data, 16);
        }
    return file + ":00000001FF\r\n";
}

void BM_ReadAndCheckMegabyteHex(benchmark::State& state)
{
    const QByteArray file = MegabyteFile();
    for (auto _ : state) {
        TIntelHexImage image;
        const bool ok = image.Read(file) && image.CheckBanks(IoBanks);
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

// The engineer's flash page on terminal 1 of the demo installation with the IO board in its
// list and the 1 MB file chosen; the plant pushes no values meanwhile.
class TFlashBench : public FlashPageFixture {
public:
    void TestBody() override {}
    bool Start(const QString& file)
    {
        plant.PushIntervalMs = 3600 * 1000;
        SetUp();
        page = OpenFlashPage();
        if (!page)
            return false;
        Drop(page, 1, IoBoard);
        page->Edit4->setText(file);
        return page->DevicesList()->Count() == 1;
    }
    void Stop() { TearDown(); }

    TfrmDeviceFlash* Page() const { return page; }
    TScadaConnection* Connection() const { return session; }
    fake::FakeServer& Server() { return server; }
    fake::DemoFlashing& Flashing() { return plant.Flashing(); }
    // What the board's restart after an upload sets going (its new device list) is done.
    void Settle() { PumpFor(100); }

private:
    TfrmDeviceFlash* page = nullptr;
};

TFlashBench* Bench = nullptr;
QByteArray File;

// The end of the upload, waited for in the event loop without spinning (the tests' pump polls
// and would count as the program's processor time).
bool WaitForTheUploadsEnd()
{
    QEventLoop loop;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &loop, [&loop] {
        if (!Bench->Page()->Uploading())
            loop.quit();
    });
    poll.start(20);
    QTimer::singleShot(60000, &loop, &QEventLoop::quit);
    loop.exec();
    return !Bench->Page()->Uploading();
}

// "FLASH" pressed once: the page reads and checks the file, sends it and follows the bus to
// "Done! :)"; the window stays usable meanwhile, so the upload is waited for here.
bool FlashOnce(benchmark::State& state)
{
    Bench->Page()->Button11Click();
    if (WaitForTheUploadsEnd() && Bench->Page()->UploadDone())
        return true;
    static std::string log;
    log = Bench->Page()->Log->toPlainText().toStdString();
    state.SkipWithError(log.c_str());
    return false;
}

// The bound: the same header and file as one frame that the server answers on arrival.
void BM_SendMegabyteStreamFrame(benchmark::State& state)
{
    constexpr std::uint8_t Code = 200;
    Bench->Server().On('B', Code, [](fake::FakeServer& s, const fake::Frame& f) {
        s.Answer(f, fake::Message('B', Code, QByteArray(17, 0)));
    });
    std::vector<std::uint8_t> header = flashmsg::BuildFlashUploadHeader(
        1, 1, IoBanks, {IoBoard}, static_cast<std::uint32_t>(File.size()));
    header[1] = Code;
    TScadaConnection* connection = Bench->Connection();
    for (auto _ : state) {
        QByteArray copy = File;
        QBuffer stream(&copy);
        stream.open(QIODevice::ReadOnly);
        TScadaReply* reply = connection->SendAndWait(header.data(), static_cast<std::uint32_t>(header.size()), &stream);
        if (!reply) {
            state.SkipWithError("no answer");
            break;
        }
        FreeReply(reply);
        state.PauseTiming();
        Bench->Server().ClearReceived();
        state.ResumeTiming();
    }
    Bench->Server().On('B', Code, {});
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * File.size());
}
BENCHMARK(BM_SendMegabyteStreamFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

// The upload with the bus answering at once: the time from "FLASH" to "Done! :)".
void BM_UploadMegabyteUnpaced(benchmark::State& state)
{
    Bench->Flashing().SetStepMs(0);
    for (auto _ : state) {
        if (!FlashOnce(state))
            break;
        state.PauseTiming();
        Bench->Server().Barrier();
        const std::vector<fake::Frame> uploads = Bench->Server().ReceivedWith('B', 8);
        if (uploads.size() != 1 || uploads.front().stream != File) {
            state.SkipWithError("the server did not receive the file once and whole");
            break;
        }
        Bench->Settle();
        Bench->Server().ClearReceived();
        state.ResumeTiming();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * File.size());
}
BENCHMARK(BM_UploadMegabyteUnpaced)->Unit(benchmark::kMillisecond)->UseRealTime();

double ProcessCpuSeconds()
{
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    const auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// The upload over a 100 kB/s link: the program's CPU time (the process's without the server
// thread's) as a share of the elapsed time, in percent.
void BM_UploadMegabytePacedCpuShare(benchmark::State& state)
{
    Bench->Flashing().SetStepMs(2);
    Bench->Server().PaceReading(PacedBytesPerSecond);
    double programCpu = 0;
    double elapsed = 0;
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        const double processBefore = ProcessCpuSeconds();
        const double serverBefore = Bench->Server().CpuSeconds();
        if (!FlashOnce(state))
            break;
        programCpu += (ProcessCpuSeconds() - processBefore) - (Bench->Server().CpuSeconds() - serverBefore);
        elapsed += static_cast<double>(clock.nsecsElapsed()) / 1e9;
        state.PauseTiming();
        Bench->Settle();
        state.ResumeTiming();
    }
    Bench->Server().PaceReading(0);
    if (elapsed > 0)
        state.counters["program_cpu_%"] = 100.0 * programCpu / elapsed;
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * File.size());
}
BENCHMARK(BM_UploadMegabytePacedCpuShare)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);

} // namespace

int main(int argc, char** argv)
{
    TOffscreenBenchmarks benchmarks(argc, argv);
    QTemporaryDir folder;
    File = MegabyteFile();
    const QString path = folder.filePath(QStringLiteral("megabyte.hex"));
    QFile out(path);
    if (!out.open(QIODevice::WriteOnly) || out.write(File) != File.size())
        return 1;
    out.close();
    TFlashBench bench;
    if (!bench.Start(path)) {
        std::fprintf(stderr, "bench_flash: the flash page did not open on the demo installation\n");
        return 1;
    }
    Bench = &bench;
    benchmarks.Run();
    Bench = nullptr;
    bench.Stop();
    return 0;
}
