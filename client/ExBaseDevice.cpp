#include "client/ExBaseDevice.h"

#include "client/BaseDeviceData.h"
#include "client/TerminalDeviceData.h"
#include "foundation/DefinitionsServices.h"
#include "foundation/DefinitionsViews.h"

namespace {

const TDefApplication* FallbackApplication()
{
    const TDefinitionsServices* services = DefinitionsServices();
    return services ? services->UnknownApplication() : nullptr;
}

const TDefAppVersion* FallbackVersion(const TDefApplication* application)
{
    return application ? FindAppVersion(*application, 0) : nullptr;
}

std::uint16_t ApplicationTypeOf(const TBaseDeviceData* data)
{
    return data ? data->Word2 : 0;
}

std::uint32_t AppVersionOf(const TBaseDeviceData* data)
{
    return data ? data->Version : 0;
}

} // namespace

TExBaseDevice::TExBaseDevice(TExBaseDevice* parent, TBaseDeviceData* data)
    : AppGroups(CreateListAppGroups()), SubDevices(std::make_unique<TExDevicesList>()), Parent(parent), Data(data)
{
    Application = FallbackApplication();
    Problems.set(UnknownApplication);
    if (ApplicationTypeOf(data) == 0)
        Problems.set(NoApplicationType);
    AppVersion = FallbackVersion(Application);
    Problems.set(UnknownAppVersion);
    if (const TDefinitionsServices* services = DefinitionsServices()) {
        DeviceRecord = services->UnknownDeviceRecord();
        DeviceVersion = services->FallbackDeviceVersionRecord();
    }
}

TExBaseDevice::~TExBaseDevice() = default;

void TExBaseDevice::SetData(TBaseDeviceData* data)
{
    Data = data;
    UpdateDefinitions();
}

void TExBaseDevice::DetachData()
{
    Data = nullptr;
    // Pages may still count on the entries below: they must not reach into the freed data either.
    for (int i = 0; i < SubDevices->Count(); ++i)
        GetSubDevice(i)->DetachData();
    SubDevices->Clear();
}

TExBaseDevice* TExBaseDevice::GetSubDevice(int index) const
{
    return static_cast<TExBaseDevice*>(static_cast<rtl::TObject*>(SubDevices->Get(index)));
}

std::uint32_t TExBaseDevice::AppVersionWord() const
{
    return AppVersion ? ::AppVersionWord(*AppVersion) : DefaultAppVersion;
}

void TExBaseDevice::MarkApplication(std::uint16_t type)
{
    const bool fallback = Application == FallbackApplication();
    Problems.set(UnknownApplication, fallback);
    if (fallback && type == 0)
        Problems.set(NoApplicationType);
    else if (!fallback && type != 0)
        Problems.reset(NoApplicationType);
}

void TExBaseDevice::ResolveDeviceRecords()
{
    const TDefinitionsServices* services = DefinitionsServices();
    if (!services || !Data)
        return;
    bool deviceChanged = false;
    if (!DeviceRecord || Data->DeviceType != services->DeviceRecordType(*DeviceRecord)) {
        const TDeviceRecord* found = services->FindDeviceRecord(Data->DeviceType);
        deviceChanged = found != DeviceRecord;
        DeviceRecord = found;
    }
    // Another device type needs its own version record even when the version number stays.
    const std::uint32_t versionWord = std::uint32_t(Data->Model) << 16;
    if (deviceChanged || !DeviceVersion || versionWord != services->DeviceVersionWord(*DeviceVersion))
        DeviceVersion = DeviceRecord ? services->FindDeviceVersion(*DeviceRecord, Data->Model)
                                     : services->FallbackDeviceVersionRecord();
}

void TExBaseDevice::UpdateDefinitions()
{
    ResolveDeviceRecords();
    const std::uint16_t type = ApplicationTypeOf(Data);
    const std::uint32_t version = AppVersionOf(Data);
    const std::uint16_t currentType = Application ? ApplicationType(*Application) : 0;
    if (type == currentType && version == AppVersionWord())
        return;
    Application = FindApplicationByType(type);
    MarkApplication(type);
    Problems.set(NoApplicationVersion, version == 0);
    AppVersion = Application ? FindAppVersion(*Application, version == 0 ? DefaultAppVersion : version) : nullptr;
    Problems.set(UnknownAppVersion, AppVersion == FallbackVersion(FallbackApplication()) || !AppVersion);
    DefinitionsChanged();
}

void TExBaseDevice::DefinitionsChanged()
{
    if (AppGroups && (AppGroups->Application() != Application || AppGroups->VersionEntry() != AppVersion)) {
        AppGroups->SetApplication(Application);
        AppGroups->SetVersionEntry(AppVersion);
        AppGroups->Refresh();
    }
    Changed();
}

