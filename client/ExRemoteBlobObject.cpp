/*
 * Puts a local cache row in front of the server request for a blob. Request publishes what the row
 * holds and then asks the server; Load writes content back to the row when its stamp or size
 * differs from the cached pair. That pair moves only after a successful read or write of the row,
 * so a failed write is tried again on the next Load.
 */
#include "client/ExRemoteBlobObject.h"

#include "client/BlobCache.h"

#include <QBuffer>
#include <QFile>

std::int32_t TExRemoteBlobObject::ServerKey() const
{
    return Connection->GetServerInfo().ServerNodeID;
}

void TExRemoteBlobObject::Request()
{
    if (BlobID == 0)
        return;
    // Has to come before the request, so that the row's stamp and size are already in place when
    // the server is asked.
    LoadFromCache();
    TRemoteBlobObject::Request();
}

void TExRemoteBlobObject::Load()
{
    if (Stamp != CachedStamp || Size != CachedSize)
        StoreToCache();
    Changed();
}

bool TExRemoteBlobObject::LoadFromCache()
{
    const std::optional<blobcache::TCachedBlob> row = blobcache::Read(ServerKey(), BlobID);
    if (!row)
        return false;
    Stamp = row->Stamp;
    Size = row->Size;
    // A repeated request finds the same pair and leaves the content alone, so observers are not
    // told twice.
    if (Stamp == CachedStamp && Size == CachedSize)
        return false;
    CachedStamp = Stamp;
    CachedSize = Size;
    if (row->Data) {
        Content().buffer() = *row->Data;
        Changed();
    }
    return true;
}

void TExRemoteBlobObject::StoreToCache()
{
    // A failed write is logged by the cache; the content still reaches the observers.
    if (blobcache::Write(ServerKey(), BlobID, Stamp, Size, Content().data())) {
        CachedStamp = Stamp;
        CachedSize = Size;
    }
}

bool TExRemoteBlobObject::LoadFromFile(const QString& fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    Content().buffer() = file.readAll();
    Content().seek(0);
    if (!SaveToServer())
        return false;
    StoreToCache();
    Changed();
    return true;
}

bool TExRemoteBlobObject::StorePngImage(const QByteArray& png)
{
    if (png.isEmpty())
        return false;
    Content().buffer() = png;
    Content().seek(0);
    return SaveToServer();
}
