/*
 * Fills the window's task box and carries out its tasks on the selected device or its terminal.
 * BuildTaskBox makes the groups and ties them to handlers, which read the task's id and act on
 * FDevice through the session in FClient. Before anything is sent to a device, MayCommandDevices
 * checks the user level and the connection and tells the user itself when it refuses. Reset, clear
 * and scan then report through Tell; a followed scan reports a second time when FScanWatch calls
 * TellScanEnd. The IO list export sends no command and does not ask for that level.
 */
#include "devices/FormSystemSetup2.h"

#include "app/core/ExportFileDialog.h"
#include "app/core/IOListSource.h"
#include "app/core/MessageDialogs.h"
#include "app/core/VuskCore.h"
#include "client/BaseDeviceData.h"
#include "client/ExBaseDevice.h"
#include "client/ScadaClientParameters.h"
#include "client/TerminalDeviceData.h"
#include "client/TerminalServiceMode.h"
#include "client/TerminalsList.h"
#include "client/VuskClient.h"
#include "client/VuskClientCanTerminals.h"
#include "controls/BrakvelTaskBox.h"
#include "controls/TaskItems.h"
#include "devices/DeviceDataView.h"
#include "devices/DevicePageBinding.h"
#include "devices/SetupOutcome.h"
#include "devices/SubnetScanWatch.h"
#include "platform/rtl/DateTime.h"
#include "platform/xlsx/ExcelAutomation.h"

#include <QDir>
#include <QTime>

namespace {

// The box tells groups apart by these ids, so two groups shown in it together need different ones.
constexpr std::int32_t TroubleshootGroupID = 10;
constexpr std::int32_t ServerGroupID = 800;
constexpr std::int32_t TerminalGroupID = 900;
constexpr std::int32_t DeviceGroupID = 1000;

// Task ids are unique within a group, not across groups: 10 is both TaskConfigValid and
// TaskIOList, and 1 is both TaskNewTerminal and TaskDeviceReset. Each handler must therefore serve
// a single group.
constexpr std::int32_t TaskConfigValid = 10;
constexpr std::int32_t TaskNewTerminal = 1;
constexpr std::int32_t TaskServiceMode = 5;
constexpr std::int32_t TaskIOList = 10;
constexpr std::int32_t TaskTerminalReset = 20;
constexpr std::int32_t TaskDeviceReset = 1;
constexpr std::int32_t TaskScanNetwork = 2;
constexpr std::int32_t TaskClearNetwork = 3;

constexpr std::int32_t ConfirmResetTextID = 1516;
// Told when a user below level 30 gives a command that would reach a device.
constexpr std::int32_t DeviceCommandLevelTextID = 99920;
// The level itself is enough: a user at 30 may send commands, one at 29 is told why not.
constexpr std::int32_t DeviceCommandLevel = 30;
// Used both for the request and for the text that reports it, so the two cannot differ.
constexpr std::int32_t ServiceModeMinutes = 60;
// What service mode came to: on for the minutes, or why not.
constexpr std::int32_t ServiceModeDoneText = 122001;
constexpr std::int32_t ServiceModeNoGroupText = 122002;
constexpr std::int32_t ServiceModeRefusedText = 122003;
// Captions of the window's task groups and tasks.
constexpr std::int32_t TroubleshootText = 122004;
constexpr std::int32_t ConfigValidText = 122005;
constexpr std::int32_t ServerText = 122006;
constexpr std::int32_t NewTerminalText = 122007;
constexpr std::int32_t TerminalText = 122008;
constexpr std::int32_t ServiceModeText = 122009;
constexpr std::int32_t IOListText = 122010;
constexpr std::int32_t ResetText = 1511;
constexpr std::int32_t DeviceText = 2894;
constexpr std::int32_t ScanNetworkText = 122011;
constexpr std::int32_t ClearNetworkText = 122012;
// What the device commands came to, as the server answered them.
constexpr std::int32_t ScanStartedText = 122013;
constexpr std::int32_t ScanFoundText = 122014;
constexpr std::int32_t ScanNoEndText = 122015;
constexpr std::int32_t ScanServerLostText = 122016;
constexpr std::int32_t BoardScanUnfollowedText = 122172;
constexpr std::int32_t ResetDoneText = 122017;
constexpr std::int32_t CommandRefusedText = 122018;
constexpr std::int32_t CommandNoAnswerText = 122019;
constexpr std::int32_t CommandNotSentWaitingText = 122038;
constexpr std::int32_t NotConnectedText = 122026;
constexpr std::int32_t ServerLostText = 122027;
constexpr std::int32_t ServerBackText = 122029;
constexpr std::int32_t ClearDoneText = 122028;
constexpr std::int32_t FileSavedText = 139921;
constexpr std::int32_t FileNotOpenedText = 139922;
constexpr int InfoPopup = 1;
constexpr int ErrorPopup = 3;
// Segment 1, function 3, PN 7: the command that makes a device's configuration valid again.
constexpr std::uint32_t ConfigValidRegister = 0x01030007;

// The task of that id in the group; null when it has none.
TTaskItem* FindTask(const TTaskGroup& group, std::int32_t id)
{
    for (int i = 0; i < group.Tasks().Count(); ++i)
        if (group.Tasks()[i]->ID() == id)
            return group.Tasks()[i];
    return nullptr;
}

// Captions a group and its tasks: the group's text, then (task id, text) pairs.
void CaptionGroup(TTaskGroup& group, std::int32_t text, std::initializer_list<std::pair<std::int32_t, std::int32_t>> tasks)
{
    group.SetCaption(CoreText(text));
    // Tasks are found by id, not by position, and an id the group does not have is skipped. Adding
    // or moving a task therefore leaves the other captions right.
    for (const auto& [id, taskText] : tasks)
        if (TTaskItem* task = FindTask(group, id))
            task->SetCaption(CoreText(taskText));
}

std::int32_t TaskID(rtl::TObject* item)
{
    // An object that is not a task gives -1, which matches no task id here, so the handlers do
    // nothing with it.
    auto* task = dynamic_cast<TBaseTaskItem*>(item);
    return task ? task->ID() : -1;
}

// The terminal's entry when the user may see it and its device list has arrived.
TTerminalDeviceData* VisibleTerminalData(TVuskClient& session, std::uint16_t terminal)
{
    // An unknown terminal, one the user may not see, data of another type and a device list that
    // has not arrived all end in null. The callers take null as a reason to stop without a
    // message.
    TExTerminalDevice* entry = session.Terminals ? session.Terminals->FindAllowedByID(terminal) : nullptr;
    auto* data = entry ? dynamic_cast<TTerminalDeviceData*>(entry->GetData()) : nullptr;
    return data && data->Devices ? data : nullptr;
}

// A command's caption as a name in a sentence: without the dots of a command that asks first.
QString CommandName(std::int32_t textID)
{
    QString name = CoreText(textID);
    // Takes off as many dots as there are, so a caption "Reset..." becomes "Reset" inside a
    // sentence.
    while (name.endsWith(QLatin1Char('.')))
        name.chop(1);
    return name;
}

} // namespace

