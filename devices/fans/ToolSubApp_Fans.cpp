/*
 * Runs the fan side of a tool: a task list for the engineer, a header with counts and trigger
 * buttons, and a step cycle that talks to the controller. Step is the centre of it. It first finds
 * the interface's index on the controller and reads the counts, then on each pass polls the
 * controller, picks a sub-task, runs one slice of it and renews the program timer. Clicks on tasks
 * don't start work themselves; they leave a number in NewSubTask that Step picks up. Requests are
 * not waited for: a pending one is asked again on a later step, so progress is held in InitState,
 * MainFase and SubFase. The header paints from the values the cycle last stored.
 */
#include "devices/fans/ToolSubApp_Fans.h"

#include "client/BaseDeviceData.h"
#include "client/VuskClient.h"
#include "controls/TaskItems.h"
#include "devices/SetupOutcome.h"
#include "devices/fans/FanTexts.h"
#include "devices/fans/FrameRS485_VKR.h"
#include "devices/tools/DeviceInterfaceItem.h"
#include "devices/tools/ToolApp_Tarn.h"
#include "devices/tools/ToolFanItem.h"
#include "gfx/DrawFunctions.h"
#include "platform/ui/Canvas.h"

#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <array>

namespace {

constexpr std::uint32_t PollIntervalMs = 1000;
constexpr std::uint32_t KeepAliveIntervalMs = 14000;
// Has no case of its own in Monitor, so it lands in the default branch, which ends the round and
// waits a full poll interval before the next try.
constexpr int MainFaseFailed = 99;
// The number of flags ReadCounters walks; its property and target tables must keep the same length
// and order.
constexpr std::size_t PendingFlags = 3;
constexpr int StatusLineHeight = 16;
constexpr int DebugLineHeight = 12;
constexpr int DebugGap = 16;
// The procedure's state is shown from this user level on: the developer's.
constexpr int ButtonGap = 8;
constexpr int ButtonHeight = 24;
constexpr int ButtonDrop = 32;
constexpr rtl::TColor LabelColour = 0x808080;
constexpr rtl::TColor ValueColour = 0x00212828;
constexpr rtl::TColor OutlineColour = 0x00C7D6D8;
// The room of a count right of its caption.
const QString CountRoom = QStringLiteral(": 99999");

// The captions left of the header's three counts as they are drawn, each with the blank before
// its value: the layout measures these, so no caption loses its first letter.
std::array<QString, 3> CountCaptions(const QString& fans, const QString& measurements)
{
    return {fans + QLatin1Char(' '), measurements + QLatin1Char(' '), QStringLiteral("Nr: ")};
}

// Task number, caption text and the sub-task it asks for.
struct TFanTask {
    std::int32_t Task;
    std::int32_t TextID;
    int SubTask;
};
// Task numbers, text numbers and sub-task numbers don't run in step: task 3 asks for sub-task 5,
// and tasks 6 and 7 have their texts crossed. A click must therefore be looked up here and not
// calculated.
constexpr TFanTask FanTasks[] = {{1, 5230, 2}, {2, 5231, 3}, {3, 5232, 5}, {4, 5233, 4},
                                 {5, 5234, 6}, {6, 5236, 8}, {7, 5235, 7}};

} // namespace

