#pragma once
#include "client/RemoteGraphicObject.h"

// The server blob of a device's property cache. It is read from the server only: loading merges
// the tree into the cache, so an older copy from the station's own blob store would bring back
// properties that "Vernieuwen" has cleared on the server since.
class TDeviceCacheBlob : public TRemoteKPTObject {
public:
    using TRemoteKPTObject::TRemoteKPTObject;

    void Request() override
    {
        if (BlobID != 0)
            TRemoteBlobObject::Request();
    }
};
