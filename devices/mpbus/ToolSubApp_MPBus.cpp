#include "devices/mpbus/ToolSubApp_MPBus.h"

#include "app/core/HostedPanel.h"
#include "app/core/MainWindowLink.h"
#include "client/VuskClient.h"
#include "controls/TaskItems.h"
#include "devices/SetupOutcome.h"
#include "devices/mpbus/FrameToolTarn_MPBus.h"
#include "devices/mpbus/MPBusTexts.h"
#include "devices/tools/DeviceInterfaceItem.h"
#include "devices/tools/ToolApp_Tarn.h"
#include "devices/tools/ToolMPDeviceItem.h"
#include "devices/tools/ToolMPDevicesList.h"
#include "platform/ui/Canvas.h"

#include <QWidget>

namespace {

constexpr std::uint32_t BusPollIntervalMs = 1000;
constexpr std::uint16_t MPBusInterfaceType = 9;
constexpr int HeaderLineHeight = 14;
constexpr std::uint16_t Version117 = 117;
constexpr std::uint16_t Version124 = 124;
constexpr std::uint16_t CacheGroups[] = {0x1901, 0x1902, 0x1903, 0x1904, 0x1905};

TTaskGroup* NewMPBusTaskGroup(std::int32_t id, std::int32_t captionId)
{
    auto* group = new TTaskGroup(id);
    group->Tag = captionId;
    group->SetCaption(mptext::Text(captionId));
    return group;
}

void AddMPBusTask(TTaskGroup* group, std::int32_t task, std::int32_t captionId)
{
    TTaskItem* item = group->AddTask(task);
    item->Tag = captionId;
    item->SetCaption(mptext::Text(captionId));
}

QString DriverStateText(std::uint16_t state)
{
    switch (state) {
    case 0: return QStringLiteral("0 - MPBUS_DVR_STATE_UNKNOWN");
    case 1: return QStringLiteral("1 - MPBUS_DVR_STATE_COMMUNICATE");
    case 2: return QStringLiteral("2 - MPBUS_DVR_STATE_SCAN");
    default: return QString::number(state);
    }
}

} // namespace

TToolSubApp_MPBus::TToolSubApp_MPBus(TToolApp_Tarn* tool, TDeviceInterfaceItem* item) : TBaseToolSubApp(tool, item)
{
    PollTimer = std::make_unique<TTickTimer>(BusPollIntervalMs);
    PollTimer->Restart();
    MPBusTaskGroup = NewMPBusTaskGroup(BusTaskGroupID, mptext::BusGroup);
    MPBusTaskGroup->OnExecute = rtl::TNotifyEvent(this, &TToolSubApp_MPBus::MPBusTaskClick);
    MPBusTaskGroup->OnUpdate = rtl::TNotifyEvent(this, &TToolSubApp_MPBus::MPBusTaskState);
    AddMPBusTask(MPBusTaskGroup, TaskCommissioning, mptext::StartCommissioning);
    AddMPBusTask(MPBusTaskGroup, TaskRefresh, mptext::RefreshList);
    MPDeviceTaskGroup = NewMPBusTaskGroup(DeviceTaskGroupID, mptext::DeviceGroup);
    MPDeviceTaskGroup->OnExecute = rtl::TNotifyEvent(this, &TToolSubApp_MPBus::MPDeviceTaskClick);
    AddMPBusTask(MPDeviceTaskGroup, TaskReplace, mptext::Replace);
    if (ToolApp) {
        ToolApp->TaskGroups.Add(static_cast<rtl::TObject*>(MPBusTaskGroup));
        ToolApp->TaskGroups.Add(static_cast<rtl::TObject*>(MPDeviceTaskGroup));
    }
    Frame = std::make_unique<TfrmToolTarn_MPBus>(nullptr);
    HostedControl = Frame->panInfo;
}