// Builds the two task groups and the frame. The texts come last, because UpdateTexts writes to
// labels of the frame.
TToolSubApp_Fans::TToolSubApp_Fans(TToolApp_Tarn* tool, TDeviceInterfaceItem* item) : TBaseToolSubApp(tool, item)
{
    PollTimer = std::make_unique<TTickTimer>(PollIntervalMs);
    PollTimer->Restart();
    InfoRoundTimer = std::make_unique<TTickTimer>(PollIntervalMs);
    KeepAliveTimer = std::make_unique<TTickTimer>(KeepAliveIntervalMs);
    KeepAliveTimer->Restart();
    // Decided once, here. It governs whether the delta-P state is polled and whether the header
    // has its guard area and buttons. Without a device the version word is 0.
    ExtendedFirmware = VersionWord() >= ExtendedVersion;

    auto fanGroup = std::make_unique<TTaskGroup>(FanTaskGroupID);
    fanGroup->SetCaption(fantext::Text(fantext::FanTaskGroup));
    fanGroup->Tag = fantext::FanTaskGroup;
    for (const TFanTask& entry : FanTasks) {
        TTaskItem* task = fanGroup->AddTask(entry.Task);
        task->Tag = entry.TextID;
        task->SetCaption(fantext::Text(entry.TextID));
        task->OnExecute = rtl::TNotifyEvent(this, &TToolSubApp_Fans::FanTaskClick);
    }
    auto ventilatorGroup = std::make_unique<TTaskGroup>(VentilatorTaskGroupID);
    ventilatorGroup->SetCaption(fantext::Text(fantext::VentilatorTaskGroup));
    ventilatorGroup->Tag = fantext::VentilatorTaskGroup;
    // From here on the groups are raw pointers: with a tool its TaskGroups list takes them over,
    // without one the destructor deletes them.
    FanTaskGroup = fanGroup.release();
    VentilatorTaskGroup = ventilatorGroup.release();
    if (ToolApp) {
        ToolApp->TaskGroups.Add(static_cast<rtl::TObject*>(FanTaskGroup));
        ToolApp->TaskGroups.Add(static_cast<rtl::TObject*>(VentilatorTaskGroup));
    }

    Frame = std::make_unique<TfrmRS485_VKR>(nullptr, tool);
    // Borrowed, not owned: the panel belongs to the frame and lives as long as the frame does.
    HostedControl = Frame->panInfo;
    UpdateTexts();
}

TToolSubApp_Fans::~TToolSubApp_Fans()
{
    // The dialog borrows a panel of the frame: it goes first.
    CloseDialog();
    CloseWaitingNotice();
    if (ToolApp) {
        // The list frees the groups it lets go of.
        ToolApp->TaskGroups.Remove(static_cast<rtl::TObject*>(FanTaskGroup));
        ToolApp->TaskGroups.Remove(static_cast<rtl::TObject*>(VentilatorTaskGroup));
    } else {
        delete FanTaskGroup;
        delete VentilatorTaskGroup;
    }
    // Lets go of the fan items this object holds before the frame is destroyed.
    SetCurrentFan(nullptr);
    AssignListItem<TTool_FanItem>(heldPeripheral, nullptr);
    Frame.reset();
}

std::uint32_t TToolSubApp_Fans::VersionWord() const
{
    // Gives 0 when there is no tool or device, so the version checks then take the branch for old
    // controllers.
    return ToolApp && ToolApp->Device ? ToolApp->Device->Version : 0;
}

std::uint16_t TToolSubApp_Fans::Firmware() const
{
    return ToolApp ? ToolApp->FirmwareVersion() : 0;
}

void TToolSubApp_Fans::UpdateTexts()
{
    // The text numbers follow each other from FanCount on, so CachedTexts[10] holds text FanCount
    // + 10. The header picks its captions by these positions, so the order of the texts matters.
    for (int i = 0; i < CachedTextCount - 1; ++i)
        CachedTexts[static_cast<std::size_t>(i)] = fantext::Text(fantext::FanCount + i);
    // A left edge of 0 marks the layout as stale. HeaderPaint then measures again, which is needed
    // because the new texts may have other widths.
    HeaderRects[0].Left = 0;
    if (VuskCore)
        VuskCore->TranslateComponents(Frame.get());
    const QString fanNo = fantext::Text(fantext::FanNo);
    Frame->Label39->setText(fanNo + QStringLiteral(" 1"));
    Frame->Label40->setText(fanNo + QStringLiteral(" 2"));
}

