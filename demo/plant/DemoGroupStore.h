#pragma once
#include "demo/plant/DemoPlant.h"

#include <QString>
#include <atomic>
#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <vector>

namespace fake {

// What stations changed of the demo plant's SCADA groups: groups they stored (new ones get the
// next free id of their terminal), edited and deleted. The server's thread reads and writes it;
// tests script refusals from theirs.
class DemoGroupStore {
public:
    struct Stored {
        DemoPlant::Group group;
        QString alias;
    };

    // The groups a terminal holds: the plant's, as stations changed them, then the new ones.
    // Seeded with the groups stations made on the first terminal: two screens of the sun-screen
    // sub-application at one offset (the second a sub-group of the first) and a heating module.
    DemoGroupStore();

    std::vector<Stored> GroupsOf(std::uint16_t terminal, const std::vector<DemoPlant::Group>& plant) const;
    // Keeps the group (id 0: a new one, which gets the terminal's next free id) and gives its id.
    // A new group of a segment function keeps the index it asks for when that is free, else it
    // gets the function's next free index; `stored` takes the id and the index.
    std::uint32_t Store(Stored& stored, const std::vector<DemoPlant::Group>& plant);
    // The group a terminal holds under that id, as stations left it.
    std::optional<DemoPlant::Group> Find(std::uint16_t terminal, std::uint32_t id,
                                         const std::vector<DemoPlant::Group>& plant) const;
    // False for a group the terminal does not hold.
    bool Delete(std::uint16_t terminal, std::uint32_t id, const std::vector<DemoPlant::Group>& plant);
    // Whether a station deleted the group: the terminal no longer reports or takes its values.
    bool Deleted(std::uint16_t terminal, std::uint32_t id) const;

    std::atomic<bool> RefuseStores{false};
    // How late the answer to a store leaves; the announcement of the stored groups goes at once,
    // as from a server slow to answer.
    std::atomic<int> StoreAnswerDelayMs{0};
    std::atomic<bool> RefuseDeletes{false};
    std::atomic<bool> RefuseConfigurations{false};

private:
    // The indexes a segment function's groups of the terminal take (the caller holds the guard).
    std::set<std::uint16_t> TakenIndexes(std::uint16_t terminal, std::uint16_t function,
                                         const std::vector<DemoPlant::Group>& plant) const;
    using Key = std::pair<std::uint16_t, std::uint32_t>;
    mutable std::mutex guard;
    std::map<Key, Stored> changed; // edited plant groups and new groups
    std::set<Key> deleted;
};

} // namespace fake
