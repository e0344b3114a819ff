// Table content from the encoded frame to one notification of the replica: 100,000 parameter
// rows and 100,000 forms (three short properties each), first load and complete reload, beside
// the frame reader alone on the same bytes, and the first load of a fresh process beside its
// second. Memory per row is counted from the heap.
#include "client/FormsList.h"
#include "client/ParsPerFormList.h"
#include "model/KPTObject.h"
#include "protocol/ScadaFrame.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QTemporaryFile>
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <sys/resource.h>
#include <time.h>

#include <cstdio>
#include <cstring>

namespace {

constexpr int Rows = 100000;
constexpr std::uint32_t Form = 70;

void EnsureApplication()
{
    static int argc = 1;
    static char name[] = "bench_tables";
    static char* argv[] = {name, nullptr};
    static QCoreApplication application(argc, argv);
}

struct Fixture {
    Fixture()
    {
        EnsureApplication();
        connection = std::make_unique<TScadaConnection>();
        connection->ServerInfo.ProtocolVersion = 146;
    }
    std::unique_ptr<TScadaConnection> connection;
};

// The wire form of a 't'20 with `tree` attached.
QByteArray EncodeContent(std::uint32_t owner, std::uint16_t table, std::uint32_t headerA, const TKPTObject& tree)
{
    TScadaRequestItem item;
    std::uint8_t payload[16] = {'t', 20};
    PutU32(payload + 2, owner);
    PutU16(payload + 6, table);
    PutU32(payload + 8, headerA);
    item.PayloadLength = 16;
    item.Payload = std::make_unique<std::uint8_t[]>(16);
    std::memcpy(item.Payload.get(), payload, 16);
    item.Stream = NewScadaStream();
    item.Stream->buffer() = tree.SaveToBytes();
    TScadaFrameWriter writer;
    QByteArray wire;
    writer.WriteFrame(item, [&](const std::uint8_t* bytes, std::int32_t length) {
        wire.append(reinterpret_cast<const char*>(bytes), length);
        return true;
    });
    return wire;
}

QByteArray ParRowsWire()
{
    TKPTObject tree;
    for (int i = 1; i <= Rows; ++i) {
        std::uint8_t row[18];
        PutU32(row, static_cast<std::uint32_t>(i));
        PutU32(row + 4, Form);
        PutU32(row + 8, 100 + i % 50);
        PutU32(row + 12, static_cast<std::uint32_t>(i % 700));
        PutU16(row + 16, static_cast<std::uint16_t>(i));
        tree.AddData(1, row, sizeof row);
    }
    return EncodeContent(Form, TParsPerFormList::ParsTableID, Form, tree);
}

QByteArray FormsWire()
{
    TKPTObject tree;
    for (int i = 1; i <= Rows; ++i) {
        std::uint8_t head[6];
        PutU32(head, static_cast<std::uint32_t>(i));
        PutU16(head + 4, static_cast<std::uint16_t>(i % 7));
        tree.AddData(1, head, sizeof head)
            ->AddString(1, QStringLiteral("\"Caption=Form %1\",Width=640,Height=480").arg(i));
    }
    return EncodeContent(0, TFormsList::FormsTableID, 0, tree);
}

// Feeds the wire to a frame reader and hands each complete message to `take`.
template <typename Take>
void ReadWire(const QByteArray& wire, Take&& take)
{
    TScadaFrameReader reader([&](TScadaReply* reply) {
        take(reply);
        return false;
    });
    reader.Feed(reinterpret_cast<const std::uint8_t*>(wire.constData()), static_cast<std::size_t>(wire.size()));
}

std::size_t HeapInUse()
{
    return mallinfo2().uordblks;
}

struct Counter {
    int calls = 0;
    void Notified(TNotificationList*) { ++calls; }
};

template <typename MakeList>
void LoadTable(benchmark::State& state, const QByteArray& wire, MakeList&& make, bool reload)
{
    Fixture fixture;
    double bytesPerRow = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto list = make(fixture.connection.get());
        Counter counter;
        list->RegisterNotify(TListNotifyMethod(&counter, &Counter::Notified));
        if (reload)
            ReadWire(wire, [&](TScadaReply* reply) { list->OnTableContent(fixture.connection.get(), reply); });
        const int before = counter.calls;
        const std::size_t heap = HeapInUse();
        state.ResumeTiming();
        ReadWire(wire, [&](TScadaReply* reply) { list->OnTableContent(fixture.connection.get(), reply); });
        state.PauseTiming();
        // A reload that changes nothing need not be told.
        if (list->Count() != Rows || counter.calls > before + 1 || (!reload && counter.calls != before + 1))
            state.SkipWithError("content not applied once");
        if (!reload)
            bytesPerRow = double(HeapInUse() - heap) / Rows;
        list.reset();
        state.ResumeTiming();
    }
    if (!reload)
        state.counters["bytes/row"] = bytesPerRow;
}

