// The window's commands in the explorer's popup menu of terminal and device nodes, the CO2
// calibration gas and the boot-block dialog.
#include "devices/FormSystemSetup2.h"

#include "app/core/MessageDialogs.h"
#include "app/core/ModalHost.h"
#include "app/core/VuskCore.h"
#include "app/explorer/NodeCanTerm.h"
#include "client/ExBaseDevice.h"
#include "client/TerminalDeviceData.h"
#include "client/VuskClient.h"
#include "client/VuskClientCanTerminals.h"
#include "devices/BootblockPanel.h"
#include "devices/SetupOutcome.h"

#include <QAction>
#include <QLabel>

namespace {

constexpr std::int32_t TextReset = 1511;
constexpr std::int32_t TextContinuousScan = 1512;
constexpr std::int32_t TextRescan = 1513;
constexpr std::int32_t TextClearNetwork = 1514;
constexpr std::int32_t TextBootblock = 1515;
constexpr std::int32_t TextCO2 = 1517;
constexpr std::int32_t TextCO2Caption = 1518;
constexpr std::int32_t TextCO2Prompt = 1519;
constexpr std::int32_t TextEnableConnection = 1522;
constexpr std::int32_t TextDisableConnection = 1523;
constexpr std::int32_t TextOK = 1117;
constexpr std::int32_t TextCancel = 10111;
constexpr std::int32_t TextSave = 23;
constexpr std::int32_t TextBootblockSent = 99921;
constexpr std::int32_t TextBootblockNotSent = 99922;

// (command id, caption text) in the order a terminal node gets them; a device node gets the
// reset and the boot block.
constexpr std::pair<std::int32_t, std::int32_t> TerminalCommands[] = {
    {400, TextRescan}, {401, TextContinuousScan}, {402, TextClearNetwork}, {411, TextBootblock},
    {410, TextReset},  {420, TextCO2},            {430, TextEnableConnection}};
constexpr std::pair<std::int32_t, std::int32_t> DeviceCommands[] = {{411, TextBootblock}, {410, TextReset}};

// The calibration gas goes to the terminal's CO2 measurement: device type 29, function 1, PN 7,
// index 10.
constexpr std::uint8_t CO2DeviceType = 29;
constexpr std::int32_t CO2Highest = 64999;

constexpr std::uint16_t StateProtocol = 137;
constexpr std::uint32_t LastServerWithConnectionCommand = 147;

std::int32_t Tag(const QAction* action)
{
    return action->property("Tag").toInt();
}

std::uint16_t ProtocolOf(TVuskClient* session)
{
    return session ? session->GetServerInfo().ProtocolVersion : 0;
}

// Whether the server holds a connection to the record's terminal or device.
bool Reachable(TVuskClient* session, const TBaseDeviceData* data)
{
    return session && session->IsConnected() && data && data->Online;
}

TBaseDeviceData* DataOf(TBaseNode* node)
{
    if (auto* terminal = dynamic_cast<TNodeCanTerm*>(node))
        return terminal->TerminalEntry ? terminal->TerminalEntry->GetData() : nullptr;
    if (auto* device = dynamic_cast<TNodeDevice*>(node))
        return device->DeviceEntry ? device->DeviceEntry->GetData() : nullptr;
    return nullptr;
}

TVuskClient* SessionOf(TBaseNode* node)
{
    if (auto* terminal = dynamic_cast<TNodeCanTerm*>(node))
        return terminal->Session;
    if (auto* device = dynamic_cast<TNodeDevice*>(node))
        return device->TerminalNode() ? device->TerminalNode()->Session : nullptr;
    return nullptr;
}

} // namespace

sys::LResult TfrmSystemSetup2::AddNodeCommands(TBaseNode* node)
{
    FMenuNode = node;
    const TCommandEvent click(this, &TfrmSystemSetup2::ExecuteNodeCommand);
    const TCommandEvent update(this, &TfrmSystemSetup2::UpdateNodeCommand);
    if (dynamic_cast<TNodeCanTerm*>(node)) {
        for (const auto& [id, text] : TerminalCommands)
            node->AddMenuCommand(id, text, click, update);
        return 1;
    }
    if (dynamic_cast<TNodeDevice*>(node))
        for (const auto& [id, text] : DeviceCommands)
            node->AddMenuCommand(id, text, click, update);
    return 0;
}

void TfrmSystemSetup2::UpdateNodeCommand(QAction* action)
{
    if (!action)
        return;
    TBaseNode* node = FMenuNode;
    bool enabled = false;
    if (auto* terminal = dynamic_cast<TNodeCanTerm*>(node)) {
        TVuskClient* session = terminal->Session;
        auto* data = dynamic_cast<TTerminalDeviceData*>(DataOf(node));
        if (ProtocolOf(session) >= StateProtocol && data) {
            enabled = Reachable(session, data);
            const std::int32_t tag = Tag(action);
            if (tag == TextContinuousScan) {
                action->setCheckable(true);
                action->setChecked(enabled && data->HasFlag(TTerminalDeviceData::FlagBus));
            } else if (tag == TextEnableConnection || tag == TextDisableConnection) {
                if ((session->GetServerInfo().ServerVersion >> 16) > LastServerWithConnectionCommand) {
                    action->setVisible(false);
                } else {
                    const std::int32_t offered = data->ConnectionState == TTerminalDeviceData::StateAbsent
                                                     ? TextEnableConnection
                                                     : TextDisableConnection;
                    action->setProperty("Tag", offered);
                    action->setText(CoreText(offered));
                    enabled = true;
                }
            }
        }
    } else if (dynamic_cast<TNodeDevice*>(node)) {
        TVuskClient* session = SessionOf(node);
        enabled = ProtocolOf(session) >= StateProtocol && Reachable(session, DataOf(node));
    }
    action->setEnabled(enabled);
}

