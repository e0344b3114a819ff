/*
 * Keeps device property values in an ordered list with a hash map beside it, and exchanges them
 * with a server blob. Values come in through `Put` or by merging the blob's tree. `WriteToKPT`
 * builds that tree anew from the list and stores it, while a change of the blob runs
 * `BlobChanged`, which merges it and sets `Loaded`.
 */
#include "devices/tools/DeviceConfigCache.h"

#include "devices/tools/DeviceCacheBlob.h"
#include "devices/tools/DeviceCacheParameter.h"
#include "model/KPTObject.h"

#include <cstring>

TDeviceConfigCache::TDeviceConfigCache(TScadaConnection* connection)
    : Blob(std::make_unique<TDeviceCacheBlob>(connection))
{
    // A blob that is gone from the server still ends the wait for the cache.
    Blob->NotifyIfMissing = true;
    Blob->OnChange = [this](TRemoteBlobObject*) { BlobChanged(); };
}

TDeviceConfigCache::~TDeviceConfigCache()
{
    // The blob goes first because its `OnChange` calls into this object. The list is emptied here,
    // while `Notify` of this class and its map still exist; a base destructor would no longer
    // reach them.
    Blob.reset();
    Clear();
}

TDeviceCacheParameter* TDeviceConfigCache::ParameterAt(int index) const
{
    return static_cast<TDeviceCacheParameter*>(static_cast<rtl::TObject*>(Get(index)));
}

TDeviceCacheParameter* TDeviceConfigCache::Find(std::uint32_t property)
{
    const auto it = byProperty.find(property);
    return it == byProperty.end() ? nullptr : it->second;
}

void TDeviceConfigCache::Notify(void* item, rtl::TListNotification action)
{
    // The map is brought up to date before the base class handles the notification, as a removal
    // needs the item's `ID`.
    if (auto* parameter = static_cast<TDeviceCacheParameter*>(static_cast<rtl::TObject*>(item))) {
        if (action == rtl::lnAdded)
            byProperty[static_cast<std::uint32_t>(parameter->ID)] = parameter;
        else
            byProperty.erase(static_cast<std::uint32_t>(parameter->ID));
    }
    TOrderedIDList::Notify(item, action);
}

TDeviceCacheParameter* TDeviceConfigCache::FindOrAdd(std::uint32_t property)
{
    if (TDeviceCacheParameter* found = Find(property))
        return found;
    auto* made = new TDeviceCacheParameter(property);
    InsertSorted(static_cast<rtl::TObject*>(made));
    return made;
}

void TDeviceConfigCache::Put(std::uint32_t property, std::uint16_t index, std::uint16_t value)
{
    TDeviceCacheParameter* item = FindOrAdd(property);
    // New entries start as 0, meaning unknown: a first `Put` at index 5 makes six entries, five of
    // them unknown.
    if (item->Values.size() <= index)
        item->Values.resize(std::size_t(index) + 1, 0);
    // The added bit keeps a known value of 0 (0x10000) apart from an unknown one (0).
    item->Values[index] = TDeviceCacheParameter::KnownBit + value;
}

bool TDeviceConfigCache::Lookup(std::uint32_t property, std::uint16_t index, std::uint16_t& value)
{
    const TDeviceCacheParameter* item = Find(property);
    if (!item || item->Values.size() <= index || !(item->Values[index] & TDeviceCacheParameter::KnownBit))
        return false;
    // The cast drops the known bit: 0x1002A gives 0x2A.
    value = static_cast<std::uint16_t>(item->Values[index]);
    return true;
}

void TDeviceConfigCache::RemoveGroup(std::uint16_t group)
{
    BeginUpdate();
    // Runs backwards because a deletion moves the later items down. Group 0x0116 covers 0x01160000
    // to 0x0116FFFF.
    for (int i = Count() - 1; i >= 0; --i)
        if ((static_cast<std::uint32_t>(ParameterAt(i)->ID) >> 16) == group)
            Delete(i);
    EndUpdate();
}

void TDeviceConfigCache::FillKPT(TKPTNode& root) const
{
    root.Children().Clear();
    for (int i = 0; i < Count(); ++i) {
        const TDeviceCacheParameter* item = ParameterAt(i);
        if (item->Values.empty())
            continue;
        TKPTNode* node = root.AddInt32(PropertyNodeID, item->ID);
        node->AddData(ValuesNodeID, item->Values.data(), static_cast<std::uint32_t>(item->Values.size() * 4));
    }
}

bool TDeviceConfigCache::WriteToKPT()
{
    FillKPT(Blob->Tree());
    return Blob->Store();
}

bool TDeviceConfigCache::ReadFromKPT(const TKPTNode& root)
{
    BeginUpdate();
    for (const TKPTNode* node : root.Children()) {
        if (node->ID != PropertyNodeID || node->Size() != 4)
            continue;
        std::uint32_t property = 0;
        std::memcpy(&property, node->Data(), 4);
        TDeviceCacheParameter* item = FindOrAdd(property);
        if (const TKPTNode* values = node->FindChild(ValuesNodeID)) {
            // The tree's entries replace all that the property had; merging goes by property, not
            // by index. A tail shorter than 4 bytes is dropped.
            item->Values.resize(values->Size() / 4);
            if (!item->Values.empty())
                std::memcpy(item->Values.data(), values->Data(), item->Values.size() * 4);
        }
    }
    EndUpdate();
    return true;
}

void TDeviceConfigCache::BlobChanged()
{
    ReadFromKPT(Blob->Tree());
    Loaded = true;
}
