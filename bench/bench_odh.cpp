// A month of minute samples for 100 series: the flow report's daily figures over the merged time
// grid of all of them, then the month's record. The report run's wait while the ODH check works
// elsewhere: the share of a core the process spends in it. The WKO workbook of 20 meters.
#include "app/core/MessageForm.h"
#include "client/ScadaClientParameters.h"
#include "client/ScadaGroupsList.h"
#include "foundation/ParStamp.h"
#include "platform/sys/SaveFileDialog.h"
#include "reports/odh/OdhDailyFigures.h"
#include "reports/report/WizardReport.h"
#include "reports/wizards/WizardMessages.h"

#include <QApplication>
#include <QTemporaryDir>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <chrono>
#include <cmath>
#include <memory>

using bkv::parvalue::TParValue3;

namespace {

constexpr int SeriesCount = 100;
constexpr int Days = 31;

TLogDataRequest MonthOfMinutes(rtl::TDateTime start)
{
    TLogDataRequest reply;
    const ParStamp from = DateTimeToSeconds2000(start);
    reply.Results.resize(SeriesCount);
    for (int s = 0; s < SeriesCount; ++s) {
        TLogBlockResult row;
        row.Mark = TLogBlockResult::MarkReceived;
        row.Values.reserve(Days * 1440);
        for (int m = 0; m < Days * 1440; ++m) {
            // Each series a few seconds off the minute, so the grid holds every stamp.
            const ParStamp stamp = from + static_cast<ParStamp>(m * 60 + s % 50);
            double value = 10 + std::sin(m / 100.0 + s) * 5 + s % 7;
            if (s == bkv::odhseries::FlowDirection)
                value = (m / 240) % 3;
            TParValue3 v{};
            TParValue3::create_numeric(bkv::parvalue::pvst_double, 0, stamp, &v, 1.0, value);
            row.Values.push_back(v);
        }
        row.RebuildValidIndex();
        reply.Results[static_cast<std::size_t>(s)].push_back(std::move(row));
    }
    return reply;
}

void BM_OdhMonthOfMinutes(benchmark::State& state)
{
    const rtl::TDateTime start = rtl::EncodeDate(2024, 3, 1);
    const TLogDataRequest source = MonthOfMinutes(start);
    for (auto _ : state) {
        state.PauseTiming();
        TLogDataRequest reply = source;
        // The logging client's rows grow sample by sample, so they hold room to spare.
        for (auto& rows : reply.Results)
            for (TLogBlockResult& row : rows) {
                row.Values.reserve(row.Values.size() * 3 / 2);
                row.ValidIndex.reserve(row.ValidIndex.size() * 3 / 2);
            }
        std::vector<bkv::OdhPeriodFigures> days;
        days.reserve(Days);
        state.ResumeTiming();
        bkv::ComputeDays(reply, start, start + Days, days);
        bkv::OdhPeriodFigures month;
        for (const bkv::OdhPeriodFigures& day : days)
            month.Accumulate(day);
        benchmark::DoNotOptimize(month);
    }
}
BENCHMARK(BM_OdhMonthOfMinutes)->Unit(benchmark::kMillisecond);

// The page needs an application object; the bench runs without a display.
QApplication& Application()
{
    static int argc = 1;
    static char name[] = "bench_odh";
    static char* argv[] = {name, nullptr};
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    static QApplication application(argc, argv);
    return application;
}

double ProcessCpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// Finish waits one second for a fetch that the user then cancels.
void BM_ReportRunWait(benchmark::State& state)
{
    Application();
    double busy = 0, waited = 0;
    for (auto _ : state) {
        TwizReport page(nullptr);
        page.RunState = TwizReport::Busy;
        QTimer::singleShot(1000, &page, [&page] {
            SendFormMessage(&page, wizard::CommandMessage, wizard::CancelBusyCode, 0);
        });
        const double cpu = ProcessCpuSeconds();
        const auto start = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(page.RunReport());
        waited += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        busy += ProcessCpuSeconds() - cpu;
    }
    state.counters["core_share_pct"] = waited > 0 ? 100 * busy / waited : 0;
}
BENCHMARK(BM_ReportRunWait)->Unit(benchmark::kMillisecond)->Iterations(3);

class TWorkbookTarget : public sys::ISaveFileDialog {
public:
    bool Execute(const sys::SaveFileRequest&, QString& chosen) override
    {
        chosen = Path;
        return true;
    }
    QString Path;
};

// A year of months for 20 meters, each with its companion, written as the WKO workbook.
void BM_WkoWorkbook20Meters(benchmark::State& state)
{
    Application();
    TScadaClientParameters parameters(nullptr);
    for (std::uint32_t m = 0; m < 20; ++m) {
        TScadaGroupsList* groups = parameters.GetOrCreateTerminalGroups(m + 1);
        for (std::uint32_t definition : {133u, 60u}) {
            TImplScadaGroupItem* g = groups->GetOrAddGroup(definition);
            g->GroupDefID = definition;
            g->InstanceNumber = 1;
            g->Terminal = m + 1;
            g->Kind = 1;
            g->Label = QStringLiteral("Bron %1").arg(m + 1);
        }
    }
    TwizReport page(nullptr);
    page.ReportID = report::WkoReport;
    report::CollectReportRows(report::WkoReport, parameters, 0, page.Selection);
    page.PeriodStart = rtl::EncodeDate(2024, 1, 1);
    page.Grid.resize(12);
    for (std::size_t m = 0; m < 12; ++m) {
        page.Grid[m].Time = rtl::EncodeDate(2024, static_cast<int>(m) + 1, 1);
        for (std::size_t r = 0; r < page.Selection.Rows.size(); ++r)
            SetCellValue(page.Grid[m], static_cast<int>(r), 10.0 + static_cast<double>(r % 12) + m);
    }
    QTemporaryDir folder;
    TWorkbookTarget target;
    target.Path = folder.filePath(QStringLiteral("wko.xlsx"));
    sys::SetSaveFileDialog(&target);
    for (auto _ : state)
        page.WriteWkoWorkbook();
    sys::SetSaveFileDialog(nullptr);
}
BENCHMARK(BM_WkoWorkbook20Meters)->Unit(benchmark::kMillisecond);

} // namespace