void TfrmSystemSetup2::ExecuteNodeCommand(QAction* action)
{
    TBaseNode* node = FMenuNode;
    TBaseDeviceData* data = DataOf(node);
    if (!action || !node || !data)
        return;
    const bool terminal = dynamic_cast<TNodeCanTerm*>(node) != nullptr;
    const std::int32_t tag = Tag(action);
    if (tag == TextBootblock) {
        FBootblockSession = SessionOf(node);
        if (terminal)
            ShowBootblockDialog(static_cast<TNodeCanTerm*>(node)->TerminalEntry);
        else
            ShowBootblockDialog(static_cast<TNodeDevice*>(node)->DeviceEntry);
        return;
    }
    const bool terminalOnly = tag == TextContinuousScan || tag == TextCO2 || tag == TextEnableConnection ||
                              tag == TextDisableConnection;
    const bool known = tag == TextReset || tag == TextRescan || tag == TextClearNetwork || terminalOnly;
    if (!known || (terminalOnly && !terminal))
        return;
    TVuskClient* session = SessionOf(node);
    if (!session || session->GetEffectiveUserLevel() < 30) {
        TellSetupBox(this, CoreText(99920), TSetupBox::Message);
        return;
    }
    auto* terminalData = dynamic_cast<TTerminalDeviceData*>(data);
    switch (tag) {
    case TextReset:
        if (AskYesNoText(10113, 1516) == mrYes)
            ResetAndTell(*session, *data);
        break;
    case TextContinuousScan: data->DeviceAction3(); break;
    case TextRescan: ScanAndTell(*session, *data); break;
    case TextClearNetwork: ClearAndTell(*session, *data); break;
    case TextCO2: AskCO2CalibrationGas(data->GetTerminalID()); break;
    case TextEnableConnection: TVuskClientCanTerminals::EnableConnection(terminalData); break;
    case TextDisableConnection: TVuskClientCanTerminals::DisableConnection(terminalData); break;
    default: break;
    }
}

void TfrmSystemSetup2::AskCO2CalibrationGas(std::uint16_t terminal)
{
    QString text = QStringLiteral("900");
    if (!InputQuery(CoreText(TextCO2Caption), CoreText(TextCO2Prompt), text))
        return;
    bool number = false;
    const int value = text.trimmed().toInt(&number);
    // Only what fits the device's unsigned word is sent: a negative value would arrive as a huge one.
    if (!number || value < 0 || value > CO2Highest)
        return;
    TVuskClient* session = SessionOf(FMenuNode);
    if (auto* replica = session ? dynamic_cast<TVuskClientCanTerminals*>(session->CanTerminals.get()) : nullptr)
        replica->WriteTerminalValue(terminal, CO2DeviceType, static_cast<std::uint16_t>(value), 7, 0, 1, 10);
}

void TfrmSystemSetup2::ShowBootblockDialog(TExBaseDevice* device)
{
    if (!device || !device->GetData())
        return;
    AssignListItem(FBootblockDevice, device);
    panBootblock->Fill(*device->GetData());
    {
        TfrmModal host(this, panBootblock, CoreText(TextOK), CoreText(TextCancel));
        // The command's own text, so the caption follows the interface language.
        host.setWindowTitle(CoreText(TextBootblock));
        host.AddButton(CoreText(TextSave), [this](QObject*) { SendBootblock(); });
        host.AddResultButton(CoreText(TextCancel), TfrmModal::mrCancel);
        ShowDialogModal(host);
    }
    AssignListItem(FBootblockDevice, static_cast<TExBaseDevice*>(nullptr));
}

void TfrmSystemSetup2::SendBootblock()
{
    TBaseDeviceData* data = FBootblockDevice ? FBootblockDevice->GetData() : nullptr;
    TVuskClient* session = FBootblockSession;
    bool sent = false;
    if (data && session && panBootblock->CheckAll()) {
        if (session->GetEffectiveUserLevel() < 30) {
            TellSetupBox(this, CoreText(99920), TSetupBox::Message);
        } else {
            const QByteArray message = BootblockMessage(panBootblock->Changes(*data), ProtocolOf(session));
            sent = session->Send(message.constData(), static_cast<std::uint32_t>(message.size()));
        }
    }
    const QString status = CoreText(sent ? TextBootblockSent : TextBootblockNotSent);
    panBootblock->txtStatus->setText(status);
    LogSetupOutcome(this, status);
}
