/*
 * Declares the connection entry and its replica list, which adds typed access and its own record
 * layout to the general table list.
 */
#pragma once
#include "client/DBNotificationList.h"

#include <QString>

// One connection entry of server table 1.
class TConnectionRecord : public TDBRecord {
public:
    QByteArray RawText;
    std::uint8_t Flag = 0;
    QString Text;
    std::uint16_t Number = 0;

    // Copies the ID along with the values but leaves the target's Changed mark as it is.
    void AssignTo(TConnectionRecord& target) const;
};

// The replica of server table 1, served from full version 148.0.
class TConnectionsList : public TDBNotificationList {
public:
    static constexpr std::uint16_t ConnectionsTableID = 1;

    explicit TConnectionsList(TScadaConnection* connection);

    // The cast relies on the list holding TConnectionRecord objects only, which is the kind
    // LoadFromKPT creates.
    TConnectionRecord* FindByID(std::int32_t id) const
    {
        return static_cast<TConnectionRecord*>(TDBNotificationList::FindByID(id));
    }
    bool DeleteConnection(TConnectionRecord* record);

    void Subscribe() override;
    bool WriteRecordToKPT(TKPTNode& node, TDBRecord* record) override;
    void LoadFromKPT(TKPTObject& tree, std::uint32_t headerA, std::uint32_t headerB) override;
};
