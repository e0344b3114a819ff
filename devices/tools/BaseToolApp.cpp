#include "devices/tools/BaseToolApp.h"

#include "app/core/MessageDialogs.h"
#include "app/core/ModalHost.h"
#include "app/core/VuskCore.h"
#include "app/explorer/ExplorerNode.h"
#include "client/BaseDeviceData.h"
#include "client/VuskClient.h"
#include "client/VuskClientCanTerminals.h"
#include "controls/TaskItems.h"
#include "devices/SetupOutcome.h"
#include "devices/tools/BaseToolAppModule.h"
#include "devices/tools/DeviceConfigCache.h"
#include "devices/tools/DeviceRestoreWord.h"
#include "devices/tools/FrameToolCalibration.h"
#include "foundation/BrakvelTimers.h"

#include <QPointer>
#include <QWidget>

namespace {

constexpr std::int32_t DeviceTasksText = 99700;
constexpr std::int32_t RefreshText = 99701;
constexpr std::int32_t RefreshingText = 130038;
constexpr int InformationPopup = 1;
constexpr std::int32_t SucceededText = 99702;
constexpr std::int32_t WriteRefusedText = 99703;
constexpr std::int32_t DefaultsFailedText = 99704;
constexpr std::int32_t CalibrateTaskText = 5011;
constexpr std::int32_t DefaultsTaskText = 5012;
constexpr std::int32_t DefaultsQuestionText = 5013;
constexpr std::int32_t CalibrationCaptionText = 954;
constexpr std::int32_t OkText = 1117;
constexpr std::int32_t CancelText = 10111;

QString ToolText(std::int32_t id)
{
    return VuskCore ? VuskCore->GetText(id) : QString();
}

struct TToolModuleReg {
    std::uint16_t Id;
    TBaseToolApp::TModuleFactory Factory;
};

// The registry lives as long as the program, in registration order.
std::vector<TToolModuleReg>& ModuleRegistry()
{
    static std::vector<TToolModuleReg> registry;
    return registry;
}

} // namespace

TBaseToolApp::TBaseToolApp(QObject* owner) : QObject(owner)
{
    auto group = std::make_unique<TTaskGroup>(DeviceTasksID);
    group->Tag = DeviceTasksText;
    group->SetCaption(ToolText(DeviceTasksText));
    const auto addTask = [&](std::int32_t id, std::int32_t textId) {
        TTaskItem* task = group->AddTask(id);
        task->SetCaption(ToolText(textId));
        task->Tag = textId;
        task->OnExecute = rtl::TNotifyEvent(this, &TBaseToolApp::TaskExecute);
    };
    addTask(TaskRefresh, RefreshText);
    addTask(TaskCalibrate, CalibrateTaskText);
    addTask(TaskDefaults, DefaultsTaskText);
    DeviceTasks = group.release();
    TaskGroups.Add(static_cast<rtl::TObject*>(DeviceTasks));
}

TBaseToolApp::~TBaseToolApp()
{
    TBrakvelTimers::StopTimers(TTimerCallback(this, &TBaseToolApp::TimerProc));
    Modules.clear();
    if (TVuskClientCanTerminals* bus = Bus())
        bus->CancelRequests(ReplyHandler());
    Node = nullptr;
    delete Frame;
    delete Cache;
    TaskGroups.Clear();
}

void TBaseToolApp::SetConnection(TVuskClient* connection)
{
    if (connection == Connection)
        return;
    if (TVuskClientCanTerminals* bus = Bus())
        bus->CancelRequests(ReplyHandler());
    delete Cache;
    Cache = nullptr;
    Connection = connection;
    if (Connection)
        Cache = new TDeviceConfigCache(Connection);
    ConnectionChanged();
}

void TBaseToolApp::SetNode(TBaseNode* node)
{
    Node = node;
}

QWidget* TBaseToolApp::CreateFrame(QWidget*)
{
    return nullptr;
}

void TBaseToolApp::Show(QWidget* container)
{
    HostContainer = container;
    if (!Frame)
        Frame = CreateFrame(nullptr);
    UpdateView();
    Shown = true;
}

void TBaseToolApp::Hide()
{
    Shown = false;
    HostContainer = nullptr;
    UpdateView();
    for (int i = 0; i < TaskGroups.Count(); ++i)
        static_cast<TTaskGroup*>(static_cast<rtl::TObject*>(TaskGroups.Get(i)))->SetTaskBox(nullptr);
}