void TExBaseDevice::SetApplication(const TDefApplication* application)
{
    if (application == Application)
        return;
    Application = application;
    MarkApplication(application ? ApplicationType(*application) : 0);
    AppVersion = FallbackVersion(FallbackApplication());
    Problems.set(UnknownAppVersion);
    DefinitionsChanged();
}

void TExBaseDevice::SetAppVersion(const TDefAppVersion* entry)
{
    if (entry == AppVersion)
        return;
    AppVersion = entry;
    Problems.set(UnknownAppVersion, !entry || entry == FallbackVersion(FallbackApplication()));
    DefinitionsChanged();
}

QString TExBaseDevice::GetApplicationName() const
{
    const TDefinitionsServices* services = DefinitionsServices();
    return services && Application ? services->ApplicationText(*Application) : QString();
}

QString TExBaseDevice::GetTypeName() const
{
    const TDefinitionsServices* services = DefinitionsServices();
    return services && DeviceRecord ? services->DeviceRecordName(*DeviceRecord) : QString();
}

std::uint16_t TExBaseDevice::DeviceType() const
{
    return Data ? Data->DeviceType : 255;
}

TExBaseDevice* TExBaseDevice::FindByAddress(std::uint16_t address) const
{
    for (int i = 0; i < SubDevices->Count(); ++i) {
        TExBaseDevice* entry = GetSubDevice(i);
        if (entry->Data && entry->Data->Address == address)
            return entry;
        if (entry->SubDevices->Count() > 0)
            if (TExBaseDevice* hit = entry->FindByAddress(address))
                return hit;
    }
    return nullptr;
}

void TExBaseDevice::SyncSubDevices(rtl::TList& flat)
{
    std::vector<TExBaseDevice*> old;
    for (int i = 0; i < SubDevices->Count(); ++i)
        old.push_back(GetSubDevice(i));
    SubDevices->BeginUpdate();
    const std::uint16_t terminal = Data->TerminalID;
    const std::uint8_t bus = static_cast<std::uint8_t>(Data->Address & 0xFF);
    for (int i = 0; i < flat.Count(); ++i) {
        auto* device = static_cast<TBaseDeviceData*>(static_cast<rtl::TObject*>(flat.Get(i)));
        if (!device || device->TerminalID != terminal)
            continue;
        const bool direct = (device->Address >> 8) == 0xFF;
        if (!direct && (device->Address & 0xFF) != bus)
            continue;
        TExBaseDevice* entry = nullptr;
        for (auto it = old.begin(); it != old.end(); ++it)
            if ((*it)->Data == device) {
                entry = *it;
                old.erase(it);
                break;
            }
        if (!entry) {
            entry = new TExDevice(this, device);
            SubDevices->Add(static_cast<rtl::TObject*>(entry));
        }
        flat.Put(i, nullptr);
        entry->UpdateDefinitions();
    }
    flat.Pack();
    // The replica has freed the data of a board that left the list; pages holding its entry see
    // a board without data.
    for (TExBaseDevice* gone : old) {
        gone->DetachData();
        SubDevices->Remove(static_cast<rtl::TObject*>(gone));
    }
    if ((Data->Address >> 8) == 0xFF)
        for (int i = 0; i < SubDevices->Count(); ++i)
            GetSubDevice(i)->SyncSubDevices(flat);
    SubDevices->ItemsChanged = true;
    SubDevices->EndUpdate();
}

TExDevice::TExDevice(TExBaseDevice* parent, TBaseDeviceData* data) : TExBaseDevice(parent, data)
{
    GlyphOffset = OffsetBoard;
    Glyph = QStringLiteral("TREEVIEW_BOARD");
}

TExTerminalDevice::TExTerminalDevice(TBaseDeviceData* data) : TExBaseDevice(nullptr, data)
{
    TExTerminalDevice::UpdateDefinitions();
}

void TExTerminalDevice::UpdateDefinitions()
{
    TExBaseDevice::UpdateDefinitions();
    const bool online = Data && Data->Online;
    GlyphOffset = online ? OffsetOnline : OffsetOffline;
    Glyph = online ? QStringLiteral("TERMINAL_ON") : QStringLiteral("TERMINAL_OFF");
    const auto* terminal = dynamic_cast<const TTerminalDeviceData*>(Data);
    if (terminal && terminal->Property == 1)
        return;
    if (online && Problems.none())
        return;
    GlyphOffset += OffsetProblem;
    Glyph = online ? QStringLiteral("TERMINAL_ON_EXCLA") : QStringLiteral("TERMINAL_OFF_EXCLA");
}
