#pragma once
#include <cstdint>
#include <vector>

class TBaseListItem;
class TOrderedIDList;

namespace db {
class TDatabase;
}

// Changes to in-memory id lists that wait for the database change they mirror: `Replace` drops
// a list's records of an id and takes the given ones instead, all once the change is committed
// (at once outside savepoints). A rollback drops the changes and frees the records nobody took.
// The changes handed over one after another in a savepoint wait together, in the order given:
// a run that copies thousands of texts holds back one set of changes, not one per text.
class TCommittedListChanges {
public:
    TCommittedListChanges() = default;
    ~TCommittedListChanges();
    TCommittedListChanges(const TCommittedListChanges&) = delete;
    TCommittedListChanges& operator=(const TCommittedListChanges&) = delete;

    // The records of `id` in `list` go; `record` (may be null) comes in. Several calls for the
    // same list and id add to one replacement.
    void Replace(TOrderedIDList* list, std::int32_t id, TBaseListItem* record = nullptr);

    // Hands the changes to the database, leaving `changes` empty: applied when its change is
    // committed.
    static void ApplyWhenCommitted(db::TDatabase& database, TCommittedListChanges&& changes);

private:
    struct TApplyAction;
    struct TEntry {
        TOrderedIDList* List;
        std::int32_t ID;
        std::vector<TBaseListItem*> Records; // one reference each, held until applied or dropped
    };
    void Apply();

    std::vector<TEntry> entries;
};
