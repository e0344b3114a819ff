/*
 * Collects replacements of records in id lists and carries them out when the database commits.
 * Replace takes a reference to a record, Apply puts the records into their lists, and the
 * destructor gives the references back whether or not Apply ran. The lists are held as plain
 * pointers and must outlive the wait.
 */
#include "defeditor/model/CommittedListChanges.h"

#include "foundation/OrderedIDList.h"
#include "platform/db/Database.h"

#include <algorithm>
#include <functional>
#include <iterator>
#include <memory>

TCommittedListChanges::~TCommittedListChanges()
{
    for (TEntry& entry : entries)
        for (TBaseListItem* record : entry.Records)
            record->Release();
}

void TCommittedListChanges::Replace(TOrderedIDList* list, std::int32_t id, TBaseListItem* record)
{
    auto found = std::find_if(entries.begin(), entries.end(),
                              [&](const TEntry& entry) { return entry.List == list && entry.ID == id; });
    if (found == entries.end()) {
        entries.push_back({list, id, {}});
        found = entries.end() - 1;
    }
    if (record)
        found->Records.push_back(record->AddRef());
}

void TCommittedListChanges::Apply()
{
    for (TEntry& entry : entries) {
        entry.List->BeginUpdate();
        try {
            // Removes all records with the id, duplicates included. An entry without new records
            // is thus a plain removal.
            while (TBaseListItem* old = entry.List->FindByID(entry.ID))
                entry.List->Remove(old);
            for (TBaseListItem* record : entry.Records)
                entry.List->InsertSorted(record);
        } catch (...) {
            entry.List->EndUpdate();
            throw;
        }
        entry.List->EndUpdate();
    }
}

// The action waiting on a savepoint; known by its type, so that later changes join it.
struct TCommittedListChanges::TApplyAction {
    // std::function needs a copyable target and the changes cannot be copied, so the action shares
    // them.
    std::shared_ptr<TCommittedListChanges> Changes;
    void operator()() const { Changes->Apply(); }
};

void TCommittedListChanges::ApplyWhenCommitted(db::TDatabase& database, TCommittedListChanges&& changes)
{
    std::function<void()>* last = database.LastCommittedAction();
    // Just the last waiting action is joined, and `target` gives null when it is of another type;
    // joining an earlier one would run these changes ahead of actions registered before them.
    TApplyAction* waiting = last ? last->target<TApplyAction>() : nullptr;
    if (!waiting) {
        auto held = std::make_shared<TCommittedListChanges>();
        held->entries.swap(changes.entries);
        database.WhenCommitted(TApplyAction{std::move(held)});
        return;
    }
    std::vector<TEntry>& joined = waiting->Changes->entries;
    // Later entries are applied later, so for the same list and id the last replacement wins.
    // Moving an entry takes its references along.
    joined.insert(joined.end(), std::make_move_iterator(changes.entries.begin()),
                  std::make_move_iterator(changes.entries.end()));
    changes.entries.clear();
}
