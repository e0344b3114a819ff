/*
 * Lays the stations' edits over the plant's own group list, which callers pass in and which is not
 * altered here. Edits and new groups share one map and deletions sit in a set beside it, both
 * keyed by terminal and id. Reading merges them: an edit wins over the plant's entry, a deletion
 * over both. Lookups and changes take the mutex themselves or through GroupsOf, so a caller must
 * not already hold it.
 */
#include "demo/plant/DemoGroupStore.h"

#include <algorithm>

namespace fake {

namespace {
constexpr std::uint32_t ScreenGroup = 3001;
constexpr std::uint32_t ModuleGroup = 3002;
} // namespace

DemoGroupStore::DemoGroupStore()
{
    const Stored seeds[] = {
        {{1, 50, ScreenGroup, 6000, QString()}, QStringLiteral("Scherm noord")},
        {{1, 51, ScreenGroup, 6000, QStringLiteral("Scherm zuid"), 50}, QStringLiteral("Scherm zuid")},
        {{1, 52, ModuleGroup, 6100, QStringLiteral("Module 1")}, QStringLiteral("Module 1")},
    };
    // The seeds count as stored groups, so the next new id on terminal 1 is at least 53.
    for (const Stored& seed : seeds)
        changed[{seed.group.terminal, seed.group.id}] = seed;
}

std::vector<DemoGroupStore::Stored> DemoGroupStore::GroupsOf(std::uint16_t terminal,
                                                             const std::vector<DemoPlant::Group>& plant) const
{
    std::lock_guard lock(guard);
    std::vector<Stored> groups;
    std::set<std::uint32_t> served;
    for (const DemoPlant::Group& g : plant) {
        const Key key{g.terminal, g.id};
        if (g.terminal != terminal || deleted.count(key))
            continue;
        // An edited group keeps its place in the plant's order; an unedited one gets its label as
        // alias.
        const auto found = changed.find(key);
        groups.push_back(found != changed.end() ? found->second : Stored{g, g.label});
        served.insert(g.id);
    }
    for (const auto& [key, stored] : changed)
        if (key.first == terminal && !served.count(key.second) && !deleted.count(key))
            groups.push_back(stored);
    return groups;
}

std::set<std::uint16_t> DemoGroupStore::TakenIndexes(std::uint16_t terminal, std::uint16_t function,
                                                     const std::vector<DemoPlant::Group>& plant) const
{
    std::set<std::uint16_t> taken;
    const auto take = [&](const DemoPlant::Group& g) {
        // The high 16 bits are the function, the low 16 the index: 0x00050002 is index 2 of
        // function 5. A deleted group frees its index.
        if (g.terminal == terminal && g.offset >> 16 == function && !deleted.count({g.terminal, g.id}))
            taken.insert(static_cast<std::uint16_t>(g.offset));
    };
    // An edited plant group counts only with its stored offset, in the loop below, as the edit may
    // have moved it.
    for (const DemoPlant::Group& g : plant)
        if (!changed.count({g.terminal, g.id}))
            take(g);
    for (const auto& [key, s] : changed)
        take(s.group);
    return taken;
}

std::uint32_t DemoGroupStore::Store(Stored& stored, const std::vector<DemoPlant::Group>& plant)
{
    std::lock_guard lock(guard);
    DemoPlant::Group& g = stored.group;
    // Must run before the id is given, since id 0 marks the group as new. With indexes 0, 1 and 3
    // taken, a request for 3 gets 2.
    if (g.id == 0 && g.offset >> 16 != 0) {
        const auto function = static_cast<std::uint16_t>(g.offset >> 16);
        const std::set<std::uint16_t> taken = TakenIndexes(g.terminal, function, plant);
        auto index = static_cast<std::uint16_t>(g.offset);
        if (taken.count(index))
            for (index = 0; taken.count(index); ++index) {
            }
        g.offset = (std::uint32_t(function) << 16) | index;
    }
    if (g.id == 0) {
        std::uint32_t highest = 0;
        for (const DemoPlant::Group& p : plant)
            if (p.terminal == g.terminal)
                highest = std::max(highest, p.id);
        // Deleted groups still count, because Delete leaves their entries here, so their ids are
        // not given out again.
        for (const auto& [key, s] : changed)
            if (key.first == g.terminal)
                highest = std::max(highest, key.second);
        g.id = highest + 1;
    }
    g.kind = 1;
    changed[{g.terminal, g.id}] = stored;
    return g.id;
}

bool DemoGroupStore::Delete(std::uint16_t terminal, std::uint32_t id, const std::vector<DemoPlant::Group>& plant)
{
    std::lock_guard lock(guard);
    const Key key{terminal, id};
    const bool known = changed.count(key) ||
                       std::any_of(plant.begin(), plant.end(), [&](const DemoPlant::Group& g) {
                           return g.terminal == terminal && g.id == id;
                       });
    if (!known || deleted.count(key))
        return false;
    deleted.insert(key);
    return true;
}

bool DemoGroupStore::Deleted(std::uint16_t terminal, std::uint32_t id) const
{
    std::lock_guard lock(guard);
    return deleted.count({terminal, id}) != 0;
}

} // namespace fake

namespace fake {

std::optional<DemoPlant::Group> DemoGroupStore::Find(std::uint16_t terminal, std::uint32_t id,
                                                     const std::vector<DemoPlant::Group>& plant) const
{
    // No lock is taken here: GroupsOf locks the mutex, which one thread must not lock twice.
    for (const Stored& stored : GroupsOf(terminal, plant))
        if (stored.group.id == id)
            return stored.group;
    return std::nullopt;
}

} // namespace fake
