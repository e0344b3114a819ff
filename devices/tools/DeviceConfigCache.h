#pragma once
#include "foundation/OrderedIDList.h"

#include <cstdint>
#include <memory>
#include <unordered_map>

class TDeviceCacheParameter;
class TKPTNode;
class TRemoteKPTObject;
class TScadaConnection;

// The device properties a tool has read or written, ordered by property number, and the server
// blob that keeps them between runs as a tagged tree: under the root one node 1 per property
// (its number, 4 bytes) with a node 2 holding its entries (4 bytes each, as in `Values`).
class TDeviceConfigCache : public TOrderedIDList {
public:
    static constexpr std::uint16_t PropertyNodeID = 1;
    static constexpr std::uint16_t ValuesNodeID = 2;

    explicit TDeviceConfigCache(TScadaConnection* connection);
    ~TDeviceConfigCache() override;

    TDeviceCacheParameter* ParameterAt(int index) const;
    TDeviceCacheParameter* Find(std::uint32_t property);
    void Put(std::uint32_t property, std::uint16_t index, std::uint16_t value);
    // The value stored for the index, when one is known.
    bool Lookup(std::uint32_t property, std::uint16_t index, std::uint16_t& value);
    // Removes every property of the group (the number's upper 16 bits).
    void RemoveGroup(std::uint16_t group);
    // Rebuilds the blob's tree from the properties and stores it on the server.
    bool WriteToKPT();
    // Merges a tree into the properties; properties the tree lacks stay. Nodes that are not
    // well formed are passed over.
    bool ReadFromKPT(const TKPTNode& root);

    // The blob's tree alone, as `WriteToKPT` stores it.
    void FillKPT(TKPTNode& root) const;

    bool Loaded = false;
    std::unique_ptr<TRemoteKPTObject> Blob;

protected:
    // Keeps the index by property number in step with the list, however items come and go.
    void Notify(void* item, rtl::TListNotification action) override;

private:
    void BlobChanged();
    TDeviceCacheParameter* FindOrAdd(std::uint32_t property);

    // Every cached read looks a property up: by hash, not by the list's binary search.
    std::unordered_map<std::uint32_t, TDeviceCacheParameter*> byProperty;
};
