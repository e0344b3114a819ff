// The new-server wizard's connection test against a server that accepts and stays silent: the
// share of a core the whole process spends while the test waits to its limit, and how long the
// test takes to end once Cancel is clicked.
#include "bench/ExplorerBenchMain.h"
#include "app/core/MessageForm.h"
#include "controls/VuskButton.h"
#include "reports/wizards/FormWizard2005.h"
#include "reports/wizards/WizardMessages.h"
#include "reports/wizards/WizardNewServer.h"
#include "tests/fakeserver/FakeServer.h"

#include <QElapsedTimer>
#include <QLineEdit>
#include <QTimer>

#include <sys/resource.h>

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

} // namespace

int main(int argc, char** argv)
{
    return RunExplorerBenchmarks(argc, argv);
}
