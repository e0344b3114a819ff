#include "client/TerminalsList.h"

#include "client/ClientCore.h"
#include "client/ExBaseDevice.h"
#include "client/ObjectsPerFormList.h"
#include "client/RemoteGraphicObject.h"
#include "client/ScadaClientParameters.h"
#include "client/TerminalDeviceData.h"
#include "client/VuskClient.h"
#include "model/KPTObject.h"

namespace {

constexpr std::uint32_t KernelGroup = 10;
constexpr std::uint32_t ServiceGroup = 709;
constexpr std::uint32_t ServiceModeParameter = 16;
constexpr std::int32_t SucceededText = 99702;
constexpr std::int32_t FailedText = 130015;
constexpr std::uint32_t DeviceCountParameter = 239;
constexpr std::uint32_t ConfiguredTypeParameter = 244;
constexpr std::uint32_t DetectedTypeParameter = 372;
const QString DeviceDataBlobName = QStringLiteral("DeviceDataBlobID");

std::uint16_t HighWord(std::uint32_t word)
{
    return static_cast<std::uint16_t>(word >> 16);
}

} // namespace

// ---- the device-data tree ----

void TTerminalsList::SaveDeviceData()
{
    if (Session->GetServerInfo().ProtocolVersion > 998 || !Session->ServerSettings)
        return;
    TObjectPerFormRecord* object = Session->ServerSettings->GetObject(1, true);
    if (Session->ServerSettings->GetObject(1, false) != object)
        return; // the server did not take the new settings record
    std::uint32_t blobID = object->Properties.Values(DeviceDataBlobName).trimmed().toUInt();
    TKPTObject tree;
    for (int i = 0; i < Count(); ++i) {
        TExTerminalDevice* entry = EntryAt(i);
        if (!entry->GetData())
            continue;
        TKPTNode* terminalNode = tree.AddInt16(1, static_cast<std::int16_t>(entry->GetData()->TerminalID));
        for (int d = 0; d < entry->SubDevices->Count(); ++d) {
            TExBaseDevice* device = entry->GetSubDevice(d);
            const TBaseDeviceData* data = device->GetData();
            if (!data)
                continue;
            TKPTNode* deviceNode = terminalNode->AddInt16(1, static_cast<std::int16_t>(data->Address));
            if (data->Word4 != 0)
                deviceNode->AddInt32(1, static_cast<std::int32_t>(data->Word4));
            if (!data->Name.isEmpty())
                deviceNode->AddString(2, data->Name);
            if (!device->Note.isEmpty())
                deviceNode->AddString(3, device->Note);
        }
    }
    if (!Session->StoreBlob(blobID, tree.SaveToBytes()))
        return;
    object->Properties.SetValue(DeviceDataBlobName, QString::number(blobID));
    Session->ServerSettings->SendPropertiesChanged(object->ID, {DeviceDataBlobName + QLatin1Char('=') +
                                                                QString::number(blobID)});
}

// ---- older terminals ----

void TTerminalsList::SubscribeParameterEvents()
{
    if (ParameterEventsSubscribed)
        return;
    if (IClientCore* core = ClientCore()) {
        core->SubscribeEvent(TVuskClient::SessionChannel, &TTerminalsList::OnParameterEvent, this);
        ParameterEventsSubscribed = true;
    }
}

void TTerminalsList::OnParameterEvent(void* data, std::uint32_t source, std::uint8_t, std::uint8_t code,
                                      std::intptr_t argument)
{
    auto* list = static_cast<TTerminalsList*>(data);
    if (code == IClientCore::GroupsChangedCode && source == static_cast<std::uint32_t>(list->Session->ServerID()))
        list->UpdateTerminalFromParameters(static_cast<std::uint32_t>(argument));
}

void TTerminalsList::UpdateTerminalFromParameters(std::uint32_t terminal)
{
    TExTerminalDevice* entry = FindByID(terminal);
    auto* data = entry ? dynamic_cast<TTerminalDeviceData*>(entry->GetData()) : nullptr;
    TScadaClientParameters* parameters = Session->ParametersClient.get();
    if (!data || !parameters)
        return;
    TScadaGroupItem* kernel = parameters->FindGroupByDefinition(terminal, KernelGroup, 1);
    if (!kernel)
        return;
    const std::uint16_t kernelVersion = HighWord(data->FirmwareVersion);
    if (kernelVersion >= 402) {
        data->SetVersion((data->Version & 0xFFFF0000u) |
                         static_cast<std::uint16_t>(kernel->GetParValueAsInt(10, 0)));
        return;
    }
    if (kernelVersion >= 400)
        return;
    if (Session->GetServerInfo().ProtocolVersion < 141) {
        bkv::parvalue::TParValue3 value{};
        if (kernel->TryGetParValue(2, value) && bkv::parvalue::TParValue3::is_valid(&value)) {
            const double version = bkv::parvalue::TParValue3::as_double(&value);
            if (version < 4.0)
                data->SetFirmwareVersion(static_cast<std::uint32_t>(static_cast<std::int32_t>(version * 100)) << 16);
        }
        data->SetVersion(static_cast<std::uint32_t>(kernel->GetRawParValue(3, 0)) * 65536u +
                         static_cast<std::uint32_t>(kernel->GetRawParValue(4, 0)));
        data->SetWord2(static_cast<std::uint16_t>(kernel->GetRawParValue(5, 0)));
    }
    TDevicesList& devices = *data->Devices;
    devices.BeginRefresh();
    const int count = kernel->GetParValueAsInt(DeviceCountParameter, 0);
    for (int u = 0; u < count; ++u) {
        const int configured = kernel->GetParValueAsInt(ConfiguredTypeParameter + u, 0);
        const int detected = kernel->GetParValueAsInt(DetectedTypeParameter + u, 0);
        if (configured == 0 && detected == 0)
            continue;
        const auto address = static_cast<std::uint16_t>(0xFF00 + u);
        if (TBaseListItem* found = devices.FindByID(DeviceKey(terminal, address))) {
            devices.RefreshList.Remove(static_cast<rtl::TObject*>(found));
            continue;
        }
        auto* device = new TDeviceData();
        device->Owner = data->Owner;
        device->TerminalID = static_cast<std::uint16_t>(terminal);
        device->Address = address;
        device->ID = DeviceKey(terminal, address);
        device->DeviceType = static_cast<std::uint16_t>(detected != 0 ? detected : configured);
        device->Online = detected != 0 && detected == configured;
        devices.InsertSorted(static_cast<rtl::TObject*>(device));
    }
    devices.EndRefresh();
}

// ---- service mode ----

void StartServiceMode(TVuskClient& session, std::uint32_t terminal, int minutes)
{
    TScadaClientParameters* parameters = session.ParametersClient.get();
    TScadaGroupItem* group = parameters ? parameters->FindGroupByDefinition(terminal, ServiceGroup, 1) : nullptr;
    if (!group)
        return;
    const bool accepted = parameters->AddParChangeFloat(group, ServiceModeParameter, 0, minutes * 60.0);
    ShowClientPopup(ClientText(accepted ? SucceededText : FailedText),
                    accepted ? IClientCore::PopupInformation : IClientCore::PopupWarning);
}
