#include "devices/AppGroupOrder.h"

#include "localdb/DefAppGroup.h"

#include <algorithm>

namespace {
constexpr std::uint16_t SubApplicationLinkType = 4;
}

void ApplyGroupOrder(std::vector<TDefAppGroup*>& groups, const std::vector<std::int32_t>& order)
{
    if (order.empty())
        return;
    const auto isLink = [](const TDefAppGroup* g) { return g->Type == SubApplicationLinkType; };
    const auto links = static_cast<std::size_t>(
        std::stable_partition(groups.begin(), groups.end(), isLink) - groups.begin());
    for (std::size_t j = 0; j < order.size() && links + j < groups.size(); ++j) {
        const auto place = groups.begin() + static_cast<std::ptrdiff_t>(links + j);
        const auto found = std::find_if(place, groups.end(), [&](const TDefAppGroup* g) { return g->OriginalID == order[j]; });
        if (found != groups.end())
            std::rotate(place, found, found + 1);
    }
}

std::vector<int> AppGroupLevels(const std::vector<TDefAppGroup*>& groups)
{
    std::vector<int> levels;
    std::vector<std::int32_t> ancestors{-1};
    int level = 0;
    std::int32_t previous = -1;
    for (const TDefAppGroup* group : groups) {
        if (group->ParentID == previous) {
            ++level;
        } else {
            while (level > 0 && ancestors[static_cast<std::size_t>(level - 1)] != group->ParentID)
                --level;
        }
        if (ancestors.size() <= static_cast<std::size_t>(level))
            ancestors.resize(static_cast<std::size_t>(level) + 1, -1);
        ancestors[static_cast<std::size_t>(level)] = group->ID;
        previous = group->ID;
        levels.push_back(level);
    }
    return levels;
}
