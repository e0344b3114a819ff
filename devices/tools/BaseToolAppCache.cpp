// The tool's property cache on the server: a blob per device, named in the terminal's record of
// the terminal objects as "DeviceCache" + the device's bus address.
#include "devices/tools/BaseToolApp.h"

#include "client/BaseDeviceData.h"
#include "client/ObjectsPerFormList.h"
#include "client/RemoteGraphicObject.h"
#include "client/TerminalsList.h"
#include "client/VuskClient.h"
#include "devices/tools/DeviceConfigCache.h"
#include "foundation/BrakvelTimers.h"

namespace {

TObjectsPerFormList* TerminalObjects(TVuskClient* connection)
{
    return connection && connection->Terminals ? connection->Terminals->TerminalObjects.get() : nullptr;
}

QString CacheKey(const TBaseDeviceData& device)
{
    return QStringLiteral("DeviceCache%1").arg(device.Address);
}

// The blob id the record names for the key; 0 for none or for a value that is not a number.
std::uint32_t RecordedBlobID(const TObjectPerFormRecord& record, const QString& key)
{
    bool ok = false;
    const std::uint32_t id = record.Properties.Values(key).toUInt(&ok);
    return ok ? id : 0;
}

} // namespace

void TBaseToolApp::LoadCache()
{
    if (!Cache || !Device)
        return;
    Trace(QStringLiteral("CACHE: LoadCache()"));
    Cache->Loaded = false;
    TObjectsPerFormList* objects = TerminalObjects(Connection);
    const TObjectPerFormRecord* record = objects ? objects->GetObject(Device->TerminalID, false) : nullptr;
    if (!record) {
        Cache->Loaded = true;
    } else {
        Trace(QStringLiteral("CACHE: OPF = %1").arg(record->ObjectNo));
        const QString key = CacheKey(*Device);
        Trace(QStringLiteral("CACHE: Property: %1 = %2").arg(key, record->Properties.Values(key)));
        Cache->Blob->SetBlobID(Device->TerminalID, RecordedBlobID(*record, key));
        if (Cache->Blob->BlobID == 0)
            Cache->Loaded = true;
    }
    Trace(QStringLiteral("CACHE: /LoadCache()"));
    if (Cache->Loaded)
        Trace(QStringLiteral("ONLINE"));
}

void TBaseToolApp::SaveCache()
{
    if (!Cache || !Device)
        return;
    Trace(QStringLiteral("CACHE: SaveCache() : CanID = %1").arg(Device->TerminalID));
    TObjectsPerFormList* objects = TerminalObjects(Connection);
    TObjectPerFormRecord* record = objects ? objects->GetObject(Device->TerminalID, true) : nullptr;
    if (record && objects->IndexOf(static_cast<rtl::TObject*>(record)) < 0) {
        // Refused by the server: the record belongs to no list and nothing can name the blob.
        delete record;
        record = nullptr;
    }
    if (record) {
        Trace(QStringLiteral("CACHE: OPF = %1").arg(record->ObjectNo));
        const QString key = CacheKey(*Device);
        Trace(QStringLiteral("CACHE: BlobID = %1").arg(RecordedBlobID(*record, key)));
        if (Cache->WriteToKPT()) {
            const std::uint32_t id = Cache->Blob->BlobID;
            Trace(QStringLiteral("CACHE: BlobID = %1").arg(id));
            if (id != 0 && RecordedBlobID(*record, key) != id &&
                objects->SetRecordProperty(record->ID, key, QString::number(id)))
                Trace(QStringLiteral("CACHE: Property saved"));
        }
    }
    Trace(QStringLiteral("CACHE: /SaveCache()"));
}

void TBaseToolApp::ClearCache()
{
    if (Cache)
        Cache->Clear();
    SaveCache();
}

void TBaseToolApp::RemoveCacheGroup(std::uint16_t group)
{
    if (Cache)
        Cache->RemoveGroup(group);
    SaveCache();
}

void TBaseToolApp::TimerProc(std::int32_t timerID, std::int32_t userValue, std::int32_t)
{
    if (userValue != CacheSaveTimerValue)
        return;
    Trace(QStringLiteral("CACHE: TimerID = %1").arg(timerID));
    CacheDirty = true;
    TBrakvelTimers::StopTimerByID(timerID);
}
