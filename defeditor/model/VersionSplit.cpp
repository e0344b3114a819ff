/*
 * Narrows a record to the selected version's range and stores clones for the versions cut off.
 * StoreClone writes each clone at once and notes it in one shared change list, which is handed
 * over at the end to wait for the commit. The record itself is changed in memory only.
 */
#include "defeditor/model/VersionSplit.h"

#include "defeditor/model/CommittedListChanges.h"
#include "localdb/BaseTableList.h"
#include "localdb/BaseVersionedItem.h"
#include "platform/db/Database.h"
#include "platform/db/DbError.h"

#include <memory>

namespace {

TBaseVersionedItem* StoreClone(const TBaseVersionedItem& record, std::uint32_t begin, std::uint32_t end,
                               TBaseTableList& table, TCommittedListChanges& added,
                               const std::function<TBaseVersionedItem*(const TBaseVersionedItem&)>& makeClone)
{
    std::unique_ptr<TBaseVersionedItem> clone(makeClone(record));
    clone->ID = 0;
    clone->VersionBegin = begin;
    clone->VersionEnd = end;
    if (!table.WriteNewRecord(clone.get()))
        throw db::EDatabaseError("A copy of a record for other versions could not be stored in the definitions database.");
    // Noted after the write, because the clone's ID is 0 until then.
    added.Replace(&table, clone->ID, clone.get());
    return clone.release();
}

} // namespace

std::vector<TBaseVersionedItem*> SplitRecordAtVersion(
    TBaseVersionedItem& record, std::uint32_t version, std::uint32_t rangeEnd, bool splitAfter, TBaseTableList& table,
    const std::function<TBaseVersionedItem*(const TBaseVersionedItem& record)>& makeClone)
{
    std::vector<TBaseVersionedItem*> clones;
    if (!record.IsForVersion(version))
        return clones;
    TCommittedListChanges added;
    // A record for 3 to 9, split at version 5 with rangeEnd 6, leaves a clone for 3 to 4, with
    // splitAfter another for 7 to 9, and keeps 5 to 6.
    if (record.VersionBegin < version) {
        clones.push_back(StoreClone(record, record.VersionBegin, version - 1, table, added, makeClone));
        record.VersionBegin = version;
    }
    // 0xFFFFFFFF is an open end: nothing lies above it, and rangeEnd + 1 would wrap to 0.
    if (splitAfter && rangeEnd != 0xFFFFFFFFu && record.VersionEnd > rangeEnd) {
        clones.push_back(StoreClone(record, rangeEnd + 1, record.VersionEnd, table, added, makeClone));
        record.VersionEnd = rangeEnd;
    }
    TCommittedListChanges::ApplyWhenCommitted(*table.Database, std::move(added));
    return clones;
}