TToolSubApp_MPBus::~TToolSubApp_MPBus()
{
    HostedControl = nullptr;
    if (ToolApp) {
        // The list frees the groups it lets go of.
        ToolApp->TaskGroups.Remove(static_cast<rtl::TObject*>(MPBusTaskGroup));
        ToolApp->TaskGroups.Remove(static_cast<rtl::TObject*>(MPDeviceTaskGroup));
    } else {
        delete MPBusTaskGroup;
        delete MPDeviceTaskGroup;
    }
    Frame.reset();
}

std::uint32_t TToolSubApp_MPBus::SearchProperty() const
{
    const TToolFunctionEntry* function =
        ToolApp && ToolApp->HasFunction(MPBusFunction) ? ToolApp->FindFunction(MPBusFunction) : nullptr;
    if (!function)
        return SearchFrom124;
    if (function->Version < Version117)
        return SearchBefore117;
    return function->Version < Version124 ? SearchFrom117 : SearchFrom124;
}

void TToolSubApp_MPBus::Step(bool& idle)
{
    if (!ToolApp || !ToolApp->IsReady() || !Interface) {
        InitDone = 0;
        PollPhase = 0;
        SearchIndex = 0;
        DriverFound = false;
        return;
    }
    if (InitDone == 0)
        LocateDriver(idle);
    else if (PollTimer->Check())
        Poll(idle);
}

void TToolSubApp_MPBus::LocateDriver(bool& idle)
{
    if (ToolApp->FirmwareVersion() < DriverTableFirmware) {
        InitDone = 1;
        DriverFound = true;
        idle = false;
        return;
    }
    std::uint16_t value = 0;
    switch (ToolApp->DeviceParamRequest(DriverIdProperty, static_cast<std::uint16_t>(SearchIndex), value, 0)) {
    case TBaseToolApp::Failed: InitDone = 1; break;
    case TBaseToolApp::Done:
        if ((value & 0xFF) == Interface->BusNo()) {
            InitDone = 1;
            CurrentDrvIndex = SearchIndex;
            BusNo = value & 0xFF;
            DriverFound = true;
            idle = false;
        } else {
            ++SearchIndex;
        }
        break;
    default: break;
    }
}

void TToolSubApp_MPBus::Poll(bool& idle)
{
    const struct {
        std::uint32_t property;
        std::uint16_t* field;
    } phases[] = {{DriverStateProperty, &DriverState},
                  {SearchProperty(), &SearchDevices},
                  {DeviceCountProperty, &DeviceCount},
                  {ActiveCountProperty, &ActiveDeviceCount}};
    if (PollPhase < 0 || PollPhase >= static_cast<int>(std::size(phases))) {
        PollPhase = 0;
        PollTimer->Restart();
        return;
    }
    std::uint16_t value = 0;
    switch (ToolApp->DeviceParamRequest(phases[PollPhase].property, static_cast<std::uint16_t>(SearchIndex), value,
                                        TBaseToolApp::FlagsQueued)) {
    case TBaseToolApp::Done:
        if (phases[PollPhase].field != &SearchDevices || ToolApp->ReadAfter(SearchChangeOrder))
            *phases[PollPhase].field = value;
        ++PollPhase;
        idle = false;
        break;
    case TBaseToolApp::Failed: PollPhase = PollFailed; break;
    default: break;
    }
}

QStringList TToolSubApp_MPBus::HeaderLines() const
{
    TVuskClient* session = ToolApp ? ToolApp->Connection : nullptr;
    if (!session || session->GetEffectiveUserLevel() < TVuskClient::DeveloperLevel)
        return {};
    return {mptext::Text(mptext::DebugDriver).arg(CurrentDrvIndex),
            mptext::Text(mptext::DebugState).arg(DriverStateText(DriverState)),
            mptext::Text(mptext::DebugDevices).arg(DeviceCount).arg(ActiveDeviceCount),
            mptext::Text(mptext::DebugSearch).arg(SearchDevices)};
}

