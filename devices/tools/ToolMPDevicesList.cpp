/*
 * Walks the device tables as a state machine that makes at most one parameter request per step. A
 * successful read of the interface number opens a device; its values gather in the one scratch
 * item, and a new list item is made from that only when the last value is in. While a request is
 * pending the state stays as it is, so the next step asks for the same value again. A failed
 * interface read ends the family, and after the last family the idle state matches no branch of
 * the step.
 */
#include "devices/tools/ToolMPDevicesList.h"

#include "devices/tools/BaseToolApp.h"
#include "devices/tools/ToolMPDeviceItem.h"

#include <limits>

namespace {

using Field = std::uint16_t TTool_MPDeviceItem::*;

// The values of states 11 to 21, in reading order.
struct TScanValue {
    // Added to the family word to form the property: 0x19010000 + 7 asks for `DeviceType` in the
    // first family.
    std::uint32_t Value;
    Field Target;
};
constexpr TScanValue ScanValues[] = {
    {0, &TTool_MPDeviceItem::Serial1},    {1, &TTool_MPDeviceItem::Serial2}, {2, &TTool_MPDeviceItem::Serial3},
    {3, &TTool_MPDeviceItem::Serial4},    {5, &TTool_MPDeviceItem::Value5},  {6, &TTool_MPDeviceItem::Value6},
    {7, &TTool_MPDeviceItem::DeviceType}, {8, &TTool_MPDeviceItem::Value8},  {9, &TTool_MPDeviceItem::Value9},
    {10, &TTool_MPDeviceItem::Value10},   {11, &TTool_MPDeviceItem::Value11}};
// Row = state - 11, so the eleven rows must fill states 11 to 21 exactly. State 14 reads value 3
// and state 15 value 5, since value 4 was read as the interface number.
constexpr int FirstValueState = 11;

} // namespace

TTool_MPDevicesList::TTool_MPDevicesList(TBaseToolApp* tool)
    : ToolApp(tool), ScanItem(std::make_unique<TTool_MPDeviceItem>(0))
{
}

TTool_MPDevicesList::~TTool_MPDevicesList()
{
    Clear();
}

TTool_MPDeviceItem* TTool_MPDevicesList::Item(int index) const
{
    return static_cast<TTool_MPDeviceItem*>(static_cast<rtl::TObject*>(Get(index)));
}

void TTool_MPDevicesList::Step(bool& idle)
{
    static_cast<void>(idle);
    if (!ToolApp)
        return;
    std::uint16_t value = 0;
    if (ScanState == StateStart) {
        Clear();
        ScanIndex = 0;
        ScanFamily = FirstFamily;
        ScanState = StateExists;
    } else if (ScanState == StateExists) {
        switch (ToolApp->DeviceParamRequest(ScanFamily + InterfaceValue, ScanIndex, value, 0)) {
        case TBaseToolApp::Done:
            ScanItem->InterfaceNr = value;
            ScanState = FirstValueState;
            break;
        case TBaseToolApp::Failed: NextFamily(); break;
        default: break;
        }
    } else if (ScanState >= FirstValueState && ScanState < StateLastValue) {
        const TScanValue& v = ScanValues[ScanState - FirstValueState];
        if (ToolApp->DeviceParamRequest(ScanFamily + v.Value, ScanIndex, value, 0) == TBaseToolApp::Done) {
            (*ScanItem).*v.Target = value;
            ++ScanState;
        }
    } else if (ScanState == StateLastValue) {
        if (ScanFamily == ShortFamily) {
            // The family keeps no value 16: its devices show none, not the last one read.
            ScanItem->Value16 = 0;
            ScanState = StateStore;
        } else if (ToolApp->DeviceParamRequest(ScanFamily + Value16, ScanIndex, value, 0) == TBaseToolApp::Done) {
            ScanItem->Value16 = value;
            ScanState = StateStore;
        }
    } else if (ScanState == StateStore) {
        StoreDevice();
    }
}

void TTool_MPDevicesList::NextFamily()
{
    ScanIndex = 0;
    if (ScanFamily < LastFamily)
        ScanFamily += FamilyStep;
    else
        ScanState = StateIdle;
}

void TTool_MPDevicesList::StoreDevice()
{
    auto* device = new TTool_MPDeviceItem(ScanIndex);
    // Replaces the constructor's 281 with the family's high word, 0x1903 for family 0x19030000. It
    // is set before the insertion because the list is ordered by it.
    device->SetKind(static_cast<std::uint16_t>(ScanFamily >> 16));
    const TTool_MPDeviceItem& s = *ScanItem;
    device->InterfaceNr = s.InterfaceNr;
    for (const TScanValue& v : ScanValues)
        (*device).*v.Target = s.*v.Target;
    device->Value16 = s.Value16;
    InsertSorted(static_cast<rtl::TObject*>(device));
    // Comes before `NextFamily`, which may set the idle state; in the other order the last family
    // would be scanned again.
    ScanState = StateExists;
    // The table's last index ends the family: the index never wraps round to scan it again.
    if (ScanIndex == std::numeric_limits<std::uint16_t>::max())
        NextFamily();
    else
        ++ScanIndex;
}
