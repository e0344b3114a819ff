#pragma once
#include "client/DBNotificationList.h"

#include <QString>

// One system group: numeric fields whose meaning is the server's, and a name.
class TSysGroupsRecord : public TDBRecord {
public:
    std::uint32_t Value1 = 0;
    std::uint16_t Value2 = 0;
    double DateTime = 0;
    std::uint16_t Value3 = 0;
    std::uint16_t Value4 = 0;
    QString Name;
};

// The system groups of servers that speak only the legacy table protocol: records of 73 bytes
// posted raw ('t'6, protocol 140 or lower) and delivered as a counted run of records in the
// legacy table content. The table ID is the creator's.
class TSysGroupsList : public TDBNotificationList {
public:
    static constexpr std::uint32_t RecordSize = 73;
    static constexpr std::size_t NameField = 51;

    TSysGroupsList(TScadaConnection* connection, std::uint16_t tableID);

    TSysGroupsRecord* FindByID(std::int32_t id) const
    {
        return static_cast<TSysGroupsRecord*>(TDBNotificationList::FindByID(id));
    }
    TSysGroupsRecord* GroupAt(int index) const { return static_cast<TSysGroupsRecord*>(RecordAt(index)); }

    bool PostRecordLegacy(TDBRecord* record) override;
    void LoadLegacy(TScadaConnection* connection, TScadaReply* reply) override;
};
