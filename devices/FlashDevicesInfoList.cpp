/*
 * Collects the destinations of a firmware upload, admits a device only if it fits those already
 * listed, and formats addresses and versions for display. The first device fixes the session and
 * terminal; later ones are held against these and against the first item's type and flash banks.
 * AddDevice takes a counted reference for each item and Notify gives it back on deletion, so
 * removal has to go through the list.
 */
#include "devices/FlashDevicesInfoList.h"

#include "client/BaseDeviceData.h"
#include "client/ExBaseDevice.h"
#include "app/core/CoreFormatting.h"
#include "client/FlashUploadMessages.h"
#include "localdb/DeviceRecords.h"

#include <algorithm>

namespace {

// Two missing records count as equal, a missing and a present one do not. Only the first
// MemoryAreaCount entries are compared; a negative count is taken as zero.
bool SameBanks(const TDeviceVersionRecord* a, const TDeviceVersionRecord* b)
{
    if (a == b)
        return true;
    if (!a || !b || a->MemoryAreaCount != b->MemoryAreaCount)
        return false;
    const auto n = static_cast<std::size_t>(std::max<int>(0, a->MemoryAreaCount));
    return std::equal(a->AreaStart.begin(), a->AreaStart.begin() + n, b->AreaStart.begin()) &&
           std::equal(a->AreaEnd.begin(), a->AreaEnd.begin() + n, b->AreaEnd.begin());
}

} // namespace

bool TFlashDeviceItem::Follows(int current, int next)
{
    switch (next) {
    case StatusGoingBootMode: return current == 0;
    case StatusInBootMode: return current == 0 || current == StatusGoingBootMode;
    case StatusChecksumFail: return current >= StatusGoingBootMode && current < StatusChecksumFail;
    // Status 7 is the failed checksum, so a good one (8) follows step 6 directly and not its
    // numeric neighbour.
    case StatusChecksumOk: return current == StatusChecksumOk - 2;
    case StatusReset: return current == StatusChecksumOk;
    case StatusError:
    case StatusTimeout: return current < StatusChecksumFail;
    // Steps 3 to 6 may not be skipped: 5 is accepted only after 4. Any other number without a case
    // of its own is refused.
    default: return next > StatusInBootMode && next < StatusChecksumFail && current == next - 1;
    }
}

TFlashDevicesInfoList::~TFlashDevicesInfoList()
{
    // Cleared here, while virtual calls still reach this class's Notify; from a base destructor
    // they would not, and the items and their references would be left behind.
    Clear();
}

TFlashDevicesInfoList::TRefusal TFlashDevicesInfoList::AddDevice(TExBaseDevice* device, TVuskClient* client)
{
    const TBaseDeviceData* data = device ? device->GetData() : nullptr;
    if (!data)
        return TRefusal::NoDevice;
    // One upload reaches one terminal through one session: the bus address alone names a board there.
    if (Count() > 0 && client != FClient)
        return TRefusal::OtherSession;
    if (Count() > 0 && data->TerminalID != FTerminalID)
        return TRefusal::OtherTerminal;
    if (IndexOfAddress(data->Address) >= 0)
        return TRefusal::AlreadyListed;
    if (Count() > 0) {
        // Comparing with the first item is enough, since each later one had to match it to get in.
        // If the first has lost its data, the new device is refused as another type.
        const TExBaseDevice* first = GetItem(0)->Device;
        if (!first->GetData() || first->GetData()->DeviceType != data->DeviceType)
            return TRefusal::OtherType;
        if (!SameBanks(first->DeviceVersion, device->DeviceVersion))
            return TRefusal::OtherBanks;
        if (Count() >= static_cast<int>(flashmsg::MaxDestinations))
            return TRefusal::Full;
    } else {
        FClient = client;
        FTerminalID = data->TerminalID;
    }
    auto* item = new TFlashDeviceItem;
    item->Device = device;
    // Taken after the last check, so a refused device keeps its count.
    device->AddRef();
    item->Text = DestinationText(*device);
    item->VersionBefore = data->Version;
    Add(item);
    return TRefusal::None;
}

int TFlashDevicesInfoList::IndexOfAddress(std::uint16_t address) const
{
    for (int i = 0; i < Count(); ++i) {
        const TBaseDeviceData* data = GetItem(i)->Device->GetData();
        // Items whose board has gone are passed over, so their former address does not block a new
        // device.
        if (data && data->Address == address)
            return i;
    }
    return -1;
}

void TFlashDevicesInfoList::DropVanished()
{
    for (int i = Count() - 1; i >= 0; --i)
        if (!GetItem(i)->Device->GetData())
            Delete(i);
}

void TFlashDevicesInfoList::Notify(void* item, rtl::TListNotification action)
{
    TVuskDrawGridList::Notify(item, action);
    if (action != rtl::lnDeleted)
        return;
    auto* destination = static_cast<TFlashDeviceItem*>(item);
    // The item holds the pointer, so the reference is released before the item is deleted.
    destination->Device->Release();
    delete destination;
}

QString FormatBusAddress(std::uint16_t address)
{
    return QStringLiteral("%1:%2").arg(address & 0xFF).arg(address >> 8);
}

QString BusAddressText(std::uint16_t address)
{
    const int sub = address >> 8;
    // Only 255 means no sub-address; zero is shown, so 0x000C gives 12.0.
    return sub == 0xFF ? QString::number(address & 0xFF) : QStringLiteral("%1.%2").arg(address & 0xFF).arg(sub);
}

QString DestinationText(const TExBaseDevice& device)
{
    const QString record = device.DeviceRecord ? device.DeviceRecord->Name : QString();
    return record + QLatin1Char(' ') + (device.GetData() ? device.GetData()->Name : QString());
}

QString BoardVersionText(const TBaseDeviceData& data)
{
    // The low 16 bits are masked off, so versions that differ only there read the same.
    return FormatVersion(static_cast<std::int32_t>(data.Version & 0xFFFF0000u));
}
