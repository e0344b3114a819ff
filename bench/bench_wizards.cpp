// The new-server wizard's connection test against a server that accepts and stays silent: the
// share of a core the whole process spends while the test waits to its limit, and how long the
// test takes to end once Cancel is clicked. The new-form pages' offers: the groups of a terminal
// of 5,000 groups over 250 definitions on the table form's groups step, the parameter step of a
// 400-parameter definition, and the graph form's group choices (ranges of 16) of that terminal,
// each timed up to its list's first repaint, with the repaints counted. The groups and their
// definitions are made in memory over the sample definitions; the session stays offline.
#include "bench/ExplorerBenchMain.h"
#include "app/core/MessageForm.h"
#include "controls/VuskButton.h"
#include "reports/wizards/FormWizard2005.h"
#include "reports/wizards/WizardMessages.h"
#include "reports/wizards/WizardNewExportForm.h"
#include "reports/wizards/WizardNewGraphForm.h"
#include "reports/wizards/WizardNewServer.h"
#include "reports/wizards/WizardNewUserForm.h"
#include "reports/wizards/WizardPickListBox.h"
#include "reports/wizards/WizardPicker.h"
#include "client/ScadaGroupsList.h"
#include "client/VuskClient.h"
#include "controls/VuskComboBox.h"
#include "foundation/DefinitionsViews.h"
#include "localdb/DefParameter.h"
#include "localdb/SysDB.h"
#include "demo/server/FakeServer.h"
#include "tests/support/SampleSysDB.h"

#include <QApplication>
#include <QEvent>
#include <QTemporaryDir>

#include <QElapsedTimer>
#include <QLineEdit>
#include <QTimer>

#include <sys/resource.h>

#include <memory>
#include <vector>

namespace {

constexpr int LimitMs = 3000;
constexpr int CancelAfterMs = 500;

double ProcessCpuMs()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const auto ms = [](const timeval& t) { return t.tv_sec * 1000.0 + t.tv_usec / 1000.0; };
    return ms(usage.ru_utime) + ms(usage.ru_stime);
}

// A host with the new-server page aimed at the server's port.
struct TWizard {
    explicit TWizard(std::uint16_t port)
    {
        page = new TwizNewServer(&host);
        SendFormMessage(&host, wizard::AddPageMessage, reinterpret_cast<sys::WParam>(page), 0);
        page->ConnectTestLimitMs = LimitMs;
        page->txtHost->setText(QStringLiteral("127.0.0.1"));
        page->txtPort->setText(QString::number(port));
        host.show();
    }
    TfrmWizard2005 host{nullptr};
    TwizNewServer* page = nullptr;
};

void BM_SilentServerWaitedToTheLimit(benchmark::State& state)
{
    fake::FakeServer server; // accepts and never answers
    for (auto _ : state) {
        TWizard wizard(server.Port());
        const double cpuBefore = ProcessCpuMs();
        QElapsedTimer wall;
        wall.start();
        wizard.host.cmdNext->click();
        const double elapsed = static_cast<double>(wall.elapsed());
        state.counters["core_share_pct"] = 100.0 * (ProcessCpuMs() - cpuBefore) / elapsed;
        state.counters["waited_ms"] = elapsed;
    }
}
BENCHMARK(BM_SilentServerWaitedToTheLimit)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_CancelEndsTheTest(benchmark::State& state)
{
    fake::FakeServer server;
    for (auto _ : state) {
        TWizard wizard(server.Port());
        QElapsedTimer sinceCancel;
        QTimer::singleShot(CancelAfterMs, &wizard.host, [&] {
            sinceCancel.start();
            wizard.host.cmdCancel->click();
        });
        wizard.host.cmdNext->click();
        state.counters["cancel_handled_ms"] = static_cast<double>(sinceCancel.elapsed());
    }
}
BENCHMARK(BM_CancelEndsTheTest)->Iterations(5)->Unit(benchmark::kMillisecond)->UseRealTime();

