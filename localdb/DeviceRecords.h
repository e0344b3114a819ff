#pragma once
#include "foundation/OrderedIDList.h"
#include "localdb/BaseRecordItem.h"
#include "localdb/BaseTableList.h"
#include "localdb/DefAppGroup.h"
#include "localdb/DefinitionViews.h"

#include <QString>

#include <array>
#include <bitset>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

// A manual page of a device version.
struct TDevicePage {
    std::int32_t ImageID = 0;
    std::int32_t PageID = 0;
    std::int32_t LabelTextID = 0;
    QString LabelText;
};

// One version of a device type (table "DeviceVersions") with its configuration. ID = the row ID.
class TDeviceVersionRecord : public TBaseRecordItem {
public:
    std::uint16_t DeviceType = 0;
    std::uint32_t Version = 0; // the version column in the high half
    std::int32_t KernelVersion = 0;
    std::int32_t FK_MemoID = 0;
    std::bitset<9> Capabilities;
    std::int16_t MemoryAreaCount = 0;
    std::array<std::int32_t, 8> AreaStart{};
    std::array<std::int32_t, 8> AreaEnd{};
    std::vector<TDevicePage> Pages;
    std::vector<std::unique_ptr<TParSelection>> Selections;

    // Copies the version's columns and configuration (not its id and stamps); selections and pages
    // become the target's own copies.
    void AssignTo(rtl::TObject* destination) const override;
    bool NamesText(std::int32_t id) const override;
    bool NamesMemo(std::int32_t id) const override { return id != 0 && FK_MemoID == id; }
};

// A device type (table "Devices") with its versions. ID = DeviceType.
class TDeviceRecord : public TBaseRecordItem {
public:
    TDeviceRecord();

    QString Name;
    std::int32_t FK_MemoID = 0;
    // The device type to store; the devices list makes it the record's id when it saves.
    std::int32_t PendingDeviceType = 0;
    rtl::TDateTime ExportedDate = 0.0;
    rtl::TDateTime LatestVersionChange = 0.0;
    // Its view on the database's device versions.
    TListDeviceVersions Versions;

    // The version record of this 16-bit version; the fallback device version when none.
    TDeviceVersionRecord* FindVersion(std::uint16_t version) const;
    rtl::TDateTime GetLastChange() const;
    // A time with whole-day part 0 resets the stamp; a later time raises it.
    void SetLatestVersionChange(rtl::TDateTime time);
    // Copies id, stamps, name, memo and the pending device type.
    void AssignTo(rtl::TObject* destination) const override;

    bool NamesMemo(std::int32_t id) const override { return id != 0 && FK_MemoID == id; }
};

// The device of this type; the unknown-device fallback when none.
TDeviceRecord* FindDevice(std::int32_t deviceType);
// Its name, or an empty text when the type is unknown.
QString GetDeviceName(std::int32_t deviceType);

namespace db {
class TDataSet;
}

// Read the columns of the row a data set stands on; a version's "Config" comes from that row.
void LoadDeviceFromDataSet(TDeviceRecord& device, db::TDataSet& row);
void LoadDeviceVersionFromDataSet(TDeviceVersionRecord& version, db::TDataSet& row);

// The device types (table "Devices"). Saving writes the pending device type, which becomes the
// record's id; both stamps are renewed on every save.
class TTableDevices : public TBaseTableList {
public:
    using TBaseTableList::TBaseTableList;

    void Load() override;
    bool SaveRecord(TBaseListItem* record) override;
    bool DeleteRecord(TBaseListItem* record) override;
};

// The device versions (table "DeviceVersions") with their configuration trees.
class TTableDeviceVersions : public TBaseTableList {
public:
    explicit TTableDeviceVersions(db::TDatabase* database);
    ~TTableDeviceVersions() override;

    void Load() override;
    bool SaveRecord(TBaseListItem* record) override;
    bool DeleteRecord(TBaseListItem* record) override;

    // Runs `work` with the versions sorted by device type once, so that each device view filled
    // meanwhile takes its own versions instead of scanning them all (the views of many devices
    // over many versions would otherwise cost their product). A version that comes or goes drops
    // the index; the views then scan again.
    void WithIndex(const std::function<void()>& work);
    // The versions of a device type in id order while `WithIndex` runs; null otherwise.
    const std::vector<TDeviceVersionRecord*>* IndexedVersionsOf(std::uint16_t deviceType) const;

protected:
    void Notify(void* item, rtl::TListNotification action) override;
    // The device views rebuild through one index.
    void AfterNotify() override;

private:
    struct TByDeviceType;
    std::unique_ptr<TByDeviceType> index;
};
