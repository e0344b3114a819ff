// A device tool's property cache at the size of a large controller: 10,000 properties with 16
// indexes each written to its tree (and the blob's bytes) and merged back, a look-up, and a 32-bit
// read served from the cache (two calls, one per word). The controller tool: a full page of fan
// rows of a list of 1,000 at 1920 x 1080, the fans of an interface picked from 2,000, the
// interface header laid out and painted, and a status round of 200 fans against the demo
// installation, timed by the program's own CPU (the wall time is the link's). The fan interface:
// its status block laid out and painted, and 10 s of a shown fan interface (the 1 s monitoring,
// the header repainted every 250 ms, the live values read round after round) against the demo
// controller, its CPU time per 10 s. The MP-Bus: a scan of five device families with 150
// actuators (about 2,000 reads) against the demo controller, the program's CPU time (the wall
// time is the link's). The Modbus slave's map: its 197 change sets sent to the demo
// installation one register after the other, the program's CPU and the wall time until the server
// took the last.
#include "OffscreenBenchmarks.h"
#include "client/BaseDeviceData.h"
#include "devices/tools/BaseToolApp.h"
#include "devices/tools/DeviceConfigCache.h"
#include "model/KPTObject.h"
#include "protocol/ScadaConnection.h"

#include "ControllerToolFixture.h"
#include "controls/VuskListBox.h"
#include "devices/fans/FrameRS485_VKR.h"
#include "devices/fans/ToolSubApp_Fans.h"
#include "devices/tools/FrameToolTarn.h"
#include "devices/tools/ToolFanItem.h"
#include "devices/tools/ToolMPDevicesList.h"
#include "devices/tools/ToolSubApp_QVBus.h"
#include "client/ScadaClientParameters.h"
#include "client/VuskClient.h"
#include "platform/ui/Canvas.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QPainter>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <benchmark/benchmark.h>

#include <ctime>

