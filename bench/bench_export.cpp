// The logged-data export of 1,000,000 rows of 10 columns: the text file beside plain sequential
// writes of the same bytes (both synced to disk), and the workbook. The files go to the folder
// named by ZUR_BENCH_DIR (the temporary folder when unset). The counters give the file sizes and
// the peak memory each export added on top of the rows. The workbook's bound is the same cells
// written bare by the workbook library in its constant-memory mode. With ZUR_BENCH_KEEP set, the
// exported files stay, to compare them before and after a change.
#include "client/LogExportDataExTask.h"
#include "client/LogExportToCsv.h"
#include "client/LogExportToExcel.h"
#include "foundation/DefinitionsServices.h"
#include "protocol/ScadaConnection.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <benchmark/benchmark.h>

#include <xlsxwriter.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

// An empty class is enough here: the provider below takes it by reference without reading it, and
// the columns only need the address of one.
class TDefParameter {};

namespace {

constexpr int Rows = 1000000;
constexpr int Columns = 10;

// A definitions provider that knows one plain double parameter.
class PlainDefinitions : public TDefinitionsServices {
public:
    // Gives the same content type as GetContentType below, so a lookup by typedef and one by
    // parameter agree for every column.
    std::uint8_t TypedefToContentType(std::uint16_t) const override { return 22; }
    QString GetParCodeName(std::uint32_t n) const override { return QString::number(n); }
    QString EnumItemText(std::uint16_t, std::uint16_t) const override { return {}; }
    QString EnumTextByName(const QString&, std::int32_t) const override { return {}; }
    QString BinaryBitsText(std::uint16_t, std::uint16_t, const std::vector<std::uint16_t>&) const override { return {}; }
    std::int32_t BinaryBitsCount(std::uint16_t, std::uint16_t, const std::vector<std::uint16_t>&) const override
    {
        return 1;
    }
    TDefParameterFields ParameterFields(const TDefParameter&) const override { return {}; }
    std::uint8_t GetContentType(const TDefParameter&) const override { return 22; }
    void GetDisplayFormatForUnit(const TDefParameter&, std::uint16_t, TValueDisplayFormat&) const override {}
    std::optional<double> UnitFactor(std::uint32_t) const override { return std::nullopt; }
};

// Removes a written file unless it is to be kept for comparing.
void RemoveOutput(const QString& path)
{
    // A variable that is set but empty counts as unset, so the file is removed then too.
    if (qEnvironmentVariableIsEmpty("ZUR_BENCH_KEEP"))
        QFile::remove(path);
}

// An empty ZUR_BENCH_DIR falls back to the temporary folder just as an unset one does.
QString Folder()
{
    const QByteArray named = qgetenv("ZUR_BENCH_DIR");
    return named.isEmpty() ? QDir::tempPath() : QString::fromLocal8Bit(named);
}

// The value is the process's high-water mark, which never falls. A difference of two readings
// therefore shows only what went above the highest peak so far: an export that stays below an
// earlier peak adds 0. Linux gives it in kilobytes, hence the division by 1024 for the counters.
long PeakKilobytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// The task is declared last and so destroyed first, while the connection, the parameter and the
// definitions it was set up with still exist. The object must stay at one address, because
// pointers to its members are handed out in the constructor.
struct ExportData {
    ExportData()
    {
        // QCoreApplication keeps references to argc and argv, so they must live as long as the
        // application does; all of them are static for that reason.
        static int argc = 1;
        static char name[] = "bench_export";
        static char* argv[] = {name, nullptr};
        static QCoreApplication application(argc, argv);
        SetDefinitionsServices(&definitions);
        task = std::make_unique<TLogExportDataExTask>(&connection);
        for (int c = 0; c < Columns; ++c) {
            auto* column = static_cast<TLogExportColumn*>(task->AddParameter(1, 100, 2, c + 1));
            column->Definition = &parameter;
        }
        // Times are in days and the rows lie one minute apart (1440 minutes a day), so 1,000,000
        // rows cover about 694 days.
        const double start = 46000;
        // Values repeat every 1,000 rows and differ by column. Row 1001, column 2 holds 20 + 1 *
        // 0.125 + 2 = 22.125; the whole range is 20 to 153.875. Steps of 0.125 are exact in
        // binary.
        for (int r = 0; r < Rows; ++r) {
            TDataRow* row = task->AddRow(start + r / 1440.0);
            for (int c = 0; c < Columns; ++c)
                SetCellValue(*row, c, 20.0 + (r % 1000) * 0.125 + c);
        }
    }
    PlainDefinitions definitions;
    TDefParameter parameter;
    TScadaConnection connection;
    std::unique_ptr<TLogExportDataExTask> task;
};

// The rows are built on the first call and shared by all the benchmarks here. Each calls this
// before its timed loop and before its first peak reading, so building the rows counts in neither.
ExportData& Data()
{
    static ExportData data;
    return data;
}

void BM_ExportToCsv(benchmark::State& state)
{
    ExportData& data = Data();
    const QString path = QDir(Folder()).filePath(QStringLiteral("bench_export.csv"));
    const long peakBefore = PeakKilobytes();
    qint64 bytes = 0;
    for (auto _ : state) {
        QString reason;
        if (!ExportToCsv(*data.task, path, &reason))
            state.SkipWithError(reason.toStdString().c_str());
        // The size is taken from the finished file, so the rate below is in bytes of text written,
        // the same measure that BM_PlainWrite uses.
        bytes = QFile(path).size();
    }
    state.SetBytesProcessed(state.iterations() * bytes);
    state.counters["file_MB"] = static_cast<double>(bytes) / 1e6;
    state.counters["added_peak_MB"] = static_cast<double>(PeakKilobytes() - peakBefore) / 1024;
    RemoveOutput(path);
}

// The same bytes written sequentially in 256 KiB blocks, then synced.
void BM_PlainWrite(benchmark::State& state)
{
    ExportData& data = Data();
    const QString csv = QDir(Folder()).filePath(QStringLiteral("bench_export_source.csv"));
    QString reason;
    // One export outside the timed loop supplies the bytes. They are read into memory and the
    // source file is removed, so the loop measures writing alone.
    ExportToCsv(*data.task, csv, &reason);
    QFile source(csv);
    source.open(QIODevice::ReadOnly);
    const QByteArray bytes = source.readAll();
    source.close();
    QFile::remove(csv);
    const QByteArray path = QFile::encodeName(QDir(Folder()).filePath(QStringLiteral("bench_plain.bin")));
    for (auto _ : state) {
        // O_TRUNC empties the file left by the previous round, so every round writes it from the
        // start.
        const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        // 1 << 18 is 262,144 bytes. The last block takes what is left: 600,000 bytes would go out
        // as 262,144, 262,144 and 75,712.
        for (qsizetype at = 0; at < bytes.size(); at += 1 << 18) {
            const auto n = std::min<qsizetype>(1 << 18, bytes.size() - at);
            // A failed write returns -1 and a partial one fewer than n; either marks the benchmark
            // as failed, and the rest of the block is not tried again.
            if (::write(fd, bytes.constData() + at, static_cast<std::size_t>(n)) != n)
                state.SkipWithError("short write");
        }
        ::fsync(fd);
        ::close(fd);
    }
    state.SetBytesProcessed(state.iterations() * bytes.size());
    ::unlink(path.constData());
}

void BM_ExportToExcel(benchmark::State& state)
{
    ExportData& data = Data();
    const QString path = QDir(Folder()).filePath(QStringLiteral("bench_export.xlsx"));
    const long peakBefore = PeakKilobytes();
    for (auto _ : state) {
        QString reason;
        if (!ExportToExcel(*data.task, path, true, &reason))
            state.SkipWithError(reason.toStdString().c_str());
    }
    state.counters["file_MB"] = static_cast<double>(QFile(path).size()) / 1e6;
    state.counters["added_peak_MB"] = static_cast<double>(PeakKilobytes() - peakBefore) / 1024;
    RemoveOutput(path);
}

void BM_BareWorkbookBound(benchmark::State& state)
{
    ExportData& data = Data();
    const QByteArray path = QFile::encodeName(QDir(Folder()).filePath(QStringLiteral("bench_bare.xlsx")));
    const QByteArray folder = QFile::encodeName(Folder());
    for (auto _ : state) {
        lxw_workbook_options options{};
        options.constant_memory = LXW_TRUE;
        // The library takes a plain char pointer for its temporary folder, hence the cast. The
        // folder's bytes are held outside the loop and so outlive the workbook.
        options.tmpdir = const_cast<char*>(folder.constData());
        lxw_workbook* book = workbook_new_opt(path.constData(), &options);
        lxw_worksheet* sheet = workbook_add_worksheet(book, "Exported data");
        lxw_format* date = workbook_add_format(book);
        format_set_num_format(date, "yyyy-mm-dd hh:mm:ss");
        for (int c = 0; c <= Columns; ++c)
            for (int h = 0; h < 3; ++h)
                worksheet_write_string(sheet, static_cast<lxw_row_t>(h), static_cast<lxw_col_t>(c), "caption", nullptr);
        // Row numbers count from 0, so the data starts on the sheet's fourth row.
        lxw_row_t sheetRow = 3;
        // Rows are written in rising order because the constant-memory mode holds only the current
        // row and cannot go back to an earlier one. The time takes column 0, so value c lands in
        // column c + 1.
        for (const auto& row : data.task->Rows) {
            worksheet_write_number(sheet, sheetRow, 0, row->Time, date);
            for (int c = 0; c < Columns; ++c)
                worksheet_write_number(sheet, sheetRow, static_cast<lxw_col_t>(c + 1),
                                       row->Cells[static_cast<std::size_t>(c)].AsDouble(), nullptr);
            ++sheetRow;
        }
        // Closing is what assembles the file, so it belongs in the measured time. It also frees
        // the workbook, which must not be touched afterwards.
        if (workbook_close(book) != LXW_NO_ERROR)
            state.SkipWithError("the bare workbook was not written");
    }
    state.counters["file_MB"] = static_cast<double>(QFile(QString::fromLocal8Bit(path)).size()) / 1e6;
    // This file is removed whether or not ZUR_BENCH_KEEP is set.
    QFile::remove(QString::fromLocal8Bit(path));
}

} // namespace

// Real time is used because much of an export to disk can be spent waiting, which processor time
// would not show. The number of rounds is fixed, as one round already takes a million rows.
BENCHMARK(BM_ExportToCsv)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_PlainWrite)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_ExportToExcel)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
BENCHMARK(BM_BareWorkbookBound)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
