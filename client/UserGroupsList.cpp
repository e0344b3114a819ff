#include "client/UserGroupsList.h"

#include "client/CommaText.h"
#include "client/UsersList.h"
#include "client/VuskClientTables.h"
#include "client/VuskSessionServices.h"

#include <algorithm>
#include <array>

namespace {

// The built-in groups in the order they are added, by k of ID 2,000,000,000 + k.
constexpr std::array<std::uint32_t, 8> BuiltInGroupKeys = {0, 1, 2, 3, 4, 5, 20, 21};

// Built-in group 2,000,000,000 + k for k 1 to 5 takes users of level 10 k and above.
constexpr std::uint32_t LastLevelGroup = 5;
constexpr std::uint32_t AuthorizationGroupBit2 = 20;
constexpr std::uint32_t AuthorizationGroupBit1 = 21;

} // namespace

// ---- group record ----

void TUserGroupRecord::Assign(const TUserGroupRecord& source)
{
    ID = source.ID;
    Changed = source.Changed;
    Name = source.Name;
    OEMUserGroupID = source.OEMUserGroupID;
    Deleted = source.Deleted;
    Remark = source.Remark;
    Properties = source.Properties;
    Members = source.Members;
}

bool TUserGroupRecord::HasMember(char kind, std::uint32_t id) const
{
    return std::any_of(Members.begin(), Members.end(),
                       [&](const TUserGroupMember& m) { return m.Kind == kind && m.MemberID == id; });
}

void TUserGroupRecord::AddMember(char kind, std::uint32_t id)
{
    if (HasMember(kind, id))
        return;
    // The groups this one holds are walked from its own members, so a group not yet in its
    // list (while it loads) is tested the same way.
    if (kind == 'G' && Groups)
        for (const TUserGroupMember& member : Members)
            if (member.Kind == 'G' && (member.MemberID == id || Groups->ContainsGroup(member.MemberID, id, 1)))
                return;
    Members.push_back({kind, id});
}

bool TUserGroupRecord::RemoveMember(char kind, std::uint32_t id)
{
    const auto found = std::find_if(Members.begin(), Members.end(),
                                    [&](const TUserGroupMember& m) { return m.Kind == kind && m.MemberID == id; });
    if (found == Members.end())
        return false;
    Members.erase(found);
    return true;
}

void TUserGroupRecord::SetPropertiesText(const QString& commaText)
{
    StorePropertiesText(Properties, Changed, commaText);
}

void TUserGroupRecord::LoadMembers()
{
    // The members are the ones the server lists: one it no longer lists is gone, so that a post of
    // this group never brings back a membership ended elsewhere.
    const QString before = MembersText();
    Members.clear();
    const QStringList entries = Properties.Values(QLatin1String(MembersProperty)).split(QLatin1Char(','));
    // Text after the last comma is no member.
    for (qsizetype i = 0; i + 1 < entries.size(); ++i) {
        const QString& entry = entries[i];
        if (entry.isEmpty())
            continue;
        bool number = false;
        const std::uint32_t id = entry.mid(1).toUInt(&number);
        AddMember(entry[0].toLatin1(), number ? id : 0);
    }
    if (MembersText() != before)
        Changed = true;
}

QString TUserGroupRecord::MembersText() const
{
    QString text;
    for (const TUserGroupMember& member : Members)
        text += QLatin1Char(member.Kind) + QString::number(member.MemberID) + QLatin1Char(',');
    return text;
}

// ---- groups list ----

TUserGroupsList::TUserGroupsList(TScadaConnection* connection) : TDBNotificationList(connection)
{
    TableID = UserGroupsTableID;
    AttachToConnection();
}

TUserGroupsList::~TUserGroupsList()
{
    // The last notification, while the groups go, must not bring the built-in ones back.
    Closing = true;
    Clear();
}

void TUserGroupsList::Subscribe()
{
    if (ProtocolVersion() >= 146)
        SendSubscription();
}

bool TUserGroupsList::ContainsGroup(std::uint32_t group, std::uint32_t wanted, int depth) const
{
    if (depth > MaxDepth)
        return false;
    const TUserGroupRecord* record = FindByID(static_cast<std::int32_t>(group));
    if (!record)
        return false;
    for (const TUserGroupMember& member : record->Members)
        if (member.Kind == 'G' && (member.MemberID == wanted || ContainsGroup(member.MemberID, wanted, depth + 1)))
            return true;
    return false;
}

bool TUserGroupsList::IsUserInGroup(std::uint32_t user, std::uint32_t group, int depth) const
{
    if (depth > MaxDepth)
        return false;
    const TUserGroupRecord* record = FindByID(static_cast<std::int32_t>(group));
    if (!record)
        return false;
    for (const TUserGroupMember& member : record->Members) {
        switch (member.Kind) {
        case 'U':
            if (member.MemberID == user)
                return true;
            break;
        case 'G':
            if (IsUserInGroup(user, member.MemberID, depth + 1))
                return true;
            break;
        case 'L':
            if (IsUserInBuiltInGroup(user, member.MemberID, 10))
                return true;
            break;
        default:
            break;
        }
    }
    return false;
}

