// What windows leave behind: the administrator on the demo installation opens and closes each kind
// of window 20 times, as he reaches it (the explorer, the menu bar, the server node's commands),
// locks and unlocks the station and logs off and on again 20 times, and the resident memory and
// the count of live widgets are read before and after. Aim: the memory within a few MB of where it
// started, the widgets back to their count. The set-up window also gives the processor time of its
// opening and of its closing (aim: closing costs no more).
#include "OffscreenBenchmarks.h"
#include "tests/app/OperatorRoadFixture.h"

#include <QPointer>

#include <malloc.h>
#include <unistd.h>

#include <ctime>

namespace {

constexpr int Rounds = 20;

// Resident memory in MB, after the allocator handed back what it holds free.
double ResidentMB()
{
    malloc_trim(0);
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return -1;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.size() > 1 ? static_cast<double>(fields[1].toLongLong()) * sysconf(_SC_PAGESIZE) / (1024.0 * 1024.0)
                             : -1;
}

// Bytes the allocator has handed out and not had back, in kB: what the rounds keep, free of the
// allocator's own slack.
double HeapInUseKB()
{
    return static_cast<double>(mallinfo2().uordblks) / 1024.0;
}

double ProcessorSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

// The objects the application and its top-level widgets hold, themselves among them.
qsizetype LiveObjects()
{
    qsizetype count = QCoreApplication::instance()->findChildren<QObject*>().size();
    for (QWidget* top : QApplication::topLevelWidgets())
        count += 1 + top->findChildren<QObject*>().size();
    return count;
}

class TWindowsBench : public OperatorRoad {
public:
    using OperatorRoad::TopServer;
    void TestBody() override {}
    bool Start()
    {
        SetUp();
        RegisterSystemSetupView();
        RegisterControllerTool();
        if (TViewerObjectDef* entry = FindViewerObjectDef(TfrmAppSetup::ViewID))
            standIns.emplace_back(TfrmAppSetup::ViewID, entry->ViewClass);
        RegisterAppSetupKinds();
        plant.PushIntervalMs = 3600 * 1000;
        session = LoggedInWindow(TypeAdminAndLogIn);
        if (!session || !PumpUntil([&] {
                return session->Tables->Sites->Loaded && session->Tables->Nodes->Loaded && session->Terminals->Valid &&
                       session->ParametersClient->ValuesReceived;
            }, 15000))
            return false;
        PumpFor(200);
        // Whatever the login opened (the dashboard) stays; the windows come and go beside it.
        Settle();
        EnterManagementMode();
        Settle();
        return !::testing::Test::HasFailure();
    }
    void Stop() { TearDown(); }