namespace {

// One pass of the program's event loop. The program's loop also frees what was handed to
// `deleteLater` (a killed timer, a closed target); outside a running loop these would pile up and
// every later pass over the posted events would grow with them.
void LoopPass(QEventLoop::ProcessEventsFlags flags, int maxTime = -1)
{
    if (maxTime < 0)
        QCoreApplication::processEvents(flags);
    else
        QCoreApplication::processEvents(flags, maxTime);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

constexpr std::uint32_t Properties = 10000;
constexpr std::uint16_t Indexes = 16;

void Fill(TDeviceConfigCache& cache)
{
    for (std::uint32_t p = 0; p < Properties; ++p)
        for (std::uint16_t i = 0; i < Indexes; ++i)
            cache.Put(0x01000000 + p, i, static_cast<std::uint16_t>(p + i));
}

// The blob is not on line: the store ends at once, after the tree and its bytes were made.
void BM_WriteToKPT(benchmark::State& state)
{
    TScadaConnection connection;
    TDeviceConfigCache cache(&connection);
    Fill(cache);
    for (auto _ : state)
        benchmark::DoNotOptimize(cache.WriteToKPT());
}
BENCHMARK(BM_WriteToKPT)->Unit(benchmark::kMillisecond);

void BM_ReadFromKPT(benchmark::State& state)
{
    TScadaConnection connection;
    TDeviceConfigCache source(&connection);
    Fill(source);
    TKPTObject tree;
    source.FillKPT(tree);
    for (auto _ : state) {
        state.PauseTiming();
        auto cache = std::make_unique<TDeviceConfigCache>(&connection);
        state.ResumeTiming();
        cache->ReadFromKPT(tree);
        state.PauseTiming();
        cache.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ReadFromKPT)->Unit(benchmark::kMillisecond);

void BM_Lookup(benchmark::State& state)
{
    TScadaConnection connection;
    TDeviceConfigCache cache(&connection);
    Fill(cache);
    std::uint32_t p = 0;
    std::uint16_t value = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(cache.Lookup(0x01000000 + p, 7, value));
        p = (p + 7919) % Properties;
    }
}
BENCHMARK(BM_Lookup);

void BM_CachedReadParam32(benchmark::State& state)
{
    TScadaConnection connection;
    TDeviceData device;
    TBaseToolApp tool(nullptr);
    tool.Device = &device;
    tool.Cache = new TDeviceConfigCache(&connection);
    Fill(*tool.Cache);
    std::uint32_t value = 0;
    for (auto _ : state) {
        tool.ReadParam32(0x01000010, 3, value, 0);
        benchmark::DoNotOptimize(tool.ReadParam32(0x01000010, 3, value, 0));
    }
}
BENCHMARK(BM_CachedReadParam32);

constexpr int ScreenWidth = 1920;
constexpr int ScreenHeight = 1080;

// A controller tool without a connection whose fan list holds `count` fans, the first half on
// bus 1.
std::unique_ptr<TToolApp_Tarn> ToolWithFans(int count)
{
    auto tool = std::make_unique<TToolApp_Tarn>(nullptr);
    tool->Fans->BeginUpdate();
    for (int i = 0; i < count; ++i) {
        TTool_FanItem* fan = tool->Fans->AddFan(static_cast<std::uint16_t>(i + 1), static_cast<std::uint16_t>(i));
        fan->InterfaceNr = i < count / 2 ? 1 : 2;
        fan->FanStatus = static_cast<std::uint16_t>(i % 3 ? 400 + i % 600 : 1100);
        fan->BusAddress = static_cast<std::uint8_t>(i);
    }
    tool->Fans->EndUpdate();
    return tool;
}

// The set-up window's list box drawing its rows through the tool's painter.
struct TFanRows {
    TToolApp_Tarn* Tool;
    TVuskListBox* List;
    void Draw(QWidget*, int index, const rtl::TRect& rect, unsigned state)
    {
        List->Canvas()->FillRect(rect);
        Tool->DrawDeviceCell(*List->Canvas(), List->Items().Objects(index), state, rect);
    }
};

void BM_FanPage(benchmark::State& state)
{
    auto tool = ToolWithFans(1000);
    TVuskListBox list;
    TFanRows rows{tool.get(), &list};
    list.OnDrawItem = ui::TDrawItemEvent(&rows, &TFanRows::Draw);
    list.SetItemHeight(TToolApp_Tarn::DeviceItemHeight);
    for (int i = 0; i < tool->Fans->Count(); ++i)
        list.Items().AddObject(QString(), tool->Fans->Item(i));
    list.resize(ScreenWidth, ScreenHeight);
    QImage page(ScreenWidth, ScreenHeight, QImage::Format_RGB32);
    for (auto _ : state) {
        list.render(&page);
        benchmark::DoNotOptimize(page.bits());
    }
}
BENCHMARK(BM_FanPage)->Unit(benchmark::kMillisecond);

void BM_PeripheralsRefill(benchmark::State& state)
{
    auto tool = ToolWithFans(2000);
    auto* bus = new TDeviceInterfaceItem;
    bus->SetBusNo(1);
    AssignListItem(tool->SelectedInterface, bus);
    tool->ObservedList = tool->Fans.get();
    for (auto _ : state) {
        tool->Fans->Changed = true;
        tool->PeripheralsChanged(tool->Fans.get());
    }
    tool->Fans->Changed = false;
    tool->ObservedList = nullptr;
    if (tool->ShownPeripherals.Count() != 1000)
        state.SkipWithError("the bus's fans were not picked");
}
BENCHMARK(BM_PeripheralsRefill)->Unit(benchmark::kMicrosecond);

void BM_HeaderLayoutAndPaint(benchmark::State& state)
{
    auto tool = ToolWithFans(0);
    tool->CreateFrame(nullptr);
    TfrmToolTarn* frame = tool->ControllerFrame;
    auto* bus = new TDeviceInterfaceItem;
    bus->SetBusNo(1);
    bus->HardwareType = TDeviceInterfaceItem::HardwareRS485;
    bus->LabelID = 1;
    bus->InterfaceType = 3;
    bus->BaudRate = 19200;
    tool->SelectInterface(bus);
    frame->boxHeader->resize(TfrmToolTarn::HeaderHeight * 10, TfrmToolTarn::HeaderHeight);
    QImage header(frame->boxHeader->size(), QImage::Format_RGB32);
    for (auto _ : state) {
        frame->LayoutHeader();
        QPainter painter(&header);
        ui::TCanvas canvas(painter);
        frame->PaintHeader(canvas);
    }
    tool->SelectInterface(nullptr);
}
BENCHMARK(BM_HeaderLayoutAndPaint)->Unit(benchmark::kMicrosecond);

// Controller A grown to 200 fans on the demo installation, its tool's fans listed.
class TBenchControllers : public ControllerToolFixture {
public:
    void TestBody() override {}
    TToolApp_Tarn* Start()
    {
        SetUp();
        if (!ControllerToolFixture::Start())
            return nullptr;
        fake::DemoController& a = Controller(Bus::ControllerA);
        a.HoldFans(true);
        for (std::uint16_t i = 9; i < 200; ++i) {
            a.Set(fake::DemoController::FanBus, i, static_cast<std::uint16_t>((i << 8) | 1));
            for (std::uint32_t p : {fake::DemoController::FanNumber, fake::DemoController::FanSegment,
                                    fake::DemoController::FanCooler, fake::DemoController::FanStatus})
                a.Set(p, i, static_cast<std::uint16_t>(i));
        }
        TToolApp_Tarn& tool = TarnA();
        return EnumerateFans(tool) && tool.Fans->Count() == 200 ? &tool : nullptr;
    }
    void Stop() { TearDown(); }
    static bool ReadInterfaces(TToolApp_Tarn& tool) { return Enumerate(tool); }
    // Controller A's tool with its Modbus slave selected, once the terminal's QV groups are bound.
    TToolApp_Tarn* ModbusTool()
    {
        AnswerDialogs(mrOk);
        TToolApp_Tarn& tool = TarnA();
        const bool bound = PumpUntil([&] {
            TScadaGroupsList* list = session->ParametersClient->GetTerminalGroups(Bus::ControllerTerminal);
            TScadaGroupItem* first = list ? list->FindGroupByIndex(TToolSubApp_QVBus::GroupIndexWord(500)) : nullptr;
            return first && first->GetDefParameter(1) != nullptr;
        });
        if (!bound || !Enumerate(tool))
            return nullptr;
        tool.SelectInterface(static_cast<TDeviceInterfaceItem*>(tool.Interfaces->FindByID(4)));
        return &tool;
    }
    // Controller A's MP tables grown to 30 actuators in each of the five families.
    TToolApp_Tarn* MPTool()
    {
        fake::DemoController& a = Controller(Bus::ControllerA);
        for (std::uint32_t family = 1; family <= 5; ++family)
            for (std::uint16_t i = 0; i < MPPerFamily; ++i)
                for (std::uint32_t n = 0; n <= 16; ++n) {
                    if ((n > 11 && n < 16) || (family == 2 && n == 16))
                        continue;
                    const auto value = static_cast<std::uint16_t>(n == 4 ? fake::DemoController::MPBusNumber : i + n + 1);
                    a.Set(0x19000000 + family * 0x10000 + n, i, value);
                }
        return &TarnA();
    }
    // One scan of the MP tables; between steps the loop sleeps until the link brings something.
    static std::size_t Scan(TToolApp_Tarn& tool)
    {
        TTool_MPDevicesList& list = *tool.MPDevices;
        list.Restart();
        QElapsedTimer limit;
        limit.start();
        std::size_t reads = 0;
        while (limit.elapsed() < 60000) {
            const int before = list.ScanState;
            const std::uint16_t index = list.ScanIndex;
            const std::uint32_t family = list.ScanFamily;
            bool idle = true;
            list.Step(idle);
            if (list.ScanState == TTool_MPDevicesList::StateIdle)
                return reads + 1;
            const bool moved = list.ScanState != before || list.ScanIndex != index || list.ScanFamily != family;
            if (moved && before != TTool_MPDevicesList::StateStart && before != TTool_MPDevicesList::StateStore)
                ++reads;
            // Waiting sleeps until the reply comes (a lost one: the slot's wake-up at its time-out).
            LoopPass(moved ? QEventLoop::AllEvents : QEventLoop::WaitForMoreEvents);
        }
        return 0;
    }
    static constexpr std::uint16_t MPPerFamily = 30;
    void ClearReceived() { server.ClearReceived(); }
    // Sleeps until the server answered every posted change set.
    bool AllAnswered()
    {
        QElapsedTimer limit;
        limit.start();
        // A tick now and then ends a sleep that no answer ends.
        QTimer tick;
        tick.start(100);
        while (session->ParametersClient->PostedChangesInFlight() > 0 && limit.elapsed() < 15000)
            LoopPass(QEventLoop::WaitForMoreEvents);
        return session->ParametersClient->PostedChangesInFlight() == 0 &&
               session->ParametersClient->RefusedPostedChanges == 0;
    }
    std::size_t ChangeSetsReceived() const { return server.ReceivedWith('P', 17).size(); }
    // The tool as the set-up window runs it: shown in the device area and polled until started.
    static bool Running(TToolApp_Tarn& tool, QWidget& area)
    {
        tool.Show(&area);
        tool.InSight = true;
        QElapsedTimer limit;
        limit.start();
        while (limit.elapsed() < 15000) {
            bool idle = true;
            tool.Poll(TBaseToolApp::PollStep, idle);
            if (tool.Phase == TBaseToolApp::PhaseWaiting)
                tool.Phase = TBaseToolApp::PhaseGranted;
            if (tool.State == TBaseToolApp::StateRunning && tool.Ready)
                return true;
            LoopPass(idle ? QEventLoop::WaitForMoreEvents : QEventLoop::AllEvents, 100);
        }
        return false;
    }
    // One status round as the program runs it: the window polls the tool, whose step gives the
    // pacer its turns, so the 200 fans take about 20 s of the link. Between polls the loop sleeps
    // until the link brings something or the next turn is due, so the thread's CPU time is the
    // program's work alone.
    static bool Round(TToolApp_Tarn& tool)
    {
        tool.Fans->PollTimer.Force();
        QElapsedTimer limit;
        limit.start();
        // A tick now and then ends a sleep that nothing else ends.
        QTimer tick;
        tick.start(1000);
        bool started = false;
        while (limit.elapsed() < 60000) {
            bool idle = true;
            tool.Poll(TBaseToolApp::PollStep, idle);
            started = started || tool.Fans->State == TTool_FansList::StateStatus;
            if (started && tool.Fans->State == TTool_FansList::StateIdle)
                return true;
            LoopPass(idle ? QEventLoop::WaitForMoreEvents : QEventLoop::AllEvents);
        }
        return false;
    }
};
TBenchControllers* Controllers = nullptr;
TToolApp_Tarn* RoundTool = nullptr;

double ThreadSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

void BM_StatusRound(benchmark::State& state)
{
    if (!RoundTool) {
        state.SkipWithError("the demo installation did not start");
        return;
    }
    QWidget area;
    if (!TBenchControllers::Running(*RoundTool, area)) {
        state.SkipWithError("the tool did not start");
        RoundTool->Hide();
        return;
    }
    for (auto _ : state) {
        const double start = ThreadSeconds();
        if (!TBenchControllers::Round(*RoundTool))
            state.SkipWithError("the round did not end");
        state.SetIterationTime(ThreadSeconds() - start);
    }
    RoundTool->Hide();
}
// Each round takes the link about 20 s: three of them.
BENCHMARK(BM_StatusRound)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_FanHeaderLayoutAndPaint(benchmark::State& state)
{
    auto tool = ToolWithFans(0);
    TDeviceData record;
    record.Version = TToolSubApp_Fans::KeepAliveVersion;
    tool->Device = &record;
    TDeviceInterfaceItem bus;
    bus.SetBusNo(1);
    TToolSubApp_Fans app(tool.get(), &bus);
    QImage header(TfrmToolTarn::HeaderHeight * 10, TfrmToolTarn::HeaderHeight, QImage::Format_RGB32);
    const rtl::TRect area{400, 0, header.width(), header.height()};
    for (auto _ : state) {
        app.HeaderRects[0].Left = 0; // laid out again
        QPainter painter(&header);
        ui::TCanvas canvas(painter);
        app.HeaderPaint(canvas, area);
    }
    tool->Device = nullptr;
}
BENCHMARK(BM_FanHeaderLayoutAndPaint)->Unit(benchmark::kMicrosecond);

constexpr int ShownSeconds = 10;

// The main thread's CPU seconds over `ShownSeconds` of the program's idle loop, with the work of
// `step` (which clears the idle flag when it did some): the loop sleeps until something comes (a
// reply, a wake-up, a repaint), as the program's idle loop does.
double IdleLoopSeconds(const std::function<void(bool&)>& step)
{
    const double start = ThreadSeconds();
    QElapsedTimer wall;
    wall.start();
    while (wall.elapsed() < ShownSeconds * 1000) {
        bool idle = true;
        step(idle);
        LoopPass(idle ? QEventLoop::WaitForMoreEvents : QEventLoop::AllEvents);
    }
    return ThreadSeconds() - start;
}

// Controller A's first fan bus shown with fan 3's live values and the header repainted every
// 250 ms. The installation around it (the main window's timers, the session) costs the same with
// or without the fan interface: its share is measured alone first and taken off.
void BM_ShownFanInterface(benchmark::State& state)
{
    if (!RoundTool) {
        state.SkipWithError("the demo installation did not start");
        return;
    }
    RoundTool->Device->Version = TToolSubApp_Fans::KeepAliveVersion;
    if (!RoundTool->Interfaces->FindByID(1) && !TBenchControllers::ReadInterfaces(*RoundTool)) {
        state.SkipWithError("the interfaces were not read");
        return;
    }
    TToolSubApp_Fans app(RoundTool, static_cast<TDeviceInterfaceItem*>(RoundTool->Interfaces->FindByID(1)));
    QWidget host;
    app.Frame->panInfo->setParent(&host);
    app.Frame->panInfo->show();
    host.show();
    QImage header(TfrmToolTarn::HeaderHeight * 10, TfrmToolTarn::HeaderHeight, QImage::Format_RGB32);
    QTimer repaint;
    repaint.setInterval(250);
    QObject::connect(&repaint, &QTimer::timeout, [&] {
        QPainter painter(&header);
        ui::TCanvas canvas(painter);
        app.HeaderPaint(canvas, {400, 0, header.width(), header.height()});
    });
    int rounds = 0;
    double shown = 0;
    double baseline = 0;
    for (auto _ : state) {
        baseline = IdleLoopSeconds([](bool&) {});
        app.Peripheral = RoundTool->Fans->Item(2);
        app.PeripheralChanged();
        repaint.start();
        shown = IdleLoopSeconds([&](bool& idle) {
            const int before = app.SubFase;
            app.Step(idle);
            rounds += app.SubTask == TToolSubApp_Fans::SubInfo && app.SubFase < before ? 1 : 0;
        });
        repaint.stop();
        state.SetIterationTime(std::max(0.0, shown - baseline));
    }
    state.counters["cpu_percent_of_core"] = 100.0 * std::max(0.0, shown - baseline) / ShownSeconds;
    state.counters["installation_percent"] = 100.0 * baseline / ShownSeconds;
    state.counters["value_rounds"] = rounds;
    app.Peripheral = nullptr;
    app.Frame->panInfo->setParent(app.Frame.get());
}
BENCHMARK(BM_ShownFanInterface)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);
void BM_MPScan(benchmark::State& state)
{
    TToolApp_Tarn* tool = Controllers ? Controllers->MPTool() : nullptr;
    if (!tool) {
        state.SkipWithError("the demo installation did not start");
        return;
    }
    double wall = 0;
    std::size_t reads = 0;
    for (auto _ : state) {
        QElapsedTimer elapsed;
        elapsed.start();
        const double start = ThreadSeconds();
        reads = TBenchControllers::Scan(*tool);
        state.SetIterationTime(ThreadSeconds() - start);
        wall += elapsed.nsecsElapsed() / 1e6;
        if (tool->MPDevices->Count() != 5 * TBenchControllers::MPPerFamily)
            state.SkipWithError("the scan did not find 150 devices");
    }
    state.counters["wall_ms"] = wall / static_cast<double>(state.iterations());
    state.counters["reads"] = static_cast<double>(reads);
}
BENCHMARK(BM_MPScan)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

// The VKO map until the server answered its last change set; its groups were made by a first run
// before the timing, as on a controller whose map is written again.
void BM_RegisterMap(benchmark::State& state)
{
    TToolApp_Tarn* tool = Controllers ? Controllers->ModbusTool() : nullptr;
    auto* sub = tool ? dynamic_cast<TToolSubApp_QVBus*>(tool->SubApp.get()) : nullptr;
    if (!sub || !sub->WriteMap(TToolSubApp_QVBus::MapVKO()) || !Controllers->AllAnswered()) {
        state.SkipWithError("the map could not be written");
        return;
    }
    double wall = 0;
    for (auto _ : state) {
        Controllers->ClearReceived();
        QElapsedTimer elapsed;
        elapsed.start();
        const double start = ThreadSeconds();
        const bool written = sub->WriteMap(TToolSubApp_QVBus::MapVKO()) && Controllers->AllAnswered();
        state.SetIterationTime(ThreadSeconds() - start);
        wall += elapsed.nsecsElapsed() / 1e6;
        if (!written || Controllers->ChangeSetsReceived() != 197)
            state.SkipWithError("the server did not take 197 change sets");
    }
    state.counters["wall_ms"] = wall / static_cast<double>(state.iterations());
}
BENCHMARK(BM_RegisterMap)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

} // namespace

int main(int argc, char** argv)
{
    TOffscreenBenchmarks benchmarks(argc, argv);
    TBenchControllers controllers;
    Controllers = &controllers;
    RoundTool = controllers.Start();
    benchmarks.Run();
    RoundTool = nullptr;
    controllers.Stop();
    Controllers = nullptr;
    return 0;
}
