#include "defeditor/model/CommittedListChanges.h"

#include "foundation/OrderedIDList.h"
#include "platform/db/Database.h"

#include <algorithm>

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

void TCommittedListChanges::ApplyWhenCommitted(db::TDatabase& database, std::shared_ptr<TCommittedListChanges> changes)
{
    database.WhenCommitted([changes] { changes->Apply(); });
}