QString TfrmSystemSetup2::IOListFilePrefix(std::uint16_t terminal)
{
    // Adding 1000 pads the number to three digits: terminal 7 becomes 1007, the digits after the
    // first are 007, and the prefix is IO_List_Term007.
    return QStringLiteral("IO_List_Term") + QString::number(terminal + 1000).mid(1, 3);
}

void TfrmSystemSetup2::BuildTaskBox()
{
    FTasksTroubleshoot = std::make_unique<TTaskGroup>(TroubleshootGroupID);
    FTasksTroubleshoot->OnExecute = rtl::TNotifyEvent(this, &TfrmSystemSetup2::OnTroubleshootTask);
    // This task alone gets an update handler, since whether it shows depends on the selected
    // device's configuration flag.
    FTasksTroubleshoot->AddTask(TaskConfigValid)->OnUpdate =
        rtl::TNotifyEvent(this, &TfrmSystemSetup2::UpdateConfigValidTask);

    FTasksServer = std::make_unique<TTaskGroup>(ServerGroupID);
    FTasksServer->AddTask(TaskNewTerminal);

    FTasksTerminal = std::make_unique<TTaskGroup>(TerminalGroupID);
    FTasksTerminal->OnExecute = rtl::TNotifyEvent(this, &TfrmSystemSetup2::OnTerminalTask);
    for (std::int32_t task : {TaskServiceMode, TaskIOList, TaskTerminalReset})
        FTasksTerminal->AddTask(task);

    FTasksDevice = std::make_unique<TTaskGroup>(DeviceGroupID);
    FTasksDevice->OnExecute = rtl::TNotifyEvent(this, &TfrmSystemSetup2::OnDeviceTask);
    for (std::int32_t task : {TaskDeviceReset, TaskScanNetwork, TaskClearNetwork})
        FTasksDevice->AddTask(task);

    // Captions and the scan watch are in place before the groups enter the box below, so a task
    // cannot be clicked while ScanAndTell still lacks its watch.
    CaptionTasks();
    FScanWatch = new TSubnetScanWatch([this](TSubnetScanEnd end, int devices) { TellScanEnd(end, devices); }, this);
    for (TTaskGroup* group : {FTasksTroubleshoot.get(), FTasksServer.get(), FTasksTerminal.get(), FTasksDevice.get()})
        group->SetTaskBox(boxTasks);
}