void TToolSubApp_Fans::PeripheralChanged()
{
    // A peripheral of another kind casts to null, so heldPeripheral then holds nothing.
    AssignListItem(heldPeripheral, dynamic_cast<TTool_FanItem*>(Peripheral));
    // Empties the readings, so that values of the previous fan don't stand under the new one until
    // fresh ones are read.
    for (QLineEdit* edit : {Frame->edTargetGewenst, Frame->edStatus, Frame->edTargetGecorrigeerd, Frame->edSpanning,
                            Frame->edStroom, Frame->edSnelheid, Frame->edControllerTemp, Frame->edMotorTemp,
                            Frame->edMotorStatus, Frame->edWarnings, Frame->edMaxSnelheid, Frame->edRefUz,
                            Frame->edRefIz, Frame->edFunctie, Frame->edType, Frame->edTargetCorrectie,
                            Frame->edSegmentNr, Frame->edKoelerPos, Frame->edKoelerNr})
        edit->setText(QString());
}

// Only notes which sub-task is wanted. Step switches to it once the running sub-task reports that
// it has ended. A sender that isn't a task item changes nothing in NewSubTask.
void TToolSubApp_Fans::FanTaskClick(rtl::TObject* sender)
{
    if (const auto* task = dynamic_cast<TTaskItem*>(sender))
        for (const TFanTask& entry : FanTasks)
            if (entry.Task == task->ID())
                NewSubTask = entry.SubTask;
    // Brings the next poll round forward, so the program state is looked at without waiting out
    // the interval.
    PollTimer->Force();
    // The command runs once the controller's bus is reached again; the engineer is told it waits
    // for as long as it waits.
    if (!ToolApp || !ToolApp->IsReady() || ToolApp->State != TBaseToolApp::StateRunning || FTaskData.InitState < 3) {
        // A second click while the command still waits keeps the notice that is there.
        if (!WaitingNotice)
            WaitingNotice = OpenSetupNotice(ToolApp ? ToolApp->HostContainer : nullptr,
                                            fantext::Text(fantext::WaitsForController));
    } else {
        CloseWaitingNotice();
    }
}

void TToolSubApp_Fans::CloseWaitingNotice()
{
    if (WaitingNotice)
        WaitingNotice->close();
}

// Sets the state ahead of the controller's own report. The order number of the last write is kept
// with it, so that Monitor can tell whether a state it reads is newer than this change.
void TToolSubApp_Fans::SetProgramState(std::uint16_t state)
{
    ProgramState = state;
    ProgramChangeOrder = ToolApp->LastWriteOrder;
}

// ---- the cycle ----