std::unique_ptr<TParsPerFormList> MakeParRows(TScadaConnection* connection)
{
    return std::make_unique<TParsPerFormList>(connection, false, Form);
}

std::unique_ptr<TFormsList> MakeForms(TScadaConnection* connection)
{
    return std::make_unique<TFormsList>(connection);
}

double ThreadCpuMs()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

long MinorFaults()
{
    rusage usage{};
    getrusage(RUSAGE_THREAD, &usage);
    return usage.ru_minflt;
}

// Child side: the first load of this process and the second, each into a new list, of the wire
// in `path`; both in milliseconds of processor time, then the page faults of each, on standard
// output.
int FirstLoadChild(const char* path)
{
    QFile file(QString::fromLocal8Bit(path));
    if (!file.open(QIODevice::ReadOnly))
        return 1;
    const QByteArray wire = file.readAll();
    Fixture fixture;
    double took[2] = {};
    long faults[2] = {};
    for (int load = 0; load < 2; ++load) {
        auto list = MakeForms(fixture.connection.get());
        const long faultsBefore = MinorFaults();
        const double start = ThreadCpuMs();
        ReadWire(wire, [&](TScadaReply* reply) { list->OnTableContent(fixture.connection.get(), reply); });
        took[load] = ThreadCpuMs() - start;
        faults[load] = MinorFaults() - faultsBefore;
        if (list->Count() != Rows)
            return 1;
    }
    std::printf("%f %f %ld %ld\n", took[0], took[1], faults[0], faults[1]);
    return 0;
}

// The first load of a fresh process beside its second: this program started again for each
// iteration, so nothing an earlier load made ready (allocator growth, lazy initialisation, page
// faults) is there yet. The counters give both in milliseconds of processor time, their ratio and
// the page faults of each.
void BM_FormsFirstLoadOfAProcess(benchmark::State& state)
{
    QTemporaryFile wireFile;
    if (!wireFile.open() || wireFile.write(FormsWire()) <= 0 || !wireFile.flush()) {
        state.SkipWithError("the wire could not be written");
        return;
    }
    double first = 0, second = 0, firstFaults = 0, secondFaults = 0;
    for (auto _ : state) {
        QProcess child;
        child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--first-load"), wireFile.fileName()});
        const QList<QByteArray> figures =
            child.waitForFinished(60000) ? child.readAllStandardOutput().trimmed().split(' ') : QList<QByteArray>();
        if (child.exitCode() != 0 || figures.size() != 4) {
            state.SkipWithError("the child process did not report");
            return;
        }
        first += figures[0].toDouble();
        second += figures[1].toDouble();
        firstFaults += figures[2].toDouble();
        secondFaults += figures[3].toDouble();
        state.SetIterationTime(figures[0].toDouble() / 1e3);
    }
    const auto n = double(state.iterations());
    state.counters["first_ms"] = first / n;
    state.counters["second_ms"] = second / n;
    state.counters["first_to_second"] = first / second;
    state.counters["first_faults"] = firstFaults / n;
    state.counters["second_faults"] = secondFaults / n;
}

void BM_FrameReaderParRows(benchmark::State& state)
{
    const QByteArray wire = ParRowsWire();
    for (auto _ : state)
        ReadWire(wire, [](TScadaReply* reply) { benchmark::DoNotOptimize(reply); });
}

void BM_FrameReaderForms(benchmark::State& state)
{
    const QByteArray wire = FormsWire();
    for (auto _ : state)
        ReadWire(wire, [](TScadaReply* reply) { benchmark::DoNotOptimize(reply); });
}

void BM_ParRowsFirstLoad(benchmark::State& state) { LoadTable(state, ParRowsWire(), MakeParRows, false); }
void BM_ParRowsReload(benchmark::State& state) { LoadTable(state, ParRowsWire(), MakeParRows, true); }
void BM_FormsFirstLoad(benchmark::State& state) { LoadTable(state, FormsWire(), MakeForms, false); }
void BM_FormsReload(benchmark::State& state) { LoadTable(state, FormsWire(), MakeForms, true); }

} // namespace

BENCHMARK(BM_FrameReaderParRows)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ParRowsFirstLoad)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ParRowsReload)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FrameReaderForms)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FormsFirstLoad)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FormsReload)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FormsFirstLoadOfAProcess)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);

int main(int argc, char** argv)
{
    if (argc == 3 && std::strcmp(argv[1], "--first-load") == 0)
        return FirstLoadChild(argv[2]);
    EnsureApplication();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
