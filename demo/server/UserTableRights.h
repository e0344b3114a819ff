#pragma once
#include "protocol/UserRank.h"

#include <QByteArray>

#include <cstdint>
#include <vector>

namespace fake {

struct TreeNode;

// The logged-in user a server checks writes to its users and user groups tables against.
struct TableWriter {
    std::uint32_t userID = 0;
    std::uint16_t level = 0;
    std::uint32_t rights = 0;
};

// Whether a server takes a write to the users (4) or user groups (17) table from `writer`, as
// one does: only a user with the user-management right (bit 1) and level 10 or more changes
// either table; no user above the writer's level is changed or deleted, no level is set above
// it, and no right he lacks himself is added to anyone. `stored`: the table's records now;
// `batch`: the records a post sends (node 2: a delete); `deleted`: the IDs a delete names.
// Writes to other tables are not the check's.
bool UserTableWriteAllowed(const TableWriter& writer, std::uint16_t table, const std::vector<TreeNode>& stored,
                           const std::vector<TreeNode>& batch, const std::vector<std::uint32_t>& deleted);

// Whether `writer` may reset the password of a user of that rank or disable him: a user who may
// change the users table and may act on the user by the one rule for acting on users.
bool MayManageUser(const TableWriter& writer, const TUserRank& user);

} // namespace fake