void TBaseToolApp::ListViewSelect(void*) {}

void TBaseToolApp::NodeSelected(TBaseNode* node)
{
    if (!node)
        return;
    for (const auto& module : Modules)
        if (node->Kind >= 0 && node->Kind < 256 && module->NodeKinds.test(static_cast<std::size_t>(node->Kind)))
            module->NodeSelected(node);
}

void TBaseToolApp::Release()
{
    if (State == StateCalibrating) {
        // The dialog's loop still runs on this tool: it goes when the dialog has closed. Its device
        // may go before, so nothing reaches the bus any more.
        releaseWhenClosed = true;
        Device = nullptr;
        return;
    }
    delete this;
}

bool TBaseToolApp::HasFunction(std::uint16_t id) const
{
    return FindFunction(id) != nullptr;
}

const TToolFunctionEntry* TBaseToolApp::FindFunction(std::uint16_t id) const
{
    for (int i = 0; i < FunctionCount && i < static_cast<int>(Functions.size()); ++i)
        if (Functions[static_cast<std::size_t>(i)].FunctionId == id)
            return &Functions[static_cast<std::size_t>(i)];
    return nullptr;
}

void TBaseToolApp::RegisterToolModule(std::uint16_t id, TModuleFactory factory)
{
    // Registered again (a unit set up twice): the newer factory takes the entry's place.
    for (TToolModuleReg& entry : ModuleRegistry())
        if (entry.Id == id) {
            entry.Factory = std::move(factory);
            return;
        }
    ModuleRegistry().push_back({id, std::move(factory)});
}

void TBaseToolApp::BuildModules()
{
    Modules.clear();
    for (const TToolModuleReg& entry : ModuleRegistry()) {
        if (!HasFunction(entry.Id))
            continue;
        if (TBaseToolAppModule* module = entry.Factory(this, entry.Id)) {
            Modules.emplace_back(module);
            module->Reset();
        }
    }
}

void TBaseToolApp::Trace(const QString& line)
{
    LogText.append(line);
    if (LogText.size() > MaxLogLines)
        LogText.removeFirst();
}

// ---- tasks ----

void TBaseToolApp::TaskExecute(rtl::TObject* sender)
{
    if (const auto* task = dynamic_cast<TTaskItem*>(sender))
        TaskClick(task->ID());
}

void TBaseToolApp::TaskClick(std::int32_t task)
{
    switch (task) {
    case TaskRefresh:
        Refresh();
        // The tool reads everything again in the background: the engineer is told it started.
        TellSetupOutcome(HostContainer, ToolText(RefreshingText), InformationPopup);
        break;
    case TaskCalibrate: Calibrate(); break;
    case TaskDefaults: LoadDefaults(); break;
    default: break;
    }
}

void TBaseToolApp::Refresh()
{
    UnansweredReads.clear();
    State = StateStopped;
    Trace(QStringLiteral("CACHE: Clear"));
    ClearCache();
    State = 0;
}

void TBaseToolApp::Restart()
{
    UnansweredReads.clear();
    Trace(QStringLiteral("RESTART"));
    State = 0;
}

void TBaseToolApp::Calibrate()
{
    if (!MayWrite()) {
        TellWriteRefused();
        return;
    }
    State = StateCalibrating;
    QPointer<TBaseToolApp> alive(this);
    try {
        auto* frame = new TfrmToolCalibration(nullptr);
        frame->ToolApp = this;
        {
            TfrmModal modal(this, frame, ToolText(OkText), ToolText(CancelText));
            modal.setWindowTitle(ToolText(CalibrationCaptionText));
            ShowDialogModal(modal);
        }
        delete frame;
    } catch (...) {
        if (alive)
            State = StateRunning;
        throw;
    }
    State = StateRunning;
    if (releaseWhenClosed)
        deleteLater();
}

void TBaseToolApp::LoadDefaults()
{
    if (AskYesNo(0, ToolText(DefaultsQuestionText)) != mrYes)
        return;
    if (!MayWrite()) {
        TellWriteRefused();
        return;
    }
    for (int i = 0; i < 4; ++i) {
        const auto value = static_cast<std::uint16_t>((std::uint8_t(DeviceRestoreWord[2 * i]) << 8) |
                                                      std::uint8_t(DeviceRestoreWord[2 * i + 1]));
        if (!WriteWordRetry(RestoreDefaultsProperty, 0, value)) {
            TellSetupBox(HostContainer, ToolText(DefaultsFailedText).arg(i + 1), TSetupBox::Error);
            return;
        }
    }
    TellSetupBox(HostContainer, ToolText(SucceededText), TSetupBox::Message);
}

