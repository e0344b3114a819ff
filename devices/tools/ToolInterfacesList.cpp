#include "devices/tools/ToolInterfacesList.h"

#include "client/BaseDeviceData.h"
#include "devices/tools/BaseToolApp.h"
#include "devices/tools/DeviceInterfaceItem.h"

namespace {

constexpr int StateDone = 9;
constexpr int StateTable = 10;
constexpr int StateSerial = 14;
constexpr int StateLabel = 18;

} // namespace

TTool_InterfacesList::TTool_InterfacesList(TBaseToolApp* owner) : Owner(owner) {}

TTool_InterfacesList::~TTool_InterfacesList()
{
    DropObservers();
    ClosePass();
}

TDeviceInterfaceItem* TTool_InterfacesList::Item(int index) const
{
    return static_cast<TDeviceInterfaceItem*>(static_cast<rtl::TObject*>(Get(index)));
}

void TTool_InterfacesList::Reset()
{
    OpenPass();
    State = 0;
    Done = false;
}

void TTool_InterfacesList::OpenPass()
{
    Delivered.clear();
    if (!bracketOpen) {
        BeginUpdate();
        bracketOpen = true;
    }
    for (int i = 0; i < Count(); ++i)
        if (TBaseListItem* item = AsListItem(Get(i)))
            previous.push_back(item->AddRef());
    Clear();
}

void TTool_InterfacesList::ClosePass()
{
    if (bracketOpen) {
        bracketOpen = false;
        EndUpdate();
    }
    for (TBaseListItem* item : previous)
        item->Release();
    previous.clear();
}

TDeviceInterfaceItem* TTool_InterfacesList::FindInterfaceByListIndex(std::uint16_t index) const
{
    for (int i = 0; i < Count(); ++i)
        if (TDeviceInterfaceItem* item = Item(i); item->ListIndex == index)
            return item;
    return nullptr;
}

int TTool_InterfacesList::Read(std::uint32_t property, std::uint16_t index, std::uint16_t& value)
{
    return Owner->DeviceParamRequest(property, index, value, 0);
}

TDeviceInterfaceItem* TTool_InterfacesList::AddInterface(std::uint32_t busNo)
{
    auto* item = new TDeviceInterfaceItem;
    item->SetBusNo(busNo);
    InsertSorted(static_cast<rtl::TObject*>(item));
    Delivered.insert(item);
    return item;
}

TDeviceInterfaceItem* TTool_InterfacesList::FindAgain(std::uint32_t busNo)
{
    auto* item = static_cast<TDeviceInterfaceItem*>(FindByID(static_cast<std::int32_t>(busNo)));
    if (item)
        Delivered.insert(item);
    return item;
}

std::uint16_t TTool_InterfacesList::HardwareTypeOf(std::uint16_t value) const
{
    return value >= 1 && value <= 10 ? value : 0;
}

bool TTool_InterfacesList::ReadsSerial(const TDeviceInterfaceItem& item) const
{
    return item.IsSerial();
}

TDeviceInterfaceItem* TTool_InterfacesList::Current() const
{
    return FindInterfaceByListIndex(static_cast<std::uint16_t>(Index));
}

bool TTool_InterfacesList::Step()
{
    const TBaseDeviceData* device = Owner->Device;
    if (!device)
        return false;
    const std::uint16_t firmware = Owner->FirmwareVersion();
    switch (State) {
    case 0: {
        OpenPass();
        Index = 0;
        if (firmware >= TableFirmware && Owner->HasFunction(TableFunction)) {
            State = StateTable;
            break;
        }
        switch (Owner->ControllerByte()) {
        case 19:
            for (std::uint16_t n = 0; n < 2; ++n) {
                TDeviceInterfaceItem* item = AddInterface(n + 1u);
                item->HardwareNo = n;
                item->HardwareType = TDeviceInterfaceItem::HardwareMPBus;
                item->LabelID = n;
            }
            State = StateDone;
            break;
        case 20:
        case 28: LegacyCount = 1; State = 1; break;
        case 23: LegacyCount = 2; State = 1; break;
        default: State = StateDone; break;
        }
        break;
    }
    case 1:
    case 2:
    case 3:
        StepLegacy(static_cast<std::uint16_t>(firmware < IndexBitsFirmware ? Index * LegacyIndexStep : Index));
        break;
    case StateDone: Finish(); break;
    case StateTable:
    case 11:
    case 12:
    case 13: StepTable(); break;
    case StateSerial:
    case 15:
    case 16:
    case 17: StepSerial(); break;
    case StateLabel: StepLabel(); break;
    default: break;
    }
    return Done;
}

