#include "defeditor/import/ImportDevicesFromAbs.h"

#include "defeditor/import/ImportError.h"
#include "defeditor/import/ImportFileCheck.h"
#include "defeditor/import/ImportRun.h"
#include "defeditor/import/ListUpdate.h"
#include "defeditor/model/DefinitionTexts.h"
#include "localdb/DeviceRecords.h"
#include "localdb/SysDB.h"
#include "platform/db/Database.h"
#include "platform/db/Table.h"

#include <QFileInfo>

#include <memory>
#include <unordered_map>

namespace {

constexpr std::int32_t WrongFileText = 123007;

// The local versions by device type and version word, the first in id order of each; the
// versions the import adds join it, so that a later row of the file finds them. One lookup per
// row instead of a walk over every version.
class TLocalVersions {
public:
    TLocalVersions()
    {
        const TTableDeviceVersions& versions = *SysDB->DeviceVersions;
        for (int i = 0; i < versions.Count(); ++i)
            Add(static_cast<TDeviceVersionRecord*>(versions.Get(i)));
    }
    TDeviceVersionRecord* Find(std::uint16_t deviceType, std::uint32_t version) const
    {
        const auto found = byKey.find(Key(deviceType, version));
        return found == byKey.end() ? nullptr : found->second;
    }
    void Add(TDeviceVersionRecord* record) { byKey.emplace(Key(record->DeviceType, record->Version), record); }

private:
    static std::uint64_t Key(std::uint16_t deviceType, std::uint32_t version)
    {
        return (static_cast<std::uint64_t>(deviceType) << 32) | version;
    }
    std::unordered_map<std::uint64_t, TDeviceVersionRecord*> byKey;
};

void MergeVersion(TImportRun& run, db::TTable& memos, TLocalVersions& local, const TDeviceVersionRecord& incoming)
{
    TTableDeviceVersions& versions = *SysDB->DeviceVersions;
    TDeviceVersionRecord* target = local.Find(incoming.DeviceType, incoming.Version);
    std::unique_ptr<TDeviceVersionRecord> fresh;
    if (!target) {
        fresh = std::make_unique<TDeviceVersionRecord>();
        fresh->Version = incoming.Version;
        target = fresh.get();
    }
    target->Created = incoming.Created;
    target->Modified = incoming.Modified;
    target->DeviceType = incoming.DeviceType;
    target->KernelVersion = incoming.KernelVersion;
    target->FK_MemoID = SaveMemos(run.Editor(), target->FK_MemoID, memos, incoming.FK_MemoID);
    target->Capabilities = incoming.Capabilities;
    target->MemoryAreaCount = incoming.MemoryAreaCount;
    target->AreaStart = incoming.AreaStart;
    target->AreaEnd = incoming.AreaEnd;
    if (fresh) {
        TImportRun::Stored(versions.AddItem(target));
        local.Add(fresh.release());
    } else {
        TImportRun::Stored(versions.SaveItem(target));
    }
}

TDeviceRecord* MergeDevice(TImportRun& run, db::TTable& memos, const TDeviceRecord& incoming)
{
    TTableDevices& devices = *SysDB->Devices;
    TDeviceRecord* target = FindDevice(incoming.ID);
    std::unique_ptr<TDeviceRecord> fresh;
    if (target == SysDB->UnknownDevice) {
        fresh = std::make_unique<TDeviceRecord>();
        target = fresh.get();
    }
    target->Created = incoming.Created;
    target->Modified = incoming.Modified;
    target->Name = incoming.Name;
    target->ExportedDate = incoming.ExportedDate;
    target->FK_MemoID = SaveMemos(run.Editor(), target->FK_MemoID, memos, incoming.FK_MemoID);
    if (fresh) {
        target->ID = incoming.ID;
        target->PendingDeviceType = incoming.ID;
        TImportRun::Stored(devices.AddItem(target));
        fresh.release();
    } else {
        TImportRun::Stored(devices.SaveItem(target));
    }
    return target;
}

} // namespace

void ImportDevicesFromAbs(IDefinitionsEditor* editor, db::TDatabase& file)
{
    TImportRun run(editor, file);
    // A file without the device tables is no device export, whatever else it holds: it is
    // refused like any other file the import cannot take, and named.
    if (!file.TableExists(QStringLiteral("Devices")) || !file.TableExists(QStringLiteral("DeviceVersions")))
        throw EImportError(TImportRun::Text(WrongFileText).arg(QFileInfo(file.FileName).fileName()), false);
    run.Execute(DeviceFileTables(), [&] {
        run.Step(TImportRun::DevicesStep);
        db::TTable texts(&file);
        db::TTable memos(&file);
        db::TTable devices(&file);
        db::TTable versions(&file);
        TImportRun::OpenFileTable(texts, QStringLiteral("Texts"), QStringLiteral("idxPrimaryKey"));
        TImportRun::OpenFileTable(memos, QStringLiteral("Memos"));
        TImportRun::OpenFileTable(devices, QStringLiteral("Devices"));
        TImportRun::OpenFileTable(versions, QStringLiteral("DeviceVersions"));
        // Both lists tell of the merge once, at its end: the device views then rebuild once each
        // rather than all of them at every added version. The versions go first, so that
        // whoever hears of the devices finds their versions in place.
        TListUpdate devicesUpdate(*SysDB->Devices);
        TListUpdate versionsUpdate(*SysDB->DeviceVersions);
        TLocalVersions local;
        run.SubProgress(devices.RecordCount() + versions.RecordCount());
        TDeviceRecord incomingDevice;
        TDeviceVersionRecord incomingVersion;
        for (devices.First(); !devices.Eof(); devices.Next()) {
            run.CheckCancel();
            LoadDeviceFromDataSet(incomingDevice, devices);
            const std::int32_t deviceType = incomingDevice.ID;
            run.Record(TImportRun::DeviceRecord, deviceType);
            MergeDevice(run, memos, incomingDevice);
            run.SubStep();
            versions.SetFilter({{QStringLiteral("DeviceType"), deviceType}});
            for (versions.First(); !versions.Eof(); versions.Next()) {
                run.CheckCancel();
                LoadDeviceVersionFromDataSet(incomingVersion, versions);
                run.Record(TImportRun::DeviceVersionRecord, incomingVersion.Version >> 16, deviceType);
                MergeVersion(run, memos, local, incomingVersion);
                run.SubStep();
            }
        }
        run.SubDone();
    });
}
