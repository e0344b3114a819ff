#pragma once
#include "localdb/BaseRecordItem.h"

#include <cstdint>

// A definition record valid for a range of version words (version x 100 in the high half, the
// build in the low half), with one counted link to another record.
class TBaseVersionedItem : public TBaseRecordItem {
public:
    TBaseVersionedItem() = default;
    ~TBaseVersionedItem() override;
    TBaseVersionedItem(const TBaseVersionedItem&) = delete;
    TBaseVersionedItem& operator=(const TBaseVersionedItem&) = delete;

    std::uint32_t VersionBegin = 0;
    std::uint32_t VersionEnd = 0xFFFFFFFF;

    bool IsForVersion(std::uint32_t version) const { return VersionBegin <= version && version <= VersionEnd; }

    TBaseListItem* Link() const { return link; }
    // Counted: releases the old record and references the new one.
    void SetLink(TBaseListItem* record) { AssignListItem(link, record); }

private:
    TBaseListItem* link = nullptr;
};

class TDefApplication;

// A record that belongs to an application (alarms, application groups): the link is that
// application.
class TBaseAppChildItem : public TBaseVersionedItem {
public:
    std::int32_t FK_AppID = 0;
    rtl::TDateTime ChildChangeStamp = 0.0;

    // The later of Modified and the child-change stamp.
    virtual rtl::TDateTime GetLastChange() const;
    // Sets FK_AppID and links the application of that id (no change when equal).
    void SetAppID(std::int32_t id);
    TDefApplication* Application() const;
};