    // Opens a window by `open` and waits for a new widget that `ready` accepts.
    QWidget* Open(const std::function<void()>& open, const std::function<bool(QWidget*)>& ready)
    {
        const QList<QWidget*> before = form->MdiArea->findChildren<QWidget*>();
        open();
        QWidget* opened = nullptr;
        PumpUntil([&] {
            for (QWidget* widget : form->MdiArea->findChildren<QWidget*>())
                if (!before.contains(widget) && ready(widget))
                    opened = widget;
            return opened != nullptr;
        }, 15000);
        return opened;
    }
    // Closes the sub-window that shows the widget as its close button does (a desktop closes its
    // temporary panel first); true once the widget is gone.
    bool Close(QWidget* shown)
    {
        QMdiSubWindow* window = nullptr;
        for (QWidget* above = shown; above && !window; above = above->parentWidget())
            window = qobject_cast<QMdiSubWindow*>(above);
        if (!window)
            return false;
        QPointer<QWidget> watched(shown);
        window->close();
        return PumpUntil([&] {
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            return watched.isNull();
        }, 15000);
    }
    // The demo server runs in this process and keeps every frame it received for the tests'
    // questions: dropped before each reading, so the figures are the program's own.
    void ForgetServerRecord() { server.ClearReceived(); }
    void Settle()
    {
        PumpFor(100);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    void OpenForm(std::uint32_t nodeID)
    {
        ExpandTo(TopServer(), fake::DemoInstallation::NorthFormsFolder);
        if (auto* node = dynamic_cast<TNodeForm*>(FindNodeByData<TNodeNodeBase>(TopServer(), nodeID)))
            node->Open();
    }
    // The set-up window with the first terminal picked in the explorer, which shows its
    // application set-up page and makes its controller tool.
    void OpenSetupOnFirstTerminal()
    {
        TopServer()->ShowSystemSetup(nullptr);
        TBaseNode* terminal = FindNodeMatching(TopServer(), [](TBaseNode* n) {
            auto* node = dynamic_cast<TNodeCanTerm*>(n);
            return node && node->TerminalEntry && node->TerminalEntry->GetData() &&
                   node->TerminalEntry->GetData()->TerminalID == 1;
        });
        if (!terminal || !terminal->GetTreeNode())
            return;
        for (TBaseNode* above = terminal->Parent; above; above = above->Parent)
            if (above->GetTreeNode())
                above->GetTreeNode()->setExpanded(true);
        form->ExplorerTree()->setCurrentItem(terminal->GetTreeNode());
    }
    void OpenAlarmScreen()
    {
        const rtl::TRect r = form->mnuBar->Items().GetItem(1)->ItemRect();
        ClickMiddleOf(form->mnuBar, r);
    }
    void OpenEditor()
    {
        QMenu* databaseMenu = OpenBarEntry(VuskCore->GetText(99764));
        if (QAction* setup = ItemLike(databaseMenu, form->Applicatiesetup2)) {
            databaseMenu->hide();
            setup->trigger();
        }
    }

    // The server's export command: its wizard, shown with the export page, is cancelled.
    bool RunExportWizard()
    {
        const TNodeCommand* exportCommand = nullptr;
        for (const auto& command : TopServer()->Commands)
            if (command->CaptionTextID == ExportCommandText)
                exportCommand = command.get();
        if (!exportCommand)
            return false;
        bool shown = false;
        QTimer user;
        QObject::connect(&user, &QTimer::timeout, [&] {
            auto* wizard = dynamic_cast<TfrmWizard2005*>(QApplication::activeModalWidget());
            if (wizard && wizard->findChild<TwizNewExportForm*>() && wizard->isVisible()) {
                shown = true;
                wizard->cmdCancel->click();
            }
        });
        user.start(10);
        std::unique_ptr<QAction> item(form->ExplorerTree()->MakeCommandItem(*exportCommand));
        exportCommand->OnUpdate(item.get());
        item->trigger();
        return shown && !QApplication::activeModalWidget();
    }

    // The station locked from the user menu (once its countdown has run); the same menu item
    // on the locked station brings the keypad, whose code unlocks it.
    bool LockAndUnlock()
    {
        form->mnuUserLock->trigger();
        if (!PumpUntil([&] { return form->Locked(); }, 10000))
            return false;
        form->mnuUserLock->trigger();
        if (!PumpUntil([&] { return !form->panUnlock->isHidden(); }, 5000))
            return false;
        for (int digit : {0, 0, 0, 0})
            Press(form->shapeNo[digit]);
        return PumpUntil([&] { return !form->Locked(); }, 5000);
    }
    // Afmelden, then the administrator logs in again on the band and the session fills anew.
    bool LogOffAndOn()
    {
        form->mnuLogOff->trigger();
        if (!PumpUntil([&] { return !Online(session); }, 5000))
            return false;
        AnswerLogins(TypeAdminAndLogIn);
        session->SetOnline(true);
        const bool back = PumpUntil([&] {
            return Online(session) && session->IsReady() && session->Tables->Nodes->Loaded &&
                   session->ParametersClient->ValuesReceived;
        }, 15000);
        answering.stop();
        QCoreApplication::sendPostedEvents();
        PumpFor(300);
        return back && form->isEnabled();
    }

    static constexpr int ExportCommandText = 10416;
    TVuskClient* session = nullptr;
};

TWindowsBench* Bench = nullptr;

template <typename T>
bool Is(QWidget* widget)
{
    return dynamic_cast<T*>(widget) != nullptr;
}

template <typename T>
bool Holds(QWidget* widget)
{
    return widget->findChild<T*>() != nullptr;
}

// A shown view of that class.
template <typename T>
bool ShownView(QWidget* widget)
{
    return Is<T>(widget) && widget->isVisible();
}

// One opening and closing; the processor time of each is added to its sum. What went wrong, or
// nothing.
using TRound = std::function<std::string(double& openSeconds, double& closeSeconds)>;

// `use` is what the user does in the window between its opening and its closing.
TRound WindowRound(const std::function<void()>& open, const std::function<bool(QWidget*)>& ready,
                   const std::function<void(QWidget*)>& use = {})
{
    return [open, ready, use](double& openSeconds, double& closeSeconds) -> std::string {
        double before = ProcessorSeconds();
        QWidget* window = Bench->Open(open, ready);
        openSeconds += ProcessorSeconds() - before;
        if (!window)
            return "the window did not open";
        Bench->Settle();
        if (use) {
            use(window);
            Bench->Settle();
        }
        before = ProcessorSeconds();
        const bool closed = Bench->Close(window);
        closeSeconds += ProcessorSeconds() - before;
        Bench->Settle();
        return closed ? std::string() : "the window did not close";
    };
}

// A modal window that `run` opens and answers, back when it ends; its whole time counts as the
// opening's.
TRound ModalRound(const std::function<bool()>& run)
{
    return [run](double& openSeconds, double&) -> std::string {
        const double before = ProcessorSeconds();
        const bool answered = run();
        openSeconds += ProcessorSeconds() - before;
        Bench->Settle();
        return answered ? std::string() : "the window did not come or did not end";
    };
}

void Rounds20(benchmark::State& state, const TRound& round)
{
    if (!Bench) {
        state.SkipWithError("the demo installation did not come up");
        return;
    }
    double firstMB = 0;
    double lastMB = 0;
    qsizetype firstWidgets = 0;
    qsizetype lastWidgets = 0;
    qsizetype firstObjects = 0;
    qsizetype lastObjects = 0;
    double firstHeapKB = 0;
    double lastHeapKB = 0;
    double openSeconds = 0;
    double closeSeconds = 0;
    for (auto _ : state) {
        // One round first, so what the first use makes once (caches, fonts) is not counted.
        std::string failure = round(openSeconds, closeSeconds);
        openSeconds = closeSeconds = 0;
        Bench->ForgetServerRecord();
        firstMB = ResidentMB();
        firstWidgets = QApplication::allWidgets().size();
        firstObjects = LiveObjects();
        firstHeapKB = HeapInUseKB();
        for (int i = 0; i < Rounds && failure.empty(); ++i)
            failure = round(openSeconds, closeSeconds);
        if (!failure.empty()) {
            state.SkipWithError(failure.c_str());
            return;
        }
        Bench->ForgetServerRecord();
        lastMB = ResidentMB();
        lastWidgets = QApplication::allWidgets().size();
        lastObjects = LiveObjects();
        lastHeapKB = HeapInUseKB();
    }
    state.counters["rss_before_MB"] = firstMB;
    state.counters["rss_after_MB"] = lastMB;
    state.counters["rss_growth_MB"] = lastMB - firstMB;
    state.counters["heap_growth_KB"] = lastHeapKB - firstHeapKB;
    state.counters["widgets_before"] = static_cast<double>(firstWidgets);
    state.counters["widgets_after"] = static_cast<double>(lastWidgets);
    state.counters["objects_before"] = static_cast<double>(firstObjects);
    state.counters["objects_after"] = static_cast<double>(lastObjects);
    state.counters["open_cpu_ms"] = openSeconds * 1000 / Rounds;
    state.counters["close_cpu_ms"] = closeSeconds * 1000 / Rounds;
}

void BM_TableView(benchmark::State& state)
{
    Rounds20(state, WindowRound([] { Bench->OpenForm(fake::DemoInstallation::TableFormNode); }, ShownView<TFrameViewTable2>));
}
BENCHMARK(BM_TableView)->Iterations(1)->Unit(benchmark::kSecond);

void BM_GraphView(benchmark::State& state)
{
    Rounds20(state, WindowRound([] { Bench->OpenForm(fake::DemoInstallation::GraphFormNode); }, ShownView<TfrmGraph>));
}
BENCHMARK(BM_GraphView)->Iterations(1)->Unit(benchmark::kSecond);

void BM_PictureView(benchmark::State& state)
{
    Rounds20(state, WindowRound([] { Bench->OpenForm(3103); }, ShownView<TFrameVisual>));
}
BENCHMARK(BM_PictureView)->Iterations(1)->Unit(benchmark::kSecond);

void BM_AlarmScreen(benchmark::State& state)
{
    Rounds20(state, WindowRound([] { Bench->OpenAlarmScreen(); }, Is<TfrmAlarms>));
}
BENCHMARK(BM_AlarmScreen)->Iterations(1)->Unit(benchmark::kSecond);

bool SetupOnTerminal(QWidget* widget)
{
    auto* window = dynamic_cast<TfrmSystemSetup2*>(widget);
    return window && window->FPageAppSetup && window->FPageAppSetup->isVisible();
}

void BM_SetupWindow(benchmark::State& state)
{
    Rounds20(state, WindowRound([] { Bench->OpenSetupOnFirstTerminal(); }, SetupOnTerminal));
}
BENCHMARK(BM_SetupWindow)->Iterations(1)->Unit(benchmark::kSecond);

// The same with every page of the terminal's header visited before the window closes.
void BM_SetupWindowEveryPage(benchmark::State& state)
{
    Rounds20(state, WindowRound([] { Bench->OpenSetupOnFirstTerminal(); }, SetupOnTerminal, [](QWidget* widget) {
                 auto* window = static_cast<TfrmSystemSetup2*>(widget);
                 for (int i = 0; i < window->tbDeviceInfo->Buttons().Count(); ++i) {
                     window->tbDeviceInfoClickItem(window->tbDeviceInfo, i);
                     PumpFor(100);
                 }
             }));
}
BENCHMARK(BM_SetupWindowEveryPage)->Iterations(1)->Unit(benchmark::kSecond);

void BM_UserManager(benchmark::State& state)
{
    Rounds20(state, WindowRound([] { Bench->TopServer()->ShowUserManager(nullptr); },
             [](QWidget* widget) {
                 auto* manager = dynamic_cast<TfrmUserMgr*>(widget);
                 return manager && manager->FUsersInfo->Count() == 3;
             }));
}
BENCHMARK(BM_UserManager)->Iterations(1)->Unit(benchmark::kSecond);

void BM_DefinitionsEditor(benchmark::State& state)
{
    Rounds20(state, WindowRound([] { Bench->OpenEditor(); },
             [](QWidget* widget) { return Is<TfrmAppSetup>(widget) && widget->isVisible(); }));
}
BENCHMARK(BM_DefinitionsEditor)->Iterations(1)->Unit(benchmark::kSecond);

void BM_ExportWizard(benchmark::State& state)
{
    Rounds20(state, ModalRound([] { return Bench->RunExportWizard(); }));
}
BENCHMARK(BM_ExportWizard)->Iterations(1)->Unit(benchmark::kSecond);

void BM_LockAndUnlock(benchmark::State& state)
{
    Rounds20(state, ModalRound([] { return Bench->LockAndUnlock(); }));
}
BENCHMARK(BM_LockAndUnlock)->Iterations(1)->Unit(benchmark::kSecond);

// Last: the log-off ends the management mode the others run in.
void BM_LogOffAndOn(benchmark::State& state)
{
    Rounds20(state, ModalRound([] { return Bench->LogOffAndOn(); }));
}
BENCHMARK(BM_LogOffAndOn)->Iterations(1)->Unit(benchmark::kSecond);

} // namespace

int main(int argc, char** argv)
{
    TOffscreenBenchmarks benchmarks(argc, argv);
    Bench = new TWindowsBench;
    if (!Bench->Start()) {
        std::fprintf(stderr, "the demo installation did not come up\n");
        Bench->Stop();
        delete Bench;
        Bench = nullptr;
    }
    const int code = benchmarks.Run();
    if (Bench) {
        Bench->Stop();
        delete Bench;
    }
    return code;
}
