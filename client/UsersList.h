#pragma once
#include "client/DBNotificationList.h"
#include "client/DelayedResubscribe.h"
#include "platform/rtl/DateTime.h"
#include "protocol/UserRank.h"

#include <QString>

// One user of the installation.
class TUserRecord : public TDBRecord {
public:
    QString Email;
    QString Name;
    QString UserName;
    // The last day the account is valid, local time; 0 when not set.
    rtl::TDateTime LastValidDate = 0;
    // What the server sends at offset 4; kept, never sent back.
    std::uint32_t ServerValue = 0;
    std::uint32_t OEMID = 0;
    std::uint16_t Level = 10;
    std::uint16_t MaxLevel = 10;
    bool Locked = false;
    bool Deleted = false;
    // Bit 1 and bit 2 make the user a member of built-in groups 2,000,000,021 and 2,000,000,020.
    std::uint32_t Authorization = 0;

    // Copies every field but `Deleted`.
    void Assign(const TUserRecord& source);
    void SetEmail(const QString& value);
    void SetName(const QString& value);
    void SetUserName(const QString& value);
    bool IsOEMUser() const { return OEMID != 0; }
    // Whether today lies after the account's last valid day (none set: never).
    bool PastLastValidDay() const;
    // What the account is to a user who acts on it.
    TUserRank Rank() const { return AccountRank(Level, MaxLevel, Authorization); }

private:
    void SetText(QString& field, const QString& value);
};

// The replica of server table 4, every user of the server.
class TUsersList : public TDBNotificationList {
public:
    static constexpr std::uint16_t UsersTableID = 4;
    static constexpr std::uint32_t ShortRecordSize = 16;
    static constexpr std::uint32_t FullRecordSize = 30;

    explicit TUsersList(TScadaConnection* connection);

    TUserRecord* FindByID(std::int32_t id) const { return static_cast<TUserRecord*>(TDBNotificationList::FindByID(id)); }
    TUserRecord* UserAt(int index) const { return static_cast<TUserRecord*>(RecordAt(index)); }

    // The user's name, or "<UserID: n>" for an unknown user.
    QString GetUserName(std::int32_t id) const;
    // Deletes the user on the server (or in the open batch) and marks it deleted; the record
    // stays in the list.
    bool DeleteUser(TUserRecord* user);

    // Whether the account, as `user` holds it, could log in and manage users: neither deleted,
    // locked nor past its last valid day, and taking a level of 10 or more with the right to
    // manage users (on a server that keeps no rights per account: a level above 29).
    bool ManagesUsers(const TUserRecord& user) const;
    // Whether an account other than the user of `userID` manages users.
    bool OtherManagesUsers(std::int32_t userID) const;

    TDelayedResubscribe Resubscribe;

    bool WriteRecordToKPT(TKPTNode& node, TDBRecord* record) override;
    void LoadFromKPT(TKPTObject& tree, std::uint32_t headerA, std::uint32_t headerB) override;
};