void TToolSubApp_Fans::Step(bool& idle)
{
    if (!ToolApp || !ToolApp->IsReady() || !Interface) {
        // Losing the controller or the interface drops all progress, so the search and the counts
        // start afresh when it is back.
        FTaskData = {};
        return;
    }
    FollowFanList();
    std::uint16_t value = 0;
    switch (FTaskData.InitState) {
    case 0:
        if (Firmware() < FlatTableFirmware) {
            // Older firmware has a fixed block of 8192 indexes for each bus, so the place is
            // calculated: bus 1 starts at 0, bus 3 at (3 - 1) * 8192 = 16384. No request is
            // needed.
            FTaskData.CurrentIndex = (Interface->BusNo() - 1) * 8192;
            FTaskData.InitState = 1;
            BusNo = static_cast<std::uint16_t>(Interface->BusNo());
            BusType = 0;
            idle = false;
            return;
        }
        // Newer firmware has to be searched: one identification is asked for at a time until its
        // low byte is this interface's bus number. A value of 0x0203 matches bus 3 and gives bus
        // type 2.
        switch (ToolApp->DeviceParamRequest(IdentificationProperty, Index(), value, 0)) {
        case TBaseToolApp::Done:
            if ((value & 0xFF) == Interface->BusNo()) {
                FTaskData.InitState = 1;
                BusNo = value & 0xFF;
                BusType = value >> 8;
                idle = false;
            } else {
                // Another bus: the next step asks with the index one higher.
                ++FTaskData.CurrentIndex;
            }
            break;
        // A failed read abandons the search and begins it again from the start.
        case TBaseToolApp::Failed: FTaskData = {}; break;
        default: break;
        }
        return;
    case 1:
        // Asks for the fan count, the measurement count and the device number, in the order of
        // ReadCounters' tables.
        PendingReads = {1, 1, 1, 0};
        FTaskData.InitState = 2;
        idle = false;
        return;
    case 2:
        if (ReadCounters(idle))
            FTaskData.InitState = 3;
        return;
    case 3:
        // Leaves the switch and not the method, so polling and sub-tasks already run while this
        // write is pending. FanTaskClick counts on that when it takes state 3 as reached. Any
        // result but Pending moves on to state 4, a failure included.
        if (VersionWord() >= KeepAliveVersion &&
            ToolApp->WriteParam(ProgramTimerProperty, Index(), ProgramTimerSeconds, TBaseToolApp::FlagsQueued) ==
                TBaseToolApp::Pending)
            break;
        FTaskData.InitState = 4;
        PollTimer->Force();
        idle = false;
        break;
    default: break;
    }
    // The controller is reached: a command that waited starts now, before its dialog opens.
    if (ToolApp->State == TBaseToolApp::StateRunning)
        CloseWaitingNotice();
    Monitor(idle);
    // Costs nothing while no flag is set; a count whose flag is set again is refreshed here.
    ReadCounters(idle);
    SelectSubTask();
    const int before = SubTask;
    // True means the sub-task has ended or there was none. The wanted one then takes its place and
    // starts at phase 0; if NewSubTask still names the same one, it starts over.
    if (RunSubTask(idle)) {
        SubTask = NewSubTask;
        SubFase = 0;
        // Only a change of sub-task is work: with nothing to run the loop may rest.
        if (SubTask != before)
            idle = false;
    }
    KeepAlive();
}

// Tries each value still flagged and returns true when none is left. A pending or failed read
// keeps its flag, so just that value is asked for again on the next step, while those already read
// are left alone.
bool TToolSubApp_Fans::ReadCounters(bool& idle)
{
    const std::uint32_t properties[] = {FanCountProperty, MeasurementCountProperty, DeviceNoProperty};
    std::uint16_t* targets[] = {&FanCount, &MeasurementCount, &DeviceNo};
    bool left = false;
    for (std::size_t i = 0; i < PendingFlags; ++i) {
        if (!PendingReads[i])
            continue;
        std::uint16_t value = 0;
        if (ToolApp->DeviceParamRequest(properties[i], Index(), value, 0) == TBaseToolApp::Done) {
            PendingReads[i] = 0;
            *targets[i] = value;
            idle = false;
        } else {
            left = true;
        }
    }
    return !left;
}

