#pragma once
#include "client/DBNotificationList.h"
#include "platform/rtl/DateTime.h"

// The server's copy of one application-group definition (server table 20).
class TParDefAppGroupRecord : public TDBRecord {
public:
    std::uint16_t ApplicationID = 0;
    std::uint32_t GroupID = 0;
    rtl::TDateTime Created = 0;
    rtl::TDateTime Modified = 0;
    std::uint32_t AppVersionStart = 0;
    std::uint32_t AppVersionEnd = 0xFFFFFFFF;
    std::uint16_t SegmentFunction = 0;
    std::uint16_t Offset = 0;
    std::uint16_t ParCount = 0;
    std::uint32_t GroupVersion = 0;
};

// The server's application-group definitions, served from full version 146.16; every content is
// the whole table.
class TParDefAppGroupsList : public TDBNotificationList {
public:
    static constexpr std::uint16_t AppGroupsTableID = 20;

    explicit TParDefAppGroupsList(TScadaConnection* connection);

    TParDefAppGroupRecord* FindByID(std::int32_t id) const
    {
        return static_cast<TParDefAppGroupRecord*>(TDBNotificationList::FindByID(id));
    }
    // The first definition with these six key fields.
    TParDefAppGroupRecord* FindByKey(std::uint16_t applicationID, std::uint32_t groupID, std::uint32_t versionStart,
                                     std::uint32_t versionEnd, std::uint16_t offset, std::uint16_t segmentFunction) const;

    bool WriteRecordToKPT(TKPTNode& node, TDBRecord* record) override;
    void LoadFromKPT(TKPTObject& tree, std::uint32_t headerA, std::uint32_t headerB) override;
    void Subscribe() override;
};
