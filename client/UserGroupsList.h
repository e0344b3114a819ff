#pragma once
#include "client/DBNotificationList.h"
#include "platform/rtl/StringList.h"

#include <QString>
#include <vector>

class TUserGroupsList;

// One member of a user group: 'U' a user, 'G' another user group, 'L' a built-in level group.
struct TUserGroupMember {
    char Kind = 0;
    std::uint32_t MemberID = 0;
};

// One user group. Its members travel in the property "UserGroups" as kind letter, ID and comma
// for each member.
class TUserGroupRecord : public TDBRecord {
public:
    explicit TUserGroupRecord(TUserGroupsList* groups) : Groups(groups) {}

    std::uint32_t OEMUserGroupID = 0;
    QString Name;
    QString Remark;
    // The list the group belongs to; nested groups are looked up there.
    TUserGroupsList* const Groups;
    bool Deleted = false;
    // A built-in level group, made by the client and never stored on the server.
    bool BuiltIn = false;
    // Texts of a built-in group's name: the caption with "%s1" standing for the argument.
    std::uint32_t CaptionTextID = 0;
    std::uint32_t ArgumentTextID = 0;
    std::vector<TUserGroupMember> Members;
    rtl::TStringList Properties;

    static constexpr const char* MembersProperty = "UserGroups";

    void Assign(const TUserGroupRecord& source);
    bool IsSystemGroup() const { return OEMUserGroupID != 0; }

    bool HasMember(char kind, std::uint32_t id) const;
    // Adds a member unless it is there already or, for a group, already reachable through the
    // groups this one holds.
    void AddMember(char kind, std::uint32_t id);
    // Removes the first member with that kind and ID; false when there is none.
    bool RemoveMember(char kind, std::uint32_t id);
    void SetPropertiesText(const QString& commaText);
    // The members become the ones the property "UserGroups" lists; the record is marked changed
    // when they differ from those it held.
    void LoadMembers();
    // The members as the property "UserGroups" holds them.
    QString MembersText() const;
};

// The replica of server table 17, followed by the eight built-in level groups (IDs
// 2,000,000,000 + k), which are added again before every notification that finds them missing.
// Membership follows nested groups to a depth of 20.
class TUserGroupsList : public TDBNotificationList {
public:
    static constexpr std::uint16_t UserGroupsTableID = 17;
    static constexpr std::uint32_t RecordSize = 9;
    static constexpr std::uint32_t BuiltInBase = 2000000000u;
    static constexpr int MaxDepth = 20;

    explicit TUserGroupsList(TScadaConnection* connection);
    ~TUserGroupsList() override;

    bool Closing = false;

    TUserGroupRecord* FindByID(std::int32_t id) const
    {
        return static_cast<TUserGroupRecord*>(TDBNotificationList::FindByID(id));
    }
    TUserGroupRecord* GroupAt(int index) const { return static_cast<TUserGroupRecord*>(RecordAt(index)); }

    // Whether `wanted` is reachable from `group` through nested group members.
    bool ContainsGroup(std::uint32_t group, std::uint32_t wanted, int depth) const;
    bool IsUserInGroup(std::uint32_t user, std::uint32_t group, int depth) const;
    // Membership of a built-in level group; `level` stands in for the user's when `user` is 0.
    bool IsUserInBuiltInGroup(std::uint32_t user, std::uint32_t group, int level) const;
    // Deletes the group on the server (or in the open batch); only then is it marked deleted,
    // emptied and removed. A refused delete changes nothing.
    bool DeleteGroup(TUserGroupRecord* group);
    // Takes the first such member out of every group that has it and posts those groups.
    void RemoveMemberEverywhere(char kind, std::uint32_t id);
    void AddBuiltInGroups();

    bool WriteRecordToKPT(TKPTNode& node, TDBRecord* record) override;
    void LoadFromKPT(TKPTObject& tree, std::uint32_t headerA, std::uint32_t headerB) override;
    void Subscribe() override;

protected:
    void BeforeNotify() override { AddBuiltInGroups(); }
};
