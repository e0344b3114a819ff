/*
 * Keeps two views of the same records: a vector that stays as built and fixes the order, and a map
 * by ID that shrinks as records are taken. A record is pending exactly as long as the map leads to
 * it. The records are not owned here.
 */
#include "app/explorer/PendingRecords.h"

#include "client/NodesList.h"

TPendingRecords::TPendingRecords(const TNodesList& nodes)
{
    order.reserve(static_cast<std::size_t>(nodes.Count()));
    for (int i = 0; i < nodes.Count(); ++i) {
        TNodeRecord* record = nodes.NodeAt(i);
        order.push_back(record);
        // Of two records with the same ID the first stays in the map; the second is in the vector
        // but never counts as pending.
        byID.emplace(record->ID, record);
    }
}

TNodeRecord* TPendingRecords::Find(std::int32_t id) const
{
    const auto found = byID.find(id);
    return found == byID.end() ? nullptr : found->second;
}

void TPendingRecords::Take(const TNodeRecord* record)
{
    // The pointer is compared too, so taking a second record with the same ID does not remove the
    // first.
    if (const auto found = byID.find(record->ID); found != byID.end() && found->second == record)
        byID.erase(found);
}

std::vector<TNodeRecord*> TPendingRecords::Remaining() const
{
    // A separate copy, so PlaceByParent can call Take while it walks the result.
    std::vector<TNodeRecord*> left;
    for (TNodeRecord* record : order)
        if (Find(record->ID) == record)
            left.push_back(record);
    return left;
}
