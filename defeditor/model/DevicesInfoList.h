#pragma once
#include "defeditor/model/BrakvelExDrawGridList.h"

class TDeviceRecord;
class TDeviceVersionRecord;

// A row of the devices grid: the device's memos and its newest version.
struct TDeviceRow : TRecordRow {
    TDeviceVersionRecord* NewestVersion = nullptr;
};

// The devices grid: every device type with its memo in the editor's languages (its name is
// edited on the record) and its newest version.
class TDevicesInfoList : public TBrakvelExDrawGridList {
public:
    TDevicesInfoList(TVuskDrawGrid* grid, IDefinitionsEditor* editor);

    static TDeviceRecord& DeviceOf(const TRecordRow& row);
    TDeviceRow* DeviceRow(int index) const { return static_cast<TDeviceRow*>(Get(index)); }

    void Refresh() override;
    // Asks as the device's tree node does, naming the device, then deletes it.
    bool DeleteItem(void* item) override;

protected:
    TBaseTableList* RecordTable() const override;
    TBaseRecordItem* CreateRecord() const override;
    TTextFields TextFields(TBaseListItem& record) const override;
    TRecordRow* CreateRow() const override { return new TDeviceRow; }

private:
    int CompareRows(void* a, void* b);
};

// The version with the highest version word among the device's versions; null when it has none.
TDeviceVersionRecord* NewestDeviceVersion(const TDeviceRecord& device);
