// The definitions database layer: reading a Pars-shaped table of 50,000 rows through a cursor
// (every field looked up once, then read per row) and a two-key Locate in a texts table.

#include "platform/db/Database.h"
#include "platform/db/Table.h"

#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

// The recursion in the script below has the same number written out. Both must change together, or
// the row check after each read reports an error.
constexpr int RowCount = 50000;

class DefinitionsFile {
public:
    DefinitionsFile()
    {
        QFile schema(QStringLiteral(ZUR_SYSDB_SQL_DIR "/schema.sql"));
        schema.open(QIODevice::ReadOnly);
        database.FileName = folder.filePath(QStringLiteral("bench.sqlite"));
        database.CreateIfMissing = true;
        database.Open();
        // The semicolon at the start of the raw string ends the schema's last statement, and one
        // transaction spans the schema and all rows. Pars gets i from 1 to 50,000, with a KPT blob
        // in each tenth row, 5,000 in all. Texts gets 25,000 numbers in languages 1 and 2, so its
        // TextIDs run from 51 to 25,050.
        database.ExecuteScript(QStringLiteral("BEGIN;") + QString::fromUtf8(schema.readAll()) + QStringLiteral(R"(;
            WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 50000)
            INSERT INTO Pars (Created, Modified, DefStamp, FK, PN, ParID, SortOrder, Mask, Typedef, Options,
                              SystemUnitID, ViewUnitID, FK_UnitID, VersionBegin, VersionEnd, FK_TextID,
                              InternalName, UserPrivilege, Factor, Min, Max, Increment, FK_MemoID, FK_EnumID,
                              Format, DefUserMin, DefUserMax, Class, EnumSelection, KPT, Changed)
            SELECT 45000.5, 45100.25, 45100.25, 269 + i % 40, i % 500, i % 500, i, 0, 1, 0, 6, 0, 0, 6553600, -1,
                   100 + i, 'PAR_' || i, 10, 0.1, -100.0, 1000.0, 1.0, 0, 0, '0.0', 0.0, 0.0, 0,
                   X'00000100', CASE WHEN i % 10 = 0 THEN X'100201001110020A00110100000010020B00110700000011111111' END, 0
            FROM n;
            WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 25000)
            INSERT INTO Texts SELECT 50 + i, lang, 45100.25, 'Tekst ' || i FROM n, (SELECT 1 AS lang UNION SELECT 2);
            COMMIT;)"));
    }

    QTemporaryDir folder;
    // Declared after the folder and therefore destroyed before it, so the database object is gone
    // when the folder removes its files.
    db::TDatabase database;
};

DefinitionsFile& File()
{
    // Built on the first call and shared by both benchmarks; neither of them writes to it.
    static DefinitionsFile file;
    return file;
}

void BM_ReadParsRows(benchmark::State& state)
{
    db::TTable table(&File().database);
    table.TableName = QStringLiteral("Pars");
    table.IndexName = QStringLiteral("idxPrimaryKey");
    for (auto _ : state) {
        // Opening, sorting the fields into kinds, reading and closing all fall within the timing.
        table.Open();
        // Looked up once, as a loader does: texts, blobs, and numbers for the rest.
        std::vector<db::TField*> texts;
        std::vector<db::TField*> blobs;
        std::vector<db::TField*> numbers;
        for (int i = 0; i < table.FieldCount(); ++i) {
            db::TField& field = table.Fields(i);
            const QString& name = field.FieldName();
            if (name == QLatin1String("InternalName") || name == QLatin1String("Format"))
                texts.push_back(&field);
            else if (name == QLatin1String("EnumSelection") || name == QLatin1String("KPT"))
                blobs.push_back(&field);
            else
                numbers.push_back(&field);
        }
        double sum = 0;
        int rows = 0;
        for (; !table.Eof(); table.Next(), ++rows) {
            for (db::TField* field : numbers)
                sum += field->AsFloat();
            for (db::TField* field : texts)
                benchmark::DoNotOptimize(field->AsString());
            for (db::TField* field : blobs)
                benchmark::DoNotOptimize(field->AsBlob());
        }
        table.Close();
        benchmark::DoNotOptimize(sum);
        // A cursor that stopped early would look fast, so a wrong number of rows turns the result
        // into an error.
        if (rows != RowCount)
            state.SkipWithError("wrong row count");
    }
    state.SetItemsProcessed(state.iterations() * RowCount);
}
BENCHMARK(BM_ReadParsRows)->Unit(benchmark::kMillisecond);

void BM_LocateTwoKeys(benchmark::State& state)
{
    db::TTable table(&File().database);
    table.TableName = QStringLiteral("Texts");
    table.IndexName = QStringLiteral("idxPrimaryKey");
    table.Open();
    std::int32_t id = 50;
    for (auto _ : state) {
        // The remainder keeps the number within 51 to 25,050, exactly the TextIDs the script made.
        // From 50 the first is 51 + 395,950 % 25,000 = 21,001, so successive look-ups land far
        // apart. The largest product, 25,050 * 7919, still fits 32 bits.
        id = 51 + (id * 7919) % 25000;
        if (!table.Locate(QStringLiteral("TextID;FK_LangID"), {id, 2}))
            state.SkipWithError("not found");
        // Fields counts from 0, so this is the fourth column, the one the script fills with the
        // text.
        benchmark::DoNotOptimize(table.Fields(3).AsUtf8());
    }
}
BENCHMARK(BM_LocateTwoKeys)->Unit(benchmark::kMicrosecond);

} // namespace
