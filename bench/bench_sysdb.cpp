// The definitions at start-up: a synthetic definitions file (200 device versions, 50,000
// parameters in 2,000 groups, units, enumerations, alarms and texts in two languages) loaded by
// constructing the database object and choosing its first language, with the resident memory
// it adds; and the lookup of one parameter definition by group, version and ParID.

#include "SyntheticDefinitions.h"
#include "localdb/DefGroup.h"
#include "localdb/DefParameter.h"
#include "localdb/ListParameters.h"
#include "localdb/SysDB.h"
#include "localdb/TableParameters.h"
#include "platform/db/Database.h"

#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <fstream>
#include <memory>
#include <cstdio>
#include <cstdlib>
#include <unistd.h>

namespace {

constexpr std::uint32_t Version100 = 0x00640000;
constexpr std::uint32_t Version113 = 0x00710000;

QString ReadFile(const QString& path)
{
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    return QString::fromUtf8(file.readAll());
}

long ResidentBytes()
{
    std::ifstream statm("/proc/self/statm");
    long pages = 0;
    long resident = 0;
    statm >> pages >> resident;
    return resident * sysconf(_SC_PAGESIZE);
}

const char* const MeasureVariable = "ZUR_BENCH_START_UP_FILE";

// Started again with the variable naming a definitions file, the program only loads it and
// reports the resident memory that added, on a heap nothing else has touched.
int MeasureStartUp(const char* file)
{
    const long before = ResidentBytes();
    TSysDB sys(false, QString::fromLocal8Bit(file));
    sys.SetLanguage(1);
    std::printf("%ld\n", ResidentBytes() - before);
    return 0;
}

double AddedResidentMB(const QString& path)
{
    const QByteArray command = QByteArrayLiteral("env ") + MeasureVariable + "='" + path.toLocal8Bit() +
                               "' /proc/" + QByteArray::number(getpid()) + "/exe";
    FILE* child = popen(command.constData(), "r");
    long added = -1;
    if (child) {
        if (std::fscanf(child, "%ld", &added) != 1)
            added = -1;
        pclose(child);
    }
    return static_cast<double>(added) / (1024.0 * 1024.0);
}

class SyntheticDefinitions {
public:
    SyntheticDefinitions()
    {
        path = folder.filePath(QStringLiteral("sysDB.sqlite"));
        db::BuildDatabaseFile(path, {ReadFile(QStringLiteral(ZUR_SYSDB_SQL_DIR "/schema.sql")),
                                     synthetic::SyntheticDefinitionRows()});
        // The first start writes what it derives (group versions) back; later starts only read.
        TSysDB first(false, path);
        first.SetLanguage(1);
    }

    QTemporaryDir folder;
    QString path;
};

SyntheticDefinitions& Definitions()
{
    static SyntheticDefinitions definitions;
    return definitions;
}

void BM_StartUpLoad(benchmark::State& state)
{
    const QString& path = Definitions().path;
    std::unique_ptr<TSysDB> sys;
    for (auto _ : state) {
        state.PauseTiming();
        sys.reset();
        state.ResumeTiming();
        sys = std::make_unique<TSysDB>(false, path);
        sys->SetLanguage(1);
    }
    sys.reset();
    state.counters["added_MB"] = AddedResidentMB(path);
}
BENCHMARK(BM_StartUpLoad)->Unit(benchmark::kMillisecond)->Iterations(3);

class LoadedDefinitions {
public:
    LoadedDefinitions() : sys(false, Definitions().path) { sys.SetLanguage(1); }
    TSysDB sys;
};

LoadedDefinitions& Loaded()
{
    static LoadedDefinitions loaded;
    return loaded;
}

void BM_FindDefParameter(benchmark::State& state)
{
    Loaded();
    std::uint32_t n = 0;
    for (auto _ : state) {
        const std::int32_t group = 1001 + static_cast<std::int32_t>(n % synthetic::GroupCount);
        const std::uint32_t parID = 1 + n % synthetic::ParametersPerGroup;
        benchmark::DoNotOptimize(FindDefParameter(group, parID));
        ++n;
    }
}
BENCHMARK(BM_FindDefParameter);

void BM_VersionViewFindByParID(benchmark::State& state)
{
    Loaded();
    // One version-filtered view per group, as a device's groups hold them.
    std::vector<std::unique_ptr<TListParameters>> views;
    for (int g = 0; g < synthetic::GroupCount; g += 97)
        views.push_back(CreateGroupParameterList(Loaded().sys.Parameters.get(), 1001 + g,
                                                 g % 2 == 0 ? Version100 : Version113));
    std::uint32_t n = 0;
    for (auto _ : state) {
        TListParameters& view = *views[n % views.size()];
        benchmark::DoNotOptimize(view.FindByParID(1 + n % synthetic::ParametersPerGroup));
        ++n;
    }
}
BENCHMARK(BM_VersionViewFindByParID);

} // namespace

int main(int argc, char** argv)
{
    if (const char* file = std::getenv(MeasureVariable))
        return MeasureStartUp(file);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
