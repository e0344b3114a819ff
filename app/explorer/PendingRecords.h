#pragma once
#include <cstdint>
#include <unordered_map>
#include <vector>

class TNodeRecord;
class TNodesList;

// The Nodes records a content build has still to place, in list order, taken out by ID as they
// are placed.
class TPendingRecords {
public:
    explicit TPendingRecords(const TNodesList& nodes);

    // The pending record of that ID, or null.
    TNodeRecord* Find(std::int32_t id) const;
    void Take(const TNodeRecord* record);
    // What is still pending, in list order.
    std::vector<TNodeRecord*> Remaining() const;
    bool Empty() const { return byID.empty(); }

private:
    std::vector<TNodeRecord*> order;
    std::unordered_map<std::int32_t, TNodeRecord*> byID;
};