// One poll round: program state, delta-P state, program timer, with MainFase marking the place
// between steps. The timer is restarted only at the end of a round, so the interval counts from
// there and a slow bus doesn't pile up rounds.
void TToolSubApp_Fans::Monitor(bool& idle)
{
    if (!PollTimer->Check())
        return;
    // Stepped for a dialog while nobody sees the tool's view, the cycle reads only what the
    // procedures end by: the program state, while a program runs. The header's readings rest.
    if (!ToolApp->InSight && (FTaskData.MainFase != 0 || ProgramState == ProgramEnded)) {
        // Out of sight with a program running, phase 0 still reads the state and moves to phase 1;
        // the next step lands here, which goes back to phase 0 and waits for the next interval.
        FTaskData.MainFase = 0;
        PollTimer->Restart();
        return;
    }
    std::uint16_t value = 0;
    switch (FTaskData.MainFase) {
    case 0:
        switch (ToolApp->DeviceParamRequest(ProgramStateProperty, Index(), value, TBaseToolApp::FlagsQueued)) {
        case TBaseToolApp::Failed: FTaskData.MainFase = MainFaseFailed; break;
        case TBaseToolApp::Done:
            // A differing value counts only if it was read after the last change made by
            // SetProgramState. Otherwise an answer from before that write would put the old state
            // back.
            if (value != ProgramState && ToolApp->ReadAfter(ProgramChangeOrder))
                ProgramState = value;
            FTaskData.MainFase = 1;
            idle = false;
            break;
        default: break;
        }
        break;
    case 1:
        // Without the extended firmware there is no delta-P state to read, so the phase is passed
        // over.
        if (!ExtendedFirmware) {
            FTaskData.MainFase = 2;
            idle = false;
            break;
        }
        switch (ToolApp->DeviceParamRequest(DeltaPStateProperty, Index(), value, TBaseToolApp::FlagsQueued)) {
        case TBaseToolApp::Failed: FTaskData.MainFase = MainFaseFailed; break;
        case TBaseToolApp::Done:
            DeltaPState = value;
            FTaskData.MainFase = 2;
            idle = false;
            break;
        default: break;
        }
        break;
    case 2:
        // The program timer once a cycle: read on every step it would keep the bus busy without rest.
        switch (ToolApp->DeviceParamRequest(ProgramTimerProperty, Index(), value, TBaseToolApp::FlagsQueued)) {
        // Returns without restarting the timer, so the same phase is asked again on the next step.
        // A failure, by contrast, falls through and ends the round with the old timer value kept.
        case TBaseToolApp::Pending: return;
        case TBaseToolApp::Done: ProgramTimer = value; break;
        default: break;
        }
        [[fallthrough]];
    default:
        FTaskData.MainFase = 0;
        PollTimer->Restart();
        break;
    }
}

// A program running on the controller goes before the engineer's choice, so a test or addressing
// already under way gets its sub-task here. The fan's readings are the fallback, taken only when
// nothing runs, nothing is asked for and a peripheral is selected.
void TToolSubApp_Fans::SelectSubTask()
{
    if (ProgramState == ProgramTest && SubTask != SubTest)
        NewSubTask = SubTest;
    if (ProgramState == ProgramAddressing && SubTask != SubAddress)
        NewSubTask = SubAddress;
    if (SubTask == 0 && NewSubTask == 0 && Peripheral) {
        SubFase = 0;
        NewSubTask = SubInfo;
    }
}

bool TToolSubApp_Fans::RunSubTask(bool& idle)
{
    switch (SubTask) {
    case SubInfo: return FanInfoStep(idle);
    case SubTest: return FanTestStep(idle);
    case SubSetup: return FanSetupStep(idle);
    case SubDefaults: return FanDefaultsStep(idle);
    case SubSwitch: return FanSwitchStep(idle);
    case SubMeasurement: return MeasurementSetupStep(idle);
    case SubAddress:
    case SubConvert: return FanAddressingStep(idle);
    default:
        // Nothing to run: the sub-task ends at once, as one that ends of its own accord.
        if (SubTask != 0 && NewSubTask == SubTask)
            NewSubTask = 0;
        return true;
    }
}

// Writes the program timer anew each time the interval has passed. While the write is pending the
// timer isn't restarted, so the next step tries again; a failed write waits for the next interval.
void TToolSubApp_Fans::KeepAlive()
{
    if (!KeepAliveTimer->Check())
        return;
    if (VersionWord() < KeepAliveVersion) {
        KeepAliveTimer->Restart();
        return;
    }
    if (ToolApp->WriteParam(ProgramTimerProperty, Index(), ProgramTimerSeconds, TBaseToolApp::FlagsQueued) != TBaseToolApp::Pending)
        KeepAliveTimer->Restart();
}

// ---- the header ----

void TToolSubApp_Fans::HeaderClick(const QPoint& point)
{
    if (HotButton != 2 && HotButton != 3)
        return;
    // HotButton dates from the last mouse move, so the point is tested again before anything is
    // written. Area 2 writes 1 to the trigger, area 3 writes 0.
    if (!rtl::PtInRect(HeaderRects[static_cast<std::size_t>(HotButton)], point.x(), point.y()))
        return;
    ToolApp->WriteParam(TriggerProperty, Index(), HotButton == 2 ? 1 : 0, TBaseToolApp::FlagsAtOnce);
}

