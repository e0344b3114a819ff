// The application core's hot paths: text look-ups in the current language and the translation
// of a form's captions.

#include "app/core/CoreGlobals.h"
#include "app/core/ValueUtilities.h"
#include "app/core/VuskCore.h"
#include "platform/sys/Registry.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

// One core for all runs, on scratch folders, with Dutch current.
TVuskCore& Core()
{
    static int argc = 1;
    static char name[] = "bench_core";
    static char* argv[] = {name, nullptr};
    static const bool offscreen = qputenv("QT_QPA_PLATFORM", "offscreen");
    static QApplication app(argc, argv);
    static QTemporaryDir folder;
    static std::unique_ptr<TVuskCore> core = [] {
        (void)offscreen;
        sys::SetRegistryFolders(folder.filePath("user"), folder.filePath("machine"));
        StartCoreUnit();
        auto made = std::make_unique<TVuskCore>(TVuskCoreSetup{{}, folder.filePath("userdata")});
        made->SetLanguage(1);
        return made;
    }();
    return *core;
}

const std::int32_t TextIds[] = {10, 11, 12, 13, 14, 80, 81, 10020, 10035, 10040, 10074, 10080, 2453, 2455};

void BM_GetText100k(benchmark::State& state)
{
    TVuskCore& core = Core();
    for (auto _ : state) {
        qsizetype total = 0;
        for (int i = 0; i < 100000; ++i)
            total += core.GetText(TextIds[i % std::size(TextIds)]).size();
        benchmark::DoNotOptimize(total);
    }
}
BENCHMARK(BM_GetText100k)->Unit(benchmark::kMillisecond);

void BM_TranslateForm300(benchmark::State& state)
{
    TVuskCore& core = Core();
    QWidget form;
    for (int i = 0; i < 100; ++i) {
        const std::int32_t tag = TextIds[i % std::size(TextIds)];
        for (QWidget* control : {static_cast<QWidget*>(new QPushButton(&form)), static_cast<QWidget*>(new QLabel(&form)),
                                 static_cast<QWidget*>(new QCheckBox(&form))})
            control->setProperty("Tag", tag);
    }
    // Every caption changes in each run: the texts alternate between Dutch and English.
    std::int32_t language = 1;
    for (auto _ : state) {
        state.PauseTiming();
        language = 3 - language;
        core.SetLanguage(language);
        state.ResumeTiming();
        core.TranslateComponents(&form);
    }
}
BENCHMARK(BM_TranslateForm300)->Unit(benchmark::kMillisecond);

// One line of a connection settings file whose quoted field is very long: read in one pass.
void BM_QuotedFieldOfALongLine(benchmark::State& state)
{
    const QString line = QLatin1Char('"') + QString(static_cast<qsizetype>(state.range(0)), QLatin1Char('h')) +
                         QStringLiteral("\";4711");
    for (auto _ : state) {
        int position = 0;
        bool more = true;
        QString field;
        ParseQuotedField(line, position, field, more);
        benchmark::DoNotOptimize(field);
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_QuotedFieldOfALongLine)->Arg(10000)->Arg(160000)->Complexity(benchmark::oN)->Unit(benchmark::kMillisecond);

} // namespace
