/*
 * Keeps one terminal's relations sorted by target and edits them through a single setter, which
 * adds, retargets or removes an entry.
 */
#include "client/ScadaRelationsList.h"

std::int32_t TScadaRelationsList::CompareTargets(void* a, void* b)
{
    return Diff32(static_cast<const TScadaRelation*>(a)->Target, static_cast<const TScadaRelation*>(b)->Target);
}

TScadaRelation* TScadaRelationsList::FindByTarget(std::uint32_t target, std::int32_t& cursor)
{
    key.Target = target;
    return static_cast<TScadaRelation*>(FindNext(&key, 0, &cursor));
}

void TScadaRelationsList::SetRelation(std::uint32_t group, std::uint32_t parId, std::uint32_t target)
{
    if (TScadaRelation* entry = FindRelation(group, parId)) {
        if (entry->Target == target)
            return;
        if (target == 0) {
            Remove(entry);
            return;
        }
        // Target is the sort key, so the entry must be repositioned right after it changes;
        // otherwise searches by target would run over a misordered list.
        entry->Target = target;
        Reposition(entry);
        ItemChanged();
        return;
    }
    if (target != 0)
        InsertSorted(new TScadaRelation{group, parId, target});
}