bool TToolSubApp_Fans::HeaderMouseMove(const QPoint& point)
{
    // The result tells whether the highlighted button changed. Without extended firmware no button
    // ever becomes hot, which also keeps HeaderClick from writing.
    const int old = HotButton;
    HotButton = -1;
    if (ExtendedFirmware) {
        if (rtl::PtInRect(HeaderRects[2], point.x(), point.y()))
            HotButton = 2;
        else if (rtl::PtInRect(HeaderRects[3], point.x(), point.y()))
            HotButton = 3;
    }
    return HotButton != old;
}

void TToolSubApp_Fans::HeaderLayout(ui::TCanvas& canvas, const rtl::TRect& rect)
{
    // The widest of the three captions sets the width, so that all three values line up in one
    // column.
    int captions = 0;
    for (const QString& caption : CountCaptions(CachedTexts[0], CachedTexts[1]))
        captions = std::max(captions, canvas.TextWidth(caption));
    rtl::TRect& r0 = HeaderRects[0];
    r0 = {rect.Left, rect.Top, rect.Left + captions + canvas.TextWidth(CountRoom), rect.Bottom};
    if (!ExtendedFirmware)
        return;
    rtl::TRect& r1 = HeaderRects[1];
    r1 = {r0.Right + ButtonGap, rect.Top,
          r0.Right + ButtonGap + canvas.TextWidth(CachedTexts[10]) + canvas.TextWidth(QStringLiteral(" DIG-1")),
          rect.Bottom};
    // The left edge lies 8 past the guard area and the right edge 24 plus the wider caption, so a
    // caption of 50 gives a button of 66, with 8 to spare on either side. Both buttons share this
    // width.
    HeaderRects[2] = {r1.Right + ButtonGap, rect.Top,
                      r1.Right + 24 + std::max(canvas.TextWidth(CachedTexts[11]), canvas.TextWidth(CachedTexts[12])),
                      rect.Top + ButtonHeight};
    HeaderRects[3] = HeaderRects[2];
    // A drop of 32 with a height of 24 leaves 8 between the two buttons.
    HeaderRects[3].Top += ButtonDrop;
    HeaderRects[3].Bottom += ButtonDrop;
}

void TToolSubApp_Fans::HeaderPaint(ui::TCanvas& canvas, const rtl::TRect& rect)
{
    if (HeaderRects[0].Left == 0)
        HeaderLayout(canvas, rect);
    if (HotButton != -1) {
        rtl::TRect hot = HeaderRects[static_cast<std::size_t>(HotButton)];
        DrawGridButton(canvas, hot, 1);
    }
    const rtl::TRect& r0 = HeaderRects[0];
    constexpr unsigned Line = ui::DT_SINGLELINE | ui::DT_VCENTER;
    canvas.Brush.Style = ui::bsClear;
    canvas.Font.Color = LabelColour;
    // Takes back the room the layout added for the values. With a left edge of 10, captions of 90
    // and a room of 40, the area ends at 140 and the captions at 100.
    const int labelRight = r0.Right - canvas.TextWidth(CountRoom);
    rtl::TRect line{r0.Left, r0.Top, labelRight, r0.Top + StatusLineHeight};
    for (const QString& label : CountCaptions(CachedTexts[0], CachedTexts[1])) {
        rtl::TRect cell = line;
        canvas.DrawText(label, cell, Line | ui::DT_RIGHT);
        line.Top += StatusLineHeight;
        line.Bottom += StatusLineHeight;
    }
    canvas.Font.Color = ValueColour;
    line = {labelRight, r0.Top, r0.Right, r0.Top + StatusLineHeight};
    for (const std::uint16_t value : {FanCount, MeasurementCount, DeviceNo}) {
        rtl::TRect cell = line;
        canvas.DrawText(QString::number(value), cell, Line | ui::DT_RIGHT);
        line.Top += StatusLineHeight;
        line.Bottom += StatusLineHeight;
    }
    if (ExtendedFirmware)
        PaintDeltaP(canvas);
    canvas.Pen.Color = OutlineColour;
    canvas.Pen.Style = ui::psSolid;
    // Areas without width are skipped, such as those the layout doesn't fill for older firmware.
    for (const rtl::TRect& r : HeaderRects)
        if (r.Right > r.Left)
            canvas.Rectangle(r);
    // The procedure's state is for the developer: beside the header's areas, one line each.
    const QStringList lines = DeveloperLines();
    if (lines.isEmpty())
        return;
    int left = r0.Right;
    for (const rtl::TRect& r : HeaderRects)
        left = std::max(left, r.Right);
    left += DebugGap;
    canvas.Font.Color = LabelColour;
    const int height = std::max(canvas.TextHeight(QStringLiteral("Ag")), DebugLineHeight);
    int y = r0.Top;
    for (const QString& text : lines) {
        canvas.TextOut(left, y, text);
        y += height;
    }
}

