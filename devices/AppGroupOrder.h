#pragma once
#include <cstdint>
#include <vector>

class TDefAppGroup;

// The order of an application's groups in the set-up page's list: with a group order, the
// sub-application links first (keeping their order), then each ordered OriginalID moved to the
// next place; the groups the order does not name keep their order after them.
void ApplyGroupOrder(std::vector<TDefAppGroup*>& groups, const std::vector<std::int32_t>& order);

// The nesting level of each group in list order: one deeper below the group before it when that
// is its parent, else back up to the level below its nearest listed ancestor (0 without one).
std::vector<int> AppGroupLevels(const std::vector<TDefAppGroup*>& groups);