// Sets captions on groups that already exist, so it can run again when the texts change.
// BuildTaskBox must have made the four groups first.
void TfrmSystemSetup2::CaptionTasks()
{
    CaptionGroup(*FTasksTroubleshoot, TroubleshootText, {{TaskConfigValid, ConfigValidText}});
    CaptionGroup(*FTasksServer, ServerText, {{TaskNewTerminal, NewTerminalText}});
    CaptionGroup(*FTasksTerminal, TerminalText,
                 {{TaskServiceMode, ServiceModeText}, {TaskIOList, IOListText}, {TaskTerminalReset, ResetText}});
    CaptionGroup(*FTasksDevice, DeviceText,
                 {{TaskDeviceReset, ResetText}, {TaskScanNetwork, ScanNetworkText}, {TaskClearNetwork, ClearNetworkText}});
}

// The task shows just while the selected device has data with a configuration flag other than 0.
// With no device selected it is hidden and disabled.
void TfrmSystemSetup2::UpdateConfigValidTask(rtl::TObject* item)
{
    auto* task = dynamic_cast<TBaseTaskItem*>(item);
    if (!task)
        return;
    bool enabled = false;
    if (task->ID() == TaskConfigValid)
        enabled = FDevice && FDevice->GetData() && TDeviceDataView(*FDevice->GetData()).ConfigurationFlag() != 0;
    task->SetEnabled(enabled);
    task->SetVisible(enabled);
}

// Callers simply return on false, because the reason has been told here. The level is checked
// first, so a user below it gets that message whether or not the server is connected.
bool TfrmSystemSetup2::MayCommandDevices() const
{
    if (!FClient || FClient->GetEffectiveUserLevel() < DeviceCommandLevel) {
        TellSetupBox(this, VuskCore ? VuskCore->GetText(DeviceCommandLevelTextID) : QString(), TSetupBox::Message);
        return false;
    }
    // Offline the command would only wait for an answer that cannot come.
    if (!FClient->TScadaConnection::IsConnected()) {
        TellSetupBox(this, CoreText(NotConnectedText), TSetupBox::Message);
        return false;
    }
    return true;
}

void TfrmSystemSetup2::Tell(const QString& text, int kind)
{
    TellSetupOutcome(this, text, kind);
}

void TfrmSystemSetup2::LogOutcome(const QString& text)
{
    // Puts the time in front, as in "14:05:09  " and then the text, and sends it through
    // AppendToLog so that it is both kept and shown.
    AppendToLog(QTime::currentTime().toString(QStringLiteral("HH:mm:ss  ")) + text);
}

// Call this directly after the command that failed: LastOutcome speaks of the latest command, and
// another one sent in between would change the reason given.
void TfrmSystemSetup2::TellCommandFailed(TVuskClient& session, std::int32_t commandText)
{
    using TOutcome = TVuskClientCanTerminals::TOutcome;
    auto* replica = dynamic_cast<TVuskClientCanTerminals*>(session.CanTerminals.get());
    // Without a replica there is no outcome to read, and that counts as no answer. The same text
    // covers outcomes other than Refused and WaitRunning.
    const TOutcome outcome = replica ? replica->LastOutcome() : TOutcome::NoAnswer;
    const std::int32_t text = outcome == TOutcome::Refused       ? CommandRefusedText
                              : outcome == TOutcome::WaitRunning ? CommandNotSentWaitingText
                                                                 : CommandNoAnswerText;
    Tell(CoreText(text).arg(CommandName(commandText)), ErrorPopup);
}

// Neither asks nor checks anything itself; AskAndReset has done both by the time it gets here.
void TfrmSystemSetup2::ResetAndTell(TVuskClient& session, TBaseDeviceData& data)
{
    if (data.SendCommand23())
        Tell(CoreText(ResetDoneText), InfoPopup);
    else
        TellCommandFailed(session, ResetText);
}

