#pragma once
#include "client/DBNotificationList.h"

#include <QString>

// A named entry of server table 25: a number pair and three texts.
class TNamedRefRecord : public TDBRecord {
public:
    QString Text;
    QString Memo;
    std::uint16_t Index = 0;
    std::uint32_t Value = 0;
    QString Name;

    void Assign(const TNamedRefRecord& source);
};

// The replica of server table 25, served from full version 147.2; older servers have none, and
// the list then counts as loaded and empty.
class TNamedRefsList : public TDBNotificationList {
public:
    static constexpr std::uint16_t NamedRefsTableID = 25;

    explicit TNamedRefsList(TScadaConnection* connection);

    TNamedRefRecord* FindByID(std::int32_t id) const
    {
        return static_cast<TNamedRefRecord*>(TDBNotificationList::FindByID(id));
    }

    bool WriteRecordToKPT(TKPTNode& node, TDBRecord* record) override;
    void LoadFromKPT(TKPTObject& tree, std::uint32_t headerA, std::uint32_t headerB) override;
    void OnResubscribe(TScadaConnection* connection, TScadaReply* reply) override;
    void Subscribe() override;
};