constexpr int TerminalGroups = 5000;
constexpr int Definitions = 250;
constexpr int LargeDefinitionParameters = 400;

// A definition's parameters in memory, readable by every user.
class TParameters : public IParameterList {
public:
    TParameters(std::uint32_t definition, int count)
    {
        for (int i = 0; i < count; ++i) {
            auto* parameter = new TDefParameter;
            parameter->ParID = static_cast<std::uint32_t>(i + 1);
            parameter->PN = static_cast<std::uint16_t>(i + 1);
            parameter->SortOrder = (i * 37) % count; // not in ParID order
            parameter->Caption = QStringLiteral("Parameter %1 van definitie %2").arg(i + 1).arg(definition);
            parameter->CaptionCurrent = true;
            parameter->AddRef();
            items.push_back(parameter);
        }
    }
    ~TParameters() override
    {
        for (TDefParameter* parameter : items)
            parameter->Release();
    }
    void SetFilter(std::uint32_t, std::uint32_t) override {}
    void Refresh() override {}
    std::int32_t Count() const override { return static_cast<std::int32_t>(items.size()); }
    const TDefParameter* Item(std::int32_t index) const override { return items[static_cast<std::size_t>(index)]; }
    const TDefParameter* FindByParID(std::uint32_t) const override { return items.front(); }
    const TDefParameter* FindByPN(std::uint16_t) const override { return items.front(); }

private:
    std::vector<TDefParameter*> items;
};

// A terminal of 5,000 groups, 20 of each of 250 definitions, the first definition with 400
// parameters, over the sample definitions and an offline session.
struct TLargeTerminal {
    TLargeTerminal()
    {
        if (CopySampleSysDB(folder.filePath(QStringLiteral("sysDB.sqlite"))))
            sysDB = std::make_unique<TSysDB>(true, folder.filePath(QStringLiteral("sysDB.sqlite")));
        for (int d = 0; d < Definitions; ++d)
            parameters.push_back(std::make_unique<TParameters>(1000 + d, d == 0 ? LargeDefinitionParameters : 30));
        for (int i = 0; i < TerminalGroups; ++i) {
            const int d = i % Definitions;
            auto* group = new TScadaGroupItem(nullptr);
            group->AddRef();
            group->ID = static_cast<std::uint32_t>(i + 1);
            group->Kind = 1;
            group->Terminal = 1;
            group->GroupDefID = static_cast<std::uint32_t>(1000 + d);
            group->IndexWord = static_cast<std::uint32_t>(i / Definitions);
            group->ParListOffset = static_cast<std::uint16_t>(i);
            group->DefParameters = parameters[static_cast<std::size_t>(d)].get();
            group->Label = QStringLiteral("Afdeling %1").arg(i + 1);
            groups.push_back(group);
        }
    }
    ~TLargeTerminal()
    {
        for (TScadaGroupItem* group : groups) {
            group->DefParameters = nullptr;
            group->Release();
        }
    }
    QTemporaryDir folder;
    std::unique_ptr<TSysDB> sysDB;
    TVuskClient session; // offline: the access rules of a user without a login
    std::vector<std::unique_ptr<TParameters>> parameters;
    std::vector<TScadaGroupItem*> groups;
};

// Made once and kept to the end of the run: the session must not outlive the application.
TLargeTerminal& LargeTerminal()
{
    static auto* terminal = new TLargeTerminal;
    return *terminal;
}

// Counts the repaints a widget gets.
class TPaintCounter : public QObject {
public:
    explicit TPaintCounter(QWidget* widget) { widget->installEventFilter(this); }
    int Paints = 0;
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            ++Paints;
        return false;
    }
};

// Shows a page as the wizard host lays out its steps, settled.
template <typename Page>
std::unique_ptr<Page> ShownPage()
{
    auto page = std::make_unique<Page>(nullptr);
    page->Session = &LargeTerminal().session;
    page->Picker->Session = &LargeTerminal().session;
    page->WizardPages->setGeometry(page->rect());
    page->show();
    QApplication::processEvents();
    return page;
}