bool TUserGroupsList::IsUserInBuiltInGroup(std::uint32_t user, std::uint32_t group, int level) const
{
    const TUserRecord* record = nullptr;
    if (user != 0) {
        IVuskSessionServices* session = SessionServicesOf(Connection);
        TVuskClientTables* tables = session ? session->GetClientTables() : nullptr;
        record = tables && tables->Users ? tables->Users->FindByID(static_cast<std::int32_t>(user)) : nullptr;
        level = record && !record->Deleted ? record->MaxLevel : -1;
        if (record && record->Deleted)
            record = nullptr;
    }
    if (group < BuiltInBase)
        return false;
    const std::uint32_t k = group - BuiltInBase;
    if (k == 0)
        return true;
    if (k <= LastLevelGroup)
        return level >= static_cast<int>(10 * k);
    if (k == AuthorizationGroupBit2)
        return record && (record->Authorization & (1u << 2)) != 0;
    if (k == AuthorizationGroupBit1)
        return record && (record->Authorization & (1u << 1)) != 0;
    return false;
}

bool TUserGroupsList::DeleteGroup(TUserGroupRecord* group)
{
    if (!group || !CanWrite())
        return false;
    if (Batch)
        Batch->AddInt32(2, group->ID);
    else if (!DeleteOnServer(group->ID, true))
        return false;
    group->Deleted = true;
    group->Members.clear();
    RemoveRecord(group);
    return true;
}

void TUserGroupsList::RemoveMemberEverywhere(char kind, std::uint32_t id)
{
    for (int i = 0; i < Count(); ++i)
        if (TUserGroupRecord* group = GroupAt(i); group && group->RemoveMember(kind, id))
            PostRecord(group);
}

void TUserGroupsList::AddBuiltInGroups()
{
    if (Closing || FindByID(static_cast<std::int32_t>(BuiltInBase)))
        return;
    for (std::uint32_t k : BuiltInGroupKeys) {
        auto* group = new TUserGroupRecord(this);
        group->ID = static_cast<std::int32_t>(BuiltInBase + k);
        group->BuiltIn = true;
        Append(group);
    }
}

bool TUserGroupsList::WriteRecordToKPT(TKPTNode& node, TDBRecord* record)
{
    const auto* group = static_cast<const TUserGroupRecord*>(record);
    std::uint8_t bytes[RecordSize] = {};
    PutU32(bytes, group->RecordID());
    PutU32(bytes + 4, group->OEMUserGroupID);
    TKPTNode* data = node.AddData(1, bytes, RecordSize);
    if (!data)
        return false;
    data->AddString(1, group->Name);
    data->AddString(2, group->Remark);
    // Of the properties only the members travel.
    rtl::TStringList properties;
    properties.SetValue(QLatin1String(TUserGroupRecord::MembersProperty), group->MembersText());
    data->AddString(3, properties.CommaText());
    return true;
}

void TUserGroupsList::LoadFromKPT(TKPTObject& tree, std::uint32_t, std::uint32_t headerB)
{
    const int held = Count();
    LoadRecords<TUserGroupRecord>(tree, headerB, RecordSize, false, [this] { return new TUserGroupRecord(this); },
                                  [](TUserGroupRecord& group, TKPTNode& node, bool) {
                                      const std::uint8_t* p = node.Data();
                                      const std::uint32_t oem = GetU32(p + 4);
                                      const bool deleted = p[8] != 0;
                                      QString name = group.Name;
                                      QString remark = group.Remark;
                                      node.GetChildString(1, name);
                                      node.GetChildString(2, remark);
                                      if (oem != group.OEMUserGroupID || deleted != group.Deleted ||
                                          name != group.Name || remark != group.Remark)
                                          group.Changed = true;
                                      group.OEMUserGroupID = oem;
                                      group.Deleted = deleted;
                                      group.Name = name;
                                      group.Remark = remark;
                                      QString properties;
                                      if (node.GetChildString(3, properties)) {
                                          group.SetPropertiesText(properties);
                                          group.LoadMembers();
                                      }
                                  });
    // Complete content that brings no group the list lacked leaves the built-in groups where they
    // are, so a reload that changes nothing tells no one (an edit open on the groups stays open).
    if (headerB == 0 && Count() == held) {
        for (int i = 0; i < Count(); ++i)
            if (TUserGroupRecord* group = GroupAt(i); group && group->BuiltIn)
                Confirm(group);
        FlushConfirmed();
    }
    if (headerB != 0)
        if (IVuskSessionServices* session = SessionServicesOf(Connection))
            session->NotifyAccessChanged();
}
