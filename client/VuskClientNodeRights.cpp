#include "client/VuskClient.h"

#include "client/AclsList.h"
#include "client/NodesList.h"
#include "client/SitesList.h"
#include "client/UserGroupsList.h"
#include "client/VuskClientTables.h"

#include <algorithm>
#include <optional>
#include <set>
#include <vector>

namespace {

constexpr std::uint16_t NodeRightsProtocol = 146;
constexpr std::int32_t OldServerWriteLevel = 20;
constexpr std::int32_t AdministratorLevel = 30;
constexpr std::int32_t SavedFormsRootLevel = 20;
constexpr std::uint32_t SavedFormsRoot = 105;
constexpr std::uint16_t SiteLevelKind = 8;
constexpr std::uint16_t SystemRootLevelKind = 9;
constexpr std::int32_t NoParent = -1;

// One step of the walk from a node up to the system root it hangs below: a node, the site of
// that root, or the root itself.
struct TRightsLevel {
    std::int32_t ID = 0;
    std::uint32_t AclKey = 0;
    std::int32_t ParentID = NoParent;
    std::uint16_t Kind = 0;
};

TRightsLevel LevelOf(const TNodeRecord& node)
{
    return {node.ID, node.AclID, static_cast<std::int32_t>(node.ParentID), node.Kind};
}

// Hosts, forms, node folders, reports and export definitions, and the site and root levels.
bool IsWalkable(std::uint16_t kind)
{
    switch (kind) {
    case SiteLevelKind:
    case SystemRootLevelKind:
    case 10:
    case 12:
    case 13:
    case 14:
        return true;
    default:
        return false;
    }
}

// What the group or the built-in entries of one level grant and refuse. `Seen` stays set once an
// entry of that sort matched on any level of the walk.
struct TSubjectMasks {
    std::uint32_t Allow = 0;
    std::uint32_t Deny = 0;
    bool Seen = false;

    void Add(const TAclRecord& entry)
    {
        Allow |= entry.AllowMask;
        Deny |= entry.DenyMask;
        Seen = true;
    }
    // Refused when every requested bit is denied or the level's entries of this sort are empty.
    std::optional<bool> Decide(std::uint32_t rights) const
    {
        if (!Seen)
            return std::nullopt;
        if ((rights & ~Deny) == 0 || (Allow | Deny) == 0)
            return false;
        if ((rights & Allow) != 0)
            return true;
        return std::nullopt;
    }
};

// The check of one user against the access-control entries of the levels above one node.
class TNodeRightsWalk {
public:
    TNodeRightsWalk(const TVuskClientTables& tables, const TScadaUserInfo& user, std::int32_t level,
                    std::uint32_t rights)
        : acls(*tables.Acls), groups(*tables.UserGroups), user(user), userLevel(level), rights(rights)
    {
    }

    // The answer of the entries on one level; none when they leave it to the levels above.
    std::optional<bool> DecideLevel(const TRightsLevel& level, bool startLevel)
    {
        TSubjectMasks group{0, 0, groupSeen};
        TSubjectMasks builtIn{0, 0, builtInSeen};
        for (int i = 0; i < acls.Count(); ++i) {
            const TAclRecord& entry = *acls.EntryAt(i);
            if (entry.Object != level.AclKey || !(startLevel || entry.ApplyTo == 1))
                continue;
            if (entry.AllowMask == 0 && entry.DenyMask == 0) {
                excluded.push_back(ExclusionKey(entry));
                continue;
            }
            if (std::find(excluded.begin(), excluded.end(), ExclusionKey(entry)) != excluded.end())
                continue;
            switch (entry.SubjectKind) {
            case 'G':
                if (groups.IsUserInGroup(user.UserID, entry.Subject, 0))
                    group.Add(entry);
                break;
            case 'L':
                if (groups.IsUserInBuiltInGroup(user.UserID, entry.Subject, userLevel))
                    builtIn.Add(entry);
                break;
            case 'U':
                if (entry.Subject == user.UserID)
                    return (rights & entry.DenyMask) == 0 && (rights & entry.AllowMask) != 0;
                break;
            default:
                break;
            }
        }
        groupSeen = group.Seen;
        builtInSeen = builtIn.Seen;
        if (std::optional<bool> answer = group.Decide(rights))
            return answer;
        return builtIn.Decide(rights);
    }

private:
    // Users are kept negated so that a user and a group of the same number stay apart.
    static std::uint32_t ExclusionKey(const TAclRecord& entry)
    {
        return entry.SubjectKind == 'U' ? 0u - entry.Subject : entry.Subject;
    }

    const TAclsList& acls;
    const TUserGroupsList& groups;
    const TScadaUserInfo& user;
    const std::int32_t userLevel;
    const std::uint32_t rights;
    std::vector<std::uint32_t> excluded;
    bool groupSeen = false;
    bool builtInSeen = false;
};

// The level above one whose parent is `parentID`: that node, or, for a system root, the root's
// site when it has entries of its own, else the root under its built-in group. None when the
// parent names no node.
std::optional<TRightsLevel> NextRightsLevel(const TVuskClient& session, const TVuskClientTables& tables,
                                            std::int32_t parentID)
{
    const TNodeRecord* parent = tables.Nodes->FindByID(parentID);
    const std::int32_t builtInGroup = session.BuiltInGroupOfNode(parentID);
    if (builtInGroup < 0) {
        if (!parent)
            return std::nullopt;
        return LevelOf(*parent);
    }
    if (parent)
        if (const TSiteRecord* site = tables.Sites->FindByID(static_cast<std::int32_t>(parent->ParentID));
            site && site->ObjectID != 0)
            return TRightsLevel{site->ID, site->ObjectID, NoParent, SiteLevelKind};
    return TRightsLevel{parentID, static_cast<std::uint32_t>(builtInGroup), NoParent, SystemRootLevelKind};
}

} // namespace

bool TVuskClient::HasNodeRight(const TNodeRecord* node, std::uint32_t rights)
{
    if (ServerInfo.ProtocolVersion < NodeRightsProtocol)
        return rights == 1 || GetEffectiveUserLevel() >= OldServerWriteLevel;
    if (!node || !Session)
        return false;
    if (Session->AccountFlags != 0 && GetUserLevel() >= AdministratorLevel)
        return true;
    if (node->ParentID == SavedFormsRoot && GetEffectiveUserLevel() >= SavedFormsRootLevel)
        return true;
    const TVuskClientTables* tables = Tables.get();
    if (!tables || !tables->Acls || !tables->Nodes || !tables->Sites || !tables->UserGroups)
        return false;

    TNodeRightsWalk walk(*tables, *Session, GetEffectiveUserLevel(), rights);
    // A parent chain that runs in a circle ends the walk like a missing parent.
    std::set<std::int32_t> visited{node->ID};
    std::optional<TRightsLevel> level = LevelOf(*node);
    for (bool start = true; level; start = false) {
        if (!IsWalkable(level->Kind))
            return false;
        if (level->AclKey != 0)
            if (std::optional<bool> answer = walk.DecideLevel(*level, start))
                return *answer;
        if (level->ParentID != NoParent && !visited.insert(level->ParentID).second)
            return false;
        level = NextRightsLevel(*this, *tables, level->ParentID);
    }
    return false;
}
