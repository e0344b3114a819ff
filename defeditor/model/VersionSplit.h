#pragma once
#include <cstdint>
#include <functional>
#include <vector>

class TBaseTableList;
class TBaseVersionedItem;

// Cuts a versioned record down to the range of the selected version `version`, which runs up to
// `rangeEnd` (the next version of the application minus 1, or 0xFFFFFFFF): the part below the
// version, and with `splitAfter` the part above the range, become clones that keep the old
// values. Only a record whose range holds the version is split, and only the parts it covers
// are cloned. `makeClone` gives a new, unstored copy of the record (id 0, its own texts); each
// clone is written with its range and enters `table` once the caller's savepoint is committed.
// The record's own new range is set in memory only; the caller stores it in the same savepoint.
// A clone that cannot be written raises db::EDatabaseError. Gives the clones written.
std::vector<TBaseVersionedItem*> SplitRecordAtVersion(
    TBaseVersionedItem& record, std::uint32_t version, std::uint32_t rangeEnd, bool splitAfter, TBaseTableList& table,
    const std::function<TBaseVersionedItem*(const TBaseVersionedItem& record)>& makeClone);