QStringList TToolSubApp_Fans::DeveloperLines() const
{
    const TVuskClient* session = ToolApp ? ToolApp->Connection : nullptr;
    // The cast is there because the user level is asked through a non-const method. An empty list
    // means that HeaderPaint draws no developer lines.
    if (!session || const_cast<TVuskClient*>(session)->GetEffectiveUserLevel() < TVuskClient::DeveloperLevel)
        return {};
    const auto* fan = dynamic_cast<const TTool_FanItem*>(Peripheral);
    return {fantext::Text(fantext::DebugProgram).arg(ProgramState).arg(ProgramTimer),
            fantext::Text(fantext::DebugCycle).arg(FTaskData.MainFase).arg(FTaskData.InitState),
            fantext::Text(fantext::DebugProcedure).arg(SubTask).arg(SubFase).arg(NewSubTask),
            fan ? fantext::Text(fantext::DebugFan).arg(fan->FanNr) : fantext::Text(fantext::DebugNoFan),
            fantext::Text(fantext::DebugIndex).arg(FTaskData.CurrentIndex)};
}

// The guard's state and the two trigger captions in the areas the layout made for them.
void TToolSubApp_Fans::PaintDeltaP(ui::TCanvas& canvas)
{
    constexpr unsigned Centred = ui::DT_SINGLELINE | ui::DT_VCENTER | ui::DT_CENTER;
    QString source = QStringLiteral(" -");
    const std::pair<std::uint16_t, const char*> sources[] = {
        {0x0001, " DIG-1"}, {0x0002, " DIG-2"}, {0x0004, " DIG-3"}, {0x8000, " CAN"}};
    // The first bit that matches wins: a state of 0x0003 shows DIG-1 and not DIG-2. With none of
    // the four set the dash stays.
    for (const auto& [bit, name] : sources)
        if (DeltaPState & bit) {
            source = QLatin1String(name);
            break;
        }
    canvas.Font.Color = ValueColour;
    rtl::TRect area = HeaderRects[1];
    canvas.DrawText(CachedTexts[10] + source, area, Centred);
    for (int i = 2; i <= 3; ++i) {
        rtl::TRect button = HeaderRects[static_cast<std::size_t>(i)];
        // Areas 2 and 3 take texts 11 and 12, the two that HeaderLayout measured for the button
        // width.
        canvas.DrawText(CachedTexts[static_cast<std::size_t>(9 + i)], button, Centred);
    }
}

void RegisterFanSubApp()
{
    // One factory serves all three interface types; the caller of the factory owns the object it
    // returns.
    for (const std::uint16_t type : {2, 3, 8})
        TBaseToolSubApp::Register(type, [](TToolApp_Tarn* tool, TDeviceInterfaceItem* item) {
            return std::make_unique<TToolSubApp_Fans>(tool, item);
        });
}
