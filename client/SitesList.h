#pragma once
#include "client/DBNotificationList.h"
#include "platform/rtl/StringList.h"

#include <QString>

// One site (location) of an installation.
class TSiteRecord : public TDBRecord {
public:
    // The object under which the site's rights are kept in the access-control table.
    std::uint32_t ObjectID = 0;
    QString Name;
    rtl::TStringList Properties;
    // Where the site lies; kept by the client only, never exchanged with the server.
    double Latitude = 0;
    double Longitude = 0;
    std::uint32_t PositionValue = 0;
    // The weekend days, bit i for weekday i (0 Sunday); Saturday and Sunday until set. Kept by
    // the client only for as long as the record lives.
    std::uint32_t WeekendDays = 65;

    void Assign(const TSiteRecord& source);
    // Each setter stores a value that differs and marks the site changed.
    void SetObjectID(std::uint32_t value);
    void SetName(const QString& value);
    void SetPropertiesText(const QString& commaText);
};

// The replica of server table 23. It starts with the default site 1; servers older than 147.1
// have no sites table, and for them that site alone is the complete list.
class TSitesList : public TDBNotificationList {
public:
    static constexpr std::uint16_t SitesTableID = 23;
    static constexpr std::uint32_t RecordSize = 8;
    static constexpr std::int32_t DefaultSiteID = 1;

    explicit TSitesList(TScadaConnection* connection);

    TSiteRecord* FindByID(std::int32_t id) const { return static_cast<TSiteRecord*>(TDBNotificationList::FindByID(id)); }
    TSiteRecord* SiteAt(int index) const { return static_cast<TSiteRecord*>(RecordAt(index)); }

    bool WriteRecordToKPT(TKPTNode& node, TDBRecord* record) override;
    void LoadFromKPT(TKPTObject& tree, std::uint32_t headerA, std::uint32_t headerB) override;
    void Subscribe() override;
    // The server's request to delete a site (word 7), or to subscribe again with its word.
    void OnResubscribe(TScadaConnection* connection, TScadaReply* reply) override;
};
