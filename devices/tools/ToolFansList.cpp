#include "devices/tools/ToolFansList.h"

#include "devices/fans/FanWords.h"
#include "devices/tools/BaseToolApp.h"
#include "devices/tools/ToolFanItem.h"

namespace {

constexpr std::uint16_t FlatTableFirmware = 420;
constexpr int CoolerPosShift = 13;
constexpr std::uint8_t TwoBusController = 23;

} // namespace

TTool_FansList::TTool_FansList(TBaseToolApp* owner) : ToolApp(owner)
{
    PollTimer.Restart();
}

TTool_FansList::~TTool_FansList()
{
    DropObservers();
    TOrderedIDList::Clear();
}

TTool_FanItem* TTool_FansList::Item(int index) const
{
    return static_cast<TTool_FanItem*>(static_cast<rtl::TObject*>(Get(index)));
}

void TTool_FansList::Clear()
{
    Enumerated = false;
    TOrderedIDList::Clear();
}

void TTool_FansList::Restart()
{
    Clear();
    State = StateStart;
}

TTool_FanItem* TTool_FansList::AddFan(std::uint16_t fanNr, std::uint16_t index)
{
    auto* fan = new TTool_FanItem(index);
    fan->FanNr = fanNr;
    InsertSorted(static_cast<rtl::TObject*>(fan));
    return fan;
}

TTool_FanItem* TTool_FansList::FindByIndex(std::uint16_t index) const
{
    for (int i = 0; i < Count(); ++i)
        if (TTool_FanItem* fan = Item(i); fan->Index == index)
            return fan;
    return nullptr;
}

int TTool_FansList::Read(std::uint32_t property, std::uint16_t& value)
{
    return ToolApp->DeviceParamRequest(property, Cursor, value, 0);
}

// A field of the current fan: the next state once it is there; a failure asks again.
void TTool_FansList::ReadField(std::uint32_t property, int next)
{
    std::uint16_t value = 0;
    if (Read(property, value) != TBaseToolApp::Done)
        return;
    if (property == CoolerProperty) {
        ReadCoolerNr = value;
    } else {
        ReadSegment = value & fanwords::SegmentMask;
        ReadCoolerPos = static_cast<std::uint16_t>(value >> CoolerPosShift);
    }
    State = next;
}

void TTool_FansList::StoreFan(std::uint16_t fanNr, bool bracket)
{
    if (bracket)
        BeginUpdate();
    TTool_FanItem* fan = AddFan(fanNr, Cursor);
    fan->BusAddress = ReadAddress;
    fan->InterfaceNr = ReadInterface;
    fan->SegmentNr = ReadSegment;
    fan->CoolerPos = ReadCoolerPos;
    fan->CoolerNr = ReadCoolerNr;
    if (bracket)
        EndUpdate();
    ++Cursor;
}

void TTool_FansList::Step(bool& idle)
{
    std::uint16_t value = 0;
    switch (State) {
    case StateStart:
        TOrderedIDList::Clear();
        Cursor = 0;
        if (ToolApp->FirmwareVersion() < FlatTableFirmware) {
            ReadInterface = 1;
            ReadAddress = 0;
            State = 20;
        } else {
            State = 10;
        }
        break;
    case 10: {
        const int result = Read(BusProperty, value);
        if (result == TBaseToolApp::Failed) {
            State = StateEnumerated;
        } else if (result == TBaseToolApp::Done) {
            ReadInterface = static_cast<std::uint8_t>(value);
            ReadAddress = static_cast<std::uint8_t>(value >> 8);
            State = 11;
        }
        break;
    }
    case 11: ReadField(CoolerProperty, 12); break;
    case 12: ReadField(SegmentProperty, 13); break;
    case 13:
        if (Read(FanNrProperty, value) == TBaseToolApp::Done) {
            StoreFan(value, true);
            State = 10;
        }
        break;
    case 20:
        Cursor = static_cast<std::uint16_t>((ReadInterface - 1) * GroupSize);
        State = 21;
        [[fallthrough]];
    case 21: {
        const int result = ToolApp->DeviceParamRequest(GroupCountProperty, Cursor, value, 0);
        if (result == TBaseToolApp::Failed) {
            State = StateEnumerated;
        } else if (result == TBaseToolApp::Done) {
            GroupCount = value;
            State = 22;
        }
        break;
    }
    case 22: ReadField(CoolerProperty, 23); break;
    case 23: ReadField(SegmentProperty, 24); break;
    case 24:
        if (Read(FanNrProperty, value) == TBaseToolApp::Done) {
            StoreFan(value, false);
            if ((Cursor & fanwords::SegmentMask) < GroupCount) {
                State = 22;
            } else if (ToolApp->ControllerByte() == TwoBusController && ReadInterface == 1) {
                ReadInterface = 2;
                State = 20;
            } else {
                State = StateEnumerated;
            }
            idle = false;
        }
        break;
    case StateEnumerated:
        Enumerated = true;
        State = StateIdle;
        PollTimer.Restart();
        idle = false;
        break;
    case StateRound:
        Cursor = 0;
        State = StateStatus;
        idle = false;
        break;
    case StateStatus: ReadStatus(); break;
    default:
        if (!Enumerated || Count() == 0 || !PollTimer.Check())
            break;
        State = StateRound;
        idle = false;
        break;
    }
}

void TTool_FansList::ReadStatus()
{
    std::uint16_t value = 0;
    const int result = ToolApp->DeviceParamRequest(StatusProperty, Cursor, value, TBaseToolApp::FlagsQueued);
    if (result == TBaseToolApp::Failed) {
        State = StateEnumerated;
        return;
    }
    if (result != TBaseToolApp::Done)
        return;
    if (TTool_FanItem* fan = FindByIndex(Cursor); fan && fan->FanStatus != value) {
        fan->FanStatus = value;
        fan->Changed();
    }
    ++Cursor;
}
