#include "devices/tools/NodeToolApp_Device.h"

#include "app/core/HostedPanel.h"
#include "app/core/MessageDialogs.h"
#include "app/core/ModalHost.h"
#include "app/core/VuskCore.h"
#include "devices/SetupOutcome.h"
#include "devices/tools/BaseToolApp.h"
#include "devices/tools/NodeDeviceInterface.h"
#include "gfx/ResourceImages.h"
#include "platform/rtl/FloatFormat.h"

#include <QLabel>
#include <QLineEdit>
#include <QPointer>

#include <memory>

namespace {

constexpr std::int32_t NodeState = 20;
constexpr std::int32_t OkTextID = 1117;
constexpr std::int32_t CancelTextID = 10111;
constexpr std::int32_t NotRegisteredText = 98154;
constexpr int FieldLeft[] = {80, 136, 192, 248};
const char* const Prefilled[] = {"919", "30293", "142", "126"};
} // namespace

TNodeToolApp_Device::TNodeToolApp_Device(TBaseNode* parent) : TNodeInterfaceDevice(parent)
{
    Image = GetResourceImage(QStringLiteral("DEVICE"), ToolGlyphSize, ToolGlyphSize);
    SetState(NodeState);
}

QString TNodeToolApp_Device::FormatWord(std::uint16_t value)
{
    return QString::number(value);
}

std::optional<TNodeToolApp_Device::TSerial> TNodeToolApp_Device::ReadSerial(const std::array<QString, 4>& fields)
{
    TSerial serial{};
    for (std::size_t i = 0; i < fields.size(); ++i) {
        const std::int32_t number = rtl::StrToIntDef(fields[i].trimmed(), -1);
        if (number == -1)
            return std::nullopt;
        serial[i] = static_cast<std::uint16_t>(number);
    }
    return serial;
}

bool TNodeToolApp_Device::CreateNew()
{
    // The tool may go with its device while the dialog shows.
    const QPointer<TBaseToolApp> tool = ToolApp;
    std::array<QString, 4> fields;
    {
        auto frame = std::make_unique<THostedPanel>();
        frame->resize(313, 41);
        auto* label = new QLabel(QStringLiteral("Serienr:"), frame.get());
        label->move(8, 8);
        std::array<QLineEdit*, 4> edits{};
        for (std::size_t i = 0; i < edits.size(); ++i) {
            edits[i] = new QLineEdit(QLatin1String(Prefilled[i]), frame.get());
            edits[i]->setObjectName(QStringLiteral("edSerial%1").arg(i + 1));
            edits[i]->setGeometry(FieldLeft[i], 8, 49, 21);
        }
        TfrmModal host(nullptr, frame.get(), CoreText(OkTextID), CoreText(CancelTextID));
        if (ShowDialogModal(host) != mrOk)
            return false;
        for (std::size_t i = 0; i < edits.size(); ++i)
            fields[i] = edits[i]->text();
    }
    const std::optional<TSerial> serial = ReadSerial(fields);
    if (!serial || !tool)
        return false;
    std::uint16_t index = 0;
    if (!tool->ReadFunctionStatus(MPTableFunction, index) || !tool)
        return false;
    TellSetupBox(tool->HostContainer, FormatWord(index), TSetupBox::Message);
    if (!tool)
        return false;
    if (!WriteSerial(index, *serial)) {
        TellSetupBox(tool->HostContainer, CoreText(NotRegisteredText), TSetupBox::Message);
        return false;
    }
    return true;
}

bool TNodeToolApp_Device::WriteSerial(std::uint16_t index, const TSerial& serial)
{
    // Each write waits on the bus: the tool may go meanwhile.
    const QPointer<TBaseToolApp> tool = ToolApp;
    for (std::uint32_t reg = 0; reg < serial.size(); ++reg)
        if (!tool || !tool->WriteWordRetry(reg, index, serial[reg]))
            return false;
    return tool && tool->WriteWordRetry(CommitRegister, index, CommitValue);
}