void TfrmSystemSetup2::ClearAndTell(TVuskClient& session, TBaseDeviceData& data)
{
    // The result stands for the server's answer, so the success text is not shown on sending
    // alone.
    if (data.DeviceAction1())
        Tell(CoreText(ClearDoneText), InfoPopup);
    else
        TellCommandFailed(session, ClearNetworkText);
}

void TfrmSystemSetup2::ScanAndTell(TVuskClient& session, TBaseDeviceData& data)
{
    auto* terminal = dynamic_cast<TTerminalDeviceData*>(&data);
    // A continuous scan keeps the mark on: its end is not this scan's.
    const bool scanning = terminal && terminal->HasFlag(TTerminalDeviceData::FlagBus);
    // The bus flag was read before this call, because a scan that starts now may set the same flag
    // and would then look like one already running.
    if (!data.DeviceAction2()) {
        TellCommandFailed(session, ScanNetworkText);
        return;
    }
    if (!terminal) {
        // The server marks and ends only a terminal's scan; a board's end reaches no one.
        Tell(CoreText(BoardScanUnfollowedText), InfoPopup);
        return;
    }
    // Told before the watch starts, so the message about the end cannot come ahead of the one
    // about the start.
    Tell(CoreText(ScanStartedText), InfoPopup);
    // If a scan was already running, the user gets the start message and no end message.
    if (!scanning)
        FScanWatch->Start(session, terminal->TerminalID);
}

// Needs a session: FClient is used unchecked. A server without a name is shown by its id.
QString TfrmSystemSetup2::ServerName() const
{
    const QString& name = FClient->ServerInfo.ServerName;
    return name.isEmpty() ? QString::number(FClient->ServerID()) : name;
}

void TfrmSystemSetup2::TellServerLost()
{
    Tell(CoreText(ServerLostText).arg(ServerName()), ErrorPopup);
}

void TfrmSystemSetup2::TellServerBack()
{
    Tell(CoreText(ServerBackText).arg(ServerName()), InfoPopup);
}

void TfrmSystemSetup2::TellScanEnd(TSubnetScanEnd end, int devices)
{
    switch (end) {
    case TSubnetScanEnd::Found: Tell(CoreText(ScanFoundText).arg(devices), InfoPopup); break;
    // The limit is divided by 1000 for the text, so 30000 is told as 30. The device count matters
    // to the Found case alone.
    case TSubnetScanEnd::NoEnd: Tell(CoreText(ScanNoEndText).arg(FScanWatch->Limit() / 1000), ErrorPopup); break;
    case TSubnetScanEnd::ServerLost: Tell(CoreText(ScanServerLostText), ErrorPopup); break;
    }
}

void TfrmSystemSetup2::OnTroubleshootTask(rtl::TObject* item)
{
    if (TaskID(item) != TaskConfigValid || !FClient || !FDevice || !FDevice->GetData())
        return;
    TBaseDeviceData& data = *FDevice->GetData();
    const TDeviceDataView view(data);
    // The flag is read again because it may have changed since the task was last updated. It comes
    // before MayCommandDevices, so a device that needs nothing causes no message about level or
    // connection.
    if (view.ConfigurationFlag() == 0 || !MayCommandDevices())
        return;
    // The write goes to the device itself, by the terminal number, address, sub-address and type
    // from its record. If CanTerminals is of another type, nothing is sent.
    if (auto* replica = dynamic_cast<TVuskClientCanTerminals*>(FClient->CanTerminals.get()))
        replica->SendBusWrite(0, view.TerminalNumber(), 1, 0, ConfigValidRegister, view.SubAddress(), view.Address(),
                              static_cast<std::uint8_t>(view.DeviceType()));
}

void TfrmSystemSetup2::AskAndReset(TBaseDeviceData* data)
{
    // The right to command is checked before the question, so nobody confirms a reset that would
    // then be refused.
    if (!data || !MayCommandDevices())
        return;
    // An answer other than Yes leaves the device alone.
    if (AskYesNoText(ConfirmCaptionTextID, ConfirmResetTextID) == mrYes)
        ResetAndTell(*FClient, *data);
}

void TfrmSystemSetup2::OnDeviceTask(rtl::TObject* item)
{
    if (!FClient || !FDevice || !FDevice->GetData())
        return;
    TBaseDeviceData* data = FDevice->GetData();
    switch (TaskID(item)) {
    case TaskClearNetwork:
        if (MayCommandDevices())
            ClearAndTell(*FClient, *data);
        break;
    case TaskScanNetwork:
        // The scan and clear tasks check the right here, because their methods send at once.
        if (MayCommandDevices())
            ScanAndTell(*FClient, *data);
        break;
    case TaskDeviceReset:
        // AskAndReset makes the check itself; a second one here would tell a refused user twice.
        AskAndReset(data);
        break;
    default:
        break;
    }
}