void TTool_InterfacesList::StepLegacy(std::uint16_t at)
{
    std::uint16_t value = 0;
    const std::uint32_t property = State == 1 ? LegacyBusNo : State == 2 ? LegacyType : LegacyHardwareNo;
    const int result = Read(property, at, value);
    if (State == 1 && result == TBaseToolApp::Failed) {
        State = StateDone;
        return;
    }
    if (result != TBaseToolApp::Done)
        return;
    TDeviceInterfaceItem* item = Current();
    switch (State) {
    case 1:
        if (!FindAgain(value)) {
            item = AddInterface(value);
            item->HardwareType = TDeviceInterfaceItem::HardwareRS485;
            item->ListIndex = static_cast<std::uint16_t>(Index);
            if (Owner->ControllerByte() == 23)
                item->LabelID = static_cast<std::uint16_t>(Index + 1);
        }
        State = 2;
        break;
    case 2:
        if (item)
            item->InterfaceType = value;
        State = 3;
        break;
    default:
        if (item) {
            item->HardwareNo = value;
            item->Changed();
        }
        ++Index;
        State = Index >= LegacyCount ? StateDone : 1;
        break;
    }
}

void TTool_InterfacesList::StepTable()
{
    static constexpr std::uint32_t Property[4] = {TableBusNo, TableType, TableHardwareNo, TableHardwareType};
    std::uint16_t value = 0;
    const int result = Read(Property[State - StateTable], static_cast<std::uint16_t>(Index), value);
    if (State == StateTable && result == TBaseToolApp::Failed) {
        State = StateDone;
        return;
    }
    if (result != TBaseToolApp::Done)
        return;
    if (State == StateTable) {
        TDeviceInterfaceItem* item = FindAgain(value);
        if (!item)
            item = AddInterface(value);
        item->ListIndex = static_cast<std::uint16_t>(Index);
        State = 11;
        return;
    }
    TDeviceInterfaceItem* item = Current();
    if (State == 11) {
        if (item)
            item->InterfaceType = value;
        State = 12;
    } else if (State == 12) {
        if (item)
            item->HardwareNo = value;
        State = 13;
    } else {
        if (item)
            item->HardwareType = HardwareTypeOf(value);
        State = item && ReadsSerial(*item) ? StateSerial : StateLabel;
    }
}

void TTool_InterfacesList::StepSerial()
{
    static constexpr std::uint32_t Property[4] = {SerialBaud, SerialDataBits, SerialParity, SerialStopBits};
    TDeviceInterfaceItem* item = Current();
    if (!item)
        return;
    // A port counted from 1: port 0 reads its settings at 0xFFFF.
    const auto port = static_cast<std::uint16_t>(item->HardwareNo - 1);
    std::uint16_t value = 0;
    if (Read(Property[State - StateSerial], port, value) != TBaseToolApp::Done)
        return;
    switch (State) {
    case StateSerial: item->BaudRate = BaudRateOfCode(value); break;
    case 15: item->DataBits = value; break;
    case 16: item->Parity = value; break;
    default: item->StopBits = value; break;
    }
    ++State;
}

void TTool_InterfacesList::StepLabel()
{
    std::uint16_t value = 0;
    const int result = Read(TableLabel, static_cast<std::uint16_t>(Index), value);
    if (result == TBaseToolApp::Pending)
        return;
    TDeviceInterfaceItem* item = Current();
    if (result == TBaseToolApp::Done) {
        if (item)
            item->LabelID = value;
    } else {
        const std::uint8_t type = Owner->ControllerByte();
        if (item && (type == 19 || type == 23 || type == 28) && (Index == 0 || Index == 1))
            item->LabelID = static_cast<std::uint16_t>(Index + 1);
    }
    ++Index;
    State = StateTable;
}

void TTool_InterfacesList::Finish()
{
    Done = true;
    ClosePass();
}