void TToolSubApp_MPBus::HeaderPaint(ui::TCanvas& canvas, const rtl::TRect& rect)
{
    int y = rect.Top;
    for (const QString& line : HeaderLines()) {
        canvas.TextOut(rect.Left, y, line);
        y += HeaderLineHeight;
    }
}

void TToolSubApp_MPBus::MPBusTaskClick(rtl::TObject* sender)
{
    const auto* task = dynamic_cast<TTaskItem*>(sender);
    if (!task || !ToolApp)
        return;
    if (task->ID() == TaskRefresh) {
        for (const std::uint16_t group : CacheGroups)
            ToolApp->RemoveCacheGroup(group);
        if (ToolApp->MPDevices)
            ToolApp->MPDevices->Restart();
    } else if (task->ID() == TaskCommissioning && DriverFound) {
        const std::uint16_t value = SearchDevices != 0 ? 0 : 1;
        if (ToolApp->WriteParam(SearchProperty(), static_cast<std::uint16_t>(CurrentDrvIndex), value, TBaseToolApp::FlagsAtOnce) ==
            TBaseToolApp::Done) {
            SearchDevices = value;
            SearchChangeOrder = ToolApp->LastWriteOrder;
        }
        else if (!ToolApp->MayWrite())
            ToolApp->TellWriteRefused();
    }
}

void TToolSubApp_MPBus::MPBusTaskState(rtl::TObject* sender)
{
    auto* task = dynamic_cast<TTaskItem*>(sender);
    if (!task || task->ID() != TaskCommissioning)
        return;
    // Without its driver the commissioning would go to another bus's.
    task->SetEnabled(DriverFound);
    const std::int32_t wanted = SearchDevices != 0 ? mptext::StopCommissioning : mptext::StartCommissioning;
    if (task->Tag != wanted) {
        task->Tag = wanted;
        task->SetCaption(mptext::Text(wanted));
    }
}

void TToolSubApp_MPBus::MPDeviceTaskClick(rtl::TObject* sender)
{
    const auto* task = dynamic_cast<TTaskItem*>(sender);
    if (task && task->ID() == TaskReplace && dynamic_cast<TTool_MPDeviceItem*>(Peripheral))
        ReplaceSerial();
}

void TToolSubApp_MPBus::ReplaceSerial()
{
    auto* device = static_cast<TTool_MPDeviceItem*>(Peripheral);
    std::uint16_t* words[] = {&device->Serial1, &device->Serial2, &device->Serial3, &device->Serial4};
    TMPSerialNumber serial{*words[0], *words[1], *words[2], *words[3]};
    if (!AskMPSerialNumber(serial))
        return;
    const std::uint32_t base = std::uint32_t(device->Kind) << 16;
    QStringList missed;
    for (std::uint32_t n = 0; n < 4; ++n) {
        if (ToolApp->WriteParam(base + n, device->Index, serial[n], TBaseToolApp::FlagsNow) == TBaseToolApp::Done)
            *words[n] = serial[n];
        else
            missed << QString::number(n + 1);
    }
    if (!missed.isEmpty()) {
        if (!ToolApp->MayWrite())
            ToolApp->TellWriteRefused();
        else
            TellSetupBox(ToolApp->HostContainer, mptext::Text(mptext::SerialNotWritten).arg(missed.join(QStringLiteral(", "))), TSetupBox::Warning);
        // The list shows what the device holds, not a mix it may not have.
        for (std::uint32_t n = 0; n < 4; ++n) {
            std::uint16_t value = 0;
            if (ToolApp->ReadWordDirect(static_cast<std::uint8_t>(base >> 24), static_cast<std::uint8_t>(base >> 16),
                                        static_cast<std::uint16_t>(n), value, device->Index))
                *words[n] = value;
        }
    }
    if (QWidget* main = MainFormWidget())
        main->update();
}

void RegisterMPBusSubApp()
{
    TBaseToolSubApp::Register(MPBusInterfaceType, [](TToolApp_Tarn* tool, TDeviceInterfaceItem* item) {
        return std::make_unique<TToolSubApp_MPBus>(tool, item);
    });
}
