#include "demo/server/UserTableRights.h"

#include "demo/server/FakeTables.h"

#include <algorithm>

namespace fake {

namespace {

constexpr std::uint16_t UsersTable = 4;
constexpr std::uint16_t UserGroupsTable = 17;
constexpr std::uint32_t UserManagementRight = 1u << 1;
constexpr std::uint16_t LowestChangingLevel = 10;
// Offsets in a user record: levels, then the rights word of a full record.
constexpr int LevelAt = 12;
constexpr int MaxLevelAt = 14;
constexpr int RightsAt = 26;

std::uint32_t Number(const QByteArray& bytes, int at, int size)
{
    std::uint32_t value = 0;
    for (int i = 0; i < size && at + i < bytes.size(); ++i)
        value |= std::uint32_t(static_cast<std::uint8_t>(bytes[at + i])) << (8 * i);
    return value;
}

const TreeNode* StoredUser(const std::vector<TreeNode>& stored, std::uint32_t id)
{
    const auto found = std::find_if(stored.begin(), stored.end(),
                                    [id](const TreeNode& r) { return Number(r.payload, 0, 4) == id; });
    return found == stored.end() ? nullptr : &*found;
}

bool AboveWriter(const TableWriter& writer, const TreeNode* user)
{
    return user && Number(user->payload, MaxLevelAt, 2) > writer.level;
}

bool PostAllowed(const TableWriter& writer, const std::vector<TreeNode>& stored, const TreeNode& node)
{
    const TreeNode* before = StoredUser(stored, Number(node.payload, 0, 4));
    if (AboveWriter(writer, before))
        return false;
    if (node.id != 1)
        return true;
    if (Number(node.payload, LevelAt, 2) > writer.level || Number(node.payload, MaxLevelAt, 2) > writer.level)
        return false;
    // Rights the user held already stay; those added must be the writer's own.
    const std::uint32_t held = before ? Number(before->payload, RightsAt, 4) : 0;
    const std::uint32_t added = Number(node.payload, RightsAt, 4) & ~held;
    return (added & ~writer.rights) == 0;
}

bool ManagesUsers(const TableWriter& writer)
{
    return (writer.rights & UserManagementRight) != 0 && writer.level >= LowestChangingLevel;
}

} // namespace

bool MayManageUser(const TableWriter& writer, const TUserRank& user)
{
    return ManagesUsers(writer) && MayActOnUser({writer.level, writer.rights}, user);
}

bool UserTableWriteAllowed(const TableWriter& writer, std::uint16_t table, const std::vector<TreeNode>& stored,
                           const std::vector<TreeNode>& batch, const std::vector<std::uint32_t>& deleted)
{
    if (table != UsersTable && table != UserGroupsTable)
        return true;
    if (!ManagesUsers(writer))
        return false;
    if (table == UserGroupsTable)
        return true;
    for (const TreeNode& node : batch)
        if (!PostAllowed(writer, stored, node))
            return false;
    return std::none_of(deleted.begin(), deleted.end(),
                        [&](std::uint32_t id) { return AboveWriter(writer, StoredUser(stored, id)); });
}

} // namespace fake
