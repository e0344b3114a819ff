// The definitions at start-up: a synthetic definitions file (200 device versions, 50,000
// parameters in 2,000 groups, units, enumerations, alarms and texts in two languages) loaded by
// constructing the database object and choosing its first language, with the resident memory
// it adds; and the lookup of one parameter definition by group, version and ParID.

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

constexpr int GroupCount = 2000;
constexpr int ParametersPerGroup = 25;
constexpr std::uint32_t Version100 = 0x00640000;
constexpr std::uint32_t Version113 = 0x00710000;

QString ReadFile(const QString& path)
{
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    return QString::fromUtf8(file.readAll());
}

// Groups of 25 parameters (ParIDs 1..25), the even ones for versions 1.00 to 1.12, the odd ones
// from 1.13 on; every caption a text in two languages.
QString SyntheticRows()
{
    return QStringLiteral(R"(
        INSERT INTO Units (UnitID, Created, Modified, FK_TextID, Factor, Bias, ImageID, Prefixes, Format,
                           FK_QuantityID, Type, Unit, Position, Changed)
        VALUES (1, 45000.5, 45100.25, 0, 1.0, 0.0, 0, 0, '', 1, 0, '-', 0, 0),
               (6, 45000.5, 45100.25, 0, 1.0, 0.0, 0, 0, '0.0', 43, 0, '°C', 1, 0);
        INSERT INTO Quantities (QuantityID, Name, Created, Modified, FK_TextID, FK_MemoID, FK_UnitID, FK_ViewUnitID,
                                Dimension, Visible, StdMin, StdMax, Changed)
        VALUES (1, 'Number', 45000.5, 45100.25, 0, 0, 1, 1, 0, 1, 0, 100, 0),
               (43, 'Temperature', 45000.5, 45100.25, 0, 0, 6, 6, 0, 1, -50, 150, 0);
        INSERT INTO Applications (AppID, Created, Modified, Class, AT, FK_TextID, FK_MemoID, InternalName, Manager,
                                  AlarmIdent, ExportedDate, Versions)
        WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 20)
        SELECT i, 45000.5, 45100.25, 0, 100 + i, 0, 0, 'APP_' || i, '', '', 0, NULL FROM n;
        INSERT INTO Groups (GroupID, Created, Modified, InternalName, FK_AppID, FK_TextID, FK_MemoID, LastParID, Versions)
        WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 2000)
        SELECT 1000 + i, 45000.5, 45100.25, 'G_' || i, 1 + i % 20, 0, 0, 25, NULL FROM n;
        INSERT INTO AppGroups (ID, Created, Modified, OriginalID, ParentID, Type, FK_AppID, AppVersionStart,
                               AppVersionEnd, FK_GroupID, GroupVersion, Selected, FK_TextID, "Offset", ParCount,
                               MaxCount, DefaultLabelTextID, KPT, Changed)
        WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 2000)
        SELECT i, 45000.5, 45100.25, i, 0, 0, 1 + i % 20, 6553600, -1, 1000 + i, 0, 1, 0, i, 25, 25, 0, NULL, 0 FROM n;
        INSERT INTO Pars (ID, Created, Modified, DefStamp, FK, PN, ParID, SortOrder, Mask, Typedef, Options,
                          SystemUnitID, ViewUnitID, FK_UnitID, VersionBegin, VersionEnd, FK_TextID, InternalName,
                          UserPrivilege, Factor, Min, Max, Increment, FK_MemoID, FK_EnumID, Format, DefUserMin,
                          DefUserMax, Class, EnumSelection, KPT, Changed)
        WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < 49999)
        SELECT 1 + i, 45000.5, 45100.25, 45100.25, 1001 + i / 25, 1 + i % 25, 1 + i % 25, i % 25,
               0, CASE WHEN i % 5 = 0 THEN 512 ELSE 0 END, 0, 1, 0, 1,
               CASE WHEN (i / 25) % 2 = 0 THEN 6553600 ELSE 7405568 END,
               CASE WHEN (i / 25) % 2 = 0 THEN 7405567 ELSE -1 END,
               100000 + i, 'PAR_' || i, 10, 1.0, 0.0, 100.0, 1.0, 0,
               CASE WHEN i % 5 = 0 THEN 1 + i % 200 ELSE 0 END, '0', 0.0, 100.0, 16, NULL, NULL, 0
        FROM n;
        INSERT INTO Texts (TextID, FK_LangID, Stamp, Text)
        WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < 49999)
        SELECT 100000 + i, lang, 45100.25, CASE lang WHEN 1 THEN 'Parameter ' ELSE 'Parametre ' END || i
        FROM n, (SELECT 1 AS lang UNION ALL SELECT 2);
        INSERT INTO DefEnums (EnumID, Name)
        WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 200) SELECT i, 'ENUM_' || i FROM n;
        INSERT INTO EnumItems (EnumID, ItemID, Created, Modified, FK_TextID, InternalName, "Default")
        WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < 999)
        SELECT 1 + i / 5, i % 5, 45000.5, 45100.25, 100000 + i, 'ITEM_' || i, 0 FROM n;
        INSERT INTO Alarms (ID, Created, Modified, FK_AppID, FK_GroupID, AlarmCode, Level, FK_TextID, FK_MemoID,
                            AppVersionStart, AppVersionEnd, Changed)
        WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 2000)
        SELECT i, 45000.5, 45100.25, 1 + i % 20, 1000 + i, i % 64, 0, 100000 + i, 0, 6553600, -1, 0 FROM n;
        INSERT INTO Devices (DeviceType, Created, Modified, Name, FK_MemoID, ExportedDate)
        WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 20)
        SELECT i, 45000.5, 45100.25, 'Device ' || i, 0, 0 FROM n;
        INSERT INTO DeviceVersions (ID, Created, Modified, DeviceType, Version, KernelVersion, FK_MemoID, Config)
        WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < 199)
        SELECT 1 + i, 45000.5, 45100.25, 1 + i / 10, 100 + i % 10, 0, 0, NULL FROM n;
    )");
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
        db::BuildDatabaseFile(path, {ReadFile(QStringLiteral(ZUR_SYSDB_SQL_DIR "/schema.sql")), SyntheticRows()});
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
        const std::int32_t group = 1001 + static_cast<std::int32_t>(n % GroupCount);
        const std::uint32_t parID = 1 + n % ParametersPerGroup;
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
    for (int g = 0; g < GroupCount; g += 97)
        views.push_back(CreateGroupParameterList(Loaded().sys.Parameters.get(), 1001 + g,
                                                 g % 2 == 0 ? Version100 : Version113));
    std::uint32_t n = 0;
    for (auto _ : state) {
        TListParameters& view = *views[n % views.size()];
        benchmark::DoNotOptimize(view.FindByParID(1 + n % ParametersPerGroup));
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
