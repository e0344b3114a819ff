#pragma once
#include "localdb/BaseDataSetList.h"

#include <cstdint>
#include <memory>

class TDefAlarm;
class TDefAppGroup;
class TDefApplication;
class TDeviceRecord;
struct TVersionEntry;

// The alarms of one application and group, refreshed when made.
class TListAlarms : public TBaseDataSetList {
public:
    TListAlarms(TBaseTableList* source, std::int32_t appID, std::int32_t groupID);

    std::int32_t AppID;
    std::int32_t GroupID;

    void Refresh() override;
    // The first alarm with this code; the unknown-alarm fallback when none.
    TDefAlarm* FindByAlarmCode(std::uint16_t code) const;
};

// The versions of one device type; refreshing also restamps the device's latest version change.
class TListDeviceVersions : public TBaseDataSetList {
public:
    TListDeviceVersions(TBaseTableList* source, TDeviceRecord* device);

    TDeviceRecord* Device;

    void Refresh() override;
    void SourceItemChanged(TBaseListItem*, bool) override {}
};

// The groups of one application in one version, with the groups that its embedded-application
// entries pull in (copies that belong to the view). Ordered by ID, then version begin.
class TListAppGroups : public TBaseDataSetList {
public:
    explicit TListAppGroups(TBaseTableList* source);
    ~TListAppGroups() override;

    TDefApplication* Application = nullptr; // counted; the invalid application at first
    const TVersionEntry* Version = nullptr;  // the fallback entry at first; null shows nothing
    bool AllVersions = false;
    bool IncludeUnselected = false;

    std::int32_t Compare(void* a, void* b) override;
    void Refresh() override;
    void SourceItemChanged(TBaseListItem* record, bool deleted) override;

    void SetApplication(TDefApplication* application);
    void SetAllVersions(bool value);
    void SetIncludeUnselected(bool value);

    TDefAppGroup* GetItem(int index) const;
    TDefAppGroup* FindSegmentFunction(std::uint16_t number) const;
    TDefAppGroup* FindByGroupID(std::int32_t groupID) const;
    TDefAppGroup* FindByGroupIDAndVersion(std::int32_t groupID, const std::uint32_t* version) const;
    TDefAppGroup* FindByGroupAndSegment(std::int32_t groupID, std::uint16_t number) const;
    std::uint16_t GetSegmentFunction(std::int32_t groupID) const;

private:
    TDefAppGroup* FindKey(std::int32_t id, std::uint32_t versionBegin) const;
    bool Marked(TDefAppGroup* item) const;
    void Unmark(TDefAppGroup* item);
};

// A new application-groups view with the defaults; not refreshed.
std::unique_ptr<TListAppGroups> CreateListAppGroups(TBaseTableList* appGroups);