struct TFillTotals {
    double Ms = 0;
    double Repaints = 0;
};

// Times `fill` up to the first repaint of `list` after it and counts its repaints.
template <typename Fill>
void TimeToRepaint(benchmark::State& state, TFillTotals& totals, QWidget* list, Fill fill)
{
    TPaintCounter counter(list);
    QElapsedTimer timer;
    timer.start();
    fill();
    QApplication::processEvents();
    // Means over the iterations: the first fill of a page is part of what the user waits for.
    totals.Ms += static_cast<double>(timer.nsecsElapsed()) / 1e6;
    totals.Repaints += counter.Paints;
    state.counters["fill_ms"] = benchmark::Counter(totals.Ms, benchmark::Counter::kAvgIterations);
    state.counters["repaints"] = benchmark::Counter(totals.Repaints, benchmark::Counter::kAvgIterations);
}

void BM_TableFormOffersTheGroupsOfALargeTerminal(benchmark::State& state)
{
    std::unique_ptr<TwizNewUserForm> page = ShownPage<TwizNewUserForm>();
    TFillTotals totals;
    for (auto _ : state)
        TimeToRepaint(state, totals, page->lstScadaGroups->viewport(), [&] { page->OfferGroups(LargeTerminal().groups); });
    state.counters["groups"] = page->lstScadaGroups->Items().Count();
}
BENCHMARK(BM_TableFormOffersTheGroupsOfALargeTerminal)->Iterations(5)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_TableFormListsTheParametersOfALargeDefinition(benchmark::State& state)
{
    std::unique_ptr<TwizNewUserForm> page = ShownPage<TwizNewUserForm>();
    // The first group is of the 400-parameter definition.
    page->lstSelScadaGroups->Items().AddObject(LargeTerminal().groups.front()->GetCaption(), LargeTerminal().groups.front());
    TFillTotals totals;
    for (auto _ : state) {
        page->WizardPages->SetActiveSheet(page->tabGroups);
        QApplication::processEvents();
        TimeToRepaint(state, totals, page->lstParameters->viewport(),
                      [&] { SendFormMessage(page.get(), wizard::CommandMessage, wizard::NextCode, 0); });
    }
    state.counters["rows"] = page->lstParameters->Items().Count();
}
BENCHMARK(BM_TableFormListsTheParametersOfALargeDefinition)->Iterations(5)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_GraphFormOffersTheGroupChoicesOfALargeTerminal(benchmark::State& state)
{
    std::unique_ptr<TwizNewGraphForm> page = ShownPage<TwizNewGraphForm>();
    TFillTotals totals;
    for (auto _ : state)
        TimeToRepaint(state, totals, page->lstParameters->viewport(), [&] { page->OfferGroupChoices(LargeTerminal().groups); });
    state.counters["choices"] = page->cboScadaGroups->Items().Count();
    state.counters["rows"] = page->lstParameters->Items().Count();
}
BENCHMARK(BM_GraphFormOffersTheGroupChoicesOfALargeTerminal)->Iterations(5)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ExportOffersTheGroupChoicesOfALargeTerminal(benchmark::State& state)
{
    std::unique_ptr<TwizNewExportForm> page = ShownPage<TwizNewExportForm>();
    TFillTotals totals;
    for (auto _ : state)
        TimeToRepaint(state, totals, page->lstParameters->viewport(), [&] { page->OfferGroupChoices(LargeTerminal().groups); });
    state.counters["choices"] = page->cboScadaGroups->Items().Count();
    state.counters["rows"] = page->lstParameters->Items().Count();
}
BENCHMARK(BM_ExportOffersTheGroupChoicesOfALargeTerminal)->Iterations(5)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    return RunExplorerBenchmarks(argc, argv);
}