// Acts on the terminal that the selected device belongs to, so these tasks also work with a board
// selected.
void TfrmSystemSetup2::OnTerminalTask(rtl::TObject* item)
{
    if (!FClient || !FDevice || !FDevice->GetData())
        return;
    const std::uint16_t terminal = FDevice->GetData()->GetTerminalID();
    switch (TaskID(item)) {
    case TaskTerminalReset: {
        TBaseDeviceData* record = nullptr;
        // With the terminal itself selected, its own record is used. For a board, the terminal's
        // record is looked up by the key of the terminal's number and TerminalAddress; if it is
        // not found, record stays null and AskAndReset does nothing.
        if (dynamic_cast<TExTerminalDevice*>(FDevice))
            record = FDevice->GetData();
        else if (auto* replica = dynamic_cast<TVuskClientCanTerminals*>(FClient->CanTerminals.get()))
            record = dynamic_cast<TBaseDeviceData*>(replica->FindByID(DeviceKey(terminal, TerminalAddress)));
        AskAndReset(record);
        break;
    }
    case TaskServiceMode:
        SetTerminalServiceMode(terminal);
        break;
    case TaskIOList:
        ExportIOList(terminal);
        break;
    default:
        break;
    }
}

void TfrmSystemSetup2::SetTerminalServiceMode(std::uint16_t terminal)
{
    if (!VisibleTerminalData(*FClient, terminal) || !MayCommandDevices())
        return;
    // The leading colons pick the free function of the same name; without them the compiler would
    // find this method, which takes different arguments.
    switch (::SetTerminalServiceMode(*FClient, terminal, ServiceModeMinutes)) {
    case TServiceModeResult::Done: Tell(CoreText(ServiceModeDoneText).arg(ServiceModeMinutes), InfoPopup); break;
    case TServiceModeResult::NoServiceGroup: Tell(CoreText(ServiceModeNoGroupText), ErrorPopup); break;
    case TServiceModeResult::Refused: Tell(CoreText(ServiceModeRefusedText), ErrorPopup); break;
    }
}

void TfrmSystemSetup2::ExportIOList(std::uint16_t terminal)
{
    TTerminalDeviceData* data = VisibleTerminalData(*FClient, terminal);
    if (!data)
        return;
    // Collects address and type pairs, which is what CreateIOList needs to know of the devices.
    IOListDevices devices;
    for (int i = 0; i < data->Devices->Count(); ++i) {
        const TDeviceData* device = data->Devices->DeviceAt(i);
        devices.emplace_back(device->Address, device->DeviceType);
    }
    TScadaClientParameters* parameters = FClient->ParametersClient.get();
    TImplScadaGroupsList* groups = parameters ? parameters->GetTerminalGroups(terminal) : nullptr;
    // Without the terminal's groups there is nothing to list, and the export ends before a dialog
    // opens.
    if (!groups)
        return;
    std::unique_ptr<IIOList> list = CreateIOList(*groups, devices);
    if (!list)
        return;
    ExportFileDialog dialog(ExportFileDialog::ExcelOrText);
    dialog.StartInRememberedFolder(QStringLiteral("IO_List_ExportPath"));
    dialog.SetDefaultFileName(IOListFilePrefix(terminal), rtl::Now());
    if (!dialog.Execute())
        return;
    // The list is built after a file has been chosen, so cancelling the dialog skips that work.
    list->Build();
    // Used in the messages only; saving takes the name as the dialog gives it.
    const QString written = QDir::toNativeSeparators(dialog.GetFileName());
    if (dialog.IsExcel) {
        ExcelAutomation excel;
        excel.NewWorkbook();
        list->ExportToExcel(excel);
        // Saved and reported before the workbook is shown, so a failure to show it does not hide
        // that the file exists.
        excel.SaveAs(dialog.GetFileName());
        Tell(CoreText(FileSavedText).arg(written), InfoPopup);
        excel.SetVisible(true);
        // Read after SetVisible, whose failure it tells. The user then gets both messages: saved,
        // but not opened.
        if (excel.ShowFailed)
            Tell(CoreText(FileNotOpenedText).arg(written), ErrorPopup);
        return;
    }
    QString text;
    list->WriteTextReport(text);
    dialog.SaveText(text);
    Tell(CoreText(FileSavedText).arg(written), InfoPopup);
}
