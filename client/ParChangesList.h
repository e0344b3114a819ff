#pragma once
#include "client/DBNotificationList.h"
#include "platform/rtl/DateTime.h"

#include <QString>

// One change of a parameter's value (server table 16).
class TParChangeRecord : public TDBRecord {
public:
    std::uint32_t UserID = 0;
    std::uint32_t Code = 0;
    rtl::TDateTime Time = 0; // universal time
    double FirstValue = 0;
    double SecondValue = 0;
    QString Comment;

    // 0 and 0xFFFFFFFF name no user.
    bool HasUser() const { return UserID != 0 && UserID != 0xFFFFFFFF; }
};

// The change history of one parameter; every content replaces it whole.
class TParChangesList : public TDBNotificationList {
public:
    static constexpr std::uint16_t ParChangesTableID = 16;

    explicit TParChangesList(TScadaConnection* connection);

    // Subscribes the history of that parameter.
    void Open(std::uint32_t terminalID, std::uint32_t scadaGroupID, std::uint32_t parID);
    TParChangeRecord* ChangeAt(int index) const { return static_cast<TParChangeRecord*>(RecordAt(index)); }

    void LoadFromKPT(TKPTObject& tree, std::uint32_t headerA, std::uint32_t headerB) override;
};