bool TBaseToolApp::MayWrite() const
{
    return Connection && Connection->GetEffectiveUserLevel() >= WriteLevel;
}

void TBaseToolApp::TellWriteRefused() const
{
    TellSetupBox(HostContainer, ToolText(WriteRefusedText), TSetupBox::Warning);
}

// ---- start-up ----

void TBaseToolApp::Poll(int kind, bool& idle)
{
    RequestPacer.NewStep();
    switch (kind) {
    case PollStep:
        if (CacheDirty) {
            CacheDirty = false;
            SaveCache();
        }
        break;
    case PollOffline:
        Phase = PhaseIdle;
        State = StateStopped;
        return;
    case PollStart:
        Trace(QStringLiteral("OFFLINE"));
        Phase = PhaseIdle;
        Ready = false;
        // Stopped by a lost connection: a tool left stopped would stay dead on the new session.
        if (State == StateStopped)
            Restart();
        break;
    default: break;
    }
    StateStep(idle);
}

void TBaseToolApp::Step(bool&)
{
    Ready = true;
}

void TBaseToolApp::StateStep(bool& idle)
{
    switch (State) {
    case 0:
        Phase = PhaseIdle;
        CacheReady = false;
        // Only a step forward counts as work: a device that stays away must not keep the idle
        // loop spinning.
        if (IsReady() && Device && Device->Online) {
            State = 1;
            idle = false;
        }
        break;
    case 1:
        Trace(QStringLiteral("START"));
        LoadCache();
        State = 2;
        idle = false;
        break;
    case 2:
        if (Cache && Cache->Loaded) {
            CacheReady = true;
            State = 3;
            Phase = PhaseWaiting;
            idle = false;
        }
        break;
    case 3:
        if (Phase == PhaseGranted) {
            State = 4;
            idle = false;
        }
        break;
    case 4:
        if (CacheReady) {
            State = FirmwareVersion() < 420 ? 8 : 5;
            idle = false;
        }
        break;
    case 5: {
        std::uint16_t total = 0;
        const int result = DeviceParamRequest(FunctionTableProperty, 0, total, 0);
        if (result == Failed) {
            State = 8;
            idle = false;
        } else if (result == Done) {
            FunctionTotal = total;
            FunctionField = 0;
            FunctionRow = 0;
            FunctionCount = 0;
            if (total > 0)
                Functions.assign(total, TToolFunctionEntry{});
            State = 6;
            idle = false;
        }
        break;
    }
    case 6: ReadFunctionRow(idle); break;
    case 7:
        BuildModules();
        State = 8;
        [[fallthrough]];
    case 8: {
        Step(idle);
        bool modulesReady = true;
        for (const auto& module : Modules) {
            module->Step(idle);
            modulesReady = modulesReady && module->Ready;
        }
        if (modulesReady && Ready) {
            Phase = PhaseDone;
            State = StateRunning;
        }
        break;
    }
    case StateRunning:
        for (const auto& module : Modules)
            module->Run();
        Step(idle);
        break;
    default: break;
    }
}

void TBaseToolApp::ReadFunctionRow(bool& idle)
{
    if (FunctionField == 0 && FunctionRow >= FunctionTotal) {
        State = 7;
        FunctionCount = FunctionTotal;
        idle = false;
        return;
    }
    TToolFunctionEntry& row = Functions[static_cast<std::size_t>(FunctionRow)];
    const auto index = static_cast<std::uint16_t>(FunctionRow + 1);
    if (FunctionField == 4 && FirmwareVersion() < 423) {
        row.Version = 100;
        ++FunctionRow;
        FunctionField = 0;
        idle = false;
        return;
    }
    // Columns in the order the table is read: id, second, first, third parameter, version.
    static constexpr std::uint32_t Member[5] = {0, 2, 1, 3, 4};
    std::uint16_t* const Target[5] = {&row.FunctionId, &row.Param2, &row.Param1, &row.Param3, &row.Version};
    std::uint16_t value = 0;
    if (DeviceParamRequest(FunctionTableProperty + Member[FunctionField], index, value, 0) != Done)
        return;
    *Target[FunctionField] = value;
    if (FunctionField == 4) {
        ++FunctionRow;
        FunctionField = 0;
    } else {
        ++FunctionField;
    }
    idle = false;
}
