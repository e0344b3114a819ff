#pragma once
#include "client/DBNotificationList.h"
#include "platform/rtl/DateTime.h"

#include <QString>

class TUserGroupsList;

// One chat message: to everybody (recipient ID 0), a user ('U'), a user group ('G') or a login
// session ('S'), optionally with a picture kept as a remote blob.
class TChatMessageRecord : public TDBRecord {
public:
    explicit TChatMessageRecord(TUserGroupsList* userGroups) : UserGroups(userGroups) {}

    std::uint32_t SenderUserID = 0;
    std::uint32_t SenderSessionID = 0;
    std::uint32_t RecipientKind = 0;
    std::uint32_t RecipientID = 0;
    std::uint32_t PictureID = 0;
    // When the message was written, local time.
    rtl::TDateTime Time = 0;
    QString Text;
    // The server replaced or removed this message.
    bool Replaced = false;
    // The message this one replaces; sent with a new message, 0 after a load.
    std::uint32_t Replaces = 0;
    TUserGroupsList* UserGroups = nullptr;

    void AssignTo(TChatMessageRecord& target) const;
};

// The chat messages of server table 19 that the chat window asked for, newest first. Each
// subscription asks for a window of seven messages of one kind; each further request of kinds 1
// to 3 asks for the next window. Arriving and replaced messages update the session's unread
// counters.
class TChatMessagesList : public TDBNotificationList {
public:
    static constexpr std::uint16_t ChatTableID = 19;
    static constexpr std::uint32_t RecordSize = 36;

    TChatMessagesList(TScadaConnection* connection, TUserGroupsList* userGroups);

    std::uint32_t WindowSize = 7;
    std::uint32_t WindowStart = 0;
    std::uint32_t Kind = 0;
    std::uint32_t NextStart3 = 0;
    std::uint32_t NextStart1 = 0;
    std::uint32_t NextStart2 = 0;
    std::uint32_t LastID = 0;
    TUserGroupsList* const UserGroups;

    TChatMessageRecord* FindByID(std::int32_t id) const
    {
        return static_cast<TChatMessageRecord*>(TDBNotificationList::FindByID(id));
    }
    TChatMessageRecord* MessageAt(int index) const { return static_cast<TChatMessageRecord*>(RecordAt(index)); }

    // Asks for the messages of `kind`: kind 0 from the start, kinds 1 to 3 the next window of
    // their own. Other kinds are stored and ask for nothing. `Open()` asks again for the window
    // last asked for.
    void Open(std::uint32_t kind);
    using TDBNotificationList::Open;

    bool IsVisibleTo(const TChatMessageRecord& message, std::uint32_t userID, std::uint32_t sessionID) const;
    TChatMessageRecord* FindFirstVisible(std::uint32_t userID, std::uint32_t sessionID) const;

    bool WriteRecordToKPT(TKPTNode& node, TDBRecord* record) override;
    void LoadFromKPT(TKPTObject& tree, std::uint32_t headerA, std::uint32_t headerB) override;

protected:
    void BeforeNotify() override;

private:
    std::int32_t CompareNewestFirst(void* a, void* b);
    void LowerNextStarts(std::uint32_t newID);
    void TellUnreadCounters(std::uint32_t newID, std::uint32_t removedID, const std::uint8_t* record) const;
};
