#pragma once
#include "client/RemoteBlobObject.h"

#include <QString>

// A remote blob with a local copy in the per-user blob cache: content known from an earlier run
// is shown at once, and the server sends the bytes again only when its size or stamp differs
// from the copy's. Rows are keyed by the session's server number and the blob ID.
class TExRemoteBlobObject : public TRemoteBlobObject {
public:
    using TRemoteBlobObject::TRemoteBlobObject;

    // Size and stamp of the content this object last read from or wrote to its cache row.
    std::uint32_t CachedSize = 0;
    rtl::TDateTime CachedStamp = 0;

    // Cache first, then the server.
    void Request() override;
    // Content from the server: written to the cache when it is new to this object.
    void Load() override;

    // Takes the row's size and stamp; true when the row gave content new to this object.
    bool LoadFromCache();
    void StoreToCache();
    // Makes the file's bytes the content and stores them on the server; false when the file
    // cannot be read or the server refuses.
    bool LoadFromFile(const QString& fileName);
    // Makes PNG bytes the content and stores them on the server (cache and observers are told
    // when the server sends the content back).
    bool StorePngImage(const QByteArray& png);

    // The session's server number, the first key of the cache rows.
    std::int32_t ServerKey() const;
};
